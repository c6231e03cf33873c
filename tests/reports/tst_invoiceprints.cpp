// The sales invoice, sales return and point-of-sale return prints on a real server, both
// engines: the QR code on the page is the payload stored with the document, the first print
// writes the e-invoice files and columns and a reprint changes nothing; the figures of the
// returned invoice, the rights, the designer and the shipped templates.
#include "client/exchange/einvoice/EInvoiceHooks.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/printing/PrintHooks.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/reports/ReportRegistrations.h"
#include "client/reports/browser/ReportOpeners.h"
#include "common/shared/AmountText.h"
#include "library/components/core/Exceptions.h"
#include "library/components/core/ProgramPaths.h"
#include "platform/data/Field.h"
#include "tests/reports/ReportRows.h"
#include "tests/reports/ReportTestSetup.h"
#include "tests/reports/SeedInvoicePrints.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

namespace invoiceprints_test {

using namespace norvane;

namespace {

// The sales invoice and the point-of-sale return answer a missing Open right with this text. The
// sales return stays silent instead, see salesReturnWithoutRight.
const QString kRefusal = QStringLiteral("You do not have permission to do this task");

// The firm with the e-invoice option on and the clock at 14:35 on the seed's day, while it
// lives.
struct EInvoiceFirm {
    // Members are initialised before the constructor body runs, so the settings guard already
    // exists when the first setting is overwritten below. Keep the guard a member and don't move
    // these assignments ahead of it.
    EInvoiceFirm()
    {
        auto &s = shared::SetupData();
        s.FirmInfo.firmName = QStringLiteral("Norvane Trading Co");
        // The leading zero matters: printDate and salesInvoice expect the number on the page with
        // all its digits, which a conversion to a number would lose.
        s.VatNumber = QStringLiteral("030000000000003");
        s.UseNewQRXML = true;
        s.UseNewQRXMLDebugMode = false;
        s.Cryptographic_stamp = QStringLiteral("STAMP");
        s.public_key = QStringLiteral("KEY");
        // 24-hour time is the starting point. printDate overrides it after building the firm,
        // because a value set earlier would be overwritten here.
        s.TimeAM_PM = false;
    }
    test::SettingsGuard settings;
    clock::FixedClock fixed{QDateTime(QDate(2024, 3, 15), QTime(14, 35))};
};

// The e-invoice columns of a header row.
QVariantMap stored(db::Connection &c, const QString &table, int type, int id)
{
    // A placeholder can't stand for a table name, so the table is joined into the text while type
    // and number are bound. The store is fixed at 1, so documents of other stores are not found.
    const db::Result r = c.query(
        QStringLiteral("SELECT Inv_UUId, Inv_Hash, Inv_QR, Inv_InvoiceTypeCodeSubtype"
                       " FROM ")
            + table + QStringLiteral(" WHERE Store_id = 1 AND Trans_type = ? AND Trans_id = ?"),
        {type, id});
    // A missing row gives an empty map, and looking up a column in it gives empty text. Callers
    // that compare Inv_Hash with an empty string therefore can't tell a missing document from one
    // not yet stored.
    QVariantMap m;
    if (r.isEmpty())
        return m;
    // Values are read by position, so this list must keep the order of the SELECT above.
    int i = 0;
    for (const char *name : {"Inv_UUId", "Inv_Hash", "Inv_QR", "Inv_InvoiceTypeCodeSubtype"})
        m[QString::fromLatin1(name)] = r.value(0, i++).toString();
    return m;
}

// Builds the path from a folder kind and a document label: "Hash" and "S70" give
// Invoices/Sent/Hash/Bill_S70.xml under the program path. Sales invoices are labelled S and sales
// returns SR before the number. No slash is added after ProgPath().
QString invoiceFile(const char *kind, const QString &label)
{
    return n47::ProgPath() + QStringLiteral("Invoices/Sent/") + QString::fromLatin1(kind)
           + QStringLiteral("/Bill_") + label + QStringLiteral(".xml");
}

// A file that can't be opened reads as empty, just like an empty file, so salesInvoice checks that
// both files exist before it compares their bytes.
QByteArray bytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The last PDF of a template in the sink ("<id>-<n>.pdf", n counting up).
QString lastPdf(const test::ReportSink &sink, const QString &id)
{
    QString last;
    int highest = 0;
    // The dash directly after the id keeps templates apart: "422-*.pdf" does not match
    // "422_e-1.pdf". The page images that qrOnPage writes beside the PDFs end in .png and don't
    // match either.
    for (const QString &f :
         QDir(sink.path()).entryList({id + QStringLiteral("-*.pdf")}, QDir::Files)) {
        // For "422_e-12.pdf" the last dash section is "12.pdf" and its first dot section "12".
        // Comparing numbers is needed because as text "10" sorts before "2". A part that is not a
        // number becomes 0 and is passed over.
        const int n = f.section(u'-', -1).section(u'.', 0, 0).toInt();
        if (n > highest) {
            highest = n;
            last = sink.filePath(f);
        }
    }
    return last;
}

// The text of the QR code on page 1 of a PDF, read by zbarimg from the page as an image.
QString qrOnPage(const QString &pdf)
{
    // Only the stem of the image name: pdftoppm adds ".png" itself, and -singlefile keeps it from
    // adding a page number. "422_e-1.pdf" thus becomes "422_e-1.pdf-page.png", the name zbarimg is
    // given below.
    const QString png = pdf + QStringLiteral("-page");
    QProcess render;
    render.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("200"),
                  QStringLiteral("-singlefile"), pdf, png});
    // False means the tool did not start or did not end within 60 seconds. The empty result then
    // fails the comparison in salesInvoice, which has already checked that the stored payload is
    // not empty.
    if (!render.waitForFinished(60000))
        return QString();
    QProcess zbar;
    // --raw leaves out the symbol type that zbarimg otherwise prints before the data, and -q drops
    // its summary, so the output is the payload alone.
    zbar.start(QStringLiteral("zbarimg"),
               {QStringLiteral("--raw"), QStringLiteral("-q"), png + QStringLiteral(".png")});
    zbar.waitForFinished(60000);
    // zbarimg ends the payload with a line break, which trimmed() removes so that the text can
    // equal the stored column.
    return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
}

// Both programs are needed, one to draw the page and one to read it. Where either is missing the
// tests leave out just the comparison of the code and still check everything else.
bool canReadQr()
{
    return !QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty()
           && !QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty();
}

// Gives the single text printed under a name. Several texts are joined with "|", so an unexpected
// repeat fails the comparison and shows all its values. No text at all gives an empty string, the
// same as one blank text.
QString one(const QJsonObject &job, const char *name)
{
    const QStringList texts = test::jobNamed(job, QString::fromLatin1(name));
    return texts.size() == 1 ? texts.first() : texts.join(u'|');
}

} // namespace

// Qt Test runs the private slots in the order they are declared, with init() before each data row.
// Each test opens the server, sets up the firm and creates its own sink, so m_setup is the only
// state that the cases share in this object.
class tst_invoiceprints : public QObject
{
    Q_OBJECT

private slots:
    // Rows added here are global: Qt runs each test once for each of them, multiplied by the
    // test's own rows. With two engines, the two rows of printDate make four runs.
    void initTestCase_data() { test::addEngineRows(); }
    void initTestCase()
    {
        // Reports and e-invoice hooks are registered together, because the tests check the page
        // and the stored e-invoice of the same print. The prints are then reached through the
        // printing functions and the report openers.
        m_setup.startClass({reports::registerReports, einvoice::registerEInvoiceHooks});
    }
    void cleanupTestCase() { m_setup.endClass(); }
    void init() { m_setup.startCase(); }

    void salesInvoice();
    void simplifiedInvoice();
    void printDate_data();
    void printDate();
    void missingInvoice();
    void designs();
    void returnDesignStoresFirst();
    void salesReturn_data();
    void salesReturn();
    void salesReturnWithoutRight();
    void posReturn();
    void printRightStores_data();
    void printRightStores();
    void templatesPrepare_data();
    void templatesPrepare();
    void screenshots();

private:
    test::ReportTestSetup m_setup;
};

// The first print writes the two files and the columns before the page; the page's code is the
// stored one; a reprint leaves columns, files and their times alone.
void tst_invoiceprints::salesInvoice()
{
    // The macro introduces server, which comes before the other locals so that the firm, the sink
    // and the connection reference are gone before it is.
    NV_INVOICE_SERVER(server);
    const EInvoiceFirm firm;
    db::Connection &c = server.database->connection();
    // Shows that nothing is stored yet; without this check, the filled columns below could be left
    // over from an earlier print.
    QCOMPARE(stored(c, QStringLiteral("Trans_a"), 7, 70).value("Inv_Hash").toString(), QString());
    test::ReportSink sink;
    test::PromptRecorder prompts;
    printing::PrintSalesInvoice(1, 70, false);
    QVERIFY2(prompts.texts().isEmpty(), qPrintable(prompts.texts().join(u'\n')));
    QList<QJsonObject> jobs = sink.jobs(QStringLiteral("preview"));
    QCOMPARE(jobs.size(), 1);
    // This refers into the list above, so jobs must not be reassigned while job is in use. The
    // reprint below counts its jobs in a fresh list.
    const QJsonObject &job = jobs.first();
    QCOMPARE(job.value(QStringLiteral("template")).toString(), QStringLiteral("422_e"));
    QVERIFY(!job.value(QStringLiteral("file")).toString().contains(QLatin1String("Simple")));

    // Kept as a snapshot: the code on the page is compared with it, and so are all four columns
    // after the reprint.
    const QVariantMap row = stored(c, QStringLiteral("Trans_a"), 7, 70);
    for (const char *column : {"Inv_UUId", "Inv_Hash", "Inv_QR"})
        QVERIFY2(!row.value(QString::fromLatin1(column)).toString().isEmpty(), column);
    // The full request stores 0100000, where simplifiedInvoice expects 0200000 for the simplified
    // one.
    QCOMPARE(row.value("Inv_InvoiceTypeCodeSubtype").toString(), QStringLiteral("0100000"));
    const QString hashFile = invoiceFile("Hash", QStringLiteral("S70"));
    const QString qrFile = invoiceFile("QR", QStringLiteral("S70"));
    QVERIFY(QFile::exists(hashFile));
    QVERIFY(QFile::exists(qrFile));
    if (canReadQr())
        QCOMPARE(qrOnPage(lastPdf(sink, QStringLiteral("422_e"))), row.value("Inv_QR").toString());

    // The two lines add up to 90.00 + 10.00 = 100.00. With 15.00 VAT that makes the 115.00
    // expected for TotalNet and, in words, for Words.
    QCOMPARE(test::jobNamed(job, QStringLiteral("Gross")),
             (QStringList{QStringLiteral("90.00"), QStringLiteral("10.00")}));
    QCOMPARE(test::jobNamed(job, QStringLiteral("LineNo")),
             (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    shared::TCurrency riyal;
    shared::SetSaudiCurrency(riyal);
    const QString words = one(job, "Words");
    QCOMPARE(words, QStringLiteral("ONLY ")
                        + shared::AmountInWords(Currency::fromString(u"115"), false, riyal));
    // The expected text above comes from the same AmountInWords, so this checks the wording on its
    // own: 115 must contain "Fifteen".
    QVERIFY2(words.contains(QLatin1String("Fifteen")), qPrintable(words));
    QCOMPARE(one(job, "CustName"), QStringLiteral("Hilal Co"));
    QCOMPARE(one(job, "CustVatNo"), QStringLiteral("300000000000009"));
    QCOMPARE(one(job, "AreaName"), QStringLiteral("Riyadh"));
    QCOMPARE(one(job, "StoreName"), QStringLiteral("Main store"));
    QCOMPARE(one(job, "FirmVatNo"), QStringLiteral("VAT number: 030000000000003"));
    QCOMPARE(one(job, "TotalNet"), QStringLiteral("115.00"));

    // The reprint.
    const QByteArray hashBytes = bytes(hashFile);
    const QByteArray qrBytes = bytes(qrFile);
    // Equal bytes alone would not reveal a file written again with the same content, so the
    // modification times are recorded before the reprint as well.
    const QDateTime hashTime = QFileInfo(hashFile).lastModified();
    const QDateTime qrTime = QFileInfo(qrFile).lastModified();
    printing::PrintSalesInvoice(1, 70, false);
    QCOMPARE(sink.jobs(QStringLiteral("preview")).size(), 2);
    // Compares the whole map, so a new UUID, hash, payload or subtype would each fail here.
    QCOMPARE(stored(c, QStringLiteral("Trans_a"), 7, 70), row);
    QCOMPARE(bytes(hashFile), hashBytes);
    QCOMPARE(bytes(qrFile), qrBytes);
    QCOMPARE(QFileInfo(hashFile).lastModified(), hashTime);
    QCOMPARE(QFileInfo(qrFile).lastModified(), qrTime);
    if (canReadQr())
        QCOMPARE(qrOnPage(lastPdf(sink, QStringLiteral("422_e"))), row.value("Inv_QR").toString());
}

// The simplified layout and request; an invoice without a customer has no area or name.
void tst_invoiceprints::simplifiedInvoice()
{
    NV_INVOICE_SERVER(server);
    const EInvoiceFirm firm;
    test::ReportSink sink;
    test::PromptRecorder prompts;
    printing::PrintSalesInvoice(1, 71, true);
    QVERIFY2(prompts.texts().isEmpty(), qPrintable(prompts.texts().join(u'\n')));
    const QList<QJsonObject> jobs = sink.jobs(QStringLiteral("preview"));
    QCOMPARE(jobs.size(), 1);
    // The simplified layout has the same file name as the full one, 422_e.fr3, and differs by its
    // folder, so the folder is part of the check.
    QVERIFY(jobs.first()
                .value(QStringLiteral("file"))
                .toString()
                .contains(QLatin1String("SimpleInvoices/422_e.fr3")));
    QCOMPARE(stored(server.database->connection(), QStringLiteral("Trans_a"), 7, 71)
                 .value("Inv_InvoiceTypeCodeSubtype")
                 .toString(),
             QStringLiteral("0200000"));
    // one() gives an empty string both for a blank text and for no text of that name, so either
    // outcome satisfies this and the next check.
    QCOMPARE(one(jobs.first(), "AreaName"), QString());
    QCOMPARE(one(jobs.first(), "CustName"), QString());
    QCOMPARE(one(jobs.first(), "Title"), QStringLiteral("Simplified tax invoice"));
}

void tst_invoiceprints::printDate_data()
{
    QTest::addColumn<bool>("twelveHour");
    QTest::addColumn<QString>("printDate");
    QTest::newRow("24-hour") << false << "09-03-2024 14:35";
    // The same clock time, 14:35, in the 12-hour form: 14 - 12 = 2, padded to 02, with a "p"
    // directly after the minutes.
    QTest::newRow("12-hour") << true << "09-03-2024 02:35p";
}

// The invoice's date with the time of printing; the VAT number keeps its leading zero.
void tst_invoiceprints::printDate()
{
    QFETCH(bool, twelveHour);
    QFETCH(QString, printDate);
    NV_INVOICE_SERVER(server);
    const EInvoiceFirm firm;
    // Must follow the creation of firm, whose constructor sets this to false.
    shared::SetupData().TimeAM_PM = twelveHour;
    test::ReportSink sink;
    printing::PrintSalesInvoice(1, 71, false);
    const QList<QJsonObject> jobs = sink.jobs(QStringLiteral("preview"));
    QCOMPARE(jobs.size(), 1);
    // The two halves have different sources. The clock is fixed on 15 March 2024 at 14:35, yet the
    // expected day is 9 March, the invoice's own; only the time comes from the clock.
    QCOMPARE(one(jobs.first(), "PrintDate"), printDate);
    QCOMPARE(one(jobs.first(), "FirmVatNo"), QStringLiteral("VAT number: 030000000000003"));
}

void tst_invoiceprints::missingInvoice()
{
    NV_INVOICE_SERVER(server);
    const EInvoiceFirm firm;
    test::ReportSink sink;
    test::PromptRecorder prompts;
    // The print reports the missing invoice and then leaves by EAbort, so a caller has to expect
    // both the message and the exception. Nothing may have reached the sink by then.
    QVERIFY_THROWS_EXCEPTION(n47::EAbort, printing::PrintSalesInvoice(1, 998, false));
    QCOMPARE(prompts.texts(), QStringList{QStringLiteral("Bill Not found")});
    QVERIFY(sink.jobs(QString()).isEmpty());
}

// Number 0 designs the latest invoice with its data; the browser's designer opens the template
// without data, and only for whoever may open the print.
void tst_invoiceprints::designs()
{
    NV_INVOICE_SERVER(server);
    const EInvoiceFirm firm;
    db::Connection &c = server.database->connection();
    // This invoice is dated 14 March 2024, later than the 9 March of invoices 70 and 71, and
    // belongs to store 2. Choosing it thus shows up in the number 999 and the store name "Branch".
    // Its figures agree: 10 plus 15 percent, 1.5, is 11.5.
    c.exec(QStringLiteral("INSERT INTO Trans_a (Store_id, Trans_type, Trans_ID, Trans_date,"
                          " TStore_id, Items_cost, TaxAmount, Net_cost, TransTime) VALUES"
                          " (2, 7, 999, 20240314, 0, 10, 1.5, 11.5, 900)"));
    c.exec(QStringLiteral("INSERT INTO Trans_b (Store_id, Trans_type, Trans_id, Row_id, Item_id,"
                          " Trans_date, Unit_id, Unit_qty, Qty, Price, TaxAmount, TaxPercent)"
                          " VALUES (2, 7, 999, 1, 'F600', 20240314, 1, 1, 1, 10, 1.5, 15)"));
    // A failed check returns from the test at once, so the rows are removed by a scope guard
    // rather than by statements at the end. The lines go before their header.
    const auto drop = qScopeGuard([&c] {
        c.exec(QStringLiteral("DELETE FROM Trans_b WHERE Trans_id = 999"));
        c.exec(QStringLiteral("DELETE FROM Trans_a WHERE Trans_ID = 999"));
    });
    test::ReportSink sink;
    test::PromptRecorder prompts;
    printing::DesignSalesInvoice(0, 0, false);
    QList<QJsonObject> jobs = sink.jobs(QStringLiteral("design"));
    QCOMPARE(jobs.size(), 1);
    QCOMPARE(jobs.first().value(QStringLiteral("template")).toString(), QStringLiteral("422_e"));
    QCOMPARE(one(jobs.first(), "TransId"), QStringLiteral("999"));
    QCOMPARE(one(jobs.first(), "StoreName"), QStringLiteral("Branch"));

    // The opener is looked up by its id, as a pointer that is checked before it is called. It is
    // kept, so the same opener can be tried again below without the right.
    const reports::ReportOpener *open = reports::findReportOpener(QStringLiteral("DesignRep422"));
    QVERIFY(open);
    (*open)(nullptr);
    jobs = sink.jobs(QStringLiteral("design"));
    QCOMPARE(jobs.size(), 2);
    QCOMPARE(jobs.last().value(QStringLiteral("template")).toString(), QStringLiteral("422_e"));
    // No text named TransId means that the layout was opened without a document, unlike the first
    // design job, which shows 999.
    QVERIFY(test::jobNamed(jobs.last(), QStringLiteral("TransId")).isEmpty());
    QVERIFY2(prompts.texts().isEmpty(), qPrintable(prompts.texts().join(u'\n')));

    // The right is taken away only after both designers have opened with it. Each of the three
    // calls that follow must then add one refusal.
    const auto rights = test::withoutOpenRight(server, QStringLiteral("Rep422_SalesInvoice"));
    (*open)(nullptr);
    printing::DesignSalesInvoice(0, 0, false);
    printing::PrintSalesInvoice(1, 70, false);
    QCOMPARE(prompts.texts(), QStringList(3, kRefusal));
    // Still the two design jobs from before: none of the refused calls reached the sink.
    QCOMPARE(sink.jobs(QString()).size(), 2);
}

// The design flag still stores the return's e-invoice before the designer opens.
void tst_invoiceprints::returnDesignStoresFirst()
{
    NV_INVOICE_SERVER(server);
    const EInvoiceFirm firm;
    db::Connection &c = server.database->connection();
    QCOMPARE(stored(c, QStringLiteral("Trans_a"), 8, 72).value("Inv_Hash").toString(), QString());
    test::ReportSink sink;
    // The arguments are store, return number, design flag, simplified flag and the number of the
    // invoice being returned.
    printing::PrintSalesReturnInvoice(1, 72, true, false, 70);
    const QList<QJsonObject> jobs = sink.jobs(QStringLiteral("design"));
    QCOMPARE(jobs.size(), 1);
    QCOMPARE(jobs.first().value(QStringLiteral("template")).toString(), QStringLiteral("450_e"));
    QCOMPARE(one(jobs.first(), "TransId"), QStringLiteral("72"));
    const QVariantMap row = stored(c, QStringLiteral("Trans_a"), 8, 72);
    QVERIFY(!row.value("Inv_Hash").toString().isEmpty());
    // The label SR72 keeps the files of a return apart from those of a sales invoice with the same
    // number.
    QVERIFY(QFile::exists(invoiceFile("QR", QStringLiteral("SR72"))));
}

void tst_invoiceprints::salesReturn_data()
{
    QTest::addColumn<bool>("simple");
    QTest::addColumn<int>("invoice");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("figures"); // date, VAT, extra, discount, total, net
    // The figures belong to invoice 70, not to the return: 100.00 + 15.00 VAT, with no extra cost
    // or discount, is 115.00.
    QTest::newRow("invoice 70") << false << 70 << "/450_e.fr3"
                                << QStringList{"09-03-2024", "15.00",  "0.00",
                                               "0.00",       "100.00", "115.00"};
    QTest::newRow("simplified") << true << 70 << "SimpleInvoices/450_e.fr3"
                                << QStringList{"09-03-2024", "15.00",  "0.00",
                                               "0.00",       "100.00", "115.00"};
    // A number that no invoice has does not stop the print: the return comes out with an empty
    // date and zero amounts.
    QTest::newRow("no such invoice")
        << false << 997 << "/450_e.fr3" << QStringList{"", "0.00", "0.00", "0.00", "0.00", "0.00"};
}

// The return with the figures of the invoice it names.
void tst_invoiceprints::salesReturn()
{
    QFETCH(bool, simple);
    QFETCH(int, invoice);
    QFETCH(QString, file);
    QFETCH(QStringList, figures);
    NV_INVOICE_SERVER(server);
    const EInvoiceFirm firm;
    test::ReportSink sink;
    test::PromptRecorder prompts;
    printing::PrintSalesReturnInvoice(1, 72, false, simple, invoice);
    QVERIFY2(prompts.texts().isEmpty(), qPrintable(prompts.texts().join(u'\n')));
    const QList<QJsonObject> jobs = sink.jobs(QStringLiteral("preview"));
    QCOMPARE(jobs.size(), 1);
    QVERIFY2(jobs.first().value(QStringLiteral("file")).toString().endsWith(file),
             qPrintable(jobs.first().value(QStringLiteral("file")).toString()));
    QStringList printed;
    // The names must stay in the order of the figures column, since the two lists are compared
    // position by position.
    for (const char *name : {"InvDate", "InvTax", "InvExtra", "InvDiscount", "InvTotal", "InvNet"})
        printed << one(jobs.first(), name);
    QCOMPARE(printed, figures);
    // Expected in all three rows, because the lines are those of return 72 whichever invoice is
    // named.
    QCOMPARE(test::jobNamed(jobs.first(), QStringLiteral("Gross")),
             QStringList{QStringLiteral("45.00")});
    if (canReadQr())
        QCOMPARE(qrOnPage(lastPdf(sink, QStringLiteral("450_e"))),
                 stored(server.database->connection(), QStringLiteral("Trans_a"), 8, 72)
                     .value("Inv_QR")
                     .toString());
}

// Without its Open right the sales return does nothing in either mode, preview or design, and
// shows no message. This differs from the sales invoice and the point-of-sale return, so a refusal
// text added here would fail.
void tst_invoiceprints::salesReturnWithoutRight()
{
    NV_INVOICE_SERVER(server);
    const EInvoiceFirm firm;
    const auto rights = test::withoutOpenRight(server, QStringLiteral("Rep450_ReturnInvoice"));
    test::ReportSink sink;
    test::PromptRecorder prompts;
    printing::PrintSalesReturnInvoice(1, 72, false, false, 70);
    printing::PrintSalesReturnInvoice(1, 72, true, false, 70);
    QVERIFY(prompts.texts().isEmpty());
    QVERIFY(sink.jobs(QString()).isEmpty());
}

// The point-of-sale return shows the sale its own link names: cashier 2's sale 5, not cashier
// 1's of the same number; its code is the stored simplified one.
void tst_invoiceprints::posReturn()
{
    NV_INVOICE_SERVER(server);
    const EInvoiceFirm firm;
    db::Connection &c = server.database->connection();
    test::ReportSink sink;
    test::PromptRecorder prompts;
    printing::PrintPOSReturnInvoice(1, 73, false, 5);
    QVERIFY2(prompts.texts().isEmpty(), qPrintable(prompts.texts().join(u'\n')));
    QList<QJsonObject> jobs = sink.jobs(QStringLiteral("preview"));
    QCOMPARE(jobs.size(), 1);
    QCOMPARE(jobs.first().value(QStringLiteral("template")).toString(), QStringLiteral("451_e"));
    QCOMPARE(one(jobs.first(), "InvNet"), QStringLiteral("90.00"));
    QCOMPARE(one(jobs.first(), "InvTotal"), QStringLiteral("90.00"));
    QCOMPARE(one(jobs.first(), "InvNumber"), QStringLiteral("5"));
    QCOMPARE(test::jobNamed(jobs.first(), QStringLiteral("Gross")),
             QStringList{QStringLiteral("10.00")});
    // Point-of-sale documents have their own header table with the same e-invoice columns, which
    // is why stored() takes the table as an argument.
    const QVariantMap row = stored(c, QStringLiteral("Trans_pos_a"), 8, 73);
    QCOMPARE(row.value("Inv_InvoiceTypeCodeSubtype").toString(), QStringLiteral("0200000"));
    if (canReadQr())
        QCOMPARE(qrOnPage(lastPdf(sink, QStringLiteral("451_e"))), row.value("Inv_QR").toString());

    // The right is taken away after one successful print, so the total of one job below proves
    // that the second call printed nothing.
    const auto rights = test::withoutOpenRight(server, QStringLiteral("Rep451_ReturnPOSInvoice"));
    printing::PrintPOSReturnInvoice(1, 73, false, 5);
    QCOMPARE(prompts.texts(), QStringList{kRefusal});
    QCOMPARE(sink.jobs(QString()).size(), 1);
}

void tst_invoiceprints::printRightStores_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("type");
    // Type 7 is the sales invoice and 8 the return. The number alone does not tell the two returns
    // apart; the table does.
    QTest::newRow("sales invoice") << "Rep422_SalesInvoice"
                                   << "Trans_a" << 7;
    QTest::newRow("sales return") << "Rep450_ReturnInvoice"
                                  << "Trans_a" << 8;
    QTest::newRow("point-of-sale return") << "Rep451_ReturnPOSInvoice"
                                          << "Trans_pos_a" << 8;
}

// A user holding the Open right of the print and no other right prints a document for the
// first time: the server lets the print store its e-invoice.
void tst_invoiceprints::printRightStores()
{
    QFETCH(QString, screen);
    QFETCH(QString, table);
    QFETCH(int, type);
    NV_INVOICE_SERVER(server);
    db::Connection &c = server.database->connection();
    const int id = 80;
    const bool pos = table == u"Trans_pos_a";
    // The one column in which the two inserts differ. It comes first in the column list, so the
    // first 1 in VALUES is the cashier or the TStore_id and the second 1 is the store.
    const QString columns = pos ? QStringLiteral("Cashier_id, ") : QStringLiteral("TStore_id, ");
    // The e-invoice columns are left out, so the print under test is the first for this document
    // and has to store them itself.
    c.exec(
        QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + columns
            + QStringLiteral("Store_id, Trans_type, Trans_id, Trans_date, Items_cost, TaxAmount,"
                             " Net_cost, TransTime) VALUES (1, 1, ?, ?, 20240314, 10, 1.5,"
                             " 11.5, 900)"),
        {type, id});
    // Declared before seller, and locals are destroyed in reverse order, so the row is deleted
    // after seller is gone. It also runs when a check fails.
    const auto drop = qScopeGuard([&] {
        c.exec(QStringLiteral("DELETE FROM ") + table
                   + QStringLiteral(" WHERE Trans_type = ? AND Trans_id = ?"),
               {type, id});
        server.session();
    });
    const auto seller = server.server->screenUserSession(screen);
    const EInvoiceFirm firm;
    test::ReportSink sink;
    test::PromptRecorder prompts;
    // The returns also need the document they refer to: sale 5 for the point-of-sale return and
    // invoice 70 for the sales return.
    if (screen == u"Rep422_SalesInvoice")
        printing::PrintSalesInvoice(1, id, false);
    else if (pos)
        printing::PrintPOSReturnInvoice(1, id, false, 5);
    else
        printing::PrintSalesReturnInvoice(1, id, false, false, 70);
    QVERIFY2(prompts.texts().isEmpty(), qPrintable(prompts.texts().join(u'\n')));
    QCOMPARE(sink.jobs(QStringLiteral("preview")).size(), 1);
    // A preview alone would not prove the point: the hash must have reached the row while the
    // session had no more than the Open right.
    QVERIFY(!stored(c, table, type, id).value("Inv_Hash").toString().isEmpty());
}

void tst_invoiceprints::templatesPrepare_data()
{
    test::addTemplateFileRows({"422", "450", "451", "SimpleInvoices/422", "SimpleInvoices/450"});
}

// Every shipped layout on the rows its print reads, with nothing unknown to it.
void tst_invoiceprints::templatesPrepare()
{
    QFETCH(QString, file);
    NV_INVOICE_SERVER(server);
    // The list has 451 without a simplified variant, so testing the start is enough. 422 also
    // occurs under SimpleInvoices and is searched for anywhere in the name. What remains is 450.
    const bool pos = file.startsWith(QLatin1String("451"));
    const bool invoice = file.contains(QLatin1String("422"));
    // The queries are taken from the screen texts of the print instead of being copied here, so a
    // changed column name in them is tested against the layouts too.
    const clientui::ScreenTexts &t =
        clientui::ScreenTexts::of(invoice ? QStringLiteral("Rep422_SalesInvoice")
                                  : pos   ? QStringLiteral("Rep451_ReturnPOSInvoice")
                                          : QStringLiteral("Rep450_ReturnInvoice"));
    const clientui::SqlValues values{{QStringLiteral("id"), invoice ? 70
                                                            : pos   ? 73
                                                                    : 72},
                                     {QStringLiteral("store"), 1}};
    // Both data sets are declared before the report, which is given their addresses, so they
    // outlive it.
    data::DataSet header;
    data::DataSet lines;
    // These fields are calculated and not read from the query. They are added so that layouts
    // naming them find them; no values are computed for them here.
    for (const char *name : {"StoreName", "AreaName", "Payment_name"})
        header.addField(data::FieldType::String, QString::fromLatin1(name), 100,
                        data::FieldKind::Calculated);
    lines.addField(data::FieldType::String, QStringLiteral("ItemNameCalc"), 1000,
                   data::FieldKind::Calculated);
    QVERIFY(dataaccess::OpenQuery(header, QStringLiteral("test"),
                                  t.sql(QStringLiteral("Header"), values)));
    // Store and number must single out one header; a join that repeated it would be caught here.
    QCOMPARE(header.recordCount(), 1);
    QVERIFY(dataaccess::OpenQuery(lines, QStringLiteral("test2"),
                                  t.sql(QStringLiteral("Lines"), values)));
    QVERIFY(lines.recordCount() > 0);
    report::Report rep;
    rep.bindDataSet(QStringLiteral("db1"), &header);
    rep.bindDataSet(QStringLiteral("db2"), &lines);
    // Names that the layouts use but that come from neither data set. The words are text and so
    // carry their own quotes inside the string; the figures of the returned invoice are plain
    // zeros.
    QMap<QString, QString> expressions;
    if (invoice)
        expressions.insert(QStringLiteral("_Words"), QStringLiteral("'ONLY'"));
    else
        for (const char *name :
             {"InvDate", "invTaxAmount", "invExtracost", "invDisc_a", "invtotal", "invNet_cost"})
            expressions.insert(QString::fromLatin1(name), QStringLiteral("0"));
    // An empty result means that nothing was reported. Comparing with an empty string rather than
    // testing for it makes a failure show the text.
    QCOMPARE(test::prepareShipped(rep, file, expressions), QString());
}

// Page 1 of each print in both languages, for the eye.
void tst_invoiceprints::screenshots()
{
    NV_INVOICE_SERVER(server);
    if (test::currentEngine() != db::Engine::SQLite)
        QSKIP("one set of pictures");
    const EInvoiceFirm firm;
    test::ReportSink sink;
    for (const bool arabic : {false, true}) {
        m_setup.direction.set(arabic);
        const QString suffix = arabic ? QStringLiteral("_ar") : QStringLiteral("_en");
        // English layouts carry the ending _e and Arabic ones have none, so lastPdf looks for
        // "422_e" in the first pass and "422" in the second.
        const QString e = arabic ? QString() : QStringLiteral("_e");
        // Built anew in each pass, because the template ids depend on the language. The prints are
        // stored as functions so that each one runs just before its PDF is looked up.
        const struct {
            const char *name;
            std::function<void()> print;
            QString id;
        } prints[] = {
            {"Rep422_page", [] { printing::PrintSalesInvoice(1, 70, false); }, "422" + e},
            {"Rep422_simple_page", [] { printing::PrintSalesInvoice(1, 71, true); }, "422" + e},
            {"Rep450_page", [] { printing::PrintSalesReturnInvoice(1, 72, false, false, 70); },
             "450" + e},
            {"Rep450_simple_page",
             [] { printing::PrintSalesReturnInvoice(1, 72, false, true, 70); }, "450" + e},
            {"Rep451_page", [] { printing::PrintPOSReturnInvoice(1, 73, false, 5); }, "451" + e},
        };
        for (const auto &p : prints) {
            p.print();
            // The full and the simplified print share an id, so this must follow its own print
            // directly: the highest number is then the page just made.
            const QString pdf = lastPdf(sink, p.id);
            QVERIFY2(!pdf.isEmpty(), p.name);
            // The suffix keeps the languages apart, for example Rep422_page_en and Rep422_page_ar.
            QVERIFY(test::renderFirstPage(pdf, QString::fromLatin1(p.name) + suffix));
        }
    }
    // m_setup outlives this test, so the direction is put back to the one used in the first pass.
    m_setup.direction.set(false);
}

} // namespace invoiceprints_test

// The class with Q_OBJECT is defined in a .cpp file, so its generated moc code has to be included
// here, after the class.
NV_TEST_MAIN(invoiceprints_test::tst_invoiceprints)
#include "tst_invoiceprints.moc"
