// The area and group trees, the list fillers and finding a record again, read through a real
// server on both engines.
#include "client/foundation/dialogs/ListFillers.h"
#include "client/foundation/dialogs/RecordLocate.h"
#include "client/foundation/dialogs/TreeFillers.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "library/components/core/BiDi.h"
#include "library/components/dataaware/DbControls.h"
#include "library/components/widgets/Tk47Edits.h"
#include "library/generations/controls/outline/TxOutline.h"
#include "platform/data/Field.h"
#include "tests/dataaccess/DataPathFixture.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/TestMain.h"

#include <QtTest>

namespace treesandlists_test {

using namespace norvane;

namespace {

// The caller keeps the returned pointer for the whole test. As it is declared after the server, it
// is destroyed first, and the session ends while its server still exists.
std::unique_ptr<test::ProgramSession> session(const test::SecurityServer &s)
{
    return std::make_unique<test::ProgramSession>(s.asAdmin());
}

// One row for the Areas table. parent is a QVariant so that it can be NULL as well as a number;
// both NULL and 0 put the area at the top level.
struct Area {
    int id;
    QVariant parent;
    QString name;
};

// The outline as lines "<level>:<text>".
QStringList treeLines(const n47::TxCustomOutline &o)
{
    // Outline items are counted from 1, so the loop runs up to and including ItemCount().
    QStringList lines;
    for (int i = 1; i <= o.ItemCount(); ++i)
        lines << QString::number(o.Items(i)->Level()) + u':' + o.Items(i)->Text();
    return lines;
}

} // namespace

class tst_treesandlists : public QObject
{
    Q_OBJECT

private slots:
    // Rows added here are global data in Qt Test: each test function runs once per engine, and
    // those with rows of their own run each of them on each engine.
    void initTestCase_data() { test::addEngineRows(); }

    void areaTree_data()
    {
        QTest::addColumn<QList<Area>>("rows");
        QTest::addColumn<QStringList>("tree");
        QTest::addColumn<QStringList>("messages");
        // In "2:2: B" the first number is the level and the rest is the item's text, made of the
        // id and the name.
        QTest::newRow("chain") << QList<Area>{{1, 0, "A"}, {2, 1, "B"}, {3, 2, "C"}}
                               << QStringList{"1:1: A", "2:2: B", "3:3: C"} << QStringList();
        // Ordered by Parent_id, D (parent 3) comes before its parent C (parent 5).
        QTest::newRow("parent later")
            << QList<Area>{{2, 0, "A"}, {5, 2, "B"}, {3, 5, "C"}, {4, 3, "D"}}
            << QStringList{"1:2: A", "2:5: B", "3:3: C", "4:4: D"} << QStringList();
        QTest::newRow("null parent and siblings")
            << QList<Area>{{7, QVariant(), "Top"}, {8, 7, "X"}, {9, 7, "Y"}, {1, 0, "First"}}
            << QStringList{"1:7: Top", "2:8: X", "2:9: Y", "1:1: First"} << QStringList();
        // Area 2 names parent 40, which does not exist. It is left out and reported under the
        // parent's number, while the other areas still get their places.
        QTest::newRow("missing parent")
            << QList<Area>{{1, 0, "A"}, {2, 40, "Lost"}, {3, 1, "B"}}
            << QStringList{"1:1: A", "2:3: B"} << QStringList{"40: Not found"};
    }
    void areaTree()
    {
        QFETCH(QList<Area>, rows);
        QFETCH(QStringList, tree);
        QFETCH(QStringList, messages);
        NV_SECURITY_SERVER(server);
        for (const Area &a : rows)
            server.db.connection().exec(
                QStringLiteral(
                    "INSERT INTO Areas (Area_id, Parent_id, Area_name) VALUES (?, ?, ?)"),
                {a.id, a.parent, a.name});
        auto s = session(server);
        test::PromptRecorder prompts;
        n47::TxOutline outline;
        // An item from before, which the filling must remove: no expected tree contains it.
        outline.AddChild(0, QStringLiteral("old"));
        dialogs::FillAreaTree(outline);
        // The first tree row sorts first on both engines, NULL parents included.
        QStringList shown = treeLines(outline);
        // Compared as sets because the order of the rows may differ between the engines; the level
        // inside each line still shows whether an area hangs at the right depth.
        QCOMPARE(QSet<QString>(shown.begin(), shown.end()),
                 QSet<QString>(tree.begin(), tree.end()));
        for (int i = 1; i <= outline.ItemCount(); ++i) {
            const QString text = outline.Items(i)->Text();
            // OutlineItemId takes the position in the outline, not the id, and must return the
            // number before the first colon: 3 for "3: C".
            QCOMPARE(dialogs::OutlineItemId(outline, i), text.section(u':', 0, 0).toInt());
        }
        QCOMPARE(prompts.texts(), messages);
        // Children sit right under their parents.
        if (QTest::currentDataTag() == QByteArray("parent later"))
            QCOMPARE(shown, tree);
    }

    void groupTree()
    {
        NV_SECURITY_SERVER(server);
        auto &c = server.db.connection();
        const QString sql = QStringLiteral("INSERT INTO IGroups (Group_id, Group_name, "
                                           "Group_name_e, Parent_id) VALUES (?, ?, ?, ?)");
        // Parent 0 makes Food a top group, and Dairy with parent 3 goes one level below it. Both
        // names are stored, so the expected tree also shows which of the two is used.
        c.exec(sql, {3, QStringLiteral("أغذية"), QStringLiteral("Food"), 0});
        c.exec(sql, {4, QStringLiteral("ألبان"), QStringLiteral("Dairy"), 3});
        auto s = session(server);
        n47::TxOutline outline;
        dialogs::FillGroupTree(outline);
        QCOMPARE(treeLines(outline), (QStringList{"1:3: أغذية", "2:4: ألبان"}));
    }

    void lists_data()
    {
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<bool>("showCode");
        QTest::addColumn<bool>("addEmpty");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QStringList>("values");
        // The empty entry stands first with a blank text and the value "0", ahead of the store
        // numbers.
        QTest::newRow("names only, empty first")
            << false << false << true << QStringList{"", "Riyadh", "Jeddah"}
            << QStringList{"0", "1", "2"};
        // showCode puts the number in front of the name in the text; the values stay plain
        // numbers.
        QTest::newRow("codes, Arabic")
            << true << true << false << QStringList{"1: الرياض", "2: جدة"}
            << QStringList{"1", "2"};
    }
    void lists()
    {
        QFETCH(bool, arabic);
        QFETCH(bool, showCode);
        QFETCH(bool, addEmpty);
        QFETCH(QStringList, items);
        QFETCH(QStringList, values);
        NV_SECURITY_SERVER(server);
        auto &c = server.db.connection();
        const QString sql = QStringLiteral(
            "INSERT INTO Stores (Store_id, Store_name, Store_nameE) VALUES (?, ?, ?)");
        c.exec(sql, {1, QStringLiteral("الرياض"), QStringLiteral("Riyadh")});
        c.exec(sql, {2, QStringLiteral("جدة"), QStringLiteral("Jeddah")});
        auto s = session(server);
        // The direction decides which name column fills the list: Store_name when right to left,
        // Store_nameE otherwise.
        const test::ScopedGlobal direction(n47::IsRightToLeft, n47::SetRightToLeft, arabic);
        n47::Tk47dbFixedDropList list;
        // An old item that must be gone after filling, or the comparison of the texts would fail.
        list.setItems({QStringLiteral("old")});
        dialogs::FillDbDropListEx(list,
                                  QStringLiteral("Select Store_id, Store_name, Store_nameE From "
                                                 "Stores Order By Store_id"),
                                  QStringLiteral("Store_id"), QStringLiteral("Store_name"),
                                  QStringLiteral("Store_nameE"), showCode, addEmpty);
        // Switched back before the second list is filled, which expects the English name in the
        // Arabic row too.
        direction.set(false);
        QStringList shown;
        for (int i = 0; i < list.count(); ++i)
            shown << list.itemText(i);
        QCOMPARE(shown, items);
        // The values run parallel to the shown texts, so an added empty entry needs a value of its
        // own.
        QCOMPARE(list.values(), values);
        // Filling selects nothing; a record becomes current only through its value, as SetData
        // shows next.
        QCOMPARE(list.currentIndex(), -1);
        list.SetData(QStringLiteral("2"));
        QCOMPARE(list.Data(), QStringLiteral("2"));

        n47::Tk47FixedDropList plain;
        dialogs::FillDropList(plain, QStringLiteral("Select * From Stores Order By Store_id"),
                              QStringLiteral("Store_id"), QStringLiteral("Store_name"),
                              QStringLiteral("Store_nameE"));
        // Called without flags, FillDropList shows the number before the name and adds no empty
        // entry, so the first item is already store 1.
        QCOMPARE(plain.itemText(0), QStringLiteral("1: Riyadh"));
    }

    void locate()
    {
        NV_SECURITY_SERVER(server);
        auto s = session(server);
        const QString provider = QStringLiteral("UUsersQUsers");
        const QString sql = QStringLiteral("Select * From secUsers Order By User_id");
        data::DataSet ds;
        // Opens the data set with the query and moves to the user whose User_id is 5, in one call.
        dialogs::OpenAndLocate(ds, QStringLiteral("User_id"), 5, provider, sql);
        QCOMPARE(ds.fieldByName(u"User_name")->asString(), QStringLiteral("Clerk"));
        // The two field names are joined by a semicolon and matched together: parent 3 and the
        // name "Seller" lead to user 7.
        dialogs::OpenAndLocatePair(ds, QStringLiteral("Parent_id;User_name"), 3,
                                   QStringLiteral("Seller"), provider, sql);
        QCOMPARE(ds.fieldByName(u"User_id")->asInteger(), 7);

        // A row added by another hand shows after the refresh and is found.
        server.db.connection().exec(
            QStringLiteral("INSERT INTO secUsers (User_id, Parent_id, User_name) VALUES (9, 3, "
                           "'Newcomer')"));
        // The row was inserted on the server after the data set was opened, so it can be found
        // only if LocateKey reads the rows again.
        dialogs::LocateKey(ds, QStringLiteral("User_id"), 9);
        QCOMPARE(ds.fieldByName(u"User_name")->asString(), QStringLiteral("Newcomer"));
        // Case counts; no such record leaves the current one.
        dialogs::LocateKeyPair(ds, QStringLiteral("Parent_id;User_name"), 1,
                               QStringLiteral("CLERK"));
        QCOMPARE(ds.fieldByName(u"User_id")->asInteger(), 9);

        // Unapplied changes: no refresh, the record stays.
        QVERIFY(ds.locate(QStringLiteral("User_id"), 7));
        // The posted edit stays in the data set as one pending change, which a refresh would lose.
        ds.edit();
        ds.fieldByName(u"Phone")->setAsString(QStringLiteral("555"));
        ds.post();
        // Deleted on the server alone, so the data set keeps showing user 9 for as long as it is
        // not refreshed.
        server.db.connection().exec(QStringLiteral("DELETE FROM secUsers WHERE User_id = 9"));
        dialogs::LocateKey(ds, QStringLiteral("User_id"), 5);
        // User 5 exists, yet user 7 stays current: with a change pending, LocateKey does not move
        // at all.
        QCOMPARE(ds.fieldByName(u"User_id")->asInteger(), 7);
        QCOMPARE(ds.changeCount(), 1);
        // The seven rows still include user 9; a refresh would have left six.
        QCOMPARE(ds.recordCount(), 7);
    }
};

} // namespace treesandlists_test

NV_TEST_MAIN(treesandlists_test::tst_treesandlists)
#include "tst_treesandlists.moc"
