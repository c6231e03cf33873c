// The frame of print procedures on a real server, both engines: the three ways of answering a
// refused right, the lines printed under their own header, and fields computed per line.
#include "client/foundation/printing/PrintProcedure.h"
#include "tests/reports/ReportSeed.h"
#include "tests/support/TestMain.h"

#include <QtTest>

namespace printprocedure_test {

using namespace norvane;
using printing::PrintProcedure;
using printing::PrintRights;

namespace {

// The procedure, the grant and the DELETE that undoes it must all use this same name, or the
// refusal would fall on another right.
const QString Unit = QStringLiteral("Rep409_ReceivingVoucher");

// A document template: each header with its number and type, its lines under it.
void writeTemplate(const QString &id)
{
    // The file closes when f goes out of scope, so the template is fully on disk before the caller
    // prints it by this id.
    QFile f(n47::ReportPath() + id + QStringLiteral(".fr3"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Lines is nested inside Header, so the db2 lines print under each db1 record. The display
    // format turns an amount of 108 into "108.00".
    f.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<report>
 <page name="Page1">
  <band kind="MasterData" name="Header" dataSet="db1" height="20">
   <text name="HeadType" left="0" top="0" width="100" height="18" text="[db1.Trans_type]"/>
   <band kind="DetailData" name="Lines" dataSet="db2" height="18">
    <text name="LineItem" left="100" top="0" width="100" height="18" text="[db2.Item_id]"/>
    <text name="LineAmount" left="200" top="0" width="100" height="18" text="[db2.Amount]" displayFormat="#,##0.00"/>
   </band>
  </band>
 </page>
</report>
)");
}

// The texts of the job's objects, as "name=text", in printing order.
QStringList printed(const QJsonObject &job)
{
    // Pages are flattened into one list, so a page break does not change the result. A job without
    // pages or items gives an empty list.
    QStringList out;
    for (const QJsonValue &page : job.value(QStringLiteral("pages")).toArray())
        for (const QJsonValue &v : page.toObject().value(QStringLiteral("items")).toArray()) {
            const QJsonObject o = v.toObject();
            out << o.value(QStringLiteral("name")).toString() + u'='
                       + o.value(QStringLiteral("text")).toString();
        }
    return out;
}

} // namespace

class tst_printprocedure : public QObject
{
    Q_OBJECT

private slots:
    // Rows added here are global data: each test function runs once per engine row, and
    // refusedRight runs its own three rows for each of them.
    void initTestCase_data() { test::addEngineRows(); }
    void initTestCase() { test::initUiTest(m_home); }
    void cleanupTestCase() { test::reportServers().clear(); }

    void refusedRight_data();
    void refusedRight();
    void linesUnderTheirHeader();

private:
    test::TestHome m_home;
};

void tst_printprocedure::refusedRight_data()
{
    // The enum travels as an int and is cast back to PrintRights in the test body.
    QTest::addColumn<int>("rights");
    QTest::addColumn<QStringList>("boxes");
    const QStringList refusal{QStringLiteral("You do not have permission to do this task")};
    QTest::newRow("silent") << int(PrintRights::Silent) << QStringList();
    QTest::newRow("refusal") << int(PrintRights::Refusal) << refusal;
    // Raise is expected to show the same single box as Refusal; only Silent shows none.
    QTest::newRow("raise") << int(PrintRights::Raise) << refusal;
}

void tst_printprocedure::refusedRight()
{
    QFETCH(int, rights);
    QFETCH(QStringList, boxes);
    NV_REPORT_SERVER(server);
    test::PromptRecorder prompts;
    {
        // Before the right is changed the procedure must be allowed, which proves that the later
        // refusal comes from the grant.
        PrintProcedure p(Unit, PrintRights(rights));
        QVERIFY(p.allowed());
    }
    server.server->grantScreen(2, Unit, false, true, true, true);
    server.session().reloadRights();
    // The guard also runs when a failed check returns early, so the refused right does not leak
    // into the following rows or tests. The reload is needed again after the DELETE so the session
    // drops the refusal.
    const auto restore = qScopeGuard([&] {
        server.database->connection().exec(
            QStringLiteral("DELETE FROM secUsersList WHERE Sec_name = ?"), {Unit});
        server.session().reloadRights();
    });
    PrintProcedure p(Unit, PrintRights(rights));
    QVERIFY(!p.allowed());
    // The recorder has been listening since before the allowed procedure, so an exact match also
    // shows that one prompted nothing.
    QCOMPARE(prompts.texts(), boxes);
}

// Two documents with the same number: each header prints its own lines, with the amount each
// line computes.
void tst_printprocedure::linesUnderTheirHeader()
{
    NV_REPORT_SERVER(server);
    writeTemplate(QStringLiteral("9409"));
    test::ReportSink sink;
    test::PromptRecorder prompts;
    PrintProcedure p(Unit, PrintRights::Silent);
    QVERIFY(p.allowed());
    // Amount is not in the query; it is worked out from the Qty and Cost of the line passed in,
    // and the template reads it as db2.Amount.
    p.addLineField(QStringLiteral("Amount"), data::FieldType::Currency, [](data::DataSet &l) {
        return QVariant::fromValue(l.fieldByName(u"Qty")->asCurrency()
                                   * l.fieldByName(u"Cost")->asCurrency());
    });
    // Both headers have number 1, so the link needs the type as well: by number alone, the lines
    // of types 1 and 8 would mix. The Order By clauses fix the order the final comparison relies
    // on.
    QVERIFY(
        p.open(QStringLiteral("Select Trans_type, Trans_ID From Trans_a Where Store_id = 1"
                              " And Trans_ID = 1 And Trans_type In (1, 8) Order By Trans_type"),
               QStringLiteral("Select Trans_type, Trans_id, Row_id, Item_id, Qty, Cost From"
                              " Trans_b Where Store_id = 1 And Trans_id = 1 And Trans_type"
                              " In (1, 8) Order By Trans_type, Row_id"),
               QStringLiteral("Trans_type;Trans_id")));
    QString seen;
    p.print(QStringLiteral("9409"), [&](report::Report &r) {
        seen = r.variable(QStringLiteral("_FirmName"));
        r.setVariableText(QStringLiteral("Extra"), QStringLiteral("x"));
    });
    // Text here proves both that the callback ran and that _FirmName was already filled by then.
    QVERIFY(!seen.isEmpty());
    QVERIFY2(prompts.texts().isEmpty(), qPrintable(prompts.texts().join(u'\n')));
    const QList<QJsonObject> jobs = sink.jobs(QStringLiteral("preview"));
    // Checked before first(), which must not be called on an empty list.
    QCOMPARE(jobs.size(), 1);
    // Type 1 has three lines and type 8 one. A100 stands under both with different amounts, 108.00
    // and 27.00, so a line under the wrong header would show.
    QCOMPARE(printed(jobs.first()),
             (QStringList{"HeadType=1", "LineItem=A100", "LineAmount=108.00", "LineItem=B200",
                          "LineAmount=160.00", "LineItem=C300", "LineAmount=5.00", "HeadType=8",
                          "LineItem=A100", "LineAmount=27.00"}));
}

} // namespace printprocedure_test

NV_TEST_MAIN(printprocedure_test::tst_printprocedure)
#include "tst_printprocedure.moc"
