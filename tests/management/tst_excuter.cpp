// The maintenance console on a real server, both engines: who may open it, the table list of
// the server's engine, the SELECT built from ticked tables and fields, queries with their column
// widths, scripts line by line and as one text, and the text tools.
#include "client/foundation/access/Hooks.h"
#include "client/foundation/dialogs/AskFor.h"
#include "client/foundation/management/Excuter.h"
#include "client/foundation/management/ExcuterSql.h"
#include "client/foundation/management/Management.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/IniFile.h"
#include "library/components/core/ProgramPaths.h"
#include "library/components/grid/GridColumns.h"
#include "library/components/widgets/Tk47Buttons.h"
#include "library/components/widgets/Tk47Choices.h"
#include "library/components/widgets/Tk47Edits.h"
#include "library/generations/data/grid/N52Grids.h"
#include "platform/data/DataSet.h"
#include "tests/dataaccess/DataPathFixture.h"
#include "tests/dialogs/DialogDriver.h"
#include "tests/management/ManagementFixture.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/TestMain.h"
#include "tests/ui/UiTestSupport.h"

#include <QDir>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QtTest>

namespace excuter_test {

using namespace norvane;
using namespace norvane::management;
using test::ClientUserGuard;

namespace {

// Expected texts are written with CRLF where the form's own strings use it; text read back from a
// QPlainTextEdit has plain \n, so comparisons with an editor have to convert.
const QString CrLf = QStringLiteral("\r\n");

// Texts in display order, with hidden state such as check marks left out, so callers can compare
// whole lists or test what comes first.
QStringList entries(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Ticks the entry (any case) and clicks it; false when the list lacks it.
bool tick(QListWidget *list, const QString &name, bool on = true)
{
    // Setting the check state of an item does not emit itemClicked, so the signal is sent by hand.
    // The state is changed first, so a slot on the signal already sees the new one. Returning
    // straight after the signal keeps the loop from going on over a list that a slot may have
    // refilled.
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->text().compare(name, Qt::CaseInsensitive) == 0) {
            list->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
            emit list->itemClicked(list->item(i));
            return true;
        }
    }
    return false;
}

// Finds the forms through the application's top-level widgets, because access::OpenExcuter hands
// none back. Hidden ones are left out, so a console that is closed but not yet destroyed does not
// count.
QList<TExcuterForm *> openConsoles()
{
    QList<TExcuterForm *> out;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *f = qobject_cast<TExcuterForm *>(w); f && f->isVisible())
            out << f;
    }
    return out;
}

// The table name is joined into the text because SQL cannot bind a name as a parameter. An empty
// result would come back as -1 from intOf, which no expected count can match.
int count(db::Connection &c, const QString &table)
{
    return test::intOf(c, QStringLiteral("SELECT COUNT(*) FROM ") + table);
}

} // namespace

// The rows from initTestCase_data are Qt Test's global data: each test function runs once per row,
// and functions with rows of their own run for every combination. Most tests build a server, then
// a session on it, then the client's user, then a form that is never shown, and call the form's
// methods directly. The class stands in a .cpp file with Q_OBJECT, so the .moc include at the end
// is needed for it to link.
class tst_excuter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { test::addEngineRows(); }
    // Runs before the test functions, so the registration is in place when access::OpenExcuter is
    // first called.
    void initTestCase() { management::registerManagement(); }

    // Two outcomes are kept apart: whether the code is asked for, and whether the console opens. A
    // wrong code is asked for and refused, while a user without the flags is not asked at all. 63
    // & ~8 is 55, the six lowest bits without bit 3, against the twelve set bits of 4095.
    void opensForAdministratorsWithTheCode_data()
    {
        QTest::addColumn<int>("features");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("opens");
        QTest::newRow("administrator") << 4095 << "KOP-7QZ2R5TX91MHarbinelux" << true << true;
        QTest::newRow("wrong case") << 4095 << "kop-7qz2r5tx91mharbinelux" << true << false;
        QTest::newRow("one flag missing")
            << (63 & ~8) << "KOP-7QZ2R5TX91MHarbinelux" << false << false;
    }
    void opensForAdministratorsWithTheCode()
    {
        QFETCH(int, features);
        QFETCH(QString, code);
        QFETCH(bool, asked);
        QFETCH(bool, opens);
        NV_SECURITY_SERVER(server);
        test::ProgramSession s(server.asAdmin());
        // Declared after the session, so it is destroyed before it: the old user and rights are
        // back before the session ends.
        ClientUserGuard user(features);
        // The answer must be lined up before OpenExcuter is called, because the test looks at the
        // result as soon as that call returns. If no dialog appears the step does not run and
        // finished() stays false, which is what the row with asked = false expects.
        test::DialogDriver<dialogs::TFormAskFor> driver;
        driver.then([code](dialogs::TFormAskFor *d) {
            d->F1->setText(code);
            d->btnOk->click();
        });
        access::OpenExcuter();
        QCOMPARE(driver.finished(), asked);
        const QList<TExcuterForm *> consoles = openConsoles();
        QCOMPARE(consoles.size(), opens ? 1 : 0);
        if (opens) {
            // The engine of the server is ticked.
            QCOMPARE(consoles.first()->chSQLite->isChecked(),
                     test::currentEngine() == db::Engine::SQLite);
            consoles.first()->close();
            // Runs the event loop briefly so that work put off by closing, such as a deferred
            // delete, is done before the session and the server go away.
            QTest::qWait(10);
        }
    }

    void codeIsASetting()
    {
        NV_SECURITY_SERVER(server); // a home with its ini file
        n47::SaveSetting(QStringLiteral("Maintenance"), QStringLiteral("AccessCode"),
                         QStringLiteral("another-code"));
        QCOMPARE(ExcuterAccessCode(), QStringLiteral("another-code"));
        // Puts back the code that the rows of opensForAdministratorsWithTheCode type in.
        n47::SaveSetting(QStringLiteral("Maintenance"), QStringLiteral("AccessCode"),
                         QStringLiteral("KOP-7QZ2R5TX91MHarbinelux"));
    }

    void tablesFieldsAndSelect()
    {
        NV_SECURITY_SERVER(server);
        test::ProgramSession s(server.asAdmin());
        ClientUserGuard user(4095);
        TExcuterForm f;
        f.CheckEngine();
        f.RefreshTables();
        // Kept as the full list: the search checks at the end compare against it.
        const QStringList tables = entries(f.cbTabName2);
        for (const char *t : {"Items", "Stores", "secUsers"})
            QVERIFY2(tables.contains(QLatin1String(t), Qt::CaseInsensitive), t);
        // SQLite creates this table itself to keep track of AUTOINCREMENT columns, so it must not
        // be offered among the program's tables.
        QVERIFY(!tables.contains(QStringLiteral("sqlite_sequence")));

        QVERIFY(tick(f.cbTabName2, QStringLiteral("Items")));
        QVERIFY(entries(f.cbFieldName2).startsWith(QStringLiteral("*")));
        // The form's own spelling of the name, since tick matches any case. The expected texts
        // below are built from it.
        const QString items = f.CurrentTable;
        QVERIFY(tick(f.cbFieldName2, QStringLiteral("Item_id")));
        QVERIFY(tick(f.cbFieldName2, QStringLiteral("Name_e")));
        // For a table spelled Items this gives "Select", "Items.Item_id , Items.Name_e", "From"
        // and "Items" on four lines, with a space left after both keywords.
        const QString select = QStringLiteral("Select ") + CrLf + items + ".Item_id , " + items
                               + ".Name_e" + CrLf + "From " + CrLf + items;
        QCOMPARE(f.memo1->toPlainText().toLower(), select.toLower().replace(CrLf, "\n"));
        // A field unticked and ticked again appears once, at the end.
        QVERIFY(tick(f.cbFieldName2, QStringLiteral("Item_id"), false));
        QVERIFY(tick(f.cbFieldName2, QStringLiteral("Item_id")));
        QCOMPARE(f.Selection.ColumnList().toLower(),
                 (items + ".Name_e , " + items + ".Item_id").toLower());
        // The star of a second table, then that table unticked.
        QVERIFY(tick(f.cbTabName2, QStringLiteral("Stores")));
        QVERIFY(tick(f.cbFieldName2, QStringLiteral("*")));
        // Ticking Stores made it the current table, so CurrentTable no longer equals the name
        // saved in items.
        QVERIFY(f.Selection.ColumnList().endsWith(f.CurrentTable + ".*"));
        QCOMPARE(f.Selection.SQLFrom.toLower(), QStringLiteral("items,stores"));
        QVERIFY(tick(f.cbTabName2, QStringLiteral("Stores"), false));
        // Unticking a table takes its columns out along with its name in the From list; the two
        // fields of Items stay.
        QVERIFY(!f.Selection.ColumnList().contains(u'*'));
        QCOMPARE(f.Selection.SQLFrom.toLower(), QStringLiteral("items"));

        // The search boxes filter without case and leave the selection as it is.
        f.SearchTables(QStringLiteral(" STORES "));
        // The search text has spaces around it and still matches, so it is trimmed before use.
        QVERIFY(entries(f.cbTabName2).contains(QStringLiteral("stores"), Qt::CaseInsensitive));
        for (const QString &t : entries(f.cbTabName2))
            QVERIFY(t.contains(QStringLiteral("stores"), Qt::CaseInsensitive));
        QVERIFY(entries(f.cbTabName2).size() < tables.size());
        // One comma means two columns: the fields of Items are still selected although the filter
        // has taken Items out of the list.
        QCOMPARE(f.Selection.ColumnList().count(u','), 1);
        f.SearchTables(QString());
        QCOMPARE(entries(f.cbTabName2), tables);
    }

    void queryAndColumnWidths()
    {
        NV_SECURITY_SERVER(server);
        // Written through the server's own connection, so the single record found below must have
        // come from the server through the client.
        server.db.connection().exec(QStringLiteral(
            "INSERT INTO Stores (Store_id, Store_name, Store_nameE) VALUES (1, 'م', 'M')"));
        test::ProgramSession s(server.asAdmin());
        ClientUserGuard user(4095);
        TExcuterForm f;
        // The form is not shown, so the grid gets a fixed width here; the shared column widths are
        // worked out from it.
        f.dbg->resize(800, 300);
        f.memo1->setPlainText(
            QStringLiteral("Select Store_id, Store_name, Store_nameE From Stores"));
        f.Query();
        QCOMPARE(f.DB()->recordCount(), 1);
        QCOMPARE(f.dbg->Columns().Count(), 3);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(f.dbg->Columns().Items(i)->Width(), 262);
        // A size typed by the user takes the place of the shared width, and it is applied at the
        // next query.
        f.edtclSize->setText(QStringLiteral("90"));
        f.Query();
        QCOMPARE(f.dbg->Columns().Items(0)->Width(), 90);
    }

    void columnWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("expected");
        // The shared widths fit an equal part of the grid less 5, rounded: 800 / 3 - 5 = 261.67
        // gives 262, and 800 / 4 - 5 = 195. A size of zero or below counts as not given, and a
        // positive one is used as it is.
        QTest::newRow("shared") << 800 << 3 << 0 << 262;
        QTest::newRow("negative size") << 800 << 4 << -3 << 195;
        QTest::newRow("given size") << 800 << 3 << 120 << 120;
    }
    void columnWidth()
    {
        QFETCH(int, width);
        QFETCH(int, columns);
        QFETCH(int, size);
        QFETCH(int, expected);
        QCOMPARE(ResizeColumnWidth(width, columns, size), expected);
    }

    void textTools()
    {
        // Lower case throughout, no space before the bracket of a call, and neither square
        // brackets nor the dbo prefix.
        QCOMPARE(FixMySql(QStringLiteral("SELECT COUNT (*) FROM [dbo].[Items]")),
                 QStringLiteral("select count(*) from items"));
        // The prefix is dropped in any case, and dayname becomes daynames.
        QCOMPARE(FixMySql(QStringLiteral("select DBO.DayName(x)")),
                 QStringLiteral("select daynames(x)"));
        QCOMPARE(EmptyTablesScript({QStringLiteral("A"), QStringLiteral("B")}),
                 QStringLiteral("Delete from  A;\r\nDelete from  B;\r\n"));
        // Names are trimmed here, and every statement, the last one included, ends with a
        // semicolon and CRLF.
        QCOMPARE(DropTablesScript({QStringLiteral(" A "), QStringLiteral("B")}),
                 QStringLiteral("Drop table A;\r\nDrop table B;\r\n"));
        ExcuterSelect sel;
        sel.Rebuild({QStringLiteral("Items")}, QStringLiteral("Items"), true, {});
        QCOMPARE(sel.SQLFrom, QStringLiteral("Items"));
        QCOMPARE(sel.SelectText(), QString()); // a table without fields gives no text
    }

    void emptyScriptRuns()
    {
        NV_SECURITY_SERVER(server);
        db::Connection &c = server.db.connection();
        // Each table starts with one row, so a count of 0 later proves that its Delete really ran.
        for (const char *t : {"A", "B"}) {
            c.exec(QStringLiteral("CREATE TABLE %1 (x INTEGER)").arg(QLatin1String(t)));
            c.exec(QStringLiteral("INSERT INTO %1 (x) VALUES (1)").arg(QLatin1String(t)));
        }
        test::ProgramSession s(server.asAdmin());
        ClientUserGuard user(4095);
        TExcuterForm f;
        f.CheckEngine();
        f.RefreshTables();
        f.SearchTables(QStringLiteral("zzz"));
        QCOMPARE(f.cbTabName2->count(), 0);
        // Replaces the table names held by the form, so the script written below covers A and B
        // only and not every table of the server.
        f.tblitems = QStringList{QStringLiteral("A"), QStringLiteral("B")};
        f.SearchTables(QString());
        f.WriteEmptyScript();
        QCOMPARE(f.memo1->toPlainText(), QStringLiteral("Delete from  A;\nDelete from  B;\n"));
        QVERIFY(f.Script());
        QCOMPARE(count(c, QStringLiteral("A")), 0);
        QCOMPARE(count(c, QStringLiteral("B")), 0);
        // isHidden is asked rather than isVisible, because the form itself is not shown and
        // isVisible would be false for all its children.
        QVERIFY(!f.MemoError->isHidden());
    }

    void longScript()
    {
        NV_SECURITY_SERVER(server);
        db::Connection &c = server.db.connection();
        c.exec(QStringLiteral("CREATE TABLE T (x INTEGER)"));
        test::ProgramSession s(server.asAdmin());
        ClientUserGuard user(4095);
        TExcuterForm f;
        // 250 lines: every tenth blank, line 51 refused by the server.
        QStringList lines;
        int statements = 0;
        for (int i = 0; i < 250; ++i) {
            // Indexes 9, 19 and so on up to 249 are blank, 25 in all. That leaves 225 statements,
            // 224 of them good inserts.
            if (i % 10 == 9) {
                lines << QStringLiteral("   ");
            } else if (i == 50) {
                lines << QStringLiteral("Insert Into NoSuchTable (x) Values (1)");
                ++statements;
            } else {
                lines << QStringLiteral("Insert Into T (x) Values (%1)").arg(i);
                ++statements;
            }
        }
        f.memo1->setPlainText(lines.join(u'\n'));
        f.chIgnoreError->SetChecked(true);
        QList<std::pair<int, int>> yields; // (line, bar before it)
        f.ProcessEvents = [&](int line) { yields << std::pair(line, f.bar->value()); };
        QVERIFY(f.Script());
        QCOMPARE(yields, (QList<std::pair<int, int>>{{0, 0}, {100, 90}, {200, 180}}));
        QCOMPARE(count(c, QStringLiteral("T")), statements - 1);
        QCOMPARE(f.bar->value(), f.bar->maximum());
        const QStringList memoLines = f.MemoError->toPlainText().split(u'\n');
        // One line per statement after the first empty line: the refused one holds its error.
        QCOMPARE(memoLines.size(), statements + 1);
        // Line 51 is the 46th statement.
        QVERIFY(!memoLines.at(46).trimmed().isEmpty());
        QVERIFY(memoLines.at(45).trimmed().isEmpty() && memoLines.at(47).trimmed().isEmpty());

        // As one text the server runs the statements in order, in one transaction: a failure
        // keeps all of them from taking effect.
        f.chkEachlinecommand->SetChecked(false);
        f.memo1->setPlainText(QStringLiteral(
            "Delete From T; Insert Into NoSuchTable (x) Values (1); Delete From T"));
        // The run counts as done even though the server refused the text; the failure shows only
        // in MemoError. The count is still 224, so the first Delete was undone.
        QVERIFY(f.Script());
        QCOMPARE(count(c, QStringLiteral("T")), statements - 1);
        QVERIFY(!f.MemoError->toPlainText().trimmed().isEmpty());
        f.memo1->setPlainText(QStringLiteral("Delete From T;\nInsert Into T (x) Values (7)"));
        QVERIFY(f.Script());
        // A single row is left only if the Delete and the Insert both took effect, in that order.
        // The memo is empty again, so the error of the run before is not carried over.
        QCOMPARE(count(c, QStringLiteral("T")), 1);
        QVERIFY(f.MemoError->toPlainText().trimmed().isEmpty());
        // A script of comments only runs nothing.
        f.memo1->setPlainText(QStringLiteral("// nothing\n/* here */"));
        QVERIFY(!f.Script());
    }

    void callsThatRaise()
    {
        NV_SECURITY_SERVER(server);
        test::ProgramSession s(server.asAdmin());
        ClientUserGuard user(4095);
        TExcuterForm f;
        f.MemoError->setVisible(false);
        f.memo1->setPlainText(QStringLiteral("Delete From Stores\nDelete From Items"));
        // The tables exist and the statements are valid; closing the client's connection is what
        // makes each call raise, unlike a refusal that the server sends back.
        s.client->close();
        // Without IgnoreError the first raising statement ends the run.
        QVERIFY(!f.Script());
        const QRegularExpression lineBreak(QStringLiteral("\r?\n"));
        QStringList memo = f.MemoError->toPlainText().split(lineBreak);
        // An empty first line, the error and the statement that caused it. Delete From Items is
        // missing because the run stopped before it.
        QCOMPARE(memo.size(), 3);
        QVERIFY(memo.at(1).contains(QStringLiteral(" Error : ")));
        QVERIFY(!memo.at(1).startsWith(QStringLiteral("////")));
        QCOMPARE(memo.at(2), QStringLiteral("Delete From Stores"));
        // With it every line gets its entry and the run goes on.
        f.chIgnoreError->SetChecked(true);
        f.MemoError->setVisible(false);
        QVERIFY(f.Script());
        memo = f.MemoError->toPlainText().split(lineBreak);
        // The empty line, then two lines for each of the two statements. The row of slashes opens
        // the error line of the second entry, so it separates entries and does not stand before
        // the first.
        QCOMPARE(memo.size(), 5);
        QVERIFY(!memo.at(1).startsWith(QStringLiteral("////")));
        QVERIFY(memo.at(3).startsWith(QStringLiteral("////////////////////")));
        QCOMPARE(memo.at(4), QStringLiteral("Delete From Items"));
    }

    void otherTools()
    {
        // These tools work on the form alone, so no server or session is set up.
        TExcuterForm f;
        f.memo1->setPlainText(QStringLiteral("select 1 // one\n/* two */select 2"));
        f.StripComments();
        QVERIFY(!f.memo1->toPlainText().contains(QStringLiteral("one")));
        QVERIFY(!f.memo1->toPlainText().contains(QStringLiteral("two")));
        f.ResetMemo();
        QVERIFY(f.memo1->toPlainText().isEmpty() && f.MemoError->toPlainText().isEmpty());
        f.txtFolder->setText(QStringLiteral("Backup/Inbox"));
        f.ImportFromServer();
        // The folder is given relative to the program's path, and the import creates it when it is
        // missing, even with no server to import from.
        QVERIFY(QDir(n47::ProgPath() + QStringLiteral("Backup/Inbox")).exists());
        const int size = f.cbTabName2->font().pointSize();
        f.StepTablesFont(1);
        QCOMPARE(f.cbTabName2->font().pointSize(), size + 1);
        QVERIFY(!f.btnSave->isVisible());
    }

    void screenshots()
    {
        if (test::currentEngine() != db::Engine::SQLite)
            QSKIP("one engine is enough for the pictures");
        NV_SECURITY_SERVER(server);
        test::ProgramSession s(server.asAdmin());
        ClientUserGuard user(4095);
        // The text direction is global to the program; this guard puts the old one back at the
        // end, also when a check fails halfway.
        const test::ScopedGlobal direction(n47::IsRightToLeft, n47::SetRightToLeft, false);
        for (const bool arabic : {false, true}) {
            // Set before the form is built, so that the form and its controls take the direction
            // from the start. Each pass builds a new form.
            direction.set(arabic);
            const QString lang = arabic ? QStringLiteral("ar") : QStringLiteral("en");
            TExcuterForm f;
            f.RefreshTables();
            tick(f.cbTabName2, QStringLiteral("Stores"));
            tick(f.cbFieldName2, QStringLiteral("Store_id"));
            tick(f.cbFieldName2, QStringLiteral("Store_name"));
            // Runs the Select that the ticks above have written into memo1.
            f.Query();
            f.show();
            QVERIFY(QTest::qWaitForWindowExposed(&f));
            QCOMPARE(f.layoutDirection(), arabic ? Qt::RightToLeft : Qt::LeftToRight);
            QVERIFY(f.grab().save(test::screenshotDir() + "/management_excuter_" + lang + ".png"));
        }
    }
};

} // namespace excuter_test

NV_TEST_MAIN(excuter_test::tst_excuter)
#include "tst_excuter.moc"
