/*
 * Builds the item card's window and ties it to ItemEditModel, which holds the data sets and the
 * rules. The constructor makes the toolbar, the item list, the boxes and the tabbed pages over the
 * model's data sources, and button and key actions reach the model through runCardStep. The
 * model's moved signal leads back to showState, which sets what can be edited and redraws the
 * pictures. Boxes and grid panels are recorded by name as they are built, so they must exist
 * before showState or eventFilter looks for them.
 */
#include "client/stock/items/ItemEdit.h"

#include "client/foundation/access/Registries.h"
#include "client/foundation/dialogs/AskFor.h"
#include "client/foundation/dialogs/ListFillers.h"
#include "client/foundation/ui/MainArea.h"
#include "client/foundation/ui/ScreenOpener.h"
#include "client/frames/card/CardBoxes.h"
#include "client/frames/card/CardLabels.h"
#include "client/frames/card/CardToolbar.h"
#include "client/stock/items/GroupsTree.h"
#include "client/stock/items/ItemCode.h"
#include "client/stock/items/ItemCodeChange.h"
#include "client/stock/items/ItemIcons.h"
#include "client/stock/pickers/ItemPickers.h"
#include "common/shared/FieldNames.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/Exceptions.h"
#include "library/components/dataaware/DbControls.h"
#include "library/components/dataaware/DbMemo.h"
#include "library/components/widgets/N47Boxes.h"
#include "library/components/widgets/Tk47Form.h"
#include "library/components/widgets/Tk47Labels.h"
#include "library/generations/data/grid/N52Grids.h"
#include "library/generations/data/grid/SkinnedDbButtons.h"
#include "library/generations/data/msgholder/Tk52MsgHolder.h"
#include "library/generations/data/skins/SkinnedControls.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>

namespace norvane::stock::items {

using frames::card::Button;
using frames::card::runCardStep;

namespace {

const frames::card::CardLabels &cardLabels()
{
    return frames::card::CardLabels::of(ItemEditModel::ScreenKey);
}

} // namespace

TItemEdit::TItemEdit(const QString &itemId, QWidget *parent)
    : QWidget(parent), m_model(this), m_requested(itemId)
{
    setObjectName(QStringLiteral("ItemEdit"));
    setAttribute(Qt::WA_DeleteOnClose);
    const auto &texts = clientui::ScreenTexts::of(ItemEditModel::ScreenKey);

    auto *layout = new QVBoxLayout(this);
    auto *band = new ts::TsGradientPanelMod(this);
    band->setObjectName(QStringLiteral("pnlCaption"));
    band->setCaptionA(texts.captionA().trimmed());
    band->setCaptionE(texts.captionE().trimmed());
    band->setMinimumHeight(32);
    layout->addWidget(band);
    // Esc closes the card even while an item is edited (Close is hooked last).
    m_buttons = frames::card::buildCardToolbar(
        this, layout,
        {Button::Cancel, Button::Save, Button::First, Button::Prior, Button::Next, Button::Last,
         Button::Add, Button::Del, Button::Goto, Button::Refresh, Button::Close},
        frames::card::Esc::Closes, &m_model.itemsSource());
    // Deletion and refresh are given to the model as whole steps rather than done on the data set
    // here.
    button(int(Button::Del))->SetOnClick([this] {
        runCardStep([this] { m_model.deleteCurrent(); });
    });
    button(int(Button::Refresh))->SetOnClick([this] {
        runCardStep([this] { m_model.refresh(); });
    });
    Menu = new QMenu(this);
    Menu->setObjectName(QStringLiteral("Menu"));
    // The search runs only when the prompt answers true, so leaving the prompt otherwise keeps the
    // current item.
    Menu->addAction(cardLabels().text(QStringLiteral("mCode")), this, [this] {
        QString typed;
        if (dialogs::AskForText(m_model.message(3), m_model.message(14), typed, false))
            findCode(typed);
    });
    Menu->addAction(cardLabels().text(QStringLiteral("mName")), this, [this] { findName(); });
    button(int(Button::Goto))->setPopupMenu(Menu);

    // The list of items, the item's boxes and the pages side by side.
    auto *body = new QSplitter(this);
    ItemsList = buildGrid("ItemsList", &m_model.itemsSource(),
                          {{QStringLiteral("Item_id"), QStringLiteral("Item_id")},
                           {QStringLiteral("Name_a"), QStringLiteral("Name_e")}});
    // These titles replace the ones buildGrid looked up from the field names: "#" for the code in
    // both languages, and the item name's own label for the second column.
    ItemsList->Columns().Items(0)->Title()->SetCaption_a(QStringLiteral("#"));
    ItemsList->Columns().Items(0)->Title()->SetCaption_e(QStringLiteral("#"));
    ItemsList->Columns().Items(1)->Title()->SetCaption_a(cardLabels().arabic("column.ItemName"));
    ItemsList->Columns().Items(1)->Title()->SetCaption_e(cardLabels().english("column.ItemName"));
    // buildGrid switches editing on for every grid it makes. This list serves to move between
    // items, so it is switched back to read-only.
    ItemsList->SetReadonly(true);
    ItemsList->setMinimumWidth(240);
    body->addWidget(ItemsList);
    body->addWidget(buildBoxes());
    body->addWidget(buildPages());
    // Index 2 is the pages: they take the extra width as the window grows, while the list and the
    // boxes have no stretch of their own.
    body->setStretchFactor(2, 1);
    layout->addWidget(body, 1);

    Fx = new n47::Tk47Form(this);
    Msg1 = new n52::Tk52MsgHolder(this);
    Msg1->setObjectName(QStringLiteral("Msg1"));
    texts.loadInto(*Fx, Msg1);
    Fx->SetOptions(n47::FoSavePosition | n47::FoSaveSize);
    // The requested item is loaded here and not in the constructor's body, so a load that answers
    // false can cancel the opening. Whether the expiry box appears is settled at this point;
    // showState later only enables or disables it. The box must therefore already have been built.
    Fx->BeforeOpen = [this](QObject *, bool &cancel) {
        cancel = !m_model.load(m_requested);
        if (!cancel) {
            if (QWidget *w = box(QStringLiteral("Use_date")))
                w->setVisible(m_model.expiryShown());
        }
    };
    // Connected before Loaded, so a moved signal sent from then on is drawn. showState uses
    // imgIcon and imgPhoto without a test, so this must also stay after buildPages.
    connect(&m_model, &ItemEditModel::moved, this, &TItemEdit::showState);
    Fx->Loaded();
    // Writes the captions for the first time; the builders only recorded them. changeEvent repeats
    // this when the direction changes.
    showCaptions();
    resize(1100, 600);
    // A card made without a parent goes into the main area; one made with a parent stays where its
    // caller puts it.
    if (!parent)
        clientui::AddToMainArea(this);
}

// Hidden while the model lives: the grids read its data sets as they hide.
TItemEdit::~TItemEdit()
{
    // Members are destroyed before QWidget deletes its children, so without this the grids would
    // still be visible when m_model is gone.
    hide();
}

n47::TsDBGridMod *TItemEdit::buildGrid(const char *name, data::DataSource *source,
                                       const QList<QPair<QString, QString>> &columns)
{
    auto *grid = new n47::TsDBGridMod(this);
    grid->setObjectName(QString::fromLatin1(name));
    grid->SetOptions(grid->Options() | n47::dgEditing);
    // Each column carries one field for Arabic and one for English. A field that has no second
    // language is passed twice, as with "Qty".
    for (const auto &[fieldA, fieldE] : columns) {
        n47::Tk47Column *c = grid->Columns().Add();
        c->_BiDiField()->SetFieldName_a(fieldA);
        c->_BiDiField()->SetFieldName_e(fieldE);
        // The label is looked up by the English field, so the pair "Name_a" and "Name_e" shares
        // the key "column.Name_e".
        const QString key = QStringLiteral("column.") + fieldE;
        c->Title()->SetCaption_a(cardLabels().arabic(key));
        c->Title()->SetCaption_e(cardLabels().english(key));
        // Name columns get 130 and the others 60. "UnitName" and "AlterName" match by their
        // ending; "Name_e" does not end that way and is tested separately.
        c->SetWidth(fieldE.endsWith(QStringLiteral("Name")) || fieldE == u"Name_e" ? 130 : 60);
    }
    grid->SetDataSource(source);
    // Lets eventFilter see the grid's keys, which is how Space opens a picker in some of the
    // grids.
    grid->installEventFilter(this);
    return grid;
}

// A grid under its title with its own buttons: delete, add, cancel and save.
QWidget *TItemEdit::gridWithBar(const char *title, n47::TsDBGridMod *grid, data::DataSet &ds,
                                bool addDelete, const std::function<void()> &onDelete)
{
    auto *panel = new QWidget(this);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    auto *caption = new n47::Tk47Label(panel);
    caption->setCaptionA(cardLabels().arabic(QString::fromLatin1(title)));
    caption->setCaptionE(cardLabels().english(QString::fromLatin1(title)));
    column->addWidget(caption);
    auto *bar = new QWidget(panel);
    bar->setObjectName(QStringLiteral("bar") + grid->objectName());
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    // This helper captures by reference because it is called only inside this method. The click
    // handler outlives the method, so it takes its own copy of work.
    auto add = [&](const char *name, const char16_t *a, const char16_t *e,
                   std::function<void()> work) {
        auto *b = new QPushButton(bar);
        b->setObjectName(QString::fromLatin1(name));
        addCaption(b, QString::fromUtf16(a), QString::fromUtf16(e));
        connect(b, &QPushButton::clicked, this, [work] { runCardStep(work); });
        row->addWidget(b);
    };
    if (addDelete) {
        // Without an onDelete the button deletes the current record and does nothing on a closed
        // or empty set. The handlers keep ds by reference, so the data set must live as long as
        // the panel's buttons can be clicked.
        add("btnDelete", u"حذف", u"Delete", onDelete ? onDelete : std::function<void()>([&ds] {
                if (ds.isActive() && !ds.isEmpty())
                    ds.deleteRecord();
            }));
        add("btnAdd", u"إضافة", u"Add", [&ds] { ds.append(); });
    }
    // Cancel and Save act only while a record is being edited or added. In Browse there is nothing
    // to undo or post, so a click has no effect.
    add("btnCancel", u"تراجع", u"Cancel", [&ds] {
        if (ds.state() != data::DataSetState::Browse)
            ds.cancel();
    });
    add("btnSave", u"حفظ", u"Save", [&ds] {
        if (ds.state() != data::DataSetState::Browse)
            ds.post();
    });
    row->addStretch();
    column->addWidget(bar);
    column->addWidget(grid, 1);
    // The whole panel is recorded under the grid's name, not just the row of buttons. Disabling it
    // in showState therefore blocks the grid and its buttons together.
    m_gridBars.insert(grid->objectName(), panel);
    return panel;
}

void TItemEdit::addEdit(QGridLayout *form, int row, const QString &field, int maxLength)
{
    auto *edit = new n47::Tk47dbEdit(this);
    edit->setObjectName(QStringLiteral("ed") + field);
    edit->SetDataSource(&m_model.itemsSource());
    edit->SetDataField(field);
    // A length of zero or less leaves the edit's own limit in place.
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    auto *caption = new n47::Tk47Label(this);
    caption->setCaptionA(cardLabels().arabic(QStringLiteral("label.") + field));
    caption->setCaptionE(cardLabels().english(QStringLiteral("label.") + field));
    form->addWidget(caption, row, 0);
    form->addWidget(edit, row, 1);
    // Keys are stored in lower case, so the spelling of a field name does not decide whether its
    // box is found.
    m_boxes.insert(field.toLower(), edit);
}

void TItemEdit::addDropList(QGridLayout *form, int row, const QString &field,
                            const QString &sqlName, const QString &keyField, const QString &nameA,
                            const QString &nameE)
{
    auto *list = new n47::Tk47dbFixedDropList(this);
    list->setObjectName(QStringLiteral("cmb") + field);
    // The entries are filled in before the list is bound to the item, so they are already there
    // when the field's value is looked for.
    dialogs::FillDbDropList(*list, m_model.sql(sqlName), keyField, nameA, nameE);
    list->Set_DataSource(&m_model.itemsSource());
    list->Set_DataField(field);
    form->addWidget(list, row, 2);
    // Where a field has both a typed box and a list, the box was recorded first and keeps the
    // entry. The list is then found by its object name, "cmb" and the field.
    if (!m_boxes.contains(field.toLower()))
        m_boxes.insert(field.toLower(), list);
}

void TItemEdit::addCheck(QGridLayout *form, int row, int column, const QString &field)
{
    auto *check = new n47::Tk47dbCheckBox(this);
    check->setObjectName(QStringLiteral("chk") + field);
    check->setCaptionA(cardLabels().arabic(QStringLiteral("label.") + field));
    check->setCaptionE(cardLabels().english(QStringLiteral("label.") + field));
    check->SetValueChecked(QStringLiteral("1;True"));
    check->SetValueUnchecked(QStringLiteral("0"));
    check->SetDataSource(&m_model.itemsSource());
    check->SetDataField(field);
    check->setMinimumHeight(22);
    // Each check spans two columns of the form, so a pair placed at columns 0 and 2 fits in one
    // row.
    form->addWidget(check, row, column, 1, 2);
    m_boxes.insert(field.toLower(), check);
}

QWidget *TItemEdit::buildBoxes()
{
    auto *page = new QWidget(this);
    auto *form = new QGridLayout(page);
    int row = 0;
    addEdit(form, row++, QStringLiteral("Item_id"), 15);
    frames::card::installKeyFilter(qobject_cast<QLineEdit *>(box(QStringLiteral("Item_id"))),
                                   frames::card::KeyFilter::Code);
    // Installed after the key filter on purpose: Qt runs the newest event filter first, so
    // eventFilter can raise a lower-case letter before an older filter judges it.
    box(QStringLiteral("Item_id"))->installEventFilter(this);
    addEdit(form, row++, QStringLiteral("Name_a"));
    addEdit(form, row++, QStringLiteral("Name_e"));
    const QString unitList = QStringLiteral("UnitList");
    const QString id = QStringLiteral("Item_id"), a = QStringLiteral("Name_a"),
                  e = QStringLiteral("Name_e");
    // The typed number and the list of the same field share a row, so only the second call moves
    // row on.
    for (const char *unit : {"Unit_id", "Stocktaking_Unit", "Default_Unit_id"}) {
        addEdit(form, row, QString::fromLatin1(unit), 4);
        addDropList(form, row++, QString::fromLatin1(unit), unitList, id, a, e);
    }
    // Group: number (digits only; Space opens the picker), name and "...".
    addEdit(form, row, QStringLiteral("Group_id"), 4);
    box(QStringLiteral("Group_id"))->installEventFilter(this);
    auto *groupName = new n47::Tk47dbEdit(this);
    groupName->setObjectName(QStringLiteral("edGroupName"));
    groupName->SetDataSource(&m_model.itemsSource());
    groupName->SetDataField(QStringLiteral("GroupName"));
    groupName->setReadOnly(true);
    form->addWidget(groupName, row, 2);
    auto *pickGroup = new QPushButton(QStringLiteral("..."), this);
    pickGroup->setObjectName(QStringLiteral("btnGroup"));
    pickGroup->setFixedWidth(28);
    connect(pickGroup, &QPushButton::clicked, this,
            [this] { runCardStep([this] { m_model.pickGroup(); }); });
    form->addWidget(pickGroup, row++, 3);
    // Vendor: its code, its name and "..."; Delete or Backspace clears it.
    auto *vendorCode = new n47::Tk47dbEdit(this);
    vendorCode->setObjectName(QStringLiteral("edVendor_id"));
    vendorCode->SetDataSource(&m_model.itemsSource());
    vendorCode->SetDataField(QStringLiteral("dbVendor_code"));
    vendorCode->setReadOnly(true);
    vendorCode->installEventFilter(this);
    auto *vendorCaption = new n47::Tk47Label(this);
    vendorCaption->setCaptionA(cardLabels().arabic("label.Vendor_id"));
    vendorCaption->setCaptionE(cardLabels().english("label.Vendor_id"));
    form->addWidget(vendorCaption, row, 0);
    form->addWidget(vendorCode, row, 1);
    // The box displays dbVendor_code but is recorded as "vendor_id", the field that picking and
    // clearing concern. That also keeps it apart from the "Vendor_code" edit below. It must be
    // recorded before addDropList, which would otherwise enter the list under this key.
    m_boxes.insert(QStringLiteral("vendor_id"), vendorCode);
    addDropList(form, row, QStringLiteral("Vendor_id"), QStringLiteral("VendorList"),
                QStringLiteral("Vendor_id"), QStringLiteral("Vendor_name"),
                QStringLiteral("Vendor_nameE"));
    // Delete or Backspace in the vendor's name list clears the vendor too.
    findChild<QWidget *>(QStringLiteral("cmbVendor_id"))->installEventFilter(this);
    auto *pickVendor = new QPushButton(QStringLiteral("..."), this);
    pickVendor->setObjectName(QStringLiteral("btnVendor"));
    pickVendor->setFixedWidth(28);
    connect(pickVendor, &QPushButton::clicked, this,
            [this] { runCardStep([this] { m_model.pickVendor(); }); });
    form->addWidget(pickVendor, row++, 3);
    addEdit(form, row++, QStringLiteral("Vendor_code"), 15);
    addEdit(form, row++, QStringLiteral("Location"), 4);
    addEdit(form, row, QStringLiteral("Country_Of_Origin_id"), 4);
    addDropList(form, row++, QStringLiteral("Country_Of_Origin_id"), QStringLiteral("CountryList"),
                id, a, e);
    addEdit(form, row++, QStringLiteral("Qty_order"));
    addEdit(form, row++, QStringLiteral("Qty_ask"));
    addCheck(form, row, 0, QStringLiteral("Can_buy"));
    addCheck(form, row++, 2, QStringLiteral("Can_sell"));
    addCheck(form, row, 0, QStringLiteral("Use_date"));
    addCheck(form, row++, 2, QStringLiteral("Is_asm"));
    addCheck(form, row++, 0, QStringLiteral("Has_VAT"));
    // row now stands one past the last check. This empty row takes the spare height, so the boxes
    // stay together at the top.
    form->setRowStretch(row, 1);
    return page;
}

QWidget *TItemEdit::buildPages()
{
    auto smallButton = [this](QWidget *parent, const QString &name, const QString &key) {
        auto *b = new QPushButton(parent);
        b->setObjectName(name);
        addCaption(b, cardLabels().arabic(key), cardLabels().english(key));
        return b;
    };
    Pages = new QTabWidget(this);
    Pages->setObjectName(QStringLiteral("Pages"));
    auto page = [this](const char *key) {
        auto *w = new QWidget(Pages);
        w->setObjectName(QStringLiteral("page") + QString::fromLatin1(key));
        const QString label = QStringLiteral("page.") + QString::fromLatin1(key);
        // The tab starts without a text; showCaptions finds it again by its widget and writes the
        // label for the current direction.
        Pages->addTab(w, QString());
        addCaption(w, cardLabels().arabic(label), cardLabels().english(label));
        return w;
    };
    // "Menu Image": the type icon and its "Image" button.
    {
        auto *w = page("icon");
        auto *column = new QVBoxLayout(w);
        imgIcon = new QLabel(w);
        imgIcon->setObjectName(QStringLiteral("imgIcon"));
        imgIcon->setFixedSize(96, 96);
        // The icon is stretched to fill its fixed square. The photo's label does not do this,
        // because showState scales the photo itself and keeps its proportions.
        imgIcon->setScaledContents(true);
        imgIcon->setFrameShape(QFrame::Box);
        column->addWidget(imgIcon);
        auto *pick = smallButton(w, QStringLiteral("btnImage"), QStringLiteral("button.image"));
        connect(pick, &QPushButton::clicked, this,
                [this] { runCardStep([this] { m_model.pickIcon(); }); });
        column->addWidget(pick, 0, Qt::AlignLeading);
        column->addStretch();
    }
    // "Item photo": the photo, its buttons and the upload's progress.
    {
        auto *w = page("photo");
        auto *column = new QVBoxLayout(w);
        imgPhoto = new QLabel(w);
        imgPhoto->setObjectName(QStringLiteral("imgPhoto"));
        imgPhoto->setMinimumSize(200, 160);
        imgPhoto->setFrameShape(QFrame::Box);
        imgPhoto->setAlignment(Qt::AlignCenter);
        column->addWidget(imgPhoto, 1);
        pbPhoto = new QProgressBar(w);
        pbPhoto->setObjectName(QStringLiteral("pbPhoto"));
        column->addWidget(pbPhoto);
        auto *row = new QHBoxLayout;
        auto *photo = smallButton(w, QStringLiteral("btnPhoto"), QStringLiteral("button.photo"));
        connect(photo, &QPushButton::clicked, this, [this] {
            runCardStep([this] {
                // Asked before the file dialog, so the user does not choose a picture only to have
                // the step end afterwards.
                if (!m_model.checkCode())
                    return;
                const QString file = QFileDialog::getOpenFileName(
                    this, cardLabels().text(QStringLiteral("photoDialog")), QString(),
                    QStringLiteral("Pictures (*.png *.jpg *.jpeg *.bmp *.gif)"));
                // A cancelled dialog gives an empty name, and the photo stays as it was.
                if (!file.isEmpty())
                    m_model.setPhoto(file, pbPhoto);
            });
        });
        auto *clear =
            smallButton(w, QStringLiteral("btnDeletePhoto"), QStringLiteral("button.deletePhoto"));
        connect(clear, &QPushButton::clicked, this,
                [this] { runCardStep([this] { m_model.deletePhoto(); }); });
        row->addWidget(photo);
        row->addWidget(clear);
        row->addStretch();
        column->addLayout(row);
    }
    // "Units": the units over the barcodes (side by side they make the card wider than the
    // main window's area at 1366 px).
    {
        auto *w = page("units");
        auto *column = new QVBoxLayout(w);
        G2 = buildGrid("G2", &m_model.unitsSource(),
                       {{QStringLiteral("Unit_id"), QStringLiteral("Unit_id")},
                        {QStringLiteral("UnitName"), QStringLiteral("UnitName")},
                        {QStringLiteral("Qty"), QStringLiteral("Qty")},
                        {QStringLiteral("Cost"), QStringLiteral("Cost")},
                        {QStringLiteral("Price"), QStringLiteral("Price")}});
        // The name only accompanies the number. The unit is changed by typing Unit_id or by Space,
        // which gridPick handles from either of these columns.
        G2->Columns().Items(1)->SetReadonly(true);
        // Units have their own deletion in the model, so deleteUnit replaces the plain record
        // deletion of gridWithBar. The stretch of 3 against 2 gives the units more of the page's
        // height than the barcodes.
        column->addWidget(
            gridWithBar("grid.units", G2, m_model.units(), true, [this] { m_model.deleteUnit(); }),
            3);
        GBrCode = buildGrid("GBrCode", &m_model.barcodesSource(),
                            {{QStringLiteral("BarCode"), QStringLiteral("BarCode")}});
        // Widens the column from the 60 that buildGrid gives a field that is not a name.
        GBrCode->Columns().Items(0)->SetWidth(160);
        column->addWidget(gridWithBar("grid.barcodes", GBrCode, m_model.barcodes(), true), 2);
    }
    // "Item assembly": the alternatives and the components.
    {
        auto *w = page("assembly");
        auto *column = new QVBoxLayout(w);
        G3 = buildGrid("G3", &m_model.alternativesSource(),
                       {{QStringLiteral("Alter_id"), QStringLiteral("Alter_id")},
                        {QStringLiteral("AlterName"), QStringLiteral("AlterName")},
                        {QStringLiteral("Remarks"), QStringLiteral("Remarks")}});
        G3->Columns().Items(1)->SetReadonly(true);
        column->addWidget(gridWithBar("grid.alternatives", G3, m_model.alternatives(), true));
        G4 = buildGrid("G4", &m_model.assemblySource(),
                       {{QStringLiteral("Asm_id"), QStringLiteral("Asm_id")},
                        {QStringLiteral("AsmName"), QStringLiteral("AsmName")},
                        {QStringLiteral("Qty"), QStringLiteral("Qty")}});
        G4->Columns().Items(1)->SetReadonly(true);
        column->addWidget(gridWithBar("grid.assembly", G4, m_model.assembly(), true));
    }
    // "Remarks": the remarks and the price rows.
    {
        auto *w = page("remarks");
        auto *column = new QVBoxLayout(w);
        auto *memo = new n47::Tk47dbMemo(w);
        memo->setObjectName(QStringLiteral("edRemarks"));
        memo->SetDataSource(&m_model.itemsSource());
        memo->SetDataField(QStringLiteral("Remarks"));
        memo->setMaximumHeight(90);
        column->addWidget(memo);
        m_boxes.insert(QStringLiteral("remarks"), memo);
        GPrice = buildGrid("GPrice", &m_model.pricesSource(),
                           {{QStringLiteral("PriceUnit"), QStringLiteral("PriceUnit")},
                            {QStringLiteral("Batch_ID"), QStringLiteral("Batch_ID")},
                            {QStringLiteral("Exp_Date"), QStringLiteral("Exp_Date")},
                            {QStringLiteral("Purch_Price"), QStringLiteral("Purch_Price")},
                            {QStringLiteral("Sales_Price"), QStringLiteral("Sales_Price")}});
        // Unit, batch and expiry date cannot be typed over; the two prices can. The bar below is
        // made without Add and Delete, so its buttons only save or cancel changes to existing
        // rows.
        for (int i = 0; i < 3; ++i)
            GPrice->Columns().Items(i)->SetReadonly(true);
        column->addWidget(gridWithBar("grid.prices", GPrice, m_model.prices(), false), 1);
    }
    return Pages;
}

void TItemEdit::showState()
{
    if (QWidget *code = box(QStringLiteral("Item_id")))
        qobject_cast<QLineEdit *>(code)->setReadOnly(m_model.codeReadOnly());
    if (QWidget *expiry = box(QStringLiteral("Use_date")))
        expiry->setEnabled(m_model.expiryEnabled());
    // Units and alternatives follow the same condition, while the components have one of their
    // own. The barcode and price panels are not switched here.
    const bool units = m_model.unitsEnabled();
    for (const char *grid : {"G2", "G3"})
        if (QWidget *w = gridBar(QString::fromLatin1(grid)))
            w->setEnabled(units);
    if (QWidget *w = gridBar(QStringLiteral("G4")))
        w->setEnabled(m_model.assemblyEnabled());
    // A missing field is treated as an empty icon name, so the label is still set and does not
    // keep the icon of the item shown before.
    const data::Field *picture = m_model.field(QStringLiteral("Picture_NAme"));
    imgIcon->setPixmap(itemIconPixmap(picture ? picture->asString() : QString()));
    QString photo;
    try {
        photo = m_model.photoFile();
    } catch (const std::exception &) {
        photo.clear(); // an unreadable photo shows nothing
    }
    // An empty pixmap clears the previous item's photo. Otherwise the photo is fitted into the
    // label with its proportions kept: one of 400 by 400 in a label of 200 by 160 becomes 160 by
    // 160.
    imgPhoto->setPixmap(photo.isEmpty()
                            ? QPixmap()
                            : QPixmap(photo).scaled(imgPhoto->size(), Qt::KeepAspectRatio));
}

void TItemEdit::addCaption(QWidget *widget, const QString &arabic, const QString &english)
{
    m_captions.append({widget, arabic, english});
}

void TItemEdit::showCaptions()
{
    // The direction of the window decides the language: right to left shows the Arabic captions,
    // left to right the English ones.
    const bool arabic = layoutDirection() == Qt::RightToLeft;
    for (const auto &[widget, a, e] : m_captions) {
        const QString &text = arabic ? a : e;
        // A button carries its own text, but a page's text belongs to its tab, so any other widget
        // is looked up among the pages. One that is neither is passed over.
        if (auto *b = qobject_cast<QPushButton *>(widget))
            b->setText(text);
        else if (const int page = Pages->indexOf(widget); page >= 0)
            Pages->setTabText(page, text);
    }
}

void TItemEdit::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Qt can send this event while the constructor is still at work, before the tabs exist.
    // showCaptions needs Pages, so such an early event is left to the call at the constructor's
    // end.
    if (event->type() == QEvent::LayoutDirectionChange && Pages)
        showCaptions();
}

void TItemEdit::findCode(const QString &typed)
{
    runCardStep([&] { m_model.findByCode(typed); });
}

void TItemEdit::findName()
{
    runCardStep([&] { m_model.findByName(); });
}

void TItemEdit::gridPick(n47::TsDBGridMod *grid)
{
    // Picking works from the first two columns, the number and the name beside it. From later
    // ones, such as Qty or Remarks, nothing is picked.
    if (grid->DataColumn(grid->currentIndex().column()) > 1)
        return;
    data::DataSet *ds = grid->DataSet();
    if (grid == G2) {
        // A result of 0 counts as no choice and leaves the record untouched, without even putting
        // it into edit.
        if (const qint16 unit = PickUnit()) {
            // Only a browsing set is put into edit. A row just added is already open for writing,
            // and the picked value goes into that row.
            if (ds->state() == data::DataSetState::Browse)
                ds->edit();
            ds->fieldByName(fld::Unit_id)->setAsInteger(unit);
        }
    } else if (grid == G3 || grid == G4) {
        // An empty answer leaves the row as it is. The components grid alone passes pNoAsm; the
        // picked code then goes to Asm_id there and to Alter_id in the alternatives.
        const QString item = PickItem(grid == G4 ? pNoAsm : 0);
        if (!item.isEmpty()) {
            if (ds->state() == data::DataSetState::Browse)
                ds->edit();
            ds->fieldByName(grid == G4 ? QStringLiteral("Asm_id") : QStringLiteral("Alter_id"))
                ->setAsString(item);
        }
    }
}

bool TItemEdit::eventFilter(QObject *watched, QEvent *event)
{
    // From here on, true swallows the key and false lets it go on to the widget that was watched.
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    const bool shift = key->modifiers() & Qt::ShiftModifier;
    if (watched == box(QStringLiteral("Item_id"))) {
        // Lower-case letters of the code set (the Latin-1 ones too) are shown and stored in
        // upper case; a letter outside the set stays refused in either case.
        const QString text = key->text();
        // The last test leaves out letters without a single capital: U+00DF is lower case, but
        // toUpper gives it back unchanged, so it goes on as typed.
        if (text.size() == 1 && text[0].isLower() && text[0].toUpper() != text[0]) {
            if (!frames::card::acceptsKey(frames::card::KeyFilter::Code, text[0]))
                return true;
            // Typing "a" sends an "A" to the same box. That event enters this filter again, is no
            // longer lower case and passes through. The original is then swallowed, or the letter
            // would be handled twice.
            QKeyEvent upper(QEvent::KeyPress, key->key(), key->modifiers(), text.toUpper());
            QCoreApplication::sendEvent(watched, &upper);
            return true;
        }
        return false;
    }
    if (watched == box(QStringLiteral("Group_id"))) {
        if (key->key() == Qt::Key_Space && !shift) {
            runCardStep([this] { m_model.pickGroup(); });
            return true;
        }
        const QString text = key->text();
        // Swallows any single printable character other than 0 to 9, including a space typed with
        // Shift. Backspace, Tab and the arrow keys give no printable text and still work.
        return text.size() == 1 && text[0].isPrint() && !(text[0] >= u'0' && text[0] <= u'9');
    }
    // The list is recognised by its object name, because the recorded box for this field is the
    // one with the vendor's code.
    const bool vendorList = watched->objectName() == QLatin1String("cmbVendor_id");
    if (watched == box(QStringLiteral("Vendor_id")) || vendorList) {
        // Space opens the picker from the code box only; in the list it is left to the list
        // itself.
        if (key->key() == Qt::Key_Space && !shift && !vendorList) {
            runCardStep([this] { m_model.pickVendor(); });
            return true;
        }
        // The code box is read-only, so these keys would not empty it on their own; the model
        // clears the vendor instead. With Shift held they go on to the widget.
        if ((key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace) && !shift) {
            runCardStep([this] { m_model.clearVendor(); });
            return true;
        }
        return false;
    }
    // The item list, the barcodes and the prices are watched too but have no picker, so their keys
    // fall through to the end. The comparison with the three grids is also what makes the cast
    // below valid.
    if ((watched == G2 || watched == G3 || watched == G4) && key->key() == Qt::Key_Space
        && !shift) {
        runCardStep([&] { gridPick(static_cast<n47::TsDBGridMod *>(watched)); });
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

TItemEdit *openItemEdit(const QString &itemId)
{
    try {
        // itemId is copied into the factory and used nowhere else, so it takes effect only when
        // OpenScreen makes a new card. An EAbort on the way gives null, which callers must expect.
        return qobject_cast<TItemEdit *>(clientui::OpenScreen(
            QStringLiteral("ItemEdit"), ItemEditModel::ScreenKey, clientui::OpenRight::Refusal,
            [itemId] { return new TItemEdit(itemId); }));
    } catch (const n47::EAbort &) {
        return nullptr;
    }
}

void registerItemScreens()
{
    // Opened this way the card gets no particular item, since openItemEdit is called without a
    // code. The groups tree and the code change are registered along with the card, so one call
    // covers all three screens.
    access::RegisterProc(QStringLiteral("ItemEdit"), [] { openItemEdit(); });
    access::RegisterScreen(ItemEditModel::ScreenKey, cardLabels().english(QStringLiteral("title")),
                           cardLabels().arabic(QStringLiteral("title")));
    registerGroupsTree();
    registerItemCodeChange();
}

} // namespace norvane::stock::items

#include "moc_ItemEdit.cpp"
