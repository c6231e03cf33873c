/*
 * Rebuilds the custody ledgers from their movements and restores missing vouchers from the
 * server's own log. The public entry points go through rebuildCall, which admits administrators
 * only and undoes the writes of a failed run. The log replay reads line by line:
 * ParseLedgerLogLine extracts the values, BuildMissingVoucherInsert applies the filters and lays
 * out the insert, and ReplayLedgerLogFile numbers and stores the voucher. Filters and line values
 * travel in the same record. The replay adds vouchers only and makes no ledger posting itself.
 */
#include "server/services/ledgers/CustodyRebuild.h"

#include "library/components/core/ProgramPaths.h"
#include "library/components/dates/IntDates.h"
#include "platform/core/Clock.h"
#include "server/foundation/utils/ServerUtils.h"
#include "server/services/ledgers/CustodySql.h"
#include "server/services/ledgers/CustodyWork.h"

#include <QFile>
#include <QJsonValue>
#include <QRegularExpression>
#include <QTextStream>

#include <optional>

namespace norvane::services::custody {

namespace {

// Runs a rebuild for an administrator (it rewrites ledgers and adds vouchers); a failure
// undoes everything the call wrote.
template <class F>
void rebuildCall(TMethodAdmin &self, const QString &method, F &&work)
{
    if (!isAdministrator(self.session())) {
        self.ErrorMsg = refusalText(self.session());
        return;
    }
    const bool ok = custodyCall(self, method, false, [&](db::Connection &conn) {
        work(conn);
        return true;
    });
    // custodyCall reports a failure as false instead of passing the exception on, so the session
    // has to be told here to drop what was written.
    if (!ok)
        self.session().abortWrites();
}

// No employee means all of them; a value of 0 is not the same, it asks for employee 0. The ledger
// is rebuilt before the balances because Employees.Debits and Credits mirror its latest month.
void rebuildEmployees(db::Connection &conn, const std::optional<Currency> &employee)
{
    engines::MonthlyLedger ledger(conn, sql::custLedger());
    if (employee) {
        // The employee is bound twice, once as the ledger key to rebuild and once as the parameter
        // of the movements query.
        ledger.rebuild({bound(*employee)}, sql::custMovements(true), {bound(*employee)});
        conn.exec(sql::employeeBalances(true), {bound(*employee)});
    } else {
        ledger.rebuild({}, sql::custMovements(false), {});
        conn.exec(sql::employeeBalances(false));
    }
}

// Sends one progress text; a failing callback is logged and the work goes on.
void progress(TMethodAdmin &self, const rpc::Callback &callback, const QString &text)
{
    if (callback.isNull())
        return;
    try {
        callback(QJsonValue(text));
    } catch (const std::exception &e) {
        // This also leaves the callback's error in ErrorMsg, so a text there does not by itself
        // mean that the rebuild failed.
        custodyFailure(self, QStringLiteral("Fix Ledger"), QString::fromUtf8(e.what()));
    }
}

// A filter's text: empty for "0" (no filter).
QString filterText(const QString &text)
{
    // The filters arrive as numbers turned into text, so a date of 0 comes in as "0" and must
    // become empty to count as not given.
    return text == QStringLiteral("0") ? QString() : text;
}

} // namespace

void RecalcCashLedger(TMethodAdmin &self, qint32)
{
    rebuildCall(self, QStringLiteral("RecalcCashLedger"), [](db::Connection &conn) {
        engines::MonthlyLedger(conn, sql::cashLedger()).rebuild({}, sql::CashMovements, {});
    });
}

void RecalcCustLedger(TMethodAdmin &self, qint32)
{
    rebuildCall(self, QStringLiteral("RecalcCustLedger"),
                [](db::Connection &conn) { rebuildEmployees(conn, std::nullopt); });
}

void RecalcCustLedgerSp(TMethodAdmin &self, qint32, Currency Cust_id, const rpc::Callback &)
{
    rebuildCall(self, QStringLiteral("RecalcCustLedgerSp"),
                [&](db::Connection &conn) { rebuildEmployees(conn, Cust_id); });
}

void Fix_LedgerMissingVouchers(TMethodAdmin &self, Currency Cust_id, qint32 StartDate,
                               qint32 EndDate, bool ShowCreditsonly,
                               const rpc::Callback &pCallBack)
{
    rebuildCall(self, QStringLiteral("Fix_LedgerMissingVouchers"), [&](db::Connection &conn) {
        const QString log = n47::LogFilename();
        // Counted before any work, because the replay may add lines to this same log. A missing
        // log counts as 0 lines.
        const int lines = QFile::exists(log) ? server::CountTextFileLines(log) : 0;
        // Tells the client the number of steps: a log of 200 lines sends Reset:200, followed by
        // one Update:1 for each line read, whether it matches or not.
        progress(self, pCallBack, QStringLiteral("Reset:") + QString::number(lines));
        TEmp_CustLedger_Rec filters;
        filters.Badge = filterText(Cust_id.toString());
        filters.btn_From = filterText(QString::number(StartDate));
        filters.btn_to = filterText(QString::number(EndDate));
        ReplayLedgerLogFile(self, conn, log, lines, filters, ShowCreditsonly, pCallBack);
    });
}

// Reads employee, date, debits and credits from one log line. The record is written only after
// every value has passed, so on false it is unchanged. The amounts may be negative, the employee
// number may not, and text after the closing bracket is ignored.
bool ParseLedgerLogLine(const QString &line, TEmp_CustLedger_Rec &rec)
{
    // Only a line the ledger wrote: the log's date and time, then the call itself. Text that
    // a user typed (a failed login's name) comes later in its line and never matches.
    static const QRegularExpression form(
        QStringLiteral("^[0-9]{8}:[0-9]{1,4}: DoUpdateCustLedger\\(\\s*([0-9]+(?:\\.[0-9]+)?)"
                       "\\s*,\\s*([0-9]{1,2})-([0-9]{1,2})-([0-9]{4})\\s*,"
                       "\\s*(-?[0-9]+(?:\\.[0-9]+)?)\\s*,\\s*(-?[0-9]+(?:\\.[0-9]+)?)\\s*\\)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = form.match(line);
    if (!m.hasMatch())
        return false;
    const auto employee = Currency::parse(m.captured(1));
    const auto debits = Currency::parse(m.captured(5));
    const auto credits = Currency::parse(m.captured(6));
    // The line writes its date with the year last, so the parts are handed over in reverse order.
    const int date =
        n47::DateEncode(m.captured(4).toInt(), m.captured(3).toInt(), m.captured(2).toInt());
    // The pattern accepts any one or two digits for day and month, 99 included, so IsDate has to
    // turn such lines away.
    if (!employee || !debits || !credits || !n47::IsDate(date))
        return false;
    rec.Emp_id = *employee;
    rec.Trans_Date = date;
    rec.Debits = *debits;
    rec.Credits = *credits;
    rec.User_ID = 0;
    return true;
}

// Returns the values for InsertRebuiltVoucher, or an empty list when a filter excludes the line.
// The null entry is the place of the voucher number, which ReplayLedgerLogFile fills in at
// VoucherIdPosition; moving an entry means changing that constant and the statement as well.
QVariantList BuildMissingVoucherInsert(const TEmp_CustLedger_Rec &rec)
{
    const bool byEmployee = !rec.Badge.isEmpty();
    // Compared as amounts and not as text, so 12 and 12.0 are the same employee.
    if (byEmployee && rec.Emp_id != Currency::fromString(rec.Badge))
        return {};
    const qint32 date = rec.Trans_Date;
    const bool from = !rec.btn_From.isEmpty();
    const bool to = !rec.btn_to.isEmpty();
    // An empty filter converts to 0 here, which is harmless only because each test below first
    // asks whether the filter was given.
    const qint32 first = rec.btn_From.toInt();
    const qint32 last = rec.btn_to.toInt();
    // A first date alone is one day; a last date alone is everything up to it.
    if (from && to && (date < first || date > last))
        return {};
    if (from && !to && date != first)
        return {};
    if (!from && to && date > last)
        return {};
    // A voucher with debits is an outlay (1), any other a collect (0).
    const qint32 type = rec.Debits > Currency() ? 1 : 0;
    return {bound(rec.Credits),
            bound(rec.Emp_id),
            bound(rec.Debits),
            rec.User_ID,
            date,
            n47::ConvertDate(date),
            QVariant(),
            n47::TimeToInt(clock::now()),
            type};
}

// Returns the log lines whose vouchers were added, collected only with ShowCreditsonly; otherwise
// the text stays empty. A log that cannot be opened also gives an empty text and raises no error.
QString ReplayLedgerLogFile(TMethodAdmin &self, db::Connection &conn, const QString &fileName,
                            int lines, TEmp_CustLedger_Rec filters, bool ShowCreditsonly,
                            const rpc::Callback &pCallBack)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    QString added;
    // Asked from the database once, at the first line that needs it, then counted up in memory. If
    // the first number is 51 and the second line is filtered out, the vouchers get 51 and 53.
    std::optional<qint32> number;
    // Only the lines counted before: what the server logs meanwhile is not replayed.
    for (int i = 0; i < lines && !in.atEnd(); ++i) {
        const QString line = in.readLine();
        progress(self, pCallBack, QStringLiteral("Update:1"));
        // Starts from the filters for each line, so no value of an earlier line can carry over.
        TEmp_CustLedger_Rec rec = filters;
        if (!ParseLedgerLogLine(line, rec))
            continue;
        // Stands before the numbering, so lines without positive credits use up no voucher number
        // in this mode.
        if (ShowCreditsonly && rec.Credits <= Currency())
            continue;
        QVariantList values = BuildMissingVoucherInsert(rec);
        // Every line that gets this far takes a number, inserted or not.
        number = number ? *number + 1 : qint32(conn.query(sql::NextCollectId).integer(0, 0));
        if (values.isEmpty())
            continue;
        // In this mode an amount that is already found among the stored credits counts as present,
        // and the line is skipped. Vouchers inserted earlier in this run can be found as well.
        if (ShowCreditsonly
            && conn.query(sql::CountSameCredits, {bound(rec.Credits)}).integer(0, 0) > 0)
            continue;
        values[VoucherIdPosition] = *number;
        QString error;
        // Each insert is tried on its own: a line that fails is left out of the result and the
        // replay goes on with the next one.
        const bool ok = attempt(conn, error, sql::InsertRebuiltVoucher,
                                [&] { conn.exec(sql::InsertRebuiltVoucher, values); });
        if (ok && ShowCreditsonly)
            added += line + QStringLiteral("\r\n");
    }
    return added;
}

} // namespace norvane::services::custody
