// The data-aware controls over real client data sets: tool bar buttons and the data panel,
// edits and check boxes, the tree view, blob pictures and the auto-saving check list, and each
// control after a refused change.
#include "library/components/core/Exceptions.h"
#include "library/components/core/Prompt.h"
#include "library/components/dataaware/DbButtons.h"
#include "library/components/dataaware/DbControls.h"
#include "library/components/dataaware/DbLists.h"
#include "library/components/widgets/N47Boxes.h"
#include "library/generations/data/grid/SkinnedDbButtons.h"
#include "tests/grid/GridFixture.h"
#include "tests/support/TestMain.h"
#include "tests/ui/UiTestSupport.h"

#include <QBuffer>
#include <QTest>

namespace dataaware_test {

using namespace norvane::test;
using namespace n47;

namespace {

// Builds the same six nodes in the order asked for. Nodes 1 to 4 form one chain, each the child of
// the one before, node 5 is a second root, and node 6 names a parent 99 that has no row. The tests
// can so vary the arrival order without changing the tree.
DataPacket treePacket(const QList<int> &order)
{
    DataPacket p;
    p.fields = {
        {QStringLiteral("Node_id"), FieldType::Int32, 0, true, true, false, {}, {}},
        {QStringLiteral("Parent_id"), FieldType::Int32, 0, false, false, false, {}, {}},
        {QStringLiteral("Name_a"), FieldType::String, 40, false, false, false, {}, {}},
        {QStringLiteral("Name_e"), FieldType::String, 40, false, false, false, {}, {}},
    };
    const QList<Row> rows = {
        {1, 0, QStringLiteral("الجذر"), QStringLiteral("Root")},
        {2, 1, QStringLiteral("فرع"), QStringLiteral("Child")},
        {3, 2, QStringLiteral("حفيد"), QStringLiteral("Grandchild")},
        {4, 3, QStringLiteral("ابن الحفيد"), QStringLiteral("Great")},
        {5, 0, QStringLiteral("جذر ثان"), QStringLiteral("Second root")},
        {6, 99, QStringLiteral("يتيم"), QStringLiteral("Orphan")},
    };
    // The ids run from 1 to 6 and sit at index id - 1; any other id would reach outside the list.
    for (int id : order)
        p.rows << rows[id - 1];
    return p;
}

// Encodes a small red picture in the named format, so the result starts with that format's real
// signature and can also be decoded. Those are the two things imageBySignature tells apart.
QByteArray imageBytes(const char *format)
{
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, format);
    return bytes;
}

} // namespace

// The tests build their own data sets and controls and need no database. Shared between them are
// the test home and the captured prompts. The usual course is to bind a control to a DataSource,
// load a packet, act on either side and compare the control, the data set's state and the number
// of boxes.
class TestDataAware : public QObject
{
    Q_OBJECT
    TestHome m_home;
    QStringList m_prompts;

private slots:
    void initTestCase()
    {
        initUiTest(m_home);
        // The texts of error boxes are collected in m_prompts from here on, so a test can both
        // count the refusals and read them.
        capturePrompts(m_prompts);
    }
    // Tests check the size and the first entry of the list, so boxes of an earlier test must not
    // remain in it.
    void init() { m_prompts.clear(); }

    void toolbarEnablesByState_data()
    {
        QTest::addColumn<bool>("skinned");
        QTest::newRow("library") << false;
        QTest::newRow("skinned") << true;
    }
    void toolbarEnablesByState()
    {
        QFETCH(bool, skinned);
        QWidget form;
        DataSet ds;
        DataSource src(&ds);
        QAbstractButton *save, *del, *add;
        // The two button classes are set up by the same calls but are created as different types.
        // Returning their common Qt base lets the steps below run unchanged for both; the form
        // owns the buttons.
        auto make = [&](TxActionType a) -> QAbstractButton * {
            if (skinned) {
                auto *b = new TsDBSpeedButtonMod(&form);
                b->Set_DataSource(&src);
                b->Set_DataAction(a);
                return b;
            }
            auto *b = new Tk47dbSpeedButton(&form);
            b->Set_DataSource(&src);
            b->Set_DataAction(a);
            return b;
        };
        save = make(atSave);
        del = make(atDelete);
        add = make(atAdd);
        QVERIFY(!save->isEnabled() && !del->isEnabled() && !add->isEnabled()); // inactive

        // An open set without rows allows adding but not deleting, and there is nothing to save
        // until a record is being edited.
        ds.loadPacket(gridItemsPacket(0));
        QVERIFY(!save->isEnabled());
        QVERIFY(!del->isEnabled()); // empty set
        QVERIFY(add->isEnabled());

        add->click();
        QCOMPARE(ds.state(), DataSetState::Insert);
        QVERIFY(save->isEnabled());
        QVERIFY(!del->isEnabled() && !add->isEnabled());
        // Name_e stays empty in this record. That is accepted now and becomes the reason for the
        // refusal further down.
        ds.fieldByName(u"Item_id")->setAsInteger(7);
        save->click();
        QCOMPARE(ds.state(), DataSetState::Browse);
        QVERIFY(!save->isEnabled());
        QVERIFY(del->isEnabled()); // no longer empty

        // A save the data set refuses shows the error and keeps the record in editing.
        ds.fieldByName(u"Name_e")->setRequired(true);
        // The field has just been made required and this record has no value in it, so the save
        // must fail until "Fig" is entered.
        ds.edit();
        QVERIFY(save->isEnabled());
        save->click();
        QCOMPARE(m_prompts.size(), 1);
        QVERIFY(m_prompts[0].contains(QStringLiteral("Name_e")));
        QCOMPARE(ds.state(), DataSetState::Edit);
        QVERIFY(save->isEnabled());
        ds.fieldByName(u"Name_e")->setAsString(QStringLiteral("Fig"));
        save->click();
        QCOMPARE(ds.state(), DataSetState::Browse);
        // Still one record: the second save changed the existing one and did not add another.
        QCOMPARE(ds.recordCount(), 1);

        del->click();
        QCOMPARE(ds.recordCount(), 0);
        QVERIFY(!del->isEnabled());
    }

    // Choosing an action replaces the rule set before it, here txAllways by txBrowsingNotEmpty. A
    // caller who wants another rule has to set it after the action.
    void actionSetsTheEnablingRule()
    {
        Tk47dbBitBtn b;
        b.Set_EnabledWhen(txAllways);
        b.Set_DataAction(atDelete);
        QCOMPARE(b._EnabledWhen(), txBrowsingNotEmpty);
        // This action brings no rule of its own: the one left by atDelete stays in force.
        b.Set_DataAction(atUserOnClick);
        QCOMPARE(b._EnabledWhen(), txBrowsingNotEmpty);
        b.Set_DataAction(atApplyUpdates);
        QCOMPARE(b._EnabledWhen(), txAllways);
        b.Set_DataAction(atNext);
        QCOMPARE(b._EnabledWhen(), txBrowsing);
    }

    void navigationAndPanel()
    {
        QWidget form;
        DataSet ds;
        DataSource src(&ds);
        Tk47dbPanel panel(&form);
        // The rule is set before the source is attached, and the panel is later found disabled
        // because the loaded set is in Browse.
        panel.Set_EnabledWhen(txEditing);
        panel.Set_DataSource(&src);
        Tk47dbIconButton next(&form);
        next.Set_DataSource(&src);
        next.Set_DataAction(atNext);
        ds.loadPacket(gridItemsPacket());
        QVERIFY(!panel.isEnabled());
        next.click();
        QCOMPARE(ds.recNo(), 2);
        // Editing turns the two round: the panel's rule is met, while the next button, whose
        // action asks for browsing, goes off.
        ds.edit();
        QVERIFY(panel.isEnabled());
        QVERIFY(!next.isEnabled());
        ds.cancel();
        QVERIFY(!panel.isEnabled());
        // A new rule takes effect at once. No data event happens between this call and the check.
        panel.Set_EnabledWhen(txBrowsingNotEmpty);
        QVERIFY(panel.isEnabled());
    }

    void editWritesTheField()
    {
        QWidget form;
        DataSet ds;
        DataSource src(&ds);
        auto *edit = new Tk47dbEdit(&form);
        // Exists to take the focus, because the edit writes its text to the field when it is left.
        auto *other = new Tk47Edit(&form);
        edit->SetDataSource(&src);
        // Written in lower case on purpose: the field is called Price and must be found all the
        // same.
        edit->SetDataField(QStringLiteral("price"));
        ds.loadPacket(gridItemsPacket());
        QCOMPARE(edit->text(), QStringLiteral("1000.25"));
        form.show();
        form.activateWindow();
        // Focus changes count only in an active window; without this wait the hasFocus check and
        // the write on leaving would be unreliable.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        edit->setFocus();
        QVERIFY(edit->hasFocus());
        edit->selectAll();
        // The x is dropped while typing, so the text becomes 12.5. The first accepted key already
        // puts the data set into Edit, before anything is written to the field.
        QTest::keyClicks(edit, QStringLiteral("12x.5")); // x is not a price character
        QCOMPARE(ds.state(), DataSetState::Edit);
        other->setFocus();
        QCOMPARE(ds.fieldByName(u"Price")->asCurrency(), Currency::fromString(u"12.5"));
        ds.post();
        ds.next();
        QCOMPARE(edit->text(), QStringLiteral("200.0001"));

        // A refused text shows the error, keeps the focus and shows the stored value again.
        edit->setFocus();
        edit->selectAll();
        // Every character here is allowed in a price, so the text passes while typing and is
        // refused as a whole when the edit is left.
        QTest::keyClicks(edit, QStringLiteral("1.2.3"));
        other->setFocus();
        QCOMPARE(m_prompts.size(), 1);
        QVERIFY(edit->hasFocus());
        QCOMPARE(edit->text(), QStringLiteral("200.0001"));
        QCOMPARE(ds.fieldByName(u"Price")->asCurrency(), Currency::fromString(u"200.0001"));
        // The refused entry has left the record in editing; cancelling gives the next part a clean
        // start.
        ds.cancel();

        // A value its field refuses, and a record that may not change: the edit shows what the
        // record holds.
        ds.fieldByName(u"Price")->onValidate = [](Field &f) {
            if (f.asCurrency() > Currency::fromUnits(1000))
                throw DataError(QStringLiteral("Too dear"));
        };
        edit->setFocus();
        edit->selectAll();
        // A well-formed number this time, so the conversion succeeds and it is the field's own
        // check that refuses it. The count of 2 includes the box from the part above.
        QTest::keyClicks(edit, QStringLiteral("5000"));
        other->setFocus();
        QCOMPARE(m_prompts.size(), 2);
        QCOMPARE(edit->text(), QStringLiteral("200.0001"));
        ds.cancel();
        // The check is taken away so that the next refusals can come from beforeEdit alone.
        ds.fieldByName(u"Price")->onValidate = nullptr;
        ds.beforeEdit = [](DataSet &) { norvane::data::abortOperation(); };
        // Leaving the edit and coming back starts a fresh entry, so the key typed next has to ask
        // the data set for editing again.
        other->setFocus();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("7"));
        // The hook stops the change before editing begins, so the state stays Browse and the typed
        // 7 must not remain on show.
        QCOMPARE(ds.state(), DataSetState::Browse);
        QCOMPARE(edit->text(), QStringLiteral("200.0001"));

        // A refusal the record's rules show and raise (a locked record): their box alone, and
        // nothing typed is written when the edit is left.
        ds.beforeEdit = [](DataSet &) { n47::RaiseError(QStringLiteral("Locked")); };
        // Cleared so that the count below covers this part alone. RaiseError shows its box and
        // then raises, and the edit must not add a second box for the same refusal.
        m_prompts.clear();
        other->setFocus();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("7"));
        other->setFocus();
        QCOMPARE(m_prompts.size(), 1);
        QVERIFY(m_prompts.first().contains(QStringLiteral("Locked")));
        QCOMPARE(ds.state(), DataSetState::Browse);
        QCOMPARE(edit->text(), QStringLiteral("200.0001"));
        ds.beforeEdit = nullptr;
    }

    void checkBoxValues()
    {
        DataSet ds;
        DataSource src(&ds);
        Tk47dbCheckBox box;
        box.SetDataSource(&src);
        box.SetDataField(QStringLiteral("Name_e"));
        // The text is a list parted by semicolons. Any entry counts as checked, in any case, so
        // the "yes" of the first row ticks the box; the first entry is the one written, so a click
        // stores "Y".
        box.SetValueChecked(QStringLiteral("Y;Yes"));
        box.SetValueUnchecked(QStringLiteral("N;No"));
        DataPacket p = gridItemsPacket(3);
        p.rows[0][2] = QStringLiteral("yes");
        // This value is in neither list, and the box shows it as unchecked.
        p.rows[1][2] = QStringLiteral("maybe");
        ds.loadPacket(p);
        QVERIFY(box.Checked());
        ds.next();
        QVERIFY(!box.Checked());
        box.UserClick();
        QCOMPARE(ds.fieldByName(u"Name_e")->asString(), QStringLiteral("Y"));
        QVERIFY(box.Checked());
        ds.post();

        // The Active field is Boolean, so this box works without value lists: it reads true as
        // checked and writes false on the click.
        Tk47dbCheckBox flag;
        flag.SetDataSource(&src);
        flag.SetDataField(QStringLiteral("Active"));
        ds.first();
        QVERIFY(flag.Checked());
        flag.UserClick();
        QCOMPARE(ds.fieldByName(u"Active")->asBoolean(), false);
        ds.cancel();
    }

    void radioGroupAndDropList()
    {
        DataSet ds;
        DataSource src(&ds);
        Tk47dbRadioGroup group;
        group.setItems({QStringLiteral("A"), QStringLiteral("B")});
        // The second button has no value of its own, so its caption stands in for it: a field
        // holding "B" selects index 1. The "2" of the other row fits neither button and gives -1.
        group.SetValues({QStringLiteral("1"), QString()});
        group.SetDataSource(&src);
        group.SetDataField(QStringLiteral("Name_e"));
        DataPacket p = gridItemsPacket(2);
        p.rows[0][2] = QStringLiteral("B");
        p.rows[1][2] = QStringLiteral("2");
        ds.loadPacket(p);
        QCOMPARE(group.ItemIndex(), 1);
        ds.next();
        QCOMPARE(group.ItemIndex(), -1);

        Tk47dbFixedDropList list;
        list.setItemsE({QStringLiteral("One"), QStringLiteral("Two")});
        list.setItems({QStringLiteral("One"), QStringLiteral("Two")});
        list.setValues({QStringLiteral("1"), QStringLiteral("2")});
        list.Set_DataSource(&src);
        list.Set_DataField(QStringLiteral("Item_id"));
        // The list is bound after the data was loaded and while record 2 is current, so it has to
        // take its value at binding and not wait for the next move.
        QCOMPARE(list.Data(), QStringLiteral("2"));
        ds.first();
        QCOMPARE(list.Data(), QStringLiteral("1"));
    }

    void refusedChangeThenWritten_data()
    {
        QTest::addColumn<QString>("control");
        QTest::newRow("check box") << "check";
        QTest::newRow("radio group") << "radio";
        QTest::newRow("drop list") << "list";
    }

    // A record that may not change refuses the control's change with its rules' box alone and
    // the control shows the stored value again; the next change, once the record may change,
    // is written.
    void refusedChangeThenWritten()
    {
        QFETCH(QString, control);
        DataSet ds;
        DataSource src(&ds);
        // All three controls exist in every run, but only the one named by the data row is bound;
        // the others have no source and take no part.
        Tk47dbCheckBox check;
        Tk47dbRadioGroup radio;
        Tk47dbFixedDropList list;
        // These two functions and the expected value hide the differences between the controls, so
        // the steps after the set-up are the same for all three.
        std::function<void()> change;
        std::function<QString()> shown;
        QString field, written;
        // Puts a Boolean into the same text form as the other values, so that one comparison
        // serves every control.
        const auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
        if (control == u"check") {
            field = QStringLiteral("Active");
            check.SetDataSource(&src);
            check.SetDataField(field);
            change = [&check] { check.UserClick(); };
            shown = [&check, flag] { return flag(check.Checked()); };
            // The first record's Active is true, so one click has to store false, here "0".
            written = flag(false);
        } else if (control == u"radio") {
            field = QStringLiteral("Name_e");
            radio.setItems({QStringLiteral("Apple"), QStringLiteral("Pear")});
            radio.SetDataSource(&src);
            radio.SetDataField(field);
            // No values were given to this group, so the caption "Pear" is both what the button
            // stands for and what gets written.
            change = [&radio] { radio.SetItemIndex(1); };
            shown = [&radio] { return radio.ButtonValue(radio.ItemIndex()); };
            written = QStringLiteral("Pear");
        } else {
            field = QStringLiteral("Item_id");
            list.setItems({QStringLiteral("One"), QStringLiteral("Two")});
            list.setValues({QStringLiteral("1"), QStringLiteral("2")});
            list.Set_DataSource(&src);
            list.Set_DataField(field);
            change = [&list] { list.setCurrentIndex(1); };
            shown = [&list] { return list.Data(); };
            written = QStringLiteral("2");
        }
        ds.loadPacket(gridItemsPacket(2));
        // The field's value as the control shows it.
        const auto value = [&] {
            const Field *f = ds.fieldByName(field);
            return f->dataType() == FieldType::Boolean ? flag(f->asBoolean()) : f->asString();
        };
        const QString stored = value();
        // The control and the record have to agree before the refusal, otherwise the later check
        // for the restored value would prove nothing.
        QCOMPARE(shown(), stored);

        ds.beforeEdit = [](DataSet &) { n47::RaiseError(QStringLiteral("Locked")); };
        // The control changes on screen first and only then asks the data set, so after the
        // refusal it has to put itself back.
        change();
        QCOMPARE(m_prompts.size(), 1);
        QVERIFY(m_prompts.first().contains(QStringLiteral("Locked")));
        QCOMPARE(ds.state(), DataSetState::Browse);
        QCOMPARE(shown(), stored);

        ds.beforeEdit = nullptr;
        // Exactly the same change as before. It works only if the control really went back to the
        // old value, since setting an index that is already current would change nothing.
        change();
        QCOMPARE(ds.state(), DataSetState::Edit);
        QCOMPARE(value(), written);
        QCOMPARE(shown(), written);
        // Still the one box of the refusal: the accepted change has added none.
        QCOMPARE(m_prompts.size(), 1);
    }

    // A check list whose new row is refused shows the stored rows again; once rows may be
    // added, the tick saves its row.
    void checkListRefusedThenSaved()
    {
        DataSet lookup, detail;
        DataSource lookupSrc(&lookup), detailSrc(&detail);
        lookup.loadPacket(gridItemsPacket(3));
        DataPacket d;
        d.fields = {{QStringLiteral("Group_id"), FieldType::Int32, 0, false, false, false, {}, {}},
                    {QStringLiteral("Item_id"), FieldType::Int32, 0, false, false, false, {}, {}}};
        // The detail holds item 2 alone, so the tick on the first item, which is item 1, needs a
        // new row.
        d.rows = {{10, 2}};
        detail.loadPacket(d);
        Tk47dbCheckListBox list;
        // In order: the detail source and its field, the lookup source and its key, the Arabic and
        // English text fields, and the switch that saves each tick at once.
        list._Properties() = {&detailSrc,
                              QStringLiteral("Item_id"),
                              &lookupSrc,
                              QStringLiteral("Item_id"),
                              QStringLiteral("Name_a"),
                              QStringLiteral("Name_e"),
                              true};
        list.ReadItems();
        detail.beforeInsert = [](DataSet &) { n47::RaiseError(QStringLiteral("Locked")); };
        list.item(0)->setCheckState(Qt::Checked);
        QCOMPARE(m_prompts.size(), 1);
        QCOMPARE(detail.state(), DataSetState::Browse);
        QCOMPARE(detail.recordCount(), 1);
        // The tick may be taken back after setCheckState has returned, so the check is repeated
        // while events are processed. A plain comparison could run too early.
        QTRY_COMPARE(list.item(0)->checkState(), Qt::Unchecked);

        detail.beforeInsert = nullptr;
        // The tick counts as a new change because the box had gone back to unchecked.
        list.item(0)->setCheckState(Qt::Checked);
        QCOMPARE(detail.recordCount(), 2);
        QVERIFY(detail.locate(QStringLiteral("Item_id"), 1));
        QCOMPARE(list.item(0)->checkState(), Qt::Checked);
        QCOMPARE(m_prompts.size(), 1);
    }

    void dbTextFollowsTheLanguage()
    {
        DataSet ds;
        DataSource src(&ds);
        Tk47dbText text;
        text.SetDataSource(&src);
        text.Set_DataField_a(QStringLiteral("Name_a"));
        text.Set_DataField_e(QStringLiteral("Name_e"));
        ds.loadPacket(gridItemsPacket());
        QCOMPARE(text.text(), QStringLiteral("Apple"));
        // Turning the control's own direction is enough to change the field it shows; the data set
        // is neither moved nor loaded again.
        text.setLayoutDirection(Qt::RightToLeft);
        QCOMPARE(text.text(), QStringLiteral("تفاح"));
    }

    void treeFromRowsInAnyOrder_data()
    {
        QTest::addColumn<QList<int>>("order");
        QTest::newRow("parents first") << QList<int>{1, 2, 3, 4, 5, 6};
        // Here a child arrives before its parent is known, so nodes cannot simply be attached in
        // the order they are read.
        QTest::newRow("children first") << QList<int>{4, 3, 2, 1, 6, 5};
        QTest::newRow("mixed") << QList<int>{3, 5, 1, 4, 6, 2};
    }
    void treeFromRowsInAnyOrder()
    {
        QFETCH(QList<int>, order);
        DataSet ds;
        DataSource src(&ds);
        Tk47dbTreeView tree;
        tree.Set_Node_id(QStringLiteral("Node_id"));
        tree.Set_Parent_id(QStringLiteral("Parent_id"));
        tree.Set_NodeText_a(QStringLiteral("Name_a"));
        tree.Set_NodeText_e(QStringLiteral("Name_e"));
        tree.Set_ShowKey(true);
        // The field names are set before the source is attached and the rows are loaded, so the
        // tree can be built as soon as the data arrives.
        tree.Set_DataSource(&src);
        ds.loadPacket(treePacket(order));
        // Nodes 1 and 5 are the roots. Node 6 is left out and not shown as a third root, because
        // its parent 99 has no row.
        QCOMPARE(tree.topLevelItemCount(), 2);
        // The path begins with its length, followed by the keys from the root down: node 4 has
        // four steps, 1, 2, 3 and 4. A node outside the tree gives an empty list.
        QCOMPARE(tree.GetNodePath(4), (QList<int>{4, 1, 2, 3, 4}));
        QCOMPARE(tree.GetNodePath(3), (QList<int>{3, 1, 2, 3}));
        QVERIFY(tree.GetNodePath(6).isEmpty()); // its parent is not in the tree
        QCOMPARE(tree.FindNode(1)->text(0), QStringLiteral("1: Root"));
        QVERIFY(tree.FindNode(3)->isExpanded() && tree.FindNode(1)->isExpanded());

        // The tree and the data set follow each other.
        QVERIFY(tree.SelectItem(3));
        QCOMPARE(ds.fieldByName(u"Node_id")->asInteger(), 3);
        ds.locate(QStringLiteral("Node_id"), 5);
        // The node keeps its key in the user data of column 0, so it can be identified whatever
        // text it shows.
        QCOMPARE(tree.currentItem()->data(0, Qt::UserRole).toInt(), 5);
        ds.locate(QStringLiteral("Node_id"), 1);
        ds.edit();
        ds.fieldByName(u"Name_e")->setAsString(QStringLiteral("Top"));
        ds.post();
        // After the post the node carries the plain new name, without the "1: " that loading had
        // put before it.
        QCOMPARE(tree.FindNode(1)->text(0), QStringLiteral("Top"));
    }

    void imageBySignature_data()
    {
        QTest::addColumn<QByteArray>("blob");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("shown");
        QTest::newRow("jpeg") << imageBytes("JPG") << int(BlobPicture::Jpeg) << true;
        QTest::newRow("bitmap") << imageBytes("BMP") << int(BlobPicture::Bitmap) << true;
        // A complete and valid PNG, yet it has no kind and is not shown: the control goes by the
        // signatures it knows and not by what Qt could decode.
        QTest::newRow("png") << imageBytes("PNG") << int(BlobPicture::None) << false;
        // This row and the next two hold no more than a signature. The kind is recognised, but
        // there is no picture behind it to show.
        QTest::newRow("gif-sig") << QByteArray("GIF89a") << int(BlobPicture::Gif) << false;
        // The length is passed because the data starts with a zero byte, where a plain C string
        // would end.
        QTest::newRow("icon-sig") << QByteArray("\0\0\1\0", 4) << int(BlobPicture::Icon) << false;
        QTest::newRow("metafile-sig")
            << QByteArray("\xD7\xCD\xC6\x9A", 4) << int(BlobPicture::Metafile) << false;
        QTest::newRow("short") << QByteArray("B") << int(BlobPicture::None) << false;
    }
    void imageBySignature()
    {
        QFETCH(QByteArray, blob);
        QFETCH(int, kind);
        QFETCH(bool, shown);
        QCOMPARE(int(PictureKindOf(blob)), kind);
        DataSet ds;
        DataSource src(&ds);
        DataPacket p;
        p.fields = {{QStringLiteral("Id"), FieldType::Int32, 0, true, true, false, {}, {}},
                    {QStringLiteral("Photo"), FieldType::Blob, 0, false, false, false, {}, {}}};
        // The second record has no picture, to show that moving to it clears the one before.
        p.rows = {{1, blob}, {2, QVariant()}};
        ds.loadPacket(p);
        Tk47dbImage image;
        // The data is already loaded, so the image has to read the current record when it is
        // bound.
        image.Set_DataSource(&src);
        image.Set_DataField(QStringLiteral("Photo"));
        QCOMPARE(int(image.ShownKind()), kind);
        QCOMPARE(!image.pixmap().isNull(), shown);
        ds.next();
        QVERIFY(image.pixmap().isNull());
        // Id is an integer field. It is refused with a box for the user and EAbort for the caller.
        QVERIFY_THROWS_EXCEPTION(n47::EAbort, image.Set_DataField(QStringLiteral("Id")));
        QCOMPARE(m_prompts.last(), QStringLiteral("Only TBlobField can be attached."));
    }

    void checkListAutoSave()
    {
        DataSet lookup, detail;
        DataSource lookupSrc(&lookup), detailSrc(&detail);
        lookup.loadPacket(gridItemsPacket(3));
        DataPacket d;
        d.fields = {{QStringLiteral("Group_id"), FieldType::Int32, 0, false, false, false, {}, {}},
                    {QStringLiteral("Item_id"), FieldType::Int32, 0, false, false, false, {}, {}}};
        d.rows = {{10, 2}};
        detail.loadPacket(d);
        // The list writes the item's key alone. The group has to come from the data set's own
        // hook, otherwise the new row would belong to no group.
        detail.onNewRecord = [](DataSet &ds) { ds.fieldByName(u"Group_id")->setAsInteger(10); };

        Tk47dbCheckListBox list;
        list._Properties() = {&detailSrc,
                              QStringLiteral("Item_id"),
                              &lookupSrc,
                              QStringLiteral("Item_id"),
                              QStringLiteral("Name_a"),
                              QStringLiteral("Name_e"),
                              true};
        list.ReadItems();
        QCOMPARE(list.count(), 3);
        QCOMPARE(list.item(0)->text(), QStringLiteral("Apple"));
        QCOMPARE(list.item(1)->checkState(), Qt::Checked);
        QCOMPARE(list.item(0)->checkState(), Qt::Unchecked);

        list.item(0)->setCheckState(Qt::Checked);
        QCOMPARE(detail.recordCount(), 2);
        QVERIFY(detail.locate(QStringLiteral("Item_id"), 1));
        QCOMPARE(detail.fieldByName(u"Group_id")->asInteger(), 10);
        // Reading again and saving changes nothing.
        list.ReadItems();
        QCOMPARE(list.item(0)->checkState(), Qt::Checked);
        // The tick has already saved its row, so saving again must find it there and not add it
        // twice.
        list.SaveItems();
        QCOMPARE(detail.recordCount(), 2);
        // Unchecking deletes the row; the delta carries one insert and one delete.
        list.item(1)->setCheckState(Qt::Unchecked);
        QCOMPARE(detail.recordCount(), 1);
        QVERIFY(!detail.locate(QStringLiteral("Item_id"), 2));
        // Item 1 was added and item 2 deleted, which makes two changes although the set holds one
        // row, as it did at the start.
        QCOMPARE(detail.delta().rows.size(), 2);
    }
};

} // namespace dataaware_test

NV_TEST_MAIN(dataaware_test::TestDataAware)
#include "tst_dataaware.moc"
