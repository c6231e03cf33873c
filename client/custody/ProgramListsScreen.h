#pragma once
// The window of the program lists and of the additional information: the read-only master grid
// G over the items grid G2, and one toolbar (btnAdd, btnDelete, btnSave, btnUndo, btnExit) that
// serves the items. The rules live in ItemListsModel.
#include "client/custody/ProgramLists.h"

#include <QHash>
#include <QWidget>

namespace n47 {
class TsDBGridMod;
}

namespace norvane::custody {

class TItemListsScreen : public QWidget
{
    Q_OBJECT
public:
    explicit TItemListsScreen(const ItemListsScreen &screen, QWidget *parent = nullptr);
    ~TItemListsScreen() override;

    ItemListsModel &model() { return m_model; }
    n47::TsDBGridMod *G = nullptr;
    n47::TsDBGridMod *G2 = nullptr;
    QWidget *button(const QString &name) const { return m_buttons.value(name); }

private:
    ItemListsModel m_model;
    QHash<QString, QWidget *> m_buttons;
};

// With the Open right of the screen's key every call opens another window (none when the model
// refuses to open). The window, or null.
TItemListsScreen *OpenItemLists(const ItemListsScreen &screen);

// Installs the program lists on their hook and the additional information under its command
// (registerCustodyScreens()).
void installItemLists();

} // namespace norvane::custody
