#pragma once
// The items booking screen: the document frame over the booking's rules, with the customer
// boxes and finds (CustomerBoxes), the discount pair, extra cost and net cost, and the invoice
// the booking was converted into.
#include "client/frames/document/DocScreen.h"
#include "client/sales/SalesBooking.h"

class QLineEdit;

namespace norvane::sales {

class CustomerBoxes;

class TBookEdit : public frames::document::DocScreen
{
    Q_OBJECT
public:
    // The screen on booking transId (0 starts a new one); not shown yet.
    static TBookEdit *CreateForm(int transId);

    SalesBookingRules &rules() { return m_rules; }

    CustomerBoxes *customer = nullptr;
    QLineEdit *xCust_Code = nullptr;
    QLineEdit *xCustName = nullptr;
    n47::Tk47dbEdit *xDisc_a = nullptr;
    n47::Tk47dbEdit *xDisc_b = nullptr;
    n47::Tk47dbEdit *xItems_cost = nullptr;
    n47::Tk47dbEdit *xExtra_cost = nullptr;
    n47::Tk47dbEdit *xNet_cost = nullptr;
    n47::Tk47dbEdit *xSerial_id = nullptr;

private:
    explicit TBookEdit(frames::document::RuledDocModel<SalesBookingRules> *doc);
    void buildHeaderBoxes();

    SalesBookingRules &m_rules;
};

// The command "BookEdit" and the screen key "Book_Edit".
void registerBookEdit();

} // namespace norvane::sales
