#include "UiTestSupport.h"

#include "library/components/widgets/N47Boxes.h"
#include "library/components/widgets/Tk47Buttons.h"
#include "library/components/widgets/Tk47Choices.h"
#include "library/components/widgets/Tk47Edits.h"
#include "library/components/widgets/Tk47Form.h"
#include "library/components/widgets/Tk47Labels.h"
#include "library/components/widgets/Tk47Pages.h"
#include "platform/ui/Prompt.h"

#include <QDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using norvane::test::TestHome;
using norvane::ui::ScopedAnswerer;

using norvane::test::KeyForm;

class TestUiControls : public QObject {
    Q_OBJECT
    TestHome m_home;

    static void activate(QWidget *w) { QVERIFY(norvane::test::activate(w)); }

private slots:
    void initTestCase() { norvane::test::initUiTest(m_home); }
    void init() { n47::SetRightToLeft(false); }

    void fixedSizes_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("width");
        QTest::newRow("0 keeps the width") << 0 << 150;
        QTest::newRow("1") << 1 << 101;
        QTest::newRow("2") << 2 << 205;
        QTest::newRow("3") << 3 << 309;
        QTest::newRow("6") << 6 << 621;
        QTest::newRow("7 keeps the width") << 7 << 150;
    }
    void fixedSizes()
    {
        QFETCH(int, step);
        QFETCH(int, width);
        QWidget host;
        n47::Tk47Edit edit(&host);
        n47::Tk47CustomLookupCombo combo(&host);
        for (QWidget *w : {static_cast<QWidget *>(&edit), static_cast<QWidget *>(&combo)}) {
            if (w == &edit)
                edit.setFixedSizeStep(step);
            else
                combo.setFixedSizeStep(step);
            w->resize(150, 40);
            QCOMPARE(w->width(), width);
            QCOMPARE(w->height(), 21);
        }
    }

    void dataEntryFilters_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("integer: minus after digits") << int(n47::DeInteger) << "12" << "-" << false;
        QTest::newRow("integer: minus into empty") << int(n47::DeInteger) << "" << "-" << true;
        QTest::newRow("integer: digit") << int(n47::DeInteger) << "12" << "5" << true;
        QTest::newRow("integer: letter") << int(n47::DeInteger) << "12" << "a" << false;
        QTest::newRow("integer: point") << int(n47::DeInteger) << "12" << "." << false;
        QTest::newRow("float: second point") << int(n47::DeFloat) << "1.5" << "." << false;
        QTest::newRow("float: comma") << int(n47::DeFloat) << "1" << "," << false;
        QTest::newRow("float: first point") << int(n47::DeFloat) << "3" << "." << true;
        QTest::newRow("float: minus into empty") << int(n47::DeFloat) << "" << "-" << true;
        QTest::newRow("float: minus after digits") << int(n47::DeFloat) << "3" << "-" << false;
        QTest::newRow("anything") << int(n47::DeAnything) << "12" << "-" << true;
    }
    void dataEntryFilters()
    {
        QFETCH(int, entry);
        QFETCH(QString, text);
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        n47::Tk47Edit edit;
        edit.setDataEntry(n47::TxDataEntry(entry));
        edit.setText(text);
        edit.end(false);
        QTest::keyClicks(&edit, typed);
        QCOMPARE(edit.text(), accepted ? text + typed : text);
    }

    void pastedTextIsCaughtOnExit()
    {
        KeyForm form;
        auto *edit = new n47::Tk47Edit(&form);
        edit->setDataEntry(n47::DeInteger);
        auto *next = new n47::Tk47Edit(&form);
        next->move(0, 30);
        activate(&form);
        edit->setFocus();
        edit->setText(QStringLiteral("1-2"));
        ScopedAnswerer answers;
        QSignalSpy exited(edit, &n47::Tk47Edit::exited);
        next->setFocus(Qt::TabFocusReason);
        QCOMPARE(answers.count(), 1);
        QCOMPARE(answers.last().text, QStringLiteral("Incorrect number."));
        QCOMPARE(QApplication::focusWidget(), edit);
        QCOMPARE(exited.count(), 1);
    }

    void editButton()
    {
        QWidget form;
        form.resize(300, 60);
        auto *e = new n47::Tk47EditButton(&form);
        e->setHotKey(QKeySequence(Qt::Key_F4));
        QCOMPARE(e->button()->toolTip(), QStringLiteral("F4"));
        QSignalSpy clicked(e, &n47::Tk47EditButton::buttonClicked);
        activate(&form);
        // The inner button's hot key is its hint only.
        QTest::keyClick(&form, Qt::Key_F4);
        QCOMPARE(clicked.count(), 0);
        QTest::mouseClick(e->button(), Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(QApplication::focusWidget(), e);
        QCOMPARE(e->button()->geometry().right(), e->width() - 1);
        form.setLayoutDirection(Qt::RightToLeft);
        QCOMPARE(e->button()->x(), 0);
        QCOMPARE(e->textMargins().left(), 20);
        e->setEnabled(false);
        e->ButtonClick();
        QCOMPARE(clicked.count(), 1);
    }

    void conversions()
    {
        n47::Tk47Edit edit;
        edit.setText(QStringLiteral("abc"));
        QCOMPARE(edit.AsInteger(), 0);
        QCOMPARE(edit.AsFloat(), 0.0);
        edit.SetAsInteger(42);
        QCOMPARE(edit.AsInteger(), 42);
        edit.SetAsDate(QDate());
        QVERIFY(edit.text().isEmpty());
        QVERIFY(edit.IsEmpty());
    }

    void enterAndArrowsMoveTheFocus()
    {
        QWidget form;
        auto *a = new n47::Tk47Edit(&form);
        auto *b = new n47::Tk47Edit(&form);
        auto *c = new n47::Tk47FixedDropList(&form);
        b->move(0, 30);
        c->move(0, 60);
        activate(&form);
        a->setFocus();
        QTest::keyClick(a, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), b);
        QTest::keyClick(b, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), c);
        QTest::keyClick(c, Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), b);
        QTest::keyClick(b, Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), a);
    }

    void timeTexts_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("check");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("refused");
        QTest::newRow("7:3") << "7:3" << false << 730 << "07:30" << false;
        QTest::newRow("8.5") << "8.5" << true << 850 << "08:50" << false;
        QTest::newRow("12") << "12" << true << 1200 << "12:00" << false;
        QTest::newRow("25:00 checked") << "25:00" << true << 2500 << "25:00" << true;
        QTest::newRow("25:00 unchecked") << "25:00" << false << 2500 << "25:00" << false;
        QTest::newRow("minutes above 59 pass") << "23:75" << true << 2375 << "23:75" << true;
        QTest::newRow("22:75 passes") << "22:75" << true << 2275 << "22:75" << false;
    }
    void timeTexts()
    {
        QFETCH(QString, typed);
        QFETCH(bool, check);
        QFETCH(int, value);
        QFETCH(QString, shown);
        QFETCH(bool, refused);
        QWidget form;
        auto *t = new n47::Tk47TimeEdit(&form);
        t->setCheckTime(check);
        auto *other = new n47::Tk47Edit(&form);
        other->move(0, 30);
        activate(&form);
        t->setFocus();
        QTest::keyClicks(t, typed);
        QCOMPARE(t->text(), typed);
        QCOMPARE(t->AsInteger(), value);
        ScopedAnswerer answers;
        other->setFocus(Qt::TabFocusReason);
        QCOMPARE(t->text(), shown);
        QCOMPARE(answers.count(), refused ? 1 : 0);
        if (refused)
            QCOMPARE(answers.last().text, QStringLiteral("Incorrect time."));
    }

    void timeKeyFilter()
    {
        n47::Tk47TimeEdit t;
        QTest::keyClicks(&t, QStringLiteral("7:a:3."));
        QCOMPARE(t.text(), QStringLiteral("7:3."));
    }

    void dropListKeepsItsValueAcrossLanguages()
    {
        QWidget form;
        auto *c = new n47::Tk47FixedDropList(&form);
        c->setValues({QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("30")});
        c->setItemsE({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("B")});
        c->setItemsA({QStringLiteral("أ"), QStringLiteral("ب"), QStringLiteral("ج")});
        c->SetData(QStringLiteral("20"));
        QCOMPARE(c->currentText(), QStringLiteral("B"));
        form.setLayoutDirection(Qt::RightToLeft);
        QCOMPARE(c->currentText(), QStringLiteral("ب"));
        QCOMPARE(c->Data(), QStringLiteral("20"));
        form.setLayoutDirection(Qt::LeftToRight);
        QCOMPARE(c->Data(), QStringLiteral("20"));
        // Two items with one text: the first one's value.
        c->setEditText(QStringLiteral("b"));
        QCOMPARE(c->Data(), QStringLiteral("20"));
        c->SetData(QStringLiteral("99"));
        QVERIFY(c->currentText().isEmpty());
        QVERIFY(c->IsEmpty());
    }

    void dropListKeys()
    {
        KeyForm form;
        auto *c = new n47::Tk47FixedDropList(&form);
        c->setValues({QStringLiteral("1"), QStringLiteral("2")});
        c->setItemsE({QStringLiteral("Cash"), QStringLiteral("Credit")});
        c->setLimitToList(true);
        auto *next = new n47::Tk47Edit(&form);
        next->move(0, 40);
        activate(&form);
        c->setFocus();
        c->SetData(QStringLiteral("2"));
        QSignalSpy changed(c, &n47::Tk47CustomLookupCombo::changed);
        QTest::keyClick(c, Qt::Key_Backspace);
        QVERIFY(changed.count() >= 1);
        QVERIFY(c->Data().isEmpty());
        // Text not in the list: the focus stays.
        c->setEditText(QStringLiteral("Cheque"));
        next->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), c);
        c->setEditText(QStringLiteral("cash"));
        next->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), next);
    }

    void hotKeysClickEnabledButtonsOnly_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("clicks");
        QTest::addColumn<bool>("formSawKey");
        QTest::newRow("speed enabled") << "speed" << true << 1 << false;
        QTest::newRow("speed disabled") << "speed" << false << 0 << true;
        QTest::newRow("bitmap enabled") << "bitmap" << true << 1 << false;
        QTest::newRow("bitmap disabled") << "bitmap" << false << 0 << true;
        QTest::newRow("icon enabled") << "icon" << true << 1 << false;
    }
    void hotKeysClickEnabledButtonsOnly()
    {
        QFETCH(QString, kind);
        QFETCH(bool, enabled);
        QFETCH(int, clicks);
        QFETCH(bool, formSawKey);
        KeyForm form;
        auto *edit = new n47::Tk47Edit(&form);
        n47::BiButton *b = kind == QLatin1String("speed")    ? static_cast<n47::BiButton *>(new n47::Tk47SpeedButton(&form))
                           : kind == QLatin1String("bitmap") ? static_cast<n47::BiButton *>(new n47::Tk47BitBtn(&form))
                                                             : new n47::Tk47IconButton(&form);
        b->move(0, 40);
        b->setHotKey(QKeySequence(Qt::CTRL | Qt::Key_D));
        b->setEnabled(enabled);
        QSignalSpy clicked(b, &QAbstractButton::clicked);
        activate(&form);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(clicked.count(), clicks);
        QCOMPARE(form.keys.contains(Qt::Key_D), formSawKey);
        // Another key is never taken.
        QTest::keyClick(edit, Qt::Key_D, Qt::AltModifier);
        QCOMPARE(clicked.count(), clicks);
    }

    void hotKeyHintAndHandlersOfFreedButtons()
    {
        KeyForm form;
        auto *a = new n47::Tk47SpeedButton(&form);
        a->setToolTip(QStringLiteral("Find"));
        a->setHotKey(QKeySequence(Qt::Key_F3));
        QCOMPARE(a->toolTip(), QStringLiteral("Find"));
        auto *b = new n47::Tk47SpeedButton(&form);
        b->setHotKey(QKeySequence(Qt::CTRL | Qt::Key_D));
        QCOMPARE(b->toolTip(), QStringLiteral("Ctrl+D"));
        // Freed in loading order: the form keeps working.
        activate(&form);
        delete a;
        QSignalSpy clicked(b, &QAbstractButton::clicked);
        QTest::keyClick(&form, Qt::Key_F3);
        QTest::keyClick(&form, Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(clicked.count(), 1);
        QVERIFY(form.keys.contains(Qt::Key_F3));
    }

    void bitmapHotKeyClosesAModalDialog()
    {
        QDialog dlg;
        auto *ok = new n47::Tk47BitBtn(&dlg);
        ok->setModalResult(1);
        ok->setHotKey(QKeySequence(Qt::Key_F2));
        QSignalSpy clicked(ok, &QAbstractButton::clicked);
        QTimer::singleShot(0, [&] { QTest::keyClick(&dlg, Qt::Key_F2); });
        QCOMPARE(dlg.exec(), 1);
        QCOMPARE(clicked.count(), 0);

        QDialog modeless;
        auto *b = new n47::Tk47BitBtn(&modeless);
        b->setModalResult(1);
        b->setHotKey(QKeySequence(Qt::Key_F2));
        activate(&modeless);
        QTest::keyClick(&modeless, Qt::Key_F2);
        QVERIFY(modeless.isVisible());
        QCOMPARE(modeless.property("ModalResult").toInt(), 1);
    }

    void speedButtonCompletesThePendingEditFirst()
    {
        QWidget form;
        auto *edit = new n47::Tk47Edit(&form);
        edit->setDataEntry(n47::DeInteger);
        auto *b = new n47::Tk47SpeedButton(&form);
        b->move(0, 40);
        activate(&form);
        edit->setFocus();
        edit->setText(QStringLiteral("1-2"));
        QStringList order;
        norvane::ui::PromptHandler previous = norvane::ui::setAnswerer([&](const norvane::ui::PromptRequest &r) {
            order << r.text;
            return r.defaultAnswer;
        });
        connect(b, &QAbstractButton::clicked, this, [&] { order << QStringLiteral("click"); });
        QTest::mouseClick(b, Qt::LeftButton);
        norvane::ui::setAnswerer(previous);
        QCOMPARE(order, (QStringList{QStringLiteral("Incorrect number."), QStringLiteral("click")}));
    }

    void bitmapGlyphChangesSide()
    {
        QWidget form;
        auto *b = new n47::Tk47BitBtn(&form);
        QCOMPARE(b->glyphLayout(), n47::BiButton::GlyphLeft);
        form.setLayoutDirection(Qt::RightToLeft);
        QCOMPARE(b->glyphLayout(), n47::BiButton::GlyphRight);
        form.setLayoutDirection(Qt::LeftToRight);
        QCOMPARE(b->glyphLayout(), n47::BiButton::GlyphLeft);
    }

    void popupMenuUnderTheButton_data()
    {
        QTest::addColumn<bool>("rtl");
        QTest::newRow("english") << false;
        QTest::newRow("arabic") << true;
    }
    void popupMenuUnderTheButton()
    {
        QFETCH(bool, rtl);
        QWidget form;
        form.resize(400, 300);
        form.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
        auto *b = new n47::Tk47SpeedButton(&form);
        b->setGeometry(150, 20, 80, 24);
        QMenu menu(&form);
        menu.addAction(QStringLiteral("First"));
        menu.addAction(QStringLiteral("Second choice"));
        b->setPopupMenu(&menu);
        QSignalSpy clicked(b, &QAbstractButton::clicked);
        activate(&form);
        QTest::mouseClick(b, Qt::LeftButton);
        QTRY_VERIFY(menu.isVisible());
        QCOMPARE(clicked.count(), 0);
        const QRect br(b->mapToGlobal(QPoint(0, 0)), b->size());
        QCOMPARE(menu.geometry().top(), br.bottom());
        if (rtl)
            QVERIFY2(qAbs(menu.geometry().right() - br.right()) <= 1,
                     qPrintable(QStringLiteral("menu %1..%2 button %3..%4").arg(menu.geometry().left()).arg(menu.geometry().right()).arg(br.left()).arg(br.right())));
        else
            QCOMPARE(menu.geometry().left(), br.left());
        menu.hide();
    }

    void languageOfButtons()
    {
        QWidget form;
        auto *b = new n47::Tk47SpeedButton(&form);
        b->setCaptionE(QStringLiteral("Save"));
        b->setHintE(QStringLiteral("Save the card"));
        b->setHintA(QString());
        form.setLayoutDirection(Qt::RightToLeft);
        // No Arabic caption: the English one stays; the hint follows even when empty.
        QCOMPARE(b->text(), QStringLiteral("Save"));
        QVERIFY(b->toolTip().isEmpty());
        b->setCaptionA(QStringLiteral("حفظ"));
        QCOMPARE(b->text(), QStringLiteral("حفظ"));
    }

    void checkBoxEnablesItsControl()
    {
        QWidget form;
        auto *edit = new n47::Tk47Edit(&form);
        auto *cb = new n47::Tk47CheckBox(&form);
        auto *next = new n47::Tk47Edit(&form);
        cb->move(0, 30);
        next->move(0, 60);
        cb->setControl(edit);
        QVERIFY(!edit->isEnabled());
        QSignalSpy clicked(cb, &n47::Tk47CheckBox::clicked);
        activate(&form);
        cb->setFocus();
        QTest::keyClick(cb, Qt::Key_Space);
        QVERIFY(cb->Checked());
        QVERIFY(edit->isEnabled());
        QCOMPARE(clicked.count(), 1);
        QTest::keyClick(cb, Qt::Key_Return);
        QVERIFY(cb->Checked());
        QCOMPARE(QApplication::focusWidget(), next);
        edit->setEnabled(false);
        cb->SetChecked(true); // same value: nothing changes
        QVERIFY(!edit->isEnabled());
        QCOMPARE(clicked.count(), 1);
    }

    void checkBoxInArabic()
    {
        QWidget form;
        form.resize(200, 40);
        auto *cb = new n47::Tk47CheckBox(&form);
        cb->setCaptionE(QStringLiteral("Active"));
        form.setLayoutDirection(Qt::RightToLeft);
        QVERIFY(cb->shownCaption().isEmpty());
        QCOMPARE(cb->boxRect(), QRect(cb->width() - 16, 0, 16, 16));
        QCOMPARE(cb->textRect().right(), cb->width() - 21);
    }

    void radioButtonEnablesItsControl()
    {
        QWidget form;
        auto *panel = new n47::Tk47Panel(&form);
        auto *r1 = new n47::Tk47RadioButton(&form);
        auto *r2 = new n47::Tk47RadioButton(&form);
        r2->setChecked(true);
        r1->setControl(panel);
        QVERIFY(!panel->isEnabled());
        r1->setChecked(true);
        QVERIFY(panel->isEnabled());
        r2->setChecked(true);
        QVERIFY(!panel->isEnabled());
    }

    void radioGroupItemsFollowTheLanguage()
    {
        QWidget form;
        auto *g = new n47::Tk47RadioGroup(&form);
        g->setItemsA({QStringLiteral("نقدي"), QStringLiteral("آجل")});
        form.setLayoutDirection(Qt::RightToLeft);
        QCOMPARE(g->items().size(), 2);
        form.setLayoutDirection(Qt::LeftToRight);
        QVERIFY(g->items().isEmpty());
    }

    void labelKeepsEnglishWithoutArabic()
    {
        QWidget form;
        auto *l = new n47::Tk47Label(&form);
        l->setCaptionE(QStringLiteral("Total"));
        form.setLayoutDirection(Qt::RightToLeft);
        QCOMPARE(l->text(), QStringLiteral("Total"));
    }

    void labelShadowOffset()
    {
        n47::Tk47Label l;
        l.resize(80, 60);
        l.setTransparent(true);
        l.setFont(n47::VclFont(QStringLiteral("Tahoma"), 28, false, true));
        l.setText(QStringLiteral("I"));
        l.setTextColor(Qt::blue);
        l.setTextShade(0x0000FF); // red
        l.setTextStyle(n47::TxShadow);
        l.setTextShadowPos(3);
        const QImage img = l.grab().toImage();
        auto firstColumn = [&](auto pred) {
            for (int x = 0; x < img.width(); ++x)
                for (int y = 0; y < img.height(); ++y)
                    if (pred(img.pixel(x, y)))
                        return x;
            return -1;
        };
        const int red = firstColumn([](QRgb c) { return qRed(c) > 200 && qGreen(c) < 80 && qBlue(c) < 80; });
        const int blue = firstColumn([](QRgb c) { return qBlue(c) > 200 && qRed(c) < 80 && qGreen(c) < 80; });
        QVERIFY(red > 0 && blue >= 0);
        QVERIFY(qAbs(red - blue - 3) <= 1);
    }

    void gradientPanelIgnoresParentBackground()
    {
        n47::Tk47Panel p;
        p.setGradFill(true);
        p.setParentBackground(true);
        p.resize(256, 40);
        p.setColorFrom(0x0000FF);
        p.setColorTo(0xFF0000);
        p.setDirection(n47::TxLeftToRight);
        p.setBevelOuter(n47::bvNone);
        p.setShowCaption(false);
        const QImage img = p.grab().toImage();
        QVERIFY(qRed(img.pixel(4, 20)) > 200);
        QVERIFY(qBlue(img.pixel(250, 20)) > 200);
    }

    void trayTipFollowsHintsAndLanguage()
    {
        QGuiApplication::setApplicationDisplayName(QStringLiteral("Norvane Server"));
        n47::Tk47SystemTray tray;
        QCOMPARE(tray.tip(), QStringLiteral("Norvane Server"));
        n47::SetRightToLeft(true);
        tray.setHintA(QStringLiteral("خادم نورفين"));
        QCOMPARE(tray.tip(), QStringLiteral("خادم نورفين"));
        tray.setHintA(QString(200, QLatin1Char('x')));
        QCOMPARE(tray.tip().size(), 127);
        n47::SetRightToLeft(false);
        tray.updateTip();
        QCOMPARE(tray.tip(), QStringLiteral("Norvane Server"));

        QSignalSpy dbl(&tray, &n47::Tk47SystemTray::doubleClicked);
        QMenu menu;
        QAction *open = menu.addAction(QStringLiteral("Open"));
        QSignalSpy opened(open, &QAction::triggered);
        tray.setPopupMenu(&menu);
        tray.DoubleClick();
        QCOMPARE(opened.count(), 0);
        QCOMPARE(dbl.count(), 1);
        menu.setDefaultAction(open);
        tray.DoubleClick();
        QCOMPARE(opened.count(), 1);
    }

    void tabSheetsKeepTheirPlace()
    {
        QWidget form;
        auto *pc = new n47::Tk47PageControl(&form);
        auto *a = new n47::Tk47TabSheet(pc);
        auto *b = new n47::Tk47TabSheet(pc);
        auto *c = new n47::Tk47TabSheet(pc);
        a->setCaptionE(QStringLiteral("A"));
        b->setCaptionE(QStringLiteral("B"));
        c->setCaptionE(QStringLiteral("C"));
        b->SetTabVisible(false);
        QCOMPARE(pc->PageCount(), 3);
        QCOMPARE(b->PageIndex(), 1);
        b->SetTabVisible(true);
        QCOMPARE(pc->TabText(b), QStringLiteral("B"));
        QCOMPARE(pc->indexOf(b), 1);
        delete c;
        QCOMPARE(pc->PageCount(), 2);
        activate(&form);
        pc->setFocus();
        QTest::keyClick(pc, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(pc->ActivePage(), b);
        QTest::keyClick(pc, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(pc->ActivePage(), a);
    }
};

QTEST_MAIN(TestUiControls)
#include "tst_ui_controls.moc"
