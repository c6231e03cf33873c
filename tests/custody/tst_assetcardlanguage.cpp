// The asset card after a switch of the interface language, on a real server: the status name of
// each asset follows the language, and its list's columns carry captions in each.
#include "client/custody/AssetEdit.h"
#include "client/frames/card/MasterCard.h"
#include "library/components/grid/GridColumns.h"
#include "library/generations/data/grid/N52Grids.h"
#include "tests/custody/CustodyScreenFixture.h"
#include "tests/support/TestMain.h"

#include <QPointer>
#include <QtTest>

namespace assetcardlanguage_test {

using namespace norvane;
using namespace Qt::StringLiterals;

// Both cases build a session of their own instead of sharing a server, so there is no list of
// tables to put back. Each shows the real card and reads from its model or its grid.
class tst_assetcardlanguage : public QObject
{
    Q_OBJECT

private slots:
    // Global data in Qt Test: every case below runs once for each row added here.
    void initTestCase_data() { test::addEngineRows(); }

    void statusNameFollowsTheLanguage()
    {
        NV_CUSTODY_SCREENS(server, s);
        db::Connection &c = server.db.connection();
        // The asset below names location 2, which the session's own rows do not include.
        c.exec(u"INSERT INTO L04 (Item_id, Name_a, Name_e, Parent_id) VALUES"
               " (2, 'المخزن', 'Store', 0)"_s);
        // Status_id 3 is what the expected names come from: "Suspended" in English, "غير متاح" in
        // Arabic.
        c.exec(u"INSERT INTO Assets (Asset_id, Asset_name, Location_id, Class_id, Qty,"
               " Value_start, Value_salvage, Life_count, Life_unit, Dep_method, Dep_date,"
               " Status_id, Locked) VALUES (2, 'Truck', 2, 1, 1, 1000, 100, 4, 3, 1, 20240101,"
               " 3, 0)"_s);
        // Declared after the session, so it is destroyed before the session's own guard of the
        // same flag.
        const test::ScopedGlobal<bool> language(n47::IsRightToLeft, n47::SetRightToLeft, false);
        QPointer<frames::card::MasterCard> card =
            new frames::card::MasterCard(custody::TAssetEdit());
        card->show();
        QVERIFY(custody::selectAsset(card->model(), 2));
        // Looks the field up on each call, so every check reads the name as it stands after the
        // latest switch.
        const auto status = [&] { return card->model().field(u"StatusName"_s)->asString(); };
        QCOMPARE(status(), u"Suspended"_s);
        test::showInLanguage(language, card, true);
        QCOMPARE(status(), u"غير متاح"_s);
        // The switch must also leave the cursor on asset 2; otherwise the status could belong to
        // another row.
        QCOMPARE(card->model().currentId(), 2);
        test::showInLanguage(language, card, false);
        QCOMPARE(status(), u"Suspended"_s);
        QCOMPARE(s.prompts.boxTexts(), QStringList());
        // Deleted by hand because a QPointer does not own its widget, and while the session and
        // server still exist.
        delete card.data();
    }

    // The list beside the boxes titles its columns with captions, not field names.
    void listTitlesInBothLanguages()
    {
        NV_CUSTODY_SCREENS(server, s);
        const test::ScopedGlobal<bool> language(n47::IsRightToLeft, n47::SetRightToLeft, false);
        QPointer<frames::card::MasterCard> card =
            new frames::card::MasterCard(custody::TAssetEdit());
        card->show();
        auto *list = card->findChild<n47::TsDBGridMod *>(u"GList"_s);
        QVERIFY(list);
        QStringList english, arabic;
        // Both captions are read from the column itself, so no language switch is needed, nor any
        // asset row.
        for (int i = 0; i < list->Columns().Count(); ++i) {
            english << list->Columns().Items(i)->Title()->Caption_e();
            arabic << list->Columns().Items(i)->Title()->Caption_a();
        }
        // Comparing whole lists also fixes the number of columns and their order.
        QCOMPARE(english, (QStringList{u"Asset no."_s, u"Name"_s}));
        QCOMPARE(arabic, (QStringList{u"رقم الأصل"_s, u"الاسم"_s}));
        QCOMPARE(s.prompts.boxTexts(), QStringList());
        delete card.data();
    }
};

} // namespace assetcardlanguage_test

NV_TEST_MAIN(assetcardlanguage_test::tst_assetcardlanguage)
#include "tst_assetcardlanguage.moc"
