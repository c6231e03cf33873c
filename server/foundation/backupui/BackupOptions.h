#pragma once
// The backup-options window ("General Options"): whether the server backs up, where, and how
// many backup files it keeps, written by name into the Settings table; with the hidden page of
// links to an external accounting database.
#include "library/generations/data/adoconn/Tk47AdoConnection.h"

#include "platform/core/Currency.h"

#include <QDialog>

#include <functional>

#include <memory>

namespace n47 {
class BiButton;
class Tk47CheckBox;
class Tk47CustomLookupCombo;
class Tk47Edit;
class Tk47EditButton;
class Tk47Form;
class Tk47PageControl;
class Tk47TabSheet;
} // namespace n47

namespace norvane::server {

class TBackupOptions : public QDialog
{
    Q_OBJECT
public:
    // Opens the current data source on a connection of its own; a given open connection is
    // taken instead.
    explicit TBackupOptions(QWidget *parent = nullptr,
                            std::unique_ptr<n47::Tk47AdoConnection> conn = nullptr);
    ~TBackupOptions() override;

    // The connection to the accounting database that the link lists read (none: empty lists).
    static void SetAccountingConnection(n47::Tk47AdoConnection *conn);
    // The account pickers a double click on an account edit opens: detail accounts (sales,
    // purchases, cash) from (firm, year, current account), main accounts (customers, vendors,
    // bank) from (firm, year). Each answers the chosen account, 0 for none.
    using AccountPicker = std::function<Currency(int, int, Currency)>;
    using MainAccountPicker = std::function<Currency(int, int)>;
    static void SetAccountPickers(AccountPicker select, MainAccountPicker pickMain);
    // Runs the picker of an account edit and puts a chosen account into it.
    void PickAccount(n47::Tk47Edit *edit);

    // btnOk: checks the link settings, writes the backup settings and closes with OK. False
    // (the window stays open) when a check refuses.
    bool Save();
    // The number of the message that refuses the link settings; 0 when they may be saved.
    int CheckLinks() const;

    n47::Tk47PageControl *Pages = nullptr;
    n47::Tk47TabSheet *pg1 = nullptr;
    n47::Tk47TabSheet *pg2 = nullptr;
    n47::Tk47CheckBox *DoBackup = nullptr;
    n47::Tk47EditButton *BackupPath = nullptr;
    n47::Tk47Edit *BackupCount = nullptr;
    n47::Tk47CheckBox *LinkToAccounts = nullptr;
    n47::Tk47CustomLookupCombo *AccFirm_id = nullptr;
    n47::Tk47CustomLookupCombo *AccYear_id = nullptr;
    n47::Tk47CustomLookupCombo *AccUser = nullptr;
    n47::Tk47Edit *AccSales = nullptr;
    n47::Tk47Edit *AccCust = nullptr;
    n47::Tk47Edit *AccPurchase = nullptr;
    n47::Tk47Edit *AccVendor = nullptr;
    n47::Tk47Edit *AccCash = nullptr;
    n47::Tk47Edit *AccBank = nullptr;
    n47::BiButton *btnOk = nullptr;
    n47::BiButton *btnCancel = nullptr;
    n47::Tk47Form *Fx = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLayout();
    void loadValues();
    void linkClicked();
    void loadFirms();
    void loadYears();
    void loadUsers();
    void chooseFolder();

    std::unique_ptr<n47::Tk47AdoConnection> Conn;
};

// Shows the options window modally.
void ShowBackupOptions(QWidget *parent = nullptr);

} // namespace norvane::server
