#pragma once
// Master rows over their items, without the window: the program lists (TSetupList, key
// "Setup_list_Form": List_Names over Lists, items numbered within their list) and the additional
// information of the asset classes (TList02, key "List_02": L05 over L02, one numbering for all
// classes). The master rows are read-only; the items are edited in place, each change applied
// at once. Adding or editing an item needs both the Add and the Edit right; deleting one the
// Delete right, and the list's protected items are never deleted.
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"

#include <QObject>

#include <functional>

namespace norvane::custody {

// What tells the two screens apart; the rest is ItemListsModel.
struct ItemListsScreen {
    QString command;  // the opener's command ("List02"); empty: a hook opens it
    QString key;      // rights, texts, and the prefix of the item provider's name
    QString formName; // the window's object name
    QString masterProvider;
    QString itemsProvider;
    QString itemsTable;  // where the next item number is counted
    QString masterKey;   // the master row's key
    QString itemsMaster; // the items' column naming their master row
    // Items are numbered within their master row, else across the table.
    bool numberedPerMaster = true;
    int noNamesMsg = 0;
    // The table that must hold rows before the window opens, and the refusal when it holds none.
    QString requiredTable;
    int emptyMsg = 0;
    // An item that may never be deleted (its master row's key, its number).
    std::function<bool(int master, int item)> protectedItem;
};

const ItemListsScreen &TSetupList();
const ItemListsScreen &TList02();

class ItemListsModel : public QObject
{
    Q_OBJECT
public:
    explicit ItemListsModel(const ItemListsScreen &screen, QObject *parent = nullptr);

    const ItemListsScreen &screen() const { return m_screen; }
    // Opens the master rows and the first one's items; false when the window must not open
    // (nothing to list under, or the server refused), the reason shown.
    bool open();

    data::DataSet &master() { return m_db; }
    data::DataSource &masterSource() { return m_ds; }
    data::DataSet &items() { return m_db2; }
    data::DataSource &itemsSource() { return m_ds2; }
    int currentMaster() const;

    // Deletes the current item, refused for a protected one; stored at once.
    void deleteItem();

private:
    void wire();
    void openItems();
    QString message(int id) const;

    const ItemListsScreen &m_screen;
    data::DataSet m_db;
    data::DataSource m_ds;
    data::DataSet m_db2;
    data::DataSource m_ds2;
};

} // namespace norvane::custody
