#pragma once
// The criteria of the custody money-transactions report: a modal dialog of filter boxes that
// answers the condition (on the report statement's V = cVouchers and C = Employees, and its
// PayMethods, secUsers and cVoucherTypes), the ordering, and the two date texts for the heading.
// Typed names and the custody text go in as quoted literals (the custody's LIKE wildcards
// matching themselves), list keys, codes, numbers and dates as integers.
//
//   QString where, order, from, to;
//   if (AskMoneyTransactionsCriteria(arabic, where, order, from, to)) ...
#include <QDialog>

namespace n47 {
class Tk47Edit;
class Tk47EditButton;
class Tk47Form;
class Tk47SpeedButton;
} // namespace n47
namespace n52 {
class Tk52LookupCombo;
}

namespace norvane::treasury {

class TMoneytransactionsCRI : public QDialog
{
    Q_OBJECT
public:
    explicit TMoneytransactionsCRI(bool arabic, QWidget *parent = nullptr);
    ~TMoneytransactionsCRI() override;

    // The condition, ordering and heading dates of the last OK.
    QString Cri;
    QString SQLOrder;
    QString Datestart;
    QString DateEnd;
    int pDate1 = 0;
    int pDate2 = 0;

    n47::Tk47Edit *xCustID;
    n47::Tk47EditButton *CustomerName;
    n52::Tk52LookupCombo *VoucherTypeID;
    n52::Tk52LookupCombo *PayMethodID;
    n52::Tk52LookupCombo *User_id;
    n52::Tk52LookupCombo *expenseTypeID;
    n47::Tk47EditButton *FromDate;
    n47::Tk47EditButton *ToDate;
    n47::Tk47Edit *FromVoucherID;
    n47::Tk47Edit *ToVoucherID;
    n47::Tk47Edit *xCustody;
    n47::Tk47SpeedButton *btnOk;
    n47::Tk47SpeedButton *btnCancel;
    n47::Tk47Form *Fx;

    // The employee search; a chosen name goes into the name box.
    void PickEmployee();
    // Builds the texts and closes with OK; a refusal shows its message and the dialog stays.
    void OkClick();

private:
    void PickDateInto(n47::Tk47EditButton *box, int &date);
    QString Msg(int id) const;
    // Builds Cri and SQLOrder; throws the silent abort after a refusal's message.
    void BuildCriteria();
    bool m_arabic;
};

// The dialog in the given language; see the class. Where and OrderBy are emptied first; on
// Cancel false with the date texts left as they were.
bool AskMoneyTransactionsCriteria(bool arabic, QString &where, QString &orderBy, QString &dateFrom,
                                  QString &dateTo);

// Makes the dialog the provider of access::AskMoneyTransactionsCriteria.
void installMoneyTransactionsCriteria();

} // namespace norvane::treasury
