#include "client/purchasing/PurchasePostModel.h"

#include "client/foundation/access/DocumentNumbers.h"
#include "client/foundation/access/Registries.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/dialogs/AskFor.h"
#include "client/foundation/ui/RightRefusals.h"
#include "client/purchasing/PostingSteps.h"
#include "client/purchasing/PurchasingTexts.h"
#include "library/components/core/Prompt.h"
#include "platform/core/Clock.h"

#include <cfloat>

namespace norvane::purchasing {

namespace {

const PurchasingTexts &texts()
{
    return PurchasingTexts::of(QStringLiteral("PurchasePost"));
}

QString withNumber(int msg, int number)
{
    return texts().message(msg).replace(u'@', QString::number(number));
}

int today()
{
    const QDate d = clock::today();
    return d.year() * 10000 + d.month() * 100 + d.day();
}

} // namespace

bool PurchasePostModel::open()
{
    if (!dataaccess::OpenQuery(m_orders, QStringLiteral("PPostdb1"),
                               texts().sql(QStringLiteral("orders"))))
        return false;
    m_orders.first();
    return openLines();
}

bool PurchasePostModel::openLines()
{
    const bool none = !m_orders.isActive() || m_orders.isEmpty();
    const QVariantMap keys{
        {QStringLiteral("order"), none ? 0 : m_orders.fieldByName(u"Trans_id")->asInteger()},
        {QStringLiteral("store"), none ? 0 : m_orders.fieldByName(u"Store_id")->asInteger()}};
    return dataaccess::OpenQuery(m_lines, QStringLiteral("PPostdb2"),
                                 texts().sql(QStringLiteral("lines"), keys));
}

Currency PurchasePostModel::total() const
{
    return m_lines.total(u"Gross");
}

int PurchasePostModel::nextInvoiceNumber()
{
    int number = access::NextTransId(5, QStringLiteral("Trans_a"));
    while (dataaccess::RemoteDCount(
               QStringLiteral("Trans_a"),
               texts().sql(QStringLiteral("postponedNumber"), {{QStringLiteral("id"), number}}))
           > 0)
        ++number;
    return number;
}

int PurchasePostModel::post()
{
    if (!m_orders.isActive() || m_orders.isEmpty() || !m_lines.isActive() || m_lines.isEmpty())
        return 0;
    if (!clientui::RequireAddRight(screenKey()))
        return 0;
    const int order = m_orders.fieldByName(u"Trans_id")->asInteger();
    if (!n47::PromptQuestion(withNumber(ConfirmPost, order), true))
        return 0;
    double book = nextInvoiceNumber();
    if (!dialogs::AskForFloat(texts().message(BookCaption), texts().message(BookPrompt), book,
                              DBL_MIN, 1.7e308))
        return 0;
    if (dataaccess::RemoteDCount(
            QStringLiteral("Trans_a"),
            texts().sql(QStringLiteral("bookUsed"), {{QStringLiteral("book"), book}}))
        > 0) {
        n47::PromptError(texts().message(RepeatedBook));
        return 0;
    }
    int invoice = 0;
    const QString error = inTransaction([&] { invoice = postOrder(book); });
    if (!error.isEmpty()) {
        n47::PromptError(error);
        return 0;
    }
    n47::PromptInformation(withNumber(Posted, invoice));
    open();
    return invoice;
}

int PurchasePostModel::postOrder(double bookId)
{
    const auto o = [this](const char *name) { return m_orders.fieldByName(QLatin1String(name)); };
    const int order = o("Trans_id")->asInteger();
    const int store = o("Store_id")->asInteger();
    const int vendor = o("Vendor_id")->asInteger();
    const int date = today();
    const int invoice = nextInvoiceNumber();
    const Currency sum = total();

    execOrThrow(texts().sql(QStringLiteral("insertInvoice"),
                            {{QStringLiteral("store"), store},
                             {QStringLiteral("id"), invoice},
                             {QStringLiteral("book"), bookId},
                             {QStringLiteral("date"), date},
                             {QStringLiteral("vendor"), vendor},
                             {QStringLiteral("total"), QVariant::fromValue(sum)},
                             {QStringLiteral("user"), access::CurrentUser().User_ID},
                             {QStringLiteral("order"), order}}));
    const auto l = [this](const char *name) { return m_lines.fieldByName(QLatin1String(name)); };
    int row = 0;
    QStringList inserts;
    for (m_lines.first(); !m_lines.eof(); m_lines.next()) {
        const QString item = l("Item_id")->asString();
        const Currency qtyIn = l("Qty_in")->asCurrency();
        addToStockOrThrow(store, item, 0, 0, l("Unit_id")->asInteger(),
                          l("Unit_qty")->asCurrency(), qtyIn, Currency());
        updateItemLedger(store, item, date, qtyIn, Currency());
        inserts << texts().sql(
            QStringLiteral("insertLine"),
            {{QStringLiteral("store"), store},
             {QStringLiteral("id"), invoice},
             {QStringLiteral("date"), date},
             {QStringLiteral("row"), ++row},
             {QStringLiteral("item"), item},
             {QStringLiteral("unit"), l("Unit_id")->asInteger()},
             {QStringLiteral("unitQty"), QVariant::fromValue(l("Unit_qty")->asCurrency())},
             {QStringLiteral("qty"), QVariant::fromValue(l("Qty")->asCurrency())},
             {QStringLiteral("qtyIn"), QVariant::fromValue(qtyIn)},
             {QStringLiteral("cost"), QVariant::fromValue(l("Cost")->asCurrency())}});
    }
    // The lines go in one script: one call instead of one per line.
    execOrThrow(inserts.join(u';'));
    const QVariantMap keys{{QStringLiteral("order"), order},
                           {QStringLiteral("store"), store},
                           {QStringLiteral("invoice"), invoice}};
    execOrThrow(texts().sql(QStringLiteral("markLines"), keys));
    execOrThrow(texts().sql(QStringLiteral("markOrder"), keys));
    creditVendorOrThrow(vendor, date, Currency(), sum);
    return invoice;
}

} // namespace norvane::purchasing
