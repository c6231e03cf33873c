// A document's rules object on the receiving voucher, on a real server on both engines: the
// frame calls its steps in the order of a save, each model has rules of its own, and a refusal
// from a rules step inside a save leaves nothing of that save behind, a header saved by a line's
// step included.
#include "client/frames/document/DocModel.h"
#include "client/stock/vouchers/StockIn.h"
#include "library/components/core/Exceptions.h"
#include "tests/stock-common/StockSeed.h"
#include "tests/support/SharedServers.h"
#include "tests/support/TestMain.h"

#include <QtTest>

#include <optional>

namespace documentrules_test {

using namespace norvane;
using namespace norvane::stock;

namespace {

const QString Item = QStringLiteral("AB-12X");

// Rules that write down each step the frame calls and refuse the step named in refuseAt; the
// frame's own steps (line checks, postings) still run through the defaults.
class RecordingRules : public frames::document::DocumentRules
{
public:
    explicit RecordingRules(frames::document::DocModel &) {}

    QStringList steps;
    QString refuseAt;
    // Set: lineSaved saves the header with this total. Each header posting notes whether the
    // saved line's row was waiting to be stored with the header.
    std::optional<Currency> headerTotal;
    QList<bool> rowWaitedForHeader;

    void newHeader(frames::document::DocModel &) override { note("newHeader"); }
    void beforeHeaderPost(frames::document::DocModel &) override { note("beforeHeaderPost"); }
    void checkHeader(frames::document::DocModel &) override { note("checkHeader"); }
    void postHeader(frames::document::DocModel &doc) override
    {
        note("postHeader");
        rowWaitedForHeader << doc.lineApplyPending();
        frames::document::DocumentRules::postHeader(doc);
    }
    void afterHeaderPost(frames::document::DocModel &) override { note("afterHeaderPost"); }
    void lineInserting(frames::document::DocModel &) override { note("lineInserting"); }
    void lineDefaults(frames::document::DocModel &) override { note("lineDefaults"); }
    void lineInserted(frames::document::DocModel &) override { note("lineInserted"); }
    void checkLine(frames::document::DocModel &doc) override
    {
        note("checkLine");
        frames::document::DocumentRules::checkLine(doc);
    }
    void postLine(frames::document::DocModel &doc) override
    {
        frames::document::DocumentRules::postLine(doc);
        note("postLine");
    }
    void lineSaved(frames::document::DocModel &doc) override
    {
        frames::document::DocumentRules::lineSaved(doc);
        if (headerTotal) {
            // The header's total, saved as the saves of documents with totals do.
            doc.db1.edit();
            doc.db1.fieldByName(u"Items_cost")->setAsCurrency(*headerTotal);
            doc.db1.post();
        }
        note("lineSaved");
    }
    void lineDeleting(frames::document::DocModel &) override { note("lineDeleting"); }
    void unpostLine(frames::document::DocModel &doc) override
    {
        frames::document::DocumentRules::unpostLine(doc);
        note("unpostLine");
    }
    void lineRemoved(frames::document::DocModel &doc) override
    {
        frames::document::DocumentRules::lineRemoved(doc);
        note("lineRemoved");
    }
    void afterLineDelete(frames::document::DocModel &) override { note("afterLineDelete"); }

private:
    void note(const char *step)
    {
        steps << QLatin1String(step);
        if (refuseAt == QLatin1String(step))
            throw n47::Exception(QStringLiteral("refused at ") + refuseAt);
    }
};

using RecordedDoc = frames::document::RuledDocModel<RecordingRules>;

// A saved voucher of store 1 and the steps its header save took.
QStringList openWithHeader(RecordedDoc &doc)
{
    if (!doc.open())
        return {QStringLiteral("not opened")};
    doc.db1.fieldByName(u"Store_id")->setAsInteger(1);
    doc.db1.post();
    return std::exchange(doc.rules.steps, {});
}

} // namespace

class tst_documentrules : public QObject
{
    Q_OBJECT
    // One server per engine; what the cases write is put back before each case.
    norvane::test::SharedServers<norvane::test::StockScreenServer> m_servers{
        norvane::test::securityDatabase(), norvane::test::stockScreenTables()};

private slots:
    void initTestCase_data() { test::addEngineRows(); }
    void cleanupTestCase() { m_servers.clear(); }

    // Header save, line save and line deletion call the rules' steps in the frame's order.
    void stepsInOrder()
    {
        NV_SHARED_SERVER(server, m_servers);
        server.seedStockSamples();
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        RecordedDoc doc(StockInType(), 0);
        QCOMPARE(openWithHeader(doc), (QStringList{"newHeader", "beforeHeaderPost", "checkHeader",
                                                   "postHeader", "afterHeaderPost"}));

        QVERIFY(test::saveLine(doc, Item, 1, 3));
        QCOMPARE(doc.rules.steps, (QStringList{"lineInserting", "lineDefaults", "lineInserted",
                                               "checkLine", "postLine", "lineSaved"}));
        QCOMPARE(server.stockRow(1, Item), test::moneys({3, 0}));

        doc.rules.steps.clear();
        doc.db2.deleteRecord();
        QCOMPARE(doc.rules.steps,
                 (QStringList{"lineDeleting", "unpostLine", "lineRemoved", "afterLineDelete"}));
        QCOMPARE(server.count(QStringLiteral("Trans_b")), 0);
        QCOMPARE(server.stockRow(1, Item), test::moneys({0, 0}));
        QVERIFY2(prompts.boxTexts().isEmpty(), qPrintable(prompts.texts().join(u'|')));
    }

    // A model made from a type has its own rules object, which keeps its own state.
    void rulesPerModel()
    {
        NV_SHARED_SERVER(server, m_servers);
        server.seedStockSamples();
        auto session = server.adminSession();
        RecordedDoc first(StockInType(), 0);
        RecordedDoc second(StockInType(), 0);
        QVERIFY(&first.rules != &second.rules);
        QVERIFY(first.open());
        QCOMPARE(first.rules.steps, QStringList{"newHeader"});
        QVERIFY(second.rules.steps.isEmpty());
    }

    // A refusal of a rules step inside the save's transaction rolls back the whole save: the
    // line's row, its stock and the steps before it; the refusal's text is shown.
    void refusalRollsBack_data()
    {
        QTest::addColumn<QString>("step");
        QTest::newRow("before the row is applied") << QStringLiteral("postLine");
        QTest::newRow("after the row is applied") << QStringLiteral("lineSaved");
    }
    void refusalRollsBack()
    {
        QFETCH(QString, step);
        NV_SHARED_SERVER(server, m_servers);
        server.seedStockSamples();
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        RecordedDoc doc(StockInType(), 0);
        openWithHeader(doc);
        QVERIFY(test::saveLine(doc, Item, 1, 2));

        doc.rules.refuseAt = step;
        // Refused before the apply the line stays in edit; after it the lines are read again.
        test::saveLine(doc, Item, 1, 5);
        QCOMPARE(prompts.boxTexts().value(0), QStringLiteral("refused at ") + step);
        QCOMPARE(server.count(QStringLiteral("Trans_b")), 1);
        QCOMPARE(server.stockRow(1, Item), test::moneys({2, 0}));

        // Nothing is held open: the next save goes through whole.
        doc.rules.refuseAt.clear();
        doc.db2.cancel();
        QVERIFY(test::saveLine(doc, Item, 1, 4));
        QCOMPARE(server.count(QStringLiteral("Trans_b")), 2);
        QCOMPARE(server.stockRow(1, Item), test::moneys({6, 0}));
    }

    // A header saved by a line's saved step (its total) is a step of the line's save: the line
    // and the header are stored together or not at all. A row that goes with the header's
    // apply is not stored yet while the header is posted.
    void headerSavedWithLine_data()
    {
        QTest::addColumn<bool>("rowWithHeader");
        QTest::addColumn<QString>("refuseAt");
        QTest::newRow("row applied first") << false << QString();
        QTest::newRow("row applied first, refused after the header")
            << false << QStringLiteral("lineSaved");
        QTest::newRow("row with the header") << true << QString();
        QTest::newRow("row with the header, refused after it")
            << true << QStringLiteral("lineSaved");
    }
    void headerSavedWithLine()
    {
        QFETCH(bool, rowWithHeader);
        QFETCH(QString, refuseAt);
        NV_SHARED_SERVER(server, m_servers);
        server.seedStockSamples();
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        frames::document::DocType type = StockInType();
        type.lineAppliesWithHeader = rowWithHeader;
        type.reopenLinesAfterHeaderSave = false;
        RecordedDoc doc(type, 0);
        QVERIFY(doc.open());
        doc.db1.fieldByName(u"Store_id")->setAsInteger(1);
        doc.db1.fieldByName(u"Items_cost")->setAsCurrency(Currency()); // as the server keeps it
        doc.db1.post();
        const int transId = doc.currentTransId();
        const auto headerTotal = [&] {
            return server.db.connection()
                .query(QStringLiteral("SELECT Items_cost FROM Trans_a WHERE Trans_id = ?"),
                       {transId})
                .money(0, 0);
        };
        doc.rules.rowWaitedForHeader.clear();
        doc.rules.headerTotal = test::money(7);
        doc.rules.refuseAt = refuseAt;

        test::saveLine(doc, Item, 1, 3);
        QCOMPARE(doc.rules.rowWaitedForHeader, QList<bool>{rowWithHeader});
        if (refuseAt.isEmpty()) {
            QVERIFY2(prompts.boxTexts().isEmpty(), qPrintable(prompts.texts().join(u'|')));
            QCOMPARE(server.count(QStringLiteral("Trans_b")), 1);
            QCOMPARE(server.stockRow(1, Item), test::moneys({3, 0}));
            QCOMPARE(headerTotal(), test::money(7));
            return;
        }
        QCOMPARE(prompts.boxTexts().value(0), QStringLiteral("refused at ") + refuseAt);
        QCOMPARE(server.count(QStringLiteral("Trans_b")), 0);
        QVERIFY(server.stockRow(1, Item).isEmpty()); // no stock row was ever made
        QCOMPARE(headerTotal(), Currency());
        QVERIFY(doc.db1.state() == data::DataSetState::Browse);
        // The screen shows the header the server holds, and the next line saves on it.
        QCOMPARE(doc.currentTransId(), transId);
        QCOMPARE(doc.db1.fieldByName(u"Items_cost")->asCurrency(), Currency());
        doc.rules.refuseAt.clear();
        doc.rules.headerTotal = test::money(9);
        prompts.clear();
        test::saveLine(doc, Item, 1, 4);
        QVERIFY2(prompts.boxTexts().isEmpty(), qPrintable(prompts.texts().join(u'|')));
        QCOMPARE(server.count(QStringLiteral("Trans_b")), 1);
        QCOMPARE(headerTotal(), test::money(9));
    }
};

} // namespace documentrules_test

NV_TEST_MAIN(documentrules_test::tst_documentrules)
#include "tst_documentrules.moc"
