/*
 * Builds the purchase offer screen on the shared document frame and registers the command that
 * opens it. The constructor adds its own boxes, the Import button and the vendor finds to the
 * panel and toolbar that DocScreen has already built. The boxes and the button are bound to the
 * model's ds1, so they follow the same header record. Import hands that model to
 * importRequestLines, which does its own checks and messages.
 */
#include "client/purchasing/OfferEdit.h"

#include "client/foundation/access/Registries.h"
#include "client/foundation/dialogs/AskFor.h"
#include "client/foundation/ui/RightRefusals.h"
#include "client/foundation/ui/ScreenOpener.h"
#include "client/purchasing/OfferImport.h"
#include "client/purchasing/OfferType.h"
#include "client/purchasing/PurchaseDocRules.h"
#include "client/purchasing/PurchaseOrder.h"
#include "common/shared/FieldNames.h"
#include "library/components/dataaware/DbControls.h"
#include "library/components/widgets/N47Boxes.h"
#include "library/components/widgets/Tk47Form.h"
#include "library/components/widgets/Tk47Labels.h"
#include "library/generations/data/grid/SkinnedDbButtons.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QMenu>

namespace norvane::purchasing {

using frames::document::DocModel;

namespace {

// The object name is "x" plus the field name, so "Valid_end" gives "xValid_end", the same as the
// member that holds the box. The panel PA is the parent and owns the box.
n47::Tk47dbEdit *headerBox(frames::document::DocScreen &screen, const char *field,
                           bool readOnly = false)
{
    auto *e = new n47::Tk47dbEdit(screen.PA);
    e->setObjectName(QStringLiteral("x") + QLatin1String(field));
    e->SetDataSource(&screen.model().ds1);
    e->SetDataField(QLatin1String(field));
    e->setMaximumWidth(120);
    e->setReadOnly(readOnly);
    return e;
}

n47::Tk47Label *captionLabel(frames::document::DocScreen &screen, const char *english,
                             const char *arabic)
{
    auto *l = new n47::Tk47Label(screen.PA);
    l->setCaptionE(QString::fromUtf8(english));
    l->setCaptionA(QString::fromUtf8(arabic));
    return l;
}

// The offer's end of validity shows as a date; its one total is the items' cost.
frames::document::DocView offerView()
{
    // Starts from the view shared by the purchase documents. Assigning headerDates replaces the
    // whole list, so a date field set there does not carry over.
    frames::document::DocView v = purchaseDocView();
    v.headerDates = {QStringLiteral("Valid_end")};
    v.totalCaptionE = QStringLiteral("Items cost");
    v.totalCaptionA = QStringLiteral("قيمة الأصناف");
    return v;
}

} // namespace

TOfferPurchaseEdit::TOfferPurchaseEdit(int transId) : DocScreen(OfferType(), transId, offerView())
{
    // The callback decides whether the vendor may be changed. A deleted offer is refused before a
    // posted one, so an offer that is both reports the deletion. A new record skips the edit
    // right, which is asked only for a stored offer.
    vendor = new VendorHeaderBoxes(*this, QStringLiteral("Vendor_ID"), 4, [this] {
        DocModel &doc = model();
        if (doc.isDeleted())
            n47::RaiseError(doc.msg(OfferMsg::AlreadyDeleted));
        if (doc.db1.fieldByName(fld::Posted)->asBoolean())
            n47::RaiseError(doc.msg(OfferMsg::Converted));
        return doc.pNewRecord || clientui::RequireEditRight(doc.type().screenKey);
    });
    // Relies on the frame laying out PA as a QGridLayout: the cast gives null for another layout
    // class, and the additions below need the grid. Their row and column numbers must stay clear
    // of the cells the frame fills.
    auto *grid = qobject_cast<QGridLayout *>(PA->layout());
    xValid_end = headerBox(*this, "Valid_end");
    xDisc_a = headerBox(*this, "Disc_a");
    xDisc_b = headerBox(*this, "Disc_b");
    xExtra_cost = headerBox(*this, "Extra_cost");
    // Read-only: the net cost is shown here, not typed.
    xNet_cost = headerBox(*this, "Net_cost", true);
    grid->addWidget(captionLabel(*this, "Valid to", "صالح حتى"), 1, 3);
    grid->addWidget(xValid_end, 1, 4);
    auto *money = new QHBoxLayout;
    money->addWidget(captionLabel(*this, "Disc.A", "الخصم.م"));
    money->addWidget(xDisc_a);
    money->addWidget(captionLabel(*this, "Disc.%", "الخصم %"));
    money->addWidget(xDisc_b);
    money->addWidget(captionLabel(*this, "Extra cost", "تكلفة إضافية"));
    money->addWidget(xExtra_cost);
    money->addWidget(captionLabel(*this, "Net cost", "الصافي"));
    money->addWidget(xNet_cost);
    money->addStretch();
    // The amounts share one nested row across all six columns, so their widths do not disturb the
    // columns of the header boxes above.
    grid->addLayout(money, 5, 0, 1, 6);

    btnImport = new n47::TsDBSpeedButtonMod(Toolbar);
    btnImport->setObjectName(QStringLiteral("btnImport"));
    btnImport->setCaptionE(QStringLiteral("Import"));
    btnImport->setCaptionA(QStringLiteral("استيراد"));
    btnImport->setHotKey(QKeySequence(Qt::Key_F9));
    btnImport->Set_DataSource(&model().ds1);
    btnImport->Set_DataAction(n47::atUserOnClick);
    // The import writes on the server and then refreshes the model, so the button is tied to
    // browsing a record and not to an edit in progress.
    btnImport->Set_EnabledWhen(n47::txBrowsingNotEmpty);
    btnImport->SetOnClick([this] { importRequestLines(model()); });
    // A fixed position in the toolbar: adding or removing frame buttons before it moves Import.
    qobject_cast<QBoxLayout *>(Toolbar->layout())->insertWidget(6, btnImport);

    // The texts are read by position: English then Arabic for each caption, followed by the
    // message numbers. Keep the order.
    finds = new VendorFinds(*this, {"Offer no.", "رقم العرض", "Offer Date", "تاريخ العرض",
                                    "Vendor Code", "كود المورد", "Vendor name", "اسم المورد",
                                    OfferMsg::GoTo, OfferMsg::FindByVendorCode,
                                    OfferMsg::FindByVendorName, OfferMsg::NotFound});
}

// The constructor is private, so other code gets the screen here. It is created without a parent.
TOfferPurchaseEdit *TOfferPurchaseEdit::CreateForm(int transId)
{
    return new TOfferPurchaseEdit(transId);
}

void registerPurchaseOffer()
{
    const frames::document::DocType t = OfferType();
    // The lambda runs when the command is called, not at registration, and opens the screen with
    // offer number 0.
    access::RegisterProc(t.commandName, [] {
        clientui::OpenScreen(QStringLiteral("PurchaseOfferEdit"),
                             QStringLiteral("Offer_Purchase_Edit"), clientui::OpenRight::Refusal,
                             [] { return TOfferPurchaseEdit::CreateForm(0); });
    });
    access::RegisterScreen(t.screenKey, QStringLiteral("Purchase Offer details"),
                           QStringLiteral("عروض أسعار مشتريات"));
}

} // namespace norvane::purchasing

#include "moc_OfferEdit.cpp"
