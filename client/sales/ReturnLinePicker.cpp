/*
 * Lets the user pick one line of a sales invoice to return, and hands back its row number and
 * quantity. PickReturnableInvoiceLine drives the dialog: load must succeed before it is shown, and
 * the choice is read only after it was accepted. Loading also compares the listed quantities with
 * the returns on record and corrects those that differ. While the dialog is open, text in F2
 * narrows the list by item.
 */
#include "client/sales/ReturnLinePicker.h"

#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/dataaccess/DocumentTransaction.h"
#include "client/foundation/dialogs/AskFor.h"
#include "client/foundation/management/AskForRange.h"
#include "client/foundation/ui/FormRoutines.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/stock/pickers/ItemPickers.h"
#include "common/shared/Criteria.h"
#include "common/shared/FieldNames.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/Exceptions.h"
#include "library/components/widgets/N47Boxes.h"
#include "library/components/widgets/Tk47Buttons.h"
#include "library/components/widgets/Tk47Choices.h"
#include "library/components/widgets/Tk47Edits.h"
#include "library/components/widgets/Tk47Labels.h"
#include "library/generations/data/grid/N52Grids.h"
#include "platform/data/DataSet.h"
#include "platform/ui/Prompt.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QVBoxLayout>

namespace norvane::sales {

namespace {

const QString WindowName = QStringLiteral("SalesSelectItem");

const clientui::ScreenTexts &texts()
{
    return clientui::ScreenTexts::of(QStringLiteral("Sales_Select_Item"));
}

// Only visible windows count, so a picker that is hidden but not yet destroyed does not block a
// new one.
bool isOpen(const QString &name)
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

TSalesSelectItem::TSalesSelectItem(int storeId, int invoiceId, QWidget *parent)
    : frames::picker::InvoiceListDialog(
        WindowName, texts().captionA() + QStringLiteral(" (%1)").arg(invoiceId),
        texts().captionE() + QStringLiteral(" (%1)").arg(invoiceId), true, parent),
      m_storeId(storeId), m_invoiceId(invoiceId)
{
    addColumn("Item_id", QStringLiteral("رقم الصنف"), QStringLiteral("Item no."), 90);
    addBiColumn("ItemNameA", "ItemNameE", QStringLiteral("اسم الصنف"), QStringLiteral("Item name"),
                180);
    addColumn("Exp_date", QStringLiteral("ت.الإنتهاء"), QStringLiteral("Exp.date"), 80);
    addBiColumn("UnitNameA", "UnitNameE", QStringLiteral("الوحدة"), QStringLiteral("Unit"), 80);
    addColumn("Q", QStringLiteral("الكمية"), QStringLiteral("Qty"), 70);
    addColumn("ItemCost", QStringLiteral("التكلفة"), QStringLiteral("Cost"), 90);

    F2 = new n47::Tk47Edit(this);
    F2->setObjectName(QStringLiteral("F2"));
    F2->setMaxLength(10);
    // Lets eventFilter see the Space key before the box types it.
    F2->installEventFilter(this);
    ItemName = management::BiLabel(this, "ItemName", QString(), QString());
    C2 = management::BiCheckBox(this, "C2", QStringLiteral("رقم الصنف"),
                                QStringLiteral("Item number(s)"), false);
    B2 = dialogs::DialogButton(this, "B2", QStringLiteral("..."), QStringLiteral("..."));
    // Also fires when code sets the text, which filterChanged and addItemCode both do.
    connect(F2, &QLineEdit::textChanged, this, &TSalesSelectItem::filterChanged);
    connect(B2, &QAbstractButton::clicked, this, [this] { addItemCode(); });
    auto *filter = new QHBoxLayout;
    filter->addWidget(F2);
    filter->addWidget(B2);
    filter->addWidget(C2);
    filter->addWidget(ItemName, 1);
    m_body->insertLayout(0, filter);
    // Comes last so that the filter controls added above are there when the language is applied.
    applyLanguage();
}

// Recomputes each line from its records: the quantity sold less the sum returned should equal the
// listed Q. With 10 sold and 3 returned, a Q of 7 is left alone, while a Q of 8 has the returned
// quantity written again as 3. Only the server is written; the open list keeps its old figures
// until it is read again.
void TSalesSelectItem::resynchronise()
{
    data::DataSet &list = rows();
    for (int row = 0; row < list.recordCount(); ++row) {
        list.withRow(row, [&] {
            const int rowId = list.fieldByName(fld::Row_id)->asInteger();
            const clientui::SqlValues line{{QStringLiteral("invoiceId"), m_invoiceId},
                                           {QStringLiteral("rowId"), rowId}};
            const Currency returned =
                dataaccess::RemoteDSum(QStringLiteral("Trans_b"), QStringLiteral("Qty_in"),
                                       texts().sql(QStringLiteral("Returned"), line));
            const Currency sold = Currency::fromString(
                dataaccess::RemoteDLookup(QStringLiteral("Trans_b"), QStringLiteral("Qty_out"),
                                          texts().sql(QStringLiteral("Sold"), line)));
            // Leaves the function for this row only; the loop goes on with the next one.
            if (list.fieldByName(u"Q")->asCurrency() == sold - returned)
                return;
            clientui::SqlValues set = line;
            // The value sent is the returned total, not what remains to be returned.
            set.append({QStringLiteral("qty"), QVariant::fromValue(returned)});
            dataaccess::RemoteExec(texts().sql(QStringLiteral("SetReturned"), set));
        });
    }
}

bool TSalesSelectItem::openList()
{
    return dataaccess::OpenQuery(
        rows(), QStringLiteral("TSalesSelectItem"),
        texts().sql(QStringLiteral("Lines"), {{QStringLiteral("invoiceId"), m_invoiceId},
                                              {QStringLiteral("storeId"), m_storeId}}));
}

// Answers true only with an open list of at least one row, standing on the first.
bool TSalesSelectItem::load()
{
    try {
        if (!openList())
            return false;
        resynchronise();
        // Read a second time so that the quantities just corrected are the ones shown and chosen
        // from.
        if (!openList())
            return false;
        // An invoice with nothing to list is reported through the handler below, like a failed
        // read.
        if (rows().isEmpty())
            n47::RaiseError(texts().message(1));
        rows().first();
        return true;
    } catch (const std::exception &e) {
        // A silent abort gives no message but still answers false, so the dialog is not opened.
        if (!ui::isSilentAbort(e))
            n47::ShowError(objectName() + QStringLiteral(": ") + dataaccess::errorText(e));
        return false;
    }
}

void TSalesSelectItem::filterChanged(const QString &typed)
{
    // Replacing a barcode with its item number below changes F2 and calls this method again; the
    // flag ends that inner call. The rollback clears it on every way out, exceptions included.
    if (m_filterBusy)
        return;
    const QScopedValueRollback<bool> done(m_filterBusy, true);
    ItemName->setText(QString());
    QString text = typed;
    if (!text.isEmpty()) {
        const QString item = stock::ItemFromBarcode(text, false);
        // The box is rewritten only when the barcode gave a different item number; otherwise the
        // typed text is used as it is.
        if (!item.isEmpty() && item != text) {
            text = item;
            F2->setText(text);
        }
        const QString name = dataaccess::RemoteDLookup(
            QStringLiteral("Items"),
            n47::IsRightToLeft() ? QStringLiteral("Name_a") : QStringLiteral("Name_e"),
            shared::ItemCriteria(text));
        // A lookup result of "0" is taken as no name and leaves the label blank.
        ItemName->setText(name == u"0" ? QString() : name);
    }
    if (!rows().isActive())
        return;
    // An emptied box brings the whole list back, rather than filtering on a pattern of bare
    // wildcards.
    if (text.isEmpty()) {
        rows().setFiltered(false);
        return;
    }
    // The text may stand anywhere in the pattern's match: 12 becomes %12%.
    rows().setFilter(texts().sql(QStringLiteral("ItemLike"),
                                 {{QStringLiteral("pattern"), QString(u'%' + text + u'%')}}));
    rows().setFiltered(true);
    rows().first();
}

void TSalesSelectItem::addItemCode()
{
    // The button and the Space key both need the box ticked.
    if (!C2->Checked())
        return;
    const QString item = stock::PickItem(stock::ItemPickFlags{});
    if (item.isEmpty())
        return;
    QString text = F2->text();
    // Codes are joined by a comma, except after a dash, which is left open for the end of a range:
    // 12 and 15 give 12,15, while 12- and 15 give 12-15.
    if (!text.isEmpty() && !text.endsWith(u'-'))
        text += u',';
    F2->setText(text + item);
    F2->setFocus();
}

// Accepts even when the list has no row; the row number is then 0, which the caller also gets for
// a cancelled pick.
void TSalesSelectItem::onOk()
{
    const bool any = rows().isActive() && !rows().isEmpty();
    m_row = any ? short(rows().fieldByName(fld::Row_id)->asInteger()) : 0;
    m_qty = any ? rows().fieldByName(u"Q")->asCurrency() : Currency();
    accept();
}

bool TSalesSelectItem::eventFilter(QObject *watched, QEvent *event)
{
    // The handled Space is swallowed, so no blank lands in the item text. With C2 unticked it goes
    // on as ordinary typing.
    if (watched == F2 && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space && C2->Checked()) {
        addItemCode();
        return true;
    }
    return frames::picker::InvoiceListDialog::eventFilter(watched, event);
}

// Answers 0 when the picker is already open, cannot load or is cancelled, and qty then keeps the
// caller's value. It is written only after an accepted choice.
short PickReturnableInvoiceLine(int storeId, int invoiceId, Currency &qty)
{
    if (isOpen(WindowName)) {
        clientui::BringFormToFront(WindowName);
        return 0;
    }
    TSalesSelectItem picker(storeId, invoiceId);
    if (!picker.load())
        return 0;
    if (picker.exec() != QDialog::Accepted)
        return 0;
    qty = picker.chosenQty();
    return picker.chosenRow();
}

} // namespace norvane::sales

#include "moc_ReturnLinePicker.cpp"
