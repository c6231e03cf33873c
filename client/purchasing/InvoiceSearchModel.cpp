/*
 * Holds the list behind two invoice searches, postponed and unpaid, and carries out the action
 * that belongs to each. The kind given at construction selects the texts, the statement and which
 * of release() and pay() will act. Vendor and date are kept as members and applied as a filter
 * over the rows that open() has read. Both actions copy the current row into a ListedInvoice and
 * end by handing it to the treasury's vendor outlay; release() first posts the invoice in a
 * transaction.
 */
#include "client/purchasing/InvoiceSearchModel.h"

#include "client/foundation/access/TreasuryHooks.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/dataaccess/DocumentTransaction.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/purchasing/PostingSteps.h"
#include "client/purchasing/PostponedInvoice.h"
#include "common/shared/FieldNames.h"
#include "library/components/widgets/N47Boxes.h"

namespace norvane::purchasing {

namespace {

// Document types of the lists.
constexpr int PurchaseInvoice = 5;
constexpr int PostponedPurchaseInvoice = 10;

namespace SearchMsg {
enum : int { ConfirmRelease = 3 };
}

const clientui::ScreenTexts &postponedTexts()
{
    return clientui::ScreenTexts::of(QStringLiteral("Search_Post_purch_inv"));
}

const clientui::ScreenTexts &unpaidTexts()
{
    return clientui::ScreenTexts::of(QStringLiteral("Search_Not_Paied_purch_inv"));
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
    return (m_kind == Kind::Postponed ? postponedTexts() : unpaidTexts()).msg1(1);
}

bool InvoiceSearchModel::open()
{
    if (!dataaccess::OpenQuery(m_rows, screenKey(), listSql()))
        return false;
    // A vendor or date set before the list was opened has only been stored so far; this call puts
    // it into effect.
    applyFilter();
    return true;
}

// Here 0 means "not chosen" for both values. Vendor 3 alone gives "Vendor_Id= 3", a date alone
// also asks for a vendor id above 0, and two zeros give an empty text, which applyFilter() takes
// as "show everything".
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
    // An empty filter turns filtering off, so clearing both criteria brings the full list back.
    m_rows.setFiltered(!filter.isEmpty());
    m_rows.first();
}

// A row with a null Trans_id counts as no invoice, so release() and pay() refuse it.
bool InvoiceSearchModel::hasCurrent() const
{
    return m_rows.isActive() && !m_rows.isEmpty() && !m_rows.fieldByName(fld::Trans_id)->isNull();
}

// Callers check hasCurrent() first. The values are listed by position, so their order must follow
// the fields of ListedInvoice.
ListedInvoice InvoiceSearchModel::current() const
{
    const auto f = [this](const char *name) {
        return m_rows.fieldByName(QString::fromLatin1(name));
    };
    return {f("Trans_type")->asInteger(), f("Trans_id")->asInteger(),
            f("Store_id")->asInteger(),   f("Vendor_ID")->asInteger(),
            f("Trans_date")->asInteger(), f("Net_cost")->asCurrency(),
            f("Due")->asCurrency()};
}

// Runs inside the transaction of release(), where a step that throws is meant to abandon the steps
// before it as well.
void InvoiceSearchModel::releaseSteps(const ListedInvoice &invoice)
{
    if (invoice.type == PurchaseInvoice) {
        // A type-5 invoice posted its stock and vendor credit when it was saved.
        execOrThrow(postponedTexts().sql(QStringLiteral("ClearMark"),
                                         {{QStringLiteral("id"), invoice.id},
                                          {QStringLiteral("type"), invoice.type},
                                          {QStringLiteral("store"), invoice.storeId}}));
        return;
    }
    // A type-10 invoice has posted nothing yet: its lines, the vendor's credit, then the type.
    PostponedInvoice::AddBillToStock(PostponedPurchaseInvoice, invoice.id, invoice.storeId, true);
    // The vendor is credited with the whole net cost; the amount still due matters only for the
    // payment that follows in release().
    creditVendorOrThrow(invoice.vendorId, invoice.date, Currency(), invoice.netCost);
    PostponedInvoice::ChangeBillType(PostponedPurchaseInvoice, invoice.id, invoice.storeId,
                                     PurchaseInvoice, invoice.id, false);
}

// The payment comes after the transaction, so what happens on the outlay screen does not undo the
// release. It is given type 5 as a constant because a type-10 invoice has just become one, while
// the copied row still says 10. The rows are not read again here, so the released invoice stays
// listed until open() runs.
bool InvoiceSearchModel::release()
{
    if (m_kind != Kind::Postponed || !hasCurrent())
        return false;
    if (!n47::Sure(postponedTexts().message(SearchMsg::ConfirmRelease), false))
        return false;
    // Copied once, so that the posting steps and the payment work with the same values.
    const ListedInvoice invoice = current();
    const QString error = dataaccess::inTransaction([&] { releaseSteps(invoice); });
    // An empty text means that the transaction went through; otherwise the error is shown and no
    // payment is started.
    if (!error.isEmpty()) {
        n47::ShowError(error);
        return false;
    }
    // The payment of what is still due, on the treasury's vendor outlay screen.
    access::NewVendorOutlayForInvoice(invoice.vendorId, invoice.id, PurchaseInvoice, invoice.due,
                                      short(invoice.storeId));
    return true;
}

// Nothing is posted here, so the row's own type is passed on. True means only that the outlay was
// requested, not that anything was paid.
bool InvoiceSearchModel::pay()
{
    if (m_kind != Kind::Unpaid || !hasCurrent())
        return false;
    const ListedInvoice invoice = current();
    access::NewVendorOutlayForInvoice(invoice.vendorId, invoice.id, invoice.type, invoice.due,
                                      short(invoice.storeId));
    return true;
}

} // namespace norvane::purchasing
