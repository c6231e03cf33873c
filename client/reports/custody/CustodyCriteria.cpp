/*
 * Builds the criteria screens of four asset reports from one model whose number, 414 to 417, picks
 * the choices shown, the SQL condition, the statement and the template. The constructor adds the
 * lists for that number, and applyDefaults() leaves them without a choice. run() asks statement()
 * for the SQL, which calls condition(), which gathers its parts from chosenKey() and dateRange().
 * A refusal there stops the action before the query is opened.
 */
#include "client/reports/custody/CustodyCriteria.h"

#include "client/frames/criteria/CriteriaScreen.h"
#include "client/reports/custody/CustodyReport.h"
#include "client/foundation/access/Registries.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/reports/browser/ReportOpeners.h"
#include "common/shared/DateFormats.h"
#include "library/components/core/BiDi.h"
#include "library/components/dates/IntDates.h"
#include "library/generations/controls/ui/N52Ui.h"
#include "platform/data/Field.h"

#include <QLayout>

namespace norvane::custody {

namespace {

using reports::BiText;

QString reportKey(int number)
{
    return QStringLiteral("C_Rep_") + QString::number(number);
}

BiText criteriaTitle(const char *ar, const char *en)
{
    return {QString::fromUtf8(ar), QString::fromUtf8(en)};
}

reports::Criterion dateBox(const QString &edit, const BiText &caption)
{
    // Always enabled; the "Date range" box decides whether it counts.
    reports::Criterion c = reports::makeCriterion(edit, QStringLiteral("c") + edit,
                                                  reports::CriterionKind::Date, caption, 0);
    c.checkShown = false;
    c.ticked = true;
    return c;
}

// A list of "key: name" items from a statement of the key and the Arabic and English names.
reports::DropList lookupList(const QString &name, const BiText &caption, const QString &sql,
                             const QString &provider)
{
    reports::DropList l = reports::makeDropList(name, caption, {});
    data::DataSet rows;
    if (!dataaccess::OpenQuery(rows, provider, sql))
        return l;
    // The key, then the Arabic and the English name (one name serves both when only one).
    const int english = rows.fieldCount() > 2 ? 2 : 1;
    for (rows.first(); !rows.eof(); rows.next()) {
        const QString id = rows.field(0)->asString();
        // Items and values grow together, so the index chosen in one finds the key in the other. A
        // row 12, X, Y gives the Arabic text "12: X", the English text "12: Y" and the value "12".
        l.items.append({id + QStringLiteral(": ") + rows.field(1)->asString(),
                        id + QStringLiteral(": ") + rows.field(english)->asString()});
        l.values.append(id);
    }
    return l;
}

} // namespace

// 417 has nothing beyond the date range. The names given here, such as xEmployee and xEmp, are
// looked up again in condition(), so both places must change together.
CustodyCriteriaModel::CustodyCriteriaModel(int number)
    : CriteriaScreenModel(reportKey(number),
                          {dateBox(QStringLiteral("xDate1"), criteriaTitle("من تاريخ", "From")),
                           dateBox(QStringLiteral("xDate2"), criteriaTitle("إلى تاريخ", "To"))},
                          {reports::makeOption(QStringLiteral("xDateRange"),
                                               criteriaTitle("مجال التاريخ", "Date range"))}),
      m_number(number)
{
    const QString provider = reportKey(number);
    if (number == 414 || number == 415) {
        options().append(
            reports::makeOption(QStringLiteral("xEmployee"), criteriaTitle("الموظف", "Employee")));
        addDropList(lookupList(QStringLiteral("xEmp"), criteriaTitle("الموظف", "Employee"),
                               texts().sql(QStringLiteral("Employees")), provider));
    } else if (number == 416) {
        options().append(
            reports::makeOption(QStringLiteral("xCustomer"), criteriaTitle("الجهة", "Customer")));
        options().append(
            reports::makeOption(QStringLiteral("xchkAsset"), criteriaTitle("الاصل", "Asset")));
        addDropList(lookupList(QStringLiteral("xCust"), criteriaTitle("الجهة", "Customer"),
                               texts().sql(QStringLiteral("Customers")), provider));
        addDropList(lookupList(QStringLiteral("xAsset"), criteriaTitle("الاصل", "Asset"),
                               texts().sql(QStringLiteral("Assets")), provider));
    }
}

void CustodyCriteriaModel::applyDefaults()
{
    CriteriaScreenModel::applyDefaults();
    // The lists open without a choice.
    for (reports::DropList &l : dropLists())
        l.index = -1;
}

int CustodyCriteriaModel::date(const QString &edit) const
{
    const QString text = criterion(edit).text;
    const int value = shared::ParseDateText(text);
    // RaiseError() ends the action, so a text that is no date does not reach the SQL as a number.
    if (!n47::IsDate(value))
        n83::RaiseError(n47::BiStr(QStringLiteral("'%1' ليس تاريخا صحيحا").arg(text),
                                   QStringLiteral("'%1' is not a valid date").arg(text)));
    return value;
}

// An unticked option gives an empty key, which condition() reads as no restriction; a ticked one
// without a choice is refused with the given message number. The key passes through a number, so
// "007" comes back as "7".
QString CustodyCriteriaModel::chosenKey(const QString &option, const QString &list, int message)
{
    if (!isChecked(option))
        return QString();
    const QString value = dropList(list).value();
    if (value.isEmpty())
        refuse(message, list);
    // Written as the number it parses to.
    return QString::number(value.toLongLong());
}

// Gives an empty text when the range is switched off. Otherwise both ends count: 1 to 31 January
// 2024 on Trans_4.Trans_Date gives "Trans_4.Trans_Date Between 20240101 And 20240131".
QString CustodyCriteriaModel::dateRange(const QString &field)
{
    if (!isChecked(QStringLiteral("xDateRange")))
        return QString();
    return field + QStringLiteral(" Between ") + QString::number(date(QStringLiteral("xDate1")))
           + QStringLiteral(" And ") + QString::number(date(QStringLiteral("xDate2")));
}

// Each branch leaves a bare condition, and the last line puts " Where " before it if there is one.
// For 415 with employee 12 ticked and no date range, the result is " Where Trans_3.Date_in > 0 And
// Trans_3.Emp_id = 12".
QString CustodyCriteriaModel::condition()
{
    QString where;
    switch (m_number) {
    case 414:
    case 415: {
        const QString emp = chosenKey(QStringLiteral("xEmployee"), QStringLiteral("xEmp"), 1);
        where = dateRange(m_number == 414 ? QStringLiteral("Trans_3.Date_out")
                                          : QStringLiteral("Trans_3.Date_in"));
        // The check-in report lists returned assets only.
        if (where.isEmpty() && m_number == 415)
            where = QStringLiteral("Trans_3.Date_in > 0");
        // For 414 the condition can still be empty here, so " And " is added only after an earlier
        // part.
        if (!emp.isEmpty())
            where += (where.isEmpty() ? QString() : QStringLiteral(" And "))
                     + QStringLiteral("Trans_3.Emp_id = ") + emp;
        break;
    }
    case 416: {
        const QString cust = chosenKey(QStringLiteral("xCustomer"), QStringLiteral("xCust"), 1);
        const QString asset = chosenKey(QStringLiteral("xchkAsset"), QStringLiteral("xAsset"), 2);
        where = dateRange(QStringLiteral("Assets.Sell_date"));
        // From here on the condition is not empty, which is why the parts below can start with "
        // And " unchecked.
        if (where.isEmpty())
            where = QStringLiteral(" (Assets.Sell_date > 0) ");
        if (!cust.isEmpty())
            where += QStringLiteral(" And Assets.Cust_id = ") + cust;
        if (!asset.isEmpty())
            where += QStringLiteral(" And Assets.Asset_id = ") + asset;
        where += QStringLiteral(" And (Assets.Status_id = 2) ");
        break;
    }
    default:
        where = dateRange(QStringLiteral("Trans_4.Trans_Date"));
    }
    return where.isEmpty() ? QString() : QStringLiteral(" Where ") + where;
}

QString CustodyCriteriaModel::statement()
{
    // Indexed by the number less 414: 414 and 415 share "Moves" and differ by their condition, 416
    // takes "Sales" and 417 "Removals". Another number would read outside the array.
    static const char *const names[] = {"Moves", "Moves", "Sales", "Removals"};
    return texts().sql(
        QLatin1String(names[m_number - 414]),
        {{QStringLiteral("where"), QVariant::fromValue(clientui::SqlFragment{condition()})}});
}

void CustodyCriteriaModel::run()
{
    CustodyReport r(unitName());
    r.open(QStringLiteral("db"), statement());
    r.printList(QStringLiteral("C_") + QString::number(m_number));
}

void OpenCustodyCriteria(int number, QWidget *tab)
{
    const QString name = QStringLiteral("C_Rep") + QString::number(number);
    // Two spellings are in use: the right belongs to "C_Rep_414", while the screen's object name
    // is "C_Rep414". The right is asked first, so without it an open screen is not brought forward
    // either.
    if (!access::HasRight(reportKey(number), QStringLiteral("Open")) || BringScreenForward(name))
        return;
    auto *screen =
        new reports::CriteriaScreen(std::make_unique<CustodyCriteriaModel>(number), tab);
    screen->setObjectName(name);
    if (tab && tab->layout())
        tab->layout()->addWidget(screen);
    screen->show();
}

void installCustodyCriteria()
{
    // The number is captured by value because the openers run after the loop has ended.
    for (int number = 414; number <= 417; ++number)
        reports::registerReportOpener(
            QStringLiteral("PrintRepC_") + QString::number(number),
            [number](QWidget *tab) { OpenCustodyCriteria(number, tab); });
}

} // namespace norvane::custody
