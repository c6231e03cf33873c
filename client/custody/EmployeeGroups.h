#pragma once
// Employee groups without their windows. The groups screen (key "Groups_List") edits the groups
// of Table_02 in a grid and writes each saved row by one statement, an insert for a new group
// and an update keyed by the number the row had when its edit began, so renumbering a group
// leaves its members' Group_id as it was. Below it the members of the current group join and
// leave one by one or all at once. The membership screen (key "Group_Edit") moves employees
// between one group and the employees without a group.
//
// Membership is Employees.Group_id, changed by statements only; every change reloads the lists.
// Refusals show their message and end with the silent abort (n47::EAbort).
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"

#include <QList>
#include <QObject>

namespace norvane::custody {

// The groups screen's message (Groups_List) and the table both screens share for their
// members' lists (Group_Edit).
enum class GroupsMsg { BadName = 100 };
enum class MembersMsg {
    JumpCaption = 10,
    EmpNo = 11,
    FindCaption = 12,
    EmpName = 13,
    NameColumn = 14,
    NoNumber = 100,
    NoName = 101
};

class GroupsListModel : public QObject
{
    Q_OBJECT
public:
    static inline const QString ScreenKey = QStringLiteral("Groups_List");
    // The members are read under a provider of their own, never the groups' one.
    static inline const QString MembersProvider = QStringLiteral("Groups_Listdb2");

    explicit GroupsListModel(QObject *parent = nullptr);

    // Opens the groups (and the first group's members); false when the server refused, the
    // error shown.
    bool open();

    data::DataSet &groups() { return m_db1; }
    data::DataSource &groupsSource() { return m_ds; }
    data::DataSet &members() { return m_db2; }
    data::DataSource &membersSource() { return m_ds2; }
    // The current group's number; 0 when there is none.
    int currentGroup() const;

    // The members' toolbar: the employee the picker answered (its number as text; empty or
    // "0" does nothing) joins the current group; the current member, or every member, leaves.
    void addMember(const QString &empIdText);
    void removeMember();
    void removeAllMembers();
    // Moves to the member with the typed number; otherwise message 100 and false.
    bool locateMember(const QString &typed);
    void reloadMembers();

private:
    void wire();
    void writeGroup();
    void reloadGroups(int group);
    void runAndReload(const QString &statement);

    data::DataSet m_db1;
    data::DataSource m_ds;
    data::DataSet m_db2;
    data::DataSource m_ds2;
    int m_remembered = 0; // the number of the row being edited; 0 for a new row
};

class GroupEditModel : public QObject
{
    Q_OBJECT
public:
    static inline const QString ScreenKey = QStringLiteral("Group_Edit");

    explicit GroupEditModel(int group, QObject *parent = nullptr);

    // Opens both lists; false when the employees without a group could not be read.
    bool open();
    int group() const { return m_group; }

    data::DataSet &withoutGroup() { return m_db1; }
    data::DataSource &withoutGroupSource() { return m_ds1; }
    data::DataSet &members() { return m_db2; }
    data::DataSource &membersSource() { return m_ds2; }

    // The employees with these numbers join the group (none: the current one of the list
    // without a group); every employee without a group joins; the members with these numbers
    // (none: the current member) leave; every member leaves. Each reloads both lists.
    void join(const QList<qint64> &employees);
    void joinAll();
    void leave(const QList<qint64> &employees);
    void leaveAll();

private:
    void change(const QString &statement);
    void reload();

    const int m_group;
    data::DataSet m_db1;
    data::DataSource m_ds1;
    data::DataSet m_db2;
    data::DataSource m_ds2;
};

// The numbers of the rows at these positions of an employees list.
QList<qint64> employeesAt(const data::DataSet &list, const QList<int> &rows);

} // namespace norvane::custody
