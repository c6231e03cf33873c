#pragma once
// The rules of the item groups tree without its window, on the tree card: all groups (IGroups)
// read under "Groups_Tree", the current group and the parent of the next new one (CurID,
// CurParent), adding sub-groups and main groups, the save rules, the reload that applies a
// change, and the deletion steps. A group cannot become its own parent or descendant, a group
// that has sub-groups cannot be deleted at any level, and the number of a group that items or
// sub-groups use cannot change.
//
//   GroupsTreeModel tree;
//   tree.load();
//   tree.add();                                  // a sub-group of the current group
//   tree.field("Group_name_e")->setAsString("Drinks");
//   tree.dataSet().post();                        // save rules, then applied
#include "client/frames/tree/TreeCardModel.h"

namespace norvane::stock::items {

class GroupsTreeModel : public frames::tree::TreeCardModel
{
    Q_OBJECT
public:
    explicit GroupsTreeModel(QObject *parent = nullptr);

    static inline const QString ScreenKey = QStringLiteral("Groups_Tree");
    // The groups tree's row of the tree card.
    static const frames::tree::TreeScreen &treeScreen();

    // The icon picker at the current number; on OK the group goes into edit with it.
    bool pickIcon();
    void setIcon(int number);

    // True when candidate is group or lies under it.
    bool isSelfOrDescendant(int candidate, int group) const;
    bool hasSubGroups(int group) const { return hasChildren(group); }

protected:
    // A new group is numbered as it is made, so the box shows its number at once.
    void newNode(data::DataSet &db) override;
    void checkSave() override;
    void checkDelete(qint64 group) override;
    QString deleteQuestion(qint64 group) const override;
};

} // namespace norvane::stock::items
