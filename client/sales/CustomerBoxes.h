#pragma once
// The customer part of a customer's document screen (the offer, the items booking): the code
// box with its picker (also Space in the box) and the name, the commissary list, kept in step
// with the header's customer, and the Find menu's finds by customer code and name.
//
//   boxes = new CustomerBoxes(*this, rules.customer, [&] { rules.checkHeaderPick(); });
//   boxes->addFinds(GoTo, FindByCustCode, FindByCustName, {{0, "Offer no.", "رقم العرض"}, ...});
#include "client/frames/document/DocScreen.h"

#include <QObject>

#include <functional>
#include <tuple>
#include <vector>

class QLineEdit;

namespace norvane::sales {

class CustomerDocument;

class CustomerBoxes : public QObject
{
    Q_OBJECT
public:
    // Builds the boxes into row 4 of the screen's header panel; checkPick refuses the picker
    // (by throwing) where the header may not change.
    CustomerBoxes(frames::document::DocScreen &screen, CustomerDocument &customer,
                  std::function<void()> checkPick);

    QLineEdit *xCust_Code = nullptr;
    QLineEdit *xCustName = nullptr;
    n47::TsDBSpeedButtonMod *btnPickCustomer = nullptr;
    n47::Tk47dbFixedDropList *xComm_id = nullptr;
    QAction *mCustCode = nullptr;
    QAction *mCustName = nullptr;

    // The Find menu's captions (index, English, Arabic) and its finds by customer code and
    // name, asked with the screen's messages goTo and the two prompts.
    void addFinds(int goTo, int byCode, int byName,
                  const std::vector<std::tuple<int, const char *, const char *>> &captions);
    // The code and name of the header's customer.
    void showCustomer();
    // The customer picker, active customers only.
    void pickCustomer();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    frames::document::DocScreen &m_screen;
    CustomerDocument &m_customer;
    std::function<void()> m_checkPick;
};

} // namespace norvane::sales
