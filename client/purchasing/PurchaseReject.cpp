#include "client/purchasing/PurchaseReject.h"

#include "client/foundation/access/Registries.h"
#include "client/foundation/dialogs/AskFor.h"
#include "client/foundation/ui/ScreenOpener.h"
#include "client/purchasing/HeaderBoxes.h"
#include "library/components/dataaware/DbControls.h"
#include "library/components/dates/IntDates.h"
#include "library/components/widgets/N47Boxes.h"
#include "library/components/widgets/Tk47Form.h"
#include "library/components/widgets/Tk47Labels.h"
#include "library/generations/data/grid/N52Grids.h"
#include "library/generations/data/grid/SkinnedDbButtons.h"
#include "platform/ui/FormKeys.h"
#include "platform/ui/Prompt.h"

#include <QApplication>
#include <QBoxLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>

namespace norvane::purchasing {

using data::DataSetState;

namespace {

QLineEdit *shownBox(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

} // namespace

namespace {

// Space in the grid picks an invoice line (the screen's key), never an item; Refresh lists
// deleted returns too; a posted return takes no line from the toolbar.
stock::DocView returnView()
{
    stock::DocView v;
    v.linesTyped = false;
    v.refreshListsDeleted = true;
    v.postedDisablesLineToolbar = true;
    return v;
}

} // namespace

TPurchaseReject::TPurchaseReject(int pTrans_id)
    : TPurchaseReject(
        new stock::RuledDocModel<PurchaseRejectRules>(PurchaseRejectType(), pTrans_id))
{}

TPurchaseReject::TPurchaseReject(stock::RuledDocModel<PurchaseRejectRules> *doc)
    : DocScreen(std::unique_ptr<stock::DocModel>(doc), returnView()), m_rules(doc->rules)
{
    setObjectName(QStringLiteral("PurchaseReject"));
    buildHeaderBoxes();
    buildGridKeys();
    buildFindMenu();
    Fx->OnLangChange = [this](n47::Tk47Form *) { showHeaderBoxes(); };
    connect(&m_rules, &PurchaseRejectRules::headerStateChanged, this,
            &TPurchaseReject::showHeaderBoxes);
    connect(&model(), &stock::DocModel::headerShown, this, &TPurchaseReject::showHeaderBoxes);
    connect(&model(), &stock::DocModel::totalsChanged, this, &TPurchaseReject::showHeaderBoxes);
    connect(&m_rules, &PurchaseRejectRules::focusInvoice, this,
            [this] { xSerial_id->setFocus(); });
    connect(&m_rules, &PurchaseRejectRules::focusExtraCost, this,
            [this] { xExtra_cost->setFocus(); });
}

TPurchaseReject *TPurchaseReject::CreateForm(int pTrans_id)
{
    return new TPurchaseReject(pTrans_id);
}

void TPurchaseReject::buildHeaderBoxes()
{
    // The frame's purchase and sales totals give way to the return's amounts.
    hideTotalsRow();
    auto *grid = static_cast<QGridLayout *>(PA->layout());
    // The store is the invoice's.
    xStore_id->setReadOnly(true);
    xStore_id->setFocusPolicy(Qt::NoFocus);
    xStoreName_->setEnabled(false);

    xSerial_id = new QLineEdit(PA);
    xSerial_id->setObjectName(QStringLiteral("xSerial_id"));
    xSerial_id->setMaximumWidth(100);
    xSerial_id->installEventFilter(this);
    btnPickInvoice = new n47::TsDBSpeedButtonMod(PA);
    btnPickInvoice->setObjectName(QStringLiteral("btnPickInvoice"));
    btnPickInvoice->setCaptionE(QStringLiteral("..."));
    btnPickInvoice->setCaptionA(QStringLiteral("..."));
    btnPickInvoice->setMaximumWidth(40);
    btnPickInvoice->SetOnClick([this] { n47::ShowingErrors([this] { m_rules.pickInvoice(); }); });
    xVendor_Code = shownBox(PA, "xVendor_Code");
    xVendor_Code->setMaximumWidth(100);
    xVendorName = shownBox(PA, "xVendorName");

    grid->addWidget(caption(PA, "Invoice no.", "رقم الفاتورة"), 1, 3);
    auto *invoice = new QHBoxLayout;
    invoice->addWidget(xSerial_id);
    invoice->addWidget(btnPickInvoice);
    invoice->addStretch();
    grid->addLayout(invoice, 1, 4, 1, 2);
    grid->addWidget(caption(PA, "Vendor", "المورد"), 4, 0);
    auto *vendor = new QHBoxLayout;
    vendor->addWidget(xVendor_Code);
    vendor->addWidget(xVendorName, 1);
    grid->addLayout(vendor, 4, 1, 1, 5);

    data::DataSource *ds1 = &model().ds1;
    xItems_cost = fieldBox(PA, "xItems_cost", ds1, "Items_cost", 0, true);
    xExtra_cost = fieldBox(PA, "xExtra_cost", ds1, "Extra_cost");
    xExtra_cost->setMaxLength(14);
    xNet_cost = fieldBox(PA, "xNet_cost", ds1, "Net_cost", 0, true);
    auto *amounts = new QHBoxLayout;
    for (auto [english, arabic, box] : {std::tuple{"Gross", "الإجمالي", xItems_cost},
                                        std::tuple{"Extra cost", "تكلفة إضافية", xExtra_cost},
                                        std::tuple{"Net cost", "الصافي", xNet_cost}}) {
        amounts->addWidget(caption(PA, english, arabic));
        amounts->addWidget(box);
    }
    amounts->addStretch();
    grid->addLayout(amounts, 5, 0, 1, 6);

    auto *hint = caption(Toolbar2, "Press space to select rejected items",
                         "اضغط مسافة لاختيار الاصناف المرتجعة");
    hint->setObjectName(QStringLiteral("lblHint"));
    placeBeforeStretch(Toolbar2, hint);
}

void TPurchaseReject::buildGridKeys()
{
    ui::addFormKeyHandler(G, [this](QKeyEvent *e) {
        if (!G->hasFocus() && !G->isAncestorOf(QApplication::focusWidget()))
            return false;
        if (e->key() != Qt::Key_Space || (e->modifiers() & Qt::ShiftModifier))
            return false;
        const int column = selectedLineColumn();
        if (column != stock::DocColumn::Item && column != stock::DocColumn::ItemName)
            return false;
        n47::ShowingErrors([this] { gridSpace(); });
        return true;
    });
}

void TPurchaseReject::gridSpace()
{
    stock::DocModel &doc = model();
    if (!doc.hasHeader() || doc.isDeleted() || doc.db1.fieldByName(u"Posted")->asBoolean())
        return;
    if (!doc.pNewRecord && !access::HasRight(doc.type().screenKey, QStringLiteral("Edit")))
        return;
    data::DataSet &lines = doc.db2;
    if (lines.state() == DataSetState::Browse) {
        if (lines.isEmpty())
            lines.append();
        else
            lines.edit();
    }
    if (lines.state() != DataSetState::Browse)
        selectLineColumn(doc.UnitColumn + 1);
}

void TPurchaseReject::buildFindMenu()
{
    mVID = new QAction(Menu);
    mVID->setObjectName(QStringLiteral("mVID"));
    mVName = new QAction(Menu);
    mVName->setObjectName(QStringLiteral("mVName"));
    Menu->insertActions(mDate, {mVID, mVName});
    for (QAction *a : {mVID, mVName})
        Fx->BiMenuItems().AddMenuItem(a);
    n47::TxMenuItemRec rec;
    for (auto [index, english, arabic] : {std::tuple{0, "Reject no.", "رقم المرتجع"},
                                          std::tuple{1, "Reject Date", "تاريخ المرتجع"},
                                          std::tuple{2, "Vendor Code.", "كود المورد"},
                                          std::tuple{3, "Vendor name", "اسم المورد"}}) {
        Fx->BiMenuItems().GetMenuItemRec(index, rec);
        rec.CapE = QString::fromUtf8(english);
        rec.CapA = QString::fromUtf8(arabic);
        Fx->BiMenuItems().SetMenuItemRec(index, rec);
    }
    // The return's own finding replaces the frame's.
    Menu->disconnect(this);
    connect(Menu, &QMenu::triggered, this, &TPurchaseReject::find);
}

void TPurchaseReject::find(QAction *action)
{
    stock::DocModel &doc = model();
    const QString title = m_rules.msg(PRejMsg::GoTo);
    n47::ShowingErrors([&] {
        if (action == mID) {
            int id = doc.currentTransId();
            if (dialogs::AskForInteger(title, m_rules.msg(PRejMsg::FindById), id, 1, 2147483647))
                doc.findById(id);
        } else if (action == mVID || action == mVName) {
            const bool byCode = action == mVID;
            QString text;
            if (dialogs::AskForText(
                    title,
                    m_rules.msg(byCode ? PRejMsg::FindByVendorCode : PRejMsg::FindByVendorName),
                    text, false)) {
                if (byCode)
                    m_rules.findByVendorCode(text);
                else
                    m_rules.findByVendorName(text);
            }
        } else if (action == mDate) {
            QDate date = n47::IntToDate(
                doc.hasHeader() ? doc.db1.fieldByName(u"Trans_date")->asInteger() : 0);
            if (dialogs::AskForDate(title, m_rules.msg(PRejMsg::FindByDate), date, QDate(),
                                    QDate()))
                doc.findByDate(n47::DateToInt(date));
        }
    });
}

void TPurchaseReject::showHeaderBoxes()
{
    stock::DocModel &doc = model();
    // A blanked store (0: no invoice) shows an empty box, not "0". Reopened data sets have new
    // fields: the box shows the new one once more with its text rule.
    if (data::Field *store = doc.db1.findField(u"Store_id"); store && !store->onGetText) {
        store->onGetText = [](const data::Field &, QString &text, bool) {
            if (text == u"0")
                text.clear();
        };
        xStore_id->SetDataField(xStore_id->DataField());
    }
    const bool fixed = m_rules.invoiceFixed();
    btnPickInvoice->setEnabled(!fixed);
    xSerial_id->setReadOnly(fixed);
    const int invoice = doc.hasHeader() ? doc.db1.fieldByName(u"Serial_id")->asInteger() : 0;
    if (!xSerial_id->hasFocus() || invoice == 0)
        xSerial_id->setText(invoice > 0 ? QString::number(invoice) : QString());
    xVendor_Code->setText(m_rules.vendorCode());
    xVendorName->setText(m_rules.vendorName());
}

bool TPurchaseReject::invoiceKey(int key, const QString &text)
{
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return
        || key == Qt::Key_Enter || key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up
        || key == Qt::Key_Down || key == Qt::Key_Escape)
        return false;
    // Once a line exists the return stays on its invoice.
    if (m_rules.invoiceFixed())
        return true;
    if (key == Qt::Key_Space) {
        n47::ShowingErrors([this] { m_rules.pickInvoice(); });
        return true;
    }
    if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
        n47::ShowingErrors([this] { m_rules.clearInvoice(); });
        xSerial_id->clear();
        return true;
    }
    if (text.size() == 1 && text.at(0).isDigit()) {
        // Digits only, read as a number: at most nine of them.
        QString typed = xSerial_id->text() + text;
        if (typed.size() > 9)
            return true;
        n47::ShowingErrors([this, &typed] { m_rules.setInvoiceNumber(typed.toInt()); });
        xSerial_id->setText(typed);
        return true;
    }
    return !text.isEmpty();
}

bool TPurchaseReject::event(QEvent *event)
{
    if (event->type() == QEvent::LayoutDirectionChange && xVendorName)
        xVendorName->setText(m_rules.vendorName());
    return DocScreen::event(event);
}

bool TPurchaseReject::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == xSerial_id && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (invoiceKey(key->key(), key->text()))
            return true;
    }
    return DocScreen::eventFilter(watched, event);
}

void registerPurchaseReject()
{
    const stock::DocType t = PurchaseRejectType();
    access::RegisterProc(t.commandName, [] {
        clientui::OpenScreen(QStringLiteral("PurchaseReject"), QStringLiteral("Purchase_Reject"),
                             clientui::OpenRight::None,
                             [] { return TPurchaseReject::CreateForm(0); });
    });
    access::RegisterScreen(t.screenKey, t.titleE, t.titleA);
}

} // namespace norvane::purchasing
