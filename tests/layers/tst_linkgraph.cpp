// The link graph of the build: no cycle, no client target linking upward nor into an earlier
// area beyond stock's shared targets, and the check finds planted ones.
#include "tests/layers/LinkGraph.h"
#include "tests/support/TestMain.h"

#include <QTest>

namespace linkgraph_test {

using namespace norvane::test;

// The planted rows show that checkLinkGraph() reports what it should, and the last test then puts
// the build's own graph through the same function.
class TestLinkGraph : public QObject
{
    Q_OBJECT
private slots:
    void plantedGraph_data();
    void plantedGraph();
    void buildHasNoCycleNorUpwardLink();
};

namespace {

// A small graph in the file's format: the base of a stock area, its pickers above it, the card
// frame and the foundations' access, purchasing above stock, and the program at the top.
const QStringList CleanGraph = {
    QStringLiteral("client_access|client/foundation/access|nv_rpc"),
    QStringLiteral("nv_rpc|platform/rpc|"),
    QStringLiteral("client_frame_card|client/frames/card|client_access"),
    QStringLiteral("client_stock|client/stock|client_frame_card;client_access"),
    QStringLiteral("client_stock_pickers|client/stock/pickers|client_stock"),
    QStringLiteral("client_purchasing|client/purchasing|client_stock_pickers;client_stock"),
    QStringLiteral("norvane-client|client|client_purchasing;client_stock"),
};

// Splits lines as readLinkGraph() does, but without a file and without skipping malformed ones: a
// line must hold both bars, or at(2) is out of range. For "nv_rpc|platform/rpc|" the third part is
// empty, and SkipEmptyParts turns it into no links instead of one with an empty name.
QList<LinkTarget> graphOf(const QStringList &lines)
{
    QList<LinkTarget> targets;
    for (const QString &line : lines) {
        const QStringList parts = line.split(u'|');
        targets.append({parts.at(0), parts.at(1), parts.at(2).split(u';', Qt::SkipEmptyParts)});
    }
    return targets;
}

} // namespace

void TestLinkGraph::plantedGraph_data()
{
    QTest::addColumn<QStringList>("extra"); // lines added to the clean graph
    QTest::addColumn<QStringList>("faults");

    // The other rows build on this one: a fault in the clean graph would show up in all of them.
    // The program's folder is just "client", for which placeOf() gives no place, so it may link
    // any area.
    QTest::newRow("clean") << QStringList() << QStringList();
    QTest::newRow("area links the frames and foundations")
        << QStringList{QStringLiteral("client_customers|client/customers|client_frame_card;"
                                      "client_access;client_stock")}
        << QStringList();
    // The walk starts from the sorted names, so it enters at client_stock_a and closes the loop
    // there. Both targets are in stock and have the same rank, so no layer fault is added.
    QTest::newRow("two targets need each other")
        << QStringList{QStringLiteral("client_stock_a|client/stock/a|client_stock_b"),
                       QStringLiteral("client_stock_b|client/stock/b|client_stock_a")}
        << QStringList{
               QStringLiteral("cycle: client_stock_a -> client_stock_b -> client_stock_a")};
    // Folders under platform have no place in the client's order, so the cycle is the only fault.
    QTest::newRow("a target links itself through three")
        << QStringList{QStringLiteral("x_a|platform/a|x_b"), QStringLiteral("x_b|platform/b|x_c"),
                       QStringLiteral("x_c|platform/c|x_a")}
        << QStringList{QStringLiteral("cycle: x_a -> x_b -> x_c -> x_a")};
    QTest::newRow("stock links purchasing")
        << QStringList{QStringLiteral("client_stock_x|client/stock/x|client_purchasing")}
        << QStringList{QStringLiteral("client_stock_x (client/stock/x) -> client_purchasing "
                                      "(client/purchasing): stock -> a later area")};
    // Three links to earlier areas, one fault: the pickers and client_stock are on the shared list
    // and purchasing is not.
    QTest::newRow("sales links purchasing")
        << QStringList{QStringLiteral("client_sales|client/sales|client_purchasing;"
                                      "client_stock_pickers;client_stock")}
        << QStringList{QStringLiteral("client_sales (client/sales) -> client_purchasing "
                                      "(client/purchasing): sales -> inside an earlier area")};
    // Both stock targets have the folder client/stock, but sharedWith() goes by the target's name,
    // so only client_stock is open to sales.
    QTest::newRow("an area links stock's screens")
        << QStringList{QStringLiteral("client_stock_screens|client/stock|client_stock"),
                       QStringLiteral("client_sales|client/sales|client_stock_screens")}
        << QStringList{QStringLiteral("client_sales (client/sales) -> client_stock_screens "
                                      "(client/stock): sales -> inside an earlier area")};
    QTest::newRow("a frame links an area")
        << QStringList{QStringLiteral("client_frame_x|client/frames/x|client_stock")}
        << QStringList{QStringLiteral("client_frame_x (client/frames/x) -> client_stock "
                                      "(client/stock): frames -> areas")};
    QTest::newRow("a foundation links a frame")
        << QStringList{QStringLiteral("client_x|client/foundation/x|client_frame_card")}
        << QStringList{QStringLiteral("client_x (client/foundation/x) -> client_frame_card "
                                      "(client/frames/card): client foundation -> frames or "
                                      "areas")};
    // The folder gets rank -1, which is reported once for the target. Its links are then skipped,
    // so the one to client_stock adds no second fault.
    QTest::newRow("a folder outside the order of the areas")
        << QStringList{QStringLiteral("client_misc|client/misc|client_stock")}
        << QStringList{QStringLiteral("client_misc (client/misc): not in the order of the areas")};
}

// Compares the whole list in order, cycles before layer faults.
void TestLinkGraph::plantedGraph()
{
    QFETCH(QStringList, extra);
    QFETCH(QStringList, faults);
    QCOMPARE(checkLinkGraph(graphOf(CleanGraph + extra)), faults);
}

void TestLinkGraph::buildHasNoCycleNorUpwardLink()
{
    // NV_LINK_GRAPH must be defined by the build as a string literal with the file's path. A
    // missing file gives an empty list, which has no faults either, so the names are checked
    // before the result is believed.
    const QList<LinkTarget> targets = readLinkGraph(QStringLiteral(NV_LINK_GRAPH));
    // The graph is the build's own: the client's areas and frames are in it.
    QStringList names;
    for (const LinkTarget &t : targets)
        names << t.name;
    // Every name here must be a target in the written graph, so renaming one of them in the build
    // means changing this list.
    for (const char *name : {"client_stock", "client_stock_pickers", "client_frame_card",
                             "client_frame_picker", "client_customers", "client_purchasing"})
        QVERIFY2(names.contains(QLatin1String(name)), name);
    const QStringList faults = checkLinkGraph(targets);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
}

} // namespace linkgraph_test

NV_TEST_GUILESS_MAIN(linkgraph_test::TestLinkGraph)
#include "tst_linkgraph.moc"
