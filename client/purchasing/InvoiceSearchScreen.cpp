/*
 * Shows the two invoice lists in one dialog, with the rules left to m_model. The constructor binds
 * the model's rows to the list, and load() then fills them. A change in Filter goes to the model,
 * which narrows the rows already read. OK releases or pays the current invoice depending on the
 * model's kind, while Browse and the space key open its detail and leave the list alone.
 */
#include "client/purchasing/InvoiceSearchScreen.h"

#include "client/foundation/dialogs/AskFor.h"
#include "client/purchasing/InvoicePickers.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/stock/pickers/VendorDateFilter.h"
#include "library/components/core/Prompt.h"
#include "library/components/widgets/Tk47Buttons.h"
#include "library/generations/data/grid/N52Grids.h"
#include "platform/data/DataSet.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace norvane::purchasing {

namespace {

using Kind = InvoiceSearchModel::Kind;

// Takes the kind as a parameter because the base class is constructed with both captions before
// m_model exists.
QString title(Kind kind, bool arabic)
{
    const clientui::ScreenTexts &texts = clientui::ScreenTexts::of(
        kind == Kind::Postponed ? QStringLiteral("Search_Post_purch_inv")
                                : QStringLiteral("Search_Not_Paied_purch_inv"));
    return arabic ? texts.captionA() : texts.captionE();
}

} // namespace

InvoiceSearchScreen::InvoiceSearchScreen(Kind kind, const QString &formName, QWidget *parent)
    : frames::picker::InvoiceListDialog(formName, title(kind, true), title(kind, false), true,
                                        parent),
      m_model(kind)
{
    setWindowFlag(Qt::Window);
    // close() also frees the screen, so it has to live on the heap, and nothing may use its
    // pointer after a successful onOk().
    setAttribute(Qt::WA_DeleteOnClose);
    showRows(&m_model.rows());

    Filter = new stock::VendorDateFilter(this);
    connect(Filter, &stock::VendorDateFilter::changed, this, &InvoiceSearchScreen::filterChanged);
    m_body->insertWidget(0, Filter);

    btnbrowseInv = dialogs::DialogButton(this, "btnbrowseInv", QStringLiteral("استعراض"),
                                         QStringLiteral("Browse"));
    btnbrowseInv->setHintA(QStringLiteral("استعراض"));
    connect(btnbrowseInv, &QAbstractButton::clicked, this, &InvoiceSearchScreen::browse);
    m_buttons->insertWidget(0, btnbrowseInv);

    addColumn("Vendor_Code", QStringLiteral("كود المورد "), QStringLiteral("Vendor Code"), 90);
    addColumn("Trans_id", QStringLiteral("رقم الفاتورة"), QStringLiteral("Inv. no."), 80);
    addColumn("Trans_date", QStringLiteral("التاريخ"), QStringLiteral("Date"), 90);
    addColumn("Net_cost", QStringLiteral("التكلفة"), QStringLiteral("Cost"), 100);
    addColumn("Due", QStringLiteral("المتبقي"), QStringLiteral("Due"), 100);
    addBiColumn("name_a", "name_e", QStringLiteral("طريقة الدفع"), QStringLiteral("Pay Method"),
                100);
    addColumn("Vendor_ID", QStringLiteral("رقم المورد"), QStringLiteral("Vendor Id"), 60, false);
    applyLanguage();
}

InvoiceSearchScreen::~InvoiceSearchScreen()
{
    // m_model is destroyed before the base class, so the list lets go of the rows while they still
    // exist.
    showRows(nullptr);
}

bool InvoiceSearchScreen::load()
{
    return m_model.open();
}

// A negative vendor id counts as "not chosen" too: -1 reaches the model as 0.
void InvoiceSearchScreen::filterChanged()
{
    // The general vendor (0) is no vendor filter on these lists.
    m_model.setVendor(qMax(0, Filter->vendorId()));
    m_model.setDate(Filter->date());
}

void InvoiceSearchScreen::onOk()
{
    // A declined or refused release answers false and keeps the list open for another try.
    const bool done = m_model.kind() == Kind::Postponed ? m_model.release() : m_model.pay();
    if (done)
        close();
}

void InvoiceSearchScreen::browse()
{
    // The button and the space key both work on an empty list, so the current invoice is read only
    // after this check.
    if (!m_model.hasCurrent())
        return;
    const ListedInvoice invoice = m_model.current();
    ShowInvoiceDetail(invoice.type, invoice.id, invoice.storeId);
}

bool InvoiceSearchScreen::gridSpace()
{
    browse();
    // Answers true even when there was no invoice to browse.
    return true;
}

TPostPonedPurchaseForm::TPostPonedPurchaseForm(QWidget *parent)
    : InvoiceSearchScreen(Kind::Postponed, QStringLiteral("PostPonedPurchaseForm"), parent)
{}

TNotPaiedPurchaseForm::TNotPaiedPurchaseForm(QWidget *parent)
    : InvoiceSearchScreen(Kind::Unpaid, QStringLiteral("NotPaiedPurchaseForm"), parent)
{}

} // namespace norvane::purchasing

#include "moc_InvoiceSearchScreen.cpp"
