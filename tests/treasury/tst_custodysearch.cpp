// The general search dialog and the money-transactions criteria on a real server, both
// engines: what typed text lists (any name, any case, quotes and wildcards as themselves), what
// OK and Cancel answer, the lists shown at once and their joined condition; the criteria's
// condition, ordering and date texts from the boxes, its refusals, and every condition run in
// the custody report's own statement. Today is 2024-01-15.
#include "client/foundation/access/Hooks.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/frames/picker/GeneralSearch.h"
#include "client/frames/picker/Picker.h"
#include "client/treasury/employeecash/MoneyTransactionsCri.h"
#include "library/generations/controls/ui/N52Ctrls.h"
#include "platform/core/Clock.h"
#include "platform/data/DataTypes.h"
#include "tests/pickers/PickerFixture.h"
#include "tests/support/PromptRecorder.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/TestMain.h"

#include <QtTest>

namespace custodysearch_test {

using namespace norvane;
using test::DialogDriver;

namespace {

// Employees 7, 8 and 9; vouchers of 7 and 8 on 20240115 (type/number, employee, custody):
// 0/1 of 7 "a_b", 0/2 of 8 "axb", 1/7 of 8 "a_b", and 0/3 of 7 deleted.
void seed(const test::PickerServer &s)
{
    // Each name carries one feature that a search row depends on. The doubled quote stores a
    // single apostrophe in O'Brien, only employee 9 has a percent sign, and no name has an
    // underscore.
    s.exec(QStringLiteral("INSERT INTO Employees (Emp_id, Emp_Code, Name_a, Name_e) VALUES"
                          " (7, 'E7', 'موظف سبعة', 'Employee Seven'),"
                          " (8, 'E8', 'عامل', 'Worker O''Brien'),"
                          " (9, 'E9', 'نسبة', 'Rate 50%')"));
    // The date, time, pay method 0 and user 2 are fixed for every voucher, so the tests tell
    // vouchers apart only by type, number, employee, custody name and the deleted flag.
    const QString voucher = QStringLiteral(
        "INSERT INTO cVouchers (Voucher_type, Voucher_id, Voucher_date, Voucher_time, Cust_id,"
        " Asset_name, Debits, Credits, Pay_method, User_id, Deleted)"
        " VALUES (?, ?, 20240115, 1030, ?, ?, 0, 10, 0, 2, ?)");
    s.exec(voucher, {0, 1, 7, QStringLiteral("a_b"), 0});
    // "axb" differs from "a_b" only in the middle character. A LIKE that took the underscore as a
    // wildcard would match both, so this row shows whether it was escaped.
    s.exec(voucher, {0, 2, 8, QStringLiteral("axb"), 0});
    s.exec(voucher, {1, 7, 8, QStringLiteral("a_b"), 0});
    // This has the same employee, type and custody name as voucher 0/1, so a condition that lost
    // its Deleted term would usually show up as an extra 0/3 in the rows.
    s.exec(voucher, {0, 3, 7, QStringLiteral("a_b"), 1});
}

// The grid is found by object name and is null if the dialog has no such child. The callers use
// the result unchecked, so the name must stay in step with the dialog.
n47::Tk47CustomDBGrid *grid(QWidget *d)
{
    return d->findChild<n47::Tk47CustomDBGrid *>(QStringLiteral("GValueList"));
}

// The keys the search lists, as whole numbers; empty while no list is loaded.
QList<int> listedKeys(QWidget *d, const QString &key)
{
    QList<int> keys;
    data::DataSet *ds = grid(d)->DataSet();
    // A missing or inactive data set gives the same empty list as a search that matched nothing,
    // so callers who must tell the two apart need another sign, as answers() does with the OK key.
    if (!ds || !ds->isActive())
        return keys;
    for (int row = 0; row < ds->recordCount(); ++row) {
        // The key may arrive wrapped as Currency or as an ordinary number. Currency is unpacked
        // first, and rounding brings both to the same int for comparison.
        const QVariant v = ds->valueAt(row, ds->fieldByName(key));
        keys << qRound(data::isCurrency(v) ? v.value<Currency>().toDouble() : v.toDouble());
    }
    return keys;
}

// The step texts in criteria_data() pass their box names straight to this lookup, so a misspelt
// name there gives a null box.
QLineEdit *box(QWidget *d, const QString &name)
{
    return d->findChild<QLineEdit *>(name);
}

// The vouchers ("type/number") the custody report's statement reads under the condition.
QStringList reportRows(test::PickerServer &s, const QString &where, const QString &order)
{
    // The report's text has to end where a Where can follow, and the condition must not be empty
    // because Where is added regardless. Order By is added only when there is an ordering.
    const QString sql = clientui::ScreenTexts::of(QStringLiteral("CustodyRep_Generic")).msg1(1)
                        + QStringLiteral(" Where ") + where
                        + (order.isEmpty() ? QString() : QStringLiteral(" Order By  ") + order);
    const db::Result r = s.server.db.connection().query(sql);
    // The columns are looked up by name, so the report may select its fields in any order.
    const int type = r.indexOf(u"Voucher_type"), id = r.indexOf(u"Voucher_id");
    QStringList rows;
    for (qsizetype i = 0; i < r.rowCount(); ++i)
        rows << QString::number(r.integer(i, type)) + u'/' + QString::number(r.integer(i, id));
    // Sorting makes the result independent of the ordering under test. The ordering is therefore
    // proved to run in the statement, while the sequence it produces is not compared.
    rows.sort();
    return rows;
}

// Compared character by character with the dialog's answer, so the uneven spaces and commas are
// part of the expected text.
const QString kOrder =
    QStringLiteral("secUsers.User_name ,cVoucherTypes.Name_e,  V.Voucher_id asc");
// The condition when both date boxes hold today. The terms from the boxes are grouped in their own
// brackets, and the Deleted term is joined outside them so that it applies whatever the boxes
// hold.
const QString kToday = QStringLiteral(
    "( ( V.Voucher_date >=20240115) And ( V.Voucher_date <= 20240115))AND (V.Deleted=0)");

} // namespace

// The servers are shared by all test functions, while the clock is made anew for each data row.
// Dialog tests queue their key presses first, then make the blocking call that opens the dialog,
// and check the collected results after it returns.
class tst_custodysearch : public QObject
{
    Q_OBJECT

private slots:
    // QtTest treats these as global rows, so every test function, with each of its own data rows,
    // runs once per engine.
    void initTestCase_data() { test::addEngineRows(); }
    void initTestCase() { test::initUiTest(m_home); }
    void cleanupTestCase() { m_servers.clear(); }
    void init()
    {
        // The criteria's date boxes open on the current date, so expected texts such as
        // "15-01-2024" and 20240115 hold only while this clock is in place.
        m_day = std::make_unique<clock::FixedClock>(QDateTime(QDate(2024, 1, 15), QTime(9, 0)));
    }
    // Released here and not left to the next init(): assigning there would construct the new clock
    // before destroying the old one, so the old destructor would run last.
    void cleanup() { m_day.reset(); }

    void conditionAndStatement_data();
    void conditionAndStatement();
    void employeeSearch_data();
    void employeeSearch();
    void answers_data();
    void answers();
    void listShownAtOnce();
    void criteria_data();
    void criteria();
    void criteriaHookAndCancel();
    void screenshots_data();
    void screenshots();

private:
    test::TestHome m_home;
    // These are the two tables seed() fills. Tests compare complete lists, for example exactly 7,
    // 8 and 9, so both tables must hold no other rows when a test seeds them.
    test::SharedPickerServers m_servers{
        {QStringLiteral("cVouchers"), QStringLiteral("Employees")}};
    std::unique_ptr<clock::FixedClock> m_day;
};

void tst_custodysearch::conditionAndStatement_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("statement");
    // The base already has a Where, so the search is added with And inside one more pair of
    // brackets; without them the Or would let rows past the base's own condition. In O'B% the
    // quote is doubled and the percent escaped, then the text is set between two wildcards.
    QTest::newRow("own where joined with And")
        << "Select Pay_method From PayMethods Where (1=1)"
        << "O'B%"
        << "Select Pay_method From PayMethods Where (1=1) And (((Name_a LIKE '%O''B\\%%' ESCAPE "
           "'\\')) Or ((Name_e LIKE '%O''B\\%%' ESCAPE '\\')))";
    // With no Where in the base, one is added and the two alternatives need no outer brackets, as
    // there is nothing else to join them to.
    QTest::newRow("new where") << "Select Emp_id From Employees"
                               << "a_b"
                               << "Select Emp_id From Employees where ((Name_a LIKE '%a\\_b%' "
                                  "ESCAPE '\\')) Or ((Name_e LIKE '%a\\_b%' ESCAPE '\\'))";
}

// The typed text reaches the statement only as a quoted literal.
void tst_custodysearch::conditionAndStatement()
{
    QFETCH(QString, base);
    QFETCH(QString, typed);
    // The second field is passed with a leading space and expected without it, so field names are
    // trimmed. QTEST reads the "statement" column by itself, which is why it is not fetched above.
    QTEST(frames::picker::SearchStatement(
              base, frames::picker::BuildSearchCriteria(
                        {QStringLiteral("Name_a"), QStringLiteral(" Name_e")}, typed)),
          "statement");
    // An empty condition must return the base untouched, with no dangling where.
    QCOMPARE(frames::picker::SearchStatement(base, QString()), base);
}

void tst_custodysearch::employeeSearch_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<int>>("listed");
    QTest::newRow("English") << "Seven" << QList<int>{7};
    QTest::newRow("other case") << "seven" << QList<int>{7};
    QTest::newRow("Arabic") << "سبعة" << QList<int>{7};
    QTest::newRow("quote") << "O'Br" << QList<int>{8};
    QTest::newRow("percent sign") << "50%" << QList<int>{9};
    // As a wildcard this would list all three employees; as itself it finds only "Rate 50%".
    QTest::newRow("percent alone") << "%" << QList<int>{9};
    // As a wildcard an underscore matches any name of at least one character, so an empty list
    // proves that it was escaped.
    QTest::newRow("underscore matches itself") << "_" << QList<int>{};
}

// Nothing is listed until the user types; emptying the box lists everyone again.
void tst_custodysearch::employeeSearch()
{
    QFETCH(QString, typed);
    NV_SHARED_PICKER_SERVER(m_servers, s);
    seed(s);
    test::PromptRecorder prompts;
    QList<int> before, listed, emptied;
    QStringList titles;
    DialogDriver<QDialog> driver;
    // The search call below does not return until its dialog closes, so the steps are queued
    // beforehand. A failed check inside the lambda leaves only the lambda, so the lists are
    // collected in locals and compared afterwards.
    driver.then([&](QDialog *d) {
        QCOMPARE(d->objectName(), QStringLiteral("CLGeneralSearch"));
        before = listedKeys(d, QStringLiteral("Emp_id"));
        box(d, QStringLiteral("edtSearch"))->setText(typed);
        listed = listedKeys(d, QStringLiteral("Emp_id"));
        // The headings are read while a list is loaded, since they are set out with the result's
        // columns.
        for (int i = 0; i < grid(d)->model()->columnCount(); ++i)
            titles << grid(d)->model()->headerData(i, Qt::Horizontal).toString();
        // Clearing the box differs from never having typed: the first gives all employees, the
        // second leaves the list unloaded, as "before" shows.
        box(d, QStringLiteral("edtSearch"))->clear();
        emptied = listedKeys(d, QStringLiteral("Emp_id"));
        test::press(d, Qt::Key_Escape);
    });
    QVariant key;
    QString name;
    QVERIFY(!frames::picker::GeneralSearchList(frames::picker::SearchList::Employees, key, name,
                                               false));
    QVERIFY(driver.finished());
    QCOMPARE(before, QList<int>());
    QTEST(listed, "listed");
    QCOMPARE(emptied, (QList<int>{7, 8, 9}));
    // Captions, not field names, on both engines.
    QCOMPARE(titles, (QStringList{"No.", "Arabic name", "English name"}));
    QCOMPARE(prompts.texts(), QStringList());
}

void tst_custodysearch::answers_data()
{
    QTest::addColumn<QString>("typed");
    // The key code is stored as an int so that Return and Escape can share one column type.
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("answerKey");
    QTest::addColumn<QString>("answerText");
    QTest::newRow("OK on a row") << "Seven" << int(Qt::Key_Return) << true << 7
                                 << "Employee Seven";
    // Here a list is loaded but has no rows. OK still closes the dialog with true, and the caller
    // gets key 0 and the text "0", so true alone does not mean that a row was chosen.
    QTest::newRow("OK on no rows") << "nobody" << int(Qt::Key_Return) << true << 0 << "0";
    QTest::newRow("Cancel keeps the caller's")
        << "Seven" << int(Qt::Key_Escape) << false << -1 << "before";
    // Nothing is typed, so no list is loaded and Return leaves the dialog open. The false answer
    // comes from the Escape that the test sends afterwards.
    QTest::newRow("OK before a list does nothing")
        << "" << int(Qt::Key_Return) << false << -1 << "before";
}

void tst_custodysearch::answers()
{
    QFETCH(QString, typed);
    QFETCH(int, key);
    NV_SHARED_PICKER_SERVER(m_servers, s);
    seed(s);
    test::PromptRecorder prompts;
    bool stayedOpen = false;
    DialogDriver<QDialog> driver;
    driver.then([&](QDialog *d) {
        if (!typed.isEmpty())
            box(d, QStringLiteral("edtSearch"))->setText(typed);
        test::press(d, key);
        // Visibility right after the key tells whether it closed the dialog. One still open must
        // be closed here, or the search call would never return.
        stayedOpen = d->isVisible();
        if (stayedOpen)
            test::press(d, Qt::Key_Escape);
    });
    // Neither -1 nor "before" can come from the seeded employees, so finding them afterwards
    // proves that the caller's values were left alone.
    QVariant answerKey(-1);
    QString answerText = QStringLiteral("before");
    QTEST(frames::picker::GeneralSearchList(frames::picker::SearchList::Employees, answerKey,
                                            answerText, false),
          "ok");
    QVERIFY(driver.finished());
    // Only the row with no typed text has no list, so it is the only one in which the dialog may
    // outlive the key.
    QCOMPARE(stayedOpen, typed.isEmpty());
    QTEST(qRound(answerKey.toDouble()), "answerKey");
    QTEST(answerText, "answerText");
    QCOMPARE(prompts.texts(), QStringList());
}

// The pay methods are listed on opening; a double click answers that row.
void tst_custodysearch::listShownAtOnce()
{
    // Nothing is seeded here; the pay methods 0, 1 and 2 are expected to be in the database
    // already.
    NV_SHARED_PICKER_SERVER(m_servers, s);
    test::PromptRecorder prompts;
    QList<int> listed;
    DialogDriver<QDialog> driver;
    driver.then([&](QDialog *d) {
        listed = listedKeys(d, QStringLiteral("Pay_method"));
        box(d, QStringLiteral("edtSearch"))->setText(QStringLiteral("che"));
        QCOMPARE(listedKeys(d, QStringLiteral("Pay_method")), QList<int>{1});
        // After "che" the only row left is Cheque with key 1, so index 0 is that row. Emitting the
        // signal avoids having to work out where the row is painted.
        emit grid(d)->doubleClicked(grid(d)->model()->index(0, 0));
    });
    QVariant key;
    QString name;
    QVERIFY(frames::picker::GeneralSearchList(frames::picker::SearchList::PayMethods, key, name,
                                              false));
    QVERIFY(driver.finished());
    QCOMPARE(listed, (QList<int>{0, 1, 2}));
    QCOMPARE(key.toInt(), 1);
    QCOMPARE(name, QStringLiteral("Cheque"));
    QCOMPARE(prompts.texts(), QStringList());
}

void tst_custodysearch::criteria_data()
{
    // steps: "set <box> <text>" puts a text, "type <box> <text>" types it key by key, "choose
    // <list> <key>" chooses a list item, "employee" searches (the search answers employee 8).
    QTest::addColumn<bool>("arabic");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("dateFrom");
    // The three live vouchers of the day, in the text order that reportRows() sorts into; 0/3 is
    // left out as deleted.
    const QStringList todays{"0/1", "0/2", "1/7"};
    QTest::newRow("opened and OK")
        << false << QStringList() << kToday << QStringList() << todays << "15-01-2024";
    QTest::newRow("opened and OK, Arabic")
        << true << QStringList() << kToday << QStringList() << todays << "15-01-2024";
    // The trailing space matters: splitting "set FromDate " gives an empty third part, which
    // empties the box. Both date terms then vanish from the condition, yet the heading date still
    // reads as today.
    QTest::newRow("all boxes empty") << false << QStringList{"set FromDate ", "set ToDate "}
                                     << "(V.Deleted=0)" << QStringList() << todays << "15-01-2024";
    // The employee is matched by name, with the quote in O'Brien doubled. Employee 8 has vouchers
    // 0/2 and 1/7, but 0/2 is for "axb", so only 1/7 is left.
    QTest::newRow("employee and custody")
        << false << QStringList{"employee", "set xCustody a_b", "set FromDate ", "set ToDate "}
        << "( (C.Name_E = 'Worker O''Brien') And ((v.Asset_name LIKE '%a\\_b%' ESCAPE "
           "'\\')))AND (V.Deleted=0)"
        << QStringList() << QStringList{"1/7"} << "15-01-2024";
    QTest::newRow("custody wildcard matches itself")
        << false << QStringList{"set xCustody a_b"}
        << "( ((v.Asset_name LIKE '%a\\_b%' ESCAPE '\\')) And ( V.Voucher_date >=20240115) And "
           "( V.Voucher_date <= 20240115))AND (V.Deleted=0)"
        << QStringList() << QStringList{"0/1", "1/7"} << "15-01-2024";
    // The x typed after 7 is not accepted by the code box, so the condition compares with 7. Of
    // the vouchers of employee 7, 0/1 is live and 0/3 is deleted.
    QTest::newRow("lists and code")
        << false << QStringList{"set FromDate ",   "set ToDate ",      "choose PayMethodID 0",
                                "type xCustID 7x", "choose User_id 2", "choose VoucherTypeID 0"}
        << "( (PayMethods.Pay_method = 0) And (C.Emp_ID = 7) And (  (v.user_id = 2) ) And "
           "(V.Voucher_type = 0))AND (V.Deleted=0)"
        << QStringList() << QStringList{"0/1"} << "15-01-2024";
    // From 5 to 5 puts no number term in the condition and asks for no voucher type, unlike a
    // single number. All three vouchers are read although none has number 5.
    QTest::newRow("equal numbers add nothing")
        << false << QStringList{"type FromVoucherID 5", "type ToVoucherID 5"} << kToday
        << QStringList() << todays << "15-01-2024";
    // Typing 5.5 key by key loses the point and leaves 55. The only voucher of type 1 has number
    // 7, so no row is read.
    QTest::newRow("decimal point dropped")
        << false
        << QStringList{"set FromDate ", "set ToDate ", "choose VoucherTypeID 1",
                       "type FromVoucherID 5.5"}
        << "( (V.Voucher_type = 1) And ( V.Voucher_ID >=55))AND (V.Deleted=0)" << QStringList()
        << QStringList() << "15-01-2024";
    // Vouchers 0/2 and 0/3 both lie between 2 and 9, but 0/3 is deleted, so one row remains.
    QTest::newRow("number range")
        << false
        << QStringList{"set FromDate ", "set ToDate ", "choose VoucherTypeID 0",
                       "type FromVoucherID 2", "type ToVoucherID 9"}
        << "( (V.Voucher_type = 0) And (  V.Voucher_ID >=2 And V.Voucher_ID <=9))AND "
           "(V.Deleted=0)"
        << QStringList() << QStringList{"0/2"} << "15-01-2024";
    // Voucher numbers repeat across types, so a lone number is refused until a type is chosen. The
    // rows and date columns are not read for a refusal.
    QTest::newRow("number without a type")
        << false << QStringList{"type FromVoucherID 5"} << QString()
        << QStringList{"Select voucher type."} << QStringList() << QString();
    // The start now lies after the end. The range is passed on as typed, neither swapped nor
    // refused, and so reads no vouchers.
    QTest::newRow("typed date")
        << false << QStringList{"set FromDate 20-01-2024"}
        << "( ( V.Voucher_date >=20240120) And ( V.Voucher_date <= 20240115))AND (V.Deleted=0)"
        << QStringList() << QStringList() << "20-01-2024";
    QTest::newRow("typed date, Arabic form")
        << true << QStringList{"set ToDate 2024-01-14"}
        << "( ( V.Voucher_date >=20240115) And ( V.Voucher_date <= 20240114))AND (V.Deleted=0)"
        << QStringList() << QStringList() << "15-01-2024";
    // Eight digits are read as year, month and day, the form in which voucher dates are stored,
    // beside the dashed forms used in the rows above.
    QTest::newRow("typed date, stored digits")
        << false << QStringList{"set ToDate 20240114"}
        << "( ( V.Voucher_date >=20240115) And ( V.Voucher_date <= 20240114))AND (V.Deleted=0)"
        << QStringList() << QStringList() << "15-01-2024";
    QTest::newRow("no such date") << false << QStringList{"set FromDate 31-13-2024"} << QString()
                                  << QStringList{"Incorrect date."} << QStringList() << QString();
    // 2024 is a leap year, so February ends on the 29th and the 30th is refused, this time with
    // the Arabic message.
    QTest::newRow("no such date, Arabic")
        << true << QStringList{"set FromDate 2024-02-30"} << QString()
        << QStringList{"التاريخ غير صحيح."} << QStringList() << QString();
}

// OK answers the condition, the ordering and the heading dates; a refusal shows its message
// and the dialog stays open (then Esc answers false). Every condition runs in the report's
// statement with its ordering.
void tst_custodysearch::criteria()
{
    QFETCH(bool, arabic);
    QFETCH(QStringList, steps);
    QFETCH(QString, where);
    QFETCH(QStringList, messages);
    NV_SHARED_PICKER_SERVER(m_servers, s);
    seed(s);
    // Text direction is a global setting, so it is set before the dialog is built and held only
    // for this row; otherwise an Arabic row would affect the English ones after it.
    const test::ScopedGlobal rtl(n47::IsRightToLeft, n47::SetRightToLeft, arabic);
    test::PromptRecorder prompts;
    frames::picker::ScopedPickerAnswers pickers;
    // One prepared answer stands in for the employee picker. Only rows with an "employee" step use
    // it.
    pickers.push({{QStringLiteral("Emp_id"), 8}, {QStringLiteral("Name_e"), "Worker O'Brien"}});
    bool stayedOpen = false;
    DialogDriver<QDialog> driver;
    driver.then([&](QDialog *d) {
        for (const QString &step : std::as_const(steps)) {
            // The parts are the verb, the box or list name, and the rest. Empty parts are kept,
            // which is what lets "set ToDate " empty a box.
            const QStringList p = step.split(u' ');
            if (p[0] == u"set") {
                // The remaining parts are joined again so that a value may itself contain spaces.
                box(d, p[1])->setText(p.mid(2).join(u' '));
            } else if (p[0] == u"type") {
                // Key clicks pass through the box's own input checks, which setText would bypass.
                // The box is emptied first so that the keys do not add to text already there.
                box(d, p[1])->clear();
                QTest::keyClicks(box(d, p[1]), p[2]);
            } else if (p[0] == u"choose") {
                d->findChild<n52::Tk52LookupCombo *>(p[1])->SetData(p[2]);
            } else if (p[0] == u"employee") {
                // Ctrl+D is sent to the dialog itself and starts the employee search, which takes
                // the answer pushed above.
                QTest::keyClick(d, Qt::Key_D, Qt::ControlModifier);
            }
        }
        test::press(d, Qt::Key_Return);
        stayedOpen = d->isVisible();
        if (stayedOpen)
            test::press(d, Qt::Key_Escape);
    });
    // The date texts start as the markers "from" and "to", so a refusal that touched them would be
    // noticed.
    QString w, order, from = QStringLiteral("from"), to = QStringLiteral("to");
    const bool ok = treasury::AskMoneyTransactionsCriteria(arabic, w, order, from, to);
    QVERIFY(driver.finished());
    QCOMPARE(prompts.texts(), messages);
    // A row expects a message exactly when it expects a refusal, so the messages column decides
    // the answer, the open dialog and whether the rest is checked.
    QCOMPARE(ok, messages.isEmpty());
    QCOMPARE(stayedOpen, !messages.isEmpty());
    QCOMPARE(w, where);
    // A refusal leaves no condition to run in the report, so the check ends once the ordering is
    // seen empty and the start date unchanged.
    if (!ok) {
        QCOMPARE(order, QString());
        QCOMPARE(from, QStringLiteral("from"));
        return;
    }
    QCOMPARE(order, kOrder);
    QTEST(from, "dateFrom");
    QTEST(reportRows(s, w, order), "rows");
}

// The custody report browser's hook answers through the dialog once the treasury installs it;
// Cancel empties the condition and ordering and keeps the date texts.
void tst_custodysearch::criteriaHookAndCancel()
{
    NV_SHARED_PICKER_SERVER(m_servers, s);
    test::PromptRecorder prompts;
    QString where = QStringLiteral("x"), order = QStringLiteral("y");
    QString from = QStringLiteral("01-01-2024"), to = QStringLiteral("31-01-2024");
    // Before the treasury installs its function the hook answers false and says so. This must run
    // ahead of the install below.
    QVERIFY(!access::AskMoneyTransactionsCriteria(false, where, order, from, to));
    QCOMPARE(prompts.texts(), QStringList{"This function is not available yet."});
    treasury::installMoneyTransactionsCriteria();
    // The hook is global, and this test runs again for the other engine, where it must start out
    // uninstalled. The guard takes it out even when a failed check returns early.
    const auto uninstall = qScopeGuard([] { access::registerAskMoneyTransactionsCriteria({}); });
    DialogDriver<QDialog> driver;
    driver.then([](QDialog *d) {
        QCOMPARE(d->objectName(), QStringLiteral("MoneytransactionsCRI"));
        test::press(d, Qt::Key_Escape);
    });
    where = QStringLiteral("x");
    // The texts are filled again so that finding them empty below can only be the work of Cancel,
    // not of the earlier call without a dialog.
    order = QStringLiteral("y");
    QVERIFY(!access::AskMoneyTransactionsCriteria(false, where, order, from, to));
    QVERIFY(driver.finished());
    QCOMPARE(where, QString());
    QCOMPARE(order, QString());
    QCOMPARE(from, QStringLiteral("01-01-2024"));
    QCOMPARE(to, QStringLiteral("31-01-2024"));
    // The same driver takes a further step once the first is finished. This time OK replaces the
    // condition and both January date texts with today's.
    driver.then([](QDialog *d) { test::press(d, Qt::Key_Return); });
    QVERIFY(access::AskMoneyTransactionsCriteria(false, where, order, from, to));
    QCOMPARE(where, kToday);
    QCOMPARE(from, QStringLiteral("15-01-2024"));
    QCOMPARE(to, QStringLiteral("15-01-2024"));
}

void tst_custodysearch::screenshots_data()
{
    QTest::addColumn<bool>("arabic");
    QTest::newRow("English") << false;
    QTest::newRow("Arabic") << true;
}

void tst_custodysearch::screenshots()
{
    QFETCH(bool, arabic);
    // The pictures would have the same file names on both engines, so a second run would only
    // write them again.
    if (test::currentEngine() != db::Engine::SQLite)
        QSKIP("one set of pictures");
    NV_SHARED_PICKER_SERVER(m_servers, s);
    seed(s);
    const test::ScopedGlobal rtl(n47::IsRightToLeft, n47::SetRightToLeft, arabic);
    const QString suffix = arabic ? QStringLiteral("_ar") : QStringLiteral("_en");
    DialogDriver<QDialog> driver;
    driver.then([&](QDialog *d) {
        // Each letter gives the picture a filled list: "e" occurs in all three English names, and
        // the Arabic letter in the Arabic names of employees 7 and 8.
        box(d, QStringLiteral("edtSearch"))
            ->setText(arabic ? QStringLiteral("ع") : QStringLiteral("e"));
        test::screenshot(d, QStringLiteral("custodysearch_generalsearch") + suffix);
        test::press(d, Qt::Key_Escape);
    });
    QVariant key;
    QString name;
    frames::picker::GeneralSearchList(frames::picker::SearchList::Employees, key, name, arabic);
    // Queued only after the search has returned, so this step meets the criteria dialog and not
    // the search. No picture is compared here; the test checks only that both dialogs opened and
    // were driven to the end.
    driver.then([&](QDialog *d) {
        test::screenshot(d, QStringLiteral("custodysearch_moneycriteria") + suffix);
        test::press(d, Qt::Key_Escape);
    });
    QString where, order, from, to;
    treasury::AskMoneyTransactionsCriteria(arabic, where, order, from, to);
    QVERIFY(driver.finished());
}

} // namespace custodysearch_test

// The test class is declared in this .cpp, so the .moc include that follows is needed for its
// Q_OBJECT code to be built and linked.
NV_TEST_MAIN(custodysearch_test::tst_custodysearch)
#include "tst_custodysearch.moc"
