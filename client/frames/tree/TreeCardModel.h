#pragma once
// The rules of a tree card without its window: every node of one table in one data set read
// under the screen key, the current node and the parent of the next new one (CurID,
// CurParent), adding children and main nodes, the save, the reload that applies a change and
// stands on the current node, and the deletion steps. A node that has children at any depth is
// never deleted. A tree's own rules are overrides:
//
//   newNode()       a new row's defaults (the parent and blank names are set already)
//   checkSave()     the checks of a save, before anything is written (105, 104, names)
//   numberAtSave()  a new node's number, taken inside the save's transaction
//   checkDelete()   what else keeps a node from being deleted
//   deleteQuestion() the question asked before a delete ("" asks nothing)
//
//   DepartmentTreeModel tree;
//   tree.load();
//   tree.add();                                      // a child of the current node
//   tree.field("Desc_Name_e")->setAsString("Sales");
//   tree.dataSet().post();                           // checks, then numbered and saved
#include "client/frames/tree/TreeScreen.h"
#include "platform/core/Currency.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"

#include <QObject>

namespace norvane::frames::tree {

class TreeCardModel : public QObject
{
    Q_OBJECT
public:
    explicit TreeCardModel(const TreeScreen &screen, QObject *parent = nullptr);
    ~TreeCardModel() override;

    const TreeScreen &screen() const { return m_screen; }
    data::DataSet &dataSet() { return m_db1; }
    data::DataSource &source() { return m_ds1; }
    data::Field *field(const QString &name) const { return m_db1.findField(name); }
    QString message(int id) const;

    Currency CurID, CurParent;

    // Opens the tree; false when the opening failed (the error was shown).
    bool load();
    // Applies pending changes, then reads every node again and stands on CurID. False when
    // the server refused the change (its text was shown).
    bool reload();

    void add();     // "Add": a child of the current node (a main node when there is none)
    void addMain(); // "Main": a main node
    // The deletion steps; true when the node was deleted.
    bool deleteCurrent();

    bool hasChildren(qint64 node) const;
    // The parent of a node in the loaded tree; 0 for a main node or one not loaded.
    qint64 parentOf(qint64 node) const;
    // The current node's key; 0 when the tree is empty.
    qint64 currentNode() const;

    // A key or parent value as a whole number (the keys of some tables are money columns).
    static qint64 whole(const QVariant &value);

signals:
    void moved();
    // A reload is about to read the nodes.
    void aboutToOpen();

protected:
    virtual void newNode(data::DataSet &db) { Q_UNUSED(db) }
    virtual void checkSave();
    virtual void numberAtSave();
    virtual void checkDelete(qint64 node) { Q_UNUSED(node) }
    virtual QString deleteQuestion(qint64 node) const
    {
        Q_UNUSED(node)
        return QString();
    }
    // True while the row being saved is a new node.
    bool savingNewNode() const { return m_newNode; }

private:
    void wire();
    void save();

    const TreeScreen m_screen;
    data::DataSet m_db1;
    data::DataSource m_ds1;
    bool m_reloading = false;
    bool m_numbering = false;
    bool m_newNode = false;
};

} // namespace norvane::frames::tree
