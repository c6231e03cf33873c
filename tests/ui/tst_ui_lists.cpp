/*
 * Drives a drop list and a list view with key events and checks them by text, stored value, focus,
 * geometry and painted pixels, in English and Arabic. A test builds one of two small forms on its
 * stack. The keyboard tests activate the form, then send characters one at a time, so a key
 * reaches the control or its popup depending on what the previous key did. The list view test
 * switches the language before it fills and shows the form, then measures it. The reading
 * direction is shared state, so it is put back to left to right before each test row.
 */
#include "UiTestSupport.h"

#include "library/components/widgets/Tk47Edits.h"
#include "library/components/widgets/Tk47Form.h"
#include "library/components/widgets/Tk47Labels.h"
#include "library/components/widgets/Tk47ListView.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/TestMain.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

namespace ui_lists_test {

using norvane::test::TestHome;

namespace {

// Presses a key where the keyboard sends it: to the open list while it has the keyboard,
// otherwise to the focused control.
void press(Qt::Key key, const QString &text = QString(), Qt::KeyboardModifiers mods = {})
{
    QCoreApplication::processEvents(); // the window system hands the keyboard back after a popup
    // With a null widget Qt Test looks up the receiver itself, trying the active popup before the
    // focused window. The same call therefore works whether or not the previous key opened the
    // list.
    QTest::sendKeyEvent(QTest::Click, static_cast<QWidget *>(nullptr), key, text, mods);
}

void type(const QString &text)
{
    // One press per character lets the first open the popup and the rest go to it. The key code is
    // unknown on purpose: the text alone carries the character, so Arabic letters take the same
    // path as Latin ones.
    for (const QChar c : text)
        press(Qt::Key_unknown, QString(c));
}

bool listOpen(const QComboBox *c)
{
    return c->view()->isVisible();
}

// A payment drop list in both languages.
n47::Tk47FixedDropList *newPaymentList(QWidget *form)
{
    auto *list = new n47::Tk47FixedDropList(form);
    list->setObjectName(QStringLiteral("CBPayment"));
    // The three lists are matched by position: value "2" is "Credit" in English and "آجل" in
    // Arabic. Reordering one means reordering all three, and the tests' expected values with them.
    list->setValues({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    list->setItemsE({QStringLiteral("Cash"), QStringLiteral("Credit"), QStringLiteral("Cheque")});
    list->setItemsA({QStringLiteral("نقدي"), QStringLiteral("آجل"), QStringLiteral("شيك")});
    return list;
}

// The payment list on a form with a control after it.
struct PaymentForm {
    QWidget form;
    // The form owns both controls as their parent, so it must stay the first member: it has to be
    // constructed before they are attached to it.
    n47::Tk47FixedDropList *list = newPaymentList(&form);
    // Created after the list, which puts it next in Qt's default focus order. The Enter test
    // relies on this.
    n47::Tk47Edit *next = new n47::Tk47Edit(&form);

    explicit PaymentForm(bool arabic = false)
    {
        form.resize(260, 120);
        form.setLayoutDirection(arabic ? Qt::RightToLeft : Qt::LeftToRight);
        next->move(0, 60);
    }
    // Returns false if the window does not become active or the focus lands elsewhere. Keys sent
    // after that would miss the list, so callers verify the result before typing.
    bool focus()
    {
        if (!norvane::test::activate(&form))
            return false;
        list->setFocus();
        return QApplication::focusWidget() == list;
    }
};

// Ink of a strip across the widget's image: the bounding box of what differs from its background.
QRect inkIn(const QImage &img, const QRect &strip)
{
    // Trimming 2 pixels from each side keeps lines along the cell's edges from counting as ink; a
    // cell 180 wide is searched over 176.
    return norvane::test::inkBox(img, strip.adjusted(2, 2, -2, -2));
}

// A stock list and a payment drop list on a form with the library's language switch.
struct StockForm {
    QWidget form;
    n47::Tk47Form *fx = new n47::Tk47Form(&form);
    n47::Tk47ListView *view = new n47::Tk47ListView(&form);
    n47::Tk47Label *payLabel = new n47::Tk47Label(&form);
    n47::Tk47FixedDropList *pay = newPaymentList(&form);

    StockForm()
    {
        form.setObjectName(QStringLiteral("StockForm"));
        form.resize(440, 320);
        form.setAutoFillBackground(true);
        fx->SetCapA(QStringLiteral("الأصناف"));
        fx->SetCapE(QStringLiteral("Items"));
        view->setGeometry(12, 12, 416, 180);
        payLabel->setGeometry(12, 206, 110, 21);
        payLabel->setCaptionE(QStringLiteral("Payment"));
        payLabel->setCaptionA(QStringLiteral("طريقة الدفع"));
        pay->move(128, 206);
        pay->setFixedSizeStep(2);
    }
    // Headers and rows as a screen fills them for its language.
    void fill(bool arabic)
    {
        view->clear();
        if (arabic)
            view->setHeaderLabels(
                {QStringLiteral("الصنف"), QStringLiteral("الكمية"), QStringLiteral("السعر")});
        else
            view->setHeaderLabels(
                {QStringLiteral("Item"), QStringLiteral("Quantity"), QStringLiteral("Price")});
        // Both name lists hold the same goods in the same order, so index k means the same item in
        // either language.
        const QStringList en{QStringLiteral("Pencil"), QStringLiteral("Notebook"),
                             QStringLiteral("Ruler"), QStringLiteral("Eraser")};
        const QStringList ar{QStringLiteral("قلم رصاص"), QStringLiteral("دفتر"),
                             QStringLiteral("مسطرة"), QStringLiteral("ممحاة")};
        // Twelve rows are more than the 180 pixel high view can show, which brings up the scroll
        // bar the test looks for. The names repeat every four rows: i = 5 gives k = 1, so
        // "Notebook", 60 and "7.50".
        for (int i = 0; i < 12; ++i) {
            const int k = i % 4;
            view->addTopLevelItem(
                new QTreeWidgetItem({arabic ? ar.at(k) : en.at(k), QString::number(10 * (i + 1)),
                                     QString::number(2.5 + i, 'f', 2)}));
        }
        // Far wider than the short texts, so the empty space beside a text shows which edge it is
        // aligned to.
        view->setColumnWidth(0, 180);
    }
};

} // namespace

class TestUiLists : public QObject
{
    Q_OBJECT
    const norvane::test::ScopedGlobal<bool> m_direction{n47::IsRightToLeft, n47::SetRightToLeft,
                                                        false};
    TestHome m_home;

private slots:
    void initTestCase() { norvane::test::initUiTest(m_home); }
    // Qt Test runs this before every data row as well, so a row that ended in Arabic does not
    // affect the next one.
    void init() { m_direction.set(false); }

    void typingOpensTheListAndCompletesTheItem_data()
    {
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("taken");
        QTest::addColumn<QString>("data");
        // Typed letters keep their case and the completion supplies the rest: "cr" becomes
        // "credit". Enter then replaces this with the item's own spelling, "Credit". Two letters
        // are needed because "Cash" also starts with c.
        QTest::newRow("english") << false << "cr"
                                 << "credit"
                                 << "Credit"
                                 << "2";
        QTest::newRow("english, other case") << false << "CH"
                                             << "CHeque"
                                             << "Cheque"
                                             << "3";
        QTest::newRow("arabic") << true << "ش"
                                << "شيك"
                                << "شيك"
                                << "3";
        // Without a match the text stays as typed and the value stays empty, even after Enter.
        QTest::newRow("no such item") << false << "x"
                                      << "x"
                                      << "x"
                                      << "";
    }
    void typingOpensTheListAndCompletesTheItem()
    {
        QFETCH(bool, arabic);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, taken);
        QFETCH(QString, data);
        PaymentForm f(arabic);
        QVERIFY(f.focus());
        QVERIFY(!listOpen(f.list));
        // The first character goes in alone to show that it is enough to open the list; the
        // remainder, empty in the one-letter rows, is then typed into the open list.
        type(typed.left(1));
        QVERIFY(listOpen(f.list));
        type(typed.mid(1));
        QCOMPARE(f.list->currentText(), shown);
        QCOMPARE(f.list->Data(), data);
        // The list marks the completed item, and Enter takes it and only closes the list.
        const int item = f.list->findText(shown, Qt::MatchFixedString);
        // The search ignores case, so "CHeque" finds row 2. For "x" it returns -1, which is also
        // the row of an invalid index, so the same comparison proves that nothing is marked.
        QCOMPARE(f.list->view()->currentIndex().row(), item);
        press(Qt::Key_Return);
        QVERIFY(!listOpen(f.list));
        QCOMPARE(QApplication::focusWidget(), f.list);
        QCOMPARE(f.list->currentText(), taken);
        QCOMPARE(f.list->Data(), data);
        // With the list already closed, Enter moves on to the next control.
        press(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), f.next);
    }

    void keysOpeningTheList_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QString>("shown");
        // The letter replaces the selected "Credit" and completes to the first item starting with
        // c, hence "cash".
        QTest::newRow("a letter") << int(Qt::Key_C) << "c" << 0 << true << "cash";
        QTest::newRow("a capital")
            << int(Qt::Key_C) << "C" << int(Qt::ShiftModifier) << true << "Cash";
        // The space opens the list but is not entered, so the selected "Credit" survives.
        QTest::newRow("space, discarded") << int(Qt::Key_Space) << " " << 0 << true << "Credit";
        QTest::newRow("home") << int(Qt::Key_Home) << "" << 0 << false << "Credit";
        // Ctrl+C arrives with the control character 3 as its text. It must not be taken for
        // typing, which would open the list and overwrite the selection.
        QTest::newRow("ctrl+c") << int(Qt::Key_C) << "\x03" << int(Qt::ControlModifier) << false
                                << "Credit";
        QTest::newRow("delete clears") << int(Qt::Key_Delete) << "" << 0 << false << "";
    }
    void keysOpeningTheList()
    {
        QFETCH(int, key);
        QFETCH(QString, text);
        QFETCH(int, modifiers);
        QFETCH(bool, opens);
        QFETCH(QString, shown);
        PaymentForm f;
        f.list->SetData(QStringLiteral("2"));
        QVERIFY(f.focus());
        // Selecting everything makes a typed letter replace "Credit" instead of being inserted
        // into it, and lets Delete empty the field in one press.
        f.list->lineEdit()->selectAll();
        press(Qt::Key(key), text, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(listOpen(f.list), opens);
        QCOMPARE(f.list->currentText(), shown);
    }

    void keysWhileTheListIsOpen()
    {
        PaymentForm f;
        // Set before the list gets the focus, so "Cash" is the entry text that Escape has to bring
        // back at the end.
        f.list->SetData(QStringLiteral("1"));
        QVERIFY(f.focus());
        f.list->lineEdit()->selectAll();
        type(QStringLiteral("cr"));
        QVERIFY(listOpen(f.list));
        QCOMPARE(f.list->Data(), QStringLiteral("2"));
        // Backspace clears text and selection, and tells the screen.
        QSignalSpy changed(f.list, &n47::Tk47CustomLookupCombo::changed);
        // The spy was attached after "cr" was typed, so the signals counted below come from this
        // key.
        press(Qt::Key_Backspace);
        QVERIFY(listOpen(f.list));
        QVERIFY(f.list->currentText().isEmpty());
        QVERIFY(f.list->Data().isEmpty());
        QVERIFY(changed.count() >= 1);
        QVERIFY(!f.list->view()->currentIndex().isValid());
        // Escape goes back to the text the list had on entry and closes the list.
        type(QStringLiteral("ch"));
        // A different item is fully chosen at this point, so Escape has to undo a changed value
        // and not just loose text.
        QCOMPARE(f.list->Data(), QStringLiteral("3"));
        press(Qt::Key_Escape);
        QVERIFY(!listOpen(f.list));
        QCOMPARE(f.list->currentText(), QStringLiteral("Cash"));
        QCOMPARE(f.list->Data(), QStringLiteral("1"));
    }

    void listViewFollowsTheLanguage_data()
    {
        QTest::addColumn<QList<int>>("switches");
        QTest::newRow("english") << QList<int>{};
        QTest::newRow("arabic") << QList<int>{Qt::RightToLeft};
        // Ends in English again to show that mirroring is also undone, not only applied.
        QTest::newRow("arabic, then english again")
            << QList<int>{Qt::RightToLeft, Qt::LeftToRight};
    }
    void listViewFollowsTheLanguage()
    {
        QFETCH(QList<int>, switches);
        StockForm f;
        f.fx->Loaded();
        for (const int lang : switches)
            f.fx->SetLang(Qt::LayoutDirection(lang));
        const bool rtl = f.fx->Language() == Qt::RightToLeft;
        QCOMPARE(n47::IsRightToLeft(f.view), rtl);
        f.fill(rtl);
        f.form.show();
        // Layout and scroll bar visibility are settled only once the window is shown, so all
        // measuring comes after this.
        QVERIFY(QTest::qWaitForWindowExposed(&f.form));
        // The list keeps its place in the mirrored form.
        QCOMPARE(f.view->x(), rtl ? f.form.width() - 12 - f.view->width() : 12);
        // Mirrored: the scroll bar on the left, the first column at the right.
        QScrollBar *bar = f.view->verticalScrollBar();
        QVERIFY(bar->isVisible());
        // The bar sits in a container inside the scroll area, so its own x() would not be relative
        // to the view.
        const int barX = bar->mapTo(f.view, QPoint(0, 0)).x();
        QVERIFY(rtl ? barX < f.view->width() / 2 : barX > f.view->width() / 2);
        const QRect firstCell = f.view->visualRect(f.view->model()->index(0, 0));
        QWidget *vp = f.view->viewport();
        // QRect::right() is left + width - 1, so a cell flush with the right edge ends at width -
        // 1; one further pixel is tolerated.
        QVERIFY(rtl ? firstCell.right() >= vp->width() - 2 : firstCell.left() <= 1);
        // Right aligned: header and item texts end at the trailing edge of the first column.
        const QImage header = f.view->header()->grab().toImage();
        const QImage rows = vp->grab().toImage();
        // The header is a separate widget whose sections line up with the columns below, so the
        // cell's horizontal span is reused with the header's full height.
        const QRect headerCell(firstCell.left(), 0, firstCell.width(), header.height());
        const QRect headerInk = inkIn(header, headerCell);
        const QRect rowInk = inkIn(rows, firstCell);
        // An empty box has no meaningful edges, so the distances below would prove nothing without
        // this check.
        QVERIFY(!headerInk.isEmpty() && !rowInk.isEmpty());
        for (const QRect &ink : {headerInk, rowInk}) {
            if (rtl)
                QVERIFY2(firstCell.right() - ink.right() < 10, "text ends at the right");
            else
                QVERIFY2(ink.left() - firstCell.left() < 10, "text starts at the left");
        }
    }

    void screenshotsOfTheLists()
    {
        const norvane::test::ScopedGlobal direction(n47::IsRightToLeft, n47::SetRightToLeft,
                                                    false);
        for (const bool arabic : {false, true}) {
            // Set before the form is built, so that its controls are created in the right
            // direction; the layout direction is checked below.
            direction.set(arabic);
            StockForm f;
            f.fill(arabic);
            f.pay->SetData(QStringLiteral("1"));
            QVERIFY(norvane::test::activate(&f.form));
            QCOMPARE(f.form.layoutDirection(), arabic ? Qt::RightToLeft : Qt::LeftToRight);
            f.view->setCurrentItem(f.view->topLevelItem(1));
            f.pay->setFocus();
            f.pay->lineEdit()->selectAll();
            // Both inputs lead to the same item, value "2": "آ" begins "آجل" and "cr" begins
            // "Credit".
            type(arabic ? QStringLiteral("آ") : QStringLiteral("cr"));
            QVERIFY(listOpen(f.pay));
            // The open list is a window of its own: drawn over the form where it stands.
            QImage img = f.form.grab().toImage();
            QWidget *popup = f.pay->view()->window();
            // The popup's position is in screen coordinates, so subtracting the form's origin
            // gives its place in the image. The temporary painter ends with this statement, before
            // the image is saved.
            QPainter(&img).drawImage(popup->pos() - f.form.mapToGlobal(QPoint(0, 0)),
                                     popup->grab().toImage());
            const QString file = norvane::test::screenshotDir()
                                 + (arabic ? QStringLiteral("/ui_lists_ar.png")
                                           : QStringLiteral("/ui_lists_en.png"));
            QVERIFY(img.save(file));
            qInfo() << "screenshot" << file;
            // Closes the popup before the form is destroyed, so the next language starts without
            // an open list holding the keyboard.
            press(Qt::Key_Escape);
        }
    }
};

} // namespace ui_lists_test

// The moc include that follows is required because the Q_OBJECT class is defined in a source file;
// without it the class's meta-object code would be missing at link time.
NV_TEST_MAIN(ui_lists_test::TestUiLists)
#include "tst_ui_lists.moc"
