/*
 * Writes the employees in a card's list to an .xlsx sheet and reads such a sheet back into the
 * card. One column list drives both directions, so cells are matched by position and not by title.
 * Export walks the data set into a grid and hands it to the sheet writer. Import saves row by row
 * through the same data set and stops at the first row that fails; the rows before it stay saved.
 * Neither works over an open edit: export declines, import posts it first.
 */
#include "client/custody/EmployeesSheet.h"

#include "client/custody/Employees.h"
#include "client/foundation/ui/FormRoutines.h"
#include "client/frames/card/CardLabels.h"
#include "client/frames/card/CardToolbar.h"
#include "client/frames/card/MasterCard.h"
#include "client/frames/card/MasterCardModel.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/Exceptions.h"
#include "library/components/widgets/N47Boxes.h"
#include "library/generations/data/grid/SkinnedDbButtons.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/report/SheetOutput.h"
#include "platform/zip/XlsxSheet.h"

#include <QBoxLayout>

namespace norvane::custody {

using data::DataSetState;
using frames::card::MasterCardModel;

namespace {

const QString Texts = QStringLiteral("Emp_List");
const QString XlsxFilter = QStringLiteral("Excel files (*.xlsx)|*.xlsx");

// Columns holding numbers: written as numbers, read back as whole numbers.
bool numeric(const QString &column)
{
    // Codes, phone numbers and Iqama_id stay text, so leading zeros survive: "0501234567" would
    // lose its first digit as a number.
    return column == u"Emp_id" || column == u"Ext";
}

bool editing(const data::DataSet &ds)
{
    return ds.state() == DataSetState::Edit || ds.state() == DataSetState::Insert;
}

// A row without any cells counts as blank too, as does one holding only spaces.
bool blankRow(const QStringList &cells)
{
    for (const QString &c : cells)
        if (!c.trimmed().isEmpty())
            return false;
    return true;
}

// One sheet row into the card's record (appended, or the employee of that number edited)
// and saved; a refusal raises, the record back in browse.
void saveRow(MasterCardModel &model, const QStringList &cells)
{
    data::DataSet &db = model.dataSet();
    const QStringList &columns = employeeSheetColumns();
    // A row may have fewer cells than there are columns; the missing ones read as empty, and cells
    // are trimmed.
    const auto cell = [&](int i) { return i < cells.size() ? cells.at(i).trimmed() : QString(); };
    const QString number = cell(0);
    bool whole = false;
    const qint64 id = number.toLongLong(&whole);
    // Text such as "12a" or "12.5" is refused before a record is opened, so there is nothing to
    // cancel yet.
    if (!number.isEmpty() && !whole)
        n47::RaiseError(model.message(int(EmpMsg::BadNumber)));
    // The search covers only the rows loaded in the card. A number not found among them, or an
    // empty one, leads to a new record.
    if (!number.isEmpty() && db.locate(QStringLiteral("Emp_id"), id))
        db.edit();
    else
        db.append();
    try {
        for (int i = 0; i < columns.size(); ++i) {
            const QString text = cell(i);
            // Column 0 is Emp_id. For an existing employee an empty code likewise leaves the
            // stored one, whereas an empty cell in the other columns clears its field.
            if (text.isEmpty() && (i == 0 || columns.at(i) == u"Emp_Code"))
                continue; // a new employee keeps his number and code
            data::Field *f = db.fieldByName(columns.at(i));
            if (text.isEmpty())
                f->clear();
            else if (numeric(columns.at(i)))
                f->setAsInteger(int(text.toLongLong()));
            else
                f->setAsString(text);
        }
        db.post();
    } catch (...) {
        // The failure may come before or after the record has left edit, so cancel() runs only
        // while one is open. The exception goes on to importEmployees(), which reports the row.
        if (editing(db))
            db.cancel();
        throw;
    }
}

} // namespace

// The order is the sheet's format. saveRow() expects Emp_id first, and moving a column would make
// sheets already written load into the wrong fields.
const QStringList &employeeSheetColumns()
{
    static const QStringList columns{QStringLiteral("Emp_id"),   QStringLiteral("Emp_Code"),
                                     QStringLiteral("Name_a"),   QStringLiteral("Name_e"),
                                     QStringLiteral("Iqama_id"), QStringLiteral("Email"),
                                     QStringLiteral("Title"),    QStringLiteral("Phone_No"),
                                     QStringLiteral("Ext"),      QStringLiteral("Mobile")};
    return columns;
}

bool exportEmployees(MasterCardModel &model, const QString &file, QString *error)
{
    data::DataSet &db = model.dataSet();
    // Walking the list would move away from a record being edited. This false leaves the error
    // text untouched, so the caller can tell it from a failed write.
    if (editing(db) || !db.isActive())
        return false;
    const QStringList &columns = employeeSheetColumns();
    const frames::card::CardLabels &labels = frames::card::CardLabels::of(Texts);
    report::SheetGrid grid;
    grid.rightToLeft = n47::IsRightToLeft();
    grid.columnCount = int(columns.size());
    grid.columnWidths.assign(columns.size(), 160.0);
    for (int c = 0; c < columns.size(); ++c)
        grid.cells.push_back({.row = 0,
                              .column = c,
                              .text = labels.text(QStringLiteral("label.") + columns.at(c)),
                              .bold = true});
    int row = 0;
    // The walk moves the current record, so the place is kept and the controls are held off until
    // it is restored; otherwise the card would follow each row.
    const data::Bookmark at = db.bookmark();
    db.disableControls();
    for (db.first(); !db.eof(); db.next()) {
        ++row;
        for (int c = 0; c < columns.size(); ++c) {
            const data::Field *f = db.fieldByName(columns.at(c));
            // A null field gets no cell at all, not a zero or an empty text.
            if (f->isNull())
                continue;
            report::SheetCell cell{.row = row, .column = c, .text = f->asString()};
            if (numeric(columns.at(c))) {
                cell.isNumber = true;
                cell.number = double(f->asLargeInt());
                cell.text = QString::number(f->asLargeInt());
                cell.numberFormat = QStringLiteral("0");
            }
            grid.cells.push_back(cell);
        }
    }
    db.gotoBookmark(at);
    db.enableControls();
    // The title row counts too: three employees give 4 rows, an empty list gives 1.
    grid.rowCount = row + 1;
    return report::XlsxOutput::write(grid, file, error);
}

// Returns how many rows were saved, which is 0 when the sheet cannot be read.
int importEmployees(MasterCardModel &model, const QString &file)
{
    QList<QStringList> rows;
    QString error;
    if (!archive::ReadXlsxSheet(file, rows, &error)) {
        n47::ShowError(error);
        return 0;
    }
    data::DataSet &db = model.dataSet();
    // An open edit is posted before the first row, since saveRow() moves to other records. It
    // stands outside the try below, so a refusal here leaves the import before any row is touched.
    if (editing(db))
        db.post();
    int saved = 0;
    // The first row holds the titles.
    for (int r = 1; r < rows.size(); ++r) {
        if (blankRow(rows.at(r)))
            continue;
        try {
            saveRow(model, rows.at(r));
        } catch (const n47::EAbort &) {
            // The refusal was shown.
            n47::ShowMsg(
                model.message(int(EmpMsg::RowNotImported)).replace(u'@', QString::number(r + 1)));
            // The import ends at this row. The reported number is r + 1 because r starts at 0:
            // index 4 is row 5, with titles and blank rows counted.
            return saved;
        } catch (const std::exception &e) {
            n47::ShowError(QString::fromUtf8(e.what()) + u'\n'
                           + model.message(int(EmpMsg::RowNotImported))
                                 .replace(u'@', QString::number(r + 1)));
            return saved;
        }
        ++saved;
    }
    return saved;
}

void addSheetButtons(frames::card::MasterCard *card)
{
    // The property keeps a second call from adding the buttons twice.
    if (!card || card->property("sheetButtons").toBool())
        return;
    card->setProperty("sheetButtons", true);
    QWidget *refresh = card->button(frames::card::Button::Refresh);
    QBoxLayout *row = nullptr;
    int at = -1;
    // The toolbar's row holding Refresh: the two buttons follow it.
    for (QBoxLayout *l : card->findChildren<QBoxLayout *>())
        if (const int i = l->indexOf(refresh); i >= 0) {
            // indexOf() gives -1 for a layout that does not hold the button, so only the row with
            // Refresh gets here.
            row = l;
            at = i;
        }
    if (!row)
        return;
    const auto make = [&](const char *name, const QString &ar, const QString &en) {
        auto *b = new n47::TsDBSpeedButtonMod(card);
        b->setObjectName(QString::fromLatin1(name));
        b->setCaptionA(ar);
        b->setCaptionE(en);
        // The position is advanced before each insert, which keeps the order of the calls: with
        // Refresh at 6, Import goes to 7 and Export to 8.
        row->insertWidget(++at, b);
        return b;
    };
    auto *import = make("btnImport", QStringLiteral("استيراد"), QStringLiteral("Import"));
    auto *exportButton = make("btnExport", QStringLiteral("تصدير"), QStringLiteral("Export"));
    import->SetOnClick([card] {
        frames::card::runCardStep([card] {
            QString file;
    if (clientui::SelectOpenFile(file, QStringLiteral("xlsx"), XlsxFilter))
        importEmployees(card->model(), file);
});
} // namespace norvane::custody
);
exportButton->SetOnClick([card] {
    frames::card::runCardStep([card] {
        QString file;
        QString error;
        // A cancelled file dialog ends the chain before anything is written. A false without an
        // error text, as for an open edit, shows no message.
        if (clientui::SelectSaveFile(file, QStringLiteral("xlsx"), XlsxFilter)
            && !exportEmployees(card->model(), file, &error) && !error.isEmpty())
            n47::ShowError(error);
    });
});
}

} // namespace norvane::custody
