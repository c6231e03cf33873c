#pragma once
// The accounts tree of the linked accounting database: the rows of Accounts of one firm and year,
// in Acc_code order, each followed directly by its sub-accounts (Acc_count of them, each with its
// own first), and the rules of choosing an account from it.
#include "platform/core/Currency.h"
#include "platform/db/Connection.h"

#include <QList>
#include <QString>

namespace norvane::accounting {

struct AccountNode {
    Currency Acc_id;
    QString Text;    // "<Acc_id>: <Name_a>"
    int Parent = -1; // index of the parent node; -1 for a top-level node
    QList<int> Children;
};

class AccountsTree
{
public:
    // The bound query: firm, year and the two account types.
    static QString SelectSql();

    // Runs the query on the connection and walks its rows. Throws db::Error; the nodes built
    // before a failure of the walk stay.
    void Load(db::Connection &conn, int firm, int year, int accType1 = 1, int accType2 = 4);
    // Walks rows already read.
    void Build(const db::Result &rows);

    const QList<AccountNode> &Nodes() const { return m_nodes; }
    // Top-level nodes in order.
    QList<int> Roots() const;

    // The node of exactly that account number (the first in tree order); -1 when none.
    int FindAccount(Currency account) const;
    // Whether a node may be chosen: with askForMain only nodes with sub-accounts, without it
    // only those without.
    bool CanChoose(int node, bool askForMain) const;
    // The account number at the start of a node's text, up to the first ':'.
    static Currency AccountOfText(const QString &text);
    // Find next: from the node after `from` (tree order), the first whose text contains the
    // search text; wraps once to the first node. -1 when none has it.
    int FindNext(int from, const QString &search) const;
    // Nodes in tree order (each node, then its sub-accounts).
    QList<int> TreeOrder() const;

private:
    QList<AccountNode> m_nodes;
};

} // namespace norvane::accounting
