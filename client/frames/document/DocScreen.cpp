#include "client/frames/document/DocScreen.h"

#include "client/foundation/dialogs/AskFor.h"
#include "client/foundation/dialogs/ListFillers.h"
#include "client/foundation/dialogs/Pickers.h"
#include "client/foundation/theme/FormRestyle.h"
#include "client/foundation/ui/ClientUtilities.h"
#include "client/foundation/ui/DateDisplay.h"
#include "client/foundation/ui/MainArea.h"
#include "client/foundation/ui/RightRefusals.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/frames/document/DocKeys.h"
#include "client/frames/document/DocumentLines.h"
#include "common/settings/SetupRecord.h"
#include "common/shared/DateFormats.h"
#include "common/shared/FieldNames.h"
#include "library/components/core/BiDi.h"
#include "library/components/dataaware/DbControls.h"
#include "library/components/dataaware/DbMemo.h"
#include "library/components/dataaware/FieldLink.h"
#include "library/components/dates/IntDates.h"
#include "library/components/widgets/N47Boxes.h"
#include "library/components/widgets/Tk47Form.h"
#include "library/components/widgets/Tk47Labels.h"
#include "library/generations/data/grid/N52Grids.h"
#include "library/generations/data/grid/SkinnedDbButtons.h"
#include "library/generations/data/msgholder/Tk52MsgHolder.h"
#include "platform/ui/FormKeys.h"
#include "platform/ui/Prompt.h"

#include <QApplication>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStyle>
#include <QTextDocument>

#include <algorithm>
#include <vector>

namespace norvane::frames::document {

// The header row of the purchase and sales totals.
constexpr int TotalsRow = 3;

using data::DataSetState;

namespace {

// The remarks memo: the field's text shown, typed text written back before a post.
// The kit's edits and drop lists have a fixed width; one given another minimum or maximum
// afterwards (setMaximumWidth(60), setMinimumWidth(180)) holds a minimum above its maximum.
// The widget is then as wide as its minimum, but a right-to-left layout places it by its
// maximum at the right edge of its cell, so it runs over the control to its right and hides
// its own text or that control's. Such a widget keeps the width it is shown with, its minimum,
// in both directions.
void settleWidthConflicts(QWidget *form)
{
    for (QWidget *w : form->findChildren<QWidget *>())
        if (w->maximumWidth() < w->minimumWidth())
            w->setMaximumWidth(w->minimumWidth());
}

// The layout item is the widget or holds it.
bool holds(QLayoutItem *item, const QWidget *widget)
{
    if (item->widget())
        return item->widget() == widget || item->widget()->isAncestorOf(widget);
    if (QLayout *inner = item->layout()) {
        for (int i = 0; i < inner->count(); ++i)
            if (holds(inner->itemAt(i), widget))
                return true;
    }
    return false;
}

} // namespace

n47::TsDBSpeedButtonMod *DocScreen::toolButton(QWidget *bar, const char *name,
                                               const QString &english, const QString &arabic,
                                               const QKeySequence &key, data::DataSource *source,
                                               n47::TxActionType action,
                                               n47::TxEnabledWhenType enabled)
{
    auto *b = new n47::TsDBSpeedButtonMod(bar);
    b->setObjectName(QLatin1String(name));
    b->setCaptionE(english);
    b->setCaptionA(arabic);
    if (!key.isEmpty())
        b->setHotKey(key);
    b->Set_DataSource(source);
    b->Set_DataAction(action);
    b->Set_EnabledWhen(enabled);
    bar->layout()->addWidget(b);
    return b;
}

void DocScreen::placeBeforeStretch(QWidget *bar, QWidget *widget)
{
    auto *row = static_cast<QBoxLayout *>(bar->layout());
    row->removeWidget(widget);
    for (int i = 0; i < row->count(); ++i) {
        if (row->itemAt(i)->spacerItem()) {
            row->insertWidget(i, widget);
            return;
        }
    }
    row->addWidget(widget);
}

void showAsDate(data::Field *f)
{
    clientui::ShowAsDate(f);
}

DocScreen::DocScreen(DocType type, int transId, DocView view)
    : DocScreen(std::make_unique<DocModel>(std::move(type), transId), std::move(view))
{}

DocScreen::DocScreen(std::unique_ptr<DocModel> model, DocView view)
    : m_model(std::move(model)), m_view(std::move(view))
{
    const DocType &t = m_model->type();
    setObjectName(t.commandName);
    setAttribute(Qt::WA_DeleteOnClose);
    Fx = new n47::Tk47Form(this);
    Fx->SetOptions(n47::FoAutoCenter | n47::FoSavePosition | n47::FoAutoFree);
    Msg1 = new n52::Tk52MsgHolder(this);
    Msg1->setObjectName(QStringLiteral("Msg1"));
    clientui::ScreenTexts::of(t.textTable).loadInto(*Fx, Msg1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    FormCap = new n47::Tk47Panel(this);
    FormCap->setObjectName(QStringLiteral("FormCap"));
    FormCap->setCaptionE(t.titleE);
    FormCap->setCaptionA(t.titleA);
    FormCap->setMinimumHeight(28);
    layout->addWidget(FormCap);

    Toolbar2 = new n47::Tk47Panel(this);
    Toolbar = new n47::Tk47Panel(this);
    for (n47::Tk47Panel *bar : {Toolbar2, Toolbar}) {
        bar->setCaptionA(QString());
        bar->setCaptionE(QString());
    }
    buildLineToolbar();
    buildHeaderToolbar();
    layout->addWidget(Toolbar);
    buildHeader();
    layout->addWidget(PA);
    Status = new n47::Tk47Panel(this);
    Status->setObjectName(QStringLiteral("Status"));
    Status->setCaptionE(QStringLiteral("Deleted transaction"));
    Status->setCaptionA(QStringLiteral("سند ملغي"));
    Status->setFixedHeight(0);
    layout->addWidget(Status);
    layout->addWidget(Toolbar2);
    buildGrid();
    layout->addWidget(G, 1);
    installDocKeys(*this);

    connect(m_model.get(), &DocModel::headerShown, this, &DocScreen::showHeaderState);
    connect(m_model.get(), &DocModel::totalsChanged, this, &DocScreen::showTotals);
    // The line's stock figure follows each save and deletion of a line, as it follows a move.
    connect(m_model.get(), &DocModel::totalsChanged, this, [this] {
        if (lblCurItemLedger && m_model->lines())
            m_model->lines()->lineShown(*m_model);
    });
    connect(m_model.get(), &DocModel::closeRequested, this, &QWidget::close, Qt::QueuedConnection);
    connect(m_model.get(), &DocModel::selectColumn, this, &DocScreen::selectLineColumn);
    connect(m_model.get(), &DocModel::focusStore, this, [this] { xStoreName_->setFocus(); });
    // A new header is typed from its first box, unless it was saved at once (its lines come
    // next, and have the keyboard already).
    connect(m_model.get(), &DocModel::headerStarted, this, [this] {
        if (m_model->db1.state() != data::DataSetState::Insert)
            return;
        if (QWidget *first = headerEdge(true))
            first->setFocus(Qt::OtherFocusReason);
    });
    connect(m_model.get(), &DocModel::focusHeaderField, this, [this](const QString &field) {
        for (n47::Tk47dbEdit *edit : PA->findChildren<n47::Tk47dbEdit *>())
            if (edit->DataField().compare(field, Qt::CaseInsensitive) == 0)
                edit->setFocus();
    });

    Fx->BeforeOpen = [this](QObject *, bool &cancel) {
        theme::RestyleForm(this, true);
        // The screen's own controls are made by now too.
        settleWidthConflicts(this);
        dialogs::FillDbDropList(*xStoreName_, m_model->sqlText(QStringLiteral("StoreList")),
                                QStringLiteral("Store_id"), QStringLiteral("NameA"),
                                QStringLiteral("NameE"));
        cancel = !m_model->open();
    };
    Fx->OnCloseQuery = [this](bool &canClose) { canClose = mayDropTyped(true); };
    Fx->OnClose = [this] { m_model->closing(); };
    Fx->Loaded();

    if (QMdiArea *area = clientui::MainMdiArea()) {
        QMdiSubWindow *sub = area->addSubWindow(this);
        sub->setAttribute(Qt::WA_DeleteOnClose);
    }
}

DocScreen::~DocScreen() = default;

void DocScreen::buildLineToolbar()
{
    Toolbar2->setObjectName(QStringLiteral("Toolbar2"));
    auto *row = new QHBoxLayout(Toolbar2);
    row->setContentsMargins(2, 2, 2, 2);
    data::DataSource *ds2 = &m_model->ds2;
    btnAdd2 =
        toolButton(Toolbar2, "btnAdd2", QStringLiteral("Add line"), QStringLiteral("إضافة سطر"),
                   QKeySequence(Qt::Key_F4), ds2, n47::atAdd, n47::txBrowsing);
    btnSave2 =
        toolButton(Toolbar2, "btnSave2", QStringLiteral("Save line"), QStringLiteral("حفظ السطر"),
                   QKeySequence(Qt::Key_F12), ds2, n47::atSave, n47::txEditing);
    btnCancel2 = toolButton(Toolbar2, "btnCancel2", QStringLiteral("Cancel line"),
                            QStringLiteral("إهمال السطر"), QKeySequence(), ds2, n47::atCancel,
                            n47::txEditing);
    btnDel2 = toolButton(Toolbar2, "btnDel2", QStringLiteral("Delete line"),
                         QStringLiteral("حذف السطر"), QKeySequence(Qt::CTRL | Qt::Key_Delete), ds2,
                         n47::atDelete, n47::txBrowsingNotEmpty);
    row->addStretch();
    // A line added by the button or its key is typed next: the keyboard goes to it, from the
    // header or the toolbar where the click left it.
    connect(btnAdd2, &QAbstractButton::clicked, this, [this] {
        if (m_model->db2.state() == DataSetState::Insert && G->isVisible()
            && !G->isAncestorOf(QApplication::focusWidget()))
            G->setFocus(Qt::OtherFocusReason);
    });
    if (DocumentLines *lines = m_model->lines())
        lines->buildLineToolbar(*this);
}

void DocScreen::buildHeaderToolbar()
{
    Toolbar->setObjectName(QStringLiteral("Toolbar"));
    auto *row = new QHBoxLayout(Toolbar);
    row->setContentsMargins(2, 2, 2, 2);
    data::DataSource *ds1 = &m_model->ds1;
    btnAdd = toolButton(Toolbar, "btnAdd", QStringLiteral("Add"), QStringLiteral("إضافة"),
                        QKeySequence(Qt::Key_F4), ds1, n47::atUserOnClick, n47::txBrowsing);
    btnAdd->SetOnClick([this] {
        if (!m_view.addNeedsLines || !m_model->hasHeader() || m_model->hasLines())
            m_model->addDocument();
    });
    btnSave = toolButton(Toolbar, "btnSave", QStringLiteral("Save"), QStringLiteral("حفظ"),
                         QKeySequence(Qt::Key_F12), ds1, n47::atSave, n47::txEditing);
    btnCancel = toolButton(Toolbar, "btnCancel", QStringLiteral("Cancel"), QStringLiteral("إهمال"),
                           QKeySequence(Qt::Key_Escape), ds1, n47::atCancel, n47::txEditing);
    // A new document the clerk typed on is dropped by Cancel only once he agrees.
    btnCancel->Set_DataAction(n47::atUserOnClick);
    btnCancel->SetOnClick([this] { m_model->cancelHeader(headerBoxTyped()); });
    btnDel = toolButton(Toolbar, "btnDel", QStringLiteral("Delete"), QStringLiteral("حذف"),
                        QKeySequence(Qt::CTRL | Qt::Key_Delete), ds1, n47::atUserOnClick,
                        n47::txBrowsingNotEmpty);
    btnDel->SetOnClick([this] { m_model->deleteDocument(); });
    btnPrint =
        toolButton(Toolbar, "btnPrint", QStringLiteral("Print"), QStringLiteral("طباعة"),
                   QKeySequence(Qt::Key_F10), ds1, n47::atUserOnClick, n47::txBrowsingNotEmpty);
    btnPrint->SetOnClick([this] {
        const DocType &t = m_model->type();
        if (t.print && m_model->hasHeader()) {
            const data::Field *store = m_model->db1.findField(fld::Store_id);
            t.print(store ? store->asInteger() : 0, m_model->currentTransId());
        }
    });
    btnGoto = toolButton(Toolbar, "btnGoto", QStringLiteral("Find"), QStringLiteral("بحث"),
                         QKeySequence(Qt::Key_F5), ds1, n47::atUserOnClick, n47::txBrowsing);
    Menu = new QMenu(this);
    Menu->setObjectName(QStringLiteral("Menu"));
    mID = Menu->addAction(QString());
    mID->setObjectName(QStringLiteral("mID"));
    mDate = Menu->addAction(QString());
    mDate->setObjectName(QStringLiteral("mDate"));
    Fx->BiMenuItems().AddMenuItem(mID);
    Fx->BiMenuItems().AddMenuItem(mDate);
    setFindCaptions({{"Trans no.", "رقم السند"}, {"Trans Date", "تاريخ السند"}});
    btnGoto->setPopupMenu(Menu);
    connect(Menu, &QMenu::triggered, this, &DocScreen::findDocument);
    btnRefresh =
        toolButton(Toolbar, "btnRefresh", QStringLiteral("Refresh"), QStringLiteral("تحديث"),
                   QKeySequence(Qt::CTRL | Qt::Key_F5), ds1, n47::atUserOnClick, n47::txBrowsing);
    btnRefresh->SetOnClick([this] { m_model->refresh(m_view.refreshListsDeleted); });
    btnFirst =
        toolButton(Toolbar, "btnFirst", QStringLiteral("First"), QStringLiteral("الأول"),
                   QKeySequence(Qt::CTRL | Qt::Key_PageUp), ds1, n47::atFirst, n47::txBrowsing);
    btnPrior = toolButton(Toolbar, "btnPrior", QStringLiteral("Prior"), QStringLiteral("السابق"),
                          QKeySequence(Qt::Key_PageUp), ds1, n47::atPrior, n47::txBrowsing);
    btnNext = toolButton(Toolbar, "btnNext", QStringLiteral("Next"), QStringLiteral("التالى"),
                         QKeySequence(Qt::Key_PageDown), ds1, n47::atNext, n47::txBrowsing);
    btnLast =
        toolButton(Toolbar, "btnLast", QStringLiteral("Last"), QStringLiteral("الأخير"),
                   QKeySequence(Qt::CTRL | Qt::Key_PageDown), ds1, n47::atLast, n47::txBrowsing);
    row->addStretch();
    btnClose = toolButton(Toolbar, "btnClose", QStringLiteral("Exit"), QStringLiteral("خروج"),
                          QKeySequence(Qt::Key_Escape), ds1, n47::atUserOnClick, n47::txAllways);
    btnClose->SetOnClick([this] { close(); });
}

bool DocScreen::mayDropTyped(bool closing)
{
    return m_model->mayDrop(closing, headerBoxTyped());
}

bool DocScreen::headerBoxTyped() const
{
    // Text typed into a box is marked until the box shows a field's value again.
    for (const QLineEdit *box : PA->findChildren<QLineEdit *>())
        if (box->isModified() && !box->isReadOnly())
            return true;
    for (const QPlainTextEdit *box : PA->findChildren<QPlainTextEdit *>())
        if (box->document()->isModified() && !box->isReadOnly())
            return true;
    return false;
}

void DocScreen::setFindCaptions(
    std::initializer_list<std::pair<const char *, const char *>> captions)
{
    n47::TxMenuItemRec rec;
    int index = 0;
    for (const auto &[english, arabic] : captions) {
        Fx->BiMenuItems().GetMenuItemRec(index, rec);
        rec.CapE = QString::fromUtf8(english);
        rec.CapA = QString::fromUtf8(arabic);
        Fx->BiMenuItems().SetMenuItemRec(index++, rec);
    }
}

QList<QAction *> DocScreen::addOwnFindEntries(const QStringList &names,
                                              const std::function<void(QAction *)> &find)
{
    QList<QAction *> entries;
    for (const QString &name : names) {
        auto *entry = new QAction(Menu);
        entry->setObjectName(name);
        entries << entry;
    }
    Menu->insertActions(mDate, entries);
    for (QAction *entry : entries)
        Fx->BiMenuItems().AddMenuItem(entry);
    Menu->disconnect(this);
    connect(Menu, &QMenu::triggered, this, find);
    return entries;
}

void DocScreen::hideTotalsRow()
{
    auto *grid = static_cast<QGridLayout *>(PA->layout());
    for (int column = 0; column < grid->columnCount(); ++column)
        if (QLayoutItem *item = grid->itemAtPosition(TotalsRow, column); item && item->widget())
            item->widget()->hide();
}

void DocScreen::buildHeader()
{
    PA = new n47::Tk47Panel(this);
    PA->setObjectName(QStringLiteral("PA"));
    // A panel of boxes: no caption behind them.
    PA->setCaptionA(QString());
    PA->setCaptionE(QString());
    auto *grid = new QGridLayout(PA);
    data::DataSource *ds1 = &m_model->ds1;
    auto label = [this](const char *english, const char *arabic) {
        auto *l = new n47::Tk47Label(PA);
        l->setCaptionE(QString::fromUtf8(english));
        l->setCaptionA(QString::fromUtf8(arabic));
        return l;
    };
    xStore_id = new n47::Tk47dbEdit(PA);
    xStore_id->setObjectName(QStringLiteral("xStore_id"));
    xStore_id->SetDataSource(ds1);
    xStore_id->SetDataField(QStringLiteral("Store_id"));
    xStore_id->setMaxLength(4);
    xStore_id->setMaximumWidth(60);
    xStoreName_ = new n47::Tk47dbFixedDropList(PA);
    xStoreName_->setObjectName(QStringLiteral("xStoreName_"));
    xStoreName_->Set_DataSource(ds1);
    xStoreName_->Set_DataField(QStringLiteral("Store_id"));
    // Wide enough for a store's name.
    xStoreName_->setMinimumWidth(180);
    xTrans_id = new n47::Tk47dbEdit(PA);
    xTrans_id->setObjectName(QStringLiteral("xTrans_id"));
    xTrans_id->SetDataSource(ds1);
    xTrans_id->SetDataField(QStringLiteral("Trans_id"));
    xTrans_id->setReadOnly(true);
    xTrans_id->setFocusPolicy(Qt::NoFocus);
    xTrans_date = new n47::Tk47dbEdit(PA);
    xTrans_date->setObjectName(QStringLiteral("xTrans_date"));
    xTrans_date->SetDataSource(ds1);
    xTrans_date->SetDataField(QStringLiteral("Trans_date"));
    xTrans_date->setMaxLength(10);
    btnPickDate = new n47::TsDBSpeedButtonMod(PA);
    btnPickDate->setObjectName(QStringLiteral("btnPickDate"));
    btnPickDate->setCaptionE(QStringLiteral("...."));
    btnPickDate->setCaptionA(QStringLiteral("...."));
    btnPickDate->SetOnClick([this] { pickDocumentDate(); });
    auto *remarks = new n47::Tk47dbMemo(PA);
    remarks->SetDataSource(ds1);
    remarks->SetDataField(QStringLiteral("Remarks"));
    xRemarks = remarks;
    xRemarks->setObjectName(QStringLiteral("xRemarks"));
    xRemarks->setMaximumHeight(48);
    // Tab leaves the remarks for the next box; the remarks hold no tab characters.
    xRemarks->setTabChangesFocus(true);
    lbTotalPurchasePrice = new n47::Tk47Label(PA);
    lbTotalPurchasePrice->setObjectName(QStringLiteral("lbTotalPurchasePrice"));
    lbTotalSalesPrice = new n47::Tk47Label(PA);
    lbTotalSalesPrice->setObjectName(QStringLiteral("lbTotalSalesPrice"));

    const DocType &t = m_model->type();
    auto *storeLabel = label("Store", "المستودع");
    grid->addWidget(storeLabel, 0, 0);
    grid->addWidget(xStore_id, 0, 1);
    grid->addWidget(xStoreName_, 0, 2, 1, 2);
    for (QWidget *w : std::initializer_list<QWidget *>{storeLabel, xStore_id, xStoreName_})
        w->setVisible(t.hasStore);
    grid->addWidget(label("Trans no.", "رقم السند"), 0, 4);
    grid->addWidget(xTrans_id, 0, 5);
    grid->addWidget(label("Trans date", "تاريخ السند"), 1, 0);
    auto *date = new QHBoxLayout;
    date->addWidget(xTrans_date);
    date->addWidget(btnPickDate);
    date->addStretch();
    grid->addLayout(date, 1, 1, 1, 2);
    btnPickDate->setMaximumWidth(40);
    xTrans_date->setMaximumWidth(120);
    grid->addWidget(label("Remarks", "ملاحظات"), 2, 0);
    grid->addWidget(xRemarks, 2, 1, 1, 5);
    auto *purchLabel = label("Total Purch. Price", "اجمالى سعر الشراء");
    grid->addWidget(purchLabel, TotalsRow, 0);
    grid->addWidget(lbTotalPurchasePrice, TotalsRow, 1, 1, 2);
    auto *salesLabel = label("Total Sales price", "اجمالى سعر البيع");
    grid->addWidget(salesLabel, TotalsRow, 3);
    grid->addWidget(lbTotalSalesPrice, TotalsRow, 4, 1, 2);
    if (!m_view.totalCaptionE.isEmpty()) {
        // One total of its own: the purchase total's place under the document's caption.
        purchLabel->setCaptionE(m_view.totalCaptionE);
        purchLabel->setCaptionA(m_view.totalCaptionA);
        salesLabel->hide();
        lbTotalSalesPrice->hide();
    }
    grid->setColumnStretch(2, 1);
}

void DocScreen::buildGrid()
{
    G = new n47::TsDBGridMod(this);
    G->setObjectName(QStringLiteral("G"));
    G->SetOptions(n47::dgEditing | n47::dgTitles | n47::dgColumnResize | n47::dgColLines
                  | n47::dgRowLines | n47::dgTabs | n47::dgAlwaysShowSelection
                  | n47::dgConfirmDelete | n47::dgCancelOnExit);
    // Where the lines are short of width, the longer titles take two lines; a text wider than
    // its cell ends in dots.
    G->SetTitlesWrapToFit(true);
    G->Set_TruncationMarks(true);
    // Each column as wide as what it holds; the grid widens it to its title in the language
    // shown. The item's name takes what the others leave (a dozen characters at least, cut
    // with an ellipsis beyond), a unit's name keeps a dozen characters, a date its form in the
    // options, a number a realistic figure (a line's total a digit more than a price) and a
    // code six digits.
    const auto heldWidth = [this](n47::Tk47Column *c) {
        const QString field = c->_BiDiField()->FieldName_e();
        const int dozen = 12 * G->fontMetrics().averageCharWidth();
        if (field.contains(QLatin1String("Name"), Qt::CaseInsensitive)) {
            if (field.contains(QLatin1String("Unit"), Qt::CaseInsensitive))
                return dozen;
            c->Set_AutoSize(true);
            return dozen;
        }
        // The text a cell of the column holds at its widest, with the cell's margins.
        QString held = QStringLiteral("9,999.99");
        if (field.contains(QLatin1String("date"), Qt::CaseInsensitive))
            held = shared::DateIntToText(20281228);
        else if (field.contains(QLatin1String("Total"), Qt::CaseInsensitive)
                 || field.contains(QLatin1String("Gross"), Qt::CaseInsensitive))
            held = QStringLiteral("99,999.99");
        else if (field.contains(QLatin1String("Qty"), Qt::CaseInsensitive)
                 || field == QLatin1String("Disc_b"))
            held = QStringLiteral("1,000");
        else if (field.endsWith(QLatin1String("_id"), Qt::CaseInsensitive)
                 || field.contains(QLatin1String("Serial"), Qt::CaseInsensitive)
                 || field.contains(QLatin1String("code"), Qt::CaseInsensitive))
            held = QStringLiteral("123456");
        return QFontMetrics(c->Font()).horizontalAdvance(held) + 8;
    };
    auto column = [this, &heldWidth](const char *fieldA, const char *fieldE, const char *english,
                                     const char *arabic, bool readOnly = false) {
        n47::Tk47Column *c = G->Columns().Add();
        c->_BiDiField()->SetFieldName_a(QLatin1String(fieldA));
        c->_BiDiField()->SetFieldName_e(QLatin1String(fieldE));
        c->Title()->SetCaption_e(QString::fromUtf8(english));
        c->Title()->SetCaption_a(QString::fromUtf8(arabic));
        c->SetReadonly(readOnly);
        if (const int held = heldWidth(c); held > 0)
            c->Set_LeastWidth(held);
    };
    if (!m_model->type().columns.empty()) {
        const bool dates = m_model->useExpireDate();
        for (const DocGridColumn &c : m_model->type().columns) {
            const QLatin1String field(c.fieldA);
            if (!dates && !c.keptWithoutDates
                && (field == QLatin1String("Batch_id") || field == QLatin1String("Exp_date")))
                continue;
            column(c.fieldA, c.fieldE, c.english, c.arabic, c.readOnly);
        }
    } else {
        column("Item_id", "Item_id", "Item no.", "رقم الصنف");
        column("ItemName_a", "ItemName_e", "Item name", "اسم الصنف", true);
        if (m_model->useExpireDate()) {
            column("Batch_id", "Batch_id", "Batch no.", "رقم الشحنة");
            column("Exp_date", "Exp_date", "Exp. date", "تاريخ الصلاحية");
        }
        column("Unit_id", "Unit_id", "Unit no.", "رقم الوحدة");
        column("UnitName_a", "UnitName_e", "Unit", "الوحدة", true);
        column("Qty", "Qty", "Qty", "الكمية");
        column("Cost", "Cost", "Purch. price", "سعر الشراء");
        column("Price", "Price", "Sales price", "سعر البيع");
        const QByteArray purchTotal = m_model->type().purchTotalField.toLatin1();
        const QByteArray salesTotal = m_model->type().salesTotalField.toLatin1();
        column(purchTotal.constData(), purchTotal.constData(), "Total purch. price",
               "اجمالى سعر الشراء", true);
        column(salesTotal.constData(), salesTotal.constData(), "Total sales price",
               "اجمالى سعر البيع", true);
    }
    // A column's width: what it holds, widened to its title on one line in the language shown
    // (on two lines the title narrows the column back towards what it holds).
    const auto fitTitles = [this] {
        const QHeaderView *header = G->horizontalHeader();
        const int margin = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 2;
        for (int i = 0; i < G->Columns().Count(); ++i) {
            n47::Tk47Column *c = G->Columns().Items(i);
            if (c->_AutoSize() || c->_LeastWidth() <= 0)
                continue;
            const QFontMetrics titles(c->Title()->Font());
            int title = 0;
            for (const QString &line : c->Title()->Caption().split(u'|'))
                title = std::max(title, titles.horizontalAdvance(line));
            c->SetWidth(std::max(c->_LeastWidth(), title + margin));
        }
        G->SetupColumnsWidths();
    };
    fitTitles();
    connect(G, &n47::Tk47CustomDBGrid::languageApplied, this, fitTitles);
    G->SetDataSource(&m_model->ds2);
    G->installEventFilter(this);
    // The grid's form-wide key handler sees Space before the cell editor does.
    ui::addFormKeyHandler(G, [this](QKeyEvent *e) {
        if (!G->hasFocus() && !G->isAncestorOf(QApplication::focusWidget()))
            return false;
        if (tabOutOfGrid(e))
            return true;
        const bool taken = e->key() == Qt::Key_Space && e->modifiers() == Qt::NoModifier
                               ? gridSpace()
                               : gridKeyPress(e);
        refocusGrid();
        return taken;
    });
}

int DocScreen::linesWidth() const
{
    const QHeaderView *header = G->horizontalHeader();
    const QFontMetrics titles(header->font());
    const int margin = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 2;
    const int chars = G->fontMetrics().averageCharWidth();
    // The frame, the scroll bar, the record numbers and the few pixels the grid keeps beside
    // its column lines.
    int width = 2 * G->frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, G)
                + (G->_ViewRecordNo() ? G->_ViewRecNoWidth() : 0) + 4;
    for (int i = 0; i < G->Columns().Count(); ++i) {
        n47::Tk47Column *c = G->Columns().Items(i);
        if (!c->Visible())
            continue;
        // The grid line beside each column.
        width += 1;
        const int title = std::max(titles.horizontalAdvance(c->Title()->Caption_e()),
                                   titles.horizontalAdvance(c->Title()->Caption_a()));
        if (c->_AutoSize()) {
            // The room the grid keeps for a shared column's short text and its title.
            const data::Field *f = c->Field();
            const int size = !f ? 16 : f->displayWidth() > 0 ? f->displayWidth() : f->size();
            width += std::max(chars * std::clamp(size, 1, 16), title + margin);
            continue;
        }
        width += std::max(c->Width(), title + margin);
    }
    return width;
}

QSize DocScreen::sizeHint() const
{
    QSize hint = QWidget::sizeHint();
    if (!G || !layout())
        return hint;
    // The row of the grid (with what stands beside it) grows by what the columns need beyond
    // the grid's own hint.
    const int wider = linesWidth() - G->sizeHint().width();
    const QMargins margins = layout()->contentsMargins();
    int row = G->sizeHint().width();
    for (int i = 0; i < layout()->count(); ++i) {
        QLayoutItem *item = layout()->itemAt(i);
        if (holds(item, G)) {
            row = item->sizeHint().width();
            break;
        }
    }
    hint.setWidth(std::max(hint.width(), row + wider + margins.left() + margins.right()));
    const int lines = G->horizontalHeader()->sizeHint().height() + 2 * G->frameWidth()
                      + 12 * G->verticalHeader()->defaultSectionSize()
                      + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, G);
    hint.setHeight(hint.height() + std::max(0, lines - G->sizeHint().height()));
    return hint;
}

void DocScreen::selectLineColumn(int column)
{
    if (column < 0 || column >= G->Columns().Count())
        return;
    const int row = std::max(G->CurrentModelRow(), 0);
    G->setCurrentIndex(G->GridModel()->index(row, G->ModelColumn(column)));
}

QWidget *DocScreen::headerEdge(bool first) const
{
    // The ends of the order Tab walks the header in (orderHeaderTabs), passing over a box that
    // is hidden or disabled now.
    const QList<QPointer<QWidget>> &stops = m_headerStops;
    const auto takes = [this](const QWidget *w) {
        return w && w->isVisibleTo(this) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus);
    };
    if (first) {
        for (const QPointer<QWidget> &w : stops)
            if (takes(w))
                return w;
    } else {
        for (auto it = stops.crbegin(); it != stops.crend(); ++it)
            if (takes(*it))
                return *it;
    }
    return nullptr;
}

bool DocScreen::tabOutOfGrid(const QKeyEvent *event)
{
    const bool back = event->key() == Qt::Key_Backtab
                      || (event->key() == Qt::Key_Tab && (event->modifiers() & Qt::ShiftModifier));
    const bool forth = event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier);
    if ((!back && !forth) || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    // The first column that shows.
    const QHeaderView *header = G->horizontalHeader();
    int firstColumn = -1;
    for (int v = 0; v < header->count() && firstColumn < 0; ++v)
        if (!header->isSectionHidden(header->logicalIndex(v)))
            firstColumn = header->logicalIndex(v);
    // Tab on a line goes on through the cells, to the next line and a new one at the end, as
    // the grid's Enter does; only an empty grid passes it on.
    const QModelIndex current = G->currentIndex();
    const bool atStart = !current.isValid() || current.column() == firstColumn;
    if ((back && !atStart) || (forth && current.isValid()))
        return false;
    // The cell being typed keeps its value, or the keyboard stays with it.
    if (!G->CommitEditor())
        return true;
    QWidget *next = nullptr;
    if (back) {
        next = headerEdge(false);
    } else {
        for (QWidget *w = G->nextInFocusChain(); w && w != G; w = w->nextInFocusChain())
            if (!G->isAncestorOf(w) && w->isVisible() && w->isEnabled()
                && (w->focusPolicy() & Qt::TabFocus)) {
                next = w;
                break;
            }
    }
    if (!next)
        return false;
    next->setFocus(back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    return true;
}

int DocScreen::selectedLineColumn() const
{
    return G->DataColumn(G->currentIndex().column());
}

n47::Tk47Column *DocScreen::lineColumn(const QString &fieldName) const
{
    for (int i = 0; i < G->Columns().Count(); ++i) {
        n47::Tk47Column *c = G->Columns().Items(i);
        if (c->_BiDiField()->FieldName_e().compare(fieldName, Qt::CaseInsensitive) == 0)
            return c;
    }
    return nullptr;
}

n47::Tk47Label *DocScreen::headerLabel(const QString &captionE) const
{
    for (n47::Tk47Label *l : PA->findChildren<n47::Tk47Label *>())
        if (l->captionE() == captionE)
            return l;
    return nullptr;
}

void DocScreen::setVisible(bool visible)
{
    QWidget::setVisible(visible);
    if (QMdiSubWindow *sub = clientui::SubWindowOf(this); sub && visible)
        sub->show();
    // Laid out for the first time: Tab walks the header as it reads.
    if (visible && !m_headerTabsOrdered) {
        m_headerTabsOrdered = true;
        orderHeaderTabs();
    }
}

void DocScreen::orderHeaderTabs()
{
    // The header's boxes and buttons that Tab reaches, each with its place on the panel.
    struct Place {
        QWidget *widget;
        QRect rect;
    };
    std::vector<Place> places;
    m_headerStops.clear();
    for (QWidget *w : PA->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (w->isVisibleTo(PA) && (w->focusPolicy() & Qt::TabFocus))
            places.push_back({w, w->geometry()});
    std::sort(places.begin(), places.end(),
              [](const Place &a, const Place &b) { return a.rect.top() < b.rect.top(); });
    // Rows top to bottom: a widget whose middle lies within the row's height joins the row.
    std::vector<std::vector<Place>> rows;
    for (const Place &p : places) {
        if (rows.empty() || p.rect.center().y() > rows.back().front().rect.bottom())
            rows.emplace_back();
        rows.back().push_back(p);
    }
    // Each row from its leading edge: the left, or the right from right to left.
    const bool rightToLeft = PA->layoutDirection() == Qt::RightToLeft;
    QWidget *previous = nullptr;
    for (std::vector<Place> &row : rows) {
        std::sort(row.begin(), row.end(), [rightToLeft](const Place &a, const Place &b) {
            return rightToLeft ? a.rect.right() > b.rect.right() : a.rect.left() < b.rect.left();
        });
        for (const Place &p : row) {
            if (previous)
                QWidget::setTabOrder(previous, p.widget);
            previous = p.widget;
            m_headerStops << p.widget;
        }
    }
    // The header leads to the lines.
    if (previous)
        QWidget::setTabOrder(previous, G);
}

bool DocScreen::eventFilter(QObject *watched, QEvent *event)
{
    // Entering the grid saves a header being typed: lines sit under a saved header.
    if (watched == G && event->type() == QEvent::FocusIn && !m_model->db1.isEmpty()) {
        if (m_model->db1.isEditing()) {
            try {
                m_model->db1.post();
            } catch (const std::exception &e) {
                if (!ui::isSilentAbort(e))
                    n47::ShowError(QString::fromUtf8(e.what()));
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool DocScreen::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate && m_view.clearZeroStoreOnActivation
        && m_model->db1.isActive() && xStore_id->text() == QLatin1String("0"))
        xStore_id->setText(QString()); // shown blank, not typed blank
    return QWidget::event(event);
}

void DocScreen::refocusGrid()
{
    // A picker the key opened has closed: the keys that follow act in the grid again, also where
    // no window manager gives the screen's window back its activation.
    if (!G->isVisible() || QApplication::activeWindow())
        return;
    activateWindow();
    G->setFocus();
}

bool DocScreen::gridSpace()
{
    DocModel &doc = *m_model;
    if (!m_view.linesTyped)
        return false;
    const bool editRight = doc.pNewRecord || clientui::RequireEditRight(doc.type().screenKey);
    if (!editRight)
        return false;
    // On a deleted or locked document Space does nothing.
    if (doc.linesReadOnly() || (m_view.postedLocksLines && doc.isPosted()))
        return true;
    try {
        return doc.lines() && doc.lines()->gridSpace(*this);
    } catch (const std::exception &e) {
        if (!ui::isSilentAbort(e))
            n47::ShowError(QString::fromUtf8(e.what()));
        return true;
    }
}

bool DocScreen::gridKeyPress(QKeyEvent *event)
{
    DocModel &doc = *m_model;
    const int column = selectedLineColumn();
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (doc.lines() && doc.lines()->gridEnter(*this))
            return true;
        if (column == DocColumn::ItemName) {
            selectLineColumn(DocColumn::Batch);
            return true;
        }
        if (column == doc.UnitColumn + 1) {
            selectLineColumn(column + 1);
            return true;
        }
        return false;
    }
    return doc.lines() && doc.lines()->gridKey(*this, event);
}

void DocScreen::applyZakateRestriction()
{
    if (!shared::SetupData().UseZakateRestriction)
        return;
    btnDel->hide();
    btnDel->setEnabled(false);
    btnDel->setHotKey(QKeySequence());
}

void DocScreen::showHeaderState()
{
    // Reopened data sets have new fields: dates show as dates again, and their boxes, which
    // showed the new field before it had its format, show it once more.
    const QStringList dates = QStringList{QStringLiteral("Trans_date")} + m_view.headerDates;
    for (const QString &date : dates)
        showAsDate(m_model->db1.findField(date));
    for (n47::Tk47dbEdit *edit : PA->findChildren<n47::Tk47dbEdit *>())
        if (dates.contains(edit->DataField(), Qt::CaseInsensitive))
            edit->SetDataField(edit->DataField());
    const bool deleted = m_model->isDeleted();
    const data::Field *serial =
        m_model->hasHeader() ? m_model->db1.findField(fld::Serial_id) : nullptr;
    const bool converted = m_view.serialDisablesLineToolbar && serial && serial->asInteger() > 0;
    Toolbar2->setEnabled(!deleted && !converted
                         && !(m_view.postedDisablesLineToolbar && m_model->isPosted()));
    Status->setFixedHeight(deleted ? 32 : 0);
    G->SetReadonly(deleted || converted);
    showTotals();
}

void DocScreen::showTotals()
{
    showAsDate(m_model->db2.findField(fld::Exp_date));
    lbTotalPurchasePrice->setText(m_model->totalPurch().toString());
    lbTotalSalesPrice->setText(m_model->totalSales().toString());
}

void DocScreen::findDocument(QAction *action)
{
    DocModel &doc = *m_model;
    const QString caption = doc.frameMsg(DocMsg::GoTo);
    if (action == mID) {
        int id = doc.currentTransId();
        if (dialogs::AskForInteger(caption, doc.frameMsg(DocMsg::FindById), id, 1, 2147483647))
            doc.findById(id);
    } else if (action == mDate) {
        int date = doc.hasHeader() ? doc.db1.fieldByName(fld::Trans_date)->asInteger() : 0;
        if (dialogs::AskForListedDate(caption, doc.frameMsg(DocMsg::FindByDate), doc.db1,
                                      fld::Trans_date, date))
            doc.findByDate(date);
    }
}

void DocScreen::pickDocumentDate()
{
    DocModel &doc = *m_model;
    if (!doc.hasHeader())
        return;
    // The document's own refusal (a deleted or converted document) is shown before the
    // frame's silent checks.
    try {
        doc.guard(DocAction::DateChange);
    } catch (const std::exception &e) {
        if (!ui::isSilentAbort(e))
            n47::ShowError(QString::fromUtf8(e.what()));
        return;
    }
    if (!doc.canChangeDate())
        return;
    int date = doc.db1.fieldByName(fld::Trans_date)->asInteger();
    if (dialogs::PickDate(date, false))
        doc.setDocumentDate(date);
}

} // namespace norvane::frames::document

#include "moc_DocScreen.cpp"
