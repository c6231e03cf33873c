// The main window's side menu offscreen: the groups and their items, folding a group away,
// searching, the sorted full list, running items (commands, openers, the Tools rights) and the
// layout in both languages.
#include "client/foundation/access/Hooks.h"
#include "client/foundation/access/Registries.h"
#include "client/foundation/mainwindow/ClientMainForm.h"
#include "client/foundation/mainwindow/MainMenuTable.h"
#include "client/foundation/theme/FormData.h"
#include "library/components/core/IniFile.h"
#include "library/components/widgets/Tk47Buttons.h"
#include "library/components/widgets/Tk47Edits.h"
#include "tests/support/PromptRecorder.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/TestMain.h"
#include "tests/ui/UiTestSupport.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScrollArea>
#include <QTest>

namespace mainmenus_test {

using namespace norvane;
using namespace norvane::mainwindow;

namespace {

const QString NotAvailable = QStringLiteral("This function is not available yet.");

QStringList captions(const QList<QAbstractButton *> &buttons)
{
    QStringList texts;
    for (QAbstractButton *b : buttons)
        texts << b->text();
    return texts;
}

QList<int> tags(const QList<QAbstractButton *> &buttons)
{
    QList<int> t;
    for (QAbstractButton *b : buttons)
        t << b->property("Tag").toInt();
    return t;
}

// A main window of a fresh home in one language, its start-up timer stopped.
struct Window {
    explicit Window(bool arabic)
    {
        test::initUiTest(home);
        n47::SaveSetting(QStringLiteral("Global"), QStringLiteral("GUI"), arabic ? 1 : 0);
        form = std::make_unique<TClientMainForm>();
        form->Timer.stop();
    }
    ~Window()
    {
        form.reset();
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    }
    QAbstractButton *group(int g) const { return form->GroupButtons().at(g); }
    QAbstractButton *item(const QString &caption) const
    {
        for (QAbstractButton *b : form->ItemButtons())
            if (b->text() == caption)
                return b;
        return nullptr;
    }

    // The window sets the language of its settings; the one before comes back at the end.
    const test::ScopedGlobal<bool> direction{n47::IsRightToLeft, n47::SetRightToLeft, false};
    test::TestHome home;
    theme::TFormData formData;
    std::unique_ptr<TClientMainForm> form;
};

} // namespace

class tst_mainmenus : public QObject
{
    Q_OBJECT

private slots:
    void tableHoldsTheGroupsInOrder()
    {
        const auto &buttons = MainMenuButtons();
        QCOMPARE(int(buttons.size()), 76);
        QList<int> counts(9, 0);
        int previous = 0;
        for (const MainMenuButton &b : buttons) {
            QVERIFY2(b.group >= previous, qPrintable(b.name));
            previous = b.group;
            ++counts[b.group];
            // A command item runs its command; every other item takes an action of its own.
            QCOMPARE(b.command.isEmpty(), b.action != MenuAction::Command);
        }
        QCOMPARE(counts, (QList<int>{8, 1, 3, 6, 12, 13, 5, 16, 12}));
    }

    void groupsOpenFoldAndRefill()
    {
        Window w(false);
        QCOMPARE(w.form->GroupButtons().size(), 9);
        QVERIFY(!w.form->ItemPanelOpen());
        const QList<int> expected{8, 1, 3, 6, 12, 13, 5, 16, 12};
        for (int g = 0; g < 9; ++g) {
            QCOMPARE(w.group(g)->text(), theme::MenuGroups()[g].Caption_e);
            w.form->GroupButtonClick(w.group(g));
            QVERIFY(w.form->ItemPanelOpen());
            QCOMPARE(w.form->ItemButtons().size(), expected[g]);
            const QList<int> t = tags(w.form->ItemButtons());
            QVERIFY(std::is_sorted(t.begin(), t.end()));
        }
        // Sales, then Sales again: the second click folds the panel away.
        w.form->GroupButtonClick(w.group(4));
        QCOMPARE(captions(w.form->ItemButtons()).first(), QStringLiteral("Offers"));
        w.form->GroupButtonClick(w.group(4));
        QVERIFY(!w.form->ItemPanelOpen());
        QVERIFY(!theme::FormData()->CurrentMenuBtn);
        // A click on a closed panel opens it on that group.
        QTest::mouseClick(w.group(2), Qt::LeftButton);
        QVERIFY(w.form->ItemPanelOpen());
        QCOMPARE(captions(w.form->ItemButtons()),
                 (QStringList{"Cash draw", "Cash deposit", "Cashbook"}));
    }

    void searchListsMatchesInTableOrder()
    {
        Window w(false);
        w.form->GroupButtonClick(w.group(0));
        w.form->sEdit1->setText(QStringLiteral("INV"));
        const QStringList found = captions(w.form->ItemButtons());
        QCOMPARE(found.size(), 12);
        QCOMPARE(found.first(), QStringLiteral("Invoice"));
        const QList<int> t = tags(w.form->ItemButtons());
        QVERIFY(std::is_sorted(t.begin(), t.end()));
        // Every match holds "inv" in its English caption or its command name, and no other
        // item does.
        const auto &items = theme::FormData()->MenuItems;
        for (int i = 0; i < items.size(); ++i) {
            const bool holds =
                items[i].Caption_e.contains(QStringLiteral("inv"), Qt::CaseInsensitive)
                || items[i].Hint_e.contains(QStringLiteral("inv"), Qt::CaseInsensitive);
            QCOMPARE(t.contains(i), holds);
        }
        // Lower case finds the same; "Invoice touch" matches by its caption and command.
        w.form->sEdit1->setText(QStringLiteral("inv"));
        QCOMPARE(captions(w.form->ItemButtons()), found);
    }

    // The items a search lists for the till's box and the treasury's box read apart, whatever
    // their letters' case.
    void searchCaptionsTellItemsApart_data()
    {
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<QString>("text");
        QTest::newRow("english") << false << "cash";
        QTest::newRow("arabic") << true << QStringLiteral("صندوق");
    }
    void searchCaptionsTellItemsApart()
    {
        QFETCH(bool, arabic);
        QFETCH(QString, text);
        Window w(arabic);
        w.form->sEdit1->setText(text);
        const QStringList found = captions(w.form->ItemButtons());
        QVERIFY(found.size() >= 4);
        QSet<QString> seen;
        for (const QString &caption : found) {
            const QString key = caption.trimmed().toLower();
            QVERIFY2(!seen.contains(key), qPrintable(found.join(u'|')));
            seen.insert(key);
        }
    }

    void clearedSearchListsEveryItemOnceSorted()
    {
        Window w(true);
        w.form->sEdit1->setText(QStringLiteral("x"));
        w.form->sEdit1->clear();
        const QList<int> t = tags(w.form->ItemButtons());
        QCOMPARE(t.size(), 76);
        QCOMPARE(QSet<int>(t.begin(), t.end()).size(), 76);
        // Sorted by the Arabic caption, code unit by code unit; equal captions ("مرتجع ",
        // "التسويات المالية", ...) keep their table order.
        const auto &items = theme::FormData()->MenuItems;
        for (int i = 1; i < t.size(); ++i) {
            const QString &a = items[t[i - 1]].Caption_a;
            const QString &b = items[t[i]].Caption_a;
            QVERIFY2(a < b || (a == b && t[i - 1] < t[i]), qPrintable(a + u'|' + b));
        }
        QCOMPARE(captions(w.form->ItemButtons()).first(), items[t.first()].Caption_a);
    }

    void sortKeyFallsBackToTheHint()
    {
        QList<theme::TCmpData> items(4);
        items[0].Caption_a = QStringLiteral("b");
        items[1].Hint_a = QStringLiteral("a");
        items[2].Caption_a = QStringLiteral("B");
        items[3].Caption_a = QStringLiteral("b");
        // "B" (0x42) before "a" (0x61) before "b"; the two "b" keep their order.
        QCOMPARE(SortMenuItems(items), (QList<int>{2, 1, 0, 3}));
    }

    void unregisteredCommandShowsTheRegistryBox()
    {
        Window w(false);
        test::PromptRecorder boxes;
        w.form->GroupButtonClick(w.group(8));
        QAbstractButton *units = w.item(QStringLiteral("Units"));
        QVERIFY(units);
        w.form->RunMenuItem(units);
        QCOMPARE(boxes.boxTexts(), QStringList{QStringLiteral(
                                       "The specified procedure [ListUnits] not registered.")});
        QVERIFY(!w.form->ItemPanelOpen());
        QCOMPARE(w.form->sImgLabel1->text(), QStringLiteral("Units"));
        // A registered command runs (the registry's lookup ignores case).
        int opened = 0;
        access::RegisterProc(QStringLiteral("listunits"), [&opened] { ++opened; });
        w.form->GroupButtonClick(w.group(8));
        w.form->RunMenuItem(w.item(QStringLiteral("Units")));
        QCOMPARE(opened, 1);
    }

    // The Custody group reaches the custody item catalogue and the custody receipt, in both
    // languages; each item runs its screen's command, whose opener holds the screen key's rights.
    void custodyGroupReachesCatalogueAndReceipt_data()
    {
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<QStringList>("captions");
        QTest::newRow("English") << false
                                 << QStringList{"Custody edit", "Custody Receiving voucher"};
        QTest::newRow("Arabic") << true
                                << QStringList{QStringLiteral("بيانات العهدة"),
                                               QStringLiteral("سند إدخال العهدة")};
    }
    void custodyGroupReachesCatalogueAndReceipt()
    {
        QFETCH(bool, arabic);
        QFETCH(QStringList, captions);
        Window w(arabic);
        QStringList ran;
        for (const QString command : {QStringLiteral("CustodyLists"), QStringLiteral("CustodyIn")})
            access::RegisterProc(command, [&ran, command] { ran << command; });
        for (const QString &caption : captions) {
            w.form->GroupButtonClick(w.group(7));
            QAbstractButton *item = w.item(caption);
            QVERIFY2(item, qPrintable(caption));
            w.form->RunMenuItem(item);
        }
        QCOMPARE(ran, (QStringList{"CustodyLists", "CustodyIn"}));
    }

    void runningTheCurrentItemAgainDoesNothing()
    {
        Window w(false);
        test::PromptRecorder boxes;
        w.form->GroupButtonClick(w.group(1));
        QAbstractButton *reports = w.form->ItemButtons().value(0);
        QVERIFY(reports);
        w.form->RunMenuItem(reports);
        QCOMPARE(boxes.boxTexts(), QStringList{NotAvailable});
        QCOMPARE(w.form->sImgLabel1->text(), QStringLiteral("Reports"));
        w.form->RunMenuItem(reports);
        QCOMPARE(boxes.boxTexts().size(), 1);
        // Another group clears the mark: the same item runs again.
        w.form->GroupButtonClick(w.group(1));
        w.form->RunMenuItem(w.form->ItemButtons().value(0));
        QCOMPARE(boxes.boxTexts().size(), 2);
    }

    void reportsItemRunsTheRegisteredBrowser()
    {
        Window w(false);
        test::PromptRecorder boxes;
        QStringList asked;
        access::registerOpenReportsBrowser([&asked](const QString &name) { asked << name; });
        w.form->ClickMenuButton(QStringLiteral("k52ColorButton7"));
        access::registerOpenCustodyReportsBrowser(
            [&asked](const QString &name) { asked << name; });
        w.form->ClickMenuButton(QStringLiteral("btnReportCust"));
        access::registerOpenReportsBrowser({});
        access::registerOpenCustodyReportsBrowser({});
        QCOMPARE(asked, (QStringList{QString(), QStringLiteral("Subject")}));
        QVERIFY(boxes.requests.isEmpty());
        // Unregistered again: the stub's box.
        w.form->ClickMenuButton(QStringLiteral("k52ColorButton7"));
        QCOMPARE(boxes.boxTexts(), QStringList{NotAvailable});
    }

    void recalculationNeedsItsRights_data()
    {
        QTest::addColumn<QString>("screenText");
        QTest::addColumn<QStringList>("texts");
        const QString noRight = QStringLiteral("You do not have permission to do this task");
        QTest::addRow("no open right") << "Recalc_Ledger|FALSE|TRUE|TRUE|TRUE|" << QStringList();
        QTest::addRow("no edit right")
            << "Recalc_Ledger|TRUE|TRUE|FALSE|TRUE|" << QStringList{noRight};
        QTest::addRow("no add right")
            << "Recalc_Ledger|TRUE|FALSE|TRUE|TRUE|" << QStringList{noRight};
        // Both rights: the first question, declined, ends the action.
        QTest::addRow("declined") << "Recalc_Ledger|TRUE|TRUE|TRUE|FALSE|"
                                  << QStringList{QStringLiteral(
                                         "Items stock will be recalculated. Are you sure?")};
    }
    void recalculationNeedsItsRights()
    {
        QFETCH(QString, screenText);
        QFETCH(QStringList, texts);
        Window w(false);
        access::TzSecUserInfo info;
        access::ParseUserRights(QStringLiteral("2|clerk|1"), screenText, info);
        test::PromptRecorder boxes;
        boxes.answerYes = false;
        w.form->GroupButtonClick(w.group(0));
        w.form->RunMenuItem(w.item(QStringLiteral("Recalc Item Ledger")));
        access::UserScreenRights().clear();
        QCOMPARE(boxes.texts(), texts);
    }

    void panelsFollowTheLanguage_data()
    {
        QTest::addColumn<bool>("arabic");
        QTest::addRow("english") << false;
        QTest::addRow("arabic") << true;
    }
    void panelsFollowTheLanguage()
    {
        QFETCH(bool, arabic);
        Window w(arabic);
        // As after a login: the skin is on and the background picture shows.
        w.formData.UpdateSkinFolder();
        w.form->resize(1280, 800);
        w.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
        QCOMPARE(w.form->sSplitView1->width(), TClientMainForm::GroupPanelWidth);
        w.form->GroupButtonClick(w.group(4));
        // The panel reaches its width once the layout has run, however busy the machine.
        QTRY_COMPARE(w.form->sSplitView2->width(), TClientMainForm::ItemPanelWidth);
        const int groupsX = w.form->sSplitView1->mapTo(w.form.get(), QPoint()).x();
        const int mdiX = w.form->MdiArea->mapTo(w.form.get(), QPoint()).x();
        QCOMPARE(groupsX > mdiX, arabic);
        QCOMPARE(w.group(4)->text(),
                 arabic ? QStringLiteral("المبيعات") : QStringLiteral("Sales"));
        QCOMPARE(w.form->tbItemVersion->text(), (arabic ? QStringLiteral("نظام ادارة المستودعات")
                                                        : QStringLiteral("Norvane  System"))
                                                    + QStringLiteral(" 3.0.51"));
        // The program's name the window system puts after each window's title.
        QCOMPARE(QGuiApplication::applicationDisplayName(),
                 arabic ? QStringLiteral("نظام ادارة المستودعات")
                        : QStringLiteral("Norvane  System"));
        w.form->SetStatusText(
            arabic ? QStringLiteral("تم التوصيل بالخادم") : QStringLiteral("Server connected"), 0);
        // The search box lies whole inside the item panel in both directions.
        QVERIFY(w.form->sSplitView2->rect().contains(w.form->sEdit1->geometry()));
        const QImage img = w.form->grab().toImage();
        const QString file = test::screenshotDir()
                             + (arabic ? QStringLiteral("/main_window_sales_ar.png")
                                       : QStringLiteral("/main_window_sales_en.png"));
        QVERIFY(img.save(file));
        qInfo() << "screenshot" << file;
        // The toggle folds the group panel to its pictures.
        QTest::mouseClick(w.form->sSpeedButton2_, Qt::LeftButton);
        QVERIFY(!w.form->GroupPanelOpen());
        QCOMPARE(w.form->sSplitView1->width(), TClientMainForm::GroupPanelCompactWidth);
    }

    void languageSwitchWritesTheOtherLanguage()
    {
        Window w(false);
        test::PromptRecorder boxes;
        boxes.answerYes = false;
        w.form->ClickMenuButton(QStringLiteral("btncLang"));
        QCOMPARE(n47::ReadSetting(QStringLiteral("Global"), QStringLiteral("GUI")).toInt(), 0);
        boxes.answerYes = true;
        w.form->ClickMenuButton(QStringLiteral("btncLang"));
        QCOMPARE(boxes.texts().last(),
                 QStringLiteral("The program wil be closed to take effect."));
        // Asked in the interface's language, Yes the answer Enter gives.
        QVERIFY(!boxes.last().rightToLeft);
        QCOMPARE(boxes.last().defaultAnswer, ui::PromptAnswer::Yes);
        QCOMPARE(n47::ReadSetting(QStringLiteral("Global"), QStringLiteral("GUI")).toInt(), 1);
        // The title-bar button informs and switches back.
        QTest::mouseClick(w.form->GUI, Qt::LeftButton);
        QCOMPARE(boxes.last().kind, ui::PromptKind::Information);
        QCOMPARE(n47::ReadSetting(QStringLiteral("Global"), QStringLiteral("GUI")).toInt(), 0);
    }

    void closingAsksFirst()
    {
        Window w(false);
        w.form->show();
        test::PromptRecorder boxes;
        boxes.answerYes = false;
        QVERIFY(!w.form->close());
        QVERIFY(w.form->isVisible());
        QCOMPARE(boxes.texts(),
                 QStringList{QStringLiteral("Attempt to end the program. Are you sure?")});
        boxes.answerYes = true;
        QVERIFY(w.form->close());
        QVERIFY(!w.form->isVisible());
    }

    // The language switch, from the Tools item and from the title-bar button, in both
    // languages: one box in the screen's language (a question answered Yes by Enter), the
    // setting written once, and the program ends without asking again.
    void languageSwitchEndsWithoutAskingAgain_data()
    {
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<bool>("fromTools");
        QTest::addColumn<QString>("text");
        const QString en = QStringLiteral("The program wil be closed to take effect.");
        const QString ar = QStringLiteral("سيتم إغلاق البرنامج لعمل التغيير فى اللغة");
        QTest::newRow("en tools") << false << true << en;
        QTest::newRow("en button") << false << false << en;
        QTest::newRow("ar tools") << true << true << ar;
        QTest::newRow("ar button") << true << false << ar;
    }
    void languageSwitchEndsWithoutAskingAgain()
    {
        QFETCH(bool, arabic);
        QFETCH(bool, fromTools);
        QFETCH(QString, text);
        Window w(arabic);
        w.form->show();
        test::PromptRecorder boxes;
        boxes.answerYes = true;
        if (fromTools)
            w.form->ClickMenuButton(QStringLiteral("btncLang"));
        else
            QTest::mouseClick(w.form->GUI, Qt::LeftButton);
        QCOMPARE(boxes.texts(), QStringList{text});
        QCOMPARE(boxes.last().rightToLeft, arabic);
        if (fromTools)
            QCOMPARE(boxes.last().defaultAnswer, ui::PromptAnswer::Yes);
        QCOMPARE(n47::ReadSetting(QStringLiteral("Global"), QStringLiteral("GUI")).toInt(),
                 arabic ? 0 : 1);
        // The application's quit closes the window: no second question, in any language.
        QVERIFY(w.form->Ending());
        QVERIFY(w.form->close());
        QCOMPARE(boxes.texts(), QStringList{text});
    }

    // "Exit " asks once: No keeps the program, Yes ends it, and the application's quit that
    // follows closes the window without the closing question.
    void exitAsksOnce()
    {
        Window w(true);
        w.form->show();
        test::PromptRecorder boxes;
        const QString asked = QStringLiteral("سيتم إنهاء العمل بالبرنامج. هل أنت متأكد؟");
        boxes.answerYes = false;
        QVERIFY(!w.form->ConfirmEnd());
        QVERIFY(!w.form->Ending());
        boxes.answerYes = true;
        QVERIFY(w.form->ConfirmEnd());
        QCOMPARE(boxes.texts(), (QStringList{asked, asked}));
        QVERIFY(w.form->close());
        QCOMPARE(boxes.texts().size(), 2);
    }

    // The title bar names the item run and then the screen in front; once the last screen has
    // closed, the system again.
    void titleFollowsTheScreenInFront()
    {
        Window w(false);
        w.form->show();
        QPointer<QMdiSubWindow> sub;
        access::RegisterProc(QStringLiteral("BankEdit"), [&w, &sub] {
            auto *screen = new QWidget;
            screen->setWindowTitle(QStringLiteral("Banks list"));
            sub = w.form->MdiArea->addSubWindow(screen);
            sub->setAttribute(Qt::WA_DeleteOnClose);
            sub->show();
            w.form->MdiArea->setActiveSubWindow(sub);
        });
        w.form->GroupButtonClick(w.group(8));
        w.form->RunMenuItem(w.item(QStringLiteral("Banks")));
        QVERIFY(sub);
        QCOMPARE(w.form->sImgLabel1->text(), QStringLiteral("Banks list"));
        sub->close();
        QTRY_VERIFY(!sub);
        QCOMPARE(w.form->sImgLabel1->text(), QStringLiteral("Norvane  System"));
        QVERIFY(!w.form->windowTitle().contains(QStringLiteral("Bank")));
    }

    // No English word stays on the Arabic top bar.
    void arabicTopBarHasNoLatinLetters()
    {
        Window w(true);
        for (QAbstractButton *box : w.form->sDragBar1->findChildren<QAbstractButton *>()) {
            const QString text = box->text();
            if (box == w.form->GUI)
                continue; // names the other language
            for (const QChar c : text)
                QVERIFY2(!(c.unicode() < 128 && c.isLetter()), qPrintable(text));
        }
    }

    void changeUserWaitsForEveryChildToClose()
    {
        Window w(false);
        test::PromptRecorder boxes;
        w.form->show();
        // A screen that refuses to close keeps the sequence from running again.
        struct Refusing : QWidget {
            void closeEvent(QCloseEvent *e) override { e->ignore(); }
        };
        w.form->MdiArea->addSubWindow(new Refusing)->show();
        w.form->ChangeCurrentUser();
        QCOMPARE(w.form->MdiArea->subWindowList().size(), 1);
        QVERIFY(w.form->StatusText(0).isEmpty());
    }
};

} // namespace mainmenus_test

NV_TEST_MAIN(mainmenus_test::tst_mainmenus)
#include "tst_mainmenus.moc"
