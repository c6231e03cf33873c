#include "AppSettings.h"

#include "library/components/core/Convert.h"
#include "library/components/core/ProgramPaths.h"
#include "library/generations/data/adoconn/Tk47AdoConnection.h"

#include <QHash>

#include <functional>

using norvane::db::Result;
using norvane::db::Transaction;

namespace norvane::shared {

namespace {

bool textToBool(const QString &text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0)
        return true;
    bool ok = false;
    const int n = t.toInt(&ok);
    return ok && n != 0;
}

int textToInt(const QString &text)
{
    return n47::AsInteger(text.trimmed());
}

// One setting of the record: its name in the table, and how the field is read and written.
struct Entry {
    const char *name;
    std::function<QVariant(const TAppSetupDataRec &)> get;
    std::function<void(TAppSetupDataRec &, const QString &)> set;
};

Entry textEntry(const char *name, QString TAppSetupDataRec::*field)
{
    return {name, [field](const TAppSetupDataRec &r) { return QVariant(r.*field); },
            [field](TAppSetupDataRec &r, const QString &t) { r.*field = t; }};
}

Entry boolEntry(const char *name, bool TAppSetupDataRec::*field)
{
    return {name, [field](const TAppSetupDataRec &r) { return QVariant(r.*field); },
            [field](TAppSetupDataRec &r, const QString &t) { r.*field = textToBool(t); }};
}

Entry intEntry(const char *name, int TAppSetupDataRec::*field)
{
    return {name, [field](const TAppSetupDataRec &r) { return QVariant(r.*field); },
            [field](TAppSetupDataRec &r, const QString &t) { r.*field = textToInt(t); }};
}

Entry moneyEntry(const char *name, Currency TAppSetupDataRec::*field)
{
    return {name, [field](const TAppSetupDataRec &r) { return QVariant::fromValue(r.*field); },
            [field](TAppSetupDataRec &r, const QString &t) {
                r.*field = Currency::fromString(t);
            }};
}

const std::vector<Entry> &entries()
{
    static const std::vector<Entry> list = {
        textEntry("Version", &TAppSetupDataRec::Version),
        boolEntry("DoBackup", &TAppSetupDataRec::DoBackup),
        textEntry("BackupPath", &TAppSetupDataRec::BackupPath),
        intEntry("BackupLastDate", &TAppSetupDataRec::BackupLastDate),
        intEntry("BackupCount", &TAppSetupDataRec::BackupCount),
        {"FirmInfo.FirmName", [](const TAppSetupDataRec &r) { return QVariant(r.FirmInfo.FirmName); },
         [](TAppSetupDataRec &r, const QString &t) { r.FirmInfo.FirmName = t; }},
        boolEntry("LinkToAccounts", &TAppSetupDataRec::LinkToAccounts),
        intEntry("AccFirm_id", &TAppSetupDataRec::AccFirm_id),
        intEntry("AccYear_id", &TAppSetupDataRec::AccYear_id),
        intEntry("AccUser", &TAppSetupDataRec::AccUser),
        moneyEntry("AccSales", &TAppSetupDataRec::AccSales),
        moneyEntry("AccCust", &TAppSetupDataRec::AccCust),
        moneyEntry("AccPurchase", &TAppSetupDataRec::AccPurchase),
        moneyEntry("AccVendor", &TAppSetupDataRec::AccVendor),
        moneyEntry("AccCash", &TAppSetupDataRec::AccCash),
        moneyEntry("AccBank", &TAppSetupDataRec::AccBank),
    };
    return list;
}

db::Connection &openConnection(n47::Tk47AdoConnection &conn)
{
    if (!conn.Connection())
        throw db::Error(QStringLiteral("Connection is closed"));
    return *conn.Connection();
}

QString settingsTable(const n47::Tk47AdoConnection &conn)
{
    return conn.Sql().quoteIdentifier(conn.SettingsTableName());
}

} // namespace

TAppSetupDataRec &SetupData()
{
    static TAppSetupDataRec record;
    return record;
}

int FixedSettingId(const QString &name)
{
    static const QStringList fixed = {QStringLiteral("Version"), QStringLiteral("Storage path"),
                                      QStringLiteral("DoBackup"), QStringLiteral("BackupPath"),
                                      QStringLiteral("BackupLastDate"),
                                      QStringLiteral("BackupCount")};
    for (int i = 0; i < fixed.size(); ++i) {
        if (fixed.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i + 1;
    }
    return 0;
}

void LoadSettings(n47::Tk47AdoConnection &conn, TAppSetupDataRec &setupData)
{
    db::Connection &c = openConnection(conn);
    const Result rows = c.query(QStringLiteral("SELECT Setting_name, Setting_value FROM ")
                                + settingsTable(conn)
                                + QStringLiteral(" WHERE COALESCE(User_ID, 0) = 0 AND "
                                                 "COALESCE(Dept_ID, 0) = 0 ORDER BY Setting_id"));
    QHash<QString, QString> stored;
    setupData.Others.clear();
    for (qsizetype i = 0; i < rows.rowCount(); ++i) {
        const QString name = rows.value(i, 0).toString();
        stored.insert(name.toLower(), rows.value(i, 1).toString());
        setupData.Others.insert(name, rows.value(i, 1).toString());
    }
    if (setupData.BackupPath.isEmpty())
        setupData.BackupPath = n47::ProgPath() + QStringLiteral("BackUp/");
    Transaction transaction(c);
    for (const Entry &e : entries()) {
        const QString name = QString::fromLatin1(e.name);
        const auto it = stored.constFind(name.toLower());
        if (it == stored.constEnd()) {
            WriteSettingRow(conn, name, e.get(setupData), 0, 0);
            continue;
        }
        e.set(setupData, *it);
        setupData.Others.remove(name);
        for (auto o = setupData.Others.begin(); o != setupData.Others.end();) {
            if (o.key().compare(name, Qt::CaseInsensitive) == 0)
                o = setupData.Others.erase(o);
            else
                ++o;
        }
    }
    transaction.commit();
}

void WriteSettingRow(n47::Tk47AdoConnection &conn, const QString &name, const QVariant &value,
                     int userId, int deptId)
{
    db::Connection &c = openConnection(conn);
    const QString table = settingsTable(conn);
    const QString text = n47::AsString(value);
    Transaction transaction(c);
    const qint64 changed = c.exec(QStringLiteral("UPDATE ") + table
                                      + QStringLiteral(" SET Setting_value = ? WHERE "
                                                       "COALESCE(User_ID, 0) = ? AND "
                                                       "COALESCE(Dept_ID, 0) = ? AND "
                                                       "LOWER(Setting_name) = LOWER(?)"),
                                  {text, userId, deptId, name});
    if (changed == 0) {
        int id = FixedSettingId(name);
        if (id == 0 || c.query(QStringLiteral("SELECT COUNT(*) FROM ") + table
                                   + QStringLiteral(" WHERE Setting_id = ?"),
                               {id})
                               .value(0, 0)
                               .toInt() > 0) {
            // The ids of the settings read by number stay free for them.
            id = qMax(6, c.query(QStringLiteral("SELECT MAX(Setting_id) FROM ") + table)
                             .value(0, 0)
                             .toInt())
               + 1;
        }
        c.exec(QStringLiteral("INSERT INTO ") + table
                   + QStringLiteral(" (Setting_id, Setting_name, Setting_value, Dept_ID, User_ID)"
                                    " VALUES (?, ?, ?, ?, ?)"),
               {id, name, text, deptId, userId});
    }
    transaction.commit();
}

int TrueValue()
{
    return 1;
}

int FalseValue()
{
    return 0;
}

} // namespace norvane::shared
