/*
 * Runs a modal wizard that collects the settings of a database connection. The page order depends
 * on the engine: 1, 2, 3 for PostgreSQL and 1, 4 for SQLite, and each step forward checks or
 * resets what the next page relies on. The pages write engine, administrator and login into the
 * shared pConnString; Finish packs the edits of the last page into an answers struct and hands it
 * to ConnectionWizardModel. settle then either takes over the model's settings and lets the dialog
 * close, or shows the refusal at the control it belongs to. Callers get the settings only from an
 * accepted dialog.
 */
#include "ConnectionWizard.h"

#include "ConnectionWizardModel.h"
#include "DatabaseNameEdit.h"

#include "library/components/core/BiDi.h"
#include "library/components/core/Log.h"
#include "library/components/core/ProgramPaths.h"
#include "library/components/widgets/N47Boxes.h"
#include "library/components/widgets/Tk47Buttons.h"
#include "library/components/widgets/Tk47Choices.h"
#include "library/components/widgets/Tk47Edits.h"
#include "library/components/widgets/Tk47Form.h"
#include "library/components/widgets/Tk47Labels.h"
#include "library/components/widgets/Tk47Pages.h"
#include "server/foundation/dbcreate/AdminAccounts.h"
#include "server/foundation/dbcreate/DatabaseAdmin.h"
#include "server/foundation/dbcreate/DatabaseName.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QTabBar>
#include <QVBoxLayout>

#include <functional>

namespace norvane::server {

using namespace n47;

namespace {

// Runs the work under the wait cursor; the cursor comes back even when the work throws.
template <class Work>
auto underWaitCursor(Work &&work)
{
    // Qt keeps override cursors on a stack, so each set needs exactly one restore. The guard lives
    // until the result has been computed; the callers show their message boxes after this function
    // has returned, and so under the normal cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    return work();
}

// This helper and the ones below give the new widget to its parent, which deletes it. The returned
// pointers are for access only and must not be deleted by the caller.
Tk47Label *label(QWidget *parent, const QString &ar, const QString &en)
{
    auto *l = new Tk47Label(parent);
    l->setTransparent(true);
    l->setCaptionA(ar);
    l->setCaptionE(en);
    return l;
}

// The parent decides more than ownership: by Qt's default, radio buttons with the same parent
// exclude one another. Each set of options is therefore created under its own group box or tab
// sheet.
Tk47RadioButton *radio(QWidget *parent, const char *name, const QString &ar, const QString &en)
{
    auto *r = new Tk47RadioButton(parent);
    r->setObjectName(QLatin1String(name));
    r->setCaptionA(ar);
    r->setCaptionE(en);
    return r;
}

template <class Edit>
Edit *edit(QWidget *parent, const char *name)
{
    auto *e = new Edit(parent);
    e->setObjectName(QLatin1String(name));
    e->setFixedSizeStep(0);
    e->setMinimumWidth(220);
    return e;
}

Tk47GroupBox *group(QWidget *parent, const char *name, const QString &ar, const QString &en)
{
    auto *g = new Tk47GroupBox(parent);
    g->setObjectName(QLatin1String(name));
    g->setCaptionA(ar);
    g->setCaptionE(en);
    return g;
}

BiButton *button(QWidget *parent, const char *name, const QString &ar, const QString &en)
{
    auto *b = new BiButton(BiButton::Traits{}, parent);
    b->setObjectName(QLatin1String(name));
    b->setCaptionA(ar);
    b->setCaptionE(en);
    b->setMinimumWidth(88);
    return b;
}

// The settings stay inside the wizard until it answers; a failed check leaves them as they
// were before Finish.
void clearEdits(const QList<QWidget *> &edits)
{
    // Widgets of other kinds are passed over without notice. A combo box loses its list of items
    // too, so a page that shows one has to fill it again afterwards, as choosePage3Option does
    // through fillExistingDatabases.
    for (QWidget *w : edits) {
        if (auto *e = qobject_cast<QLineEdit *>(w))
            e->clear();
        else if (auto *c = qobject_cast<QComboBox *>(w))
            c->clear();
    }
}

// A database page: the description, then the options, each a radio button with the group of
// controls under it that only the chosen option enables.
class OptionsPage
{
public:
    // The description takes row 0 of the grid, which is why m_row starts at 1. The layout is
    // installed on the sheet and outlives this object, which is only a local helper of buildPage3
    // and buildPage4.
    OptionsPage(QWidget *sheet, Tk47Edit *description, std::function<void()> onChoose)
        : m_sheet(sheet), m_grid(new QGridLayout(sheet)), m_onChoose(std::move(onChoose))
    {
        m_grid->addWidget(label(sheet, QStringLiteral("وصف قاعدة البيانات"),
                                QStringLiteral("Database Description")),
                          0, 0);
        m_grid->addWidget(description, 0, 1);
        m_grid->setColumnStretch(1, 1);
    }
    // Runs at the end of the build function, when the last option is in place, and gives the spare
    // height to the row below it. With four options the rows 1 to 8 are used and row 9 stretches;
    // with three it is row 7.
    ~OptionsPage() { m_grid->setRowStretch(m_row, 1); }

    // Adds the option and its (empty) group; answers the group and its layout.
    std::pair<QWidget *, QGridLayout *> add(Tk47RadioButton *r, const char *groupName)
    {
        // Each option takes two rows, the radio button and then its group: the first gets rows 1
        // and 2, the second rows 3 and 4. Callers put their controls into the returned layout with
        // the group as parent, so enabling or disabling the group covers them together.
        auto *w = new QWidget(m_sheet);
        w->setObjectName(QLatin1String(groupName));
        auto *g = new QGridLayout(w);
        g->setContentsMargins(20, 0, 20, 4);
        g->setColumnStretch(1, 1);
        m_grid->addWidget(r, m_row++, 0, 1, 2);
        m_grid->addWidget(w, m_row++, 0, 1, 2);
        // The group is stored as the button's control; choosePage3Option and choosePage4Option
        // fetch it with control() and enable only the group of the checked option.
        r->setControl(w);
        // Switching options makes one button emit toggled(false) and another toggled(true); only
        // the second calls the handler, so a switch resets the page once. The function is copied
        // into the lambda because this object is gone by the time the user clicks.
        QObject::connect(r, &QRadioButton::toggled, w, [choose = m_onChoose](bool on) {
            if (on)
                choose();
        });
        return {w, g};
    }

private:
    QWidget *m_sheet;
    QGridLayout *m_grid;
    std::function<void()> m_onChoose;
    int m_row = 1;
};

} // namespace

TSelectNewConnectionForm::TSelectNewConnectionForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SelectNewConnectionForm"));
    // Only the title is asked for, so the title bar has no close button; the user leaves through
    // Cancel, Escape or a successful Finish.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);

    Fx = new Tk47Form(this);
    Fx->SetCapA(QStringLiteral("إتصال جديد"));
    Fx->SetCapE(QStringLiteral("New Connection"));
    Fx->SetOptions(FoAutoCenter | FoSavePosition);
    // Must come before the pages are built: buildPage2 takes its caption and its label for a
    // missing local server from this table.
    buildMessages();

    auto *main = new QVBoxLayout(this);
    Pages = new Tk47PageControl(this);
    Pages->setObjectName(QStringLiteral("Pages"));
    main->addWidget(Pages, 1);
    TabSheet1 = new Tk47TabSheet(Pages);
    TabSheet2 = new Tk47TabSheet(Pages);
    TabSheet3 = new Tk47TabSheet(Pages);
    TabSheet4 = new Tk47TabSheet(Pages);
    buildPage1();
    buildPage2();
    buildPage3();
    buildPage4();

    auto *buttons = new QHBoxLayout;
    btnCancel = button(this, "btnCancel", QStringLiteral("إهمال"), QStringLiteral("Cancel"));
    btnPrev = button(this, "btnPrev", QStringLiteral("السابق"), QStringLiteral("Prev"));
    btnNext = button(this, "btnNext", QStringLiteral("التالى"), QStringLiteral("Next"));
    btnFinish = button(this, "btnFinish", QStringLiteral("إنهاء"), QStringLiteral("Finish"));
    buttons->addWidget(btnCancel);
    buttons->addStretch(1);
    buttons->addWidget(btnPrev);
    buttons->addWidget(btnNext);
    buttons->addWidget(btnFinish);
    main->addLayout(buttons);
    // Cancelling does not undo what the pages have already written to pConnString. That does no
    // harm to the caller, because ShowConnectionWizard returns no settings unless the dialog was
    // accepted.
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnPrev, &QPushButton::clicked, this, &TSelectNewConnectionForm::Prev);
    connect(btnNext, &QPushButton::clicked, this, &TSelectNewConnectionForm::Next);
    connect(btnFinish, &QPushButton::clicked, this, &TSelectNewConnectionForm::Finish);
    btnNext->setDefault(true);

    // Page 1 checks its radio buttons before their signals are connected, so their handlers did
    // not set these two values. They have to agree with the buttons checked there: PostgreSQL and
    // the server computer.
    pConnString.InitConn();
    pConnString.EngineType = etSQLServer;
    pConnString.ConnectionType = dbctServer;
    // This default folder survives a change of option, since choosePage4Option leaves the folder
    // edits out of its clearing.
    xDBPath_A->setText(n47::ProgPath() + QStringLiteral("Data/"));
    resize(600, 470);
    // showPage uses the four sheets and the Prev, Next and Finish buttons, so it can run only
    // after they have been created.
    showPage(1);
    Fx->Loaded();
}

TSelectNewConnectionForm::~TSelectNewConnectionForm() = default;

void TSelectNewConnectionForm::buildMessages()
{
    // The numbers are a contract with the model: a WizardRefusal carries one of them, and settle
    // passes it on to refuse, which looks it up here. Number 0 must stay free because settle reads
    // it as no numbered message. Changing a number means changing the code that refers to it as
    // well.
    TxBiStrings &m = Fx->BiStrings();
    m.Add(1, QStringLiteral(" من فضلك قم بتحديد الخادم :"),
          QStringLiteral("Please choose the PostgreSQL Server :"));
    m.Add(2, QStringLiteral("لا يوجد اى خادم قاعدة بيانات متاح على الجهاز. "),
          QStringLiteral("There is no available Local PostgreSQL server."));
    m.Add(3, QStringLiteral("من فضلك قم بتحديد خادم قاعدة البيانات."),
          QStringLiteral("Please Select PostgreSQL Server."));
    m.Add(4, QStringLiteral("اسم المستخدم غير صحيح. "), QStringLiteral("Invalid user name."));
    m.Add(5, QStringLiteral("لا توجد صلاحية للاتصال بالخادم."),
          QStringLiteral("No connection authority to the server."));
    m.Add(6, QStringLiteral("اسم المستخدم او كلمة السر غير صحيحة "),
          QStringLiteral("Invalid user name or password"));
    m.Add(7, QStringLiteral("حدد مسار قاعدة البيانات"),
          QStringLiteral("Specify database location"));
    m.Add(8, QStringLiteral("من فضلك قم بإدخال وصف قاعدة البيانات."),
          QStringLiteral("Please Fill The Database Description."));
    m.Add(9, QStringLiteral("من فضلك قم بإدخال اسم قاعدة البيانات."),
          QStringLiteral("Please Fill The Database Name."));
    m.Add(10, QStringLiteral("من فضلك قم بإدخال مسار قاعدة البيانات."),
          QStringLiteral("Please Fill The Database Path."));
    m.Add(11, QStringLiteral("الملف موجود."), QStringLiteral("File Already Exists."));
    m.Add(12, QStringLiteral("من فضلك قم بتحديد قاعدة البيانات"),
          QStringLiteral("Please Specify the Database."));
    m.Add(13, QStringLiteral("الملف المحدد غير موجود."),
          QStringLiteral("The Specified File doesn't Exist."));
    m.Add(14, QStringLiteral("ملف (MDF) موجود."), QStringLiteral("MDF File Already Exists."));
    m.Add(15, QStringLiteral("ملف (LDF) موجود."), QStringLiteral("LDF File Already Exists."));
    m.Add(16, QStringLiteral("من فضلك قم بإدخال اسم ملف (MDF)."),
          QStringLiteral("Please Fill The MDF File Name."));
    m.Add(17, QStringLiteral("من فضلك قم بإدخال اسم ملف (LDF)."),
          QStringLiteral("Please Fill The LDF File Name."));
    m.Add(18, QStringLiteral("قاعدة البيانات المحددة غير موجودة."),
          QStringLiteral("The Specified Database doesn't Exist."));
    m.Add(19, QStringLiteral("خطأ عند ربط قاعدة البيانات."),
          QStringLiteral("Error While Attaching Database."));
    m.Add(20, QStringLiteral("من فضلك قم بإدخال اسم قاعدة بيانات SQLite."),
          QStringLiteral("Please Fill The SQLite Database Name."));
    m.Add(21, QStringLiteral("خطأ فى كلمة مرور مدير النظام."),
          QStringLiteral("Invalid Admin Password."));
    m.Add(22, QStringLiteral("اسم مستخدم مرور النظام غير صحيح"),
          QStringLiteral("Invalid admin User Name"));
    m.Add(23, QStringLiteral("كلمتا المرور غير متطابقتين."),
          QStringLiteral("The two passwords differ."));
}

void TSelectNewConnectionForm::buildPage1()
{
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet1->setCaptionA(QStringLiteral("من فضلك حدد نوع قاعدة البيانات:"));
    TabSheet1->setCaptionE(QStringLiteral("Please select the Database Engine:"));
    auto *lay = new QVBoxLayout(TabSheet1);

    auto *engine = group(TabSheet1, "gbEngine", QStringLiteral("نوع قاعدة البيانات"),
                         QStringLiteral("Database engine"));
    auto *el = new QVBoxLayout(engine);
    rSQLServer = radio(engine, "rSQLServer", QStringLiteral("بوستجري إس كيو إل (PostgreSQL)"),
                       QStringLiteral("PostgreSQL"));
    RAccess = radio(engine, "RAccess", QStringLiteral("إس كيو لايت (SQLite)"),
                    QStringLiteral("SQLite (a database file on this computer)"));
    el->addWidget(rSQLServer);
    el->addWidget(RAccess);
    // Checked before the connect at the end of this function. The handler uses gbConnectionType,
    // which does not exist yet at this point.
    rSQLServer->setChecked(true);
    lay->addWidget(engine);

    gbConnectionType =
        group(TabSheet1, "gbConnectionType", QStringLiteral("الجهاز"), QStringLiteral("Computer"));
    auto *cl = new QVBoxLayout(gbConnectionType);
    rServer = radio(gbConnectionType, "rServer", QStringLiteral("الجهاز الرئيسى"),
                    QStringLiteral("Server Computer"));
    rClient = radio(gbConnectionType, "rClient", QStringLiteral("جهاز فرعى "),
                    QStringLiteral("Client Computer"));
    // Hidden, so the user cannot leave rServer, and ConnectionType keeps the server value set in
    // the constructor.
    rClient->setVisible(false);
    rServer->setChecked(true);
    cl->addWidget(rServer);
    cl->addWidget(rClient);
    lay->addWidget(gbConnectionType);

    // The first administrator of a new database, from the settings; the password is typed
    // twice and reaches the database only as a hash.
    gbAdmin = group(TabSheet1, "gbAdmin", QStringLiteral("مدير النظام فى قاعدة البيانات الجديدة"),
                    QStringLiteral("Administrator of a new database"));
    auto *al = new QGridLayout(gbAdmin);
    AdminGroup = edit<Tk47Edit>(gbAdmin, "AdminGroup");
    UserName = edit<Tk47Edit>(gbAdmin, "UserName");
    Password1 = edit<Tk47Edit>(gbAdmin, "Password1");
    Password2 = edit<Tk47Edit>(gbAdmin, "Password2");
    Password1->setEchoMode(QLineEdit::Password);
    Password2->setEchoMode(QLineEdit::Password);
    // Both password edits get the same prefilled text, so an untouched page passes the comparison
    // in checkAdmin. A blank prefilled user name or password still makes checkAdmin refuse until
    // the user types one.
    const dbcreate::AdminAccount admin = dbcreate::firstAdminAccount();
    AdminGroup->setText(admin.group);
    UserName->setText(admin.user);
    Password1->setText(admin.password);
    Password2->setText(admin.password);
    al->addWidget(label(gbAdmin, QStringLiteral("مجموعة المديرين"), QStringLiteral("Group")), 0,
                  0);
    al->addWidget(AdminGroup, 0, 1);
    al->addWidget(label(gbAdmin, QStringLiteral("اسم المستخدم"), QStringLiteral("User Name")), 1,
                  0);
    al->addWidget(UserName, 1, 1);
    al->addWidget(label(gbAdmin, QStringLiteral("كلمة السر"), QStringLiteral("Password")), 2, 0);
    al->addWidget(Password1, 2, 1);
    al->addWidget(
        label(gbAdmin, QStringLiteral("تأكيد كلمة السر"), QStringLiteral("Confirm Password")), 3,
        0);
    al->addWidget(Password2, 3, 1);
    al->setColumnStretch(1, 1);
    lay->addWidget(gbAdmin);
    lay->addStretch(1);

    // With only two engines, switching PostgreSQL off means SQLite. The choice of computer has no
    // meaning for a local database file, so that group is disabled along with it. Next sets the
    // engine again from the buttons when page 1 is left.
    connect(rSQLServer, &QRadioButton::toggled, this, [this](bool on) {
        pConnString.EngineType = on ? etSQLServer : etAccess;
        gbConnectionType->setEnabled(on);
    });
    connect(rServer, &QRadioButton::toggled, this,
            [this](bool on) { pConnString.ConnectionType = on ? dbctServer : dbctClient; });
}

void TSelectNewConnectionForm::buildPage2()
{
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    TabSheet2->setCaptionA(Fx->BiStrings().GetItem(1, true));
    TabSheet2->setCaptionE(Fx->BiStrings().GetItem(1, false));
    auto *lay = new QVBoxLayout(TabSheet2);
    auto *top = new QGridLayout;
    CbSqlServersList = new QComboBox(TabSheet2);
    CbSqlServersList->setObjectName(QStringLiteral("CbSqlServersList"));
    // Editable so that a server which FindLocalServers does not list can be typed in. login()
    // parses the current text, whether it was picked or typed.
    CbSqlServersList->setEditable(true);
    CbSqlServersList->setMinimumWidth(260);
    CbSqlServersList->setToolTip(QStringLiteral("host:port"));
    top->addWidget(label(TabSheet2, QStringLiteral("اسم الخادم"), QStringLiteral("Server Name")),
                   0, 0);
    top->addWidget(CbSqlServersList, 0, 1);
    auto *none =
        label(TabSheet2, Fx->BiStrings().GetItem(2, true), Fx->BiStrings().GetItem(2, false));
    // preparePage2 finds this label by its object name and uses the result without a null check,
    // so the two spellings must stay the same.
    none->setObjectName(QStringLiteral("lNoLocalServer"));
    none->setVisible(false);
    top->addWidget(none, 1, 1);
    top->setColumnStretch(1, 1);
    lay->addLayout(top);

    auto *loginBox = group(TabSheet2, "gbLogin", QStringLiteral("بيانات المستخدم"),
                           QStringLiteral("Login info"));
    auto *ll = new QGridLayout(loginBox);
    rbWinAuth = radio(loginBox, "rbWinAuth", QStringLiteral("استخدام بيانات نظام التشغيل "),
                      QStringLiteral("Use the operating system's account (local server)"));
    rbUserLogin = radio(loginBox, "rbUserLogin", QStringLiteral("مستخدم  وكلمة سر معينة "),
                        QStringLiteral("Use a specific user name and password"));
    eUserName = edit<Tk47Edit>(loginBox, "eUserName");
    ePassword = edit<Tk47Edit>(loginBox, "ePassword");
    ePassword->setEchoMode(QLineEdit::Password);
    ll->addWidget(rbWinAuth, 0, 0, 1, 2);
    ll->addWidget(rbUserLogin, 1, 0, 1, 2);
    ll->addWidget(label(loginBox, QStringLiteral("اسم المستخدم"), QStringLiteral("User Name")), 2,
                  0);
    ll->addWidget(eUserName, 2, 1);
    ll->addWidget(label(loginBox, QStringLiteral("كلمة السر"), QStringLiteral("Password")), 3, 0);
    ll->addWidget(ePassword, 3, 1);
    ll->setColumnStretch(1, 1);
    lay->addWidget(loginBox);
    lay->addStretch(1);

    // Choosing the operating system's account wipes the name and password from the edits and from
    // the settings, so that no earlier login is carried along. Switching back to a specific user
    // only enables the edits again; the old text does not return.
    connect(rbWinAuth, &QRadioButton::toggled, this, [this](bool on) {
        pConnString.Persist_Security_Info = on;
        if (on) {
            eUserName->clear();
            ePassword->clear();
            pConnString.SQLUsr.clear();
            pConnString.SQlpasswrd.clear();
        }
        eUserName->setEnabled(!on);
        ePassword->setEnabled(!on);
    });
    // Unlike on page 1 the button is checked after the connect, because here the handler has to
    // run once: it disables the user name and password edits for the initial state.
    rbWinAuth->setChecked(true);
}

void TSelectNewConnectionForm::buildPage3()
{
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
    TabSheet3->setCaptionA(QStringLiteral("من فضلك قم بتحديد قاعدة بيانات بوستجري إس كيو إل :"));
    TabSheet3->setCaptionE(QStringLiteral("Please choose the PostgreSQL Database :"));
    XDBDesc = edit<Tk47Edit>(TabSheet3, "XDBDesc");
    // No option is checked while the page is being built, so choosePage3Option cannot run before
    // the edits it clears exist. The first call comes from preparePage3.
    OptionsPage page(TabSheet3, XDBDesc, [this] { choosePage3Option(); });

    rbNewDB = radio(TabSheet3, "rbNewDB", QStringLiteral("قاعدة بيانات جديدة"),
                    QStringLiteral("Create New Database"));
    auto [newBox, newLay] = page.add(rbNewDB, "gNewDB");
    xNewDBName = edit<DatabaseNameEdit>(newBox, "xNewDBName");
    newLay->addWidget(
        label(newBox, QStringLiteral("اسم قاعدة البيانات"), QStringLiteral("Database Name")), 0,
        0);
    newLay->addWidget(xNewDBName, 0, 1);

    rbExistedDB = radio(TabSheet3, "rbExistedDB", QStringLiteral("اختر قاعدة بيانات"),
                        QStringLiteral("Choose Existed Database"));
    auto [oldBox, oldLay] = page.add(rbExistedDB, "gExistedDB");
    ExistingSQLDbName = new QComboBox(oldBox);
    ExistingSQLDbName->setObjectName(QStringLiteral("ExistingSQLDbName"));
    ExistingSQLDbName->setEditable(true);
    oldLay->addWidget(label(oldBox, QStringLiteral("قاعدة البيانات"), QStringLiteral("Database")),
                      0, 0);
    oldLay->addWidget(ExistingSQLDbName, 0, 1);

    rbMigrationAccess =
        radio(TabSheet3, "rbMigrationAccess", QStringLiteral("تطوير قاعدة SQLite الى PostgreSQL"),
              QStringLiteral("Migration existed SQLite DB to PostgreSQL DB"));
    auto [migBox, migLay] = page.add(rbMigrationAccess, "gMigration");
    // The false asks for a file chooser rather than a folder chooser; the filter applies to files
    // only.
    MigrationDBAccessName = pathEdit(migBox, false, QStringLiteral("SQLite DataBase (*.db)"));
    MigrationDBAccessName->setObjectName(QStringLiteral("MigrationDBAccessName"));
    MigrationAccessAdminPassword = edit<Tk47Edit>(migBox, "MigrationAccessAdminPassword");
    MigrationAccessAdminPassword->setEchoMode(QLineEdit::Password);
    cbAdimUsername = new Tk47CheckBox(migBox);
    cbAdimUsername->setObjectName(QStringLiteral("cbAdimUsername"));
    cbAdimUsername->setCaptionA(QStringLiteral("اسم مدير النظام"));
    cbAdimUsername->setCaptionE(QStringLiteral("Admin User name"));
    cbAdimUsername->setMinimumHeight(20);
    MAccessAdminUserName = edit<Tk47Edit>(migBox, "MAccessAdminUserName");
    cbAdimUsername->setControl(MAccessAdminUserName);
    MigrationSQLDBName = edit<DatabaseNameEdit>(migBox, "MigrationSQLDBName");
    migLay->addWidget(label(migBox, QStringLiteral("ملف SQLite"), QStringLiteral("SQLite File")),
                      0, 0);
    migLay->addWidget(MigrationDBAccessName, 0, 1);
    migLay->addWidget(cbAdimUsername, 1, 0);
    migLay->addWidget(MAccessAdminUserName, 1, 1);
    migLay->addWidget(
        label(migBox, QStringLiteral("كلمة مرور المدير"), QStringLiteral("Admin Password")), 2, 0);
    migLay->addWidget(MigrationAccessAdminPassword, 2, 1);
    migLay->addWidget(label(migBox, QStringLiteral("اسم قاعدة PostgreSQL"),
                            QStringLiteral("PostgreSQL Database Name")),
                      3, 0);
    migLay->addWidget(MigrationSQLDBName, 3, 1);

    // A PostgreSQL server cannot take the files of a database from outside: the option stays
    // visible and disabled.
    rbAttachDB = radio(TabSheet3, "rbAttachDB", QStringLiteral("ربط ملفات قاعدة البيانات"),
                       QStringLiteral("Attach Existed Database Files"));
    // Although it cannot be chosen, the option gets a group like the others: choosePage3Option
    // calls control() on each of the four buttons and uses the result directly. preparePage3 keeps
    // the button disabled.
    auto [attBox, attLay] = page.add(rbAttachDB, "gAttach");
    attLay->addWidget(label(attBox, QStringLiteral("غير متاح لخادم PostgreSQL"),
                            QStringLiteral("Not available on a PostgreSQL server")),
                      0, 0, 1, 2);
}

void TSelectNewConnectionForm::buildPage4()
{
    TabSheet4->setObjectName(QStringLiteral("TabSheet4"));
    TabSheet4->setCaptionA(QStringLiteral("من فضلك قم بتحديد قاعدة بيانات SQLite:"));
    TabSheet4->setCaptionE(QStringLiteral("Please choose the SQLite Database :"));
    XDBDesc_A = edit<Tk47Edit>(TabSheet4, "XDBDesc_A");
    OptionsPage page(TabSheet4, XDBDesc_A, [this] { choosePage4Option(); });
    const QString dbFilter = QStringLiteral("SQLite DataBase (*.db)");

    rbNewDB_A = radio(TabSheet4, "rbNewDB_A", QStringLiteral("قاعدة بيانات جديدة"),
                      QStringLiteral("Create New Database"));
    auto [newBox, newLay] = page.add(rbNewDB_A, "gNewDB_A");
    xNewDBName_A = edit<DatabaseNameEdit>(newBox, "xNewDBName_A");
    // In folder mode pathEdit does not use the filter, hence the empty string.
    xDBPath_A = pathEdit(newBox, true, QString());
    xDBPath_A->setObjectName(QStringLiteral("xDBPath_A"));
    newLay->addWidget(
        label(newBox, QStringLiteral("اسم قاعدة البيانات"), QStringLiteral("Database Name")), 0,
        0);
    newLay->addWidget(xNewDBName_A, 0, 1);
    newLay->addWidget(
        label(newBox, QStringLiteral("مسار قاعدة البيانات"), QStringLiteral("Database Path")), 1,
        0);
    newLay->addWidget(xDBPath_A, 1, 1);

    rbExistedDB_A = radio(TabSheet4, "rbExistedDB_A", QStringLiteral("اختر قاعدة بيانات"),
                          QStringLiteral("Choose Existed Database"));
    auto [oldBox, oldLay] = page.add(rbExistedDB_A, "gExistedDB_A");
    ExistedAccessDBName = pathEdit(oldBox, false, dbFilter);
    ExistedAccessDBName->setObjectName(QStringLiteral("ExistedAccessDBName"));
    oldLay->addWidget(
        label(oldBox, QStringLiteral("ملف قاعدة البيانات"), QStringLiteral("Database File")), 0,
        0);
    oldLay->addWidget(ExistedAccessDBName, 0, 1);

    rbUpgradeAccessToAccess =
        radio(TabSheet4, "rbUpgradeAccessToAccess", QStringLiteral("تطوير قاعدة SQLite  قديمة"),
              QStringLiteral("Migration existed Old SQLite DB"));
    // Migration reads the old file and creates a new database, so it has its own name and folder
    // edits beside those of the first option. finishSQLite picks the pair that belongs to the
    // checked option.
    auto [upBox, upLay] = page.add(rbUpgradeAccessToAccess, "gUpgrade_A");
    MigrationDBAccessName2 = pathEdit(upBox, false, dbFilter);
    MigrationDBAccessName2->setObjectName(QStringLiteral("MigrationDBAccessName2"));
    MigrationAccessAdminPassword2 = edit<Tk47Edit>(upBox, "MigrationAccessAdminPassword2");
    MigrationAccessAdminPassword2->setEchoMode(QLineEdit::Password);
    xNewDBName_A_2 = edit<DatabaseNameEdit>(upBox, "xNewDBName_A_2");
    xDBPath_A_2 = pathEdit(upBox, true, QString());
    xDBPath_A_2->setObjectName(QStringLiteral("xDBPath_A_2"));
    upLay->addWidget(label(upBox, QStringLiteral("الملف القديم"), QStringLiteral("Old File")), 0,
                     0);
    upLay->addWidget(MigrationDBAccessName2, 0, 1);
    upLay->addWidget(
        label(upBox, QStringLiteral("كلمة مرور المدير"), QStringLiteral("Admin Password")), 1, 0);
    upLay->addWidget(MigrationAccessAdminPassword2, 1, 1);
    upLay->addWidget(
        label(upBox, QStringLiteral("اسم القاعدة الجديدة"), QStringLiteral("New Db Name")), 2, 0);
    upLay->addWidget(xNewDBName_A_2, 2, 1);
    upLay->addWidget(
        label(upBox, QStringLiteral("مسار قاعدة البيانات"), QStringLiteral("Database Path")), 3,
        0);
    upLay->addWidget(xDBPath_A_2, 3, 1);
}

// Builds an edit whose text comes from a chooser dialog: a folder chooser when folder is true,
// otherwise a file chooser with the given filter. The wizard itself filters the key presses of the
// edit, see eventFilter.
Tk47EditButton *TSelectNewConnectionForm::pathEdit(QWidget *parent, bool folder,
                                                   const QString &filter)
{
    auto *e = new Tk47EditButton(parent);
    e->setFixedSizeStep(0);
    e->setMinimumWidth(220);
    e->installEventFilter(this);
    // The lambda keeps its own copies of folder and filter, because it runs at each later click,
    // long after this function has returned.
    connect(e, &Tk47EditButton::buttonClicked, this, [this, e, folder, filter] {
        const QString start = n47::ProgPath() + QStringLiteral("Data/");
        QString chosen;
        if (folder) {
            chosen = QFileDialog::getExistingDirectory(this, Fx->GetBiMsg(7), start);
            // Folders are stored with a closing slash, in the same form as the default path set in
            // the constructor. An empty result means the dialog was cancelled, and then the edit
            // keeps its former text.
            if (!chosen.isEmpty())
                chosen = withSlash(chosen);
        } else {
            chosen = QFileDialog::getOpenFileName(this, Fx->GetBiMsg(7), start, filter);
        }
        if (!chosen.isEmpty())
            e->setText(chosen);
    });
    return e;
}

bool TSelectNewConnectionForm::eventFilter(QObject *watched, QEvent *event)
{
    // Folder and file edits are filled by their browse buttons only.
    if (event->type() == QEvent::KeyPress) {
        // Answering true swallows the key before the edit sees it. Delete and Backspace empty the
        // whole edit instead of removing one character, and Space opens the chooser, so the edit
        // can be used without a mouse.
        if (auto *e = qobject_cast<Tk47EditButton *>(watched)) {
            const auto *k = static_cast<QKeyEvent *>(event);
            switch (k->key()) {
            case Qt::Key_Delete:
            case Qt::Key_Backspace:
                e->clear();
                return true;
            case Qt::Key_Space:
                e->ButtonClick();
                return true;
            // These keys go on to the normal handling so that moving the focus, the default button
            // and Escape still work. Some of them, Tab and Return for example, carry text and
            // would otherwise be swallowed by the default branch.
            case Qt::Key_Tab:
            case Qt::Key_Backtab:
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_Escape:
                break;
            default:
                // A key that would type something, such as "a", is stopped; a key without text,
                // such as Shift or F1, passes.
                if (!k->text().isEmpty())
                    return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Pages are counted from 1 and the array from 0: page 3 shows sheets[2]. The argument must be 1 to
// 4, since it is used as an index without a check.
void TSelectNewConnectionForm::showPage(int page)
{
    pSelectedPage = page;
    Tk47TabSheet *sheets[] = {TabSheet1, TabSheet2, TabSheet3, TabSheet4};
    for (int i = 0; i < 4; ++i)
        sheets[i]->SetTabVisible(i + 1 == page);
    Pages->SetActivePage(sheets[page - 1]);
    // Pages 3 and 4 are the ends of the two paths, so Finish takes the place of Next there and
    // also becomes the default button, the one Enter presses.
    const bool last = page >= 3;
    btnPrev->setEnabled(page != 1);
    btnNext->setVisible(!last);
    btnFinish->setVisible(last);
    (last ? btnFinish : btnNext)->setDefault(true);
}

// The result is false in every case, so that a check can report and fail in one statement, "return
// refuse(...)". The control may be null; a disabled one is left without focus because it could not
// take it.
bool TSelectNewConnectionForm::refuseText(const QString &text, QWidget *control)
{
    LogAdd(QStringLiteral("Connection wizard: ") + text);
    ShowError(text, control);
    if (control && control->isEnabled())
        control->setFocus();
    return false;
}

bool TSelectNewConnectionForm::refuse(int id, QWidget *control)
{
    return refuseText(Fx->GetBiMsg(id), control);
}

// Runs whenever page 1 is left through Next, for both engines and before it is known whether a new
// database will be made. The settings are written only after the three checks have passed. The
// names are trimmed, but the password is compared and stored exactly as typed, blanks included; an
// empty group name is accepted.
bool TSelectNewConnectionForm::checkAdmin()
{
    if (UserName->text().trimmed().isEmpty())
        return refuse(22, UserName);
    if (Password1->text().isEmpty())
        return refuse(21, Password1);
    if (Password1->text() != Password2->text())
        return refuse(23, Password2);
    pConnString.AdminGroupName = AdminGroup->text().trimmed();
    pConnString.AdminUserName = UserName->text().trimmed();
    pConnString.AdminUserPass = Password1->text();
    return true;
}

void TSelectNewConnectionForm::Next()
{
    if (pSelectedPage == 1) {
        if (!checkAdmin())
            return;
        if (RAccess->isChecked()) {
            pConnString.EngineType = etAccess;
            showPage(4);
            // setChecked emits toggled only when the state changes. On a second visit the button
            // may be checked already and the handler would not run, so the page is reset by the
            // direct call. On the first visit the reset simply happens twice.
            rbNewDB_A->setChecked(true);
            choosePage4Option();
        } else {
            pConnString.EngineType = etSQLServer;
            preparePage2();
            showPage(2);
        }
    } else if (pSelectedPage == 2) {
        // Page 3 can be reached only with a login that has just connected. The list of databases
        // and finishPostgres build on that same login.
        if (validateLogin()) {
            preparePage3();
            showPage(3);
        }
    }
}

// Page 4 goes straight back to page 1, as it was reached from there without passing page 2.
// Nothing is cleared on the way back; going forward again prepares the next page anew.
void TSelectNewConnectionForm::Prev()
{
    if (pSelectedPage == 2 || pSelectedPage == 4)
        showPage(1);
    else if (pSelectedPage == 3)
        showPage(2);
}

void TSelectNewConnectionForm::preparePage2()
{
    // The search is repeated at each move from page 1 to page 2, so a server started in the
    // meantime shows up after Prev and Next.
    m_localServers = underWaitCursor([] { return FindLocalServers(); });
    // Saved before the list is cleared, and put back below when the search found nothing. A typed
    // "host:5433" thus survives a trip to page 1 as long as there is no local server; otherwise
    // the first server found is selected together with the operating system's account.
    const QString typed = CbSqlServersList->currentText();
    CbSqlServersList->clear();
    if (pConnString.ConnectionType == dbctClient) {
        rbUserLogin->setChecked(true);
    } else {
        CbSqlServersList->addItems(m_localServers);
        if (!m_localServers.isEmpty()) {
            CbSqlServersList->setCurrentIndex(0);
            rbWinAuth->setChecked(true);
        }
    }
    if (m_localServers.isEmpty())
        CbSqlServersList->setEditText(typed);
    TabSheet2->findChild<QWidget *>(QStringLiteral("lNoLocalServer"))
        ->setVisible(m_localServers.isEmpty());
}

// Built from the page 2 controls at each call instead of being stored. Page 2 is hidden while page
// 3 is in use, so the calls from there see the values validateLogin has tested. With the operating
// system's account the user and password keep their defaults.
PgLogin TSelectNewConnectionForm::login() const
{
    PgLogin l;
    l.server = PgServerAddress::parse(CbSqlServersList->currentText());
    l.osAccount = rbWinAuth->isChecked();
    if (!l.osAccount) {
        l.user = eUserName->text().trimmed();
        l.password = ePassword->text();
    }
    return l;
}

bool TSelectNewConnectionForm::validateLogin()
{
    if (CbSqlServersList->currentText().trimmed().isEmpty())
        return refuse(3, CbSqlServersList);
    if (rbUserLogin->isChecked() && eUserName->text().trimmed().isEmpty())
        return refuse(4, eUserName);
    const PgLogin l = login();
    // The settings are written before the connection is tried. After a failure the values stay in
    // pConnString, but the next attempt overwrites them, and page 3 is not reached until one
    // succeeds.
    pConnString.ServerName = l.server.host;
    pConnString.Port = l.server.port;
    pConnString.Persist_Security_Info = l.osAccount;
    pConnString.SQLUsr = l.user;
    pConnString.SQlpasswrd = l.password;
    // No database has been chosen yet, so the test uses "postgres", the database a PostgreSQL
    // server has by default. Only success or failure matters here.
    const bool ok =
        underWaitCursor([&] { return l.connect(QStringLiteral("postgres")) != nullptr; });
    // A refused operating system account gives message 5 and points to the server box; a refused
    // user gives message 6 and points to the password. The cast is needed because the two control
    // types have no common type of their own for the conditional expression.
    if (!ok)
        return refuse(l.osAccount ? 5 : 6,
                      l.osAccount ? static_cast<QWidget *>(CbSqlServersList) : ePassword);
    return true;
}

void TSelectNewConnectionForm::preparePage3()
{
    // Page 3 starts afresh each time it is entered from page 2, description included, because the
    // server may be a different one and the earlier names need not fit it.
    clearEdits({XDBDesc, xNewDBName, ExistingSQLDbName, MigrationDBAccessName,
                MigrationAccessAdminPassword, MAccessAdminUserName, MigrationSQLDBName});
    const bool server = pConnString.ConnectionType != dbctClient;
    // The buttons must be enabled or disabled before an option is chosen: choosePage3Option reads
    // isEnabled() to decide which group to open.
    rbNewDB->setEnabled(server);
    rbMigrationAccess->setEnabled(server);
    rbAttachDB->setEnabled(false);
    rbExistedDB->setEnabled(true);
    Tk47RadioButton *chosen = server ? rbNewDB : rbExistedDB;
    // On the first visit setChecked changes the state and the toggled handler resets the page. If
    // the button is still checked from an earlier visit no signal comes, and the handler has to be
    // called directly.
    if (chosen->isChecked())
        choosePage3Option();
    else
        chosen->setChecked(true);
}

void TSelectNewConnectionForm::choosePage3Option()
{
    // A change of option drops what was entered for the former one, so leftovers cannot reach
    // finishPostgres. The description is not in the list, as it applies to whichever option is
    // chosen.
    clearEdits({xNewDBName, ExistingSQLDbName, MigrationDBAccessName, MigrationAccessAdminPassword,
                MAccessAdminUserName, MigrationSQLDBName});
    cbAdimUsername->SetChecked(false);
    for (Tk47RadioButton *r : {rbNewDB, rbExistedDB, rbMigrationAccess, rbAttachDB})
        r->control()->setEnabled(r->isChecked() && r->isEnabled());
    // The list is fetched only for the option that needs it, since it means asking the server, and
    // it is fetched anew at each choice because the clearing above has emptied the box.
    if (rbExistedDB->isChecked())
        fillExistingDatabases();
}

void TSelectNewConnectionForm::fillExistingDatabases()
{
    // When no list comes back the box stays empty but editable, so the name can still be typed. No
    // message is shown here.
    const std::optional<QStringList> names =
        underWaitCursor([this] { return ListServerDatabases(login()); });
    ExistingSQLDbName->clear();
    if (names)
        ExistingSQLDbName->addItems(*names);
    // Qt selects the first item when items are added to an empty box. Resetting index and text
    // keeps that database from being taken without the user having picked it.
    ExistingSQLDbName->setCurrentIndex(-1);
    ExistingSQLDbName->setEditText(QString());
}

void TSelectNewConnectionForm::choosePage4Option()
{
    // The description and the two folder edits are left out on purpose of this list: they keep
    // their text when the option changes, including the default folder from the constructor.
    clearEdits({xNewDBName_A, ExistedAccessDBName, MigrationDBAccessName2,
                MigrationAccessAdminPassword2, xNewDBName_A_2});
    for (Tk47RadioButton *r : {rbNewDB_A, rbExistedDB_A, rbUpgradeAccessToAccess})
        r->control()->setEnabled(r->isChecked());
}

void TSelectNewConnectionForm::Finish()
{
    TakeFocusFromFocused(btnFinish);
    // The page decides which check runs; on another page the answer is false and the dialog stays
    // open. It also stays open after a refusal, so the user can correct the entry and press Finish
    // again.
    const bool done = pSelectedPage == 3   ? finishPostgres()
                      : pSelectedPage == 4 ? finishSQLite()
                                           : false;
    if (done)
        accept();
}

bool TSelectNewConnectionForm::finishPostgres()
{
    PostgresAnswers a;
    a.description = XDBDesc->text();
    // The buttons exclude one another, so the order of the tests does not matter. None is the case
    // of no checked option, which settle can end without a message.
    a.choice = rbNewDB->isChecked()             ? WizardChoice::New
               : rbExistedDB->isChecked()       ? WizardChoice::Existing
               : rbMigrationAccess->isChecked() ? WizardChoice::Migrate
                                                : WizardChoice::None;
    a.newName = xNewDBName->text();
    a.existingName = ExistingSQLDbName->currentText();
    // The names offered go along with the chosen one. The box has items only while the existing
    // database option is selected, so for the other options this list is empty.
    for (int i = 0; i < ExistingSQLDbName->count(); ++i)
        a.listedNames << ExistingSQLDbName->itemText(i);
    a.migrationFile = MigrationDBAccessName->text();
    // Passed separately from the name, so that a box left unticked can be told from one that is
    // ticked with an empty name.
    a.migrationUserAsked = cbAdimUsername->Checked();
    a.migrationUser = MAccessAdminUserName->text();
    a.migrationPassword = MigrationAccessAdminPassword->text();
    a.migrationName = MigrationSQLDBName->text();
    ConnectionWizardModel model(pConnString);
    // login() is read from page 2 again, so the model works with the login that was tested there.
    const WizardOutcome o = underWaitCursor([&] { return model.finishPostgres(a, login()); });
    // The table links each answer to the edit it was read from, letting the model name a faulty
    // answer without knowing the widgets. A new answer that can be refused needs an entry here to
    // receive the focus.
    return settle(o, model.settings(),
                  {{WizardAnswer::Description, XDBDesc},
                   {WizardAnswer::NewName, xNewDBName},
                   {WizardAnswer::Existing, ExistingSQLDbName},
                   {WizardAnswer::MigrationFile, MigrationDBAccessName},
                   {WizardAnswer::MigrationUser, MAccessAdminUserName},
                   {WizardAnswer::MigrationPassword, MigrationAccessAdminPassword},
                   {WizardAnswer::MigrationName, MigrationSQLDBName}});
}

bool TSelectNewConnectionForm::finishSQLite()
{
    SQLiteAnswers a;
    a.description = XDBDesc_A->text();
    // Chooses between the two pairs of name and folder edits. The table at the end uses the same
    // flag; otherwise a refusal would point to an edit in a disabled group.
    const bool migrate = rbUpgradeAccessToAccess->isChecked();
    a.choice = rbNewDB_A->isChecked()       ? WizardChoice::New
               : rbExistedDB_A->isChecked() ? WizardChoice::Existing
               : migrate                    ? WizardChoice::Migrate
                                            : WizardChoice::None;
    a.newName = (migrate ? xNewDBName_A_2 : xNewDBName_A)->text();
    a.folder = (migrate ? xDBPath_A_2 : xDBPath_A)->text();
    a.existingFile = ExistedAccessDBName->text();
    a.migrationFile = MigrationDBAccessName2->text();
    a.migrationPassword = MigrationAccessAdminPassword2->text();
    ConnectionWizardModel model(pConnString);
    const WizardOutcome o = underWaitCursor([&] { return model.finishSQLite(a); });
    return settle(o, model.settings(),
                  {{WizardAnswer::Description, XDBDesc_A},
                   {WizardAnswer::NewName, migrate ? xNewDBName_A_2 : xNewDBName_A},
                   {WizardAnswer::NewFolder, migrate ? xDBPath_A_2 : xDBPath_A},
                   {WizardAnswer::Existing, ExistedAccessDBName},
                   {WizardAnswer::MigrationFile, MigrationDBAccessName2},
                   {WizardAnswer::MigrationPassword, MigrationAccessAdminPassword2}});
}

// Common end of both Finish paths. True means the settings were taken over and Finish may close
// the dialog; on false pConnString is not assigned here.
bool TSelectNewConnectionForm::settle(
    const WizardOutcome &outcome, const TRvConnectionSettings &chosen,
    std::initializer_list<std::pair<WizardAnswer, QWidget *>> controls)
{
    if (outcome.ok()) {
        if (!outcome.done.isEmpty())
            ShowMsg(outcome.done);
        pConnString = chosen;
        return true;
    }
    // The detail goes only to the log; the user sees the refusal's own message. Reading the
    // refusal below relies on the rule that an outcome which is not ok carries one.
    if (!outcome.detail.isEmpty())
        LogAdd(QStringLiteral("Connection wizard: ") + outcome.detail);
    const WizardRefusal &r = *outcome.refusal;
    // No option chosen: nothing to say.
    if (r.message == 0 && r.text.isEmpty())
        return false;
    // Stays null when the table has no entry for the answer; the message is then shown without
    // moving the focus.
    QWidget *control = nullptr;
    for (const auto &[answer, widget] : controls)
        if (answer == r.answer)
            control = widget;
    // A message number takes precedence over free text, so the text is used only when the number
    // is 0.
    return r.message != 0 ? refuse(r.message, control) : refuseText(r.text, control);
}

// Blocks until the dialog is closed. The settings are returned by value because the wizard is a
// local object and ends with this call; a cancelled dialog gives nullopt.
std::optional<TRvConnectionSettings> ShowConnectionWizard(QWidget *parent)
{
    TSelectNewConnectionForm wizard(parent);
    if (wizard.exec() != QDialog::Accepted)
        return std::nullopt;
    return wizard.settings();
}

void InstallConnectionWizard(QWidget *parent)
{
    // The registered function may be called long after this one has returned. QPointer turns null
    // when the parent is destroyed, so a late call opens the wizard without a parent instead of
    // using a dead pointer.
    QPointer<QWidget> owner(parent);
    SetConnectionWizard([owner] { return ShowConnectionWizard(owner); });
}

} // namespace norvane::server

#include "moc_ConnectionWizard.cpp"
