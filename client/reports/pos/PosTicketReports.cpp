/*
 * Builds two ticket reports, one by cashier and one by store, from the choices on their criteria
 * screens. In both, criteriaText() turns the choices into one condition text, and run() rejects an
 * unusable pair of kind boxes, binds the data sets, opens the queries with that text and picks the
 * layout. The kind boxes are shared, but the two models read them differently: the first needs
 * exactly one ticked, the second also accepts neither.
 */
#include "client/reports/pos/PosTicketReports.h"

#include "client/foundation/access/Registries.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/reports/pos/SalesDocReports.h"
#include "common/settings/SetupRecord.h"
#include "common/shared/Criteria.h"

namespace norvane::reports {

using frames::criteria::Criterion;
using frames::criteria::CriterionKind;
using frames::criteria::makeCriterion;
using frames::criteria::makeOption;
using frames::criteria::Option;

namespace {

using clientui::SqlFragment;

// Both models look their kind boxes up by these names, so kindBoxes() and each isChecked() call
// must use the same ones.
const QString Invoices = QStringLiteral("C5");
const QString Rejections = QStringLiteral("C6");

// The kind boxes, the first one ticked.
QList<Option> kindBoxes(QList<Option> more)
{
    // Rejections is prepended before Invoices so that Invoices ends up first. Given cDetailed, the
    // order is Invoices, Rejections, cDetailed, CbDesign. Having just the first ticked gives both
    // reports a valid choice from the start.
    Option invoices = makeOption(Invoices, utf8Text("الفواتير", "Invoices"));
    invoices.checked = true;
    more.prepend(makeOption(Rejections, utf8Text("المرتجعات", "Rejections")));
    more.prepend(invoices);
    more.append(makeOption(QStringLiteral("CbDesign"), utf8Text("تصميم", "Design")));
    return more;
}

QVariant fragment(const QString &text)
{
    // Wrapped as a SqlFragment because the text is a piece of SQL and not a single value such as a
    // number or a date.
    return QVariant::fromValue(SqlFragment{text});
}

} // namespace

TRep444Model::TRep444Model()
    : StockReportModel(
        QStringLiteral("Rep444_POS_shift"),
        {makeCriterion(QStringLiteral("Cashier"), QStringLiteral("cCashier"),
                       CriterionKind::Numbers, utf8Text("ارقام الكاشير", "Cashier number(s)"),
                       Rep444Msg::NoCashiers, QStringLiteral("Cashier_id"))},
        kindBoxes({makeOption(QStringLiteral("cDetailed"),
                              utf8Text("تقرير تفصيلي", "Detailed report"))}))
{
    dates.check = QStringLiteral("cDateRange");
    dates.caption = utf8Text("خلال فترة", "Date range");
}

void TRep444Model::applyDefaults()
{
    StockReportModel::applyDefaults();
    // Today is set only when both edges are blank, so a single date already present is left as an
    // open choice.
    if (dates.from.trimmed().isEmpty() && dates.to.trimmed().isEmpty())
        dates.setToday();
}

QString TRep444Model::criteriaText() const
{
    // Only the Invoices box is read, so this relies on run() having made sure that exactly one box
    // is ticked. Called on its own with neither ticked, it selects type 8; with both, type 7. The
    // columns carry no table prefix because the same text goes into two queries.
    QString where =
        isChecked(Invoices) ? QStringLiteral("Trans_type=7 ") : QStringLiteral("Trans_type=8 ");
    if (dates.ticked)
        shared::AddCriteria(shared::DateRangeCriteria(dates.text(), QStringLiteral("Trans_date")),
                            where);
    return conditions(where);
}

void TRep444Model::run()
{
    // One kind at a time: both boxes or neither do nothing.
    if (isChecked(Invoices) == isChecked(Rejections))
        return;
    // Built once and used twice, so that the summary and the lines cannot cover different tickets.
    const QString where = criteriaText();
    m_report.bindDataSet(QStringLiteral("dbx"), &m_dbx);
    m_report.bindDataSet(QStringLiteral("dby"), &m_dby);
    open(m_dbx, QStringLiteral("dbx"),
         texts().sql(QStringLiteral("Summary"), {{QStringLiteral("criteria"), fragment(where)}}));
    // The lines are opened for either layout, not just for the detailed one.
    open(m_dby, QStringLiteral("dby"),
         texts().sql(QStringLiteral("Lines"), {{QStringLiteral("criteria"), fragment(where)}}));
    output(isChecked(QStringLiteral("cDetailed")) ? QStringLiteral("444-2")
                                                  : QStringLiteral("444-1"),
           false, [this] {
               // Shows the dates as typed, without parsing them; an unticked range sets an empty
               // text.
               setVariableText(QStringLiteral("DateName"),
                               dates.ticked ? dates.from.trimmed() + u' ' + dates.to.trimmed()
                                            : QString());
           });
}

TRep453Model::TRep453Model()
    : StockReportModel(
        QStringLiteral("Rep453_POS_Rejections"),
        {requiredStore(QStringLiteral("F1"), utf8Text("رقم المستودع", "Store number"),
                       SalesDocMsg::NoStore),
         makeCriterion(QStringLiteral("F2"), QStringLiteral("C2"), CriterionKind::Numbers,
                       utf8Text("أرقام السندات", "Transaction number(s)"), SalesDocMsg::NoNumbers,
                       QStringLiteral("Trans_pos_a.Trans_id"))},
        kindBoxes({makeOption(QStringLiteral("chTaxes"), utf8Text("الضريبة", "Tax"))}))
{
    // Set after the base is constructed, since the criterion is handed over ready made in the
    // initializer list.
    criterion(QStringLiteral("F1")).storeList = true;
    dates.check = QStringLiteral("C3");
    dates.caption = utf8Text("خلال فترة", "Date range");
    // criteriaText() reads the chosen status back under this same name, F5.
    addDropList(statusDropList(QStringLiteral("Rep453_POS_Rejections"), QStringLiteral("F5")));
}

void TRep453Model::applyDefaults()
{
    StockReportModel::applyDefaults();
    if (dates.from.trimmed().isEmpty() && dates.to.trimmed().isEmpty())
        dates.setToday();
}

QString TRep453Model::criteriaText() const
{
    // Invoices alone gives type 7, Rejections alone type 8, and neither gives both types. With
    // both ticked this would select 7 only, a case run() stops before it gets here.
    const bool invoices = isChecked(Invoices);
    QString where = isChecked(Rejections) || invoices
                        ? QStringLiteral("((Trans_pos_a.Trans_type=") + (invoices ? u'7' : u'8')
                              + QStringLiteral("))")
                        : QStringLiteral("(Trans_pos_a.Trans_type In (7,8))");
    where = conditions(where);
    if (dates.ticked)
        shared::AddCriteria(
            shared::DateRangeCriteria(dates.text(), QStringLiteral("Trans_Pos_a.Trans_date")),
            where);
    // The status is passed on as the position in the drop list, so the order of its entries
    // matters to statusCondition().
    shared::AddCriteria(statusCondition(dropList(QStringLiteral("F5")).index,
                                        QStringLiteral("Trans_pos_a.Deleted")),
                        where);
    // With this setting on, the list is narrowed to tickets carrying the current user's id,
    // whatever else was chosen.
    if (shared::SetupData().RestrictUser)
        shared::AddCriteria(QStringLiteral("Trans_pos_a.User_id=")
                                + QString::number(access::CurrentUser().User_ID),
                            where);
    // The tax box does two things that belong together: here it keeps only tickets with a positive
    // Items_cost, and in run() it switches to the tax layout.
    if (isChecked(QStringLiteral("chTaxes")))
        shared::AddCriteria(QStringLiteral("Trans_pos_a.Items_cost>0"), where);
    shared::AddCriteria(shared::NumberInCriteria(criterion(QStringLiteral("F1")).text,
                                                 QStringLiteral("Trans_pos_a.Store_id")),
                        where);
    return where;
}

void TRep453Model::run()
{
    // One kind or both; both boxes ticked do nothing.
    if (isChecked(Invoices) && isChecked(Rejections))
        return;
    // The data set is bound under the name dbx before it is opened, the same order as in the shift
    // report.
    m_report.bindDataSet(QStringLiteral("dbx"), &m_dbx);
    open(m_dbx, QStringLiteral("dbx"),
         texts().sql(QStringLiteral("Tickets"),
                     {{QStringLiteral("criteria"), fragment(criteriaText())}}));
    output(isChecked(QStringLiteral("chTaxes")) ? QStringLiteral("453_tax")
                                                : QStringLiteral("453"),
           false, [this] {
               // Store number and name are taken from the criterion itself, so the heading needs
               // no query of its own.
               const Criterion &store = criterion(QStringLiteral("F1"));
               setVariableText(QStringLiteral("StoreID"), store.text);
               setVariableText(QStringLiteral("StoreName"), store.echo);
           });
}

} // namespace norvane::reports
