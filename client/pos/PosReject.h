#pragma once
// The point-of-sale return screen (TPOSReject): the invoice-bound return window over the
// return's rules, the sale box choosing through the sale search, the customer's code and
// name, Print and Design of the return, and the find menu by number, customer number,
// customer name and date. Opened by the command "POSReject" or, from the tills, by
// OpenPOSReturn for a new return of the ticket they show.
#include "client/frames/document/InvoiceReturnScreen.h"
#include "client/pos/PosRejectModel.h"

namespace norvane::pos {

class TPOSReject : public frames::document::InvoiceReturnScreen
{
    Q_OBJECT
public:
    // The screen on return pTrans_id (0 starts a new one, of the sale Serial_Id of that store
    // and station when it is above 0). Not shown yet.
    static TPOSReject *CreateForm(int pTrans_id, int Serial_Id = 0, int StoreID = 0,
                                  int CashierId = 0);

    PosRejectRules &rules() { return m_rules; }

    n47::TsDBSpeedButtonMod *btnDesign = nullptr;
    QAction *mVID = nullptr;
    QAction *mVName = nullptr;

private:
    explicit TPOSReject(frames::document::RuledDocModel<PosRejectRules> *doc);
    void buildFindMenu();
    void find(QAction *action);
    void print(bool design);

    PosRejectRules &m_rules;
};

// A new return of that sale, after the Open right of "Sales_POS_Reject" (refused: its box and
// no screen, null).
TPOSReject *OpenPOSReturn(int pTrans_id, int Serial_Id, int StoreID, short CashierId);

// The command "POSReject" and the screen key "Sales_POS_Reject".
void registerPosReject();

} // namespace norvane::pos
