#pragma once
// The two small lists over the sales invoices, each showing an invoice's remainder Due
// (Net_cost - Amount), fetched once and narrowed on the client by customer and date:
//   SelectCustInvoice: the modal customer invoice picker (TFormCustInvoice, "FormCustInvoice")
//     through which the customer vouchers choose their invoice; also by invoice number;
//   TNotPaiedSalesForm ("NotPaiedSalesForm"): every unpaid sales invoice, OK starting a
//     customer receipt for the chosen one's remainder.
//
//   const int invoice = SelectCustInvoice("Cust_id=5");   // 0 on cancel
#include "client/frames/picker/InvoiceListDialog.h"

namespace n47 {
class Tk47Edit;
}
namespace norvane::stock {
class VendorDateFilter;
}

namespace norvane::sales {

// The picker over the sales invoices of the criterion (every one not postponed without it):
// the chosen Trans_id; 0 on cancel, with nothing to list ("FormCustInvoice: No records."
// shown), or when the picker is already open. Scripted answers
// (frames::picker::ScopedPickerAnswers) are rows with "Trans_id" under "FormCustInvoice".
int SelectCustInvoice(const QString &Criteria);

// The pickers' filter: the date (0: none), the customer (0 and -1: none) and the invoice
// number (0: none), joined with " And ".
QString custInvoiceFilter(int date, int custId, int transId);
// The unpaid list's filter (customer -1: none); no customer and no date lists nothing.
QString unpaidSalesFilter(int custId, int date);

class TFormCustInvoice : public frames::picker::InvoiceListDialog
{
    Q_OBJECT
public:
    explicit TFormCustInvoice(const QString &criteria, QWidget *parent = nullptr);
    // False (shown) when there is nothing to list or the list cannot be read.
    bool load();
    void applyFilter();
    int chosen() const { return m_chosen; }

    stock::VendorDateFilter *Filter;
    n47::Tk47Edit *InvNo;
    n47::Tk47SpeedButton *btnbrowseInv;

protected:
    void onOk() override;

private:
    void browse();
    QString m_criteria;
    int m_chosen = 0;
};

class TNotPaiedSalesForm : public frames::picker::InvoiceListDialog
{
    Q_OBJECT
public:
    explicit TNotPaiedSalesForm(QWidget *parent = nullptr);
    bool load();
    void applyFilter();

    stock::VendorDateFilter *Filter;
    n47::Tk47SpeedButton *btnbrowseInv;

protected:
    // A new receipt for the current invoice's remainder, then the list closes.
    void onOk() override;
    // Space in the list: Browse.
    bool gridSpace() override;

private:
    void browse();
};

// Registers the command "SelectNotPaiedSalesInvoice" and the key "Search_Not_Paied_Sales_inv".
void registerNotPaiedSales();

} // namespace norvane::sales
