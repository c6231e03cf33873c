#pragma once
// The new-connection wizard: the server's administrator chooses the database engine (SQLite, the
// embedded default, or PostgreSQL), for PostgreSQL the server and the login, and then the
// database: a new one, an existing one, or a copy of an existing SQLite database. The wizard
// checks the answers, creates or migrates the database, and hands back the data source.
//
// Pages: 1 engine and the first administrator of a new database; 2 PostgreSQL server and login;
// 3 PostgreSQL database; 4 SQLite database. Every refusal is one error box with a message of the
// form's table, the named control takes the focus and the wizard stays on its page.
#include "server/foundation/datasource/DataSource.h"
#include "server/foundation/wizard/ConnectionWizardModel.h"
#include "server/foundation/wizard/ServerDiscovery.h"

#include <QDialog>

#include <initializer_list>
#include <optional>
#include <utility>

class QComboBox;

namespace n47 {
class BiButton;
class Tk47CheckBox;
class Tk47Edit;
class Tk47EditButton;
class Tk47Form;
class Tk47GroupBox;
class Tk47Label;
class Tk47PageControl;
class Tk47RadioButton;
class Tk47TabSheet;
} // namespace n47

namespace norvane::server {

class DatabaseNameEdit;

class TSelectNewConnectionForm : public QDialog
{
    Q_OBJECT
public:
    explicit TSelectNewConnectionForm(QWidget *parent = nullptr);
    ~TSelectNewConnectionForm() override;

    // The data source chosen (valid once the wizard was accepted).
    const TRvConnectionSettings &settings() const { return pConnString; }
    int currentPage() const { return pSelectedPage; }
    n47::Tk47Form *form() const { return Fx; }

    void Next();
    void Prev();
    void Finish();
    // Shows a page with its buttons as Next and Prev do (without their checks).
    void showPage(int page);

    // Page 1
    n47::Tk47RadioButton *rSQLServer, *RAccess, *rServer, *rClient;
    n47::Tk47GroupBox *gbConnectionType, *gbAdmin;
    n47::Tk47Edit *AdminGroup, *UserName, *Password1, *Password2;
    // Page 2
    QComboBox *CbSqlServersList;
    n47::Tk47RadioButton *rbWinAuth, *rbUserLogin;
    n47::Tk47Edit *eUserName, *ePassword;
    // Page 3
    n47::Tk47Edit *XDBDesc;
    n47::Tk47RadioButton *rbNewDB, *rbExistedDB, *rbMigrationAccess, *rbAttachDB;
    DatabaseNameEdit *xNewDBName;
    QComboBox *ExistingSQLDbName;
    n47::Tk47EditButton *MigrationDBAccessName;
    n47::Tk47Edit *MigrationAccessAdminPassword, *MAccessAdminUserName;
    n47::Tk47CheckBox *cbAdimUsername;
    DatabaseNameEdit *MigrationSQLDBName;
    // Page 4
    n47::Tk47Edit *XDBDesc_A;
    n47::Tk47RadioButton *rbNewDB_A, *rbExistedDB_A, *rbUpgradeAccessToAccess;
    DatabaseNameEdit *xNewDBName_A, *xNewDBName_A_2;
    n47::Tk47EditButton *xDBPath_A, *ExistedAccessDBName, *MigrationDBAccessName2, *xDBPath_A_2;
    n47::Tk47Edit *MigrationAccessAdminPassword2;
    // Buttons
    n47::BiButton *btnCancel, *btnPrev, *btnNext, *btnFinish;
    n47::Tk47PageControl *Pages;
    n47::Tk47TabSheet *TabSheet1, *TabSheet2, *TabSheet3, *TabSheet4;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildPage1();
    void buildPage2();
    void buildPage3();
    void buildPage4();
    void buildMessages();
    void preparePage2();
    void preparePage3();
    void choosePage3Option();
    void choosePage4Option();
    void fillExistingDatabases();
    bool checkAdmin();
    bool validateLogin();
    bool finishPostgres();
    bool finishSQLite();
    // The error box with message `id`; the control takes the focus. Always false.
    bool refuse(int id, QWidget *control);
    bool refuseText(const QString &text, QWidget *control);
    // A finish's outcome: the chosen data source taken (a migration's report shown), or the
    // refusal shown on the control of its answer.
    bool settle(const WizardOutcome &outcome, const TRvConnectionSettings &chosen,
                std::initializer_list<std::pair<WizardAnswer, QWidget *>> controls);
    PgLogin login() const;
    // A file or folder edit: typing is refused, Delete and Backspace empty it, Space browses.
    n47::Tk47EditButton *pathEdit(QWidget *parent, bool folder, const QString &filter);

    n47::Tk47Form *Fx;
    int pSelectedPage = 1;
    TRvConnectionSettings pConnString;
    QStringList m_localServers;
};

// Shows the wizard modally; the chosen data source, or nothing when it was cancelled. The
// database has been created or migrated when a new one was asked for.
std::optional<TRvConnectionSettings> ShowConnectionWizard(QWidget *parent = nullptr);

// Makes the wizard the one OpenDataSource and RunConnectionWizard show (server with a desktop).
void InstallConnectionWizard(QWidget *parent = nullptr);

} // namespace norvane::server
