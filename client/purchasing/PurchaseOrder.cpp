/*
 * Builds the purchase order screen by adding two helpers to the document frame, both children of
 * the screen and working on its model. One follows the header's vendor field through a data link,
 * shows the matching code and name, and writes a picked vendor back into the header. The other
 * extends the Find menu and turns a typed text into a vendor search. The order's own conditions
 * for changing the vendor are passed in as a callback, so the vendor boxes know only a field name
 * and a grid row.
 */
#include "client/purchasing/PurchaseOrder.h"

#include "client/foundation/access/Registries.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/dialogs/AskFor.h"
#include "client/foundation/ui/RightRefusals.h"
#include "client/foundation/ui/ScreenOpener.h"
#include "client/purchasing/PurchaseDocRules.h"
#include "client/purchasing/PurchaseOrderType.h"
#include "client/stock/pickers/ListPickers.h"
#include "common/shared/FieldNames.h"
#include "library/components/core/BiDi.h"
#include "library/components/dataaware/DbControls.h"
#include "library/components/dataaware/FieldLink.h"
#include "library/components/widgets/N47Boxes.h"
#include "library/components/widgets/Tk47Form.h"
#include "library/components/widgets/Tk47Labels.h"
#include "library/generations/data/grid/SkinnedDbButtons.h"
#include "platform/ui/FormKeys.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QMenu>

namespace norvane::purchasing {

using frames::document::DocModel;

// The layout of the screen's PA must be a QGridLayout, since the cast result is used unchecked.
// The boxes fill columns 0 to 5 of the given row: label, number, then the button and names across
// four columns.
VendorHeaderBoxes::VendorHeaderBoxes(frames::document::DocScreen &screen,
                                     const QString &vendorField, int row,
                                     std::function<bool()> canPick)
    : QObject(&screen), m_screen(screen), m_field(vendorField), m_canPick(std::move(canPick))
{
    auto *grid = qobject_cast<QGridLayout *>(screen.PA->layout());
    auto *label = new n47::Tk47Label(screen.PA);
    label->setCaptionE(QStringLiteral("Vendor"));
    label->setCaptionA(QStringLiteral("المورد"));
    xVendor_id = new n47::Tk47dbEdit(screen.PA);
    xVendor_id->setObjectName(QStringLiteral("xVendor_id"));
    xVendor_id->SetDataSource(&screen.model().ds1);
    xVendor_id->SetDataField(vendorField);
    xVendor_id->setMaximumWidth(60);
    lbVendorCode = new n47::Tk47Label(screen.PA);
    lbVendorCode->setObjectName(QStringLiteral("lbVendorCode"));
    lbVendorName = new n47::Tk47Label(screen.PA);
    lbVendorName->setObjectName(QStringLiteral("lbVendorName"));
    btnPickVendor = new n47::TsDBSpeedButtonMod(screen.PA);
    btnPickVendor->setObjectName(QStringLiteral("btnPickVendor"));
    btnPickVendor->setCaptionE(QStringLiteral("...."));
    btnPickVendor->setCaptionA(QStringLiteral("...."));
    btnPickVendor->setMaximumWidth(40);
    btnPickVendor->SetOnClick([this] { pickVendor(); });
    grid->addWidget(label, row, 0);
    grid->addWidget(xVendor_id, row, 1);
    auto *names = new QHBoxLayout;
    names->addWidget(btnPickVendor);
    names->addWidget(lbVendorCode);
    names->addWidget(lbVendorName, 1);
    grid->addLayout(names, row, 2, 1, 4);

    // Only a plain Space in the focused box opens the picker; with Shift or Ctrl held the key is
    // left alone.
    ui::addFormKeyHandler(xVendor_id, [this](QKeyEvent *e) {
        if (!xVendor_id->hasFocus() || e->key() != Qt::Key_Space
            || e->modifiers() != Qt::NoModifier)
            return false;
        pickVendor();
        return true;
    });
    auto *link = new n47::FieldDataLink(this);
    link->SetDataSource(&screen.model().ds1);
    link->SetFieldName(vendorField);
    // Both signals lead to the same method, which returns early for an unchanged vendor, so
    // overlapping notifications cost no extra lookups.
    connect(link, &n47::FieldDataLink::dataChange, this, &VendorHeaderBoxes::showVendor);
    connect(link, &n47::DataLink::dataSetChanged, this, &VendorHeaderBoxes::showVendor);
}

void VendorHeaderBoxes::showVendor()
{
    const DocModel &doc = m_screen.model();
    const data::Field *f = doc.hasHeader() ? doc.db1.findField(m_field) : nullptr;
    // No header, no such field and a null value all count as -1. As m_shown starts at -2, even a
    // first call without a vendor gets past the test below.
    const int vendor = f && !f->isNull() ? f->asInteger() : -1;
    if (vendor == m_shown)
        return;
    m_shown = vendor;
    QString code, nameA, nameE;
    // For -1 the lookups are skipped and the three strings stay empty, so going from vendor 7 to
    // none clears the labels.
    if (vendor >= 0) {
        const QString criteria =
            clientui::ScreenTexts::of(QStringLiteral("Purchase_Order"))
                .sql(QStringLiteral("VendorKey"), {{QStringLiteral("vendorId"), vendor}});
        const auto lookup = [&criteria](const char *field) {
            return dataaccess::RemoteDLookup(QStringLiteral("Vendors"), QLatin1String(field),
                                             criteria);
        };
        code = lookup("Vendor_Code");
        nameA = lookup("Vendor_name");
        nameE = lookup("Vendor_nameE");
    }
    // Both names: the label shows the one of the form's language.
    lbVendorCode->setCaptionE(code);
    lbVendorCode->setCaptionA(code);
    lbVendorName->setCaptionE(nameE);
    lbVendorName->setCaptionA(nameA);
}

void VendorHeaderBoxes::pickVendor()
{
    DocModel &doc = m_screen.model();
    try {
        // The callback can refuse by returning false, which ends quietly, or by raising an error,
        // which the catch below shows.
        if (!doc.hasHeader() || !m_canPick())
            return;
        const qint16 vendor = stock::PickVendor(true);
        if (vendor == -1)
            return;
        // A header already in insert or edit state keeps its pending changes. The vendor is only
        // set in the field here; nothing in this method posts the header.
        if (doc.db1.state() == data::DataSetState::Browse)
            doc.db1.edit();
        doc.db1.fieldByName(m_field)->setAsInteger(vendor);
    } catch (const std::exception &e) {
        if (!ui::isSilentAbort(e))
            n47::ShowError(QString::fromUtf8(e.what()));
    }
}

// The texts are copied, but their captions remain plain pointers, so they must outlive this
// object, as string literals do.
VendorFinds::VendorFinds(frames::document::DocScreen &screen, const VendorFindTexts &texts)
    : QObject(&screen), m_screen(screen), m_texts(texts)
{
    mVID = screen.Menu->addAction(QString());
    mVID->setObjectName(QStringLiteral("mVID"));
    mVName = screen.Menu->addAction(QString());
    mVName->setObjectName(QStringLiteral("mVName"));
    screen.Fx->BiMenuItems().AddMenuItem(mVID);
    screen.Fx->BiMenuItems().AddMenuItem(mVName);
    n47::TxMenuItemRec rec;
    // The index is the item's place in the bilingual menu list: 0 and 1 were there before, 2 and 3
    // are the two items just added, so they must be added before this loop.
    const std::tuple<int, const char *, const char *> captions[] = {
        {0, texts.numberE, texts.numberA},
        {1, texts.dateE, texts.dateA},
        {2, texts.codeE, texts.codeA},
        {3, texts.nameE, texts.nameA}};
    for (const auto &[index, english, arabic] : captions) {
        // The record is read first so that its other members survive when only the captions are
        // replaced.
        screen.Fx->BiMenuItems().GetMenuItemRec(index, rec);
        rec.CapE = QString::fromUtf8(english);
        rec.CapA = QString::fromUtf8(arabic);
        screen.Fx->BiMenuItems().SetMenuItemRec(index, rec);
    }
    connect(screen.Menu, &QMenu::triggered, this, &VendorFinds::find);
}

void VendorFinds::find(QAction *action)
{
    // The signal fires for every item of the menu, so the others are ignored here.
    if (action != mVID && action != mVName)
        return;
    DocModel &doc = m_screen.model();
    QString text;
    const int prompt = action == mVID ? m_texts.codePrompt : m_texts.namePrompt;
    // A false answer ends the find before any search, leaving the current document in place.
    if (!dialogs::AskForText(doc.msg(m_texts.goTo), doc.msg(prompt), text, false))
        return;
    findByVendor(doc,
                 action == mVID ? QStringLiteral("VendorByCode") : QStringLiteral("VendorByName"),
                 text, m_texts.notFound);
}

namespace {

// The order's one total is its gross.
frames::document::DocView orderView()
{
    // Starts from the view shared by the purchase documents and changes just the total's captions.
    frames::document::DocView v = purchaseDocView();
    v.totalCaptionE = QStringLiteral("Total Gross");
    v.totalCaptionA = QStringLiteral("الإجمالي الكلي");
    return v;
}

} // namespace

TPurchaseOrder::TPurchaseOrder(int transId) : DocScreen(PurchaseOrderType(), transId, orderView())
{
    // A deleted or posted order raises its message before rights are looked at. A new record then
    // passes without the edit right, because the right is asked for only when pNewRecord is false.
    vendor = new VendorHeaderBoxes(*this, QStringLiteral("Vendor_id"), 4, [this] {
        DocModel &doc = model();
        if (doc.isDeleted())
            n47::RaiseError(doc.msg(OrderMsg::AlreadyDeleted));
        if (doc.db1.fieldByName(fld::Posted)->asBoolean())
            n47::RaiseError(doc.msg(OrderMsg::Converted));
        return doc.pNewRecord || clientui::RequireEditRight(doc.type().screenKey);
    });
    // Filled by position: four English and Arabic caption pairs, then the title, the code prompt,
    // the name prompt and the not-found message. The last four are all integers, so a swapped pair
    // would still compile.
    finds = new VendorFinds(*this, {"Order no.", "رقم الطلب", "Order Date", "تاريخ السند",
                                    "Vendor Code.", "كود المورد", "Vendor name", "اسم المورد",
                                    OrderMsg::GoTo, OrderMsg::FindByVendorCode,
                                    OrderMsg::FindByVendorName, OrderMsg::NotFound});
}

TPurchaseOrder *TPurchaseOrder::CreateForm(int transId)
{
    return new TPurchaseOrder(transId);
}

void registerPurchaseOrder()
{
    const frames::document::DocType t = PurchaseOrderType();
    access::RegisterProc(t.commandName, [] {
        // The factory passes 0, so a screen made by this command starts on a new order.
        clientui::OpenScreen(QStringLiteral("PurchaseOrder"), QStringLiteral("Purchase_Order"),
                             clientui::OpenRight::None,
                             [] { return TPurchaseOrder::CreateForm(0); });
    });
    access::RegisterScreen(t.screenKey, t.titleE, t.titleA);
}

} // namespace norvane::purchasing

#include "moc_PurchaseOrder.cpp"
