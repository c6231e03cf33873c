/*
 * Supplies the administrator accounts for new and migrated databases from the program's settings.
 * Each value goes through one shared lookup and falls back separately, so a section may be filled
 * in only partly.
 */
#include "AdminAccounts.h"

#include "library/components/core/IniFile.h"

namespace norvane::dbcreate {

namespace {
QString setting(const char *section, const char *key, const QString &def)
{
    const QString value =
        n47::ReadSetting(QLatin1String(section), QLatin1String(key), def).toString();
    // A key that is present but blank counts as missing, so an empty user name or password cannot
    // be configured.
    return value.isEmpty() ? def : value;
}
} // namespace

AdminAccount firstAdminAccount()
{
    return {setting("FirstAdmin", "GroupName", QStringLiteral("Administrators المديرين")),
            setting("FirstAdmin", "UserName", QStringLiteral("Admin")),
            setting("FirstAdmin", "Password", QStringLiteral("807"))};
}

AdminAccount migratedAdminAccount()
{
    return {setting("MigratedAdmin", "GroupName", QStringLiteral("Administrator")),
            setting("MigratedAdmin", "UserName", QStringLiteral("admin")),
            setting("MigratedAdmin", "Password", QStringLiteral("807"))};
}

QString migratedFallbackPassword()
{
    return setting("MigratedAdmin", "FallbackPassword", QStringLiteral("quorp"));
}

} // namespace norvane::dbcreate
