// Report templates chosen by mode and language from the home's Reports folder, the firm's
// variables (quotes kept as typed), the page of LoadReportPage, and receipts on one or two
// receipt printers through the report engine's output folder.
#include "client/foundation/printing/ReceiptPrint.h"
#include "client/foundation/printing/ReportLoad.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/Exceptions.h"
#include "library/components/core/ProgramPaths.h"
#include "platform/core/Clock.h"
#include "platform/report/Template.h"
#include "tests/support/PromptRecorder.h"
#include "tests/support/ReportSink.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/TestHome.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace reportload_test {

using namespace norvane;
using report::Report;

namespace {

// A template whose one text shows the variables given.
QByteArray templateXml(const QString &text)
{
    // The text is escaped because it lands inside a quoted XML attribute, where a raw quote or
    // ampersand would break the template. Bracketed names such as [FirmName] pass through
    // unchanged. The bytes are UTF-8, as the XML header declares.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<report>\n"
                          " <page name=\"Page1\">\n"
                          "  <band kind=\"ReportTitle\" name=\"Title1\" height=\"30\">\n"
                          "   <text name=\"T\" left=\"0\" top=\"0\" width=\"700\" height=\"20\" "
                          "text=\"%1\"/>\n  </band>\n </page>\n</report>\n")
        .arg(text.toHtmlEscaped())
        .toUtf8();
}

// Puts the settings record back at the end of a test.
struct SettingsGuard {
    // The copy is taken when the guard is made and written back by the destructor, so the record
    // is restored even when a failed QVERIFY leaves the test early. Declare the guard before the
    // first change to the settings.
    shared::TAppSetupDataRec saved = shared::SetupData();
    ~SettingsGuard() { shared::SetupData() = saved; }
};

} // namespace

// Each test writes its own set of templates into the temporary home, loads one through the
// printing functions, and checks the file chosen, the variables or the jobs sent. The reading
// direction starts as false, the English case, and the tests that need Arabic switch it locally.
class tst_reportload : public QObject
{
    Q_OBJECT
    const test::ScopedGlobal<bool> m_direction{n47::IsRightToLeft, n47::SetRightToLeft, false};
    test::TestHome home;
    // Filled in initTestCase. It ends with a slash, because file names are appended to it
    // directly.
    QString reports;

    void writeTemplates(const QStringList &names, const QString &text = QStringLiteral("x"))
    {
        // The folder is emptied first, since the choice depends on which files exist: a 422_e.fr3
        // left by an earlier row would win in the row that offers 422.fr3 alone. An empty list
        // therefore leaves an empty folder.
        QDir(reports).removeRecursively();
        QDir().mkpath(reports);
        for (const QString &n : names) {
            QFile f(reports + n);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(templateXml(text));
        }
    }

private slots:
    void initTestCase()
    {
        // The home is set before the path is read, so the templates are written where the loader
        // under test looks for them.
        n47::SetProgramHome(home.path());
        reports = n47::ProgPath() + QStringLiteral("Reports/");
    }
    // Qt Test calls this after each test function and each data row, so a direction changed in one
    // does not leak into the next.
    void cleanup() { m_direction.set(false); }

    void templateChoice_data()
    {
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("loaded");
        QTest::addColumn<bool>("languageFound");
        // In mode 0 with the English direction the order is 422_e, then 422e, then plain 422. This
        // row and the next two take away the candidates one by one.
        QTest::newRow("en, only 422e")
            << QStringList{"422e.fr3"} << false << 0 << "422e.fr3" << true;
        QTest::newRow("en, 422_e first") << QStringList{"422.fr3", "422_e.fr3", "422e.fr3"}
                                         << false << 0 << "422_e.fr3" << true;
        // Falling back to the plain file still loads a report, but the language flag comes back
        // false.
        QTest::newRow("en, only 422")
            << QStringList{"422.fr3"} << false << 0 << "422.fr3" << false;
        // The same file as in the row above now counts as found, because the plain name is the
        // Arabic template.
        QTest::newRow("ar") << QStringList{"422.fr3", "422_e.fr3"} << true << 0 << "422.fr3"
                            << true;
        // Mode 1 takes the plain file whatever the direction, and it counts as found although
        // 422_e is there.
        QTest::newRow("mode 1 in English")
            << QStringList{"422.fr3", "422_e.fr3"} << false << 1 << "422.fr3" << true;
        // Mode 2 wants 422_e even in Arabic. A 422e file does not stand in for it, so the plain
        // file is loaded and the flag is false.
        QTest::newRow("mode 2 without 422_e")
            << QStringList{"422.fr3", "422e.fr3"} << true << 2 << "422.fr3" << false;
        QTest::newRow("mode 2") << QStringList{"422.fr3", "422_e.fr3"} << true << 2 << "422_e.fr3"
                                << true;
    }
    void templateChoice()
    {
        QFETCH(QStringList, present);
        QFETCH(bool, arabic);
        QFETCH(int, mode);
        QFETCH(QString, loaded);
        QFETCH(bool, languageFound);
        writeTemplates(present);
        // The row's direction holds until the end of this function.
        const test::ScopedGlobal direction(n47::IsRightToLeft, n47::SetRightToLeft, arabic);
        test::PromptRecorder prompts;
        Report a;
        QVERIFY(printing::LoadReport(a, QStringLiteral("422"), mode));
        QCOMPARE(QFileInfo(a.fileName()).fileName(), loaded);
        Report b;
        // Starts as true so that the rows expecting false prove that the call wrote the flag.
        bool found = true;
        QVERIFY(printing::LoadReportEx(b, QStringLiteral("422"), {}, mode, found));
        QCOMPARE(QFileInfo(b.fileName()).fileName(), loaded);
        QCOMPARE(found, languageFound);
        // Falling back to another language's file is silent; a prompt belongs to the case where no
        // file loads.
        QVERIFY(prompts.requests.isEmpty());
    }

    // Without a second choice the English "422e" is passed over; LoadReportPage's English
    // file is "422e".
    void withSetupAndPage()
    {
        writeTemplates({"422.fr3", "422e.fr3"});
        Report a;
        bool found = true;
        QVERIFY(printing::LoadReportWithSetup(shared::SetupData(), a, QStringLiteral("422"), 0,
                                              found, {}));
        QCOMPARE(QFileInfo(a.fileName()).fileName(), QStringLiteral("422.fr3"));
        QVERIFY(!found);
        Report p;
        // The page size and landscape flag come from the arguments, not from the template, which
        // sets neither.
        QVERIFY(printing::LoadReportPage(p, QStringLiteral("422"), true, 85, 120, 0));
        QCOMPARE(QFileInfo(p.fileName()).fileName(), QStringLiteral("422e.fr3"));
        // Width and height stay as passed, 85 by 120, although landscape is on: they are not
        // swapped.
        QCOMPARE(p.page(0)->paperWidth, 85.0);
        QCOMPARE(p.page(0)->paperHeight, 120.0);
        QVERIFY(p.page(0)->landscape);
        // Variables are stored as quoted string literals, so the quotes are part of the value
        // compared here.
        QCOMPARE(p.variable(QStringLiteral("_AppName")), QStringLiteral("'Norvane  System'"));
    }

    void missingTemplate()
    {
        writeTemplates({});
        test::PromptRecorder prompts;
        Report r;
        QVERIFY(!printing::LoadReport(r, QStringLiteral("999"), 0));
        // The message names the folder and the report as it was asked for, without the .fr3
        // ending.
        QCOMPARE(prompts.texts(), QStringList{"Can't load report file.\n" + reports + "999"});
        const test::ScopedGlobal direction(n47::IsRightToLeft, n47::SetRightToLeft, true);
        bool found = true;
        // The second attempt reuses the same report object. The message now follows the Arabic
        // direction, and last() picks it out after the English one.
        QVERIFY(!printing::LoadReportEx(r, QStringLiteral("999"), {}, 0, found));
        QCOMPARE(prompts.texts().last(), "لم يمكن تحميل ملف التقرير.\n" + reports + "999");
    }

    void phoneText_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("fax");
        QTest::addColumn<QString>("text");
        // Two spaces separate the parts. A label goes away together with its empty number, as the
        // following rows show, so no lone "Phone:" is printed.
        QTest::newRow("both") << "011"
                              << "012"
                              << "Phone: 011  Fax: 012";
        QTest::newRow("fax only") << ""
                                  << "012"
                                  << "Fax: 012";
        QTest::newRow("phone only") << "011"
                                    << ""
                                    << "Phone: 011";
        QTest::newRow("none") << ""
                              << ""
                              << "";
    }
    void phoneText()
    {
        QFETCH(QString, phone);
        QFETCH(QString, fax);
        QFETCH(QString, text);
        QCOMPARE(printing::PhoneText(phone, fax, "Phone:", "Fax:"), text);
    }

    // The values print as typed: a quote in a name, leading zeros of the VAT number.
    void variablesPrintAsTyped()
    {
        SettingsGuard guard;
        // The fixed time makes [PrintDate] predictable: 11 March 2024, 14:05 prints as 11-03-2024
        // 14:05, in 24-hour form because TimeAM_PM is off below.
        const clock::FixedClock fixed(QDateTime(QDate(2024, 3, 11), QTime(14, 5)));
        shared::SetupData().FirmInfo.firmName = QStringLiteral("Ali's Store");
        shared::SetupData().FirmInfo.Phone = QString();
        shared::SetupData().FirmInfo.Fax = QStringLiteral("0114");
        shared::SetupData().VatNumber = QStringLiteral("0030001");
        shared::SetupData().FirmInfo.CRFooter.Footer2 = QStringLiteral("Thank you");
        shared::SetupData().TimeAM_PM = false;
        writeTemplates({"422.fr3"},
                       QStringLiteral("[FirmName]|[VatNo]|[Phone]|[CRFooter2]|[PrintDate]"));
        Report r;
        QVERIFY(printing::LoadReport(r, QStringLiteral("422"), 1));
        // The bracketed names are replaced while the report is prepared, so the check reads the
        // prepared pages and not the template.
        QVERIFY(r.prepare());
        const QString printed = QString::fromUtf8(QJsonDocument(r.prepared().toJson()).toJson());
        QVERIFY2(printed.contains(u"Ali's Store|0030001|Fax: 0114|Thank you|11-03-2024 14:05"),
                 qPrintable(printed));

        Report e;
        bool found = true;
        // The two lists run in parallel: the first holds the names, the second the values, so
        // Title gets Q'1.
        QVERIFY(printing::LoadReportEx(e, QStringLiteral("422"),
                                       {{QStringLiteral("Title")}, {QStringLiteral("Q'1")}}, 1,
                                       found));
        // Inside the literal a quote is doubled, so Q'1 is held as 'Q''1'. This keeps a quote in
        // the data from ending the literal.
        QCOMPARE(e.variable(QStringLiteral("Title")), QStringLiteral("'Q''1'"));
        // This test passes no value for it, yet the variable exists as an empty literal, so a
        // template may name it.
        QCOMPARE(e.variable(QStringLiteral("WhatsApp")), QStringLiteral("''"));
        QCOMPARE(e.variable(QStringLiteral("_PhoneE")), QStringLiteral("'Fax: 0114'"));
    }

    void receiptPrinters_data()
    {
        QTest::addColumn<QStringList>("offline");
        QTest::addColumn<bool>("two");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("printedOn");
        QTest::newRow("one printer")
            << QStringList() << false << QStringList() << QStringList{"Receipt-1"};
        QTest::newRow("two printers")
            << QStringList() << true << QStringList() << QStringList{"Receipt-1", "Receipt-2"};
        // A printer that cannot be reached is reported by its number, and the other one still gets
        // its job.
        QTest::newRow("first fails")
            << QStringList{"Receipt-1"} << true
            << QStringList{"unable to connect ReceiptPrinter 1"} << QStringList{"Receipt-2"};
        QTest::newRow("second fails")
            << QStringList{"Receipt-2"} << true
            << QStringList{"unable to connect ReceiptPrinter 2"} << QStringList{"Receipt-1"};
        QTest::newRow("both fail") << QStringList{"Receipt-1", "Receipt-2"} << true
                                   << QStringList{"unable to connect ReceiptPrinter 1",
                                                  "unable to connect ReceiptPrinter 2"}
                                   << QStringList();
    }
    void receiptPrinters()
    {
        QFETCH(QStringList, offline);
        QFETCH(bool, two);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, printedOn);
        SettingsGuard guard;
        shared::SetupData().ReceiptPrinter = QStringLiteral("Receipt-1");
        // The second printer is named in every row, so the flag on the next line alone decides
        // whether it is used.
        shared::SetupData().ReceiptPrinter2 = QStringLiteral("Receipt-2");
        shared::SetupData().UsetwoReceiptsprinters = two;
        test::ReportSink sink;
        sink.setOfflinePrinters(offline);
        writeTemplates({"422.fr3"});
        test::PromptRecorder prompts;
        Report r;
        QVERIFY(printing::LoadReport(r, QStringLiteral("422"), 1));
        QVERIFY(r.prepare());
        printing::PrintReceiptReport(r, true, false, false);
        // Receipt printer failures arrive as prompts, in printer order, and no exception leaves
        // the call.
        QCOMPARE(prompts.texts(), messages);
        QStringList printers;
        for (const QJsonObject &job : sink.jobs(QString())) {
            QCOMPARE(job.value(u"action").toString(), QStringLiteral("print"));
            printers << job.value(u"printer").toString();
        }
        // Sorted so that the comparison does not depend on the order in which the jobs were sent.
        printers.sort();
        QCOMPARE(printers, printedOn);
    }

    // Without the receipt printers: the preview by the setting, else the default printer,
    // whose failure reaches the caller.
    void defaultPrinter()
    {
        SettingsGuard guard;
        test::ReportSink sink;
        writeTemplates({"422.fr3"});
        Report r;
        QVERIFY(printing::LoadReport(r, QStringLiteral("422"), 1));
        shared::SetupData().PreviewReceipt = true;
        printing::PrintReceiptReport(r, false, false, false);
        shared::SetupData().PreviewReceipt = false;
        shared::SetupData().DefaultPrinter = QStringLiteral("Office");
        printing::PrintReceiptReport(r, false, true, false);
        const auto jobs = sink.jobs(QString());
        // One job from each call: the preview setting sends the first to the preview, and with it
        // off the second goes to the default printer.
        QCOMPARE(jobs.size(), 2);
        QCOMPARE(jobs[0].value(u"action").toString(), QStringLiteral("preview"));
        QCOMPARE(jobs[1].value(u"printer").toString(), QStringLiteral("Office"));
        sink.setOfflinePrinters({QStringLiteral("Office")});
        // On this path an unreachable printer throws, whereas the receipt printer path turns the
        // same failure into a prompt.
        QVERIFY_THROWS_EXCEPTION(n47::Exception,
                                 printing::PrintReceiptReport(r, false, false, false));
    }
};

} // namespace reportload_test

NV_TEST_MAIN(reportload_test::tst_reportload)
#include "tst_reportload.moc"
