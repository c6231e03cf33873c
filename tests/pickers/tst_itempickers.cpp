// The item, unit and stock-row pickers and the barcode lookup, driven through their real
// windows against a real server on both engines.
#include "PickerFixture.h"

#include "client/stock/pickers/ItemPickers.h"
#include "client/frames/picker/Picker.h"
#include "library/components/core/BiDi.h"
#include "library/components/widgets/Tk47Choices.h"
#include "library/generations/controls/outline/TxOutline.h"
#include "tests/support/PromptRecorder.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/TestMain.h"

#include <QtTest>

namespace itempickers_test {

using namespace norvane;
using test::DialogDriver;

namespace {

const QString kItemWindow = QStringLiteral("FormSelectItem");

// Works on its own copy and is used where a test asks which rows are listed and not in which
// order. Tests about sorting compare the column as it stands.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

void tick(QWidget *window, const char *checkBox)
{
    auto *box = window->findChild<n47::Tk47CheckBox *>(QLatin1String(checkBox));
    // A failed check returns from this helper only, not from the test, but it is still recorded
    // and fails the test. It also keeps the null box from being used.
    QVERIFY2(box, checkBox);
    box->SetChecked(true);
}

} // namespace

// Most tests here follow one pattern. The picker call blocks in its modal window, so the actions
// are queued on a DialogDriver first, they store what they saw in local variables, and the checks
// follow when the call has returned. PromptRecorder collects the messages that would otherwise be
// shown.
class tst_itempickers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { test::addEngineRows(); }
    // The servers outlive the single tests, so they are ended once here, after the last row of the
    // last test, and not left to the destructor of the test object.
    void cleanupTestCase() { m_servers.clear(); }

    // A barcode on several items lists exactly those, without a search line.
    void barcodeOnSeveralItems()
    {
        // The macro can skip or fail, and both work by returning, so it has to stand directly in
        // the test's own body. It also empties the tables, so the rows added below are the ones
        // the test works with.
        NV_SHARED_PICKER_SERVER(m_servers, s);
        // B4 is the control: it gets no barcode and must not turn up in the list.
        for (const char *id : {"B1", "B2", "B3", "B4"})
            s.item(QLatin1String(id), QLatin1String(id));
        // The schema keeps a barcode on one item; a database that shares one (imported or
        // older data) is what the picker path serves. The index comes back for the next tests.
        s.exec(QStringLiteral("DROP INDEX Item_barcode_Key_2"));
        // The order matters: the shared barcodes are deleted first, since a unique index cannot be
        // created over duplicates. Being a scope guard, it also runs when a check returns early;
        // otherwise the shared database would stay without its index for the tests that follow.
        const auto restoreIndex = qScopeGuard([&s] {
            s.exec(QStringLiteral("DELETE FROM Items_Barcode"));
            s.exec(QStringLiteral("CREATE UNIQUE INDEX Item_barcode_Key_2 ON Items_Barcode"
                                  " (BarCode)"));
        });
        for (const char *id : {"B1", "B2", "B3"})
            s.exec(QStringLiteral("INSERT INTO Items_Barcode (Item_ID, BarCode) VALUES (?, ?)"),
                   {QLatin1String(id), QStringLiteral("12345670")});
        test::PromptRecorder prompts;
        QStringList listed;
        // Starts as true so that the final check passes only if the action really ran and found
        // the search line hidden.
        bool searchShown = true;
        DialogDriver<QDialog> driver;
        // The action runs while ItemFromBarcode() below is waiting in its window. It reads
        // everything it needs before pressing Escape, because the window cannot be relied on
        // afterwards.
        driver.then([&](QDialog *d) {
            QCOMPARE(d->objectName(), kItemWindow);
            listed = test::shownColumn(d, QStringLiteral("Item_id"));
            searchShown = test::edit(d, "xSearch")->isVisible();
            test::press(d, Qt::Key_Escape);
        });
        QCOMPARE(stock::ItemFromBarcode(QStringLiteral("12345670"), true), QString());
        QVERIFY(driver.finished());
        QCOMPARE(sorted(listed), (QStringList{"B1", "B2", "B3"}));
        QVERIFY(!searchShown);

        // The same driver is filled again for a second window. Moving the data set to B2 makes it
        // the current row, and Return answers the current row, so the result shows that the user's
        // choice counts and not just the first match.
        driver.then([&](QDialog *d) {
            QVERIFY(d->findChild<QAbstractItemView *>(QStringLiteral("Grid")));
            d->findChild<n47::Tk47CustomDBGrid *>(QStringLiteral("Grid"))
                ->DataSet()
                ->locate(QStringLiteral("Item_id"), QStringLiteral("B2"));
            test::press(d, Qt::Key_Return);
        });
        QCOMPARE(stock::ItemFromBarcode(QStringLiteral("12345670"), true), QStringLiteral("B2"));
        QVERIFY(driver.finished());
        // Without the picker the first item found is taken.
        QVERIFY(QStringList({"B1", "B2", "B3"})
                    .contains(stock::ItemFromBarcode(QStringLiteral("12345670"), false)));
        QCOMPARE(prompts.texts(), QStringList());
    }

    void barcodeWithoutWindow_data()
    {
        QTest::addColumn<QString>("barcode");
        QTest::addColumn<bool>("usePicker");
        QTest::addColumn<QString>("item");
        // Asking for the picker does not force a window: with one match the item is answered
        // directly, and with no match the answer is empty. Neither case shows a message.
        QTest::newRow("one item, picker") << "777" << true << "B4";
        QTest::newRow("one item, no picker") << "777" << false << "B4";
        QTest::newRow("unknown, picker") << "999" << true << "";
        QTest::newRow("unknown, no picker") << "999" << false << "";
        // The apostrophe belongs to the barcode and must be compared as text; it may not end the
        // string in a query.
        QTest::newRow("quote, picker") << "9'9" << true << "Q1";
        QTest::newRow("quote, no picker") << "9'9" << false << "Q1";
    }
    void barcodeWithoutWindow()
    {
        QFETCH(QString, barcode);
        QFETCH(bool, usePicker);
        NV_SHARED_PICKER_SERVER(m_servers, s);
        s.item(QStringLiteral("B4"), QStringLiteral("B4"));
        s.item(QStringLiteral("Q1"), QStringLiteral("Q1"));
        s.exec(
            QStringLiteral("INSERT INTO Items_Barcode (Item_ID, BarCode) VALUES ('B4', '777')"));
        // The doubled apostrophe is SQL's way of writing one, so the stored barcode is 9'9, as the
        // data rows ask for it.
        s.exec(
            QStringLiteral("INSERT INTO Items_Barcode (Item_ID, BarCode) VALUES ('Q1', '9''9')"));
        test::PromptRecorder prompts;
        bool windowShown = false;
        DialogDriver<QDialog> driver;
        // This action is not expected to run. Should a window open after all, it is closed at once
        // and the test fails on the flag instead of hanging in a modal loop. That is also why
        // finished() is not checked here.
        driver.then([&](QDialog *d) {
            windowShown = true;
            d->reject();
        });
        QTEST(stock::ItemFromBarcode(barcode, usePicker), "item");
        QVERIFY(!windowShown);
        QCOMPARE(prompts.texts(), QStringList());
    }

    // Typed text narrows the list inside the flags' base filter: names by prefix, codes anywhere,
    // "_" in a code only itself.
    void searchLine_data()
    {
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<int>("flags");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("listed");
        // Of the five items, A1 is found by its name abc and 9AB by the letters inside its code.
        // XAB1 would match both ways, but it is assembled and the flag leaves it out.
        QTest::newRow("ab, no assembled")
            << false << int(stock::pNoAsm) << "ab" << QStringList{"9AB", "A1"};
        // The items carry the same text in both name columns, so the list must not change with the
        // language.
        QTest::newRow("ab, Arabic")
            << true << int(stock::pNoAsm) << "ab" << QStringList{"9AB", "A1"};
        QTest::newRow("ab, all items") << false << 0 << "ab" << QStringList{"9AB", "A1", "XAB1"};
        QTest::newRow("ab, assembled only")
            << false << int(stock::pAsmOnly) << "ab" << QStringList{"XAB1"};
        // A1 cannot be bought and drops out, while the assembled XAB1 can be and stays.
        QTest::newRow("buyable") << false << int(stock::pCanBuy) << "ab"
                                 << QStringList{"9AB", "XAB1"};
        // In an SQL LIKE pattern an underscore stands for any one character, so an unescaped A_1
        // would also find XAB1 through its AB1. Just the code with a real underscore may be
        // listed.
        QTest::newRow("underscore is itself") << false << 0 << "A_1" << QStringList{"A_1"};
        // The star matches inside the typed text: z*z finds the name zzz of item 9AB.
        QTest::newRow("star is any text") << false << 0 << "z*z" << QStringList{"9AB"};
        QTest::newRow("quote") << false << 0 << "O'" << QStringList{"O'Q"};
    }
    void searchLine()
    {
        QFETCH(bool, arabic);
        QFETCH(int, flags);
        QFETCH(QString, typed);
        NV_SHARED_PICKER_SERVER(m_servers, s);
        // The direction is set before the picker is opened, so that the window is built in the
        // row's language.
        const test::ScopedGlobal rtl(n47::IsRightToLeft, n47::SetRightToLeft, arabic);
        s.item(QStringLiteral("A1"), QStringLiteral("abc"), 0, 0);
        s.item(QStringLiteral("9AB"), QStringLiteral("zzz"));
        s.item(QStringLiteral("XAB1"), QStringLiteral("abq"), 1);
        s.item(QStringLiteral("A_1"), QStringLiteral("under"));
        s.item(QStringLiteral("O'Q"), QStringLiteral("quote"), 0, 0);
        test::PromptRecorder prompts;
        QStringList listed, afterClear;
        DialogDriver<QDialog> driver;
        driver.then([&](QDialog *d) {
            // The grid is read straight after the text is set, so the list has to follow the line
            // at once, without a delay or an Enter.
            test::edit(d, "xSearch")->setText(typed);
            listed = test::shownColumn(d, QStringLiteral("Item_id"));
            // Clearing the line empties the grid; OK then answers no item.
            test::edit(d, "xSearch")->setText(QStringLiteral("  "));
            afterClear = test::shownColumn(d, QStringLiteral("Item_id"));
            // With the grid empty there is no current row, so OK must answer an empty string and
            // not an item from the earlier list.
            test::click(d, "btnOk");
        });
        QCOMPARE(stock::PickItem(flags), QString());
        QVERIFY(driver.finished());
        QTEST(sorted(listed), "listed");
        QCOMPARE(afterClear, QStringList());
        QCOMPARE(prompts.texts(), QStringList());
    }

    // Sorting after typing lists the whole base list in the chosen order.
    void sortAfterTyping()
    {
        NV_SHARED_PICKER_SERVER(m_servers, s);
        s.item(QStringLiteral("C2"), QStringLiteral("bb"));
        s.item(QStringLiteral("C1"), QStringLiteral("cc"));
        s.item(QStringLiteral("C3"), QStringLiteral("aa"));
        s.item(QStringLiteral("K1"), QStringLiteral("kit"), 1);
        QStringList byId, byName;
        QString answer;
        DialogDriver<QDialog> driver;
        driver.then([&](QDialog *d) {
            // The search narrows the list to C2. Both sortings below must then show C1 and C3
            // again, which proves that they start from the base list. K1 is assembled and stays
            // out throughout, so the flag's filter survives the sorting.
            test::edit(d, "xSearch")->setText(QStringLiteral("c2"));
            d->findChild<QAction *>(QStringLiteral("mID"))->trigger();
            byId = test::shownColumn(d, QStringLiteral("Item_id"));
            d->findChild<QAction *>(QStringLiteral("mName"))->trigger();
            byName = test::shownColumn(d, QStringLiteral("Item_id"));
            // F12 answers the current row. After sorting by name the order is aa, bb, cc, that is
            // C3, C2, C1, so the answer C3 also shows that the cursor is on the first row of the
            // new order.
            test::press(d, Qt::Key_F12);
        });
        answer = stock::PickItem(stock::pNoAsm);
        QVERIFY(driver.finished());
        QCOMPARE(byId, (QStringList{"C1", "C2", "C3"}));
        QCOMPARE(byName, (QStringList{"C3", "C2", "C1"}));
        QCOMPARE(answer, QStringLiteral("C3"));
    }

    // The find dialog: refusals keep it open; its criteria stay inside the base filter.
    void findDialog_data()
    {
        // The ticks name the check boxes to set, and the entries fill the four text boxes in fixed
        // order. A row with a refusal expects that one message and no new list.
        QTest::addColumn<QStringList>("ticks");
        QTest::addColumn<QStringList>("entries"); // xCode, xName, xGroup, xVendor
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QStringList>("listed");
        // The star ends a prefix: 10* finds 100 and 105, while 210 holds the 10 further on and is
        // not listed.
        QTest::newRow("code 10*") << QStringList{"cbCode"} << QStringList{"10*", "", "", ""} << ""
                                  << QStringList{"100", "105"};
        QTest::newRow("empty code") << QStringList{"cbCode"} << QStringList{"", "", "", ""}
                                    << "Incorrect item number." << QStringList();
        QTest::newRow("empty name") << QStringList{"cbName"} << QStringList{"", "", "", ""}
                                    << "Please enter item name or part of it." << QStringList();
        // A part from the middle of the name is enough: ppl is in both apple and apples.
        QTest::newRow("name part") << QStringList{"cbName"} << QStringList{"", "ppl", "", ""} << ""
                                   << QStringList{"100", "210"};
        QTest::newRow("unknown group") << QStringList{"cbGroup"} << QStringList{"", "", "9", ""}
                                       << "Incorrect group number." << QStringList();
        // Text that is not a number gets the same refusal as a group that does not exist.
        QTest::newRow("group not a number")
            << QStringList{"cbGroup"} << QStringList{"", "", "1 or 1=1", ""}
            << "Incorrect group number." << QStringList();
        QTest::newRow("group") << QStringList{"cbGroup"} << QStringList{"", "", "3", ""} << ""
                               << QStringList{"105"};
        QTest::newRow("vendor") << QStringList{"cbVendor"} << QStringList{"", "", "", "4"} << ""
                                << QStringList{"210"};
        QTest::newRow("unknown vendor") << QStringList{"cbVendor"} << QStringList{"", "", "", "8"}
                                        << "Incorrect vendor number." << QStringList();
        // Ticked criteria must all hold. The code 1* fits 100, 105 and 110; 110 is assembled and
        // excluded by the picker's flag, and of the other two just 105 is in group 3.
        QTest::newRow("code and group")
            << QStringList{"cbCode", "cbGroup"} << QStringList{"1*", "", "3", ""} << ""
            << QStringList{"105"};
    }
    void findDialog()
    {
        QFETCH(QStringList, ticks);
        QFETCH(QStringList, entries);
        QFETCH(QString, refusal);
        NV_SHARED_PICKER_SERVER(m_servers, s);
        s.exec(QStringLiteral("INSERT INTO IGroups (Group_id, Group_name, Group_name_e, Parent_id)"
                              " VALUES (3, 'Fruit', 'Fruit', 0)"));
        s.exec(QStringLiteral("INSERT INTO Vendors (Vendor_id, Vendor_Code, Vendor_name,"
                              " Vendor_nameE, Is_active) VALUES (4, 'V4', 'Farm', 'Farm', 1)"));
        s.item(QStringLiteral("100"), QStringLiteral("apple"));
        s.item(QStringLiteral("105"), QStringLiteral("pear"), 0, 1, 3);
        // The empty QVariant is stored as NULL, so this item has a vendor but no group.
        s.item(QStringLiteral("210"), QStringLiteral("apples"), 0, 1, QVariant(), 4);
        s.item(QStringLiteral("110"), QStringLiteral("kit"), 1);
        test::PromptRecorder prompts;
        QStringList listed;
        bool stayedOpen = false;
        DialogDriver<QDialog> driver;
        // The click opens a second modal window and would not return until that closes. Deferring
        // it lets this action end first, so that the driver can hand the find dialog to the next
        // one. The inner lambda copies the pointer, because it runs after the outer one has
        // returned.
        driver.then([&](QDialog *d) { test::later(d, [d] { test::click(d, "btnFind"); }); });
        driver.then([&](QDialog *find) {
            QCOMPARE(find->objectName(), QStringLiteral("SelectItemFind"));
            for (const QString &t : ticks)
                tick(find, qPrintable(t));
            const char *boxes[] = {"xCode", "xName", "xGroup", "xVendor"};
            // Boxes with no entry are left alone, so an empty entry tests a ticked criterion whose
            // box was never filled.
            for (int i = 0; i < 4; ++i)
                if (!entries[i].isEmpty())
                    test::edit(find, boxes[i])->setText(entries[i]);
            test::press(find, Qt::Key_F12);
            // A refusal leaves the dialog open, and then it has to be closed by hand. Otherwise
            // the picker behind it would not get control back and the third action could not run.
            stayedOpen = find->isVisible();
            if (stayedOpen)
                find->reject();
        });
        // This step runs in both cases, since the picker window is still open behind the find
        // dialog. After a refusal its list is read as well but not compared.
        driver.then([&](QDialog *d) {
            QCOMPARE(d->objectName(), kItemWindow);
            listed = test::shownColumn(d, QStringLiteral("Item_id"));
            test::press(d, Qt::Key_Escape);
        });
        QCOMPARE(stock::PickItem(stock::pNoAsm), QString());
        QVERIFY(driver.finished());
        // The dialog must stay open exactly when a refusal is expected: a message on a closed
        // dialog fails, and so does an open dialog without one.
        QCOMPARE(stayedOpen, !refusal.isEmpty());
        if (refusal.isEmpty()) {
            QCOMPARE(prompts.texts(), QStringList());
            QTEST(sorted(listed), "listed");
        } else {
            QCOMPARE(prompts.texts(), QStringList{refusal});
        }
    }

    // The group and vendor buttons of the find dialog fill the number and its name.
    void findDialogPickers()
    {
        NV_SHARED_PICKER_SERVER(m_servers, s);
        // Group 5 lies below group 3, so the tree has to offer a nested group and not just the top
        // level.
        s.exec(QStringLiteral("INSERT INTO IGroups (Group_id, Group_name, Group_name_e, Parent_id)"
                              " VALUES (3, 'Fruit', 'Fruit', 0), (5, 'Apples', 'Apples', 3)"));
        // The vendor is stored with Is_active 0, and the checks below still expect the vendor
        // window to answer it.
        s.exec(QStringLiteral("INSERT INTO Vendors (Vendor_id, Vendor_Code, Vendor_name,"
                              " Vendor_nameE, Is_active) VALUES (4, 'V4', 'Farm', 'Farm', 0)"));
        s.item(QStringLiteral("100"), QStringLiteral("apple"), 0, 1, 5, 4);
        test::PromptRecorder prompts;
        QString group, groupName, vendor, vendorName;
        QStringList listed;
        DialogDriver<QDialog> driver;
        // Seven actions follow the windows as they nest: picker, find, groups, find again,
        // vendors, find again, picker. The driver hands each action the window that is in front by
        // then, so their order here must match the order of opening and closing.
        driver.then([&](QDialog *d) { test::later(d, [d] { test::click(d, "btnFind"); }); });
        driver.then([&](QDialog *find) {
            tick(find, "cbGroup");
            tick(find, "cbVendor");
            test::later(find, [find] { test::click(find, "btnGroup"); });
        });
        driver.then([&](QDialog *groups) {
            QCOMPARE(groups->objectName(), QStringLiteral("FormSelectGroup"));
            auto *t = groups->findChild<n47::TxOutline *>(QStringLiteral("Tree"));
            // The outline counts its items from 1, hence the loop's bounds. An entry's text starts
            // with the group's number and a colon, so looking for 5: cannot catch a group such as
            // 15 or 50.
            for (int i = 1; i <= t->ItemCount(); ++i)
                if (t->Items(i)->Text().startsWith(QLatin1String("5:")))
                    t->SetSelectedItem(i);
            test::press(groups, Qt::Key_Return);
        });
        driver.then([&](QDialog *find) {
            QCOMPARE(find->objectName(), QStringLiteral("SelectItemFind"));
            // Deferred for the same reason as the group button: the vendor window is modal, and
            // its action is the next in the queue.
            test::later(find, [find] { test::click(find, "btnVendor"); });
        });
        driver.then([&](QDialog *vendors) {
            QCOMPARE(vendors->objectName(), QStringLiteral("FormSelectVendor"));
            // One vendor exists, so Return on the freshly opened window answers it without moving
            // the cursor.
            test::press(vendors, Qt::Key_Return);
        });
        driver.then([&](QDialog *find) {
            // The values are read before F12, while the find dialog is still there. Number and
            // name are both checked, since the pickers answer a number and the dialog has to look
            // up the name beside it.
            group = test::edit(find, "xGroup")->text();
            groupName = test::edit(find, "xGroupName")->text();
            vendor = test::edit(find, "xVendor")->text();
            vendorName = test::edit(find, "xVendorName")->text();
            test::press(find, Qt::Key_F12);
        });
        driver.then([&](QDialog *d) {
            listed = test::shownColumn(d, QStringLiteral("Item_id"));
            d->reject();
        });
        QCOMPARE(stock::PickItem(0), QString());
        QVERIFY(driver.finished());
        QCOMPARE(group, QStringLiteral("5"));
        QCOMPARE(groupName, QStringLiteral("Apples"));
        QCOMPARE(vendor, QStringLiteral("4"));
        QCOMPARE(vendorName, QStringLiteral("Farm"));
        QCOMPARE(listed, QStringList{"100"});
        QCOMPARE(prompts.texts(), QStringList());
    }

    // Enter, F12 and a double-click answer; Esc cancels; a second picker answers "" at once.
    void windowConventions()
    {
        NV_SHARED_PICKER_SERVER(m_servers, s);
        s.item(QStringLiteral("P1"), QStringLiteral("one"));
        s.item(QStringLiteral("P2"), QStringLiteral("two"));
        DialogDriver<QDialog> driver;
        // The starting text differs from the expected empty answer, so the check also fails if the
        // inner call was never made.
        QString inner = QStringLiteral("unset");
        driver.then([&](QDialog *d) {
            // Called directly and not through later(), because a picker opened while another is
            // showing must return at once. If it opened a window, this call would block.
            inner = stock::PickItem(0);
            auto *grid = d->findChild<QAbstractItemView *>(QStringLiteral("Grid"));
            // Model rows count from 0, so this is the second item, P2. Choosing it and not the
            // first shows that the double-click answers the row under the mouse.
            const QModelIndex second = grid->model()->index(1, 0);
            grid->setCurrentIndex(second);
            const QPoint at = grid->visualRect(second).center();
            // Mouse events go to the grid's viewport, which is also what visualRect() measures in,
            // so the point needs no conversion.
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
            QVERIFY2(!d->isVisible(), "a double-click answers");
        });
        QCOMPARE(stock::PickItem(0), QStringLiteral("P2"));
        QVERIFY(driver.finished());
        QCOMPARE(inner, QString());
        // The Pause key also leaves the picker, and the answer is empty as after a cancel.
        driver.then([&](QDialog *d) { test::press(d, Qt::Key_Pause); });
        QCOMPARE(stock::PickItem(0), QString());
        QVERIFY(driver.finished());
    }

    void itemUnits_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("messages");
        // The item's code is not a number, so the lookup has to treat it as text. The item has
        // units 1 and 3, and the action picks 3.
        QTest::newRow("letters in the code")
            << "AB-1" << QStringList{"1", "3"} << 3 << QStringList();
        // An item without units gives the message and the answer 0.
        QTest::newRow("no units") << "NONE" << QStringList() << 0 << QStringList{"No records."};
    }
    void itemUnits()
    {
        QFETCH(QString, item);
        QFETCH(QStringList, listed);
        NV_SHARED_PICKER_SERVER(m_servers, s);
        // In LUnit the unit's own number is in the column Item_id; Items_units refers to the same
        // number as Unit_id. Kilo, unit 2, belongs to neither item and must not be listed.
        s.exec(QStringLiteral("INSERT INTO LUnit (Item_id, Name_a, Name_e) VALUES"
                              " (1, 'حبة', 'Piece'), (2, 'كيلو', 'Kilo'), (3, 'كرتونة', 'Box')"));
        s.item(QStringLiteral("AB-1"), QStringLiteral("tea"));
        s.item(QStringLiteral("NONE"), QStringLiteral("none"));
        s.exec(QStringLiteral("INSERT INTO Items_units (Item_id, Unit_id, Qty) VALUES"
                              " ('AB-1', 1, 1), ('AB-1', 3, 12)"));
        test::PromptRecorder prompts;
        QStringList shown;
        QStringList titles;
        DialogDriver<QDialog> driver;
        driver.then([&](QDialog *d) {
            QCOMPARE(d->objectName(), QStringLiteral("FormSelectItemUnit"));
            shown = sorted(test::shownColumn(d, QStringLiteral("Unit_id")));
            auto *grid = d->findChild<n47::Tk47CustomDBGrid *>(QStringLiteral("Grid"));
            for (int i = 0; i < grid->model()->columnCount(); ++i)
                titles << grid->model()->headerData(i, Qt::Horizontal).toString();
            // Return answers the current row, so the cursor is moved to unit 3 first; left on the
            // first row, the test could not tell a choice from a default.
            grid->DataSet()->locate(QStringLiteral("Unit_id"), 3);
            test::press(d, Qt::Key_Return);
        });
        // The cast is needed because QTEST compares with the column's exact type, which is int.
        QTEST(int(stock::PickItemUnit(item)), "answer");
        QCOMPARE(shown, listed);
        QTEST(prompts.texts(), "messages");
        // Both names, each column titled in the interface's language.
        if (!listed.isEmpty())
            QCOMPARE(titles, (QStringList{"#", "Arabic name", "Name"}));
    }

    void unitsList_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QStringList>("listed");
        // An empty item code means no condition on the item, so the whole unit table is listed.
        QTest::newRow("all units") << "" << QStringList{"1", "2", "3"};
        QTest::newRow("units of an item") << "AB-1" << QStringList{"1", "3"};
    }
    void unitsList()
    {
        QFETCH(QString, item);
        QFETCH(QStringList, listed);
        NV_SHARED_PICKER_SERVER(m_servers, s);
        s.exec(QStringLiteral("INSERT INTO LUnit (Item_id, Name_a, Name_e) VALUES"
                              " (1, 'حبة', 'Piece'), (2, 'كيلو', 'Kilo'), (3, 'كرتونة', 'Box')"));
        // Unit 2 is given to another item, X. A list for AB-1 that ignored the item would show it
        // and fail.
        s.exec(QStringLiteral("INSERT INTO Items_units (Item_id, Unit_id, Qty) VALUES"
                              " ('AB-1', 1, 1), ('AB-1', 3, 12), ('X', 2, 1)"));
        QStringList shown, sortedByName;
        DialogDriver<QDialog> driver;
        driver.then([&](QDialog *d) {
            QCOMPARE(d->objectName(), QStringLiteral("FormSelectUnits"));
            shown = sorted(test::shownColumn(d, QStringLiteral("item_id")));
            // Sorting loads the list again, which is where the item's condition could get lost.
            // The size check below catches that: for AB-1 there must still be two rows and not
            // three.
            d->findChild<QAction *>(QStringLiteral("mName"))->trigger();
            sortedByName = test::shownColumn(d, QStringLiteral("item_id"));
            // The first row by name is Box, unit 3, in both data rows, and F12 takes it without
            // moving the cursor.
            test::press(d, Qt::Key_F12);
        });
        const qint16 answer = stock::PickUnit(item);
        QCOMPARE(shown, listed);
        // Box, Kilo, Piece by their English names; the kept item condition stays.
        QCOMPARE(sortedByName.size(), listed.size());
        QCOMPARE(sortedByName.first(), QStringLiteral("3"));
        QCOMPARE(int(answer), 3);
    }

    void unitsListEmpty()
    {
        NV_SHARED_PICKER_SERVER(m_servers, s);
        test::PromptRecorder prompts;
        // The unit table has just been emptied by the shared server, so this is the case of a list
        // with nothing in it: the message and 0.
        QCOMPARE(int(stock::PickUnit(QString())), 0);
        QCOMPARE(prompts.texts(), QStringList{"No records."});
    }

    // One batch is taken without a window; two are shown; none shows "No Records" and then
    // the empty window.
    void stockRows_data()
    {
        QTest::addColumn<int>("batches");
        QTest::addColumn<bool>("windowShown");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("batch");
        QTest::addColumn<int>("expDate");
        QTest::addColumn<int>("price");
        // The answer is what is left of the batch, 8 in less 3 out, which is 5. The price 30 comes
        // from the line of batch 7 below.
        QTest::newRow("one batch") << 1 << false << QStringList() << 5 << 7 << 20250620 << 30;
        // The action takes the last row, batch 8, with 4 in and none out. Its price is 40 from its
        // first line, not the 99 of the later one.
        QTest::newRow("two batches") << 2 << true << QStringList() << 4 << 8 << 20251231 << 40;
        // Return on the empty window gives 0 for the stock and also sets batch, date and price to
        // 0, unlike a cancel, which leaves them alone.
        QTest::newRow("none") << 0 << true << QStringList{"No Records"} << 0 << 0 << 0 << 0;
    }
    void stockRows()
    {
        QFETCH(int, batches);
        QFETCH(bool, windowShown);
        NV_SHARED_PICKER_SERVER(m_servers, s);
        s.item(QStringLiteral("M1"), QStringLiteral("milk"));
        const QString row = QStringLiteral(
            "INSERT INTO Items_stock (Store_id, Item_id, Batch_id, Exp_date, Qty_in, Qty_out)"
            " VALUES (1, 'M1', ?, ?, ?, ?)");
        // Never moved, in deficit and another store's rows are never listed.
        s.exec(row, {1, 20240101, 0, 0});
        // One in and three out makes a stock of -2, so this row must stay hidden.
        s.exec(row, {2, 20240101, 1, 3});
        // This batch has 5 in stock, but in store 2. It would be listed if the store were left out
        // of the condition, and the case with one batch would then open a window.
        s.exec(QStringLiteral("INSERT INTO Items_stock (Store_id, Item_id, Batch_id, Exp_date,"
                              " Qty_in, Qty_out) VALUES (2, 'M1', 9, 0, 5, 0)"));
        if (batches >= 1)
            s.exec(row, {7, 20250620, 8, 3});
        if (batches >= 2)
            s.exec(row, {8, 20251231, 4, 0});
        // Prices of the batch's first purchase line (no unit passed).
        const QString line = QStringLiteral(
            "INSERT INTO Trans_b (Store_id, Trans_type, Trans_id, Row_id, Item_id, Batch_id,"
            " Exp_date, Cost, Price, Trans_date, Unit_id, Unit_qty)"
            " VALUES (1, ?, ?, 1, 'M1', ?, ?, ?, ?, 20240101, 1, 1)");
        // The values are type, document number, batch, expiry, cost and price, in the order of the
        // question marks above.
        s.exec(line, {5, 1, 7, 20250620, 20, 30});
        s.exec(line, {5, 2, 8, 20251231, 25, 40});
        // A second line for batch 8, of another type and with a higher number. Its 99 must show up
        // neither as cost nor as price.
        s.exec(line, {7, 3, 8, 20251231, 99, 99});
        test::PromptRecorder prompts;
        bool shown = false;
        QStringList listed, costs;
        DialogDriver<QDialog> driver;
        driver.then([&](QDialog *d) {
            shown = true;
            listed = test::shownColumn(d, QStringLiteral("Batch_id"));
            costs = test::shownColumn(d, QStringLiteral("Cost"));
            // The rows come in the order 7, 8, so the last one is batch 8, the one the data row
            // expects.
            d->findChild<n47::Tk47CustomDBGrid *>(QStringLiteral("Grid"))->DataSet()->last();
            test::press(d, Qt::Key_Return);
        });
        // The starting values of -1 occur in no expected result, so each of the three must really
        // have been written by the call.
        int batch = -1, expDate = -1;
        Currency price = Currency::fromUnits(-1);
        const Currency answer =
            stock::PickItemStock(1, QStringLiteral("M1"), batch, expDate, price, 0, false);
        QCOMPARE(shown, windowShown);
        QTEST(prompts.texts(), "messages");
        QTEST(int(answer.raw() / Currency::Scale), "answer");
        QTEST(batch, "batch");
        QTEST(expDate, "expDate");
        QTEST(int(price.raw() / Currency::Scale), "price");
        if (batches == 2) {
            QCOMPARE(listed, (QStringList{"7", "8"}));
            QCOMPARE(costs.size(), 2);
        }
    }

    // With a unit the batch prices of that unit are shown; cancel leaves the fields as they were.
    void stockRowPricesOfUnitAndCancel()
    {
        NV_SHARED_PICKER_SERVER(m_servers, s);
        s.item(QStringLiteral("M1"), QStringLiteral("milk"));
        // Two batches are in stock because a single one would be taken without a window, and then
        // there would be nothing to cancel.
        s.exec(QStringLiteral("INSERT INTO Items_stock (Store_id, Item_id, Batch_id, Exp_date,"
                              " Qty_in, Qty_out) VALUES (1, 'M1', 1, 20250101, 5, 0),"
                              " (1, 'M1', 2, 20250202, 6, 0)"));
        // A price exists for batch 2 in unit 2 and for nothing else. The column must therefore
        // show 13, the sales price, for that batch and nothing for batch 1.
        s.exec(QStringLiteral("INSERT INTO Items_prices (Item_id, Unit_id, Batch_ID, Exp_Date,"
                              " Purch_Price, Sales_Price) VALUES ('M1', 2, 2, 20250202, 11, 13)"));
        QStringList prices;
        DialogDriver<QDialog> driver;
        driver.then([&](QDialog *d) {
            prices = test::shownColumn(d, QStringLiteral("Price"));
            test::press(d, Qt::Key_Escape);
        });
        // Values that belong to no batch here, so any write by the cancelled call would be seen.
        int batch = 4, expDate = 20991231;
        Currency price = Currency::fromUnits(3);
        const Currency answer =
            stock::PickItemStock(1, QStringLiteral("M1"), batch, expDate, price, 2, true);
        QVERIFY(driver.finished());
        QCOMPARE(prices.size(), 2);
        // The cells are text and are turned back into amounts first, so the check does not depend
        // on how the grid formats them. An amount that is not there has to read as zero.
        QCOMPARE(Currency::fromString(prices.last()), Currency::fromUnits(13));
        QCOMPARE(Currency::fromString(prices.first()), Currency());
        QCOMPARE(answer, Currency());
        QCOMPARE(batch, 4);
        QCOMPARE(expDate, 20991231);
        QCOMPARE(price, Currency::fromUnits(3));
    }

    // The month lookup of the stocktaking import reads the store's rows, zero stock included.
    void expiryMonthOnServer()
    {
        NV_SHARED_PICKER_SERVER(m_servers, s);
        // In June the 15th has 5 in and 5 out, so nothing is left, and the 20th has 5. The lookup
        // must go past the first and answer the second; the July row must play no part.
        s.exec(QStringLiteral("INSERT INTO Items_stock (Store_id, Item_id, Batch_id, Exp_date,"
                              " Qty_in, Qty_out) VALUES (1, 'M1', 1, 20240615, 5, 5),"
                              " (1, 'M1', 2, 20240620, 5, 0), (1, 'M1', 3, 20240710, 1, 0)"));
        // The month goes in through the date variable and comes back as the found day, 20240620.
        int batch = 0, expDate = 202406;
        Currency price;
        QCOMPARE(stock::FindStockByExpiryMonth(1, QStringLiteral("M1"), batch, expDate, price),
                 Currency::fromUnits(5));
        QCOMPARE(batch, 2);
        QCOMPARE(expDate, 20240620);
        // Both are set again because the first lookup has overwritten them. August has no row, so
        // the date becomes the 28th, the batch stays at 0 and the stock is zero.
        batch = 0;
        expDate = 202408;
        QCOMPARE(stock::FindStockByExpiryMonth(1, QStringLiteral("M1"), batch, expDate, price),
                 Currency());
        QCOMPARE(expDate, 20240828);
        QCOMPARE(batch, 0);
    }

    // Screen tests answer the pickers without a window.
    void scriptedAnswers()
    {
        NV_SHARED_PICKER_SERVER(m_servers, s);
        // While this object is in place the pickers take their results from its queue, first in,
        // first out, and note every call. Being local, it cannot carry answers over to the next
        // test.
        frames::picker::ScopedPickerAnswers answers;
        answers.push({{"Item_id", "Z9"}});
        answers.pushCancel();
        // An answer is given by the names of the columns a picker reads from its chosen row, so
        // the fields and the stock can be checked one by one below.
        answers.push({{"Batch_id", 4}, {"Exp_date", 20250101}, {"Price", 7}, {"Stock", 3}});
        bool windowShown = false;
        DialogDriver<QDialog> driver;
        driver.then([&](QDialog *d) {
            windowShown = true;
            d->reject();
        });
        QCOMPARE(stock::PickItem(stock::pCanBuy), QStringLiteral("Z9"));
        // The second entry in the queue is a cancel, which for a unit means 0.
        QCOMPARE(int(stock::PickItemUnit(QStringLiteral("Z9"))), 0);
        int batch = 0, expDate = 0;
        Currency price;
        QCOMPARE(stock::PickItemStock(2, QStringLiteral("Z9"), batch, expDate, price, 1, false),
                 Currency::fromUnits(3));
        QCOMPARE(batch, 4);
        QCOMPARE(expDate, 20250101);
        QCOMPARE(price, Currency::fromUnits(7));
        // An empty queue cancels.
        QCOMPARE(stock::PickItem(0), QString());
        QVERIFY(!windowShown);
        // The fourth call is counted too, although the queue was already empty by then.
        QCOMPARE(answers.calls().size(), 4);
        QCOMPARE(answers.calls()[0].picker, QStringLiteral("FormSelectItem"));
        QCOMPARE(answers.calls()[0].arguments, QVariantList{int(stock::pCanBuy)});
        QCOMPARE(answers.calls()[1].picker, QStringLiteral("FormSelectItemUnit"));
        QCOMPARE(answers.calls()[2].picker, QStringLiteral("FormSelectItemStock"));
    }

    void screenshots()
    {
        NV_SHARED_PICKER_SERVER(m_servers, s);
        // The engine is read from the running server, so the skip comes after the macro and not
        // before it.
        if (s.server.db.params().engine != db::Engine::SQLite)
            QSKIP("One engine is enough for pictures.");
        s.exec(QStringLiteral("INSERT INTO LUnit (Item_id, Name_a, Name_e) VALUES"
                              " (1, 'حبة', 'Piece'), (3, 'كرتونة', 'Box')"));
        s.exec(QStringLiteral(
            "INSERT INTO Items (Item_id, Name_a, Name_e, Unit_id) VALUES"
            " ('100', 'تفاح أحمر', 'Red apples', 1),"
            " ('105', 'كمثرى', 'Pears', 1), ('210', 'حليب طازج', 'Fresh milk', 1)"));
        s.exec(QStringLiteral("INSERT INTO Items_units (Item_id, Unit_id, Qty) VALUES"
                              " ('100', 1, 1), ('100', 3, 12)"));
        s.exec(QStringLiteral("INSERT INTO Items_stock (Store_id, Item_id, Batch_id, Exp_date,"
                              " Qty_in, Qty_out) VALUES (1, '210', 1, 20250101, 5, 0),"
                              " (1, '210', 2, 20250202, 6, 1)"));
        for (const bool arabic : {false, true}) {
            // Created inside the loop, so each pass builds its windows in its own direction and
            // the earlier setting is back before the next pass.
            const test::ScopedGlobal rtl(n47::IsRightToLeft, n47::SetRightToLeft, arabic);
            const QString lang = arabic ? QStringLiteral("_ar") : QStringLiteral("_en");
            DialogDriver<QDialog> driver;
            driver.then([&](QDialog *d) {
                // Each language gets a search that finds something: the Arabic letter begins the
                // name of item 100, and the digit 1 occurs in all three codes.
                test::edit(d, "xSearch")
                    ->setText(arabic ? QStringLiteral("ت") : QStringLiteral("1"));
                test::screenshot(d, QStringLiteral("picker_item") + lang);
                test::later(d, [d] { test::click(d, "btnFind"); });
            });
            driver.then([&](QDialog *find) {
                tick(find, "cbCode");
                test::edit(find, "xCode")->setText(QStringLiteral("1*"));
                test::screenshot(find, QStringLiteral("picker_item_find") + lang);
                // Cancelling the find dialog brings the picker back, and the third action then
                // closes it.
                find->reject();
            });
            driver.then([&](QDialog *d) { d->reject(); });
            // The answer is of no interest, since all windows here are closed by reject(); the
            // call is made for the pictures its actions take.
            stock::PickItem(0);
            QVERIFY(driver.finished());
            driver.then([&](QDialog *d) {
                test::screenshot(d, QStringLiteral("picker_item_unit") + lang);
                d->reject();
            });
            stock::PickItemUnit(QStringLiteral("100"));
            driver.then([&](QDialog *d) {
                test::screenshot(d, QStringLiteral("picker_units") + lang);
                d->reject();
            });
            stock::PickUnit();
            driver.then([&](QDialog *d) {
                test::screenshot(d, QStringLiteral("picker_item_stock") + lang);
                d->reject();
            });
            // Batches 1 and 2 both have stock, 5 and 6 less 1, because with a single batch no
            // window would open and there would be no picture.
            int batch = 0, expDate = 0;
            Currency price;
            stock::PickItemStock(1, QStringLiteral("210"), batch, expDate, price, 0, false);
            // One check at the end covers every action queued since the last one, so a window that
            // did not open is noticed here.
            QVERIFY(driver.finished());
        }
    }

private:
    // Shared by all tests of the class, so starting a server is paid for once per engine. Only the
    // listed tables are emptied between tests: a test that changes anything else in the database,
    // such as an index, has to put it back itself.
    test::SharedPickerServers m_servers;
};

} // namespace itempickers_test

NV_TEST_MAIN(itempickers_test::tst_itempickers)
#include "tst_itempickers.moc"
