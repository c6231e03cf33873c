/*
 * Lists point-of-sale invoices by date, item codes and unit, lets the user choose one, and shows
 * the lines of a single invoice in a second dialog. A filter change goes through setDate,
 * setItemCodes or setUnit, which keep the value, refresh the text shown and call reload; reload
 * builds the query from m_date, m_unit and the text of F2. SelectPOSInvoice loads the list before
 * showing it and hands back the keys of the accepted row. browse passes the current row's keys to
 * ShowPOSInvoiceDetail, whose viewer runs its query once, while it is constructed.
 */
#include "client/pos/SearchPOSInvoice.h"

#include "client/foundation/access/Registries.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/dataaccess/DocumentTransaction.h"
#include "client/foundation/dialogs/AskFor.h"
#include "client/foundation/dialogs/Pickers.h"
#include "client/foundation/management/AskForRange.h"
#include "client/foundation/stations/POSStation.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/frames/document/DocScreen.h"
#include "client/stock/pickers/ItemPickers.h"
#include "common/settings/SetupRecord.h"
#include "common/shared/Criteria.h"
#include "common/shared/FieldNames.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/Exceptions.h"
#include "common/shared/DateFormats.h"
#include "library/components/widgets/N47Boxes.h"
#include "library/components/widgets/Tk47Buttons.h"
#include "library/components/widgets/Tk47Edits.h"
#include "library/components/widgets/Tk47Labels.h"
#include "library/generations/data/grid/N52Grids.h"
#include "platform/data/DataSet.h"
#include "platform/ui/Prompt.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QVBoxLayout>

namespace norvane::pos {

namespace {

// A free function, because the constructor needs the captions for its base class, before the
// form's own members exist. The detail viewer takes its query from the same texts.
const clientui::ScreenTexts &searchTexts()
{
    return clientui::ScreenTexts::of(QStringLiteral("Search_inv"));
}

} // namespace

TSearchPOsSalesInvoiceForm::TSearchPOsSalesInvoiceForm(QWidget *parent)
    : frames::picker::InvoiceListDialog(QStringLiteral("SearchPOsSalesInvoiceForm"),
                                        searchTexts().captionA(), searchTexts().captionE(), true,
                                        parent)
{
    // The rows must carry more than the columns shown here: browse also reads Trans_type and
    // SelectPOSInvoice reads Cashier_id, and neither has a column.
    addColumn("Store_id", QStringLiteral("رقم المستودع"), QStringLiteral("Store Id"), 60, false);
    addBiColumn("StoreNameA", "StorenameE", QStringLiteral("اسم المستودع"),
                QStringLiteral("Store Name"), 150);
    addColumn("Trans_id", QStringLiteral("رقم الفاتورة"), QStringLiteral("Bill ID"), 80);
    addColumn("Trans_date", QStringLiteral("التاريخ"), QStringLiteral("Date"), 90);
    addColumn("Net_cost", QStringLiteral("القيمة"), QStringLiteral("Cost"), 90);
    addColumn("Amount_Cash", QStringLiteral("المبلغ النقدي"), QStringLiteral("Amount cash"), 90);
    addColumn("Amount_Credit", QStringLiteral("مبلغ البطاقة"), QStringLiteral("Card amount"), 90);
    addColumn("Due", QStringLiteral("المتبقي"), QStringLiteral("Due"), 90);

    xTrans_date = new n47::Tk47Edit(this);
    xTrans_date->setObjectName(QStringLiteral("xTrans_date"));
    // The date and unit edits take no typing. Their keys are handled in eventFilter, where Space
    // opens the picker.
    xTrans_date->setReadOnly(true);
    xTrans_date->setMaxLength(10);
    xTrans_date->installEventFilter(this);
    btnPickDate =
        dialogs::DialogButton(this, "btnPickDate", QStringLiteral("..."), QStringLiteral("..."));
    F2 = new n47::Tk47Edit(this);
    F2->setObjectName(QStringLiteral("F2"));
    B2 = dialogs::DialogButton(this, "B2", QStringLiteral("..."), QStringLiteral("..."));
    ItemName = management::BiLabel(this, "ItemName", QString(), QString());
    xUnit = new n47::Tk47Edit(this);
    xUnit->setObjectName(QStringLiteral("xUnit"));
    xUnit->setReadOnly(true);
    xUnit->installEventFilter(this);
    btnbrowseInv = dialogs::DialogButton(this, "btnbrowseInv", QStringLiteral("استعراض"),
                                         QStringLiteral("Browse"));
    btnbrowseInv->setHintA(QStringLiteral("استعراض"));

    auto *filters = new QHBoxLayout;
    filters->addWidget(
        management::BiLabel(this, "lblDate", QStringLiteral("التاريخ"), QStringLiteral("Date")));
    filters->addWidget(xTrans_date);
    filters->addWidget(btnPickDate);
    filters->addWidget(
        management::BiLabel(this, "lblItems", QStringLiteral("الأصناف"), QStringLiteral("Items")));
    filters->addWidget(F2, 1);
    filters->addWidget(B2);
    filters->addWidget(ItemName, 1);
    filters->addWidget(
        management::BiLabel(this, "lblUnit", QStringLiteral("الوحدة"), QStringLiteral("Unit")));
    filters->addWidget(xUnit);
    m_body->insertLayout(0, filters);
    m_buttons->insertWidget(0, btnbrowseInv);

    connect(btnPickDate, &QAbstractButton::clicked, this, [this] {
        // The picker works on a copy, so m_date changes only through setDate, after the user has
        // confirmed.
        int day = m_date;
        if (dialogs::PickDate(day, false))
            setDate(day);
    });
    // textChanged is also emitted when the program sets the text. addItemCode relies on this to
    // have the list read again, and setItemCodes has to guard itself against it.
    connect(F2, &QLineEdit::textChanged, this, &TSearchPOsSalesInvoiceForm::setItemCodes);
    connect(B2, &QAbstractButton::clicked, this, [this] { addItemCode(); });
    connect(btnbrowseInv, &QAbstractButton::clicked, this, [this] { browse(); });
    Grid->installEventFilter(this);
    // Comes after the last label, button and column has been created, so that they are there when
    // the language is applied.
    applyLanguage();
}

bool TSearchPOsSalesInvoiceForm::reload()
{
    // Without codes the condition is (1 = 1), which holds for each row, and the unit is sent as 0:
    // a unit has a meaning only together with an item. With codes, the outer brackets keep the
    // list's conditions together inside the larger query.
    const QString codes = F2->text().trimmed();
    // Item codes go in only through the criteria builder, which quotes them.
    const QString items =
        codes.isEmpty()
            ? QStringLiteral("(1 = 1)")
            : u'(' + shared::TextListCriteria(codes, QStringLiteral("Trans_pos_b.Item_id")) + u')';
    const bool read = dataaccess::OpenQuery(
        rows(), QStringLiteral("Search_invdbQ"),
        searchTexts().sql(
            QStringLiteral("Sales"),
            {{QStringLiteral("station"), int(access::CurrentPOSID())},
             {QStringLiteral("date"), m_date},
             {QStringLiteral("items"), QVariant::fromValue(clientui::SqlFragment{items})},
             {QStringLiteral("unit"), codes.isEmpty() ? 0 : m_unit}}));
    // Done after each successful read, since the query has just filled the rows again. When
    // OpenQuery answers false the fields are left alone.
    if (read)
        frames::document::showAsDate(rows().fieldByName(fld::Trans_date));
    return read;
}

void TSearchPOsSalesInvoiceForm::setDate(int date)
{
    // Stored before reload, which takes the date from m_date and not from the edit. Delete and
    // Backspace come here with 0.
    m_date = date;
    xTrans_date->setText(shared::DateIntToText(date));
    reload();
}

void TSearchPOsSalesInvoiceForm::setItemCodes(const QString &typed)
{
    // Putting the item code into F2 below emits textChanged and enters this method again; the flag
    // ends that inner call at once. The rollback clears the flag on leaving, also when an
    // exception is thrown.
    if (m_itemBusy)
        return;
    const QScopedValueRollback<bool> done(m_itemBusy, true);
    ItemName->setText(QString());
    // The unit was picked for the earlier item, so changed codes drop it before the list is read
    // again.
    m_unit = 0;
    xUnit->clear();
    QString text = typed.trimmed();
    try {
        if (!text.isEmpty()) {
            const QString item = stock::ItemFromBarcode(text, false);
            // When the look-up turns a typed barcode into, say, item 1001, that code replaces the
            // text in F2. reload reads F2 itself and so filters by 1001, not by the barcode.
            if (!item.isEmpty() && item != text) {
                text = item;
                F2->setText(text);
            }
            const QString name = dataaccess::RemoteDLookup(
                QStringLiteral("Items"),
                n47::IsRightToLeft() ? QStringLiteral("Name_a") : QStringLiteral("Name_e"),
                shared::ItemCriteria(text));
            // The look-up's answer "0" is taken as no name and shown as empty. The name matters
            // beyond display: eventFilter offers the unit picker only while it is not empty.
            ItemName->setText(name == u"0" ? QString() : name);
        }
    } catch (const std::exception &) {
        // The name is a help only: a failed look-up leaves it empty.
    }
    try {
        // Runs even when the name was not found, so the list still follows the codes. A silent
        // abort from an unfinished range is swallowed here; other errors go on to the caller.
        reload();
    } catch (const std::exception &e) {
        // An unfinished range ("1001-") is no list yet.
        if (!ui::isSilentAbort(e))
            throw;
    }
}

void TSearchPOsSalesInvoiceForm::setUnit(int unit)
{
    // Zero and negative numbers both mean no unit; they clear the edit without a look-up, and the
    // list is read again without a unit.
    m_unit = unit > 0 ? unit : 0;
    const QString name =
        m_unit > 0 ? dataaccess::RemoteDLookup(
            QStringLiteral("LUnit"),
            n47::IsRightToLeft() ? QStringLiteral("Name_a") : QStringLiteral("Name_e"),
            searchTexts().sql(QStringLiteral("UnitName"), {{QStringLiteral("unit"), m_unit}}))
                   : QString();
    xUnit->setText(name == u"0" ? QString() : name);
    reload();
}

void TSearchPOsSalesInvoiceForm::addItemCode()
{
    const QString item = stock::PickItem(stock::ItemPickFlags{});
    if (item.isEmpty())
        return;
    QString text = F2->text();
    // A comma separates a new code from the earlier ones, except after a dash, where the code
    // closes a range. Picking 1005 turns "1001" into "1001,1005", "1001-" into "1001-1005" and an
    // empty text into "1005".
    if (!text.trimmed().isEmpty() && !text.trimmed().endsWith(u'-'))
        text += u',';
    F2->setText(text + item);
}

void TSearchPOsSalesInvoiceForm::browse()
{
    // Space and the Browse button work on an empty list too, when there is no current row to take
    // the keys from.
    if (!rows().isActive() || rows().isEmpty())
        return;
    ShowPOSInvoiceDetail(rows().fieldByName(fld::Trans_type)->asInteger(),
                         rows().fieldByName(fld::Trans_id)->asInteger(),
                         rows().fieldByName(fld::Store_id)->asInteger());
}

bool TSearchPOsSalesInvoiceForm::eventFilter(QObject *watched, QEvent *event)
{
    // Other events go straight to the base class. For key presses, true means the key is used up
    // and the widget does not see it.
    if (event->type() != QEvent::KeyPress)
        return frames::picker::InvoiceListDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (watched == xTrans_date) {
        if (key == Qt::Key_Space) {
            // Goes through the button, so the key and the mouse share one path to PickDate and
            // setDate.
            btnPickDate->click();
            return true;
        }
        if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
            setDate(0);
            return true;
        }
    }
    // Tab and Backtab are let through to the base class, or the focus could not leave the edit by
    // keyboard.
    if (watched == xUnit && key != Qt::Key_Tab && key != Qt::Key_Backtab) {
        // Space picks a unit of the item shown; every other key only lists again.
        if (key == Qt::Key_Space && !ItemName->text().isEmpty())
            setUnit(stock::PickItemUnit(F2->text().trimmed()));
        else
            reload();
        return true;
    }
    if (watched == Grid && key == Qt::Key_Space) {
        browse();
        return true;
    }
    return frames::picker::InvoiceListDialog::eventFilter(watched, event);
}

void SelectPOSInvoice(short &Store_id, short &Cashier_id, int &Trans_id)
{
    // Cleared first, so a failed load, a cancelled dialog and an empty list all leave three zeros,
    // which the caller can read as nothing chosen.
    Store_id = 0;
    Cashier_id = 0;
    Trans_id = 0;
    TSearchPOsSalesInvoiceForm form;
    try {
        form.reload();
    } catch (const std::exception &e) {
        if (!ui::isSilentAbort(e))
            n47::ShowError(form.objectName() + QStringLiteral(": ") + dataaccess::errorText(e));
        // When the first read throws, the dialog is not opened. A silent abort ends here without a
        // message.
        return;
    }
    // Accepting is not enough: the list may have been filtered down to nothing, and then there is
    // no row to read.
    if (form.exec() != QDialog::Accepted || !form.rows().isActive() || form.rows().isEmpty())
        return;
    const data::DataSet &r = form.rows();
    // Store and cashier numbers are narrowed to short, so they have to fit that type; the invoice
    // number keeps its full int.
    Store_id = short(r.fieldByName(fld::Store_id)->asInteger());
    Cashier_id = short(r.fieldByName(fld::Cashier_id)->asInteger());
    Trans_id = r.fieldByName(fld::Trans_id)->asInteger();
}

TPOS_Invoice_details::TPOS_Invoice_details(int transType, int transId, int storeId,
                                           QWidget *parent)
    : frames::picker::InvoiceListDialog(QStringLiteral("POS_Invoice_details"),
                                        QStringLiteral("استعراض بيانات فاتورة نقاط البيع"),
                                        QStringLiteral("Edit POS invoice detail "), false, parent)
{
    addColumn("Item_id", QStringLiteral("رقم الصنف"), QStringLiteral("Item no."), 90);
    addBiColumn("ItemNameA", "ItemNameE", QStringLiteral("اسم الصنف"), QStringLiteral("Item name"),
                180);
    // Batch and expiry appear only where the setup uses expiry dates. The setting is read once,
    // here, so it must be loaded before the viewer is created.
    if (shared::SetupData().UseExpireDate) {
        addColumn("Batch_id", QStringLiteral("رقم التشغيلة"), QStringLiteral("Batch no."), 70);
        addColumn("Exp_date", QStringLiteral("ت.الإنتهاء"), QStringLiteral("Exp. date"), 80);
    }
    addColumn("Unit_id", QStringLiteral("رقم الوحدة"), QStringLiteral("Unit no."), 60);
    addBiColumn("UnitNameA", "UnitNameE", QStringLiteral("الوحدة"), QStringLiteral("Unit"), 80);
    addColumn("Qty", QStringLiteral("الكمية"), QStringLiteral("Qty"), 70);
    addColumn("Price", QStringLiteral("سعر البيع"), QStringLiteral("Sales price"), 80);
    addColumn("Disc_a", QStringLiteral("الخصم"), QStringLiteral("Disc"), 70);
    addColumn("Gross", QStringLiteral("الإجمالي"), QStringLiteral("Gross"), 90);
    applyLanguage();
    // A failure leaves the viewer empty.
    try {
        // The three keys go in as query parameters. An exception stays inside the constructor, so
        // ShowPOSInvoiceDetail can still open the window with its columns.
        dataaccess::OpenQuery(
            rows(), QStringLiteral("Edit_POS_Invoice_Detaildb1"),
            searchTexts().sql(QStringLiteral("Details"), {{QStringLiteral("transType"), transType},
                                                          {QStringLiteral("transId"), transId},
                                                          {QStringLiteral("storeId"), storeId}}));
    } catch (const std::exception &) {
    }
}

void ShowPOSInvoiceDetail(int Trans_type, int Trans_id, int Store_id)
{
    // Nothing opens when all three keys are zero; one that differs is enough, so 0, 15, 1 is
    // looked up.
    if (Trans_type == 0 && Trans_id == 0 && Store_id == 0)
        return;
    TPOS_Invoice_details viewer(Trans_type, Trans_id, Store_id);
    viewer.exec();
}

} // namespace norvane::pos

#include "moc_SearchPOSInvoice.cpp"
