#pragma once
// The item groups tree (TGroupsTree): the tree of IGroups beside the current group's number,
// names, parent ("Group", with the entry "0" for a main group) and type icon, with Save (F12),
// Cancel (Ctrl+F12), Add (F4), Main (Ctrl+F4), Delete (Ctrl+Del) and Close. The rules live in
// GroupsTreeModel.
#include "client/stock/items/GroupsTreeModel.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace n47 {
class Tk47dbTreeView;
class Tk52ADOLookupCombo;
} // namespace n47

namespace norvane::stock::items {

class TGroupsTree : public QWidget
{
    Q_OBJECT
public:
    explicit TGroupsTree(QWidget *parent = nullptr);
    ~TGroupsTree() override;

    GroupsTreeModel &model() { return m_model; }

    n47::Tk47dbTreeView *GroouptreeList = nullptr;
    n47::Tk52ADOLookupCombo *cmbGroups = nullptr;
    QLabel *imgIcon = nullptr;
    QPushButton *btn_Save = nullptr, *btn_Cancel = nullptr, *btn_Add = nullptr,
                *btn_Main = nullptr, *btn_Del = nullptr, *btn_Close = nullptr,
                *btn_Image = nullptr;

    // Reload: the parent list filled again, changes applied, the tree drawn again.
    void reload();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void fillParents();
    void showState();

    GroupsTreeModel m_model;
};

void registerGroupsTree();
TGroupsTree *openGroupsTree();

} // namespace norvane::stock::items
