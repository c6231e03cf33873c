// The prints whose figures a reader adds up, on a real server, both engines, in both languages:
// the purchase invoice (its lines make the items total, the items total less the discount plus
// the extra cost is the net, the VAT inside it is printed as included and the line discount is
// shown), the purchases and returns report (returns taken off the grand total), and the payment
// voucher; and every page's texts in the page's language, the parties' names included.
#include "client/foundation/printing/PrintHooks.h"
#include "client/reports/ReportRegistrations.h"
#include "client/reports/lists/Rep402_Purchases_Rejections.h"
#include "tests/reports/ReportRows.h"
#include "tests/reports/ReportTestSetup.h"
#include "tests/reports/SeedDocumentPrints.h"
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
    void initTestCase() { m_setup.startClass({reports::registerReports}); }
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
};

} // namespace printsaddup_test

NV_TEST_MAIN(printsaddup_test::tst_printsaddup)
#include "tst_printsaddup.moc"
