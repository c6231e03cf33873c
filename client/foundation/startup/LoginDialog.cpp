/*
 * Takes one login from the dialog to the loaded user. The constructor builds the controls, offers
 * the saved name and hooks the opening; Login asks the server, fills CurrentUser() and only then
 * starts the steps that depend on it; Failed counts the attempts down. ShowLoginDialog turns the
 * dialog's result into true or false. The user's rights live in the shared CurrentUser(), so they
 * outlast the dialog.
 */
#include "client/foundation/startup/LoginDialog.h"

#include "client/foundation/access/Registries.h"
#include "client/foundation/access/ServerProxies.h"
#include "client/foundation/dataaccess/ClientSettings.h"
#include "client/foundation/startup/TDM.h"
#include "client/foundation/theme/FormRestyle.h"
#include "common/remote/RemoteTable.h"
#include "library/components/core/IniFile.h"
#include "library/components/widgets/BiLang.h"
#include "library/components/widgets/N47Boxes.h"
#include "library/components/widgets/NewControls.h"
#include "library/components/widgets/Tk47Buttons.h"
#include "library/components/widgets/Tk47Edits.h"
#include "library/components/widgets/Tk47Form.h"
#include "library/components/widgets/Tk47Labels.h"

#include <QFrame>

namespace norvane::startup {

namespace {

const QString loginSection = QStringLiteral("Login");
const QString userNameKey = QStringLiteral("User name");

} // namespace

TSecLogin::TSecLogin(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("SecLogin"));
    setModal(true);
    setFixedSize(340, 172);
    Fx = new n47::Tk47Form(this);
    Fx->SetCapA(QStringLiteral("شاشة الدخول"));
    Fx->SetCapE(QStringLiteral("Sec Login"));
    Fx->BiStrings().Add(1, QStringLiteral("اسم المستخدم  أو كلمة المرور غير صحيحة."),
                        QStringLiteral("Incorrect user name or password."));

    auto *frame = new QFrame(this);
    frame->setGeometry(0, 0, width(), height());
    frame->setFrameShape(QFrame::Box);

    // The window is frameless, so this label serves as the title bar and is what the user drags.
    PFCaption = n47::NewLabel(this, QStringLiteral("PFCaption"), QRect(1, 1, width() - 2, 34),
                              Fx->Caption_a(), Fx->Caption_e());
    PFCaption->setAlignment(Qt::AlignCenter);
    PFCaption->setMovable(true);
    PFCaption->setFontA(n47::VclFont(QStringLiteral("Tahoma"), 12, true, true));
    PFCaption->setFontE(n47::VclFont(QStringLiteral("Tahoma"), 11, false, true));

    xuser = n47::NewLabel(this, QStringLiteral("xuser"), QRect(20, 50, 90, 24),
                          QStringLiteral("الاسم"), QStringLiteral("Name"));
    XUserName = n47::NewEdit(this, QStringLiteral("XUserName"), QRect(120, 50, 196, 24));
    xpass = n47::NewLabel(this, QStringLiteral("xpass"), QRect(20, 84, 90, 24),
                          QStringLiteral("كلمة السر"), QStringLiteral("Password"));
    XPassword = n47::NewEdit(this, QStringLiteral("XPassword"), QRect(120, 84, 196, 24));
    XPassword->setEchoMode(QLineEdit::Password);
    // Every typed character shows as "#".
    XPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 35;"));

    btnOk = n47::NewButton(this, QStringLiteral("btnOk"), QRect(76, 128, 90, 30),
                           QStringLiteral("موافق"), QStringLiteral("OK"),
                           QKeySequence(Qt::Key_Return));
    btnOk->setHintA(QStringLiteral("Enter"));
    btnOk->setHintE(QStringLiteral("Enter"));
    btnCancel = n47::NewButton(this, QStringLiteral("btnCancel"), QRect(176, 128, 90, 30),
                               QStringLiteral("الغاء"), QStringLiteral("Cancel"),
                               QKeySequence(Qt::Key_Escape));
    btnCancel->setHintA(QStringLiteral("Escape"));
    btnCancel->setHintE(QStringLiteral("Escape"));
    connect(btnOk, &QAbstractButton::clicked, this, &TSecLogin::Login);
    connect(btnCancel, &QAbstractButton::clicked, this, &QDialog::reject);

    XUserName->setText(n47::ReadSetting(loginSection, userNameKey).toString());
    // With a name already offered, the focus goes straight to the password; with none saved it is
    // left where the form puts it.
    Fx->BeforeOpen = [this](QObject *, bool &) {
        if (!XUserName->text().isEmpty())
            XPassword->setFocus();
    };
    theme::RestyleOnOpen(Fx, true);
    Fx->Loaded();
}

void TSecLogin::Login()
{
    // Names and passwords travel as bound values: any text, SQL words and signs included, is
    // left to the server to check.
    const QString userName = XUserName->text();
    // Both values are encoded for Login_User; GetAccountInfo below takes the name as typed.
    const QString encodedName = remote::EncodeArgument(remote::Encoding::UE, userName);
    const QString encodedPassword =
        remote::EncodeArgument(remote::Encoding::UE, XPassword->text());
    // A refusal returns before CurrentUser() is touched, so a failed change of user leaves the
    // current user's rights as they were.
    if (!access::UserSecurityClient().Login_User(encodedName, encodedPassword)) {
        Failed();
        return;
    }
    QString userText;
    QString screenText;
    access::UserSecurityClient().GetAccountInfo(userName, userText, screenText);
    // Emptied first so that no right of an earlier user remains where the parser sets nothing.
    access::CurrentUser() = {};
    access::ParseUserRights(userText, screenText, access::CurrentUser());
    DM().UserLoggedIn();
    // Has to follow the parsing above, which supplies the User_ID whose settings are loaded.
    dataaccess::LoadSettings(access::CurrentUser().User_ID, 0);
    // Saved only after a successful login, so a mistyped name does not replace the one offered
    // next time.
    n47::SaveSetting(loginSection, userNameKey, userName);
    XPassword->clear();
    accept();
}

void TSecLogin::Failed()
{
    n47::ShowError(Fx->GetBiMsg(1), XPassword);
    XPassword->selectAll();
    // Tries starts at 3: the first two failures leave 2 and 1 and the dialog stays open, the third
    // gives 0 and rejects it. The count belongs to this dialog, so a new one starts again at 3.
    if (--Tries <= 0)
        reject();
}

bool ShowLoginDialog(QWidget *parent)
{
    TSecLogin dialog(parent);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace norvane::startup

#include "moc_LoginDialog.cpp"
