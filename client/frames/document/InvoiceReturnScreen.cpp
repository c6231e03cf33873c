/*
 * Builds and drives the window of a return bound to one invoice, on top of the general document
 * screen. The constructor lays out the boxes and the grid's Space key, then has the model's
 * headerShown and totalsChanged signals redraw the header boxes. Invoice number, party and the
 * question whether the invoice is fixed are read through the InvoiceBinding, while the amounts are
 * bound to the model's header data source. Keys pressed in the invoice box are filtered first and
 * turned into binding calls, and Space in the grid puts a line into edit or appends one.
 */
#include "client/frames/document/InvoiceReturnScreen.h"

#include "client/foundation/access/Registries.h"
#include "client/frames/document/HeaderBoxes.h"
#include "common/shared/FieldNames.h"
#include "library/components/dataaware/DbControls.h"
#include "library/components/widgets/N47Boxes.h"
#include "library/components/widgets/Tk47Form.h"
#include "library/components/widgets/Tk47Labels.h"
#include "library/generations/data/grid/N52Grids.h"
#include "library/generations/data/grid/SkinnedDbButtons.h"
#include "platform/ui/FormKeys.h"

#include <QApplication>
#include <QBoxLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>

namespace norvane::frames::document {

using data::DataSetState;

namespace {

// Space in the grid picks an invoice line (the screen's key), never an item; Refresh lists
// deleted returns too; a posted return takes no line from the toolbar.
DocView returnView()
{
    DocView v;
    v.linesTyped = false;
    v.refreshListsDeleted = true;
    v.postedDisablesLineToolbar = true;
    return v;
}

} // namespace

// The binding is kept by reference, so it must live as long as the screen uses it. The boxes are
// built before the signals are connected because showHeaderBoxes uses them without null checks.
// The parameter model is already moved from here, hence this->model() in the body.
InvoiceReturnScreen::InvoiceReturnScreen(std::unique_ptr<DocModel> model, InvoiceBinding &binding,
                                         const ReturnParty &party)
    : DocScreen(std::move(model), returnView()), m_binding(binding)
{
    buildHeaderBoxes(party);
    buildGridKeys();
    connect(&this->model(), &DocModel::headerShown, this, &InvoiceReturnScreen::showHeaderBoxes);
    connect(&this->model(), &DocModel::totalsChanged, this, &InvoiceReturnScreen::showHeaderBoxes);
}

void InvoiceReturnScreen::insertAmountBox(QWidget *box, const char *english, const char *arabic,
                                          QWidget *before)
{
    // Each amount is its caption, then its box.
    const int at = std::max(0, m_amounts->indexOf(before) - 1);
    // Box and caption go in at the same index, box first, so the caption pushes it right and ends
    // up before it. Before xNet_cost, at index 5 of the initial row, the place is 4: caption 4,
    // box 5, and the Net cost caption moves to 6. A box not in the row gives index -1, clamped to
    // 0, the row's start.
    m_amounts->insertWidget(at, box);
    m_amounts->insertWidget(at, caption(PA, english, arabic));
}

void InvoiceReturnScreen::buildHeaderBoxes(const ReturnParty &party)
{
    // The frame's purchase and sales totals give way to the return's amounts.
    hideTotalsRow();
    auto *grid = static_cast<QGridLayout *>(PA->layout());
    // The store is the invoice's.
    xStore_id->setReadOnly(true);
    xStore_id->setFocusPolicy(Qt::NoFocus);
    xStoreName_->setEnabled(false);

    xSerial_id = new QLineEdit(PA);
    xSerial_id->setObjectName(QStringLiteral("xSerial_id"));
    xSerial_id->setMaximumWidth(100);
    xSerial_id->installEventFilter(this);
    btnPickInvoice = new n47::TsDBSpeedButtonMod(PA);
    btnPickInvoice->setObjectName(QStringLiteral("btnPickInvoice"));
    btnPickInvoice->setCaptionE(QStringLiteral("..."));
    btnPickInvoice->setCaptionA(QStringLiteral("..."));
    btnPickInvoice->setMaximumWidth(40);
    btnPickInvoice->SetOnClick(
        [this] { n47::ShowingErrors([this] { m_binding.pickInvoice(); }); });
    xPartyCode = readOnlyBox(PA, party.codeBox);
    xPartyCode->setMaximumWidth(100);
    xPartyName = readOnlyBox(PA, party.nameBox);

    grid->addWidget(caption(PA, "Invoice no.", "رقم الفاتورة"), 1, 3);
    auto *invoice = new QHBoxLayout;
    invoice->addWidget(xSerial_id);
    invoice->addWidget(btnPickInvoice);
    invoice->addStretch();
    grid->addLayout(invoice, 1, 4, 1, 2);
    grid->addWidget(caption(PA, party.english, party.arabic), 4, 0);
    auto *partyRow = new QHBoxLayout;
    partyRow->addWidget(xPartyCode);
    partyRow->addWidget(xPartyName, 1);
    grid->addLayout(partyRow, 4, 1, 1, 5);

    data::DataSource *ds1 = &model().ds1;
    xItems_cost = fieldBox(PA, "xItems_cost", ds1, "Items_cost", 0, true);
    xExtra_cost = fieldBox(PA, "xExtra_cost", ds1, "Extra_cost");
    xExtra_cost->setMaxLength(14);
    xNet_cost = fieldBox(PA, "xNet_cost", ds1, "Net_cost", 0, true);
    // insertAmountBox relies on this row being strict pairs of caption and box.
    auto *amounts = m_amounts = new QHBoxLayout;
    for (auto [english, arabic, box] : {std::tuple{"Gross", "الإجمالي", xItems_cost},
                                        std::tuple{"Extra cost", "تكلفة إضافية", xExtra_cost},
                                        std::tuple{"Net cost", "الصافي", xNet_cost}}) {
        amounts->addWidget(caption(PA, english, arabic));
        amounts->addWidget(box);
    }
    amounts->addStretch();
    grid->addLayout(amounts, 5, 0, 1, 6);

    auto *hint = caption(Toolbar2, "Press space to select rejected items",
                         "اضغط مسافة لاختيار الاصناف المرتجعة");
    hint->setObjectName(QStringLiteral("lblHint"));
    placeBeforeStretch(Toolbar2, hint);
}

void InvoiceReturnScreen::buildGridKeys()
{
    ui::addFormKeyHandler(G, [this](QKeyEvent *e) {
        // The focus may sit on a child of the grid, such as a cell editor, so both cases count as
        // being in the grid.
        if (!G->hasFocus() && !G->isAncestorOf(QApplication::focusWidget()))
            return false;
        if (e->key() != Qt::Key_Space || (e->modifiers() & Qt::ShiftModifier))
            return false;
        const int column = selectedLineColumn();
        if (column != DocColumn::Item && column != DocColumn::ItemName)
            return false;
        n47::ShowingErrors([this] { gridSpace(); });
        // Space is claimed in these columns even when gridSpace declines to act.
        return true;
    });
}

void InvoiceReturnScreen::gridSpace()
{
    DocModel &doc = model();
    if (!doc.hasHeader() || doc.isDeleted() || doc.isPosted())
        return;
    // A return still being entered needs no Edit right; a stored one does.
    if (!doc.pNewRecord && !access::HasRight(doc.type().screenKey, QStringLiteral("Edit")))
        return;
    data::DataSet &lines = doc.db2;
    if (lines.state() == DataSetState::Browse) {
        if (lines.isEmpty())
            lines.append();
        else
            lines.edit();
    }
    // An appended line may already be cancelled here, when no invoice line was picked; the data
    // set is then back in Browse and the selection stays put. Otherwise the selection moves to the
    // column after the unit.
    if (lines.state() != DataSetState::Browse)
        selectLineColumn(doc.UnitColumn + 1);
}

void InvoiceReturnScreen::showHeaderBoxes()
{
    DocModel &doc = model();
    // A blanked store (0: no invoice) shows an empty box, not "0". Reopened data sets have new
    // fields: the box shows the new one once more with its text rule.
    if (data::Field *store = doc.db1.findField(fld::Store_id); store && !store->onGetText) {
        store->onGetText = [](const data::Field &, QString &text, bool) {
            if (text == u"0")
                text.clear();
        };
        xStore_id->SetDataField(xStore_id->DataField());
    }
    const bool fixed = m_binding.invoiceFixed();
    btnPickInvoice->setEnabled(!fixed);
    xSerial_id->setReadOnly(fixed);
    const int invoice = m_binding.invoiceNumber();
    // While the user types, the box keeps its own text, unless the header has no invoice: then it
    // is blanked even with the focus.
    if (!xSerial_id->hasFocus() || invoice == 0)
        xSerial_id->setText(invoice > 0 ? QString::number(invoice) : QString());
    xPartyCode->setText(m_binding.partyCode());
    xPartyName->setText(m_binding.partyName());
}

bool InvoiceReturnScreen::invoiceKey(int key, const QString &text)
{
    // Keys that move the focus or cursor, and Escape, pass through even when the invoice is fixed.
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return
        || key == Qt::Key_Enter || key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up
        || key == Qt::Key_Down || key == Qt::Key_Escape)
        return false;
    // Once a line exists the return stays on its invoice.
    if (m_binding.invoiceFixed())
        return true;
    if (key == Qt::Key_Space) {
        n47::ShowingErrors([this] { m_binding.pickInvoice(); });
        return true;
    }
    if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
        n47::ShowingErrors([this] { m_binding.clearInvoice(); });
        xSerial_id->clear();
        return true;
    }
    if (text.size() == 1 && text.at(0).isDigit()) {
        // Digits only, read as a number: at most nine of them.
        QString typed = xSerial_id->text() + text;
        // Nine digits give at most 999999999, which fits an int; a tenth could overflow and toInt
        // would return 0. The extra digit is swallowed.
        if (typed.size() > 9)
            return true;
        n47::ShowingErrors([this, &typed] { m_binding.setInvoiceNumber(typed.toInt()); });
        // Written after the binding call, since a redraw during it blanks the box when no invoice
        // matches. With 12 unknown, the box still shows 12, so a 3 can follow and try 123.
        xSerial_id->setText(typed);
        return true;
    }
    // Other characters are swallowed, while keys without text reach the box.
    return !text.isEmpty();
}

bool InvoiceReturnScreen::event(QEvent *event)
{
    // The party's name is asked for again because it can differ with the layout direction. The box
    // is null until buildHeaderBoxes has run.
    if (event->type() == QEvent::LayoutDirectionChange && xPartyName)
        xPartyName->setText(m_binding.partyName());
    return DocScreen::event(event);
}

bool InvoiceReturnScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == xSerial_id && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (invoiceKey(key->key(), key->text()))
            return true;
    }
    return DocScreen::eventFilter(watched, event);
}

} // namespace norvane::frames::document

#include "moc_InvoiceReturnScreen.cpp"
