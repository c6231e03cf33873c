#include "server/foundation/adminservices/AdminLookups.h"

#include "library/components/core/WireText.h"
#include "platform/db/Dialect.h"
#include "server/foundation/adminservices/SessionAccess.h"
#include "server/foundation/utils/ServerUtils.h"

#include <cmath>

namespace norvane::services {

namespace {

QString whereClause(const QString &criteria)
{
    if (criteria.trimmed().isEmpty())
        return QString();
    return QStringLiteral(" Where (") + criteria + QLatin1Char(')');
}

QString selectSql(const QString &table, const QString &expr, const QString &criteria)
{
    return QStringLiteral("Select ") + expr + QStringLiteral(" From ") + table
        + whereClause(criteria);
}

// The first value of a statement; the integer 0 when there is no row, the value is NULL or the
// statement fails (its text then in ErrorMsg).
QVariant firstValue(TMethodAdmin &self, db::Connection &conn, const QString &sql)
{
    QVariant value = 0;
    attempt(conn, self.ErrorMsg, sql, [&] {
        const db::Result r = conn.query(sql);
        if (!r.isEmpty() && r.value(0, 0).isValid() && !r.value(0, 0).isNull())
            value = r.value(0, 0);
    });
    return value;
}

QVariant lookupExpr(TMethodAdmin &self, const QString &table, const QString &expr,
                    const QString &criteria, bool firstRowOnly)
{
    db::Connection *conn = connectionOf(self);
    if (!conn)
        return QVariant();
    QString sql = selectSql(table, expr, criteria);
    if (firstRowOnly)
        sql += db::Dialect(conn->engine()).limit(1);
    return firstValue(self, *conn, sql);
}

bool isMoney(const QVariant &v) { return v.metaType() == QMetaType::fromType<Currency>(); }

Currency toCurrency(const QVariant &v)
{
    if (isMoney(v))
        return v.value<Currency>();
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        return Currency::fromUnits(v.toLongLong());
    case QMetaType::Double:
        return Currency::fromDouble(v.toDouble());
    default:
        return Currency::fromString(v.toString().trimmed());
    }
}

double toNumber(const QVariant &v)
{
    if (isMoney(v))
        return v.value<Currency>().toDouble();
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    return ok ? d : 0;
}

// Runs a script (statements separated by ';'). A failure undoes the call's changes.
bool runScript(TMethodAdmin &self, const QString &script)
{
    db::Connection *conn = connectionOf(self);
    if (!conn)
        return false;
    if (script.trimmed().isEmpty())
        return true;
    const bool ok = attempt(*conn, self.ErrorMsg, script, [&] { conn->exec(script); });
    if (!ok)
        self.session().abortWrites();
    return ok;
}

enum class KeyKind { Text, Number, Other };

// The kind of a key column, learnt from an empty select of it. An unknown table or field
// raises to the client; the session's transaction stays usable.
KeyKind keyKind(db::Connection &conn, const QString &table, const QString &field)
{
    const QString sql = QStringLiteral("SELECT ") + field + QStringLiteral(" FROM ") + table
        + QStringLiteral(" where 1=2");
    QString error;
    db::Type type = db::Type::Null;
    if (!attempt(conn, error, sql, [&] { type = conn.query(sql).column(0).type; }))
        throw rpc::Error(error);
    switch (type) {
    case db::Type::Text:
        return KeyKind::Text;
    case db::Type::Integer:
    case db::Type::Money:
    case db::Type::Real:
        return KeyKind::Number;
    default:
        return KeyKind::Other;
    }
}

QString unsupportedKeyText(const rpc::Session &session)
{
    return session.text(QStringLiteral("خطأ في GetNextID: نوع بيانات الحقل غير مدعوم."),
                        QStringLiteral("GetNextID error: Unsupported field data type."));
}

// The maximum of an expression as text; "0" when there is none or the statement fails.
QString maxText(TMethodAdmin &self, db::Connection &conn, const QString &table,
                const QString &expr, const QString &criteria)
{
    const QString sql = QStringLiteral("Select ") + expr + QStringLiteral(" From ") + table
        + whereClause(criteria);
    QString text;
    attempt(conn, self.ErrorMsg, sql, [&] {
        const db::Result r = conn.query(sql);
        if (!r.isEmpty() && r.value(0, 0).isValid() && !r.value(0, 0).isNull())
            text = ValueText(r.value(0, 0));
    });
    return text.isEmpty() ? QStringLiteral("0") : text;
}

// Keys that are numbers stored as text compare as numbers once padded with zeros to the width
// of the largest 32-bit number.
QString paddedKeyExpr(const QString &field)
{
    return QStringLiteral("Max(CASE WHEN LENGTH(%1) < 10 THEN SUBSTR('0000000000', 1, 10 - "
                          "LENGTH(%1)) || %1 ELSE %1 END) As The_Max_Value")
        .arg(field);
}

} // namespace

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

QString NextTextKey(const QString &max)
{
    QString key = max;
    if (key.isEmpty() || !key.back().isDigit() || key.back().unicode() > 127)
        return key + QLatin1Char('1');
    qsizetype i = key.size() - 1;
    while (i >= 0 && key.at(i) >= u'0' && key.at(i) <= u'9') {
        if (key.at(i) != u'9') {
            key[i] = QChar(key.at(i).unicode() + 1);
            return key;
        }
        key[i] = u'0';
        --i;
    }
    // Every digit of the trailing number was 9: it grows by one digit.
    key.insert(i + 1, QLatin1Char('1'));
    return key;
}

QString DLookup(TMethodAdmin &self, const QString &tableName, const QString &fieldName,
                const QString &criteria)
{
    return ValueText(lookupExpr(self, n47::DecryptStr(tableName), n47::DecryptStr(fieldName),
                                n47::FullDecode(criteria), true));
}

QString DMax(TMethodAdmin &self, const QString &tableName, const QString &fieldName,
             const QString &criteria)
{
    return ValueText(lookupExpr(self, n47::DecryptStr(tableName),
                                QStringLiteral("Max(") + n47::DecryptStr(fieldName)
                                    + QStringLiteral(") As The_Max_Value"),
                                n47::FullDecode(criteria), false));
}

rpc::Value DMin(TMethodAdmin &self, const QString &tableName, const QString &fieldName,
                const QString &criteria)
{
    return ToWire(lookupExpr(self, n47::DecryptStr(tableName),
                             QStringLiteral("Min(") + n47::DecryptStr(fieldName)
                                 + QStringLiteral(") As The_Min_Value"),
                             n47::FullDecode(criteria), false));
}

qint32 DCount(TMethodAdmin &self, const QString &tableName, const QString &criteria)
{
    const QVariant v = lookupExpr(self, n47::DecryptStr(tableName),
                                  QStringLiteral("Count(*) As The_Total_Count"),
                                  n47::FullDecode(criteria), false);
    return qint32(v.toLongLong());
}

Currency DSum(TMethodAdmin &self, const QString &tableName, const QString &fieldName,
              const QString &criteria)
{
    const QVariant v = lookupExpr(self, n47::DecryptStr(tableName),
                                  QStringLiteral("Sum(") + n47::DecryptStr(fieldName)
                                      + QStringLiteral(") As The_Sum_Amount"),
                                  n47::FullDecode(criteria), false);
    return v.isValid() ? toCurrency(v) : Currency();
}

bool Exec(TMethodAdmin &self, const QString &ps)
{
    self.ErrorMsg.clear();
    return runScript(self, n47::FullDecode(ps));
}

bool Exec_1(TMethodAdmin &self, const QString &sql)
{
    return runScript(self, sql);
}

bool DeleteRecord(TMethodAdmin &self, const QString &tableName, const QString &criteria)
{
    db::Connection *conn = connectionOf(self);
    if (!conn)
        return false;
    const QString sql = QStringLiteral("Delete From ") + n47::DecryptStr(tableName)
        + QStringLiteral(" where ") + n47::FullDecode(criteria);
    QString error;
    const bool ok = attempt(*conn, error, sql, [&] { conn->exec(sql); });
    if (!ok)
        self.session().abortWrites();
    return ok;
}

bool CheckTopRecord(TMethodAdmin &self, const QString &tableName, const QString &fieldName,
                    const QString &strCri)
{
    db::Connection *conn = connectionOf(self);
    if (!conn)
        return false;
    QString sql = QStringLiteral("select ") + fieldName + QStringLiteral(" from ") + tableName;
    if (!strCri.isEmpty())
        sql += QStringLiteral(" Where ") + strCri;
    sql += db::Dialect(conn->engine()).limit(1);
    bool found = false;
    QString error;
    attempt(*conn, error, sql, [&] { found = !conn->query(sql).isEmpty(); });
    return found;
}

rpc::Value GetNextID(TMethodAdmin &self, const QString &tableName, const QString &fieldName,
                     const QString &criteria)
{
    db::Connection *conn = connectionOf(self);
    if (!conn)
        return rpc::Value();
    const QString table = n47::DecryptStr(tableName);
    const QString field = n47::DecryptStr(fieldName);
    const KeyKind kind = keyKind(*conn, table, field);
    const QString max = maxText(self, *conn, table,
                                QStringLiteral("Max (") + field
                                    + QStringLiteral(") As The_Max_Value"),
                                n47::DecryptStr(criteria));
    switch (kind) {
    case KeyKind::Text:
        return rpc::Value(NextTextKey(max));
    case KeyKind::Number:
        return rpc::Value(toNumber(max) + 1);
    case KeyKind::Other:
        break;
    }
    self.ErrorMsg = unsupportedKeyText(self.session());
    server::WriteLogLine(self.ErrorMsg + QLatin1Char(' ') + table + QLatin1Char('.') + field);
    return rpc::Value();
}

qint32 Get_Next_ID(TMethodAdmin &self, const QString &tableName, const QString &fieldName,
                   const QString &criteria)
{
    db::Connection *conn = connectionOf(self);
    if (!conn)
        return 0;
    const QString table = n47::DecryptStr(tableName);
    const QString field = n47::DecryptStr(fieldName);
    const KeyKind kind = keyKind(*conn, table, field);
    const QString crit = n47::DecryptStr(criteria);
    if (kind == KeyKind::Text) {
        const QString next = NextTextKey(maxText(self, *conn, table, paddedKeyExpr(field), crit));
        bool ok = false;
        const qint32 n = next.toInt(&ok);
        if (!ok)
            throw rpc::Error(self.session().text(
                QStringLiteral("'%1' ليست قيمة عددية صحيحة"),
                QStringLiteral("'%1' is not a valid integer value")).arg(next));
        return n;
    }
    if (kind == KeyKind::Number) {
        const QString max = maxText(self, *conn, table,
                                    QStringLiteral("Max(") + field
                                        + QStringLiteral(") As The_Max_Value"),
                                    crit);
        return qint32(std::llround(toNumber(max) + 1));
    }
    self.ErrorMsg = unsupportedKeyText(self.session());
    server::WriteLogLine(self.ErrorMsg + QLatin1Char(' ') + table + QLatin1Char('.') + field);
    return 0;
}

QVariant DLookup_1(TMethodAdmin &self, const QString &table, const QString &expr,
                   const QString &criteria)
{
    const QVariant v = lookupExpr(self, table, expr, criteria, false);
    return v.isValid() ? v : QVariant(0);
}

qint32 CountRows(TMethodAdmin &self, const QString &table, const QString &criteria)
{
    return qint32(
        DLookup_1(self, table, QStringLiteral("Count (*) As The_Total_Count"), criteria)
            .toLongLong());
}

QVariant MaxValue(TMethodAdmin &self, const QString &table, const QString &field,
                  const QString &criteria)
{
    return DLookup_1(self, table, QStringLiteral("Max (") + field
                                      + QStringLiteral(") As The_Max_Value"), criteria);
}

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
