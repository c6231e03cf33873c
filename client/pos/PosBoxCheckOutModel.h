#pragma once
// The end-of-shift check-out of this machine's station without its window: the station's cash
// and non-cash money vouchers of a date range, the cash in the box and the total to hand over,
// a cash draw (its check, number, box posting and draw voucher in one transaction), the full
// check-out (the whole box drawn and every listed card or cheque marked handed over, together)
// and the handed-over marks.
//
//   PosBoxCheckOutModel shift;
//   shift.open();                      // today to today
//   shift.cashDraw(Currency::fromUnits(100), "to the safe");
//   shift.fullCheckOut();
#include "client/foundation/ui/ScreenTexts.h"
#include "platform/core/Currency.h"
#include "platform/data/DataSet.h"

#include <QObject>
#include <QString>

namespace norvane::pos {

namespace POSBoxCheckOutMsg {
enum : int { NegativeCash = 1 };
}

class PosBoxCheckOutModel : public QObject
{
    Q_OBJECT
public:
    static const QString ScreenKey; // "POS_BOX_CheckOut"

    explicit PosBoxCheckOutModel(QObject *parent = nullptr);

    // The lists: cash (G1) and card and cheque (G2).
    data::DataSet &cashList() { return m_cash; }
    data::DataSet &creditList() { return m_credit; }

    // The two dates as typed, in the settings' date format; both start as today.
    QString dateFrom, dateTo;
    static QString dateText(int date);

    // Opens both lists and works out the totals.
    void open();
    // Prepare data [F7]: both lists read again and the totals worked out again.
    void prepare();
    void showTotals();
    Currency cashInBox() const { return m_cashInBox; }     // pCash
    Currency totalAmount() const { return m_totalAmount; } // TotalAMOUNT

    // A draw of the amount from this station's box with the remarks; message 1 when the box
    // would go below nothing, the server's text when the posting is refused. True when drawn.
    bool cashDraw(Currency amount, const QString &remarks);
    // The whole box drawn and every listed card or cheque voucher handed over, all or nothing.
    bool fullCheckOut();
    // Check out all [F12]: every listed card or cheque voucher handed over.
    void checkOutAll();
    // Space on the card list: the current row's Out_Of_Box turned over and stored.
    void toggleOutOfBox();
    // Print [F10]: the station's cash book between the two dates.
    void print();

    QString msg(int id) const;

signals:
    void totalsChanged();

private:
    QString sql(const QString &name, const clientui::SqlValues &values = {}) const;
    QString stationFilter() const;
    QString criteria(bool cash) const;
    void openList(data::DataSet &list, bool cash);
    // The draw's steps inside a transaction; throws the refusal.
    void drawSteps(Currency amount, const QString &remarks);
    void markCreditsOut(const QString &where);
    void reportFailure(const QString &failure);

    data::DataSet m_cash, m_credit;
    Currency m_cashInBox, m_totalAmount;
};

} // namespace norvane::pos
