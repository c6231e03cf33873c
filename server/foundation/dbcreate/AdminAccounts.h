#pragma once
// The built-in first users of new and migrated databases. Each value is a setting of the
// program's ini file whose default is the built-in value, so a site can choose its own; the
// passwords reach the database only as salted hashes.
#include <QString>

namespace norvane::dbcreate {

struct AdminAccount {
    QString group;    // the administrators' group (a secUsers row with Parent_id 0)
    QString user;     // the administrator, member of the group
    QString password; // clear text: hashed before it is stored
};

// The first group and administrator of a new database: section "FirstAdmin", keys "GroupName"
// ("Administrators المديرين"), "UserName" ("Admin") and "Password" ("807").
AdminAccount firstAdminAccount();

// The administrator that a migration adds beside the users of an old database: section
// "MigratedAdmin", keys "GroupName" ("Administrator"), "UserName" ("admin"), "Password" ("807").
AdminAccount migratedAdminAccount();

// The password of that administrator when the old database has no users at all: section
// "MigratedAdmin", key "FallbackPassword" ("quorp").
QString migratedFallbackPassword();

} // namespace norvane::dbcreate
