/*
 * Shows the attachments of an AttachedDocuments model as a grid with buttons for the rows and for
 * the files. The clicks run through runCardStep and end in the model or its data set, which check
 * rights and do the saving; the panel itself asks the questions and picks files and folders.
 * Button states follow the data source's signals, and captions come from the kind's labels, looked
 * up by object name. The panel keeps a reference to the model, so the model must outlive it.
 */
#include "client/custody/AttachedDocumentsPanel.h"

#include "client/frames/card/CardLabels.h"
#include "client/frames/card/CardToolbar.h"
#include "library/components/widgets/N47Boxes.h"
#include "library/generations/data/grid/N52Grids.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFileDialog>
#include <QProgressBar>
#include <QToolButton>

namespace norvane::custody {

namespace {

QToolButton *toolButton(QWidget *parent, const char *name)
{
    // The object name is also the key under which retranslate() finds the button's caption.
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

} // namespace

AttachedDocumentsPanel::AttachedDocumentsPanel(AttachedDocuments &model, QWidget *parent)
    : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("DocPanel"));
    // The two choosers are replaceable functions, and these are the defaults with real dialogs. A
    // cancelled single choice gives an empty string, turned here into an empty list so that
    // callers have one test for both cases.
    chooseFiles = [this](bool many) {
        if (many)
            return QFileDialog::getOpenFileNames(this);
        const QString one = QFileDialog::getOpenFileName(this);
        return one.isEmpty() ? QStringList() : QStringList{one};
    };
    chooseFolder = [this](const QString &caption) {
        return QFileDialog::getExistingDirectory(this, caption);
    };

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    btnDocAdd = toolButton(this, "btnDocAdd");
    btnDocDel = toolButton(this, "btnDocDel");
    btnDocSave = toolButton(this, "btnDocSave");
    btnDocCancel = toolButton(this, "btnDocCancel");
    btnAddDocFile = toolButton(this, "btnAddDocFile");
    btnAddMultipleDoc = toolButton(this, "btnAddMultipleDoc");
    btnCopyDoc2 = toolButton(this, "btnCopyDoc2");
    // Two rows, the record's buttons over the files' and the progress: in one row they make
    // the page wider than a card beside its lists has room for at 1366 px.
    auto *records = new QHBoxLayout;
    for (QAbstractButton *b : {btnDocAdd, btnDocDel, btnDocSave, btnDocCancel})
        records->addWidget(b);
    records->addStretch(1);
    column->addLayout(records);
    auto *files = new QHBoxLayout;
    for (QAbstractButton *b : {btnAddDocFile, btnAddMultipleDoc, btnCopyDoc2})
        files->addWidget(b);
    files->addStretch(1);
    pb1 = new QProgressBar(this);
    pb1->setObjectName(QStringLiteral("pb1"));
    pb1->setValue(0);
    files->addWidget(pb1);
    column->addLayout(files);

    const AttachedDocuments::Kind &kind = m_model.kind();
    const frames::card::CardLabels &labels = frames::card::CardLabels::of(kind.labels);
    G5 = new n47::TsDBGridMod(this);
    G5->setObjectName(QStringLiteral("G5"));
    // Adds editing to the grid's existing options instead of replacing them.
    G5->SetOptions(G5->Options() | n47::dgEditing);
    for (const QString &field : kind.columns) {
        // A check column shows the model's mark, read-only.
        const bool check = field == kind.checkColumn;
        // Follow_up is shown through Follow_upMark, the calculated field the model adds in its
        // constructor. The captions below still use the stored column's name, "column.Follow_up".
        const QString shown = check ? field + QStringLiteral("Mark") : field;
        n47::Tk47Column *c = G5->Columns().Add();
        c->_BiDiField()->SetFieldName_a(shown);
        c->_BiDiField()->SetFieldName_e(shown);
        c->Title()->SetCaption_a(labels.arabic(QStringLiteral("column.") + field));
        c->Title()->SetCaption_e(labels.english(QStringLiteral("column.") + field));
        // The mark is calculated from the stored number, so it can't take input itself.
        c->SetReadonly(check);
        if (check)
            c->SetAlignment(Qt::AlignCenter);
        const bool narrow = field == u"Doc_id" || field == u"Doc_Extention";
        // The tests run in order: 50 for the number and the extension, 80 for a check, 100 for the
        // date and 140 for the rest, such as Doc_name.
        c->SetWidth(narrow ? 50 : check ? 80 : field == u"DocAdd_date" ? 100 : 140);
    }
    G5->SetDataSource(&m_model.DSDocDeails);
    column->addWidget(G5, 1);
    retranslate();

    {
        // rows refers to the model's own data set, so the handlers may use it after this block
        // ends, as long as the model lives.
        data::DataSet &rows = m_model.dbDocD;
        // append() sets off the model's beforeInsert, so the right and the stored owner are
        // checked there and not here.
        connect(btnDocAdd, &QAbstractButton::clicked, this,
                [&rows] { frames::card::runCardStep([&rows] { rows.append(); }); });
        connect(btnDocDel, &QAbstractButton::clicked, this, [&rows] {
            frames::card::runCardStep([&rows] {
                // Deleting needs a current row, so a closed or empty list is left alone.
                if (rows.isActive() && !rows.isEmpty())
                    rows.deleteRecord();
            });
        });
        connect(btnDocSave, &QAbstractButton::clicked, this,
                [this] { frames::card::runCardStep([this] { m_model.saveRow(); }); });
        connect(btnDocCancel, &QAbstractButton::clicked, this, [&rows] {
            frames::card::runCardStep([&rows] {
                if (rows.state() != data::DataSetState::Browse)
                    rows.cancel();
            });
        });
    }
    for (auto signal : {&data::DataSource::dataSetChanged, &data::DataSource::stateChanged,
                        &data::DataSource::scrolled})
        connect(&m_model.DSDocDeails, signal, this, &AttachedDocumentsPanel::showButtonStates);
    // Sets the first states by hand, since the signals report only later changes.
    showButtonStates();
    connect(btnAddDocFile, &QAbstractButton::clicked, this,
            [this] { frames::card::runCardStep([this] { addDocFile(); }); });
    connect(btnAddMultipleDoc, &QAbstractButton::clicked, this,
            [this] { frames::card::runCardStep([this] { addMultipleDocs(); }); });
    connect(btnCopyDoc2, &QAbstractButton::clicked, this,
            [this] { frames::card::runCardStep([this] { copyDoc(); }); });
}

void AttachedDocumentsPanel::changeEvent(QEvent *event)
{
    // A change of layout direction is taken as the moment to read the captions again.
    if (event->type() == QEvent::LayoutDirectionChange)
        retranslate();
    QWidget::changeEvent(event);
}

QList<QAbstractButton *> AttachedDocumentsPanel::buttons() const
{
    // retranslate() goes through this list, so a new button must be added here to get its caption.
    return {btnDocAdd,     btnDocDel,         btnDocSave, btnDocCancel,
            btnAddDocFile, btnAddMultipleDoc, btnCopyDoc2};
}

void AttachedDocumentsPanel::showButtonStates()
{
    const data::DataSet &rows = m_model.dbDocD;
    const bool any = rows.isActive() && !rows.isEmpty();
    const bool browsing = rows.state() == data::DataSetState::Browse;
    // Adding a file stays possible while a row is in edit, because uploadFile() saves that row
    // first. Copying and deleting wait until the row is back in browse.
    btnAddDocFile->setEnabled(any);
    btnCopyDoc2->setEnabled(any && browsing);
    btnDocDel->setEnabled(any && browsing);
    btnDocSave->setEnabled(!browsing);
    btnDocCancel->setEnabled(!browsing);
}

void AttachedDocumentsPanel::retranslate()
{
    const frames::card::CardLabels &labels = frames::card::CardLabels::of(m_model.kind().labels);
    for (QAbstractButton *b : buttons())
        b->setText(labels.text(b->objectName()));
    // A new text clears the key.
    btnCopyDoc2->setShortcut(QKeySequence(Qt::Key_F8));
}

void AttachedDocumentsPanel::addDocFile()
{
    // Asked before the other steps, so no file is picked for an owner that can't take it. ready()
    // may also open the rows again, so the current row is looked at only afterwards.
    if (!m_model.ready()) {
        n47::ShowError(AttachedDocuments::message(AttachedDocuments::NoDocument));
        return;
    }
    // The question appears only when the row already names a file; answering no leaves the row and
    // its file as they are.
    if (m_model.hasStoredFile()
        && !n47::Sure(AttachedDocuments::message(AttachedDocuments::Overwrite)))
        return;
    const QStringList files = chooseFiles(false);
    if (!files.isEmpty())
        m_model.uploadFile(files.first(), pb1);
}

void AttachedDocumentsPanel::addMultipleDocs()
{
    // There is no overwrite question here, because uploadMany() puts each file into a new row.
    if (!m_model.ready()) {
        n47::ShowError(AttachedDocuments::message(AttachedDocuments::NoDocument));
        return;
    }
    const QStringList files = chooseFiles(true);
    if (!files.isEmpty())
        m_model.uploadMany(files, pb1);
}

void AttachedDocumentsPanel::copyDoc()
{
    // Without a stored file the click does nothing, and no folder is asked for.
    if (!m_model.hasStoredFile())
        return;
    const QString folder =
        chooseFolder(AttachedDocuments::message(AttachedDocuments::SelectDirectory));
    // An empty folder means the dialog was cancelled. The model builds the file name and reports
    // success itself, so the returned path isn't needed here.
    if (!folder.isEmpty())
        m_model.copyOut(folder);
}

} // namespace norvane::custody

#include "moc_AttachedDocumentsPanel.cpp"
