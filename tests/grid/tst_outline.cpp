// The outline tree grid: item numbers, adding and inserting, expanding, selection, the text
// form and its errors, the lines view, keys in both directions, pictures and drawing.
#include "library/components/core/Prompt.h"
#include "library/generations/controls/outline/TxOutline.h"
#include "tests/support/TestMain.h"
#include "tests/ui/UiTestSupport.h"

#include <QBuffer>
#include <QScrollBar>
#include <QTest>

namespace outline_test {

using namespace n47;

namespace {

// A(1) with A1(2) holding A11(3), and A2(4); then B(5).
void fillSample(TxOutline &o)
{
    // Loading leaves the items collapsed, so two rows show, A and B, until a test expands
    // something. The item numbers in keys_data and drawing depend on this exact text.
    o.LoadFromText(QStringLiteral("A\n\tA1\n\t\tA11\n\tA2\nB\n"));
}

} // namespace

// Qt Test runs each private slot by itself, and a slot whose name ends in _data supplies the rows
// for the slot it is named after. Each test builds its own outline, so numbering starts at 1 and
// no test depends on another's items.
class TestOutline : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this slot once before the tests, so the answerer is already in place when the
    // first outline is made.
    void initTestCase()
    {
        // Every box is answered at once: errors with OK, questions with No.
        norvane::ui::setAnswerer([](const norvane::ui::PromptRequest &r) {
            return r.kind == norvane::ui::PromptKind::Question ? norvane::ui::PromptAnswer::No
                                                               : r.defaultAnswer;
        });
    }

    // An item's number is its position in the tree read top to bottom, parent before children.
    // Adding, inserting or deleting therefore renumbers the items after that point, and an int
    // kept from an earlier call can go stale.
    void numbersAndAdding()
    {
        TxOutline o;
        const int a = o.Add(0, QStringLiteral("A"));
        const int a1 = o.AddChild(a, QStringLiteral("A1"));
        o.AddChild(a, QStringLiteral("A2"));
        const int b = o.Add(0, QStringLiteral("B"));
        QCOMPARE(a, 1);
        QCOMPARE(a1, 2);
        QCOMPARE(b, 4);
        // Add after an item with later siblings appends after the last sibling.
        const int a3 = o.Add(a1, QStringLiteral("A3"));
        // A3 lands behind A2 (3) and takes 4, which pushes B to 5, although the variable b still
        // holds 4.
        QCOMPARE(a3, 4);
        QCOMPARE(o.Items(5)->Text(), QStringLiteral("B"));
        // Insert puts the new item in front of the one named, at the same level. A1 is still
        // number 2 here, so A0 takes 2 and A1 moves to 3.
        const int a0 = o.Insert(a1, QStringLiteral("A0"));
        QCOMPARE(a0, 2);
        QCOMPARE(o.Items(3)->Text(), QStringLiteral("A1"));
        QCOMPARE(o.Items(3)->Level(), 2);
        QCOMPARE(o.ItemCount(), 6);
        // Collapsed items keep their numbers and rows hide them.
        QCOMPARE(o.RowCount(), 2);
        o.Items(1)->Expand();
        QCOMPARE(o.RowCount(), 6);
        o.Items(1)->Collapse();
        QCOMPARE(o.Items(4)->Text(), QStringLiteral("A2"));
        // Selecting a hidden item selects its visible ancestor.
        o.SetSelectedItem(4);
        QCOMPARE(o.SelectedItem(), 1);
        // Zero raises no error and leaves the selection where it was, unlike -1, which errors()
        // expects to throw.
        o.SetSelectedItem(0);
        QCOMPARE(o.SelectedItem(), 1);
        // Deleting A takes its whole branch with it: six items less A and its four children leaves
        // B, now number 1.
        o.Delete(1);
        QCOMPARE(o.ItemCount(), 1);
        QCOMPARE(o.Items(1)->Text(), QStringLiteral("B"));
    }

    void errors()
    {
        TxOutline o;
        // Parent 0 stands for the top of the tree, so this makes a first-level item. The three
        // calls build a chain numbered 1, 2, 3.
        o.AddChild(0, QStringLiteral("A"));
        o.AddChild(1, QStringLiteral("A1"));
        o.AddChild(2, QStringLiteral("A11"));
        QVERIFY_THROWS_EXCEPTION(ETxOutlineError, o.Items(9));
        // Zero is accepted as a parent in AddChild but is not an item, so looking it up throws
        // just as a number past the end does.
        QVERIFY_THROWS_EXCEPTION(ETxOutlineError, o.Items(0));
        QVERIFY_THROWS_EXCEPTION(ETxOutlineError, o.SetSelectedItem(-1));
        try {
            // Items start collapsed, so A11's parent A1 is closed. Ancestors have to be expanded
            // from the top down.
            o.Items(3)->Expand();
            QFAIL("expanding under a collapsed parent");
        } catch (const ETxOutlineError &e) {
            QCOMPARE(e.message(), QStringLiteral("Parent must be expanded"));
        }
        try {
            // B has two tabs straight after a line with none, which would be level 3 under level
            // 1. A line may go at most one level deeper than the one before it.
            o.LoadFromText(QStringLiteral("A\n\t\tB\n"));
            QFAIL("two steps deeper");
        } catch (const ETxOutlineError &e) {
            QCOMPARE(e.message(), QStringLiteral("File load error"));
        }
        QVERIFY_THROWS_EXCEPTION(ETxOutlineError, o.LoadFromText(QString(5000, u'x')));
    }

    void textFormRoundTrip()
    {
        TxOutline o;
        // The line ends are CR LF because SaveToText writes them so and the result is compared
        // whole. The leading digits are plain text that happens to match the item numbers.
        const QString text =
            QStringLiteral("1: الرياض\r\n\t2: العليا\r\n\t\t3: شارع\r\n\t4: الملز\r\n5: جدة\r\n");
        o.LoadFromText(text);
        QCOMPARE(o.ItemCount(), 5);
        QCOMPARE(o.Items(3)->Level(), 3);
        QCOMPARE(o.Items(4)->Parent(), o.Items(1));
        QCOMPARE(o.SaveToText(), text);
        int expanded = 0;
        o.OnExpand = [&](int) { ++expanded; };
        o.FullExpand();
        QCOMPARE(o.RowCount(), 5);
    }

    // Keys on the selected item; in a right-to-left outline Left and Right trade places.
    void keys_data()
    {
        QTest::addColumn<bool>("rtl");
        // Comma-separated item numbers, expanded in the order given, so a parent has to come
        // before its child. An empty string expands nothing.
        QTest::addColumn<QString>("expand"); // items expanded before the key
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("expectSelected");
        // The sample shows 2 rows when collapsed, 4 with A expanded (A11 stays hidden under A1)
        // and 5 when fully expanded.
        QTest::addColumn<int>("expectRows");
        const int none = Qt::NoModifier, ctrl = Qt::ControlModifier;
        // The key is cast to int because a test data value must have exactly the type its column
        // was declared with.
        QTest::newRow("right expands") << false << "" << 1 << int(Qt::Key_Right) << none << 1 << 4;
        QTest::newRow("rtl left expands")
            << true << "" << 1 << int(Qt::Key_Left) << none << 1 << 4;
        QTest::newRow("rtl right goes up")
            << true << "1" << 2 << int(Qt::Key_Right) << none << 1 << 4;
        // A is already open, so the key that would expand it moves to its first child instead.
        QTest::newRow("right to first child")
            << false << "1" << 1 << int(Qt::Key_Right) << none << 2 << 4;
        QTest::newRow("left collapses")
            << false << "1" << 1 << int(Qt::Key_Left) << none << 1 << 2;
        QTest::newRow("left to parent")
            << false << "1" << 4 << int(Qt::Key_Left) << none << 1 << 4;
        QTest::newRow("ctrl down next sibling")
            << false << "" << 1 << int(Qt::Key_Down) << ctrl << 5 << 2;
        QTest::newRow("ctrl down last stays")
            << false << "" << 5 << int(Qt::Key_Down) << ctrl << 5 << 2;
        // From A2 (4) the previous sibling is A1 (2); A11 (3) lies between them but is one level
        // deeper.
        QTest::newRow("ctrl up previous sibling")
            << false << "1" << 4 << int(Qt::Key_Up) << ctrl << 2 << 4;
        QTest::newRow("down skips hidden")
            << false << "" << 1 << int(Qt::Key_Down) << none << 5 << 2;
        QTest::newRow("end last visible")
            << false << "1" << 1 << int(Qt::Key_End) << none << 5 << 4;
        QTest::newRow("home first") << false << "1" << 4 << int(Qt::Key_Home) << none << 1 << 4;
        // The star opens the whole branch, giving 5 rows where Right gives 4.
        QTest::newRow("star expands the item")
            << false << "" << 1 << int(Qt::Key_Asterisk) << none << 1 << 5;
        // B has no children, so reaching 5 rows from it shows that the key expands the whole tree
        // and not just the selected item.
        QTest::newRow("ctrl keypad star all") << false << "" << 5 << int(Qt::Key_Asterisk)
                                              << int(ctrl | Qt::KeypadModifier) << 5 << 5;
        QTest::newRow("minus collapses")
            << false << "1" << 1 << int(Qt::Key_Minus) << none << 1 << 2;
    }
    void keys()
    {
        QFETCH(bool, rtl);
        QFETCH(QString, expand);
        QFETCH(int, selected);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        TxOutline o;
        o.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
        fillSample(o);
        // Skipping empty parts matters: an empty string would otherwise turn into item 0, and
        // Items(0) throws.
        for (const QString &item : expand.split(u',', Qt::SkipEmptyParts))
            o.Items(item.toInt())->Expand();
        // The selection is set after the expanding, because selecting a hidden item would select
        // its visible ancestor instead.
        o.SetSelectedItem(selected);
        QTest::keyClick(&o, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTEST(o.SelectedItem(), "expectSelected");
        QTEST(o.RowCount(), "expectRows");
    }

    // The lines view: text form per item, data as objects, adding by indentation, inserting
    // as it stands, deleting, and the stream form with CR LF line ends.
    void lines()
    {
        TxOutline o;
        TxOutlineStrings &lines = o.Lines();
        QCOMPARE(lines.Add(QStringLiteral("الرياض")), 0);
        QCOMPARE(lines.Add(QStringLiteral("\tالعليا")), 1);
        QCOMPARE(lines.Add(QStringLiteral("\t\tشارع")), 2);
        QCOMPARE(lines.Add(QStringLiteral(" الملز")), 3); // a blank indents like a tab
        QCOMPARE(lines.Add(QStringLiteral("جدة")), 4);
        QCOMPARE(lines.Count(), 5);
        QCOMPARE(o.Items(4)->Parent(), o.Items(1));
        QCOMPARE(lines.Strings(2), QStringLiteral("\t\tشارع"));
        QCOMPARE(lines.Strings(3), QStringLiteral("\tالملز"));
        int tag = 7;
        o.Items(5)->SetData(&tag);
        QCOMPARE(lines.Objects(4), static_cast<void *>(&tag));
        try {
            // The last line, at level 1, allows a new one at level 2 at most. The refused line
            // leaves nothing behind, as the stream compared below still has the five lines.
            lines.Add(QStringLiteral("\t\tتحت"));
            QFAIL("two steps deeper than the last line");
        } catch (const ETxOutlineError &e) {
            QCOMPARE(e.message(), QStringLiteral("File load error"));
        }
        // Unlike Add, Insert does not read the tab as a level: it stays in the text, and the item
        // takes level 2 from the line it displaces.
        lines.Insert(1, QStringLiteral("\tكما هو"));
        QCOMPARE(o.Items(2)->Text(), QStringLiteral("\tكما هو"));
        QCOMPARE(o.Items(2)->Level(), 2);
        lines.Delete(1);
        QCOMPARE(lines.Strings(1), QStringLiteral("\tالعليا"));

        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        o.SaveToStream(buffer);
        QCOMPARE(buffer.data(),
                 QStringLiteral("الرياض\r\n\tالعليا\r\n\t\tشارع\r\n\tالملز\r\nجدة\r\n").toUtf8());
        TxOutline back;
        buffer.open(QIODevice::ReadOnly);
        back.LoadFromStream(buffer);
        QCOMPARE(back.Lines().Text(), lines.Text());
        lines.Clear();
        QCOMPARE(lines.Count(), 0);
    }

    // Replaced pictures are named by Data; setting Data gives the others their defaults back.
    void picturesAndData()
    {
        TxOutline o;
        // The default is kept as an image before it is replaced, since images can be compared
        // pixel by pixel.
        const QImage defaultOpen = o.PictureOpen().toImage();
        QVERIFY(!defaultOpen.isNull());
        QCOMPARE(o.Data(), quint8(0));
        QPixmap red(16, 16);
        red.fill(Qt::red);
        o.SetPicture(opOpen, red);
        o.SetPicture(opLeaf, red);
        QCOMPARE(o.Data(), quint8(opOpen | opLeaf));
        // Leaving opOpen out of the value restores that default, while the leaf picture is still
        // named and stays red.
        o.SetData(opLeaf);
        QCOMPARE(o.PictureOpen().toImage(), defaultOpen);
        QCOMPARE(o.PictureLeaf().toImage().pixelColor(8, 8), QColor(Qt::red));
        QCOMPARE(o.Data(), quint8(opLeaf));
    }

    // The selected row shows _SelColor with white text while focused and _UnSelColor after the
    // focus left; owner drawing gets each row with its state and the set item height.
    void drawing()
    {
        TxOutline o;
        o.OutlineStyle = osText;
        o.resize(200, 120);
        fillSample(o);
        o.SetSelectedItem(1);
        // Focus events are sent directly, so the test needs neither a shown window nor real
        // keyboard focus.
        QFocusEvent in(QEvent::FocusIn);
        QApplication::sendEvent(&o, &in);
        const QImage focused = o.viewport()->grab().toImage();
        QCOMPARE(focused.pixelColor(3, 0), o._SelColor);
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(&o, &out);
        const QImage left = o.viewport()->grab().toImage();
        QCOMPARE(left.pixelColor(3, 0), o._UnSelColor);
        bool white = false;
        // Looks for one fully white pixel where the first row's text begins; the row's background
        // is _UnSelColor, so white there comes from the text.
        for (int x = 2; x < 12 && !white; ++x)
            for (int y = 0; y < o.ItemHeight() && !white; ++y)
                white = left.pixelColor(x, y) == QColor(Qt::white);
        QVERIFY(white);

        QList<QPair<int, int>> drawn;
        QList<int> heights;
        o.Style = otOwnerDraw;
        o.SetItemHeight(30);
        o.OnDrawItem = [&](QWidget *, int index, const QRect &r, int state) {
            drawn << qMakePair(index, state);
            heights << r.height();
        };
        // With rows of 30, B's row starts at 90, still inside the widget's height of 120, so all
        // four visible rows get drawn.
        o.Items(1)->Expand();
        o.viewport()->grab();
        // The index passed is the item number, not the row: A11 (3) is hidden, so the third row
        // reports 4.
        QCOMPARE(drawn, (QList<QPair<int, int>>{{1, int(odSelected)}, {2, 0}, {4, 0}, {5, 0}}));
        QCOMPARE(heights, (QList<int>{30, 30, 30, 30}));
    }

    // Screenshots of a tree in both directions, for review.
    void screenshots()
    {
        for (const bool rtl : {false, true}) {
            TxOutline o;
            o.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
            QFont f = o.font();
            f.setPointSize(12);
            o.setFont(f);
            o._FontMain = o._FontLeaf = f;
            o.resize(300, 220);
            o.LoadFromText(QStringLiteral(
                "1: الرياض\n\t2: العليا\n\t\t3: شارع التحلية\n\t4: الملز\n5: جدة\n\t6: الحمراء\n"
                "7: الدمام\n"));
            o.FullExpand();
            // Closing item 5 hides item 6, so the picture shows a collapsed parent beside the
            // expanded ones.
            o.Items(5)->Collapse();
            o.SetSelectedItem(3);
            const QString file =
                norvane::test::screenshotDir()
                + (rtl ? QStringLiteral("/outline_ar.png") : QStringLiteral("/outline_en.png"));
            // The test checks that the file could be written; the picture itself is not compared
            // with anything.
            QVERIFY(o.grab().save(file));
        }
    }
};

} // namespace outline_test

NV_TEST_MAIN(outline_test::TestOutline)
#include "tst_outline.moc"
