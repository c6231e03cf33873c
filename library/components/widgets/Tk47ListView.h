#pragma once
// The library's list view: rows of items under column headers. Right to left it is mirrored
// (first column at the right, scroll bar at the left), reads right to left and aligns its texts
// right; left to right it is the plain left-to-right list again.
#include <QTreeWidget>

namespace n47 {

class Tk47ListView : public QTreeWidget
{
    Q_OBJECT
public:
    explicit Tk47ListView(QWidget *parent = nullptr);

protected:
    void changeEvent(QEvent *e) override;

private:
    void applyDirection();
};

} // namespace n47
