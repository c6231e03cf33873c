// The receipt and order-ticket layout options on a real server on both engines, over the
// shipped templates in a fresh home: the settings they save (and keep on Cancel or a bad
// width), the re-layout read back from the saved template, the restore from the backup with
// and without the Edit right, the sample preview with its QR code, the designer, and both
// windows in both languages.
#include "client/exchange/einvoice/EInvoiceHooks.h"
#include "client/exchange/einvoice/QrPayload.h"
#include "client/foundation/printing/DocumentQr.h"
#include "client/foundation/dataaccess/ClientSettings.h"
#include "client/pos/ReceiptOptions.h"
#include "client/reports/templates/TemplateInstall.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/ProgramPaths.h"
#include "library/components/widgets/Tk47Buttons.h"
#include "common/remote/ScreenRights.h"
#include "platform/report/Template.h"
#include "server/foundation/container/UserRights.h"
#include "tests/labels/LabelFixture.h"
#include "tests/pos/PosSeed.h"
#include "tests/support/PromptRecorder.h"
#include "tests/support/ReportSink.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/TestMain.h"
#include "tests/ui/UiTestSupport.h"

#include <QJsonArray>
#include <QLineEdit>
#include <QtTest>

// Drives ReceiptOptionsModel and the two windows, TRecieptOptions and TRecieptOrderOptions, then
// compares what they leave behind: the Settings rows, the SetupData record, the bytes of the
// template files and the jobs caught by a ReportSink. Cases take their "before" state first, act
// through a button or a model call, and compare afterwards. A login session has to exist before a
// model or window is used, and init() puts the templates back before each data row, so cases may
// damage them freely. The layout under test travels as a data column, which is why ReceiptLayout
// is declared a metatype here, at global scope.
Q_DECLARE_METATYPE(norvane::pos::ReceiptLayout)

namespace receiptoptions_test {

using namespace norvane;
using namespace norvane::pos;

namespace {

// A file that can't be opened gives the marker "<missing>" instead of empty bytes, so a lost
// template never passes for an empty one in a comparison.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// QVERIFY returns from this helper, not from the test that called it: a failed open marks the test
// as failed, but the caller runs on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The shipped receipt templates and backups, fresh in the home.
void freshTemplates()
{
    const QString reports = n47::ProgPath() + QStringLiteral("Reports/");
    // Both the templates and their backups go, with their _e twins, so the install below starts
    // without the files an earlier case changed.
    for (const QString &name : {QStringLiteral("RestInvoiceR"), QStringLiteral("OrderInvoiceR")}) {
        for (const QString &folder : {QString(), QStringLiteral("InvoiceBackup/")}) {
            QFile::remove(reports + folder + name + QStringLiteral(".fr3"));
            QFile::remove(reports + folder + name + QStringLiteral("_e.fr3"));
        }
    }
    reports::installTemplates(reports);
}

// The stored rows of one receipt layout: "name=value" in name order.
QStringList layoutRows(test::PosServer &server, const char *prefix)
{
    // Names are compared in upper case on both sides, and the dot in the pattern ends the prefix:
    // "RecieptInfoinv" looks for "RECIEPTINFOINV.%". The rows therefore come back with upper-case
    // names, footers before headers before RWIDTH, and expected lists must be written that way.
    const db::Result r = server.db.connection().query(
        QStringLiteral("SELECT UPPER(Setting_name), Setting_value FROM Settings WHERE"
                       " UPPER(Setting_name) LIKE ? ORDER BY 1"),
        {QString::fromLatin1(prefix).toUpper() + QStringLiteral(".%")});
    QStringList rows;
    for (qsizetype i = 0; i < r.rowCount(); ++i)
        rows << r.value(i, 0).toString() + u'=' + r.value(i, 1).toString();
    return rows;
}

// The object of that exact name in a band (null when none).
const report::ReportObject *objectIn(const report::Template &t, const QString &band,
                                     const QString &name)
{
    // The band matters because one object name can stand in several bands, as mItem does in the
    // re-layout case. The comparison is exact in case, so "MITEM" and "mItem" are two objects
    // here.
    const report::Band *b = t.findBand(band);
    if (!b)
        return nullptr;
    for (const auto &o : b->objects)
        if (o->name == name)
            return o.get();
    return nullptr;
}

// Writes the bounds in the form of the expected rows, for example "104, 188". Whole numbers print
// without decimals, while a fraction left by the re-layout would show and fail the comparison. A
// null object becomes "missing", which keeps the failure readable.
QString leftWidth(const report::ReportObject *o)
{
    return o ? QStringLiteral("%1, %2").arg(o->bounds.left()).arg(o->bounds.width())
             : QStringLiteral("missing");
}

// A job's PDF and its JSON share a base name, so "x.pdf" is looked up through "x.json". The first
// PDF by file name whose JSON holds the action in quotes is returned, or an empty string when none
// does.
QString firstPdf(const test::ReportSink &sink, const QString &action)
{
    const QStringList pdfs = QDir(sink.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    for (const QString &pdf : pdfs) {
        QFile json(sink.filePath(pdf.chopped(4) + QStringLiteral(".json")));
        json.open(QIODevice::ReadOnly);
        if (json.readAll().contains(QByteArray("\"") + action.toUtf8() + "\""))
            return sink.filePath(pdf);
    }
    return QString();
}

// Entries 0 to 2 are the header lines and 3 to 5 the footer lines, the order of the model's lines
// and of the window's edits. Each half has one Arabic line, so the text is also checked beyond
// Latin letters.
const QStringList SixLines = {QStringLiteral("Corner Cafe"), QStringLiteral("King Road 5"),
                              QStringLiteral("مرحبا"),       QStringLiteral("Thank you"),
                              QStringLiteral("Come again"),  QStringLiteral("شكرا")};

// Only fills the model, as typing would; nothing is stored until the case calls saveVars(),
// relayout() or preview().
void typeLines(ReceiptOptionsModel &m, const QString &width)
{
    m.width = width;
    for (int i = 0; i < 6; ++i)
        m.lines[size_t(i)] = SixLines.at(i);
}

} // namespace

// The servers live in m_servers across the cases, so a case must not count on an untouched
// database: it reads its "before" rows itself and compares with those.
class tst_receiptoptions : public QObject
{
    Q_OBJECT
    test::SharedServers<test::PosServer> m_servers{test::securityDatabase(), test::posTables()};

private slots:
    // Rows added here are global test data in Qt Test, so each case runs for each combination of
    // an engine row and one of its own rows.
    void initTestCase_data() { test::addEngineRows(); }
    // The hooks are registered once for the process, before the first case; the preview case reads
    // the QR text they supply from the printed receipt.
    void initTestCase() { einvoice::registerEInvoiceHooks(); }
    void cleanupTestCase()
    {
        // Empty functions take the QR hooks out again, so none stays registered when the servers
        // are cleared.
        printing::registerDocumentQrText({});
        printing::registerQrPayloadText({});
        m_servers.clear();
    }
    // Qt Test calls init() before each data row, not just once per case, so the row of one paper
    // width never starts from the template of another.
    void init() { freshTemplates(); }

    // Save Vars writes the screen's own layout for the user and leaves the twin's alone.
    void saveVars_data()
    {
        // "mine" and "other" are prefixes of stored setting names, so their spelling has to match
        // the database.
        QTest::addColumn<ReceiptLayout>("layout");
        QTest::addColumn<QString>("mine");
        QTest::addColumn<QString>("other");
        QTest::newRow("receipt") << ReceiptLayout::Receipt << "RecieptInfoinv"
                                 << "RecieptInfoOrd";
        QTest::newRow("order ticket") << ReceiptLayout::OrderTicket << "RecieptInfoOrd"
                                      << "RecieptInfoinv";
    }
    void saveVars()
    {
        QFETCH(ReceiptLayout, layout);
        QFETCH(QString, mine);
        QFETCH(QString, other);
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        ReceiptOptionsModel m(layout);
        m.open();
        // Read after open(), so the comparison at the end covers what saveVars() does and not what
        // the login or the opening wrote.
        const QStringList otherBefore = layoutRows(server, qPrintable(other));
        // Seven rows make a layout: three headers, three footers and the width. The check also
        // keeps the later comparison from passing on two empty lists.
        QCOMPARE(otherBefore.size(), 7);
        typeLines(m, QStringLiteral("80"));
        m.saveVars();
        const QString p = mine.toUpper() + u'.';
        QCOMPARE(layoutRows(server, qPrintable(mine)),
                 QStringList({p + "FOOTER1=" + SixLines[3], p + "FOOTER2=" + SixLines[4],
                              p + "FOOTER3=" + SixLines[5], p + "HEADER1=" + SixLines[0],
                              p + "HEADER2=" + SixLines[1], p + "HEADER3=" + SixLines[2],
                              p + "RWIDTH=80"}));
        QCOMPARE(layoutRows(server, qPrintable(other)), otherBefore);
        // A fresh screen reads them back.
        ReceiptOptionsModel again(layout);
        // The rows are already proved above; this checks the way back, from the stored values into
        // a model that never saw the typed ones.
        again.open();
        QCOMPARE(again.width, QStringLiteral("80"));
        QCOMPARE(again.lines[5], SixLines[5]);
    }

    // A cashier with only this screen's rights: with its Edit right Save Vars stores the
    // layout; with Open only the server refuses it, the refusal is shown, the window stays open
    // and nothing changes: the rows, the record, the template.
    void cashierSaves_data()
    {
        // "button" is the object name of the button to press: btnSaveOnly stores the settings,
        // BtnOk also re-lays the template, so the last row checks that a refused save stops before
        // the file.
        QTest::addColumn<ReceiptLayout>("layout");
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QString>("button");
        QTest::newRow("receipt with Edit") << ReceiptLayout::Receipt << true << "btnSaveOnly";
        QTest::newRow("order ticket with Edit")
            << ReceiptLayout::OrderTicket << true << "btnSaveOnly";
        QTest::newRow("receipt Open only") << ReceiptLayout::Receipt << false << "btnSaveOnly";
        QTest::newRow("order ticket Open only, re-layout")
            << ReceiptLayout::OrderTicket << false << "BtnOk";
    }
    // One body serves both outcomes: the rows with Edit leave at the return in the middle, the
    // refused ones go on to compare rows, record and template.
    void cashierSaves()
    {
        QFETCH(ReceiptLayout, layout);
        QFETCH(bool, edit);
        QFETCH(QString, button);
        NV_SHARED_SERVER(server, m_servers);
        const ReceiptLayoutKind &kind = ReceiptLayoutKind::of(layout);
        const char *prefix =
            layout == ReceiptLayout::Receipt ? "RecieptInfoinv" : "RecieptInfoOrd";
        {
            // The shared rows, as the first administrator's login leaves them.
            auto admin = server.adminSession();
            dataaccess::LoadSettings(2, 0);
        }
        // The administrator's session ended with the block above, so the steps from here on run
        // with the seller's rights.
        auto session = server.sellerSession();
        // The general settings screen is refused outright, so a save that succeeds can owe it only
        // to the right on the layout's own screen.
        server.grantScreen(7, remote::SettingsScreen(), false, false, false, false);
        // The first flag is Open and the third is Edit: "Open only" is true, false, false, false.
        server.grantScreen(7, kind.screenKey, true, false, edit, false);
        // The grants changed after the login, so the server is told first and the session reads
        // its rights again after that, before the window is made.
        services::securityTablesChanged();
        session->reloadRights();
        test::ReportSink sink;
        const QStringList before = layoutRows(server, prefix);
        const QString file = n47::ProgPath() + QStringLiteral("Reports/") + kind.templateName
                             + QStringLiteral(".fr3");
        const QByteArray bytes = fileBytes(file);
        test::PromptRecorder prompts;
        // The order window derives from the receipt window, so one pointer type and the same
        // members drive both.
        std::unique_ptr<TRecieptOptions> form(
            layout == ReceiptLayout::Receipt ? new TRecieptOptions : new TRecieptOrderOptions);
        // A copy, not a reference: it must keep the old values while the click may change the
        // record. kind.info is a member pointer that picks the record's part for this layout.
        const shared::TRecieptInfo stored = shared::SetupData().*kind.info;
        form->txtRecieptWidth->setText(QStringLiteral("80"));
        for (int i = 0; i < 6; ++i)
            form->txtLines[size_t(i)]->setText(SixLines.at(i));
        form->findChild<n47::Tk47SpeedButton *>(button)->click();
        if (edit) {
            // An accepted save shows no box and closes the window as accepted; the stored width
            // proves the click reached the database.
            QCOMPARE(prompts.boxTexts(), QStringList());
            QCOMPARE(form->result(), int(QDialog::Accepted));
            QVERIFY(layoutRows(server, prefix)
                        .contains(QString::fromLatin1(prefix).toUpper()
                                  + QStringLiteral(".RWIDTH=80")));
            return;
        }
        QCOMPARE(prompts.boxTexts().size(), 1);
        // Rejected is also the result a QDialog starts with, so this shows that the refused save
        // did not accept the window.
        QCOMPARE(form->result(), int(QDialog::Rejected));
        QCOMPARE(layoutRows(server, prefix), before);
        QVERIFY(shared::SetupData().*kind.info == stored);
        // This counts most for the BtnOk row, where a re-layout running in spite of the refusal
        // would have rewritten the template.
        QCOMPARE(fileBytes(file), bytes);
    }

    // Cancel after edits, and a width that is not a whole number, keep everything stored: the
    // settings and the template byte for byte.
    void nothingSaved_data()
    {
        // The cancel row types a good width, so there the button alone keeps the values from being
        // stored; in the 8x rows the conversion error does, with its text as the one expected box.
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("width");
        QTest::addColumn<QStringList>("boxes");
        QTest::newRow("cancel") << "btnCancel"
                                << "80" << QStringList();
        QTest::newRow("save vars 8x") << "btnSaveOnly"
                                      << "8x" << QStringList{"'8x' is not a valid integer value"};
        QTest::newRow("save 8x") << "BtnOk"
                                 << "8x" << QStringList{"'8x' is not a valid integer value"};
    }
    void nothingSaved()
    {
        QFETCH(QString, button);
        QFETCH(QString, width);
        QFETCH(QStringList, boxes);
        NV_SHARED_SERVER(server, m_servers);
        // The administrator may save, so a missing right cannot be the reason why nothing was
        // stored.
        auto session = server.adminSession();
        test::ReportSink sink;
        const QStringList before = layoutRows(server, "RecieptInfoinv");
        const shared::TRecieptInfo setupBefore = shared::SetupData().RecieptInfoinv;
        const QString file = n47::ProgPath() + QStringLiteral("Reports/RestInvoiceR.fr3");
        const QByteArray bytes = fileBytes(file);
        test::PromptRecorder prompts;
        TRecieptOptions form;
        form.txtRecieptWidth->setText(width);
        // The six lines are good and changed in each row, so a save that wrote them before
        // checking the width would be caught by the row comparison.
        for (int i = 0; i < 6; ++i)
            form.txtLines[size_t(i)]->setText(SixLines.at(i));
        form.findChild<n47::Tk47SpeedButton *>(button)->click();
        QCOMPARE(prompts.boxTexts(), boxes);
        QCOMPARE(form.result(), int(QDialog::Rejected));
        QCOMPARE(layoutRows(server, "RecieptInfoinv"), before);
        QVERIFY(shared::SetupData().RecieptInfoinv == setupBefore);
        QCOMPARE(fileBytes(file), bytes);
        QCOMPARE(sink.jobs(QString()).size(), 0);
    }

    // The re-layout read back from the saved file: left and width of each column by the
    // paper width, a memo named in another case placed as its name, a memo outside the table
    // and a group band's objects kept, the paper as wide as typed, each object logged.
    void relayout_data()
    {
        // The printable width is the paper in pixels at 96 per inch less 10 on each side: 80 mm is
        // about 302, leaving 282; 58 mm leaves 199 and 66 mm leaves 229.
        QTest::addColumn<int>("width");
        QTest::addColumn<QStringList>("expected"); // object: "left, width"
        // The columns run Total, Qty, Price, Item from left 10 without a gap: 10 + 53 = 63, 63 +
        // 35 = 98, 98 + 53 = 151, and 151 + 141 = 292, the right edge of Line1. The logo takes a
        // third, 94, and the header lines the 188 beside it.
        QTest::newRow("80") << 80 << QStringList{"mHeader1=104, 188", "mHeader3=104, 188",
                                                 "mTotal=10, 53",     "mhQty=63, 35",
                                                 "mPrice=98, 53",     "mItem=151, 141",
                                                 "mfdate=10, 141",    "mfhTotal=151, 141",
                                                 "Logo=10, 94",       "Line1=10, 282",
                                                 "mfCasher=10, 188",  "mfhCasher=198, 94",
                                                 "MITEM=151, 141",    "mFooter2=10, 282"};
        // An odd width does not halve evenly: of 199, mfdate gets 100 and mfhTotal the remaining
        // 99, starting at 110. The header is twice the rounded logo, 2 x 66 = 132.
        QTest::newRow("58") << 58
                            << QStringList{"mHeader1=76, 132", "mTotal=10, 37",  "mQty=47, 25",
                                           "mPrice=72, 37",    "mItem=109, 100", "mfdate=10, 100",
                                           "mfhTotal=110, 99", "Logo=10, 66",    "Line1=10, 199"};
        // Here half of 229 is 114.5 and mfdate gets 114, whereas 99.5 became 100 at 58 mm: halves
        // go to the even number. A change to ordinary rounding up would break this row and not the
        // other two.
        QTest::newRow("66") << 66
                            << QStringList{"mHeader2=86, 152", "mhTotal=10, 43",  "mQty=53, 29",
                                           "mhPrice=82, 43",   "mhItem=125, 114", "mfdate=10, 114",
                                           "mfTime=124, 115",  "Logo=10, 76",     "Line1=10, 229"};
    }
    // The shipped template is first extended on disk, then the model re-lays the file, and the
    // result is read into a second Template, so the checks see what was written and not what was
    // in memory.
    void relayout()
    {
        QFETCH(int, width);
        QFETCH(QStringList, expected);
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        // A memo in another case, one outside the table and a group band over the lines.
        const QString file = n47::ProgPath() + QStringLiteral("Reports/RestInvoiceR.fr3");
        report::Template t;
        QString error;
        QVERIFY2(t.read(fileBytes(file), &error), qPrintable(error));
        report::Band *header = t.findBand(QStringLiteral("PageHeader1"));
        auto shouting = std::make_unique<report::ReportObject>();
        shouting->name = QStringLiteral("MITEM");
        // Small uneven bounds that no column of the table has, so both a move and a missed move
        // are visible.
        shouting->bounds = QRectF(1, 2, 3, 4);
        auto outside = std::make_unique<report::ReportObject>();
        outside->name = QStringLiteral("mNote");
        outside->bounds = QRectF(5, 6, 7, 8);
        header->objects.push_back(std::move(shouting));
        header->objects.push_back(std::move(outside));
        auto group = std::make_unique<report::Band>();
        // The group's object bears the exact name of a column, so only the kind of its band can
        // spare it from being moved.
        group->kind = report::BandKind::GroupHeader;
        group->name = QStringLiteral("Group1");
        group->height = 18;
        group->condition = QStringLiteral("frdb2.Bill_id");
        auto grouped = std::make_unique<report::ReportObject>();
        grouped->name = QStringLiteral("mItem");
        grouped->bounds = QRectF(9, 0, 11, 18);
        group->objects.push_back(std::move(grouped));
        // Ownership passes to the Lines band, and with it the group becomes a child band and not
        // one of the page's own.
        t.findBand(QStringLiteral("Lines"))->children.push_back(std::move(group));
        writeFile(file, t.write());

        ReceiptOptionsModel m(ReceiptLayout::Receipt);
        m.open();
        typeLines(m, QString::number(width));
        m.relayout();

        report::Template saved;
        QVERIFY2(saved.read(fileBytes(file), &error), qPrintable(error));
        // The paper width is kept in the typed unit, so 80 stays 80 here while the object bounds
        // are in pixels.
        QCOMPARE(saved.pages.front()->paperWidth, double(width));
        for (const QString &row : expected) {
            const QString name = row.section(u'=', 0, 0);
            const report::ReportObject *o = nullptr;
            // Group headers are skipped because Group1 has its own mItem with the kept bounds 9
            // and 11, which could be taken for the one placed by the paper width.
            for (report::Band *b : saved.allBands())
                for (const auto &candidate : b->objects)
                    if (candidate->name == name && b->kind != report::BandKind::GroupHeader)
                        o = candidate.get();
            // The name is put in front of both sides, so a failure tells which object is
            // misplaced.
            QCOMPARE(name + u'=' + leftWidth(o), row);
        }
        // Tops and heights stay; what the table does not name keeps its bounds.
        const report::ReportObject *fdate = saved.findObject(QStringLiteral("mfdate"));
        QCOMPARE(fdate->bounds.top(), 40.0);
        QCOMPARE(fdate->bounds.height(), 18.0);
        QCOMPARE(objectIn(saved, QStringLiteral("PageHeader1"), QStringLiteral("mNote"))->bounds,
                 QRectF(5, 6, 7, 8));
        QCOMPARE(objectIn(saved, QStringLiteral("Group1"), QStringLiteral("mItem"))->bounds,
                 QRectF(9, 0, 11, 18));
        // MITEM was moved to the Item column, yet its top is still the 2 it was given: the
        // re-layout changes left and width alone.
        QVERIFY(
            objectIn(saved, QStringLiteral("PageHeader1"), QStringLiteral("MITEM"))->bounds.top()
            == 2.0);
        // The settings are saved as Save Vars saves them.
        QVERIFY(layoutRows(server, "RecieptInfoinv")
                    .contains(QStringLiteral("RECIEPTINFOINV.RWIDTH=%1").arg(width)));
        // Every object visited is in the daily log as its kind and name.
        const QString log = QString::fromUtf8(
            fileBytes(n47::ProgPath() + n47::AppName() + QStringLiteral("20240314.log")));
        // On failure the last 400 characters of the log are shown.
        QVERIFY2(log.contains(QStringLiteral("text:mItem")), qPrintable(log.right(400)));
        QVERIFY(log.contains(QStringLiteral("picture:Logo")));
        QVERIFY(log.contains(QStringLiteral("line:Line1")));
    }

    // Default copies the backup over the template with the Edit right; the order screen
    // restores its own template only; without the right nothing changes.
    void restoreDefault_data()
    {
        // Without Edit the seller still has Open, so the refusal comes from the missing Edit right
        // and not from a closed screen.
        QTest::addColumn<ReceiptLayout>("layout");
        QTest::addColumn<bool>("edit");
        QTest::newRow("receipt") << ReceiptLayout::Receipt << true;
        QTest::newRow("order ticket") << ReceiptLayout::OrderTicket << true;
        QTest::newRow("receipt without Edit") << ReceiptLayout::Receipt << false;
        QTest::newRow("order without Edit") << ReceiptLayout::OrderTicket << false;
    }
    void restoreDefault()
    {
        QFETCH(ReceiptLayout, layout);
        QFETCH(bool, edit);
        NV_SHARED_SERVER(server, m_servers);
        const QString key = ReceiptLayoutKind::of(layout).screenKey;
        // Declared outside the branches because the session must last until restoreDefault() has
        // run.
        std::unique_ptr<test::StockSession> session;
        if (edit) {
            session = server.adminSession();
        } else {
            session = server.sellerSession();
            server.grantScreen(7, key, true, false, false, false);
            session->reloadRights();
        }
        const QString reports = n47::ProgPath() + QStringLiteral("Reports/");
        const QString rest = reports + QStringLiteral("RestInvoiceR.fr3");
        const QString order = reports + QStringLiteral("OrderInvoiceR.fr3");
        // Both templates are changed, whichever layout is tested, so a restore that also touched
        // the twin would show.
        writeFile(rest, "<report>changed receipt</report>");
        writeFile(order, "<report>changed order</report>");
        ReceiptOptionsModel m(layout);
        QCOMPARE(m.restoreDefault(), edit);
        const QByteArray restBackup = fileBytes(reports + "InvoiceBackup/RestInvoiceR.fr3");
        const QByteArray orderBackup = fileBytes(reports + "InvoiceBackup/OrderInvoiceR.fr3");
        // Makes sure the backup is a real template; otherwise a missing backup and a missing
        // template would both read "<missing>" and compare as equal.
        QVERIFY(restBackup.startsWith("<?xml"));
        const bool receipt = layout == ReceiptLayout::Receipt;
        QCOMPARE(fileBytes(rest),
                 edit && receipt ? restBackup : QByteArray("<report>changed receipt</report>"));
        QCOMPARE(fileBytes(order),
                 edit && !receipt ? orderBackup : QByteArray("<report>changed order</report>"));
    }

    // The sample preview: its lines, totals and typed lines; the receipt's QR code holds the
    // sample's payload and, with the e-invoice option on, stores nothing into a real ticket.
    void preview_data()
    {
        // newQr switches the e-invoice option. Both receipt rows expect the same QR text, so the
        // option must not alter the sample's code.
        QTest::addColumn<ReceiptLayout>("layout");
        QTest::addColumn<bool>("newQr");
        QTest::newRow("receipt") << ReceiptLayout::Receipt << false;
        QTest::newRow("receipt e-invoice") << ReceiptLayout::Receipt << true;
        QTest::newRow("order ticket") << ReceiptLayout::OrderTicket << false;
    }
    void preview()
    {
        QFETCH(ReceiptLayout, layout);
        QFETCH(bool, newQr);
        NV_SHARED_SERVER(server, m_servers);
        db::Connection &c = server.db.connection();
        // Items 1 and 2 are replaced by ones with known names, removed first so the insert cannot
        // clash with rows already there.
        c.exec(QStringLiteral("DELETE FROM Items WHERE Item_id IN ('1', '2')"));
        c.exec(QStringLiteral("INSERT INTO Items (Item_id, Name_a, Name_e, Unit_id, Can_buy,"
                              " Can_sell, Has_VAT) VALUES ('1', 'سمك', 'Fish', 1, 1, 1, 0),"
                              " ('2', 'لحم', 'Meat', 1, 1, 1, 0)"));
        // A real ticket is put in the database so there is something the sample's QR step could
        // wrongly write to.
        server.addTicket(1, 1);
        auto session = server.adminSession();
        auto &setup = shared::SetupData();
        // The whole record is copied and put back by the guard, also when a failed check leaves
        // the function early. The guard refers to both locals, so it has to be declared after
        // them.
        const shared::TAppSetupDataRec kept = setup;
        const auto restore = qScopeGuard([&] { setup = kept; });
        setup.FirmInfo.firmName = QStringLiteral("Norvane Trading Co");
        setup.VatNumber = QStringLiteral("300000000000003");
        setup.UseNewQRXML = newQr;
        setup.Cryptographic_stamp = QStringLiteral("STAMP");
        setup.public_key = QStringLiteral("KEY");
        // Joining text with NULL gives NULL in SQL, so each column falls back to '-'; otherwise
        // one empty column would hide a change in the other.
        const auto ticket = [&] {
            return test::firstRow(server, "SELECT COALESCE(Inv_Hash, '-') || '|'"
                                          " || COALESCE(Remarks, '-') FROM Trans_pos_a")
                .value(0)
                .toString();
        };
        const QString ticketBefore = ticket();
        test::ReportSink sink;
        test::PromptRecorder prompts;
        ReceiptOptionsModel m(layout);
        m.open();
        typeLines(m, QStringLiteral("80"));
        m.preview();
        QCOMPARE(prompts.boxTexts(), QStringList());
        const QList<QJsonObject> jobs = sink.jobs(QStringLiteral("preview"));
        QCOMPARE(jobs.size(), 1);
        const QMultiHash<QString, QString> texts = test::namedTexts(jobs.first());
        // A QMultiHash does not give its values in print order, so the two line totals are sorted
        // before the comparison.
        QStringList totals = texts.values(QStringLiteral("mTotal"));
        totals.sort();
        QCOMPARE(totals, QStringList({"20.00", "30.00"}));
        QCOMPARE(texts.value(QStringLiteral("mfTotal")), QStringLiteral("105.00"));
        QCOMPARE(texts.value(QStringLiteral("mfDue")), QStringLiteral("95.00"));
        QCOMPARE(texts.value(QStringLiteral("mHeader1")), SixLines[0]);
        QCOMPARE(texts.value(QStringLiteral("mFooter3")), SixLines[5]);
        // The QR checks further down concern the receipt, so the order ticket ends here, after its
        // joined item name: the Arabic and the English name of item 1 without a space.
        if (layout == ReceiptLayout::OrderTicket) {
            // The item names joined by the server on either engine.
            m.detail().first();
            QCOMPARE(m.detail().fieldByName(u"ItemNameA")->asString(), QStringLiteral("سمكFish"));
            return;
        }
        // The expected payload is built by hand from the sample's figures, 105 with 5 of tax, then
        // compared with what is decoded from the barcode in the printed PDF, so the picture itself
        // has to be readable.
        shared::TQrReq req;
        req.firmName = setup.FirmInfo.firmName;
        req.VatNo = setup.VatNumber;
        req.BillDate = 20240314;
        req.TransTime = 1000;
        req.BillAmoun = Currency::fromUnits(105);
        req.Taxamount = Currency::fromUnits(5);
        QCOMPARE(test::decodePdfBarcode(firstPdf(sink, QStringLiteral("preview"))),
                 einvoice::EncodeQrPayload(req));
        // The hash and remarks of the real ticket are as before, also in the row with the
        // e-invoice option on.
        QCOMPARE(ticket(), ticketBefore);
    }

    // Design opens the designer on the template; a missing template shows the engine's error
    // and saves nothing.
    void design_data()
    {
        QTest::addColumn<bool>("missing");
        QTest::newRow("template") << false;
        QTest::newRow("missing template") << true;
    }
    void design()
    {
        QFETCH(bool, missing);
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        const QString file = n47::ProgPath() + QStringLiteral("Reports/RestInvoiceR.fr3");
        // The file is removed after init() has installed it, and the next row gets it back the
        // same way.
        if (missing)
            QFile::remove(file);
        const QStringList before = layoutRows(server, "RecieptInfoinv");
        test::ReportSink sink;
        test::PromptRecorder prompts;
        TRecieptOptions form;
        form.btnDesign->click();
        const QList<QJsonObject> jobs = sink.jobs(QStringLiteral("design"));
        QCOMPARE(jobs.size(), missing ? 0 : 1);
        QCOMPARE(prompts.boxTexts().size(), missing ? 1 : 0);
        // A failed design must not leave a new, empty template behind.
        QCOMPARE(QFile::exists(file), !missing);
        QCOMPARE(layoutRows(server, "RecieptInfoinv"), before);
    }

    // Both windows in both languages, and their previews, for the eye.
    void screenshots_data()
    {
        QTest::addColumn<ReceiptLayout>("layout");
        QTest::addColumn<bool>("arabic");
        QTest::newRow("receipt en") << ReceiptLayout::Receipt << false;
        QTest::newRow("receipt ar") << ReceiptLayout::Receipt << true;
        QTest::newRow("order en") << ReceiptLayout::OrderTicket << false;
        QTest::newRow("order ar") << ReceiptLayout::OrderTicket << true;
    }
    void screenshots()
    {
        QFETCH(ReceiptLayout, layout);
        QFETCH(bool, arabic);
        NV_SHARED_SERVER(server, m_servers);
        // The engine is known only once the server is there, so the skip comes after it; QSKIP
        // ends this row alone.
        if (server.db.engine() != db::Engine::SQLite)
            QSKIP("one engine is enough for the pictures");
        auto session = server.adminSession();
        // The direction is set before the window is made and goes back to its former value at the
        // end of the row, so later rows start from the usual one.
        const test::ScopedGlobal<bool> rtl(n47::IsRightToLeft, n47::SetRightToLeft, arabic);
        test::ReportSink sink;
        test::PromptRecorder prompts;
        std::unique_ptr<TRecieptOptions> form = layout == ReceiptLayout::Receipt
                                                    ? std::make_unique<TRecieptOptions>()
                                                    : std::make_unique<TRecieptOrderOptions>();
        form->txtRecieptWidth->setText(QStringLiteral("80"));
        for (int i = 0; i < 6; ++i)
            form->txtLines[size_t(i)]->setText(SixLines.at(i));
        form->PreviewClick();
        form->show();
        // Gives the event loop a moment to lay out and paint the window before it is grabbed.
        QTest::qWait(20);
        const QString name = QStringLiteral("receipt-options-")
                             + (layout == ReceiptLayout::Receipt ? QStringLiteral("receipt")
                                                                 : QStringLiteral("order"))
                             + (arabic ? QStringLiteral("-ar") : QStringLiteral("-en"));
        QVERIFY(form->grab().save(test::screenshotDir() + u'/' + name + QStringLiteral(".png")));
        const QString pdf = firstPdf(sink, QStringLiteral("preview"));
        QVERIFY(!pdf.isEmpty());
        // QFile::copy refuses to overwrite, so the PDF of an earlier run has to go first; save()
        // above replaces the picture by itself.
        QFile::remove(test::screenshotDir() + u'/' + name + QStringLiteral(".pdf"));
        QVERIFY(QFile::copy(pdf, test::screenshotDir() + u'/' + name + QStringLiteral(".pdf")));
        QCOMPARE(prompts.boxTexts(), QStringList());
    }
};

} // namespace receiptoptions_test

// The moc output is included below because the Q_OBJECT class is defined in this source file and
// not in a header; without it the class would not link.
NV_TEST_MAIN(receiptoptions_test::tst_receiptoptions)
#include "tst_receiptoptions.moc"
