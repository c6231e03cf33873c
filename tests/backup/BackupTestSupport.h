#pragma once
// What the backup tests share: the tables of a small database, a connection component on the
// test database, and small file helpers.
#include "library/components/core/ProgramPaths.h"
#include "library/generations/data/adoconn/Tk47AdoConnection.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <memory>

namespace norvane::test {

// The Settings table and an Items table of `rows` rows; the test's home becomes the program's.
inline void prepareBackupDatabase(TestDatabase &db, int rows)
{
    n47::SetProgramHome(db.home().path());
    db::Connection &c = db.connection();
    c.exec(QStringLiteral(
        "CREATE TABLE Settings (Setting_id INTEGER NOT NULL, Setting_name VARCHAR(50), "
        "Setting_value VARCHAR(128), Dept_ID INTEGER DEFAULT 0 NOT NULL, "
        "User_ID INTEGER DEFAULT 0 NOT NULL, PRIMARY KEY (Setting_id, Dept_ID, User_ID))"));
    c.exec(QStringLiteral("CREATE TABLE Items (Item_id INTEGER PRIMARY KEY, Name_a VARCHAR(50))"));
    db::Transaction t(c);
    for (int i = 1; i <= rows; ++i)
        c.exec(QStringLiteral("INSERT INTO Items (Item_id, Name_a) VALUES (?, ?)"),
               {i, QStringLiteral(u"صنف %1").arg(i)});
    t.commit();
}

// A connection component open on the test database.
inline std::unique_ptr<n47::Tk47AdoConnection> connectionOn(const TestDatabase &db)
{
    auto conn = std::make_unique<n47::Tk47AdoConnection>();
    conn->SetConnectParams(db.params());
    conn->Open();
    return conn;
}

inline int itemCount(db::Connection &c)
{
    return c.query(QStringLiteral("SELECT COUNT(*) FROM Items")).value(0, 0).toInt();
}

// The files of a folder (hidden ones too), sorted by name.
inline QStringList folderEntries(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    names.sort();
    return names;
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace norvane::test

// NV_TEST_DATABASE for a test of the PostgreSQL backup files: the SQLite row is skipped.
#define NV_TEST_POSTGRES_DATABASE(var)                                                            \
    if (norvane::test::currentEngine() != norvane::db::Engine::PostgreSQL)                        \
        QSKIP("a test of the PostgreSQL backup files");                                           \
    NV_TEST_DATABASE(var)
