// The custody module's registrations at start-up: the screen keys in their units' order with
// their exact titles, the commands, the location change's object record, the openers that are
// not built yet, and rights on the keys that were once unregistered, on a real server.
#include "client/custody/CustodyScreens.h"
#include "client/foundation/access/CommandOpeners.h"
#include "client/foundation/access/Registries.h"
#include "library/generations/controls/base/ObjRegistry.h"
#include "tests/custody/CustodyScreenFixture.h"
#include "tests/support/TestMain.h"

#include <QtTest>

namespace custodyregistrations_test {

using namespace norvane;
using namespace Qt::StringLiterals;

namespace {

QStringList screenKeys()
{
    QStringList keys;
    for (const access::TScreen_List &s : access::ScreenList())
        keys << s.Key;
    return keys;
}

QStringList commands()
{
    QStringList names;
    for (const access::ProcListItemRec &p : access::ProcList())
        names << p.Proc_Name;
    return names;
}

} // namespace

class tst_custodyregistrations : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void initTestCase_data() { test::addEngineRows(); }
    void screenKeysInOrder();
    void titles_data();
    void titles();
    void commandsInOrder();
    void objectRecord();
    void openersInstalledLater();
    void rightsOnEveryKey();
};

void tst_custodyregistrations::initTestCase()
{
    QVERIFY(access::ScreenList().empty());
    custody::registerCustodyScreens();
    custody::registerCustodyScreens(); // a second call adds nothing
}

void tst_custodyregistrations::screenKeysInOrder()
{
    const QStringList keys = screenKeys();
    QCOMPARE(keys.size(), 66);
    QCOMPARE(keys.first(), u"C_Rep_400"_s);
    // The location change at its unit's row, between the sale and the check-out.
    QCOMPARE(keys.indexOf(u"Loc_change"_s), keys.indexOf(u"Asset_sell"_s) + 1);
    QCOMPARE(keys.indexOf(u"Asset_checkout"_s), keys.indexOf(u"Loc_change"_s) + 1);
    QCOMPARE(keys.indexOf(u"Rep_402"_s), keys.indexOf(u"Asset_checkin"_s) + 1);
    QCOMPARE(keys.indexOf(u"Asset_Edit"_s), keys.indexOf(u"Rep_465"_s) + 1);
    QCOMPARE(keys.at(keys.size() - 2), u"CL_Cash_Book"_s);
    QCOMPARE(keys.last(), u"CLAsset_Preview"_s);
    // Both twice-registered keys keep both entries.
    QCOMPARE(keys.count(u"CL_Cash_Deposit"_s), 2);
    QCOMPARE(keys.count(u"CLVoucher_Collect"_s), 2);
    QCOMPARE(keys.indexOf(u"CL_Cash_Deposit"_s), keys.indexOf(u"CLRep_412"_s) + 1);
}

void tst_custodyregistrations::titles_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("arabic");
    QTest::newRow("first of two") << "CL_Cash_Deposit"
                                  << "Custody  Cash Check out"
                                  << " تسليم عهدة نقدى من الصندوق";
    QTest::newRow("first of two, voucher") << "CLVoucher_Collect"
                                           << "Custody collecting voucher"
                                           << " عهدة  إصدار/تعديل سند قبض";
    QTest::newRow("spaces kept") << "CustodyRep_Generic"
                                 << "Custody Generic Report"
                                 << " تقرير عام العهد ";
    QTest::newRow("types") << "Custody_Type"
                           << "Custody types"
                           << "انواع العهدة";
    QTest::newRow("states") << "Custody_status"
                            << "Custody status"
                            << "حالة العهدة";
    QTest::newRow("location change") << "Loc_change"
                                     << "Change location"
                                     << "تغيير قسم";
    QTest::newRow("assets preview") << "CLAsset_Preview"
                                    << "Assets preview"
                                    << "استعراض الأصول";
    QTest::newRow("cash book") << "CL_Cash_Book"
                               << "Financial custody"
                               << "عهدة مالية ";
}

void tst_custodyregistrations::titles()
{
    QFETCH(QString, key);
    QFETCH(QString, english);
    QFETCH(QString, arabic);
    QCOMPARE(access::ScreenTitleE(key), english);
    QCOMPARE(access::ScreenTitleA(key), arabic);
}

void tst_custodyregistrations::commandsInOrder()
{
    const QStringList names = commands();
    QCOMPARE(names.size(), 23);
    QCOMPARE(names.first(), u"PrintRepC_408"_s);
    QCOMPARE(names.indexOf(u"PrintRepC_418"_s), names.indexOf(u"PrintRepC_413"_s) + 1);
    QCOMPARE(names.indexOf(u"CustodyTypes"_s), names.indexOf(u"PrintRepC_418"_s) + 1);
    QCOMPARE(names.indexOf(u"LocChange"_s), names.indexOf(u"Assetsell"_s) + 1);
    QCOMPARE(names.indexOf(u"AssetEdit"_s), names.indexOf(u"Assetcheckin"_s) + 1);
    QCOMPARE(names.last(), u"CashBookCustody"_s);
}

void tst_custodyregistrations::objectRecord()
{
    const std::vector<n83::TxObjRec> records = n83::ObjRecs();
    QCOMPARE(records.size(), size_t(1));
    const n83::TxObjRec &r = records.front();
    QCOMPARE(r.Obj_id, 109);
    QCOMPARE(r.Object_name, u"Loc_change"_s);
    QCOMPARE(r.Object_type, n83::otForm);
    QCOMPARE(r.Desc_a, u"تغيير قسم"_s);
    QCOMPARE(r.Desc_e, u"Change location"_s);
}

// A command reaches the opener its screen installs, in any letter case; before that, and after
// the opener is removed, it answers "not available yet".
void tst_custodyregistrations::openersInstalledLater()
{
    test::PromptRecorder prompts;
    const test::ScopedGlobal<bool> english{n47::IsRightToLeft, n47::SetRightToLeft, false};
    access::RunProc(u"cashbookcustody"_s);
    QCOMPARE(prompts.texts(), QStringList{"This function is not available yet."});
    int opened = 0;
    access::InstallOpener(u"CashBookCustody"_s, [&opened] { ++opened; });
    access::RunProc(u"cashbookcustody"_s);
    access::RunProc(u"CASHBOOKCUSTODY"_s);
    QCOMPARE(opened, 2);
    access::InstallOpener(u"CashBookCustody"_s, nullptr);
    access::RunProc(u"CashBookCustody"_s);
    QCOMPARE(opened, 2);
    QCOMPARE(prompts.texts().size(), 2);
    // The code lists', the catalogue's and the locations tree's openers are installed by the
    // registration itself.
    QVERIFY(access::HasOpener(u"CustodyTypes"_s));
    QVERIFY(access::HasOpener(u"AssetEdit"_s));
    QVERIFY(access::HasOpener(u"Custodystatuss"_s));
    QVERIFY(access::HasOpener(u"CustodyLists"_s));
    QVERIFY(access::HasOpener(u"List04"_s));
    for (const QString &command :
         {u"Assetcheckout"_s, u"Assetcheckin"_s, u"LocChange"_s, u"Assetsell"_s, u"AssetRemove"_s})
        QVERIFY2(access::HasOpener(command), qPrintable(command));
    QVERIFY(!access::HasOpener(u"CashBookCustody"_s));
}

// The keys that were once missing from the screen list are rights like any other: the rights
// read from the server refuse them.
void tst_custodyregistrations::rightsOnEveryKey()
{
    NV_CUSTODY_SCREENS(server, s);
    QVERIFY(access::HasRight(u"Loc_change"_s, u"Open"_s));
    s.rights(u"Loc_change"_s, false, false, false, false);
    s.rights(u"CLAsset_Preview"_s, false, true, true, true);
    QVERIFY(!access::HasRight(u"Loc_change"_s, u"Open"_s));
    QVERIFY(!access::HasRight(u"Loc_change"_s, u"Edit"_s));
    QVERIFY(!access::HasRight(u"CLAsset_Preview"_s, u"Open"_s));
    QVERIFY(access::HasRight(u"CLAsset_Preview"_s, u"Edit"_s));
}

} // namespace custodyregistrations_test

NV_TEST_MAIN(custodyregistrations_test::tst_custodyregistrations)
#include "tst_custodyregistrations.moc"
