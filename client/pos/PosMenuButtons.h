#pragma once
// The touch till's buttons: a column of item-group buttons and, for the group pressed, a panel
// of buttons of its items in stock; pressing an item puts it on the ticket. Buttons are made
// at run time in the glass or the glow look of the settings, captioned with the names (and the
// price), pictured from the program's "Graphics/Items" folder, and placed by
// PlaceMenuButtons. A group press reads its items with their shown prices in one statement.
//
//   PosMenuButtons menu(rules, groupPanel, itemPanel);
//   menu.buildGroups();            // on opening
//   menu.pressGroup(1);            // the item buttons of group 1
//   menu.pressItem(button);        // rules.addItemToTicket(its code)
#include "common/settings/SetupRecord.h"
#include "platform/core/Currency.h"

#include <QObject>
#include <QPoint>
#include <QString>

#include <vector>

class QAbstractButton;
class QWidget;

namespace norvane::pos {

class PosTicketRules;

// The width of an item button: iFirstWidth, 200 when 0.
int MenuButtonWidth(const shared::TMenuItemsSpec &look);

// The places of count item buttons on a panel panelWidth wide: rows filled from the reading
// side (at least one button a row), 15 pixels after the first button and 20 between the
// others; a row holds another button while (c + 1) x width + 40 fits the panel; rows follow
// every irRowH pixels from irowsep.
std::vector<QPoint> PlaceMenuButtons(int count, int panelWidth, const shared::TMenuItemsSpec &look,
                                     bool rightToLeft);

// A button's object name: "B_" + group + "_" + key with every blank and "#" made "_". The key
// is "0" for a group button and the item code for an item button.
QString MenuButtonName(int group, const QString &key);

// One button's source row.
struct MenuEntry {
    QString key; // the group number or the item code
    QString nameA;
    QString nameE;
    QString picture; // a picture number; empty: none
    Currency price;  // items: the sales price shown
};

// The caption: the Arabic name, or both names on two lines with ShowItemArEn; an item's
// price on a further line with ShowItemPrice ("#.##").
QString MenuButtonCaption(const MenuEntry &entry, bool item, const shared::TMenuItemsSpec &look);

// The items statement's order: by code for glass buttons, else by the settings.
QString MenuItemsOrder(bool glass);

class PosMenuButtons : public QObject
{
    Q_OBJECT
public:
    PosMenuButtons(PosTicketRules &rules, QWidget *groupPanel, QWidget *itemPanel);

    // The group buttons, stacked across the group panel's width.
    void buildGroups();
    // The item buttons of a group (an empty panel for a group without items in stock).
    void pressGroup(int group);
    // The item of the button on the ticket; false when refused (the reason shown).
    bool pressItem(QAbstractButton *button);

    std::vector<QAbstractButton *> groupButtons() const;
    std::vector<QAbstractButton *> itemButtons() const;
    // The item panel's width for placing (its viewport's when it scrolls).
    int itemPanelWidth() const;
    // The in-stock items of a group with their shown prices, in the order of the settings: one
    // statement.
    std::vector<MenuEntry> readItems(int group);

private:
    QAbstractButton *makeButton(QWidget *panel, const MenuEntry &entry, int group, bool item);
    void clearPanel(QWidget *panel);
    std::vector<MenuEntry> readGroups();
    // The entries of the groups' or the items' statement, read in one call.
    std::vector<MenuEntry> readEntries(const QString &sql, bool items);

    PosTicketRules &m_rules;
    QWidget *m_groupPanel;
    QWidget *m_itemPanel;
};

} // namespace norvane::pos
