/*
 * Builds the statements, filters and modal windows that show or pick purchase documents and their
 * lines. Each window takes its caption and SQL from its own screen texts, opens its rows in
 * load(), and is run by a free function that loads first and calls exec() afterwards. In the three
 * pickers onOk() stores the id of the current row before accepting, and the free function reads it
 * through chosen(). An id of 0 stands for no choice throughout, whether the user cancelled, the
 * read failed or no row was current. The vendor bill search reads its list once and then narrows
 * it in memory.
 */
#include "client/purchasing/InvoicePickers.h"

#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/dialogs/AskFor.h"
#include "client/foundation/management/AskForRange.h"
#include "client/foundation/ui/FormRoutines.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/purchasing/InvoicePickerDialogs.h"
#include "client/frames/picker/Picker.h"
#include "client/stock/pickers/VendorDateFilter.h"
#include "common/settings/SetupRecord.h"
#include "common/shared/SharedTypes.h"
#include "library/components/widgets/Tk47Buttons.h"
#include "library/components/widgets/Tk47Edits.h"
#include "library/components/widgets/N47Boxes.h"
#include "library/components/widgets/Tk47Labels.h"
#include "library/generations/data/grid/N52Grids.h"
#include "platform/data/DataSet.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace norvane::purchasing {

namespace {

namespace PickerMsg {
// Each number is looked up in the texts of the window that shows it: 1 in those of the invoice
// picker, 85 in those of the line picker.
enum : int { NoRecords = 1, NoLinesLeft = 85 };
}

using clientui::ScreenTexts;

const ScreenTexts &detailTexts()
{
    return ScreenTexts::of(QStringLiteral("Edit_Invoice_Detail"));
}
const ScreenTexts &searchTexts()
{
    return ScreenTexts::of(QStringLiteral("Search_Vendor_Invoice"));
}
const ScreenTexts &pickerTexts()
{
    return ScreenTexts::of(QStringLiteral("Select_Vendor_Invoice"));
}
const ScreenTexts &lineTexts()
{
    return ScreenTexts::of(QStringLiteral("Purchase_Select_Item"));
}

// For these two types the line viewer hides the Cost column.
bool isSale(int transType)
{
    return transType == 7 || transType == 11;
}

// The invoice columns that the search and the picker share.
void addInvoiceColumns(frames::picker::InvoiceListDialog &d)
{
    d.addColumn("Trans_id", QStringLiteral("رقم الفاتورة"), QStringLiteral("Inv. no."), 90);
    d.addColumn("Trans_date", QStringLiteral("التاريخ"), QStringLiteral("Date"), 90);
    d.addColumn("Net_cost", QStringLiteral("التكلفة"), QStringLiteral("Cost"), 100);
    d.addColumn("Due", QStringLiteral("المتبقي"), QStringLiteral("Due"), 100);
}

// Gives 0 when the rows are closed or empty, so an OK without a current row ends in the same 0 as
// a cancel.
int currentInt(const frames::picker::InvoiceListDialog &d, const char *field)
{
    const data::DataSet &rows = d.rows();
    if (!rows.isActive() || rows.isEmpty())
        return 0;
    return rows.fieldByName(QString::fromLatin1(field))->asInteger();
}

// Compares object names without regard to case and counts visible top-level windows only, so a
// window that exists but is hidden does not block a new one.
bool isOpen(const QString &name)
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

// ---- statements

QString invoiceDetailSql(int transType, int transId, int storeId)
{
    return detailTexts().sql(QStringLiteral("Lines"), {{QStringLiteral("type"), transType},
                                                       {QStringLiteral("id"), transId},
                                                       {QStringLiteral("store"), storeId}});
}

// Without a criterion the screen's statement 1 is used as it stands; otherwise "ListOf" takes the
// criterion in. It travels as an SqlFragment, meaning a piece of SQL and not a value, so callers
// must pass a complete condition such as "Vendor_id=3" and must not build it from raw typed text.
QString vendorBillSql(const QString &criterion)
{
    if (criterion.isEmpty())
        return searchTexts().msg1(1);
    return searchTexts().sql(
        QStringLiteral("ListOf"),
        {{QStringLiteral("criterion"), QVariant::fromValue(clientui::SqlFragment{criterion})}});
}

// Vendor 0 counts as a chosen vendor, since only negative ids are skipped. Date 0, vendor 3 and
// number 0 give "Vendor_ID= 3"; with date 0, vendor -1 and number 0 no condition is added and the
// result is "Vendor_ID<0", which no bill matches as long as vendor ids are not negative.
QString vendorBillFilter(int date, int vendorId, qint64 vendorInvoiceNo)
{
    QString filter;
    if (date != 0)
        shared::AddCriteria(QStringLiteral("Trans_date= %1").arg(date), filter);
    if (vendorId >= 0)
        shared::AddCriteria(QStringLiteral("Vendor_ID= %1").arg(vendorId), filter);
    if (vendorInvoiceNo > 0)
        shared::AddCriteria(QStringLiteral("Vendor_Inv_ID= %1").arg(vendorInvoiceNo), filter);
    return filter.isEmpty() ? QStringLiteral("Vendor_ID<0") : filter;
}

// Chooses between the two statements as vendorBillSql does, under the same condition on the
// criterion, but from the picker's texts.
QString invoicePickerSql(const QString &criterion)
{
    if (criterion.isEmpty())
        return pickerTexts().msg1(1);
    return pickerTexts().sql(
        QStringLiteral("ListOf"),
        {{QStringLiteral("criterion"), QVariant::fromValue(clientui::SqlFragment{criterion})}});
}

QString invoiceLineSql(int storeId, int transId)
{
    return lineTexts().sql(QStringLiteral("Lines"),
                           {{QStringLiteral("id"), transId}, {QStringLiteral("store"), storeId}});
}

// ---- the line viewer

TInvoice_details::TInvoice_details(int transType, int transId, int storeId, QWidget *parent)
    : frames::picker::InvoiceListDialog(QStringLiteral("Invoice_details"),
                                        detailTexts().captionA(), detailTexts().captionE(), false,
                                        parent),
      BillTransType(transType), BillTransId(transId), BillStoreId(storeId)
{
    // The viewer has nothing to confirm, so the base's cancel button becomes its Close button,
    // with a new object name, caption and hint.
    btnCancel->setObjectName(QStringLiteral("btnClose"));
    btnCancel->setCaptionA(QStringLiteral("خروج"));
    btnCancel->setCaptionE(QStringLiteral("Close"));
    btnCancel->setHintA(QStringLiteral("خروج [ESC]"));
    btnCancel->setHintE(QStringLiteral("Close [ESC]"));
    addColumn("Item_id", QStringLiteral("رقم الصنف"), QStringLiteral("Item no."), 90);
    addBiColumn("IName_a", "IName_E", QStringLiteral("اسم الصنف"), QStringLiteral("Item name"),
                180);
    addColumn("Batch_id", QStringLiteral("رقم الشحنة"), QStringLiteral("Batch no."), 70);
    addColumn("Exp_date", QStringLiteral("ت.الإنتهاء"), QStringLiteral("Exp. date"), 80);
    addColumn("Unit_id", QStringLiteral("رقم الوحدة"), QStringLiteral("Unit no."), 60);
    addBiColumn("UNameA", "UNameE", QStringLiteral("الوحدة"), QStringLiteral("Unit"), 80);
    addColumn("Qty", QStringLiteral("الكمية"), QStringLiteral("Qty"), 70);
    addColumn("Bonus_Qty", QStringLiteral("بونص"), QStringLiteral("Bonus"), 60);
    addColumn("Cost", QStringLiteral("التكلفة"), QStringLiteral("Cost"), 80);
    addColumn("Price", QStringLiteral("سعر البيع"), QStringLiteral("Sales price"), 80);
    addColumn("Disc_a", QStringLiteral("خصم م."), QStringLiteral("Disc.A."), 60);
    addColumn("Disc_b", QStringLiteral("خصم %"), QStringLiteral("Disc.%"), 60);
    addColumn("Gross", QStringLiteral("القيمة"), QStringLiteral("Gross"), 90);
    // Cost is added above for every type and hidden afterwards, which keeps one column list for
    // purchases and sales.
    if (isSale(transType))
        hideColumn("Cost");
    // Batch and expiry date are shown only in installations whose setup works with expiry dates.
    if (!shared::SetupData().UseExpireDate) {
        hideColumn("Batch_id");
        hideColumn("Exp_date");
    }
    applyLanguage();
}

void TInvoice_details::load()
{
    // The result of the query is not passed on, so ShowInvoiceDetail opens the viewer even when
    // the read fails.
    dataaccess::OpenQuery(rows(), QStringLiteral("Edit_Invoice_Detail"),
                          invoiceDetailSql(BillTransType, BillTransId, BillStoreId));
}

void ShowInvoiceDetail(int transType, int transId, int storeId)
{
    // All three must be 0 to skip the window; type 5 with number 0 and store 1 still opens it.
    if (transType == 0 && transId == 0 && storeId == 0)
        return;
    TInvoice_details viewer(transType, transId, storeId);
    viewer.load();
    viewer.exec();
}

// ---- the vendor bill search

TSelectVendorInvoice::TSelectVendorInvoice(const QString &criterion, QWidget *parent)
    : frames::picker::InvoiceListDialog(QStringLiteral("SelectVendorInvoice"),
                                        searchTexts().captionA(), searchTexts().captionE(), true,
                                        parent),
      m_criterion(criterion)
{
    Filter = new stock::VendorDateFilter(this);
    VendorInvNo = new n47::Tk47Edit(this);
    VendorInvNo->setObjectName(QStringLiteral("xVendorInvNo"));
    VendorInvNo->setMaxLength(10);
    VendorInvNo->setFixedSizeStep(0);
    // Ten digits can reach 9999999999, beyond the 2147483647 of a 32-bit int, which is why the
    // number is handled as qint64. Since only digits get in, an empty box converts to 0, the value
    // for "not chosen".
    VendorInvNo->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
    btnbrowseInv = dialogs::DialogButton(this, "btnbrowseInv", QStringLiteral("استعراض"),
                                         QStringLiteral("Browse"));
    connect(btnbrowseInv, &QAbstractButton::clicked, this, &TSelectVendorInvoice::browse);
    // This signal and the next lead to the same slot, which reads all the criteria afresh, so each
    // keystroke in the number box narrows the loaded rows without another query.
    connect(Filter, &stock::VendorDateFilter::changed, this, &TSelectVendorInvoice::applyFilter);
    connect(VendorInvNo, &QLineEdit::textChanged, this, &TSelectVendorInvoice::applyFilter);

    auto *filters = new QHBoxLayout;
    filters->addWidget(Filter, 1);
    filters->addWidget(management::BiLabel(this, "LVendorInvNo",
                                           QStringLiteral("رقم فاتورة المورد"),
                                           QStringLiteral("Vendor Inv. No.")));
    filters->addWidget(VendorInvNo);
    // Position 0 puts the filter row ahead of what the base has already laid out in the body;
    // Browse likewise becomes the first of the buttons.
    m_body->insertLayout(0, filters);
    m_buttons->insertWidget(0, btnbrowseInv);
    addColumn("Trans_id", QStringLiteral("رقم الفاتورة"), QStringLiteral("Inv. no."), 90);
    addColumn("Trans_date", QStringLiteral("التاريخ"), QStringLiteral("Date"), 90);
    addColumn("Net_cost", QStringLiteral("التكلفة"), QStringLiteral("Cost"), 100);
    addColumn("Due", QStringLiteral("المتبقي"), QStringLiteral("Due"), 100);
    addColumn("Vendor_Inv_ID", QStringLiteral("رقم فاتورة المورد"),
              QStringLiteral("Vendor Inv. No."), 120);
    applyLanguage();
}

bool TSelectVendorInvoice::load()
{
    if (!dataaccess::OpenQuery(rows(), QStringLiteral("TSelectVendorInvoice"),
                               vendorBillSql(m_criterion)))
        return false;
    // Must run before the window shows: with nothing chosen yet it sets the filter "Vendor_ID<0",
    // without which the full list would appear.
    applyFilter();
    Filter->VendorCode->setFocus();
    return true;
}

// The filter controls are connected in the constructor, so a change can arrive before load() has
// opened the rows; it is then ignored, and load() applies the filter itself.
void TSelectVendorInvoice::applyFilter()
{
    if (!rows().isActive())
        return;
    rows().setFilter(
        vendorBillFilter(Filter->date(), Filter->vendorId(), VendorInvNo->text().toLongLong()));
    rows().setFiltered(true);
    // The row that was current may have been filtered out, so the list starts again from its first
    // match.
    rows().first();
}

// The id is taken before accept() closes the window. When the filter leaves no row, the window
// still closes as accepted, but with 0 chosen.
void TSelectVendorInvoice::onOk()
{
    m_chosen = currentInt(*this, "Trans_id");
    accept();
}

// Passes the type, number and store of the current row, because a number alone does not identify a
// document.
void TSelectVendorInvoice::browse()
{
    if (rows().isActive() && !rows().isEmpty())
        ShowInvoiceDetail(currentInt(*this, "Trans_type"), currentInt(*this, "Trans_id"),
                          currentInt(*this, "Store_id"));
}

bool TSelectVendorInvoice::gridSpace()
{
    browse();
    return true;
}

// A failed read returns before exec(), so no empty search window appears. An empty list does open,
// since the search starts out showing nothing anyway.
int SelectVendorInvoice(const QString &criterion)
{
    TSelectVendorInvoice search(criterion);
    if (!search.load())
        return 0;
    return search.exec() == QDialog::Accepted ? search.chosen() : 0;
}

// ---- the invoice picker

TFormVendorInvoice::TFormVendorInvoice(const QString &criterion, QWidget *parent)
    : frames::picker::InvoiceListDialog(QStringLiteral("FormVendorInvoice"),
                                        pickerTexts().captionA(), pickerTexts().captionE(), true,
                                        parent),
      m_criterion(criterion)
{
    addInvoiceColumns(*this);
    applyLanguage();
}

bool TFormVendorInvoice::load()
{
    if (!dataaccess::OpenQuery(rows(), QStringLiteral("TFormVendorInvoice"),
                               invoicePickerSql(m_criterion)))
        return false;
    // Reached only when the query worked and found nothing; a failed query has already returned
    // without this message.
    if (rows().isEmpty()) {
        n47::ShowError(pickerTexts().message(PickerMsg::NoRecords));
        return false;
    }
    rows().first();
    return true;
}

// Stores the id first, because PickVendorInvoice reads chosen() as soon as exec() returns.
void TFormVendorInvoice::onOk()
{
    m_chosen = currentInt(*this, "Trans_id");
    accept();
}

// The script is consulted before the check for an open window and before any query, so a scripted
// pick needs neither a screen nor data; one without a row counts as a cancel.
int PickVendorInvoice(const QString &criterion)
{
    // Screen tests answer with a row holding "Trans_id".
    if (const auto scripted =
            frames::picker::ScriptedPick(QStringLiteral("FormVendorInvoice"), {criterion}))
        return *scripted ? scripted->value().value(QStringLiteral("Trans_id")).toInt() : 0;
    // The name must match the object name given in the constructor of TFormVendorInvoice, or an
    // open picker would go unnoticed.
    if (isOpen(QStringLiteral("FormVendorInvoice")))
        return 0;
    TFormVendorInvoice picker(criterion);
    if (!picker.load())
        return 0;
    return picker.exec() == QDialog::Accepted ? picker.chosen() : 0;
}

// ---- the line picker

TPurchaseSelectItem::TPurchaseSelectItem(int storeId, int transId, QWidget *parent)
    : frames::picker::InvoiceListDialog(
        QStringLiteral("PurchaseSelectItem"),
        lineTexts().captionA() + QStringLiteral(" (%1)").arg(transId),
        lineTexts().captionE() + QStringLiteral(" (%1)").arg(transId), true, parent),
      m_storeId(storeId), m_transId(transId)
{
    // Set for this window only; the other windows here keep the base's setting.
    okOnDoubleClick = false;
    addColumn("Item_id", QStringLiteral("رقم الصنف"), QStringLiteral("Item no."), 90);
    addBiColumn("ItemNameA", "ItemNameE", QStringLiteral("اسم الصنف"), QStringLiteral("Item name"),
                180);
    addColumn("Exp_date", QStringLiteral("ت.الإنتهاء"), QStringLiteral("Exp.date"), 80);
    addBiColumn("UnitNameA", "UnitNameE", QStringLiteral("الوحدة"), QStringLiteral("Unit"), 80);
    addColumn("Q", QStringLiteral("الكمية"), QStringLiteral("Qty"), 70);
    addColumn("ItemCost", QStringLiteral("التكلفة"), QStringLiteral("Cost"), 90);
    applyLanguage();
}

bool TPurchaseSelectItem::load()
{
    if (!dataaccess::OpenQuery(rows(), QStringLiteral("TPurchaseSelectItem"),
                               invoiceLineSql(m_storeId, m_transId)))
        return false;
    // As in the invoice picker, the emptiness check comes before exec(), so the user gets a
    // message in place of an empty grid.
    if (rows().isEmpty()) {
        n47::ShowError(lineTexts().message(PickerMsg::NoLinesLeft));
        return false;
    }
    rows().first();
    return true;
}

// Row_id is cut down to short, so line numbers must stay within 32767. The line's own id is
// returned and not the item's, as one item may stand on several lines.
void TPurchaseSelectItem::onOk()
{
    m_chosen = short(currentInt(*this, "Row_id"));
    accept();
}

// The result 0 covers a failed read, no line left and a cancel alike, so callers cannot tell them
// apart.
short PickInvoiceLine(int storeId, int transId)
{
    clientui::BringFormToFront(QStringLiteral("PurchaseSelectItem"));
    TPurchaseSelectItem picker(storeId, transId);
    if (!picker.load())
        return 0;
    return picker.exec() == QDialog::Accepted ? picker.chosen() : 0;
}

} // namespace norvane::purchasing
