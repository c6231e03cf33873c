/*
 * Turns the flat, ordered account rows into a tree held as one list, in which nodes refer to each
 * other by index. Load runs the query and Build makes the nodes; the other methods only read that
 * list. TreeOrder fixes the sequence that FindAccount and FindNext search in, so both follow the
 * tree as it is displayed. Loading again replaces the nodes, and indexes kept from before then no
 * longer hold.
 */
#include "server/services/accounting/AccountsTree.h"

#include <functional>

namespace norvane::accounting {

QString AccountsTree::SelectSql()
{
    return QStringLiteral("Select * From Accounts Where (Firm_id = ?) And (Year_id = ?) And "
                          "(Acc_type Between ? And ?) Order By Acc_code");
}

void AccountsTree::Load(db::Connection &conn, int firm, int year, int accType1, int accType2)
{
    // Cleared before the query as well as in Build, so a failed query leaves an empty tree and not
    // the previous firm's accounts.
    m_nodes.clear();
    Build(conn.query(SelectSql(), {firm, year, accType1, accType2}));
}

void AccountsTree::Build(const db::Result &rows)
{
    m_nodes.clear();
    const int level = rows.indexOf(u"Acc_level");
    const int count = rows.indexOf(u"Acc_count");
    const int id = rows.indexOf(u"Acc_id");
    const int name = rows.indexOf(u"Name_a");
    if (level < 0 || count < 0 || id < 0 || name < 0)
        throw db::Error(QStringLiteral("Accounts: Acc_level, Acc_count, Acc_id or Name_a is "
                                       "missing"));
    // The row position is shared by all levels of the recursion. With counts 2, 0, 0 the first row
    // takes the next two as its children, and the outer loop then goes on at the fourth row.
    qsizetype row = 0;
    // Adds the row under parent, then as many following rows as it has sub-accounts under it.
    std::function<void(int)> add = [&](int parent) {
        const Currency account = rows.money(row, id);
        AccountNode node;
        node.Acc_id = account;
        node.Text = account.toString() + QStringLiteral(": ") + rows.text(row, name);
        // A level 1 row becomes a top-level node even when it is met inside another row's count.
        node.Parent = rows.integer(row, level) == 1 ? -1 : parent;
        const qint64 subAccounts = rows.integer(row, count);
        m_nodes.append(node);
        // The index is passed down, not a reference, because append may move the nodes in memory.
        const int index = int(m_nodes.size() - 1);
        if (node.Parent >= 0)
            m_nodes[node.Parent].Children.append(index);
        ++row;
        for (qint64 i = 0; i < subAccounts && row < rows.rowCount(); ++i)
            add(index);
    };
    while (row < rows.rowCount())
        add(-1);
}

QList<int> AccountsTree::Roots() const
{
    QList<int> roots;
    for (int i = 0; i < m_nodes.size(); ++i)
        if (m_nodes.at(i).Parent < 0)
            roots.append(i);
    return roots;
}

QList<int> AccountsTree::TreeOrder() const
{
    QList<int> order;
    std::function<void(int)> visit = [&](int node) {
        order.append(node);
        for (int child : m_nodes.at(node).Children)
            visit(child);
    };
    for (int root : Roots())
        visit(root);
    return order;
}

int AccountsTree::FindAccount(Currency account) const
{
    if (account.isZero())
        return -1;
    for (int node : TreeOrder())
        if (m_nodes.at(node).Acc_id == account)
            return node;
    return -1;
}

bool AccountsTree::CanChoose(int node, bool askForMain) const
{
    if (node < 0 || node >= m_nodes.size())
        return false;
    // A node without children gives true != false, so it can be chosen as a detail account; with
    // askForMain it gives true != true and is refused.
    return m_nodes.at(node).Children.isEmpty() != askForMain;
}

Currency AccountsTree::AccountOfText(const QString &text)
{
    return Currency::fromString(text.section(u':', 0, 0).trimmed());
}

int AccountsTree::FindNext(int from, const QString &search) const
{
    if (search.isEmpty())
        return -1;
    const QList<int> order = TreeOrder();
    // An unknown node gives -1 + 1 = 0, so the search starts at the first node.
    qsizetype start = order.indexOf(from) + 1;
    if (start >= order.size())
        start = 0;
    const auto scan = [&](qsizetype begin) -> int {
        for (qsizetype i = begin; i < order.size(); ++i)
            if (m_nodes.at(order.at(i)).Text.contains(search, Qt::CaseInsensitive))
                return order.at(i);
        return -1;
    };
    int found = scan(start);
    // The second scan covers the whole order, including `from` itself, so a sole match is found
    // again.
    if (found < 0 && start > 0)
        found = scan(0);
    return found;
}

} // namespace norvane::accounting
