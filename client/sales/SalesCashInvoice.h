#pragma once
// The cash sales invoice screen: the document screen over the cash sales invoice's rules, with
// the "Pay" button [F9] and the commissary list. It opens only when the option CashCustomer
// names a customer. The store is chosen on a new invoice before its first line: a saved line,
// or a press on Cancel, Prior or First, makes the store box read-only and the store list
// disabled until the next new invoice.
#include "client/frames/document/DocScreen.h"
#include "client/sales/SalesCashInvoiceModel.h"

namespace norvane::sales {

class TSalesCashInvoice : public frames::document::DocScreen
{
    Q_OBJECT
public:
    // The screen on invoice pTrans_id (0 starts a new one); not shown yet.
    static TSalesCashInvoice *CreateForm(int pTrans_id);

    SalesCashInvoiceRules &rules() { return m_rules; }
    n47::TsDBSpeedButtonMod *btnPay = nullptr;
    n47::Tk47dbFixedDropList *xComm_id = nullptr;

    void lockStore(bool locked);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit TSalesCashInvoice(frames::document::RuledDocModel<SalesCashInvoiceRules> *doc);
    SalesCashInvoiceRules &m_rules;
};

// The opener: "Unspecified Cash Sales Customer..." and nothing opens while CashCustomer is 0.
void OpenSalesCashInvoice();
// The command "SalesCashInvoice" and the screen key "Sales_Cash_Invoice".
void registerSalesCashInvoice();

} // namespace norvane::sales
