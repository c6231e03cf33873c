// The outline tree grid: item numbers, adding and inserting, expanding, selection, the text
// form and its errors.
#include "library/components/core/Prompt.h"
#include "library/generations/controls/outline/TxOutline.h"

#include <QTest>

using namespace n47;

class TestOutline : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        SetPromptPresenter([](const PromptRequest &) { return false; });
    }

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
        QCOMPARE(a3, 4);
        QCOMPARE(o.Items(5)->Text(), QStringLiteral("B"));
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
        o.SetSelectedItem(0);
        QCOMPARE(o.SelectedItem(), 1);
        o.Delete(1);
        QCOMPARE(o.ItemCount(), 1);
        QCOMPARE(o.Items(1)->Text(), QStringLiteral("B"));
    }

    void errors()
    {
        TxOutline o;
        o.AddChild(0, QStringLiteral("A"));
        o.AddChild(1, QStringLiteral("A1"));
        o.AddChild(2, QStringLiteral("A11"));
        QVERIFY_THROWS_EXCEPTION(ETxOutlineError, o.Items(9));
        QVERIFY_THROWS_EXCEPTION(ETxOutlineError, o.Items(0));
        QVERIFY_THROWS_EXCEPTION(ETxOutlineError, o.SetSelectedItem(-1));
        try {
            o.Items(3)->Expand();
            QFAIL("expanding under a collapsed parent");
        } catch (const ETxOutlineError &e) {
            QCOMPARE(e.message(), QStringLiteral("Parent must be expanded"));
        }
        try {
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
        const QString text = QStringLiteral("1: الرياض\r\n\t2: العليا\r\n\t\t3: شارع\r\n\t4: الملز\r\n5: جدة\r\n");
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
};

QTEST_MAIN(TestOutline)
#include "tst_outline.moc"
