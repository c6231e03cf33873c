#pragma once
// The areas tree (TAreaTree): the cities and zones customers belong to, shown whole as an
// outline and changed by statements run on the server. It is read again on every activation
// and after every change, keeping the selected area and the collapsed branches.
//
//   TAreaTree *tree = openAreaTree();       // the "Open" right on "Area_Tree"
//   tree->addArea(0, "Riyadh");              // after the name question: a top-level area
#include <QString>
#include <QWidget>

namespace n47 {
class Tk47Form;
class Tk47SpeedButton;
class TxOutline;
} // namespace n47

namespace norvane::customers {

class TAreaTree : public QWidget
{
    Q_OBJECT
public:
    explicit TAreaTree(QWidget *parent = nullptr);

    n47::Tk47Form *Fx = nullptr;
    n47::TxOutline *Tree = nullptr;
    n47::Tk47SpeedButton *btnRoot = nullptr, *btnAdd = nullptr, *btnEdit = nullptr,
                         *btnDel = nullptr, *btnFind = nullptr, *btnPrint = nullptr,
                         *btnClose = nullptr;

    // The toolbar's actions: rights, the current area read back, the question, the step.
    void RootClick();
    void AddClick();
    void EditClick();
    void DelClick();
    void FindClick();
    void PrintClick();

    // The steps after their question. A refusal of the server is shown and the tree kept.
    bool addArea(int parentId, const QString &name); // parentId 0: a top-level area
    bool renameArea(int areaId, const QString &name);
    bool findArea(const QString &typed); // "*" stands for any text
    bool deleteSelected();               // asks the confirmation

    // Fills the tree again, keeping the selected area and the collapsed branches.
    void reload();
    int selectedId() const;
    bool selectId(int areaId);

protected:
    bool event(QEvent *e) override;

private:
    // The selected area's number and parent number as the server holds them (0, 0 for none).
    void readCurrent();
    bool askName(QString &name) const;
    void requireRight(const QString &right) const;
    QString message(int id) const;
    void run(const std::function<void()> &work);

    int m_id = 0;
    int m_parent = 0;
};

// The opener: an open tree comes to the front; otherwise the "Open" right (the permission box
// without it) and a new window. Null when refused.
TAreaTree *openAreaTree();

} // namespace norvane::customers
