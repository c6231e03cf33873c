/*
 * Builds and runs two reports over a store's documents, one reading Offers_a and one reading
 * Trans_a. Each constructor declares its criteria rows, options and drop lists. run() turns their
 * current state into one condition through criteriaText(), puts it into a named SQL text and
 * passes the result to openAndOutput(). The shared base keeps the date range, the status list, the
 * customer check and the data set behind the template. Rows and lists are found by name, so the
 * names in a constructor must match those used later. The store row must stay first, as
 * openAndOutput() takes the first criterion for the store.
 */
#include "client/reports/pos/SalesDocReports.h"

#include "client/foundation/access/Registries.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/reports/sales/SalesReportKit.h"
#include "common/settings/SetupRecord.h"
#include "common/shared/Criteria.h"
#include "common/shared/SharedText.h"

namespace norvane::reports {

using frames::criteria::Criterion;
using frames::criteria::CriterionKind;
using frames::criteria::DropList;
using frames::criteria::makeCriterion;
using frames::criteria::makeDropList;
using frames::criteria::makeOption;
using frames::criteria::Option;

namespace {

using clientui::SqlFragment;

// These texts are the keys of the drop lists: a list is added under one and found again by
// dropList() under the same one.
const QString Status = QStringLiteral("F5");
const QString Agents = QStringLiteral("Commid");
const QString PayMethod = QStringLiteral("F6");

// The store as one number (offers) or a list of numbers (sales); its condition is the report's.
Criterion storeCriterion(const QString &edit, const QString &check, bool list)
{
    Criterion store =
        requiredStore(edit, utf8Text("رقم المستودع", "Store number"), SalesDocMsg::NoStore);
    store.check = check;
    // With a single number the offers report joins the text straight after "Store_id=". With a
    // list the sales report passes it through NumberInCriteria instead.
    store.storeList = list;
    return store;
}

// One customer: its code shown, its number kept behind it.
Criterion customerCriterion(const QString &check, const BiText &caption)
{
    // The edit name is CustCode in both reports, because both criteriaText() methods ask
    // checkedCustomer() for that name. The callers choose just the check box and the caption.
    Criterion customer = makeCriterion(QStringLiteral("CustCode"), check, CriterionKind::Customers,
                                       caption, SalesDocMsg::BadCustomer);
    // checkedCustomer() accepts the number behind this row as one integer, so the row must not
    // hold several customers.
    customer.single = true;
    return customer;
}

// The field decides where the condition is written. The offers report passes an empty one and adds
// its Offers_a.Trans_id condition itself; the sales report passes Trans_a.Trans_id and leaves the
// condition to conditions().
Criterion numbersCriterion(const QString &edit, const QString &check, const QString &field)
{
    return makeCriterion(edit, check, CriterionKind::Numbers,
                         utf8Text("رقم / أرقام السندات", "Transaction number(s)"),
                         SalesDocMsg::NoNumbers, field);
}

} // namespace

DropList statusDropList(const QString &unitName, const QString &name)
{
    const clientui::ScreenTexts &t = clientui::ScreenTexts::of(unitName);
    QList<BiText> items;
    // The order of the ids fixes the list positions that statusCondition() reads: 0 all, 1
    // deleted, 2 undeleted. Reordering them would swap the filters without an error.
    for (int id :
         {SalesDocMsg::AllRecords, SalesDocMsg::DeletedRecords, SalesDocMsg::UndeletedRecords})
        items.append({t.message(id, true), t.message(id, false)});
    return makeDropList(name, utf8Text("الحالة", "Status"), items);
}

// A position other than 1 or 2, including -1 for no choice, gives an empty text, which the callers
// hand to AddCriteria as it is. Position 1 with "Offers_a.Deleted" gives "Offers_a.Deleted<>0", so
// a nonzero flag counts as deleted.
QString statusCondition(int index, const QString &deletedField)
{
    if (index == 1)
        return deletedField + QStringLiteral("<>0");
    if (index == 2)
        return deletedField + QStringLiteral("=0");
    return QString();
}

SalesDocModel::SalesDocModel(const QString &unitName, QList<Criterion> criteria,
                             QList<Option> options, const QString &dateCheck)
    : StockReportModel(unitName, std::move(criteria), std::move(options))
{
    dates.check = dateCheck;
    dates.caption = utf8Text("خلال فترة", "Date range");
    // Added in the base constructor, so the status list comes before the agent or payment list of
    // the derived report.
    addDropList(statusDropList(unitName, Status));
}

void SalesDocModel::applyDefaults()
{
    StockReportModel::applyDefaults();
    // Today is filled in only when both ends are blank; a range with one end given stays as it is.
    if (dates.from.trimmed().isEmpty() && dates.to.trimmed().isEmpty())
        dates.setToday();
}

QString SalesDocModel::checkedCustomer(const QString &edit)
{
    const Criterion &customer = criterion(edit);
    if (!customer.ticked)
        return QString();
    // The integer test comes first, so the count query is built only from a text that passed it,
    // for example "Cust_id=125". The return below relies on refuse() not coming back, or a
    // rejected number would reach the condition.
    if (!shared::IsIntegerText(customer.numbers)
        || dataaccess::RemoteDCount(QStringLiteral("Customers"),
                                    QStringLiteral("Cust_id=") + customer.numbers)
               == 0)
        refuse(SalesDocMsg::BadCustomer, edit);
    return customer.numbers;
}

void SalesDocModel::openAndOutput(const QString &sql, const QString &templateId)
{
    // The set is bound under the name "dbx" before output() starts, so the template can reach its
    // rows.
    m_report.bindDataSet(QStringLiteral("dbx"), &m_dbx);
    open(m_dbx, QStringLiteral("dbx"), sql);
    // The report goes out whether or not its template loaded.
    output(templateId, true, [this] {
        const Criterion &store = criteria().first();
        setVariableText(QStringLiteral("StoreID"), store.text);
        setVariableText(QStringLiteral("StoreName"), store.echo);
    });
}

TRep429Model::TRep429Model()
    : SalesDocModel(
        QStringLiteral("Rep429_SalesOffers"),
        {storeCriterion(QStringLiteral("Storeid"), QStringLiteral("CStore_id"), false),
         numbersCriterion(QStringLiteral("Transid"), QStringLiteral("cTrans_id"), QString()),
         customerCriterion(QStringLiteral("cCust_id"), utf8Text("رمز العميل", "Customer Code"))},
        {makeOption(QStringLiteral("CbDesign"), utf8Text("تصميم", "Design"))},
        QStringLiteral("cDateRange"))
{
    // The list starts empty and is filled by applyDefaults(), so chooseAgent() can find an agent
    // only after that call.
    addDropList(makeDropList(Agents, utf8Text("المندوب", "Commissary"), {}));
}

void TRep429Model::applyDefaults()
{
    SalesDocModel::applyDefaults();
    // Comm_id becomes the value that criteriaText() compares with Offers_a.Comm_id, and Comm_name
    // the text shown for it.
    fillLookupList(dropList(Agents), provider(QStringLiteral("Agents")),
                   texts().sql(QStringLiteral("Agents")), QStringLiteral("Comm_id"),
                   QStringLiteral("Comm_name"));
}

bool TRep429Model::chooseAgent(int commId)
{
    // 0 is not looked up in the list. Index -1 leaves the list without a value, so criteriaText()
    // adds no agent condition.
    if (commId == 0) {
        dropList(Agents).index = -1;
        return true;
    }
    return chooseLookup(dropList(Agents), commId);
}

// Collects one piece per criterion in force. Store 3, agent 5 and status position 2 give
// "Offers_a.Comm_id = 5", "Offers_a.Deleted=0" and "Offers_a.Store_id=3". The call can also end in
// a refusal, when the ticked customer is not found.
QString TRep429Model::criteriaText()
{
    QString where;
    const Criterion &numbers = criterion(QStringLiteral("Transid"));
    if (numbers.ticked)
        shared::AddCriteria(
            shared::NumberListCriteria(numbers.text, QStringLiteral("Offers_a.Trans_id")), where);
    if (dates.ticked)
        shared::AddCriteria(
            shared::DateRangeCriteria(dates.text(), QStringLiteral("Offers_a.Trans_date")), where);
    const QString customer = checkedCustomer(QStringLiteral("CustCode"));
    if (!customer.isEmpty())
        shared::AddCriteria(QStringLiteral("Offers_a.Cust_id=") + customer, where);
    if (const QString agent = dropList(Agents).value(); !agent.isEmpty())
        shared::AddCriteria(QStringLiteral("Offers_a.Comm_id = ") + agent, where);
    shared::AddCriteria(
        statusCondition(dropList(Status).index, QStringLiteral("Offers_a.Deleted")), where);
    shared::AddCriteria(QStringLiteral("Offers_a.Store_id=")
                            + criterion(QStringLiteral("Storeid")).text.trimmed(),
                        where);
    return where;
}

void TRep429Model::run()
{
    // Must come before criteriaText(), which joins the store number into the condition as plain
    // text: "12" becomes "Offers_a.Store_id=12".
    if (!shared::IsIntegerText(criterion(QStringLiteral("Storeid")).text.trimmed()))
        refuse(SalesDocMsg::NoStore, QStringLiteral("Storeid"));
    openAndOutput(texts().sql(QStringLiteral("Offers"),
                              {{QStringLiteral("criteria"),
                                QVariant::fromValue(SqlFragment{criteriaText()})}}),
                  QStringLiteral("429"));
}

TRep432Model::TRep432Model()
    : SalesDocModel(
        QStringLiteral("Rep432_Sales_Rejections"),
        {storeCriterion(QStringLiteral("F1"), QStringLiteral("C1"), true),
         numbersCriterion(QStringLiteral("F2"), QStringLiteral("C2"),
                          QStringLiteral("Trans_a.Trans_id")),
         customerCriterion(QStringLiteral("C4"), utf8Text("عميل محدد", "Specific customer"))},
        {makeOption(QStringLiteral("C5"), utf8Text("الفواتير", "Invoices")),
         makeOption(QStringLiteral("C6"), utf8Text("المرتجعات", "Rejections")),
         makeOption(QStringLiteral("chTaxes"), utf8Text("الضريبة", "Tax")),
         makeOption(QStringLiteral("CbDesign"), utf8Text("تصميم", "Design"))},
        QStringLiteral("C3"))
{
    const clientui::ScreenTexts &t = texts();
    addDropList(makeDropList(
        PayMethod, utf8Text("طريقة الدفع", "Pay Method"),
        {{t.message(SalesDocMsg::Cash, true), t.message(SalesDocMsg::Cash, false)},
         {t.message(SalesDocMsg::Credit, true), t.message(SalesDocMsg::Credit, false)}}));
}

void TRep432Model::applyDefaults()
{
    // The base defaults come first, because the frame chooses the first entry of a filled list. If
    // the choice were not cleared afterwards, the report would start limited to cash.
    SalesDocModel::applyDefaults();
    // No payment method chosen: both.
    dropList(PayMethod).index = -1;
}

QString TRep432Model::criteriaText()
{
    // C5 stands for document type 7 and C6 for type 8. Ticking both is not the same as ticking
    // neither, since the Postponed test applies only to the latter.
    const bool invoices = isChecked(QStringLiteral("C5"));
    const bool returns = isChecked(QStringLiteral("C6"));
    // Neither box: invoices and returns that are not postponed; a ticked kind lists its
    // postponed documents too.
    QString where = invoices || returns
                        ? kindsCondition({{invoices, 7}, {returns, 8}}, QString())
                        : QStringLiteral("(Trans_a.Trans_type In (7,8))and(Trans_a.Postponed=0)");
    where = conditions(where);
    if (dates.ticked)
        shared::AddCriteria(
            shared::DateRangeCriteria(dates.text(), QStringLiteral("Trans_a.Trans_date")), where);
    const QString customer = checkedCustomer(QStringLiteral("CustCode"));
    if (!customer.isEmpty())
        shared::AddCriteria(QStringLiteral("Trans_a.Cust_id=") + customer, where);
    shared::AddCriteria(statusCondition(dropList(Status).index, QStringLiteral("Trans_a.Deleted")),
                        where);
    // The user condition follows from the setting and not from a box on the screen, so no choice
    // made there can lift it.
    if (shared::SetupData().RestrictUser)
        shared::AddCriteria(QStringLiteral("Trans_a.User_id=")
                                + QString::number(access::CurrentUser().User_ID),
                            where);
    // The payment methods' numbers: 1 cash, 0 credit.
    const int pay = dropList(PayMethod).index;
    // List position and stored number run in opposite directions: position 0 gives
    // "Pay_Method_no=1" and position 1 gives "Pay_Method_no=0". A negative index adds nothing.
    if (pay >= 0)
        shared::AddCriteria(QStringLiteral("Trans_a.Pay_Method_no=") + (pay == 0 ? u'1' : u'0'),
                            where);
    shared::AddCriteria(shared::NumberInCriteria(criterion(QStringLiteral("F1")).text,
                                                 QStringLiteral("Trans_a.Store_id")),
                        where);
    // The same box also selects the 432_tax template in run(), so the rows and the layout must be
    // changed together.
    if (isChecked(QStringLiteral("chTaxes")))
        shared::AddCriteria(QStringLiteral("Trans_a.Items_cost>0"), where);
    return where;
}

void TRep432Model::run()
{
    // criteriaText() is evaluated before openAndOutput() is entered, so a refused customer stops
    // the report before the data set is opened.
    openAndOutput(
        texts().sql(QStringLiteral("Sales"), {{QStringLiteral("criteria"),
                                               QVariant::fromValue(SqlFragment{criteriaText()})}}),
        isChecked(QStringLiteral("chTaxes")) ? QStringLiteral("432_tax") : QStringLiteral("432"));
}

} // namespace norvane::reports
