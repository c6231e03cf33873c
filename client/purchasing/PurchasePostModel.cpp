/*
 * Lists open purchase orders with the lines of the current one and turns that order into a
 * purchase invoice. open() fills both lists, post() asks the user's questions and settles the
 * invoice number and book id, and postOrder() then writes everything inside the transaction that
 * post() starts. The two data sets are the shared state: the order cursor chooses what is posted,
 * and the lines must already belong to that order, since post() does not read them again.
 */
#include "client/purchasing/PurchasePostModel.h"

#include "client/foundation/stations/DocumentNumbers.h"
#include "client/foundation/access/Registries.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/dataaccess/DocumentTransaction.h"
#include "client/foundation/dialogs/AskFor.h"
#include "client/foundation/ui/RightRefusals.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/purchasing/PostingSteps.h"
#include "client/stock/StockPosting.h"
#include "common/shared/FieldConvert.h"
#include "common/shared/FieldNames.h"
#include "library/components/widgets/N47Boxes.h"
#include "platform/core/Clock.h"

#include <cfloat>

namespace norvane::purchasing {

namespace {

namespace PostMsg {
enum : int { Posted = 1, ConfirmPost = 2, BookCaption = 3, BookPrompt = 4, RepeatedBook = 5 };
}

const clientui::ScreenTexts &postTexts()
{
    return clientui::ScreenTexts::of(QStringLiteral("Purchase_Post"));
}

// Puts the number in place of every @ in the message, so a text with "order @" and number 118
// reads "order 118".
QString withNumber(int msg, int number)
{
    return postTexts().message(msg).replace(u'@', QString::number(number));
}

// Packs the date into one integer as yyyymmdd: 5 March 2024 gives 20240000 + 300 + 5 = 20240305.
// Such numbers sort in date order.
int today()
{
    const QDate d = clock::today();
    return d.year() * 10000 + d.month() * 100 + d.day();
}

} // namespace

bool PurchasePostModel::open()
{
    if (!dataaccess::OpenQuery(m_orders, QStringLiteral("PPostdb1"), postTexts().msg1(1)))
        return false;
    m_orders.first();
    return openLines();
}

clientui::SqlValues PurchasePostModel::lineKeys(const data::DataSet *orders)
{
    // With no order both keys become 0 rather than the call failing, so the same query text serves
    // the empty case.
    const auto key = [orders](QStringView name) {
        return orders ? orders->fieldByName(name)->asInteger() : 0;
    };
    return {{QStringLiteral("order"), key(u"Trans_id")},
            {QStringLiteral("store"), key(u"Store_id")},
            {QStringLiteral("today"), today()}};
}

bool PurchasePostModel::openLines()
{
    // The query runs even when there is no order, so lines of a previously chosen order do not
    // stay behind in m_lines.
    const bool none = !m_orders.isActive() || m_orders.isEmpty();
    return dataaccess::OpenQuery(
        m_lines, QStringLiteral("PPostdb2"),
        postTexts().sql(QStringLiteral("Lines"), lineKeys(none ? nullptr : &m_orders)));
}

Currency PurchasePostModel::total() const
{
    return m_lines.total(u"Gross");
}

int PurchasePostModel::nextInvoiceNumber()
{
    // The issued number is a starting point; it moves up by one, with a server count per step,
    // until the PostponedNumber query finds no match. If 40 and 41 are both taken, the answer is
    // 42.
    int number = access::NextTransId(5, QStringLiteral("Trans_a"));
    while (dataaccess::RemoteDCount(QStringLiteral("Trans_a"),
                                    postTexts().sql(QStringLiteral("PostponedNumber"),
                                                    {{QStringLiteral("id"), number}}))
           > 0)
        ++number;
    return number;
}

int PurchasePostModel::post()
{
    // Both lists must be open and filled. An order without lines stops here, before any right or
    // question, so postOrder() is not reached with an empty insert script.
    if (!m_orders.isActive() || m_orders.isEmpty() || !m_lines.isActive() || m_lines.isEmpty())
        return 0;
    if (!clientui::RequireAddRight(screenKey()))
        return 0;
    const int order = m_orders.fieldByName(fld::Trans_id)->asInteger();
    if (!n47::SelectYes(withNumber(PostMsg::ConfirmPost, order)))
        return 0;
    // The number is fetched before the book question because it is also the suggested book id:
    // invoice 120 offers 120, which the user may overwrite. DBL_MIN as lower bound is the smallest
    // normal positive double, which puts zero and negative ids outside the range.
    const int invoice = nextInvoiceNumber();
    double book = invoice;
    if (!dialogs::AskForFloat(postTexts().message(PostMsg::BookCaption),
                              postTexts().message(PostMsg::BookPrompt), book, DBL_MIN, 1.7e308))
        return 0;
    if (dataaccess::RemoteDCount(
            QStringLiteral("Trans_a"),
            postTexts().sql(QStringLiteral("BookUsed"), {{QStringLiteral("book"), book}}))
        > 0) {
        n47::ShowError(postTexts().message(PostMsg::RepeatedBook));
        return 0;
    }
    // A step that throws ends the transaction and comes back as the error text; an empty text
    // means that all steps went through.
    const QString error = dataaccess::inTransaction([&] { postOrder(book, invoice); });
    if (!error.isEmpty()) {
        n47::ShowError(error);
        return 0;
    }
    n47::ShowMsg(withNumber(PostMsg::Posted, invoice));
    // Rereading replaces the order list and its lines, so it has to wait until postOrder() has
    // finished with both cursors.
    open();
    return invoice;
}

void PurchasePostModel::postOrder(double bookId, int invoice)
{
    const auto o = [this](const char *name) {
        return m_orders.fieldByName(QString::fromLatin1(name));
    };
    const int order = o("Trans_id")->asInteger();
    const int store = o("Store_id")->asInteger();
    const int vendor = o("Vendor_id")->asInteger();
    const int date = today();
    // Taken from the whole line list before the loop below moves its cursor; the same sum goes on
    // the invoice and to the vendor.
    const Currency sum = total();

    execOrThrow(postTexts().sql(QStringLiteral("InsertInvoice"),
                                {{QStringLiteral("store"), store},
                                 {QStringLiteral("id"), invoice},
                                 {QStringLiteral("book"), bookId},
                                 {QStringLiteral("date"), date},
                                 {QStringLiteral("vendor"), vendor},
                                 {QStringLiteral("total"), QVariant::fromValue(sum)},
                                 {QStringLiteral("user"), access::CurrentUser().User_ID},
                                 {QStringLiteral("order"), order}}));
    const auto l = [this](const char *name) {
        return m_lines.fieldByName(QString::fromLatin1(name));
    };
    int row = 0;
    QStringList inserts;
    QList<stock::StockLine> receipts;
    for (m_lines.first(); !m_lines.eof(); m_lines.next()) {
        // Into stock at cost 0 (the stored unit cost stays), and into today's ledger month.
        const Currency qtyIn = l("Qty_in")->asCurrency();
        receipts.append({shared::FieldText(l("Item_id")), shared::FieldAsInt(l("Batch_id")),
                         shared::FieldAsInt(l("Exp_Date")),
                         qint16(shared::FieldAsInt(l("Unit_id"))), l("Unit_qty")->asCurrency(),
                         qtyIn, Currency(), shared::FieldAsInt(l("Trans_date"))});
        // Invoice rows are numbered from 1 in the order of the list, whatever numbers the order's
        // lines had.
        ++row;
        inserts << postTexts().sql(
            QStringLiteral("InsertLine"),
            {{QStringLiteral("store"), store},
             {QStringLiteral("id"), invoice},
             {QStringLiteral("date"), date},
             {QStringLiteral("row"), row},
             {QStringLiteral("item"), l("Item_id")->asString()},
             {QStringLiteral("unit"), l("Unit_id")->asInteger()},
             {QStringLiteral("unitQty"), QVariant::fromValue(l("Unit_qty")->asCurrency())},
             {QStringLiteral("qty"), QVariant::fromValue(l("Qty")->asCurrency())},
             {QStringLiteral("qtyIn"), QVariant::fromValue(qtyIn)},
             {QStringLiteral("cost"), QVariant::fromValue(l("Cost")->asCurrency())}});
    }
    // The stock and ledger postings of all lines in one call, the lines in one script.
    stock::AddLinesToStock(store, receipts);
    execOrThrow(inserts.join(u';'));
    const clientui::SqlValues orderKeys{{QStringLiteral("order"), order},
                                        {QStringLiteral("store"), store}};
    execOrThrow(postTexts().sql(QStringLiteral("MarkLines"), orderKeys));
    // MarkOrder gets the same order and store as MarkLines plus the invoice number, which ties the
    // order to its invoice.
    clientui::SqlValues markKeys = orderKeys;
    markKeys.append({QStringLiteral("invoice"), invoice});
    execOrThrow(postTexts().sql(QStringLiteral("MarkOrder"), markKeys));
    // The amount goes in the last argument with zero before it; a purchase return fills the same
    // two places the other way round.
    creditVendorOrThrow(vendor, date, Currency(), sum);
}

} // namespace norvane::purchasing
