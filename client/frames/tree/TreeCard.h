#pragma once
// The window of a tree card: the title panel, the tree (read-only, expanded, the node's name in
// the interface language) beside the edit panel of the row's boxes, and the toolbar Save (F12),
// Cancel (Ctrl+F12), Main (Ctrl+F4), Add (F4, only while the tree has nodes), Delete
// (Ctrl+Del), a hidden Print (F10) and Close. The tree's popup adds a main node or a child of
// the current one; Esc released closes the window unless a node is being edited.
//
//   auto *w = new TreeCard(std::make_unique<DepartmentTreeModel>());
#include "client/frames/tree/TreeCardModel.h"

#include <QWidget>

#include <memory>

class QAction;
class QBoxLayout;
class QMenu;

namespace n47 {
class Tk47dbEdit;
class Tk47dbTreeView;
class Tk47SpeedButton;
} // namespace n47

namespace norvane::frames::card {
class CardLabels;
}

namespace norvane::frames::tree {

class TreeCard : public QWidget
{
    Q_OBJECT
public:
    explicit TreeCard(std::unique_ptr<TreeCardModel> model, QWidget *parent = nullptr);
    ~TreeCard() override;

    TreeCardModel &model() { return *m_model; }
    // The box of the edit panel bound to that field; null when there is none.
    n47::Tk47dbEdit *box(const QString &field) const;

    n47::Tk47dbTreeView *Firms = nullptr;
    QMenu *pmTaskM = nullptr;
    QAction *mAddMain = nullptr, *mAddDept = nullptr;
    n47::Tk47SpeedButton *btn_Save = nullptr, *btn_Cancel = nullptr, *btn_Main = nullptr,
                         *btn_Add = nullptr, *btn_Del = nullptr, *btn_Print = nullptr,
                         *btn_Close = nullptr;

    // Reload: changes applied, the tree drawn again from the stored rows.
    void reload();

protected:
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    void showState();

    std::unique_ptr<TreeCardModel> m_model;
    QList<n47::Tk47dbEdit *> m_boxes;
};

// A toolbar button of a tree window, added to bar: its captions are the labels' entry of its
// name; the click and the key (while the button is enabled) run work as a card step.
n47::Tk47SpeedButton *treeButton(QWidget *window, QBoxLayout *bar, const card::CardLabels &labels,
                                 const char *name, const QKeySequence &key,
                                 const std::function<void()> &work);

// Opens another window of the tree card while the user holds the Open right on the screen key;
// null without it.
TreeCard *openTreeCard(const TreeScreen &screen,
                       const std::function<std::unique_ptr<TreeCardModel>()> &model);

} // namespace norvane::frames::tree
