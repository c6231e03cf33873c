/*
 * Builds a window with a read-only grid over one data set and its buttons below, and routes the
 * keyboard so that Enter means OK. The constructor joins data set, source and grid; columns are
 * added afterwards, and showRows can switch the grid to a borrowed data set. Keys come in by two
 * ways: eventFilter sees those of the grid and the line edits before the controls do, and
 * keyPressEvent gets those the focused control left over. Both ways, the OK button and the
 * double-click end in the virtual onOk.
 */
#include "client/frames/picker/InvoiceListDialog.h"

#include "client/foundation/dialogs/AskFor.h"
#include "client/foundation/theme/FormRestyle.h"
#include "library/components/core/BiDi.h"
#include "library/components/grid/GridColumns.h"
#include "library/components/widgets/Tk47Buttons.h"
#include "library/generations/data/grid/N52Grids.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

namespace norvane::frames::picker {

// m_shown is initialised from m_rows, so m_rows must stay declared before it in the class.
InvoiceListDialog::InvoiceListDialog(const QString &name, const QString &titleA,
                                     const QString &titleE, bool withOk, QWidget *parent)
    : QDialog(parent), m_rows(std::make_unique<data::DataSet>()), m_shown(m_rows.get()),
      m_titleA(titleA), m_titleE(titleE)
{
    setObjectName(name);
    setMinimumSize(620, 400);
    m_source = new data::DataSource(m_rows.get(), this);

    Grid = new n47::TsDBGridMod(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->SetReadonly(true);
    // Whole rows: Enter in the list is the dialog's OK, not a move to the next cell, and Tab
    // goes on to the next control rather than through the cells.
    Grid->SetOptions((Grid->Options() | n47::dgRowSelect) & ~n47::dgTabs);
    // Qt's own Tab movement between cells is a separate setting from the grid's dgTabs option, so
    // it is turned off too.
    Grid->setTabKeyNavigation(false);
    Grid->installEventFilter(this);
    Grid->SetDataSource(m_source);
    // Both conditions are read at the moment of the click: okOnDoubleClick can be changed after
    // construction, and a window without an OK button ignores the double-click.
    connect(Grid, &QAbstractItemView::doubleClicked, this, [this] {
        if (okOnDoubleClick && btnOk)
            onOk();
    });

    // Without OK, btnOk stays null, and the key handlers below test it before they treat Enter as
    // OK.
    if (withOk) {
        btnOk = dialogs::DialogButton(this, "btnOk", QStringLiteral("موافق"), QStringLiteral("OK"),
                                      QKeySequence(Qt::Key_F12));
        btnOk->setHintA(QStringLiteral("موافق [F12]"));
        connect(btnOk, &QAbstractButton::clicked, this, [this] { onOk(); });
    }
    btnCancel = dialogs::DialogButton(this, "btnCancel", QStringLiteral("إهمال"),
                                      QStringLiteral("Cancel"), QKeySequence(Qt::Key_Pause));
    btnCancel->setHintA(QStringLiteral("إهمال [Pause]"));
    connect(btnCancel, &QAbstractButton::clicked, this, &QDialog::reject);

    m_buttons = new QHBoxLayout;
    m_buttons->addStretch();
    if (btnOk)
        m_buttons->addWidget(btnOk);
    m_buttons->addWidget(btnCancel);
    m_body = new QVBoxLayout(this);
    m_body->setContentsMargins(8, 8, 8, 8);
    m_body->addWidget(Grid, 1);
    m_body->addLayout(m_buttons);
    applyLanguage();
}

InvoiceListDialog::~InvoiceListDialog()
{
    // The source goes before the data set it points at.
    Grid->SetDataSource(nullptr);
    // The source is a child of the dialog, and children are deleted only after members such as
    // m_rows are gone, hence the explicit delete.
    delete m_source;
}

void InvoiceListDialog::showRows(data::DataSet *rows)
{
    // rows() returns m_shown, so it follows the switch at once. The window's own data set is kept
    // and can be shown again.
    m_shown = rows ? rows : m_rows.get();
    m_source->setDataSet(m_shown);
}

void addGridColumn(n47::TsDBGridMod *grid, const char *field, const QString &arabic,
                   const QString &english, int width, bool visible)
{
    n47::Tk47Column *c = grid->Columns().Add();
    c->SetFieldName(QLatin1String(field));
    c->Title()->SetCaption_a(arabic);
    c->Title()->SetCaption_e(english);
    c->SetWidth(width);
    c->SetVisible(visible);
}

void InvoiceListDialog::addColumn(const char *field, const QString &arabic, const QString &english,
                                  int width, bool visible)
{
    addGridColumn(Grid, field, arabic, english, width, visible);
}

// The new column is the last one, which is how it is found again at Count() - 1. SetBiDiField is
// called once both field names are stored.
void InvoiceListDialog::addBiColumn(const char *fieldA, const char *fieldE, const QString &arabic,
                                    const QString &english, int width)
{
    addColumn(fieldE, arabic, english, width);
    n47::Tk47Column *c = Grid->Columns().Items(Grid->Columns().Count() - 1);
    c->_BiDiField()->SetFieldName_a(QLatin1String(fieldA));
    c->_BiDiField()->SetFieldName_e(QLatin1String(fieldE));
    c->_BiDiField()->SetBiDiField();
}

// The search ignores case and does not stop at the first match, so several columns of the same
// field are all hidden.
void InvoiceListDialog::hideColumn(const char *field)
{
    for (int i = 0; i < Grid->Columns().Count(); ++i) {
        n47::Tk47Column *c = Grid->Columns().Items(i);
        if (c->FieldName().compare(QLatin1String(field), Qt::CaseInsensitive) == 0)
            c->SetVisible(false);
    }
}

void InvoiceListDialog::applyLanguage()
{
    const bool rtl = n47::IsRightToLeft();
    setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    setWindowTitle(rtl ? m_titleA : m_titleE);
    Grid->ApplyLanguage();
}

// Subclasses add their boxes after the base constructor has run, so they are looked up here. A
// later show does no harm: Qt does not install the same filter twice on one object. A control of
// this window that already has the focus keeps it.
void InvoiceListDialog::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // The boxes a window adds above the grid confirm with Enter too.
    for (QLineEdit *box : findChildren<QLineEdit *>())
        box->installEventFilter(this);
    // The keyboard starts in the list, on its first row.
    if (!isAncestorOf(QApplication::focusWidget()))
        Grid->setFocus(Qt::OtherFocusReason);
}

bool InvoiceListDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Enter on the numeric pad carries KeypadModifier and has to count as plain.
        const bool plain =
            key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier;
        if (plain && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && btnOk) {
            onOk();
            // Stopping the event here keeps the same key press from reaching keyPressEvent and
            // running onOk again.
            return true;
        }
        // When gridSpace returns false, the grid handles Space in its usual way.
        if (watched == Grid && key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier
            && gridSpace())
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Enter is taken before QDialog sees it, since QDialog would click its default button. Without an
// OK button it does go on to QDialog.
void InvoiceListDialog::keyPressEvent(QKeyEvent *e)
{
    if (e->modifiers() == Qt::NoModifier || e->modifiers() == Qt::KeypadModifier) {
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && btnOk) {
            onOk();
            return;
        }
        if (e->key() == Qt::Key_Escape) {
            reject();
            return;
        }
    }
    QDialog::keyPressEvent(e);
}

} // namespace norvane::frames::picker

#include "moc_InvoiceListDialog.cpp"
