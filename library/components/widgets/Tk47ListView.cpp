#include "Tk47ListView.h"

#include "BiLang.h"

#include <QEvent>
#include <QHeaderView>

namespace n47 {

Tk47ListView::Tk47ListView(QWidget *parent) : QTreeWidget(parent)
{
    // A flat list of rows selected whole, as the platform's report view shows them.
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    applyDirection();
}

void Tk47ListView::changeEvent(QEvent *e)
{
    QTreeWidget::changeEvent(e);
    if (e->type() == QEvent::LayoutDirectionChange)
        applyDirection();
}

void Tk47ListView::applyDirection()
{
    // Qt mirrors the columns and the rows and lays row texts out in the view's direction, but
    // places header texts by their alignment as it stands: right to left it must say right.
    header()->setDefaultAlignment((IsRightToLeft(this) ? Qt::AlignRight : Qt::AlignLeft)
                                  | Qt::AlignVCenter);
}

} // namespace n47

#include "moc_Tk47ListView.cpp"
