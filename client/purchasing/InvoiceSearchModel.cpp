#include "client/purchasing/InvoiceSearchModel.h"

#include "client/foundation/access/TreasuryHooks.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/purchasing/PostingSteps.h"
#include "client/purchasing/PostponedInvoice.h"
#include "client/purchasing/PurchasingTexts.h"
#include "library/components/core/Prompt.h"

namespace norvane::purchasing {

namespace {

// Document types of the lists.
constexpr int PurchaseInvoice = 5;
constexpr int PostponedPurchaseInvoice = 10;

enum SearchMsg { ConfirmRelease = 3 };

const PurchasingTexts &searchTexts()
{
    return PurchasingTexts::of(QStringLiteral("PurchaseInvoiceSearch"));
}

} // namespace

InvoiceSearchModel::InvoiceSearchModel(Kind kind) : m_kind(kind)
{}

QString InvoiceSearchModel::screenKey() const
{
    return m_kind == Kind::Postponed ? QStringLiteral("Search_Post_purch_inv")
                                     : QStringLiteral("Search_Not_Paied_purch_inv");
}

QString InvoiceSearchModel::listSql() const
{
    const QString condition =
        searchTexts().sql(m_kind == Kind::Postponed ? QStringLiteral("postponedCondition")
                                                    : QStringLiteral("unpaidCondition"));
    return searchTexts().sql(QStringLiteral("list"), {},
                             {{QStringLiteral("condition"), condition}});
}

bool InvoiceSearchModel::open()
{
    if (!dataaccess::OpenQuery(m_rows, screenKey(), listSql()))
        return false;
    applyFilter();
    return true;
}

QString InvoiceSearchModel::filterFor(int vendorId, int date)
{
    if (vendorId != 0 && date != 0)
        return QStringLiteral("Vendor_Id= %1 and Trans_date= %2 ").arg(vendorId).arg(date);
    if (vendorId != 0)
        return QStringLiteral("Vendor_Id= %1").arg(vendorId);
    if (date != 0)
        return QStringLiteral("Vendor_Id>0 and Trans_date= %1").arg(date);
    return QString();
}

void InvoiceSearchModel::setVendor(int vendorId)
{
    m_vendorId = vendorId;
    applyFilter();
}

void InvoiceSearchModel::setDate(int date)
{
    m_date = date;
    applyFilter();
}

void InvoiceSearchModel::applyFilter()
{
    if (!m_rows.isActive())
        return;
    const QString filter = filterFor(m_vendorId, m_date);
    m_rows.setFilter(filter);
    m_rows.setFiltered(!filter.isEmpty());
    m_rows.first();
}

bool InvoiceSearchModel::hasCurrent() const
{
    return m_rows.isActive() && !m_rows.isEmpty() && !m_rows.fieldByName(u"Trans_id")->isNull();
}

void InvoiceSearchModel::releaseSteps(int type, int id, int store, int vendorId, int date,
                                      Currency netCost)
{
    if (type == PurchaseInvoice) {
        // A type-5 invoice posted its stock and vendor credit when it was saved.
        execOrThrow(
            searchTexts().sql(QStringLiteral("clearMark"), {{QStringLiteral("id"), id},
                                                            {QStringLiteral("type"), type},
                                                            {QStringLiteral("store"), store}}));
        return;
    }
    // A type-10 invoice has posted nothing yet: its lines, the vendor's credit, then the type.
    PostponedInvoice::AddBillToStock(PostponedPurchaseInvoice, id, store, true);
    creditVendorOrThrow(vendorId, date, Currency(), netCost);
    PostponedInvoice::ChangeBillType(PostponedPurchaseInvoice, id, store, PurchaseInvoice, id,
                                     false);
}

bool InvoiceSearchModel::release()
{
    if (m_kind != Kind::Postponed || !hasCurrent())
        return false;
    if (!n47::PromptQuestion(searchTexts().message(ConfirmRelease), false))
        return false;
    const auto f = [this](const char *name) {
        return m_rows.fieldByName(QString::fromLatin1(name));
    };
    const int type = f("Trans_type")->asInteger();
    const int id = f("Trans_id")->asInteger();
    const int store = f("Store_id")->asInteger();
    const int vendorId = f("Vendor_ID")->asInteger();
    const Currency due = f("Due")->asCurrency();
    const QString error = inTransaction([&] {
        releaseSteps(type, id, store, vendorId, f("Trans_date")->asInteger(),
                     f("Net_cost")->asCurrency());
    });
    if (!error.isEmpty()) {
        n47::PromptError(error);
        return false;
    }
    access::NewVendorOutlayForInvoice(vendorId, id, PurchaseInvoice, due, short(store));
    return true;
}

bool InvoiceSearchModel::pay()
{
    if (m_kind != Kind::Unpaid || !hasCurrent())
        return false;
    const auto f = [this](const char *name) {
        return m_rows.fieldByName(QString::fromLatin1(name));
    };
    access::NewVendorOutlayForInvoice(f("Vendor_ID")->asInteger(), f("Trans_id")->asInteger(),
                                      f("Trans_type")->asInteger(), f("Due")->asCurrency(),
                                      short(f("Store_id")->asInteger()));
    return true;
}

} // namespace norvane::purchasing
