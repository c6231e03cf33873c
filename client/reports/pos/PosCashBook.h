#pragma once
// The point-of-sale box: the print of one deposit or draw voucher of this station, the cash
// book of the box (its live receipts, payments, deposits and draws by station and pay mode)
// with the box's balance, for this station at the end of a shift or for the stations and
// dates chosen in its window.
//
//   Currency held = POSBoxBalance(from, to, true);   // this station's box over the dates
//   TRep470Model m; m.applyDefaults(); m.printStation(from, to);
#include "client/reports/stock/StockReportKit.h"

namespace norvane::reports {

namespace Rep470Msg {
enum : int { NoDates = 4, NoCashiers = 5 };
}

// The money in the box: cash received less cash paid, plus the cheques and cards received
// less paid that are still in the box; live vouchers only. thisPOS: this station's box;
// otherwise the stations of the number list (every station when it is empty). A blank from
// date: every date.
Currency POSBoxBalance(const QString &FromDate, const QString &ToDate, bool ThisPOS,
                       const QString &Cashiers = QString());

class TRep470Model : public StockReportModel
{
public:
    TRep470Model();
    QList<DateRangeInput *> dateRanges() override { return {&dates}; }
    // Today in blank date edits.
    void applyDefaults() override;
    // This station's cash book between two dates in the settings' format, printed at once: on
    // the receipt printer in its narrow layout when the settings say so, else on the default
    // printer. The open right is asked first.
    void printStation(const QString &from, const QString &to);

    data::DataSet &dbx() { return m_dbx; }
    DateRangeInput dates;

protected:
    void run() override;

private:
    void openBook(const QString &where);

    data::DataSet m_dbx;
};

// The voucher prints of the box screens: this station's deposit or draw of that number.
void PrintPOSCashDepositDoc(qint32 transId);
void PrintPOSCashDrawDoc(qint32 transId);
// The end-of-shift cash book of this station.
void PrintPOSCashBookDoc(const QString &from, const QString &to);
// The command's window: brought forward when open, else made after the open right.
void OpenRep470Window();

} // namespace norvane::reports
