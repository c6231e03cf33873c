// The vendor, store, country and customer lists, the item-group and area trees and the account
// picker, driven through their real windows against a real server on both engines.
#include "PickerFixture.h"

#include "client/foundation/access/Hooks.h"
#include "client/stock/pickers/ListPickers.h"
#include "client/frames/picker/Picker.h"
#include "common/settings/SetupRecord.h"
#include "server/foundation/startup/TDM.h"
#include "server/services/accounting/AccountingLink.h"
#include "library/components/core/BiDi.h"
#include "library/generations/controls/outline/TxOutline.h"
#include "tests/support/PromptRecorder.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/TestDataSource.h"
#include "tests/support/TestMain.h"

#include <QTreeWidget>

#include <QtTest>

namespace listpickers_test {

using namespace norvane;
using test::DialogDriver;

namespace {

// The rows are chosen so that each filter gives its own set. V2 is the only inactive vendor. The
// Arabic names of V2 and V4 begin with "ab" and that of V3 only contains it, while among the
// English names only Abbot (V3) has it. A search in the wrong name, or a prefix test where a
// substring test is due, therefore lists different codes.
void addVendors(const test::PickerServer &s)
{
    // Values are bound, not spliced in, so the apostrophe in O'Neil reaches the table as plain
    // text.
    const QString sql = QStringLiteral("INSERT INTO Vendors (Vendor_id, Vendor_Code, Vendor_name,"
                                       " Vendor_nameE, Is_active) VALUES (?, ?, ?, ?, ?)");
    s.exec(sql, {1, "V1", QStringLiteral("zz مورد"), "Zed", 1});
    s.exec(sql, {2, "V2", QStringLiteral("abc تجارة"), "Trade", 0});
    s.exec(sql, {3, "V3", QStringLiteral("xab"), "Abbot", 1});
    s.exec(sql, {4, "V4", QStringLiteral("abd"), "O'Neil", 1});
}

// The current row's value of a field in a picker's list.
QString current(QWidget *picker, const QString &field)
{
    // Reads the record the data set stands on at this moment, so the result depends on the last
    // sort, filter or move. It suits only pickers that have a Tk47CustomDBGrid child named Grid,
    // because the pointer is used straight away.
    auto *grid = picker->findChild<n47::Tk47CustomDBGrid *>(QStringLiteral("Grid"));
    return grid->DataSet()->fieldByName(field)->asString();
}

// Banks 1 "B1" (ج, Zeta), 2 "B2" (أ, National) and 3 "B3" (ب, Alpha).
void addBanks(const test::PickerServer &s)
{
    // Each order of these rows is different: 1, 2, 3 by number, 3, 2, 1 by English name and 2, 3,
    // 1 by Arabic name. Every Arabic name also contains the word بنك, which matters to the find
    // test: ب occurs in all three but begins only the name of B3.
    const QString sql = QStringLiteral("INSERT INTO Banks (Bank_id, Bank_Code, Bank_name,"
                                       " Bank_nameE, Is_active) VALUES (?, ?, ?, ?, 1)");
    s.exec(sql, {1, "B1", QStringLiteral("ج بنك"), "Zeta"});
    s.exec(sql, {2, "B2", QStringLiteral("أ بنك"), "National"});
    s.exec(sql, {3, "B3", QStringLiteral("ب بنك"), "Alpha"});
}

// A driver action that answers the find question with the text.
std::function<void(QDialog *)> answerFind(const QString &text)
{
    // The text is captured by value because the action runs later, inside the picker's event loop,
    // when the caller's temporary string is gone. F1 is the object name of the edit here, not a
    // key.
    return [text](QDialog *ask) {
        QCOMPARE(ask->objectName(), QStringLiteral("FormAskFor"));
        test::edit(ask, "F1")->setText(text);
        test::click(ask, "btnOk");
    };
}

// Accounts 1 over 11 (over 111) and 12, of firm 1 and year 2024, in the server's database, and
// that database linked as the accounting database.
void linkAccounts(test::TestDatabase &db, server::TDM &dm)
{
    // The table has to exist and hold its rows before the settings are saved and the link is made
    // below; the picker then reads its accounts from this same test database.
    db.connection().exec(QStringLiteral(
        "Create Table Accounts (Firm_id INTEGER, Year_id INTEGER, Acc_type INTEGER, "
        "Acc_code VARCHAR(20), Acc_id NUMERIC(19,4), Parent_id NUMERIC(19,4), "
        "Name_a VARCHAR(100))"));
    // Firm and year are fixed in the statement, so the tests must ask for firm 1 and year 2024 to
    // see these accounts. The bound values are, in order, type, code, id, parent and name; a
    // parent of 0 marks a root.
    const QString row =
        QStringLiteral("Insert Into Accounts (Firm_id, Year_id, Acc_type, Acc_code,"
                       " Acc_id, Parent_id, Name_a) Values (1, 2024, ?, ?, ?, ?, ?)");
    db.connection().exec(row, {1, "A", 1, 0, QStringLiteral("الأصول")});
    db.connection().exec(row, {1, "B", 11, 1, QStringLiteral("النقدية")});
    db.connection().exec(row, {1, "C", 111, 11, QStringLiteral("الصندوق")});
    db.connection().exec(row, {1, "D", 12, 1, QStringLiteral("العملاء")});
    // The only row with Acc_type 5. The account tree is expected to leave it out, which is why
    // accountTree counts four nodes from five rows.
    db.connection().exec(row, {5, "E", 5, 0, QStringLiteral("خارج النطاق")});
    // A failed QVERIFY returns from this helper only, so the calling test would go on without a
    // link and fail at its own checks.
    QVERIFY(test::describeTestDatabase(db, QStringLiteral("Accounts")).SaveDBSettings());
    // This record serves the connection alone. The pickers look at the global SetupData, so a test
    // that wants the link on must also set LinkToAccounts there, as accountTree does with a
    // ScopedGlobal.
    shared::TAppSetupDataRec setup;
    setup.LinkToAccounts = true;
    setup.AccountsPath = db.databaseName();
    accounting::ConnectTOBrisoltDB(dm, setup);
}

// Finds a node by part of its text. The recursive flag is needed because sub-accounts are not
// top-level items. With several matches the first is returned, and with none a null pointer.
QTreeWidgetItem *accountNode(QWidget *picker, const QString &name)
{
    auto *tv = picker->findChild<QTreeWidget *>(QStringLiteral("tv1"));
    const auto found = tv->findItems(name, Qt::MatchContains | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// The outline of a tree picker.
n47::TxOutline *tree(QWidget *picker)
{
    return picker->findChild<n47::TxOutline *>(QStringLiteral("Tree"));
}

// Selects the first node whose text begins with the given prefix and returns its index, or returns
// 0 and leaves the selection alone. Node texts have the form "5: Riyadh", so callers pass the id
// with its colon; "3:" cannot then match a node such as "30: ...".
int selectText(n47::TxOutline *t, const QString &startsWith)
{
    // Outline items are numbered from 1 up to and including ItemCount, which leaves 0 free to mean
    // not found.
    for (int i = 1; i <= t->ItemCount(); ++i) {
        if (t->Items(i)->Text().startsWith(startsWith)) {
            t->SetSelectedItem(i);
            return i;
        }
    }
    return 0;
}

} // namespace

// Each test fills the server's tables, queues actions on a DialogDriver and then calls a Pick
// function. That call blocks while its window is open, so the actions must be queued first; they
// run against the live window, and the last one closes it. The checks after the call compare the
// returned id, the prompts and what the actions noted down. The list, group and area tests insert
// the same ids again and again, so they count on finding the tables named in m_servers empty when
// they start.
class tst_listpickers : public QObject
{
    Q_OBJECT

private slots:
    // Rows added here form QtTest's global data table, so each test function runs once per engine,
    // and a test with its own data rows runs once for each pairing of engine and row.
    void initTestCase_data() { test::addEngineRows(); }
    // Lets go of the shared servers at the end of the run instead of leaving them to the
    // destruction of the test object.
    void cleanupTestCase() { m_servers.clear(); }

    void vendorActiveOnly_data()
    {
        QTest::addColumn<bool>("activeOnly");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("active only") << true << QStringList{"V1", "V3", "V4"};
        QTest::newRow("all") << false << QStringList{"V1", "V2", "V3", "V4"};
    }
    void vendorActiveOnly()
    {
        QFETCH(bool, activeOnly);
        NV_SHARED_PICKER_SERVER(m_servers, s);
        addVendors(s);
        QStringList listed;
        // Neither 0 nor -1, the two answers that matter here, so the value shows if the action
        // never reached the nested call.
        int whileOpen = -5;
        DialogDriver<QDialog> driver;
        driver.then([&](QDialog *d) {
            QCOMPARE(d->objectName(), QStringLiteral("FormSelectVendor"));
            listed = test::shownColumn(d, QStringLiteral("Vendor_Code"));
            listed.sort();
            // Asks for a vendor while the vendor window is already open. The call must come back
            // at once with 0 and open no second window, which is different from the -1 of a
            // cancelled pick.
            whileOpen = stock::PickVendor(activeOnly);
            test::press(d, Qt::Key_Escape);
        });
        QCOMPARE(int(stock::PickVendor(activeOnly)), -1);
        // Proves that the queued actions ran. Checks inside an action return only from its lambda,
        // so without this line a picker that never opened its window could pass unnoticed.
        QVERIFY(driver.finished());
        QTEST(listed, "listed");
        QCOMPARE(whileOpen, 0);
    }

    // The search line filters the loaded rows on the client by the name of the language.
    void vendorSearchLine_data()
    {
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("listed");
        // The substring is looked for in the Arabic names: abc, xab and abd match, and zz does
        // not.
        QTest::newRow("Arabic ab") << true << "ab" << QStringList{"V2", "V3", "V4"};
        // Upper-case AB finds Abbot, so case is ignored. V2 and V4 stay out although their Arabic
        // names begin with ab, because the English name is the one searched.
        QTest::newRow("English ab") << false << "AB" << QStringList{"V3"};
        // The apostrophe must be taken as a character of the text and not end a string in the
        // filter. The lower-case o also has to match the capital in O'Neil.
        QTest::newRow("quote") << false << "o'n" << QStringList{"V4"};
        // A text of spaces alone counts as no filter.
        QTest::newRow("blank shows all") << false << "  " << QStringList{"V1", "V2", "V3", "V4"};
    }
    void vendorSearchLine()
    {
        QFETCH(bool, arabic);
        QFETCH(QString, typed);
        NV_SHARED_PICKER_SERVER(m_servers, s);
        addVendors(s);
        // The direction flag stands for the language and is set before the picker is built.
        const test::ScopedGlobal rtl(n47::IsRightToLeft, n47::SetRightToLeft, arabic);
        QStringList listed, cleared;
        QString chosen;
        DialogDriver<QDialog> driver;
        driver.then([&](QDialog *d) {
            test::edit(d, "xSearch")->setText(typed);
            listed = test::shownColumn(d, QStringLiteral("Vendor_Code"));
            listed.sort();
            // Clearing the line must bring all four rows back, which shows that the filter hides
            // rows and does not drop them. The text is then typed again so that the pick is made
            // from a filtered list.
            test::edit(d, "xSearch")->clear();
            cleared = test::shownColumn(d, QStringLiteral("Vendor_Code"));
            test::edit(d, "xSearch")->setText(typed);
            // Noted before the key press, since the window closes on Return. The answer has to be
            // the row that is current under the filter, whichever of the matches that is.
            chosen = current(d, QStringLiteral("Vendor_id"));
            test::press(d, Qt::Key_Return);
        });
        const int answer = stock::PickVendor(false);
        QVERIFY(driver.finished());
        QTEST(listed, "listed");
        QCOMPARE(cleared.size(), 4);
        QCOMPARE(answer, chosen.toInt());
    }

    // Find moves to the first vendor whose Arabic name begins with the text, in both languages.
    void vendorFind_data()
    {
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("shown");
        const QStringList none;
        const QStringList noMatch{QStringLiteral("No record matches the search.")};
        // In number order V2 (abc) is the first name that begins with ab. V3 (xab) only contains
        // it and V4 comes later, so the answer is 2 even when the names shown are English.
        QTest::newRow("English") << false << "ab" << 2 << none;
        QTest::newRow("Arabic") << true << "ab" << 2 << none;
        QTest::newRow("no match stays") << false << "qq" << 1 << noMatch;
        // The name xab begins with x but not with x', so the apostrophe has to be compared
        // literally. A search that dropped it would stop at V3 and answer 3.
        QTest::newRow("quote") << false << "x'" << 1 << noMatch;
    }
    void vendorFind()
    {
        QFETCH(bool, arabic);
        QFETCH(QString, typed);
        NV_SHARED_PICKER_SERVER(m_servers, s);
        addVendors(s);
        const test::ScopedGlobal rtl(n47::IsRightToLeft, n47::SetRightToLeft, arabic);
        test::PromptRecorder prompts;
        DialogDriver<QDialog> driver;
        driver.then([&](QDialog *d) {
            // Sorting by number makes V1 the first row, so a failed find that stays put answers 1,
            // and a find for ab meets V2 before V4.
            d->findChild<QAction *>(QStringLiteral("mID"))->trigger();
            // The find question is a second modal window. Putting the key press off lets this
            // action end first, so that the next queued action can answer the question.
            test::later(d, [d] { test::press(d, Qt::Key_F3); });
        });
        driver.then(answerFind(typed));
        // Runs once the question is closed and the picker is the active window again. F12 takes
        // the row on which the find left the list.
        driver.then([&](QDialog *d) {
            QCOMPARE(d->objectName(), QStringLiteral("FormSelectVendor"));
            test::press(d, Qt::Key_F12);
        });
        QTEST(int(stock::PickVendor(false)), "answer");
        QVERIFY(driver.finished());
        QTEST(prompts.texts(), "shown");
    }

    // Find in the bank list goes to the first bank whose Arabic name begins with the text, in
    // both languages; a text no bank begins with says so and leaves the list where it was.
    void bankFind_data()
    {
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("shown");
        const QStringList none;
        // A substring search would stop at B1, because بنك contains the letter ب. The answer 3
        // shows that only the beginning of the name is compared.
        QTest::newRow("English") << false << QStringLiteral("ب") << 3 << none;
        QTest::newRow("Arabic") << true << QStringLiteral("أ") << 2 << none;
        QTest::newRow("no match, English")
            << false << "qq" << 1 << QStringList{QStringLiteral("No record matches the search.")};
        // The message follows the language, unlike the find itself, which uses the Arabic name in
        // both.
        QTest::newRow("no match, Arabic")
            << true << "qq" << 1 << QStringList{QStringLiteral("لا يوجد سجل يطابق البحث.")};
    }
    void bankFind()
    {
        QFETCH(bool, arabic);
        QFETCH(QString, typed);
        NV_SHARED_PICKER_SERVER(m_servers, s);
        addBanks(s);
        const test::ScopedGlobal rtl(n47::IsRightToLeft, n47::SetRightToLeft, arabic);
        test::PromptRecorder prompts;
        DialogDriver<QDialog> driver;
        driver.then([&](QDialog *d) {
            QCOMPARE(d->objectName(), QStringLiteral("FormSelectBank"));
            // Number order puts B1 first, which gives the no-match rows their answer of 1.
            d->findChild<QAction *>(QStringLiteral("mID"))->trigger();
            test::later(d, [d] { test::press(d, Qt::Key_F3); });
        });
        driver.then(answerFind(typed));
        driver.then([&](QDialog *d) {
            QCOMPARE(d->objectName(), QStringLiteral("FormSelectBank"));
            test::press(d, Qt::Key_F12);
        });
        QTEST(int(stock::PickBank(false)), "answer");
        QVERIFY(driver.finished());
        QTEST(prompts.texts(), "shown");
    }

    // Sort lists the banks by number, or by the name of the language.
    void bankSort_data()
    {
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<QString>("by");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("number") << false << "mID" << QStringList{"B1", "B2", "B3"};
        // The English order is Alpha (B3), National (B2), Zeta (B1).
        QTest::newRow("English name") << false << "mName" << QStringList{"B3", "B2", "B1"};
        // The Arabic order is أ (B2), ب (B3), ج (B1).
        QTest::newRow("Arabic name") << true << "mName" << QStringList{"B2", "B3", "B1"};
    }
    void bankSort()
    {
        QFETCH(bool, arabic);
        QFETCH(QString, by);
        NV_SHARED_PICKER_SERVER(m_servers, s);
        addBanks(s);
        const test::ScopedGlobal rtl(n47::IsRightToLeft, n47::SetRightToLeft, arabic);
        QStringList codes;
        DialogDriver<QDialog> driver;
        driver.then([&](QDialog *d) {
            d->findChild<QAction *>(by)->trigger();
            // The codes are compared as shown, without sorting them first as the filter tests do,
            // because the order is the result under test.
            codes = test::shownColumn(d, QStringLiteral("Bank_Code"));
            test::press(d, Qt::Key_Escape);
        });
        // A cancelled bank pick answers 0, whereas the vendor and customer pickers answer -1.
        QCOMPARE(int(stock::PickBank(false)), 0);
        QVERIFY(driver.finished());
        QTEST(codes, "codes");
    }

    // Goes through the store picker twice: first on an empty table, where the user gets a message
    // and the answer is 0, then through the access hook, where the pick must reach the same
    // window.
    void storeEmptyAndHook()
    {
        NV_SHARED_PICKER_SERVER(m_servers, s);
        test::PromptRecorder prompts;
        QCOMPARE(int(stock::PickStore()), 0);
        QCOMPARE(prompts.texts(), QStringList{"No records."});
        // The upsert overwrites the names if a store with that id is already there, so the insert
        // cannot fail on a taken key.
        s.exec(QStringLiteral("INSERT INTO Stores (Store_id, Store_name, Store_nameE) VALUES"
                              " (1, 'الرئيسي', 'Main'), (2, 'فرع', 'Branch')"
                              " ON CONFLICT (Store_id) DO UPDATE SET Store_name = "
                              "excluded.Store_name, Store_nameE = excluded.Store_nameE"));
        QStringList byName;
        DialogDriver<QDialog> driver;
        driver.then([&](QDialog *d) {
            QCOMPARE(d->objectName(), QStringLiteral("FormSelectStore"));
            // By English name Branch (2) comes before Main (1), the reverse of the number order,
            // so the list 2, 1 shows that the sort took effect. Return then takes the first row,
            // store 2.
            d->findChild<QAction *>(QStringLiteral("mName"))->trigger();
            byName = test::shownColumn(d, QStringLiteral("Store_id"));
            test::press(d, Qt::Key_Return);
        });
        // access::PickStore reaches the stock picker only through the registered hook, so the
        // registration has to come before the call.
        stock::registerStockPickers();
        QCOMPARE(int(access::PickStore()), 2);
        QVERIFY(driver.finished());
        QCOMPARE(byName, (QStringList{"2", "1"}));
        // The hook is global; an empty one is put back so that later tests do not inherit it.
        access::registerPickStore({});
    }

    // Uses the countries the server already holds, since the test inserts none. It therefore
    // checks only that there are more than ten, and that after sorting by number the second id is
    // higher than the first.
    void countries()
    {
        NV_SHARED_PICKER_SERVER(m_servers, s);
        DialogDriver<QDialog> driver;
        QString first, second;
        driver.then([&](QDialog *d) {
            QCOMPARE(d->objectName(), QStringLiteral("FormSelectCountry"));
            QVERIFY(test::shownColumn(d, QStringLiteral("Item_id")).size() > 10);
            d->findChild<QAction *>(QStringLiteral("mID"))->trigger();
            first = current(d, QStringLiteral("Item_id"));
            // Moves the data set itself to the second row. F12 must take that row, which shows
            // that the answer follows the current record and not the top of the list.
            d->findChild<n47::Tk47CustomDBGrid *>(QStringLiteral("Grid"))->DataSet()->next();
            second = current(d, QStringLiteral("Item_id"));
            test::press(d, Qt::Key_F12);
        });
        const int answer = stock::PickCountry();
        QVERIFY(driver.finished());
        // Compared as numbers, because as text "10" would sort before "9".
        QVERIFY(first.toInt() < second.toInt());
        QCOMPARE(answer, second.toInt());
    }

    // Unlike the vendor search line, which looks in one name by language, the customer line looks
    // in both names whatever the language.
    void customers_data()
    {
        QTest::addColumn<bool>("activeOnly");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("listed");
        // Ali and Salim both contain li and Mohamed does not. C2 is inactive and is still listed,
        // because the filter on active customers is off.
        QTest::newRow("all, both names anywhere") << false << "li" << QStringList{"C1", "C2"};
        QTest::newRow("active only") << true << "" << QStringList{"C1", "C3"};
        QTest::newRow("Arabic name inside") << false << QStringLiteral("مد") << QStringList{"C3"};
    }
    void customers()
    {
        QFETCH(bool, activeOnly);
        QFETCH(QString, typed);
        NV_SHARED_PICKER_SERVER(m_servers, s);
        const QString sql = QStringLiteral("INSERT INTO Customers (Cust_id, Cust_Code, Cust_name,"
                                           " Cust_nameE, Is_active) VALUES (?, ?, ?, ?, ?)");
        s.exec(sql, {11, "C1", QStringLiteral("علي"), "Ali", 1});
        s.exec(sql, {12, "C2", QStringLiteral("سليم"), "Salim", 0});
        s.exec(sql, {13, "C3", QStringLiteral("محمد"), "Mohamed", 1});
        QStringList listed;
        DialogDriver<QDialog> driver;
        driver.then([&](QDialog *d) {
            QCOMPARE(d->objectName(), QStringLiteral("FormSelectCust"));
            test::edit(d, "xSearch")->setText(typed);
            listed = test::shownColumn(d, QStringLiteral("Cust_Code"));
            listed.sort();
            test::press(d, Qt::Key_Return);
        });
        const Currency answer = stock::PickCustomer(activeOnly);
        QVERIFY(driver.finished());
        QTEST(listed, "listed");
        // Which match is current is left open, so the check asks only for a real customer id; the
        // lowest one inserted is 11.
        QVERIFY(answer >= Currency::fromUnits(11));
        // The same driver gets a new action for a second window, this time cancelled. A cancelled
        // customer pick answers -1.
        driver.then([&](QDialog *d) { test::press(d, Qt::Key_Escape); });
        QCOMPARE(stock::PickCustomer(activeOnly), Currency::fromUnits(-1));
    }

    // Find in the customer list moves to the first whose Arabic name begins with the text.
    void customerFind()
    {
        NV_SHARED_PICKER_SERVER(m_servers, s);
        const QString sql = QStringLiteral("INSERT INTO Customers (Cust_id, Cust_Code, Cust_name,"
                                           " Cust_nameE, Is_active) VALUES (?, ?, ?, ?, ?)");
        s.exec(sql, {11, "C1", QStringLiteral("علي"), "Ali", 1});
        s.exec(sql, {13, "C3", QStringLiteral("محمد"), "Mohamed", 1});
        DialogDriver<QDialog> driver;
        // Only the key press is queued here, and it is put off so that this action is over before
        // the find question opens.
        driver.then([&](QDialog *d) { test::later(d, [d] { test::press(d, Qt::Key_F3); }); });
        driver.then(answerFind(QStringLiteral("مح")));
        driver.then([&](QDialog *d) { test::press(d, Qt::Key_Return); });
        QCOMPARE(stock::PickCustomer(true), Currency::fromUnits(13));
        QVERIFY(driver.finished());
    }

    // With no customers the picker shows its message and gives the same -1 as a cancel, while an
    // empty store list gives 0.
    void customersEmpty()
    {
        NV_SHARED_PICKER_SERVER(m_servers, s);
        test::PromptRecorder prompts;
        QCOMPARE(stock::PickCustomer(false), Currency::fromUnits(-1));
        QCOMPARE(prompts.texts(), QStringList{"No records."});
    }

    // Flag 1 refuses a group with sub-groups, flag 2 a leaf; the refusal keeps the window open.
    void groupFlags_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<QString>("node");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<int>("answer");
        // Node 3 has the child 4 and is refused under flag 1; the test then takes node 4 in the
        // same window, hence the answer 4.
        QTest::newRow("main refused") << 1 << "3:"
                                      << "Can't select main record." << 4;
        QTest::newRow("leaf taken") << 1 << "4:"
                                    << "" << 4;
        // The mirror case: leaf 4 is refused under flag 2 and its parent 3 is taken instead.
        QTest::newRow("leaf refused") << 2 << "4:"
                                      << "Can't select leaf record." << 3;
        QTest::newRow("main taken") << 2 << "3:"
                                    << "" << 3;
        // With no flag set, any group is accepted, main or leaf.
        QTest::newRow("any") << 0 << "3:"
                             << "" << 3;
    }
    void groupFlags()
    {
        QFETCH(int, flags);
        QFETCH(QString, node);
        QFETCH(QString, refusal);
        NV_SHARED_PICKER_SERVER(m_servers, s);
        const QString sql = QStringLiteral("INSERT INTO IGroups (Group_id, Group_name,"
                                           " Group_name_e, Parent_id) VALUES (?, ?, ?, ?)");
        s.exec(sql, {3, "Food", "Food", 0});
        s.exec(sql, {4, "Dairy", "Dairy", 3});
        test::PromptRecorder prompts;
        bool stayedOpen = false;
        DialogDriver<QDialog> driver;
        driver.then([&](QDialog *d) {
            QCOMPARE(d->objectName(), QStringLiteral("FormSelectGroup"));
            QVERIFY(selectText(tree(d), node) > 0);
            test::press(d, Qt::Key_F12);
            // A refused pick leaves the window visible and an accepted one hides it. In the
            // accepted case the action must stop here, since another choice would act on a
            // finished window.
            stayedOpen = d->isVisible();
            if (!stayedOpen)
                return;
            // The other node is taken.
            selectText(tree(d),
                       node == QLatin1String("3:") ? QStringLiteral("4:") : QStringLiteral("3:"));
            test::press(d, Qt::Key_Return);
        });
        QTEST(stock::PickItemGroup(flags), "answer");
        QVERIFY(driver.finished());
        // An empty refusal in the data row means that the first choice is accepted, so the window
        // must have closed and no prompt may have been shown.
        QCOMPARE(stayedOpen, !refusal.isEmpty());
        QCOMPARE(prompts.texts(), refusal.isEmpty() ? QStringList() : QStringList{refusal});
    }

    // Child areas sit under their parents on both engines; find selects by name pattern.
    void areas_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("messages");
        // The pattern No* matches North, which is area 7.
        QTest::newRow("find No*") << "No*" << 7 << QStringList();
        // With no match the selection stays on area 5, chosen before the find, so Return answers
        // 5.
        QTest::newRow("no match") << "Zz*" << 5 << QStringList{"Not matched name found."};
    }
    void areas()
    {
        QFETCH(QString, typed);
        NV_SHARED_PICKER_SERVER(m_servers, s);
        const QString sql =
            QStringLiteral("INSERT INTO Areas (Area_id, Area_name, Parent_id) VALUES (?, ?, ?)");
        // Riyadh has a null parent and Jeddah a parent of 0. The level checked below shows that a
        // null parent puts an area at the top of the tree.
        s.exec(sql, {5, "Riyadh", QVariant()});
        s.exec(sql, {6, "Olaya", 5});
        s.exec(sql, {7, "North", 5});
        s.exec(sql, {8, "Jeddah", 0});
        test::PromptRecorder prompts;
        QStringList levels;
        DialogDriver<QDialog> driver;
        driver.then([&](QDialog *d) {
            n47::TxOutline *t = tree(d);
            // Each entry joins level and text, so "2 6: Olaya" is area 6 on the second level. The
            // list keeps the tree's order, which the position check after the pick depends on.
            for (int i = 1; i <= t->ItemCount(); ++i)
                levels << QString::number(t->Items(i)->Level()) + u' ' + t->Items(i)->Text();
            selectText(t, QStringLiteral("5:"));
            test::later(d, [d] { test::press(d, Qt::Key_F3); });
        });
        driver.then(answerFind(typed));
        driver.then([&](QDialog *d) {
            QCOMPARE(d->objectName(), QStringLiteral("FormSelectArea"));
            test::press(d, Qt::Key_Return);
        });
        QTEST(stock::PickArea(0), "answer");
        QVERIFY(driver.finished());
        QVERIFY(levels.contains(QStringLiteral("2 6: Olaya")));
        QVERIFY(levels.contains(QStringLiteral("2 7: North")));
        QVERIFY(levels.contains(QStringLiteral("1 5: Riyadh")));
        // Being on level 2 does not show whose child a node is. Olaya standing directly after
        // Riyadh does.
        QCOMPARE(levels.indexOf(QStringLiteral("2 6: Olaya")),
                 levels.indexOf(QStringLiteral("1 5: Riyadh")) + 1);
        QTEST(prompts.texts(), "messages");
    }

    // An empty tree behaves like an empty store list: a message and the answer 0.
    void emptyTree()
    {
        NV_SHARED_PICKER_SERVER(m_servers, s);
        test::PromptRecorder prompts;
        QCOMPARE(stock::PickArea(0), 0);
        QCOMPARE(prompts.texts(), QStringList{"No records."});
    }

    // Covers the two ways in which the account picker ends without a window: the link switched
    // off, which is silent, and the link on with nothing to load from, which reports one error.
    // Both answer zero.
    void accountsWithoutLink()
    {
        // A fresh server is needed, because accounting settings saved by another test would give
        // the second call a database to load.
        NV_PICKER_SERVER(s);
        // The unary plus turns each captureless lambda into a plain function pointer, the same
        // kind of argument as the getter and setter used for the reading direction.
        const test::ScopedGlobal link(
            +[] { return shared::SetupData().LinkToAccounts; },
            +[](bool on) { shared::SetupData().LinkToAccounts = on; }, false);
        test::PromptRecorder prompts;
        bool windowShown = false;
        DialogDriver<QDialog> driver;
        // This action is expected never to run, so the test checks windowShown and leaves
        // finished() out. If a window did open, reject would close it and keep the test from
        // hanging.
        driver.then([&](QDialog *d) {
            windowShown = true;
            d->reject();
        });
        QCOMPARE(stock::PickAccount(1, 2024, Currency::fromUnits(11)), Currency());
        QVERIFY(!windowShown);
        QCOMPARE(prompts.texts(), QStringList());
        // With the link on and no accounting database the load error closes the window.
        link.set(true);
        QCOMPARE(stock::PickAccount(1, 2024, Currency()), Currency());
        QVERIFY(!windowShown);
        QCOMPARE(prompts.texts().size(), 1);
        // Only the prefix is compared, because the rest of the message is the error text itself.
        QVERIFY(prompts.texts().first().startsWith(QStringLiteral("AccSelect: ")));
    }

    // Only an account without sub-accounts is taken; OK and a double-click on a main one do
    // nothing.
    void accountTree()
    {
        NV_PICKER_SERVER(s);
        server::TDM dm;
        linkAccounts(s.server.db, dm);
        const test::ScopedGlobal link(
            +[] { return shared::SetupData().LinkToAccounts; },
            +[](bool on) { shared::SetupData().LinkToAccounts = on; }, true);
        test::PromptRecorder prompts;
        int nodes = 0;
        bool mainRefused = false;
        DialogDriver<QDialog> driver;
        driver.then([&](QDialog *d) {
            QCOMPARE(d->objectName(), QStringLiteral("AccSelect"));
            auto *tv = d->findChild<QTreeWidget *>(QStringLiteral("tv1"));
            QTreeWidgetItemIterator it(tv);
            for (; *it; ++it)
                ++nodes;
            // Account 11 has the sub-account 111, so it counts as a main account. Neither Return
            // nor the double-click may close the window on it.
            tv->setCurrentItem(accountNode(d, QStringLiteral("النقدية")));
            test::press(d, Qt::Key_Return);
            // The signal is emitted directly, so the test needs no mouse position over the node.
            emit tv->itemDoubleClicked(tv->currentItem(), 0);
            mainRefused = d->isVisible();
            // Account 12 has no sub-accounts and is taken. The pick started from account 111, so
            // the answer 12 can come only from this selection.
            tv->setCurrentItem(accountNode(d, QStringLiteral("العملاء")));
            test::press(d, Qt::Key_Return);
        });
        const Currency answer = stock::PickAccount(1, 2024, Currency::fromUnits(111));
        QCOMPARE(answer, Currency::fromUnits(12));
        QVERIFY(driver.finished());
        // Accounts 1, 11, 111 and 12; the row of type 5 is not in the tree.
        QCOMPARE(nodes, 4);
        QVERIFY(mainRefused);
        // The refusal of a main account is silent, unlike that of the group picker, which shows a
        // message.
        QCOMPARE(prompts.texts(), QStringList());
    }

    // With scripted answers in place the pickers open no window and need no server. Each call
    // takes the next answer in the order pushed, and the answer is keyed by the id field of that
    // picker.
    void scriptedAnswers()
    {
        frames::picker::ScopedPickerAnswers answers;
        answers.push({{"Vendor_id", 7}});
        answers.pushCancel();
        answers.push({{"Cust_id", 12}});
        answers.push({{"Group_id", 3}});
        QCOMPARE(int(stock::PickVendor(true)), 7);
        QCOMPARE(int(stock::PickVendor(true)), -1);
        QCOMPARE(stock::PickCustomer(false), Currency::fromUnits(12));
        QCOMPARE(stock::PickItemGroup(stock::RefuseMain), 3);
        // Four answers were pushed and this is the fifth call. With none left the store picker
        // gives 0, and the call is recorded all the same.
        QCOMPARE(int(stock::PickStore()), 0);
        QCOMPARE(answers.calls().size(), 5);
        QCOMPARE(answers.calls()[4].picker, QStringLiteral("FormSelectStore"));
        QCOMPARE(answers.calls()[0].arguments, QVariantList{true});
    }

    // Takes a picture of each of seven pickers in both languages. It checks only that each window
    // opened, so the rows need to look natural and not to tell cases apart.
    void screenshots()
    {
        NV_PICKER_SERVER(s);
        if (s.server.db.params().engine != db::Engine::SQLite)
            QSKIP("One engine is enough for pictures.");
        addVendors(s);
        s.exec(QStringLiteral("INSERT INTO Stores (Store_id, Store_name, Store_nameE) VALUES"
                              " (1, 'المخزن الرئيسي', 'Main store'), (2, 'فرع جدة', 'Jeddah')"
                              " ON CONFLICT (Store_id) DO UPDATE SET Store_name = "
                              "excluded.Store_name, Store_nameE = excluded.Store_nameE"));
        s.exec(QStringLiteral("INSERT INTO Customers (Cust_id, Cust_Code, Cust_name, Cust_nameE,"
                              " Is_active) VALUES (1, 'C1', 'شركة النور', 'Alnoor Co', 1)"));
        s.exec(QStringLiteral("INSERT INTO IGroups (Group_id, Group_name, Group_name_e, Parent_id)"
                              " VALUES (3, 'أغذية', 'Food', 0), (4, 'ألبان', 'Dairy', 3)"));
        s.exec(QStringLiteral("INSERT INTO Areas (Area_id, Area_name, Parent_id) VALUES"
                              " (5, 'الرياض', NULL), (6, 'العليا', 5)"));
        server::TDM dm;
        linkAccounts(s.server.db, dm);
        const test::ScopedGlobal link(
            +[] { return shared::SetupData().LinkToAccounts; },
            +[](bool on) { shared::SetupData().LinkToAccounts = on; }, true);
        // The direction flag is set anew for each language before any window is built, and the
        // suffix keeps the two sets of pictures apart, as in picker_vendor_en and
        // picker_vendor_ar.
        for (const bool arabic : {false, true}) {
            const test::ScopedGlobal rtl(n47::IsRightToLeft, n47::SetRightToLeft, arabic);
            const QString lang = arabic ? QStringLiteral("_ar") : QStringLiteral("_en");
            const std::pair<const char *, std::function<void()>> pickers[] = {
                {"picker_vendor", [] { stock::PickVendor(false); }},
                {"picker_store", [] { stock::PickStore(); }},
                {"picker_country", [] { stock::PickCountry(); }},
                {"picker_customer", [] { stock::PickCustomer(false); }},
                {"picker_group", [] { stock::PickItemGroup(0); }},
                {"picker_area", [] { stock::PickArea(0); }},
                {"picker_account", [] { stock::PickAccount(1, 2024, Currency()); }},
            };
            for (const auto &[name, pick] : pickers) {
                // A new driver for each picker ties the finished() check to that one window, so a
                // picker that fails to open is caught at its own turn.
                DialogDriver<QDialog> driver;
                driver.then([&](QDialog *d) {
                    test::screenshot(d, QLatin1String(name) + lang);
                    d->reject();
                });
                pick();
                QVERIFY(driver.finished());
            }
        }
    }

private:
    // The account tests make a fresh server each: they create the accounting tables and save
    // the accounting database's settings in the home.
    test::SharedPickerServers m_servers{{QStringLiteral("Vendors"), QStringLiteral("Stores"),
                                         QStringLiteral("Customers"), QStringLiteral("IGroups"),
                                         QStringLiteral("Areas"), QStringLiteral("Banks")}};
};

} // namespace listpickers_test

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// here as well, after the class.
NV_TEST_MAIN(listpickers_test::tst_listpickers)
#include "tst_listpickers.moc"
