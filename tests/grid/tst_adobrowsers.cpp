// Lists, data sets and record browsers read through the ADO connection, on both engines:
// drop lists, N52 combos with a parameter filter, the three-part query, the guarded data set,
// the browsers' statements (typed texts quoted, wildcards escaped) and the browser window.
#include "library/components/browsers/Browsers.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/Exceptions.h"
#include "library/components/core/Prompt.h"
#include "library/components/grid/DbGrid.h"
#include "library/generations/controls/lookup/AdoLists.h"
#include "library/generations/data/adoconn/Tk47AdoConnection.h"
#include "library/components/widgets/Tk47Edits.h"
#include "tests/grid/BrowserFixture.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "tests/ui/UiTestSupport.h"
#include "tests/support/ScopedGlobal.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QTest>

namespace adobrowsers_test {

using namespace norvane::test;
using namespace n47;
using norvane::Currency;
using norvane::data::DataSet;
using norvane::data::DataSetState;
using norvane::data::DataSource;
using norvane::data::FieldType;

namespace {

// Four rows that the expected values of these tests are worked out from. Key 5 comes twice, only
// key 7 is locked, and the last row has no price and a name holding a quote and a percent sign.
// The prices add up to 10.25 + 1 + 0.0001 = 11.2501, or 11.25 for region 1. A changed or added row
// shifts counts and sums in several tests.
void createCities(norvane::db::Connection &c)
{
    c.exec("CREATE TABLE Cities (City_id INTEGER, Name_a VARCHAR(40), Name_e VARCHAR(40), "
           "Region_id INTEGER, Price NUMERIC(19,4), Locked SMALLINT)");
    const QList<QVariantList> rows = {
        {5, QStringLiteral("الرياض"), QStringLiteral("Riyadh"), 1,
         QVariant::fromValue(Currency::fromString(u"10.25")), 0},
        {5, QStringLiteral("الرياض"), QStringLiteral("Riyadh again"), 1,
         QVariant::fromValue(Currency::fromString(u"1")), 0},
        {7, QStringLiteral("جدة"), QStringLiteral("Jeddah"), 2,
         QVariant::fromValue(Currency::fromString(u"0.0001")), 1},
        {9, QStringLiteral("مكة"), QStringLiteral("O'Makkah 100%"), 2, QVariant(), 0},
    };
    for (const auto &r : rows)
        c.exec("INSERT INTO Cities VALUES (?, ?, ?, ?, ?, ?)", r);
}

// The browser over Cities: the key and the name of the window's language.
void citiesBrowser(Tk47AdoBrowser &b, Tk47AdoConnection *conn)
{
    // The object name is the first line of the error box that adoShowBrowser expects.
    b.setObjectName(QStringLiteral("CitiesBrowser"));
    // Without a connection the item types are not known here, so adoFilterWindow passes null and
    // sets each DataType itself afterwards.
    b.Connection = conn ? conn->Connection() : nullptr;
    b.SourceTables = QStringLiteral("Cities");
    b.Caption_a = QStringLiteral("المدن");
    b.Caption_e = QStringLiteral("Cities");
    b.BrowserItems = {browserItem(QStringLiteral("City_id"), QStringLiteral("City_id"),
                                  QStringLiteral("الرقم"), QStringLiteral("No.")),
                      browserItem(QStringLiteral("Name_a"), QStringLiteral("Name_e"),
                                  QStringLiteral("الاسم"), QStringLiteral("Name"))};
    // Item 0 keeps the default width of 10, so the widths add up to 40. adoCompressedView counts
    // on these shares.
    b.BrowserItems[1].Width = 30;
    // Comes last because it works from the connection, the table and the items set above. A test
    // that wants another type must set it after this call.
    b.ReadDataTypes();
}

// Creates the table through the test database's own connection, then opens a second, ADO
// connection with the same parameters for the code under test. It keeps only a reference to the
// database, so the TestDatabase has to be declared before it and outlive it.
struct Fixture {
    TestDatabase &db;
    Tk47AdoConnection conn;
    explicit Fixture(TestDatabase &d) : db(d)
    {
        createCities(db.connection());
        conn.SetConnectParams(db.params());
        conn.Open();
    }
};

} // namespace

// Each test function builds its own database and Fixture, so the rows one test changes do not
// reach the next. The language and the list of captured boxes are shared by the whole class and
// are put back in init().
class TestAdoBrowsers : public QObject
{
    Q_OBJECT
    const ScopedGlobal<bool> m_direction{n47::IsRightToLeft, n47::SetRightToLeft, false};
    TestHome m_home;
    // The capture installed by initBrowserTest holds a reference to this list, so it must live as
    // long as boxes can still come up. Tests compare its content to prove which boxes appeared, or
    // that none did.
    QStringList m_prompts;

private slots:
    // Rows added here are global data: Qt Test runs every test function once per engine row,
    // multiplied by the function's own rows. The tests with an en and an ar row therefore run for
    // both languages on each engine.
    void initTestCase_data() { norvane::test::addEngineRows(); }
    void initTestCase() { initBrowserTest(m_home, m_prompts); }
    // Runs before every test function and every data row. The tests compare the whole prompt list
    // or its size, so a box left from an earlier run would break them, and the expected captions
    // and field names assume English unless a test switches.
    void init()
    {
        m_prompts.clear();
        m_direction.set(false);
    }

    // Checks the plain drop list first, in both languages, then the data-aware one bound to a
    // field.
    void dropLists()
    {
        NV_TEST_DATABASE(db);
        Fixture f(db);
        Tk47AdoDropList list;
        list.Set_Connection(&f.conn);
        list._ListTable = QStringLiteral("Cities");
        list._ListKey = QStringLiteral("City_id");
        list._ListField_a = QStringLiteral("Name_a");
        list._ListField_e = QStringLiteral("Name_e");
        list._Criteria = QStringLiteral("  Region_id > 0  ");
        list._OrderBy = QStringLiteral("City_id");
        list.FillDataList();
        // FillDataList trims the criteria and writes the result back to the field itself.
        QCOMPARE(list._Criteria, QStringLiteral("Region_id > 0"));
        QCOMPARE(list.count(), 3); // the second row of key 5 is skipped
        // With the key shown, the text is the key, a colon and the name. With _ShowKey off, as
        // below, it is the name alone.
        QCOMPARE(list.itemText(0), QStringLiteral("5: Riyadh"));
        QCOMPARE(list.values(), (QStringList{"5", "7", "9"}));
        list._ShowKey = false;
        const norvane::test::ScopedGlobal language(n47::IsRightToLeft, n47::SetRightToLeft, true);
        // The texts are built while filling, so a change of language or of _ShowKey is followed by
        // another fill.
        list.FillDataList();
        QCOMPARE(list.itemText(0), QStringLiteral("الرياض"));
        // Back to English before the bound list is set up.
        language.set(false);

        // The data-aware list shows and writes the bound key.
        DataSet ds;
        DataSource src(&ds);
        ds.addField(FieldType::Int32, QStringLiteral("City_id"));
        ds.createDataSet();
        ds.append();
        ds.fieldByName(u"City_id")->setAsInteger(7);
        ds.post();
        Tk47AdoLookupDropList bound;
        bound.Set_Connection(&f.conn);
        bound._ListTable = QStringLiteral("Cities");
        bound._ListKey = QStringLiteral("City_id");
        bound._ListField_a = QStringLiteral("Name_a");
        bound._ListField_e = QStringLiteral("Name_e");
        bound.Set_DataSource(&src);
        bound.Set_DataField(QStringLiteral("City_id"));
        // Binding the source and the field is enough: the list takes the key of the current record
        // without a call to FillDataList here.
        QCOMPARE(bound.Data(), QStringLiteral("7"));
        // Index 2 is key 9, because the repeated key 5 takes no place in the list: 5, 7, 9. The
        // test then emits changed() itself, as a user's choice would, and that signal is what
        // writes the key to the field.
        bound.setCurrentIndex(2);
        emit bound.changed();
        QCOMPARE(ds.fieldByName(u"City_id")->asInteger(), 9);
        // The write puts the record into edit state and does not post it; posting is left to the
        // owner of the data set.
        QCOMPARE(ds.state(), DataSetState::Edit);
    }

    // Covers two classes: the combo whose rows follow the current record of another data set, and
    // the query that puts its statement together from select, where and order parts.
    void n52ComboAndQuery()
    {
        NV_TEST_DATABASE(db);
        Fixture f(db);
        // The parameter: the region of the current record of another data set.
        DataSet params;
        DataSource paramSrc(&params);
        params.addField(FieldType::Int32, QStringLiteral("Region_id"));
        params.createDataSet();
        params.append();
        params.fieldByName(u"Region_id")->setAsInteger(2);
        params.post();

        Tk52ADOComboBox combo;
        combo.Set_Connection(&f.conn);
        combo.Set_ListSQL({QStringLiteral(
            "Select City_id, Name_a, Name_e, Region_id From Cities Order By City_id")});
        combo._ListKey = QStringLiteral("City_id");
        combo._ListField_a = QStringLiteral("Name_a");
        combo._ListField_e = QStringLiteral("Name_e");
        combo._ParamField = QStringLiteral("Region_id");
        combo.Set_ParamSource(&paramSrc);
        combo.FillDataList();
        // The condition is _ParamField equal to the current value of that field in the parameter
        // source. Region 2 holds keys 7 and 9.
        QCOMPARE(combo.values(), (QStringList{"7", "9"}));
        params.edit();
        params.fieldByName(u"Region_id")->setAsInteger(1);
        // Posting the parameter record refills the combo with no call to FillDataList. Both rows
        // of region 1 appear, so unlike Tk47AdoDropList this combo keeps repeated keys.
        params.post();
        QCOMPARE(combo.values(), (QStringList{"5", "5"}));
        // A filter handler may replace the condition.
        combo._OnFilter = [](QObject *, QString &filter) { filter.clear(); };
        combo.FillDataList();
        // An emptied filter means no condition, so all four rows come in, whatever the parameter
        // holds.
        QCOMPARE(combo.count(), 4);
        // Without a key the combo is never filled.
        Tk52ADOComboBox empty;
        empty.Set_Connection(&f.conn);
        empty.Set_ListSQL({QStringLiteral("Select City_id From Cities")});
        empty.FillDataList();
        QCOMPARE(empty.count(), 0);

        Tk52AdoQuery q;
        q.SetConnection(&f.conn);
        q.SQL = QStringList{QStringLiteral("unchanged")};
        q._SQLWhere = QStringLiteral("Region_id = 2");
        // Without a select part BuildSQL leaves SQL as it is, even though a where part is set.
        q.BuildSQL();
        QCOMPARE(q.SQL, QStringList{QStringLiteral("unchanged")});
        q._SQLSelect = QStringLiteral("Select City_id, Price From Cities");
        q._SQLWhere.clear();
        q._SQLOrder = QStringLiteral("City_id");
        q.BuildSQL();
        // Each filled part becomes a line of its own with a leading space before its keyword. An
        // empty where part adds no line, so the order part moves up to index 1 here and stands at
        // index 2 in the next case.
        QCOMPARE(q.SQL, (QStringList{"Select City_id, Price From Cities", " Order By City_id"}));
        q._SQLWhere = QStringLiteral("Region_id = 1");
        q.BuildSQL();
        QCOMPARE(q.SQL.size(), 3);
        QCOMPARE(q.SQL[1], QStringLiteral(" Where Region_id = 1"));
        q.Open();
        // The sum runs over the opened rows of region 1: 10.25 + 1 = 11.25. The field name is
        // matched without regard to case.
        QCOMPARE(q.CalcFieldSum(QStringLiteral("price")), Currency::fromString(u"11.25"));
        // An unknown field name gives an empty amount instead of an error.
        QCOMPARE(q.CalcFieldSum(QStringLiteral("nothing")), Currency());
    }

    // Checks the guards on delete, edit and insert. Every refusal arrives as AbortError, and the
    // test also looks at which of them bring up a box.
    void guardedDataSet()
    {
        NV_TEST_DATABASE(db);
        Fixture f(db);
        QWidget form;
        // The parent is a plain QWidget and not a Tk47Form. The refusals on the locked record
        // below report exactly that, which fixes the text expected in the prompts.
        Tk47AdoDataSet ds(&form);
        ds.SetConnection(&f.conn);
        ds.CommandText =
            QStringLiteral("Select City_id, Name_e, Price, Locked From Cities Order By Name_e");
        ds.OpenQuery();
        QCOMPARE(ds.recordCount(), 4);
        // The types a provider would send: a SMALLINT flag is Int16 here too.
        QCOMPARE(ds.fieldByName(u"Locked")->dataType(), FieldType::Int16);
        QCOMPARE(ds.fieldByName(u"Price")->dataType(), FieldType::Currency);
        // The missing price of key 9 adds nothing: 10.25 + 1 + 0.0001 = 11.2501.
        QCOMPARE(ds.Sum(QStringLiteral("Price")), Currency::fromString(u"11.2501"));
        QCOMPARE(ds.Sum(QStringLiteral("Missing")), Currency());
        ds.setRecNo(2);
        ds._AllowDelete = false;
        ds._ConfirmDel = true;
        QVERIFY_THROWS_EXCEPTION(norvane::data::AbortError, ds.deleteRecord());
        QVERIFY(m_prompts.isEmpty()); // refused without a question
        ds._AllowDelete = true;
        ds._LockedField = QStringLiteral("Locked");
        // Key 7 is the only row with Locked set to 1. Edit and delete are both refused on it with
        // one box each, hence two equal texts. No delete question is among them, although
        // _ConfirmDel is on.
        ds.locate(QStringLiteral("City_id"), 7);
        QVERIFY_THROWS_EXCEPTION(norvane::data::AbortError, ds.edit());
        QVERIFY_THROWS_EXCEPTION(norvane::data::AbortError, ds.deleteRecord());
        QCOMPARE(m_prompts,
                 QStringList(2, QStringLiteral("Can't find Tk47Form component in the form!.")));
        ds._AllowInsert = false;
        QVERIFY_THROWS_EXCEPTION(norvane::data::AbortError, ds.append());
        // ApplyValue has to edit every row, and the locked row of key 7 would refuse it while the
        // locked field is set.
        ds._LockedField.clear();
        ds.setRecNo(3);
        ds.ApplyValue(QStringLiteral("Name_e"), QStringLiteral("Same"));
        // ApplyValue walks through all the records and then returns to the one it started from.
        QCOMPARE(ds.recNo(), 3);
        for (int r = 0; r < ds.recordCount(); ++r)
            QCOMPARE(ds.displayTextAt(r, ds.fieldByName(u"Name_e")), QStringLiteral("Same"));
    }

    void adoBrowserStatements()
    {
        NV_TEST_DATABASE(db);
        Fixture f(db);
        Tk47AdoBrowser b;
        b.Connection = f.conn.Connection();
        b.SourceTables = QStringLiteral("Cities");
        Tk47BrowserItem code, name;
        code.SetFieldName_e(QStringLiteral("City_id"));
        code.SetFieldName_a(QStringLiteral("City_id"));
        name.SetFieldName_e(QStringLiteral("Name_e"));
        name.SetFieldName_a(QStringLiteral("Name_a"));
        // Setting a field name also fills the caption, so an item without a caption of its own is
        // still titled.
        QCOMPARE(name.Caption_e, QStringLiteral("Name_e"));
        QCOMPARE(name.Width, 10);
        b.BrowserItems = {code, name};
        QCOMPARE(b.SqlSelect(), QStringLiteral("SELECT City_id, Name_e FROM Cities"));
        b.ReadDataTypes();
        QCOMPARE(b.BrowserItems[0].DataType, FieldType::Int32);
        QCOMPARE(b.BrowserItems[1].DataType, FieldType::String);

        // A typed text is a quoted literal with its wildcards escaped.
        const QString st = b.BuildStatement(QStringLiteral("O'Makkah 100%"), 1, QString());
        // The quote is doubled, the typed percent sign becomes \% and the last % is the browser's
        // own wildcard, so the search finds names that begin with the text. The searched item is
        // also the sort column.
        QCOMPARE(st, QStringLiteral("SELECT City_id, Name_e FROM Cities WHERE (Name_e LIKE "
                                    "'O''Makkah 100\\%%' ESCAPE '\\') ORDER BY Name_e LIMIT 30"));
        auto rows = f.conn.Connection()->query(st);
        QCOMPARE(rows.rowCount(), 1);
        // A lone % is looked for as a real percent sign at the start of a name. No name starts
        // with one, so nothing is found; unescaped it would match every row.
        QCOMPARE(f.conn.Connection()
                     ->query(b.BuildStatement(QStringLiteral("%"), 1, QString()))
                     .rowCount(),
                 0);

        // One text per item, in the order of the items. A number is compared for equality, while a
        // text may stand anywhere in the field: "dd" is found inside Jeddah.
        const QString filter =
            b.FilterCondition({QStringLiteral("7"), QStringLiteral("dd")}, false);
        QCOMPARE(filter, QStringLiteral("(City_id = 7) AND (Name_e LIKE '%dd%' ESCAPE '\\')"));
        QCOMPARE(f.conn.Connection()->query(b.BuildStatement(QString(), 0, filter)).rowCount(), 1);
        // A number field given a text is left out rather than pasted.
        QCOMPARE(b.FilterCondition({QStringLiteral("1; DROP TABLE Cities")}, false), QString());

        // The window: quick search narrows the rows; OK needs a row and fills the values.
        TAdoBrowserForm form(nullptr, &b);
        QCOMPARE(form.Data().recordCount(), 4);
        form.SetSortIndex(1);
        // A change of the text reads the data again at once, without Enter. The search goes by the
        // sort column, so the index is set to the name first.
        form.QuickSearch()->setText(QStringLiteral("Jed"));
        QCOMPARE(form.Data().recordCount(), 1);
        form.QuickSearch()->setText(QStringLiteral("zzz"));
        QCOMPARE(form.Data().recordCount(), 0);
        form.Ok();
        // With no row to take, Ok leaves the window's result as it was, which for a new QDialog is
        // Rejected.
        QCOMPARE(form.result(), int(QDialog::Rejected));
        form.QuickSearch()->setText(QStringLiteral("R"));
        QCOMPARE(form.Data().recordCount(), 2);
        form.Ok();
        QCOMPARE(form.result(), int(QDialog::Accepted));
    }

    void serverAndClientBrowser()
    {
        NV_TEST_DATABASE(db);
        Fixture f(db);
        Tk47ServerBrowser server;
        server.Connection = f.conn.Connection();
        // Passes the client's statements straight to the server browser in the same process, so
        // both halves are tested without a network. The pointer must be set before the client
        // sends its first statement.
        struct Remote : BrowserRemote {
            Tk47ServerBrowser *s;
            norvane::data::DataPacket Query(const QString &sql) override { return s->Query(sql); }
        } remote;
        remote.s = &server;
        QCOMPARE(server.Query(QStringLiteral("select City_id from Cities")).rows.size(), 4);
        // The server takes a single select only. Both a second statement after a semicolon and a
        // plain delete raise DataError, and the count below, read over the other connection, shows
        // that no row went away.
        QVERIFY_THROWS_EXCEPTION(norvane::data::DataError,
                                 server.Query(QStringLiteral("select 1; delete from Cities")));
        QVERIFY_THROWS_EXCEPTION(norvane::data::DataError,
                                 server.Query(QStringLiteral("delete from Cities")));
        QCOMPARE(db.connection().query("SELECT COUNT(*) FROM Cities").value(0, 0).toInt(), 4);

        Tk47ClientBrowser client;
        client.RemoteServer = &remote;
        // The client is given no connection here, so the engine whose dialect its statements use
        // is set by hand.
        client.Engine = db.engine();
        // The select is tried out when it is set. An unknown table makes the call answer false and
        // show one box.
        QVERIFY(!client.SetSqlSelect(QStringLiteral("SELECT c.City_id, c.Name_e FROM Nowhere c")));
        QCOMPARE(m_prompts.size(), 1);
        QVERIFY(client.SetSqlSelect(QStringLiteral("SELECT c.City_id, c.Name_e FROM Cities c")));
        Tk47BrowserItem id, name;
        id.SetFieldName_e(QStringLiteral("City_id"));
        name.SetFieldName_e(QStringLiteral("Name_e"));
        client.BrowserItems = {id, name};
        client.Criteria = QStringLiteral("Region_id = 2");
        const QString st = client.BuildStatement(QStringLiteral("it's"), 1, true);
        // The item Name_e is written with the alias it has in the select list, c.Name_e. The
        // search and the criteria each get their own parentheses, so an OR inside the criteria
        // could not change the meaning of the whole. The comparison is exact, down to the two
        // spaces before WHERE.
        QCOMPARE(st,
                 QStringLiteral(
                     "SELECT c.City_id, c.Name_e FROM Cities c  WHERE (c.Name_e LIKE "
                     "'it''s%' ESCAPE '\\') AND (Region_id = 2) ORDER BY c.Name_e DESC LIMIT 30"));
        QCOMPARE(remote.Query(st).rows.size(), 0);
        QCOMPARE(remote.Query(client.BuildStatement(QStringLiteral("J"), 1, false)).rows.size(),
                 1);
        // Zero does not mean no rows: the statement then carries the limit 9999.
        client.MaxRecords = 0;
        QVERIFY(
            client.BuildStatement(QString(), 0, false).endsWith(QStringLiteral(" LIMIT 9999")));
        // UNION statements take no search and no criteria.
        QVERIFY(client.SetSqlSelect(
            QStringLiteral("SELECT City_id, Name_e FROM Cities UNION SELECT 1, 'x'")));
        // Criteria still holds the region condition from above, so this shows that both it and the
        // typed text are left out.
        QVERIFY(!client.BuildStatement(QStringLiteral("x"), 1, false)
                     .contains(QStringLiteral("WHERE")));
    }

    // Keys and buttons of the window: title clicks sort, F7 filters, Alt+F7 clears, Down goes
    // to the grid, Enter needs a row, and the colours follow the sort column.
    void adoWindowKeys()
    {
        NV_TEST_DATABASE(db);
        Fixture f(db);
        Tk47AdoBrowser b;
        citiesBrowser(b, &f.conn);
        TAdoBrowserForm form(nullptr, &b);
        // The window must be active before keys are sent, since the test checks where the keyboard
        // focus goes.
        QVERIFY(activate(&form));
        QCOMPARE(form.windowTitle(), QStringLiteral("Cities"));
        QCOMPARE(form.Data().recordCount(), 4);
        // Two values per column, first the cells and then the title.
        const auto colours = [&] {
            QList<TColor> c;
            for (int i = 0; i < form.Grid()->Columns().Count(); ++i) {
                const Tk47Column *column = form.Grid()->Columns()[i];
                c << column->Color() << column->Title()->Color();
            }
            return c;
        };
        QCOMPARE(colours(), (QList<TColor>{0xF0FFFF, 0xC8F0FA, 0xF0F0F0, 0xB4DCE6}));
        emit form.Grid()->horizontalHeader()->sectionClicked(form.Grid()->ModelColumn(1));
        QCOMPARE(form.SortIndex(), 1);
        QVERIFY(form.LastStatement().contains(QStringLiteral(" ORDER BY Name_e")));
        // The sorted column has the cell colour 0xF0FFFF. When the sort moves on, column 0 falls
        // back to its own 0xFFFFFF, and column 1 had 0xF0F0F0 before. The title colours stay the
        // same.
        QCOMPARE(colours(), (QList<TColor>{0xFFFFFF, 0xC8F0FA, 0xF0FFFF, 0xB4DCE6}));

        form.QuickSearch()->setFocus();
        QTest::keyClick(form.QuickSearch(), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), form.Grid());

        // F7: the typed filter text reaches the database as a literal, quote and % included.
        onModal<TFormAdoBrowserFilter>([](TFormAdoBrowserFilter *w) {
            // Entries count from 1, so Entry(2) belongs to BrowserItems[1], the name.
            w->Entry(2)->setText(QStringLiteral("'Makkah 100%"));
            QTest::keyClick(w, Qt::Key_Return);
        });
        // The key opens a modal window and comes back only when that window closes. The action
        // therefore has to be queued with onModal before the key is sent.
        QTest::keyClick(&form, Qt::Key_F7);
        QCOMPARE(form.Data().recordCount(), 1);
        QCOMPARE(form.Data().fieldByName(u"City_id")->asInteger(), 9);
        QCOMPARE(form.focusWidget(), form.QuickSearch());
        // Cancel in the filter window keeps the condition; Alt+F7 forgets it and the entries.
        onModal<TFormAdoBrowserFilter>([](TFormAdoBrowserFilter *w) {
            w->Entry(1)->setText(QStringLiteral("5"));
            QTest::keyClick(w, Qt::Key_Escape);
        });
        QTest::keyClick(&form, Qt::Key_F7);
        QCOMPARE(form.Data().recordCount(), 1);
        QTest::keyClick(&form, Qt::Key_F7, Qt::AltModifier);
        QCOMPARE(form.FilterCondition(), QString());
        QCOMPARE(form.Data().recordCount(), 4);
        QVERIFY(form.FilterWindow()->Entry(2)->text().isEmpty());

        form.QuickSearch()->setText(QStringLiteral("zzz"));
        QTest::keyClick(&form, Qt::Key_Return);
        // Enter with no matching row must not close the window.
        QVERIFY(form.isVisible());
        form.QuickSearch()->setText(QStringLiteral("Jed"));
        QTest::keyClick(&form, Qt::Key_Return);
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QVERIFY(m_prompts.isEmpty());

        // A failing statement shows the database's message and leaves the grid empty.
        b.Criteria = QStringLiteral("NoSuchColumn = 1");
        // OpenData builds the statement again with the new criteria, so the unknown column reaches
        // the database now. It works on the form's data even though the window has already been
        // accepted.
        form.OpenData();
        QVERIFY(!form.Data().isActive());
        QCOMPARE(m_prompts.size(), 1);
    }

    // An item of a type the window cannot show gets the error box and no field of its own; the
    // other columns and the values still work.
    void adoUnsupportedType()
    {
        NV_TEST_DATABASE(db);
        Fixture f(db);
        Tk47AdoBrowser b;
        citiesBrowser(b, &f.conn);
        // Set after citiesBrowser, which reads the real types, and before the form is made,
        // because the box comes up during its construction.
        b.BrowserItems[0].DataType = FieldType::Unknown;
        TAdoBrowserForm form(nullptr, &b);
        QCOMPARE(m_prompts,
                 QStringList{QStringLiteral("The type specified for the field (City_id) ")
                             + QStringLiteral("is not supported.")});
        form.SetSortIndex(1);
        form.QuickSearch()->setText(QStringLiteral("Jed"));
        QCOMPARE(form.Data().recordCount(), 1);
        QCOMPARE(form.ItemValue(1).toString(), QStringLiteral("Jeddah"));
    }

    // The filter window: title, one label and entry per item on 24-pixel lines, the height
    // after the last line, mirrored in Arabic; OK builds the condition of the filled fields in
    // the window's language.
    void adoFilterWindow_data()
    {
        QTest::addColumn<bool>("rtl");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("criteria");
        // The expected criteria differ only in the name field, Name_e or Name_a. The third item,
        // Price, is left empty by the test and so adds no condition.
        QTest::newRow("en") << false << " Filter: Cities"
                            << "(City_id = 7) AND (Name_e LIKE '%x''y%' ESCAPE '\\')";
        QTest::newRow("ar") << true << " فلتر: المدن"
                            << "(City_id = 7) AND (Name_a LIKE '%x''y%' ESCAPE '\\')";
    }
    void adoFilterWindow()
    {
        QFETCH(bool, rtl);
        QFETCH(QString, title);
        QFETCH(QString, criteria);
        const norvane::test::ScopedGlobal language(n47::IsRightToLeft, n47::SetRightToLeft, rtl);
        Tk47AdoBrowser b;
        citiesBrowser(b, nullptr);
        b.BrowserItems[0].DataType = FieldType::Int32;
        b.BrowserItems << browserItem(QStringLiteral("Price"), QStringLiteral("Price"),
                                      QStringLiteral("السعر"), QStringLiteral("Price"));
        b.BrowserItems[2].DataType = FieldType::Currency;
        // Made by the browser window, which already shows the language.
        QWidget owner;
        owner.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
        TFormAdoBrowserFilter w(&owner, &b);
        w.BuildControls();
        QVERIFY(activate(&w));
        QCOMPARE(w.windowTitle(), title);
        // The third line starts at 2 * 24 + 8 = 56, and 104 pixels follow from there, which makes
        // 160.
        QCOMPARE(w.height(), 2 * 24 + 8 + 104);
        for (int n = 1; n <= 3; ++n) {
            auto *label = w.findChild<Tk47Label *>(QStringLiteral("L%1").arg(n));
            QVERIFY(label && w.Entry(n));
            const auto &item = b.BrowserItems[n - 1];
            QCOMPARE(label->text(), rtl ? item.Caption_a : item.Caption_e);
            QCOMPARE(label->y(), (n - 1) * 24 + 8);
            QCOMPARE(w.Entry(n)->y(), label->y());
            QCOMPARE(w.Entry(n)->width(), 205);
            // Mirroring keeps the distance and swaps the side: the label is 8 pixels from the left
            // edge in English and its right end is 8 pixels from the right edge in Arabic. The
            // entry does the same with 116.
            QCOMPARE(label->x(), rtl ? w.width() - 8 - label->width() : 8);
            QCOMPARE(w.Entry(n)->x(), rtl ? w.width() - 116 - 205 : 116);
        }
        auto *ok = w.findChild<QWidget *>(QStringLiteral("BOk"));
        QCOMPARE(ok->mapTo(&w, QPoint(0, 0)).x() > w.width() / 2, rtl);
        w.Entry(1)->setText(QStringLiteral("7"));
        w.Entry(2)->setText(QStringLiteral("x'y"));
        w.Ok();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(w.Criteria, criteria);
    }

    // ShowBrowser: a hidden column (width 0) still takes part in the statement and the values;
    // an open connection stays open; no items is an error and a silent abort.
    void adoShowBrowser()
    {
        NV_TEST_DATABASE(db);
        Fixture f(db);
        Tk47AdoBrowser b;
        citiesBrowser(b, &f.conn);
        b.BrowserItems[0].Width = 0;
        // The connection counts its users. The same number after ShowBrowser shows that the
        // browser gives back whatever use it took.
        const int users = f.conn.TotalUsers();
        onModal<TAdoBrowserForm>([](TAdoBrowserForm *w) {
            // A failing QVERIFY returns from this action only. onModal then rejects the window, so
            // ShowBrowser comes back with false and the test fails there instead of hanging.
            QVERIFY(w->Grid()->isColumnHidden(w->Grid()->ModelColumn(0)));
            QVERIFY(w->LastStatement().startsWith(u"SELECT City_id, Name_e FROM Cities"));
            w->SetSortIndex(1);
            w->QuickSearch()->setText(QStringLiteral("Jed"));
            QTest::keyClick(w, Qt::Key_Return);
        });
        QVERIFY(b.ShowBrowser());
        QCOMPARE(b.BrowserItems[0].Value.toInt(), 7);
        QCOMPARE(b.BrowserItems[1].Value.toString(), QStringLiteral("Jeddah"));
        QVERIFY(f.conn.Connected());
        QCOMPARE(f.conn.TotalUsers(), users);
        onModal<TAdoBrowserForm>([](TAdoBrowserForm *w) { QTest::keyClick(w, Qt::Key_Escape); });
        QVERIFY(!b.ShowBrowser());
        // Cancel leaves the values of the last accepted row in the items, so callers must go by
        // the answer of ShowBrowser and not by the values.
        QCOMPARE(b.BrowserItems[0].Value.toInt(), 7);

        b.BrowserItems.clear();
        QVERIFY_THROWS_EXCEPTION(n47::EAbort, b.ShowBrowser());
        QCOMPARE(m_prompts,
                 QStringList{QStringLiteral("CitiesBrowser\n")
                             + QStringLiteral("No fields has been defined in the browser.")});
    }

    // CompressedView: the columns share the grid's width by the items' widths, at once and
    // after a resize.
    void adoCompressedView()
    {
        NV_TEST_DATABASE(db);
        Fixture f(db);
        Tk47AdoBrowser b;
        citiesBrowser(b, &f.conn);
        b.CompressedView = true;
        TAdoBrowserForm form(nullptr, &b);
        for (const int width : {500, 800}) {
            form.resize(width, 400);
            QVERIFY(activate(&form));
            // The columns share what is left of the viewport after 6 pixels, in the ratio 10 to
            // 30. A viewport of 486 leaves 480, so the columns get 120 and 360. The division
            // rounds down, and the expected value must be worked out in the same order.
            const int free = form.Grid()->viewport()->width() - (2 + 4);
            QCOMPARE(form.Grid()->columnWidth(form.Grid()->ModelColumn(0)), free * 10 / 40);
            QCOMPARE(form.Grid()->columnWidth(form.Grid()->ModelColumn(1)), free * 30 / 40);
        }
    }

    // Pictures of the two windows in both languages; in Arabic the toolbar and the grid are
    // mirrored (OK at the right, the first column at the right).
    void adoScreenshots_data() { addLanguageRows(); }
    void adoScreenshots()
    {
        NV_TEST_DATABASE(db);
        QFETCH(bool, rtl);
        Fixture f(db);
        const norvane::test::ScopedGlobal language(n47::IsRightToLeft, n47::SetRightToLeft, rtl);
        Tk47AdoBrowser b;
        citiesBrowser(b, &f.conn);
        TAdoBrowserForm form(nullptr, &b);
        form.resize(480, 320);
        form.SetSortIndex(1);
        // Both texts match the two rows of key 5 and no others, so the pictures show the same
        // records in either language.
        form.QuickSearch()->setText(rtl ? QStringLiteral("ال") : QStringLiteral("R"));
        // The picture is null when the window never came up on the screen.
        QVERIFY(!saveScreenshot(&form, QStringLiteral("browser_ado")).isNull());
        const QWidget *ok = form.Button(QStringLiteral("BOk"));
        QCOMPARE(ok->mapTo(&form, QPoint(0, 0)).x() > form.width() / 2, rtl);
        const int first = form.Grid()->columnViewportPosition(form.Grid()->ModelColumn(0));
        QCOMPARE(first > form.Grid()->viewport()->width() / 2, rtl);
        // The browser form is the parent, so the filter window takes over its layout direction.
        TFormAdoBrowserFilter filter(&form, &b);
        filter.BuildControls();
        filter.Entry(2)->setText(rtl ? QStringLiteral("جدة") : QStringLiteral("Jeddah"));
        QVERIFY(!saveScreenshot(&filter, QStringLiteral("browser_ado_filter")).isNull());
    }

    // Dates are typed day first, and the digits come out in the reverse order, each part filled up
    // to two places: 5/3 gives month 03 and day 05, a year goes in front, and a lone day stays
    // alone.
    void dateDigits_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("digits");
        QTest::newRow("day-month") << "5/3"
                                   << "0305";
        QTest::newRow("full") << "5/3/2024"
                              << "20240305";
        QTest::newRow("day") << "7"
                             << "07";
    }
    void dateDigits()
    {
        QFETCH(QString, typed);
        QFETCH(QString, digits);
        QCOMPARE(DateSearchDigits(typed), digits);
    }
};

} // namespace adobrowsers_test

// The moc output is included below because the Q_OBJECT class is declared in this .cpp, and the
// generated code needs the full class before it.
NV_TEST_MAIN(adobrowsers_test::TestAdoBrowsers)
#include "tst_adobrowsers.moc"
