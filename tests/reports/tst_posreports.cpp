// The sales offers, sales and returns, point-of-sale shift and ticket reports and the box's
// prints and cash book on a real server, both engines: what each choice lists, the refusals,
// the variables the templates read, where each print goes, the browser's openers, the command
// window and the shipped templates in both languages.
#include "client/foundation/access/Registries.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/printing/PrintHooks.h"
#include "client/foundation/stations/POSStation.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/reports/ReportRegistrations.h"
#include "client/reports/browser/RepGenric.h"
#include "client/frames/criteria/CriteriaScreen.h"
#include "client/reports/pos/PosCashBook.h"
#include "client/reports/pos/PosTicketReports.h"
#include "client/reports/pos/SalesDocReports.h"
#include "platform/data/Field.h"
#include "tests/reports/ReportRows.h"
#include "tests/reports/ReportTestSetup.h"
#include "tests/reports/SeedPosReports.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QFile>
#include <QTabWidget>
#include <QtTest>

namespace posreports_test {

using namespace norvane;
using reports::dateEditText;
using reports::TRep429Model;
using reports::TRep432Model;
using reports::TRep444Model;
using reports::TRep453Model;
using reports::TRep470Model;
using test::column;
using test::documents;

namespace {

// withoutRights compares the whole list of prompts with this text, so a second box or one changed
// letter fails the case.
const QString Refusal = QStringLiteral("You do not have permission to do this task");

// Ticks the range and gives both ends the same day, so a model filters on exactly 12 March 2024.
// The text goes through dateEditText because the range holds what the date edit shows, not a
// number.
void twelfthOfMarch(reports::DateRangeInput &range)
{
    range.ticked = true;
    range.from = range.to = dateEditText(20240312);
}

// No prompt gives an empty string, so comparing this with an empty expected message also proves
// that the program stayed silent. Two prompts come out on two lines and cannot match a one-line
// message.
QString joined(const test::PromptRecorder &prompts)
{
    return prompts.texts().join(u'\n');
}

// "name=amount" for each row of a data set.
QStringList amounts(data::DataSet &rows, const char *name, const char *amount)
{
    // Starts from the first row wherever the cursor stood and leaves the data set at its end. A
    // caller that reads a field afterwards must move the cursor first.
    QStringList out;
    for (rows.first(); !rows.eof(); rows.next())
        out << rows.fieldByName(QString::fromLatin1(name))->asString() + u'='
                   + rows.fieldByName(QString::fromLatin1(amount))->asCurrency().toString();
    return out;
}

// The texts of the job's objects of exactly that name, in printing order.
QStringList named(const QJsonObject &job, const QString &name)
{
    // A job without pages, or without an object of that name, gives an empty list. voucherPrints
    // relies on this to show that no deleted mark was printed.
    QStringList texts;
    for (const QJsonValue &page : job.value(QStringLiteral("pages")).toArray())
        for (const QJsonValue &v : page.toObject().value(QStringLiteral("items")).toArray())
            if (v.toObject().value(QStringLiteral("name")).toString() == name)
                texts << v.toObject().value(QStringLiteral("text")).toString();
    return texts;
}

QStringList templates(const test::ReportSink &sink, const QString &action = QString())
{
    // One entry for each job, in the sink's order. Comparing it with a one-element list therefore
    // checks the template and also that there was a single job.
    QStringList out;
    for (const QJsonObject &job : sink.jobs(action))
        out << job.value(QStringLiteral("template")).toString();
    return out;
}

// This machine as terminal 1 while the case runs.
struct StationOne {
    // The initializer runs before the constructor's body, so the old number is kept before 1
    // replaces it. The destructor puts it back even when a failed check leaves the test early, and
    // browserCashBook needs that because it expects 0.
    short saved = access::CurrentPOSID();
    StationOne() { access::CurrentPOSID() = 1; }
    ~StationOne() { access::CurrentPOSID() = saved; }
};

} // namespace

// Qt Test pairs each slot with the slot of the same name ending in _data and runs it once for each
// row added there. Most cases follow one path: open the server, create the sink and the prompt
// recorder, fill a model as a user would, call ok(), then check the prompts, the rows, the
// variables and the jobs. The recorders must exist before the model acts, or its messages and
// prints would not be caught.
class tst_posreports : public QObject
{
    Q_OBJECT

private slots:
    // These are global rows, which Qt Test combines with each test's own. The four rows of
    // salesOffers, for example, run four times for each engine row.
    void initTestCase_data() { test::addEngineRows(); }
    void initTestCase() { m_setup.startClass({reports::registerReports}); }
    void cleanupTestCase() { m_setup.endClass(); }
    // Qt Test calls this before each data row, not just once for each test, while initTestCase and
    // cleanupTestCase run once around the whole class.
    void init() { m_setup.startCase(); }

    void salesOffers_data();
    void salesOffers();
    void salesOffersRefusals();
    void salesDocuments_data();
    void salesDocuments();
    void salesDocumentsOfTheClerk();
    void taxTemplateMissing();
    void shift_data();
    void shift();
    void shiftDoesNothing_data();
    void shiftDoesNothing();
    void tickets_data();
    void tickets();
    void stationCashBook_data();
    void stationCashBook();
    void cashBookWindow_data();
    void cashBookWindow();
    void voucherPrints();
    void withoutRights_data();
    void withoutRights();
    void openers();
    void browserCashBook_data();
    void browserCashBook();
    void commandWindow();
    void everyTemplatePrepares_data();
    void everyTemplatePrepares();
    void screenshots();

private:
    // Shared by all cases. Its direction chooses the language: set(true) gives the Arabic titles
    // and the templates without _e, set(false) the English ones.
    test::ReportTestSetup m_setup;
};

void tst_posreports::salesOffers_data()
{
    QTest::addColumn<int>("agent"); // 0: none chosen
    // The index in the F5 list: 0 lists live and deleted offers, 1 the deleted ones, 2 the
    // undeleted ones.
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("offers");
    QTest::newRow("agent 1") << 1 << 0 << QStringList{"6"};
    // Offer 7 is live and 6 is deleted, as the next two rows show, so 7 comes first here because
    // of its state. The list is compared in order.
    QTest::newRow("no agent") << 0 << 0 << QStringList{"7", "6"};
    QTest::newRow("undeleted") << 0 << 2 << QStringList{"7"};
    QTest::newRow("deleted") << 0 << 1 << QStringList{"6"};
}

// The offers of store 3, the live ones first; the store's number and name for the template.
void tst_posreports::salesOffers()
{
    QFETCH(int, agent);
    QFETCH(int, status);
    QFETCH(QStringList, offers);
    NV_POS_REPORTS_SERVER(server);
    test::ReportSink sink;
    test::PromptRecorder prompts;
    TRep429Model m;
    m.applyDefaults();
    // The defaults must leave the agent list without a choice. The rows with agent 0 then pass
    // through chooseAgent as well, which has to accept "none" as a valid answer.
    QCOMPARE(m.dropList(QStringLiteral("Commid")).index, -1);
    QVERIFY(m.chooseAgent(agent));
    m.setListIndex(QStringLiteral("F5"), status);
    m.setText(QStringLiteral("Storeid"), QStringLiteral("3"));
    // A failure prints the prompts and the SQL that was run, which is usually enough to see which
    // condition was wrong on which engine.
    QVERIFY2(m.ok(), qPrintable(joined(prompts) + u'\n' + m.lastChoice().sql));
    // Checked apart from ok(), because ok() can return true and still have shown a message, as
    // taxTemplateMissing demonstrates.
    QVERIFY2(prompts.texts().isEmpty(), qPrintable(joined(prompts)));
    QCOMPARE(column(m.dbx(), QStringLiteral("Trans_id")), offers);
    // The single quotes belong to the value: a template reads each variable as an expression, so a
    // text has to arrive as a quoted literal. A value without them would not equal the expected
    // one.
    QCOMPARE(m.lastChoice().variables.value(QStringLiteral("StoreID")), QStringLiteral("'3'"));
    QCOMPARE(m.lastChoice().variables.value(QStringLiteral("StoreName")),
             QStringLiteral("'Outlet'"));
    QCOMPARE(templates(sink, QStringLiteral("preview")), QStringList{"429_e"});
}

// No store; a customer ticked without a code; a customer code that names no customer.
void tst_posreports::salesOffersRefusals()
{
    NV_POS_REPORTS_SERVER(server);
    test::ReportSink sink;
    test::PromptRecorder prompts;
    TRep429Model m;
    m.applyDefaults();
    QVERIFY(!m.ok());
    QCOMPARE(prompts.texts(), QStringList{QStringLiteral("Please, Enter Store number.")});
    // A refusal also names the edit to return to, so the user lands on the missing field.
    QCOMPARE(m.focusEdit(), QStringLiteral("Storeid"));
    // The recorder keeps adding texts. Without clearing it, the next comparison would still find
    // the store message in front of the customer message.
    prompts.clear();
    m.setText(QStringLiteral("Storeid"), QStringLiteral("3"));
    m.setTicked(QStringLiteral("CustCode"), true);
    m.setText(QStringLiteral("CustCode"), QStringLiteral("NOPE"));
    QVERIFY(!m.ok());
    QCOMPARE(prompts.texts(), QStringList{QStringLiteral("Incorrect customer number.")});
    prompts.clear();
    // The same model goes on after two refusals, which shows that a refused OK leaves the screen's
    // input usable. Only the customer code changes; the store number and the tick stay as they
    // were.
    m.setText(QStringLiteral("CustCode"), QStringLiteral("C1"));
    QVERIFY2(m.ok(), qPrintable(joined(prompts)));
    QCOMPARE(column(m.dbx(), QStringLiteral("Trans_id")), (QStringList{"7", "6"}));
    // One job in all, so neither of the two refused attempts reached the printer.
    QCOMPARE(templates(sink, QStringLiteral("preview")), QStringList{"429_e"});
}

// The rows are written "type/number", 7 being a sale and 8 a return. Sale 82 appears only when
// store 2 is asked for and is the only one on credit, so the credit and cash rows together make up
// the "two stores" row.
void tst_posreports::salesDocuments_data()
{
    QTest::addColumn<QStringList>("ticked");
    QTest::addColumn<QString>("stores");
    QTest::addColumn<int>("pay"); // -1 none, 0 cash, 1 credit
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("templateId");
    QTest::newRow("neither box") << QStringList{} << "3" << -1 << QStringList{"7/80", "8/80"}
                                 << "432_e";
    // Ticking C5 does more than drop the return: it also brings in sale 81, which the row with
    // neither box leaves out. Neither list contains the other.
    QTest::newRow("invoices") << QStringList{"C5"} << "3" << -1 << QStringList{"7/80", "7/81"}
                              << "432_e";
    QTest::newRow("tax") << QStringList{"chTaxes"} << "3" << -1 << QStringList{"7/80"}
                         << "432_tax_e";
    QTest::newRow("two stores") << QStringList{} << "2 3" << -1
                                << QStringList{"7/80", "7/82", "8/80"} << "432_e";
    QTest::newRow("credit") << QStringList{} << "2 3" << 1 << QStringList{"7/82"} << "432_e";
    QTest::newRow("cash") << QStringList{} << "2 3" << 0 << QStringList{"7/80", "8/80"} << "432_e";
}

void tst_posreports::salesDocuments()
{
    QFETCH(QStringList, ticked);
    QFETCH(QString, stores);
    QFETCH(int, pay);
    QFETCH(QStringList, rows);
    QFETCH(QString, templateId);
    NV_POS_REPORTS_SERVER(server);
    test::ReportSink sink;
    test::PromptRecorder prompts;
    TRep432Model m;
    m.applyDefaults();
    // No payment kind is chosen by default. The rows with -1 set the same index again, so they
    // test the untouched list.
    QCOMPARE(m.dropList(QStringLiteral("F6")).index, -1);
    m.setText(QStringLiteral("F1"), stores);
    for (const QString &option : ticked)
        m.setChecked(option, true);
    m.setListIndex(QStringLiteral("F6"), pay);
    QVERIFY2(m.ok(), qPrintable(joined(prompts) + u'\n' + m.lastChoice().sql));
    QVERIFY2(prompts.texts().isEmpty(), qPrintable(joined(prompts)));
    QCOMPARE(documents(m.dbx()), rows);
    QCOMPARE(templates(sink, QStringLiteral("preview")), QStringList{templateId});
    // The template gets the stores as they were typed, in one pair of quotes: "2 3" becomes '2 3',
    // not two values.
    QCOMPARE(m.lastChoice().variables.value(QStringLiteral("StoreID")), u'\'' + stores + u'\'');
}

// Under the restrict-user setting the clerk sees only the invoice he entered.
void tst_posreports::salesDocumentsOfTheClerk()
{
    NV_POS_REPORTS_SERVER(server);
    test::SettingsGuard guard;
    test::ReportSink sink;
    test::PromptRecorder prompts;
    // Declared outside the block because the model and its data set end with the clerk's session.
    // The document texts are copied out while the rows can still be read.
    QStringList listed;
    {
        auto clerk = server.server->clerkSession();
        shared::SetupData().RestrictUser = true;
        shared::SetupData().PreviewReceipt = true;
        TRep432Model m;
        m.applyDefaults();
        m.setText(QStringLiteral("F1"), QStringLiteral("3"));
        // With the same store and box, the "invoices" row of salesDocuments lists 7/80 and 7/81.
        // The missing 7/80 is therefore the effect of the clerk's session and the setting, not of
        // the other criteria.
        m.setChecked(QStringLiteral("C5"), true);
        QVERIFY2(m.ok(), qPrintable(joined(prompts)));
        listed = documents(m.dbx());
    }
    // Runs before the comparison because a failing QCOMPARE returns from the function at once and
    // would skip it.
    server.session();
    QCOMPARE(listed, QStringList{"7/81"});
}

// A missing tax template: the loader's message, and the rows were still read.
void tst_posreports::taxTemplateMissing()
{
    NV_POS_REPORTS_SERVER(server);
    const QString folder = n47::ReportPath();
    // Set up before the files are removed, so the templates are installed again however the case
    // ends. Otherwise later cases that print the tax list would find no template. The folder is
    // captured by value, so the guard does not depend on ReportPath() still giving the same
    // answer.
    const auto restore = qScopeGuard([folder] { reports::installTemplates(folder); });
    // Both the plain and the _e file go, so no tax template is left in either language for the
    // loader to find.
    for (const char *file : {"432_tax.fr3", "432_tax_e.fr3"})
        QFile::remove(folder + QString::fromLatin1(file));
    test::ReportSink sink;
    test::PromptRecorder prompts;
    TRep432Model m;
    m.applyDefaults();
    m.setText(QStringLiteral("F1"), QStringLiteral("3"));
    m.setChecked(QStringLiteral("chTaxes"), true);
    // The choice itself is valid, so OK is accepted although nothing can be shown. The failure is
    // told only by the prompt.
    QVERIFY(m.ok());
    QCOMPARE(prompts.texts().size(), 1);
    QVERIFY2(prompts.texts().first().startsWith(QLatin1String("Can't load report file.")),
             qPrintable(joined(prompts)));
    QCOMPARE(documents(m.dbx()), QStringList{"7/80"});
    // The variables stay empty when the template cannot be loaded, although the rows have been
    // read by then.
    QVERIFY(m.lastChoice().variables.isEmpty());
    QVERIFY(sink.jobs(QStringLiteral("preview")).isEmpty());
}

// Sale 90 gives Till 1 its 100 and sale 92 gives Till 2 its 70; return 90 is the 20 of Till 1. The
// return does not lower the 100, because a run lists one kind only.
void tst_posreports::shift_data()
{
    QTest::addColumn<bool>("returns");
    QTest::addColumn<QString>("cashiers"); // empty: not ticked
    QTest::addColumn<bool>("detailed");
    QTest::addColumn<QStringList>("totals");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("invoices") << false << "" << false << QStringList{"Till 1=100", "Till 2=70"}
                              << QStringList{"7/90", "7/92"};
    QTest::newRow("returns") << true << "" << false << QStringList{"Till 1=20"}
                             << QStringList{"8/90"};
    // The cashier filter must act on both data sets: Till 1 disappears from the totals and its
    // sale 7/90 from the lines.
    QTest::newRow("till 2") << false << "2" << false << QStringList{"Till 2=70"}
                            << QStringList{"7/92"};
    // The same figures as the first row. The box changes only the template, 444-2_e instead of
    // 444-1_e.
    QTest::newRow("detailed") << false << "" << true << QStringList{"Till 1=100", "Till 2=70"}
                              << QStringList{"7/90", "7/92"};
}

// Each terminal's takings of one kind on 12 March, the voided sale 91 counted nowhere.
void tst_posreports::shift()
{
    QFETCH(bool, returns);
    QFETCH(QString, cashiers);
    QFETCH(bool, detailed);
    QFETCH(QStringList, totals);
    QFETCH(QStringList, lines);
    NV_POS_REPORTS_SERVER(server);
    test::ReportSink sink;
    test::PromptRecorder prompts;
    TRep444Model m;
    m.applyDefaults();
    QVERIFY(m.isChecked(QStringLiteral("C5")));
    twelfthOfMarch(m.dates);
    // C5 is ticked by default, so it has to be cleared before C6 counts. With both ticked the
    // model does nothing, as shiftDoesNothing shows.
    if (returns) {
        m.setChecked(QStringLiteral("C5"), false);
        m.setChecked(QStringLiteral("C6"), true);
    }
    if (!cashiers.isEmpty()) {
        m.setTicked(QStringLiteral("Cashier"), true);
        m.setText(QStringLiteral("Cashier"), cashiers);
    }
    m.setChecked(QStringLiteral("cDetailed"), detailed);
    QVERIFY2(m.ok(), qPrintable(joined(prompts) + u'\n' + m.lastChoice().sql));
    QVERIFY2(prompts.texts().isEmpty(), qPrintable(joined(prompts)));
    // The report has two levels: dbx holds one total for each terminal, and dby the documents
    // behind them.
    QCOMPARE(amounts(m.dbx(), "POS_name", "Net_Cost"), totals);
    QCOMPARE(documents(m.dby()), lines);
    QCOMPARE(templates(sink, QStringLiteral("preview")),
             QStringList{detailed ? QStringLiteral("444-2_e") : QStringLiteral("444-1_e")});
    // This report joins the two date texts with a plain space. The cash book puts brackets and a
    // dash around its dates, so the two formats cannot be shared.
    QCOMPARE(m.lastChoice().variables.value(QStringLiteral("DateName")),
             u'\'' + m.dates.from + u' ' + m.dates.to + u'\'');
}

// Two outcomes are kept apart. With both boxes or no box, OK returns true and stays silent; a
// ticked but empty cashier list is refused with a message. An empty message column stands for the
// silent kind.
void tst_posreports::shiftDoesNothing_data()
{
    QTest::addColumn<bool>("invoices");
    QTest::addColumn<bool>("returns");
    QTest::addColumn<bool>("emptyCashiers");
    QTest::addColumn<QString>("message");
    QTest::newRow("both boxes") << true << true << false << "";
    QTest::newRow("no box") << false << false << false << "";
    QTest::newRow("no cashiers") << true << false << true << "Please enter cahier number(s).";
}

void tst_posreports::shiftDoesNothing()
{
    QFETCH(bool, invoices);
    QFETCH(bool, returns);
    QFETCH(bool, emptyCashiers);
    QFETCH(QString, message);
    NV_POS_REPORTS_SERVER(server);
    test::ReportSink sink;
    test::PromptRecorder prompts;
    TRep444Model m;
    m.applyDefaults();
    m.setChecked(QStringLiteral("C5"), invoices);
    m.setChecked(QStringLiteral("C6"), returns);
    // Only the tick is set and the text stays blank. That is the state the third row refuses.
    m.setTicked(QStringLiteral("Cashier"), emptyCashiers);
    QCOMPARE(m.ok(), message.isEmpty());
    QCOMPARE(joined(prompts), message);
    // Both data sets must still be closed, which shows that the model stopped before it queried,
    // not merely before it printed.
    QVERIFY(!m.dbx().isActive());
    QVERIFY(!m.dby().isActive());
    QVERIFY(sink.jobs(QString()).isEmpty());
}

void tst_posreports::tickets_data()
{
    QTest::addColumn<QStringList>("ticked"); // the kind boxes and the tax box
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("templateId");
    // With both kind boxes clear this report lists sales and returns together, unlike the shift
    // report, which does nothing then. Status 0 also keeps the voided sale 91, which the
    // "undeleted" row drops.
    QTest::newRow("both cleared") << QStringList{} << 0
                                  << QStringList{"7/90", "7/91", "7/92", "8/90"} << "453_e";
    QTest::newRow("undeleted") << QStringList{} << 2 << QStringList{"7/90", "7/92", "8/90"}
                               << "453_e";
    QTest::newRow("tax") << QStringList{"chTaxes"} << 0 << QStringList{"7/90", "7/91", "8/90"}
                         << "453_tax_e";
    QTest::newRow("invoices") << QStringList{"C5"} << 0 << QStringList{"7/90", "7/91", "7/92"}
                              << "453_e";
    QTest::newRow("returns") << QStringList{"C6"} << 0 << QStringList{"8/90"} << "453_e";
}

// The tickets of store 3 with the return's link to its sale.
void tst_posreports::tickets()
{
    QFETCH(QStringList, ticked);
    QFETCH(int, status);
    QFETCH(QStringList, rows);
    QFETCH(QString, templateId);
    NV_POS_REPORTS_SERVER(server);
    test::ReportSink sink;
    test::PromptRecorder prompts;
    TRep453Model m;
    m.applyDefaults();
    QVERIFY(m.isChecked(QStringLiteral("C5")));
    // C5 starts ticked, so it is cleared to give every row the same start. The "invoices" row
    // ticks it again through the loop.
    m.setChecked(QStringLiteral("C5"), false);
    for (const QString &option : ticked)
        m.setChecked(option, true);
    m.setListIndex(QStringLiteral("F5"), status);
    m.setText(QStringLiteral("F1"), QStringLiteral("3"));
    QVERIFY2(m.ok(), qPrintable(joined(prompts) + u'\n' + m.lastChoice().sql));
    QVERIFY2(prompts.texts().isEmpty(), qPrintable(joined(prompts)));
    QCOMPARE(documents(m.dbx()), rows);
    QCOMPARE(templates(sink, QStringLiteral("preview")), QStringList{templateId});
    // The return 8/90 stands last in every row that has it, so last() reaches it without a search.
    // It must point back to sale 90 at cashier 1. The lists without it have no link to check.
    if (rows.contains(QStringLiteral("8/90"))) {
        m.dbx().last();
        QCOMPARE(m.dbx().fieldByName(QStringLiteral("Rej_Trans_id"))->asInteger(), 90);
        QCOMPARE(m.dbx().fieldByName(QStringLiteral("Rej_Cashier_id"))->asInteger(), 1);
    }
    QCOMPARE(m.lastChoice().variables.value(QStringLiteral("StoreName")),
             QStringLiteral("'Outlet'"));
}

void tst_posreports::stationCashBook_data()
{
    QTest::addColumn<bool>("receipt");
    QTest::addColumn<QString>("templateId");
    QTest::addColumn<QString>("printer");
    QTest::addColumn<QString>("page"); // "width x height" in millimetres
    QTest::newRow("receipt printer") << true << "470_1e"
                                     << "Receipt-1"
                                     << "85x450";
    QTest::newRow("default printer") << false << "470_e"
                                     << "Office"
                                     << "210x297";
}

// Terminal 1's five live vouchers of 12 March (not the deleted deposit) and its box: cash 100
// less 40, plus the card's 40, not the cheque taken out of the box.
void tst_posreports::stationCashBook()
{
    QFETCH(bool, receipt);
    QFETCH(QString, templateId);
    QFETCH(QString, printer);
    QFETCH(QString, page);
    NV_POS_REPORTS_SERVER(server);
    test::SettingsGuard guard;
    // Neither printStation nor the hook is given a terminal number, only the dates. The terminal
    // has to come from the current station, so it must be set before either is called.
    StationOne station;
    shared::TAppSetupDataRec &s = shared::SetupData();
    s.PreviewReceipt = false;
    // This setting decides template, printer and page together: on, 470_1e goes to Receipt-1 on an
    // 85 by 450 page; off, 470_e goes to Office on a 210 by 297 page.
    s.UseReceiptinPOSEndOfDayRep = receipt;
    s.ReceiptPrinter = QStringLiteral("Receipt-1");
    s.RecieptInfoinv.rWidth = 8;
    s.DefaultPrinter = QStringLiteral("Office");
    test::ReportSink sink;
    test::PromptRecorder prompts;
    const QString day = dateEditText(20240312);
    TRep470Model m;
    m.applyDefaults();
    m.printStation(day, day);
    QVERIFY2(prompts.texts().isEmpty(), qPrintable(joined(prompts)));
    // The order is by number first and then by type: 0/90, 1/90, 4/90 before 0/91. The deleted
    // deposit would be 3/90, between the second and the third.
    QCOMPARE(documents(m.dbx()), (QStringList{"0/90", "1/90", "4/90", "0/91", "0/92"}));
    QCOMPARE(m.lastChoice().variables.value(QStringLiteral("TotalAmount")),
             QStringLiteral("'100'"));
    QCOMPARE(m.lastChoice().variables.value(QStringLiteral("DateName")),
             QStringLiteral("'(12-03-2024)  -  (12-03-2024)'"));
    // The balance function, called on its own for the same days, has to agree with the '100' given
    // to the template. A voucher kind counted in one place and not in the other shows up here.
    QCOMPARE(reports::POSBoxBalance(day, day, true), Currency::fromUnits(100));
    // The box screen's hook prints the same.
    printing::PrintPOSCashBook(day, day);
    const QList<QJsonObject> jobs = sink.jobs(QStringLiteral("print"));
    // One job from printStation and one from the hook. The loop holds both to the same template,
    // printer and paper.
    QCOMPARE(jobs.size(), 2);
    for (const QJsonObject &job : jobs) {
        QCOMPARE(job.value(QStringLiteral("template")).toString(), templateId);
        QCOMPARE(job.value(QStringLiteral("printer")).toString(), printer);
        const QJsonObject first = job.value(QStringLiteral("pages")).toArray().first().toObject();
        // The page size is rounded to whole millimetres, so small fractions in the job's sizes do
        // not fail the comparison.
        QCOMPARE(QString::number(qRound(first.value(QStringLiteral("width")).toDouble())) + u'x'
                     + QString::number(qRound(first.value(QStringLiteral("height")).toDouble())),
                 page);
    }
    if (receipt)
        QCOMPARE(named(jobs.first(), QStringLiteral("TotalAmount")), QStringList{"100"});
}

void tst_posreports::cashBookWindow_data()
{
    QTest::addColumn<QString>("cashiers"); // empty: not ticked
    QTest::addColumn<bool>("dates");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("message");
    // Without the tick the proposed dates do not filter: the vouchers of 12 March are listed
    // although the range starts at 15 March. Voucher 0/93 comes in too, and the total is '160'
    // instead of '100'.
    QTest::newRow("nothing ticked")
        << "" << false << QStringList{"0/90", "1/90", "4/90", "0/91", "0/92", "0/93"} << "'160'"
        << "";
    QTest::newRow("terminals 1 and 3")
        << "1,3" << true << QStringList{"0/90", "1/90", "4/90", "0/91", "0/92"} << "'100'"
        << "";
    // Terminals are given as a comma list, as in the row above. A range such as 1-3 is not
    // expanded but refused, and nothing is printed.
    QTest::newRow("a range") << "1-3" << false << QStringList{} << ""
                             << "No numbers.";
    QTest::newRow("no terminals") << "-" << false << QStringList{} << ""
                                  << "Please enter cahier number(s).";
}

void tst_posreports::cashBookWindow()
{
    QFETCH(QString, cashiers);
    QFETCH(bool, dates);
    QFETCH(QStringList, rows);
    QFETCH(QString, total);
    QFETCH(QString, message);
    NV_POS_REPORTS_SERVER(server);
    test::ReportSink sink;
    test::PromptRecorder prompts;
    TRep470Model m;
    m.applyDefaults();
    QCOMPARE(m.dates.from, dateEditText(20240315));
    if (!cashiers.isEmpty()) {
        m.setTicked(QStringLiteral("Cashier"), true);
        // An empty column already means "not ticked", so the data use "-" for a ticked box with no
        // text and it is turned into an empty string here.
        m.setText(QStringLiteral("Cashier"), cashiers == u"-" ? QString() : cashiers);
    }
    if (dates)
        twelfthOfMarch(m.dates);
    QCOMPARE(m.ok(), message.isEmpty());
    QCOMPARE(joined(prompts), message);
    // A refused choice prints nothing and has no rows or variables worth comparing, so the case
    // ends after checking the jobs.
    if (!message.isEmpty()) {
        QVERIFY(sink.jobs(QString()).isEmpty());
        return;
    }
    QCOMPARE(documents(m.dbx()), rows);
    QCOMPARE(m.lastChoice().variables.value(QStringLiteral("TotalAmount")), total);
    // DateName exists only when the range is ticked. In an undated run the variable is absent, not
    // empty.
    QCOMPARE(m.lastChoice().variables.contains(QStringLiteral("DateName")), dates);
    QCOMPARE(templates(sink, QStringLiteral("preview")), QStringList{"470_e"});
}

// This station's deposit 90 (deleted: marked) even when another station has a deposit of that
// number; the draw of the same number.
void tst_posreports::voucherPrints()
{
    NV_POS_REPORTS_SERVER(server);
    StationOne station;
    test::ReportSink sink;
    test::PromptRecorder prompts;
    printing::PrintPOSCashDeposit(90);
    db::Connection &c = server.database->connection();
    // Terminal 2 gets a live deposit with the same type and number but an amount of 70. A lookup
    // by type and number alone could now find this row, and the second print would show 70 without
    // the mark instead of 500.00 with it.
    c.exec(QStringLiteral("INSERT INTO POS_Vouchers (POS_id, Trans_type, Trans_id, Trans_date,"
                          " Credits, Debits, Pay_mode, User_id, Deleted, Out_Of_Box) VALUES"
                          " (2, 3, 90, 20240312, 70, 0, 0, 2, 0, 0)"));
    // Removes the extra voucher on every exit, including a failed check, so that later cases do
    // not find it among their cash book rows.
    const auto remove = qScopeGuard([&c] {
        c.exec(QStringLiteral(
            "DELETE FROM POS_Vouchers WHERE POS_id = 2 AND Trans_type = 3 AND Trans_id = 90"));
    });
    printing::PrintPOSCashDeposit(90);
    printing::PrintPOSCashDraw(90);
    QVERIFY2(prompts.texts().isEmpty(), qPrintable(joined(prompts)));
    QList<QJsonObject> deposits, draws;
    // The test sorts by the deposit's template only, so a job with any other template lands among
    // the draws. The template of the single draw is therefore checked below.
    for (const QJsonObject &job : sink.jobs(QStringLiteral("preview")))
        (job.value(QStringLiteral("template")).toString() == u"468_e" ? deposits : draws) << job;
    QCOMPARE(deposits.size(), 2);
    for (const QJsonObject &job : deposits) {
        // Both prints, before and after terminal 2's row was added, must show the same deposit.
        QCOMPARE(named(job, QStringLiteral("Amount")), QStringList{"500.00"});
        QCOMPARE(named(job, QStringLiteral("DeletedMark")), QStringList{"Deleted"});
    }
    QCOMPARE(draws.size(), 1);
    QCOMPARE(draws.first().value(QStringLiteral("template")).toString(), QStringLiteral("469_e"));
    QCOMPARE(named(draws.first(), QStringLiteral("Amount")), QStringList{"30.00"});
    QVERIFY(named(draws.first(), QStringLiteral("DeletedMark")).isEmpty());
    QCOMPARE(named(draws.first(), QStringLiteral("UserName")), QStringList{"admin"});
}

void tst_posreports::withoutRights_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<int>("print"); // 0 deposit, 1 draw, 2 station cash book, 3 the browser
    QTest::newRow("deposit") << "Rep468_POS_CashDeposit" << 0;
    QTest::newRow("draw") << "Rep469_POS_CashDraw" << 1;
    QTest::newRow("cash book") << "Rep470_POS_CashBook" << 2;
    QTest::newRow("browser cash book") << "Rep470_POS_CashBook" << 3;
    // The shift report takes the value 4, which the switch handles in its default branch.
    QTest::newRow("shift") << "Rep444_POS_shift" << 4;
}

// Without the open right each print refuses with the rights' box and prints nothing.
void tst_posreports::withoutRights()
{
    QFETCH(QString, screen);
    QFETCH(int, print);
    NV_POS_REPORTS_SERVER(server);
    StationOne station;
    const auto guard = test::withoutOpenRight(server, screen);
    test::ReportSink sink;
    test::PromptRecorder prompts;
    const QString day = dateEditText(20240312);
    // Created after the right has been taken away, so the browser never knew a state in which the
    // screen was allowed.
    reports::TRepGenric browser(reports::reportsBrowserData());
    switch (print) {
    case 0:
        printing::PrintPOSCashDeposit(90);
        break;
    case 1:
        printing::PrintPOSCashDraw(90);
        break;
    case 2:
        printing::PrintPOSCashBook(day, day);
        break;
    case 3:
        browser.runNode(browser.findNode(QStringLiteral("PrintRep470")));
        break;
    default:
        browser.runNode(browser.findNode(QStringLiteral("PrintRep444")));
        // The refusal must come before the criteria are built. The tab itself may be there, but it
        // holds no criteria screen.
        QVERIFY(!browser.pages()->widget(0)->findChild<frames::criteria::CriteriaScreen *>());
    }
    QCOMPARE(prompts.texts(), QStringList{Refusal});
    QVERIFY(sink.jobs(QString()).isEmpty());
}

// The browser opens the five criteria screens in tabs it marks, the cash book's too; nothing
// prints before OK.
void tst_posreports::openers()
{
    NV_POS_REPORTS_SERVER(server);
    StationOne station;
    test::ReportSink sink;
    test::PromptRecorder prompts;
    reports::TRepGenric browser(reports::reportsBrowserData());
    const QStringList keys{"PrintRep429", "PrintRep432", "PrintRep444", "PrintRep453",
                           "PrintRep470"};
    // Each node is run twice. The second run has to find the tab already open, so ten runs leave
    // five tabs.
    for (const QString &key : keys)
        for (int i = 0; i < 2; ++i)
            browser.runNode(browser.findNode(key));
    QCOMPARE(browser.pages()->count(), 5);
    for (int i = 0; i < keys.size(); ++i) {
        // The tabs stand in the order in which they were first opened, so the index of the key is
        // also the index of the tab. The hint is the key in capitals, such as PRINTREP429.
        QCOMPARE(reports::TRepGenric::tabHint(browser.pages()->widget(i)), keys.at(i).toUpper());
        QVERIFY(browser.pages()->widget(i)->findChild<frames::criteria::CriteriaScreen *>());
    }
    QVERIFY2(prompts.texts().isEmpty(), qPrintable(joined(prompts)));
    QVERIFY(sink.jobs(QString()).isEmpty());
}

void tst_posreports::browserCashBook_data()
{
    QTest::addColumn<bool>("arabic");
    QTest::addColumn<QString>("title");
    QTest::newRow("english") << false << "POS Cash book";
    // Qt reads this literal as UTF-8, so the file has to stay saved in that encoding or the title
    // will not match.
    QTest::newRow("arabic") << true << "يومية صندوق نقاط البيع";
}

// A program that opened no station yet (the browser of a back office): the cash book's tab
// has its title and criteria, and OK prints the day's cash a till took, with the box balance.
void tst_posreports::browserCashBook()
{
    QFETCH(bool, arabic);
    QFETCH(QString, title);
    NV_POS_REPORTS_SERVER(server);
    // This case creates no StationOne on purpose. The check makes sure that no earlier case left a
    // terminal number behind, since with one set it would no longer test a program without a
    // station.
    QCOMPARE(access::CurrentPOSID(), short(0));
    db::Connection &c = server.database->connection();
    // A cash sale voucher of 69 at terminal 2 on 15 March, the day the criteria propose. Being the
    // only voucher listed for that day, it gives exactly "94=69" and a box of '69'.
    c.exec(QStringLiteral("INSERT INTO POS_Vouchers (POS_id, Trans_type, Trans_id, Store_id,"
                          " Trans_date, Debits, Credits, Pay_mode, Source_type, Source_id,"
                          " User_id, Deleted, Out_Of_Box) VALUES (2, 0, 94, 3, 20240315, 0, 69,"
                          " 0, 7, 95, 2, 0, 0)"));
    const auto remove = qScopeGuard([&c] {
        c.exec(QStringLiteral(
            "DELETE FROM POS_Vouchers WHERE POS_id = 2 AND Trans_type = 0 AND Trans_id = 94"));
    });
    // Must come before the browser is created, because the tab title and the template are expected
    // in the chosen language.
    m_setup.direction.set(arabic);
    test::ReportSink sink;
    test::PromptRecorder prompts;
    reports::TRepGenric browser(reports::reportsBrowserData());
    browser.runNode(browser.findNode(QStringLiteral("PrintRep470")));
    QCOMPARE(browser.pages()->count(), 1);
    QCOMPARE(browser.pages()->tabText(0).trimmed(), title);
    auto *screen = browser.pages()->widget(0)->findChild<frames::criteria::CriteriaScreen *>();
    QVERIFY(screen);
    QVERIFY(sink.jobs(QString()).isEmpty());
    // The cast is unchecked. It holds because the tab was opened by the node PrintRep470, whose
    // screen works on this model; another node here would need another type.
    auto &m = static_cast<TRep470Model &>(screen->model());
    QCOMPARE(m.dates.from, dateEditText(20240315));
    // Ticking is enough, because both the proposed date and the inserted voucher are of 15 March.
    m.dates.ticked = true;
    QVERIFY2(m.ok(), qPrintable(joined(prompts)));
    QCOMPARE(amounts(m.dbx(), "Trans_id", "Credits"), QStringList{"94=69"});
    QCOMPARE(m.lastChoice().variables.value(QStringLiteral("TotalAmount")),
             QStringLiteral("'69'"));
    QCOMPARE(templates(sink, QStringLiteral("preview")),
             QStringList{arabic ? QStringLiteral("470") : QStringLiteral("470_e")});
    QVERIFY(browser.grab().save(test::screenshotDir() + QStringLiteral("/Rep470_browser")
                                + (arabic ? QStringLiteral("_ar") : QStringLiteral("_en"))
                                + QStringLiteral(".png")));
}

// The command makes the window once and brings it forward afterwards.
void tst_posreports::commandWindow()
{
    NV_POS_REPORTS_SERVER(server);
    const auto count = [] {
        int n = 0;
        // The comparison adds 0 or 1. Hidden windows are not counted, so one that was closed but
        // not yet deleted does not disturb the result.
        for (QWidget *w : QApplication::topLevelWidgets())
            n += w->objectName() == u"Rep470" && w->isVisible();
        return n;
    };
    access::RunProc(QStringLiteral("PrintRep470"));
    access::RunProc(QStringLiteral("PrintRep470"));
    QCOMPARE(count(), 1);
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == u"Rep470")
            w->close();
    // The test function does not return to an event loop, so deletions asked for with deleteLater
    // would stay queued. They are carried out here, while the server object still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void tst_posreports::everyTemplatePrepares_data()
{
    test::addTemplateFileRows(
        {"429", "432", "432_tax", "444-1", "444-2", "453", "453_tax", "470", "468", "469"});
    // The receipt templates are added by hand because their English name ends in a bare "e",
    // 470_1e, where the others end in _e.
    QTest::newRow("470_1.fr3") << QStringLiteral("470_1.fr3");
    QTest::newRow("470_1e.fr3") << QStringLiteral("470_1e.fr3");
}

// Each template prepares on the fixture's rows, in its language, with nothing unknown to it.
void tst_posreports::everyTemplatePrepares()
{
    QFETCH(QString, file);
    NV_POS_REPORTS_SERVER(server);
    StationOne station;
    const bool english =
        file.contains(QLatin1String("_e")) || file.endsWith(QLatin1String("e.fr3"));
    m_setup.direction.set(!english);
    test::ReportSink sink;
    // Gives the report's name without its language: 432_tax_e.fr3 becomes 432_tax, and 444-1_e.fr3
    // becomes 444-1. 470_1e contains no _e and passes unchanged, so the next step cuts its last
    // letter to get 470_1.
    QString id = file.section(u'.', 0, 0).remove(QStringLiteral("_e"));
    if (id == u"470_1e")
        id.chop(1);
    report::Report rep;
    QMap<QString, QString> vars;
    const QString day = dateEditText(20240312);
    std::unique_ptr<reports::StockReportModel> model;
    // Holds addresses of data sets inside the model. They stay valid after std::move, because that
    // hands over the pointer and leaves the model where it is on the heap.
    QList<std::pair<QString, data::DataSet *>> sets;
    if (id == u"429") {
        auto m = std::make_unique<TRep429Model>();
        m->applyDefaults();
        m->setText(QStringLiteral("Storeid"), QStringLiteral("3"));
        sets = {{QStringLiteral("dbx"), &m->dbx()}};
        model = std::move(m);
    } else if (id.startsWith(QLatin1String("432"))) {
        auto m = std::make_unique<TRep432Model>();
        m->applyDefaults();
        m->setText(QStringLiteral("F1"), QStringLiteral("2 3"));
        m->setChecked(QStringLiteral("chTaxes"), id == u"432_tax");
        sets = {{QStringLiteral("dbx"), &m->dbx()}};
        model = std::move(m);
    } else if (id.startsWith(QLatin1String("444"))) {
        auto m = std::make_unique<TRep444Model>();
        m->applyDefaults();
        twelfthOfMarch(m->dates);
        m->setChecked(QStringLiteral("cDetailed"), id == u"444-2");
        sets = {{QStringLiteral("dbx"), &m->dbx()}, {QStringLiteral("dby"), &m->dby()}};
        model = std::move(m);
    } else if (id.startsWith(QLatin1String("453"))) {
        auto m = std::make_unique<TRep453Model>();
        m->applyDefaults();
        // Clears the default invoice box, so the return is among the rows and the template's link
        // to the original sale has data to work on.
        m->setChecked(QStringLiteral("C5"), false);
        m->setText(QStringLiteral("F1"), QStringLiteral("3"));
        m->setChecked(QStringLiteral("chTaxes"), id == u"453_tax");
        sets = {{QStringLiteral("dbx"), &m->dbx()}};
        model = std::move(m);
    } else if (id.startsWith(QLatin1String("470"))) {
        test::SettingsGuard guard;
        // Has to be set before printStation, which reads it to choose between the receipt and the
        // full page. The guard lives only inside this branch, so the print is made here too.
        shared::SetupData().UseReceiptinPOSEndOfDayRep = id == u"470_1";
        shared::SetupData().RecieptInfoinv.rWidth = 8;
        auto m = std::make_unique<TRep470Model>();
        m->applyDefaults();
        m->printStation(day, day);
        sets = {{QStringLiteral("dbx"), &m->dbx()}};
        model = std::move(m);
    }
    // Declared outside the branch that fills it, because the report keeps its address and still
    // reads the rows when it is prepared at the end.
    data::DataSet voucher;
    if (model) {
        // printStation has already made its choice in the 470 branch. Calling ok() as well would
        // replace it with the criteria window's choice; the other models have not run yet and need
        // the call.
        if (!model->lastChoice().output)
            QVERIFY(model->ok());
        vars = model->lastChoice().variables;
        for (const auto &[name, rows] : sets) {
            QVERIFY(rows->isActive());
            // A template prepared on no rows would hardly evaluate its row fields, and an unknown
            // field name could then go unnoticed.
            QVERIFY(rows->recordCount() > 0);
            rep.bindDataSet(name, rows);
        }
    } else {
        // The two voucher slips have no model here, so the query is run directly. One SQL text
        // serves both: type 3 fetches the deposit for 468 and type 4 the draw for 469, each number
        // 90 at station 1.
        QVERIFY(dataaccess::OpenQuery(
            voucher, QStringLiteral("check"),
            clientui::ScreenTexts::of(QStringLiteral("Rep468_POS_CashDeposit"))
                .sql(QStringLiteral("Voucher"), {{QStringLiteral("type"), id == u"468" ? 3 : 4},
                                                 {QStringLiteral("id"), 90},
                                                 {QStringLiteral("station"), 1}})));
        rep.bindDataSet(QStringLiteral("db"), &voucher);
    }
    // The program's name the loaders set.
    vars.insert(QStringLiteral("_AppName"), QStringLiteral("'Norvane'"));
    // The helper returns its complaint as text, and an empty string means the template was
    // prepared. A failing comparison thus shows the complaint itself.
    QCOMPARE(test::prepareShipped(rep, file, vars), QString());
}

// The four criteria screens as the browser opens them, the cash book's window and the station's
// receipt, both languages.
void tst_posreports::screenshots()
{
    NV_POS_REPORTS_SERVER(server);
    // The picture names hold the report and the language but not the engine, so a second engine
    // would only overwrite the same files.
    if (test::currentEngine() != db::Engine::SQLite)
        QSKIP("one set of pictures");
    StationOne station;
    test::SettingsGuard guard;
    test::ReportSink sink;
    for (const bool arabic : {false, true}) {
        // Set before the browser and the window are created, so that both are laid out in this
        // pass's language.
        m_setup.direction.set(arabic);
        const QString lang = arabic ? QStringLiteral("_ar") : QStringLiteral("_en");
        reports::TRepGenric browser(reports::reportsBrowserData());
        browser.resize(1366, 768);
        browser.show();
        for (const char *key : {"PrintRep429", "PrintRep432", "PrintRep444", "PrintRep453"}) {
            browser.runNode(browser.findNode(QString::fromLatin1(key)));
            // Lets the new tab be laid out and painted; grabbing straight after opening could
            // catch an unfinished screen.
            QCoreApplication::processEvents();
            QVERIFY(browser.grab().save(
                test::screenshotDir() + QStringLiteral("/Rep") + QString::fromLatin1(key).mid(8)
                + QStringLiteral("_screen") + lang + QStringLiteral(".png")));
        }
        reports::OpenRep470Window();
        QWidget *window = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == u"Rep470" && w->isVisible())
                window = w;
        QVERIFY(window);
        window->resize(520, 260);
        QCoreApplication::processEvents();
        QVERIFY(window->grab().save(test::screenshotDir() + QStringLiteral("/Rep470_window") + lang
                                    + QStringLiteral(".png")));
        // Closed in each pass so that the next one opens a new window in its own language and does
        // not bring this one forward.
        window->close();
        shared::SetupData().UseReceiptinPOSEndOfDayRep = true;
        shared::SetupData().RecieptInfoinv.rWidth = 8;
        const QString day = dateEditText(20240312);
        printing::PrintPOSCashBook(day, day);
        // The sink names the file after the template and a running number. Each language uses its
        // own receipt template, so both passes look for number 1: 470_1e-1.pdf, then 470_1-1.pdf.
        const QString pdf =
            sink.path()
            + (arabic ? QStringLiteral("/470_1-1.pdf") : QStringLiteral("/470_1e-1.pdf"));
        QVERIFY2(QFile::exists(pdf), qPrintable(pdf));
        QVERIFY(test::renderFirstPage(pdf, QStringLiteral("Rep470_1_receipt") + lang));
    }
    // Deletes the closed windows now, while the settings, the sink and the server still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_setup.direction.set(false);
}

} // namespace posreports_test

// The test class with Q_OBJECT is defined in this source file and not in a header, so the moc
// output has to be included after it. Without that include the class's meta-object code would be
// missing at link time.
NV_TEST_MAIN(posreports_test::tst_posreports)
#include "tst_posreports.moc"
