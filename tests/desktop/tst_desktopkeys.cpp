// The real main window at 1366x768 against the real server program on the engine of the program,
// used from the keyboard and the side menu as a clerk does: every screen a part of the program
// builds is found in the side menu and opens under exactly its key's Open right, in both
// languages; and the keyboard tables of the screens: the keys pressed, the control that has the
// keyboard after each, and the row the screen stored.
#include "client/foundation/access/Registries.h"
#include "client/foundation/mainwindow/ClientMainForm.h"
#include "client/frames/document/DocScreen.h"
#include "client/frames/picker/Picker.h"
#include "client/foundation/dialogs/AskFor.h"
#include "common/shared/DateFormats.h"
#include "common/shared/FieldNames.h"
#include "platform/data/FieldValues.h"
#include "library/generations/data/grid/N52Grids.h"
#include "client/foundation/ui/MainArea.h"
#include "common/settings/SetupRecord.h"
#include "library/components/widgets/Tk47Edits.h"
#include "platform/ui/Application.h"
#include "platform/ui/MessageDialog.h"
#include "tests/desktop/DesktopClient.h"
#include "tests/desktop/DesktopKeys.h"
#include "tests/desktop/DesktopUsers.h"
#include "tests/support/PromptRecorder.h"
#include "tests/support/ReportSink.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/TestMain.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScreen>
#include <QPointer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

#include <functional>
#include <map>
#include <memory>

namespace desktopkeys_test {

using namespace norvane;
using namespace norvane::mainwindow;

namespace {

const QString Password = QStringLiteral("clerk-pw");

// A screen the side menu reaches: its item, and the screen key whose Open right its clerk
// holds alone.
struct MenuCase {
    const char *button;
    const char *key;
    int user;
};

const QList<MenuCase> &menuCases()
{
    static const QList<MenuCase> list = {
        {"btn_SalesCashInvoice", "Sales_Cash_Invoice", 201},
        {"btnCustodyTypes", "Custody_Type", 202},
    };
    return list;
}

QString clerkName(const MenuCase &c)
{
    return QStringLiteral("menu_") + QString::fromLatin1(c.key).toLower();
}

// One screen used from the keyboard: how it opens, the steps, and a count the save makes grow
// (none: nothing is stored).
struct KeyCase {
    const char *name;
    const char *opener; // the side menu's item
    // Blank-separated steps, each an action and, after ">", the control that must then have the
    // keyboard, as "Screen.control" (the screen's and the control's object names; "G" is the
    // lines grid, also while a cell is edited); "open>Screen.control" names the control the
    // screen gave the keyboard as it showed. Actions: "pick:Field=n" answers the next list
    // shown with the row of that number (not a step of its own); "type:text" types where the
    // keyboard is; "cell:Field=text" types into the grid's cell of that field and confirms
    // with Enter; "box:Name=text" types into the screen's box of that name (as a click into it
    // and Ctrl+A) and leaves it with Tab; "click:Name" clicks the screen's button of that name;
    // "focus:Name" puts the keyboard into the screen's control of that name, as a
    // click does; "=" presses nothing (the check alone); anything else is a key, as
    // QKeySequence spells it ("Shift+Tab", "Ctrl+R", "F4", "Space", "Return").
    const char *steps;
    const char *count;
    // The interface languages it runs in: 'b' both, 'e' English, 'a' Arabic.
    char languages = 'b';
};

const QList<KeyCase> &keyCases()
{
    static const QList<KeyCase> list = {
        // The document frame: the keyboard goes to the lines once a new header is saved and
        // when a line is added by key or button, Shift+Tab leaves the lines for the header and
        // Tab comes back, and Add starts the next document in its first box.
        {"sales invoice", "btn_Salesinvoices",
         "=>SalesInvoice.xStore_id box:xStore_id=1>SalesInvoice.xStoreName_ "
         "box:xCust_Code=C5>SalesInvoice.xComm_id F12>SalesInvoice.xComm_id "
         "click:btnAdd2>SalesInvoice.G "
         "cell:Item_id=1001>SalesInvoice.G cell:Qty=2>SalesInvoice.G F12>SalesInvoice.G "
         "Shift+Tab>SalesInvoice.xRemarks Tab>SalesInvoice.G focus:xAmount>SalesInvoice.xAmount "
         "F4>SalesInvoice.xStore_id",
         "SELECT COUNT(*) FROM Trans_b WHERE Trans_type = 7"},
        {"receiving voucher", "btn_Receivingvouchers",
         "=>StockIn.xStore_id box:xStore_id=1>StockIn.xStoreName_ F12>StockIn.xStoreName_ "
         "click:btnAdd2>StockIn.G type:1001>StockIn.G Return>StockIn.G type:3>StockIn.G "
         "Return>StockIn.G F12>StockIn.G Shift+Tab>StockIn.xRemarks Tab>StockIn.G",
         "SELECT COUNT(*) FROM Trans_b WHERE Trans_type = 1"},
        // The unpaid list: the keyboard in its grid, Space shows the invoice, Tab reaches the
        // filter boxes, Enter there opens the receipt with the keyboard, F12 stores it.
        {"unpaid list", "btn_SelectNotPaiedSalesInvoice",
         "open>NotPaiedSalesForm.Grid =>NotPaiedSalesForm.Grid Space>dialog:TInvoice_details. "
         "Tab>NotPaiedSalesForm.xVendorCode Return>CustPay.xTrans_id F12>CustPay.xTrans_id",
         "SELECT COUNT(*) FROM Vouchers"},
        // The ticket's Tab walks the header and the lines, and between the cash and the card
        // amount: entering the lines from an amount typed would end the sale.
        {"till tabs", "btn_PosInvoice1",
         "pick:Store_id=1 focus:G>PosInvoice.G Shift+Tab>PosInvoice.xRemarks Tab>PosInvoice.G "
         "focus:xAmount_Credit>PosInvoice.xAmount_Credit Tab>PosInvoice.xAmount_Cash "
         "Tab>PosInvoice.xAmount_Credit",
         nullptr},
        // A key of the till opens the return in front, with the keyboard: Ctrl+R from the paid
        // ticket's cash box (the "Item Reject" button runs the same step).
        {"till return", "btn_PosInvoice1",
         "pick:Store_id=1 focus:G>PosInvoice.G F4>PosInvoice.G cell:Item_id=1001>PosInvoice.G "
         "cell:Qty=1>PosInvoice.G F12>PosInvoice.G F11>PosInvoice.G PageUp>PosInvoice.G "
         "focus:xAmount_Cash>PosInvoice.xAmount_Cash Ctrl+R>POSReject.xTrans_date",
         "SELECT COUNT(*) FROM Trans_pos_b"},
    };
    return list;
}

} // namespace

class tst_desktopkeys : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QApplication::setApplicationDisplayName(QStringLiteral("Norvane  System"));
        test::registerClientScreens();
    }
    void cleanupTestCase()
    {
        m_client.reset();
        m_servers.clear();
    }

    // The item is found by typing its caption into the menu's search box, and opens its screen
    // for a clerk who holds the Open right of its key and no other right.
    void menuOpensTheScreenUnderItsOpenRight_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<int>("index");
        for (const auto &[tag, engine] : test::engines())
            for (const bool arabic : {false, true})
                for (int i = 0; i < menuCases().size(); ++i)
                    QTest::addRow("%s %s %s", tag, arabic ? "ar" : "en", menuCases().at(i).key)
                        << int(engine) << arabic << i;
    }
    void menuOpensTheScreenUnderItsOpenRight()
    {
        QFETCH(int, engine);
        QFETCH(bool, arabic);
        QFETCH(int, index);
        const MenuCase &c = menuCases().at(index);
        TClientMainForm *form = client(db::Engine(engine), arabic);
        if (!form)
            return;
        QVERIFY(test::logInAs(*form, clerkName(c), Password));
        const QString key = QString::fromLatin1(c.key);
        QVERIFY(access::HasRight(key, QStringLiteral("Open")));
        QVERIFY(!access::HasRight(key, QStringLiteral("Add")));
        const MainMenuButton *item = FindMainMenuButton(QString::fromLatin1(c.button));
        QVERIFY(item);
        // The item shows the screen's registered titles.
        const QString caption = arabic ? item->captionA : item->captionE;
        QCOMPARE(caption, arabic ? access::ScreenTitleA(key) : access::ScreenTitleE(key));

        QApplication::setActiveWindow(form);
        QMdiArea *area = form->MdiArea;
        const QSet<QWidget *> tops = test::topWindows();
        const auto leftovers = qScopeGuard([area, tops] {
            for (QMdiSubWindow *sub : area->subWindowList())
                delete sub;
            for (QWidget *w : test::topWindows() - tops)
                delete w;
        });
        test::PromptRecorder prompts;
        form->SetItemPanelOpen(true);
        form->sEdit1->clear();
        test::typeText(form->sEdit1, caption);
        QAbstractButton *found = nullptr;
        for (QAbstractButton *b : form->ItemButtons())
            if (b->text() == caption)
                found = b;
        QVERIFY2(found, qPrintable(caption));
        QTest::mouseClick(found, Qt::LeftButton);
        QTest::qWait(50);
        QPointer<QWidget> screen = test::shownScreen(area, tops);
        QVERIFY2(screen, qPrintable(QStringLiteral("no screen: ") + prompts.texts().join(u'|')));
        // A screen that starts a new document on opening refuses it to a clerk without the
        // Add right, and shows its list: nothing else may stand in the way.
        for (const QString &box : prompts.texts())
            QVERIFY2(box
                         == (arabic ? QStringLiteral("عفواً ، ليس لديك صلاحية الإضافة.")
                                    : QStringLiteral("Sorry, you are not permitted to add.")),
                     qPrintable(box));
        QCOMPARE(screen->windowTitle().trimmed(), caption.trimmed());
        test::saveScreenshot(screen, QStringLiteral("menu-%1-%2")
                                         .arg(arabic ? QStringLiteral("ar") : QStringLiteral("en"),
                                              QString::fromLatin1(c.button)));
        form->sEdit1->clear();
    }

    // Without a cash customer in the options the item shows why, in the screen's language, and
    // opens nothing.
    void cashInvoiceWithoutCashCustomerSaysWhy_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<QString>("text");
        for (const auto &[tag, engine] : test::engines()) {
            QTest::addRow("%s en", tag)
                << int(engine) << false
                << QStringLiteral("Unspecified Cash Sales Customer. Please refer to [Program "
                                  "Options].");
            QTest::addRow("%s ar", tag)
                << int(engine) << true
                << QStringLiteral("رقم عميل المبيعات النقدية غير محدد. من فضلك راجع وظيفة "
                                  "[خيارات التشغيل].");
        }
    }
    void cashInvoiceWithoutCashCustomerSaysWhy()
    {
        QFETCH(int, engine);
        QFETCH(bool, arabic);
        QFETCH(QString, text);
        TClientMainForm *form = client(db::Engine(engine), arabic);
        if (!form)
            return;
        QVERIFY(test::logInAs(*form, clerkName(menuCases().at(0)), Password));
        const test::ScopedGlobal<int> none{[] { return shared::SetupData().CashCustomer; },
                                           [](int v) { shared::SetupData().CashCustomer = v; }, 0};
        QMdiArea *area = form->MdiArea;
        test::PromptRecorder prompts;
        form->ClickMenuButton(QStringLiteral("btn_SalesCashInvoice"));
        QCOMPARE(prompts.boxTexts(), QStringList{text});
        QVERIFY(area->subWindowList().isEmpty());
    }

    // Options for a clerk without its right tells him so, in the screen's language, and opens
    // nothing.
    void optionsSaysWhyToAClerkWithoutItsRight_data() { enginesAndLanguages(); }
    void optionsSaysWhyToAClerkWithoutItsRight()
    {
        QFETCH(int, engine);
        QFETCH(bool, arabic);
        TClientMainForm *form = client(db::Engine(engine), arabic);
        if (!form)
            return;
        QVERIFY(test::logInAs(*form, clerkName(menuCases().at(0)), Password));
        test::PromptRecorder prompts;
        form->ClickMenuButton(QStringLiteral("btncOptions"));
        QCOMPARE(prompts.boxTexts(),
                 QStringList{arabic
                                 ? QStringLiteral("ليس لديك الصلاحية لعمل هذه الوظيفة")
                                 : QStringLiteral("You do not have permission to do this task")});
        QVERIFY(form->MdiArea->subWindowList().isEmpty());
    }

    // The keyboard tables: after each key the control named has the keyboard, in the screen in
    // front, and the screen stores its row.
    void keyboardWalksTheScreen_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<int>("index");
        for (const auto &[tag, engine] : test::engines())
            for (int i = 0; i < keyCases().size(); ++i)
                for (const bool arabic : {false, true})
                    if (keyCases().at(i).languages == 'b'
                        || keyCases().at(i).languages == (arabic ? 'a' : 'e'))
                        QTest::addRow("%s %s %s", tag, arabic ? "ar" : "en", keyCases().at(i).name)
                            << int(engine) << arabic << i;
    }
    void keyboardWalksTheScreen()
    {
        QFETCH(int, engine);
        QFETCH(bool, arabic);
        QFETCH(int, index);
        const KeyCase &c = keyCases().at(index);
        // Each table starts on a main window of its own.
        m_client.reset();
        TClientMainForm *form = client(db::Engine(engine), arabic);
        if (!form)
            return;
        QVERIFY(test::logInAs(*form, QStringLiteral("Admin"), QStringLiteral("807")));
        db::Connection &conn = connection(db::Engine(engine));
        const QString countSql = c.count ? QString::fromLatin1(c.count) : QString();
        const qint64 before = c.count ? conn.query(countSql).integer(0, 0) : 0;

        QApplication::setActiveWindow(form);
        QMdiArea *area = form->MdiArea;
        const QSet<QWidget *> tops = test::topWindows();
        const auto leftovers = qScopeGuard([area, tops] {
            for (QMdiSubWindow *sub : area->subWindowList())
                delete sub;
            for (QWidget *w : test::topWindows() - tops)
                delete w;
        });
        test::PromptRecorder prompts;
        frames::picker::ScopedPickerAnswers picks;
        test::ReportSink printed;
        const QStringList steps = QString::fromUtf8(c.steps).split(u' ', Qt::SkipEmptyParts);
        for (const QString &step : steps)
            if (step.startsWith(QLatin1String("pick:")))
                picks.push({{step.mid(5).section(u'=', 0, 0), step.section(u'=', 1).toInt()}});
        // Run from the menu, which folds its item panel away as the screen opens.
        form->SetItemPanelOpen(false);
        form->ClickMenuButton(QString::fromLatin1(c.opener));
        // Where the screen put its keyboard as it showed, before any window system had its say
        // (one may not activate it at once): "open>Screen.control" checks it.
        QString opened = QStringLiteral("(none)");
        if (QWidget *shown = test::shownScreen(area, tops))
            opened = shown->objectName() + u'.'
                     + (shown->focusWidget() ? shown->focusWidget()->objectName() : QString());
        QTest::qWait(50);
        QPointer<QWidget> screen = test::shownScreen(area, tops);
        QVERIFY2(screen, qPrintable(QStringLiteral("no screen: ") + prompts.texts().join(u'|')));
        QApplication::setActiveWindow(screen->window());
        test::saveScreenshot(screen, QStringLiteral("keys-%1-%2")
                                         .arg(arabic ? QStringLiteral("ar") : QStringLiteral("en"),
                                              QString::fromLatin1(c.name)));
        QStringList walked;
        bool wrong = false;
        test::ModalWatch modals;
        for (const QString &step : steps) {
            if (step.startsWith(QLatin1String("pick:")))
                continue;
            if (step.startsWith(QLatin1String("open>"))) {
                walked << QStringLiteral("(opened) > ") + opened;
                wrong = wrong || opened != step.mid(5);
                continue;
            }
            const QString action = step.section(u'>', 0, 0);
            const QString expected = step.section(u'>', 1);
            if (!test::keyAction(area, action)) {
                walked << action + QStringLiteral(" > (no such control here) ")
                              + prompts.texts().join(u'|');
                wrong = true;
                break;
            }
            QTest::qWait(20);
            // A window that closed leaves the keyboard to the main window, as the window
            // manager activates it.
            if (!QApplication::activeWindow()) {
                QWidget *left = form;
                for (QWidget *w : test::topWindows() - tops)
                    left = w;
                QApplication::setActiveWindow(left);
                QTest::qWait(20);
            }
            // A dialog the step showed, else where the keyboard is.
            const QString at =
                modals.seen.isEmpty() ? test::keyboardAt(area) : modals.seen.join(u' ');
            modals.seen.clear();
            walked << action + QStringLiteral(" > ") + at;
            if (qEnvironmentVariableIsSet("NV_EXPLORE")) {
                QStringList subs;
                for (QMdiSubWindow *sub : area->subWindowList())
                    subs << (clientui::ScreenIn(sub) ? clientui::ScreenIn(sub)->objectName()
                                                     : QStringLiteral("?"))
                                + (sub == area->activeSubWindow() ? QStringLiteral("*")
                                                                  : QString());
                for (QWidget *w : test::topWindows() - tops)
                    subs << QStringLiteral("top:") + w->objectName();
                walked.last() +=
                    QStringLiteral("   [") + subs.join(u' ') + u']' + prompts.texts().join(u'|');
            }
            if (!expected.isEmpty() && expected != at)
                wrong = true;
        }
        // The window in front after the last key, as the user sees it.
        if (QWidget *front = QApplication::focusWidget())
            test::saveScreenshot(front,
                                 QStringLiteral("keys-%1-%2-end")
                                     .arg(arabic ? QStringLiteral("ar") : QStringLiteral("en"),
                                          QString::fromLatin1(c.name)));
        QVERIFY2(!wrong, qPrintable(QStringLiteral("\n") + walked.join(u'\n')));
        QVERIFY2(prompts.requests.isEmpty(), qPrintable(prompts.texts().join(u'|')));
        if (c.count)
            QTRY_VERIFY2(conn.query(countSql).integer(0, 0) > before,
                         qPrintable(QStringLiteral("nothing stored: ") + walked.join(u'\n')));
    }

    // Documents and tills as a clerk works them. Find by date on a cash and a purchase invoice:
    // the Find menu's entries all captioned, the date typed in the options' form, the invoice
    // of that day shown, no box on the way; a day before the first invoice is refused with the
    // first and the last day named.
    void findByDateShowsTheDocument_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<QString>("opener");
        QTest::addColumn<int>("date");
        for (const auto &[tag, engine] : test::engines())
            for (const bool arabic : {false, true}) {
                const char *lang = arabic ? "ar" : "en";
                QTest::addRow("%s %s cash invoice", tag, lang)
                    << int(engine) << arabic << QStringLiteral("btn_SalesCashInvoice") << 20240215;
                QTest::addRow("%s %s purchase invoice", tag, lang)
                    << int(engine) << arabic << QStringLiteral("btn_Purchaseinvoices") << 20240216;
            }
    }
    void findByDateShowsTheDocument()
    {
        QFETCH(int, engine);
        QFETCH(bool, arabic);
        QFETCH(QString, opener);
        QFETCH(int, date);
        frames::document::DocScreen *doc = openDocument(db::Engine(engine), arabic, opener);
        if (!doc)
            return;
        // A new document is dropped with Esc; the Find menu works on the stored ones.
        QMdiArea *area = m_client->form->MdiArea;
        if (doc->model().db1.isEditing())
            QVERIFY(test::keyAction(area, QStringLiteral("Escape")));
        QVERIFY(!doc->model().db1.isEditing());
        QStringList entries;
        for (QAction *entry : doc->Menu->actions()) {
            QVERIFY2(!entry->text().trimmed().isEmpty(), qPrintable(entry->objectName()));
            entries << entry->text();
        }
        QCOMPARE(doc->mDate->text(),
                 arabic ? QStringLiteral("تاريخ الفاتورة") : QStringLiteral("Invoice Date"));
        test::PromptRecorder prompts;
        const QString bounds = shared::DateIntToText(firstDay(db::Engine(engine), opener));
        for (const int typed : {20000101, date}) {
            test::ModalWatch modals;
            modals.answer = [&](QWidget *w) {
                if (auto *menu = qobject_cast<QMenu *>(w)) {
                    menu->setActiveAction(doc->mDate);
                    QTest::keyClick(menu, Qt::Key_Return);
                    return true;
                }
                auto *ask = qobject_cast<dialogs::TFormAskFor *>(w);
                if (!ask)
                    return false;
                // Asked once: a refused day is answered with Esc.
                if (ask->property("nvAsked").toBool())
                    return false;
                ask->setProperty("nvAsked", true);
                ask->F1->setText(shared::DateIntToText(typed));
                QTest::mouseClick(ask->btnOk, Qt::LeftButton);
                return true;
            };
            QVERIFY(test::keyAction(area, QStringLiteral("F5")));
            QTRY_VERIFY(!modals.seen.isEmpty());
            QTRY_VERIFY(!QApplication::activeModalWidget());
        }
        QCOMPARE(prompts.boxTexts().size(), 1);
        QVERIFY2(prompts.boxTexts().at(0).contains(bounds), qPrintable(prompts.boxTexts().at(0)));
        QCOMPARE(doc->model().db1.fieldByName(fld::Trans_date)->asInteger(), date);
        clerkShot(doc, QStringLiteral("clerk-%1-find-by-date-%2")
                           .arg(arabic ? QStringLiteral("ar") : QStringLiteral("en"), opener));
    }

    // The till: Tab from a payment box goes to the other one and never ends the sale; the
    // ticket keeps its typed card amount unsaved until F12, which posts it (any paid amount).
    void tillTabMovesBetweenPayments_data() { enginesAndLanguages(); }
    void tillTabMovesBetweenPayments()
    {
        QFETCH(int, engine);
        QFETCH(bool, arabic);
        frames::document::DocScreen *till = openTicketWithALine(db::Engine(engine), arabic);
        if (!till)
            return;
        db::Connection &conn = connection(db::Engine(engine));
        const QString receipts =
            QStringLiteral("SELECT COUNT(*) FROM POS_Vouchers WHERE Trans_type = 0");
        const qint64 before = conn.query(receipts).integer(0, 0);
        const int ticket = till->model().currentTransId();
        QMdiArea *area = m_client->form->MdiArea;
        test::ModalWatch modals;
        for (const auto &[action, at] :
             {std::pair{"focus:xAmount_Credit", "PosInvoice.xAmount_Credit"},
              {"type:5", "PosInvoice.xAmount_Credit"},
              {"Tab", "PosInvoice.xAmount_Cash"},
              {"Tab", "PosInvoice.xAmount_Credit"}}) {
            QVERIFY(test::keyAction(area, QString::fromLatin1(action)));
            QTest::qWait(20);
            QCOMPARE(test::keyboardAt(area), QString::fromLatin1(at));
        }
        QCOMPARE(conn.query(receipts).integer(0, 0), before);
        QCOMPARE(till->model().currentTransId(), ticket);
        QVERIFY(modals.seen.isEmpty());
        clerkShot(till, QStringLiteral("clerk-%1-till-tab")
                            .arg(arabic ? QStringLiteral("ar") : QStringLiteral("en")));
        // F12 saves the card amount typed: the ticket is paid that far.
        QVERIFY(test::keyAction(area, QStringLiteral("F12")));
        QTRY_COMPARE(conn.query(receipts).integer(0, 0), before + 1);
        QCOMPARE(conn.query(QStringLiteral("SELECT Amount_Credit FROM Trans_pos_a WHERE"
                                           " Trans_type = 7 AND Trans_id = %1")
                                .arg(ticket))
                     .money(0, 0),
                 Currency::fromUnits(5));
    }

    // The till's discount typed is worked out at once (percent, VAT, net due), and F11 while
    // the header is typed finishes the edit and pays the ticket in full.
    void tillDiscountWorkedOutAndF11Pays_data() { enginesAndLanguages(); }
    void tillDiscountWorkedOutAndF11Pays()
    {
        QFETCH(int, engine);
        QFETCH(bool, arabic);
        frames::document::DocScreen *till = openTicketWithALine(db::Engine(engine), arabic);
        if (!till)
            return;
        db::Connection &conn = connection(db::Engine(engine));
        const int ticket = till->model().currentTransId();
        QMdiArea *area = m_client->form->MdiArea;
        test::ModalWatch modals;
        for (const char *action : {"focus:xDisc_a", "Ctrl+A", "type:2", "Tab"})
            QVERIFY(test::keyAction(area, QString::fromLatin1(action)));
        const data::DataSet &h = till->model().db1;
        const Currency rate = data::moneyOf(h, fld::TaxPercent);
        const Currency net =
            Currency::fromUnits(18) + Currency::fromUnits(18) * rate / Currency::fromUnits(100);
        QCOMPARE(data::moneyOf(h, fld::Disc_b), Currency::fromUnits(10));
        QCOMPARE(data::moneyOf(h, fld::Net_cost), net);
        clerkShot(till, QStringLiteral("clerk-%1-till-discount")
                            .arg(arabic ? QStringLiteral("ar") : QStringLiteral("en")));
        QVERIFY(h.isEditing());
        QVERIFY(test::keyAction(area, QStringLiteral("F11")));
        const QString row = QStringLiteral(" FROM Trans_pos_a WHERE Trans_type = 7 AND"
                                           " Trans_id = %1")
                                .arg(ticket);
        QTRY_COMPARE(conn.query(QStringLiteral("SELECT Amount_Cash") + row).money(0, 0), net);
        QCOMPARE(conn.query(QStringLiteral("SELECT Disc_a") + row).money(0, 0),
                 Currency::fromUnits(2));
        // No box on the way (the next ticket may ask its store).
        QVERIFY2(modals.seen.filter(QStringLiteral("MessageDialog")).isEmpty(),
                 qPrintable(modals.seen.join(u' ')));
    }

    // The line panel's unit list changes the line's unit as the grid's unit column does: the
    // box chosen in the list, F12 stores the line in boxes, with no box on the way.
    void panelUnitListChangesTheLine_data() { enginesAndLanguages(); }
    void panelUnitListChangesTheLine()
    {
        QFETCH(int, engine);
        QFETCH(bool, arabic);
        frames::document::DocScreen *invoice =
            openDocument(db::Engine(engine), arabic, QStringLiteral("btn_Salesinvoices"));
        if (!invoice)
            return;
        QMdiArea *area = m_client->form->MdiArea;
        test::PromptRecorder prompts;
        test::ModalWatch modals;
        for (const char *action : {"box:xStore_id=1", "box:xCust_Code=C5", "F12", "click:btnAdd2",
                                   "cell:Item_id=1001", "cell:Qty=2", "F12"})
            QVERIFY2(test::keyAction(area, QString::fromLatin1(action)),
                     qPrintable(QString::fromLatin1(action) + u' ' + test::keyboardAt(area) + u' '
                                + prompts.texts().join(u'|') + modals.seen.join(u' ')));
        const int transId = invoice->model().currentTransId();
        QVERIFY(transId > 0);
        auto *unit = invoice->findChild<QComboBox *>(QStringLiteral("xUnit_Id"));
        QVERIFY(unit);
        // As a click into the list, the box picked from it with the keyboard.
        unit->setFocus(Qt::MouseFocusReason);
        QTest::qWait(20);
        const int box = unit->findText(arabic ? QStringLiteral("كرتون") : QStringLiteral("Box"),
                                       Qt::MatchContains);
        QVERIFY2(box >= 0, qPrintable(unit->currentText()));
        unit->showPopup();
        QTest::qWait(20);
        unit->view()->setCurrentIndex(unit->model()->index(box, 0));
        QTest::keyClick(unit->view(), Qt::Key_Return);
        QTest::qWait(20);
        QVERIFY2(invoice->model().db2.fieldByName(fld::Unit_id)->asInteger() == 2,
                 qPrintable(unit->currentText() + u' ' + prompts.texts().join(u'|') + u' '
                            + modals.seen.join(u' ') + u' ' + test::keyboardAt(area)));
        clerkShot(invoice, QStringLiteral("clerk-%1-panel-unit")
                               .arg(arabic ? QStringLiteral("ar") : QStringLiteral("en")));
        QVERIFY(test::keyAction(area, QStringLiteral("F12")));
        db::Connection &conn = connection(db::Engine(engine));
        QTRY_COMPARE(conn.query(QStringLiteral("SELECT Unit_id FROM Trans_b WHERE Trans_type = 7"
                                               " AND Trans_id = %1")
                                    .arg(transId))
                         .integer(0, 0),
                     qint64(2));
        QVERIFY2(prompts.boxTexts().isEmpty(), qPrintable(prompts.boxTexts().join(u'|')));
        QVERIFY2(modals.seen.isEmpty(), qPrintable(modals.seen.join(u' ')));
    }

    // Each refusal comes as one box, shown as the program shows it (taking the keyboard): an
    // unknown customer code typed on a receipt, an unknown item saved with F12 on a sales
    // invoice's line.
    void oneBoxPerRefusal_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("box");
        for (const auto &[tag, engine] : test::engines())
            for (const bool arabic : {false, true}) {
                const char *lang = arabic ? "ar" : "en";
                QTest::addRow("%s %s receipt customer", tag, lang)
                    << int(engine) << arabic << QStringLiteral("btn_CustPay")
                    << QStringLiteral("box:xCust_Code=ZZ9")
                    << (arabic ? QStringLiteral("رقم العميل غير صحيح.")
                               : QStringLiteral("Incorrect customer number."));
                QTest::addRow("%s %s invoice item", tag, lang)
                    << int(engine) << arabic << QStringLiteral("btn_Salesinvoices")
                    << QStringLiteral("box:xStore_id=1 box:xCust_Code=C5 F12 click:btnAdd2 "
                                      "type:99999 F12")
                    << (arabic ? QStringLiteral("رقم الصنف غير صحيح.")
                               : QStringLiteral("Incorrect item number."));
            }
    }
    void oneBoxPerRefusal()
    {
        QFETCH(int, engine);
        QFETCH(bool, arabic);
        QFETCH(QString, opener);
        QFETCH(QString, steps);
        QFETCH(QString, box);
        if (!openScreen(db::Engine(engine), arabic, opener))
            return;
        QMdiArea *area = m_client->form->MdiArea;
        // The boxes are shown as the program shows them, each taking the keyboard while it
        // shows, and closed: their texts are noted.
        ui::PromptHandler before = ui::setPresenter({});
        ui::installDialogPresenter();
        const auto presenter = qScopeGuard([&before] { ui::setPresenter(std::move(before)); });
        QStringList boxes;
        test::ModalWatch modals;
        modals.answer = [&boxes](QWidget *w) {
            if (qobject_cast<QDialog *>(w))
                for (const QLabel *label : w->findChildren<QLabel *>())
                    if (const QString text =
                            label->text().remove(QChar(0x200E)).remove(QChar(0x200F));
                        !text.trimmed().isEmpty())
                        boxes << text.trimmed();
            return false;
        };
        for (const QString &action : steps.split(u' '))
            QVERIFY2(test::keyAction(area, action),
                     qPrintable(action + u' ' + test::keyboardAt(area) + u' '
                                + modals.seen.join(u' ')));
        QTest::qWait(100);
        QCOMPARE(boxes.join(u'|'), box);
    }

    // A sales invoice left open behind a receipt shows the paid amount the receipt's save
    // stored, without Refresh.
    void openInvoiceFollowsItsReceipt_data() { enginesAndLanguages(); }
    void openInvoiceFollowsItsReceipt()
    {
        QFETCH(int, engine);
        QFETCH(bool, arabic);
        frames::document::DocScreen *invoice =
            openDocument(db::Engine(engine), arabic, QStringLiteral("btn_Salesinvoices"));
        if (!invoice)
            return;
        QMdiArea *area = m_client->form->MdiArea;
        test::ModalWatch modals;
        if (invoice->model().db1.isEditing())
            QVERIFY(test::keyAction(area, QStringLiteral("Escape")));
        db::Connection &conn = connection(db::Engine(engine));
        const QString paid =
            QStringLiteral("SELECT Amount FROM Trans_a WHERE Trans_type = 7 AND Trans_ID = 2");
        const Currency before = conn.query(paid).money(0, 0);
        QVERIFY(invoice->model().findById(2));
        QCOMPARE(data::moneyOf(invoice->model().db1, u"Amount"), before);
        const QSet<QWidget *> tops = test::topWindows();
        m_client->form->ClickMenuButton(QStringLiteral("btn_CustPay"));
        QTest::qWait(50);
        QWidget *receipt = nullptr;
        for (QMdiSubWindow *sub : area->subWindowList())
            if (QWidget *screen = clientui::ScreenIn(sub); screen && screen != invoice)
                receipt = screen;
        for (QWidget *w : test::topWindows() - tops)
            receipt = w;
        QVERIFY(receipt);
        QApplication::setActiveWindow(receipt->window());
        for (const char *action :
             {"box:xCust_Code=C5", "box:xSource_id=2", "box:xCredits=20", "F12"})
            QVERIFY2(test::keyAction(area, QString::fromLatin1(action)),
                     qPrintable(QString::fromLatin1(action) + u' ' + test::keyboardAt(area)));
        QTRY_COMPARE(conn.query(paid).money(0, 0), before + Currency::fromUnits(20));
        QTRY_COMPARE(data::moneyOf(invoice->model().db1, u"Amount"),
                     before + Currency::fromUnits(20));
        QVERIFY2(modals.seen.isEmpty(), qPrintable(modals.seen.join(u' ')));
        area->setActiveSubWindow(clientui::SubWindowOf(invoice));
        clerkShot(invoice, QStringLiteral("clerk-%1-invoice-after-receipt")
                               .arg(arabic ? QStringLiteral("ar") : QStringLiteral("en")));
    }

    // A sales invoice left open behind its return, the return typed from the keyboard: the
    // return's save shows its number on the invoice without Refresh; an edit of the line it
    // took goods back from is refused with one box (message 16); Esc on a refused line keeps
    // the current line's stock shown.
    void openInvoiceFollowsItsReturn_data() { enginesAndLanguages(); }
    void openInvoiceFollowsItsReturn()
    {
        QFETCH(int, engine);
        QFETCH(bool, arabic);
        frames::document::DocScreen *invoice =
            openDocument(db::Engine(engine), arabic, QStringLiteral("btn_Salesinvoices"));
        if (!invoice)
            return;
        QMdiArea *area = m_client->form->MdiArea;
        test::PromptRecorder prompts;
        test::ModalWatch modals;
        // The return's line picker takes the invoice's only line.
        modals.answer = [](QWidget *w) {
            if (!QByteArray(w->metaObject()->className()).endsWith("TSalesSelectItem"))
                return false;
            QTest::keyClick(w, Qt::Key_Return);
            return true;
        };
        const auto run = [&](std::initializer_list<const char *> actions) {
            for (const char *action : actions) {
                // A dialog that closed leaves the keyboard to the main window, as the window
                // manager activates it.
                if (!QApplication::activeWindow())
                    QApplication::setActiveWindow(m_client->form.get());
                if (!test::keyAction(area, QString::fromLatin1(action)))
                    return QString::fromLatin1(action) + u' ' + test::keyboardAt(area) + u' '
                           + prompts.texts().join(u'|') + modals.seen.join(u' ');
            }
            return QString();
        };
        QString failed = run({"box:xStore_id=1", "box:xCust_Code=C5", "F12", "click:btnAdd2",
                              "cell:Item_id=1001", "cell:Qty=2", "F12"});
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        const int transId = invoice->model().currentTransId();
        QVERIFY(transId > 0);
        auto *rejectNo = invoice->findChild<QLineEdit *>(QStringLiteral("xRejectNo"));
        auto *ledger = invoice->findChild<QLabel *>(QStringLiteral("lblCurItemLedger"));
        QVERIFY(rejectNo && ledger);
        QCOMPARE(rejectNo->text(), QString());
        // A new line of an unknown item refused, then dropped with Esc: the stock shown is the
        // line left current.
        const QString stock = ledger->text();
        QVERIFY(!stock.isEmpty());
        failed = run({"click:btnAdd2", "type:99999", "F12", "Escape"});
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        QTest::qWait(50);
        QCOMPARE(prompts.boxTexts(),
                 QStringList{arabic ? QStringLiteral("رقم الصنف غير صحيح.")
                                    : QStringLiteral("Incorrect item number.")});
        QVERIFY(!invoice->model().db2.isEditing());
        QCOMPARE(ledger->text(), stock);
        prompts.clear();

        const QSet<QWidget *> tops = test::topWindows();
        m_client->form->ClickMenuButton(QStringLiteral("btn_Rejectedsales"));
        QTest::qWait(50);
        QWidget *giveBack = nullptr;
        for (QMdiSubWindow *sub : area->subWindowList())
            if (QWidget *screen = clientui::ScreenIn(sub); screen && screen != invoice)
                giveBack = screen;
        for (QWidget *w : test::topWindows() - tops)
            giveBack = w;
        QVERIFY(giveBack);
        QApplication::setActiveWindow(giveBack->window());
        failed = run({qPrintable(QStringLiteral("box:xSerial_id=%1").arg(transId)), "focus:G",
                      "F4", "cell:Qty=1", "F12"});
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        db::Connection &conn = connection(db::Engine(engine));
        const QString returnId =
            QString::number(conn.query(QStringLiteral("SELECT MAX(Trans_id) FROM Trans_a WHERE"
                                                      " Trans_type = 8 AND Serial_id = %1")
                                           .arg(transId))
                                .integer(0, 0));
        QTRY_COMPARE(conn.query(QStringLiteral("SELECT Qty_in FROM Trans_b WHERE Trans_type = 7"
                                               " AND Trans_id = %1")
                                    .arg(transId))
                         .money(0, 0),
                     Currency::fromUnits(1));
        QTRY_COMPARE(rejectNo->text(), returnId);
        QVERIFY2(prompts.boxTexts().isEmpty(), qPrintable(prompts.texts().join(u'|')));
        // "Fix Data" on the return's own toolbar: asked first, one server call, and the
        // return as it was, with nothing to mend.
        prompts.answerYes = true;
        failed = run({"click:btnfixRejected"});
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        QTRY_COMPARE(prompts.boxTexts(),
                     QStringList{arabic ? QStringLiteral(" تم") : QStringLiteral("Done")});
        QCOMPARE(conn.query(QStringLiteral("SELECT Qty_in FROM Trans_b WHERE Trans_type = 7"
                                           " AND Trans_id = %1")
                                .arg(transId))
                     .money(0, 0),
                 Currency::fromUnits(1));
        clerkShot(giveBack, QStringLiteral("clerk-%1-return-fixed")
                                .arg(arabic ? QStringLiteral("ar") : QStringLiteral("en")));
        prompts.answerYes.reset();
        prompts.clear();

        // Back on the invoice, the line given back is refused once.
        area->setActiveSubWindow(clientui::SubWindowOf(invoice));
        QApplication::setActiveWindow(invoice->window());
        failed = run({"focus:G", "cell:Qty=5"});
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        QTest::qWait(50);
        QCOMPARE(prompts.boxTexts(),
                 QStringList{arabic ? QStringLiteral("تم إرجاع كمية من الصنف. لايمكن التعديل أو"
                                                     " الإلغاء.")
                                    : QStringLiteral("Some quantity has been rejected. Can't edit"
                                                     " or delete record.")});
        const QString after = ledger->text();
        QVERIFY(!after.isEmpty());
        failed = run({"Escape"});
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        QTest::qWait(50);
        QVERIFY(invoice->model().hasLines());
        QCOMPARE(ledger->text(), after);
        clerkShot(invoice, QStringLiteral("clerk-%1-invoice-after-return")
                               .arg(arabic ? QStringLiteral("ar") : QStringLiteral("en")));
    }

    // With the cash customer in use, a new sales invoice is ready in its first header box with
    // the cash customer shown, and another customer typed there takes no box. Closing the
    // screen on the invoice typed without lines asks first: No keeps it, Yes drops it. The
    // number it took is the next invoice's: the numbers a clerk sees have no gap.
    void cashCustomerInvoiceStartsInItsHeader_data() { enginesAndLanguages(); }
    void cashCustomerInvoiceStartsInItsHeader()
    {
        QFETCH(int, engine);
        QFETCH(bool, arabic);
        TClientMainForm *form = client(db::Engine(engine), arabic);
        if (!form)
            return;
        QVERIFY(test::logInAs(*form, QStringLiteral("Admin"), QStringLiteral("807")));
        db::Connection &conn = connection(db::Engine(engine));
        // The administrator's default store: the new invoice's defaults give a customer and a
        // store (the rows go in cleanup()).
        const int admin = access::CurrentUser().User_ID;
        cleanup();
        const qint64 id =
            conn.query(QStringLiteral("SELECT MAX(Setting_id) FROM Settings")).integer(0, 0);
        conn.exec(QStringLiteral("INSERT INTO Settings (Setting_id, Setting_name, Setting_value,"
                                 " Dept_ID, User_ID) VALUES (?, 'USEDEFAULTSTORE', 'True', 0, ?),"
                                 " (?, 'DSTORENO', '1', 0, ?), (?, 'DSTORENAME', 'Main store', 0,"
                                 " ?)"),
                  {id + 1, admin, id + 2, admin, id + 3, admin});
        const auto cash =
            allUsersOption(conn, QStringLiteral("UseCashCustomer"), QStringLiteral("True"));
        if (conn.query(QStringLiteral("SELECT COUNT(*) FROM Customers WHERE Cust_id = 0"))
                .integer(0, 0)
            == 0)
            conn.exec(QStringLiteral("INSERT INTO Customers (Cust_id, Cust_Code, Cust_name,"
                                     " Cust_nameE, Is_active) VALUES (0, 'C0', 'عميل نقدي',"
                                     " 'Cash sales', 1)"));
        const QString cashName =
            conn.query(
                    QStringLiteral("SELECT %1 FROM Customers WHERE Cust_id = 0")
                        .arg(arabic ? QStringLiteral("Cust_name") : QStringLiteral("Cust_nameE")))
                .text(0, 0);
        const QString invoices = QStringLiteral("SELECT COUNT(*) FROM Trans_a WHERE"
                                                " Trans_type = 7");
        const QString customerOf = QStringLiteral("SELECT Cust_id FROM Trans_a WHERE"
                                                  " Trans_type = 7 AND Trans_id = %1");
        const QString question =
            arabic
                ? QStringLiteral("هذه الفاتورة بدون أصناف: ستحذف مع ما كتب فيها. هل تريد حذفها؟")
                : QStringLiteral("This invoice has no items: it is deleted with what was"
                                 " typed on it. Delete it?");
        const QString lang = arabic ? QStringLiteral("ar") : QStringLiteral("en");
        test::PromptRecorder prompts;
        const auto typeOn = [&](std::initializer_list<const char *> actions) {
            QMdiArea *area = m_client->form->MdiArea;
            for (const char *action : actions)
                if (!test::keyAction(area, QString::fromLatin1(action)))
                    return QString::fromLatin1(action) + u' ' + test::keyboardAt(area);
            return QString();
        };

        // A first invoice with a line, kept: the numbers go on from it.
        frames::document::DocScreen *invoice =
            openDocument(db::Engine(engine), arabic, QStringLiteral("btn_Salesinvoices"));
        if (!invoice)
            return;
        QString failed = typeOn({"box:xCust_Code=C5", "F12", "click:btnAdd2", "cell:Item_id=1001",
                                 "cell:Qty=1", "F12"});
        QVERIFY2(failed.isEmpty(), qPrintable(failed + prompts.texts().join(u'|')));
        const int kept = invoice->model().currentTransId();
        QVERIFY(kept > 0);
        QPointer<QWidget> shown = invoice;
        invoice->close();
        QTRY_VERIFY(!shown);

        // Opened twice and closed untouched: ready in its first header box with the cash
        // customer shown, no line started, nothing stored, nothing asked.
        const qint64 stored = conn.query(invoices).integer(0, 0);
        for (int i = 0; i < 2; ++i) {
            invoice =
                openDocument(db::Engine(engine), arabic, QStringLiteral("btn_Salesinvoices"));
            QVERIFY(invoice);
            QCOMPARE(test::keyboardAt(m_client->form->MdiArea),
                     QStringLiteral("SalesInvoice.xStore_id"));
            QVERIFY(!invoice->model().db2.isEditing());
            auto *name = invoice->findChild<QLineEdit *>(QStringLiteral("xCustName"));
            QVERIFY(name);
            QCOMPARE(name->text(), cashName);
            QCOMPARE(conn.query(invoices).integer(0, 0), stored);
            if (i == 0)
                clerkShot(invoice, QStringLiteral("clerk-%1-cash-customer-invoice").arg(lang));
            shown = invoice;
            invoice->close();
            QTRY_VERIFY(!shown);
        }
        QVERIFY2(prompts.requests.isEmpty(), qPrintable(prompts.texts().join(u'|')));
        QCOMPARE(conn.query(invoices).integer(0, 0), stored);

        // Another customer typed takes no box, and the invoice saved takes the next number.
        invoice = openDocument(db::Engine(engine), arabic, QStringLiteral("btn_Salesinvoices"));
        QVERIFY(invoice);
        failed = typeOn({"box:xCust_Code=C5", "F12"});
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        QVERIFY2(prompts.requests.isEmpty(), qPrintable(prompts.texts().join(u'|')));
        const int number = invoice->model().currentTransId();
        QCOMPARE(number, kept + 1);
        QCOMPARE(conn.query(customerOf.arg(number)).money(0, 0), Currency::fromUnits(5));

        // Closing asks; No keeps the screen and the invoice, Yes drops it.
        prompts.answerYes = false;
        shown = invoice;
        invoice->close();
        QTest::qWait(50);
        QCOMPARE(prompts.texts(), QStringList{question});
        QVERIFY(shown);
        QCOMPARE(conn.query(customerOf.arg(number)).money(0, 0), Currency::fromUnits(5));
        prompts.clear();
        prompts.answerYes = true;
        invoice->close();
        QTRY_VERIFY(!shown);
        QCOMPARE(prompts.texts(), QStringList{question});
        QCOMPARE(conn.query(invoices).integer(0, 0), stored);
    }

    // A new document the clerk typed on is dropped, by Esc or by closing the screen, only once
    // he agrees: the question shows as the program shows it and is answered from the keyboard.
    // No keeps the document as typed, Yes drops it with no number taken. An untouched new
    // document goes with Esc, or the screen closes, without a word.
    void escapeAsksBeforeDroppingTyped_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<QString>("opener");
        QTest::addColumn<int>("transType");
        QTest::addColumn<QString>("typing");
        QTest::addColumn<QString>("question");
        const QString invoiceE = QStringLiteral("This invoice has no items: it is deleted with"
                                                " what was typed on it. Delete it?");
        const QString invoiceA =
            QStringLiteral("هذه الفاتورة بدون أصناف: ستحذف مع ما كتب فيها. هل تريد حذفها؟");
        const QString voucherE = QStringLiteral("This voucher has no items: it is deleted with"
                                                " what was typed on it. Delete it?");
        const QString voucherA =
            QStringLiteral("هذا السند بدون أصناف: سيحذف مع ما كتب فيه. هل تريد حذفه؟");
        for (const auto &[tag, engine] : test::engines())
            for (const bool arabic : {false, true}) {
                const char *lang = arabic ? "ar" : "en";
                const QString invoice = arabic ? invoiceA : invoiceE;
                // A customer typed (its field written), remarks still in their box, a store.
                QTest::addRow("%s %s sales invoice", tag, lang)
                    << int(engine) << arabic << QStringLiteral("btn_Salesinvoices") << 7
                    << QStringLiteral("box:xCust_Code=C5") << invoice;
                QTest::addRow("%s %s cash sales invoice", tag, lang)
                    << int(engine) << arabic << QStringLiteral("btn_SalesCashInvoice") << 7
                    << QStringLiteral("focus:xRemarks type:paid") << invoice;
                QTest::addRow("%s %s purchase invoice", tag, lang)
                    << int(engine) << arabic << QStringLiteral("btn_Purchaseinvoices") << 5
                    << QStringLiteral("focus:xRemarks type:late") << invoice;
                QTest::addRow("%s %s receiving voucher", tag, lang)
                    << int(engine) << arabic << QStringLiteral("btn_Receivingvouchers") << 1
                    << QStringLiteral("box:xStore_id=1") << (arabic ? voucherA : voucherE);
            }
    }
    void escapeAsksBeforeDroppingTyped()
    {
        QFETCH(int, engine);
        QFETCH(bool, arabic);
        QFETCH(QString, opener);
        QFETCH(int, transType);
        QFETCH(QString, typing);
        QFETCH(QString, question);
        frames::document::DocScreen *doc = openDocument(db::Engine(engine), arabic, opener);
        if (!doc)
            return;
        db::Connection &conn = connection(db::Engine(engine));
        const QString stored = QStringLiteral("SELECT COUNT(*), MAX(Trans_id) FROM Trans_a WHERE"
                                              " Trans_type = %1")
                                   .arg(transType);
        const auto numbers = [&] {
            const db::Result r = conn.query(stored);
            return std::pair{r.integer(0, 0), r.integer(0, 1)};
        };
        const auto before = numbers();
        // The questions are shown as the program shows them and answered from the keyboard:
        // Enter takes No, the focused default; Yes is reached with Tab. Their texts are noted.
        // A screen opens (and its main window logs in) before the boxes are shown.
        ui::PromptHandler presenter = ui::setPresenter({});
        const auto restore = qScopeGuard([&presenter] { ui::setPresenter(std::move(presenter)); });
        QStringList asked;
        bool yes = false;
        const QString lang = arabic ? QStringLiteral("ar") : QStringLiteral("en");
        const std::function<bool(QWidget *)> answer = [&](QWidget *w) {
            auto *box = qobject_cast<ui::MessageDialog *>(w);
            if (!box)
                return false;
            // Looked at once, while the waits below let the watch look again.
            if (box->property("nvAnswering").toBool())
                return true;
            box->setProperty("nvAnswering", true);
            asked << box->info()->text().remove(QChar(0x200E)).remove(QChar(0x200F)).trimmed();
            // The first question looked at as the clerk sees it; one that never shows fails.
            if (asked.size() == 1 && !QTest::qWaitForWindowExposed(box))
                asked << QStringLiteral("(not shown)");
            if (asked.size() == 1)
                clerkShot(box, QStringLiteral("clerk-%1-drop-question-%2").arg(lang, opener));
            // The box has the keyboard, as a window manager gives it.
            QApplication::setActiveWindow(box);
            QPushButton *wanted = box->button(yes ? ui::PromptButton::Yes : ui::PromptButton::No);
            for (int i = 0; i < 4 && box->focusWidget() != wanted; ++i)
                QTest::keyClick(box->focusWidget(), Qt::Key_Tab);
            QTest::keyClick(box->focusWidget(), Qt::Key_Return);
            return true;
        };
        std::unique_ptr<test::ModalWatch> modals;
        const auto watch = [&] {
            ui::installDialogPresenter();
            modals = std::make_unique<test::ModalWatch>();
            modals->answer = answer;
        };
        const auto reopen = [&] {
            modals.reset();
            ui::setPresenter({});
            doc = openDocument(db::Engine(engine), arabic, opener);
            watch();
        };
        const auto run = [&](const QString &steps) {
            QMdiArea *area = m_client->form->MdiArea;
            for (const QString &action : steps.split(u' ')) {
                if (!QApplication::activeWindow())
                    QApplication::setActiveWindow(m_client->form.get());
                if (!test::keyAction(area, action))
                    return action + u' ' + test::keyboardAt(area);
                QTest::qWait(20);
            }
            return QString();
        };

        // Untouched: Esc drops the new document without a word, as closing the screen does;
        // nothing is stored, nothing removed.
        watch();
        QPointer<QWidget> shown = doc;
        QVERIFY(run(QStringLiteral("Escape")).isEmpty());
        QTRY_VERIFY(!shown || doc->model().db1.state() != data::DataSetState::Insert);
        reopen();
        QVERIFY(doc);
        shown = doc;
        doc->close();
        QTRY_VERIFY(!shown);
        QVERIFY2(asked.isEmpty(), qPrintable(asked.join(u'|')));
        QCOMPARE(numbers(), before);

        // Typed on: Esc asks, and No keeps the document as typed; closing the screen asks the
        // same and No keeps the screen.
        reopen();
        QVERIFY(doc);
        shown = doc;
        QString failed = run(typing + QStringLiteral(" Escape"));
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        QTRY_COMPARE(asked.size(), 1);
        QCOMPARE(asked, QStringList{question});
        QVERIFY(shown);
        QCOMPARE(doc->model().db1.state(), data::DataSetState::Insert);
        const QString remarks = doc->xRemarks->toPlainText();
        const int customer = doc->model().db1.fieldByName(fld::Cust_id)
                                 ? doc->model().db1.fieldByName(fld::Cust_id)->asInteger()
                                 : 0;
        doc->close();
        QTRY_COMPARE(asked.size(), 2);
        QCOMPARE(asked.last(), question);
        QTest::qWait(50);
        QVERIFY(shown);
        QCOMPARE(doc->model().db1.state(), data::DataSetState::Insert);
        QCOMPARE(doc->xRemarks->toPlainText(), remarks);
        if (const data::Field *cust = doc->model().db1.findField(fld::Cust_id))
            QCOMPARE(cust->asInteger(), customer);

        // Yes drops it: no number taken, nothing stored; the screen shows a stored document
        // or closes.
        yes = true;
        failed = run(QStringLiteral("Escape"));
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        QTRY_COMPARE(asked.size(), 3);
        QCOMPARE(asked.last(), question);
        QTRY_VERIFY(!shown || doc->model().db1.state() != data::DataSetState::Insert);
        QTest::qWait(50);
        QCOMPARE(asked.size(), 3);
        QCOMPARE(numbers(), before);
    }

    // With a VAT rate in the options the cash sales invoice adds no VAT to its line, as it
    // never does; the sales invoice of the same line adds it.
    void cashInvoiceAddsNoVat_data() { enginesAndLanguages(); }
    void cashInvoiceAddsNoVat()
    {
        QFETCH(int, engine);
        QFETCH(bool, arabic);
        if (!client(db::Engine(engine), arabic))
            return;
        db::Connection &conn = connection(db::Engine(engine));
        const auto vat = allUsersOption(conn, QStringLiteral("TaxPercent"), QStringLiteral("15"));
        const QString net =
            QStringLiteral("SELECT Net_cost FROM Trans_a WHERE Trans_type = 7 AND Trans_id = %1");
        for (const auto &[opener, steps, total] :
             {std::tuple{"btn_SalesCashInvoice", "box:xStore_id=1", 20},
              {"btn_Salesinvoices", "box:xStore_id=1 box:xCust_Code=C5 F12", 23}}) {
            frames::document::DocScreen *doc =
                openDocument(db::Engine(engine), arabic, QString::fromLatin1(opener));
            if (!doc)
                return;
            QMdiArea *area = m_client->form->MdiArea;
            test::PromptRecorder prompts;
            for (const QString &action :
                 QString::fromLatin1(steps).split(u' ')
                     + QStringList{QStringLiteral("click:btnAdd2"),
                                   QStringLiteral("cell:Item_id=1001"),
                                   QStringLiteral("cell:Qty=1"), QStringLiteral("F12")})
                QVERIFY2(test::keyAction(area, action),
                         qPrintable(action + u' ' + test::keyboardAt(area) + u' '
                                    + prompts.texts().join(u'|')));
            QVERIFY2(prompts.requests.isEmpty(), qPrintable(prompts.texts().join(u'|')));
            const int number = doc->model().currentTransId();
            QVERIFY(number > 0);
            QTRY_COMPARE(conn.query(net.arg(number)).money(0, 0), Currency::fromUnits(total));
            if (total == 20)
                clerkShot(doc, QStringLiteral("clerk-%1-cash-invoice-vat")
                                   .arg(arabic ? QStringLiteral("ar") : QStringLiteral("en")));
        }
    }

    // The store the till asked for is kept as the user's default store: the other screens'
    // cases start without it, as their clerk would.
    void cleanup()
    {
        for (const auto &[engine, server] : m_servers)
            if (server && server->server)
                connection(db::Engine(engine))
                    .exec(QStringLiteral("DELETE FROM Settings WHERE User_ID <> -1 AND"
                                         " UPPER(Setting_name) IN ('USEDEFAULTSTORE', 'DSTORENO',"
                                         " 'DSTORENAME')"));
    }

private:
    // The screen as the clerk sees it; where NORVANE_DESKTOP_SHOTS names a folder, also the
    // whole display (a window manager's frames included, under X).
    static void clerkShot(QWidget *screen, const QString &name)
    {
        test::saveScreenshot(screen, name);
        const QString folder = qEnvironmentVariable("NORVANE_DESKTOP_SHOTS");
        if (folder.isEmpty() || !QGuiApplication::primaryScreen())
            return;
        QDir().mkpath(folder);
        QTest::qWait(100);
        QGuiApplication::primaryScreen()->grabWindow(0).save(folder + u'/' + name
                                                             + QStringLiteral(".png"));
    }

    // An option of all users set in the engine's database for the scope: the next login reads
    // it.
    [[nodiscard]] static QScopeGuard<std::function<void()>>
    allUsersOption(db::Connection &conn, const QString &name, const QString &value)
    {
        const QString where = QStringLiteral(" FROM Settings WHERE User_ID = -1 AND"
                                             " UPPER(Setting_name) = '%1'")
                                  .arg(name.toUpper());
        const bool had = conn.query(QStringLiteral("SELECT COUNT(*)") + where).integer(0, 0) > 0;
        const QString was = conn.query(QStringLiteral("SELECT Setting_value") + where).text(0, 0);
        const auto write = [&conn, where, name](const QString &text) {
            conn.exec(QStringLiteral("DELETE") + where);
            const qint64 id =
                conn.query(QStringLiteral("SELECT MAX(Setting_id) FROM Settings")).integer(0, 0);
            conn.exec(QStringLiteral("INSERT INTO Settings (Setting_id, Setting_name,"
                                     " Setting_value, Dept_ID, User_ID) VALUES (?, ?, ?, 0, -1)"),
                      {id + 1, name.toUpper(), text});
        };
        write(value);
        return QScopeGuard<std::function<void()>>([&conn, where, had, was, write] {
            if (had)
                write(was);
            else
                conn.exec(QStringLiteral("DELETE") + where);
        });
    }

    void enginesAndLanguages()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<bool>("arabic");
        for (const auto &[tag, engine] : test::engines())
            for (const bool arabic : {false, true})
                QTest::addRow("%s %s", tag, arabic ? "ar" : "en") << int(engine) << arabic;
    }

    // The documents the finds look for: a cash invoice of the cash customer and a purchase
    // invoice, each on a day of its own; the first day the opener's screen lists.
    void seedDocuments(db::Connection &c)
    {
        if (c.query(QStringLiteral("SELECT COUNT(*) FROM Trans_a WHERE Trans_date = 20240215"))
                .integer(0, 0)
            > 0)
            return;
        c.exec(QStringLiteral("INSERT INTO Trans_a (Store_id, Trans_type, Trans_ID, Trans_date,"
                              " Deleted, Posted, Postponed, User_id, Cust_id, Items_cost,"
                              " Net_cost, Amount) VALUES (1, 7, 40, 20240215, 0, 0, 0, 2, 9, 20,"
                              " 20, 20), (1, 7, 41, 20240220, 0, 0, 0, 2, 9, 20, 20, 20)"));
        c.exec(QStringLiteral("INSERT INTO Trans_a (Store_id, Trans_type, Trans_ID, Trans_date,"
                              " Deleted, Posted, Postponed, User_id, Vendor_id, Items_cost,"
                              " Net_cost, Amount) VALUES (1, 5, 1, 20240216, 0, 0, 0, 2, 3, 20,"
                              " 20, 0), (1, 5, 2, 20240221, 0, 0, 0, 2, 3, 20, 20, 0)"));
    }
    int firstDay(db::Engine engine, const QString &opener)
    {
        return connection(engine)
            .query(opener.contains(u"Cash")
                       ? QStringLiteral("SELECT MIN(Trans_date) FROM Trans_a WHERE"
                                        " Trans_type = 7 AND Cust_id = 9")
                       : QStringLiteral("SELECT MIN(Trans_date) FROM Trans_a WHERE"
                                        " Trans_type IN (5, 10) AND Deleted = 0"))
            .integer(0, 0);
    }

    // A document screen opened from the side menu as the administrator, on a main window of
    // its own; null when the engine is not here.
    frames::document::DocScreen *openDocument(db::Engine engine, bool arabic,
                                              const QString &opener)
    {
        QWidget *screen = openScreen(engine, arabic, opener);
        auto *doc = qobject_cast<frames::document::DocScreen *>(screen);
        if (screen && !doc)
            QTest::qFail(qPrintable(opener + QStringLiteral(" is no document")), __FILE__,
                         __LINE__);
        return doc;
    }
    // The screen the side menu's item opens for the administrator, in front, on a main window
    // of its own; null when the engine is not here.
    QWidget *openScreen(db::Engine engine, bool arabic, const QString &opener)
    {
        m_client.reset();
        TClientMainForm *form = client(engine, arabic);
        if (!form)
            return nullptr;
        if (!test::logInAs(*form, QStringLiteral("Admin"), QStringLiteral("807"))) {
            QTest::qFail("the administrator's login failed", __FILE__, __LINE__);
            return nullptr;
        }
        seedDocuments(connection(engine));
        QApplication::setActiveWindow(form);
        form->SetItemPanelOpen(false);
        const QSet<QWidget *> tops = test::topWindows();
        form->ClickMenuButton(opener);
        QTest::qWait(50);
        QWidget *screen = test::shownScreen(form->MdiArea, tops);
        if (!screen) {
            QTest::qFail(qPrintable(QStringLiteral("no screen from ") + opener), __FILE__,
                         __LINE__);
            return nullptr;
        }
        QApplication::setActiveWindow(screen->window());
        return screen;
    }

    // The till opened on store 1 with a ticket of one piece at 20.
    frames::document::DocScreen *openTicketWithALine(db::Engine engine, bool arabic)
    {
        frames::picker::ScopedPickerAnswers picks;
        picks.push({{QStringLiteral("Store_id"), 1}});
        frames::document::DocScreen *till =
            openDocument(engine, arabic, QStringLiteral("btn_PosInvoice1"));
        if (!till)
            return nullptr;
        QMdiArea *area = m_client->form->MdiArea;
        for (const char *action : {"focus:G", "F4", "cell:Item_id=1001", "cell:Qty=1", "F12"})
            if (!test::keyAction(area, QString::fromLatin1(action))) {
                QTest::qFail(action, __FILE__, __LINE__);
                return nullptr;
            }
        if (data::moneyOf(till->model().db1, fld::Items_cost) != Currency::fromUnits(20)) {
            QTest::qFail("the ticket's line was not saved", __FILE__, __LINE__);
            return nullptr;
        }
        return till;
    }

    // The main window of that language on that engine, logged in; null when the engine is not
    // here (the case is skipped).
    TClientMainForm *client(db::Engine engine, bool arabic)
    {
        std::unique_ptr<test::DesktopServer> &server = m_servers[int(engine)];
        if (!server) {
            server = std::make_unique<test::DesktopServer>();
            if (!server->start(engine) && !(server->database && server->database->shouldSkip()))
                qFatal("%s", qPrintable(server->problem()));
            if (server->server)
                test::seedShop(connection(engine));
            m_written = false;
        }
        if (!server->server) {
            QTest::qSkip(qPrintable(server->problem()), __FILE__, __LINE__);
            return nullptr;
        }
        if (!m_client || m_engine != engine || m_arabic != arabic) {
            m_client.reset();
            m_client = std::make_unique<test::DesktopClient>(arabic, server->tcp);
            m_engine = engine;
            m_arabic = arabic;
        }
        if (!m_client->started) {
            QTest::qFail("the client did not start", __FILE__, __LINE__);
            return nullptr;
        }
        if (!m_written) {
            if (!test::logInAs(*m_client->form, QStringLiteral("Admin"), QStringLiteral("807"))) {
                QTest::qFail("the administrator's login failed", __FILE__, __LINE__);
                return nullptr;
            }
            for (const MenuCase &c : menuCases())
                if (!test::writeUser(c.user, clerkName(c), Password,
                                     {{QString::fromLatin1(c.key), QStringLiteral("O")}})) {
                    QTest::qFail("the clerks were not written", __FILE__, __LINE__);
                    return nullptr;
                }
            m_written = true;
        }
        return m_client->form.get();
    }

    // A connection of the test's own to the engine's database.
    db::Connection &connection(db::Engine engine)
    {
        test::DesktopServer &server = *m_servers.at(int(engine));
        if (server.database)
            return server.database->connection();
        std::unique_ptr<db::Connection> &own = m_sqlite;
        if (!own) {
            const QFileInfoList files = QDir(server.sqliteHome.file(QStringLiteral("Data")))
                                            .entryInfoList({QStringLiteral("*.db")});
            db::ConnectParams sqlite;
            sqlite.path = files.value(0).filePath();
            own = db::Connection::open(sqlite);
        }
        return *own;
    }

    std::map<int, std::unique_ptr<test::DesktopServer>> m_servers;
    std::unique_ptr<db::Connection> m_sqlite;
    std::unique_ptr<test::DesktopClient> m_client;
    db::Engine m_engine = db::Engine::SQLite;
    bool m_arabic = false;
    bool m_written = false;
};

} // namespace desktopkeys_test

NV_TEST_MAIN(desktopkeys_test::tst_desktopkeys)
#include "tst_desktopkeys.moc"
