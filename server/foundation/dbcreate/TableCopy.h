#pragma once
// The table-by-table copy of one database into another, shared by both migrations, and the
// read-only snapshot of an SQLite file that a migration copies from (so the user's file is
// never opened for writing).
#include "platform/db/Connection.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace norvane::dbcreate {

// Copies the SQLite database file `source` into the new file `target` with SQLite's online
// backup API, opening the source read-only. Throws norvane::db::Error.
void snapshotSqliteFile(const QString &source, const QString &target);

// A stored password as the target keeps it: a salted hash. Values that already are hashes pass
// unchanged; letter-encoded values (the old form of secUsers.User_pass) are decoded first;
// anything else is taken as the clear password. Empty and NULL stay as they are.
QVariant hashedPassword(const QVariant &stored, bool letterEncoded);

// Called before each table with its position and the number of tables; may throw to stop the
// copy (the caller's transaction then rolls back).
using CopyObserver = std::function<void(const QString &table, int index, int count)>;

struct CopyStats {
    int tables = 0;  // tables copied
    qint64 rows = 0; // rows copied in all
};

// Copies every table of the target that the source also has, inside the caller's transaction
// on `target`: the target's rows are deleted, the columns both tables have (names compared
// without regard to case) are copied through the target's bulk path. Password columns are
// turned into hashes on the way. Tables the source lacks keep no rows. The source is only read
// (it must be SQLite: rows are read in chunks by rowid). Throws norvane::db::Error with the
// failing table named in `failedTable`.
CopyStats copyTables(db::Connection &source, db::Connection &target, QString &failedTable,
                     const CopyObserver &observer = {});

} // namespace norvane::dbcreate
