#pragma once
// The side menu of the main window as data: the 76 items in their fixed order (group, button
// name, captions, the command they run or the action they take), the sorted order of the full
// list and the search over it. No widgets: the window builds its buttons from these.
#include "client/foundation/theme/FormData.h"

#include <QList>
#include <QString>

#include <vector>

namespace norvane::mainwindow {

// What an item does when it runs: open a registered screen by its command name, or one of the
// window's own actions.
enum class MenuAction {
    Command,
    UsersAndGroups,
    ChangeUser,
    Options,
    About,
    Language,
    FixArabic,
    RecalcItems,
    Maintenance,
    ReportsBrowser,
    SetupLists,
    DepartmentsTree,
    EmployeesList,
    EmployeeGroups,
    CustodyReports,
};

struct MainMenuButton {
    int group = 0;    // index into theme::MenuGroups()
    QString name;     // the button's name (TCmpData::ButtonName)
    QString captionE; // English caption
    QString captionA; // Arabic caption
    QString command;  // command name for MenuAction::Command (also the item's hint)
    MenuAction action = MenuAction::Command;
};

// The items in group order 0 to 8, each group in its fixed order.
const std::vector<MainMenuButton> &MainMenuButtons();
// The button of that name; null when there is none.
const MainMenuButton *FindMainMenuButton(const QString &name);

// The side-menu records of every item, in the order of MainMenuButtons(): captions, the three
// hints set to the command name, GroupIndex and ButtonName; the rest 0 or empty.
QList<theme::TCmpData> CollectAllMenuItems();

// Every item index once, ordered by Caption_a (Hint_a when Caption_a is empty), comparing UTF-16
// code units; equal keys keep index order.
QList<int> SortMenuItems(const QList<theme::TCmpData> &items);

// The item indexes the side menu lists for a search text, top to bottom: with a text, the items
// whose upper-cased caption (or else hint) of the language holds the upper-cased text, in index
// order; with an empty text every item in sorted order.
QList<int> SearchMenuIndexes(const QList<theme::TCmpData> &items, const QList<int> &ordered,
                             const QString &text, bool rightToLeft);

// The indexes of a group's items, ascending.
QList<int> GroupMenuIndexes(const QList<theme::TCmpData> &items, int group);

} // namespace norvane::mainwindow
