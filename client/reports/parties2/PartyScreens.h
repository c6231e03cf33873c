#pragma once
// The views of the party reports: the frame's criteria screen with the rows these reports add
// (a party with its hidden id, typed texts, drop lists), laid under the money reports' date
// range and number lists, and the browser's openers of "PrintRep426", "PrintRep434",
// "PrintRep417", "PrintRep428" and "PrintRep419".
#include <QWidget>

#include <QHash>
#include <QSet>

#include <functional>

class QComboBox;
class QGridLayout;
class QLineEdit;

namespace norvane::reports {

class CriteriaScreen;
class MoneyCriteriaPanel;
struct NumberListChoice;
class TRepPartyListModel;
class TRepPartyVouchersModel;
class TRep419Model;

class PartyCriteriaPanel : public QWidget
{
    Q_OBJECT
public:
    PartyCriteriaPanel(CriteriaScreen &screen, MoneyCriteriaPanel &money);

    // The party, status, voucher type and payment method of the voucher reports.
    void addVoucherCriteria(TRepPartyVouchersModel &model);
    // The numbers, typed texts, status and sorting of the party lists.
    void addListCriteria(TRepPartyListModel &model);
    // The status of the purchase orders.
    void addOrderCriteria(TRep419Model &model);

    QLineEdit *edit(const QString &name) const;
    QComboBox *combo(const QString &name) const;
    void refresh();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QComboBox *addCombo(const QString &name, const QString &ar, const QString &en);
    // A check box enabling a box that shows shown() and hands typed texts to typed().
    QLineEdit *addChecked(const QString &check, const QString &edit, const QString &ar,
                          const QString &en, bool &ticked, std::function<QString()> shown,
                          std::function<void(const QString &)> typed);

    CriteriaScreen &m_screen;
    QGridLayout *m_grid = nullptr;
    int m_next = 0;
    QList<std::function<void()>> m_refreshers;
    std::function<void()> m_languageChanged;
    QHash<QObject *, std::function<void()>> m_pickers; // Space in a box picks
    QSet<QObject *> m_listBoxes;                       // boxes that take only list keys
    bool m_refreshing = false;
};

// Registers the openers with the report browser.
void registerPartyReports();

} // namespace norvane::reports
