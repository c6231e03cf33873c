// The custody prints on a real server, both engines, into the report sink: the slip of each
// voucher by its type and payment method, the variables a slip prints (words, advice footers,
// dates in the interface language, the Hijri switch), the adjustment's two words, the day's
// cash book with its balances, the voucher list, the rights, the template fallbacks, and every
// shipped template prepared in both languages with nothing unknown to it.
#include "client/custody/CustodyScreens.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/treasury/employeecash/EmployeeCashPrintKit.h"
#include "client/treasury/employeecash/EmployeeCashPrints.h"
#include "common/shared/AmountText.h"
#include "library/components/dates/IntDates.h"
#include "platform/report/ReportOutput.h"
#include "tests/reports/ReportRows.h"
#include "tests/reports/ReportTestSetup.h"
#include "tests/support/TestMain.h"
#include "tests/treasury/CustodyPrintSeed.h"

#include <QtTest>

#include <functional>

namespace custodyprints_test {

using namespace norvane;
using namespace norvane::treasury;

namespace {

// The voucher prints by a name the rows use.
const QMap<QString, std::function<void(qint32, bool)>> &prints()
{
    // The table is built once and shared by all callers. Prints that take no design flag are
    // wrapped in a lambda that drops it, so each entry can be called the same way. An unknown name
    // makes value() return an empty std::function, which throws when called, so the names in the
    // data rows must match these keys exactly. The cash book and the voucher list take other
    // arguments and are called directly.
    static const QMap<QString, std::function<void(qint32, bool)>> table{
        {QStringLiteral("collect"), PrintCustodyCollectVoucher},
        {QStringLiteral("outlay"), PrintCustodyOutlayVoucher},
        {QStringLiteral("expense"), PrintCustodyExpenseOutlay},
        {QStringLiteral("adjust"), [](qint32 id, bool) { PrintCustodyAdjustVoucher(id); }},
        {QStringLiteral("deposit"), [](qint32 id, bool) { PrintCustodyCashDeposit(id); }},
        {QStringLiteral("draw"), [](qint32 id, bool) { PrintCustodyCashDraw(id); }},
        {QStringLiteral("insCollect"), PrintCustodyInsuranceCollect},
        {QStringLiteral("insOutlay"), PrintCustodyInsuranceOutlay},
        {QStringLiteral("insDeposit"), [](qint32 id, bool) { PrintCustodyInsuranceDeposit(id); }},
        {QStringLiteral("insDraw"), [](qint32 id, bool) { PrintCustodyInsuranceDraw(id); }},
        {QStringLiteral("cheque"), [](qint32 id, bool) { PrintCustodyChequeDraw(id); }},
        {QStringLiteral("card"), [](qint32 id, bool) { PrintCustodyCardDraw(id); }}};
    return table;
}

// The printed texts of the objects of a job with exactly that name, in printing order.
QStringList textsOf(const QJsonObject &job, const QString &name)
{
    // The search covers every page, so an object that repeats per row or per page gives several
    // entries. An object that did not print gives an empty list, which is how a test can tell "not
    // printed" from "printed empty".
    QStringList texts;
    for (const QJsonValue &page : job.value(QStringLiteral("pages")).toArray())
        for (const QJsonValue &v : page.toObject().value(QStringLiteral("items")).toArray()) {
            const QJsonObject item = v.toObject();
            if (item.value(QStringLiteral("name")).toString() == name)
                texts << item.value(QStringLiteral("text")).toString();
        }
    return texts;
}

// Takes the first text with that name. value(0) gives an empty string when there is none, so an
// absent object and an empty one look alike here; use textsOf() where the difference matters, as
// slipVariables() does for the Hijri date.
QString textOf(const QJsonObject &job, const QString &name)
{
    return textsOf(job, name).value(0);
}

// Builds the expected words of a whole riyal amount: the prefix of the language, then the same
// AmountInWords() the library offers. A check against it therefore covers the amount, language and
// prefix that a print used, while the spelling of the number is taken from the library.
QString words(int amount, bool arabic)
{
    shared::TCurrency riyal;
    shared::SetSaudiCurrency(riyal);
    return (arabic ? QStringLiteral("فقط ") : QStringLiteral("ONLY "))
           + shared::AmountInWords(Currency::fromUnits(amount), arabic, riyal);
}

// The only preview job of the sink, after no box.
QJsonObject onlyPreview(const test::ReportSink &sink, const test::PromptRecorder &prompts)
{
    // An empty object stands for each kind of failure: a box was shown, nothing was previewed, or
    // more than one job was. Callers must check isEmpty() before reading texts, because textOf()
    // on an empty job just gives empty strings. The box texts go to the log first, since the later
    // QVERIFY would not show them.
    const QList<QJsonObject> jobs = sink.jobs(QStringLiteral("preview"));
    if (!prompts.texts().isEmpty())
        qWarning("%s", qPrintable(prompts.texts().join(u'\n')));
    return prompts.texts().isEmpty() && jobs.size() == 1 ? jobs.first() : QJsonObject();
}

// The cheque collect (a slip's rows) or the day's vouchers (the book's and the list's) with
// their text fields, read as the prints read them.
bool openSampleRows(data::DataSet &rows, bool list)
{
    // List templates get the rows without expense names, slip templates with captioned ones. The
    // flag must agree with the statement chosen below, because the two shapes carry different
    // fields.
    AddVoucherTextFields(rows, list ? ExpenseNames::None : ExpenseNames::Captioned, list);
    const QString sql =
        list ? VouchersStatement(QStringLiteral("cVouchers.Voucher_date = 20240115"),
                                 QStringLiteral("cVouchers.Voucher_id"))
             : VoucherStatement(QStringLiteral("(cVouchers.Voucher_type = 0) And"
                                               " (cVouchers.Voucher_id = 2)"));
    // An empty result counts as a failure too, so that no template is reported as prepared when it
    // had no row to print.
    return dataaccess::OpenQuery(rows, QStringLiteral("Rep_402"), sql) && rows.recordCount() > 0;
}

} // namespace

// Runs each print against a seeded server and reads the resulting job as JSON from the sink. Sink
// and prompt recorder are locals of each test, created before the print they are to catch, so
// counts start from zero in every data row. Most tests expect the English "_e" templates without
// setting a direction, so they depend on English being in force when they start.
class tst_custodyprints : public QObject
{
    Q_OBJECT

private slots:
    // Rows added here form Qt Test's global data, so every test function runs once per engine,
    // multiplied by its own data rows.
    void initTestCase_data() { test::addEngineRows(); }
    void initTestCase();
    void cleanupTestCase() { m_setup.endClass(); }
    // Qt Test calls this before each data row and not just once per function, so every row begins
    // from a started case.
    void init() { m_setup.startCase(); }

    void slipByTypeAndMethod_data();
    void slipByTypeAndMethod();
    void slipVariables_data();
    void slipVariables();
    void adjustmentWords();
    void cashBook();
    void cashBookBalancesSplit_data();
    void cashBookBalancesSplit();
    void voucherListNewestFirst();
    void rights_data();
    void rights();
    void designNeedsEdit();
    void templateFallbacks();
    void everyTemplatePrepares_data();
    void everyTemplatePrepares();
    void screenshots();

private:
    // Shared by all tests of the class. Its direction member switches the interface language,
    // which decides both the template file and the language of the printed texts.
    test::ReportTestSetup m_setup;
};

void tst_custodyprints::initTestCase()
{
    // Every key the prints check is the custody module's; none is known before it registers.
    QCOMPARE(unboundCustodyPrintKeys().size(), 14);
    // The count above has to be taken before this call, because registration binds the keys and
    // leaves the list empty. A new print with a key of its own changes the 14.
    m_setup.startClass({custody::registerCustodyScreens, registerCustodyPrints});
    QCOMPARE(unboundCustodyPrintKeys(), QStringList());
}

void tst_custodyprints::slipByTypeAndMethod_data()
{
    // The columns are the key in prints(), the voucher number, the expected template, and one
    // object with its expected text. An empty template means that no job may appear, and the last
    // two columns are then not read.
    QTest::addColumn<QString>("print");
    QTest::addColumn<int>("voucherId");
    QTest::addColumn<QString>("templateId");
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("text");
    QTest::newRow("collect cash") << "collect" << 1 << "CL_402-1_e"
                                  << "Amount"
                                  << "100.00";
    // For collect vouchers the digit after the dash follows the payment method: voucher 1 in cash
    // uses CL_402-1, voucher 2 by cheque CL_402-2, voucher 3 by card CL_402-3. Each row reads an
    // object that shows the method or the amount.
    QTest::newRow("collect cheque") << "collect" << 2 << "CL_402-2_e"
                                    << "ChequeNo"
                                    << "CH-9";
    QTest::newRow("collect card") << "collect" << 3 << "CL_402-3_e"
                                  << "CardName"
                                  << "Card type A";
    QTest::newRow("outlay cash") << "outlay" << 1 << "CL_410-1_e"
                                 << "Amount"
                                 << "80.00";
    // Outlays differ from collects here: a card payment still prints on the "-1" slip, so voucher
    // 4 must not lead to a CL_410-3.
    QTest::newRow("outlay card on the cash slip") << "outlay" << 4 << "CL_410-1_e"
                                                  << "Amount"
                                                  << "15.00";
    QTest::newRow("expense outlay") << "expense" << 2 << "CL_465-1_e"
                                    << "Expense"
                                    << "Meals";
    QTest::newRow("adjustment") << "adjust" << 1 << "CL_406_e"
                                << "DebitAmount"
                                << "150.00";
    QTest::newRow("deposit") << "deposit" << 1 << "CL_411_e"
                             << "Amount"
                             << "500.00";
    // The expected text holds caption and name together, where the expense outlay above prints the
    // bare "Meals". The comparison is letter for letter, so the caption must stay as the print
    // gives it.
    QTest::newRow("draw with its expense") << "draw" << 1 << "CL_412_e"
                                           << "Expense"
                                           << ":Expence Type Meals";
    QTest::newRow("cheque draw") << "cheque" << 1 << "CL_413_e"
                                 << "ChequeNo"
                                 << "CH-10";
    // The template number differs from the number in the right's key: this print uses CL_468,
    // while rights() blocks it through CL_Rep_417.
    QTest::newRow("card draw on 468") << "card" << 1 << "CL_468_e"
                                      << "Amount"
                                      << "25.00";
    QTest::newRow("insurance collect") << "insCollect" << 1 << "CL_443-1_e"
                                       << "Amount"
                                       << "60.00";
    // The one row without a job. Collecting insurance by card has no slip, and the print must end
    // without a box as well.
    QTest::newRow("insurance collect by card prints nothing") << "insCollect" << 2 << ""
                                                              << ""
                                                              << "";
    QTest::newRow("insurance outlay card on the cash slip") << "insOutlay" << 1 << "CL_444-1_e"
                                                            << "Amount"
                                                            << "30.00";
    QTest::newRow("insurance deposit") << "insDeposit" << 1 << "CL_440_e"
                                       << "Amount"
                                       << "10.00";
    QTest::newRow("insurance draw") << "insDraw" << 1 << "CL_441_e"
                                    << "Amount"
                                    << "5.00";
    // Voucher 1 exists and prints 80.00 through "outlay", but the expense print does not pick it
    // up. The slip still comes out, with an empty amount, so finding no voucher is not treated as
    // an error.
    QTest::newRow("an outlay is no expense outlay") << "expense" << 1 << "CL_465-1_e"
                                                    << "Amount"
                                                    << "";
    // Without a voucher there is no payment method to go by, so the cash slip is the default. The
    // words must stay empty and must not spell out zero.
    QTest::newRow("unknown number: the cash slip, nothing in words")
        << "collect" << 99 << "CL_402-1_e"
        << "Words"
        << "";
}

// One job per voucher with the slip of its type and payment method.
void tst_custodyprints::slipByTypeAndMethod()
{
    QFETCH(QString, print);
    QFETCH(int, voucherId);
    QFETCH(QString, templateId);
    QFETCH(QString, object);
    QFETCH(QString, text);
    NV_CUSTODY_PRINT_SERVER(server);
    test::ReportSink sink;
    test::PromptRecorder prompts;
    prints().value(print)(voucherId, false);
    // Checked before the jobs, so that an unexpected box shows up with its text and not merely as
    // a wrong number of jobs.
    QCOMPARE(prompts.texts(), QStringList());
    // The sink is asked without an action name and the action is compared below, so a design job
    // in place of the preview would not go unnoticed.
    const QList<QJsonObject> jobs = sink.jobs(QString());
    if (templateId.isEmpty()) {
        QCOMPARE(jobs.size(), 0);
        return;
    }
    QCOMPARE(jobs.size(), 1);
    QCOMPARE(jobs.first().value(QStringLiteral("action")).toString(), QStringLiteral("preview"));
    QCOMPARE(jobs.first().value(QStringLiteral("template")).toString(), templateId);
    QCOMPARE(textOf(jobs.first(), object), text);
}

void tst_custodyprints::slipVariables_data()
{
    // The Hijri switch is independent of the language: the first and third rows are both English
    // and differ only in whether the Hijri date is printed.
    QTest::addColumn<bool>("arabic");
    QTest::addColumn<bool>("hijri");
    QTest::newRow("english") << false << true;
    QTest::newRow("arabic") << true << true;
    QTest::newRow("english without Hijri") << false << false;
}

// The collect slip's words, advice footers, dates and time; the outlay's debit advice.
void tst_custodyprints::slipVariables()
{
    QFETCH(bool, arabic);
    QFETCH(bool, hijri);
    NV_CUSTODY_PRINT_SERVER(server);
    shared::SetupData().ShowHijriInReport = hijri;
    m_setup.direction.set(arabic);
    test::ReportSink sink;
    test::PromptRecorder prompts;
    PrintCustodyCollectVoucher(1);
    const QJsonObject job = onlyPreview(sink, prompts);
    QVERIFY(!job.isEmpty());
    // The Arabic template has the plain name and the English one adds "_e", so this shows that the
    // direction set above reached the choice of file.
    QCOMPARE(job.value(QStringLiteral("template")).toString(),
             arabic ? QStringLiteral("CL_402-1") : QStringLiteral("CL_402-1_e"));
    QCOMPARE(textOf(job, QStringLiteral("Words")), words(100, arabic));
    QStringList footers;
    // The five footers must come in their own order; C1 to C5 belong to the collect slip, and the
    // outlay below must show D1 to D5 instead.
    for (int i = 1; i <= 5; ++i)
        footers << textOf(job, QStringLiteral("Footer") + QString::number(i));
    QCOMPARE(footers, (QStringList{"C1", "C2", "C3", "C4", "C5"}));
    QCOMPARE(textOf(job, QStringLiteral("VoucherDate")), QStringLiteral("15-01-2024"));
    QCOMPARE(textOf(job, QStringLiteral("VoucherTime")), QStringLiteral("10:30"));
    // Uses textsOf() so that the switched-off case means no such object on the slip, not one with
    // empty text. The expected date is 15 January 2024 in the Hijri calendar, the 3rd of the 7th
    // month of 1445.
    QCOMPARE(textsOf(job, QStringLiteral("VoucherDateH")),
             hijri ? QStringList{QStringLiteral("03-07-1445")} : QStringList());
    QCOMPARE(textOf(job, QStringLiteral("Employee")),
             arabic ? QStringLiteral("الموظف السابع") : QStringLiteral("Employee Seven"));
    QCOMPARE(textOf(job, QStringLiteral("DateWords")), n47::DateToWords(20240115));
    // The comparison above takes its expected value from DateToWords(), so two empty strings would
    // pass it. This check rules that out.
    QVERIFY(!textOf(job, QStringLiteral("DateWords")).isEmpty());

    PrintCustodyOutlayVoucher(1);
    // onlyPreview() cannot be used for the second print, because the sink still holds the collect
    // slip. The count of 2 proves that the outlay added a job, and last() is that job.
    const QList<QJsonObject> jobs = sink.jobs(QStringLiteral("preview"));
    QCOMPARE(jobs.size(), 2);
    QCOMPARE(textOf(jobs.last(), QStringLiteral("Footer1")), QStringLiteral("D1"));
    QCOMPARE(textOf(jobs.last(), QStringLiteral("Footer5")), QStringLiteral("D5"));
    QCOMPARE(textOf(jobs.last(), QStringLiteral("Words")), words(80, arabic));
}

// An adjustment with only a debit: its words, and none for the credit.
void tst_custodyprints::adjustmentWords()
{
    NV_CUSTODY_PRINT_SERVER(server);
    test::ReportSink sink;
    test::PromptRecorder prompts;
    PrintCustodyAdjustVoucher(1);
    const QJsonObject job = onlyPreview(sink, prompts);
    QVERIFY(!job.isEmpty());
    QCOMPARE(textOf(job, QStringLiteral("DebitWords")), words(150, false));
    // The credit side is zero, and a zero amount prints no words at all instead of the words for
    // zero.
    QCOMPARE(textOf(job, QStringLiteral("CreditWords")), QString());
}

// The day's book of user 2: the vouchers of types 0, 1, 3, 4, 9, 10 without the deleted
// outlay, and the balances by kind and in total.
void tst_custodyprints::cashBook()
{
    NV_CUSTODY_PRINT_SERVER(server);
    test::ReportSink sink;
    test::PromptRecorder prompts;
    PrintCustodyCashBook(20240115, 2);
    const QJsonObject job = onlyPreview(sink, prompts);
    QVERIFY(!job.isEmpty());
    QCOMPARE(job.value(QStringLiteral("template")).toString(), QStringLiteral("CL_407_e"));
    QStringList rows;
    // Each row becomes "type/number/method". The type is needed because numbers repeat across
    // types: six different vouchers here have the number 1.
    for (const QMap<QString, QString> &row : test::jobRows(job))
        rows << row.value(QStringLiteral("Cell2")) + u'/' + row.value(QStringLiteral("Cell1"))
                    + u'/' + row.value(QStringLiteral("Cell4"));
    // Sorted so that the test fixes which vouchers are in the book and not their order. The
    // expected list must therefore be kept in alphabetical order.
    rows.sort();
    QCOMPARE(rows, (QStringList{
                       "Custody Cheque Draw/1/Check", "Custody Collecting slip/1/Cash",
                       "Custody Collecting slip/2/Check", "Custody Collecting slip/3/Credit card",
                       "Custody Credit Card Draw/1/Credit card", "Custody Deposit/1/Cash",
                       "Custody Draw/1/Cash", "Custody Outlay slip/1/Cash",
                       "Custody Outlay slip/2/Cash", "Custody Outlay slip/4/Credit card"}));
    // Each kind nets its two sides and shows the result on one side only, with 0.00 on the other.
    // Cash: 600.00 - 140.00 = 460.00 on the C side. Cheques: 50.00 - 70.00 leaves 20.00 on the D
    // side, and cards 30.00 - 40.00 leaves 10.00 there. The total is 680.00 - 250.00 = 430.00, the
    // same as 460.00 - 20.00 - 10.00.
    const QList<std::pair<const char *, const char *>> balances{
        {"CashPrevC", "0.00"},    {"CashC", "600.00"},     {"CashD", "140.00"},
        {"CashCurrC", "460.00"},  {"CashCurrD", "0.00"},   {"ChecksC", "50.00"},
        {"ChecksD", "70.00"},     {"ChecksCurrC", "0.00"}, {"ChecksCurrD", "20.00"},
        {"CardsC", "30.00"},      {"CardsD", "40.00"},     {"CardsCurrC", "0.00"},
        {"CardsCurrD", "10.00"},  {"TotalC", "680.00"},    {"TotalD", "250.00"},
        {"TotalCurrC", "430.00"}, {"TotalCurrD", "0.00"}};
    for (const auto &[name, value] : balances)
        QVERIFY2(
            textOf(job, QString::fromLatin1(name)) == QString::fromLatin1(value),
            qPrintable(QString::fromLatin1(name) + u'=' + textOf(job, QString::fromLatin1(name))));
    QCOMPARE(textOf(job, QStringLiteral("UserName")), QStringLiteral("admin"));
}

void tst_custodyprints::cashBookBalancesSplit_data()
{
    QTest::addColumn<int>("userId");
    QTest::addColumn<QString>("userName");
    QTest::newRow("user 2") << 2 << "admin";
    // User number 0 selects all users, and the book then prints "All users" in place of a user's
    // name.
    QTest::newRow("all users") << 0 << "All users";
}

// A day before any voucher: every balance is 0 in both of its halves.
void tst_custodyprints::cashBookBalancesSplit()
{
    QFETCH(int, userId);
    QFETCH(QString, userName);
    NV_CUSTODY_PRINT_SERVER(server);
    test::ReportSink sink;
    test::PromptRecorder prompts;
    PrintCustodyCashBook(20240114, userId);
    const QJsonObject job = onlyPreview(sink, prompts);
    QVERIFY(!job.isEmpty());
    // A day without vouchers still gives a job, only without rows. The balances sit outside the
    // rows and must be printed all the same.
    QVERIFY(test::jobRows(job).isEmpty());
    for (const char *kind : {"Cash", "Checks", "Cards", "Total"})
        for (const char *half : {"CurrC", "CurrD"}) {
            const QString name = QString::fromLatin1(kind) + QString::fromLatin1(half);
            // Zero has no side of its own, so both halves must read "0.00"; neither may be left
            // blank.
            QCOMPARE(textOf(job, name), QStringLiteral("0.00"));
        }
    QCOMPARE(textOf(job, QStringLiteral("UserName")), userName);
}

// The caller's condition as it stands, newest first, the deleted voucher marked and left out
// of the totals.
void tst_custodyprints::voucherListNewestFirst()
{
    NV_CUSTODY_PRINT_SERVER(server);
    test::ReportSink sink;
    test::PromptRecorder prompts;
    // The condition is SQL text and may name the joined Employees table as well as cVouchers. The
    // second argument is the user, with 0 for all users, as the Criteria1 check below shows.
    PrintCustodyVoucherList(QStringLiteral("(cVouchers.Voucher_type = 1) And"
                                           " (Employees.Emp_id = 7)"),
                            0);
    const QJsonObject job = onlyPreview(sink, prompts);
    QVERIFY(!job.isEmpty());
    QCOMPARE(job.value(QStringLiteral("template")).toString(), QStringLiteral("CL_432_e"));
    QStringList numbers;
    for (const QMap<QString, QString> &row : test::jobRows(job))
        numbers << row.value(QStringLiteral("Cell3"));
    // Not sorted here, unlike in cashBook(), because the order itself is under test.
    QCOMPARE(numbers, (QStringList{"4", "3", "2", "1"}));
    // Voucher 3 is the deleted one: it is listed here but missing from the cash book of the same
    // day. The total below leaves it out: 80.00 + 40.00 + 15.00 = 135.00 for vouchers 1, 2 and 4.
    QCOMPARE(textsOf(job, QStringLiteral("DeletedMark")).count(QStringLiteral("Deleted")), 1);
    QCOMPARE(textOf(job, QStringLiteral("Criteria1")), QStringLiteral("User: All users"));
    QCOMPARE(textOf(job, QStringLiteral("Total6")), QStringLiteral("135.00"));
}

void tst_custodyprints::rights_data()
{
    // The key is the right to take away, and boxes holds the exact messages expected. An empty
    // list means that the print must end silently.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("print");
    QTest::addColumn<QStringList>("boxes");
    const QStringList refusal{QStringLiteral("You do not have permission to do this task")};
    QTest::newRow("collect: silent") << "Rep_402"
                                     << "collect" << QStringList();
    QTest::newRow("adjustment: refused") << "Rep_406"
                                         << "adjust" << refusal;
    QTest::newRow("insurance draw: refused") << "Rep_441"
                                             << "insDraw" << refusal;
    QTest::newRow("card draw: silent") << "CL_Rep_417"
                                       << "card" << QStringList();
    QTest::newRow("cash book: silent") << "CL_Rep_407"
                                       << "book" << QStringList();
    QTest::newRow("voucher list: refused") << "Rep_432"
                                           << "list" << refusal;
}

// Without the print's open right: nothing printed, and the refusal box where the print has one.
void tst_custodyprints::rights()
{
    QFETCH(QString, key);
    QFETCH(QString, print);
    QFETCH(QStringList, boxes);
    NV_CUSTODY_PRINT_SERVER(server);
    // The returned guard must stay in a named variable until the end of the test; as a temporary
    // it would give the right back before the print runs.
    const auto restore = test::withoutOpenRight(server, key);
    test::ReportSink sink;
    test::PromptRecorder prompts;
    if (print == u"book")
        PrintCustodyCashBook(20240115, 2);
    else if (print == u"list")
        PrintCustodyVoucherList(QStringLiteral("cVouchers.Voucher_type = 0"), 2);
    else
        prints().value(print)(1, false);
    QCOMPARE(prompts.texts(), boxes);
    QCOMPARE(sink.jobs(QString()).size(), 0);
}

// The expense outlay opens the designer only with the Edit right; without it nothing happens.
void tst_custodyprints::designNeedsEdit()
{
    NV_CUSTODY_PRINT_SERVER(server);
    const QString key = QStringLiteral("Rep_465");
    // Set up before the first grant, because a failing QCOMPARE returns from the test at once and
    // the changed rights would otherwise reach later tests. It is declared after the server it
    // refers to, so it runs while the server still exists.
    const auto restore = qScopeGuard([&server, key] {
        server.database->connection().exec(
            QStringLiteral("DELETE FROM secUsersList WHERE Sec_name = ?"), {key});
        server.session().reloadRights();
    });
    test::ReportSink sink;
    test::PromptRecorder prompts;
    // Of the four flags only the third differs between this grant and the later one, so that flag
    // alone decides whether the designer opens. The session has to reload its rights after each
    // grant for the change to take effect.
    server.server->grantScreen(2, key, true, true, false, true);
    server.session().reloadRights();
    PrintCustodyExpenseOutlay(2, true);
    QCOMPARE(sink.jobs(QString()).size(), 0);
    // The preview needs no Edit.
    PrintCustodyExpenseOutlay(2, false);
    QCOMPARE(sink.jobs(QStringLiteral("preview")).size(), 1);
    server.server->grantScreen(2, key, true, true, true, true);
    server.session().reloadRights();
    PrintCustodyExpenseOutlay(2, true);
    // Asks for design jobs only, because the sink still holds the preview from the step before.
    const QList<QJsonObject> designs = sink.jobs(QStringLiteral("design"));
    QCOMPARE(designs.size(), 1);
    QCOMPARE(designs.first().value(QStringLiteral("template")).toString(),
             QStringLiteral("CL_465-1_e"));
    // Covers all three calls: the refused design request must not have shown a box either.
    QCOMPARE(prompts.texts(), QStringList());
}

// English without its own file prints the Arabic one; without either, the loader's message and
// no job.
void tst_custodyprints::templateFallbacks()
{
    NV_CUSTODY_PRINT_SERVER(server);
    const QString folder = n47::ReportPath();
    // The next tests use the same template folder, so the removed files are installed again even
    // when a check fails halfway. The folder is captured by value, which keeps the guard
    // independent of the local variable.
    const auto reinstall = qScopeGuard([folder] { reports::installTemplates(folder); });
    // remove() returns false for a file that is not there, so this also proves that the English
    // template had been installed and that the fallback is really exercised.
    QVERIFY(QFile::remove(folder + QStringLiteral("CL_411_e.fr3")));
    test::ReportSink sink;
    test::PromptRecorder prompts;
    PrintCustodyCashDeposit(1);
    QCOMPARE(prompts.texts(), QStringList());
    QList<QJsonObject> jobs = sink.jobs(QStringLiteral("preview"));
    QCOMPARE(jobs.size(), 1);
    // The job carries the name of the file in fact used, without "_e", although the interface is
    // still English.
    QCOMPARE(jobs.first().value(QStringLiteral("template")).toString(), QStringLiteral("CL_411"));

    QVERIFY(QFile::remove(folder + QStringLiteral("CL_411.fr3")));
    PrintCustodyCashDeposit(1);
    QCOMPARE(prompts.texts().size(), 1);
    QVERIFY(prompts.texts().first().startsWith(QStringLiteral("Can't load report file.")));
    // The one job is the preview from the first half; the second print added none.
    QCOMPARE(sink.jobs(QString()).size(), 1);
}

void tst_custodyprints::everyTemplatePrepares_data()
{
    // The voucher family's files ("CL_4nn"), not the custody browser's money transactions.
    test::addTemplateRows({"CL_4"});
}

// Each shipped file prepares on the fixture's voucher rows with nothing unknown to it.
void tst_custodyprints::everyTemplatePrepares()
{
    QFETCH(QString, file);
    NV_CUSTODY_PRINT_SERVER(server);
    // The cash book and the voucher list print many rows and need the list statement; every other
    // CL_4 file is a slip and gets the single cheque collect.
    const bool list = file.startsWith(u"CL_407") || file.startsWith(u"CL_432");
    // The language follows the file name: "CL_411_e.fr3" is English, "CL_411.fr3" Arabic. It is
    // set before the rows are opened, so that their text fields are made under the same language
    // as the template.
    m_setup.direction.set(!file.contains(u"_e."));
    data::DataSet rows;
    QVERIFY(openSampleRows(rows, list));
    report::Report rep;
    // The report is given a pointer to the rows. They are declared before it and so outlive it,
    // even when a check below returns early.
    rep.bindDataSet(QStringLiteral("db"), &rows);
    // The result is compared with an empty string and not just tested, so that a failure shows the
    // returned text in the log.
    QCOMPARE(test::prepareShipped(rep, file), QString());
    rep.unbind(QStringLiteral("db"));
}

// Every shipped page in both languages, with sample values, for the eye.
void tst_custodyprints::screenshots()
{
    NV_CUSTODY_PRINT_SERVER(server);
    // The pictures do not need repeating for the second engine, so only the SQLite run draws them.
    // QSKIP ends just this run of the function.
    if (test::currentEngine() != db::Engine::SQLite)
        QSKIP("one set of pictures");
    QTemporaryDir pdfs;
    for (const QString &file : reports::shippedTemplates()) {
        if (!file.startsWith(u"CL_4"))
            continue;
        const bool list = file.startsWith(u"CL_407") || file.startsWith(u"CL_432");
        const bool arabic = !file.contains(u"_e.");
        m_setup.direction.set(arabic);
        data::DataSet rows;
        QVERIFY(openSampleRows(rows, list));
        report::Report rep;
        rep.bindDataSet(QStringLiteral("db"), &rows);
        // Every value is wrapped in single quotes, the Hijri switch included, so each reaches the
        // template as a quoted text. The words are those of 50, the amount of the cheque collect
        // that the slips are filled with.
        QMap<QString, QString> values;
        for (const char *firm : {"_FirmName", "_FirmNamee"})
            values[QString::fromLatin1(firm)] = QStringLiteral("'Norvane Trading'");
        values[QStringLiteral("_Words")] = u'\'' + words(50, arabic) + u'\'';
        values[QStringLiteral("ShowHijriInReport")] = QStringLiteral("'1'");
        values[QStringLiteral("Audit_1")] = QStringLiteral("'Footer text'");
        QCOMPARE(test::prepareShipped(rep, file, values), QString());
        const QString pdf = pdfs.filePath(file + QStringLiteral(".pdf"));
        QVERIFY(report::PdfOutput::write(rep.prepared(), pdf));
        // Only the first page becomes a picture. Its name is the template's up to the first dot,
        // so "CL_402-1_e.fr3" gives "Custody_CL_402-1_e". The PDF lies in the temporary folder,
        // which is deleted when the test ends.
        QVERIFY(test::renderFirstPage(pdf, QStringLiteral("Custody_") + file.section(u'.', 0, 0)));
        rep.unbind(QStringLiteral("db"));
    }
    // The loop leaves the direction at the language of its last file, so it is put back to English
    // here.
    m_setup.direction.set(false);
}

} // namespace custodyprints_test

NV_TEST_MAIN(custodyprints_test::tst_custodyprints)
#include "tst_custodyprints.moc"
