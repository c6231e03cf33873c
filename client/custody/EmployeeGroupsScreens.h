#pragma once
// The windows of the employee groups: the groups screen (TGroupsList, form "GroupsList") with
// the groups grid G over the members grid G2 and their two toolbars, and the membership screen
// (TGroupEdit, form "GroupEdit") with the employees without a group (G1) beside the group's
// members (G2). The rules live in GroupsListModel and GroupEditModel.
#include "client/custody/EmployeeGroups.h"

#include <QHash>
#include <QWidget>

namespace n47 {
class Tk47Label;
class Tk47SpeedButton;
class TsDBGridMod;
class TsDBSpeedButtonMod;
} // namespace n47

namespace norvane::custody {

class TGroupsList : public QWidget
{
    Q_OBJECT
public:
    explicit TGroupsList(QWidget *parent = nullptr);
    ~TGroupsList() override;

    GroupsListModel &model() { return m_model; }
    n47::TsDBGridMod *G = nullptr;
    n47::TsDBGridMod *G2 = nullptr;
    // The buttons by their names (btnSave, btnAdd ..., btn_Emps, btn_Add2, btn_Del2 ...).
    QWidget *button(const QString &name) const { return m_buttons.value(name); }

    // The members toolbar's Select after its question was answered.
    void jumpTo(const QString &typed);
    // Opens the membership screen of the current group (a pending edit posted first).
    void openMembership();

protected:
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    void showState();

    GroupsListModel m_model;
    QHash<QString, QWidget *> m_buttons;
};

class TGroupEdit : public QWidget
{
    Q_OBJECT
public:
    explicit TGroupEdit(int group, QWidget *parent = nullptr);
    ~TGroupEdit() override;

    GroupEditModel &model() { return m_model; }
    n47::TsDBGridMod *G1 = nullptr;
    n47::TsDBGridMod *G2 = nullptr;
    QWidget *button(const QString &name) const { return m_buttons.value(name); }
    // The group's names shown above its members.
    void showName(const QString &nameA, const QString &nameE);

private:
    GroupEditModel m_model;
    n47::Tk47Label *m_name = nullptr;
    QHash<QString, QWidget *> m_buttons;
};

// The openers: an open window comes to the front; otherwise, with the Open right of its key,
// a new one opens (none when its lists cannot be read). The window, or null.
TGroupsList *OpenEmployeeGroupsScreen();
TGroupEdit *OpenGroupEmployeesScreen(int group, const QString &nameA = QString(),
                                     const QString &nameE = QString());

// Installs both on their hooks (registerCustodyScreens()).
void installEmployeeGroups();

} // namespace norvane::custody
