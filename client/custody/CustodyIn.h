#pragma once
// The custody receipt's window ("CustodyIn", key "Custody_In"): the document screen over the
// receipt's model, with the holder's department and employee (their pickers work while the
// receipt has no lines), the start and end price totals, a Print menu of the receiving
// voucher and the minutes of receipt, and the panel of the receipt's attached files.
#include "client/custody/CustodyInModel.h"
#include "client/frames/document/DocScreen.h"

class QLineEdit;

namespace n47 {
class Tk47Label;
class Tk47dbEdit;
class TsDBSpeedButtonMod;
} // namespace n47

namespace norvane::custody {

class AttachedDocuments;
class AttachedDocumentsPanel;

class TCustody_In : public frames::document::DocScreen
{
    Q_OBJECT
public:
    // The screen of receipt transId (0 starts a new one), a child of the main window that frees
    // itself when closed. Not shown yet.
    static TCustody_In *CreateForm(int transId);
    ~TCustody_In() override;

    CustodyInRules &rules() { return m_rules; }

    n47::Tk47dbEdit *xFirm_id = nullptr;
    QLineEdit *xFirmName = nullptr;
    n47::TsDBSpeedButtonMod *btnPickFirm = nullptr;
    n47::Tk47dbEdit *xEmp_id = nullptr;
    QLineEdit *xempName = nullptr;
    n47::TsDBSpeedButtonMod *btnPickEmp = nullptr;
    n47::Tk47Label *lbTotalStartPrice = nullptr;
    n47::Tk47Label *lbTotalEndPrice = nullptr;
    QMenu *PrintMenu = nullptr;
    QAction *mPrintVoucher = nullptr;
    QAction *mPrintMinutes = nullptr;
    AttachedDocuments *docs = nullptr;
    AttachedDocumentsPanel *docsPanel = nullptr;

    // The Print menu's entries for the shown receipt.
    void printVoucher();
    void printMinutes();

protected:
    // A language switch shows the holder's names in the new language.
    void changeEvent(QEvent *event) override;

private:
    explicit TCustody_In(frames::document::RuledDocModel<CustodyInRules> *doc);
    void buildHolderBoxes();
    void showHolderNames();
    void openDocuments();

    CustodyInRules &m_rules;
};

// Installs the "CustodyIn" opener: the Open right of "Custody_In" is checked silently and an
// open receipt comes to the front.
void installCustodyInOpener();

} // namespace norvane::custody
