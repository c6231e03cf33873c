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

const QString DocLabels = QStringLiteral("AttachedDocuments");

QToolButton *toolButton(QWidget *parent, const char *name)
{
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
    auto *toolbar = new QHBoxLayout;
    btnAddDocFile = toolButton(this, "btnAddDocFile");
    btnAddMultipleDoc = toolButton(this, "btnAddMultipleDoc");
    btnCopyDoc2 = toolButton(this, "btnCopyDoc2");
    for (QAbstractButton *b : {btnAddDocFile, btnAddMultipleDoc, btnCopyDoc2})
        toolbar->addWidget(b);
    toolbar->addStretch(1);
    pb1 = new QProgressBar(this);
    pb1->setObjectName(QStringLiteral("pb1"));
    pb1->setValue(0);
    toolbar->addWidget(pb1);
    column->addLayout(toolbar);

    const frames::card::CardLabels &labels = frames::card::CardLabels::of(DocLabels);
    G5 = new n47::TsDBGridMod(this);
    G5->setObjectName(QStringLiteral("G5"));
    G5->SetOptions(G5->Options() | n47::dgEditing);
    for (const char *name :
         {"Doc_id", "Doc_name", "Doc_Extention", "Taker", "Doc_Data", "DocAdd_date"}) {
        const QString field = QString::fromLatin1(name);
        n47::Tk47Column *c = G5->Columns().Add();
        c->_BiDiField()->SetFieldName_a(field);
        c->_BiDiField()->SetFieldName_e(field);
        c->Title()->SetCaption_a(labels.arabic(QStringLiteral("column.") + field));
        c->Title()->SetCaption_e(labels.english(QStringLiteral("column.") + field));
        c->SetWidth(field == u"Doc_id" || field == u"Doc_Extention" ? 50 : 140);
    }
    G5->SetDataSource(&m_model.DSDocDeails);
    column->addWidget(G5, 1);
    retranslate();

    connect(btnAddDocFile, &QAbstractButton::clicked, this,
            [this] { frames::card::runCardStep([this] { addDocFile(); }); });
    connect(btnAddMultipleDoc, &QAbstractButton::clicked, this,
            [this] { frames::card::runCardStep([this] { addMultipleDocs(); }); });
    connect(btnCopyDoc2, &QAbstractButton::clicked, this,
            [this] { frames::card::runCardStep([this] { copyDoc(); }); });
}

void AttachedDocumentsPanel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LayoutDirectionChange)
        retranslate();
    QWidget::changeEvent(event);
}

void AttachedDocumentsPanel::retranslate()
{
    const frames::card::CardLabels &labels = frames::card::CardLabels::of(DocLabels);
    for (QAbstractButton *b : {btnAddDocFile, btnAddMultipleDoc, btnCopyDoc2})
        b->setText(labels.text(b->objectName()));
    // A new text clears the key.
    btnCopyDoc2->setShortcut(QKeySequence(Qt::Key_F8));
}

void AttachedDocumentsPanel::addDocFile()
{
    if (m_model.owner().transId == 0) {
        n47::ShowError(AttachedDocuments::message(AttachedDocuments::NoDocument));
        return;
    }
    if (m_model.hasStoredFile()
        && !n47::Sure(AttachedDocuments::message(AttachedDocuments::Overwrite)))
        return;
    const QStringList files = chooseFiles(false);
    if (!files.isEmpty())
        m_model.uploadFile(files.first(), pb1);
}

void AttachedDocumentsPanel::addMultipleDocs()
{
    if (m_model.owner().transId == 0) {
        n47::ShowError(AttachedDocuments::message(AttachedDocuments::NoDocument));
        return;
    }
    const QStringList files = chooseFiles(true);
    if (!files.isEmpty())
        m_model.uploadMany(files, pb1);
}

void AttachedDocumentsPanel::copyDoc()
{
    if (!m_model.hasStoredFile())
        return;
    const QString folder =
        chooseFolder(AttachedDocuments::message(AttachedDocuments::SelectDirectory));
    if (!folder.isEmpty())
        m_model.copyOut(folder);
}

} // namespace norvane::custody
