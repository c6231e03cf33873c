/*
 * Shows column totals in a row of labels kept in line with a grid's columns. BuildColumns makes
 * one label and one separator line per column, CalcColumnsTotal fills in the texts, and DoPaint
 * places everything from the grid's current geometry. The labels and lines are parallel lists
 * indexed like the grid's columns, so BuildColumns has to run again when the number of columns
 * changes.
 */
#include "library/components/grid/GridFooter.h"

#include "library/components/grid/DbGrid.h"
#include "platform/core/NumberFormat.h"
#include "platform/data/DataSet.h"

#include <QHeaderView>
#include <QLabel>
#include <QStyle>

namespace n47 {

using norvane::Currency;
using norvane::data::DataSetState;
using norvane::data::FieldType;

Tk47dbGridFooter::Tk47dbGridFooter(QWidget *parent) : QFrame(parent)
{
    setFixedHeight(21);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ToQColor(15794175));
    setPalette(pal);
}

Tk47dbGridFooter::~Tk47dbGridFooter()
{
    // The grid is held by a QPointer, which is null if the grid went first. The back pointer is
    // cleared only if it still names this footer, so another footer attached since is kept.
    if (m_grid && m_grid->m_footer == this)
        m_grid->m_footer = nullptr;
}

void Tk47dbGridFooter::RemoveColumns()
{
    qDeleteAll(m_labels);
    qDeleteAll(m_lines);
    m_labels.clear();
    m_lines.clear();
}

void Tk47dbGridFooter::BuildColumns()
{
    RemoveColumns();
    if (!m_grid)
        return;
    for (int i = 0; i < m_grid->Columns().Count(); ++i) {
        auto *label = new QLabel(this);
        label->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
        label->show();
        m_labels << label;
        auto *line = new QFrame(this);
        line->setFrameShape(QFrame::VLine);
        line->setFrameShadow(QFrame::Sunken);
        m_lines << line;
    }
    DoPaint();
}

void Tk47dbGridFooter::CalcColumnsTotal()
{
    if (!m_grid || !m_grid->LinkActive())
        return;
    const auto *ds = m_grid->DataSet();
    if (ds->state() != DataSetState::Browse)
        return;
    const auto &cols = m_grid->Columns();
    // Columns may have been added or removed since the last BuildColumns; the smaller count keeps
    // both lookups in range.
    const int n = qMin(int(m_labels.size()), cols.Count());
    // The data set's totals: the shown rows, the cursor stays where it is.
    for (int i = 0; i < n; ++i) {
        if (!cols.Items(i)->_TotalValue())
            continue;
        const norvane::data::Field *field = ds->fieldByName(cols.Items(i)->FieldName());
        // The type check also guards against a null field before its format is read.
        const QString format = IsTotalFieldType(field) ? field->displayFormat() : QString();
        m_labels[i]->setText(FormatNumber(ds->total(field), format));
    }
    DoPaint();
}

void Tk47dbGridFooter::DoPaint()
{
    if (!m_grid)
        return;
    const auto &cols = m_grid->Columns();
    const bool rtl = m_grid->RightToLeft();
    setLayoutDirection(m_grid->layoutDirection());
    // Columns are placed where the grid's viewport shows them, in this footer's coordinates.
    const QWidget *vp = m_grid->viewport();
    // Both origins are taken in window coordinates and subtracted: a viewport at 32 and a footer
    // at 30 give 2. This needs both widgets in the same window.
    const int vpLeft =
        vp->mapTo(m_grid->window(), QPoint(0, 0)).x() - mapTo(window(), QPoint(0, 0)).x();
    for (int i = 0; i < int(m_labels.size()) && i < cols.Count(); ++i) {
        QLabel *label = m_labels[i];
        const Tk47Column *c = cols.Items(i);
        const int mc = m_grid->ModelColumn(i);
        if (!c->Showing() || m_grid->isColumnHidden(mc)) {
            label->hide();
            m_lines[i]->hide();
            continue;
        }
        const int x = vpLeft + m_grid->columnViewportPosition(mc);
        const int w = m_grid->columnWidth(mc);
        // Leaves two pixels free at either side: a width of 64 gives a label of 60. Columns
        // narrower than 4 get 0 rather than a negative width.
        label->setGeometry(x + 2, 0, qMax(0, w - 4), height());
        label->setFont(rtl ? c->_BiDiField()->Font_a() : c->_BiDiField()->Font_e());
        Qt::Alignment a = (rtl ? c->_BiDiField()->Align_a() : c->_BiDiField()->Align_e())
                          & Qt::AlignHorizontal_Mask;
        // In a right-to-left grid a stored left alignment becomes right here. AlignAbsolute stops
        // the label from mirroring it a second time.
        label->setAlignment(QStyle::visualAlignment(m_grid->layoutDirection(), a)
                            | Qt::AlignVCenter | Qt::AlignAbsolute);
        label->show();
        QFrame *line = m_lines[i];
        // The line straddles the column's leading edge: with x 100 and width 64 it starts at 99
        // left to right, at 162 right to left.
        line->setGeometry(rtl ? x + w - 2 : x - 1, 0, 4, height());
        line->setVisible(m_separator);
    }
    update();
}

void Tk47dbGridFooter::resizeEvent(QResizeEvent *e)
{
    QFrame::resizeEvent(e);
    DoPaint();
}

void Tk47dbGridFooter::changeEvent(QEvent *e)
{
    QFrame::changeEvent(e);
}

} // namespace n47

#include "moc_GridFooter.cpp"
