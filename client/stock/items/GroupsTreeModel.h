#pragma once
// The rules of the item groups tree without its window: all groups (IGroups) in db1 read under
// "Groups_Tree", the current group and the parent of the next new one (CurID, CurParent), adding
// sub-groups and main groups, the save rules, the reload that applies a change, and the
// deletion steps. A group cannot become its own parent or descendant, a group that has
// sub-groups cannot be deleted at any level, and the number of a group that items or
// sub-groups use cannot change.
//
//   GroupsTreeModel tree;
//   tree.load();
//   tree.add();                                  // a sub-group of the current group
//   tree.field("Group_name_e")->setAsString("Drinks");
//   tree.dataSet().post();                        // save rules, then applied by the reload
#include "platform/core/Currency.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"

#include <QObject>

namespace norvane::stock::items {

class GroupsTreeModel : public QObject
{
    Q_OBJECT
public:
    explicit GroupsTreeModel(QObject *parent = nullptr);

    static inline const QString ScreenKey = QStringLiteral("Groups_Tree");

    data::DataSet &dataSet() { return m_db1; }
    data::DataSource &source() { return m_ds1; }
    data::Field *field(const QString &name) const { return m_db1.findField(name); }
    QString message(int id) const;

    Currency CurID, CurParent;

    // Opens the groups; false when the opening failed (the error was shown).
    bool load();
    // Applies pending changes, then reads every group again and stands on CurID. False when
    // the server refused the change (its text was shown).
    bool reload();

    void add();     // "Add": a sub-group of the current group (a main group when none)
    void addMain(); // "Main": a main group
    // The deletion steps; true when the group was deleted.
    bool deleteCurrent();
    // The icon picker at the current number; on OK the group goes into edit with it.
    bool pickIcon();
    void setIcon(int number);

    // True when candidate is group or lies under it.
    bool isSelfOrDescendant(int candidate, int group) const;
    bool hasSubGroups(int group) const;

signals:
    void moved();
    // A reload is about to read the groups (the view fills its parent list).
    void aboutToOpen();

private:
    void wire();
    void beforeSave();
    int parentOf(int group) const;

    data::DataSet m_db1;
    data::DataSource m_ds1;
    bool m_reloading = false;
};

} // namespace norvane::stock::items
