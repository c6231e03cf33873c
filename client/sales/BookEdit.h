#pragma once
// The items booking screen: the document frame over the booking's rules, with the customer
// code and name, the commissary, the discount pair, extra cost and net cost, the invoice the
// booking was converted into, and finds by customer.
#include "client/frames/document/DocScreen.h"
#include "client/sales/SalesBooking.h"

class QLineEdit;

namespace norvane::sales {

class TBookEdit : public stock::DocScreen
{
    Q_OBJECT
public:
    // The screen on booking transId (0 starts a new one); not shown yet.
    static TBookEdit *CreateForm(int transId);

    SalesBookingRules &rules() { return m_rules; }

    QLineEdit *xCust_Code = nullptr;
    QLineEdit *xCustName = nullptr;
    n47::TsDBSpeedButtonMod *btnPickCustomer = nullptr;
    n47::Tk47dbFixedDropList *xComm_id = nullptr;
    n47::Tk47dbEdit *xDisc_a = nullptr;
    n47::Tk47dbEdit *xDisc_b = nullptr;
    n47::Tk47dbEdit *xExtra_cost = nullptr;
    n47::Tk47dbEdit *xNet_cost = nullptr;
    n47::Tk47dbEdit *xSerial_id = nullptr;
    QAction *mCustCode = nullptr;
    QAction *mCustName = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit TBookEdit(stock::RuledDocModel<SalesBookingRules> *doc);
    void buildHeaderBoxes();
    void buildFinds();
    void showCustomer();
    // The customer picker (also Space in the code box), active customers only.
    void pickCustomer();

    SalesBookingRules &m_rules;
};

// The command "BookEdit" and the screen key "Book_Edit".
void registerBookEdit();

} // namespace norvane::sales
