// The data-set, grid, form and file-dialog routines of the client's screens, offscreen.
#include "client/foundation/access/DatabaseType.h"
#include "client/foundation/dataaccess/DataSetRoutines.h"
#include "client/foundation/ui/FormRoutines.h"
#include "client/foundation/ui/GridRoutines.h"
#include "library/generations/data/grid/N52Grids.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "tests/support/TestHome.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QTimer>
#include <QtTest>

namespace clientroutines_test {

using namespace norvane;
using namespace norvane::dataaccess;
using namespace norvane::clientui;
using norvane::data::DataSet;
using norvane::data::FieldType;

namespace {

// Rows (name, total sales, quantity): the sales are money, the quantities integers.
void fillSales(DataSet &ds, int rows)
{
    ds.addField(FieldType::String, QStringLiteral("Name"), 20);
    ds.addField(FieldType::Currency, QStringLiteral("TotalSales"));
    ds.addField(FieldType::Int32, QStringLiteral("Qty"));
    ds.createDataSet();
    // Three rows come out as b, c, a, which is neither ascending nor descending, so a sort that
    // does nothing is noticed.
    const QStringList names = {QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("a")};
    for (int i = 0; i < rows; ++i) {
        ds.append();
        ds.fieldByName(u"Name")->setAsString(names.at(i % 3));
        ds.fieldByName(u"TotalSales")->setAsCurrency(Currency::fromRaw(1000001 + i));
        ds.fieldByName(u"Qty")->setAsInteger(i + 1);
        ds.post();
    }
}

QString names(DataSet &ds)
{
    // Joins the names in the order the active index gives, and leaves the data set at its end.
    QString s;
    for (ds.first(); !ds.eof(); ds.next())
        s += ds.fieldByName(u"Name")->asString();
    return s;
}

// Answers the next file dialog: chooses the file, or cancels for an empty name.
void answerFileDialog(const QString &file)
{
    // Call this before opening the dialog, which blocks its caller: the zero timer fires once the
    // dialog's own event loop runs. The name is captured by value because the lambda runs after
    // this function has returned.
    QTimer::singleShot(0, [file] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        if (file.isEmpty()) {
            dialog->reject();
            return;
        }
        dialog->selectFile(file);
        // QFileDialog declares accept() protected, so it is invoked by name through the
        // meta-object.
        QMetaObject::invokeMethod(dialog, "accept");
    });
}

} // namespace

// Runs the screen routines against real data sets, grids, widgets and file dialogs and checks both
// the results and the side effects, such as the active index, the current record or a form's
// visibility. The sorting and grid tests take their rows from fillSales(), whose values are chosen
// so that order and totals can be worked out by hand. The file dialog test has to queue its answer
// before each call that opens a dialog. The tests share no members, so they do not depend on each
// other's order.
class tst_clientroutines : public QObject
{
    Q_OBJECT

private slots:
    void sortToggles();
    void sortRefusesWhatCannotSort();
    void addDataSetField_data();
    void addDataSetField();
    void gridColumns();
    void componentsAndForms();
    void fileDialogs();
    void fileDialogFilter();
};

void tst_clientroutines::sortToggles()
{
    DataSet ds;
    fillSales(ds, 3);
    // The suffix of the index name holds the direction: IdxA for ascending, IdxD for descending.
    // Sorting again by the same field flips it, so the third call is back at IdxA.
    QVERIFY(SortDataSetByField(ds, QStringLiteral("Name")));
    QCOMPARE(ds.indexName(), QStringLiteral("Name__IdxA"));
    QCOMPARE(names(ds), QStringLiteral("abc"));
    QVERIFY(SortDataSetByField(ds, QStringLiteral("Name")));
    QCOMPARE(ds.indexName(), QStringLiteral("Name__IdxD"));
    QCOMPARE(names(ds), QStringLiteral("cba"));
    QVERIFY(SortDataSetByField(ds, QStringLiteral("Name")));
    QCOMPARE(ds.indexName(), QStringLiteral("Name__IdxA"));
    QCOMPARE(names(ds), QStringLiteral("abc"));
    // Another field starts ascending; the indexes are made once each.
    QVERIFY(SortDataSetByField(ds, QStringLiteral("Qty")));
    QCOMPARE(ds.indexName(), QStringLiteral("Qty__IdxA"));
    // Four sorts leave three definitions: Name ascending, Name descending and Qty ascending. The
    // third call used the Name__IdxA made by the first.
    QCOMPARE(ds.indexDefs().size(), 3);
}

// A memo field and an unknown name both give false, and no index is left active, so the record
// order is untouched.
void tst_clientroutines::sortRefusesWhatCannotSort()
{
    DataSet ds;
    ds.addField(FieldType::Memo, QStringLiteral("Notes"));
    ds.addField(FieldType::Int32, QStringLiteral("Id"));
    ds.createDataSet();
    QVERIFY(!SortDataSetByField(ds, QStringLiteral("Notes")));
    QVERIFY(!SortDataSetByField(ds, QStringLiteral("Missing")));
    QCOMPARE(ds.indexName(), QString());
}

// With isAccess set, accessTypeName alone decides, and an empty one makes no field even if
// typeName is filled. Otherwise typeName decides, except that an empty typeName beside
// TWideStringField still gives a string. Class names match in any case, as TSMALLINTFIELD shows.
// Only strings keep the size of 50; the other types expect 0.
void tst_clientroutines::addDataSetField_data()
{
    QTest::addColumn<bool>("isAccess");
    QTest::addColumn<QString>("typeName");
    QTest::addColumn<QString>("accessTypeName");
    QTest::addColumn<int>("type"); // -1: no field
    QTest::addColumn<int>("size");
    const int str = int(FieldType::String);
    QTest::newRow("sqlite wide string") << true << ""
                                        << "TWideStringField" << str << 50;
    QTest::newRow("postgres string for wide") << false << ""
                                              << "TWideStringField" << str << 50;
    QTest::newRow("postgres own class") << false << "TIntegerField"
                                        << "TWideStringField" << int(FieldType::Int32) << 0;
    QTest::newRow("sqlite access class") << true << "TStringField"
                                         << "TSMALLINTFIELD" << int(FieldType::Int16) << 0;
    QTest::newRow("bcd") << false << "TBCDField"
                         << "" << int(FieldType::Currency) << 0;
    QTest::newRow("boolean") << false << "TBooleanField"
                             << "" << int(FieldType::Boolean) << 0;
    QTest::newRow("word") << false << "TWordField"
                          << "" << int(FieldType::Int32) << 0;
    QTest::newRow("memo") << true << ""
                          << "TWideMemoField" << int(FieldType::Memo) << 0;
    QTest::newRow("float makes nothing") << false << "TFloatField"
                                         << "" << -1 << 0;
    QTest::newRow("empty makes nothing") << true << "TIntegerField"
                                         << "" << -1 << 0;
}

void tst_clientroutines::addDataSetField()
{
    QFETCH(bool, isAccess);
    QFETCH(QString, typeName);
    QFETCH(QString, accessTypeName);
    QFETCH(int, type);
    QFETCH(int, size);
    // The class for the engine, then the field on the client's engine (PostgreSQL here: no
    // server was asked).
    QVERIFY(!access::IsAccess());
    const QString className = DataSetFieldClass(typeName, accessTypeName, isAccess);
    DataSet ds;
    // The same size, 50, is passed for each row. True is expected even where the class makes no
    // field, so the field count below is what tells the two outcomes apart.
    QVERIFY(AddDataSetField(ds, QStringLiteral("QUsers"), QStringLiteral("User name"), 50,
                            className, QString()));
    if (type < 0) {
        QCOMPARE(ds.fieldCount(), 0);
        return;
    }
    QCOMPARE(ds.fieldCount(), 1);
    const data::Field *f = ds.field(0);
    QCOMPARE(f->fieldName(), QStringLiteral("User name"));
    QCOMPARE(int(f->dataType()), type);
    QCOMPARE(f->size(), size);
    QVERIFY(!f->isCalculated());
}

void tst_clientroutines::gridColumns()
{
    DataSet ds;
    fillSales(ds, 4);
    data::DataSource source;
    source.setDataSet(&ds);
    n47::TsDBGridMod grid;
    // The last column names a field the data set lacks; it still counts as a column.
    for (const char *name : {"Name", "TotalSales", "Qty", "Gone"})
        grid.Columns().Add()->SetFieldName(QString::fromLatin1(name));
    grid.SetDataSource(&source);
    QCOMPARE(grid.Columns().Count(), 4);

    QCOMPARE(GridColumnIndex(grid, QStringLiteral("TotalSales")), 1);
    // Column names are matched by exact case, unlike the component and form names in
    // componentsAndForms().
    QCOMPARE(GridColumnIndex(grid, QStringLiteral("totalsales")), -1);
    QCOMPARE(GridColumnIndex(grid, QStringLiteral("Nope")), -1);

    // Summing has to visit all the rows, so the cursor is put on record 3 to prove that it comes
    // back there and that the controls are enabled again.
    ds.setRecNo(3);
    // The four raw amounts are 1000001 to 1000004, which add up to 4000010. The quantities 1 + 2 +
    // 3 + 4 give 10 whole units.
    QCOMPARE(GridColumnSum(grid, 1), Currency::fromRaw(4000010));
    QCOMPARE(GridColumnSum(grid, 2), Currency::fromUnits(10));
    QCOMPARE(GridColumnSum(grid, 0), Currency()); // text
    QCOMPARE(GridColumnSum(grid, 3), Currency()); // no field
    QCOMPARE(GridColumnSum(grid, 4), Currency()); // outside
    QCOMPARE(GridColumnSum(grid, -1), Currency());
    QCOMPARE(ds.recNo(), 3);
    QVERIFY(!ds.controlsDisabled());

    // An empty data set gives 0.
    DataSet empty;
    // With no rows the fields still exist, so column 1 is a valid money column with nothing to
    // add.
    fillSales(empty, 0);
    source.setDataSet(&empty);
    QCOMPARE(GridColumnSum(grid, 1), Currency());
}

void tst_clientroutines::componentsAndForms()
{
    QWidget owner;
    auto *a = new QWidget(&owner);
    a->setObjectName(QStringLiteral("EditName"));
    auto *b = new QWidget(&owner);
    b->setObjectName(QStringLiteral("BtnSave"));
    // The result is a position in children(), and the name is matched without regard to case. A
    // missing name or a null owner gives -1.
    QCOMPARE(ComponentIndexByName(&owner, QStringLiteral("btnsave")), owner.children().indexOf(b));
    QCOMPARE(ComponentIndexByName(&owner, QStringLiteral("Nothing")), -1);
    QCOMPARE(ComponentIndexByName(nullptr, QStringLiteral("BtnSave")), -1);

    QWidget form;
    form.setObjectName(QStringLiteral("Stock_In"));
    QVERIFY(!form.isVisible());
    // The form itself is never passed; it has to be found by its object name. An empty or unknown
    // name must leave it hidden, while a match in any case shows it.
    BringFormToFront(QString());
    QVERIFY(!form.isVisible());
    BringFormToFront(QStringLiteral("No_Such_Form"));
    QVERIFY(!form.isVisible());
    BringFormToFront(QStringLiteral("stock_in"));
    QVERIFY(form.isVisible());
}

void tst_clientroutines::fileDialogs()
{
    test::TestHome home;
    // Created empty so that the name chosen in the open dialog exists on disk.
    QFile existing(home.file(QStringLiteral("rows.csv")));
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.close();

    QString name = QStringLiteral("old");
    answerFileDialog(existing.fileName());
    QVERIFY(SelectOpenFile(name, QStringLiteral("csv"), QStringLiteral("CSV files|*.csv")));
    QCOMPARE(name, existing.fileName());

    answerFileDialog(QString());
    QVERIFY(!SelectOpenFile(name, QStringLiteral("csv"), QString()));
    // Cancelling clears the name; the file chosen before does not stay in it.
    QCOMPARE(name, QString());

    // The default extension is added to a name typed without one.
    answerFileDialog(home.file(QStringLiteral("report")));
    // The extension is given with its dot here and without one above; the result must hold a
    // single dot.
    QVERIFY(SelectSaveFile(name, QStringLiteral(".pdf"), QStringLiteral("PDF (*.pdf)|*.pdf")));
    QCOMPARE(name, home.file(QStringLiteral("report.pdf")));
}

void tst_clientroutines::fileDialogFilter()
{
    // Each description and pattern pair becomes one Qt filter, joined by two semicolons. The
    // pattern is added in brackets only if the description lacks it: the text entry stays as it
    // is, while All becomes All (*.*).
    QCOMPARE(FileDialogFilter(QStringLiteral("Text files (*.txt)|*.txt|All|*.*")),
             QStringLiteral("Text files (*.txt);;All (*.*)"));
    // Qt separates patterns with spaces, so the semicolon inside the pair is replaced.
    QCOMPARE(FileDialogFilter(QStringLiteral("Pictures|*.png;*.jpg")),
             QStringLiteral("Pictures (*.png *.jpg)"));
    // Text without a bar has no pattern part and passes through unchanged.
    QCOMPARE(FileDialogFilter(QStringLiteral("Images (*.png)")), QStringLiteral("Images (*.png)"));
}

} // namespace clientroutines_test

NV_TEST_MAIN(clientroutines_test::tst_clientroutines)
#include "tst_clientroutines.moc"
