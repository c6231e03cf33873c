#pragma once
// The financial transactions: vouchers of every kind chosen by customer and vendor (either of
// them), by the sales and purchase invoices they settle, by number, date, deletion state, type
// and payment method. The vendor panel shows only while purchases move the cash box
// (PurchaseAffectCashBox); without it the types are those of the cash box (below 5). Opened by
// the browser as "PrintRep436".
//
//   TRep436Model m;
//   m.applyDefaults();               // the lists, today's dates, the setting
//   m.customer().ticked = true;
//   m.pickCustomer();                // the hidden id, the code and the name
//   m.ok();                          // checks 7, 9, 10, 5, 6, then the report
#include "client/reports/money/MoneyCriteria.h"
#include "client/reports/money/MoneyReportModel.h"

namespace norvane::reports {

namespace Rep436Msg {
enum : int {
    AllRecords = 1,
    DeletedOnly = 2,
    Undeleted = 3,
    NoPurchases = 5,
    NoVouchers = 6,
    BadCustomer = 7,
    BadVendor = 9,
    NoSales = 10
};
}

class TRep436Model : public MoneyReportModel
{
public:
    TRep436Model();

    void applyDefaults() override;

    PartyChoice &customer() { return m_cust; }
    PartyChoice &vendor() { return m_vendor; }
    NumberListChoice &sales() { return m_sales; }
    NumberListChoice &purchases() { return m_purchases; }
    NumberListChoice &voucherNumbers() { return m_transIds; }
    DateRange &dates() { return m_dates; }
    bool vendorPanelShown() const { return m_vendorPanel; }

    // The voucher types and payment methods to choose from; -1 chooses none.
    const QList<ListEntry> &voucherTypes() const { return m_types; }
    const QList<ListEntry> &payModes() const { return m_payModes; }
    int voucherType = -1;
    int payMode = -1;
    // 0 all records, 1 deleted only, 2 undeleted only; the texts in the screen's language.
    int status = 0;
    QStringList statusTexts() const;

    // The pickers, only while their box is ticked; true when something was picked.
    bool pickCustomer();
    bool pickVendor();
    // A typed or picked hidden id: the name follows. A typed code chooses the party of that
    // code, else of that number, or none (which OK refuses); a cleared code clears the id.
    void setCustomerId(const QString &id);
    void setVendorId(const QString &id);
    void setCustomerCode(const QString &code);
    void setVendorCode(const QString &code);
    // The language changed: both names are read again in it.
    void languageChanged();
    // Number lists take digits, Backspace, comma and minus; the party codes take any text.
    static bool acceptsListKey(QChar key);

    QString criteriaText() const;

protected:
    void run() override;

private:
    void check();

    PartyChoice m_cust, m_vendor;
    NumberListChoice m_sales, m_purchases, m_transIds;
    DateRange m_dates;
    QList<ListEntry> m_types, m_payModes;
    bool m_vendorPanel = true;
};

} // namespace norvane::reports
