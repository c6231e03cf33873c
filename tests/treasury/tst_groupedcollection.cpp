// The grouped collection on a real server on both engines (today 2024-01-15, the server's clock
// at 10:30, Admin): customer 5 owes 100 on sales invoice 15 and 50 on invoice 20 (a receipt of
// 30 paid the rest), beside a booking, a deleted invoice and a return that are not gathered.
// The gathering and the new voucher, the refusals, the spread in cash or by cheque, a failing
// step and a second collection of the same dues rolled back whole, a receipt deleted after,
// the list, the dialog and the grouped receipt print.
#include "client/foundation/access/ServerProxies.h"
#include "client/frames/picker/Picker.h"
#include "client/reports/templates/TemplateInstall.h"
#include "client/treasury/GrVoucherCollect.h"
#include "client/treasury/GrVouchersList.h"
#include "client/treasury/GroupedReceiptPrint.h"
#include "client/treasury/TreasuryScreens.h"
#include "common/settings/SetupRecord.h"
#include "common/shared/AmountText.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/ProgramPaths.h"
#include "library/components/dates/IntDates.h"
#include "tests/support/PromptRecorder.h"
#include "tests/support/RefusedInvoiceUpdates.h"
#include "tests/support/ReportSink.h"
#include "tests/support/SalesInvoiceServer.h"
#include "tests/support/TestMain.h"
#include "tests/support/ScopedGlobal.h"

#include <QApplication>
#include <QJsonArray>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <tuple>

namespace groupedcollection_test {

using namespace norvane;
using namespace norvane::treasury;
using data::DataSetState;

// The sales documents' server with the grouped collection's customer, documents and ledgers.
class GroupedServer : public test::SalesInvoiceServer
{
public:
    // The figures below have to agree with one another, because the expected strings further down
    // are worked out from them: the invoices 100 + 80 make the customer's debits of 180, the
    // receipt of 30 his credits, and 150 is left on both the ledger and the customer row.
    explicit GroupedServer(test::TestDatabase &database) : SalesInvoiceServer(database)
    {
        db::Connection &c = db.connection();
        // The five bound values are type, number, net cost, paid amount and the deleted flag. Dues
        // are Net_cost - Amount, so invoice 20 with 80 and 30 owes 50.
        const QString doc = QStringLiteral(
            "INSERT INTO Trans_a (Store_id, Trans_type, Trans_ID, Trans_date, Cust_id, Net_cost,"
            " Amount, Deleted, Posted, Postponed, User_id) VALUES (1, ?, ?, 20240110, 5, ?, ?, ?,"
            " 0, 0, 2)");
        c.exec(doc, {7, 15, 100, 0, 0});
        c.exec(doc, {7, 20, 80, 30, 0});
        // The booking, the deleted invoice and the return have unpaid amounts of their own (70, 40
        // and 25), so a gathering that let one through would show in the held list and in the
        // total of 150.
        c.exec(doc, {9, 3, 70, 0, 0});  // a booking
        c.exec(doc, {7, 21, 40, 0, 1}); // a deleted invoice
        c.exec(doc, {8, 2, 25, 0, 0});  // a return
        // The receipt behind the 30 already paid on invoice 20. It takes number 1, so the receipts
        // of a collection start at 2 and the queries below find them with Trans_id > 1.
        c.exec(QStringLiteral(
            "INSERT INTO Vouchers (Trans_type, Trans_id, Trans_date, Cust_id, Source_type,"
            " Source_id, Debits, Credits, Pay_mode, User_id, Deleted, Posted, Parent_Voucher_id)"
            " VALUES (0, 1, 20240110, 5, 7, 20, 0, 30, 0, 2, 0, 0, 0)"));
        c.exec(QStringLiteral("INSERT INTO Cust_ledger (Cust_id, Year_id, Month_id, Start_debits,"
                              " Start_credits, Trans_debits, Trans_credits, End_debits,"
                              " End_credits) VALUES (5, 2024, 1, 0, 0, 180, 30, 150, 0)"));
        c.exec(QStringLiteral("UPDATE Customers SET Debits = 150, Credits = 0 WHERE Cust_id = 5"));
        // The cash box opens with the 30 of that receipt; a cash collection of 120 must bring it
        // to 150.
        c.exec(QStringLiteral("INSERT INTO Cash_ledger (Year_id, Month_id, Start_debits,"
                              " Start_credits, Trans_debits, Trans_credits, End_debits,"
                              " End_credits) VALUES (2024, 1, 0, 0, 30, 0, 30, 0)"));
        // The collector that typeValues puts on the vouchers as Collect_id 1.
        c.exec(QStringLiteral("INSERT INTO Commissary (Comm_id, Comm_name, Is_active, Collect)"
                              " VALUES (1, 'المحصل الأول', 1, 1)"));
        // A cheque drawn on bank 1 is expected to leave this Arabic name in Check_bank of its
        // receipts, in the English interface too.
        c.exec(QStringLiteral("INSERT INTO Banks (Bank_id, Bank_Code, Bank_name, Bank_nameE,"
                              " Is_active) VALUES (1, 'NB', 'البنك الأهلي', 'National bank', 1)"));
    }

    // Gives the new voucher a known moment: Voucher_date 20240115 and Voucher_time 1030, the time
    // written as hours and minutes in one integer.
    clock::FixedClock at1030{QDateTime(QDate(2024, 1, 15), QTime(10, 30))};

    // Numbers are issued once each: a case starts from the keys the tables hold.
    void forgetIssuedNumbers()
    {
        // Issued_Ids is not among the tables named to m_servers, so the tests empty it themselves
        // before working. Otherwise numbers handed out in an earlier case could push grouped
        // voucher 1 and receipts 2 and 3 higher than the expected strings say.
        try {
            db.connection().exec(QStringLiteral("DELETE FROM Issued_Ids"));
        } catch (const std::exception &) {
            // Not made yet: nothing was issued.
        }
    }

    // Rows of a query as text, money read exactly; one line per row.
    QString rows(const QString &sql) const
    {
        // Made for number columns: values that are not null are read as money, so 20.5 keeps its
        // fraction. A null shows as "-" and stays apart from 0. Text columns are queried directly
        // by the tests instead.
        const db::Result r = db.connection().query(sql);
        QStringList lines;
        for (int i = 0; i < r.rowCount(); ++i) {
            QStringList values;
            for (int col = 0; col < r.columnCount(); ++col)
                values << (r.value(i, col).isNull() ? QStringLiteral("-")
                                                    : r.money(i, col).toString());
            lines << values.join(u' ');
        }
        // Two rows come out as "15 100|20 50", with no separator after the last one; a query
        // without rows gives an empty string.
        return lines.join(u'|');
    }

    // Every balance a collection moves: paid amounts, the customer, the box and the vouchers.
    QString moneyState() const
    {
        // The parts are joined by "#" in a fixed order that the expected strings of spreading_data
        // repeat. The seeded data reads "15 0|20 30#30 150 0#150#30 0#0#1": paid amounts, customer
        // ledger, customer, cash box, count of grouped vouchers, count of vouchers.
        return rows(QStringLiteral("SELECT Trans_ID, Amount FROM Trans_a WHERE Trans_type = 7"
                                   " AND Cust_id = 5 AND Deleted = 0 ORDER BY Trans_ID"))
               + u'#'
               + rows(QStringLiteral("SELECT Trans_credits, End_debits, End_credits FROM"
                                     " Cust_ledger WHERE Cust_id = 5"))
               + u'#' + rows(QStringLiteral("SELECT Debits FROM Customers WHERE Cust_id = 5"))
               + u'#' + rows(QStringLiteral("SELECT End_debits, End_credits FROM Cash_ledger"))
               + u'#' + rows(QStringLiteral("SELECT COUNT(*) FROM GrVouchers")) + u'#'
               + rows(QStringLiteral("SELECT COUNT(*) FROM Vouchers"));
    }
};

namespace {

// Keeps documents that are not fully paid. Booking 3 with 70 - 0 meets it as well, so leaving out
// bookings, returns and deleted invoices is up to the model and not to this condition.
const QString ListCriteria = QStringLiteral("((Net_cost - Amount)>0)");

Currency money(double v)
{
    return Currency::fromDouble(v);
}

// Turns the exception of a refused post into false, so that a test can go on to look at the
// voucher's state. The reason is not returned; the tests read it from their PromptRecorder.
bool save(GrVoucherCollectModel &collect)
{
    try {
        collect.db().post();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

// Fills the voucher as a user would before saving. The keys of extra are field names and are set
// last, so an entry there would win over the amount, pay method or collector set before it.
void typeValues(GrVoucherCollectModel &collect, double amount, int payMethod,
                const QVariantMap &extra)
{
    data::DataSet &db = collect.db();
    db.fieldByName(u"Credits")->setAsCurrency(money(amount));
    db.fieldByName(u"Pay_method")->setAsInteger(payMethod);
    db.fieldByName(u"Collect_id")->setAsInteger(1);
    for (auto it = extra.cbegin(); it != extra.cend(); ++it)
        db.fieldByName(it.key())->setValue(it.value());
}

// The first job's printed text of an object.
QString printed(const QJsonObject &job, const QString &name)
{
    for (const QJsonValue &page : job.value(QStringLiteral("pages")).toArray())
        for (const QJsonValue &v : page.toObject().value(QStringLiteral("items")).toArray())
            if (v.toObject().value(QStringLiteral("name")).toString() == name)
                return v.toObject().value(QStringLiteral("text")).toString();
    // Tells an object that is missing from the job apart from one printed with an empty text.
    return QStringLiteral("<none>");
}

// Runs work on the grouped collection dialog once it is shown modally.
void onDialog(const std::function<void(TGrVoucherCollect &)> &work)
{
    // Must be called before the code that opens the dialog: a modal dialog holds its caller until
    // it closes, and the timer fires inside the dialog's own event loop.
    QTimer::singleShot(0, [work] {
        auto *dialog = qobject_cast<TGrVoucherCollect *>(QApplication::activeModalWidget());
        // The dialog may not be up at the first tick, so the work is queued again until it is. Arm
        // this only where a dialog is sure to open, since the retry has no limit.
        if (!dialog) {
            onDialog(work);
            return;
        }
        work(*dialog);
    });
}

} // namespace

// The tests take their server from m_servers, which is given the six tables that moneyState reads,
// the ones a collection changes. They drive the collection model directly, then the dialog and the
// list, and last the printed receipt. A test that writes to some other table, as with Issued_Ids,
// has to take care of it itself.
class tst_groupedcollection : public QObject
{
    Q_OBJECT
    test::SharedServers<GroupedServer> m_servers{
        test::securityDatabase(),
        {QStringLiteral("Vouchers"), QStringLiteral("GrVouchers"), QStringLiteral("Cust_ledger"),
         QStringLiteral("Cash_ledger"), QStringLiteral("Trans_a"), QStringLiteral("Customers")}};
    // Every test starts in English; a test that needs Arabic scopes its own switch.
    const test::ScopedGlobal<bool> m_english{n47::IsRightToLeft, n47::SetRightToLeft, false};

private slots:
    // These are Qt's global data rows: the test functions run once for each engine row, multiplied
    // by the rows of their own _data function.
    void initTestCase_data() { test::addEngineRows(); }
    void cleanupTestCase() { m_servers.clear(); }

    // Only the live sales invoices with dues are held, in type and number order; the new
    // voucher takes the server's date and time and the whole dues. Nothing due: message 8.
    void gatheringAndNewVoucher()
    {
        NV_SHARED_SERVER(server, m_servers);
        server.forgetIssuedNumbers();
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        // The dues are gathered in the constructor: bills() and totalDues() are read here before
        // open() is called.
        GrVoucherCollectModel collect(ListCriteria, Currency::fromUnits(5), false);
        QStringList held;
        for (const TUnitSBills &b : collect.bills())
            held << QStringLiteral("%1/%2/%3/%4")
                        .arg(b.Trans_type)
                        .arg(b.Trans_id)
                        .arg(b.Store_id)
                        .arg(b.Dues.toString());
        // 100 - 0 on invoice 15 and 80 - 30 on invoice 20, both of type 7 in store 1. The order
        // matters because the amount is later spread over the invoices in this same order.
        QCOMPARE(held, (QStringList{"7/15/1/100", "7/20/1/50"}));
        QCOMPARE(collect.totalDues(), money(150));
        QVERIFY(collect.open());
        QCOMPARE(collect.db().state(), DataSetState::Insert);
        const auto f = [&collect](const char16_t *name) {
            return collect.db().fieldByName(QStringView(name));
        };
        // GrVouchers is empty and the issued numbers were forgotten, so the first number is 1.
        QCOMPARE(f(u"GrVoucher_id")->asInteger(), 1);
        QCOMPARE(f(u"Voucher_date")->asInteger(), 20240115);
        QCOMPARE(f(u"Voucher_dateH")->asInteger(), n47::ConvertDate(20240115));
        QCOMPARE(f(u"Voucher_time")->asInteger(), 1030);
        QCOMPARE(f(u"Credits")->asCurrency(), money(150));
        QCOMPARE(f(u"Cust_id")->asCurrency(), Currency::fromUnits(5));
        QCOMPARE(f(u"User_id")->asInteger(), 2);
        QCOMPARE(collect.custBalance(), QStringLiteral("150 Debitor"));
        QCOMPARE(collect.custName(), QStringLiteral("Customer five"));
        // A day picked in either calendar sets the date and its twin.
        const int hijri = n47::ConvertDate(20240301);
        // The part before the bar tells the calendar of the day passed in: 1 for a Hijri day, 0
        // for a Gregorian one. The part after it names the Gregorian field, whose twin ends in H.
        // Here the Hijri day goes in and 20240301 comes out in Check_date.
        collect.setHintedDay(QStringLiteral("1|Check_date"), hijri);
        QCOMPARE(f(u"Check_date")->asInteger(), 20240301);
        QCOMPARE(f(u"Check_dateH")->asInteger(), hijri);
        collect.setHintedDay(QStringLiteral("0|Voucher_date"), 20240114);
        QCOMPARE(f(u"Voucher_dateH")->asInteger(), n47::ConvertDate(20240114));

        // Customer 6 owes nothing: the model can be built, but open() refuses. The recorder has
        // listened since the start of the test, so the single text also shows that the first model
        // raised no box.
        GrVoucherCollectModel nothing(ListCriteria, Currency::fromUnits(6), false);
        QVERIFY(!nothing.open());
        QCOMPARE(prompts.boxTexts(), QStringList{QStringLiteral("No Dues For This Customer.")});
    }

    // Each check of a save refuses with its message, keeps the voucher as typed and writes
    // nothing.
    void refusals_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<int>("payMethod");
        QTest::addColumn<QVariantMap>("extra");
        QTest::addColumn<QString>("message");
        // One above the whole dues of 150.
        QTest::newRow("above the dues")
            << 151.0 << 0 << QVariantMap() << "Credits is greater than dues";
        QTest::newRow("nothing") << 0.0 << 0 << QVariantMap() << "Incorrect amount of money.";
        // Number and bank are given and only Check_date is left out, so the refusal can come from
        // nothing but the missing date.
        QTest::newRow("cheque without maturity date")
            << 100.0 << 1 << QVariantMap{{"Check_id", "CH-1"}, {"Bank_id", 1}}
            << "Please enter all cheque information correctly.";
        QTest::newRow("card without type") << 100.0 << 2 << QVariantMap{{"Check_id", "4111"}}
                                           << "Please enter credit card information correctly.";
    }
    void refusals()
    {
        QFETCH(double, amount);
        QFETCH(int, payMethod);
        QFETCH(QVariantMap, extra);
        QFETCH(QString, message);
        NV_SHARED_SERVER(server, m_servers);
        server.forgetIssuedNumbers();
        auto session = server.adminSession();
        // Taken before the model exists, so the comparison at the end also covers anything written
        // by opening the voucher.
        const QString before = server.moneyState();
        test::PromptRecorder prompts;
        GrVoucherCollectModel collect(ListCriteria, Currency::fromUnits(5), false);
        QVERIFY(collect.open());
        typeValues(collect, amount, payMethod, extra);
        QVERIFY(!save(collect));
        QCOMPARE(prompts.boxTexts(), QStringList{message});
        QCOMPARE(collect.db().state(), DataSetState::Insert);
        QCOMPARE(collect.db().fieldByName(u"Credits")->asCurrency(), money(amount));
        // The number stays -1 until a voucher has been stored, although the open voucher already
        // carries one in its GrVoucher_id field.
        QCOMPARE(collect.grVoucherId(), -1);
        QCOMPARE(server.moneyState(), before);
    }

    // The amount over the invoices in order, one receipt each; the paid amounts, the customer
    // and (for cash) the box moved by the total; the list shows the receipts and their sum.
    void spreading_data()
    {
        QTest::addColumn<QString>("prepare");
        QTest::addColumn<double>("amount");
        QTest::addColumn<int>("payMethod");
        QTest::addColumn<QVariantMap>("extra");
        QTest::addColumn<QString>("receipts");
        QTest::addColumn<QString>("state");
        // Follows the column order of the Vouchers query in spreading(). The arguments fill
        // receipt number, invoice, credits and pay mode, so the first receipt of 100 in cash reads
        // "0 2 20240115 5 7 15 1 0 100 0 1 2 1|"; the last 1 is the grouped voucher as parent.
        const QString receipt = QStringLiteral("0 %1 20240115 5 7 %2 1 0 %3 %4 1 2 1|");
        // Invoice 15 takes 100 and the remaining 20 go to invoice 20, whose paid amount rises from
        // 30 to 50. The customer's credits become 30 + 120 = 150 and his balance 150 - 120 = 30;
        // the box holds 30 + 120 = 150, and there are three vouchers with the seeded one.
        QTest::newRow("cash 120") << QString() << 120.0 << 0 << QVariantMap()
                                  << receipt.arg(2).arg(15).arg(100).arg(0)
                                         + receipt.arg(3).arg(20).arg(20).arg(0)
                                  << "15 100|20 50#150 30 0#30#150 0#1#3";
        // Nothing is left over after invoice 15, so invoice 20 must get no receipt of zero: two
        // vouchers in all, and its paid amount stays 30.
        QTest::newRow("exactly the first invoice")
            << QString() << 100.0 << 0 << QVariantMap() << receipt.arg(2).arg(15).arg(100).arg(0)
            << "15 100|20 30#130 50 0#50#130 0#1#2";
        // Spread as the cash case, but the box stays at 30. The quotes and the semicolon in the
        // typed texts would break the save if they reached an SQL statement unescaped.
        QTest::newRow("a cheque leaves the box alone")
            << QString() << 120.0 << 1
            << QVariantMap{{"Check_id", "CH'9"},
                           {"Check_date", 20240301},
                           {"Bank_id", 1},
                           {"Remarks", "a;b'c"}}
            << receipt.arg(2).arg(15).arg(100).arg(1) + receipt.arg(3).arg(20).arg(20).arg(1)
            << "15 100|20 50#150 30 0#30#30 0#1#3";
        // With 59.5 paid, invoice 20 owes 20.5 and the dues are 120.5, all of it collected. Only
        // the invoice is prepared, not the ledgers, so the balance goes from 150 to 29.5 and the
        // box from 30 to 150.5.
        QTest::newRow("dues with a fraction saved whole")
            << QStringLiteral("UPDATE Trans_a SET Amount = 59.5 WHERE Trans_type = 7 AND"
                              " Trans_ID = 20")
            << 120.5 << 0 << QVariantMap()
            << receipt.arg(2).arg(15).arg(100).arg(0) + receipt.arg(3).arg(20).arg(20.5).arg(0)
            << "15 100|20 80#150.5 29.5 0#29.5#150.5 0#1#3";
    }
    void spreading()
    {
        QFETCH(QString, prepare);
        QFETCH(double, amount);
        QFETCH(int, payMethod);
        QFETCH(QVariantMap, extra);
        QFETCH(QString, receipts);
        QFETCH(QString, state);
        NV_SHARED_SERVER(server, m_servers);
        server.forgetIssuedNumbers();
        // Has to run before the model is built, because the dues are read at that point.
        if (!prepare.isEmpty())
            server.db.connection().exec(prepare);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        GrVoucherCollectModel collect(ListCriteria, Currency::fromUnits(5), false);
        QVERIFY(collect.open());
        // The default is the whole dues, fraction included.
        QCOMPARE(collect.db().fieldByName(u"Credits")->asCurrency(), collect.totalDues());
        typeValues(collect, amount, payMethod, extra);
        QVERIFY2(save(collect), qPrintable(prompts.texts().join(u'|')));
        QCOMPARE(collect.db().state(), DataSetState::Browse);
        QCOMPARE(collect.grVoucherId(), 1);
        // The bar added at the end matches the one that closes each expected receipt, since rows()
        // puts bars only between lines.
        QCOMPARE(server.rows(QStringLiteral(
                     "SELECT Trans_type, Trans_id, Trans_date, Cust_id, Source_type, Source_id,"
                     " Source_Store_id, Debits, Credits, Pay_mode, Collect_id, User_id,"
                     " Parent_Voucher_id FROM Vouchers WHERE Trans_id > 1 ORDER BY Trans_id"))
                     + u'|',
                 receipts);
        QCOMPARE(server.moneyState(), state);
        QCOMPARE(server.rows(QStringLiteral("SELECT GrVoucher_id, Voucher_date, Voucher_time,"
                                            " Cust_id, Credits, Pay_method, Collect_id, User_id"
                                            " FROM GrVouchers")),
                 QStringLiteral("1 20240115 1030 5 %1 %2 1 2")
                     .arg(money(amount).toString())
                     .arg(payMethod));
        QCOMPARE(server.rows(QStringLiteral("SELECT Voucher_dateH FROM GrVouchers")),
                 QString::number(n47::ConvertDate(20240115)));
        // One distinct row means that the receipts of the collection share the same remark, cheque
        // number and bank. The remark is the grouping text, not the Remarks typed on the voucher.
        const db::Result text = server.db.connection().query(QStringLiteral(
            "SELECT DISTINCT Remarks, Check_id, Check_bank FROM Vouchers WHERE Trans_id > 1"));
        QCOMPARE(text.rowCount(), 1);
        QCOMPARE(text.value(0, 0).toString(), QStringLiteral("Related to Grouping Voucher (1)."));
        // For cash extra has no Check_id, and both sides come down to an empty string.
        QCOMPARE(text.value(0, 1).toString(), extra.value("Check_id").toString());
        QCOMPARE(text.value(0, 2).toString(),
                 payMethod == 1 ? QStringLiteral("البنك الأهلي") : QString());

        // The list opens on the stored voucher: db1 holds the grouped vouchers with their totals,
        // db2 the receipts of the current one.
        GrVouchersListModel list;
        QVERIFY(list.open());
        QCOMPARE(list.currentId(), 1);
        QCOMPARE(list.db1.fieldByName(u"TCredits")->asCurrency(), money(amount));
        QCOMPARE(list.db1.fieldByName(u"TDebits")->asCurrency(), Currency());
        QCOMPARE(list.db1.fieldByName(u"Cust_NameE")->asString(), QStringLiteral("Customer five"));
        // Each expected receipt ends in a bar, so counting the bars counts the receipts.
        QCOMPARE(list.db2.recordCount(), receipts.count(u'|'));
    }

    // A user holding only the grouped voucher's rights collects (the server's rights table
    // lets every step through); the server's deletion of one receipt then leaves the list the
    // other and gives the invoice its paid amount back.
    void receiptDeletedAfterwards()
    {
        NV_SHARED_SERVER(server, m_servers);
        server.forgetIssuedNumbers();
        test::PromptRecorder prompts;
        {
            // The session lasts as long as this block; the administrator signs in only after the
            // collection is stored.
            auto seller = server.screenUserSession(GrVoucherCollectModel::ScreenKey);
            GrVoucherCollectModel collect(ListCriteria, Currency::fromUnits(5), false);
            QVERIFY(collect.open());
            typeValues(collect, 120, 0, {});
            QVERIFY2(save(collect), qPrintable(prompts.texts().join(u'|')));
        }
        QCOMPARE(server.moneyState(), QStringLiteral("15 100|20 50#150 30 0#30#150 0#1#3"));
        auto session = server.adminSession();
        // Type 0, number 3 is the second receipt, the 20 on invoice 20. Receipt 2 with its 100 on
        // invoice 15 must remain, and so must the list's total of 100.
        QVERIFY(access::CashLedgerClient().DeleteVoucher(0, 3, false));
        GrVouchersListModel list;
        QVERIFY(list.open());
        QCOMPARE(list.db2.recordCount(), 1);
        QCOMPARE(list.db2.fieldByName(u"Trans_id")->asInteger(), 2);
        QCOMPARE(list.db1.fieldByName(u"TCredits")->asCurrency(), money(100));
        // 50 paid less the deleted 20 gives the 30 that was there before the collection.
        QCOMPARE(server.rows(QStringLiteral("SELECT Amount FROM Trans_a WHERE Trans_type = 7"
                                            " AND Trans_ID = 20")),
                 QStringLiteral("30"));
    }

    // A step refused by the server, or dues another collection paid meanwhile: nothing is
    // stored and the voucher stays in insert with the amount typed.
    void failedSaveRollsBack_data()
    {
        QTest::addColumn<bool>("trigger");
        QTest::newRow("invoice update refused") << true;
        QTest::newRow("dues paid by another client meanwhile") << false;
    }
    void failedSaveRollsBack()
    {
        QFETCH(bool, trigger);
        NV_SHARED_SERVER(server, m_servers);
        server.forgetIssuedNumbers();
        test::PromptRecorder prompts;
        auto first = server.adminSession();
        // Gathered before the trigger or the second client comes in, so in the second case this
        // model still holds dues of 150 that are no longer owed.
        GrVoucherCollectModel collect(ListCriteria, Currency::fromUnits(5), false);
        QVERIFY(collect.open());
        QString before;
        if (trigger) {
            before = server.moneyState();
            // Set after the voucher is open, so the refusal strikes in the middle of the save and
            // shows whether earlier steps are undone.
            test::refuseInvoiceUpdates(server.db);
        } else {
            // A second client gathers the same dues and stores its collection first.
            {
                auto second = server.adminSession();
                GrVoucherCollectModel other(ListCriteria, Currency::fromUnits(5), false);
                QVERIFY(other.open());
                // No values are typed here: the voucher is saved with its default, the whole dues
                // of 150.
                QVERIFY2(save(other), qPrintable(prompts.texts().join(u'|')));
            }
            // Includes the other client's grouped voucher and receipts, which must survive the
            // rollback of the first.
            before = server.moneyState();
            // The second session has just ended; the first one is taken up again before its model
            // saves.
            first->use();
        }
        // A failed check returns from the test at once. Without the guard the shared server would
        // go on refusing invoice updates in the tests that follow.
        const auto allow = qScopeGuard([&] {
            if (trigger)
                test::allowInvoiceUpdates(server.db);
        });
        // 150 does not exceed what this model gathered, so the refusal can come only from the dues
        // as they stand at the time of the save, which are now 0.
        typeValues(collect, trigger ? 120 : 150, 0, {});
        // Leaves just the boxes of the save itself to be counted.
        prompts.clear();
        QVERIFY(!save(collect));
        QCOMPARE(prompts.boxTexts().size(), 1);
        QVERIFY2(prompts.boxTexts().value(0).contains(
                     trigger ? QStringLiteral("invoice refused")
                             : QStringLiteral("Credits is greater than dues")),
                 qPrintable(prompts.boxTexts().value(0)));
        QCOMPARE(collect.db().state(), DataSetState::Insert);
        QCOMPARE(collect.db().fieldByName(u"Credits")->asCurrency(), money(trigger ? 120 : 150));
        QCOMPARE(collect.grVoucherId(), -1);
        QCOMPARE(server.moneyState(), before);
    }

    // The list's Add through the customer picker into the dialog: "." is swallowed, the save
    // returns the number and the list stands on it; cancelling returns -1 and changes nothing;
    // a customer without dues gets message 8 and no dialog. Screenshots of both windows.
    void dialogAndList()
    {
        NV_SHARED_SERVER(server, m_servers);
        server.forgetIssuedNumbers();
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        frames::picker::ScopedPickerAnswers answers;
        auto *list = new TGrVouchersList();
        const auto closeList = qScopeGuard([list] { list->close(); });
        list->show();
        QVERIFY(list->opened());
        QVERIFY(list->model().db1.isEmpty());

        int typed = 0;
        // The picker's answer and the work on the dialog are both set up before add(), which
        // returns only after the dialog has closed.
        answers.push({{"Cust_id", QVariant::fromValue(Currency::fromUnits(5))}});
        onDialog([&typed](TGrVoucherCollect &dialog) {
            auto *amount = qobject_cast<QLineEdit *>(dialog.box(QStringLiteral("xCredits")));
            amount->clear();
            // With the point swallowed the box reads "120". Had it stayed, toInt() would fail on
            // "12.0" and give 0, so the check of typed after add() tells the two apart.
            QTest::keyClicks(amount, QStringLiteral("12.0"));
            typed = amount->text().toInt();
            // The pay method's boxes: a cheque's bank, a card's type.
            for (const auto &[method, bank, card] :
                 {std::tuple{0, false, false}, std::tuple{1, true, false},
                  std::tuple{2, false, true}}) {
                // Set on the field and not through its box: the other boxes have to follow the
                // data. Pay method 1 opens the bank and the cheque date, 2 the card type, 0 none
                // of them.
                dialog.model().db().fieldByName(u"Pay_method")->setAsInteger(method);
                QCOMPARE(dialog.box(QStringLiteral("xBank_id"))->isEnabled(), bank);
                QCOMPARE(dialog.box(QStringLiteral("xCard_type"))->isEnabled(), card);
                QCOMPARE(dialog.box(QStringLiteral("1|Check_date"))->isEnabled(), bank);
            }
            dialog.model().db().fieldByName(u"Pay_method")->setAsInteger(0);
            QCOMPARE(test::saveScreenshots(&dialog, QStringLiteral("GrVoucherCollect")).size(), 2);
            // 120 needs both invoices, 100 and 20, which gives the two receipts counted in the
            // list below.
            dialog.model().db().fieldByName(u"Credits")->setAsCurrency(money(120));
            dialog.save();
            dialog.accept();
        });
        QVERIFY(list->model().add());
        QCOMPARE(typed, 120);
        QCOMPARE(list->model().currentId(), 1);
        QCOMPARE(list->model().db2.recordCount(), 2);
        QCOMPARE(test::saveScreenshots(list, QStringLiteral("GrVouchersList")).size(), 2);

        const QString before = server.moneyState();
        answers.push({{"Cust_id", QVariant::fromValue(Currency::fromUnits(5))}});
        // The dialog opens with a new voucher and is cancelled without a save, so add() returns
        // false.
        onDialog([](TGrVoucherCollect &dialog) { dialog.cancelVoucher(); });
        QVERIFY(!list->model().add());
        // No work is queued for a dialog here, as none opens for a customer without dues; queued
        // work would keep waiting and run on some later dialog.
        answers.push({{"Cust_id", QVariant::fromValue(Currency::fromUnits(6))}});
        QVERIFY(!list->model().add());
        // The single text covers the whole test, so neither the successful save nor the cancelling
        // raised a box.
        QCOMPARE(prompts.boxTexts(), QStringList{QStringLiteral("No Dues For This Customer.")});
        QCOMPARE(server.moneyState(), before);
        QCOMPARE(list->model().currentId(), 1);
    }

    // The template by pay method, the amount in words, the dates in the interface's form,
    // the card's name from the card types; nothing without the report's right.
    void print_data()
    {
        QTest::addColumn<int>("payMethod");
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<QString>("templateId");
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("design");
        // The number after the dash is the pay method plus one, and "_e" marks the English
        // template: cash is 402_2-1_e, a cheque 402_2-2_e, a card 402_2-3_e.
        QTest::newRow("cash") << 0 << false << "402_2-1_e"
                              << "VoucherDate"
                              << "15-01-2024" << false;
        QTest::newRow("cash, Arabic") << 0 << true << "402_2-1"
                                      << "VoucherDate"
                                      << "15-01-2024" << false;
        QTest::newRow("cheque") << 1 << false << "402_2-2_e"
                                << "ChequeDate"
                                << "01-03-2024" << false;
        QTest::newRow("card") << 2 << false << "402_2-3_e"
                              << "CardName"
                              << "MASTER" << false;
        // A design job is checked for its template only; the object and text of this row are not
        // compared.
        QTest::newRow("design") << 0 << false << "402_2-1_e"
                                << "VoucherDate"
                                << "15-01-2024" << true;
    }
    void print()
    {
        QFETCH(int, payMethod);
        QFETCH(bool, arabic);
        QFETCH(QString, templateId);
        QFETCH(QString, object);
        QFETCH(QString, text);
        QFETCH(bool, design);
        NV_SHARED_SERVER(server, m_servers);
        server.forgetIssuedNumbers();
        reports::installTemplates(n47::ProgPath() + QStringLiteral("Reports/"));
        // Written straight into the table, so no receipts or balances go with it. Cheque and card
        // values are filled in whatever the pay method, so the template alone decides which are
        // printed.
        server.db.connection().exec(
            QStringLiteral("INSERT INTO GrVouchers (GrVoucher_id, Voucher_date, Voucher_dateH,"
                           " Voucher_time, Cust_id, Credits, Pay_method, Check_id, Check_date,"
                           " Check_bank, Card_type, User_id, Collect_id) VALUES (1, 20240115, ?,"
                           " 1030, 5, 120, ?, 'CH-1', 20240301, 'البنك الأهلي', 2, 2, 1)"),
            {n47::ConvertDate(20240115), payMethod});
        test::ReportSink sink;
        test::PromptRecorder prompts;
        {
            auto session = server.adminSession();
            // Both the language and the administrator's session end with this block, before the
            // clerk signs in.
            const test::ScopedGlobal rtl(n47::IsRightToLeft, n47::SetRightToLeft, arabic);
            PrintGroupedReceipt(1, design);
        }
        QCOMPARE(prompts.texts(), QStringList());
        const QString action = design ? QStringLiteral("design") : QStringLiteral("preview");
        const QList<QJsonObject> jobs = sink.jobs(action);
        QCOMPARE(jobs.size(), 1);
        QCOMPARE(jobs.first().value(QStringLiteral("template")).toString(), templateId);
        if (!design) {
            QCOMPARE(printed(jobs.first(), object), text);
            // The expected words come from the same AmountInWords the program offers, so what is
            // tested is the amount of 120, the language, the currency and the leading word, not
            // the wording itself.
            shared::TCurrency riyal;
            shared::SetSaudiCurrency(riyal);
            QCOMPARE(printed(jobs.first(), QStringLiteral("Words")),
                     (arabic ? QStringLiteral("فقط ") : QStringLiteral("ONLY "))
                         + shared::AmountInWords(Currency::fromUnits(120), arabic, riyal));
        }

        // A user without the report's right gets nothing, and no box.
        auto clerk = server.screenUserSession(GrVouchersListModel::ScreenKey);
        // The right is taken away after the clerk has signed in, so the session has to reload its
        // rights before the print is tried.
        server.grantScreen(7, QStringLiteral("Rep_402_2"), false, false, false, false);
        clerk->reloadRights();
        PrintGroupedReceipt(1, design);
        // Still the one job of the administrator's print.
        QCOMPARE(sink.jobs(QString()).size(), 1);
        QCOMPARE(prompts.texts(), QStringList());
    }
};

} // namespace groupedcollection_test

// The test class is declared in a source file and not in a header, so its moc output is included
// below to supply the meta-object code.
NV_TEST_MAIN(groupedcollection_test::tst_groupedcollection)
#include "tst_groupedcollection.moc"
