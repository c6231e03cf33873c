#pragma once
// The new-customer card (TCustNew): the customer card in a modal dialog with OK and Cancel, for
// a sales or point-of-sale user who needs a customer in the middle of another task.
//
//   const Currency cust = EditCustomer();   // -1: cancelled; 0: OK on a customer not saved
//   if (cust != Currency::fromUnits(-1)) ... // the chosen customer
#include "platform/core/Currency.h"

#include <QDialog>
#include <QPointer>

namespace n47 {
class Tk47Form;
class Tk47SpeedButton;
} // namespace n47

namespace norvane::frames::card {
class MasterCard;
}

namespace norvane::customers {

class TCustNew : public QDialog
{
    Q_OBJECT
public:
    // CreateForm: the card at that customer, or on a new customer for 0.
    explicit TCustNew(Currency custId = Currency(), QWidget *parent = nullptr);
    ~TCustNew() override;

    // The customer the dialog hands back (0 until OK).
    Currency Result() const { return m_result; }

    // OK keeps the current record's number (0 when it has none) and closes without saving;
    // Cancel closes with 0.
    void OkClick();
    void CancelClick();

    n47::Tk47Form *Fx = nullptr;
    QPointer<frames::card::MasterCard> Card;
    n47::Tk47SpeedButton *btnOk = nullptr;
    n47::Tk47SpeedButton *btnCancel = nullptr;

private:
    Currency m_result;
};

// The Edit right on "Cust_Edit" (the permission box and -1 otherwise), then the dialog on a new
// customer, shown modally: OK answers the dialog's customer, any other close -1.
Currency EditCustomer();

} // namespace norvane::customers
