#pragma once
// The end-of-shift check-out window of this machine's station: the date range with its "..."
// buttons, the cash and card lists, the cash in the box and the total to hand over, the draw
// amount (digits only) and remarks, and the keys F7, F9, F10, F11, F12 and Esc. The rules live
// in PosBoxCheckOutModel.
#include "client/pos/PosBoxCheckOutModel.h"

#include <QWidget>

class QLineEdit;

namespace n47 {
class Tk47Panel;
class Tk47SpeedButton;
class TsDBGridMod;
} // namespace n47

namespace norvane::pos {

class TPOSBOXCheckOUT : public QWidget
{
    Q_OBJECT
public:
    explicit TPOSBOXCheckOUT(QWidget *parent = nullptr);
    ~TPOSBOXCheckOUT() override;

    PosBoxCheckOutModel &model() { return m_model; }

    QLineEdit *DateRange_a = nullptr, *DateRange_b = nullptr;
    QLineEdit *txtDebits = nullptr, *txtMemo = nullptr;
    n47::Tk47Panel *pCash = nullptr, *TotalAMOUNT = nullptr;
    n47::TsDBGridMod *G1 = nullptr, *G2 = nullptr;
    n47::Tk47SpeedButton *btnGetdata = nullptr, *btnCashDraw = nullptr, *btncheckall = nullptr,
                         *btncheckallcredits = nullptr, *btnPrint = nullptr, *btnClose = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    n47::Tk47SpeedButton *button(const char *name);
    QWidget *buildDates();
    QWidget *buildList(n47::TsDBGridMod *&grid, const char *name, const QString &boxKey,
                       data::DataSet &list, bool cash);
    QWidget *buildDraw();
    void readDates();
    void pickDate(QLineEdit *edit);
    void showTotals();
    void cashDraw();

    PosBoxCheckOutModel m_model;
};

// The command "POS_BoxCheckOut": the Open right of "POS_BOX_CheckOut", then this machine as a
// station, then the open window to the front or a new one.
void registerPosBoxCheckOut();

} // namespace norvane::pos
