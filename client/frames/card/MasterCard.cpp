/*
 * Builds the window of a master record card from a MasterScreen description and binds it to a
 * MasterCardModel, which supplies the data sources, the rules and the SQL. The constructor lays
 * out caption, toolbar and body, then loads the texts, and lets the form open through a hook that
 * loads the record and can cancel. Deletes, refreshes, operations and picks go through run, so
 * their errors are shown in one way. In return the model's signals enable boxes, set the detail
 * title and close the window. Boxes are registered by field name as they are built, and later
 * steps find them by that name.
 */
#include "client/frames/card/MasterCard.h"

#include "client/foundation/dialogs/AskFor.h"
#include "client/foundation/dialogs/ListFillers.h"
#include "client/foundation/dialogs/Pickers.h"
#include "client/foundation/ui/MainArea.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/frames/card/CardLabels.h"
#include "client/frames/card/CardToolbar.h"
#include "client/frames/card/MasterRules.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/Exceptions.h"
#include "library/components/dataaware/DbControls.h"
#include "library/components/dataaware/DbMemo.h"
#include "library/components/dataaware/DbLists.h"
#include "library/components/widgets/N47Boxes.h"
#include "library/components/widgets/Tk47Buttons.h"
#include "library/components/widgets/Tk47Form.h"
#include "library/components/widgets/Tk47Labels.h"
#include "library/generations/data/grid/N52Grids.h"
#include "library/generations/data/msgholder/Tk52MsgHolder.h"
#include "library/generations/data/grid/SkinnedDbButtons.h"
#include "library/generations/data/skins/SkinnedControls.h"
#include "platform/ui/FormKeys.h"

#include <QAction>
#include <QBoxLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <limits>
#include <tuple>

namespace norvane::frames::card {

namespace {

// Space without Shift, Ctrl or Alt in a box runs the action instead of typing a blank.
class SpaceOpens : public QObject
{
public:
    // The box is the parent, so Qt deletes the filter together with the box and the caller need
    // not keep the pointer.
    SpaceOpens(QWidget *box, std::function<void()> action)
        : QObject(box), m_action(std::move(action))
    {
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(e);
        const auto mods = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
        // Other modifiers, such as the keypad flag, are masked out and do not stop the action.
        // Returning false hands the key on to the box.
        if (key->key() != Qt::Key_Space || (key->modifiers() & mods))
            return false;
        m_action();
        return true;
    }

private:
    std::function<void()> m_action;
};

} // namespace

// m_model is ready before the body runs, so buildToolbar and buildBody can already hand its
// sources and rules to the widgets they make.
MasterCard::MasterCard(const MasterScreen &screen, const QVariant &requestedKey, QWidget *parent)
    : QWidget(parent), m_model(screen, this), m_requestedKey(requestedKey)
{
    setObjectName(screen.formName);
    // Closing also destroys the card, so a pointer to it held elsewhere is dead after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    const clientui::ScreenTexts &texts = clientui::ScreenTexts::of(screen.texts);

    auto *layout = new QVBoxLayout(this);
    auto *band = new ts::TsGradientPanelMod(this);
    band->setObjectName(QStringLiteral("pnlCaption"));
    band->setCaptionA(texts.captionA().trimmed());
    band->setCaptionE(texts.captionE().trimmed());
    band->setMinimumHeight(32);
    layout->addWidget(band);
    buildToolbar(layout);
    layout->addWidget(buildBody(), 1);

    Fx = new n47::Tk47Form(this);
    Msg1 = new n52::Tk52MsgHolder(this);
    Msg1->setObjectName(QStringLiteral("Msg1"));
    texts.loadInto(*Fx, Msg1); // caption, messages, and the list's SQL as Msg1 item 1
    // The position is saved for each card, the size only where the screen asks for it.
    Fx->SetOptions(n47::FoSavePosition | (screen.rememberSize ? n47::FoSaveSize : 0));
    // A load that answers false cancels the opening, and then no focus is set either. The zero
    // timer puts the focus off until control is back in the event loop; it is bound to this card,
    // so it is dropped if the card is deleted first.
    Fx->BeforeOpen = [this](QObject *, bool &cancel) {
        cancel = !m_model.load(m_requestedKey);
        if (!cancel)
            QTimer::singleShot(0, this, &MasterCard::focusActivationBox);
    };
    Fx->Loaded();

    connect(&m_model, &MasterCardModel::boxesChanged, this, &MasterCard::showBoxStates);
    // Answers from the widgets' own modified flags, which can be set before the text has reached
    // the record. One flagged edit or memo is enough; check boxes and drop lists are passed over.
    m_model.typedInBoxes = [this] {
        for (QWidget *box : std::as_const(m_boxes)) {
            const auto *edit = qobject_cast<const QLineEdit *>(box);
            const auto *memo = qobject_cast<const QPlainTextEdit *>(box);
            if ((edit && edit->isModified()) || (memo && memo->document()->isModified()))
                return true;
        }
        return false;
    };
    // Closed once the cancel has run to its end.
    connect(&m_model, &MasterCardModel::closeRequested, this,
            [this] { QTimer::singleShot(0, this, &QWidget::close); });
    // The braced list needs member pointers of one type, so a signal with other parameters cannot
    // join this loop and has to be connected by itself.
    for (auto signal : {&data::DataSource::dataSetChanged, &data::DataSource::scrolled})
        connect(&m_model.source(), signal, this, &MasterCard::showDetailTitle);
    connect(&m_model.source(), &data::DataSource::recordChanged, this,
            &MasterCard::showDetailTitle);
    // Opens at 560 by 420 or larger, each side judged alone: a minimum hint of 700 by 300 gives
    // 700 by 420.
    resize(minimumSizeHint().expandedTo(QSize(560, 420)));
    // A card without a parent is handed to the main area; with a parent, its place is the caller's
    // business.
    if (!parent)
        clientui::AddToMainArea(this);
}

// Members are destroyed before the QWidget base class deletes its children, so without this step
// m_model would be gone while the widgets still stand. Only direct children are deleted here, as
// each takes its own children with it; deleting those by hand too would free them twice.
MasterCard::~MasterCard()
{
    // The grid and the boxes go before the model whose fields they show: a card closed while
    // visible still repaints them on the way out.
    qDeleteAll(findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
}

// ---- toolbar and find menu

void MasterCard::buildToolbar(QBoxLayout *into)
{
    // The screen chooses which buttons exist, so each one is looked up and tested before it gets a
    // handler. Save, Cancel, Add and Close get none here and rely on the data actions given by
    // buildCardToolbar.
    m_buttons = buildCardToolbar(this, into, screen().toolbar, screen().esc, &m_model.source());
    if (auto *del = button(Button::Del))
        del->SetOnClick([this] { run([this] { m_model.deleteCurrent(); }); });
    if (auto *print = button(Button::Print))
        print->SetOnClick([this] { run([this] { m_model.print(); }); });
    if (auto *refresh = button(Button::Refresh))
        refresh->SetOnClick([this] { run([this] { m_model.refresh(); }); });
    if (auto *find = button(Button::Find))
        find->SetOnClick([this] { findClicked(); });

    const CardLabels &texts = CardLabels::of(screen().texts);
    // Adds its row to the same layout straight after the toolbar, so the operations button stands
    // between the toolbar and the body, which the constructor adds later.
    buildOperations(into);
    Menu = new QMenu(this);
    Menu->setObjectName(QStringLiteral("Menu"));
    mID = Menu->addAction(texts.text(QStringLiteral("mID")), this, [this] { askCode(); });
    mID->setObjectName(QStringLiteral("mID"));
    mName = Menu->addAction(texts.text(QStringLiteral("mName")), this, [this] { askName(); });
    mName->setObjectName(QStringLiteral("mName"));
    if (auto *go = button(Button::Goto)) {
        go->SetOnClick([this] { gotoClicked(); });
        // These two styles leave a choice between code and name, which the menu offers through mID
        // and mName; gotoClicked itself does nothing for them.
        if (screen().find == FindStyle::CodeOrName || screen().find == FindStyle::NumberOrName)
            go->setPopupMenu(Menu);
    }
}

// The operations button and its menu, usable while a stored record is shown.
void MasterCard::buildOperations(QBoxLayout *into)
{
    // The rules decide whether the button exists at all: with an empty list neither button nor row
    // is made, and no signal is connected.
    const QStringList operations = m_model.rules().operations();
    if (operations.isEmpty())
        return;
    const CardLabels &texts = CardLabels::of(screen().texts);
    m_operations = dialogs::DialogButton(this, "btnOperations",
                                         texts.arabic(QStringLiteral("ops.Operations")),
                                         texts.english(QStringLiteral("ops.Operations")));
    auto *menu = new QMenu(m_operations);
    menu->setObjectName(QStringLiteral("OperationsMenu"));
    // The operation's name serves as text key, object name and argument to the rules. An operation
    // called Merge would take its caption from ops.Merge, be named opMerge and reach runOperation
    // as Merge.
    for (const QString &name : operations) {
        QAction *a = menu->addAction(texts.text(QStringLiteral("ops.") + name));
        a->setObjectName(QStringLiteral("op") + name);
        // The name is captured by value, since the action fires long after this loop has ended.
        connect(a, &QAction::triggered, this, [this, name] {
            run([&] {
                // The button is switched by the same question, but it is asked again at the moment
                // of choice, so an operation does not start on a record that is not stored.
                if (m_model.isStored())
                    m_model.rules().runOperation(name);
            });
        });
    }
    // The point (0, height) is the button's lower left corner, so the menu drops down beneath it.
    connect(m_operations, &QAbstractButton::clicked, this, [this, menu] {
        menu->popup(m_operations->mapToGlobal(QPoint(0, m_operations->height())));
    });
    auto *row = new QHBoxLayout;
    row->addWidget(m_operations);
    row->addStretch();
    into->addLayout(row);
    // Whether a record is stored can change with the model's boxes or with the data set's state,
    // so both signals ask again.
    const auto enable = [this] { m_operations->setEnabled(m_model.isStored()); };
    connect(&m_model, &MasterCardModel::boxesChanged, this, enable);
    connect(&m_model.source(), &data::DataSource::stateChanged, this, enable);
}

// The find style decides the question: NameOnly asks for a name, NameAnyLang and Number ask for a
// number that starts at the current record's id. The lowest int as minimum means there is no lower
// limit, so zero and negative codes can be asked for too.
void MasterCard::gotoClicked()
{
    if (screen().find == FindStyle::NameOnly)
        askName();
    else if (screen().find == FindStyle::NameAnyLang || screen().find == FindStyle::Number)
        askNumber(screen().msg.gotoCaption, screen().msg.gotoPrompt, m_model.currentId(),
                  std::numeric_limits<int>::min());
}

void MasterCard::findClicked()
{
    // A find screen of the rules takes the place of the name question, and the return keeps the
    // two from opening one after the other.
    if (m_model.rules().findOpensScreen()) {
        run([this] { m_model.rules().openFindScreen(); });
        return;
    }
    askName();
}

// NumberOrName asks for a number that starts at 1 and may not go below 1; other styles take free
// text, so a code may hold letters. Both ways use the same caption and prompt, and nothing is
// searched when the question is given up.
void MasterCard::askCode()
{
    if (screen().find == FindStyle::NumberOrName) {
        askNumber(screen().msg.findCaption, screen().msg.findCodePrompt, 1, 1);
        return;
    }
    QString typed;
    if (dialogs::AskForText(m_model.message(screen().msg.findCaption),
                            m_model.message(screen().msg.findCodePrompt), typed, true))
        findCode(typed);
}

// Shared by the Find button, the menu's mName and the Goto button of a NameOnly screen. Rules that
// pick by name replace the typed question altogether, so findName is not called then.
void MasterCard::askName()
{
    if (m_model.rules().picksByName()) {
        run([this] { m_model.pickByName(); });
        return;
    }
    QString typed;
    if (dialogs::AskForText(m_model.message(screen().msg.findCaption),
                            m_model.message(screen().msg.findNamePrompt), typed, true))
        findName(typed);
}

// The from value is what the question starts with, and min is the lowest number it takes; the
// upper limit is the largest int. The number goes to findNumber only if the question was answered.
void MasterCard::askNumber(int caption, int prompt, int from, int min)
{
    int number = from;
    if (dialogs::AskForInteger(m_model.message(caption), m_model.message(prompt), number, min,
                               std::numeric_limits<int>::max()))
        findNumber(number);
}

// Qt does not support exceptions that escape from a slot into its event loop. runCardStep ends
// them by showing the message, so handlers that can fail pass their work through here.
void MasterCard::run(const std::function<void()> &work)
{
    runCardStep(work);
}

// ---- body: boxes, grid, or both

QWidget *MasterCard::buildBody()
{
    // The card's body is built first and is the whole body when there is no side tree. Otherwise
    // it is made a child of the pair below and stands beside the tree.
    QWidget *body = buildCardBody();
    if (!screen().sideTree)
        return body;
    // The tree of places at the reading start, the card's rows of the chosen node beside it.
    const SideTree &t = *screen().sideTree;
    auto *both = new QWidget(this);
    auto *row = new QHBoxLayout(both);
    row->setContentsMargins(0, 0, 0, 0);
    m_tree = new n47::Tk47dbTreeView(both);
    m_tree->setObjectName(t.treeName);
    // The node and parent fields link the flat rows into a tree. They and the name fields are set
    // before the data source, so the tree knows them when it first meets the rows.
    m_tree->Set_Node_id(t.nodeField);
    m_tree->Set_Parent_id(t.parentField);
    m_tree->Set_NodeText_a(t.nameField);
    m_tree->Set_NodeText_e(t.nameFieldE);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The tree stays between 180 and 260 pixels wide; the card's stretch of 1 gives it the rest of
    // the window.
    m_tree->setMinimumWidth(180);
    m_tree->setMaximumWidth(260);
    m_tree->Set_DataSource(m_model.treeSource());
    row->addWidget(m_tree);
    body->setParent(both);
    row->addWidget(body, 1);
    return both;
}

// Puts grid, boxes and detail rows together in one of four ways: the grid alone, the boxes alone,
// a side list beside the card, or an editable grid beside a titled panel. The grid is built first
// because the later choices test m_grid. A screen must bring boxes or a grid, or there is no body
// to show.
QWidget *MasterCard::buildCardBody()
{
    const QList<CardBox> boxes = screen().boxes ? screen().boxes() : QList<CardBox>();
    if (screen().family == Family::UnitsList || screen().family == Family::ClassesList
        || screen().sideList)
        buildGrid();
    if (boxes.isEmpty())
        return m_grid;
    // One box with a page name is enough to turn the card into tabs; boxes without one then stand
    // above them.
    const bool paged = std::any_of(boxes.cbegin(), boxes.cend(),
                                   [](const CardBox &b) { return !b.page.isEmpty(); });
    QWidget *detail = paged ? buildPages(boxes) : buildBoxes(boxes);
    // A detail grid that names a page is placed by buildPages on a paged card. Here it goes under
    // the boxes, either because it names no page or because the card has no pages.
    if (screen().detail && (!paged || screen().detail->page.isEmpty())) {
        auto *card = new QWidget(this);
        auto *column = new QVBoxLayout(card);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(detail);
        column->addWidget(buildDetail(), 1);
        detail = card;
    }
    if (!m_grid)
        return detail;
    // The grid of all rows beside the current row's details, headed by its name; a side list
    // beside the card as it is.
    auto *both = new QWidget(this);
    auto *row = new QHBoxLayout(both);
    row->setContentsMargins(0, 0, 0, 0);
    // With stretch 0 a side list keeps to its own width and the card takes the spare space; an
    // editable grid and its panel share it equally.
    row->addWidget(m_grid, screen().sideList ? 0 : 1);
    if (screen().sideList) {
        row->addWidget(detail, 1);
        return both;
    }
    auto *panel = new QWidget(both);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    // Only this layout has a title, which is why showDetailTitle tests for it before writing.
    m_detailTitle = new n47::Tk47Label(panel);
    m_detailTitle->setObjectName(QStringLiteral("lblDetailTitle"));
    QFont bold = m_detailTitle->font();
    bold.setBold(true);
    m_detailTitle->setFont(bold);
    column->addWidget(m_detailTitle);
    column->addWidget(detail, 1);
    row->addWidget(panel, 1);
    return both;
}

// The boxes without a page above the pages; each page holds its boxes, and the detail and
// shown grids placed on it.
QWidget *MasterCard::buildPages(const QList<CardBox> &boxes)
{
    // Pages come in the order in which the boxes first name them: boxes on Main, none, Extra and
    // Main give the pages Main and Extra and one box on top. Only box pages are gathered here, so
    // a detail or shown grid has to name one of them to be placed.
    QStringList pages;
    QList<CardBox> top;
    for (const CardBox &b : boxes) {
        if (b.page.isEmpty())
            top << b;
        else if (!pages.contains(b.page))
            pages << b.page;
    }
    auto *panel = new QWidget(this);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    if (!top.isEmpty())
        column->addWidget(buildBoxes(top));
    m_pages = new QTabWidget(panel);
    m_pages->setObjectName(QStringLiteral("Pages"));
    for (const QString &name : pages) {
        auto *page = new QWidget(m_pages);
        page->setObjectName(QStringLiteral("page") + name);
        auto *inside = new QVBoxLayout(page);
        QList<CardBox> own;
        for (const CardBox &b : boxes)
            if (b.page == name)
                own << b;
        // True when the detail grid or at least one shown grid belongs on this page, which decides
        // how the boxes are laid out.
        const bool withGrid =
            (screen().detail && screen().detail->page == name)
            || std::any_of(m_model.shownGrids().cbegin(), m_model.shownGrids().cend(),
                           [&name](const ShownGrid &g) { return g.page == name; });
        if (withGrid && own.size() > 3) {
            // Beside a grid the boxes stand in two columns, so that the grid shows rows.
            auto *columns = new QWidget(page);
            auto *pair = new QHBoxLayout(columns);
            pair->setContentsMargins(0, 0, 0, 0);
            // Rounds up, so the first column takes the odd box: 5 boxes split into 3 and 2, 4 into
            // 2 and 2. With 3 or fewer the boxes stay in one column.
            const qsizetype half = (own.size() + 1) / 2;
            pair->addWidget(buildBoxes(own.mid(0, half)));
            pair->addWidget(buildBoxes(own.mid(half)));
            inside->addWidget(columns);
        } else {
            inside->addWidget(buildBoxes(own));
        }
        if (screen().detail && screen().detail->page == name)
            inside->addWidget(buildDetail(), 1);
        // Runs over indexes because buildShownGrid needs the number to fetch both the description
        // and the matching source from the model.
        for (int i = 0; i < m_model.shownGrids().size(); ++i)
            if (m_model.shownGrids().at(i).page == name)
                inside->addWidget(buildShownGrid(i), 1);
        // The tab is added without a title; titlePages fills them all in once the rules' own pages
        // have been added too.
        m_pages->addTab(page, QString());
    }
    for (const QString &name : m_model.rules().ownPages()) {
        QWidget *page = m_model.rules().buildPage(name, m_pages);
        // titlePages cuts the text key out of this object name, so the page must bear it whatever
        // name buildPage gave it.
        page->setObjectName(QStringLiteral("page") + name);
        m_pages->addTab(page, QString());
        // The list has to keep the same order as the tabs, since an index found in it is used
        // below as a tab index.
        pages << name;
    }
    titlePages();
    // Ctrl+Tab and Ctrl+Shift+Tab turn the pages from anywhere in the card, as a tab widget
    // does for its own focus: in the side list or a box of the top the focus is outside it.
    ui::addFormKeyHandler(m_pages, [this](QKeyEvent *e) {
        const Qt::KeyboardModifiers mods =
            e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        const bool next = e->key() == Qt::Key_Tab && mods == Qt::ControlModifier;
        // Qt usually reports Tab with Shift as Key_Backtab, so both key codes are accepted for the
        // way back.
        const bool prior = (e->key() == Qt::Key_Backtab || e->key() == Qt::Key_Tab)
                           && mods == (Qt::ControlModifier | Qt::ShiftModifier);
        // Returning false leaves the key to others, also when there is no second page to turn to.
        if ((!next && !prior) || m_pages->count() < 2)
            return false;
        const int count = m_pages->count();
        // Turns in a ring. With 3 pages, forward from 2 gives (2 + 1) % 3 = 0, and back from 0
        // gives (0 + 2) % 3 = 2. Adding count - 1 instead of subtracting 1 keeps the sum from
        // going negative, where % would answer -1.
        m_pages->setCurrentIndex((m_pages->currentIndex() + (next ? 1 : count - 1)) % count);
        return true;
    });
    // indexOf answers -1 for a name that is not among the pages, and the tab widget then keeps the
    // page it shows.
    if (const qsizetype first = pages.indexOf(m_model.rules().firstPage()); first >= 0)
        m_pages->setCurrentIndex(int(first));
    column->addWidget(m_pages, 1);
    return panel;
}

// The pages' titles in the language the card is shown in.
void MasterCard::titlePages()
{
    // Also called on a change of direction, when a card without pages has nothing to title.
    if (!m_pages)
        return;
    const CardLabels &texts = CardLabels::of(screen().texts);
    const bool arabic = layoutDirection() == Qt::RightToLeft;
    for (int i = 0; i < m_pages->count(); ++i) {
        // The four letters of the prefix are cut off and the rest becomes the key: pageMain gives
        // Main and so page.Main.
        const QString key =
            QStringLiteral("page.") + m_pages->widget(i)->objectName().mid(4); // after "page"
        m_pages->setTabText(i, arabic ? texts.arabic(key) : texts.english(key));
    }
}

// The card takes its language from the layout direction, so a change of direction is treated as a
// change of language. Tab titles hold one plain text and must be written again; the model is told
// so that it can follow.
void MasterCard::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange) {
        titlePages();
        m_model.languageChanged();
    }
}

// Builds a grid that selects whole rows, from the description at this index; shownSource must be
// asked with the same index, or columns and rows would not belong together.
QWidget *MasterCard::buildShownGrid(int index)
{
    const ShownGrid &g = m_model.shownGrids().at(index);
    const CardLabels &texts = CardLabels::of(screen().texts);
    auto *grid = new n47::TsDBGridMod(this);
    grid->setObjectName(g.gridName);
    grid->SetOptions(grid->Options() | n47::dgRowSelect);
    for (const QString &field : g.fields) {
        n47::Tk47Column *c = grid->Columns().Add();
        // Both languages show the same field and only the titles differ. A title's key joins grid
        // and field, so a grid named Rates with a field Price reads Rates.Price.
        c->_BiDiField()->SetFieldName_a(field);
        c->_BiDiField()->SetFieldName_e(field);
        c->Title()->SetCaption_a(texts.arabic(g.name + u'.' + field));
        c->Title()->SetCaption_e(texts.english(g.name + u'.' + field));
        c->SetWidth(field == g.fields.first() ? 50 : 100);
    }
    grid->SetDataSource(m_model.shownSource(index));
    grid->setMinimumHeight(120);
    return grid;
}

// The column of what a detail row chooses: read-only, chosen through the rules' picker by Space
// or F2 on it, or by a double click.
void MasterCard::buildDetailPick(const DetailGrid &d, const CardLabels &texts)
{
    n47::Tk47Column *c = m_detailGrid->Columns().Add();
    c->_BiDiField()->SetFieldName_a(d.pickNameA);
    c->_BiDiField()->SetFieldName_e(d.pickNameE);
    c->Title()->SetCaption_a(texts.arabic(QStringLiteral("detail.") + d.pickNameA));
    c->Title()->SetCaption_e(texts.english(QStringLiteral("detail.") + d.pickNameA));
    c->SetReadonly(true);
    c->SetWidth(180);
    // DataColumn turns a column of the view into its place among the grid's columns. The picked
    // column is number 0 because it is added first, so this method has to run before buildDetail
    // adds the column for typing.
    const auto onPick = [this](int viewColumn) {
        return m_detailGrid->DataColumn(viewColumn) == 0;
    };
    const auto pick = [this] { run([this] { m_model.pickDetail(); }); };
    // An open cell editor takes the focus away from the grid, so hasFocus is false then and Space
    // is typed as usual. A held modifier or another column also leaves the key to the next
    // handler.
    ui::addFormKeyHandler(m_detailGrid, [this, onPick, pick](QKeyEvent *e) {
        if (!m_detailGrid->hasFocus() || (e->key() != Qt::Key_Space && e->key() != Qt::Key_F2)
            || e->modifiers() != Qt::NoModifier || !onPick(m_detailGrid->currentIndex().column()))
            return false;
        pick();
        return true;
    });
    connect(m_detailGrid, &QAbstractItemView::doubleClicked, this,
            [onPick, pick](const QModelIndex &index) {
                if (onPick(index.column()))
                    pick();
            });
}

// The detail rows under the boxes: a title, the grid of the one column and its own buttons.
QWidget *MasterCard::buildDetail()
{
    // Reads the optional without a test, so callers must make sure that the screen has a detail
    // grid.
    const DetailGrid &d = *screen().detail;
    const CardLabels &texts = CardLabels::of(screen().texts);
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pnlDetail"));
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    auto *title = new n47::Tk47Label(panel);
    title->setCaptionA(texts.arabic(QStringLiteral("detail.title")));
    title->setCaptionE(texts.english(QStringLiteral("detail.title")));
    column->addWidget(title);
    auto *row = new QHBoxLayout;
    m_detailGrid = new n47::TsDBGridMod(panel);
    m_detailGrid->setObjectName(d.gridName);
    m_detailGrid->SetOptions(m_detailGrid->Options() | n47::dgEditing);
    // Must come before the next column is added: the pick handlers know their column by its index
    // 0.
    if (!d.pickNameA.isEmpty())
        buildDetailPick(d, texts);
    n47::Tk47Column *c = m_detailGrid->Columns().Add();
    c->_BiDiField()->SetFieldName_a(d.field);
    c->_BiDiField()->SetFieldName_e(d.field);
    c->Title()->SetCaption_a(texts.arabic(QStringLiteral("detail.") + d.field));
    c->Title()->SetCaption_e(texts.english(QStringLiteral("detail.") + d.field));
    c->SetWidth(240);
    m_detailGrid->SetDataSource(m_model.detailSource());
    m_detailGrid->setMinimumHeight(120);
    row->addWidget(m_detailGrid, 1);
    auto *buttons = new QVBoxLayout;
    // The actions below keep this pointer. The data set is the model's, and the card's destructor
    // deletes the buttons before the model goes.
    data::DataSet *rows = m_model.detail();
    const std::tuple<const char *, QString, QString, std::function<void()>> actions[] = {
        {"btnDetailAdd", QStringLiteral("إضافة"), QStringLiteral("Add"),
         [rows] { rows->append(); }},
        {"btnDetailDel", QStringLiteral("حذف"), QStringLiteral("Delete"),
         [rows] {
             // An inactive or empty set has no row to delete.
             if (rows->isActive() && !rows->isEmpty())
                 rows->deleteRecord();
         }},
        {"btnDetailSave", QStringLiteral("حفظ"), QStringLiteral("Save"),
         [rows] {
             // In Browse there is no pending change, so Save does nothing then.
             if (rows->state() != data::DataSetState::Browse)
                 rows->post();
         }},
        {"btnDetailCancel", QStringLiteral("إلغاء"), QStringLiteral("Cancel"),
         [rows] { rows->cancel(); }},
    };
    for (const auto &[name, arabic, english, action] : actions) {
        auto *b = dialogs::DialogButton(panel, name, arabic, english);
        // The action is copied into the slot, since the array it comes from ends with this method.
        connect(b, &QAbstractButton::clicked, this, [this, action] { run(action); });
        buttons->addWidget(b);
    }
    buttons->addStretch();
    row->addLayout(buttons);
    column->addLayout(row, 1);
    return panel;
}

// Builds one of two grids. A side list, named GList, selects whole rows and serves to move between
// records; otherwise the grid is named G and is edited in place. Selecting several rows is added
// where the rules ask for it.
void MasterCard::buildGrid()
{
    const CardLabels &texts = CardLabels::of(screen().texts);
    const bool side = screen().sideList;
    m_grid = new n47::TsDBGridMod(this);
    m_grid->setObjectName(side ? QStringLiteral("GList") : QStringLiteral("G"));
    m_grid->SetOptions(m_grid->Options() | (side ? n47::dgRowSelect : n47::dgEditing)
                       | (m_model.rules().multiSelect() ? n47::dgMultiSelect : 0));
    // Key and name come first in both forms, and the minimum width further down counts on that
    // when it reads columns 0 and 1. The English name gets a column of its own only in the
    // editable grid.
    QStringList fields{screen().keyField, screen().nameField};
    if (!side)
        fields << screen().nameFieldE;
    if (screen().family == Family::ClassesList)
        fields << QStringLiteral("Disc");
    for (const QString &name : fields) {
        n47::Tk47Column *c = m_grid->Columns().Add();
        c->_BiDiField()->SetFieldName_a(name);
        // The side list's one name column shows the English name in English, where there is
        // one.
        const bool english = side && name == screen().nameField && !screen().nameFieldE.isEmpty();
        c->_BiDiField()->SetFieldName_e(english ? screen().nameFieldE : name);
        c->Title()->SetCaption_a(texts.arabic(QStringLiteral("column.") + name));
        c->Title()->SetCaption_e(texts.english(QStringLiteral("column.") + name));
        // A side list gives 80 to the key and 130 to the name, so with the 40 added below its
        // minimum width is 80 + 130 + 40 = 250.
        c->SetWidth(name == screen().keyField ? (side ? 80 : 60) : name == u"Disc" ? 60 : 130);
        if (name == screen().nameField && !side) // Arabic names on their reading side
            c->_BiDiField()->SetAlign_e(Qt::AlignRight);
    }
    // A side list is never narrower than its columns, the row marker and a scroll bar.
    if (side)
        m_grid->setMinimumWidth(m_grid->Columns().Items(0)->Width()
                                + m_grid->Columns().Items(1)->Width() + 40);
    // The boxes are bound to this same source, so moving to another row in the grid also changes
    // the record they show.
    m_grid->SetDataSource(&m_model.source());
}

// Lays the boxes out in one grid, with an inner grid for those that hang on a check box. A group
// takes the row where its first box stands, and later boxes of the same check box join it there
// even if others come between.
QWidget *MasterCard::buildBoxes(const QList<CardBox> &boxes)
{
    auto *page = new QWidget(this);
    auto *form = new QGridLayout(page);
    // Boxes enabled by a check box sit in one group per check box, which it enables.
    QHash<QString, QGridLayout *> groups;
    QHash<QString, int> groupRows;
    int row = 0;
    for (const CardBox &b : boxes) {
        if (b.enabledBy.isEmpty()) {
            addBox(b, form, row++);
            continue;
        }
        QGridLayout *group = groups.value(b.enabledBy);
        if (!group) {
            auto *frame = new QWidget(page);
            frame->setObjectName(QStringLiteral("grp") + b.enabledBy);
            group = new QGridLayout(frame);
            group->setContentsMargins(16, 0, 0, 0);
            groups.insert(b.enabledBy, group);
            // The frame spans the caption and control columns, because the group has two such
            // columns of its own inside.
            form->addWidget(frame, row++, 0, 1, 2);
            // The check box is found only once addBox has registered it, so a screen must list it
            // before the first box it enables. Otherwise the frame is left without its link.
            if (auto *check = qobject_cast<n47::Tk47dbCheckBox *>(box(b.enabledBy)))
                check->setControl(frame);
        }
        // A check box not met before starts at row 0, as the hash makes a missing entry 0; the
        // count then moves on for the next box.
        addBox(b, group, groupRows[b.enabledBy]++);
    }
    // The empty row after the last box takes the spare height, so the boxes stay together at the
    // top.
    form->setRowStretch(row, 1);
    form->setColumnStretch(2, 1); // spare width right of the boxes (left in Arabic)
    return page;
}

// Makes the control for one box, binds it to its field, puts it in column 1 of the given row and
// registers it. Check boxes carry their own caption; the other kinds get a label in column 0.
QWidget *MasterCard::addBox(const CardBox &b, QGridLayout *form, int row)
{
    const CardLabels &texts = CardLabels::of(screen().texts);
    const QString label = QStringLiteral("label.") + b.field;
    data::DataSource *source = &m_model.source();
    QWidget *control = nullptr;
    switch (b.kind) {
    case BoxKind::Check:
    case BoxKind::ReadOnlyCheck:
    case BoxKind::HiddenCheck: {
        auto *check = new n47::Tk47dbCheckBox(form->parentWidget());
        check->setCaptionA(texts.arabic(label));
        check->setCaptionE(texts.english(label));
        check->SetValueChecked(QStringLiteral("1;True"));
        check->SetValueUnchecked(QStringLiteral("0"));
        check->SetReadonly(b.kind == BoxKind::ReadOnlyCheck);
        check->SetDataSource(source);
        check->SetDataField(b.field);
        check->setMinimumHeight(22);
        // A hidden check box is still built, bound and registered, so it can go on enabling a
        // group without being seen.
        check->setVisible(b.kind != BoxKind::HiddenCheck);
        form->addWidget(check, row, 1);
        control = check;
        break;
    }
    case BoxKind::Memo: {
        auto *memo = new n47::Tk47dbMemo(form->parentWidget());
        memo->SetDataSource(source);
        memo->SetDataField(b.field);
        memo->SetMaxLength(b.maxLength);
        memo->setMaximumHeight(60);
        control = memo;
        break;
    }
    case BoxKind::DropList: {
        auto *list = new n47::Tk47dbFixedDropList(form->parentWidget());
        list->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        list->setMaximumWidth(360);
        // The query is looked up under the field's name with the drop list suffix. The list is
        // filled before it is bound, so the record's value meets entries that are already there.
        dialogs::FillDbDropList(*list, m_model.sql(b.field + CardSql::DropListSuffix),
                                QStringLiteral("Item_id"), QStringLiteral("NameA"),
                                QStringLiteral("NameE"));
        list->Set_DataSource(source);
        list->Set_DataField(b.field);
        control = list;
        // With a number box the list goes into a shared cell, which takes the place in the form
        // that the list alone would have had.
        if (!b.numberBox.isEmpty())
            form->addWidget(numberCell(list, b), row, 1);
        break;
    }
    case BoxKind::Edit:
    case BoxKind::Shown:
    case BoxKind::Date:
    case BoxKind::Picked: {
        auto *edit = new n47::Tk47dbEdit(form->parentWidget());
        edit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Short fields get a narrow box: a length of 5 gives 90 pixels, while 6, or 0 for no
        // limit, gives 360.
        edit->setMaximumWidth(b.maxLength > 0 && b.maxLength <= 5 ? 90 : 360);
        edit->SetDataSource(source);
        edit->SetDataField(b.field);
        if (b.maxLength > 0)
            edit->setMaxLength(b.maxLength);
        if (b.kind == BoxKind::Shown)
            edit->setReadOnly(true);
        installKeyFilter(edit, b.filter);
        if (b.capitals) {
            // textEdited follows typing but not setText, so the handler does not set itself off.
            // setText moves the cursor to the end, so its place is kept and put back; otherwise
            // typing in the middle of a word would jump.
            connect(edit, &QLineEdit::textEdited, edit, [edit](const QString &text) {
                const int at = edit->cursorPosition();
                edit->setText(text.toUpper());
                edit->setCursorPosition(at);
            });
        }
        control = edit;
        if (b.kind == BoxKind::Picked) {
            form->addWidget(pickedCell(edit, b.field), row, 1);
        } else if (b.kind == BoxKind::Date) {
            // The calendar puts the class into edit with the chosen date; Cancel changes nothing.
            auto *cell = new QWidget(form->parentWidget());
            auto *line = new QHBoxLayout(cell);
            line->setContentsMargins(0, 0, 0, 0);
            edit->setParent(cell);
            line->addWidget(edit, 1);
            auto *pick = new QPushButton(QStringLiteral("..."), cell);
            pick->setObjectName(QStringLiteral("btnPick") + b.field);
            pick->setFixedWidth(28);
            line->addWidget(pick);
            // The field name is copied, as the box description is only borrowed and may be gone by
            // the time of the click.
            connect(pick, &QPushButton::clicked, this, [this, field = b.field] {
                run([&] {
                    data::DataSet &db = m_model.dataSet();
                    // Without a current record there is nothing to put the date into, so the
                    // calendar does not open.
                    if (!db.isActive() || db.isEmpty())
                        return;
                    const int date = dialogs::PickDate(false, 0);
                    if (date == 0)
                        return;
                    // Only a record in Browse has to be put into edit; one that is already being
                    // edited or added keeps its state and its other changes.
                    if (db.state() == data::DataSetState::Browse)
                        db.edit();
                    m_model.field(field)->setAsInteger(date);
                });
            });
            form->addWidget(cell, row, 1);
        }
        break;
    }
    }
    control->setObjectName(QStringLiteral("ed") + b.field);
    // Check boxes and shared cells have filled this place already. Adding the bare control again
    // would pull it out of its cell, away from its button or number box.
    if (!form->itemAtPosition(row, 1))
        form->addWidget(control, row, 1);
    if (b.kind != BoxKind::Check && b.kind != BoxKind::ReadOnlyCheck
        && b.kind != BoxKind::HiddenCheck) {
        auto *caption = new n47::Tk47Label(form->parentWidget());
        caption->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
        caption->setCaptionA(texts.arabic(label));
        caption->setCaptionE(texts.english(label));
        form->addWidget(caption, row, 0);
    }
    // The key is in lower case, so a lookup has to lower the name as well. If two boxes show the
    // same field, the later one replaces the earlier in this table.
    m_boxes.insert(b.field.toLower(), control);
    return control;
}

// A drop list after its number edit, both on the list's field. The number is written as it is
// typed, so the list shows its entry at once; a number no entry has leaves the list blank.
QWidget *MasterCard::numberCell(QWidget *list, const CardBox &b)
{
    // The cell takes over the list's parent and the list moves into the cell; the caller then
    // places the cell in the form.
    auto *cell = new QWidget(list->parentWidget());
    auto *line = new QHBoxLayout(cell);
    line->setContentsMargins(0, 0, 0, 0);
    auto *number = new n47::Tk47dbEdit(cell);
    number->setObjectName(b.numberBox);
    number->setFixedWidth(60);
    number->SetDataSource(&m_model.source());
    number->SetDataField(b.field);
    // textEdited follows only the user's typing, so a number shown from the record is not written
    // straight back to it.
    connect(number, &QLineEdit::textEdited, number, [number] { number->UpdateRecord(); });
    line->addWidget(number);
    list->setParent(cell);
    line->addWidget(list, 1);
    return cell;
}

// A key box with its picker: the button beside it ("btnPick" and the field without "_id"), or
// Space without Shift, Ctrl or Alt in the box; a chosen key puts the record into edit.
QWidget *MasterCard::pickedCell(QLineEdit *edit, const QString &field)
{
    auto *cell = new QWidget(edit->parentWidget());
    auto *line = new QHBoxLayout(cell);
    line->setContentsMargins(0, 0, 0, 0);
    edit->setParent(cell);
    line->addWidget(edit, 1);
    auto *pick = new QPushButton(QStringLiteral("..."), cell);
    QString name = field;
    // The suffix is dropped whatever its case, so Place_id and Place_ID both give btnPickPlace.
    name.remove(QStringLiteral("_id"), Qt::CaseInsensitive);
    pick->setObjectName(QStringLiteral("btnPick") + name);
    pick->setFixedWidth(28);
    line->addWidget(pick);
    connect(pick, &QPushButton::clicked, this, [this, field] { pickInto(field); });
    new SpaceOpens(edit, [this, field] { pickInto(field); });
    return cell;
}

// Asks the rules for a key and writes it to the field. An answer of 0 or less means nothing was
// chosen, and since edit comes only after that test, giving up leaves the record as it was.
void MasterCard::pickInto(const QString &field)
{
    run([&] {
        data::DataSet &db = m_model.dataSet();
        if (!db.isActive())
            return;
        const int chosen = m_model.rules().pick(field);
        if (chosen <= 0)
            return;
        if (db.state() == data::DataSetState::Browse)
            db.edit();
        m_model.field(field)->setAsInteger(chosen);
    });
}

// ---- states the rules decide

void MasterCard::showBoxStates()
{
    // Touches only the boxes the model has a state for; the others stay as they are, and a state
    // for a field without a box is skipped.
    const QHash<QString, bool> &states = m_model.boxStates();
    for (auto it = states.cbegin(); it != states.cend(); ++it) {
        if (QWidget *w = box(it.key()))
            w->setEnabled(it.value());
    }
    // A scrolling view paints its cells on the viewport, so that is what has to be repainted for
    // the rows to follow the new states.
    if (m_grid)
        m_grid->viewport()->update();
}

void MasterCard::showDetailTitle()
{
    if (!m_detailTitle)
        return;
    const bool arabic = layoutDirection() == Qt::RightToLeft;
    // The name is read in the language of the layout direction, and a field that is not found
    // leaves the title empty.
    const data::Field *name = m_model.field(arabic ? screen().nameField : screen().nameFieldE);
    m_detailTitle->setText(name ? name->asString() : QString());
}

// Runs from the timer set when the record has loaded. A screen that names no existing box leaves
// the focus where it is.
void MasterCard::focusActivationBox()
{
    if (QWidget *w = box(screen().activationFocus))
        n47::FocusOnControl(w);
}

} // namespace norvane::frames::card

#include "moc_MasterCard.cpp"
