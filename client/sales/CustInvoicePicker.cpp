/*
 * Builds two invoice dialogs on InvoiceListDialog, whose data set rows() each fills in load() and
 * then narrows by putting a filter text on it. The order is constructor, load(), then show, and a
 * dialog whose load() gives false is dropped unseen. Changes in the filter boxes lead to
 * applyFilter(), which does nothing until the rows are open. They part at OK: the modal picker
 * keeps the chosen number for SelectCustInvoice() to return, while the unpaid list passes the row
 * to NewCustPayForInvoice() and closes itself.
 */
#include "client/sales/CustInvoicePicker.h"

#include "client/foundation/access/Hooks.h"
#include "client/foundation/access/Registries.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/dialogs/AskFor.h"
#include "client/foundation/management/AskForRange.h"
#include "client/foundation/ui/FormRoutines.h"
#include "client/foundation/ui/ScreenOpener.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/frames/card/CardLabels.h"
#include "client/frames/document/DocScreen.h"
#include "client/frames/picker/Picker.h"
#include "client/sales/CustVouchers.h"
#include "client/stock/pickers/VendorDateFilter.h"
#include "common/shared/FieldNames.h"
#include "common/shared/SharedTypes.h"
#include "library/components/core/Exceptions.h"
#include "library/components/widgets/N47Boxes.h"
#include "library/components/widgets/Tk47Buttons.h"
#include "library/components/widgets/Tk47Edits.h"
#include "library/generations/data/grid/N52Grids.h"
#include "platform/data/DataSet.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace norvane::sales {

namespace {

using clientui::ScreenTexts;

const ScreenTexts &pickerTexts()
{
    return ScreenTexts::of(QStringLiteral("Select_Cust_Invoice"));
}
const ScreenTexts &unpaidTexts()
{
    return ScreenTexts::of(QStringLiteral("Search_Not_Paied_Sales_inv"));
}

// kPicker and kUnpaid name the dialogs and also prefix their error boxes; kPicker is besides the
// name that scripted answers and the already-open check go by, so these uses have to share one
// constant.
const QString kPicker = QStringLiteral("FormCustInvoice");
const QString kUnpaid = QStringLiteral("NotPaiedSalesForm");
const QString kUnpaidKey = QStringLiteral("Search_Not_Paied_Sales_inv");

// The named field of the current row, or an invalid QVariant when the rows are closed or the
// filter leaves none, so that callers need not test for a row first.
QVariant current(const frames::picker::InvoiceListDialog &d, const char *field)
{
    const data::DataSet &rows = d.rows();
    if (!rows.isActive() || rows.isEmpty())
        return {};
    return rows.fieldByName(QString::fromLatin1(field))->value();
}

// An invalid value converts to 0, which the callers take as no invoice.
int currentInt(const frames::picker::InvoiceListDialog &d, const char *field)
{
    return current(d, field).toInt();
}

// Shared by both lists, so the queries of both have to return these fields.
void addInvoiceColumns(frames::picker::InvoiceListDialog &d)
{
    d.addColumn("Trans_id", QStringLiteral("رقم الفاتورة"), QStringLiteral("Inv. no."), 90);
    d.addColumn("Trans_date", QStringLiteral("التاريخ"), QStringLiteral("Date"), 90);
    d.addColumn("Net_cost", QStringLiteral("التكلفة"), QStringLiteral("Cost"), 100);
    d.addColumn("Due", QStringLiteral("المتبقي"), QStringLiteral("Due"), 100);
}

} // namespace

// Each value that is set adds one condition, and none set gives an empty text, which applyFilter()
// takes as no filtering. For example (45000, -1, 12) gives a condition on Trans_date 45000 and one
// on Trans_id 12, with the customer left out.
QString custInvoiceFilter(int date, int custId, int transId)
{
    QString filter;
    if (date != 0)
        shared::AddCriteria(QStringLiteral("Trans_date= %1").arg(date), filter);
    if (custId != 0 && custId != -1)
        shared::AddCriteria(QStringLiteral("Cust_Id= %1").arg(custId), filter);
    if (transId != 0)
        shared::AddCriteria(QStringLiteral("Trans_id= %1").arg(transId), filter);
    return filter;
}

// Unlike custInvoiceFilter(), this never returns an empty text, and customer 0 is a real condition
// here. (-1, 0) gives "Cust_Id<0", (-1, 45000) gives "Cust_Id>=0 and Trans_date= 45000", (0, 0)
// gives "Cust_Id=0" and (12, 0) gives "Cust_Id= 12".
QString unpaidSalesFilter(int custId, int date)
{
    const QString day = QString::number(date);
    if (custId < 0)
        return date == 0 ? QStringLiteral("Cust_Id<0")
                         : QStringLiteral("Cust_Id>=0 and Trans_date= ") + day;
    if (custId == 0)
        return date == 0 ? QStringLiteral("Cust_Id=0")
                         : QStringLiteral("Cust_Id=0 and Trans_date= ") + day;
    const QString cust = QStringLiteral("Cust_Id= ") + QString::number(custId);
    return date == 0 ? cust : cust + QStringLiteral(" and Trans_date= ") + day + u' ';
}

// ---- the picker

TFormCustInvoice::TFormCustInvoice(const QString &criteria, QWidget *parent)
    : frames::picker::InvoiceListDialog(kPicker, pickerTexts().captionA(),
                                        pickerTexts().captionE(), true, parent),
      m_criteria(criteria)
{
    Filter = new stock::VendorDateFilter(this, stock::FilterParty::Customer);
    InvNo = new n47::Tk47Edit(this);
    InvNo->setObjectName(QStringLiteral("xInvNo"));
    // Nine digits reach 999999999 at most, which fits an int, so toInt() in applyFilter() cannot
    // overflow.
    InvNo->setMaxLength(9);
    InvNo->setFixedSizeStep(0);
    // Digits or nothing; an empty box converts to 0, which means no condition on the number.
    InvNo->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
    btnbrowseInv = dialogs::DialogButton(this, "btnbrowseInv", QStringLiteral("استعراض"),
                                         QStringLiteral("Browse"));
    connect(btnbrowseInv, &QAbstractButton::clicked, this, &TFormCustInvoice::browse);
    connect(Filter, &stock::VendorDateFilter::changed, this, &TFormCustInvoice::applyFilter);
    connect(InvNo, &QLineEdit::textChanged, this, &TFormCustInvoice::applyFilter);
    auto *filters = new QHBoxLayout;
    filters->addWidget(Filter, 1);
    filters->addWidget(management::BiLabel(this, "LInvNo", QStringLiteral("رقم الفاتورة"),
                                           QStringLiteral("Invoice no.")));
    filters->addWidget(InvNo);
    m_body->insertLayout(0, filters);
    m_buttons->insertWidget(0, btnbrowseInv);
    addInvoiceColumns(*this);
    applyLanguage();
}

// Builds the query in two steps: the "Unposted" or "Of" text gives the condition, and "List" takes
// that condition in turn. A criterion such as Cust_id=5 is itself SQL, so it travels as an
// SqlFragment and not as a plain value.
bool TFormCustInvoice::load()
{
    // With a criterion postponed invoices are listed too; deleted ones are listed either way.
    const QString base =
        m_criteria.isEmpty()
            ? pickerTexts().sql(QStringLiteral("Unposted"))
            : pickerTexts().sql(QStringLiteral("Of"),
                                {{QStringLiteral("criterion"),
                                  QVariant::fromValue(clientui::SqlFragment{m_criteria})}});
    QString error;
    if (!dataaccess::OpenQueryGetError(
            rows(), QStringLiteral("TFormCustInvoice"),
            pickerTexts().sql(
                QStringLiteral("List"),
                {{QStringLiteral("criterion"), QVariant::fromValue(clientui::SqlFragment{base})}}),
            error)) {
        n47::ShowError(kPicker + QStringLiteral(": ") + error);
        return false;
    }
    // An empty list counts as a failure here, so SelectCustInvoice() returns 0 without showing the
    // dialog.
    if (rows().isEmpty()) {
        n47::ShowError(kPicker + QStringLiteral(": ") + pickerTexts().message(1));
        return false;
    }
    applyFilter();
    return true;
}

// Runs at each change of the filter boxes or the number, and once from load() so that their
// starting values count. Filtering is off while the text is replaced and comes back on only for a
// non-empty text; first() then makes the top row of the narrowed list the current one.
void TFormCustInvoice::applyFilter()
{
    if (!rows().isActive())
        return;
    const QString filter =
        custInvoiceFilter(Filter->date(), Filter->vendorId(), InvNo->text().toInt());
    rows().setFiltered(false);
    rows().setFilter(filter);
    rows().setFiltered(!filter.isEmpty());
    rows().first();
}

// With no row left by the filter the choice is 0, the same answer as a cancel.
void TFormCustInvoice::onOk()
{
    m_chosen = currentInt(*this, "Trans_id");
    accept();
}

// The type is fixed at 7, the number customerType() also gives as the vouchers' sourceType; the
// unpaid list passes the row's own Trans_type instead.
void TFormCustInvoice::browse()
{
    access::ShowInvoiceDetail(7, currentInt(*this, "Trans_id"), currentInt(*this, "Store_id"));
}

// Scripted answers are looked up before any dialog is made. The result is an optional in an
// optional: the outer one tells whether an answer was scripted, and an empty inner one stands for
// a cancel and gives 0.
int SelectCustInvoice(const QString &Criteria)
{
    if (const auto scripted = frames::picker::ScriptedPick(kPicker, {Criteria}))
        return *scripted ? scripted->value().value(QStringLiteral("Trans_id")).toInt() : 0;
    if (frames::picker::Picker::AlreadyOpen(kPicker))
        return 0;
    TFormCustInvoice picker(Criteria);
    if (!picker.load())
        return 0;
    return picker.exec() == QDialog::Accepted ? picker.chosen() : 0;
}

// ---- the unpaid list

TNotPaiedSalesForm::TNotPaiedSalesForm(QWidget *parent)
    : frames::picker::InvoiceListDialog(kUnpaid, unpaidTexts().captionA(),
                                        unpaidTexts().captionE(), true, parent)
{
    // Closing deletes the dialog, so it has to be created with new, and it is not to be used once
    // closed.
    setAttribute(Qt::WA_DeleteOnClose);
    Filter = new stock::VendorDateFilter(this, stock::FilterParty::Customer);
    btnbrowseInv = dialogs::DialogButton(this, "btnbrowseInv", QStringLiteral("استعراض"),
                                         QStringLiteral("Browse"));
    connect(btnbrowseInv, &QAbstractButton::clicked, this, &TNotPaiedSalesForm::browse);
    connect(Filter, &stock::VendorDateFilter::changed, this, &TNotPaiedSalesForm::applyFilter);
    m_body->insertWidget(0, Filter);
    m_buttons->insertWidget(0, btnbrowseInv);
    addColumn("Cust_id", QStringLiteral("رقم العميل"), QStringLiteral("Cust Id"), 70, false);
    addColumn("Cust_Code", QStringLiteral("كود العميل"), QStringLiteral("Cust Code"), 90);
    addInvoiceColumns(*this);
    addBiColumn("name_a", "name_e", QStringLiteral("طريقة الدفع"), QStringLiteral("Pay Method"),
                100);
    applyLanguage();
}

// Unlike the picker's load(), an empty result is no failure: the list opens without rows. The
// query is the screen's text number 1.
bool TNotPaiedSalesForm::load()
{
    QString error;
    if (!dataaccess::OpenQueryGetError(rows(), QStringLiteral("Search_Not_Paied_Sales_invdb1"),
                                       unpaidTexts().msg1(1), error)) {
        n47::ShowError(kUnpaid + QStringLiteral(": ") + error);
        return false;
    }
    // Dates show as dates here; every unpaid invoice shows until a condition is chosen.
    frames::document::showAsDate(rows().fieldByName(fld::Trans_date));
    rows().first();
    return true;
}

// Filtering is switched on without a test, because unpaidSalesFilter() gives a condition for every
// input.
void TNotPaiedSalesForm::applyFilter()
{
    if (!rows().isActive())
        return;
    rows().setFiltered(false);
    rows().setFilter(unpaidSalesFilter(Filter->vendorId(), Filter->date()));
    rows().setFiltered(true);
    rows().first();
}

// Without a current row nothing happens and the list stays open. Otherwise the row's Due becomes
// the receipt's amount, and its Trans_type goes along as the type of the source invoice.
void TNotPaiedSalesForm::onOk()
{
    const int invoice = currentInt(*this, "Trans_id");
    if (invoice == 0)
        return;
    // The customer id is a money value however the list's packet typed it.
    const data::DataSet &list = rows();
    NewCustPayForInvoice(invoice, currentInt(*this, "Trans_type"),
                         list.fieldByName(fld::Cust_id)->asCurrency(),
                         list.fieldByName(u"Due")->asCurrency());
    close();
}

void TNotPaiedSalesForm::browse()
{
    if (rows().isActive() && !rows().isEmpty())
        access::ShowInvoiceDetail(currentInt(*this, "Trans_type"), currentInt(*this, "Trans_id"),
                                  currentInt(*this, "Store_id"));
}

bool TNotPaiedSalesForm::gridSpace()
{
    browse();
    return true;
}

// The command's factory returns a list only after load() succeeded, and null otherwise. A refused
// right arrives as EAbort and ends here, so it does not reach the command's caller.
void registerNotPaiedSales()
{
    access::RegisterProc(QStringLiteral("SelectNotPaiedSalesInvoice"), [] {
        try {
            clientui::OpenScreen(kUnpaid, kUnpaidKey, clientui::OpenRight::Refusal,
                                 []() -> QWidget * {
                                     auto *list = new TNotPaiedSalesForm;
                                     if (list->load())
                                         return list;
                                     // This list was never shown or closed, so its delete-on-close
                                     // does not apply and it is freed by hand.
                                     delete list;
                                     return nullptr;
                                 });
        } catch (const n47::EAbort &) {
            // Refused: the box was shown.
        }
    });
    const auto &labels = frames::card::CardLabels::of(kUnpaidKey);
    access::RegisterScreen(kUnpaidKey, labels.english(QStringLiteral("title")),
                           labels.arabic(QStringLiteral("title")));
}

} // namespace norvane::sales

#include "moc_CustInvoicePicker.cpp"
