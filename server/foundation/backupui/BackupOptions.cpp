/*
 * Shows the backup options in a dialog and stores them in the data source. The constructor builds
 * the controls, makes sure there is an open connection and lets loadValues fill them from the
 * shared SetupData record and the stored settings. Ok runs Save, which checks the accounting
 * links, updates SetupData and writes it through the connection, putting the old record back when
 * that fails. The lookup lists on the accounting page come from a separate connection, which is
 * set for the whole program along with the two account pickers.
 */
#include "BackupOptions.h"

#include "server/foundation/backup/BackupSettings.h"
#include "server/foundation/datasource/DataSource.h"
#include "server/foundation/utils/ServerUtils.h"

#include "common/settings/AppSettings.h"
#include "common/settings/SettingKeys.h"
#include "server/foundation/settings/AdoSettingsStore.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/ProgramPaths.h"
#include "library/components/core/Prompt.h"
#include "library/components/widgets/Tk47Buttons.h"
#include "library/components/widgets/Tk47Choices.h"
#include "library/components/widgets/Tk47Edits.h"
#include "library/components/widgets/Tk47Form.h"
#include "library/components/widgets/Tk47Labels.h"
#include "library/components/widgets/Tk47Pages.h"

#include <QEvent>
#include <QFileDialog>

#include <functional>

namespace norvane::server {

namespace {

// Shared by all windows and not owned here: whoever sets it must keep it alive while a window can
// still run a query on it, or set it back to null.
n47::Tk47AdoConnection *accountingConnection = nullptr;
// Functions supplied from outside, so that this window needs no knowledge of the account dialogs;
// either one may be empty.
TBackupOptions::AccountPicker selectAccount;
TBackupOptions::MainAccountPicker pickMainAccount;

Currency accountOf(const n47::Tk47Edit *edit)
{
    return Currency::fromString(edit->text().trimmed());
}

// Fills a lookup list from a query of the accounting database: the first column is the key,
// the second the text shown.
void fillList(n47::Tk47CustomLookupCombo *combo, const QString &sql, const QVariantList &params)
{
    // Emptied first and set at the end, so without an accounting connection, or when the query
    // itself fails, the combo ends up with empty lists and not with those of an earlier call. The
    // failure goes to the log without a prompt.
    combo->Clear();
    QStringList keys, texts;
    db::Connection *c = accountingConnection ? accountingConnection->Connection() : nullptr;
    if (c) {
        try {
            const db::Result r = c->query(sql, params);
            for (qsizetype row = 0; row < r.rowCount(); ++row) {
                keys.append(r.value(row, 0).toString());
                texts.append(r.value(row, 1).toString());
            }
        } catch (const db::Error &e) {
            WriteLogLine(QStringLiteral("BackupOptions: ") + e.message());
        }
    }
    combo->setValues(keys);
    combo->setItems(texts);
}

} // namespace

TBackupOptions::TBackupOptions(QWidget *parent, std::unique_ptr<n47::Tk47AdoConnection> conn)
    : QDialog(parent), Conn(std::move(conn))
{
    setObjectName(QStringLiteral("BackupOptions"));
    setWindowTitle(QStringLiteral("Backup options"));
    // The controls must exist before loadValues writes into them.
    buildLayout();
    // A connection passed in is used while it is open; otherwise it is released and the window
    // opens one of its own, which it then keeps in Conn for reading and saving.
    if (!Conn || !Conn->Connected()) {
        Conn.reset();
        OpenDataSource(Conn, false);
    }
    // A failed open still leaves a window on screen: the user gets the prompt and the controls
    // keep their initial values.
    if (Conn && Conn->Connected())
        loadValues();
    else
        n47::PromptError(objectName() + QStringLiteral(": ")
                         + n47::BiStr(QStringLiteral("تعذر فتح قاعدة البيانات"),
                                      QStringLiteral("The database cannot be opened")));
    Fx->Loaded();
}

TBackupOptions::~TBackupOptions() = default;

void TBackupOptions::SetAccountingConnection(n47::Tk47AdoConnection *conn)
{
    // Takes effect with the next list that is filled; lists already shown are not reloaded.
    accountingConnection = conn;
}

void TBackupOptions::SetAccountPickers(AccountPicker select, MainAccountPicker pickMain)
{
    // Replaces both pickers together, so an empty function passed for one of them switches that
    // one off.
    selectAccount = std::move(select);
    pickMainAccount = std::move(pickMain);
}

// Sales, purchases and cash use the account picker, which also receives the account typed so far.
// Customers, vendors and bank use the main account picker, which gets the firm and year alone.
void TBackupOptions::PickAccount(n47::Tk47Edit *edit)
{
    const int firm = AccFirm_id->Data().toInt();
    const int year = AccYear_id->Data().toInt();
    Currency chosen;
    if (edit == AccSales || edit == AccPurchase || edit == AccCash) {
        if (selectAccount)
            chosen = selectAccount(firm, year, accountOf(edit));
    } else if (pickMainAccount) {
        chosen = pickMainAccount(firm, year);
    }
    // chosen keeps its default value when the picker is not set, and then the text in the edit
    // stays untouched.
    if (chosen > Currency())
        edit->setText(chosen.toString());
}

bool TBackupOptions::eventFilter(QObject *watched, QEvent *event)
{
    // Sees the events of the six account edits, as buildLayout installs the dialog as their
    // filter. Returning true ends the double click here, so the edit does not also select the word
    // under the mouse.
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (n47::Tk47Edit *e : {AccSales, AccCust, AccPurchase, AccVendor, AccCash, AccBank}) {
            if (watched == e) {
                PickAccount(e);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TBackupOptions::buildLayout()
{
    using namespace n47;
    resize(460, 330);
    // The controls made here are children of the dialog or of one of its pages, so Qt deletes them
    // with it and the member pointers need no clean-up.
    Fx = new Tk47Form(this);
    Fx->SetCapA(QStringLiteral("خيارات النسخ الاحتياطية"));
    Fx->SetCapE(QStringLiteral("Backup options"));
    Fx->SetOptions(FoAutoCenter);
    // The ids are the numbers CheckLinks returns and Save looks up through GetBiMsg, so a new
    // check needs an entry here under the same number.
    const struct {
        int id;
        const char16_t *ar;
        const char16_t *en;
    } messages[] = {
        {79, u"بعض خيارات الربط بالمحاسبة ناقصة.",
         u"Some Linking with Accounts options are missing."},
        {80, u"حساب العملاء يجب ان يكون مختلف عن حساب المبيعات",
         u"Sales account must differ with customers account"},
        {81, u"حساب العملاء يجب ان يكون مختلف عن حساب الصندوق",
         u"Cash account must differ with customers account"},
        {82, u"حساب العملاء يجب ان يكون مختلف عن حساب البنك",
         u"Bank account must differ with customers account"},
        {83, u"حساب الموردين يجب ان يكون مختلف عن حساب المشتريات",
         u"Sales account must differ with vebdors account"},
        {84, u"حساب الموردين يجب ان يكون مختلف عن حساب الصندوق",
         u"Cash account must differ with vendors account"},
        {85, u"حساب العملاء يجب ان يكون مختلف عن حساب البنك",
         u"Bank account must differ with vendors account"},
    };
    for (const auto &m : messages)
        Fx->BiStrings().Add(m.id, QString::fromUtf16(m.ar), QString::fromUtf16(m.en));

    auto *title = new Tk47Panel(this);
    title->setObjectName(QStringLiteral("PTitle"));
    title->setGeometry(0, 0, 460, 36);
    title->setGradFill(true);
    title->setCaptionA(QStringLiteral("خيارات عامة"));
    title->setCaptionE(QStringLiteral("General Options"));
    title->setFontA(VclFont(QStringLiteral("Tahoma"), 12, true, true));
    title->setFontE(VclFont(QStringLiteral("Tahoma"), 11, false, true));

    Pages = new Tk47PageControl(this);
    Pages->setObjectName(QStringLiteral("Pages"));
    Pages->setGeometry(8, 44, 444, 230);
    pg1 = new Tk47TabSheet(Pages);
    pg1->setObjectName(QStringLiteral("pg1"));
    pg1->setCaptionA(QStringLiteral("خيارات النسخ الاحتياطية"));
    pg1->setCaptionE(QStringLiteral("Backup options"));
    pg2 = new Tk47TabSheet(Pages);
    pg2->setObjectName(QStringLiteral("pg2"));
    pg2->setCaptionA(QStringLiteral("الربط بنظام الحسابات المالية"));
    pg2->setCaptionE(QStringLiteral("Link to accounting system"));

    // The labels are not kept in members; their parent page owns them, and the callers drop the
    // returned pointer.
    auto label = [](QWidget *parent, int x, int y, int w, const QString &ar, const QString &en) {
        auto *l = new Tk47Label(parent);
        l->setGeometry(x, y, w, 21);
        l->setCaptionA(ar);
        l->setCaptionE(en);
        return l;
    };

    DoBackup = new Tk47CheckBox(pg1);
    DoBackup->setObjectName(QStringLiteral("DoBackup"));
    DoBackup->setGeometry(12, 16, 300, 20);
    DoBackup->setCaptionA(QStringLiteral("عمل نسخة احتياطية"));
    DoBackup->setCaptionE(QStringLiteral("Do Backup"));
    label(pg1, 12, 52, 150, QStringLiteral("مسار النسخة الاحتياطية"),
          QStringLiteral("Backup path"));
    BackupPath = new Tk47EditButton(pg1);
    BackupPath->setObjectName(QStringLiteral("BackupPath"));
    BackupPath->move(166, 52);
    BackupPath->setFixedSizeStep(3);
    connect(BackupPath, &Tk47EditButton::buttonClicked, this, &TBackupOptions::chooseFolder);
    label(pg1, 12, 84, 150, QStringLiteral("عدد النسخ الاحتياطية"),
          QStringLiteral("Backup count"));
    BackupCount = new Tk47Edit(pg1);
    BackupCount->setObjectName(QStringLiteral("BackupCount"));
    BackupCount->move(166, 84);
    BackupCount->setDataEntry(DeInteger);

    LinkToAccounts = new Tk47CheckBox(pg2);
    LinkToAccounts->setObjectName(QStringLiteral("LinkToAccounts"));
    LinkToAccounts->setGeometry(12, 8, 300, 20);
    LinkToAccounts->setCaptionA(QStringLiteral("الربط بنظام الحسابات المالية"));
    LinkToAccounts->setCaptionE(QStringLiteral("Link to accounting system"));
    // Covers clicks by the user; for a link setting that is already stored, loadValues calls
    // linkClicked itself.
    connect(LinkToAccounts, &Tk47CheckBox::clicked, this, &TBackupOptions::linkClicked);
    // Places the label at 12 with a width of 100 and the combo at 116 on the same row. The name
    // becomes the object name of the combo.
    auto combo = [&](const char *name, int y, const QString &ar, const QString &en) {
        label(pg2, 12, y, 100, ar, en);
        auto *c = new Tk47CustomLookupCombo(pg2);
        c->setObjectName(QLatin1String(name));
        c->move(116, y);
        c->setFixedSizeStep(2);
        c->setLimitToList(true);
        return c;
    };
    AccFirm_id = combo("AccFirm_id", 36, QStringLiteral("الشركة"), QStringLiteral("Firm"));
    AccYear_id =
        combo("AccYear_id", 62, QStringLiteral("السنة المالية"), QStringLiteral("Fiscal year"));
    AccUser = combo("AccUser", 88, QStringLiteral("المستخدم"), QStringLiteral("User"));
    // The fiscal years belong to one firm, so another firm needs another list of years.
    connect(AccFirm_id, &Tk47CustomLookupCombo::changed, this, &TBackupOptions::loadYears);
    // x is the left edge of the label, and the edit starts 74 further on. The left column at 12
    // thus ends at 12 + 74 + 120 = 206, before the right one at 220, which ends at 414 inside the
    // 444 wide pages.
    auto account = [&](const char *name, int x, int y, const QString &ar, const QString &en) {
        label(pg2, x, y, 70, ar, en);
        auto *e = new Tk47Edit(pg2);
        e->setObjectName(QLatin1String(name));
        e->move(x + 74, y);
        e->setDataEntry(DeFloat);
        e->setFixedWidth(120);
        // Without the filter a double click on the edit would not reach PickAccount.
        e->installEventFilter(this);
        return e;
    };
    AccSales = account("AccSales", 12, 118, QStringLiteral("المبيعات"), QStringLiteral("Sales"));
    AccCust = account("AccCust", 220, 118, QStringLiteral("العملاء"), QStringLiteral("Customers"));
    AccPurchase =
        account("AccPurchase", 12, 144, QStringLiteral("المشتريات"), QStringLiteral("Purchases"));
    AccVendor =
        account("AccVendor", 220, 144, QStringLiteral("الموردين"), QStringLiteral("Vendors"));
    AccCash = account("AccCash", 12, 170, QStringLiteral("الصندوق"), QStringLiteral("Cash"));
    AccBank = account("AccBank", 220, 170, QStringLiteral("البنك"), QStringLiteral("Bank"));
    // The link page stays hidden in this version of the program.
    pg2->SetTabVisible(false);

    btnOk = new Tk47BitBtn(this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setGeometry(252, 286, 96, 30);
    btnOk->setCaptionA(QStringLiteral("موافق"));
    btnOk->setCaptionE(QStringLiteral("Ok"));
    btnOk->setHintA(QStringLiteral("Enter"));
    btnOk->setHintE(QStringLiteral("Enter"));
    btnOk->setHotKey(QKeySequence(Qt::Key_Return));
    // Ok does not close the window by itself: Save calls accept once the settings are through and
    // leaves the window open otherwise.
    connect(btnOk, &QPushButton::clicked, this, [this] { Save(); });
    btnCancel = new Tk47BitBtn(this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(352, 286, 96, 30);
    btnCancel->setCaptionA(QStringLiteral("إهمال"));
    btnCancel->setCaptionE(QStringLiteral("Cancel"));
    btnCancel->setHintA(QStringLiteral("Esc"));
    btnCancel->setHintE(QStringLiteral("Esc"));
    // What was typed reaches SetupData in Save alone, so leaving this way needs nothing undone.
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TBackupOptions::loadValues()
{
    // Collects the failures of all the reads below, so that one bad setting does not keep the rest
    // of the window from being filled.
    QStringList failures;
    shared::TAppSetupDataRec &setup = shared::SetupData();
    try {
        // Reads into the program's shared record, not a copy. When it throws, the controls are
        // filled from what the record holds at that point.
        LoadSettings(*Conn, setup);
    } catch (const std::exception &e) {
        failures.append(QString::fromUtf8(e.what()));
    }
    Pages->SetActivePage(pg1);
    DoBackup->SetChecked(setup.DoBackup);
    BackupPath->setText(setup.BackupPath);
    BackupCount->SetAsInteger(setup.BackupCount);
    // The settings read by number; a failed read leaves the edit as it is and is reported.
    const auto readFixed = [this, &failures](shared::TFixedSetting setting,
                                             const std::function<void(const QString &)> &apply) {
        // Has its own try for each setting, so a failure leaves that control with the value from
        // the record set above, and the next setting is still read.
        try {
            apply(
                Conn->ReadSetting(shared::SettingId(setting), shared::FixedSettingDefault(setting))
                    .toString());
        } catch (const std::exception &e) {
            failures.append(QString::fromUtf8(e.what()));
        }
    };
    // Read after the record, so the stored value wins over the one shown from SetupData. on starts
    // as false, which leaves the box unchecked when the conversion sets nothing.
    readFixed(shared::TFixedSetting::DoBackup, [this](const QString &text) {
        bool on = false;
        shared::SettingToBool(text, on);
        DoBackup->SetChecked(on);
    });
    readFixed(shared::TFixedSetting::BackupPath,
              [this](const QString &text) { BackupPath->setText(text); });
    // toInt gives 0 for text that is not a number, and a count of 0 keeps all backup files.
    readFixed(shared::TFixedSetting::BackupCount,
              [this](const QString &text) { BackupCount->SetAsInteger(text.toInt()); });
    LinkToAccounts->SetChecked(setup.LinkToAccounts);
    // Must come before the stored accounts, firm, year and user are set: linkClicked sets the six
    // accounts to 0 and refills the lists.
    if (setup.LinkToAccounts)
        linkClicked();
    AccFirm_id->SetData(QString::number(setup.AccFirm_id));
    // Stands between the firm and the year on purpose: loadYears reads the firm set just above and
    // empties the year combo, so a year set earlier would be lost.
    if (setup.LinkToAccounts)
        loadYears();
    AccYear_id->SetData(QString::number(setup.AccYear_id));
    AccSales->setText(setup.AccSales.toString());
    AccCust->setText(setup.AccCust.toString());
    AccPurchase->setText(setup.AccPurchase.toString());
    AccVendor->setText(setup.AccVendor.toString());
    AccCash->setText(setup.AccCash.toString());
    AccBank->setText(setup.AccBank.toString());
    AccUser->SetData(QString::number(setup.AccUser));
    // The log gets every failure, the prompt the first one, which keeps the message short when
    // several reads fail for the same reason.
    if (!failures.isEmpty()) {
        WriteLogLine(QStringLiteral("BackupOptions: ") + failures.join(QStringLiteral("; ")));
        n47::PromptError(n47::BiStr(QStringLiteral("تعذرت قراءة الإعدادات: "),
                                    QStringLiteral("The settings could not be read: "))
                         + failures.first());
    }
}

void TBackupOptions::linkClicked()
{
    if (!shared::SetupData().LinkToAccounts)
        return;
    // 0 marks an account as not chosen, and CheckLinks refuses a link with such an account.
    for (n47::Tk47Edit *e : {AccSales, AccCust, AccPurchase, AccVendor, AccCash, AccBank})
        e->setText(QStringLiteral("0"));
    // Firms come before years, because loadYears takes the firm from the combo that loadFirms has
    // just refilled.
    loadFirms();
    loadYears();
    loadUsers();
}

void TBackupOptions::loadFirms()
{
    fillList(AccFirm_id, QStringLiteral("SELECT Firm_id, Name_a FROM Firms ORDER BY Name_a"), {});
}

void TBackupOptions::loadYears()
{
    // Emptied before the firm is tested, so that with no firm chosen the years of the previous one
    // do not stay on offer.
    AccYear_id->Clear();
    AccYear_id->setValues({});
    AccYear_id->setItems({});
    if (AccFirm_id->IsEmpty())
        return;
    // The text joins number, start and end, as in "7:start-end" for year 7. The firm is bound as a
    // parameter and is not part of the SQL text.
    fillList(AccYear_id,
             QStringLiteral("SELECT Year_id, Year_id || ':' || Date_start || '-' || Date_end "
                            "AS YearName FROM Fiscal_years WHERE Firm_id = ? ORDER BY Year_id"),
             {AccFirm_id->Data().toInt()});
}

void TBackupOptions::loadUsers()
{
    // Users with an id of 0 or below are left out of the choice.
    fillList(AccUser,
             QStringLiteral("SELECT User_id, User_name FROM sec_Users WHERE User_id > 0 "
                            "ORDER BY User_name"),
             {});
}

void TBackupOptions::chooseFolder()
{
    if (!BackupPath->isEnabled())
        return;
    QString folder = QFileDialog::getExistingDirectory(this, QString(), BackupPath->text());
    // An empty result means the dialog was cancelled, and the path stays as it was.
    if (folder.isEmpty())
        return;
    // The dialog returns "/srv/bak", which becomes "/srv/bak/"; the root "/" already ends in a
    // slash and is left alone.
    if (!folder.endsWith(u'/'))
        folder += u'/';
    BackupPath->setText(folder);
}

// Returns 0 when the links may be saved, else the number of the message for the first rule broken.
// Customers must differ from sales, cash and bank, vendors from purchases, cash and bank; other
// pairs, such as cash and bank, may be equal.
int TBackupOptions::CheckLinks() const
{
    if (!LinkToAccounts->Checked())
        return 0;
    const Currency sales = accountOf(AccSales), cust = accountOf(AccCust),
                   purchase = accountOf(AccPurchase), vendor = accountOf(AccVendor),
                   cash = accountOf(AccCash), bank = accountOf(AccBank);
    // Comes first, so that two accounts left at zero are reported as missing and not as equal to
    // each other.
    if (AccFirm_id->IsEmpty() || AccYear_id->IsEmpty() || AccUser->IsEmpty() || sales.isZero()
        || cust.isZero() || purchase.isZero() || vendor.isZero() || cash.isZero() || bank.isZero())
        return 79;
    if (cust == sales)
        return 80;
    // With customers and cash both at 1200 and sales at 4000, the check above passes and this one
    // returns 81.
    if (cust == cash)
        return 81;
    if (cust == bank)
        return 82;
    if (vendor == purchase)
        return 83;
    if (vendor == cash)
        return 84;
    if (vendor == bank)
        return 85;
    return 0;
}

bool TBackupOptions::Save()
{
    // A refused check leaves the program's settings as they were.
    if (const int refusal = CheckLinks()) {
        n47::PromptError(Fx->GetBiMsg(refusal));
        return false;
    }
    shared::TAppSetupDataRec &setup = shared::SetupData();
    // A full copy, since setup refers to the shared record and the lines below change it in place;
    // it is what a failed save puts back.
    const shared::TAppSetupDataRec before = setup;
    setup.DoBackup = DoBackup->Checked();
    setup.BackupPath = BackupPath->text().trimmed();
    setup.BackupCount = BackupCount->AsInteger();
    // The next backup runs even on a day that already has one.
    setup.BackupLastDate = 0;
    // Saving works on the record and not on the controls, so the record has to be updated first.
    // Without an open connection nothing is written, and the new values hold in SetupData alone.
    if (Conn && Conn->Connected() && !SaveBackupSettings(*Conn, setup)) {
        // The failure is in the server log; the window stays open with what was typed.
        setup = before;
        n47::PromptError(
            n47::BiStr(QStringLiteral("تعذر حفظ إعدادات النسخ الاحتياطية، راجع سجل الخادم"),
                       QStringLiteral("The backup settings could not be saved; see the server "
                                      "log")));
        return false;
    }
    // Reached after the checks and the writing, so a dialog that ends as accepted has already
    // passed its values on to SetupData.
    accept();
    return true;
}

void ShowBackupOptions(QWidget *parent)
{
    // Lives on the stack: exec blocks until the window is accepted or rejected, and the connection
    // the window holds is released on return.
    TBackupOptions window(parent);
    window.exec();
}

} // namespace norvane::server

#include "moc_BackupOptions.cpp"
