// The keyboard till's ticket model on a real server on both engines, as the cashier of station
// S1 (this machine) on 2024-03-14: opening and the one empty ticket of the day, numbers shared
// by every station, the store picked once, the header's totals, discounts and refusals, the
// edit guards, the finds, the list of the station's newest tickets, deletion and closing; and
// the window in both languages.
#include "client/foundation/access/Hooks.h"
#include "client/foundation/stations/POSStation.h"
#include "client/frames/picker/Picker.h"
#include "client/pos/PosInvoice.h"
#include "client/pos/PosTicketModel.h"
#include "common/remote/RemoteTable.h"
#include "common/settings/SetupRecord.h"
#include "library/components/widgets/Tk47Choices.h"
#include "library/generations/data/grid/SkinnedDbButtons.h"
#include "tests/pos/PosSeed.h"
#include "tests/support/TestMain.h"

#include <QtTest>

#include <thread>

namespace posticket_test {

using namespace norvane;
using namespace norvane::pos;
using data::DataSetState;

namespace {

Currency money(double v)
{
    return Currency::fromDouble(v);
}

QVariant m(double v)
{
    return QVariant::fromValue(money(v));
}

// A stored ticket of station 1 with one line, its amounts as given.
void seedTicket(test::PosServer &s, int transId, double items, double extra, double discA,
                double cash = 0, const QString &remarks = QString())
{
    s.addTicket(1, transId, 20240313, 7, remarks);
    s.addTicketLine(1, transId);
    s.db.connection().exec(QStringLiteral("UPDATE Trans_pos_a SET Items_cost = ?, Extra_cost = ?,"
                                          " Disc_a = ?, Amount_Cash = ?, TaxPercent = 15 WHERE"
                                          " Trans_id = ? AND Trans_type = 7"),
                           {items, extra, discA, cash, transId});
}

// Edits the header with one field changed and saves it; answers whether it was saved.
bool save(PosTicketModel &t, const char *field, double value)
{
    try {
        if (t.doc.db1.state() == DataSetState::Browse)
            t.doc.db1.edit();
        t.doc.db1.fieldByName(QString::fromLatin1(field))->setAsCurrency(money(value));
        t.doc.db1.post();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

bool canEdit(PosTicketModel &t)
{
    try {
        t.doc.db1.edit();
        t.doc.db1.cancel();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

QString findText(test::PosServer &s, const QString &remarks, const QString &typed)
{
    s.db.connection().exec(QStringLiteral("DELETE FROM Trans_pos_a"));
    int id = 0;
    for (const QString &r : remarks.split(u'|'))
        seedTicket(s, ++id, 10, 0, 0, 0, r);
    PosTicketModel t(PosScreen::Keyboard, 1);
    if (!t.open())
        return QStringLiteral("not opened");
    if (!t.rules.findByCustomer(typed))
        return QString();
    return t.doc.db1.fieldByName(u"Remarks")->asString();
}

} // namespace

class tst_posticket : public QObject
{
    Q_OBJECT
    test::SharedServers<test::PosServer> m_servers{test::securityDatabase(), test::posTables()};

private slots:
    void initTestCase_data() { test::addEngineRows(); }
    void cleanupTestCase() { m_servers.clear(); }
    void cleanup() { access::CurrentPOSID() = 0; }

    // A new ticket is saved at once with its number; opening again shows it, as the day's
    // empty ticket, instead of a second one.
    void openingSavesOneEmptyTicket()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        QVERIFY(access::EnsurePOSStation());
        QCOMPARE(int(access::CurrentPOSID()), 1);
        test::PromptRecorder prompts;
        {
            PosTicketModel t;
            QVERIFY(t.open());
            QCOMPARE(t.doc.db1.state(), DataSetState::Browse);
            QCOMPARE(t.doc.currentTransId(), 1);
            QCOMPARE(t.rules.POS_Cri, QStringLiteral("(POS_ID=1)"));
        }
        QCOMPARE(test::firstRow(server, "SELECT Store_id, Trans_type, Cashier_id, Trans_id,"
                                        " Trans_date, User_id, TaxPercent, Deleted FROM"
                                        " Trans_pos_a"),
                 (QVariantList{1, 7, 1, 1, 20240314, 2, 15.0, 0}));
        QCOMPARE(test::firstRow(server, "SELECT Is_active FROM POS WHERE POS_id = 1"),
                 QVariantList{0});
        PosTicketModel again;
        QVERIFY(again.open());
        QCOMPARE(again.doc.currentTransId(), 1);
        again.rules.addTicket();
        QCOMPARE(again.doc.currentTransId(), 1);
        QCOMPARE(server.count(QStringLiteral("Trans_pos_a")), 1);
        QCOMPARE(prompts.texts(), QStringList());
    }

    // Numbers run over every station: after station 2's ticket 2, station 1's next is 3.
    void numbersSharedByStations()
    {
        NV_SHARED_SERVER(server, m_servers);
        server.addTicket(2, 2);
        auto session = server.adminSession();
        access::CurrentPOSID() = 1;
        PosTicketModel t;
        QVERIFY(t.open());
        QCOMPARE(t.doc.currentTransId(), 3);
        QCOMPARE(server.count(QStringLiteral("Trans_pos_a"),
                              QStringLiteral("Cashier_id = 1 AND Trans_id = 3")),
                 1);
    }

    // Two stations take numbers at once, each inside its save's transaction, 20 times over:
    // no number is given twice.
    void concurrentNumbers()
    {
        NV_SHARED_SERVER(server, m_servers);
        const auto enc = [](const QString &text) {
            return remote::EncodeArgument(remote::Encoding::E, text);
        };
        std::atomic<int> failures{0};
        auto station = [&](int posId) {
            auto client = server.loggedIn(QStringLiteral("admin"), test::AdminPassword);
            for (int i = 0; i < 20; ++i) {
                try {
                    client->call("TMethodAdmin", "BeginTrans");
                    const int id = client
                                       ->call("TMethodAdmin", "Get_Next_ID",
                                              {enc(QStringLiteral("Trans_pos_a")),
                                               enc(QStringLiteral("Trans_id")),
                                               enc(QStringLiteral("(Trans_type=7)"))})
                                       .last()
                                       .toInt32();
                    const QString insert =
                        QStringLiteral("INSERT INTO Trans_pos_a (Store_id, Trans_type, Cashier_id,"
                                       " Trans_id, Trans_date, Deleted, Posted) VALUES (1, 7, %1,"
                                       " %2, 20240314, 0, 0)")
                            .arg(posId)
                            .arg(id);
                    client->call("TMethodAdmin", "Exec",
                                 {remote::EncodeArgument(remote::Encoding::UE, insert)});
                    client->call("TMethodAdmin", "CommitTrans");
                } catch (const std::exception &) {
                    ++failures;
                }
            }
        };
        std::thread one(station, 1), two(station, 2);
        one.join();
        two.join();
        QCOMPARE(failures.load(), 0);
        QCOMPARE(server.count(QStringLiteral("Trans_pos_a")), 40);
        QCOMPARE(test::firstRow(server, "SELECT COUNT(DISTINCT Trans_id) FROM Trans_pos_a"),
                 QVariantList{40});
    }

    // Without a default store the cashier picks one, which becomes his default; a cancelled
    // pick leaves the ticket unsaved, and saving it is refused (121) with nothing stored.
    void storePickedOnce_data()
    {
        QTest::addColumn<bool>("picked");
        QTest::newRow("picked") << true;
        QTest::newRow("cancelled") << false;
    }
    void storePickedOnce()
    {
        QFETCH(bool, picked);
        NV_SHARED_SERVER(server, m_servers);
        server.db.connection().exec(QStringLiteral(
            "UPDATE Settings SET Setting_value = 'False' WHERE Setting_name = 'USEDEFAULTSTORE'"
            " AND User_ID = 2"));
        server.db.connection().exec(
            QStringLiteral("DELETE FROM Settings WHERE Setting_name = 'DSTORENO'"));
        auto session = server.adminSession();
        QVERIFY(!shared::SetupData().UseDefaultStore);
        access::CurrentPOSID() = 1;
        frames::picker::ScopedPickerAnswers answers;
        if (picked)
            answers.push({{QStringLiteral("Store_id"), 1}});
        else
            answers.pushCancel();
        access::registerPickStore([] {
            const auto a = frames::picker::ScriptedPick(QStringLiteral("FormSelectStore"), {});
            return short(a && *a ? (*a)->value(QStringLiteral("Store_id")).toInt() : 0);
        });
        const auto unregister = qScopeGuard([] { access::registerPickStore({}); });
        test::PromptRecorder prompts;
        PosTicketModel t;
        QVERIFY(t.open());
        QCOMPARE(answers.calls().size(), 1);
        const QString settings = QStringLiteral(
            "SELECT Setting_value FROM Settings WHERE User_ID = 2 AND Setting_name = '%1'");
        if (!picked) {
            QCOMPARE(t.doc.db1.state(), DataSetState::Insert);
            QVERIFY_THROWS_EXCEPTION(std::exception, t.doc.db1.post());
            QCOMPARE(prompts.boxTexts(), QStringList{t.rules.msg(PosMsg::BadStore)});
            QCOMPARE(server.count(QStringLiteral("Trans_pos_a")), 0);
            QCOMPARE(test::firstRow(server, settings.arg("USEDEFAULTSTORE")),
                     QVariantList{"False"});
            return;
        }
        QCOMPARE(t.doc.currentTransId(), 1);
        QCOMPARE(test::firstRow(server, "SELECT Store_id FROM Trans_pos_a"), QVariantList{1});
        QCOMPARE(test::firstRow(server, settings.arg("USEDEFAULTSTORE")), QVariantList{"True"});
        QCOMPARE(test::firstRow(server, settings.arg("DSTORENO")), QVariantList{"1"});
        // The next ticket (the first has a line now) takes the store without asking.
        server.addTicketLine(1, 1);
        t.doc.refresh();
        t.rules.addTicket();
        QCOMPARE(t.doc.currentTransId(), 2);
        QCOMPARE(answers.calls().size(), 1);
        QCOMPARE(prompts.texts(), QStringList());
    }

    // Saving works out VAT and net due on the ticket's rate without rounding; the remainder
    // follows the payments.
    void totals()
    {
        NV_SHARED_SERVER(server, m_servers);
        seedTicket(server, 5, 100, 5, 10);
        auto session = server.adminSession();
        access::CurrentPOSID() = 1;
        PosTicketModel t(PosScreen::Keyboard, 5);
        QVERIFY(t.open());
        QCOMPARE(t.doc.currentTransId(), 5);
        QVERIFY(save(t, "Extra_cost", 5));
        QCOMPARE(test::firstRow(server, "SELECT TaxAmount, Net_cost FROM Trans_pos_a WHERE"
                                        " Trans_id = 5"),
                 (QVariantList{14.25, m(109.25)}));
        QCOMPARE(t.doc.db1.fieldByName(u"Gross2")->asCurrency(), money(95));
        t.doc.db1.edit();
        t.doc.db1.fieldByName(u"Amount_Cash")->setAsCurrency(money(50));
        QCOMPARE(t.doc.db1.fieldByName(u"Remainder")->asCurrency(), money(59.25));
        // A negative extra cost is saved as none, and the VAT follows.
        t.doc.db1.fieldByName(u"Extra_cost")->setAsCurrency(money(-5));
        t.doc.db1.post();
        QCOMPARE(test::firstRow(server, "SELECT Extra_cost, TaxAmount, Net_cost FROM Trans_pos_a"
                                        " WHERE Trans_id = 5"),
                 (QVariantList{m(0), 13.5, m(103.5)}));
    }

    // The discount pair: the percentage gives the amount and the amount the percentage.
    void discountPair_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("other");
        QTest::addColumn<double>("expected");
        QTest::newRow("percent") << "Disc_b" << 10.0 << "Disc_a" << 25.0;
        QTest::newRow("amount") << "Disc_a" << 25.0 << "Disc_b" << 10.0;
    }
    void discountPair()
    {
        QFETCH(QString, typed);
        QFETCH(double, value);
        QFETCH(QString, other);
        NV_SHARED_SERVER(server, m_servers);
        seedTicket(server, 5, 250, 0, 0);
        auto session = server.adminSession();
        access::CurrentPOSID() = 1;
        PosTicketModel t(PosScreen::Keyboard, 5);
        QVERIFY(t.open());
        t.doc.db1.edit();
        t.doc.db1.fieldByName(typed)->setAsCurrency(money(value));
        QTEST(t.doc.db1.fieldByName(other)->asCurrency().toDouble(), "expected");
    }

    // Without items a ticket takes no percentage and no amount above 1 (message 10); the
    // refusal clears the percentage and the net due and stores nothing.
    void discountWithoutItems_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("saved");
        QTest::newRow("percent 5") << "Disc_b" << 5.0 << false;
        QTest::newRow("amount 1") << "Disc_a" << 1.0 << true;
        QTest::newRow("amount 1.5") << "Disc_a" << 1.5 << false;
    }
    void discountWithoutItems()
    {
        QFETCH(QString, field);
        QFETCH(double, value);
        QFETCH(bool, saved);
        NV_SHARED_SERVER(server, m_servers);
        seedTicket(server, 5, 0, 0, 0);
        auto session = server.adminSession();
        access::CurrentPOSID() = 1;
        PosTicketModel t(PosScreen::Keyboard, 5);
        QVERIFY(t.open());
        test::PromptRecorder prompts;
        const QString stored =
            test::tableText(server, QStringLiteral("SELECT * FROM Trans_pos_a"));
        QCOMPARE(save(t, field.toLatin1().constData(), value), saved);
        if (saved) {
            QVERIFY(prompts.requests.isEmpty());
            return;
        }
        QCOMPARE(prompts.boxTexts(), QStringList{t.rules.msg(PosMsg::BadDiscount)});
        QCOMPARE(t.doc.db1.fieldByName(u"Disc_b")->asCurrency(), Currency());
        QCOMPARE(t.doc.db1.fieldByName(u"Net_cost")->asCurrency(), Currency());
        QCOMPARE(test::tableText(server, QStringLiteral("SELECT * FROM Trans_pos_a")), stored);
    }

    // A fully paid ticket, and one a live return points to, refuse header edits (18); a part
    // paid one takes them; a user without the Edit right is refused on a ticket from before.
    void editGuards_data()
    {
        QTest::addColumn<double>("cash");
        QTest::addColumn<bool>("returned");
        QTest::addColumn<bool>("seller");
        QTest::addColumn<QString>("refusal");
        const QString paid = QStringLiteral(
            "Some payments or some items has been rejected. Can't delete or edit .");
        QTest::newRow("paid") << 109.25 << false << false << paid;
        QTest::newRow("part paid") << 50.0 << false << false << QString();
        QTest::newRow("returned") << 50.0 << true << false << paid;
        QTest::newRow("deleted return") << 50.0 << false << false << QString();
        QTest::newRow("no Edit right")
            << 0.0 << false << true << QStringLiteral("Sorry, you are not permitted to edit.");
    }
    void editGuards()
    {
        QFETCH(double, cash);
        QFETCH(bool, returned);
        QFETCH(bool, seller);
        QFETCH(QString, refusal);
        NV_SHARED_SERVER(server, m_servers);
        seedTicket(server, 5, 100, 5, 10, cash);
        server.db.connection().exec(
            QStringLiteral("UPDATE Trans_pos_a SET Net_cost = 109.25, TaxAmount = 14.25"));
        if (QByteArray(QTest::currentDataTag()).contains("return")) {
            server.addTicket(1, 1, 20240314, 8);
            server.db.connection().exec(
                QStringLiteral("UPDATE Trans_pos_a SET Rej_Trans_id = 5, Rej_Store_id = 1,"
                               " Rej_Cashier_id = 1, Rej_Trans_type = 7, Deleted = ? WHERE"
                               " Trans_type = 8"),
                {returned ? 0 : 1});
        }
        auto session = seller ? server.sellerSession() : server.adminSession();
        access::CurrentPOSID() = 1;
        PosTicketModel t(PosScreen::Keyboard, 5);
        QVERIFY(t.open());
        test::PromptRecorder prompts;
        QCOMPARE(canEdit(t), refusal.isEmpty());
        QCOMPARE(prompts.boxTexts(), refusal.isEmpty() ? QStringList() : QStringList{refusal});
    }

    // Finds reach this station's tickets on the server: by number, by date and by the
    // customer in the remarks ("*" any text, "%" and "_" themselves, case ignored).
    void findByCustomer_data()
    {
        QTest::addColumn<QString>("remarks");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("found");
        QTest::newRow("beginning") << "Bob|Ali Hassan"
                                   << "ali"
                                   << "Ali Hassan";
        QTest::newRow("star") << "xab|axxbyy"
                              << "a*b"
                              << "axxbyy";
        QTest::newRow("percent and underscore") << "50x1off|50%_off sale"
                                                << "50%_off"
                                                << "50%_off sale";
        QTest::newRow("quote") << "Bob|O'Brien"
                               << "O'Brien"
                               << "O'Brien";
        QTest::newRow("none") << "Bob"
                              << "zed"
                              << "";
    }
    void findByCustomer()
    {
        QFETCH(QString, remarks);
        QFETCH(QString, typed);
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        access::CurrentPOSID() = 1;
        test::PromptRecorder prompts;
        QTEST(findText(server, remarks, typed), "found");
    }

    void findByNumberAndDate()
    {
        NV_SHARED_SERVER(server, m_servers);
        seedTicket(server, 5, 10, 0, 0);
        server.addTicket(2, 7); // another station's
        auto session = server.adminSession();
        access::CurrentPOSID() = 1;
        PosTicketModel t(PosScreen::Keyboard, 5);
        QVERIFY(t.open());
        test::PromptRecorder prompts;
        QVERIFY(!t.rules.findById(7));
        QCOMPARE(prompts.boxTexts(), QStringList{"The specified record number not found."});
        QVERIFY(t.rules.findByDate(20240313));
        QCOMPARE(t.doc.currentTransId(), 5);
    }

    // The list holds the station's newest 500 tickets; a find opens it on an older one; and
    // opening costs the same calls whatever the station's history.
    void listOfNewest()
    {
        NV_SHARED_SERVER(server, m_servers);
        db::Connection &c = server.db.connection();
        const auto seedMany = [&c](int first, int count, int station) {
            c.begin();
            for (int id = first; id < first + count; ++id)
                c.exec(QStringLiteral("INSERT INTO Trans_pos_a (Store_id, Trans_type, Cashier_id,"
                                      " Trans_id, Trans_date, Deleted, Posted) VALUES (1, 7, ?, ?,"
                                      " 20240301, 0, 0)"),
                       {station, id});
            c.commit();
        };
        auto session = server.adminSession();
        access::CurrentPOSID() = 1;
        seedMany(1, 3, 1);
        QStringList fewCalls;
        {
            PosTicketModel t;
            const int before = session->client->calls;
            QVERIFY(t.open());
            fewCalls = session->client->methods.mid(before);
        }
        c.exec(QStringLiteral("DELETE FROM Trans_pos_a"));
        seedMany(1, 1200, 1);
        seedMany(1201, 800, 2);
        PosTicketModel t;
        const int before = session->client->calls;
        QVERIFY(t.open());
        QCOMPARE(session->client->methods.mid(before), fewCalls);
        // The newest 500 of station 1 and the new ticket of today.
        data::DataSet &list = t.doc.db1;
        QCOMPARE(t.doc.currentTransId(), 2001);
        QCOMPARE(list.recordCount(), TicketListSize + 1);
        QCOMPARE(list.total(QStringLiteral("Cashier_id")),
                 Currency::fromUnits(TicketListSize + 1));
        list.first();
        QCOMPARE(t.doc.currentTransId(), 1201 - TicketListSize);
        QVERIFY(t.rules.findById(3));
        QCOMPARE(t.doc.currentTransId(), 3);
        QCOMPARE(list.recordCount(), 3);
    }

    // Closing leaves no unsaved ticket behind; Delete removes a saved ticket without lines
    // and refuses a paid one with lines.
    void deleteAndClose()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        access::CurrentPOSID() = 1;
        seedTicket(server, 5, 10, 0, 0);
        {
            PosTicketModel t;
            QVERIFY(t.open());
            QCOMPARE(t.doc.currentTransId(), 6);
            QCOMPARE(server.count(QStringLiteral("Trans_pos_a")), 2);
            t.rules.deleteTicket();
            QCOMPARE(server.count(QStringLiteral("Trans_pos_a")), 1);
            QCOMPARE(t.doc.currentTransId(), 5);
            // A paid ticket with lines is refused (an unpaid one is deleted with its lines:
            // tst_posticketlines).
            server.db.connection().exec(
                QStringLiteral("UPDATE Trans_pos_a SET Amount_Cash = 10 WHERE Trans_id = 5"));
            t.rules.refreshList();
            test::PromptRecorder prompts;
            QVERIFY_THROWS_EXCEPTION(std::exception, t.rules.deleteTicket());
            QCOMPARE(prompts.boxTexts(), QStringList{t.rules.msg(PosMsg::PaidOrReturned)});
            // An unsaved ticket (no store yet) goes with the window.
            t.doc.db1.append();
            t.doc.db1.fieldByName(u"Store_id")->clear();
            t.rules.closing();
        }
        QCOMPARE(server.count(QStringLiteral("Trans_pos_a")), 1);
    }

    // The window in both languages; Delete is hidden under the zakat restriction.
    void window_data()
    {
        QTest::addColumn<bool>("zakat");
        QTest::newRow("plain") << false;
        QTest::newRow("zakat restriction") << true;
    }
    void window()
    {
        QFETCH(bool, zakat);
        NV_SHARED_SERVER(server, m_servers);
        seedTicket(server, 5, 100, 5, 10);
        auto session = server.adminSession();
        access::CurrentPOSID() = 1;
        const test::ScopedGlobal<bool> restriction(
            [] { return shared::SetupData().UseZakateRestriction; },
            [](bool on) { shared::SetupData().UseZakateRestriction = on; }, zakat);
        test::PromptRecorder prompts;
        auto *screen = TPosInvoice::CreateForm(0);
        screen->resize(1100, 600);
        screen->show();
        QCoreApplication::processEvents();
        QVERIFY(screen->isVisible());
        QCOMPARE(screen->model().currentTransId(), 6);
        QCOMPARE(screen->btnDel->isVisibleTo(screen), !zakat);
        QCOMPARE(screen->CPrintinvoice->Checked(), true);
        if (!zakat) {
            const QStringList files = test::saveScreenshots(screen, QStringLiteral("PosInvoice"));
            QCOMPARE(files.size(), 2);
            QVERIFY(!files.contains(QString()));
        }
        screen->close();
        QCoreApplication::processEvents();
        QCOMPARE(prompts.texts(), QStringList());
    }
};

} // namespace posticket_test

NV_TEST_MAIN(posticket_test::tst_posticket)
#include "tst_posticket.moc"
