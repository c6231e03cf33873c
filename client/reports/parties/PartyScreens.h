#pragma once
// The views of the party reports: the frame's criteria screen with the rows these reports add
// (a party with its hidden id, typed texts, drop lists), laid under the money reports' date
// range and number lists, and the browser's openers of "PrintRep426", "PrintRep434",
// "PrintRep417", "PrintRep428" and "PrintRep419".
#include "client/reports/money/MoneyScreens.h"

#include <QSet>

#include <functional>

class QComboBox;
class QLineEdit;

namespace norvane::frames::criteria {
class CriteriaScreen;
}

namespace norvane::reports {

class TRepPartyListModel;
class TRepPartyVouchersModel;
class TRep419Model;

// The money reports' panel with the rows of the party reports.
class PartyCriteriaPanel : public MoneyCriteriaPanel
{
    Q_OBJECT
public:
    explicit PartyCriteriaPanel(frames::criteria::CriteriaScreen &screen);

    // The party, status, voucher type and payment method of the voucher reports.
    void addVoucherCriteria(TRepPartyVouchersModel &model);
    // The numbers, typed texts, status and sorting of the party lists.
    void addListCriteria(TRepPartyListModel &model);
    // The status of the purchase orders.
    void addOrderCriteria(TRep419Model &model);

private:
    QComboBox *addCombo(const QString &name, const QString &ar, const QString &en);
    // A check box enabling a box that shows shown() and hands typed texts to typed().
    QLineEdit *addChecked(const QString &check, const QString &edit, const QString &ar,
                          const QString &en, bool &ticked, std::function<QString()> shown,
                          std::function<void(const QString &)> typed);
};

// Registers the openers with the report browser.
void registerPartyVoucherReports();

} // namespace norvane::reports
