/*
 * Builds the price request screen by adding a vendors grid and toolbar to the ready document
 * frame. The toolbar buttons act on the vendors' own data source, apart from the header and lines.
 * Signals from the document model reopen the vendors, so their grid follows the request shown. The
 * screen is reached through the command and screen key registered at the end.
 */
#include "client/purchasing/PriceRequest.h"

#include "client/foundation/access/Registries.h"
#include "client/foundation/ui/ScreenOpener.h"
#include "client/purchasing/PriceRequestType.h"
#include "client/purchasing/PurchaseDocRules.h"
#include "library/components/widgets/N47Boxes.h"
#include "library/components/widgets/Tk47Labels.h"
#include "library/generations/data/grid/N52Grids.h"
#include "library/generations/data/grid/SkinnedDbButtons.h"
#include "platform/ui/FormKeys.h"
#include "platform/ui/Prompt.h"

#include <QApplication>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QSplitter>

#include <algorithm>

namespace norvane::purchasing {

namespace {

// The bar must already have a layout, because the button is added to it at once. The bar is the
// button's parent and so deletes it.
n47::TsDBSpeedButtonMod *rowButton(QWidget *bar, const char *name, const char *english,
                                   const char *arabic, data::DataSource *source,
                                   n47::TxActionType action, n47::TxEnabledWhenType enabled)
{
    auto *b = new n47::TsDBSpeedButtonMod(bar);
    b->setObjectName(QLatin1String(name));
    b->setCaptionE(QString::fromUtf8(english));
    b->setCaptionA(QString::fromUtf8(arabic));
    b->Set_DataSource(source);
    b->Set_DataAction(action);
    b->Set_EnabledWhen(enabled);
    bar->layout()->addWidget(b);
    return b;
}

// The request's one total is the quantity asked.
frames::document::DocView requestView()
{
    frames::document::DocView v = purchaseDocView();
    v.totalCaptionE = QStringLiteral("Total Qty");
    v.totalCaptionA = QStringLiteral("إجمالي الكمية");
    return v;
}

} // namespace

// The base class is built first, so model() can be handed to the vendors in the initializer list.
// The lines grid G must also exist by then, since the body moves it into a splitter.
TPurchaseOrderPriceRequest::TPurchaseOrderPriceRequest(int transId)
    : DocScreen(PriceRequestType(), transId, requestView()),
      m_vendors(new PriceRequestVendors(model(), this))
{
    Toolbar3 = new n47::Tk47Panel(this);
    Toolbar3->setObjectName(QStringLiteral("Toolbar3"));
    Toolbar3->setCaptionA(QString());
    Toolbar3->setCaptionE(QString());
    auto *row = new QHBoxLayout(Toolbar3);
    row->setContentsMargins(2, 2, 2, 2);
    data::DataSource *ds3 = &m_vendors->ds3;
    // The enabling conditions follow the state of the vendor rows: adding needs browsing, saving
    // and cancelling need an edit in progress, and deleting needs browsing with at least one row.
    rowButton(Toolbar3, "btnAdd3", "Add vendor", "إضافة مورد", ds3, n47::atAdd, n47::txBrowsing);
    rowButton(Toolbar3, "btnSave3", "Save vendor", "حفظ المورد", ds3, n47::atSave, n47::txEditing);
    rowButton(Toolbar3, "btnCancel3", "Cancel", "إهمال", ds3, n47::atCancel, n47::txEditing);
    rowButton(Toolbar3, "btnDel3", "Delete vendor", "حذف المورد", ds3, n47::atDelete,
              n47::txBrowsingNotEmpty);
    row->addStretch();

    GVendors = new n47::TsDBGridMod(this);
    GVendors->setObjectName(QStringLiteral("GVendors"));
    GVendors->SetOptions(n47::dgEditing | n47::dgTitles | n47::dgColumnResize | n47::dgColLines
                         | n47::dgRowLines | n47::dgAlwaysShowSelection | n47::dgCancelOnExit);
    n47::Tk47Column *code = GVendors->Columns().Add();
    code->SetFieldName(QStringLiteral("VendorCode"));
    code->Title()->SetCaption_e(QStringLiteral("Vendor Code"));
    code->Title()->SetCaption_a(QStringLiteral("كود مورد"));
    // Both columns are read-only, so vendors are chosen with the space bar through pickVendor and
    // not typed into the grid.
    code->SetReadonly(true);
    code->SetWidth(90);
    n47::Tk47Column *name = GVendors->Columns().Add();
    // The name column has a field for each language, while the code column uses the same field for
    // both.
    name->_BiDiField()->SetFieldName_a(QStringLiteral("VendorNameA"));
    name->_BiDiField()->SetFieldName_e(QStringLiteral("VendorNameE"));
    name->Title()->SetCaption_e(QStringLiteral("Vendor Name"));
    name->Title()->SetCaption_a(QStringLiteral("اسم المورد"));
    name->SetReadonly(true);
    name->Set_AutoSize(true);
    GVendors->SetDataSource(ds3);
    ui::addFormKeyHandler(GVendors, [this](QKeyEvent *e) {
        // The handler is registered for the form, so it first makes sure the focus is in the
        // vendors grid or in a child of it, such as a cell editor. Otherwise Enter and Space would
        // be taken from the other controls.
        if (!GVendors->hasFocus() && !GVendors->isAncestorOf(QApplication::focusWidget()))
            return false;
        // Enter in the code column moves to the name column.
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
            && GVendors->DataColumn(GVendors->currentIndex().column()) == 0) {
            // Without a current row the model row can be negative; 0 is then used instead.
            const int row = std::max(GVendors->CurrentModelRow(), 0);
            GVendors->setCurrentIndex(GVendors->GridModel()->index(row, GVendors->ModelColumn(1)));
            return true;
        }
        // Space with Ctrl, Shift or another modifier is not treated as a request to pick a vendor.
        if (e->key() != Qt::Key_Space || e->modifiers() != Qt::NoModifier)
            return false;
        try {
            // Exceptions are caught here because Qt does not support them passing through its
            // event handling. A silent abort, such as a cancelled choice, shows no message.
            m_vendors->pickVendor();
        } catch (const std::exception &ex) {
            if (!ui::isSilentAbort(ex))
                n47::ShowError(QString::fromUtf8(ex.what()));
        }
        return true;
    });

    // The lines grid and the vendors beside it.
    auto *layout = qobject_cast<QVBoxLayout *>(this->layout());
    // The position must be read before G is removed, as indexOf would give -1 afterwards. The
    // splitter then takes the same place in the layout, and G becomes its child.
    const int at = layout->indexOf(G);
    layout->removeWidget(G);
    auto *split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(G);
    auto *vendorsPane = new QWidget(split);
    auto *vendorsLayout = new QVBoxLayout(vendorsPane);
    vendorsLayout->setContentsMargins(0, 0, 0, 0);
    vendorsLayout->addWidget(Toolbar3);
    vendorsLayout->addWidget(GVendors, 1);
    split->addWidget(vendorsPane);
    // Extra width is shared three to one in favour of the lines.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    layout->insertWidget(at, split, 1);

    // A newly shown header may belong to another request, so the vendors are reopened for it. The
    // toolbar is switched off for a deleted request, which leaves its vendors visible but not
    // changeable from these buttons.
    connect(&model(), &frames::document::DocModel::headerShown, this, [this] {
        m_vendors->open();
        Toolbar3->setEnabled(!model().isDeleted());
    });
    connect(&model(), &frames::document::DocModel::totalsChanged, this,
            [this] { m_vendors->open(); });
}

// The constructor is private, so outside code creates the screen through here. The new screen has
// no parent at this point.
TPurchaseOrderPriceRequest *TPurchaseOrderPriceRequest::CreateForm(int transId)
{
    return new TPurchaseOrderPriceRequest(transId);
}

// The type is built here just for its command name and screen key, which keeps the registration in
// line with the names the screen itself uses. The command's factory creates the form with
// transaction id 0.
void registerPriceRequest()
{
    const frames::document::DocType t = PriceRequestType();
    access::RegisterProc(t.commandName, [] {
        clientui::OpenScreen(QStringLiteral("PurchaseOrderPriceRequest"),
                             QStringLiteral("Purchase_Order_Price_Request"),
                             clientui::OpenRight::None,
                             [] { return TPurchaseOrderPriceRequest::CreateForm(0); });
    });
    access::RegisterScreen(t.screenKey, QStringLiteral("Purchase price offer order"),
                           QStringLiteral("طلب عرض سعر مشتريات"));
}

} // namespace norvane::purchasing

#include "moc_PriceRequest.cpp"
