// The prints whose figures a reader adds up, on a real server, both engines, in both languages:
// the purchase invoice (its lines make the items total, the items total less the discount plus
// the extra cost is the net, the VAT inside it is printed as included and the line discount is
// shown), the purchases and returns report (returns taken off the grand total), the current
// stock (a sales invoice's and a till's returns counted as sales returns), the till's receipt
// (each line's VAT its quantity's, adding up to the ticket's VAT with a ticket discount), and
// the payment voucher; and every page's texts in the page's language, the parties' names included.
#include "client/exchange/einvoice/EInvoiceHooks.h"
#include "client/foundation/printing/PrintHooks.h"
#include "client/reports/ReportRegistrations.h"
#include "client/reports/lists/Rep402_Purchases_Rejections.h"
#include "client/reports/stock/Rep406_ItemsStock.h"
#include "tests/pos/PosPaymentSeed.h"
#include "tests/reports/ReportRows.h"
#include "tests/reports/ReportTestSetup.h"
#include "tests/reports/SeedDocumentPrints.h"
#include "tests/support/PromptRecorder.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QtTest>

#include <functional>
#include <set>

namespace printsaddup_test {

using namespace norvane;

namespace {

using Print = std::function<void()>;

// On top of the document prints' rows: purchase invoice 3 of store 4 with a line discount, its
// VAT (10 x 3) and a discount of 12 off its items total of 232 (net 220); a purchase return 4
// of store 4 from vendor 2 of 32.
void seedFigures(test::ReportSeedServer &server)
{
    static std::set<const test::ReportSeedServer *> seeded;
    if (!seeded.insert(&server).second)
        return;
    db::Connection &c = server.database->connection();
    c.exec(QStringLiteral("UPDATE Trans_b SET Disc_a = 2 WHERE Store_id = 4 AND Trans_type = 5"
                          " AND Trans_id = 3 AND Row_id = 1"));
    c.exec(QStringLiteral("UPDATE Trans_a SET TaxAmount = 30, Disc_a = 12, Extra_cost = 0,"
                          " Net_cost = 220, Postponed = 0 WHERE Store_id = 4 AND Trans_type = 5"
                          " AND Trans_id = 3"));
    c.exec(QStringLiteral("INSERT INTO Trans_a (Store_id, Trans_type, Trans_ID, Trans_date,"
                          " Vendor_id, Deleted, Postponed, User_id, Items_cost, Disc_a, Net_cost)"
                          " VALUES (4, 6, 4, 20240211, 2, 0, 0, 2, 32, 0, 32)"));
}

// Store 5 "Showroom" and what made its stock of A100: a purchase of 10, a sales invoice of 4
// and its return of 2, a till sale of 3 and a till return of 1 (13 in, 7 out).
void seedReturns(test::ReportSeedServer &server)
{
    static std::set<const test::ReportSeedServer *> seeded;
    if (!seeded.insert(&server).second)
        return;
    db::Connection &c = server.database->connection();
    c.exec(QStringLiteral("INSERT INTO Stores (Store_id, Store_name, Store_nameE) VALUES"
                          " (5, 'المعرض', 'Showroom')"));
    c.exec(QStringLiteral("INSERT INTO Items_stock (Store_id, Item_id, Batch_id, Exp_date,"
                          " Qty_in, Qty_out, Qty_book) VALUES (5, 'A100', 0, 0, 13, 7, 0)"));
    c.exec(
        QStringLiteral("INSERT INTO Trans_a (Store_id, Trans_type, Trans_ID, Trans_date,"
                       " Cust_id, Vendor_id, Deleted, User_id) VALUES"
                       " (5, 5, 1, 20240212, NULL, 1, 0, 2), (5, 7, 1, 20240212, 1, NULL, 0, 2),"
                       " (5, 8, 1, 20240213, 1, NULL, 0, 2)"));
    c.exec(QStringLiteral(
        "INSERT INTO Trans_b (Store_id, Trans_type, Trans_id, Row_id, Item_id, Trans_date,"
        " Unit_id, Unit_qty, Qty, Qty_in, Qty_out, Cost, Price, Deleted) VALUES"
        " (5, 5, 1, 1, 'A100', 20240212, 1, 1, 10, 10, 0, 4.5, 6, 0),"
        " (5, 7, 1, 1, 'A100', 20240212, 1, 1, 4, 0, 4, 4.5, 6, 0),"
        " (5, 8, 1, 1, 'A100', 20240213, 1, 1, 2, 2, 0, 4.5, 6, 0)"));
    c.exec(QStringLiteral("INSERT INTO Trans_pos_a (Cashier_id, Store_id, Trans_type, Trans_id,"
                          " Trans_date, Deleted) VALUES (1, 5, 7, 1, 20240214, 0),"
                          " (1, 5, 8, 2, 20240215, 0)"));
    c.exec(QStringLiteral(
        "INSERT INTO Trans_pos_b (Store_id, Trans_type, Trans_id, Cashier_id, Row_id, Item_id,"
        " Trans_date, Unit_id, Unit_qty, Qty, Qty_in, Qty_out, Cost, Price, Deleted) VALUES"
        " (5, 7, 1, 1, 1, 'A100', 20240214, 1, 1, 3, 0, 3, 4.5, 6, 0),"
        " (5, 8, 2, 1, 1, 'A100', 20240215, 1, 1, 1, 1, 0, 4.5, 6, 0)"));
}

Currency money(const QString &text)
{
    return Currency::fromString(QString(text).remove(u','));
}

bool hasArabic(const QString &text)
{
    for (const QChar ch : text)
        if (ch.unicode() >= 0x0600 && ch.unicode() <= 0x06FF)
            return true;
    return false;
}

// The texts of an English page that hold Arabic letters, with their objects' names.
QStringList arabicOnEnglishPage(const QJsonObject &job)
{
    QStringList found;
    const QMultiHash<QString, QString> texts = test::namedTexts(job);
    for (auto it = texts.begin(); it != texts.end(); ++it)
        if (hasArabic(it.value()))
            found << it.key() + QStringLiteral(": ") + it.value();
    return found;
}

// The first page of the sink's last PDF as a picture of that name, once (on SQLite), for the
// reader of the pages.
void savePage(const test::ReportSink &sink, const QString &picture)
{
    if (test::currentEngine() != db::Engine::SQLite)
        return;
    const QStringList pdfs =
        QDir(sink.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time);
    if (!pdfs.isEmpty())
        test::renderFirstPage(sink.filePath(pdfs.first()), picture);
}

// The one preview the print gives, else an empty object; its first page saved as the picture.
QJsonObject previewOf(const Print &print, const QString &picture)
{
    test::ReportSink sink;
    print();
    const QList<QJsonObject> jobs = sink.jobs(QStringLiteral("preview"));
    savePage(sink, picture);
    return jobs.size() == 1 ? jobs.first() : QJsonObject();
}

QString pageName(const char *report, bool arabic)
{
    return QStringLiteral("printsaddup-%1-%2")
        .arg(QLatin1String(report), arabic ? QStringLiteral("ar") : QStringLiteral("en"));
}

// The vertical place of a named object on the first page.
double topOf(const QJsonObject &job, const QString &name)
{
    const QJsonArray pages = job.value(QStringLiteral("pages")).toArray();
    for (const QJsonValue &v : pages.first().toObject().value(QStringLiteral("items")).toArray())
        if (v.toObject().value(QStringLiteral("name")).toString() == name)
            return v.toObject().value(QStringLiteral("top")).toDouble();
    return -1;
}

} // namespace

class tst_printsaddup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { test::addEngineRows(); }
    void initTestCase()
    {
        m_setup.startClass({reports::registerReports, einvoice::registerEInvoiceHooks});
    }
    void cleanupTestCase() { m_setup.endClass(); }
    void init()
    {
        m_setup.startCase();
        // The firm's header in neutral text: the pages' own texts are what is judged here.
        shared::SetupData().FirmInfo.firmName = QStringLiteral("Firm");
        shared::SetupData().FirmInfo.Address = QString();
    }

    void languages_data()
    {
        QTest::addColumn<bool>("arabic");
        QTest::newRow("english") << false;
        QTest::newRow("arabic") << true;
    }

    // Lines of B200 10 at 20 with VAT 3 and a discount of 2 a unit, C300 2 at 1.
    void purchaseInvoice_data() { languages_data(); }
    void purchaseInvoice()
    {
        QFETCH(bool, arabic);
        NV_DOCUMENT_SERVER(server);
        seedFigures(server);
        test::SettingsGuard settings;
        m_setup.direction.set(arabic);
        const QJsonObject job =
            previewOf([] { printing::PrintPurchaseInvoice(4, 3); }, pageName("437", arabic));
        QVERIFY(!job.isEmpty());
        const QMultiHash<QString, QString> texts = test::namedTexts(job);
        const auto figure = [&texts](const char *name) {
            return money(texts.value(QString::fromLatin1(name)));
        };
        // The lines' gross (VAT in) makes the items total; less the discount, plus the extra
        // cost, the net.
        QStringList captions = test::jobNamed(job, QStringLiteral("Heading"));
        const int gross =
            captions.indexOf(arabic ? QStringLiteral("الإجمالي") : QStringLiteral("Gross"));
        QVERIFY2(gross >= 0, qPrintable(captions.join(u'|')));
        Currency lines;
        for (const auto &row : test::jobRows(job))
            lines += money(row.value(QStringLiteral("Cell") + QString::number(gross)));
        QCOMPARE(lines, figure("ItemsCost"));
        QCOMPARE(figure("ItemsCost") - figure("Discount") + figure("ExtraCost"),
                 figure("NetCost"));
        // The VAT is inside the items total: printed after the net, named as included, not as
        // one more addend between the others.
        QCOMPARE(figure("TaxTotal"), Currency::fromUnits(30));
        QVERIFY(topOf(job, QStringLiteral("TaxTotal")) > topOf(job, QStringLiteral("NetCost")));
        const QString vatCaption = texts.value(QStringLiteral("CaptionTaxTotal"));
        QVERIFY2(vatCaption.contains(arabic ? QStringLiteral("منها") : QStringLiteral("Of which")),
                 qPrintable(vatCaption));
        // The line discount is printed on its line.
        const int discount =
            captions.indexOf(arabic ? QStringLiteral("خصم الوحدة") : QStringLiteral("Unit disc."));
        QVERIFY2(discount >= 0, qPrintable(captions.join(u'|')));
        QCOMPARE(
            test::jobRows(job).first().value(QStringLiteral("Cell") + QString::number(discount)),
            QStringLiteral("2.00"));
        QCOMPARE(texts.value(QStringLiteral("VendorName")),
                 arabic ? QStringLiteral("شركة العدد") : QStringLiteral("Tools Co"));
        if (!arabic)
            QCOMPARE(arabicOnEnglishPage(job), QStringList());
        // No VAT number in the settings: no "VAT No:" line with nothing after it.
        QVERIFY(!texts.contains(QStringLiteral("FirmVatNo")));
    }

    // Store 4's purchase of 220 and return of 32: the grand total is what was bought net of
    // what went back.
    void purchasesAndReturns_data() { languages_data(); }
    void purchasesAndReturns()
    {
        QFETCH(bool, arabic);
        NV_DOCUMENT_SERVER(server);
        seedFigures(server);
        test::SettingsGuard settings;
        m_setup.direction.set(arabic);
        test::ReportSink sink;
        reports::TRep402Model m;
        m.applyDefaults();
        m.setText(QStringLiteral("F1"), QStringLiteral("4"));
        QVERIFY2(m.ok(), qPrintable(m.lastSql()));
        savePage(sink, pageName("402", arabic));
        const QList<QJsonObject> jobs = sink.jobs(QStringLiteral("preview"));
        QCOMPARE(jobs.size(), 1);
        const QJsonObject &job = jobs.first();
        QCOMPARE(test::jobNamed(job, QStringLiteral("GroupTotal1_6")),
                 (QStringList{QStringLiteral("220.00"), QStringLiteral("32.00")}));
        QCOMPARE(test::jobNamed(job, QStringLiteral("Total6")),
                 QStringList{QStringLiteral("188.00")});
        const QString label = test::namedTexts(job).value(QStringLiteral("TotalLabel"));
        QVERIFY2(label.contains(arabic ? QStringLiteral("المرتجعات") : QStringLiteral("returns")),
                 qPrintable(label));
        QCOMPARE(test::jobNamed(job, QStringLiteral("Cell4")),
                 arabic ? (QStringList{QStringLiteral("شركة العدد"), QStringLiteral("شركة العدد")})
                        : (QStringList{QStringLiteral("Tools Co"), QStringLiteral("Tools Co")}));
        if (!arabic)
            QCOMPARE(arabicOnEnglishPage(job), QStringList());
    }

    // Store 5's current stock: the sales invoice's return and the till's return are both
    // sales returns, not goods in; in, returns, out and purchase returns make the balance.
    void currentStock_data() { languages_data(); }
    void currentStock()
    {
        QFETCH(bool, arabic);
        NV_DOCUMENT_SERVER(server);
        seedReturns(server);
        test::SettingsGuard settings;
        m_setup.direction.set(arabic);
        test::ReportSink sink;
        test::PromptRecorder prompts;
        reports::TRep406Model m;
        m.applyDefaults();
        m.setText(QStringLiteral("F1"), QStringLiteral("5"));
        QVERIFY2(m.ok(), qPrintable(prompts.texts().join(u'\n')));
        savePage(sink, pageName("406", arabic));
        const QList<QJsonObject> jobs = sink.jobs(QStringLiteral("preview"));
        QCOMPARE(jobs.size(), 1);
        const QJsonObject &job = jobs.first();
        const QStringList captions = test::jobNamed(job, QStringLiteral("Heading"));
        const QList<QMap<QString, QString>> rows = test::jobRows(job);
        QCOMPARE(rows.size(), 1);
        const auto cell = [&](const QString &en, const QString &ar) {
            const int at = captions.indexOf(arabic ? ar : en);
            return at < 0 ? QStringLiteral("no column ") + (arabic ? ar : en)
                          : rows.first().value(QStringLiteral("Cell") + QString::number(at + 1));
        };
        const QString in = cell(QStringLiteral("In"), QStringLiteral("وارد"));
        const QString returns =
            cell(QStringLiteral("Sales returns"), QStringLiteral("مرتجع مبيعات"));
        const QString out = cell(QStringLiteral("Out"), QStringLiteral("منصرف"));
        const QString purchaseReturns =
            cell(QStringLiteral("Pur. returns"), QStringLiteral("مرتجع مشتريات"));
        const QString balance = cell(QStringLiteral("Balance"), QStringLiteral("الرصيد"));
        QCOMPARE((QStringList{in, returns, out, purchaseReturns, balance}),
                 (QStringList{QStringLiteral("10"), QStringLiteral("3"), QStringLiteral("7"),
                              QStringLiteral("0"), QStringLiteral("6")}));
        QCOMPARE(money(in) + money(returns) - money(out) - money(purchaseReturns), money(balance));
        QCOMPARE(cell(QStringLiteral("Item name"), QStringLiteral("اسم الصنف")),
                 arabic ? QStringLiteral("أرز") : QStringLiteral("Rice 1kg"));
        const QString store = test::jobNamed(job, QStringLiteral("Criteria1")).join(u'|');
        QVERIFY2(store.contains(arabic ? QStringLiteral("المعرض") : QStringLiteral("Showroom")),
                 qPrintable(store));
        if (!arabic)
            QCOMPARE(arabicOnEnglishPage(job), QStringList());
    }

    // The till's receipt of a paid ticket (1001 at 20 with VAT 5 a unit, 1004 at 120 a box
    // without; the ticket's VAT at 25 on its items less its discount): each line prints its own
    // VAT (its quantity's, not a unit's), and with a ticket discount the lines' VAT still adds
    // up to the VAT printed below them.
    void tillReceipt_data()
    {
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<QStringList>("lines"); // "item qty"
        QTest::addColumn<QString>("discount");  // the ticket's own
        QTest::addColumn<QStringList>("lineVat");
        QTest::addColumn<QString>("vat");
        for (const bool arabic : {false, true}) {
            const char *lang = arabic ? "arabic" : "english";
            QTest::addRow("%s, no discount", lang)
                << arabic << QStringList{"1001 4"} << "0" << QStringList{"20.00"} << "20";
            QTest::addRow("%s, ticket discount", lang)
                << arabic << QStringList{"1001 5"} << "15.6" << QStringList{"21.10"} << "21.1";
            QTest::addRow("%s, ticket discount, an item without VAT", lang)
                << arabic << QStringList{"1001 4", "1004 1"} << "4" << QStringList{"49.00", "0.00"}
                << "49";
        }
    }
    void tillReceipt()
    {
        QFETCH(bool, arabic);
        QFETCH(QStringList, lines);
        QFETCH(QString, discount);
        QFETCH(QStringList, lineVat);
        QFETCH(QString, vat);
        NV_SHARED_SERVER(server, m_tills);
        auto session = server.adminSession();
        m_setup.direction.set(arabic);
        test::PosPaymentTill till(server, false);
        QVERIFY(till.opened);
        data::DataSet &l = till.t.doc.db2;
        for (const QString &line : lines) {
            if (l.state() == data::DataSetState::Browse)
                l.append();
            l.fieldByName(u"Item_id")->setAsString(line.section(u' ', 0, 0));
            l.fieldByName(u"Qty")->setAsCurrency(Currency::fromString(line.section(u' ', 1, 1)));
            QVERIFY(till.t.rules.entry.saveTyped());
            if (l.state() != data::DataSetState::Browse)
                l.cancel();
        }
        data::DataSet &h = till.t.doc.db1;
        h.edit();
        h.fieldByName(u"Disc_a")->setAsCurrency(Currency::fromString(discount));
        QVERIFY(till.pay("1000"));
        const QList<QJsonObject> jobs = till.sink.jobs();
        QCOMPARE(jobs.size(), 1);
        savePage(till.sink, QStringLiteral("printsaddup-443-%1-%2")
                                .arg(arabic ? QStringLiteral("ar") : QStringLiteral("en"))
                                .arg(lines.size() * 10 + int(discount != u"0")));
        const QMultiHash<QString, QString> texts = test::namedTexts(jobs.first());
        QStringList printed = texts.values(QStringLiteral("LineVat"));
        std::sort(printed.begin(), printed.end(),
                  [](const QString &a, const QString &b) { return money(a) > money(b); });
        QCOMPARE(printed, lineVat);
        QCOMPARE(money(texts.value(QStringLiteral("ValueTax"))), money(vat));
        Currency sum;
        for (const QString &t : printed)
            sum += money(t);
        QCOMPARE(sum, money(texts.value(QStringLiteral("ValueTax"))));
        // Nothing to square the lines with the VAT: no extra cost, no row of its own.
        QVERIFY(!texts.contains(QStringLiteral("CaptionVatAdjust")));
        const QString vatCaption = texts.value(QStringLiteral("CaptionVat"));
        QCOMPARE(vatCaption, arabic ? QStringLiteral("الضريبة") : QStringLiteral("VAT"));
        if (!arabic)
            QCOMPARE(arabicOnEnglishPage(jobs.first()), QStringList());
    }

    // The payment voucher names the vendor in the page's language.
    void paymentVoucher_data() { languages_data(); }
    void paymentVoucher()
    {
        QFETCH(bool, arabic);
        NV_DOCUMENT_SERVER(server);
        test::SettingsGuard settings;
        m_setup.direction.set(arabic);
        const QJsonObject job =
            previewOf([] { printing::PrintOutlayReceipt(5, 6); }, pageName("414", arabic));
        QVERIFY(!job.isEmpty());
        QCOMPARE(test::namedTexts(job).value(QStringLiteral("PartyName")),
                 arabic ? QStringLiteral("أغذية الخليج") : QStringLiteral("Gulf Foods"));
        QCOMPARE(money(test::namedTexts(job).value(QStringLiteral("Amount"))),
                 Currency::fromUnits(80));
        if (!arabic)
            QCOMPARE(arabicOnEnglishPage(job), QStringList());
    }

private:
    test::ReportTestSetup m_setup;
    test::SharedServers<test::PosLineServer> m_tills{test::securityDatabase(),
                                                     test::posLineTables()};
};

} // namespace printsaddup_test

NV_TEST_MAIN(printsaddup_test::tst_printsaddup)
#include "tst_printsaddup.moc"
