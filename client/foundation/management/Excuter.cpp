/*
 * Provides a console for running SQL against the server's database, with lists of tables and
 * fields to build statements from. Ticks in the lists go into Selection, whose text fills the
 * editor; Query shows the editor's text as a result in the grid, while Script executes it line by
 * line or as a whole. Failures are collected in MemoError. Script lets events through while it
 * runs, so m_running and m_closeAsked work together to keep a second run out and to put off
 * closing until the run has stopped. OpenExcuter checks the user and a code before it creates the
 * window.
 */
#include "Excuter.h"

#include "AskForRange.h"

#include "client/foundation/access/Hooks.h"
#include "client/foundation/access/Registries.h"
#include "client/foundation/access/ServerProxies.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/dialogs/AskFor.h"
#include "client/foundation/dialogs/FormCalendar.h"
#include "client/foundation/theme/FormRestyle.h"
#include "client/foundation/ui/ClientUtilities.h"
#include "client/foundation/ui/FormRoutines.h"
#include "common/shared/FieldConvert.h"
#include "common/shared/SharedTypes.h"
#include "library/components/core/ExceptionName.h"
#include "library/components/core/IniFile.h"
#include "library/components/core/ProgramPaths.h"
#include "library/components/grid/GridColumns.h"
#include "library/components/widgets/Tk47Buttons.h"
#include "library/components/widgets/Tk47Choices.h"
#include "library/components/widgets/Tk47Edits.h"
#include "library/components/widgets/Tk47Form.h"
#include "library/components/widgets/Tk47Labels.h"
#include "library/generations/data/grid/N52Grids.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSplitter>
#include <QVBoxLayout>

namespace norvane::management {

namespace {

const QString kLineBreak = QStringLiteral("\r\n");

// One hint serves both languages; without a hint the button keeps the hints it already has.
n47::Tk47SpeedButton *consoleButton(QWidget *parent, const char *name, const QString &arabic,
                                    const QString &english, const QString &hint = QString())
{
    n47::Tk47SpeedButton *b = dialogs::DialogButton(parent, name, arabic, english);
    if (!hint.isEmpty()) {
        b->setHintA(hint);
        b->setHintE(hint);
    }
    return b;
}

// Wrapping is off so that a row on the screen is also one line of text, which is the unit Script
// executes in line mode.
QPlainTextEdit *consoleMemo(QWidget *parent, const char *name)
{
    auto *m = new QPlainTextEdit(parent);
    m->setObjectName(QLatin1String(name));
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    return m;
}

QListWidget *consoleList(QWidget *parent, const char *name)
{
    auto *l = new QListWidget(parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

// The size stops at 1, since Qt refuses point sizes of zero or less: at size 1 a step of -1
// changes nothing.
void stepListFont(QWidget *w, int step)
{
    QFont f = w->font();
    f.setPointSize(qMax(1, f.pointSize() + step));
    w->setFont(f);
}

} // namespace

// The data set exists before the body runs, because the data source made further down is given its
// raw pointer. The widgets get this window as parent and are freed with it.
TExcuterForm::TExcuterForm(QWidget *parent)
    : QWidget(parent), m_db(std::make_unique<data::DataSet>())
{
    setObjectName(QStringLiteral("ExcuterForm"));
    // Kept as a replaceable function: Script calls it with the line index to let the window react
    // during a long run.
    ProcessEvents = [](int) { QCoreApplication::processEvents(); };
    auto *header = HeaderPanel(this, QStringLiteral("منفذ"), QStringLiteral("Excuter"));

    chIgnoreError = BiCheckBox(this, "chIgnoreError", QStringLiteral("تجاهل الأخطاء"),
                               QStringLiteral("IgnoreError"));
    btnOpenDB = consoleButton(this, "btnOpenDB", QStringLiteral("تحديث الجداول"),
                              QStringLiteral("Refresh Tables"));
    chSQLite = new n47::Tk47RadioButton(this);
    chSQLite->setObjectName(QStringLiteral("chSQLite"));
    chSQLite->setCaptionA(QStringLiteral("SQLite"));
    chSQLite->setCaptionE(QStringLiteral("SQLite"));
    chPostgreSQL = new n47::Tk47RadioButton(this);
    chPostgreSQL->setObjectName(QStringLiteral("chPostgreSQL"));
    chPostgreSQL->setCaptionA(QStringLiteral("PostgreSQL"));
    chPostgreSQL->setCaptionE(QStringLiteral("PostgreSQL"));
    // The starting choice until CheckEngine has asked the server; it decides which catalogue query
    // RefreshTables uses.
    chSQLite->setChecked(true);

    cbTabName2 = consoleList(this, "cbTabName2");
    cbSorttable = BiCheckBox(this, "cbSorttable", QStringLiteral("ترتيب"), QStringLiteral("Sort"));
    ChCheckAllTables =
        BiCheckBox(this, "ChCheckAllTables", QStringLiteral("الكل"), QStringLiteral("All"));
    auto *ud1 = new dialogs::UpDown(this);
    ud1->setObjectName(QStringLiteral("ud1"));
    edtSearchTb = new n47::Tk47Edit(this);
    edtSearchTb->setObjectName(QStringLiteral("edtSearchTb"));

    cbFieldName2 = consoleList(this, "cbFieldName2");
    cbCheckAll =
        BiCheckBox(this, "cbCheckAll", QStringLiteral("تحديد الكل"), QStringLiteral("Check All"));
    cbSortField = BiCheckBox(this, "cbSortField", QStringLiteral("ترتيب"), QStringLiteral("Sort"));
    auto *ud2 = new dialogs::UpDown(this);
    ud2->setObjectName(QStringLiteral("ud2"));
    edtSearchfld = new n47::Tk47Edit(this);
    edtSearchfld->setObjectName(QStringLiteral("edtSearchfld"));

    memo1 = consoleMemo(this, "memo1");
    btnClear = consoleButton(this, "btnClear", QStringLiteral("مسح"), QStringLiteral("&Clear"),
                             QStringLiteral("Reset screen "));
    btnResetMemo = consoleButton(this, "btnResetMemo", QStringLiteral("×"), QStringLiteral("×"),
                                 QStringLiteral("Reset memo"));
    btnQuery =
        consoleButton(this, "btnQuery", QStringLiteral("استعلام"), QStringLiteral("&Query"));
    btnFixMySql = consoleButton(this, "btnFixMySql", QStringLiteral("Fix MySQL"),
                                QStringLiteral("Fix MySQL"));
    btnScript =
        consoleButton(this, "btnScript", QStringLiteral("Script"), QStringLiteral("Script"));
    btnComnt = consoleButton(this, "btnComnt", QStringLiteral("Comnt"), QStringLiteral("Comnt"));
    btnEmpty = consoleButton(this, "btnEmpty", QStringLiteral("Empty"), QStringLiteral("Empty"));
    btnDel = consoleButton(this, "btnDel", QStringLiteral("Del "), QStringLiteral("Del "));
    btnSave = consoleButton(this, "btnSave", QStringLiteral("حفظ"), QStringLiteral("Save"),
                            QStringLiteral("Save Memo to file"));
    btnSave->setVisible(false);
    chkEachlinecommand = BiCheckBox(this, "chkEachlinecommand", QStringLiteral("أمر لكل سطر"),
                                    QStringLiteral("Each line cmd"), true);
    const QString lineHint = QStringLiteral("Used to make generated insert each row in one line "
                                            "and make Each line run without ;  in script command");
    chkEachlinecommand->setToolTip(lineHint);

    // The source only points at the data set, which m_db goes on owning; the destructor relies on
    // this split.
    m_source = new data::DataSource(m_db.get(), this);
    dbg = new n47::TsDBGridMod(this);
    dbg->setObjectName(QStringLiteral("dbg"));
    dbg->SetReadonly(true);
    dbg->SetDataSource(m_source);
    MemoError = consoleMemo(this, "MemoError");
    MemoError->setPlainText(QStringLiteral("MemoError"));
    cbResizeColumn = BiCheckBox(this, "cbResizeColumn", QStringLiteral("تحجيم الأعمدة"),
                                QStringLiteral("Resize Column"), true);
    edtclSize = new n47::Tk47Edit(this);
    edtclSize->setObjectName(QStringLiteral("edtclSize"));
    edtclSize->setText(QStringLiteral("0"));
    edtclSize->setMaximumWidth(60);
    btnImportFromServer =
        consoleButton(this, "btnImportFromServer", QStringLiteral("استيراد ملفات من السيرفر"),
                      QStringLiteral("Importiles from server"));
    txtFolder = new n47::Tk47Edit(this);
    txtFolder->setObjectName(QStringLiteral("txtFolder"));
    txtFolder->setText(QStringLiteral("Backup"));
    bar = new QProgressBar(this);
    bar->setObjectName(QStringLiteral("bar"));
    bar->setValue(0);
    btn_Cancel =
        consoleButton(this, "btn_Cancel", QStringLiteral("إهمال"), QStringLiteral("Cancel"));
    btn_Cancel->setHintA(QStringLiteral("إيقاف"));
    btn_Cancel->setHintE(QStringLiteral("Pause"));

    connect(btnOpenDB, &QAbstractButton::clicked, this, &TExcuterForm::RefreshTables);
    connect(cbTabName2, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { TableClicked(cbTabName2->row(item)); });
    connect(cbFieldName2, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { FieldClicked(cbFieldName2->row(item)); });
    // The handlers read the state of the box after the click, so they get the new value.
    connect(cbCheckAll, &n47::Tk47CheckBox::clicked, this,
            [this] { CheckAllFields(cbCheckAll->Checked()); });
    connect(ChCheckAllTables, &n47::Tk47CheckBox::clicked, this,
            [this] { CheckAllTables(ChCheckAllTables->Checked()); });
    connect(cbSorttable, &n47::Tk47CheckBox::clicked, this,
            [this] { SortTables(cbSorttable->Checked()); });
    connect(cbSortField, &n47::Tk47CheckBox::clicked, this,
            [this] { SortFields(cbSortField->Checked()); });
    connect(ud1, &dialogs::UpDown::stepped, this, &TExcuterForm::StepTablesFont);
    connect(ud2, &dialogs::UpDown::stepped, this, &TExcuterForm::StepFieldsFont);
    // textEdited comes from typing only, so text set by code does not filter the lists.
    connect(edtSearchTb, &QLineEdit::textEdited, this, &TExcuterForm::SearchTables);
    connect(edtSearchfld, &QLineEdit::textEdited, this, &TExcuterForm::SearchFields);
    connect(btnResetMemo, &QAbstractButton::clicked, this, &TExcuterForm::ResetMemo);
    connect(btnQuery, &QAbstractButton::clicked, this, &TExcuterForm::Query);
    connect(btnFixMySql, &QAbstractButton::clicked, this, &TExcuterForm::FixMySqlText);
    connect(btnScript, &QAbstractButton::clicked, this, &TExcuterForm::Script);
    connect(btnComnt, &QAbstractButton::clicked, this, &TExcuterForm::StripComments);
    connect(btnEmpty, &QAbstractButton::clicked, this, &TExcuterForm::WriteEmptyScript);
    connect(btnDel, &QAbstractButton::clicked, this, &TExcuterForm::WriteDropScript);
    connect(btnSave, &QAbstractButton::clicked, this, &TExcuterForm::SaveMemo);
    connect(btnImportFromServer, &QAbstractButton::clicked, this, &TExcuterForm::ImportFromServer);
    // Cancel goes through close and so through closeEvent, which is why it also serves to stop a
    // running script.
    connect(btn_Cancel, &QAbstractButton::clicked, this, &QWidget::close);

    // Left: tables over fields; right: the editor, its buttons, the grid and the error memo.
    auto *tables = new QGridLayout;
    tables->addWidget(btnOpenDB, 0, 0, 1, 2);
    tables->addWidget(chSQLite, 1, 0);
    tables->addWidget(chPostgreSQL, 1, 1);
    tables->addWidget(edtSearchTb, 2, 0, 1, 2);
    tables->addWidget(cbTabName2, 3, 0, 1, 2);
    auto *tableTools = new QHBoxLayout;
    tableTools->addWidget(cbSorttable);
    tableTools->addWidget(ChCheckAllTables);
    tableTools->addWidget(ud1);
    tables->addLayout(tableTools, 4, 0, 1, 2);
    tables->addWidget(edtSearchfld, 5, 0, 1, 2);
    tables->addWidget(cbFieldName2, 6, 0, 1, 2);
    auto *fieldTools = new QHBoxLayout;
    fieldTools->addWidget(cbCheckAll);
    fieldTools->addWidget(cbSortField);
    fieldTools->addWidget(ud2);
    tables->addLayout(fieldTools, 7, 0, 1, 2);

    auto *tools = new QHBoxLayout;
    for (QWidget *w :
         std::initializer_list<QWidget *>{btnClear, btnResetMemo, btnQuery, btnFixMySql, btnScript,
                                          btnComnt, btnEmpty, btnDel, btnSave})
        tools->addWidget(w);
    tools->addStretch();
    auto *resize = new QHBoxLayout;
    resize->addWidget(chkEachlinecommand);
    resize->addWidget(chIgnoreError);
    resize->addWidget(cbResizeColumn);
    resize->addWidget(edtclSize);
    resize->addStretch();
    resize->addWidget(txtFolder);
    resize->addWidget(btnImportFromServer);
    auto *right = new QVBoxLayout;
    right->addLayout(tools);
    auto *split = new QSplitter(Qt::Vertical, this);
    split->addWidget(memo1);
    split->addWidget(dbg);
    // The splitter lets the user share the height among editor, grid and error memo; the memo
    // takes no room while it is hidden.
    split->addWidget(MemoError);
    right->addWidget(split, 1);
    right->addLayout(resize);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(bar, 1);
    bottom->addWidget(btn_Cancel);

    auto *body = new QHBoxLayout;
    body->addLayout(tables);
    body->addLayout(right, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 6);
    layout->addWidget(header);
    auto *inner = new QVBoxLayout;
    inner->setContentsMargins(6, 4, 6, 0);
    inner->addLayout(body, 1);
    inner->addLayout(bottom);
    layout->addLayout(inner, 1);
    this->resize(888, 597);

    Fx = new n47::Tk47Form(this);
    Fx->SetOptions(0);
    Fx->SetCapA(QStringLiteral("منفذ"));
    Fx->SetCapE(QStringLiteral("Excuter"));
    Fx->BeforeOpen = [this](QObject *, bool &) { theme::RestyleForm(this, true); };
}

// The body runs first, then the members are destroyed, and only then does QWidget delete its
// children. Left to its parent, the source would outlive m_db and point at a freed data set, so it
// is deleted by hand after the grid has let go of it.
TExcuterForm::~TExcuterForm()
{
    // The source goes before the data set it points at.
    dbg->SetDataSource(nullptr);
    delete m_source;
}

// Ticks the catalogue that matches the server's connection: true from the server means SQLite,
// false PostgreSQL. The flag starts as true, so SQLite is also the result when the call leaves it
// untouched.
void TExcuterForm::CheckEngine()
{
    try {
        bool isAccess = true;
        access::MethodAdminClient().GetConnectionType(isAccess);
        (isAccess ? chSQLite : chPostgreSQL)->setChecked(true);
    } catch (const std::exception &) {
        // Without an answer the ticked catalogue stays; the user can change it.
    }
}

// Replaces whatever the memo held, unlike addErrorEntry, which appends.
void TExcuterForm::showFailure(const std::exception &e, const QString &separator)
{
    MemoError->setPlainText(n47::ExceptionClassName(e) + separator + QString::fromUtf8(e.what()));
    MemoError->setVisible(true);
}

// Reads the list widget and not the stored names, so entries a search has filtered out are missing
// from the result, and the order is the one on the screen.
QStringList TExcuterForm::shownEntries(const QListWidget *list, bool checkedOnly) const
{
    QStringList names;
    for (int i = 0; i < list->count(); ++i) {
        const QListWidgetItem *item = list->item(i);
        if (!checkedOnly || item->checkState() == Qt::Checked)
            names << item->text();
    }
    return names;
}

// Each item adds itself to the list, which then owns it. Setting a check state is what makes the
// box appear. All ticks are lost on a refill, also on the refill a search makes.
void TExcuterForm::fillList(QListWidget *list, const QStringList &names)
{
    list->clear();
    for (const QString &n : names) {
        auto *item = new QListWidgetItem(n, list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

// Loads the table names from the first column of the catalogue query, one per row. The names go
// both into the widget and into tblitems, the full list that SearchTables filters from, so
// clearing the search text brings every table back.
void TExcuterForm::RefreshTables()
{
    data::DataSet ds;
    MemoError->setVisible(false);
    MemoError->clear();
    tblitems.clear();
    if (!dataaccess::OpenQuery(ds, QStringLiteral("TestData2"),
                               TableListSql(chSQLite->isChecked())))
        return;
    try {
        QStringList names;
        for (ds.first(); !ds.eof(); ds.next())
            names << ds.field(0)->asString();
        tblitems = names;
        fillList(cbTabName2, names);
        ds.close();
    } catch (const std::exception &e) {
        showFailure(e, QStringLiteral(" -- Error : "));
    }
}

// Takes the field names from the columns of the opened query, not from its rows, so a table
// without rows still lists its fields.
void TExcuterForm::loadFields(const QString &table)
{
    data::DataSet ds;
    MemoError->setVisible(false);
    MemoError->clear();
    if (!dataaccess::OpenQuery(ds, QStringLiteral("TestData3"), FieldListSql(table)))
        return;
    try {
        // The entry for all fields comes first and can be ticked like a field. Two columns id and
        // name give a list of three entries.
        QStringList names{QStringLiteral("*")};
        for (int i = 0; i < ds.fieldCount(); ++i)
            names << ds.field(i)->fieldName();
        Fieldsitems = names;
        fillList(cbFieldName2, names);
        ds.close();
    } catch (const std::exception &e) {
        showFailure(e, QStringLiteral(" -- Error : "));
    }
}

// Passes the ticks now on the screen to Selection, along with the current table and whether that
// table is ticked.
void TExcuterForm::rebuildSelection()
{
    // The current table is looked up by name, since sorting or searching moves rows. If a search
    // has filtered it out, value(0) gives null and the table counts as not ticked.
    const QListWidgetItem *current =
        CurrentTable.isEmpty() ? nullptr
                               : cbTabName2->findItems(CurrentTable, Qt::MatchExactly).value(0);
    Selection.Rebuild(shownEntries(cbTabName2, true), CurrentTable,
                      current && current->checkState() == Qt::Checked,
                      shownEntries(cbFieldName2, true));
}

// Runs on any click on the row, on its text as well as on its box, so clicking a table that is
// already ticked loads its fields again. The editor's text is left as it is here; only a field
// click writes it.
void TExcuterForm::TableClicked(int row)
{
    try {
        const QListWidgetItem *item = cbTabName2->item(row);
        if (!item)
            return;
        if (item->checkState() == Qt::Checked) {
            loadFields(item->text());
            CurrItemIndex = row;
            CurrentTable = item->text();
        } else {
            // The rebuild below is given ticked entries only, so Selection is told of the cleared
            // tick separately. CurrentTable does not change.
            Selection.RemoveTable(item->text());
        }
        rebuildSelection();
    } catch (const std::exception &) {
        // A click that fails outside the field loading changes nothing more.
    }
}

// Brings Selection up to date and then replaces the whole editor text with the resulting
// statement, including anything typed there by hand.
void TExcuterForm::FieldClicked(int row)
{
    const QListWidgetItem *item = cbFieldName2->item(row);
    if (!item)
        return;
    CurrentFieldIndex = row;
    if (item->checkState() != Qt::Checked)
        Selection.RemoveField(CurrentTable, item->text());
    rebuildSelection();
    memo1->setPlainText(Selection.SelectText());
}

// Works only while the current table is listed and ticked. Ticks set by code raise no itemClicked,
// so Selection and the editor follow at the next click on a table or field.
void TExcuterForm::CheckAllFields(bool on)
{
    const QListWidgetItem *current =
        CurrentTable.isEmpty() ? nullptr
                               : cbTabName2->findItems(CurrentTable, Qt::MatchExactly).value(0);
    if (!current || current->checkState() != Qt::Checked)
        return;
    for (int i = 0; i < cbFieldName2->count(); ++i)
        cbFieldName2->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

// Sets the boxes of the listed tables only, and like CheckAllFields leaves Selection to the next
// click.
void TExcuterForm::CheckAllTables(bool on)
{
    for (int i = 0; i < cbTabName2->count(); ++i)
        cbTabName2->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

// While sorting is on, names added later are sorted in as well. Switching it off keeps the present
// order; the catalogue's order comes back when the list is next filled.
void TExcuterForm::SortTables(bool on)
{
    cbTabName2->setSortingEnabled(on);
    if (on)
        cbTabName2->sortItems();
}

void TExcuterForm::SortFields(bool on)
{
    cbFieldName2->setSortingEnabled(on);
    if (on)
        cbFieldName2->sortItems();
}

void TExcuterForm::StepTablesFont(int step)
{
    stepListFont(cbTabName2, step);
}

void TExcuterForm::StepFieldsFont(int step)
{
    stepListFont(cbFieldName2, step);
}

// Filters from the full tblitems each time and not from the shown list, so deleting a letter
// widens the result again.
void TExcuterForm::SearchTables(const QString &text)
{
    cbTabName2->clearSelection();
    fillList(cbTabName2, FilterNames(tblitems, text));
}

void TExcuterForm::SearchFields(const QString &text)
{
    cbFieldName2->clearSelection();
    fillList(cbFieldName2, FilterNames(Fieldsitems, text));
}

// Opens the editor's whole text as one query and shows it in the grid through m_source. A blank
// editor returns before anything is closed, so the last result stays in view.
void TExcuterForm::Query()
{
    const QString text = memo1->toPlainText();
    if (text.trimmed().isEmpty())
        return;
    // m_db is used again for every query, so the previous result is closed first; the repaint then
    // clears its rows from the grid.
    m_db->close();
    MemoError->setVisible(false);
    MemoError->clear();
    dbg->viewport()->update();
    if (!dataaccess::OpenQuery(*m_db, QStringLiteral("TestData"), text))
        return;
    try {
        if (!cbResizeColumn->Checked())
            return;
        const int columns = dbg->Columns().Count();
        // All columns get the same width, worked out from the grid's width, the number of columns
        // and the figure typed in edtclSize.
        const int width =
            ResizeColumnWidth(dbg->width(), columns, shared::VarAsInt(edtclSize->text()));
        for (int i = 0; i < columns; ++i)
            dbg->Columns().Items(i)->SetWidth(width);
    } catch (const std::exception &e) {
        showFailure(e, QStringLiteral(" -- Error : "));
    }
}

// Appends the exception's class, its message and the failing statement to the memo's text, so
// earlier entries survive. The guarded flag marks errors after which the run goes on.
void TExcuterForm::addErrorEntry(const std::exception &e, const QString &statement, bool guarded)
{
    QString entry = MemoError->toPlainText() + kLineBreak;
    // isHidden asks about the memo's own state and not about the window's, so the dividing line
    // also appears when the window itself is not on the screen.
    if (guarded && !MemoError->isHidden())
        entry += QStringLiteral("////////////////////");
    entry += n47::ExceptionClassName(e) + QStringLiteral(" Error : ") + QString::fromUtf8(e.what())
             + kLineBreak + statement;
    MemoError->setPlainText(entry);
    MemoError->setVisible(true);
}

// Executes the editor's text, either each line as its own statement or everything in one call. The
// result is false when there is nothing to run, when a script is already running, or when an error
// ended the line run. Errors that were noted and passed over still give true, so the caller has to
// read MemoError for those.
bool TExcuterForm::Script()
{
    const QString text = memo1->toPlainText();
    if (text.trimmed().isEmpty() || m_running)
        return false;
    MemoError->clear();
    // Comments are stripped only to see whether any statement is left; what gets executed is the
    // text with its comments.
    if (shared::StripSqlComments(text).trimmed().isEmpty())
        return false;
    // "\r\n" stands first in the pattern, so that a Windows line end counts as one break and not
    // as two.
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    bar->setRange(0, int(lines.size()));
    bar->setValue(0);
    m_running = true;
    bool result = true;
    QString statement;
    // Moves the bar before executing, so a failing statement is counted too. The error text the
    // call hands back is appended to the memo, while exceptions are left to the calling branch.
    const auto run = [&](const QString &sql) {
        bar->setValue(bar->value() + 1);
        QString error;
        dataaccess::RemoteExecGetError(sql, error);
        MemoError->setPlainText(MemoError->toPlainText() + kLineBreak + error);
    };
    try {
        if (chkEachlinecommand->Checked()) {
            for (int i = 0; i < lines.size() && !m_closeAsked; ++i) {
                if (i % 100 == 0) {
                    ProcessEvents(i);
                    if (m_closeAsked)
                        break;
                }
                const QString &line = lines.at(i);
                if (line.trimmed().isEmpty())
                    continue;
                // Kept outside the loop so that the outer handler can name the statement that
                // failed.
                statement = line;
                // Without the tick the exception leaves the loop and ends the script at this line.
                // With it the error is noted and the next line follows.
                if (!chIgnoreError->Checked()) {
                    run(line);
                    continue;
                }
                try {
                    run(line);
                } catch (const std::exception &e) {
                    addErrorEntry(e, line, true);
                }
            }
        } else {
            // With a single call there is no next statement to protect, so the error is noted here
            // whether or not errors are ignored, and the result stays true.
            try {
                run(text);
            } catch (const std::exception &e) {
                addErrorEntry(e, text, true);
            }
        }
        // Blank lines do not move the bar: ten lines with three blank ones end at 7, and this
        // fills it up to 10. It is skipped when an error ended the run.
        bar->setValue(bar->maximum());
    } catch (const std::exception &e) {
        addErrorEntry(e, statement, false);
        result = false;
    }
    MemoError->setVisible(true);
    // Must be cleared before close is called, or closeEvent would refuse again and the window
    // would stay open.
    m_running = false;
    if (m_closeAsked)
        close();
    return result;
}

// Reached from Cancel, from the window frame and from Script's own call at its end. The result set
// is closed only when the window really goes.
void TExcuterForm::closeEvent(QCloseEvent *event)
{
    // A running script ends first: it stops before its next line and then closes the window.
    if (m_running) {
        m_closeAsked = true;
        event->ignore();
        return;
    }
    m_db->close();
    QWidget::closeEvent(event);
}

// Covers every table listed, ticked or not; a search narrows the set. The script is only written
// into the editor, and nothing is executed until Script is pressed.
void TExcuterForm::WriteDropScript()
{
    memo1->setPlainText(DropTablesScript(shownEntries(cbTabName2, false)));
}

// Takes the same tables as WriteDropScript and likewise only replaces the editor's text.
void TExcuterForm::WriteEmptyScript()
{
    memo1->setPlainText(EmptyTablesScript(shownEntries(cbTabName2, false)));
}

// Changes the editor's text itself, whereas Script strips a copy for its check.
void TExcuterForm::StripComments()
{
    if (!memo1->toPlainText().isEmpty())
        memo1->setPlainText(shared::StripSqlComments(memo1->toPlainText()));
}

void TExcuterForm::FixMySqlText()
{
    memo1->setPlainText(FixMySql(memo1->toPlainText()));
}

// Empties both memos but keeps the ticks and Selection, so the next field click writes the
// statement again.
void TExcuterForm::ResetMemo()
{
    memo1->clear();
    MemoError->clear();
}

void TExcuterForm::SaveMemo()
{
    QString file;
    if (!clientui::SelectSaveFile(file, QStringLiteral("Txt"),
                                  QStringLiteral("Txt files (*.txt)|*.txt")))
        return;
    QFile out(file);
    if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        out.write(memo1->toPlainText().toUtf8());
}

void TExcuterForm::ImportFromServer()
{
    // Nothing is imported yet: the folder is made ready in the program's home.
    QDir().mkpath(n47::ProgPath() + txtFolder->text());
}

QString ExcuterAccessCode()
{
    return n47::ReadSetting(QStringLiteral("Maintenance"), QStringLiteral("AccessCode"),
                            QStringLiteral("KOP-7QZ2R5TX91MHarbinelux"))
        .toString();
}

// The checks run from the cheapest on: first the user's flags, then the prompt. 0x3F is 63, six
// bits set, and the comparison is for equality, so a user with one flag missing (0x3E, say) gets
// no prompt. A cancelled prompt and a wrong code end the same way, without a message.
void OpenExcuter()
{
    // The console is the server administrator's: every one of the six flags.
    if (shared::UserFlagsToBits(access::CurrentUser()) != 0x3F)
        return;
    QString code;
    if (!dialogs::AskForPassword(QStringLiteral("Admin Password"),
                                 QStringLiteral("Admin Password"), code, false)
        || code != ExcuterAccessCode())
        return;
    // Created without a parent, so WA_DeleteOnClose is what frees it when it stands alone.
    auto *form = new TExcuterForm;
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->CheckEngine();
    if (QMdiArea *area = clientui::MainMdiArea()) {
        // The sub-window takes the form over as its content, and it needs the attribute itself, or
        // closing it would only hide it. Without an MDI area the form opens as a window of its
        // own.
        QMdiSubWindow *sub = area->addSubWindow(form);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->show();
    } else {
        form->show();
    }
}

// Hands the opener to the access layer, through which the menu's Maintenance item reaches it. This
// has to run before that item is used.
void registerExcuter()
{
    access::registerOpenExcuter([] { OpenExcuter(); });
}

} // namespace norvane::management

#include "moc_Excuter.cpp"
