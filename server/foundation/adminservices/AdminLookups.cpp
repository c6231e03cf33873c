/*
 * Runs single-value queries, statement scripts and key requests on the session's connection and
 * turns their results into client values. The value functions pass a lambda to lookup, which
 * carries a failure text from the connection to ErrorMsg; ValueText or ToWire then shapes the
 * result. Scripts go through runScript, which aborts the session's writes when one fails. Both
 * next-key methods share nextKey, which throws where a lookup would answer a neutral value.
 * DLookup_1, CountRows and MaxValue take plain text, while DLookup and its siblings decode their
 * arguments first.
 */
#include "server/foundation/adminservices/AdminLookups.h"

#include "library/components/core/WireText.h"
#include "server/foundation/kit/ServiceKit.h"
#include "server/foundation/utils/ServerUtils.h"

#include <QRegularExpression>

#include <climits>
#include <cmath>

namespace norvane::services {

namespace {

// Compares the exact meta type, so a double is not money. ValueText and ToWire ask this before
// they look at built-in type ids, since Currency has none and would fall through to plain text.
bool isMoney(const QVariant &v)
{
    return v.metaType() == QMetaType::fromType<Currency>();
}

// Runs one value function of the session's connection; its failure text becomes ErrorMsg.
template <class F>
QVariant lookup(TMethodAdmin &self, F &&function)
{
    // Without a connection the function is not run. The invalid value becomes "" in DLookup and
    // DMax, null in DMin, and zero in DCount and DSum.
    n47::Tk47AdoConnection *conn = connectionOf(self);
    if (!conn)
        return QVariant();
    conn->ErrorMessage.clear();
    const QVariant value = function(*conn);
    // ErrorMsg is written on failure only. A successful lookup does not clear a text that was
    // already there, unlike runScript, which assigns it either way.
    if (!conn->ErrorMessage.isEmpty())
        self.ErrorMsg = conn->ErrorMessage;
    return value;
}

// Runs a script (statements separated by ';'); a failure undoes the call's changes.
bool runScript(TMethodAdmin &self, const QString &script)
{
    n47::Tk47AdoConnection *conn = connectionOf(self);
    if (!conn)
        return false;
    // The connection keeps its last failure: a success answers no error.
    conn->ErrorMessage.clear();
    const bool ok = conn->Exec(script);
    self.ErrorMsg = conn->ErrorMessage;
    if (!ok)
        self.session().abortWrites();
    return ok;
}

// The next key by the connection's rule; an unknown table or field raises to the client.
QVariant nextKey(TMethodAdmin &self, n47::Tk47AdoConnection &conn, const QString &table,
                 const QString &field, const QString &criteria)
{
    conn.ErrorMessage.clear();
    QVariant next;
    try {
        next = conn.GetNextID(table, field, criteria);
    } catch (const std::exception &e) {
        // Rethrown as rpc::Error with the same text, so that a wrong table or field name ends the
        // call instead of looking like a missing key.
        throw rpc::Error(QString::fromUtf8(e.what()));
    }
    self.ErrorMsg = conn.ErrorMessage;
    // A database failure (a lock that timed out among them) is an error, never a key of 0.
    if (!next.isValid() && !self.ErrorMsg.isEmpty())
        throw rpc::Error(self.ErrorMsg);
    // No value and no error text means the field's type has no next-key rule. This case does not
    // throw: ErrorMsg is set, the log gets table and field, and the invalid value goes back, which
    // GetNextID sends as null and Get_Next_ID as 0.
    if (!next.isValid() && self.ErrorMsg.isEmpty()) {
        self.ErrorMsg =
            self.session().text(QStringLiteral("خطأ في GetNextID: نوع بيانات الحقل غير مدعوم."),
                                QStringLiteral("GetNextID error: Unsupported field data type."));
        server::WriteLogLine(self.ErrorMsg + QLatin1Char(' ') + table + QLatin1Char('.') + field);
    }
    return next;
}

} // namespace

// Reals are written with 15 significant digits, which hides binary rounding: 0.1 + 0.2 gives
// "0.3", not "0.30000000000000004". From 1e15 upwards the 'g' format switches to an exponent, as
// in "1e+15". Invalid and NULL values both become the empty text.
QString ValueText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    if (isMoney(value))
        return value.value<Currency>().toString();
    if (value.metaType().id() == QMetaType::Double)
        return QString::number(value.toDouble(), 'g', 15);
    return value.toString();
}

// NULL and money are handled before the switch, because a NULL can carry a built-in type and would
// otherwise be sent as 0 or "". Types without a case of their own, dates among them, travel as
// text.
rpc::Value ToWire(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return rpc::Value();
    if (isMoney(value))
        return rpc::Value(value.value<Currency>());
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return rpc::Value(value.toBool());
    case QMetaType::Int:
    case QMetaType::Short:
        return rpc::Value(qint32(value.toInt()));
    case QMetaType::LongLong:
    // An unsigned value such as 3000000000 does not fit in qint32, so it is sent in the 64-bit
    // kind.
    case QMetaType::UInt:
        return rpc::Value(qint64(value.toLongLong()));
    case QMetaType::Double:
        return rpc::Value(value.toDouble());
    case QMetaType::QByteArray:
        return rpc::Value(rpc::Stream(value.toByteArray()));
    default:
        return rpc::Value(value.toString());
    }
}

QString DLookup(TMethodAdmin &self, const QString &tableName, const QString &fieldName,
                const QString &criteria)
{
    return ValueText(lookup(self, [&](n47::Tk47AdoConnection &c) {
        return c.DLookup(n47::DecryptStr(tableName), n47::DecryptStr(fieldName),
                         n47::FullDecode(criteria));
    }));
}

QString DMax(TMethodAdmin &self, const QString &tableName, const QString &fieldName,
             const QString &criteria)
{
    return ValueText(lookup(self, [&](n47::Tk47AdoConnection &c) {
        return c.DMax(n47::DecryptStr(tableName), n47::DecryptStr(fieldName),
                      n47::FullDecode(criteria));
    }));
}

// Unlike DMax, which answers text, this keeps the kind of the value, so the client can tell NULL
// from an empty text and money from a real.
rpc::Value DMin(TMethodAdmin &self, const QString &tableName, const QString &fieldName,
                const QString &criteria)
{
    return ToWire(lookup(self, [&](n47::Tk47AdoConnection &c) {
        return c.DMin(n47::DecryptStr(tableName), n47::DecryptStr(fieldName),
                      n47::FullDecode(criteria));
    }));
}

qint32 DCount(TMethodAdmin &self, const QString &tableName, const QString &criteria)
{
    // The count is wrapped in a QVariant because lookup works on that type. A missing connection
    // therefore reads as 0, the same as a table without matching rows.
    return qint32(lookup(self, [&](n47::Tk47AdoConnection &c) {
                      return QVariant(
                          c.DCount(n47::DecryptStr(tableName), n47::FullDecode(criteria)));
                  }).toLongLong());
}

Currency DSum(TMethodAdmin &self, const QString &tableName, const QString &fieldName,
              const QString &criteria)
{
    const QVariant sum = lookup(self, [&](n47::Tk47AdoConnection &c) {
        return c.DSum(n47::DecryptStr(tableName), n47::DecryptStr(fieldName),
                      n47::FullDecode(criteria));
    });
    // An invalid sum becomes zero money, so the client receives a Currency in every case.
    return sum.isValid() ? currencyFromVariant(sum) : Currency();
}

// The order matters: the station claim is checked before the script runs, so a refused claim
// changes nothing, and the release and the voucher step follow only after the script succeeded. A
// station of 0 means that the script holds no claim.
bool Exec(TMethodAdmin &self, const QString &ps)
{
    self.ErrorMsg.clear();
    const QString script = n47::FullDecode(ps);
    // A till's station claim binds the session to that station (another one, or one another
    // session holds, is refused); its mark as no longer in use lets it go.
    const StationClaim claim = claimedStation(script);
    if (claim.station != 0 && !claim.release) {
        db::Connection *conn = openConnectionOf(self);
        if (!conn)
            return false;
        self.ErrorMsg = tillStationRefusal(self.session(), *conn, claim.station);
        if (!self.ErrorMsg.isEmpty())
            return false;
    }
    if (!runScript(self, script))
        return false;
    // Released after the script has run, so a script that fails leaves the session bound to its
    // station.
    if (claim.station > 0 && claim.release)
        releaseStation(self.session(), claim.station);
    // A till's own voucher statements go with their box postings in the same save.
    if (db::Connection *conn = openConnectionOf(self))
        tillVouchersWritten(self.session(), *conn, script);
    return true;
}

// Takes the script as it arrives, without decoding, and has neither the station nor the voucher
// step of Exec.
bool Exec_1(TMethodAdmin &self, const QString &sql)
{
    return runScript(self, sql);
}

bool DeleteRecord(TMethodAdmin &self, const QString &tableName, const QString &criteria)
{
    n47::Tk47AdoConnection *conn = connectionOf(self);
    if (!conn)
        return false;
    // One plain name: no quoted or qualified name, nor more text, reaches the statement.
    const QString table = n47::DecryptStr(tableName).trimmed();
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!plain.match(table).hasMatch()) {
        self.ErrorMsg = self.session().text(QStringLiteral("الجدول '%1' غير موجود").arg(table),
                                            QStringLiteral("Table '%1' not found").arg(table));
        return false;
    }
    // The word "where" is always written, so an empty criteria gives an incomplete statement that
    // the database rejects, not a deletion of every row.
    const QString sql = QStringLiteral("Delete From ") + table + QStringLiteral(" where ")
                        + n47::FullDecode(criteria);
    QString error;
    const bool ok = attempt(*conn->Connection(), error, sql, [&] { conn->Execute(sql); });
    if (!ok)
        self.session().abortWrites();
    return ok;
}

// Takes its texts undecoded. The limit of one row comes from the connection's SQL dialect, since
// one row is enough for the answer. A null record set counts as no row, so false can also mean
// that the query failed.
bool CheckTopRecord(TMethodAdmin &self, const QString &tableName, const QString &fieldName,
                    const QString &strCri)
{
    n47::Tk47AdoConnection *conn = connectionOf(self);
    if (!conn)
        return false;
    QString sql = QStringLiteral("select ") + fieldName + QStringLiteral(" from ") + tableName;
    if (!strCri.isEmpty())
        sql += QStringLiteral(" Where ") + strCri;
    const auto rows = conn->OpenRecordSet(sql + conn->Sql().limit(1));
    return rows && !rows->IsEmpty();
}

// Sends the key in its own kind, so a text key stays text; Get_Next_ID is the variant for callers
// that need an integer.
rpc::Value GetNextID(TMethodAdmin &self, const QString &tableName, const QString &fieldName,
                     const QString &criteria)
{
    n47::Tk47AdoConnection *conn = connectionOf(self);
    if (!conn)
        return rpc::Value();
    return ToWire(nextKey(self, *conn, n47::DecryptStr(tableName), n47::DecryptStr(fieldName),
                          n47::DecryptStr(criteria)));
}

qint32 Get_Next_ID(TMethodAdmin &self, const QString &tableName, const QString &fieldName,
                   const QString &criteria)
{
    n47::Tk47AdoConnection *conn = connectionOf(self);
    if (!conn)
        return 0;
    const QVariant next = nextKey(self, *conn, n47::DecryptStr(tableName),
                                  n47::DecryptStr(fieldName), n47::DecryptStr(criteria));
    if (!next.isValid())
        return 0;
    // Keys that are numbers stored as text count as numbers; a key with a letter is no number.
    const QString text = ValueText(next);
    bool ok = false;
    const double number = text.toDouble(&ok);
    // "0007" passes and becomes 7. "A12", an empty text and 3000000000 raise an error, because a
    // key cut down to 32 bits could match another row.
    if (!ok || number > INT_MAX || number < INT_MIN)
        throw rpc::Error(self.session()
                             .text(QStringLiteral("'%1' ليست قيمة عددية صحيحة"),
                                   QStringLiteral("'%1' is not a valid integer value"))
                             .arg(text));
    // Rounds instead of cutting off, so a key held as a real, such as 11.9999999, becomes 12 and
    // not 11.
    return qint32(std::llround(number));
}

QVariant DLookup_1(TMethodAdmin &self, const QString &table, const QString &expr,
                   const QString &criteria)
{
    const QVariant v =
        lookup(self, [&](n47::Tk47AdoConnection &c) { return c.DLookup(table, expr, criteria); });
    if (!self.ErrorMsg.isEmpty() && v == QVariant(0))
        server::WriteLogLine(QStringLiteral("DLookup_1:") + self.ErrorMsg);
    // Callers can calculate with the result without testing it first, because an invalid value is
    // replaced by 0. A valid value, also one that is NULL, is passed on as it is.
    return v.isValid() ? v : QVariant(0);
}

qint32 CountRows(TMethodAdmin &self, const QString &table, const QString &criteria)
{
    return qint32(DLookup_1(self, table, QStringLiteral("Count (*) As The_Total_Count"), criteria)
                      .toLongLong());
}

// The aggregate is passed as the expression of DLookup_1: field "Row_ID" becomes "Max (Row_ID) As
// The_Max_Value", read as the first value of the one row that the query returns.
QVariant MaxValue(TMethodAdmin &self, const QString &table, const QString &field,
                  const QString &criteria)
{
    return DLookup_1(self, table,
                     QStringLiteral("Max (") + field + QStringLiteral(") As The_Max_Value"),
                     criteria);
}

// The methods that call abortWrites on failure, directly or through runScript, carry rpc::Writes.
// DLookup_1, CountRows and MaxValue are left out on purpose of this list: they serve C++ callers
// and take plain SQL text.
void registerAdminLookups(rpc::ClassBinding<TMethodAdmin> cls)
{
    cls.method("DLookup", Call<&DLookup>{})
        .method("DMax", Call<&DMax>{})
        .method("DMin", Call<&DMin>{})
        .method("DCount", Call<&DCount>{})
        .method("DSum", Call<&DSum>{})
        .method("Exec", Call<&Exec>{}, rpc::Writes)
        .method("Exec_1", Call<&Exec_1>{}, rpc::Writes)
        .method("DeleteRecord", Call<&DeleteRecord>{}, rpc::Writes)
        .method("CheckTopRecord", Call<&CheckTopRecord>{})
        .method("GetNextID", Call<&GetNextID>{})
        .method("Get_Next_ID", Call<&Get_Next_ID>{});
}

} // namespace norvane::services
