// The master card's side tree on a real server, on both engines: the tree of places opens on
// its first node with that node's rows, choosing a node shows its rows and saves a pending
// change first, a new record starts in the chosen node, and the window shows the tree expanded
// and follows a click on it.
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/frames/card/MasterCard.h"
#include "client/frames/card/MasterRules.h"
#include "library/components/dataaware/DbLists.h"
#include "tests/mastercards/CardFixture.h"
#include "tests/support/TestMain.h"

#include <QPointer>
#include <QtTest>

namespace cardsidetree_test {

using namespace norvane;
using namespace Qt::StringLiterals;
using namespace norvane::frames::card;
using test::post;
using test::scalar;

namespace {

class PlainRules : public MasterRules
{
public:
    using MasterRules::MasterRules;
    void newRecord() override
    {
        m.field(u"Asset_id"_s)
            ->setAsInteger(dataaccess::RemoteNextID(u"Assets"_s, u"Asset_id"_s, {}));
    }
    void beforeSave() override {}
};

// Places 1 "Head office" with 3 "Annex" under it, and 2 "Store"; assets 1 and 2 in the head
// office, 3 in the store.
const MasterScreen &placesCard()
{
    static const MasterScreen s = [] {
        MasterScreen c;
        c.command = u"SideTree"_s;
        c.key = u"Side_Tree"_s;
        c.formName = c.command;
        c.texts = c.key;
        c.family = Family::NumberedCard;
        c.table = u"Assets"_s;
        c.keyField = u"Asset_id"_s;
        c.nameField = u"Asset_name"_s;
        c.startsNew = false;
        c.sideList = true;
        c.toolbar = {Button::Save, Button::Cancel, Button::Add, Button::Close};
        c.rules = [](MasterCardModel &m) { return std::make_unique<PlainRules>(m); };
        c.boxes = [] { return QList<CardBox>{{.field = u"Asset_name"_s}}; };
        c.sideTree = SideTree{.name = u"dbFirms"_s,
                              .provider = u"Side_TreeFirms"_s,
                              .sql = u"tree"_s,
                              .nodeField = u"Item_id"_s,
                              .parentField = u"Parent_id"_s,
                              .nameField = u"Name_a"_s,
                              .nameFieldE = u"Name_e"_s,
                              .rowField = u"Location_id"_s};
        return c;
    }();
    return s;
}

void seed(db::Connection &c)
{
    c.exec(u"INSERT INTO L04 (Item_id, Name_a, Name_e, Parent_id) VALUES"
           " (1, 'الإدارة', 'Head office', 0), (2, 'المخزن', 'Store', 0),"
           " (3, 'الملحق', 'Annex', 1)"_s);
    c.exec(u"INSERT INTO Assets (Asset_id, Asset_name, Location_id) VALUES"
           " (1, 'Desk', 1), (2, 'Chair', 1), (3, 'Shelf', 2)"_s);
}

QList<int> keys(MasterCardModel &m)
{
    QList<int> list;
    data::DataSet &db = m.dataSet();
    for (int r = 0; r < db.recordCount(); ++r)
        list << db.valueAt(r, m.field(u"Asset_id"_s)).toInt();
    return list;
}

} // namespace

class tst_cardsidetree : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { test::addEngineRows(); }
    void nodeFiltersRows();
    void windowShowsTree();
};

void tst_cardsidetree::nodeFiltersRows()
{
    NV_CARD_SESSION(server, s);
    db::Connection &c = server.db.connection();
    seed(c);
    MasterCardModel m(placesCard());
    QVERIFY(m.load(0));
    QCOMPARE(m.currentNode(), 1);
    QCOMPARE(keys(m), (QList<int>{1, 2}));

    QVERIFY(m.selectNode(2));
    QCOMPARE(keys(m), QList<int>{3});
    QVERIFY(m.selectNode(3));
    QVERIFY(m.dataSet().isEmpty());
    QVERIFY(!m.selectNode(99));
    QCOMPARE(m.currentNode(), 3);

    // A new record starts in the chosen node.
    m.dataSet().append();
    QCOMPARE(m.field(u"Location_id"_s)->asInteger(), 3);
    m.field(u"Asset_name"_s)->setAsString(u"Lamp"_s);
    QVERIFY(post(m.dataSet()));
    QCOMPARE(scalar(c, u"SELECT Location_id FROM Assets WHERE Asset_id = 4"_s).toInt(), 3);

    // Moving on saves the pending change first.
    m.dataSet().edit();
    m.field(u"Asset_name"_s)->setAsString(u"Floor lamp"_s);
    QVERIFY(m.selectNode(1));
    QCOMPARE(scalar(c, u"SELECT Asset_name FROM Assets WHERE Asset_id = 4"_s).toString(),
             u"Floor lamp"_s);
    QCOMPARE(keys(m), (QList<int>{1, 2}));
}

void tst_cardsidetree::windowShowsTree()
{
    NV_CARD_SESSION(server, s);
    seed(server.db.connection());
    QPointer<MasterCard> card = new MasterCard(placesCard());
    card->show();
    n47::Tk47dbTreeView *tree = card->tree();
    QVERIFY(tree);
    QCOMPARE(tree->objectName(), u"Firms"_s);
    QCOMPARE(tree->topLevelItemCount(), 2);
    QTreeWidgetItem *head = tree->FindNode(1);
    QVERIFY(head && head->isExpanded());
    QCOMPARE(head->text(0), u"Head office"_s);
    QCOMPARE(tree->FindNode(3)->parent(), head);

    tree->setCurrentItem(tree->FindNode(2));
    QCOMPARE(card->model().currentNode(), 2);
    QCOMPARE(keys(card->model()), QList<int>{3});
    QCOMPARE(card->model().field(u"Asset_name"_s)->asString(), u"Shelf"_s);
    delete card.data();
}

} // namespace cardsidetree_test

NV_TEST_MAIN(cardsidetree_test::tst_cardsidetree)
#include "tst_cardsidetree.moc"
