// The groundwork of the stock screens without a server: the print entry points and commands, the
// screen opener, the prompt block of the document transaction, and the screenshot helper.
#include "client/foundation/printing/PrintHooks.h"
#include "client/foundation/access/Registries.h"
#include "client/foundation/dataaccess/DocumentTransaction.h"
#include "client/foundation/ui/ClientUtilities.h"
#include "client/foundation/ui/ScreenOpener.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/stock/StockScreens.h"
#include "library/components/core/BiDi.h"
#include "library/components/widgets/Tk47Form.h"
#include "platform/rpc/Client.h"
#include "platform/ui/PromptBlock.h"
#include "tests/stockscreens/StockScreenFixture.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/TestMain.h"

#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QThread>
#include <QVBoxLayout>
#include <QtTest>

namespace stockgroundwork_test {

using namespace norvane;
using namespace norvane::access;
using namespace norvane::printing;

namespace {

// The expected box texts for the two reading directions. printsAreNotAvailableYet compares them as
// whole strings, so a change of wording has to be made here as well.
const QString notYetE = QStringLiteral("This function is not available yet.");
const QString notYetA = QString::fromUtf8("هذه الوظيفة غير متوفرة بعد.");

using Call = std::function<void()>;

// Every print entry point with sample arguments.
QList<std::pair<const char *, Call>> prints()
{
    // The names only label a failing check, and the size of this list is compared with 21, so a
    // new entry needs that number raised. The last three go through RunProc, which gets the
    // procedure as text; "printrep427" in lower case passes only if the lookup ignores case.
    return {
        {"PrintReceivingVoucher", [] { PrintReceivingVoucher(1, 70000); }},
        {"PrintOutlayVoucher", [] { PrintOutlayVoucher(1, 2); }},
        {"PrintTransferVoucher", [] { PrintTransferVoucher(1, 2, 3, true); }},
        {"PrintStockAdjustVoucher", [] { PrintStockAdjustVoucher(3); }},
        {"PrintStocktakingVoucher", [] { PrintStocktakingVoucher(1, 2, {}, {}); }},
        {"PrintStoreDetails", [] { PrintStoreDetails(1); }},
        {"PrintPurchaseInvoice", [] { PrintPurchaseInvoice(1, 40000); }},
        {"PrintOutlayReceipt", [] { PrintOutlayReceipt(5, 6); }},
        {"PrintCollectingReceipt", [] { PrintCollectingReceipt(5, 3); }},
        {"PrintAdjustmentVoucher", [] { PrintAdjustmentVoucher(5); }},
        {"PrintVendorAdjustVoucher", [] { PrintVendorAdjustVoucher(5); }},
        {"PrintPurchaseOrder", [] { PrintPurchaseOrder(1, 5); }},
        {"PrintPurchaseOfferRequest", [] { PrintPurchaseOfferRequest(1, 5); }},
        {"PrintPurchaseOffer", [] { PrintPurchaseOffer(5); }},
        {"PrintPurchaseOfferCollection", [] { PrintPurchaseOfferCollection(5); }},
        {"PrintVendorDetails", [] { PrintVendorDetails(5); }},
        {"PrintBankDetails", [] { PrintBankDetails(5); }},
        {"PrintCustomerDetails", [] { PrintCustomerDetails(Currency::fromUnits(5)); }},
        {"PrintRep405", [] { RunProc(QStringLiteral("PrintRep405")); }},
        {"PrintRep427", [] { RunProc(QStringLiteral("printrep427")); }},
        {"PrintRep400_", [] { RunProc(QStringLiteral("PrintRep400_")); }},
    };
}

} // namespace

// The cases run in one process and share its global state: the installed print providers, the main
// area, the user's screen rights and the reading direction. A case that changes one of these has
// to put it back, or the cases after it start from different conditions.
class tst_stockgroundwork : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs this once before the first case, so the cases find the registrations already
    // made; registeredOnce relies on that when it registers again.
    void initTestCase() { stock::registerStockScreens(); }
    void printsAreNotAvailableYet();
    void installedPrintsGetTheirArguments();
    void registeredOnce();
    void openerBringsAnOpenFormToTheFront();
    void openerFindsScreensInTheMainArea();
    void openerChecksTheRight();
    void promptBlockRefusesBoxes();
    void transactionNeedsAConnection();
    void screenshotsInBothLanguages();
};

void tst_stockgroundwork::printsAreNotAvailableYet()
{
    const auto list = prints();
    QCOMPARE(list.size(), 21);
    for (const auto &[name, call] : list) {
        // A new answerer for each entry starts the count at 0, so request 0 belongs to the first
        // call and request 1 to the right-to-left one.
        ui::ScopedAnswerer answers;
        call();
        {
            // Right-to-left lasts only for this inner block. The next entry's first call expects
            // the English text again.
            const test::ScopedGlobal rtl(n47::IsRightToLeft, n47::SetRightToLeft, true);
            call();
        }
        QCOMPARE(answers.count(), 2);
        QVERIFY2(answers.requests().at(0).text == notYetE, name);
        QVERIFY2(answers.requests().at(1).text == notYetA, name);
        QCOMPARE(answers.requests().at(0).kind, ui::PromptKind::Information);
    }
}

void tst_stockgroundwork::installedPrintsGetTheirArguments()
{
    // The providers below capture this local list by reference but are registered globally, which
    // is why the case ends by registering empty ones.
    QStringList got;
    registerPrintReceivingVoucher(
        [&](qint32 s, qint32 id) { got << QStringLiteral("%1/%2").arg(s).arg(id); });
    registerPrintStocktakingVoucher(
        [&](qint32 s, qint32 id, const clientui::SqlFragment &w, const clientui::SqlFragment &o) {
            // The two texts go in through one arg() call, which fills both places in a single
            // pass; a percent sign inside the first fragment is then not taken for a place marker.
            got << QStringLiteral("%1/%2/%3/%4").arg(s).arg(id).arg(w.text, o.text);
        });
    registerPrintCustomerDetails([&](Currency c) { got << c.toString(); });
    registerPrintRep405([&] { got << QStringLiteral("405"); });
    ui::ScopedAnswerer answers;
    PrintReceivingVoucher(2, 70000); // numbers beyond 16 bits
    PrintStocktakingVoucher(1, 9, clientui::SqlFragment{QStringLiteral("(a=1)")},
                            clientui::SqlFragment{QStringLiteral("Item_id")});
    PrintCustomerDetails(Currency::fromUnits(123456));
    RunProc(QStringLiteral("PRINTREP405"));
    // The order of the calls is checked along with the values. Cut to 16 bits, 70000 would arrive
    // as 4464 (70000 - 65536). The last entry came through RunProc in upper case.
    QCOMPARE(got, (QStringList{"2/70000", "1/9/(a=1)/Item_id", "123456", "405"}));
    QCOMPARE(answers.count(), 0);
    // An empty provider puts the box back.
    registerPrintReceivingVoucher({});
    registerPrintStocktakingVoucher({});
    registerPrintCustomerDetails({});
    registerPrintRep405({});
    PrintReceivingVoucher(2, 1);
    // The same entry point that showed no box a moment ago now shows one, so the count goes from 0
    // to 1.
    QCOMPARE(answers.count(), 1);
}

void tst_stockgroundwork::registeredOnce()
{
    stock::registerStockScreens();
    int count = 0;
    for (const ProcListItemRec &p : ProcList())
        count += p.Proc_Name.startsWith(QLatin1String("PrintRep")) ? 1 : 0;
    // This is the second registration after initTestCase. If it appended its entries again, the
    // count would be 6.
    QCOMPARE(count, 3);
}

void tst_stockgroundwork::openerBringsAnOpenFormToTheFront()
{
    // Counts how often the opener really builds a form. It must stay at 1 however often the screen
    // is asked for.
    int made = 0;
    auto create = [&]() -> QWidget * {
        ++made;
        auto *w = new QWidget;
        w->setAttribute(Qt::WA_DeleteOnClose);
        return w;
    };
    ui::ScopedAnswerer answers;
    QWidget *first = clientui::OpenScreen(QStringLiteral("StockIn"), QStringLiteral("Stock_In"),
                                          clientui::OpenRight::Refusal, create);
    QVERIFY(first);
    // The factory sets no object name here, so the name comes from the opener; later searches go
    // by it.
    QCOMPARE(first->objectName(), QStringLiteral("StockIn"));
    QVERIFY(first->isVisible());
    // A hidden form still counts as open: the next call, with the name in other case, must find
    // this one and show it rather than build another.
    first->hide();
    QWidget *second = clientui::OpenScreen(QStringLiteral("stockin"), QStringLiteral("Stock_In"),
                                           clientui::OpenRight::Refusal, create);
    QCOMPARE(second, first);
    QVERIFY(first->isVisible());
    QCOMPARE(made, 1);
    QCOMPARE(clientui::FindOpenForm(QStringLiteral("STOCKIN")), first);
    delete first;
    // A deleted form must no longer be found, or the opener would hand out a dangling pointer.
    QVERIFY(!clientui::FindOpenForm(QStringLiteral("StockIn")));
    QCOMPARE(answers.count(), 0);
}

void tst_stockgroundwork::openerFindsScreensInTheMainArea()
{
    QMdiArea area;
    clientui::SetMainMdiArea(&area);
    // Declared after the area, the guard runs before the area is destroyed, also when a failed
    // check returns early, so the global pointer does not outlive its target.
    const auto reset = qScopeGuard([] { clientui::SetMainMdiArea(nullptr); });
    area.show();
    int made = 0;
    auto create = [&]() -> QWidget * {
        ++made;
        auto *w = new QWidget;
        w->setObjectName(QStringLiteral("StockOut"));
        // The area wraps the widget in a sub window, so the screen is no longer a top-level
        // window. Bringing it to the front means activating that sub window, which is what the
        // checks below look at.
        area.addSubWindow(w);
        return w;
    };
    auto *other = new QWidget;
    other->setObjectName(QStringLiteral("Other"));
    area.addSubWindow(other)->show();
    QWidget *first = clientui::OpenScreen(QStringLiteral("StockOut"), QStringLiteral("Stock_Out"),
                                          clientui::OpenRight::None, create);
    QVERIFY(first);
    QCOMPARE(area.activeSubWindow()->widget(), first);
    // subWindowList() is in creation order by default, so first() is the "Other" window, now put
    // in front of the screen.
    area.setActiveSubWindow(area.subWindowList().first());
    QCOMPARE(area.activeSubWindow()->widget(), other);
    QCOMPARE(clientui::OpenScreen(QStringLiteral("stockout"), QStringLiteral("Stock_Out"),
                                  clientui::OpenRight::None, create),
             first);
    QCOMPARE(made, 1);
    QCOMPARE(area.activeSubWindow()->widget(), first);
}

void tst_stockgroundwork::openerChecksTheRight()
{
    const auto saved = UserScreenRights();
    // One row for the key Stock_In. Its first flag is false, and that alone refuses the opening
    // although the other three are true.
    UserScreenRights() = {
        {QStringLiteral("Stock_In"), QString(), QString(), false, true, true, true}};
    int made = 0;
    auto create = [&]() -> QWidget * {
        ++made;
        return new QWidget;
    };
    ui::ScopedAnswerer answers;
    QVERIFY(!clientui::OpenScreen(QStringLiteral("StockIn"), QStringLiteral("Stock_In"),
                                  clientui::OpenRight::Silent, create));
    QCOMPARE(answers.count(), 0);
    bool aborted = false;
    try {
        // Refusal differs from Silent in two ways: it shows the box and then leaves by an
        // exception instead of returning null. The exception must be one that isSilentAbort
        // recognises, since the user has already been told.
        clientui::OpenScreen(QStringLiteral("StockIn"), QStringLiteral("Stock_In"),
                             clientui::OpenRight::Refusal, create);
    } catch (const std::exception &e) {
        aborted = ui::isSilentAbort(e);
    }
    QVERIFY(aborted);
    QCOMPARE(answers.count(), 1);
    QCOMPARE(answers.last().text, QStringLiteral("You do not have permission to do this task"));
    // The right is checked before the factory runs, so neither refused call built a widget.
    QCOMPARE(made, 0);
    // Another key is not restricted.
    std::unique_ptr<QWidget> other(clientui::OpenScreen(QStringLiteral("Other"),
                                                        QStringLiteral("Other_Key"),
                                                        clientui::OpenRight::Refusal, create));
    QVERIFY(other);
    UserScreenRights() = saved;
}

void tst_stockgroundwork::promptBlockRefusesBoxes()
{
    ui::ScopedAnswerer answers;
    {
        const ui::PromptBlock block(QStringLiteral("a document transaction is open"));
        QVERIFY(ui::isPromptBlocked());
        ui::PromptRequest r;
        r.text = QStringLiteral("Sure?");
        try {
            ui::ask(r);
            // Reached only if ask() returned. QFAIL records the failure and returns from the case;
            // it does not throw, so the handler below cannot swallow it.
            QFAIL("the box was not refused");
        } catch (const ui::PromptBlocked &e) {
            QCOMPARE(e.request.text, QStringLiteral("Sure?"));
            QVERIFY(QString::fromUtf8(e.what()).contains(QLatin1String("document transaction")));
        }
        // Pickers and modal windows ask the same guard.
        QVERIFY_THROWS_EXCEPTION(ui::PromptBlocked,
                                 ui::refuseWhileBlocked(QStringLiteral("PickStore")));
        // Another thread (the in-process server's) is not blocked.
        bool otherBlocked = true;
        // The flag starts as true, so a thread that never ran would fail the check. wait() returns
        // after the thread has ended, so the flag can be read without a lock.
        QThread *t = QThread::create([&] { otherBlocked = ui::isPromptBlocked(); });
        t->start();
        t->wait();
        delete t;
        QVERIFY(!otherBlocked);
    }
    QVERIFY(!ui::isPromptBlocked());
    ui::refuseWhileBlocked(QStringLiteral("PickStore"));
    ui::ask(ui::PromptRequest{});
    // Only the request made after the block ended reached the answerer; the refused "Sure?" was
    // not counted.
    QCOMPARE(answers.count(), 1);
}

void tst_stockgroundwork::transactionNeedsAConnection()
{
    // No destructor runs for an object whose constructor throws, so the constructor itself must
    // leave neither an open transaction nor a prompt block behind. The next two checks look for
    // both.
    QVERIFY_THROWS_EXCEPTION(rpc::ConnectionError, dataaccess::DocumentTransaction());
    QVERIFY(!dataaccess::DocumentTransaction::isOpenOnCurrentSession());
    QVERIFY(!ui::isPromptBlocked());
}

void tst_stockgroundwork::screenshotsInBothLanguages()
{
    QWidget form;
    form.setObjectName(QStringLiteral("PostingMessages"));
    n47::Tk47Form fx(&form);
    const clientui::ScreenTexts &texts = clientui::ScreenTexts::of(QStringLiteral("StockPosting"));
    texts.loadInto(fx);
    fx.SetCapA(QString::fromUtf8("رسائل الترحيل"));
    fx.SetCapE(QStringLiteral("Posting messages"));
    auto *layout = new QVBoxLayout(&form);
    const QList<int> ids = texts.messageIds();
    QList<QLabel *> labels;
    for (qsizetype i = 0; i < ids.size(); ++i) {
        labels << new QLabel(&form);
        layout->addWidget(labels.last());
    }
    // The labels are created empty and get their text only here, label i from message id i. The
    // handler is therefore set before Loaded(), and setting the texts again on each change lets
    // both pictures show their own language.
    fx.OnLangChange = [&](n47::Tk47Form *) {
        for (qsizetype i = 0; i < ids.size(); ++i)
            labels[i]->setText(fx.GetBiMsg(ids[i]));
    };
    fx.Loaded();
    form.resize(420, 260);
    const QStringList files = test::saveScreenshots(&form, QStringLiteral("StockPostingMessages"));
    // One picture for each language.
    QCOMPARE(files.size(), 2);
    for (const QString &f : files)
        QVERIFY2(QFileInfo(f).size() > 0, qPrintable(f));
    // The right-to-left picture must not leave the form mirrored.
    QCOMPARE(form.layoutDirection(), Qt::LeftToRight);
}

} // namespace stockgroundwork_test

// The class is declared in this source file, so its moc output has to be included here, after the
// class.
NV_TEST_MAIN(stockgroundwork_test::tst_stockgroundwork)
#include "tst_stockgroundwork.moc"
