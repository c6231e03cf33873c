#pragma once
// The steps every package import shares: an empty text does nothing; the document is read and
// checked whole before anything is written; the statements run in one transaction on the
// session's connection with the server's own rights; the first failure rolls everything back,
// closes an open progress section, sets ErrorMsg and writes one daily-log line of the import's
// prefix, the last statement built and the message.
//
//   PackageImportRun run(imp, "Stores_Data_Update (", ")Error:");
//   return run.run(xml, [&](QString &error) { return ParseStoresPackage(xml, p, error); },
//                  [&] { run.exec("Insert into Stores(...) values (?,?)", {...}); });
#include "platform/core/Currency.h"
#include "platform/db/Connection.h"
#include "server/services/exchange/ExchangeRoutines.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <optional>

namespace norvane::exchange {

class PackageImportRun
{
public:
    PackageImportRun(TImportVoucher &imp, QString logPrefix, QString logSuffix);

    // True for an empty text, or when the document read whole and every statement ran. A text
    // above the package cap, or one `read` refuses, writes nothing.
    bool run(const PackageText &xml, const std::function<bool(QString &error)> &read,
             const std::function<void()> &apply);

    db::Connection &conn() { return *m_conn; }
    n47::Tk47AdoConnection &ado() { return m_imp.Conn; }

    // Runs one bound statement and keeps its readable form (shownStatement) for the log.
    // Throws on failure.
    qint64 exec(const QString &sql, const QVariantList &values);
    // Whether the bound count query finds a row (the key test before an update or insert).
    bool exists(const QString &sql, const QVariantList &values);
    // Marks a statement built by other means (a branch's change-log statement) as the last one.
    void built(const QString &shown) { m_shown = shown; }

    // The log prefix changes with the table of the package being written.
    void setLogPrefix(const QString &prefix) { m_prefix = prefix; }
    // A line for the daily log, written when the import ends.
    void logLine(const QString &line) { m_lines << line; }

    // A progress section: opened with its row count, stepped per row, closed after its rows.
    void openProgress(ImportProgress *progress, int rows);
    void stepProgress();
    void closeProgress();

private:
    TImportVoucher &m_imp;
    db::Connection *m_conn = nullptr;
    QString m_prefix;
    QString m_suffix;
    QString m_shown;
    QStringList m_lines;
    ImportProgress *m_progress = nullptr;
};

// A bound statement as the log shows it: each ? replaced by its value, a text in quotes, a
// number or an amount as written, a flag (bool) -1 or 0, a null Null.
QString shownStatement(const QString &sql, const QVariantList &values);

// Bound forms of optional values: NULL for none.
QVariant boundMoney(const std::optional<Currency> &value);
QVariant boundInteger(const std::optional<qint32> &value);

} // namespace norvane::exchange
