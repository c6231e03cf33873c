#pragma once
// The customer money vouchers on the money voucher frame, all rows of Vouchers against sales
// invoices (Source_type 7) or the customer's opening balance:
//   TCustPay     (type 0, "CustPay", "Cust_Pay"): money received in cash, by cheque or card;
//   TCustOutlay  (type 1, "CustOutlay", "Cust_Outlay"): money paid out in cash or by cheque;
//   TCustAdjust  (type 2, "CustAdjust", "Cust_Adjust"): a debit or a credit on one invoice,
//                with a remark, never through the cash box.
// Each moves the customer's ledger and the invoice's Amount (or, unlinked, Acc_Credits for a
// receipt and Acc_Debits for an outlay), and the cash box for cash.
//
//   OpenCustPayVoucher(12);                       // the receipt screen on voucher 12
//   NewCustPayForInvoice(3, 7, custId, due);      // a new receipt for invoice 3's remainder
#include "client/frames/vouchers/MoneyVoucherScreen.h"

namespace norvane::sales {

enum class CustVoucher { Receipt, Outlay, Adjustment };

const frames::vouchers::MoneyVoucherType &custVoucherType(CustVoucher kind);

// The customer voucher screens; CreateForm stands on voucher pTrans_id, or on a new one for 0.
class TCustPay : public frames::vouchers::MoneyVoucherScreen
{
    Q_OBJECT
public:
    explicit TCustPay(int transId = 0, QWidget *parent = nullptr);
    static TCustPay *CreateForm(QWidget *owner, int pTrans_id);

protected:
    TCustPay(CustVoucher kind, int transId, QWidget *parent);
};

class TCustOutlay : public TCustPay
{
    Q_OBJECT
public:
    explicit TCustOutlay(int transId = 0, QWidget *parent = nullptr);
    static TCustOutlay *CreateForm(QWidget *owner, int pTrans_id);
};

class TCustAdjust : public TCustPay
{
    Q_OBJECT
public:
    explicit TCustAdjust(int transId = 0, QWidget *parent = nullptr);
    static TCustAdjust *CreateForm(QWidget *owner, int pTrans_id);
};

// The receipt screen on that voucher; an open receipt screen only comes to the front.
void OpenCustPayVoucher(int VoucherId);
// With the Open right of "Cust_Pay", a receipt screen on a new voucher for the invoice:
// Cust_id, Source_id, Source_type and Credits set from the arguments.
TCustPay *NewCustPayForInvoice(int InvoiceId, int InvoiceType, Currency CustId, Currency Amount);

// Registers the commands "CustPay", "CustOutlay" and "CustAdjust" with their screen keys.
void registerCustVouchers();

} // namespace norvane::sales
