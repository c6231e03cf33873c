#pragma once
// The users-and-groups window: groups with their users in a tree, and the task menu that adds,
// changes and deletes them and copies rights between the users of a group. Every change goes
// through the server, which checks the logged-in user's flags again.
#include <QWidget>

#include <memory>

class QAction;
class QMenu;
class QTreeWidget;

namespace n47 {
class Tk47Form;
class Tk47SpeedButton;
} // namespace n47
namespace norvane::data {
class DataSet;
}

namespace norvane::management {

// Ids of the window's message table.
namespace GroupsMsg {
enum : int { HasChildren = 1, WillDelete = 2, NoPermission = 3, RelatedData = 4, SelectFirst = 5 };
}

class TGroupsUsersSec : public QWidget
{
    Q_OBJECT
public:
    explicit TGroupsUsersSec(QWidget *parent = nullptr);
    ~TGroupsUsersSec() override;

    // Reads the rows and fills the tree; false after the error box.
    bool Open();
    // Reads the rows again and keeps the selected row selected.
    bool Reload();

    // The selected row (0 with none).
    int SelectedId() const;
    bool SelectUser(int userId);

    // Shows and hides the menu's entries for the selected row; with nothing selected shows
    // message 5 and answers false.
    bool PrepareMenu();

    void AddGroup();
    void AddUser();
    void DeleteSelected();
    void ModifySelected();
    void ShowLog();
    // The selected user's flags to every user of its group, or to one chosen user of it.
    void CopyFlagsToAll();
    void CopyFlagsToUser();
    // The selected user's screen rights to every other user of its group, or to one chosen
    // user.
    void CopyScreensToAll();
    void CopyScreensToUser();

    data::DataSet *db() const { return m_db.get(); }
    QTreeWidget *Tree;
    QMenu *TaskMenu;
    QAction *actAddGroup;
    QAction *actAddUser;
    QAction *actDelete;
    QAction *actModify;
    QAction *actLog;
    QAction *actCopyFlagsAll;
    QAction *actCopyFlagsUser;
    QAction *actCopyScreensAll;
    QAction *actCopyScreensUser;
    n47::Tk47SpeedButton *btnTask;
    n47::Tk47SpeedButton *btnClose;
    n47::Tk47Form *Fx;

private:
    struct Row {
        int id = 0;
        int parent = 0;
        QString name;
        int features = 0;
    };
    std::vector<Row> rows() const;
    bool selectedRow(Row &row) const;
    bool findByName(const QString &name, Row &row) const;
    // A user row selected, a user picked and the copy confirmed.
    bool pickTarget(const QAction *entry, Row &from, Row &target) const;
    bool screenRight(const char *action) const;
    bool copyFlags(const Row &from, const std::vector<Row> &to);
    bool copyScreens(const Row &from, const std::vector<Row> &to);

    std::unique_ptr<data::DataSet> m_db;
};

// Shows the window when the logged-in user may open "Group_Sec".
void OpenUsersAndGroups();

// The command "GroupsUsersSec" and the main window's entry.
void registerUsersAndGroups();

} // namespace norvane::management
