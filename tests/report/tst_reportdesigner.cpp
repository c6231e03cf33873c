// The designer on the sample label: bounds in millimetres saved as units, undo and redo, fields
// and variables inserted as texts, expressions refused while typed, objects and bands of every
// kind, the names a template uses when opened without data, preview with the bound rows, and
// saves only to the file the template came from; every page of a template, bands dragged into
// order, the fill and font pickers. Screenshots in both languages.
#include "ReportFixture.h"

#include "platform/report/Units.h"
#include "platform/report/ui/DesignCanvas.h"
#include "platform/report/ui/DesignerModel.h"
#include "platform/report/ui/ReportDesigner.h"
#include "platform/ui/Prompt.h"
#include "tests/support/ReportSink.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

namespace reportdesigner_test {

using namespace norvane;
using namespace norvane::report;
using namespace reporttest;

// Drives the report designer end to end: Qt Test runs the private slots one by one, and each loads
// a Report from a file or bytes, then edits it through a DesignerModel or through a
// ReportDesigner, which has a model of its own. Edits land in the Report itself, so the checks
// read bounds, texts and band order back from it, and several tests load the saved file into a
// second Report. The Report is declared before the model and designer built on it, so it outlives
// them. Where a prompt is expected, a ScopedAnswerer is set up before the designer to answer and
// count it.
class tst_ReportDesigner : public QObject
{
    Q_OBJECT

private:
    // One folder shared by the tests for the life of the object, so each test picks its own base
    // name. It is deleted with its contents when the test object goes.
    QTemporaryDir m_dir;

    // A fresh copy of the sample label in the temporary folder.
    QString labelCopy(const QString &name)
    {
        const QString file = m_dir.filePath(name + QStringLiteral(".fr3"));
        // QFile::copy refuses to overwrite an existing file. A data-driven test calls this again
        // with the same name for each row, so the previous copy has to go first.
        QFile::remove(file);
        if (!QFile::copy(sourceDir() + QStringLiteral("/460.fr3"), file))
            return {};
        // The copy takes over the permissions of the source file, which may be read-only in a
        // source tree. Owner write access is set so that saving the template, and removing it on
        // the next call, can work.
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return file;
    }

    // A template of two pages: a label page, and a list page of three bands.
    QString twoPages(const QString &name)
    {
        // The second page differs from the first in size, band count and object names, so a check
        // can tell from any of these which page is shown or was edited. All names are unique
        // across the two pages, which lets findObject and findBand look them up without naming a
        // page.
        const QString file = m_dir.filePath(name + QStringLiteral(".fr3"));
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return {};
        out.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<report>
 <page name="Label" paperWidth="100" paperHeight="45">
  <band kind="MasterData" name="MasterData1" height="60" rowCount="1">
   <text name="OnFirst" left="10" top="10" width="100" height="20" text="First"/>
  </band>
 </page>
 <page name="List" paperWidth="210" paperHeight="297">
  <band kind="ReportTitle" name="Title2" height="40">
   <text name="OnSecond" left="10" top="10" width="200" height="20" text="Second"/>
  </band>
  <band kind="PageHeader" name="Header2" height="30"/>
  <band kind="PageFooter" name="Footer2" height="30"/>
 </page>
</report>
)");
        // The file is closed, and its buffered data written out, when the local QFile is destroyed
        // on return, so the caller can load it at once.
        return file;
    }

    // Lists the top-level bands in stored order, which is what a drag changes. A band held as the
    // child of another, such as a footer under a data band, is not in the list.
    static QStringList bandNames(const Page *page)
    {
        QStringList names;
        for (const auto &b : page->bands)
            names << b->name;
        return names;
    }

private slots:
    void boundsUndoAndSave()
    {
        const QString file = labelCopy(QStringLiteral("460"));
        Report r;
        QVERIFY(r.load(file));
        DesignerModel model(r);
        QVERIFY(model.select(QStringLiteral("Bar1")));
        // Bounds are stored in units while the property speaks millimetres, at roughly 3.78 units
        // to the millimetre: 87 units read as 23 mm after rounding.
        QCOMPARE(model.selectedObject()->bounds.left(), 87.0);
        QCOMPARE(qRound(model.property(QStringLiteral("left")).toDouble()), 23);

        // The value is given in millimetres and stored as whole units: 30 mm becomes 113. This
        // edit is the one still in place when the file is saved below.
        QVERIFY(model.setProperty(QStringLiteral("left"), 30));
        QCOMPARE(model.selectedObject()->bounds.left(), 113.0);
        QVERIFY(model.isModified());
        model.undo();
        QCOMPARE(r.findObject(QStringLiteral("Bar1"))->bounds.left(), 87.0);
        // Both sides are pointers, so this asks for more than equal bounds: after an undo the
        // selection must refer to the very object the report holds now.
        QCOMPARE(model.selectedObject(), r.findObject(QStringLiteral("Bar1")));
        model.redo();
        QCOMPARE(r.findObject(QStringLiteral("Bar1"))->bounds.left(), 113.0);

        // Arrow keys move by whole millimetres; the mouse snaps edges to them.
        QVERIFY(model.moveSelected(1, 0));
        QCOMPARE(model.selectedObject()->bounds.left(), double(mmToUnits(31)));
        model.undo();
        // The left edge at 30.4 mm goes down to 30 and the top at 11.6 mm goes up to 12. The undo
        // that follows takes the whole rectangle back as one step, leaving only the move to 113
        // units.
        QVERIFY(model.setSelectedBoundsMm(QRectF(30.4, 11.6, 72.2, 15.9)));
        QCOMPARE(model.selectedObject()->boundsMm().topLeft().toPoint(), QPoint(30, 12));
        model.undo();

        // Of the edits above only the move to 30 mm is still applied, so the file must come back
        // with left at 113 and the top at its old 45.
        QVERIFY2(model.save(), qPrintable(model.errorString()));
        QVERIFY(model.saved());
        Report back;
        QVERIFY(back.load(file));
        QCOMPARE(back.findObject(QStringLiteral("Bar1"))->bounds.left(), 113.0);
        QCOMPARE(back.findObject(QStringLiteral("Bar1"))->bounds.top(), 45.0);
    }

    // Each row is one property and a value it must refuse. Qt Test pairs this slot with
    // refusedEdits by the _data suffix and runs that test once per row, each time on a fresh copy
    // of the label.
    void refusedEdits_data()
    {
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("value");
        QTest::newRow("unclosed bracket") << "text"
                                          << "Item: [db.\"Item_id\"";
        QTest::newRow("bad expression") << "text"
                                        << "[1 +]";
        QTest::newRow("bad visible") << "visible"
                                     << "[(]";
        QTest::newRow("negative width") << "width"
                                        << "-4";
        QTest::newRow("not a number") << "left"
                                      << "abc";
        QTest::newRow("name in use") << "name"
                                     << "MSN";
        // The name here is a blank, not a zero-length string, so it is refused only if the check
        // looks past whitespace.
        QTest::newRow("empty name") << "name"
                                    << " ";
    }
    void refusedEdits()
    {
        QFETCH(QString, property);
        QFETCH(QString, value);
        Report r;
        QVERIFY(r.load(labelCopy(QStringLiteral("refused"))));
        DesignerModel model(r);
        QVERIFY(model.select(QStringLiteral("MName")));
        // The layout is serialised before the attempt and compared byte for byte afterwards, so a
        // refused edit that touched any written property, not just the one being set, would show.
        // The undo stack must stay empty too, or undo would offer a step that does nothing.
        const QByteArray before = r.layout().write();
        QVERIFY(!model.setProperty(property, value));
        QVERIFY(!model.errorString().isEmpty());
        QCOMPARE(r.layout().write(), before);
        QVERIFY(!model.canUndo());
    }

    // Covers two stages: the label beside the field reports a problem while the text is being
    // typed, and Return tries to apply it. Refused text stays in the field, so that adding the
    // missing bracket is enough to make it valid.
    void textCheckedAsTyped()
    {
        Report r;
        QVERIFY(r.load(labelCopy(QStringLiteral("typed"))));
        ui::ScopedAnswerer answers;
        ReportDesigner designer(r);
        designer.model().select(QStringLiteral("MName"));
        QLineEdit *edit = designer.textEdit();
        // With the old text selected, the first key replaces it, so the field holds just what is
        // typed here.
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("[_ItemNo"));
        QVERIFY(!designer.checkLabel()->text().isEmpty());
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(answers.count(), 1); // refused with a message
        QCOMPARE(answers.last().kind, ui::PromptKind::Error);
        // The report still has its old text although the field shows the refused one: nothing is
        // written to the object until Return is accepted.
        QCOMPARE(r.findObject(QStringLiteral("MName"))->text, QStringLiteral("Item:"));
        QTest::keyClicks(edit, QStringLiteral("]"));
        QVERIFY(designer.checkLabel()->text().isEmpty());
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(r.findObject(QStringLiteral("MName"))->text, QStringLiteral("[_ItemNo]"));
        // The accepted text is an unsaved change, so it is dropped before the designer is
        // destroyed.
        designer.model().revert();
    }

    void fieldsAndPreviewWithData()
    {
        const QString file = labelCopy(QStringLiteral("withdata"));
        // Declared ahead of the report, which is given its address, so the data set is still alive
        // whenever the report uses it.
        data::DataSet ds;
        fill(ds, {"Item_id:string", "Name_a:string"},
             {{QStringLiteral("A-1"), QStringLiteral("قلم")},
              {QStringLiteral("A-2"), QStringLiteral("دفتر")}});
        Report r;
        // Binding comes before loading, and the model is created after both, so it can list the
        // data set's fields under the name db.
        r.bindDataSet(QStringLiteral("db"), &ds);
        QVERIFY(r.load(file));
        DesignerModel model(r);
        const auto fields = model.dataFields();
        QCOMPARE(fields.size(), 1);
        QCOMPARE(fields[0].dataSet, QStringLiteral("db"));
        QCOMPARE(fields[0].fields, (QStringList{"Item_id", "Name_a"}));

        QVERIFY(model.select(QStringLiteral("MasterData1")));
        QVERIFY(model.setProperty(QStringLiteral("dataSet"), QStringLiteral("db")));
        // The fixed row count is emptied so that the band follows the data set. Two rows then give
        // two pages in the preview.
        QVERIFY(model.setProperty(QStringLiteral("rowCount"), QString()));
        // No band is passed, so the new text goes to the one selected above, MasterData1. The
        // field name is quoted inside the brackets because that is how the expression refers to a
        // data set field.
        ReportObject *o =
            model.insertField(QStringLiteral("db"), QStringLiteral("Item_id"), nullptr);
        QVERIFY(o);
        QCOMPARE(o->text, QStringLiteral("[db.\"Item_id\"]"));
        QCOMPARE(model.bandOf(o)->name, QStringLiteral("MasterData1"));
        QVERIFY(model.insertVariable(QStringLiteral("_ItemName"), nullptr));

        // Preview with the data bound now: one label per row, the field printed.
        test::ReportSink sink;
        // This designer has a separate model but works on the same Report, so the field and
        // variable inserted through the first model appear in its preview. The sink must exist
        // before preview is called, since the output is read from its folder under the template's
        // base name.
        ReportDesigner designer(r);
        designer.preview();
        QFile json(sink.filePath(QStringLiteral("withdata-1.json")));
        QVERIFY(json.open(QIODevice::ReadOnly));
        const QByteArray text = json.readAll();
        QCOMPARE(QJsonDocument::fromJson(text).object().value("pages").toArray().size(), 2);
        QVERIFY(text.contains("A-1"));
        QVERIFY(text.contains("A-2"));
        model.revert();
    }

    void everyKindAndBand()
    {
        Report r;
        QVERIFY(r.load(labelCopy(QStringLiteral("kinds"))));
        DesignerModel model(r);
        QVERIFY(model.select(QStringLiteral("MasterData1")));
        for (ObjectKind kind : {ObjectKind::Text, ObjectKind::Line, ObjectKind::Rect,
                                ObjectKind::Picture, ObjectKind::Barcode, ObjectKind::QRCode}) {
            // The band is looked up again by name on each pass, so no pointer is carried over from
            // one edit to the next.
            ReportObject *o = model.addObject(kind, r.findBand(QStringLiteral("MasterData1")));
            QVERIFY(o);
            QCOMPARE(o->kind, kind);
        }
        // Adding an object also selects it, so after the loop the selection is the last kind in
        // the list, the QR code, and the property edits below apply to it.
        ReportObject *qr = model.selectedObject();
        QCOMPARE(qr->description, QStringLiteral("QR code"));
        QVERIFY(model.setProperty(QStringLiteral("margin"), 2));
        QVERIFY(model.setProperty(QStringLiteral("pixelSize"), 5));
        QCOMPARE(qr->margin, 2);
        QCOMPARE(qr->pixelSize, 5);

        // A footer belongs under the selected data band; a page header on the page.
        QVERIFY(model.select(QStringLiteral("MasterData1")));
        Band *footer = model.addBand(BandKind::Footer);
        QVERIFY(footer);
        // The footer is stored as a child of the data band and not among the bands of the page.
        // That is why the page counts two bands after the page header is added: MasterData1 and
        // the header.
        QCOMPARE(r.findBand(QStringLiteral("MasterData1"))->child(BandKind::Footer), footer);
        QVERIFY(model.addBand(BandKind::PageHeader));
        QCOMPARE(model.page()->bands.size(), size_t(2));
        // addBand has selected the page header, so the height goes to that band, and
        // deleteSelected below removes it, bringing the page back to one band.
        QVERIFY(model.setProperty(QStringLiteral("height"), 10));
        QCOMPARE(model.selectedBand()->height, double(mmToUnits(10)));

        // Delete the band and the barcode; the template still prepares.
        QVERIFY(model.deleteSelected());
        QCOMPARE(model.page()->bands.size(), size_t(1));
        QVERIFY(model.select(QStringLiteral("Bar1")));
        QVERIFY(model.deleteSelected());
        QVERIFY(!r.findObject(QStringLiteral("Bar1")));
        // The template uses _CopiesNo, so it is given a value before prepare is called.
        r.setVariable(QStringLiteral("_CopiesNo"), QStringLiteral("1"));
        QVERIFY2(r.prepare(), qPrintable(r.errorString()));
        // Everything undone gives the template as it was opened.
        while (model.canUndo())
            model.undo();
        // Being modified is judged against the opened state, not by whether edits were ever made:
        // once every step is undone, the flag has to be down again.
        QVERIFY(!model.isModified());
    }

    void withoutDataListsUsedNames()
    {
        Report r;
        QVERIFY(r.load(labelCopy(QStringLiteral("nodata"))));
        DesignerModel model(r);
        // With no data set bound, the names can only come from the expressions in the template.
        // They are expected in alphabetical order, each listed once.
        QCOMPARE(model.usedNames(),
                 (QStringList{"_CopiesNo", "_ItemName", "_ItemNo", "_ItemPrice"}));
        ui::ScopedAnswerer answers;
        ReportDesigner designer(r);
        // The names sit in a tree, and without MatchRecursive only its top-level items would be
        // searched. Exactly one hit also shows that the name is not listed twice.
        const auto found = designer.names()->findItems(QStringLiteral("_ItemPrice"),
                                                       Qt::MatchExactly | Qt::MatchRecursive);
        QCOMPARE(found.size(), 1);
    }

    void savesOnlyItsOwnFile()
    {
        // A template that came from no file (a built-in layout) is never saved anywhere.
        QFile sample(sourceDir() + QStringLiteral("/460.fr3"));
        QVERIFY(sample.open(QIODevice::ReadOnly));
        Report r;
        // Loading from bytes gives the report no file path, which is the condition under test. The
        // edit below makes sure there is something to save, so the refusal cannot come from an
        // unchanged template.
        QVERIFY(r.loadFromData(sample.readAll()));
        DesignerModel model(r);
        QVERIFY(model.select(QStringLiteral("Bar1")));
        QVERIFY(model.setProperty(QStringLiteral("left"), 30));
        QVERIFY(!model.save());
        QVERIFY(!model.errorString().isEmpty());
        QVERIFY(!model.saved());
    }

    void closingUnsavedKeepsTheSavedTemplate()
    {
        const QString file = labelCopy(QStringLiteral("close"));
        Report r;
        QVERIFY(r.load(file));
        ui::ScopedAnswerer answers;
        // The answer is queued before the designer asks. With No, the move to 40 mm is discarded
        // and the bar is back at 87 units.
        answers.push(ui::PromptAnswer::No);
        {
            ReportDesigner designer(r);
            designer.model().select(QStringLiteral("Bar1"));
            designer.model().setProperty(QStringLiteral("left"), 40);
            designer.reject();
            // The block ends here so that the designer is destroyed before the count is checked:
            // one prompt in total means that destruction did not ask a second time.
            QVERIFY(!designer.saved());
        }
        QCOMPARE(answers.count(), 1);
        QCOMPARE(r.findObject(QStringLiteral("Bar1"))->bounds.left(), 87.0);
    }

    void everyPageEdited()
    {
        const QString file = twoPages(QStringLiteral("pages"));
        Report r;
        QVERIFY(r.load(file));
        ui::ScopedAnswerer answers;
        ReportDesigner designer(r);
        DesignerModel &model = designer.model();
        QCOMPARE(model.pageCount(), 2);
        QCOMPARE(model.pageIndex(), 0);
        QCOMPARE(designer.pages()->count(), 2);
        QVERIFY(designer.pages()->itemText(1).endsWith(QStringLiteral("List")));
        // The canvas shows the bands of the page shown only.
        QCOMPARE(designer.canvas()->designPage().items.size(), size_t(1));
        QCOMPARE(designer.canvas()->designPage().items.front().name, QStringLiteral("OnFirst"));

        // Switching through the page box; an object chosen by name shows its page.
        designer.pages()->setCurrentIndex(1);
        // Changing the index in code does not emit activated, which QComboBox sends only for a
        // choice by the user. The test sends it itself to stand in for that choice.
        emit designer.pages()->activated(1);
        QCOMPARE(model.pageIndex(), 1);
        QCOMPARE(model.page()->name, QStringLiteral("List"));
        QCOMPARE(designer.canvas()->designPage().items.front().name, QStringLiteral("OnSecond"));
        QCOMPARE(designer.canvas()->designPage().widthMm, 210.0);
        model.setPageIndex(0);
        QVERIFY(model.select(QStringLiteral("OnSecond")));
        QCOMPARE(model.pageIndex(), 1);
        QCOMPARE(designer.pages()->currentIndex(), 1);

        // Edits on the second page: a move, a new band and its page setup.
        QVERIFY(model.setProperty(QStringLiteral("left"), 30));
        // Takes the second page from three bands to four. Together with the move before it and the
        // page setup after it, this makes three undo steps, all belonging to page index 1.
        QVERIFY(model.addBand(BandKind::ReportSummary));
        QCOMPARE(bandNames(model.page()).size(), 4);
        QVERIFY(model.setPage(200, 280, false, QMarginsF(5, 5, 5, 5)));
        // The first page must keep its one band and its width of 100 mm, as edits apply only to
        // the page shown.
        QCOMPARE(r.layout().pages[0]->bands.size(), size_t(1));
        QCOMPARE(r.layout().pages[0]->paperWidth, 100.0);

        // Undo from the first page goes back to the page of the edit.
        model.setPageIndex(0);
        // Undoes the latest step, the page setup, so the paper is 210 mm wide again and the model
        // shows page index 1. The next undo removes the added band (four to three) and the redo
        // brings it back.
        model.undo();
        QCOMPARE(model.pageIndex(), 1);
        QCOMPARE(r.layout().pages[1]->paperWidth, 210.0);
        model.undo();
        QCOMPARE(r.layout().pages[1]->bands.size(), size_t(3));
        model.redo();
        QCOMPARE(r.layout().pages[1]->bands.size(), size_t(4));

        // At this point the move and the added band are applied but the page setup is not, and
        // that is the state expected back from the file.
        QVERIFY2(model.save(), qPrintable(model.errorString()));
        Report back;
        QVERIFY(back.load(file));
        QCOMPARE(back.findObject(QStringLiteral("OnSecond"))->bounds.left(),
                 double(mmToUnits(30)));
        QCOMPARE(back.layout().pages[1]->bands.size(), size_t(4));
        QCOMPARE(back.layout().pages[0]->bands.size(), size_t(1));
    }

    void bandsDraggedIntoOrder()
    {
        const QString file = twoPages(QStringLiteral("drag"));
        Report r;
        QVERIFY(r.load(file));
        ui::ScopedAnswerer answers;
        ReportDesigner designer(r);
        DesignerModel &model = designer.model();
        DesignCanvas *canvas = designer.canvas();
        model.setPageIndex(1);
        const QStringList start{"Title2", "Header2", "Footer2"};
        QCOMPARE(bandNames(model.page()), start);
        designer.show();
        // The test sends mouse events at positions worked out from the canvas layout, so the
        // window has to be on screen first.
        QVERIFY(QTest::qWaitForWindowExposed(&designer));

        // The caption of a band, a few units above its area, as a point on the canvas.
        const auto caption = [&](const QString &band) {
            // Band tops are in units, so the point is taken 8 units above the top, scaled by the
            // zoom and shifted by 12 pixels. The band is looked up on every call because its top
            // changes with each reorder; a point computed before a drag no longer fits after it.
            const double y = canvas->bandTop(r.findBand(band)) - 8;
            return QPoint(40, int(y * canvas->zoom()) + 12);
        };
        // The footer dragged by its caption above the title.
        const QPoint from = caption(QStringLiteral("Footer2"));
        // Six pixels above the title's caption point, so the drop falls before the first band and
        // moves the footer from index 2 to 0.
        const QPoint to = caption(QStringLiteral("Title2")) - QPoint(0, 6);
        QTest::mousePress(canvas, Qt::LeftButton, {}, from);
        QCOMPARE(model.selectedBand(), r.findBand(QStringLiteral("Footer2")));
        QTest::mouseMove(canvas, to);
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, to);
        QCOMPARE(bandNames(model.page()), (QStringList{"Footer2", "Title2", "Header2"}));
        QCOMPARE(model.selectedBand(), r.findBand(QStringLiteral("Footer2")));

        // And the title dragged below the header.
        const QPoint title = caption(QStringLiteral("Title2"));
        // The bottom edge of the last band, its top plus its height, converted to canvas pixels as
        // in the caption helper. Dropping there puts the title after the header.
        const QPoint below = QPoint(40, int((canvas->bandTop(r.findBand(QStringLiteral("Header2")))
                                             + r.findBand(QStringLiteral("Header2"))->height)
                                            * canvas->zoom())
                                            + 12);
        QTest::mousePress(canvas, Qt::LeftButton, {}, title);
        QTest::mouseMove(canvas, below);
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, below);
        QCOMPARE(bandNames(model.page()), (QStringList{"Footer2", "Header2", "Title2"}));
        // A click on a caption without a drag moves nothing.
        const QPoint still = caption(QStringLiteral("Header2"));
        QTest::mouseClick(canvas, Qt::LeftButton, {}, still);
        QCOMPARE(bandNames(model.page()), (QStringList{"Footer2", "Header2", "Title2"}));

        // The plain click must not have added an undo step: this first undo already takes back the
        // title's drag, and the second takes back the footer's.
        model.undo();
        QCOMPARE(bandNames(model.page()), (QStringList{"Footer2", "Title2", "Header2"}));
        model.undo();
        QCOMPARE(bandNames(model.page()), start);
        model.redo();
        QCOMPARE(bandNames(model.page()), (QStringList{"Footer2", "Title2", "Header2"}));
        QVERIFY(model.save());
        Report back;
        QVERIFY(back.load(file));
        QCOMPARE(bandNames(back.layout().pages[1].get()),
                 (QStringList{"Footer2", "Title2", "Header2"}));
        // A data band's children move among themselves only.
        QVERIFY(model.moveBand(r.findBand(QStringLiteral("Header2")), 0));
        QCOMPARE(bandNames(model.page()), (QStringList{"Header2", "Footer2", "Title2"}));
        QVERIFY(!model.moveBand(nullptr, 0));
    }

    void pickersForFillAndFont_data()
    {
        QTest::addColumn<bool>("arabic");
        QTest::newRow("arabic") << true;
        QTest::newRow("english") << false;
    }
    void pickersForFillAndFont()
    {
        QFETCH(bool, arabic);
        Report r;
        QVERIFY(r.load(labelCopy(QStringLiteral("pickers"))));
        ui::ScopedAnswerer answers;
        ReportDesigner designer(r);
        // The layout direction is all that differs between the two rows, and the language of the
        // dialog titles checked below is expected to go with it.
        designer.setLayoutDirection(arabic ? Qt::RightToLeft : Qt::LeftToRight);
        DesignerModel &model = designer.model();
        QVERIFY(model.select(QStringLiteral("MName")));
        designer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&designer));
        QVERIFY(designer.properties()->findChild<QToolButton *>(QStringLiteral("pickFill")));
        QVERIFY(designer.properties()->findChild<QToolButton *>(QStringLiteral("pickFont")));

        // Each picker is answered as a user would: a choice, then OK.
        QString title;
        // A picker blocks in its own event loop until its dialog closes, so the answer has to be
        // scheduled before the picker is called; the timer then fires inside that loop. The choice
        // is captured by copy because it runs after this helper has returned, while the title is
        // captured by reference to be read once the picker is done.
        const auto answer = [&title](const std::function<void(QDialog *)> &choose) {
            QTimer::singleShot(0, [&title, choose] {
                auto *box = qobject_cast<QDialog *>(QApplication::activeModalWidget());
                if (!box)
                    return;
                title = box->windowTitle();
                choose(box);
                box->accept();
            });
        };
        answer([](QDialog *box) {
            qobject_cast<QColorDialog *>(box)->setCurrentColor(QColor(0xFF, 0x80, 0x00));
        });
        QVERIFY(designer.pickFill());
        QCOMPARE(title, arabic ? QStringLiteral("لون التعبئة") : QStringLiteral("Fill colour"));
        QCOMPARE(model.property(QStringLiteral("fill")).toString(), QStringLiteral("#ff8000"));

        const QString family = QStringLiteral("DejaVu Sans"); // has a bold face
        QVERIFY(QFontDatabase::hasFamily(family));
        answer([family](QDialog *box) {
            QFont f(family);
            f.setPointSize(14);
            f.setBold(true);
            qobject_cast<QFontDialog *>(box)->setCurrentFont(f);
        });
        QVERIFY(designer.pickFont());
        QCOMPARE(title, arabic ? QStringLiteral("الخط") : QStringLiteral("Font"));
        const ReportObject *o = model.selectedObject();
        QCOMPARE(o->fontName, family);
        QCOMPARE(o->fontSize, 14.0);
        QVERIFY(o->bold);

        // The font is one step back; then the fill; "no fill" clears it again.
        model.undo();
        // Family, size and bold came from one dialog and go back together in a single undo. The
        // fill is an earlier step and stays at #ff8000.
        QCOMPARE(o->fontName, QStringLiteral("Tahoma"));
        QCOMPARE(o->fontSize, 10.0);
        QVERIFY(!o->bold);
        QCOMPARE(model.property(QStringLiteral("fill")).toString(), QStringLiteral("#ff8000"));
        // Clearing the fill is an undo step of its own. The two undos below take back the clearing
        // and then the orange fill, which leaves the template as opened.
        designer.properties()->findChild<QToolButton *>(QStringLiteral("noFill"))->click();
        QCOMPARE(model.property(QStringLiteral("fill")).toString(), QString());
        model.undo();
        model.undo();
        QVERIFY(!model.isModified());

        // Cancelled, nothing changes.
        QTimer::singleShot(0, [] {
            if (auto *box = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                box->reject();
        });
        QVERIFY(!designer.pickFill());
        QVERIFY(!model.isModified());
        // The grab comes after every edit is undone, so the picture shows the designer with the
        // label as opened. The row's language goes into the file name, so the second run does not
        // overwrite the first.
        QVERIFY(designer.grab().save(
            reviewDir() + QStringLiteral("/designer_pickers_%1.png").arg(arabic ? "ar" : "en")));
    }

    void screenshots_data()
    {
        QTest::addColumn<bool>("arabic");
        QTest::newRow("arabic") << true;
        QTest::newRow("english") << false;
    }
    void screenshots()
    {
        QFETCH(bool, arabic);
        Report r;
        QVERIFY(r.load(labelCopy(QStringLiteral("shot"))));
        ReportDesigner designer(r);
        designer.setLayoutDirection(arabic ? Qt::RightToLeft : Qt::LeftToRight);
        // An object is selected first so that the picture shows the designer with a selection.
        // Nothing is edited, so no prompt is prepared.
        designer.model().select(QStringLiteral("Bar1"));
        designer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&designer));
        QVERIFY(designer.grab().save(
            reviewDir() + QStringLiteral("/designer_%1.png").arg(arabic ? "ar" : "en")));
    }
};

} // namespace reportdesigner_test

// Stands outside the namespace, hence the qualified class name. The moc file is included after it
// because a class with Q_OBJECT defined in a source file needs its generated code in the same
// translation unit.
NV_TEST_MAIN(reportdesigner_test::tst_ReportDesigner)
#include "tst_reportdesigner.moc"
