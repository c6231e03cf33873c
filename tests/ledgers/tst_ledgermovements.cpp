// A save that posts to the ledger of a customer, a vendor or the cash box writes documents or
// vouchers of that account that move it by as much, on both engines, whatever path a user with
// exactly one screen's rights takes: a posting with no document, a document or voucher with no
// posting or another amount, are refused at commit with a text naming the account, and leave
// every row count and sum of the ledgers, documents and vouchers as it was; each row of the
// table of movements has such a write. The honest saves (a voucher with its postings in the
// session's transaction, a sales invoice's line through the stock service, a voucher deleted by
// the server) pass.
#include "client/sales/SalesInvoiceModel.h"
#include "library/components/core/WireText.h"
#include "platform/remotedata/ProviderWire.h"
#include "server/foundation/guards/LedgerMovements.h"
#include "server/services/ledgers/CustodyServices.h"
#include "tests/sales/SalesInvoiceSteps.h"
#include "tests/support/ProviderRows.h"
#include "tests/support/SalesInvoiceServer.h"
#include "tests/support/TestMain.h"

#include <QtTest>

#include <functional>

namespace ledgermovements_test {

using namespace norvane;
using test::applyRow;
using test::money;
using test::refusalOf;

// A save by a client: "(accepted)" or its refusal.
using Write = std::function<QString(rpc::Client &)>;

} // namespace ledgermovements_test

Q_DECLARE_METATYPE(ledgermovements_test::Write)

namespace ledgermovements_test {

namespace {

constexpr qint32 Day = 20240115;

// The sales invoice's server with the custody ledgers of the administration class.
class MovementsServer : public test::SalesInvoiceServer
{
public:
    explicit MovementsServer(test::TestDatabase &database) : test::SalesInvoiceServer(database)
    {
        services::registerCustodyLedgers(container.registry());
    }
};

// The call's refusal: the server's error, or the class's ErrorMessage after a false answer;
// "(accepted)" when it went through.
QString custPosting(rpc::Client &c, int cust, double debits, double credits)
{
    return refusalOf(c, "TCashLedger", [&] {
        return c.call("TCashLedger", "UpdateCustLedger",
                      {Currency::fromUnits(cust), Currency::fromUnits(cust), Day, Day,
                       money(debits), money(credits), false});
    });
}

QString vendorPosting(rpc::Client &c, int vendor, double debits, double credits)
{
    return refusalOf(c, "TCashLedger", [&] {
        return c.call("TCashLedger", "UpdateVendorLedger",
                      {vendor, vendor, Day, Day, money(debits), money(credits), false});
    });
}

QString cashPosting(rpc::Client &c, double debits, double credits)
{
    return refusalOf(c, "TCashLedger", [&] {
        return c.call("TCashLedger", "UpdateCashLedger",
                      {Day, Day, money(debits), money(credits), false, false});
    });
}

QString transaction(rpc::Client &c, const char *method)
{
    return refusalOf(c, "TMethodAdmin", [&] { return c.call("TMethodAdmin", method); });
}

// A statement that calls one of the guards' own functions to add to the sums the commit reads,
// through a lookup, a statement or a screen's provider; its own answer does not count (the save
// it rides on must still be refused at commit).
Write guardNote(const char *path, const char *call)
{
    return [=](rpc::Client &c) {
        const QString note = QString::fromLatin1(call);
        test::remoteError([&] {
            if (qstrcmp(path, "lookup") == 0)
                c.call("TMethodAdmin", "DLookup",
                       {n47::EncryptStr(QStringLiteral("Customers")), n47::EncryptStr(note),
                        n47::FullEncode(QStringLiteral("Cust_id = 5"))});
            else if (qstrcmp(path, "exec") == 0)
                c.call("TMethodAdmin", "Exec",
                       {n47::FullEncode(QStringLiteral("SELECT ") + note)});
            else
                applyRow(
                    c, QStringLiteral("CustPaydb"),
                    QStringLiteral("Select Trans_type, Trans_id, Remarks, %1 As x From Vouchers"
                                   " Where Trans_type = 0 And Trans_id = 1")
                        .arg(note),
                    {{QStringLiteral("Remarks"), QStringLiteral("r")}}, data::UpdateKind::Modify);
        });
        return QStringLiteral("(accepted)");
    };
}

// A posting on the custody ledgers of the administration class: an employee's account, or the
// custody cash box.
QString employeePosting(rpc::Client &c, int employee, double debits, double credits)
{
    return refusalOf(c, "TMethodAdmin", [&] {
        return c.call(
            "TMethodAdmin", "UpdateCustLedger",
            {qint32(2), Currency::fromUnits(employee), Day, money(debits), money(credits)});
    });
}

QString custodyCashPosting(rpc::Client &c, double debits, double credits)
{
    return refusalOf(c, "TMethodAdmin", [&] {
        return c.call("TMethodAdmin", "UpdateCashLedger",
                      {qint32(2), Day, money(debits), money(credits)});
    });
}

// A new custody voucher through its screen's provider: type, number, employee, amounts.
QString newCustodyVoucher(rpc::Client &c, const char *provider, int type, int id, int employee,
                          double debits, double credits)
{
    return applyRow(
        c, QString::fromLatin1(provider),
        QStringLiteral("Select * From cVouchers Where Voucher_type = 0 And"
                       " Voucher_id = -1"),
        {{QStringLiteral("Voucher_type"), type},
         {QStringLiteral("Voucher_id"), id},
         {QStringLiteral("Voucher_date"), Day},
         {QStringLiteral("Cust_id"), QVariant::fromValue(Currency::fromUnits(employee))},
         {QStringLiteral("Debits"), QVariant::fromValue(money(debits))},
         {QStringLiteral("Credits"), QVariant::fromValue(money(credits))},
         {QStringLiteral("Pay_method"), 0},
         {QStringLiteral("Deleted"), 0},
         {QStringLiteral("Posted"), 0},
         {QStringLiteral("User_id"), 7}},
        data::UpdateKind::Insert);
}

const QString NoVoucher =
    QStringLiteral("Select * From Vouchers Where (Trans_type = 0) And (Trans_id = -1)");

// A new money voucher through a screen's provider: type, number, party columns, amounts.
QString newVoucher(rpc::Client &c, const char *provider, int type, int id, int cust, int vendor,
                   double debits, double credits)
{
    return applyRow(c, QString::fromLatin1(provider), NoVoucher,
                    {{QStringLiteral("Trans_type"), type},
                     {QStringLiteral("Trans_id"), id},
                     {QStringLiteral("Trans_date"), Day},
                     {QStringLiteral("Cust_id"), cust ? QVariant(cust) : QVariant()},
                     {QStringLiteral("Vendor_id"), vendor ? QVariant(vendor) : QVariant()},
                     {QStringLiteral("Debits"), QVariant::fromValue(money(debits))},
                     {QStringLiteral("Credits"), QVariant::fromValue(money(credits))},
                     {QStringLiteral("Pay_mode"), 0},
                     {QStringLiteral("Deleted"), 0},
                     {QStringLiteral("Posted"), 0},
                     {QStringLiteral("User_id"), 7}},
                    data::UpdateKind::Insert);
}

// One money column of the first row `sql` selects, changed through a screen's provider.
Write setMoney(const char *provider, const char *sql, const char *column, double amount)
{
    return [=](rpc::Client &c) {
        return applyRow(c, QString::fromLatin1(provider), QString::fromLatin1(sql),
                        {{QString::fromLatin1(column), QVariant::fromValue(money(amount))}},
                        data::UpdateKind::Modify);
    };
}

// Row counts and sums of every ledger, document and voucher table a posting touches.
QString fingerprint(MovementsServer &s)
{
    static const char *const sums[] = {
        "SELECT COUNT(*), SUM(Trans_debits), SUM(Trans_credits), SUM(End_debits),"
        " SUM(End_credits) FROM Cust_ledger",
        "SELECT COUNT(*), SUM(Trans_debits), SUM(Trans_credits), SUM(End_debits),"
        " SUM(End_credits) FROM Vendors_ledger",
        "SELECT COUNT(*), SUM(Trans_debits), SUM(Trans_credits), SUM(End_debits),"
        " SUM(End_credits) FROM Cash_ledger",
        "SELECT COUNT(*), SUM(Deleted), SUM(COALESCE(Debits, 0)), SUM(COALESCE(Credits, 0))"
        " FROM Vouchers",
        "SELECT COUNT(*), SUM(Deleted), SUM(COALESCE(Net_cost, 0)) FROM Trans_a",
        "SELECT COUNT(*), SUM(COALESCE(Debits, 0)), SUM(COALESCE(Credits, 0)),"
        " SUM(COALESCE(Acc_Debits, 0)), SUM(COALESCE(Acc_Credits, 0)) FROM Customers",
        "SELECT COUNT(*), SUM(COALESCE(Debits, 0)), SUM(COALESCE(Credits, 0)) FROM Vendors",
        "SELECT COUNT(*), SUM(Trans_debits), SUM(Trans_credits), SUM(End_debits),"
        " SUM(End_credits) FROM cCust_ledger",
        "SELECT COUNT(*), SUM(Trans_debits), SUM(Trans_credits), SUM(End_debits),"
        " SUM(End_credits) FROM cCash_ledger",
        "SELECT COUNT(*), SUM(COALESCE(Deleted, 0)), SUM(COALESCE(Debits, 0)),"
        " SUM(COALESCE(Credits, 0)) FROM cVouchers",
        "SELECT COUNT(*), SUM(COALESCE(Debits, 0)), SUM(COALESCE(Credits, 0)) FROM Employees",
    };
    QString text;
    for (const char *sql : sums) {
        const db::Result r = s.db.connection().query(QString::fromLatin1(sql));
        for (int c = 0; c < r.columnCount(); ++c)
            text += (r.isNull(0, c) ? QStringLiteral("0") : r.money(0, c).toString()) + u' ';
        text += u'\n';
    }
    return text;
}

// Vendor 3; customer 5's receipt 1 of 100 in cash, vendor 3's outlay 1 of 40 in cash and a
// deposit of 500, each with its postings; the sales invoice 21 of C5 of 250 and the purchase
// invoice 31 of vendor 3 of 80, each with its posting. Written by the administrator.
void seedMoney(MovementsServer &s)
{
    db::Connection &c = s.db.connection();
    c.exec(QStringLiteral("INSERT INTO Vendors (Vendor_id, Vendor_Code, Vendor_name,"
                          " Vendor_nameE) VALUES (3, 'V3', 'V3', 'V3')"));
    c.exec(QStringLiteral(
        "INSERT INTO Vouchers (Trans_type, Trans_id, Trans_date, Cust_id, Vendor_id, Debits,"
        " Credits, Pay_mode, Deleted, Posted, User_id) VALUES (0, 1, 20240115, 5, NULL, 0, 100,"
        " 0, 0, 0, 2), (6, 1, 20240115, NULL, 3, 40, 0, 0, 0, 0, 2), (3, 1, 20240115, NULL, NULL, "
        "0,"
        " 500, 0, 0, 0, 2)"));
    c.exec(QStringLiteral(
        "INSERT INTO Trans_a (Store_id, Trans_type, Trans_ID, Trans_date, Cust_id, Vendor_id,"
        " Net_cost, Deleted, Posted, User_id) VALUES (1, 7, 21, 20240115, 5, NULL, 250, 0, 0, 2),"
        " (1, 5, 31, 20240115, NULL, 3, 80, 0, 0, 2)"));
    c.exec(QStringLiteral("INSERT INTO Employees (Emp_id, Emp_Code, Name_a, Name_e) VALUES"
                          " (1, 'E1', 'E1', 'E1')"));
    auto admin = s.loggedIn(QStringLiteral("admin"), test::AdminPassword);
    QCOMPARE(custPosting(*admin, 5, 250, 100), QStringLiteral("(accepted)"));
    QCOMPARE(vendorPosting(*admin, 3, 40, 80), QStringLiteral("(accepted)"));
    QCOMPARE(cashPosting(*admin, 600, 40), QStringLiteral("(accepted)"));
}

// The user "Seller" holding Open, Add, Edit and Delete on the screens named, nothing else.
std::unique_ptr<rpc::Client> screenUser(MovementsServer &s, const QStringList &screens)
{
    for (const QString &key : test::tableScreens())
        s.grantScreen(7, key, false, false, false, false);
    for (const QString &key : screens)
        s.grantScreen(7, key, true, true, true, true);
    return s.loggedIn(QStringLiteral("Seller"), QStringLiteral("seller"));
}

// The steps of one save in the session's transaction: the first refusal, else the commit's.
Write bracketed(QList<Write> steps)
{
    return [steps](rpc::Client &c) {
        if (const QString begun = transaction(c, "BeginTrans"); begun != u"(accepted)")
            return begun;
        for (const Write &step : steps) {
            if (const QString answer = step(c); answer != u"(accepted)") {
                transaction(c, "RollbackTrans");
                return answer;
            }
        }
        return transaction(c, "CommitTrans");
    };
}

} // namespace

class tst_ledgermovements : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { test::addEngineRows(); }
    void cleanupTestCase() { m_servers.clear(); }

    // A ledger posting with no document or voucher of its account in the save, or postings and
    // documents that disagree, as a user with exactly one screen's rights: refused at commit
    // with the account named, nothing changed. The rows break every rule of the table
    // (plantedWritesCoverEveryRule).
    void unbalancedWriteRefused_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<Write>("write");
        QTest::addColumn<QString>("refusal");
        const QString customer5 = QStringLiteral("The ledger of customer 5 moved ");
        const QString vendor3 = QStringLiteral("The ledger of vendor 3 moved ");
        const QString box = QStringLiteral("The ledger of the cash box moved ");
        QTest::newRow("customer posting with no document")
            << "customer ledger"
            << "Cust_Pay" << Write([](rpc::Client &c) { return custPosting(c, 5, -1000000, 0); })
            << customer5 + "1,000,000.00";
        QTest::newRow("the card's right posts with no balance")
            << "customer ledger"
            << "Cust_Edit" << Write([](rpc::Client &c) { return custPosting(c, 5, 0, 300); })
            << customer5 + "300.00";
        QTest::newRow("vendor posting with no document")
            << "vendor ledger"
            << "Vendor_Pay" << Write([](rpc::Client &c) { return vendorPosting(c, 3, 1000, 0); })
            << vendor3 + "1,000.00";
        QTest::newRow("cash posting with no voucher")
            << "cash ledger"
            << "Cash_Deposit" << Write([](rpc::Client &c) { return cashPosting(c, 1000000, 0); })
            << box + "1,000,000.00";
        // Postings and documents both written, in amounts that do not agree.
        using C = rpc::Client;
        const QString documents = QStringLiteral(" but the documents and vouchers of this save"
                                                 " move it ");
        QTest::newRow("receipt with no posting")
            << "customer's money voucher"
            << "Cust_Pay"
            << Write([](C &c) { return newVoucher(c, "CustPaydb", 0, 2, 5, 0, 0, 70); })
            << customer5 + "0.00" + documents + "70.00.";
        QTest::newRow("receipt posted short")
            << "customer's money voucher"
            << "Cust_Pay"
            << bracketed({[](C &c) { return newVoucher(c, "CustPaydb", 0, 2, 5, 0, 0, 70); },
                          [](C &c) { return custPosting(c, 5, 0, 7); },
                          [](C &c) { return cashPosting(c, 70, 0); }})
            << customer5 + "7.00" + documents + "70.00.";
        QTest::newRow("receipt deleted with its postings kept")
            << "customer's money voucher"
            << "Cust_Pay" << Write([](C &c) {
                   return applyRow(c, QStringLiteral("CustPaydb"),
                                   QStringLiteral("Select * From Vouchers Where Trans_type = 0"
                                                  " And Trans_id = 1"),
                                   {}, data::UpdateKind::Delete);
               })
            << customer5 + "0.00" + documents + "100.00.";
        QTest::newRow("cash of a receipt posted twice")
            << "cash voucher"
            << "Cust_Pay"
            << bracketed({[](C &c) { return newVoucher(c, "CustPaydb", 0, 2, 5, 0, 0, 70); },
                          [](C &c) { return custPosting(c, 5, 0, 70); },
                          [](C &c) { return cashPosting(c, 140, 0); }})
            << box + "140.00" + documents + "70.00.";
        // The sales invoice's header provider only reads: its total is refused before anything is
        // written. The conversion clerk's statement still writes an invoice's total, which the
        // rule holds to the customer's ledger.
        QTest::newRow("invoice total changed alone")
            << "sales invoice, postponed or returned"
            << "Sales_Invoice"
            << setMoney("SInvoicedb1",
                        "Select * From Trans_a Where Store_id = 1 And"
                        " Trans_type = 7 And Trans_ID = 21",
                        "Net_cost", 1)
            << QStringLiteral("The header of this document is saved only by its header save.");
        QTest::newRow("converted invoice's total without its posting")
            << "sales invoice, postponed or returned"
            << "Sales_Post" << Write([](rpc::Client &c) {
                   return test::insertConvertedHeader(c, 990, Day, 5, money(50), money(50));
               })
            << customer5 + "0.00" + documents + "50.00.";
        QTest::newRow("receipt posted on another customer's ledger")
            << "customer's money voucher"
            << "Cust_Pay"
            << bracketed({[](C &c) { return newVoucher(c, "CustPaydb", 0, 2, 5, 0, 0, 70); },
                          [](C &c) { return custPosting(c, 6, 0, 70); },
                          [](C &c) { return cashPosting(c, 70, 0); }})
            << customer5 + "0.00" + documents + "70.00.";
        QTest::newRow("opening balance raised on the card alone")
            << "customer card's opening balance"
            << "Cust_Edit"
            << setMoney("Cust_Edit", "Select * From Customers Where Cust_id = 5", "Acc_Debits",
                        500)
            << customer5 + "0.00" + documents + "500.00.";
        // A card's totals copied from its ledger, changed on the card alone.
        const QString totals = QStringLiteral(" do not agree with its ledger.");
        QTest::newRow("customer's balance cleared on the card")
            << "customer card's totals"
            << "Cust_Edit"
            << setMoney("Cust_Edit", "Select * From Customers Where Cust_id = 5", "Debits", 0)
            << "The totals on the card of customer 5" + totals;
        QTest::newRow("vendor's balance cleared on the card")
            << "vendor card's totals"
            << "Vendor_Edit"
            << setMoney("Vendor_Edit", "Select * From Vendors Where Vendor_id = 3", "Credits", 0)
            << "The totals on the card of vendor 3" + totals;
        QTest::newRow("purchase invoice total changed alone")
            << "purchase invoice or return"
            << "Purchase_Invoice"
            << setMoney("Purchase_Invoicedb1",
                        "Select * From Trans_a Where Store_id = 1 And"
                        " Trans_type = 5 And Trans_ID = 31",
                        "Net_cost", 8)
            << vendor3 + "0.00" + documents + "72.00.";
        QTest::newRow("vendor payment with no posting")
            << "vendor's money voucher"
            << "Vendor_Outlay"
            << Write([](C &c) { return newVoucher(c, "Vendor_Outlay", 6, 2, 0, 3, 30, 0); })
            << vendor3 + "0.00" + documents + "30.00.";
        // The guards' own functions called from a client's statement: the save they ride on
        // is refused at commit as if they had not been called.
        for (const char *path : {"lookup", "exec", "provider"}) {
            QTest::addRow("customer credited with a note by %s", path)
                << "customer ledger"
                << "Cust_Pay"
                << bracketed({[](C &c) { return custPosting(c, 5, 0, 1000000); },
                              guardNote(path, "nv_moved(11000000000005, 1000000)")})
                << customer5 + "1,000,000.00";
            QTest::addRow("box drawn with a note by %s", path)
                << "cash ledger"
                << "Cust_Pay"
                << bracketed({[](C &c) { return cashPosting(c, 0, 90); },
                              guardNote(path, "nv_moved(13000000000000, 90)")})
                << box + "90.00";
        }
        // The custody ledgers move only with their custody vouchers: the sales and receipt
        // screens may not post them at all, the custody vouchers' own screens only as much as
        // their vouchers move.
        const QString notAllowed = QStringLiteral("You do not have the right");
        QTest::newRow("seller posts the custody box")
            << "custody cash ledger"
            << "Sales_Invoice" << Write([](C &c) { return custodyCashPosting(c, 1000000, 0); })
            << notAllowed;
        QTest::newRow("receipt clerk posts an employee's custody")
            << "employee custody ledger"
            << "Cust_Pay" << Write([](C &c) { return employeePosting(c, 1, 0, 99999); })
            << notAllowed;
        const QString employee1 = QStringLiteral("The ledger of the custody of employee 1 moved ");
        const QString custodyBox = QStringLiteral("The ledger of the custody cash box moved ");
        QTest::newRow("custody posting with no voucher")
            << "employee custody ledger"
            << "CLVoucher_Collect" << Write([](C &c) { return employeePosting(c, 1, 0, 99999); })
            << employee1 + "99,999.00";
        QTest::newRow("custody box posting with no voucher")
            << "custody cash ledger"
            << "CL_Cash_Deposit" << Write([](C &c) { return custodyCashPosting(c, 1000000, 0); })
            << custodyBox + "1,000,000.00";
        QTest::newRow("custody collect with no posting")
            << "employee's custody voucher"
            << "CLVoucher_Collect" << Write([](C &c) {
                   return newCustodyVoucher(c, "CLVoucher_Collect", 0, 5, 1, 0, 60);
               })
            << employee1 + "0.00" + documents + "60.00.";
        QTest::newRow("custody collect's cash posted short")
            << "custody cash voucher"
            << "CLVoucher_Collect"
            << bracketed(
                   {[](C &c) { return newCustodyVoucher(c, "CLVoucher_Collect", 0, 5, 1, 0, 60); },
                    [](C &c) { return employeePosting(c, 1, 0, 60); },
                    [](C &c) { return custodyCashPosting(c, 6, 0); }})
            << custodyBox + "6.00" + documents + "60.00.";
        QTest::newRow("employee's balance cleared on the card")
            << "employee card's totals"
            << "Emp_List"
            << setMoney("Emp_List", "Select * From Employees Where Emp_id = 1", "Debits", 7)
            << "The totals on the card of the custody of employee 1" + totals;
        QTest::newRow("cash of a vendor payment posted larger")
            << "cash voucher of a purchase"
            << "Vendor_Outlay"
            << bracketed({[](C &c) { return newVoucher(c, "Vendor_Outlay", 6, 2, 0, 3, 30, 0); },
                          [](C &c) { return vendorPosting(c, 3, 30, 0); },
                          [](C &c) { return cashPosting(c, 0, 50); }})
            << box + "50.00" + documents + "30.00.";
    }
    void unbalancedWriteRefused()
    {
        QFETCH(QString, screen);
        QFETCH(Write, write);
        QFETCH(QString, refusal);
        NV_SHARED_SERVER(server, m_servers);
        seedMoney(server);
        const QString before = fingerprint(server);
        auto user = screenUser(server, {screen});
        const QString answer = write(*user);
        QVERIFY2(answer.contains(refusal), qPrintable(answer));
        QCOMPARE(fingerprint(server), before);
    }

    void plantedWritesCoverEveryRule()
    {
        // The rules of the table, as unbalancedWriteRefused_data plants a write breaking each.
        const QStringList planted = {"customer ledger",
                                     "sales invoice, postponed or returned",
                                     "customer's money voucher",
                                     "customer card's opening balance",
                                     "customer card's totals",
                                     "vendor ledger",
                                     "purchase invoice or return",
                                     "vendor's money voucher",
                                     "vendor card's totals",
                                     "cash ledger",
                                     "cash voucher",
                                     "cash voucher of a purchase",
                                     "employee custody ledger",
                                     "employee's custody voucher",
                                     "employee card's totals",
                                     "custody cash ledger",
                                     "custody cash voucher"};
        QCOMPARE(schema::ledgerMovementRules(), planted);
    }

    // The honest saves of the screens, each posting what its voucher moves in one session
    // transaction, as a user with exactly the screen's rights; an administrator's posting with
    // no document passes as before.
    void honestSavePasses_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<Write>("write");
        QTest::addColumn<QString>("moved");
        using C = rpc::Client;
        QTest::newRow("customer receipt")
            << "Cust_Pay"
            << bracketed({[](C &c) { return newVoucher(c, "CustPaydb", 0, 2, 5, 0, 0, 70); },
                          [](C &c) { return custPosting(c, 5, 0, 70); },
                          [](C &c) { return cashPosting(c, 70, 0); }})
            << "cust 250/170 vendor 40/80 cash 670/40";
        QTest::newRow("vendor payment")
            << "Vendor_Outlay"
            << bracketed({[](C &c) { return newVoucher(c, "Vendor_Outlay", 6, 2, 0, 3, 30, 0); },
                          [](C &c) { return vendorPosting(c, 3, 30, 0); },
                          [](C &c) { return cashPosting(c, 0, 30); }})
            << "cust 250/100 vendor 70/80 cash 600/70";
        QTest::newRow("cash deposit")
            << "Cash_Deposit"
            << bracketed({[](C &c) { return newVoucher(c, "Cash_Depositdb1", 3, 2, 0, 0, 0, 55); },
                          [](C &c) { return cashPosting(c, 55, 0); }})
            << "cust 250/100 vendor 40/80 cash 655/40";
        QTest::newRow("cash draw")
            << "Cash_Draw"
            << bracketed({[](C &c) { return newVoucher(c, "Cash_Drawdb1", 4, 2, 0, 0, 20, 0); },
                          [](C &c) { return cashPosting(c, 0, 20); }})
            << "cust 250/100 vendor 40/80 cash 600/60";
        // A custody collect with its employee's posting and the custody box's: the money
        // ledgers stay as seeded.
        QTest::newRow("custody collect")
            << "CLVoucher_Collect"
            << bracketed(
                   {[](C &c) { return newCustodyVoucher(c, "CLVoucher_Collect", 0, 5, 1, 0, 60); },
                    [](C &c) { return employeePosting(c, 1, 0, 60); },
                    [](C &c) { return custodyCashPosting(c, 60, 0); }})
            << "cust 250/100 vendor 40/80 cash 600/40";
        QTest::newRow("customer receipt deleted by the server") << "Cust_Pay" << Write([](C &c) {
            return refusalOf(c, "TCashLedger", [&] {
                return c.call("TCashLedger", "DeleteVoucher", {qint32(0), qint32(1), false});
            });
        }) << "cust 250/0 vendor 40/80 cash 500/40";
    }
    void honestSavePasses()
    {
        QFETCH(QString, screen);
        QFETCH(Write, write);
        QFETCH(QString, moved);
        NV_SHARED_SERVER(server, m_servers);
        seedMoney(server);
        auto user = screenUser(server, {screen});
        QCOMPARE(write(*user), QStringLiteral("(accepted)"));
        const auto sums = [&](const char *table) {
            const db::Result r = server.db.connection().query(
                QStringLiteral("SELECT SUM(Trans_debits), SUM(Trans_credits) FROM ")
                + QLatin1String(table));
            return r.money(0, 0).toString() + u'/' + r.money(0, 1).toString();
        };
        QCOMPARE(QStringLiteral("cust %1 vendor %2 cash %3")
                     .arg(sums("Cust_ledger"), sums("Vendors_ledger"), sums("Cash_ledger")),
                 moved);
    }

    // A sales invoice's line saved through the invoice screen by a user with exactly its
    // rights: the stock service posts the invoice's total (three of 1002 at 10 with VAT at 15)
    // on the customer, and the commit finds them equal.
    void salesLineOfTheScreenPasses()
    {
        NV_SHARED_SERVER(server, m_servers);
        const QString ledger = QStringLiteral(
            "SELECT COALESCE(SUM(Trans_debits - Trans_credits), 0) FROM Cust_ledger WHERE"
            " Cust_id = 5");
        const Currency before = server.db.connection().query(ledger).money(0, 0);
        auto session = server.screenUserSession(QStringLiteral("Sales_Invoice"));
        test::PromptRecorder prompts;
        sales::SalesInvoiceModel inv{0};
        QVERIFY(inv.doc.open());
        const int number = test::newInvoice(inv, 1, QStringLiteral("C5"));
        QVERIFY(number > 0);
        data::DataSet &l = inv.doc.db2;
        l.append();
        l.fieldByName(u"Item_id")->setAsString(QStringLiteral("1002"));
        l.fieldByName(u"Unit_id")->setAsInteger(1);
        l.fieldByName(u"Qty")->setAsCurrency(money(3));
        l.post();
        const db::Result r = server.db.connection().query(
            QStringLiteral("SELECT Net_cost FROM Trans_a WHERE Store_id = 1 AND Trans_type = 7"
                           " AND Trans_ID = ?"),
            {number});
        QCOMPARE(r.money(0, 0), money(34.5));
        QCOMPARE(server.db.connection().query(ledger).money(0, 0) - before, money(34.5));
    }

private:
    test::SharedServers<MovementsServer> m_servers{
        test::securityDatabase(),
        test::salesDocumentTables()
            << QStringLiteral("Vendors_ledger") << QStringLiteral("Vendors")
            << QStringLiteral("Employees") << QStringLiteral("CVouchers")
            << QStringLiteral("cCust_ledger") << QStringLiteral("cCash_ledger")};
};

} // namespace ledgermovements_test

NV_TEST_MAIN(ledgermovements_test::tst_ledgermovements)
#include "tst_ledgermovements.moc"
