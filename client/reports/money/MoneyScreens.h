#pragma once
// The views of the money reports: the frame's criteria screen with the rows these reports add
// (the date range, number lists, parties with their hidden ids, drop lists), and the browser's
// openers of "PrintRep435", "PrintRep436", "PrintRep445", "PrintRep455" and "PrintRep456".
#include <QSet>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLineEdit;

namespace norvane::frames::criteria {
class CriteriaScreen;
}

namespace norvane::reports {

struct DateRange;
struct ListEntry;
struct NumberListChoice;
struct PartyChoice;
class TRep436Model;

// Rows under the frame's own: each binds its widgets to the model's fields both ways.
class MoneyCriteriaPanel : public QWidget
{
    Q_OBJECT
public:
    explicit MoneyCriteriaPanel(frames::criteria::CriteriaScreen &screen);

    void addDateRange(DateRange &range);
    // A check box enabling a box of numbers; name is the box's ("F2", "Sales").
    void addNumberList(const QString &check, const QString &name, const QString &arabic,
                       const QString &english, NumberListChoice &choice);
    // The parties, drop lists and status of the financial transactions.
    void addFinancialCriteria(TRep436Model &model);

    QLineEdit *edit(const QString &name) const;
    QComboBox *combo(const QString &name) const;
    // Everything shown again from the model.
    void refresh();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

    // For the panels that add rows of their own.
    QGridLayout *group(const QString &name, const QString &arabic, const QString &english);
    QLineEdit *addEdit(QGridLayout *grid, int row, int column, const QString &name);
    void addNumberList(QGridLayout *grid, int row, const QString &check, const QString &name,
                       const QString &arabic, const QString &english, NumberListChoice &choice);
    // The voucher type, payment method and status lists of a voucher report, bound to the
    // model's choices (-1: none; the status by position) and filled again in a new language.
    struct VoucherLists {
        const QList<ListEntry> *types;
        int *type;
        const QList<ListEntry> *modes;
        int *mode;
        std::function<QStringList()> statusTexts;
        int *status;
        std::function<void()> languageChanged;
    };
    // A party row: its check box, the code shown, the id hidden behind it, the picker button
    // and the name; Space in the code or id box picks.
    struct PartyRow {
        QString check;  // "cCust_id"
        QString id;     // "Cust_id"
        QString button; // "btnPickCust"
        bool customer;
        PartyChoice &party;
        std::function<void()> pick;
        std::function<void(const QString &)> codeTyped;
        bool anyCode = false; // the code box takes any key but Space, as party codes are typed
    };
    void addPartyRow(QGridLayout *grid, int row, const PartyRow &desc);
    // Three rows of the grid from row on: "VType", "PayMode" and "Status".
    void addVoucherLists(QGridLayout *grid, int row, const VoucherLists &lists);

    frames::criteria::CriteriaScreen &m_screen;
    QGridLayout *m_rows = nullptr;
    int m_next = 0;
    QList<std::function<void()>> m_refreshers;
    std::function<void()> m_languageChanged;
    QHash<QObject *, std::function<void()>> m_pickers; // Space in a box picks
    QSet<QObject *> m_freeBoxes; // boxes that pick on Space and take any other key
    bool m_refreshing = false;

private:
    void addParty(QGridLayout *grid, int row, bool customer, TRep436Model &model);
};

// Registers the openers with the report browser.
void registerMoneyReports();

} // namespace norvane::reports
