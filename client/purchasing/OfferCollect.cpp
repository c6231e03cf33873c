/*
 * Builds the collection screen on the document frame and connects its buttons to the collection's
 * operations. The screen keeps no rules of its own: each button passes the frame's model to a free
 * function that checks the collection's state and the user's rights before it writes. The vendor
 * label is filled from the current line whenever the model reports a shown line or changed totals.
 * Registration at the end ties the command and the screen key to opening the form.
 */
#include "client/purchasing/OfferCollect.h"

#include "client/foundation/access/Registries.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/ui/ScreenOpener.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/purchasing/OfferCollectOrders.h"
#include "client/purchasing/OfferCollectType.h"
#include "client/purchasing/PurchaseDocRules.h"
#include "client/purchasing/OfferSelect.h"
#include "common/shared/FieldNames.h"
#include "library/components/core/BiDi.h"
#include "library/components/widgets/Tk47Labels.h"
#include "library/generations/data/grid/N52Grids.h"
#include "library/generations/data/grid/SkinnedDbButtons.h"

#include <QBoxLayout>

namespace norvane::purchasing {

namespace {

// Makes one toolbar button bound to a data source and puts it at position at. The bar must have a
// box layout, because the position is an index in it. An empty key leaves the button without a
// shortcut. The click action is set by the caller through SetOnClick.
n47::TsDBSpeedButtonMod *barButton(QWidget *bar, data::DataSource *source, const char *name,
                                   const char *english, const char *arabic, QKeySequence key,
                                   int at)
{
    auto *b = new n47::TsDBSpeedButtonMod(bar);
    b->setObjectName(QLatin1String(name));
    b->setCaptionE(QString::fromUtf8(english));
    b->setCaptionA(QString::fromUtf8(arabic));
    if (!key.isEmpty())
        b->setHotKey(key);
    b->Set_DataSource(source);
    b->Set_DataAction(n47::atUserOnClick);
    b->Set_EnabledWhen(n47::txBrowsingNotEmpty);
    qobject_cast<QBoxLayout *>(bar->layout())->insertWidget(at, b);
    return b;
}

// The collection's lines are the offers' rows, never typed; its one total is their gross.
frames::document::DocView collectView()
{
    // Starts from the view shared by the purchase documents and changes only what differs here.
    frames::document::DocView v = purchaseDocView();
    v.linesTyped = false;
    v.totalCaptionE = QStringLiteral("Total Gross");
    v.totalCaptionA = QStringLiteral("الإجمالي الكلي");
    return v;
}

} // namespace

TOfferPurchaseCollect::TOfferPurchaseCollect(int transId)
    : DocScreen(OfferCollectType(), transId, collectView())
{
    // Lines are never typed here: the frame's line buttons give way to the collection's own.
    for (QWidget *w : {static_cast<QWidget *>(btnAdd2), static_cast<QWidget *>(btnSave2),
                       static_cast<QWidget *>(btnCancel2), static_cast<QWidget *>(btnDel2)})
        w->hide();
    G->SetReadonly(true);
    // Whole rows are selected because "Remove line" acts on the current line, not on a cell.
    G->setSelectionBehavior(QAbstractItemView::SelectRows);
    frames::document::DocModel &doc = model();
    // Insert positions count the buttons already there, so the order of these calls matters: Add
    // Offer goes in at 6, then Create Order at 7, directly after it. On the line toolbar 0, 1 and
    // 2 put the two removal buttons and the vendor label ahead of the frame's own items.
    btnAddOffer = barButton(Toolbar, &doc.ds1, "btnAddOffer", "Add Offer", "اضافة عرض",
                            QKeySequence(Qt::Key_F8), 6);
    btnAddOffer->SetOnClick([this] { addOffer(); });
    btnCreateOrder = barButton(Toolbar, &doc.ds1, "btnCreateOrder", "Create Order", " انشاء طلب",
                               QKeySequence(Qt::Key_F9), 7);
    btnCreateOrder->SetOnClick([this] { createOrders(model()); });
    btnRemoveLine = barButton(Toolbar2, &doc.ds2, "btnRemoveLine", "Remove line", "حذف السطر",
                              QKeySequence(), 0);
    btnRemoveLine->SetOnClick([this] { removeLine(model()); });
    btnDeleteHighest = barButton(Toolbar2, &doc.ds2, "btnDeleteHighest", "Delete highest cost",
                                 "حذف القيمة الأعلى للتكلفة", QKeySequence(), 1);
    btnDeleteHighest->SetOnClick([this] { deleteHighestCost(model()); });
    lbVendor = new n47::Tk47Label(Toolbar2);
    lbVendor->setObjectName(QStringLiteral("lbVendor"));
    qobject_cast<QBoxLayout *>(Toolbar2->layout())->insertWidget(2, lbVendor);
    // Both signals end in the same slot, which reads the current line afresh, so it does not
    // matter which of them comes first.
    connect(&doc, &frames::document::DocModel::lineShown, this,
            &TOfferPurchaseCollect::showLineVendor);
    connect(&doc, &frames::document::DocModel::totalsChanged, this,
            &TOfferPurchaseCollect::showLineVendor);
}

// Checks the collection before the picker opens, so that nobody chooses an offer for a collection
// that cannot take it. The free function checks again, along with the Edit right. It needs the
// namespace in the call because this method hides its name.
void TOfferPurchaseCollect::addOffer()
{
    if (!collectionOpen(model()))
        return;
    const int offer = SelectPurchaseOffer();
    if (offer != 0)
        purchasing::addOffer(model(), offer);
}

void TOfferPurchaseCollect::showLineVendor()
{
    const frames::document::DocModel &doc = model();
    // No lines and a null vendor both become -1. The test below also catches 0, so the label is
    // cleared without a lookup unless the id is 1 or more.
    const int vendor = doc.hasLines() && !doc.db2.fieldByName(fld::Vendor_id)->isNull()
                           ? doc.db2.fieldByName(fld::Vendor_id)->asInteger()
                           : -1;
    if (vendor < 1) {
        lbVendor->setText(QString());
        return;
    }
    // Asks the server on every call, with the name field chosen by language. The key condition is
    // borrowed from the purchase order's texts.
    lbVendor->setText(dataaccess::RemoteDLookup(
        QStringLiteral("Vendors"),
        n47::BiStr(QStringLiteral("Vendor_name"), QStringLiteral("Vendor_nameE")),
        clientui::ScreenTexts::of(QStringLiteral("Purchase_Order"))
            .sql(QStringLiteral("VendorKey"), {{QStringLiteral("vendorId"), vendor}})));
}

TOfferPurchaseCollect *TOfferPurchaseCollect::CreateForm(int transId)
{
    // The constructor is private, so other code gets the screen through here.
    return new TOfferPurchaseCollect(transId);
}

void registerOfferCollect()
{
    // The type is built only to read its command name and screen key. The key written out in the
    // OpenScreen call must stay equal to t.screenKey, or the screen would open under another key
    // than the one registered below.
    const frames::document::DocType t = OfferCollectType();
    access::RegisterProc(t.commandName, [] {
        clientui::OpenScreen(
            QStringLiteral("OfferPurchaseCollect"), QStringLiteral("Purchase_Offer_Collect"),
            clientui::OpenRight::Refusal, [] { return TOfferPurchaseCollect::CreateForm(0); });
    });
    access::RegisterScreen(t.screenKey, QStringLiteral("Purchase Offer Collecting"),
                           QStringLiteral("تجميع عروض أسعار مشتريات"));
}

} // namespace norvane::purchasing

#include "moc_OfferCollect.cpp"
