// The keyboard till's receipt on a real server on both engines, printed into a folder: the
// figures, the shop's lines, the cashier and the print date, the amount in words in both
// languages, the QR code read back from the PDF, a printer that refuses the job, and Print
// [F10] on an unpaid ticket.
#include "client/exchange/einvoice/EInvoiceHooks.h"
#include "client/foundation/printing/DocumentQr.h"
#include "client/pos/PosReceipt.h"
#include "common/shared/AmountText.h"
#include "library/components/core/BiDi.h"
#include "tests/labels/LabelFixture.h"
#include "tests/pos/PosPaymentSeed.h"
#include "tests/support/PromptRecorder.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/TestMain.h"

#include <QJsonArray>
#include <QProcess>
#include <sqlite3.h>
#include <QtTest>

namespace posreceipt_test {

using namespace norvane;
using namespace norvane::pos;

namespace {

// The PDF of the first receipt job.
QString firstPdf(const test::ReportSink &sink)
{
    const QStringList pdfs = QDir(sink.path()).entryList({QStringLiteral("*-1.pdf")}, QDir::Files);
    return pdfs.isEmpty() ? QString() : sink.filePath(pdfs.first());
}

// Prints by saving a line of station 2 from a connection of its own that waits for nobody: a
// receipt printed while the till's save held the database would find it locked.
class OtherStationBackend : public report::OutputBackend
{
public:
    explicit OtherStationBackend(const QString &path) : m_path(path) {}
    bool preview(report::Report &, QWidget *) override { return true; }
    bool design(report::Report &, QWidget *) override { return true; }
    bool print(report::Report &, const report::PrintJob &, QString *) override
    {
        sqlite3 *c = nullptr;
        sqlite3_open(m_path.toUtf8().constData(), &c);
        sqlite3_busy_timeout(c, 0);
        answers << sqlite3_exec(c,
                                "BEGIN IMMEDIATE; INSERT INTO Trans_pos_b (Store_id, Trans_type,"
                                " Trans_id, Cashier_id, Row_id, Item_id, Batch_id, Trans_date,"
                                " Exp_date, Unit_id, Unit_qty, Qty, Qty_in, Qty_out, Price,"
                                " Deleted) VALUES (1, 7, 1, 2, 1, '1001', 0, 20240314, 0, 1, 1,"
                                " 1, 0, 1, 20, 0); COMMIT",
                                nullptr, nullptr, nullptr);
        sqlite3_close(c);
        return true;
    }
    QList<int> answers;

private:
    QString m_path;
};

} // namespace

class tst_posreceipt : public QObject
{
    Q_OBJECT
    test::SharedServers<test::PosLineServer> m_servers{test::securityDatabase(),
                                                       test::posLineTables()};

private slots:
    void initTestCase_data() { test::addEngineRows(); }
    void initTestCase() { einvoice::registerEInvoiceHooks(); }
    void cleanupTestCase()
    {
        printing::registerDocumentQrText({});
        m_servers.clear();
    }
    void cleanup() { access::CurrentPOSID() = 0; }

    // What the receipt prints of a paid and of a part-paid ticket; one job on "Receipt".
    void figures_data()
    {
        QTest::addColumn<int>("qty");      // of 1001 at 20 with VAT 25: 25 each
        QTest::addColumn<QString>("cash"); // paid in cash
        QTest::addColumn<QString>("due");
        QTest::addColumn<QString>("paid");
        QTest::newRow("150 paid with 200") << 6 << "200"
                                           << "50"
                                           << "200";
        QTest::newRow("remainder 25.5") << 4 << "74.5"
                                        << "25.5"
                                        << "74.5";
    }
    void figures()
    {
        QFETCH(int, qty);
        QFETCH(QString, cash);
        QFETCH(QString, due);
        QFETCH(QString, paid);
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        const clock::FixedClock at(QDateTime(QDate(2024, 3, 14), QTime(10, 30)));
        test::PosPaymentTill till(server, false);
        till.addLines(qty);
        QVERIFY(till.lined);
        test::PromptRecorder prompts;
        QVERIFY(till.pay(qPrintable(cash)));
        QVERIFY2(prompts.boxTexts().isEmpty(), qPrintable(prompts.boxTexts().join(u'\n')));
        const QList<QJsonObject> jobs = till.sink.jobs();
        QCOMPARE(jobs.size(), 1);
        QCOMPARE(jobs.first().value(QStringLiteral("printer")).toString(),
                 QStringLiteral("Receipt"));
        const QMultiHash<QString, QString> texts = test::namedTexts(jobs.first());
        QCOMPARE(texts.value(QStringLiteral("ValueDue")), due);
        QCOMPARE(texts.value(QStringLiteral("ValuePaid")), paid);
        QCOMPARE(texts.value(QStringLiteral("ValueCashier")),
                 test::firstRow(server, "SELECT User_name FROM secUsers WHERE User_id = 2")
                     .value(0)
                     .toString());
        QCOMPARE(texts.value(QStringLiteral("ValueDate")), QStringLiteral("14-03-2024 10:30"));
        QCOMPARE(texts.value(QStringLiteral("LineQty")), QString::number(qty));
        // The next ticket is on screen.
        QCOMPARE(till.t.doc.currentTransId(), 2);
    }

    // The shop's lines: an empty second line prints empty; without a first line none shows.
    void shopLines_data()
    {
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<QStringList>("printed"); // of Header1..3, "" for none
        QTest::addColumn<bool>("twelveHour");
        QTest::addColumn<QString>("date");
        QTest::newRow("second line empty")
            << QStringList{"Corner shop", "", "Riyadh"} << QStringList{"Corner shop", "", "Riyadh"}
            << false << "14-03-2024 10:30";
        QTest::newRow("first line empty")
            << QStringList{"", "Street 5", "Riyadh"} << QStringList{"-", "-", "-"} << true
            << "14-03-2024 10:30a";
    }
    void shopLines()
    {
        QFETCH(QStringList, headers);
        QFETCH(QStringList, printed);
        QFETCH(bool, twelveHour);
        QFETCH(QString, date);
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        const clock::FixedClock at(QDateTime(QDate(2024, 3, 14), QTime(10, 30)));
        auto &setup = shared::SetupData();
        const shared::TRecieptInfo kept = setup.RecieptInfoinv;
        const bool keptAmPm = setup.TimeAM_PM;
        const auto restore = qScopeGuard([&] {
            setup.RecieptInfoinv = kept;
            setup.TimeAM_PM = keptAmPm;
        });
        setup.RecieptInfoinv.Header1 = headers.at(0);
        setup.RecieptInfoinv.Header2 = headers.at(1);
        setup.RecieptInfoinv.Header3 = headers.at(2);
        setup.TimeAM_PM = twelveHour;
        test::PosPaymentTill till(server);
        QVERIFY(till.lined);
        QVERIFY(till.pay("100"));
        const QList<QJsonObject> jobs = till.sink.jobs();
        QCOMPARE(jobs.size(), 1);
        const QMultiHash<QString, QString> texts = test::namedTexts(jobs.first());
        for (int i = 0; i < 3; ++i) {
            const QString name = QStringLiteral("Header%1").arg(i + 1);
            QCOMPARE(texts.contains(name) ? texts.value(name) : QStringLiteral("-"),
                     printed.at(i));
        }
        QCOMPARE(texts.value(QStringLiteral("ValueDate")), date);
    }

    // The amount in words of 105.50 in both languages.
    void amountInWords_data()
    {
        QTest::addColumn<bool>("arabic");
        QTest::newRow("English") << false;
        QTest::newRow("Arabic") << true;
    }
    void amountInWords()
    {
        QFETCH(bool, arabic);
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        const test::ScopedGlobal rtl(n47::IsRightToLeft, n47::SetRightToLeft, arabic);
        test::PosPaymentTill till(server, false);
        till.addLines(5);
        QVERIFY(till.lined);
        // 100 less 15.60 and VAT at 25: 105.50.
        data::DataSet &h = till.t.doc.db1;
        h.edit();
        h.fieldByName(u"Disc_a")->setAsCurrency(Currency::fromString(QStringLiteral("15.6")));
        QVERIFY(till.pay("105.5"));
        const QList<QJsonObject> jobs = till.sink.jobs();
        QCOMPARE(jobs.size(), 1);
        QCOMPARE(jobs.first().value(QStringLiteral("file")).toString().section(u'/', -1),
                 arabic ? QStringLiteral("443.fr3") : QStringLiteral("443_e.fr3"));
        const QString words = test::namedTexts(jobs.first()).value(QStringLiteral("Words"));
        shared::TCurrency riyal;
        shared::SetSaudiCurrency(riyal);
        const QString amount =
            shared::AmountInWords(Currency::fromString(QStringLiteral("105.5")), arabic, riyal);
        QCOMPARE(words, (arabic ? QStringLiteral("فقط ") : QStringLiteral("ONLY ")) + amount);
        QVERIFY(words.size() > 10);
    }

    // The discount printed is the ticket's own and every line's, quantity times its discount.
    void discount()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PosPaymentTill till(server, false);
        till.addLines(4);
        data::DataSet &l = till.t.doc.db2;
        l.append();
        l.fieldByName(u"Item_id")->setAsString(QStringLiteral("1001"));
        l.fieldByName(u"Qty")->setAsCurrency(Currency::fromUnits(3));
        l.fieldByName(u"Disc_a")->setAsCurrency(Currency::fromString(QStringLiteral("1.5")));
        QVERIFY(till.t.rules.entry.saveTyped());
        QCOMPARE(test::firstRow(server, "SELECT SUM(Qty * Disc_a) FROM Trans_pos_b")
                     .value(0)
                     .toDouble(),
                 4.5);
        data::DataSet &h = till.t.doc.db1;
        h.edit();
        h.fieldByName(u"Disc_a")->setAsCurrency(Currency::fromUnits(5));
        QVERIFY(till.pay("1000"));
        const QList<QJsonObject> jobs = till.sink.jobs();
        QCOMPARE(jobs.size(), 1);
        QCOMPARE(test::namedTexts(jobs.first()).value(QStringLiteral("ValueDiscount")),
                 QStringLiteral("9.5"));
    }

    // Whatever the discount (the lines', the ticket's or both), VAT on every item and an extra
    // cost: the printed lines add to the items total, and the items total less the discount
    // plus the extra cost and the VAT is the stored net due. Items 1001 at 20 with VAT and
    // 1004 at 120 a box without; VAT at 25 on the ticket's whole net amount.
    void figuresAddUp_data()
    {
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<QStringList>("lines"); // "item qty discount-per-unit"
        QTest::addColumn<QString>("discount");  // the ticket's own
        QTest::addColumn<QString>("extra");
        QTest::addColumn<QStringList>("printed"); // lines, items total, discount, extra, VAT
        for (const bool arabic : {false, true}) {
            const char *lang = arabic ? "arabic" : "english";
            QTest::addRow("%s, ticket discount", lang)
                << arabic << QStringList{"1001 5 0"} << "15.6"
                << "0" << QStringList{"100.00", "100", "15.6", "-", "21.1"};
            QTest::addRow("%s, ticket discount, an item without VAT", lang)
                << arabic << QStringList{"1001 4 0", "1004 1 0"} << "4"
                << "0" << QStringList{"120.00", "80.00", "200", "4", "-", "49"};
            QTest::addRow("%s, line and ticket discounts", lang)
                << arabic << QStringList{"1001 3 5"} << "5"
                << "0" << QStringList{"60.00", "60", "20", "-", "10"};
            QTest::addRow("%s, extra cost", lang)
                << arabic << QStringList{"1001 4 0"} << "0"
                << "10" << QStringList{"80.00", "80", "0", "10", "22.5"};
        }
    }
    void figuresAddUp()
    {
        QFETCH(bool, arabic);
        QFETCH(QStringList, lines);
        QFETCH(QString, discount);
        QFETCH(QString, extra);
        QFETCH(QStringList, printed);
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        const test::ScopedGlobal rtl(n47::IsRightToLeft, n47::SetRightToLeft, arabic);
        test::PosPaymentTill till(server, false);
        data::DataSet &l = till.t.doc.db2;
        for (const QString &line : lines) {
            if (l.state() == data::DataSetState::Browse)
                l.append();
            l.fieldByName(u"Item_id")->setAsString(line.section(u' ', 0, 0));
            l.fieldByName(u"Qty")->setAsCurrency(Currency::fromString(line.section(u' ', 1, 1)));
            l.fieldByName(u"Disc_a")->setAsCurrency(
                Currency::fromString(line.section(u' ', 2, 2)));
            QVERIFY(till.t.rules.entry.saveTyped());
            if (l.state() != data::DataSetState::Browse)
                l.cancel();
        }
        data::DataSet &h = till.t.doc.db1;
        h.edit();
        h.fieldByName(u"Disc_a")->setAsCurrency(Currency::fromString(discount));
        h.fieldByName(u"Extra_cost")->setAsCurrency(Currency::fromString(extra));
        QVERIFY(till.pay("1000"));
        const QList<QJsonObject> jobs = till.sink.jobs();
        QCOMPARE(jobs.size(), 1);
        QCOMPARE(jobs.first().value(QStringLiteral("file")).toString().section(u'/', -1),
                 arabic ? QStringLiteral("443.fr3") : QStringLiteral("443_e.fr3"));
        const QMultiHash<QString, QString> texts = test::namedTexts(jobs.first());
        QStringList lineTotals = texts.values(QStringLiteral("LineTotal"));
        std::sort(lineTotals.begin(), lineTotals.end(), [](const QString &a, const QString &b) {
            return Currency::fromString(a) > Currency::fromString(b);
        });
        const auto value = [&texts](const char *name) {
            const QString key = QString::fromLatin1(name);
            return texts.contains(key) ? texts.value(key) : QStringLiteral("-");
        };
        const QStringList figures{value("ValueItemsTotal"), value("ValueDiscount"),
                                  value("ValueExtra"), value("ValueTax")};
        QCOMPARE(lineTotals + figures, printed);
        QCOMPARE(texts.contains(QStringLiteral("CaptionExtra")), extra != u"0");

        // The printed figures against the stored ticket.
        const QVariantList stored = test::firstRow(
            server, "SELECT Net_cost, TaxAmount, Items_cost, Disc_a, Extra_cost FROM Trans_pos_a"
                    " WHERE Cashier_id = 1 AND Trans_id = 1 AND Trans_type = 7");
        const auto money = [](const QVariant &v) {
            return Currency::fromString(QString::number(v.toDouble(), 'f', 4));
        };
        const Currency net = money(stored.value(0));
        QCOMPARE(Currency::fromString(value("ValueNet")), net);
        Currency sum;
        for (const QString &t : lineTotals)
            sum += Currency::fromString(QString(t).remove(u','));
        const Currency itemsTotal = Currency::fromString(value("ValueItemsTotal"));
        QCOMPARE(sum, itemsTotal);
        const Currency printedExtra = texts.contains(QStringLiteral("ValueExtra"))
                                          ? Currency::fromString(value("ValueExtra"))
                                          : Currency();
        QCOMPARE(printedExtra, money(stored.value(4)));
        QCOMPARE(Currency::fromString(value("ValueTax")), money(stored.value(1)));
        QCOMPARE(itemsTotal - Currency::fromString(value("ValueDiscount")) + printedExtra
                     + Currency::fromString(value("ValueTax")),
                 net);
        // Each line's VAT is its share of the ticket's VAT on its items; with the extra cost's
        // VAT, shown on its own row, they add up to the VAT printed.
        Currency linesVat;
        for (const QString &t : texts.values(QStringLiteral("LineVat")))
            linesVat += Currency::fromString(QString(t).remove(u','));
        const Currency adjust = texts.contains(QStringLiteral("ValueVatAdjust"))
                                    ? Currency::fromString(value("ValueVatAdjust"))
                                    : Currency();
        QCOMPARE(linesVat + adjust, Currency::fromString(value("ValueTax")));
        QCOMPARE(texts.contains(QStringLiteral("CaptionVatAdjust")), !adjust.isZero());
        // The receipt of a ticket discount as a picture, once, for the reader of the pages.
        if (test::currentEngine() == db::Engine::SQLite && lines.size() == 1 && discount != u"0"
            && extra == u"0") {
            const QString dir = QDir(qEnvironmentVariable("NORVANE_BIN_DIR"))
                                    .absoluteFilePath(QStringLiteral("../screenshots"));
            QDir().mkpath(dir);
            QProcess::execute(QStringLiteral("pdftoppm"),
                              {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("100"),
                               QStringLiteral("-singlefile"), firstPdf(till.sink),
                               dir + QStringLiteral("/posreceipt-")
                                   + (arabic ? QStringLiteral("ar") : QStringLiteral("en"))
                                   + QStringLiteral("-") + discount});
        }
    }

    // The QR code on the receipt holds the ticket's e-invoice payload.
    void qrCode()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PosPaymentTill till(server);
        QVERIFY(till.lined);
        QVERIFY(till.pay("100"));
        QCOMPARE(till.sink.jobs().size(), 1);
        const QString expected = printing::DocumentQrText(1, 1, 7, true, true);
        QVERIFY(!expected.isEmpty());
        QCOMPARE(test::decodePdfBarcode(firstPdf(till.sink)), expected);
    }

    // A cashier holding Open, Add and Edit of the till prints the receipt of his sale with the
    // e-invoice option on: the ticket's e-invoice record is his to store, once.
    void cashierStoresTheEInvoice()
    {
        NV_SHARED_SERVER(server, m_servers);
        server.db.connection().exec(
            QStringLiteral("INSERT INTO Settings (Setting_id, Setting_name, Setting_value,"
                           " Dept_ID, User_ID) VALUES (9201, 'USEDEFAULTSTORE', 'True', 0, 7),"
                           " (9202, 'DSTORENO', '1', 0, 7)"));
        auto seller = server.sellerSession();
        server.grantScreen(7, QStringLiteral("Pos_Invoice"), true, true, true, false);
        seller->reloadRights();
        auto &setup = shared::SetupData();
        const shared::TAppSetupDataRec kept = setup;
        const auto restore = qScopeGuard([&] { setup = kept; });
        setup.FirmInfo.firmName = QStringLiteral("Norvane Trading Co");
        setup.VatNumber = QStringLiteral("300000000000003");
        setup.UseNewQRXML = true;
        setup.UseNewQRXMLDebugMode = false;
        setup.Cryptographic_stamp = QStringLiteral("STAMP");
        setup.public_key = QStringLiteral("KEY");
        test::PosPaymentTill till(server);
        QVERIFY(till.lined);
        test::PromptRecorder prompts;
        QVERIFY(till.pay("100"));
        QVERIFY2(prompts.boxTexts().isEmpty(), qPrintable(prompts.boxTexts().join(u'\n')));
        QCOMPARE(till.sink.jobs().size(), 1);
        QVERIFY(!test::firstRow(server, "SELECT Inv_Hash FROM Trans_pos_a WHERE Trans_id = 1")
                     .value(0)
                     .toString()
                     .isEmpty());
        QCOMPARE(test::decodePdfBarcode(firstPdf(till.sink)),
                 printing::DocumentQrText(1, 1, 7, true, true));
    }

    // While the receipt prints, another station saves its line: nothing of the till's save
    // holds the database (SQLite, whose writers wait for each other).
    void printingHoldsNothing()
    {
        NV_SHARED_SERVER(server, m_servers);
        if (server.db.engine() != db::Engine::SQLite)
            QSKIP("the file engine's lock shows what a save holds");
        server.addTicket(2, 1);
        auto session = server.adminSession();
        test::PosPaymentTill till(server);
        QVERIFY(till.lined);
        OtherStationBackend other(server.db.params().path);
        const report::ScopedOutputBackend use(other);
        test::PromptRecorder prompts;
        QVERIFY(till.pay("100"));
        QCOMPARE(other.answers, QList<int>{SQLITE_OK});
        QCOMPARE(server.count(QStringLiteral("Trans_pos_b"), QStringLiteral("Cashier_id = 2")),
                 qint64(1));
        QVERIFY2(prompts.boxTexts().isEmpty(), qPrintable(prompts.boxTexts().join(u'\n')));
    }

    // A receipt printer refusing the job: message 120, the ticket saved, the next one started.
    void printerRefuses()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PosPaymentTill till(server);
        QVERIFY(till.lined);
        till.sink.setOfflinePrinters({QStringLiteral("Receipt")});
        test::PromptRecorder prompts;
        QVERIFY(till.pay("100"));
        QCOMPARE(prompts.boxTexts(), QStringList{till.t.rules.msg(PosMsg::CheckPrinter)});
        QCOMPARE(test::posTicketPayment(server, 1), QStringLiteral("100 0 | 1 0 1 | - - -"));
        QCOMPARE(till.t.doc.currentTransId(), 2);
    }

    // F10 on an unpaid ticket: the first shows the warning and prints nothing, the second
    // prints and starts the next ticket; on a paid one it prints at once.
    void printKey()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PosPaymentTill till(server);
        QVERIFY(till.lined);
        QVERIFY(!pos::printKey(till.t.rules));
        QVERIFY(till.t.rules.warningShown);
        QCOMPARE(till.sink.jobs().size(), 0);
        QVERIFY(pos::printKey(till.t.rules));
        QVERIFY(!till.t.rules.warningShown);
        QCOMPARE(till.sink.jobs().size(), 1);
        QCOMPARE(till.t.doc.currentTransId(), 2);
        // A part-paid ticket prints at the first key and stays.
        QVERIFY(till.t.rules.findById(1));
        QVERIFY(till.pay("40"));
        QCOMPARE(till.sink.jobs().size(), 2);
        QVERIFY(till.t.rules.findById(1));
        QVERIFY(pos::printKey(till.t.rules));
        QCOMPARE(till.sink.jobs().size(), 3);
        QCOMPARE(till.t.doc.currentTransId(), 1);
    }
};

} // namespace posreceipt_test

NV_TEST_MAIN(posreceipt_test::tst_posreceipt)
#include "tst_posreceipt.moc"
