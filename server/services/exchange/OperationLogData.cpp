/*
 * Reads the stores and their logged operations, and turns operation codes, outcomes and integer
 * dates into display text. The summary query is built from one pattern for each pair of code and
 * outcome, and its reader binds the store once per pair. The loop bounds, the parameter count and
 * the table of names therefore all depend on the same eight codes and must change together.
 */
#include "server/services/exchange/OperationLogData.h"

#include "library/components/dates/IntDates.h"

#include <QLocale>

namespace norvane::exchange {

QList<OperationLogStore> ReadOperationLogStores(db::Connection &conn)
{
    const db::Result r = conn.query(QStringLiteral("Select * from Stores "));
    // Store_id must be among the columns; a missing name column just gives an empty name.
    const int id = r.indexOf(u"Store_id");
    const int nameA = r.indexOf(u"Store_name");
    const int nameE = r.indexOf(u"Store_nameE");
    QList<OperationLogStore> stores;
    for (qsizetype row = 0; row < r.rowCount(); ++row)
        stores.append({qint16(r.integer(row, id)), nameA < 0 ? QString() : r.text(row, nameA),
                       nameE < 0 ? QString() : r.text(row, nameE)});
    return stores;
}

QString OperationSummarySql()
{
    QStringList parts;
    int alias = 0;
    for (int code = 1; code <= 8; ++code) {
        // Any status other than zero counts as success. The aliases run on over both loops: code 3
        // gives T5 for success and T6 for failure.
        for (const char *status : {"<> 0", "= 0"}) {
            parts << QStringLiteral(
                         "Select * From (Select Operation_Id, Operation_Status, Operation_date, "
                         "Operation_Time From Operation_Log Where Store_Id = ? And Operation_Id "
                         "= %1 And Operation_Status %2 Order By Operation_date Desc, "
                         "Operation_Time Desc Limit 1) T%3")
                         .arg(code)
                         .arg(QLatin1String(status))
                         .arg(++alias);
        }
    }
    // Union drops equal rows, but two parts differ in code or in status, so none is lost. It
    // promises no order, so readers must go by the code and status in each row.
    return parts.join(QStringLiteral(" Union "));
}

QList<OperationSummaryRow> ReadOperationSummary(db::Connection &conn, qint16 store)
{
    QVariantList params;
    // One value for each placeholder: 8 codes times 2 outcomes.
    for (int i = 0; i < 16; ++i)
        params << store;
    const db::Result r = conn.query(OperationSummarySql(), params);
    QList<OperationSummaryRow> rows;
    // Columns are read by position, in the order of the select list above.
    for (qsizetype row = 0; row < r.rowCount(); ++row)
        rows.append({qint16(r.integer(row, 0)), r.integer(row, 1) != 0, qint32(r.integer(row, 2)),
                     qint32(r.integer(row, 3))});
    return rows;
}

QString StoreOperationsSql()
{
    return QStringLiteral("Select * from Operation_Log where Store_Id = ?");
}

QString OperationName(int code, bool arabic)
{
    static const struct {
        const char16_t *english;
        const char16_t *arabic;
    } names[] = {
        {u"Item Lacking Request", u"طلب نواقص"},
        {u"Send Expiry ", u"ارسال النواقص "},
        {u"Request transfered item", u"طلب  الاصناف المحولة"},
        {u"Download all items data", u"تنزبل كل  بيانات الأصناف"},
        {u"Download items data updates", u"تنزيل تغيرات بيانات الأصناف"},
        {u"Download stores data", u"تنزيل بيانات المستودعات"},
        {u"Upload all Items stocks", u"تحميل كل أرصدة الاصناف"},
        {u"Upload items stock updates", u"تحميل تغيرات أرصدة الأصناف"},
    };
    // The names are indexed by code - 1, so code 4 reads names[3], "Download all items data". The
    // entries must stay in the order of the codes.
    if (code < 1 || code > 8)
        return QString();
    return QString::fromUtf16(arabic ? names[code - 1].arabic : names[code - 1].english);
}

QString OperationStatusText(bool success)
{
    return success ? QStringLiteral("Success") : QStringLiteral("Fail");
}

QString OperationMoment(qint32 date, qint32 time)
{
    const QLocale locale = QLocale::system();
    // The long time format without the time zone that Qt's long format adds.
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    // In Qt's time formats "t" stands for the time zone. Removing it can leave a space at the end,
    // which trimmed() takes off below.
    timeFormat.remove(u't');
    return locale.toString(n47::IntToDate(date), QLocale::ShortFormat) + QStringLiteral(" ")
           + locale.toString(n47::IntToTime(time), timeFormat.trimmed());
}

} // namespace norvane::exchange
