/*
 * Prints the stock ledger of one store for a period of months. run() takes the SQL conditions of
 * the ticked criteria, validates the period, adds it as one more condition and opens the Ledger
 * query with the result. The rows are bound to the report as dbx, and the template variables are
 * set while the report is output. The period lives in the public fields fromMonth, toMonth,
 * fromYear and toYear, which checkPeriod() and periodCondition() both read. The check has to come
 * first, because the condition is built from whatever the fields hold.
 */
#include "client/reports/stock/Rep407_ItemsLedger.h"

#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "common/shared/DateFormats.h"
#include "common/shared/SharedText.h"
#include "common/shared/SharedTypes.h"

namespace norvane::reports {

using frames::criteria::Criterion;
using frames::criteria::CriterionKind;
using frames::criteria::makeCriterion;
using frames::criteria::makeOption;
using frames::criteria::Option;

namespace {

// Both bounds are allowed years. yearOf() gives -1 for text that is no number, which is below
// FirstYear, so bad text and a year out of range meet the same refusal.
constexpr int FirstYear = 1420;
constexpr int LastYear = 2099;

QList<Criterion> rep407Criteria()
{
    // Group and vendor are columns of Items, not of Items_ledger, so conditions on them need a
    // query that has both tables.
    return {requiredStore(QStringLiteral("F1"),
                          {QStringLiteral("رقم المستودع"), QStringLiteral("Store number")},
                          Rep407Msg::BadStore, QStringLiteral("Items_ledger.Store_id")),
            makeCriterion(QStringLiteral("F2"), QStringLiteral("C2"), CriterionKind::Items,
                          {QStringLiteral("كود الصنف"), QStringLiteral("Item number")},
                          Rep407Msg::BadItems, QStringLiteral("Items_ledger.Item_id")),
            makeCriterion(QStringLiteral("F3"), QStringLiteral("C3"), CriterionKind::Groups,
                          {QStringLiteral("مجموعات الأصناف"), QStringLiteral("Specific group")},
                          Rep407Msg::BadGroups, QStringLiteral("Items.Group_id")),
            makeCriterion(QStringLiteral("F4"), QStringLiteral("C4"), CriterionKind::Vendors,
                          {QStringLiteral("مورد / موردين"), QStringLiteral("Specific vendor(s)")},
                          Rep407Msg::BadVendors, QStringLiteral("Items.Vendor_id"))};
}

QList<Option> rep407Options()
{
    return {makeOption(QStringLiteral("C5"), {QStringLiteral("عرض التقرير حسب المجموعات"),
                                              QStringLiteral("View report by groups")}),
            makeOption(QStringLiteral("CbDesign"),
                       {QStringLiteral("تصميم"), QStringLiteral("Design")})};
}

// A year as typed, or -1 when it is no whole number.
int yearOf(const QString &text)
{
    // Digits too large for an int make toInt() return 0, which checkPeriod() also refuses as below
    // FirstYear.
    return shared::IsIntegerText(text.trimmed()) ? text.trimmed().toInt() : -1;
}

QString between(int from, int to)
{
    // Both ends are included, so a single month is written as Between 3 And 3.
    return QStringLiteral("(Items_ledger.Month_id Between %1 And %2)").arg(from).arg(to);
}

QString inYear(int year)
{
    return QStringLiteral("(Items_ledger.Year_id = %1)").arg(year);
}

} // namespace

TRep407Model::TRep407Model()
    : StockReportModel(QStringLiteral("Rep407_ItemsLedger"), rep407Criteria(), rep407Options())
{
    setHasUnit(true);
    // The report runs with its defaults: this month of this year.
    fromMonth = shared::TodayInt() / 100 % 100;
}

void TRep407Model::applyDefaults()
{
    StockReportModel::applyDefaults();
    // TodayInt() is used as a yyyymmdd number: 20240315 / 10000 gives 2024, as / 100 % 100 gives
    // month 3 in the constructor. A year already typed is kept.
    if (fromYear.trimmed().isEmpty())
        fromYear = QString::number(shared::TodayInt() / 10000);
}

void TRep407Model::checkPeriod()
{
    if (fromMonth < 1 || fromMonth > 12)
        refuse(Rep407Msg::BadMonth, QStringLiteral("F6"));
    const int from = yearOf(fromYear);
    if (from < FirstYear || from > LastYear)
        refuse(Rep407Msg::BadYear, QStringLiteral("F7"));
    const bool hasToYear = !toYear.trimmed().isEmpty();
    if (hasToYear) {
        const int to = yearOf(toYear);
        if (to < FirstYear || to > LastYear)
            refuse(Rep407Msg::BadYear, QStringLiteral("F9"));
        if (to < from)
            refuse(Rep407Msg::BadDuration, QStringLiteral("F9"));
    }
    // Months are compared only when the to-year is blank or equals the from-year: 5 to 3 within
    // 2024 is refused, 5 of 2023 to 3 of 2024 is accepted. A toMonth of 0 means none chosen and
    // skips the test.
    if (toMonth > 0 && (!hasToYear || yearOf(toYear) == from) && toMonth < fromMonth)
        refuse(Rep407Msg::BadDuration, QStringLiteral("F9"));
}

QStringList TRep407Model::monthList() const
{
    data::DataSet months;
    QStringList names;
    if (dataaccess::OpenQuery(months, provider(QStringLiteral("Months")),
                              texts().sql(QStringLiteral("Months"))))
        for (months.first(); !months.eof(); months.next())
            names << months
                         .fieldByName(arabic() ? QStringLiteral("Name_a")
                                               : QStringLiteral("Name_e"))
                         ->asString();
    // A failed query or a table without exactly twelve rows is replaced as a whole, so table names
    // and built-in names are never mixed and position m - 1 holds month m.
    if (names.size() != 12) {
        names.clear();
        for (int m = 1; m <= 12; ++m)
            names << monthName(m, arabic());
    }
    return names;
}

QString TRep407Model::periodCondition() const
{
    const int from = yearOf(fromYear);
    const int to = yearOf(toYear);
    // Unless both a to-month and a to-year are given, the period is the from-month alone.
    if (toMonth < 1 || toYear.trimmed().isEmpty())
        return u'(' + between(fromMonth, fromMonth) + QStringLiteral(" And ") + inYear(from)
               + u')';
    if (to == from)
        return u'(' + between(fromMonth, toMonth) + QStringLiteral(" And ") + inYear(from) + u')';
    // The from-year's tail, the to-year's head and the whole years between.
    QString period = QStringLiteral("((") + between(fromMonth, 12) + QStringLiteral(" And ")
                     + inYear(from) + QStringLiteral(") Or (") + between(1, toMonth)
                     + QStringLiteral(" And ") + inYear(to) + u')';
    // Whole years exist only when the two years are not neighbours. From 11/2021 to 2/2024 the
    // branches are months 11-12 of 2021, months 1-2 of 2024 and months 1-12 of 2022 to 2023. For
    // 2023 to 2024 the range would be 2024 to 2023, so the branch is left out.
    if (to != from + 1)
        period += QStringLiteral(" Or (") + between(1, 12)
                  + QStringLiteral(" And (Items_ledger.Year_id Between %1 And %2))")
                        .arg(from + 1)
                        .arg(to - 1);
    // The outer brackets keep the Or branches together as one condition when it is joined to the
    // others.
    return period + u')';
}

void TRep407Model::run()
{
    // The criteria lists are checked before the period, in the order of the screen.
    QString where = conditions();
    // Must precede periodCondition(), which would write a year of -1 into the SQL.
    checkPeriod();
    shared::AddCriteria(periodCondition(), where);
    const Currency unitQty = chosenUnitQty(QStringLiteral("F2"));

    open(m_rows, QStringLiteral("dbx"),
         texts().sql(
             QStringLiteral("Ledger"),
             {{QStringLiteral("criteria"), QVariant::fromValue(clientui::SqlFragment{where})}}));
    m_report.bindDataSet(QStringLiteral("dbx"), &m_rows);
    const Criterion &store = criterion(QStringLiteral("F1"));
    // Grouping changes only the template; the query and its rows are the same for both.
    const QString id =
        isChecked(QStringLiteral("C5")) ? QStringLiteral("407-2") : QStringLiteral("407-1");
    // Without its template the ledger outputs nothing.
    output(id, false, [&] {
        setVariableText(QStringLiteral("DateName"),
                        monthName(fromMonth, arabic()) + u' ' + QString::number(yearOf(fromYear)));
        setVariable(QStringLiteral("QtyUnit"), unitQty.toString());
        // The unit belongs to the chosen item, so its name stays blank when no item is ticked.
        setVariableText(QStringLiteral("Unitnam"),
                        criterion(QStringLiteral("F2")).ticked ? unitText() : QString());
        setVariableText(QStringLiteral("StoreID"), store.text);
        setVariableText(QStringLiteral("StoreName"), store.echo);
    });
}

} // namespace norvane::reports
