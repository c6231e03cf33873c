#pragma once
// The sales offer screen: the document frame over the offer's rules, with the customer boxes
// and finds (CustomerBoxes), the validity date, the discount pair, extra cost, VAT and net cost,
// the invoice the offer was converted into, Design beside Print, and finds by customer.
#include "client/frames/document/DocScreen.h"
#include "client/sales/SalesOffer.h"

class QLineEdit;

namespace norvane::sales {

class CustomerBoxes;

class TOfferEdit : public frames::document::DocScreen
{
    Q_OBJECT
public:
    // The screen on offer transId (0 starts a new one); not shown yet.
    static TOfferEdit *CreateForm(int transId);

    SalesOfferRules &rules() { return m_rules; }

    CustomerBoxes *customer = nullptr;
    QLineEdit *xCust_Code = nullptr;
    QLineEdit *xCustName = nullptr;
    n47::Tk47dbEdit *xValid_end = nullptr;
    n47::TsDBSpeedButtonMod *btnPickValidEnd = nullptr;
    n47::Tk47dbEdit *xDisc_a = nullptr;
    n47::Tk47dbEdit *xDisc_b = nullptr;
    n47::Tk47dbEdit *xItems_cost = nullptr;
    n47::Tk47dbEdit *xExtra_cost = nullptr;
    n47::Tk47dbEdit *xNet_cost = nullptr;
    n47::Tk47dbEdit *xTaxAmount = nullptr;
    n47::Tk47dbEdit *xInvoice_id = nullptr;
    n47::TsDBSpeedButtonMod *btnDesign = nullptr;

private:
    explicit TOfferEdit(frames::document::RuledDocModel<SalesOfferRules> *doc);
    void buildHeaderBoxes();

    SalesOfferRules &m_rules;
};

// The command "OfferEdit" and the screen key "Offer_Edit".
void registerSalesOffer();

} // namespace norvane::sales
