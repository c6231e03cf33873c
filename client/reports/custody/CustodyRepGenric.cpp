/*
 * Runs the custody report browser: a fixed tree of reports, of which the money transactions are
 * handled here and the asset reports through rows copied from the reports browser's dispatch
 * table. The money transactions go to runOwnReport(), which asks for criteria, keeps them in the
 * members and calls printReport(). That method joins the kept texts to the query, adds the date
 * columns as calculated fields and previews the result. Since the criteria stay in the members,
 * printReport() can be called again without the dialog.
 */
#include "client/reports/custody/CustodyRepGenric.h"

#include "client/reports/custody/CustodyReport.h"
#include "client/foundation/access/Hooks.h"
#include "common/settings/SetupRecord.h"
#include "common/shared/DateFormats.h"
#include "common/shared/FieldNames.h"
#include "library/components/core/BiDi.h"
#include "library/components/dates/IntDates.h"
#include "library/components/widgets/N47Boxes.h"
#include "platform/data/Field.h"

#include <QLabel>

namespace norvane::custody {

namespace {

// Serves as the tree key, as the query's provider and, in capitals, as the template name; TextsKey
// is the key the report and its texts go by.
const QString MoneyKey = QStringLiteral("CL_Money_transactions");
const QString TextsKey = QStringLiteral("CustodyRep_Generic");

reports::BiText browserTitle(const char *ar, const char *en)
{
    return {QString::fromUtf8(ar), QString::fromUtf8(en)};
}

reports::BrowserReport browserNode(const char *ar, const char *en, const char *key)
{
    return {browserTitle(ar, en), QString::fromLatin1(key)};
}

reports::BrowserData makeCustodyBrowser()
{
    reports::BrowserData d;
    d.caption = {QStringLiteral(" تقرير عام العهد "), QStringLiteral("Custody Generic Report")};
    d.treeCaption = {QStringLiteral("نظام ادارة المستودعات"), QStringLiteral("Norvane System")};
    // The node keys must match the keys of the dispatch rows copied below; the money transactions
    // get no row there and are left to runOwnReport().
    d.groups = {
        {browserTitle("تقارير الاصول الثابتة", "Custody Reports"),
         {browserNode("قوائم الاصول", "Assets list", "PrintRepC_408"),
          browserNode("تسليم اصل", "Check out Report", "PrintRepC_414"),
          browserNode("استلام اصل", "Check in Report", "PrintRepC_415"),
          browserNode("بيع اصل", "Asset sell Report", "PrintRepC_416"),
          browserNode("استبعاد اصل", "Asset remove Report", "PrintRepC_417"),
          browserNode("جدول الاهلاك", "Asset table report", "PrintRepC_418"),
          browserNode("المصنّعين", "Makers list", "PrintRepC_410"),
          browserNode("الموردين", "Dealers list", "PrintRepC_411"),
          browserNode("العملاء", "Customers list", "PrintRepC_412"),
          browserNode("الموظفين", "Employees list", "PrintRepC_413")}},
        {browserTitle("العهد المالية", "Custody Financials reports"),
         {browserNode("تقرير الحركات المالية ", "Money transactions", "CL_Money_transactions")}},
    };
    // The asset reports run as in the reports browser.
    for (const reports::DispatchRow &row : reports::reportsBrowserData().dispatch)
        if (row.key.startsWith(QLatin1String("PrintRepC_")))
            d.dispatch.append(row);
    return d;
}

// A date column of the vouchers as the program writes dates; empty for no date.
QString dateText(qint64 date)
{
    return date > 0 ? shared::DateIntToText(int(date)) : QString();
}

} // namespace

const reports::BrowserData &custodyBrowserData()
{
    // Built on the first call and kept, so rows added to the reports browser's dispatch table
    // after that do not appear here.
    static const reports::BrowserData data = makeCustodyBrowser();
    return data;
}

QString MoneyTransactionsSql(const QString &whereText, const QString &orderText)
{
    // The dates are written by the report's calculated fields, not by the statement.
    return clientui::ScreenTexts::of(TextsKey).msg1(1) + whereText + orderText;
}

TCustodyRepGenric::TCustodyRepGenric(const QString &reportName, QWidget *parent)
    : reports::TRepGenric(custodyBrowserData(), reportName, parent)
{
    setObjectName(QStringLiteral("CustodyRepGenric"));
}

// True means the key was dealt with, which includes a dialog that was not accepted; false says the
// key is not one of its own.
bool TCustodyRepGenric::runOwnReport(const QString &key)
{
    if (key.compare(MoneyKey, Qt::CaseInsensitive) != 0)
        return false;
    const bool arabic = n47::IsRightToLeft();
    if (auto *caption = findChild<QLabel *>(QStringLiteral("FormCapText")))
        caption->setText(arabic ? QStringLiteral("تقرير الحركات المالية ")
                                : QStringLiteral("Money transactions"));
    QString where;
    QString order;
    // The dialog works on copies, starting from the dates kept last time; if it returns false, the
    // kept criteria stay as they were.
    QString from = m_dateStart;
    QString to = m_dateEnd;
    if (!access::AskMoneyTransactionsCriteria(arabic, where, order, from, to))
        return true;
    // A blank text must stay empty, or the statement would end in a bare Where. "Amount > 0"
    // becomes " Where Amount > 0", with the leading space that the joining relies on.
    m_where = where.trimmed().isEmpty() ? QString() : QStringLiteral(" Where ") + where;
    m_order = order.trimmed().isEmpty() ? QString() : QStringLiteral(" Order By  ") + order;
    m_dateStart = from;
    m_dateEnd = to;
    printReport();
    return true;
}

// Checks the selected key itself, as it can also be called from outside runOwnReport().
void TCustodyRepGenric::printReport()
{
    if (selectedKey().compare(MoneyKey, Qt::CaseInsensitive) != 0)
        return;
    n47::ShowingErrors([this] {
        CustodyReport r(TextsKey);
        data::DataSet &db = r.dataSet(QStringLiteral("db"));
        // The voucher dates as texts of the interface language, the Hijri one converted when
        // the voucher kept none.
        db.addField(data::FieldType::String, QStringLiteral("VoucherDateText"), 20,
                    data::FieldKind::Calculated);
        db.addField(data::FieldType::String, QStringLiteral("VoucherDateHText"), 20,
                    data::FieldKind::Calculated);
        db.onCalcFields = [](data::DataSet &row) {
            const qint64 date = row.fieldByName(fld::Voucher_date)->asInteger();
            qint64 hijri = row.fieldByName(fld::Voucher_dateH)->asInteger();
            // A kept Hijri date wins; only a missing one is worked out from the voucher date. With
            // neither, both texts are empty.
            if (hijri <= 0 && date > 0)
                hijri = n47::ConvertDate(int(date));
            row.fieldByName(u"VoucherDateText")->setValue(dateText(date));
            row.fieldByName(u"VoucherDateHText")->setValue(dateText(hijri));
        };
        r.open(QStringLiteral("db"), MoneyTransactionsSql(m_where, m_order), MoneyKey);
        shared::TVarRec vars;
        // Names and values are paired by position, so both lists must keep the same order and
        // length.
        vars.NameLisT = {QStringLiteral("DateStart"), QStringLiteral("DateEnd"),
                         QStringLiteral("ShowHijriInReport")};
        vars.VarLisT = {m_dateStart, m_dateEnd,
                        shared::SetupData().ShowHijriInReport ? QStringLiteral("1")
                                                              : QStringLiteral("0")};
        bool languageFile = true;
        if (printing::LoadReportEx(r.rep, MoneyKey.toUpper(), vars, -1, languageFile))
            r.preview();
    });
}

void registerOpenCustodyReportsBrowser()
{
    access::registerOpenCustodyReportsBrowser([](const QString &reportName) {
        reports::ShowBrowser(new TCustodyRepGenric(reportName));
    });
}

} // namespace norvane::custody

#include "moc_CustodyRepGenric.cpp"
