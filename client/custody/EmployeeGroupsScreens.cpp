/*
 * Builds the groups window and the membership window, and the functions that open them. Each
 * window owns its model: buttons call the model, the model runs its statement and reloads, and the
 * grids show the result through the data sources. In the groups window the sources' signals also
 * lead back to showState(), which enables the member buttons to match. A double click or a button
 * there opens the membership window for the current group, and the members are read again
 * afterwards. The openers load the model before the window is put in the main area.
 */
#include "client/custody/EmployeeGroupsScreens.h"

#include "client/custody/ScreenWindow.h"

#include "client/foundation/access/Hooks.h"
#include "client/foundation/dialogs/AskFor.h"
#include "client/foundation/dialogs/Pickers.h"
#include "client/foundation/ui/MainArea.h"
#include "client/foundation/ui/ScreenOpener.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/frames/card/CardLabels.h"
#include "client/frames/card/CardToolbar.h"
#include "client/frames/tree/TreeCard.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/Exceptions.h"
#include "library/components/dataaware/DbControls.h"
#include "library/components/widgets/Tk47Buttons.h"
#include "library/components/widgets/Tk47Labels.h"
#include "library/generations/data/grid/N52Grids.h"
#include "library/generations/data/grid/SkinnedDbButtons.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>

namespace norvane::custody {

using frames::card::Button;
using frames::card::CardLabels;
using frames::card::runCardStep;
using frames::tree::treeButton;

namespace {

const QString GroupsForm = QStringLiteral("GroupsList");
const QString MembershipForm = QStringLiteral("GroupEdit");

// One column with a field and a title for each language. The label is looked up under the
// "column." prefix, so "Name" takes the text "column.Name". The column is returned so that a
// caller can adjust it further, as the Name_a column does with its alignment.
n47::Tk47Column *addColumn(n47::TsDBGridMod *grid, const CardLabels &labels, const QString &fieldA,
                           const QString &fieldE, const QString &label, int width)
{
    n47::Tk47Column *c = grid->Columns().Add();
    c->_BiDiField()->SetFieldName_a(fieldA);
    c->_BiDiField()->SetFieldName_e(fieldE);
    c->Title()->SetCaption_a(labels.arabic(QStringLiteral("column.") + label));
    c->Title()->SetCaption_e(labels.english(QStringLiteral("column.") + label));
    c->SetWidth(width);
    return c;
}

// A read-only list of employees: number and name by language, several rows selectable.
n47::TsDBGridMod *employeesGrid(QWidget *window, const char *name, const CardLabels &labels,
                                data::DataSource *source)
{
    auto *grid = new n47::TsDBGridMod(window);
    grid->setObjectName(QString::fromLatin1(name));
    // Row and multiple selection are added to the grid's own options, and editing is masked out
    // last.
    grid->SetOptions((grid->Options() | n47::dgRowSelect | n47::dgMultiSelect) & ~n47::dgEditing);
    grid->SetReadonly(true);
    addColumn(grid, labels, QStringLiteral("Emp_id"), QStringLiteral("Emp_id"),
              QStringLiteral("Emp_id"), 80);
    addColumn(grid, labels, QStringLiteral("Name_a"), QStringLiteral("Name_e"),
              QStringLiteral("Name"), 240);
    grid->SetDataSource(source);
    return grid;
}

// The width of a grid shared among its columns in these parts, whenever the grid is resized.
class ShareWidth : public QObject
{
public:
    // The grid is the parent, so the sharer is deleted with it and needs no owner; callers can
    // drop the pointer.
    ShareWidth(n47::TsDBGridMod *grid, QList<int> parts)
        : QObject(grid), m_grid(grid), m_parts(std::move(parts))
    {
        grid->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() != QEvent::Resize)
            return false;
        // The parts are relative and must not add up to 0, as their sum is the divisor. With 660
        // to share, the parts 6, 30 and 30 (66 in all) give 60, 300 and 300. Division drops
        // fractions: 101 shared as 10 and 30 gives 25 and 75, leaving 1 unused.
        int total = 0;
        for (int p : m_parts)
            total += p;
        const int width = m_grid->width() - 4 - m_grid->verticalHeader()->width();
        // Stops at the shorter of the two, so a grid with fewer columns than parts is not read
        // past its end.
        for (int i = 0; i < m_parts.size() && i < m_grid->Columns().Count(); ++i)
            m_grid->Columns().Items(i)->SetWidth(width * m_parts.at(i) / total);
        // The event is only observed: false lets the grid handle its own resize.
        return false;
    }

private:
    n47::TsDBGridMod *m_grid;
    QList<int> m_parts;
};

// With nothing selected this is an empty list, which join() and leave() take as the current row.
QList<qint64> chosenEmployees(n47::TsDBGridMod *grid)
{
    return employeesAt(*grid->DataSet(), grid->SelectedDataRows());
}

} // namespace

// ---- groups screen

TGroupsList::TGroupsList(QWidget *parent) : QWidget(parent)
{
    setObjectName(GroupsForm);
    const CardLabels &labels = CardLabels::of(GroupsListModel::ScreenKey);
    QVBoxLayout *layout = screenWindow(this, GroupsListModel::ScreenKey);

    const auto made = frames::card::buildCardToolbar(
        this, layout, {Button::Save, Button::Cancel, Button::Add, Button::Del, Button::Close},
        frames::card::Esc::CancelsFirst, &m_model.groupsSource());
    // Kept by object name, because showState() looks its buttons up by name.
    for (auto it = made.begin(); it != made.end(); ++it)
        m_buttons.insert(it.value()->objectName(), it.value());
    auto *del = made.value(int(Button::Del));
    // A closed or empty list is left alone; otherwise deleteRecord() sets off the model's
    // handlers, which check the right and send the delete.
    del->SetOnClick([this] {
        runCardStep([this] {
            if (m_model.groups().isActive() && !m_model.groups().isEmpty())
                m_model.groups().deleteRecord();
        });
    });
    // The toolbar is found as the layout's last item, so this has to come before anything else is
    // added to the layout.
    auto *bar = qobject_cast<QBoxLayout *>(layout->itemAt(layout->count() - 1)->layout());
    auto *emps = treeButton(this, bar, labels, "btn_Emps", {}, [this] { openMembership(); });
    m_buttons.insert(emps->objectName(), emps);

    G = new n47::TsDBGridMod(this);
    G->setObjectName(QStringLiteral("G"));
    G->SetOptions(G->Options() | n47::dgEditing);
    addColumn(G, labels, QStringLiteral("Group_id"), QStringLiteral("Group_id"),
              QStringLiteral("Group_id"), 60);
    // Both names in both languages, each under its own title.
    addColumn(G, labels, QStringLiteral("Name_a"), QStringLiteral("Name_a"),
              QStringLiteral("Name_a"), 220)
        ->_BiDiField()
        ->SetAlign_e(Qt::AlignRight);
    addColumn(G, labels, QStringLiteral("Name_e"), QStringLiteral("Name_e"),
              QStringLiteral("Name_e"), 220);
    G->SetDataSource(&m_model.groupsSource());
    new ShareWidth(G, {6, 30, 30});
    connect(G, &QAbstractItemView::doubleClicked, this, [this] { openMembership(); });
    layout->addWidget(G, 1);

    auto *title = new n47::Tk47Label(this);
    title->setCaptionA(labels.arabic(QStringLiteral("members")));
    title->setCaptionE(labels.english(QStringLiteral("members")));
    layout->addWidget(title);
    auto *members = new QHBoxLayout;
    layout->addLayout(members);
    auto *memberBar = new QHBoxLayout;
    const auto memberButton = [&](const char *name, const QKeySequence &key,
                                  std::function<void()> work) {
        // The work is copied into the click handler, as the parameter is gone by the time of a
        // click. showState() follows each action, so the buttons match the list it left.
        m_buttons.insert(QString::fromLatin1(name),
                         treeButton(this, memberBar, labels, name, key, [this, work] {
                             work();
                             showState();
                         }));
    };
    memberButton("btn_Add2", Qt::Key_F4, [this] {
        // Called before the picker opens and before addMember() reads the group's number, which an
        // unfinished edit could still change.
        m_model.groups().checkBrowseMode();
        m_model.addMember(dialogs::PickEmployeeIdText());
    });
    memberButton("btn_Del2", Qt::CTRL | Qt::Key_Delete, [this] { m_model.removeMember(); });
    memberButton("btn_DelAll", {}, [this] { m_model.removeAllMembers(); });
    memberButton("btn_Jump", Qt::Key_F5, [this] {
        // The texts come from the Group_Edit screen, whose message table serves the members' lists
        // of both windows.
        const auto &t = clientui::ScreenTexts::of(GroupEditModel::ScreenKey);
        QString typed;
        if (dialogs::AskForText(t.message(int(MembersMsg::JumpCaption)),
                                t.message(int(MembersMsg::EmpNo)), typed, false))
            jumpTo(typed);
    });
    memberBar->addStretch();
    layout->addLayout(memberBar);
    G2 = employeesGrid(this, "G2", labels, &m_model.membersSource());
    G2->setMinimumHeight(140);
    members->addWidget(G2, 1);

    // Connected only now that all the buttons exist, since showState() uses the pointers it looks
    // up without testing them. The members' source reports on three signals because a reload can
    // empty or fill the list without a click.
    for (auto signal : {&data::DataSource::dataSetChanged, &data::DataSource::scrolled,
                        &data::DataSource::stateChanged})
        connect(&m_model.membersSource(), signal, this, &TGroupsList::showState);
    connect(&m_model.groupsSource(), &data::DataSource::stateChanged, this,
            &TGroupsList::showState);
    resize(QSize(620, 520));
}

void TGroupsList::showState()
{
    // Leaving and jumping need a member, joining needs only a group: a group without members has
    // btn_Add2 enabled and the other three disabled.
    const bool members = m_model.members().isActive() && !m_model.members().isEmpty();
    for (const char *name : {"btn_Del2", "btn_DelAll", "btn_Jump"})
        m_buttons.value(QString::fromLatin1(name))->setEnabled(members);
    m_buttons.value(QStringLiteral("btn_Add2"))->setEnabled(m_model.currentGroup() > 0);
}

void TGroupsList::jumpTo(const QString &typed)
{
    // locateMember() raises an error for a number it does not find, so the call is made as a card
    // step.
    runCardStep([&] { m_model.locateMember(typed); });
}

void TGroupsList::openMembership()
{
    runCardStep([this] {
        // Comes before the group's number and names are read, so that they are not taken from a
        // row still being edited.
        m_model.groups().checkBrowseMode();
        if (m_model.currentGroup() == 0)
            return;
        const data::DataSet &groups = m_model.groups();
        OpenGroupEmployeesScreen(m_model.currentGroup(),
                                 groups.fieldByName(QStringLiteral("Name_a"))->asString(),
                                 groups.fieldByName(QStringLiteral("Name_e"))->asString());
        // The membership window has a model and lists of its own, so this window's members must be
        // read again to show what changed there.
        m_model.reloadMembers();
    });
}

void TGroupsList::keyReleaseEvent(QKeyEvent *event)
{
    // Esc closes the window unless a group is being inserted or edited.
    if (event->key() == Qt::Key_Escape) {
        if (m_model.groups().state() == data::DataSetState::Browse)
            close();
        // Esc stops here even when the window stays open; it is not handed to QWidget, which would
        // pass it on to the parent.
        return;
    }
    QWidget::keyReleaseEvent(event);
}

// ---- membership screen

TGroupEdit::TGroupEdit(int group, QWidget *parent) : QWidget(parent), m_model(group)
{
    setObjectName(MembershipForm);
    const CardLabels &labels = CardLabels::of(GroupEditModel::ScreenKey);
    QVBoxLayout *layout = screenWindow(this, GroupEditModel::ScreenKey);

    auto *bar = new QHBoxLayout;
    layout->addLayout(bar);
    const auto action = [&](const char *name, const QKeySequence &key,
                            std::function<void()> work) {
        m_buttons.insert(QString::fromLatin1(name),
                         treeButton(this, bar, labels, name, key, work));
    };
    // The rows chosen are let go once they moved.
    action("btn_Add", Qt::Key_F4, [this] {
        // The selection is a set of row positions, and join() reloads the list under them. It is
        // therefore read before the move and cleared after it, or the same positions could stand
        // for other employees.
        m_model.join(chosenEmployees(G1));
        G1->clearSelection();
    });
    // Ignores the selection: everyone without a group joins.
    action("btn_AddAll", Qt::SHIFT | Qt::Key_F4, [this] { m_model.joinAll(); });
    action("btn_Del", Qt::CTRL | Qt::Key_Delete, [this] {
        m_model.leave(chosenEmployees(G2));
        G2->clearSelection();
    });
    action("btn_DelAll", {}, [this] { m_model.leaveAll(); });
    bar->addStretch();
    action("btn_Close", Qt::Key_Escape, [this] { close(); });

    // The group's name, above its members.
    m_name = new n47::Tk47Label(this);
    m_name->setObjectName(QStringLiteral("GroupName"));
    layout->addWidget(m_name);

    auto *lists = new QHBoxLayout;
    layout->addLayout(lists, 1);
    // Both halves of the window are built alike. The tuples hold the addresses of G1 and G2, so
    // the loop stores each new grid in its member, where the button handlers find it at a click.
    for (const auto &[grid, source, caption] :
         {std::tuple{&G1, &m_model.withoutGroupSource(), "withoutGroup"},
          std::tuple{&G2, &m_model.membersSource(), "members"}}) {
        auto *column = new QVBoxLayout;
        auto *title = new n47::Tk47Label(this);
        title->setCaptionA(labels.arabic(QString::fromLatin1(caption)));
        title->setCaptionE(labels.english(QString::fromLatin1(caption)));
        column->addWidget(title);
        *grid = employeesGrid(this, grid == &G1 ? "G1" : "G2", labels, source);
        new ShareWidth(*grid, {10, 30});
        column->addWidget(*grid, 1);
        lists->addLayout(column, 1);
    }
    resize(QSize(640, 460));
}

// Only the label changes; the group whose members are listed was fixed when the window was built.
void TGroupEdit::showName(const QString &nameA, const QString &nameE)
{
    m_name->setCaptionA(nameA);
    m_name->setCaptionE(nameE);
}

// ---- openers

TGroupsList *OpenEmployeeGroupsScreen()
{
    // The result is null when no window of this type comes back, so callers must allow for that.
    return qobject_cast<TGroupsList *>(clientui::OpenScreen(
        GroupsForm, GroupsListModel::ScreenKey, clientui::OpenRight::Silent, []() -> QWidget * {
            auto *screen = new TGroupsList;
            // The model is opened before the window joins the main area. If the groups cannot be
            // read, the window is still owned here, so it is deleted and null is returned instead.
            if (!screen->model().open()) {
                delete screen;
                return nullptr;
            }
            clientui::AddToMainArea(screen);
            return screen;
        }));
}

TGroupEdit *OpenGroupEmployeesScreen(int group, const QString &nameA, const QString &nameE)
{
    // The group and its names are captured by value, so the function that builds the window does
    // not depend on the caller's variables.
    return qobject_cast<TGroupEdit *>(
        clientui::OpenScreen(MembershipForm, GroupEditModel::ScreenKey,
                             clientui::OpenRight::Silent, [group, nameA, nameE]() -> QWidget * {
                                 auto *screen = new TGroupEdit(group);
                                 screen->showName(nameA, nameE);
                                 // Only the list of employees without a group decides here; a
                                 // failure to read the members alone still lets the window open.
                                 if (!screen->model().open()) {
                                     delete screen;
                                     return nullptr;
                                 }
                                 clientui::AddToMainArea(screen);
                                 return screen;
                             }));
}

void installEmployeeGroups()
{
    access::registerOpenEmployeeGroups([] { OpenEmployeeGroupsScreen(); });
}

// The grids go before the model whose data sets they show: a window closed while visible
// still repaints them on the way out.
TGroupsList::~TGroupsList()
{
    // Left to Qt, the children would be deleted in the QWidget destructor, which runs after
    // m_model is already destroyed. Direct children are enough, as each one deletes its own, and
    // deleting a nested widget twice is avoided.
    qDeleteAll(findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
}

// The grids go before the model whose data sets they show: a window closed while visible
// still repaints them on the way out.
TGroupEdit::~TGroupEdit()
{
    // The same order as in the groups window: this body runs while m_model still exists, the base
    // destructor only after it is gone.
    qDeleteAll(findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
}

} // namespace norvane::custody

#include "moc_EmployeeGroupsScreens.cpp"
