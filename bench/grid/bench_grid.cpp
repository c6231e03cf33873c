// The data grid over a 100,000-row client data set: show the first screen, then scroll to the
// end, against a bare Qt table view over a plain model of the same rows in the same run.
#include "library/components/grid/DbGrid.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QTableView>
#include <cstdio>

using namespace norvane::data;

namespace {

constexpr int Rows = 100000;

// Values in a row are matched to the fields by position, so a new field needs its value at the
// same place in the append below.
DataPacket packet()
{
    DataPacket p;
    p.fields = {{QStringLiteral("Item_id"), FieldType::Int32, 0, true, true, false, {}, {}},
                {QStringLiteral("Name_a"), FieldType::String, 50, false, false, false, {}, {}},
                {QStringLiteral("Name_e"), FieldType::String, 50, false, false, false, {}, {}},
                {QStringLiteral("Price"), FieldType::Currency, 0, false, false, false, {}, {}},
                {QStringLiteral("Trans_date"), FieldType::Int32, 0, false, false, false, {}, {}}};
    p.rows.reserve(Rows);
    for (int i = 0; i < Rows; ++i) {
        // Row 0 has id 1, raw price 0 and date 20240101. The dates run to 20240128 and start over,
        // so each is a real day. The qint64 cast keeps the price product from overflowing an int,
        // which would happen from about 174,000 rows.
        p.rows.append({i + 1, QStringLiteral("صنف رقم %1").arg(i + 1),
                       QStringLiteral("Item number %1").arg(i + 1),
                       QVariant::fromValue(norvane::Currency::fromRaw(qint64(i) * 12345)),
                       20240101 + i % 28});
    }
    return p;
}

// The same rows as a plain model: the text of each value, nothing else.
class PlainModel : public QAbstractTableModel
{
public:
    // Keeps a reference, not a copy, so the packet must outlive the model.
    explicit PlainModel(const DataPacket &p) : m_p(p) {}
    int rowCount(const QModelIndex &) const override { return int(m_p.rows.size()); }
    int columnCount(const QModelIndex &) const override { return int(m_p.fields.size()); }
    QVariant data(const QModelIndex &i, int role) const override
    {
        // Other roles, such as fonts, colours and alignment, get an empty value, which leaves the
        // view its defaults.
        if (role != Qt::DisplayRole)
            return {};
        const QVariant &v = m_p.rows[i.row()][i.column()];
        if (isCurrency(v))
            return v.value<norvane::Currency>().toString();
        return v.toString();
    }
    QVariant headerData(int s, Qt::Orientation o, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        return o == Qt::Horizontal ? m_p.fields[s].name : QString::number(s + 1);
    }

private:
    const DataPacket &m_p;
};

// Shows the view, paints the first screen, scrolls to the end and paints again: milliseconds.
template <class View, class Setup>
double run(Setup setup)
{
    // Started before the view exists, so construction and setup count. The result is computed
    // before the view is destroyed, so teardown does not.
    QElapsedTimer t;
    t.start();
    View view;
    view.resize(900, 600);
    setup(view);
    view.show();
    // grab paints at once into a pixmap. After show alone, painting would wait for an event loop
    // that never runs here.
    view.grab();
    view.scrollToBottom();
    view.grab();
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    // Must come before QApplication, which picks its platform plugin when constructed. It replaces
    // any value already in the environment.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const DataPacket p = packet();
    DataSet ds;
    DataSource src(&ds);
    QElapsedTimer load;
    load.start();
    // Loaded once and timed apart, so the grid's figure leaves out the cost of filling the data
    // set.
    ds.loadPacket(p);
    const double loadMs = double(load.nsecsElapsed()) / 1e6;

    // Higher than any real time, so the first round always replaces them. The best of three rounds
    // is kept to damp noise from the machine.
    double best = 1e18, bestBare = 1e18;
    for (int round = 0; round < 3; ++round) {
        best = qMin(best, run<n47::Tk47dbGrid>([&](n47::Tk47dbGrid &g) {
                        g.Set_ViewRecordNo(true);
                        g.Set_RowBiColor(true);
                        g.SetDataSource(&src);
                        // The rounds share one data set, so each puts it back on the first record.
                        ds.first();
                    }));
        // Declared outside run, so the model outlives the view that points to it.
        PlainModel model(p);
        bestBare = qMin(bestBare, run<QTableView>([&](QTableView &v) { v.setModel(&model); }));
    }
    std::printf("rows: %d (data set loaded in %.1f ms)\n", Rows, loadMs);
    std::printf("grid over the client data set: %.1f ms\n", best);
    std::printf("bare QTableView over the rows: %.1f ms\n", bestBare);
    std::printf("ratio grid / bare: %.2f\n", best / bestBare);
    return 0;
}
