// The stock document, money voucher, purchase invoice, offer, booking, transfer and card prints
// on a real server, both engines: the document of the store and number asked for, their
// calculated fields and variables, the template each chooses, their rights, and every shipped
// layout prepared in both languages with nothing unknown to it.
#include "client/foundation/printing/PrintHooks.h"
#include "client/purchasing/PurchaseInvoice.h"
#include "client/stock/vouchers/StockIn.h"
#include "library/generations/data/grid/SkinnedDbButtons.h"
#include "client/reports/ReportRegistrations.h"
#include "common/shared/AmountText.h"
#include "platform/report/Template.h"
#include "tests/reports/ReportRows.h"
#include "tests/reports/ReportTestSetup.h"
#include "tests/reports/SeedDocumentPrints.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QtTest>

#include <algorithm>
#include <functional>

namespace documentprints_test {

using namespace norvane;
using clientui::SqlFragment;

namespace {

// Compared as a whole with the prompt text, so the wording must match to the letter. In the
// refusal rows it stands once in the expected list, which makes a second prompt a failure too.
const QString kRefusal = QStringLiteral("You do not have permission to do this task");

using Print = std::function<void()>;
using Texts = QMap<QString, QStringList>;

// The texts of the objects of a job by name prefix: the values asked for.
QString mismatches(const QJsonObject &job, const Texts &expected)
{
    // Stays empty when all agree, so an empty result means success. Each difference becomes a line
    // such as "Total: 6.00 != 9.00", in the key order of the map.
    QStringList out;
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        // A key gathers the texts of all objects whose names start with it, and the lists must
        // agree in number and order. An expected empty list therefore asks that no such object was
        // printed, which differs from a list holding one empty text.
        const QStringList got = test::jobNamed(job, it.key());
        if (got != it.value())
            out << it.key() + QStringLiteral(": ") + got.join(u'|') + QStringLiteral(" != ")
                       + it.value().join(u'|');
    }
    return out.join(u'\n');
}

// The first text column of each printed line.
QStringList firstCells(const QJsonObject &job)
{
    // Each printed row must have at least one cell, as first() may not be called on an empty list.
    QStringList cells;
    for (const auto &row : test::jobRows(job))
        cells << row.first();
    return cells;
}

// The one preview a print gives in job; else why there is none: a prompt, no or several jobs,
// another template, or names its template does not know.
QString previewOf(const Print &print, const QString &templateId, QJsonObject &job)
{
    // Both recorders must exist before print() runs, since they are read right after it. They end
    // with this function, while job is handed out as a copy and stays usable.
    test::ReportSink sink;
    test::PromptRecorder prompts;
    print();
    // Prompts are looked at first: a refused or failed print has no preview either, and its own
    // text tells more than "0 previews".
    if (!prompts.texts().isEmpty())
        return prompts.texts().join(u'\n');
    const QList<QJsonObject> jobs = sink.jobs(QStringLiteral("preview"));
    // Two previews are as wrong as none. Only jobs of the kind "preview" count here, so a print
    // that went straight to the printer is reported as "0 previews".
    if (jobs.size() != 1)
        return QStringLiteral("%1 previews").arg(jobs.size());
    // job is filled before the template is compared, and stays untouched when there was a prompt
    // or a wrong number of previews. Callers have to test the returned text before they read it.
    job = jobs.first();
    const QString id = job.value(QStringLiteral("template")).toString();
    if (id != templateId)
        return id + QStringLiteral(" instead of ") + templateId;
    // Joining no warnings gives an empty string, which is the success value of this function.
    QStringList unknown;
    for (const QJsonValue &v : job.value(QStringLiteral("warnings")).toArray())
        unknown << v.toString();
    return unknown.join(u'\n');
}

// The expected words come from the shared conversion, so the rows that use this check the amount
// handed on and the "ONLY " before it, not the wording of the numbers. The amount is given as text
// to keep it out of binary floating point.
QString english(const char *amount)
{
    return shared::AmountToEnglishWords(Currency::fromString(QString::fromLatin1(amount)));
}

} // namespace

} // namespace documentprints_test
// The macro specialises a template of Qt and has to stand at global scope, so the namespace is
// closed around it and opened again. It must come before the first addColumn or QFETCH of the
// type.
Q_DECLARE_METATYPE(documentprints_test::Print)
namespace documentprints_test {} // namespace documentprints_test
// The alias is needed here: written out, the map type has a comma, which the preprocessor would
// take for a second macro argument.
Q_DECLARE_METATYPE(documentprints_test::Texts)
namespace documentprints_test {

// Qt Test finds the private slots through the meta-object and runs them in the order declared. A
// slot whose name ends in _data fills the table of the test with the same name, and that test then
// runs once for each row.
class tst_documentprints : public QObject
{
    Q_OBJECT

private slots:
    // Rows added in this slot are global data: each test runs once per engine, and its own rows
    // are repeated for each. With two engines the 19 rows of prints make 38 runs.
    void initTestCase_data() { test::addEngineRows(); }
    // Runs once, ahead of all the tests, so the reports are registered before any printing:: call
    // is made.
    void initTestCase() { m_setup.startClass({reports::registerReports}); }
    void cleanupTestCase() { m_setup.endClass(); }
    // Qt Test calls this before every single data row, not just once per test function.
    void init() { m_setup.startCase(); }

    void prints_data();
    void prints();
    void refusals_data();
    void refusals();
    void receiptWithoutLayout();
    void signOffCaptions();
    void offerDesignFlag();
    void storeCardPrinter();
    void screensPrint();
    void shippedTemplates_data();
    void shippedTemplates();
    void screenshots();

private:
    // Shared by all the slots. Tests that choose a language do so through its direction, where
    // true stands for Arabic and false for English.
    test::ReportTestSetup m_setup;
};

// In each row, lines holds the first cell of every printed line, and texts the values wanted by
// object name. Template ids ending in _e are the English layouts. Many rows reuse a number such as
// 5 or 3 with another store or kind of document, so that picking the wrong one shows up in the
// values.
void tst_documentprints::prints_data()
{
    QTest::addColumn<Print>("print");
    QTest::addColumn<QString>("templateId");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<Texts>("texts");
    // Makes a list of one text. s("") asks for exactly one object with an empty text, whereas {}
    // asks for no object at all.
    const auto s = [](const char *t) { return QStringList{QString::fromUtf8(t)}; };
    QTest::newRow("receipt, deleted")
        << Print([] { printing::PrintReceivingVoucher(4, 5); }) << "409_e" << QStringList{"A100"}
        << Texts{{"DeletedMark", s("Deleted")},
                 {"StoreName", s("Warehouse")},
                 {"TransId", s("5")},
                 {"Total", s("9.00")}};
    // The empty list for DeletedMark asks that a voucher which is not deleted prints no mark, not
    // even an empty one.
    QTest::newRow("issue") << Print([] { printing::PrintOutlayVoucher(4, 5); }) << "410_e"
                           << QStringList{"A100"}
                           << Texts{{"DeletedMark", {}}, {"Total", s("6.00")}};
    // Each store's adjustment 5 with its own lines.
    QTest::newRow("adjustments 5, one from sheet 7")
        << Print([] { printing::PrintStockAdjustVoucher(5); }) << "412_e"
        << QStringList{"A100", "B200", "C300"}
        << Texts{{"SerialId", {QString(), QStringLiteral("7")}},
                 {"StoreId", {QStringLiteral("2"), QStringLiteral("4")}}};
    // An adjustment that came from no sheet still prints its SerialId object, with an empty text.
    // This one has no lines.
    QTest::newRow("hand-made adjustment")
        << Print([] { printing::PrintStockAdjustVoucher(6); }) << "412_e" << QStringList{}
        << Texts{{"SerialId", s("")}, {"TransId", s("6")}};
    // The caller's filter and order must both reach the query. Unfiltered, sheet 7 gives A100,
    // B200, C300; the filter drops A100 and the descending order puts C300 before B200.
    QTest::newRow("sheet 7 filtered") << Print([] {
        printing::PrintStocktakingVoucher(4, 7,
                                          SqlFragment{QStringLiteral("(Stock_b.Difference <> 0)")},
                                          SqlFragment{QStringLiteral("Stock_b.Item_id Desc")});
    }) << "415_e" << QStringList{"C300", "B200"}
                                      << Texts{{"StoreName", s("Warehouse")}};
    // Empty fragments mean no filter and no order of the caller's own, so all three items print.
    QTest::newRow("sheet 7") << Print([] { printing::PrintStocktakingVoucher(4, 7, {}, {}); })
                             << "415_e" << QStringList{"A100", "B200", "C300"}
                             << Texts{{"Difference", s("37.00")}};
    // The amount is printed twice from one value: in words after "ONLY ", and in figures with a
    // thousands separator, 1,250.50.
    QTest::newRow("cash receipt") << Print([] { printing::PrintCollectingReceipt(5, 0); })
                                  << "413-1_e" << QStringList{}
                                  << Texts{
                                         {"Words", {QStringLiteral("ONLY ") + english("1250.50")}},
                                         {"Amount", s("1,250.50")},
                                         {"PartyName", s("Ali Stores")},
                                         {"UserName", s("admin")}};
    // Differs from the cash receipt only in the second argument, yet it is another document with
    // another party and layout: (5, 0) is Ali Stores on 413-1, (5, 5) is Gulf Foods on 413-2. The
    // date prints as day, month, year.
    QTest::newRow("cheque receipt")
        << Print([] { printing::PrintCollectingReceipt(5, 5); }) << "413-2_e" << QStringList{}
        << Texts{{"CheckId", s("CH-77")},
                 {"CheckDate", s("20-03-2024")},
                 {"PartyName", s("Gulf Foods")}};
    QTest::newRow("card receipt") << Print([] { printing::PrintCollectingReceipt(6, 0); })
                                  << "413-3_e" << QStringList{}
                                  << Texts{{"CardType", s("VISA")}, {"Amount", s("40.00")}};
    QTest::newRow("payment by cheque")
        << Print([] { printing::PrintOutlayReceipt(5, 6); }) << "414_e" << QStringList{}
        << Texts{{"Words", {QStringLiteral("ONLY ") + english("80")}}, {"Amount", s("80.00")}};
    QTest::newRow("deposit") << Print([] { printing::PrintCashDeposit(5); }) << "439_e"
                             << QStringList{}
                             << Texts{{"Amount", s("500.00")}, {"UserName", s("admin")}};
    // Shares number 5 with the deposit above, but the amounts differ, 200.00 against 500.00, so a
    // mix-up of the two kinds would be seen.
    QTest::newRow("draw") << Print([] { printing::PrintCashDraw(5); }) << "440_e" << QStringList{}
                          << Texts{{"Amount", s("200.00")}, {"UserName", s("admin")}};
    // Cell8 is found once for each printed line, in line order: 230.00 for B200 and 2.00 for C300.
    QTest::newRow("purchase invoice of store 4")
        << Print([] { printing::PrintPurchaseInvoice(4, 3); }) << "437_e"
        << QStringList{"B200", "C300"}
        << Texts{{"VendorName", s("Tools Co")},
                 {"Cell8", {QStringLiteral("230.00"), QStringLiteral("2.00")}},
                 {"StoreName", s("Warehouse")},
                 {"UserName", s("admin")}};
    // The same number 3 in another store is a different invoice: Gulf Foods without lines here,
    // Tools Co with two lines in store 4.
    QTest::newRow("purchase invoice of store 1")
        << Print([] { printing::PrintPurchaseInvoice(1, 3); }) << "437_e" << QStringList{}
        << Texts{{"VendorName", s("Gulf Foods")}, {"VendorCode", s("V1")}};
    QTest::newRow("offer") << Print([] { printing::PrintSalesOffer(1, 5, false); })
                           << "441_e"
                           // The field's CR LF breaks print as line breaks.
                           << QStringList{QStringLiteral("A100\nأرز\nRice 1kg")}
                           << Texts{{"Cell7", s("130.00")}, {"CustName", s("Ali Stores")}};
    QTest::newRow("booking") << Print([] { printing::PrintItemsBooking(4, 5); }) << "442_e"
                             << QStringList{"A100"}
                             << Texts{{"Cell7", s("15.00")}, {"CustName", s("Ali Stores")}};
    // The last argument chooses the layout with purchase prices, 449 instead of 449-1. The null
    // strings stand for the empty cells of the second line, since a null QString compares equal to
    // an empty one.
    QTest::newRow("transfer with purchase prices")
        << Print([] { printing::PrintTransferVoucher(4, 2, 5, true); }) << "449_e"
        << QStringList{"B200", "C300"}
        << Texts{{"TotalPrice", s("66")},
                 {"TotalPurch", s("43")},
                 {"Cell8", {QStringLiteral("60.00"), QString()}},
                 {"Cell10", {QStringLiteral("40.00"), QString()}},
                 {"StoreName2", s("Branch")}};
    // The same transfer without purchase prices: the lines and TotalPrice stay as they were, and
    // no TotalPurch object may appear.
    QTest::newRow("transfer") << Print([] { printing::PrintTransferVoucher(4, 2, 5, false); })
                              << "449-1_e" << QStringList{"B200", "C300"}
                              << Texts{{"TotalPrice", s("66")}, {"TotalPurch", {}}};
    QTest::newRow("bank card") << Print([] { printing::PrintBankDetails(1); }) << "458_e"
                               << QStringList{} << Texts{{"BankName", s("National Bank")}};
}

// Each print previews the one document asked for, with its fields and lines, and nothing
// unknown to its template.
void tst_documentprints::prints()
{
    QFETCH(Print, print);
    QFETCH(QString, templateId);
    QFETCH(QStringList, lines);
    QFETCH(Texts, texts);
    NV_DOCUMENT_SERVER(server);
    QJsonObject job;
    // The fault is tested before the rows and texts, because job may be empty when there was no
    // single preview.
    const QString fault = previewOf(print, templateId, job);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QCOMPARE(firstCells(job), lines);
    const QString wrong = mismatches(job, texts);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

// Whether a refusal is spoken depends on the print: the receipt, the collecting receipt and the
// offer stay silent, the other four give the refusal text. The screen column names the right to be
// taken away.
void tst_documentprints::refusals_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<Print>("print");
    QTest::addColumn<QStringList>("prompts");
    const QStringList none;
    const QStringList refusal{kRefusal};
    QTest::newRow("receipt") << "Rep409_ReceivingVoucher"
                             << Print([] { printing::PrintReceivingVoucher(4, 5); }) << none;
    QTest::newRow("issue") << "Rep410_OutlayVoucher"
                           << Print([] { printing::PrintOutlayVoucher(4, 5); }) << refusal;
    QTest::newRow("collecting") << "Rep413_CollectingReceipt"
                                << Print([] { printing::PrintCollectingReceipt(5, 0); }) << none;
    QTest::newRow("outlay") << "Rep414_OutlayReceipt"
                            << Print([] { printing::PrintOutlayReceipt(5, 6); }) << refusal;
    // Asked for with the design flag on, so the missing right has to stop the way to the designer
    // too.
    QTest::newRow("offer") << "Rep441_Offer"
                           << Print([] { printing::PrintSalesOffer(1, 5, true); }) << none;
    QTest::newRow("bank card") << "Rep458_BankDetails"
                               << Print([] { printing::PrintBankDetails(1); }) << refusal;
    QTest::newRow("transfer") << "Rep449_TransferVoucher"
                              << Print([] { printing::PrintTransferVoucher(4, 2, 5, true); })
                              << refusal;
}

// Without the print's Open right nothing is output: silently or after the refusal.
void tst_documentprints::refusals()
{
    QFETCH(QString, screen);
    QFETCH(Print, print);
    QFETCH(QStringList, prompts);
    NV_DOCUMENT_SERVER(server);
    // Kept in a named variable so that it lives until the test ends; an unused result would be
    // destroyed before print() is reached.
    const auto rights = test::withoutOpenRight(server, screen);
    test::ReportSink sink;
    test::PromptRecorder recorder;
    print();
    // The whole list is compared: a silent refusal must leave no prompt, a spoken one exactly one.
    QCOMPARE(recorder.texts(), prompts);
    // An empty kind asks for jobs of every kind, so a direct print or a design would be caught as
    // well as a preview.
    QVERIFY(sink.jobs(QString()).isEmpty());
}

// A receipt of a pay mode without a layout (and one that does not exist) outputs nothing.
void tst_documentprints::receiptWithoutLayout()
{
    NV_DOCUMENT_SERVER(server);
    test::ReportSink sink;
    test::PromptRecorder prompts;
    printing::PrintCollectingReceipt(7, 0);
    printing::PrintCollectingReceipt(99, 0);
    // One prompt for each of the two calls. The number is tested first, as the loop below would
    // pass on an empty list.
    QCOMPARE(prompts.texts().size(), 2);
    for (const QString &text : prompts.texts())
        QVERIFY2(text.startsWith(QLatin1String("Can't load report file.")), qPrintable(text));
    QVERIFY(sink.jobs(QString()).isEmpty());
}

// The receipts sign under the receipt captions, the payments under their own.
void tst_documentprints::signOffCaptions()
{
    NV_DOCUMENT_SERVER(server);
    // The settings are shared by the whole program, so the guard is made before the first write to
    // them.
    const test::SettingsGuard settings;
    // Has to be a reference: changes to a copy would never reach the prints.
    auto &s = shared::SetupData();
    // The gaps in the third and fourth place are deliberate data: "R5" must stay under the fifth
    // signature and not move up.
    s.Audit_1 = {QStringLiteral("Treasurer"), QStringLiteral("R2"), QString(), QString(),
                 QStringLiteral("R5")};
    s.Audit_2 = {QStringLiteral("Payer"), QString(), QString(), QString(), QString()};
    test::ReportSink sink;
    // The order of these two calls fixes the order of the jobs: jobs.at(0) is the receipt,
    // jobs.at(1) the payment.
    printing::PrintCollectingReceipt(5, 0);
    printing::PrintOutlayReceipt(5, 6);
    const QList<QJsonObject> jobs = sink.jobs(QStringLiteral("preview"));
    QCOMPARE(jobs.size(), 2);
    // The parentheses around the list are needed, because braces do not keep the preprocessor from
    // splitting macro arguments at the commas.
    QCOMPARE(test::jobNamed(jobs.at(0), QStringLiteral("Signature")),
             (QStringList{"Treasurer", "R2", "", "", "R5"}));
    QCOMPARE(test::jobNamed(jobs.at(1), QStringLiteral("Signature")),
             (QStringList{"Payer", "", "", "", ""}));
}

// The design button designs the prepared offer only with the preview on; without it the offer
// prints.
void tst_documentprints::offerDesignFlag()
{
    NV_DOCUMENT_SERVER(server);
    const test::SettingsGuard settings;
    test::ReportSink sink;
    // The design flag is passed as true in both calls, so only this setting decides between the
    // kinds "print" and "design".
    shared::SetupData().PreviewReceipt = false;
    printing::PrintSalesOffer(1, 5, true);
    QCOMPARE(sink.jobs(QStringLiteral("print")).size(), 1);
    shared::SetupData().PreviewReceipt = true;
    printing::PrintSalesOffer(1, 5, true);
    QCOMPARE(sink.jobs(QStringLiteral("design")).size(), 1);
    // One print and one design make two jobs in all, which shows that neither call gave a preview
    // besides.
    QCOMPARE(sink.jobs(QString()).size(), 2);
}

// With the preview off, the store card goes out as a "print" job that carries the printer name
// from the settings. The test sets both values first, then reads the printer and the store name
// back from the job.
void tst_documentprints::storeCardPrinter()
{
    NV_DOCUMENT_SERVER(server);
    const test::SettingsGuard settings;
    shared::SetupData().PreviewReceipt = false;
    shared::SetupData().DefaultPrinter = QStringLiteral("Office");
    test::ReportSink sink;
    test::PromptRecorder prompts;
    printing::PrintStoreDetails(4);
    // Tested before the jobs so that a failure shows the text of the prompt and not just a wrong
    // count.
    QVERIFY2(prompts.texts().isEmpty(), qPrintable(prompts.texts().join(u'\n')));
    const QList<QJsonObject> jobs = sink.jobs(QStringLiteral("print"));
    QCOMPARE(jobs.size(), 1);
    QCOMPARE(jobs.first().value(QStringLiteral("printer")).toString(), QStringLiteral("Office"));
    QCOMPARE(test::jobNamed(jobs.first(), QStringLiteral("StoreName")),
             QStringList{QStringLiteral("Warehouse")});
}

// The document screens' Print buttons give the print of the document they show.
void tst_documentprints::screensPrint()
{
    NV_DOCUMENT_SERVER(server);
    // Generic over the screen and button types, so that both screens can use it. The print must be
    // given by the time click() returns, since previewOf reads the recorded jobs right after this.
    const auto press = [](auto *screen, auto *print) {
        screen->show();
        print->click();
        screen->close();
    };
    QJsonObject job;
    QString fault = previewOf(
        [&] {
            // The QPointer turns null should closing delete the screen. press gets plain pointers,
            // which it does not use after close().
            QPointer<purchasing::TPurchaseInvoice> screen =
                purchasing::TPurchaseInvoice::CreateForm(3);
            press(screen.data(), screen->btnPrint);
        },
        QStringLiteral("437_e"), job);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    // The screen was opened by number alone. Gulf Foods is the vendor of invoice 3 in store 1, and
    // Tools Co would mean that of store 4.
    QCOMPARE(test::jobNamed(job, QStringLiteral("VendorName")), QStringList{"Gulf Foods"});
    fault = previewOf(
        [&] {
            QPointer<stock::TStockIn> screen = stock::TStockIn::CreateForm(1);
            press(screen.data(), screen->btnPrint);
        },
        QStringLiteral("409_e"), job);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    // Three lines tell this voucher from number 5 of store 4, which has only A100.
    QCOMPARE(firstCells(job), (QStringList{"A100", "B200", "C300"}));
}

// Crosses 17 prints with two suffixes into 34 rows. Both languages of a layout run the same print,
// so only the direction set in the test can make the difference.
void tst_documentprints::shippedTemplates_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<Print>("print");
    // Each print's two layouts, Arabic and English.
    const struct {
        // The layout's file name without language suffix and extension.
        const char *id;
        Print print;
    } prints[] = {
        {"409", [] { printing::PrintReceivingVoucher(4, 5); }},
        {"410", [] { printing::PrintOutlayVoucher(4, 5); }},
        {"412", [] { printing::PrintStockAdjustVoucher(5); }},
        {"415", [] { printing::PrintStocktakingVoucher(4, 7, {}, {}); }},
        {"413-1", [] { printing::PrintCollectingReceipt(5, 0); }},
        {"413-2", [] { printing::PrintCollectingReceipt(5, 5); }},
        {"413-3", [] { printing::PrintCollectingReceipt(6, 0); }},
        {"414", [] { printing::PrintOutlayReceipt(5, 6); }},
        {"437", [] { printing::PrintPurchaseInvoice(4, 3); }},
        {"439", [] { printing::PrintCashDeposit(5); }},
        {"440", [] { printing::PrintCashDraw(5); }},
        {"441", [] { printing::PrintSalesOffer(1, 5, false); }},
        {"442", [] { printing::PrintItemsBooking(4, 5); }},
        {"448", [] { printing::PrintStoreDetails(4); }},
        {"449", [] { printing::PrintTransferVoucher(4, 2, 5, true); }},
        {"449-1", [] { printing::PrintTransferVoucher(4, 2, 5, false); }},
        {"458", [] { printing::PrintBankDetails(1); }},
    };
    for (const auto &p : prints)
        for (const char *suffix : {"", "_e"}) {
            // The plain id is the Arabic layout and "_e" the English one: "413-1" gives the rows
            // "413-1" and "413-1_e". The same text serves as row name and as the template id
            // expected.
            const QString file = QLatin1String(p.id) + QLatin1String(suffix);
            QTest::newRow(qPrintable(file)) << file << p.print;
        }
}

// Every shipped layout, Arabic and English, prepares on its print's rows with nothing unknown
// to it; the plain transfer layout knows no purchase total.
void tst_documentprints::shippedTemplates()
{
    QFETCH(QString, file);
    QFETCH(Print, print);
    NV_DOCUMENT_SERVER(server);
    // Must be set before the print, which chooses its layout by it: "449-1" sets true for Arabic,
    // "449-1_e" sets false. previewOf then confirms the choice by the template id.
    m_setup.direction.set(!file.endsWith(QLatin1String("_e")));
    QJsonObject job;
    const QString fault = previewOf(print, file, job);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    // Nothing of the layout runs off the printable width.
    report::Template layout;
    QString error;
    QVERIFY2(layout.read(reports::shippedTemplate(file + QStringLiteral(".fr3")), &error),
             qPrintable(error));
    // front() needs a layout with at least one page, and only this first page is measured.
    const report::Page &page = *layout.pages.front();
    // Objects are measured from the left margin, so the limit is the paper less both margins: a
    // page 210 mm wide with margins of 10 mm each leaves 190 mm.
    const double width = page.widthMm() - page.marginLeft - page.marginRight;
    // Half a millimetre of overhang is allowed on either side, so with 190 mm an object may reach
    // from -0.5 to 190.5. The first object outside ends the test and is named.
    for (const report::Band *band : page.allBands())
        for (const auto &o : band->objects)
            QVERIFY2(o->boundsMm().left() >= -0.5 && o->boundsMm().right() <= width + 0.5,
                     qPrintable(o->name));
    // The prefix takes in "449-1" and "449-1_e" but not "449" or "449_e", whose layout does show
    // the purchase total.
    if (file.startsWith(QLatin1String("449-1")))
        QVERIFY(std::none_of(layout.variables.begin(), layout.variables.end(),
                             [](const auto &v) { return v.name == u"TotalPurch"; }));
}

// Page 1 of each print in both languages, for the eye.
void tst_documentprints::screenshots()
{
    NV_DOCUMENT_SERVER(server);
    // The picture names carry no engine, so a second engine would only produce the same names
    // again.
    if (test::currentEngine() != db::Engine::SQLite)
        QSKIP("one set of pictures");
    // One sink collects the jobs of all twelve prints, six in each language, so the loop below has
    // to work with differences and not totals.
    test::ReportSink sink;
    const struct {
        const char *name;
        Print print;
    } prints[] = {
        {"Rep409_page", [] { printing::PrintReceivingVoucher(4, 5); }},
        {"Rep413_page", [] { printing::PrintCollectingReceipt(5, 5); }},
        {"Rep437_page", [] { printing::PrintPurchaseInvoice(4, 3); }},
        {"Rep441_page", [] { printing::PrintSalesOffer(1, 5, false); }},
        {"Rep449_page", [] { printing::PrintTransferVoucher(4, 2, 5, true); }},
        {"Rep458_page", [] { printing::PrintBankDetails(1); }},
    };
    for (const bool arabic : {false, true}) {
        m_setup.direction.set(arabic);
        for (const auto &p : prints) {
            // Each print must add exactly one job to those already there; without this, a print
            // that gave nothing would have the previous PDF rendered under its name.
            const int before = sink.jobs(QString()).size();
            p.print();
            QCOMPARE(sink.jobs(QString()).size(), before + 1);
            QDir dir(sink.path());
            // QDir::Time sorts the newest file first, so pdfs.first() is the one this print has
            // just written.
            QStringList pdfs = dir.entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time);
            QVERIFY(!pdfs.isEmpty());
            QVERIFY(test::renderFirstPage(
                sink.filePath(pdfs.first()),
                QString::fromLatin1(p.name)
                    + (arabic ? QStringLiteral("_ar") : QStringLiteral("_en"))));
        }
    }
}

} // namespace documentprints_test

// The .moc include after it is needed because the Q_OBJECT class is declared in this .cpp and not
// in a header.
NV_TEST_MAIN(documentprints_test::tst_documentprints)
#include "tst_documentprints.moc"
