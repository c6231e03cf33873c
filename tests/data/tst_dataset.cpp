// State machine, events, change log and delta, reconcile, notifications of the client data set.
#include "DataFixture.h"
#include "platform/data/DataSource.h"
#include "platform/data/FieldRef.h"
#include "tests/support/TestMain.h"

#include <QSignalSpy>
#include <QtTest>

namespace dataset_test {

using namespace norvane::data;
using namespace norvane::test;
using norvane::Currency;

namespace {

// Runs a script of operations separated by ';': edit, insert, append, post, cancel, delete,
// first, last, next, prior, cancelUpdates, F=V (sets a field; V "null" clears it).
void run(DataSet &ds, const QString &script)
{
    // Empty parts are skipped, so a trailing semicolon does no harm. Beyond the operations listed
    // above, gotoN moves to record N, counted from 1. Exact names are tried before the F=V form.
    for (QString op : script.split(u';', Qt::SkipEmptyParts)) {
        op = op.trimmed();
        if (op == u"edit")
            ds.edit();
        else if (op == u"insert")
            ds.insert();
        else if (op == u"append")
            ds.append();
        else if (op == u"post")
            ds.post();
        else if (op == u"cancel")
            ds.cancel();
        else if (op == u"delete")
            ds.deleteRecord();
        else if (op == u"first")
            ds.first();
        else if (op == u"last")
            ds.last();
        else if (op == u"next")
            ds.next();
        else if (op == u"prior")
            ds.prior();
        else if (op == u"cancelUpdates")
            ds.cancelUpdates();
        else if (op.startsWith(u"goto"))
            ds.setRecNo(op.mid(4).toInt());
        else if (op.contains(u'=')) {
            // The text is cut at the first equals sign only, so a value may contain further ones.
            const QString name = op.section(u'=', 0, 0), value = op.section(u'=', 1);
            if (value == u"null")
                ds.fieldByName(name)->clear();
            else
                ds.fieldByName(name)->setAsString(value);
        } else
            QFAIL(qPrintable(QStringLiteral("unknown op ") + op));
    }
}

// "U1(Name_a,Price) I99 D3": kind, key, changed fields, in delta order.
QString summary(const Delta &d)
{
    // The delta must contain an Item_id column, since its position is used to index the value rows
    // without a check.
    QStringList parts;
    const int key = d.indexOf(u"Item_id");
    for (const DeltaRow &r : d.rows) {
        switch (r.kind) {
        case UpdateKind::Insert:
            // A new row is named by its current key, so an insert whose key was edited before
            // sending shows the later one.
            parts << QStringLiteral("I%1").arg(r.current[key].toInt());
            break;
        case UpdateKind::Delete:
            parts << QStringLiteral("D%1").arg(r.original[key].toInt());
            break;
        case UpdateKind::Modify: {
            // The changed list holds column positions, which are turned into names here. The row
            // is labelled with its original key, so an edit of the key itself still shows which
            // loaded record it belongs to.
            QStringList names;
            for (int i : r.changed)
                names << d.fields[i].name;
            parts << QStringLiteral("U%1(%2)").arg(r.original[key].toInt()).arg(names.join(u','));
            break;
        }
        }
    }
    return parts.join(u' ');
}

// Records the data set's events as words in the order they fire, so that a whole sequence can be
// compared as one string. The handlers keep a pointer to this object, so it must stay in place
// while events can still arrive.
struct EventLog {
    QStringList events;

    void attach(DataSet &ds)
    {
        // Builds a handler for each event name. The inner lambda keeps just the pointer to the
        // text, which is fine for the string literals passed below.
        auto add = [this](const char *name) {
            return [this, name](DataSet &) { events << QString::fromLatin1(name); };
        };
        ds.beforeInsert = add("BeforeInsert");
        ds.afterInsert = add("AfterInsert");
        ds.onNewRecord = add("NewRecord");
        ds.beforeEdit = add("BeforeEdit");
        ds.afterEdit = add("AfterEdit");
        ds.beforePost = add("BeforePost");
        ds.afterPost = add("AfterPost");
        ds.beforeCancel = add("BeforeCancel");
        ds.afterCancel = add("AfterCancel");
        ds.beforeDelete = add("BeforeDelete");
        ds.afterDelete = add("AfterDelete");
        ds.beforeScroll = add("BeforeScroll");
        ds.afterScroll = add("AfterScroll");
        // The field is looked up by name, so the data set has to be open, or have this field
        // already, when attach is called. Only Name_a reports Validate and Change; setting other
        // fields leaves no trace in the log.
        Field *name = ds.fieldByName(u"Name_a");
        name->onValidate = [this](Field &f) {
            events << QStringLiteral("Validate:") + f.asString();
        };
        name->onChange = [this](Field &f) { events << QStringLiteral("Change:") + f.asString(); };
    }
};

} // namespace

// Covers the life of a record in the data set: editing, events, the change log, sending changes
// and taking the answer back. Many tests drive the data set with a short script through run() and
// compare the change log through summary(). The log starts from the loaded values and is emptied
// by merging, by reverting or by a successful reconcile, so the tests check both what is shown and
// what is still waiting to be sent.
class TestDataSet : public QObject
{
    Q_OBJECT

private slots:
    void eventsOrder_data();
    void eventsOrder();
    void delta_data();
    void delta();
    void deltaKeepsOriginalValues();
    void cancelRestoresValues();
    void abortInBeforePostKeepsEditing();
    void validateRejectsValue();
    void requiredField();
    void oldAndNewValues();
    void calculatedFields();
    void persistentFields();
    void namedFieldsFollowReopen();
    void reconcileMergesAndTakesServerValues();
    void reconcileRefusedKeepsChangeLog();
    void reconcileMergesOnlyTheRowsSent();
    void applyThroughProvider_data();
    void applyThroughProvider();
    void notifications();
    void navigation();
    void postedEditKeepsItsPlace_data();
    void postedEditKeepsItsPlace();
    void bookmarks();
    void errorsOutsideEditState();
};

void TestDataSet::eventsOrder_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("expected");
    // Validate comes before Change, and the validating handler already reads the new text from the
    // field.
    QTest::newRow("edit and post")
        << "edit;Name_a=X;post"
        << "BeforeEdit AfterEdit Validate:X Change:X BeforePost AfterPost";
    QTest::newRow("append and post")
        << "append;Item_id=9;Name_a=N;post"
        << "BeforeInsert BeforeScroll NewRecord AfterInsert AfterScroll Validate:N Change:N "
           "BeforePost AfterPost";
    // The post belongs to the old record, so its events come before BeforeScroll. This gives a
    // BeforePost handler the chance to stop the move.
    QTest::newRow("scroll posts a changed edit")
        << "edit;Name_a=Y;next"
        << "BeforeEdit AfterEdit Validate:Y Change:Y BeforePost AfterPost BeforeScroll "
           "AfterScroll";
    // An edit that changed nothing is cancelled instead of posted, so simply passing through edit
    // mode leaves no entry in the log.
    QTest::newRow("scroll cancels an unchanged edit")
        << "edit;next"
        << "BeforeEdit AfterEdit BeforeCancel AfterCancel BeforeScroll AfterScroll";
    QTest::newRow("delete") << "delete"
                            << "BeforeDelete BeforeScroll AfterDelete AfterScroll";
    // The pending record was never posted, so there is nothing to delete. Cancel events fire, no
    // delete events do, and record 1 stays.
    QTest::newRow("delete while inserting cancels")
        << "insert;delete"
        << "BeforeInsert BeforeScroll NewRecord AfterInsert AfterScroll BeforeCancel AfterCancel";
    QTest::newRow("edit while editing does nothing") << "edit;edit"
                                                     << "BeforeEdit AfterEdit";
    QTest::newRow("post in browse does nothing") << "post;cancel"
                                                 << "";
    // The first pair comes from last. The next that follows announces a scroll but finds no record
    // to go to, so no AfterScroll follows.
    QTest::newRow("next at the end") << "last;next"
                                     << "BeforeScroll AfterScroll BeforeScroll";
}

void TestDataSet::eventsOrder()
{
    QFETCH(QString, script);
    QFETCH(QString, expected);
    DataSet ds;
    ds.loadPacket(itemsPacket());
    EventLog log;
    // Attached after loading, so the log holds only what the script raises.
    log.attach(ds);
    run(ds, script);
    QCOMPARE(log.events.join(u' '), expected);
}

// The expected text uses the form of summary(). The log keeps the net effect for each record, not
// a list of the steps taken, and most of these rows show steps being folded together.
void TestDataSet::delta_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("expected");
    QTest::newRow("edit one") << "edit;Name_a=X;post"
                              << "U1(Name_a)";
    // Two separate posts on one record give a single entry that names the fields changed by either
    // of them.
    QTest::newRow("edit two fields") << "edit;Name_a=X;Price=2.5;post;edit;Active=false;post"
                                     << "U1(Name_a,Price,Active)";
    // Putting "Apple" back makes the record equal to its loaded values, and the entry disappears
    // from the log.
    QTest::newRow("edit back to the original") << "edit;Name_a=X;post;edit;Name_a=Apple;post"
                                               << "";
    QTest::newRow("insert") << "append;Item_id=99;Name_a=N;post"
                            << "I99";
    QTest::newRow("delete") << "goto3;delete"
                            << "D3";
    // Only the delete is left; the earlier edit of the name does not need to be sent.
    QTest::newRow("edit then delete") << "edit;Name_a=X;post;delete"
                                      << "D1";
    // A record that was created and removed before being sent has no counterpart elsewhere, so
    // nothing may remain of it.
    QTest::newRow("insert, edit, delete leaves nothing")
        << "append;Item_id=99;post;edit;Name_a=Z;post;delete"
        << "";
    QTest::newRow("insert then edit") << "append;Item_id=99;post;edit;Item_id=98;post"
                                      << "I98";
    QTest::newRow("cancelled edit") << "edit;Name_a=X;cancel"
                                    << "";
    QTest::newRow("cancelled insert") << "append;Item_id=99;cancel"
                                      << "";
    // Entries follow the order in which the records were changed, not their order in view: record
    // 2 was deleted first and comes before record 1.
    QTest::newRow("order of changes")
        << "goto2;delete;first;edit;Price=1;post;append;Item_id=7;post"
        << "D2 U1(Price) I7";
    QTest::newRow("set null") << "goto3;edit;Price=null;post"
                              << "U3(Price)";
    QTest::newRow("cancel updates") << "edit;Name_a=X;post;goto2;delete;append;Item_id=9;post;"
                                       "cancelUpdates"
                                    << "";
}

void TestDataSet::delta()
{
    QFETCH(QString, script);
    QFETCH(QString, expected);
    DataSet ds;
    ds.loadPacket(itemsPacket());
    run(ds, script);
    QCOMPARE(summary(ds.delta()), expected);
    // The count has to agree with the number of delta rows in the folded cases too, where several
    // posts give one row or none.
    QCOMPARE(ds.changeCount(), int(ds.delta().rows.size()));
}

void TestDataSet::deltaKeepsOriginalValues()
{
    DataSet ds;
    ds.loadPacket(itemsPacket());
    // Two posts on the same record: the original side must still hold the loaded price, not the 1
    // written by the first post, while the current side holds the final 2.
    run(ds, "goto3;edit;Name_a=Changed;Price=1;post;edit;Price=2;post");
    Delta d = ds.delta();
    QCOMPARE(d.rows.size(), 1);
    const DeltaRow &row = d.rows[0];
    QCOMPARE(row.original[d.indexOf(u"Name_a")].toString(), QStringLiteral("شركة النور"));
    QCOMPARE(row.original[d.indexOf(u"Price")], money("123456789.1234"));
    QCOMPARE(row.current[d.indexOf(u"Price")], money("2"));
    // The date was not edited and is present all the same, so the current side carries the whole
    // row and not just the changed fields.
    QCOMPARE(row.current[d.indexOf(u"Trans_date")].toInt(), 20240311);
    // The delta carries the column origins the resolver writes.
    QCOMPARE(d.fields[d.indexOf(u"Price")].table, QStringLiteral("Items"));
    QVERIFY(d.fields[d.indexOf(u"Item_id")].key);

    // The cursor is still on record 3. The delete must carry the name as loaded, not "Changed",
    // because the original values are what identifies the row for whoever applies the delta.
    run(ds, "delete");
    d = ds.delta();
    QCOMPARE(d.rows[0].kind, UpdateKind::Delete);
    QCOMPARE(d.rows[0].original[d.indexOf(u"Name_a")].toString(), QStringLiteral("شركة النور"));
}

void TestDataSet::cancelRestoresValues()
{
    DataSet ds;
    ds.loadPacket(itemsPacket());
    run(ds, "goto3;edit;Name_a=X;cancel");
    QCOMPARE(ds.fieldByName(u"name_a")->asString(), QStringLiteral("شركة النور"));
    // One edit, one delete and one insert are left in the log together. The count of 5 is 5 - 1 +
    // 1, so the ids have to be compared to see that the loaded set is back.
    run(ds, "edit;Name_a=X;post;goto1;delete;append;Item_id=50;post");
    QCOMPARE(ds.recordCount(), 5);
    ds.cancelUpdates();
    QCOMPARE(shownIds(ds), intList("1,2,3,4,5"));
    // The record is looked up again because cancelling the updates may leave the cursor elsewhere.
    QVERIFY(ds.locate(u"Item_id"_qs, 3));
    QCOMPARE(ds.fieldByName(u"Name_a")->asString(), QStringLiteral("شركة النور"));
    QCOMPARE(ds.changeCount(), 0);

    // Reverting one record leaves the others in the log.
    run(ds, "goto1;edit;Name_a=A;post;goto2;edit;Name_a=B;post");
    // The cursor is on record 2, so only that record goes back to "apricot".
    ds.revertRecord();
    QCOMPARE(summary(ds.delta()), QStringLiteral("U1(Name_a)"));
    QCOMPARE(ds.fieldByName(u"Name_a")->asString(), QStringLiteral("apricot"));
}

void TestDataSet::abortInBeforePostKeepsEditing()
{
    DataSet ds;
    ds.loadPacket(itemsPacket());
    // A negative price makes the handler throw through abortOperation. The post must give up
    // without ending the edit or losing the typed value.
    ds.beforePost = [](DataSet &d) {
        if (d.fieldByName(u"Price")->asCurrency() < Currency())
            abortOperation();
    };
    run(ds, "edit;Price=-1");
    QVERIFY_THROWS_EXCEPTION(AbortError, ds.post());
    QCOMPARE(ds.state(), DataSetState::Edit);
    QCOMPARE(ds.fieldByName(u"Price")->asString(), QStringLiteral("-1"));
    // Scrolling away posts, so it refuses as well and stays on the record.
    QVERIFY_THROWS_EXCEPTION(AbortError, ds.next());
    QCOMPARE(ds.recNo(), 1);
    // The script has no edit step, because the refused post left the record in edit state. With a
    // price of 3 the same handler lets it through.
    run(ds, "Price=3;post");
    QCOMPARE(ds.state(), DataSetState::Browse);
    QCOMPARE(summary(ds.delta()), QStringLiteral("U1(Price)"));
}

void TestDataSet::validateRejectsValue()
{
    DataSet ds;
    ds.loadPacket(itemsPacket());
    int changes = 0;
    Field *price = ds.fieldByName(u"Price");
    // The handler reads the proposed value through the field and refuses it by throwing. 999.9999
    // is within the limit of 1000, and 1000.0001 is just over it.
    price->onValidate = [](Field &f) {
        if (f.asCurrency() > Currency::fromUnits(1000))
            throw DataError(QStringLiteral("too dear"));
    };
    price->onChange = [&changes](Field &) { ++changes; };
    ds.edit();
    price->setAsString(QStringLiteral("999.9999"));
    try {
        price->setAsString(QStringLiteral("1000.0001"));
        QFAIL("no error");
    } catch (const DataError &e) {
        QCOMPARE(e.message(), QStringLiteral("too dear"));
    }
    // The raw value counts ten-thousandths, so 9999999 is 999.9999, the last accepted price. The
    // single change shows that onChange did not run for the refused one.
    QCOMPARE(price->asCurrency(), Currency::fromRaw(9999999));
    QCOMPARE(changes, 1);
    // Wrong types are refused before validation.
    QVERIFY_THROWS_EXCEPTION(DataError, price->setAsString(QStringLiteral("abc")));
    // Text that only begins with a number is refused as well; the 1 in front of the x is not
    // taken.
    QVERIFY_THROWS_EXCEPTION(DataError,
                             ds.fieldByName(u"Item_id")->setValue(QStringLiteral("1x")));
}

void TestDataSet::requiredField()
{
    DataSet ds;
    ds.loadPacket(itemsPacket());
    ds.append();
    ds.fieldByName(u"Name_a")->setAsString(QStringLiteral("x"));
    try {
        ds.post();
        QFAIL("posted without a key");
    } catch (const DataError &e) {
        QCOMPARE(e.message(), QStringLiteral("Field 'Item_id' must have a value"));
    }
    // A refused post keeps the new record pending, which lets the same record be completed and
    // posted at the end of the test.
    QCOMPARE(ds.state(), DataSetState::Insert);
    // The probe decides the language when the message is made. It is set through a free function
    // and not on this data set, so it has to be cleared again before other tests read messages.
    setRightToLeftProbe([] { return true; });
    try {
        ds.post();
    } catch (const DataError &e) {
        QCOMPARE(e.message(), QStringLiteral("يجب إدخال قيمة للحقل 'Item_id'"));
    }
    setRightToLeftProbe({});
    ds.fieldByName(u"Item_id")->setAsInteger(6);
    ds.post();
    QCOMPARE(ds.recordCount(), 6);
}

void TestDataSet::oldAndNewValues()
{
    DataSet ds;
    ds.loadPacket(itemsPacket());
    // Taken after loading, when the field exists. The handler below captures it and the two locals
    // by reference and reads both values in the middle of the post.
    Field *price = ds.fieldByName(u"Price");
    QVariant seenOld, seenNew;
    ds.beforePost = [&](DataSet &) {
        seenOld = price->oldValue();
        seenNew = price->newValue();
    };
    run(ds, "edit;Price=7;post");
    QCOMPARE(seenOld, money("10.5"));
    QCOMPARE(seenNew, money("7"));
    // After posting the old value is still the loaded one until the log is merged.
    QCOMPARE(price->oldValue(), money("10.5"));
    // Merging makes the current values the new starting point: the old value becomes 7 and nothing
    // is left to send.
    ds.mergeChangeLog();
    QCOMPARE(price->oldValue(), money("7"));
    QCOMPARE(ds.changeCount(), 0);
    run(ds, "append;Item_id=8;Price=1;post");
    // A record inserted since loading has no earlier state, so its old value is invalid rather
    // than a copy of the new one.
    QVERIFY(!price->oldValue().isValid());
    QCOMPARE(ds.updateStatus(), UpdateStatus::Inserted);
}

void TestDataSet::calculatedFields()
{
    // The calculated field is added before loading, since an open data set refuses new fields. The
    // handler may assign it, while the same assignment from outside is refused further down, even
    // in edit state.
    DataSet ds;
    Field *total =
        ds.addField(FieldType::Currency, QStringLiteral("Total"), 0, FieldKind::Calculated);
    int calls = 0;
    ds.onCalcFields = [&calls](DataSet &d) {
        ++calls;
        d.fieldByName(u"Total")->setAsCurrency(d.fieldByName(u"Price")->asCurrency() * 3);
    };
    ds.loadPacket(itemsPacket());
    // Five records need at least one calculation each. The exact number is left open, because the
    // data set may calculate a record more than once.
    QVERIFY(calls >= 5);
    // Rows are counted from 0 here, so 2 is the third record: 123456789.1234 * 3 = 370370367.3702.
    // The next row has a null price, which asCurrency reads as zero, so its total is 0 and not
    // null.
    QCOMPARE(ds.valueAt(2, total), money("370370367.3702"));
    QCOMPARE(ds.valueAt(3, total), money("0"));
    ds.edit();
    ds.fieldByName(u"Price")->setAsString(QStringLiteral("0.0001"));
    // The total follows the pending price before anything is posted: 0.0001 * 3 = 0.0003.
    QCOMPARE(total->value(), money("0.0003"));
    QVERIFY_THROWS_EXCEPTION(DataError, total->setAsCurrency(Currency()));
    ds.post();
    // Calculated fields never travel.
    QCOMPARE(ds.delta().indexOf(u"Total"), -1);
    QCOMPARE(ds.toPacket().indexOf(u"Total"), -1);
    QCOMPARE(summary(ds.delta()), QStringLiteral("U1(Price)"));
}

void TestDataSet::persistentFields()
{
    DataSet ds;
    // The names are written in a different case from the packet's, so matching persistent fields
    // to columns has to ignore case.
    Field *id = ds.addField(FieldType::Int32, QStringLiteral("ITEM_ID"));
    // Constructing the field with the data set is enough to register it; the data set finds it by
    // name after loading and still counts it after closing.
    auto *date = new DateField(&ds, QStringLiteral("trans_date"));
    ds.loadPacket(itemsPacket());
    // Persistent fields keep their identity; the other columns come as hidden fields.
    QCOMPARE(ds.fieldByName(u"item_id"), id);
    QCOMPARE(ds.fieldByName(u"Trans_Date"), date);
    QCOMPARE(date->displayText(), QStringLiteral("1-1-2024"));
    // The key flag and the base table were not given when the field was added. They are taken over
    // from the packet's column on load.
    QVERIFY(id->isKey());
    QCOMPARE(id->baseTable(), QStringLiteral("Items"));
    Field *name = ds.fieldByName(u"Name_a");
    QVERIFY(!name->isVisible());
    // Two persistent fields and three made for the remaining columns. Closing removes those three
    // and leaves the two.
    QCOMPARE(ds.fieldCount(), 5);
    ds.close();
    QCOMPARE(ds.fieldCount(), 2);
    QVERIFY(!ds.findField(u"Name_a"));

    // A persistent field the packet lacks is an error, and leaves no fields behind.
    ds.addField(FieldType::String, QStringLiteral("Missing"), 10);
    try {
        ds.loadPacket(itemsPacket());
        QFAIL("opened without the field");
    } catch (const DataError &e) {
        QCOMPARE(e.message(), QStringLiteral("Field 'Missing' not found"));
    }
    QVERIFY(!ds.isActive());
    // The failed load must also remove the fields it had begun to make, leaving the two earlier
    // persistent fields and "Missing".
    QCOMPARE(ds.fieldCount(), 3);
    // Fields cannot be added while open.
    DataSet open;
    open.loadPacket(itemsPacket());
    QVERIFY_THROWS_EXCEPTION(DataError, open.addField(FieldType::Int32, QStringLiteral("x")));
}

// Fields found by name once (FieldRef, the field lists of lookups) are found again when a
// reopen made other fields: the closed data set's fields are gone.
void TestDataSet::namedFieldsFollowReopen()
{
    DataSet ds;
    // The reference is made before the data set has any fields. Until the name can be resolved
    // find() gives null and get() throws.
    const FieldRef price{ds, QStringLiteral("price")};
    QVERIFY(!price.find());
    ds.loadPacket(itemsPacket());
    QCOMPARE(price.get(), ds.fieldByName(u"Price"));
    QCOMPARE(ds.lookup(QStringLiteral("Item_id"), {3}, QStringLiteral("Name_a;Price")),
             QVariant(QVariantList{QStringLiteral("شركة النور"), money("123456789.1234")}));
    ds.close();
    DataPacket without;
    // The second packet lacks Price and has the two other columns in reverse order, so a
    // remembered pointer or column position would lead to the wrong place.
    without.fields = itemsFields({"Name_a", "Item_id"});
    without.rows = {{QStringLiteral("Fig"), 3}};
    ds.loadPacket(without);
    QVERIFY(!price.find());
    QVERIFY_THROWS_EXCEPTION(DataError, price.get());
    // The same field list worked before the close. It must be resolved again and fail, not answer
    // from the earlier fields.
    QVERIFY_THROWS_EXCEPTION(
        DataError, ds.lookup(QStringLiteral("Item_id"), {3}, QStringLiteral("Name_a;Price")));
    QCOMPARE(ds.lookup(QStringLiteral("Item_id"), {3}, QStringLiteral("Name_a")),
             QVariant(QStringLiteral("Fig")));
    ds.close();
    ds.loadPacket(itemsPacket());
    ds.last();
    // The same reference works again after a reopen that brings the column back, and it follows
    // the cursor: record 5 costs -5.
    QCOMPARE(price->value(), money("-5"));
    QCOMPARE(ds.lookup(QStringLiteral("Item_id"), {1}, QStringLiteral("Name_a;Price")),
             QVariant(QVariantList{QStringLiteral("Apple"), money("10.5")}));
}

void TestDataSet::reconcileMergesAndTakesServerValues()
{
    DataSet ds;
    ds.loadPacket(itemsPacket());
    run(ds, "edit;Name_a=X;post;goto2;delete;append;Item_id=0;Name_a=New;post");
    // The delta goes through its binary form and back, as it would when sent, so the reconcile
    // below works on a copy rebuilt from bytes.
    const Delta sent = Delta::fromBinary(ds.delta().toBinary());
    QCOMPARE(summary(sent), QStringLiteral("U1(Name_a) D2 I0"));
    // The server gave the inserted row its key.
    ApplyResult result;
    result.applied = true;
    // The 2 is the position in the delta, counted from 0, of the inserted row I0. The field name
    // is in small letters on purpose, since it has to match Item_id without regard to case.
    result.updatedValues << ApplyResult::RowValues{
        2, {QStringLiteral("item_id")}, {qlonglong(100)}};
    const ApplyResult received = ApplyResult::fromJson(result.toJson());
    QVERIFY(ds.reconcile(sent, received));
    QCOMPARE(ds.changeCount(), 0);
    QCOMPARE(shownIds(ds), intList("1,3,4,5,100"));
    QVERIFY(ds.locate(u"Item_id"_qs, 100));
    // The key given by the server must become the old value too. If it replaced only the current
    // value, the record would count as changed again.
    QCOMPARE(ds.fieldByName(u"Item_id")->oldValue().toInt(), 100);
    QCOMPARE(ds.fieldByName(u"Name_a")->asString(), QStringLiteral("New"));
}

void TestDataSet::reconcileRefusedKeepsChangeLog()
{
    DataSet ds;
    ds.loadPacket(itemsPacket());
    run(ds, "edit;Name_a=X;post;goto2;delete");
    const Delta sent = ds.delta();
    ApplyResult result;
    result.applied = false;
    // Row 1 of the delta is the delete of record 2. The error is kept with the data set for
    // display, and both changes stay in the log to be corrected or sent again.
    result.errors << ApplyResult::RowError{1, 7, QStringLiteral("Record changed by another user")};
    QVERIFY(!ds.reconcile(sent, ApplyResult::fromBinary(result.toBinary())));
    QCOMPARE(ds.changeCount(), 2);
    QCOMPARE(ds.lastApplyErrors().size(), 1);
    QCOMPARE(ds.lastApplyErrors()[0].message, QStringLiteral("Record changed by another user"));
    QCOMPARE(summary(ds.delta()), summary(sent));
}

void TestDataSet::reconcileMergesOnlyTheRowsSent()
{
    DataSet ds;
    ds.loadPacket(itemsPacket());
    ApplyResult applied;
    applied.applied = true;
    // A change made after the delta was taken stays in the log.
    run(ds, "edit;Name_a=X;post");
    const Delta first = ds.delta();
    run(ds, "goto3;edit;Price=7;post");
    // Only record 1 was part of this delta. Clearing the whole log here would silently lose the
    // price set on record 3 in the meantime.
    QVERIFY(ds.reconcile(first, applied));
    QCOMPARE(summary(ds.delta()), QStringLiteral("U3(Price)"));
    QCOMPARE(ds.changeCount(), 1);

    // A refused delta, one of its rows reverted, then the rest applied: the reverted row is not
    // merged again, the deleted one goes.
    run(ds, "goto2;delete");
    ApplyResult refused;
    refused.applied = false;
    // The result carries no row errors, and applied = false is already enough to keep the log as
    // it was.
    QVERIFY(!ds.reconcile(ds.delta(), refused));
    QVERIFY(ds.locate(u"Item_id"_qs, 3));
    ds.revertRecord();
    QCOMPARE(summary(ds.delta()), QStringLiteral("D2"));
    QVERIFY(ds.reconcile(ds.delta(), applied));
    QCOMPARE(ds.changeCount(), 0);
    QCOMPARE(shownIds(ds), intList("1,3,4,5"));
    // Listing the ids left the cursor on record 3. A new edit must open a new entry for it,
    // showing that the earlier revert left nothing behind that blocks or doubles it.
    run(ds, "edit;Price=8;post");
    QCOMPARE(summary(ds.delta()), QStringLiteral("U3(Price)"));
}

// A provider that keeps its rows in a packet and writes deltas into it by key: enough to run the
// open / apply / refresh cycle of the data set end to end.
class PacketProvider : public DataProvider
{
public:
    // The stored rows play the part of the database. Tests change them directly to act as another
    // user.
    DataPacket rows = itemsPacket();
    int fetches = 0;
    // Takes deltas in their binary form, as a provider that sends them does.
    bool binary = false;
    int binaryApplies = 0;

    // The data set asks this to choose between sending a Delta and sending its bytes.
    bool takesBinaryDelta() const override { return binary; }
    ApplyResult applyBinaryUpdates(const QString &name, const QByteArray &delta,
                                   int maxErrors) override
    {
        // Counts the calls so that the test can tell which path was taken. The base class then
        // leads the bytes back to applyUpdates below, where the rows are written.
        ++binaryApplies;
        return DataProvider::applyBinaryUpdates(name, delta, maxErrors);
    }

    DataPacket getRecords(const QString &name) override
    {
        ++fetches;
        if (name != u"Items")
            throw DataError(QStringLiteral("no provider ") + name);
        return rows;
    }

    // Works all or nothing: the changes go into a copy, the first conflict returns before that
    // copy is stored, and only a complete run sets applied. The limit on errors is not used.
    ApplyResult applyUpdates(const QString &, const Delta &delta, int) override
    {
        ApplyResult result;
        DataPacket work = rows;
        // The key's position in the delta is also used to index the stored rows, so both must have
        // their columns in the same order.
        const int key = delta.indexOf(u"Item_id");
        auto find = [&](const QVariant &k) {
            for (int i = 0; i < work.rows.size(); ++i)
                if (work.rows[i][key] == k)
                    return i;
            return -1;
        };
        for (int i = 0; i < delta.rows.size(); ++i) {
            const DeltaRow &r = delta.rows[i];
            if (r.kind == UpdateKind::Insert) {
                Row row = r.current;
                // The sent key is replaced by one made from the row count: with five rows stored,
                // the new row gets 5 + 100 = 105. The value is reported back under the delta row's
                // position so that the sender can take it over.
                row[key] = int(work.rows.size() + 100);
                work.rows << row;
                result.updatedValues
                    << ApplyResult::RowValues{i, {QStringLiteral("Item_id")}, {row[key]}};
                continue;
            }
            const int at = find(r.original[key]);
            // The whole stored row must equal the original values, so a change by somebody else to
            // any column is a conflict. The test for -1 comes first and keeps a missing row from
            // being indexed.
            if (at < 0 || work.rows[at] != r.original) {
                result.errors << ApplyResult::RowError{i, 1,
                                                       QStringLiteral("changed by another user")};
                return result;
            }
            if (r.kind == UpdateKind::Delete)
                work.rows.removeAt(at);
            else
                work.rows[at] = r.current;
        }
        rows = work;
        result.applied = true;
        return result;
    }
};

void TestDataSet::applyThroughProvider_data()
{
    QTest::addColumn<bool>("binary");
    QTest::newRow("delta") << false;
    QTest::newRow("binary delta") << true;
}

void TestDataSet::applyThroughProvider()
{
    QFETCH(bool, binary);
    // Declared before the data set, which keeps a pointer to it, so it is destroyed later.
    PacketProvider provider;
    provider.binary = binary;
    DataSet ds;
    ds.setProvider(&provider);
    ds.setProviderName(QStringLiteral("Items"));
    ds.open();
    QCOMPARE(ds.recordCount(), 5);
    // Item_id is required, so the new record gets 0 to satisfy the post until the provider hands
    // out the real key.
    run(ds, "edit;Name_a=X;post;append;Name_a=Y;Item_id=0;post");
    // The result is the number of errors. After 0 the log is empty and the new record, still
    // current, shows the provider's key 105.
    QCOMPARE(ds.applyUpdates(0), 0);
    QCOMPARE(ds.changeCount(), 0);
    QCOMPARE(provider.rows.rows.size(), 6);
    QCOMPARE(ds.fieldByName(u"Item_id")->asInteger(), 105);

    // Somebody else changes row 2; our edit of it is refused and stays in the log.
    provider.rows.rows[1][1] = QStringLiteral("theirs");
    QVERIFY(ds.locate(u"Item_id"_qs, 2));
    run(ds, "edit;Name_a=ours;post");
    QCOMPARE(ds.applyUpdates(0), 1);
    QCOMPARE(ds.changeCount(), 1);
    QCOMPARE(provider.rows.rows[1][1].toString(), QStringLiteral("theirs"));
    // A refresh would overwrite the refused edit, so it is not allowed while changes are waiting.
    // It works once they are cancelled, and the cursor stays on record 2.
    QVERIFY_THROWS_EXCEPTION(DataError, ds.refresh());
    ds.cancelUpdates();
    ds.refresh();
    QCOMPARE(ds.fieldByName(u"Name_a")->asString(), QStringLiteral("theirs"));
    QCOMPARE(ds.fieldByName(u"Item_id")->asInteger(), 2);
    // One fetch for the open and one for the successful refresh; the refused refresh must not
    // reach the provider.
    QCOMPARE(provider.fetches, 2);
    // Both applyUpdates calls, the accepted and the refused one, go through the binary path when
    // it is chosen.
    QCOMPARE(provider.binaryApplies, binary ? 2 : 0);
}

// Watches what a DataSource passes on to controls. The counters run on from step to step until
// they are cleared, so the order of the calls is part of the expected numbers.
void TestDataSet::notifications()
{
    DataSet ds;
    ds.loadPacket(itemsPacket());
    DataSource src(&ds);
    QSignalSpy changed(&src, &DataSource::dataSetChanged);
    QSignalSpy record(&src, &DataSource::recordChanged);
    QSignalSpy state(&src, &DataSource::stateChanged);
    QSignalSpy scrolled(&src, &DataSource::scrolled);
    QSignalSpy flush(&src, &DataSource::updateRecord);

    ds.next();
    QCOMPARE(scrolled.count(), 1);
    ds.edit();
    QCOMPARE(state.count(), 1);
    ds.fieldByName(u"Price")->setAsString(QStringLiteral("3"));
    QCOMPARE(record.count(), 2); // edit began, then the field
    // A grid reads the pending value of the record being edited.
    QCOMPARE(ds.valueAt(1, ds.fieldByName(u"Price")), money("3"));
    QCOMPARE(ds.displayTextAt(1, ds.fieldByName(u"Price")), QStringLiteral("3"));
    QCOMPARE(ds.displayTextAt(0, ds.fieldByName(u"Price")), QStringLiteral("10.5"));
    // The signal names the field that changed, so a control can refresh just that one.
    QCOMPARE(record.last().at(0).value<Field *>(), ds.fieldByName(u"Price"));
    ds.post();
    // The post gives the controls one chance to hand over what they still hold. The second state
    // change is the return from edit to browse.
    QCOMPARE(flush.count(), 1);
    QCOMPARE(state.count(), 2);
    QCOMPARE(changed.count(), 1);

    // Nothing reaches the controls while they are disabled; one refresh afterwards.
    changed.clear();
    scrolled.clear();
    state.clear();
    ds.disableControls();
    // Disabling nests: two calls need two enableControls, and the first of them must still send
    // nothing.
    ds.disableControls();
    for (ds.first(); !ds.eof(); ds.next()) {
        ds.edit();
        ds.fieldByName(u"Name_a")->setAsString(ds.fieldByName(u"Name_a")->asString() + u'!');
        ds.post();
    }
    ds.enableControls();
    QCOMPARE(changed.count() + scrolled.count() + state.count(), 0);
    ds.enableControls();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(scrolled.count(), 0);
    // Five records, five entries: record 2 already had a price change in the log, and its new name
    // joins that entry.
    QCOMPARE(ds.changeCount(), 5);

    // A disabled source passes nothing on; a destroyed data set leaves the source empty.
    src.setEnabled(false);
    changed.clear();
    ds.first();
    ds.last();
    QCOMPARE(changed.count() + scrolled.count(), 0);
    auto *other = new DataSet;
    DataSource src2(other);
    // The source must notice the deletion by itself and drop its pointer, or dataSet() would
    // return a dangling one.
    delete other;
    QVERIFY(!src2.dataSet());
}

void TestDataSet::navigation()
{
    DataSet ds;
    ds.loadPacket(itemsPacket());
    QVERIFY(ds.bof());
    QVERIFY(!ds.eof());
    QCOMPARE(ds.recNo(), 1);
    int seen = 0;
    for (ds.first(); !ds.eof(); ds.next())
        ++seen;
    QCOMPARE(seen, 5);
    // Reaching the end sets eof without leaving the last record, so the record number stays 5.
    QCOMPARE(ds.recNo(), 5);
    // moveBy returns the distance really covered: from record 5 only four steps back are possible,
    // so -10 gives -4.
    QCOMPARE(ds.moveBy(-10), -4);
    QVERIFY(ds.bof());
    ds.setRecNo(4);
    QCOMPARE(ds.fieldByName(u"Item_id")->asInteger(), 4);
    ds.insert();
    // A record not yet posted has no number. insertRow tells where it will appear, counted from 0,
    // so 3 is the place in front of record 4.
    QCOMPARE(ds.recNo(), -1);
    QCOMPARE(ds.insertRow(), 3);
    ds.fieldByName(u"Item_id")->setAsInteger(40);
    ds.post();
    // Inserted before the current record.
    QCOMPARE(shownIds(ds), intList("1,2,3,40,4,5"));
    QCOMPARE(ds.recNo(), 4);

    DataSet empty;
    DataPacket p = itemsPacket();
    p.rows.clear();
    empty.loadPacket(p);
    // With no records both ends are reached at once, so a loop that tests eof before reading does
    // not run at all.
    QVERIFY(empty.bof() && empty.eof() && empty.isEmpty());
    QVERIFY_THROWS_EXCEPTION(DataError, empty.deleteRecord());
    // Editing an empty data set starts a new record.
    empty.edit();
    QCOMPARE(empty.state(), DataSetState::Insert);
    QVERIFY(!empty.fieldByName(u"Item_id")->value().isValid());
}

// The recNo column is the record number expected after the post. It shows whether the cursor
// follows the edited record or stays at its place.
void TestDataSet::postedEditKeepsItsPlace_data()
{
    QTest::addColumn<QString>("order");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("recNo");
    // A plain data set keeps its view as it is; a sorted or filtered one moves or drops the row.
    QTest::newRow("plain") << ""
                           << ""
                           << "goto3;edit;Name_a=Zed;post"
                           << "1,2,3,4,5" << 3;
    // The next step past the end sets eof before the edit begins. Posting must clear it, since the
    // cursor is on a real record again.
    QTest::newRow("plain, last") << ""
                                 << ""
                                 << "last;next;edit;Price=1;post"
                                 << "1,2,3,4,5" << 5;
    // Key 9 moves the first record behind the others, and the cursor goes with it from 1 to 5.
    QTest::newRow("sorted") << "Item_id"
                            << ""
                            << "first;edit;Item_id=9;post"
                            << "2,3,4,5,9" << 5;
    // The edited record no longer passes, so the cursor keeps place 2, where record 3 now stands.
    QTest::newRow("filtered out") << ""
                                  << "Item_id < 30"
                                  << "goto2;edit;Item_id=40;post"
                                  << "1,3,4,5" << 2;
}

void TestDataSet::postedEditKeepsItsPlace()
{
    QFETCH(QString, order);
    QFETCH(QString, filter);
    QFETCH(QString, script);
    QFETCH(QString, shown);
    QFETCH(int, recNo);
    DataSet ds;
    ds.loadPacket(itemsPacket());
    if (!order.isEmpty())
        ds.setIndexFieldNames(order);
    if (!filter.isEmpty()) {
        ds.setFilter(filter);
        ds.setFiltered(true);
    }
    run(ds, script);
    QCOMPARE(shownIds(ds), intList(shown));
    QCOMPARE(ds.recNo(), recNo);
    // Two of the scripts begin with the cursor at one end and its flag set, so a flag left over
    // from before the edit would show here.
    QVERIFY(!ds.bof() && !ds.eof());
    // Moving on from there still reaches every row once.
    int seen = 0;
    for (ds.first(); !ds.eof(); ds.next())
        ++seen;
    QCOMPARE(seen, int(intList(shown).size()));
}

void TestDataSet::bookmarks()
{
    DataSet ds;
    ds.loadPacket(itemsPacket());
    // The bookmark has to stand for the record and not for its place: sorting by price moves
    // record 3 from third to last.
    ds.setRecNo(3);
    const Bookmark b = ds.bookmark();
    ds.setIndexFieldNames(QStringLiteral("Price"));
    ds.first();
    QVERIFY(ds.gotoBookmark(b));
    QCOMPARE(ds.fieldByName(u"Item_id")->asInteger(), 3);
    // Record numbers count from 1 and bookmarkAt counts from 0, hence the subtraction.
    QCOMPARE(ds.bookmarkAt(ds.recNo() - 1), b);
    ds.deleteRecord();
    // A deleted record's bookmark is refused by returning false, not by throwing. It must work
    // again once the delete is cancelled, so the record keeps its identity while it is in the log.
    QVERIFY(!ds.bookmarkValid(b));
    QVERIFY(!ds.gotoBookmark(b));
    ds.cancelUpdates();
    QVERIFY(ds.bookmarkValid(b));
}

void TestDataSet::errorsOutsideEditState()
{
    DataSet ds;
    // The data set is closed and has no fields yet, so there is neither a record to edit nor
    // anything to create a data set from.
    QVERIFY_THROWS_EXCEPTION(DataError, ds.edit());
    QVERIFY_THROWS_EXCEPTION(DataError, ds.createDataSet());
    ds.loadPacket(itemsPacket());
    try {
        ds.fieldByName(u"Price")->setAsString(QStringLiteral("1"));
        QFAIL("set outside edit");
    } catch (const DataError &e) {
        QCOMPARE(e.message(), QStringLiteral("Dataset not in edit or insert mode"));
    }
    // The two ways to look up a name differ on failure: fieldByName throws, while findField
    // returns null for callers that can do without the field.
    QVERIFY_THROWS_EXCEPTION(DataError, ds.fieldByName(u"nope"));
    QVERIFY(!ds.findField(u"nope"));
    ds.edit();
    // Read-only is checked even though the record is in edit state, so both conditions must be met
    // before a value can be set.
    ds.fieldByName(u"Item_id")->setReadOnly(true);
    QVERIFY_THROWS_EXCEPTION(DataError, ds.fieldByName(u"Item_id")->setAsInteger(3));
    // Closing drops a pending edit.
    ds.close();
    QVERIFY(!ds.isActive());
    QVERIFY(!ds.findField(u"Item_id"));
}

} // namespace dataset_test

// The class name is qualified because this stands outside the namespace. The .moc file is included
// after it because a Q_OBJECT class declared in a .cpp file needs its generated code in the same
// translation unit.
NV_TEST_GUILESS_MAIN(dataset_test::TestDataSet)
#include "tst_dataset.moc"
