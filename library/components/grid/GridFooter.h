#pragma once
// The bar under a data grid that shows, under each column whose total is asked for, the sum of
// that column's field over the data set's shown records.
#include <QFrame>
#include <QList>
#include <QPointer>

class QLabel;

namespace n47 {

class Tk47CustomDBGrid;

class Tk47dbGridFooter : public QFrame
{
    Q_OBJECT
public:
    explicit Tk47dbGridFooter(QWidget *parent = nullptr);
    ~Tk47dbGridFooter() override;

    Tk47CustomDBGrid *DbGrid() const { return m_grid; }
    // One label per grid column, same index as the grid's columns.
    int LabelCount() const { return int(m_labels.size()); }
    QLabel *Label(int index) const { return m_labels.value(index); }
    bool _Separtor() const { return m_separator; }

    void BuildColumns();
    void RemoveColumns();
    // Recomputes the totals; nothing while the data set is being edited. The current record
    // does not move.
    void CalcColumnsTotal();
    // Places the labels under their columns.
    void DoPaint();

protected:
    void resizeEvent(QResizeEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    friend class Tk47CustomDBGrid;
    QPointer<Tk47CustomDBGrid> m_grid;
    QList<QLabel *> m_labels;
    QList<QFrame *> m_lines;
    bool m_separator = false;
};

} // namespace n47
