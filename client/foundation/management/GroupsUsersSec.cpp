/*
 * Shows groups and their users as a tree in a window and runs the tasks of a popup menu on the
 * selected entry. The record set m_db is the shared state: Reload fills it and then the tree, rows
 * copies it into plain Row values, and the tasks look up their row there by the id of the current
 * tree item. A row with parent 0 is a group, while a user's row holds the id of its group. Tasks
 * that change something end in Reload, so the tree follows the stored records. Open must succeed
 * before the window is of use, since the constructor loads nothing.
 */
#include "GroupsUsersSec.h"

#include "AskForRange.h"
#include "GroupsUsersSecData.h"
#include "GroupsUsersSecGroup.h"
#include "GroupsUsersSecPicker.h"
#include "GroupsUsersSecUser.h"
#include "UserLog.h"

#include "client/foundation/access/Hooks.h"
#include "client/foundation/access/Registries.h"
#include "client/foundation/access/ServerProxies.h"
#include "client/foundation/dialogs/AskFor.h"
#include "client/foundation/theme/FormRestyle.h"
#include "client/foundation/ui/ScreenOpener.h"
#include "common/shared/FieldNames.h"
#include "library/components/core/BiDi.h"
#include "library/components/widgets/N47Boxes.h"
#include "library/components/widgets/Tk47Buttons.h"
#include "library/components/widgets/Tk47Form.h"
#include "library/components/widgets/Tk47Labels.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace norvane::management {

namespace {

// Both the window opener and screenRight pass this key, so opening and the single tasks are judged
// under the same screen name.
const QString kGroupsScreen = QStringLiteral("Group_Sec");

struct TaskEntry {
    const char *name;
    const char16_t *arabic;
    const char *english;
};

// Both captions are kept as properties because the text set here is only a start: the menu picks
// the caption for the current language each time it is about to show. pickTarget also reads them
// for its question.
QAction *addTaskEntry(QMenu *menu, const TaskEntry &e)
{
    QAction *a = menu->addAction(QLatin1String(e.english));
    a->setObjectName(QLatin1String(e.name));
    a->setProperty("captionA", QString::fromUtf16(e.arabic));
    a->setProperty("captionE", QLatin1String(e.english));
    return a;
}

} // namespace

TGroupsUsersSec::TGroupsUsersSec(QWidget *parent)
    : QWidget(parent), m_db(std::make_unique<data::DataSet>())
{
    setObjectName(QStringLiteral("GroupsUsersSec"));
    // Makes this a window of its own even when a parent is given.
    setWindowFlag(Qt::Window);
    auto *header = HeaderPanel(this, QStringLiteral("المجموعات والمستخدمين"),
                               QStringLiteral("Groups && Users"));

    Tree = new QTreeWidget(this);
    Tree->setObjectName(QStringLiteral("tvUsers"));
    Tree->setHeaderHidden(true);
    Tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    Tree->setEditTriggers(QAbstractItemView::NoEditTriggers);

    TaskMenu = new QMenu(this);
    TaskMenu->setObjectName(QStringLiteral("pmTasks"));
    actAddGroup = addTaskEntry(TaskMenu, {"mnAddGroup", u"اضافة مجموعة", "Add group"});
    actAddUser = addTaskEntry(TaskMenu, {"mnAddUser", u"اضافة مستخدم", "Add user"});
    actDelete = addTaskEntry(TaskMenu, {"mnDelete", u"حذف", "Delete"});
    actModify = addTaskEntry(TaskMenu, {"mnModify", u"تعديل", "Modify"});
    actLog = addTaskEntry(TaskMenu, {"mnLog", u"سجل", "Log"});
    TaskMenu->addSeparator();
    // The captions of the two copy-to-one-user entries double as the confirmation question in
    // pickTarget, so rewording them changes that question too.
    actCopyFlagsAll =
        addTaskEntry(TaskMenu, {"mnCopyFlagsAll", u"نسح صلاحية المستخدم الى كل المستخدمين",
                                "Copy User Permision to all"});
    actCopyFlagsUser =
        addTaskEntry(TaskMenu, {"mnCopyFlagsUser", u"نسخ صلاحية المستخدم الى مستخدم معين",
                                "Copy User Permision to SpecificUser"});
    actCopyScreensAll =
        addTaskEntry(TaskMenu, {"mnCopyScreensAll", u"نسح صلاحية الشاشات الى كل المستخدمين",
                                "Copy User Screen permision to all "});
    actCopyScreensUser =
        addTaskEntry(TaskMenu, {"mnCopyScreensUser", u"نسخ صلاحية الشاشات الى مستخدم معين",
                                "Copy User Screen permision to Specific User"});
    connect(actAddGroup, &QAction::triggered, this, &TGroupsUsersSec::AddGroup);
    connect(actAddUser, &QAction::triggered, this, &TGroupsUsersSec::AddUser);
    connect(actDelete, &QAction::triggered, this, &TGroupsUsersSec::DeleteSelected);
    connect(actModify, &QAction::triggered, this, &TGroupsUsersSec::ModifySelected);
    connect(actLog, &QAction::triggered, this, &TGroupsUsersSec::ShowLog);
    connect(actCopyFlagsAll, &QAction::triggered, this, &TGroupsUsersSec::CopyFlagsToAll);
    connect(actCopyFlagsUser, &QAction::triggered, this, &TGroupsUsersSec::CopyFlagsToUser);
    connect(actCopyScreensAll, &QAction::triggered, this, &TGroupsUsersSec::CopyScreensToAll);
    connect(actCopyScreensUser, &QAction::triggered, this, &TGroupsUsersSec::CopyScreensToUser);

    btnTask =
        dialogs::DialogButton(this, "btnTask", QStringLiteral("مهام"), QStringLiteral("Task"));
    btnClose = dialogs::DialogButton(this, "btnClose", QStringLiteral("إغلاق"),
                                     QStringLiteral("Close"), QKeySequence(Qt::Key_Escape));
    // The menu opens only after PrepareMenu has found a selected row and set which entries are
    // visible. The point (0, height) places it right under the button.
    connect(btnTask, &QAbstractButton::clicked, this, [this] {
        if (PrepareMenu())
            TaskMenu->popup(btnTask->mapToGlobal(QPoint(0, btnTask->height())));
    });
    connect(btnClose, &QAbstractButton::clicked, this, &QWidget::close);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnTask);
    buttons->addStretch();
    buttons->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    // The outer layout has no side margins so that the header spans the full width; the body
    // brings its own.
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(header);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(8, 4, 8, 0);
    body->addWidget(Tree, 1);
    body->addLayout(buttons);
    layout->addLayout(body, 1);
    setMinimumSize(340, 420);

    Fx = new n47::Tk47Form(this);
    Fx->SetOptions(n47::FoAutoCenter | n47::FoSavePosition | n47::FoSaveSize);
    // GetBiMsg looks up the messages of the tasks by these keys, so a new GroupsMsg key needs its
    // pair of texts here.
    n47::TxBiStrings &msg = Fx->BiStrings();
    msg.Add(GroupsMsg::HasChildren, QStringLiteral("هذه المجموعة تحتوى على مجموعات أو مستخدمين"),
            QStringLiteral("This Group contain groups or users"));
    msg.Add(GroupsMsg::WillDelete, QStringLiteral("هذا السجل سيتم حذفه "),
            QStringLiteral("This record will be deleted : "));
    msg.Add(GroupsMsg::NoPermission, QStringLiteral("ليس لديك الصلاحيات لاداء هذه الوظيفة"),
            QStringLiteral("You don't have permission to do this task"));
    msg.Add(GroupsMsg::RelatedData, QStringLiteral("لا يمكن حذف هذا السجل لوجود بيانات مرتبطة به"),
            QStringLiteral("You can't delete this record it has related data"));
    msg.Add(GroupsMsg::SelectFirst, QStringLiteral("من فضلك اختر مجموعة او مستخدم أولا."),
            QStringLiteral("Please select user or group first."));
    Fx->BeforeOpen = [this](QObject *, bool &) { theme::RestyleForm(this, true); };
    // The menu's entries follow the language.
    connect(TaskMenu, &QMenu::aboutToShow, this, [this] {
        // Captions are chosen on each showing, so a change of language takes effect the next time
        // the menu opens. Separators carry no captions and are passed over.
        for (QAction *a : TaskMenu->actions()) {
            if (!a->isSeparator())
                a->setText(n47::BiStr(a->property("captionA").toString(),
                                      a->property("captionE").toString()));
        }
        TaskMenu->setLayoutDirection(layoutDirection());
    });
}

// Defined here, where DataSet is a complete type, as the unique_ptr needs that to delete it.
TGroupsUsersSec::~TGroupsUsersSec() = default;

// Returns false when the records can't be read; the opener then discards the window instead of
// showing it.
bool TGroupsUsersSec::Open()
{
    setLayoutDirection(n47::IsRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    return Reload();
}

bool TGroupsUsersSec::Reload()
{
    // The id is noted before the tree is refilled and looked up again afterwards, because the old
    // items can't be relied on. If that user has gone, SelectUser simply finds nothing.
    const int selected = SelectedId();
    // The filter admits only ids above 0, which leaves 0 free to mean no selection here and a new
    // record in the edit calls. On failure the tree is not refilled.
    if (!OpenSecUsers(*m_db, QStringLiteral(" Where User_ID > 0")))
        return false;
    FillUsersTree(*Tree, *m_db);
    if (selected != 0)
        SelectUser(selected);
    return true;
}

int TGroupsUsersSec::SelectedId() const
{
    return ItemUserId(Tree->currentItem());
}

// An unknown id leaves the current item as it was and returns false.
bool TGroupsUsersSec::SelectUser(int userId)
{
    QTreeWidgetItem *item = FindUserItem(*Tree, userId);
    if (item)
        Tree->setCurrentItem(item);
    return item != nullptr;
}

// The result is a copy, so rows a task has picked out stay valid through a later Reload. Before
// the set is open the list is empty, and selectedRow and findByName then return false.
std::vector<TGroupsUsersSec::Row> TGroupsUsersSec::rows() const
{
    std::vector<Row> all;
    if (!m_db->isActive())
        return all;
    const data::Field *id = m_db->fieldByName(fld::User_id);
    const data::Field *parent = m_db->fieldByName(u"Parent_id");
    const data::Field *name = m_db->fieldByName(u"User_name");
    const data::Field *features = m_db->fieldByName(u"Features");
    for (int r = 0; r < m_db->recordCount(); ++r)
        all.push_back({m_db->valueAt(r, id).toInt(), m_db->valueAt(r, parent).toInt(),
                       m_db->valueAt(r, name).toString(), m_db->valueAt(r, features).toInt()});
    return all;
}

// The row is written only when true is returned, so callers must test the result before they use
// it.
bool TGroupsUsersSec::selectedRow(Row &row) const
{
    const int id = SelectedId();
    for (const Row &r : rows()) {
        if (id != 0 && r.id == id) {
            row = r;
            return true;
        }
    }
    return false;
}

// Case is ignored and the first match in record order wins.
bool TGroupsUsersSec::findByName(const QString &name, Row &row) const
{
    for (const Row &r : rows()) {
        if (r.name.compare(name, Qt::CaseInsensitive) == 0) {
            row = r;
            return true;
        }
    }
    return false;
}

// Tells the user about a missing right itself, so callers just return.
bool TGroupsUsersSec::screenRight(const char *action) const
{
    if (access::HasRight(kGroupsScreen, QLatin1String(action)))
        return true;
    n47::ShowError(NoScreenRightText());
    return false;
}

bool TGroupsUsersSec::PrepareMenu()
{
    Row row;
    if (!selectedRow(row)) {
        n47::ShowError(Fx->GetBiMsg(GroupsMsg::SelectFirst));
        return false;
    }
    // Adding is offered on a group only, and the log only on a user and with the matching flag.
    // The copy entries are not touched here; their handlers return without a message when a group
    // is selected.
    const bool group = row.parent == 0;
    actAddGroup->setVisible(group);
    actAddUser->setVisible(group);
    actDelete->setVisible(true);
    actModify->setVisible(true);
    actLog->setVisible(!group && access::CurrentUser().secUser.CanViewUserLog);
    return true;
}

void TGroupsUsersSec::AddGroup()
{
    if (!screenRight("Add"))
        return;
    // Two checks must pass: the right on this screen, then the personal flag of the current user.
    if (!access::CurrentUser().secUser.CanAddGroup) {
        n47::ShowError(Fx->GetBiMsg(GroupsMsg::NoPermission));
        return;
    }
    // Id 0 asks for a new group, where ModifySelected passes the id of an existing one. The reload
    // is skipped if nothing was saved.
    if (EditGroupDetails(0))
        Reload();
}

void TGroupsUsersSec::AddUser()
{
    if (!screenRight("Add"))
        return;
    if (!access::CurrentUser().secUser.CanAddUser) {
        n47::ShowError(Fx->GetBiMsg(GroupsMsg::NoPermission));
        return;
    }
    Row group;
    // The new user is placed under the selected row, so that row has to be a group.
    if (!selectedRow(group) || group.parent != 0)
        return;
    if (EditUserDetails(0, group.id, group.features))
        Reload();
}

// The checks run from local to remote: rights, selection, child items, then the server, and the
// user is asked only once all of them allow the deletion.
void TGroupsUsersSec::DeleteSelected()
{
    if (!screenRight("Delete"))
        return;
    Row row;
    if (!selectedRow(row))
        return;
    const bool group = row.parent == 0;
    const auto &flags = access::CurrentUser().secUser;
    if (!(group ? flags.CanDelGroup : flags.CanDelUser)) {
        n47::ShowError(Fx->GetBiMsg(GroupsMsg::NoPermission));
        return;
    }
    // A group that still has entries below it is refused here, before any server call.
    if (Tree->currentItem()->childCount() > 0) {
        n47::ShowError(Fx->GetBiMsg(GroupsMsg::HasChildren));
        return;
    }
    bool mayDelete = false;
    try {
        // The server is asked because the tree can't show whether other data refers to this
        // record. If the call fails, its message is shown and nothing is deleted.
        mayDelete = access::UserSecurityClient().CanDeleteUser(row.id, group);
    } catch (const std::exception &e) {
        n47::ShowError(QString::fromUtf8(e.what()));
        return;
    }
    if (!mayDelete) {
        n47::ShowError(Fx->GetBiMsg(GroupsMsg::RelatedData));
        return;
    }
    if (!n47::Sure(Fx->GetBiMsg(GroupsMsg::WillDelete) + u'\n' + row.name + u'\n'))
        return;
    // deleteRecord works on the current record, and selectedRow reads by row number without
    // positioning the set, so the record must be located first.
    if (!m_db->locate(QStringLiteral("User_id"), row.id))
        return;
    m_db->deleteRecord();
    // The deletion is made in the local set and has to be saved before Reload reads the records
    // again.
    SaveSecUsers(*m_db);
    Reload();
}

void TGroupsUsersSec::ModifySelected()
{
    if (!screenRight("Edit"))
        return;
    if (!access::CurrentUser().secUser.CanEditPerm) {
        n47::ShowError(NoEditPermText());
        return;
    }
    Row row;
    if (!selectedRow(row))
        return;
    // The parent decides the editor: a row with id 12 and parent 3 opens user 12 of group 3, while
    // id 3 with parent 0 opens group 3.
    const bool saved =
        row.parent > 0 ? EditUserDetails(row.id, row.parent, 0) : EditGroupDetails(row.id);
    if (saved)
        Reload();
}

void TGroupsUsersSec::ShowLog()
{
    if (!screenRight("Edit"))
        return;
    Row row;
    if (selectedRow(row))
        ShowUserLog(row.id);
}

// The source's flags are unpacked once from its feature bits, then each target gets a copy under
// its own id, name and parent. The first failed write ends the run, and targets written before it
// keep the new flags.
bool TGroupsUsersSec::copyFlags(const Row &from, const std::vector<Row> &to)
{
    shared::TzSecUserInfo flags;
    shared::UserFlagsFromBits(from.features, flags);
    for (const Row &target : to) {
        shared::TzSecUserInfo info = flags;
        info.User_ID = target.id;
        info.User_name = target.name;
        info.Parent_ID = target.parent;
        if (!WriteUserRights(info, nullptr))
            return false;
    }
    return true;
}

// Reads the source's screen text once and writes it unchanged to each target. A failed read or
// write stops the loop, with earlier targets already changed.
bool TGroupsUsersSec::copyScreens(const Row &from, const std::vector<Row> &to)
{
    QString unused, screens;
    if (!ReadRightsTexts(from.id, unused, screens))
        return false;
    for (const Row &target : to) {
        // The target keeps its own name and flags; only its screen rows change.
        QString userText, ownScreens;
        if (!ReadRightsTexts(target.id, userText, ownScreens))
            return false;
        shared::TzSecUserInfo info;
        std::vector<shared::TzSecUsersFormPreviliges> ignored;
        // The parse recovers the target's own flags so that they can be written back along with
        // the new screens; its old screen list is dropped. Id, name and parent are set afterwards
        // so that the parse can't replace them.
        access::ParseUserRights(userText, ownScreens, info, ignored);
        info.User_ID = target.id;
        info.User_name = target.name;
        info.Parent_ID = target.parent;
        if (!WriteUserRightsText(info, &screens))
            return false;
    }
    return true;
}

void TGroupsUsersSec::CopyFlagsToAll()
{
    Row from;
    if (!selectedRow(from) || from.parent == 0)
        return;
    if (!n47::Sure(n47::BiStr(QStringLiteral("نسخ صلاحيات المستخدم الى كل المستخدمين فى المجموعة"),
                              QStringLiteral("Copy User Permision to all Users in group"))))
        return;
    std::vector<Row> to;
    for (const Row &r : rows()) {
        // Users with the same parent make up the group, so the copy never reaches other groups.
        if (r.parent == from.parent)
            to.push_back(r);
    }
    copyFlags(from, to);
    Reload();
}

void TGroupsUsersSec::CopyFlagsToUser()
{
    Row from, target;
    if (!pickTarget(actCopyFlagsUser, from, target))
        return;
    // Only a user of the same group takes the flags.
    if (target.parent == from.parent)
        copyFlags(from, {target});
    // Runs even when the target belongs to another group and nothing was copied.
    Reload();
}

void TGroupsUsersSec::CopyScreensToAll()
{
    Row from;
    if (!selectedRow(from) || from.parent == 0)
        return;
    if (!n47::Sure(n47::BiStr(QStringLiteral("نسخ شاشات المستخدم الى كل المستخدمين فى المجموعة"),
                              QStringLiteral("Copy User Screen permision to all Users in group"))))
        return;
    std::vector<Row> to;
    for (const Row &r : rows()) {
        // The source is left out as it already has these screens: for user 7 in a group of 7, 8
        // and 9 the list is 8 and 9.
        if (r.parent == from.parent && r.id != from.id)
            to.push_back(r);
    }
    copyScreens(from, to);
    Reload();
    SelectUser(from.id);
}

void TGroupsUsersSec::CopyScreensToUser()
{
    Row from, target;
    if (!pickTarget(actCopyScreensUser, from, target))
        return;
    // Picking the source itself copies nothing. Unlike the flags, screens are not held to the same
    // group.
    if (target.id != from.id)
        copyScreens(from, {target});
    Reload();
    SelectUser(from.id);
}

// True means that a user was selected, the picked name was found and the question was answered
// with yes. Target may already be filled when the answer is no, so it counts only on true.
bool TGroupsUsersSec::pickTarget(const QAction *entry, Row &from, Row &target) const
{
    if (!selectedRow(from) || from.parent == 0)
        return false;
    const QString name = PickUserName();
    if (name.isEmpty() || !findByName(name, target))
        return false;
    return n47::Sure(entry->property(n47::IsRightToLeft() ? "captionA" : "captionE").toString());
}

void OpenUsersAndGroups()
{
    clientui::OpenScreen(QStringLiteral("GroupsUsersSec"), kGroupsScreen,
                         clientui::OpenRight::Silent, []() -> QWidget * {
                             auto *window = new TGroupsUsersSec;
                             // The window has no parent, so closing it is what frees it. One that
                             // fails to load is never shown or closed, and is therefore deleted by
                             // hand below.
                             window->setAttribute(Qt::WA_DeleteOnClose);
                             if (window->Open())
                                 return window;
                             delete window;
                             return nullptr;
                         });
}

// Makes the same opener reachable in two ways, by its registered name and through the access hook,
// so this must run before either is used.
void registerUsersAndGroups()
{
    access::RegisterProc(QStringLiteral("GroupsUsersSec"), [] { OpenUsersAndGroups(); });
    access::registerOpenUsersAndGroups([] { OpenUsersAndGroups(); });
}

} // namespace norvane::management

#include "moc_GroupsUsersSec.cpp"
