#pragma once
// TAccSelect: the account picker of the linked accounting database, opened from the options
// window's account edits. It shows the accounts tree of a firm and year and returns the chosen
// account number; with AskForMain only main accounts (with sub-accounts) may be chosen, without
// it only detail accounts.
#include "library/generations/data/adoconn/Tk47AdoConnection.h"
#include "server/services/accounting/AccountsTree.h"

#include <QDialog>

class QTreeWidget;
class QTreeWidgetItem;

namespace n47 {
class BiButton;
class Tk47Edit;
class Tk47Form;
class Tk47Label;
} // namespace n47

namespace norvane::accounting {

class TAccSelect : public QDialog
{
    Q_OBJECT
public:
    explicit TAccSelect(QWidget *parent = nullptr);
    ~TAccSelect() override;

    // The connection the picker reads (the data module's ConnAccount); null: an empty tree.
    static void SetConnection(n47::Tk47AdoConnection *conn);

    int CurFirm = 0;
    int CurYear = 0;
    int AccType1 = 1;
    int AccType2 = 4;
    Currency pAcc_id;
    bool AskForMain = false;
    QString FindStr;

    // Loads the tree (an error shows in the error box and leaves what was built) and selects
    // pAcc_id's node.
    void LoadTree();
    // Ok, Enter and double click: stores the selected node's account and closes with Ok when it
    // may be chosen; otherwise nothing happens.
    void Choose();
    // Space: selects the next node whose text holds FindStr; message 101 when none has it.
    void FindNext();

    QTreeWidget *Tree = nullptr;
    n47::Tk47Edit *edSearch = nullptr;
    n47::Tk47Label *lbSearch = nullptr;
    n47::BiButton *btn_ok = nullptr;
    n47::BiButton *btn_Cancel = nullptr;
    n47::Tk47Form *Fx = nullptr;

    const AccountsTree &Accounts() const { return m_tree; }
    QTreeWidgetItem *ItemOf(int node) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int selectedNode() const;

    AccountsTree m_tree;
    QList<QTreeWidgetItem *> m_items; // by node index
};

// The picker for detail accounts of types 1 to 4, preselecting Acc_id; the chosen account
// number, 0 when left without a choice (or without a desktop).
Currency SelectAccount(int Firm_id, int Year_id, Currency Acc_id);
// The same for main accounts, without preselection.
Currency PickMainAccount(int Firm_id, int Year_id);

} // namespace norvane::accounting
