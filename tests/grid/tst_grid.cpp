// The data grid over a real client data set: languages, record numbers, footer totals, saved
// column widths, colours, check-box and memo columns, truncation marks, screenshots.
#include "library/components/core/Exceptions.h"
#include "library/components/core/IniFile.h"
#include "library/components/core/ProgramPaths.h"
#include "library/components/core/Prompt.h"
#include "library/components/grid/DbGrid.h"
#include "library/components/grid/GridFooter.h"
#include "platform/core/NumberFormat.h"
#include "library/generations/data/grid/N52Grids.h"
#include "tests/grid/GridFixture.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/TestMain.h"
#include "tests/ui/UiTestSupport.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

namespace grid_test {

using namespace norvane::test;
using namespace n47;

namespace {

// A form with a grid bound to Name_a/Name_e and Price, and a footer under it.
struct GridForm {
    // Members are destroyed in reverse order: the data source, then the data set, then the form,
    // which deletes the grid and footer as its children. The grid is therefore still alive while
    // its data goes away.
    QWidget form;
    Tk47dbGrid *grid;
    Tk47dbGridFooter *footer;
    DataSet ds;
    DataSource src{&ds};

    // With withFooter false the footer widget is still created and laid out, but the grid is not
    // told of it and the price column gets no total.
    explicit GridForm(int rows = 4, bool withFooter = true, bool saveLayout = false)
    {
        form.setObjectName(QStringLiteral("FormItems"));
        auto *lay = new QVBoxLayout(&form);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->setSpacing(0);
        grid = new Tk47dbGrid(&form);
        grid->setObjectName(QStringLiteral("Grid1"));
        footer = new Tk47dbGridFooter(&form);
        lay->addWidget(grid);
        lay->addWidget(footer);
        form.resize(520, 260);

        Tk47Column *name = grid->Columns().Add();
        name->_BiDiField()->SetFieldName_a(QStringLiteral("Name_a"));
        name->_BiDiField()->SetFieldName_e(QStringLiteral("Name_e"));
        name->Title()->SetCaption_a(QStringLiteral("الاسم"));
        name->Title()->SetCaption_e(QStringLiteral("Name"));
        name->SetWidth(160);
        Tk47Column *price = grid->Columns().Add();
        // Price, Active and Notes name the same field for both languages, so a switch changes
        // their captions but not their data. Only the first column changes its field as well.
        price->_BiDiField()->SetFieldName_a(QStringLiteral("Price"));
        price->_BiDiField()->SetFieldName_e(QStringLiteral("Price"));
        price->_BiDiField()->SetAlign_a(Qt::AlignRight);
        price->_BiDiField()->SetAlign_e(Qt::AlignRight);
        price->Title()->SetCaption_a(QStringLiteral("السعر"));
        price->Title()->SetCaption_e(QStringLiteral("Price"));
        price->SetWidth(110);
        Tk47Column *active = grid->Columns().Add();
        active->_BiDiField()->SetFieldName_e(QStringLiteral("Active"));
        active->_BiDiField()->SetFieldName_a(QStringLiteral("Active"));
        active->Title()->SetCaption_a(QStringLiteral("فعال"));
        active->Title()->SetCaption_e(QStringLiteral("Active"));
        active->SetWidth(60);
        Tk47Column *notes = grid->Columns().Add();
        notes->_BiDiField()->SetFieldName_e(QStringLiteral("Notes"));
        notes->_BiDiField()->SetFieldName_a(QStringLiteral("Notes"));
        notes->Title()->SetCaption_a(QStringLiteral("ملاحظات"));
        // The semicolon parts the title into two lines: the header gives "Notes", a line break and
        // "(memo)".
        notes->Title()->SetCaption_e(QStringLiteral("Notes;(memo)"));
        notes->SetWidth(120);

        grid->Set_ViewRecordNo(true);
        // This has to be set before the packet is loaded, because saved widths are read when the
        // data set opens.
        grid->Set_SaveLayout(saveLayout);
        if (withFooter)
            grid->Set_Footer(footer);
        grid->SetDataSource(&src);
        // Loading opens the data set and brings its fields. The display format below is set on a
        // field, so it has to come after this.
        ds.loadPacket(gridItemsPacket(rows));
        ds.fieldByName(u"Price")->setDisplayFormat(QStringLiteral("#,##0.00"));
        // A total is accepted only for a numeric field and with a footer attached, so this comes
        // after both the footer and the data are in place.
        if (withFooter)
            price->Set_TotalValue(true);
        footer->CalcColumnsTotal();
    }
    // Takes a data column as Columns() counts them and turns it into the model's column, which
    // also counts the record number column. An argument of -1 gives the title of the record number
    // column itself.
    QString header(int dataColumn) const
    {
        return grid->GridModel()
            ->headerData(grid->ModelColumn(dataColumn), Qt::Horizontal, Qt::DisplayRole)
            .toString();
    }
};

} // namespace

// Qt Test calls initTestCase once and init before each test function and each of its data rows.
// The tests share the captured prompts and the global reading direction, and init resets both; the
// home directory and its configuration file last for the whole run.
class TestGrid : public QObject
{
    Q_OBJECT
    const ScopedGlobal<bool> m_direction{n47::IsRightToLeft, n47::SetRightToLeft, false};
    TestHome m_home;

private slots:
    void initTestCase()
    {
        initUiTest(m_home);
        // From here on prompts are collected in m_prompts, where tests check that one was raised
        // or that none was.
        capturePrompts(m_prompts);
    }
    void init()
    {
        m_prompts.clear();
        // Grids built in a test start left to right, whatever direction the test before it left
        // behind.
        m_direction.set(false);
    }

    void languageSwitchBindsArabicFieldsAndCaptions()
    {
        GridForm f;
        QCOMPARE(f.grid->Columns()[0]->FieldName(), QStringLiteral("Name_e"));
        QCOMPARE(f.header(-1), QStringLiteral("No."));
        QCOMPARE(f.header(0), QStringLiteral("Name"));
        QCOMPARE(f.grid->CellText(0, 0), QStringLiteral("Apple"));

        // Only the form's direction changes. Qt passes it on to the child widgets, and the grid
        // rebinds its fields and captions from that without the data being loaded again.
        f.form.setLayoutDirection(Qt::RightToLeft);
        QCOMPARE(f.grid->Columns()[0]->FieldName(), QStringLiteral("Name_a"));
        QCOMPARE(f.header(-1), QStringLiteral("م"));
        QCOMPARE(f.header(0), QStringLiteral("الاسم"));
        QCOMPARE(f.grid->CellText(0, 0), QStringLiteral("تفاح"));
        QCOMPARE(f.grid->Columns()[1]->Alignment(), Qt::AlignRight);

        // Going back checks that the switch loses nothing: the English field and caption must
        // still be stored after the Arabic ones were shown.
        f.form.setLayoutDirection(Qt::LeftToRight);
        QCOMPARE(f.grid->Columns()[0]->FieldName(), QStringLiteral("Name_e"));
        QCOMPARE(f.header(0), QStringLiteral("Name"));
        // A title of two pieces shows on two lines.
        QCOMPARE(f.header(3), QStringLiteral("Notes\n(memo)"));
    }

    void emptyCaptionKeepsThePreviousOne()
    {
        GridForm f;
        Tk47Column *c = f.grid->Columns().Add();
        c->Title()->SetCaption_a(QStringLiteral("كمية"));
        c->Title()->SetCaption_e(QStringLiteral("Qty"));
        // This leaves the English caption empty while the Arabic one stays "كمية", which sets up
        // the case where a switch finds nothing to show.
        c->Title()->StoreCaption_e(QString());
        f.form.setLayoutDirection(Qt::RightToLeft);
        QCOMPARE(c->Title()->Caption(), QStringLiteral("كمية"));
        f.form.setLayoutDirection(Qt::LeftToRight);
        // Back in English the stored caption is empty, so the one last shown stays instead of the
        // title going blank.
        QCOMPARE(c->Title()->Caption(), QStringLiteral("كمية"));
        // Setting the Arabic field fills an empty Arabic caption without showing it.
        Tk47Column *d = f.grid->Columns().Add();
        d->_BiDiField()->SetFieldName_a(QStringLiteral("Name_a"));
        QCOMPARE(d->Title()->Caption_a(), QStringLiteral("Name_a"));
        QCOMPARE(d->Title()->Caption(), QString());
    }

    void footerTotalsKeepTheCurrentRecord()
    {
        GridForm f;
        QCOMPARE(f.footer->Label(1)->text(), QStringLiteral("1,234.50"));
        f.ds.setRecNo(3);
        // A change of another record's price recomputes; the cursor stays on record 3.
        f.ds.setRecNo(2);
        f.ds.edit();
        // The other three prices come to 1034.4999, so 1200.0001 makes the sum exactly 2234.5. A
        // sum that lost the fourth decimal place would miss the exact comparison further down.
        f.ds.fieldByName(u"Price")->setAsCurrency(Currency::fromString(u"1200.0001"));
        // The total follows posted values: an edit in progress leaves the label as it was until
        // post.
        QCOMPARE(f.footer->Label(1)->text(), QStringLiteral("1,234.50")); // still editing
        f.ds.post();
        QCOMPARE(f.footer->Label(1)->text(), QStringLiteral("2,234.50"));
        QCOMPARE(f.ds.recNo(), 2);
        // Grid rows count from 0 and record numbers from 1, so record 2 is row 1.
        QCOMPARE(f.grid->currentIndex().row(), 1);
        f.ds.setRecNo(3);
        // Summing covers every record, yet the current one must be the same afterwards.
        f.footer->CalcColumnsTotal();
        QCOMPARE(f.ds.recNo(), 3);
        // Without a display format: the plain conversion.
        f.ds.fieldByName(u"Price")->setDisplayFormat(QString());
        // The label is built when the totals are calculated, so the new format needs this call
        // before the text is compared.
        f.footer->CalcColumnsTotal();
        QCOMPARE(f.footer->Label(1)->text(), QStringLiteral("2234.5"));
        QCOMPARE(f.grid->CalcColumnSum(1), norvane::Currency::fromString(u"2234.5"));
        // A text column adds up to zero and raises no error.
        QCOMPARE(f.grid->CalcColumnSum(0), norvane::Currency());
    }

    void footerOfAnEmptySetShowsZero()
    {
        GridForm f(0);
        // With no records the sum is zero and still goes through the display format, so the label
        // reads "0.00" and is not blank.
        QCOMPARE(f.footer->Label(1)->text(), QStringLiteral("0.00"));
    }

    void totalRefusedForText()
    {
        GridForm f;
        // The refusal has three parts, each checked: EAbort is thrown, the flag stays false and
        // the user is told which field types are allowed.
        QVERIFY_THROWS_EXCEPTION(n47::EAbort, f.grid->Columns()[0]->Set_TotalValue(true));
        QVERIFY(!f.grid->Columns()[0]->_TotalValue());
        QVERIFY(m_prompts.last().startsWith(QStringLiteral("Only the following field types")));
        // Without a footer a numeric column silently stays without a total.
        GridForm g(4, false);
        g.grid->Columns()[1]->Set_TotalValue(true);
        QVERIFY(!g.grid->Columns()[1]->_TotalValue());
    }

    void columnWidthsSavedAndRestored()
    {
        {
            // The inner block destroys this form before the file is read and before a second grid
            // of the same name opens.
            GridForm f;
            f.form.show();
            // The width is set on the view, as dragging a header would do, and not through the
            // column object. Saving must pick it up all the same.
            f.grid->setColumnWidth(f.grid->ModelColumn(0), 201);
            f.grid->setColumnWidth(f.grid->ModelColumn(1), 99);
            f.grid->Columns()[3]->SetVisible(false);
            // Saving is turned on only now, after the data set has opened, so this form reads no
            // stored widths and the values in the file are its own.
            f.grid->Set_SaveLayout(true);
            f.ds.close(); // the link goes inactive: the widths are written
        }
        const IniFile ini(ConfigFile());
        // The section is the object name of the form and that of the grid joined by a point, so
        // two grids share saved widths if both names match.
        const QString section = QStringLiteral("FormItems.Grid1");
        QCOMPARE(ini.readInteger(section, QStringLiteral("Column_0")), 201);
        QCOMPARE(ini.readInteger(section, QStringLiteral("Column_1")), 99);
        // The keys count data columns, leaving out the record number column. This column was not
        // touched, so the 60 from the fixture is written.
        QCOMPARE(ini.readInteger(section, QStringLiteral("Column_2")), 60);
        // A hidden column is stored as -1 in place of a width.
        QCOMPARE(ini.readInteger(section, QStringLiteral("Column_3")), -1);

        GridForm g(4, false, true); // the widths are read when the data set opens
        QCOMPARE(g.grid->LayoutSectionName(), section);
        QCOMPARE(g.grid->Columns()[0]->Width(), 201);
        QCOMPARE(g.grid->columnWidth(g.grid->ModelColumn(0)), 201);
        QCOMPARE(g.grid->Columns()[1]->Width(), 99);
        QCOMPARE(g.grid->Columns()[3]->Width(), 120); // -1 is ignored
    }

    // Shared columns fill the free width: one whose share falls below its room for a short
    // text takes that room and the other shares what is left, so that a grid wide enough for
    // every column's room shows them all without scrolling sideways.
    void sharedColumnsFillTheFreeWidth_data()
    {
        QTest::addColumn<int>("nameWeight");
        QTest::addColumn<int>("notesWeight");
        QTest::addColumn<int>("spare"); // pixels beyond every column's room
        // The display widths act as weights. At 40 to 2 the notes column's part of the free width
        // is too small for it, so it takes its room and the name column gets the rest.
        QTest::newRow("one share below its room") << 40 << 2 << 30;
        QTest::newRow("both shares above their room") << 20 << 20 << 400;
        // With nothing to spare the two checks at the end meet: each column must be at least its
        // room and both together at most their rooms, so each must get exactly its room.
        QTest::newRow("exactly the room") << 40 << 2 << 0;
    }
    void sharedColumnsFillTheFreeWidth()
    {
        QFETCH(int, nameWeight);
        QFETCH(int, notesWeight);
        QFETCH(int, spare);
        GridForm f(4, false);
        f.ds.fieldByName(u"Name_e")->setDisplayWidth(nameWeight);
        f.ds.fieldByName(u"Notes")->setDisplayWidth(notesWeight);
        // Without the record number column the grid shows just the four columns, which is where
        // the first 4 in the viewport sum comes from.
        f.grid->Set_ViewRecordNo(false);
        f.grid->Columns()[0]->Set_AutoSize(true);
        f.grid->Columns()[3]->Set_AutoSize(true);
        f.form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.form));
        // The form is resized by the difference between the present and the wanted viewport, so
        // frame and margins need not be known. The wait is needed because the new size may arrive
        // later through events; false means the width was not reached in time.
        const auto setViewport = [&f](int viewport) {
            f.form.resize(f.form.width() - f.grid->viewport()->width() + viewport,
                          f.form.height());
            return QTest::qWaitFor([&] { return f.grid->viewport()->width() == viewport; });
        };
        // Squeezed, every shared column takes its room.
        setViewport(1);
        f.grid->SetupColumnsWidths();
        // The rooms are measured and not written as numbers, since they depend on the font in use.
        const int nameRoom = f.grid->columnWidth(f.grid->ModelColumn(0));
        const int notesRoom = f.grid->columnWidth(f.grid->ModelColumn(3));
        const int fixed = f.grid->columnWidth(f.grid->ModelColumn(1))
                          + f.grid->columnWidth(f.grid->ModelColumn(2));
        // The grid keeps a pixel per column line and four more.
        const int viewport = fixed + nameRoom + notesRoom + 4 + 4 + spare;
        QVERIFY(setViewport(viewport));
        f.grid->SetupColumnsWidths();
        const int name = f.grid->columnWidth(f.grid->ModelColumn(0));
        const int notes = f.grid->columnWidth(f.grid->ModelColumn(3));
        QVERIFY2(name >= nameRoom && notes >= notesRoom,
                 qPrintable(QStringLiteral("%1 %2").arg(name).arg(notes)));
        // Subtracting the same 4 + 4 leaves what the columns may fill. One pixel more would bring
        // up sideways scrolling.
        QVERIFY2(fixed + name + notes <= viewport - 4 - 4,
                 qPrintable(QStringLiteral("%1 + %2 + %3 in %4")
                                .arg(fixed)
                                .arg(name)
                                .arg(notes)
                                .arg(viewport)));
    }

    // A grid whose titles may take two lines keeps them on one while its columns fit so, and
    // breaks the title that gives back the most width at a blank once they do not: every column
    // then shows without scrolling sideways, the shared one at its least width or wider.
    void longTitlesTakeTwoLinesWhenShortOfWidth_data()
    {
        QTest::addColumn<int>("shortBy"); // pixels below what one-line titles need
        QTest::addColumn<bool>("twoLines");
        // The two rows lie on either side of the limit: at 0 the one-line titles just fit, and a
        // single pixel less must already break the long one.
        QTest::newRow("room for one line") << 0 << false;
        QTest::newRow("a pixel short") << 1 << true;
    }
    void longTitlesTakeTwoLinesWhenShortOfWidth()
    {
        QFETCH(int, shortBy);
        QFETCH(bool, twoLines);
        GridForm f(4, false);
        f.grid->Set_ViewRecordNo(false);
        Tk47Column *price = f.grid->Columns()[1];
        price->Title()->SetCaption_e(QStringLiteral("Total price with tax"));
        price->SetWidth(40);
        // The fixture's notes title already has two lines. A one-word title makes the first header
        // height that of one line and leaves the price title as the only one with a blank to break
        // at.
        f.grid->Columns()[3]->Title()->SetCaption_e(QStringLiteral("Notes"));
        f.grid->Columns()[0]->Set_AutoSize(true);
        // This least width is the 80 in the viewport sum below: the shared column gives way down
        // to it before a title has to break.
        f.grid->Columns()[0]->Set_LeastWidth(80);
        f.grid->SetTitlesWrapToFit(true);
        f.form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.form));
        const auto setViewport = [&f](int viewport) {
            f.form.resize(f.form.width() - f.grid->viewport()->width() + viewport,
                          f.form.height());
            return QTest::qWaitFor([&] { return f.grid->viewport()->width() == viewport; });
        };
        const auto width = [&f](int column) {
            return f.grid->columnWidth(f.grid->ModelColumn(column));
        };
        // A viewport this wide has room to spare, so the widths and header height measured next
        // are those of one-line titles.
        QVERIFY(setViewport(1000));
        QCOMPARE(f.header(1), QStringLiteral("Total price with tax"));
        const int oneLine = width(1);
        const int oneLineHeader = f.grid->horizontalHeader()->height();
        const int others = width(2) + width(3);
        // A pixel per column line and four more.
        QVERIFY(setViewport(80 + oneLine + others + 4 + 4 - shortBy));
        QCOMPARE(f.header(1).contains(u'\n'), twoLines);
        if (twoLines) {
            // Of the three blanks the middle one gives the narrowest title: its longer line has 11
            // characters, against 14 when breaking after "Total" and 16 when breaking after
            // "with".
            QCOMPARE(f.header(1), QStringLiteral("Total price\nwith tax"));
            // The header height, like the scroll range below, may settle only after further
            // events, so both are polled and not compared once.
            QTRY_VERIFY(f.grid->horizontalHeader()->height() > oneLineHeader);
        }
        QVERIFY(width(0) >= 80);
        QVERIFY2(width(0) + width(1) + width(2) + width(3) <= f.grid->viewport()->width() - 8,
                 qPrintable(QStringLiteral("%1 + %2 + %3 in %4")
                                .arg(width(0))
                                .arg(width(1))
                                .arg(others)
                                .arg(f.grid->viewport()->width())));
        QTRY_COMPARE(f.grid->horizontalScrollBar()->maximum(), 0);
    }

    void stripesAndCellColours()
    {
        GridForm f;
        // Colours are asked from the model through the background role, so the form need not be
        // shown or painted.
        auto bg = [&](int row, int col) {
            return f.grid->GridModel()
                ->data(f.grid->GridModel()->index(row, f.grid->ModelColumn(col)),
                       Qt::BackgroundRole)
                .value<QColor>();
        };
        QCOMPARE(bg(0, 0), QColor(255, 255, 255));
        QCOMPARE(bg(0, 1), QColor(236, 232, 224));
        f.grid->Set_RowBiColor(true);
        QCOMPARE(bg(0, 0), QColor(239, 239, 239)); // record 1 is darker by 16
        QCOMPARE(bg(1, 0), QColor(255, 255, 255));
        // The stripe darkens the column's own colour and does not replace it: 236, 232, 224 less
        // 16 each gives 220, 216, 208.
        QCOMPARE(bg(0, 1), QColor(220, 216, 208));
        QList<int> columns;
        f.grid->_OnCellColor = [&](Tk47CustomDBGrid *, int col, TColor &, TColor &cell) {
            columns << col;
            // The lowest byte of a TColor is red, the reverse of the usual RGB notation, so
            // 0x0000FF arrives as QColor(255, 0, 0).
            cell = 0x0000FF; // red
        };
        QCOMPARE(bg(1, 1), QColor(255, 0, 0));
        // The handler is given the data column, without the record number column, and is called
        // once for one request.
        QCOMPARE(columns, QList<int>{1});
        f.grid->setEnabled(false);
        // The handler is still set, but a disabled grid shows the column's own colour. Record 2 is
        // not a striped one, so nothing is taken off.
        QCOMPARE(bg(1, 1), QColor(236, 232, 224));
    }

    void checkBoxAndMemoColumns()
    {
        GridForm f;
        auto *m = f.grid->GridModel();
        const QModelIndex active = m->index(1, f.grid->ModelColumn(2));
        QCOMPARE(m->data(active, Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        QVERIFY(m->flags(active) & Qt::ItemIsUserCheckable);
        // Ticking the box in row 1 moves the data set to record 2 and puts it into edit. The
        // change is not posted until post is called.
        QVERIFY(m->setData(active, Qt::Checked, Qt::CheckStateRole));
        QCOMPARE(f.ds.state(), DataSetState::Edit);
        QCOMPARE(f.ds.recNo(), 2);
        f.ds.post();
        QCOMPARE(m->data(active, Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QCOMPARE(f.grid->CellText(0, 3), QStringLiteral("first line\nsecond"));
        // Typing into a price cell edits through the field's text.
        QVERIFY(
            m->setData(m->index(2, f.grid->ModelColumn(1)), QStringLiteral("12.5"), Qt::EditRole));
        f.ds.post();
        // The typed cell was in row 2, so this also shows that the data set moved to record 3
        // before the value was written.
        QCOMPARE(f.ds.fieldByName(u"Price")->asCurrency(), Currency::fromString(u"12.5"));
        QVERIFY(
            !m->setData(m->index(2, f.grid->ModelColumn(1)), QStringLiteral("abc"), Qt::EditRole));
        // Text that is no number is refused with a prompt, and setData returns false.
        QVERIFY(!m_prompts.isEmpty());
        f.ds.cancel();
    }

    void insertedRecordShowsAndIsCurrent()
    {
        GridForm f;
        f.ds.setRecNo(2);
        f.ds.append();
        // The new record shows as a fifth row before it is posted, and the cursor leaves record 2
        // for it.
        QCOMPARE(f.grid->GridModel()->rowCount(), 5);
        QCOMPARE(f.grid->currentIndex().row(), 4);
        QCOMPARE(f.grid->RecordNoOf(4), 5);
        f.ds.fieldByName(u"Name_e")->setAsString(QStringLiteral("Fig"));
        QCOMPARE(f.grid->CellText(4, 0), QStringLiteral("Fig"));
        // Cancelling an insert removes the whole row, not just the typed name.
        f.ds.cancel();
        QCOMPARE(f.grid->GridModel()->rowCount(), 4);
        // Selecting a row in the grid moves the data set.
        f.grid->setCurrentIndex(f.grid->GridModel()->index(3, 1));
        QCOMPARE(f.ds.recNo(), 4);
    }

    // With whole-row selection the record the data set moves to is selected as a whole row.
    void rowSelectFollowsTheRecord()
    {
        GridForm f;
        // The option is added to those already set; assigning dgRowSelect alone would clear the
        // others.
        f.grid->SetOptions(f.grid->Options() | dgRowSelect);
        f.ds.setRecNo(3);
        QCOMPARE(f.grid->currentIndex().row(), 2);
        QVERIFY(f.grid->selectionModel()->isRowSelected(2, QModelIndex()));
        QVERIFY(!f.grid->selectionModel()->isRowSelected(0, QModelIndex()));
    }

    void movingOffAFailingRecordKeepsIt()
    {
        GridForm f;
        f.ds.fieldByName(u"Name_e")->setRequired(true);
        f.ds.setRecNo(1);
        f.ds.edit();
        f.ds.fieldByName(u"Name_e")->clear();
        // Leaving the row has to post the edited record first. The required name is empty, so the
        // post fails and the move is undone.
        f.grid->setCurrentIndex(f.grid->GridModel()->index(2, 1));
        QCOMPARE(f.ds.state(), DataSetState::Edit);
        QCOMPARE(f.ds.recNo(), 1);
        // The grid must return to row 0 by itself, or it would mark one record while the data set
        // edits another.
        QCOMPARE(f.grid->currentIndex().row(), 0);
        QVERIFY(!m_prompts.isEmpty());
        f.ds.cancel();
    }

    // Enter in an open cell editor commits the typed name at once and moves as Enter does
    // without an editor: to the next column, or from the last shown one to the next row, which
    // posts the record.
    void enterInCellEditor_data()
    {
        QTest::addColumn<bool>("nameLast"); // the columns after the name hidden
        // Row and column are where the cursor should be after Enter, with the column counted among
        // the data columns.
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("state");
        QTest::newRow("next column") << false << 0 << 1 << int(DataSetState::Edit);
        QTest::newRow("last column to the next row")
            << true << 1 << 0 << int(DataSetState::Browse);
    }
    void enterInCellEditor()
    {
        QFETCH(bool, nameLast);
        GridForm f;
        if (nameLast) {
            // Hiding the data columns 1 to 3 makes the name the last one shown, so Enter has
            // nowhere to go but the next row.
            for (int c = 1; c < 4; ++c)
                f.grid->setColumnHidden(f.grid->ModelColumn(c), true);
        }
        f.form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.form));
        // Keyboard focus goes only to widgets of the active window; without this the editor might
        // not be found as the focus widget.
        QApplication::setActiveWindow(&f.form);
        const QModelIndex name = f.grid->GridModel()->index(0, f.grid->ModelColumn(0));
        f.grid->setFocus();
        f.grid->setCurrentIndex(name);
        f.grid->edit(name);
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(editor);
        // Selecting the old text makes the typing replace it; otherwise "Pear" would be added to
        // the present name.
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("Pear"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTEST(f.grid->currentIndex().row(), "row");
        // DataColumn undoes ModelColumn, so the expected number does not depend on the record
        // number column.
        QTEST(f.grid->DataColumn(f.grid->currentIndex().column()), "column");
        QTEST(int(f.ds.state()), "state");
        // In the second case the cursor is already on record 2, so it goes back to read the name
        // that was typed.
        f.ds.setRecNo(1);
        QCOMPARE(f.ds.fieldByName(u"Name_e")->asString(), QStringLiteral("Pear"));
        QCOMPARE(m_prompts, QStringList());
        f.ds.cancel();
    }

    void truncationMarks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("numeric");
        QTest::addColumn<int>("chars"); // width in average characters
        QTest::addColumn<QString>("expected");
        QTest::newRow("fits") << "abc" << false << 10 << "abc";
        // A whole number that does not fit becomes one # for each of its digits, since a shortened
        // number could be read as a smaller one.
        QTest::newRow("digits") << "1234567890" << true << 4 << "##########";
        QTest::newRow("digits-as-text") << "1234567890" << false << 6 << "...";
        // A numeric text with a decimal point is shortened with dots like ordinary text, not
        // replaced by #.
        QTest::newRow("number-with-point") << "1234.5678" << true << 4 << "...";
    }
    void truncationMarks()
    {
        QFETCH(QString, text);
        QFETCH(bool, numeric);
        QFETCH(int, chars);
        QFETCH(QString, expected);
        // In a fixed-width font every character is as wide as the 0, so the width in characters
        // can be multiplied out directly.
        const QFontMetrics fm(QFont(QStringLiteral("DejaVu Sans Mono"), 10));
        const QString out = Tk47CustomDBGrid::TruncatedText(
            text, fm, chars * fm.horizontalAdvance(u'0'), numeric, Qt::AlignLeft);
        // Here "..." is not the full expected text but stands for any shortened one. The checks
        // ask for the dots, at least one character before them, and that what remains is the
        // beginning of the original.
        if (expected == u"...") {
            QVERIFY(out.endsWith(expected));
            QVERIFY(out.size() > 3);
            QVERIFY(text.startsWith(out.chopped(3)));
        } else {
            QCOMPARE(out, expected);
        }
    }

    void numberFormats_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("expected");
        QTest::newRow("thousands") << "1234.5"
                                   << "#,##0.00"
                                   << "1,234.50";
        // A half is rounded away from zero: .005 becomes .01 on a negative number, and "whole"
        // below turns 12.5 into 13, where rounding to even would give 12.
        QTest::newRow("millions") << "-1234567.005"
                                  << "#,##0.00"
                                  << "-1,234,567.01";
        QTest::newRow("zero") << "0"
                              << "#,##0.00"
                              << "0.00";
        // A # place after the point is left out when it has no digit to show, so the result is
        // 12.5 and not 12.50.
        QTest::newRow("optional") << "12.5"
                                  << "0.##"
                                  << "12.5";
        QTest::newRow("whole") << "12.5"
                               << "#,##0"
                               << "13";
        QTest::newRow("literal") << "7"
                                 << "0.000 SR"
                                 << "7.000 SR";
        QTest::newRow("plain") << "1234.5"
                               << ""
                               << "1234.5";
        QTest::newRow("date") << "20240310"
                              << "####-##-##"
                              << "2024-03-10";
        // Digits fill the pattern from the right: 10 goes last, then 3. No digits are left for the
        // first group, so its dash is dropped too.
        QTest::newRow("short date") << "310"
                                    << "####-##-##"
                                    << "3-10";
        // Unlike #, a 0 place is always filled, so 5 becomes 00-05 and the dash stays.
        QTest::newRow("zero places") << "5"
                                     << "00-00"
                                     << "00-05";
    }
    void numberFormats()
    {
        QFETCH(QString, value);
        QFETCH(QString, format);
        QFETCH(QString, expected);
        QCOMPARE(FormatNumber(Currency::fromString(value), format), expected);
    }

    // An integer column named as a date shows as the program writes dates, no date blank, in
    // whatever grid shows it; a number that is no date keeps its digits.
    void integerDatesShowAsDates()
    {
        QWidget form;
        auto *grid = new Tk47dbGrid(&form);
        DataSet ds;
        DataSource src{&ds};
        // The names carry "date" at the end and at the front, with either case of the first
        // letter. Batch_id has none and serves as the counterexample.
        for (const char *name : {"Trans_date", "Exp_date", "Date_out", "Batch_id"}) {
            ds.addField(FieldType::Int32, QString::fromLatin1(name));
            Tk47Column *c = grid->Columns().Add();
            c->_BiDiField()->SetFieldName_a(QString::fromLatin1(name));
            c->_BiDiField()->SetFieldName_e(QString::fromLatin1(name));
        }
        ds.createDataSet();
        ds.append();
        ds.fieldByName(u"Trans_date")->setAsInteger(20240115);
        ds.fieldByName(u"Exp_date")->setAsInteger(0);
        ds.fieldByName(u"Date_out")->setAsInteger(20240110);
        // This is the same number as in Date_out, so the different text below can come only from
        // the column's name.
        ds.fieldByName(u"Batch_id")->setAsInteger(20240110);
        ds.post();
        grid->SetDataSource(&src);
        QCOMPARE(grid->CellText(0, 0), QStringLiteral("15-01-2024"));
        // Zero stands for no date and shows as an empty cell.
        QCOMPARE(grid->CellText(0, 1), QString());
        QCOMPARE(grid->CellText(0, 2), QStringLiteral("10-01-2024"));
        QCOMPARE(grid->CellText(0, 3), QStringLiteral("20240110"));
    }

    void generationAdapters()
    {
        Tk52DBGrid n52;
        TsDBGridMod skinned;
        QVERIFY(!n52._TruncationMarks());
        QVERIFY(skinned._TruncationMarks());
        DataSet ds;
        DataSource src(&ds);
        // No columns are added by hand here, so loading the packet has to create them from the
        // data set's fields.
        skinned.SetDataSource(&src);
        ds.loadPacket(gridItemsPacket());
        QCOMPARE(skinned.Columns().Count(), 6); // default columns of the visible fields
        QCOMPARE(skinned.CellText(0, 2), QStringLiteral("Apple"));
    }

    void screenshotsInBothLanguages()
    {
        for (bool rtl : {false, true}) {
            GridForm f(12);
            f.grid->Set_RowBiColor(true);
            f.form.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
            f.form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&f.form));
            f.ds.setRecNo(3);
            // The footer is brought up to date directly, before the picture is taken and the
            // label's place is measured.
            f.footer->DoPaint();
            const QImage img = f.form.grab().toImage();
            const QString file =
                screenshotDir()
                + (rtl ? QStringLiteral("/grid_ar.png") : QStringLiteral("/grid_en.png"));
            QVERIFY(img.save(file));
            // The footer's total stands under the price column on both sides.
            const QLabel *total = f.footer->Label(1);
            // Both left edges are mapped into the form's coordinates, since the column position is
            // relative to the viewport and the label's to its own parent. Only then can they be
            // compared, with 4 pixels allowed between them.
            const int colX =
                f.grid->viewport()
                    ->mapTo(&f.form,
                            QPoint(f.grid->columnViewportPosition(f.grid->ModelColumn(1)), 0))
                    .x();
            const int labelX = total->mapTo(&f.form, QPoint(0, 0)).x();
            QVERIFY2(qAbs(labelX - colX) <= 4,
                     qPrintable(QStringLiteral("%1 %2").arg(labelX).arg(colX)));
        }
    }

private:
    // Filled by the capture set up in initTestCase and emptied before each test, so a test sees
    // only its own prompts.
    QStringList m_prompts;
};

} // namespace grid_test

// The moc file is included below because the class with Q_OBJECT is defined in this source file
// and not in a header.
NV_TEST_MAIN(grid_test::TestGrid)
#include "tst_grid.moc"
