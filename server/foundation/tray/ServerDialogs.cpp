#include "ServerDialogs.h"

#include "library/components/core/BiDi.h"
#include "library/components/widgets/N47Boxes.h"
#include "library/components/widgets/Tk47Buttons.h"
#include "library/components/widgets/Tk47Choices.h"
#include "library/components/widgets/Tk47Edits.h"
#include "library/components/widgets/Tk47Form.h"
#include "library/components/widgets/Tk47Labels.h"
#include "platform/ui/Application.h"

#include <QKeyEvent>

namespace norvane::server {

namespace {

n47::Tk47Label *newLabel(QWidget *parent, const QRect &geometry, const QString &ar,
                         const QString &en)
{
    auto *l = new n47::Tk47Label(parent);
    l->setGeometry(geometry);
    l->setCaptionA(ar);
    l->setCaptionE(en);
    return l;
}

n47::BiButton *newButton(QWidget *parent, const QString &name, const QRect &geometry,
                         const QString &ar, const QString &en)
{
    auto *b = new n47::Tk47BitBtn(parent);
    b->setObjectName(name);
    b->setGeometry(geometry);
    b->setCaptionA(ar);
    b->setCaptionE(en);
    return b;
}

} // namespace

TSettingPort::TSettingPort(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("SettingPort"));
    setModal(true);
    setFixedSize(300, 176);
    setWindowTitle(QStringLiteral("Setting TCP Port"));
    Fx = new n47::Tk47Form(this);
    Fx->SetCapA(QStringLiteral("ضبط مخرج TCP"));
    Fx->SetCapE(QStringLiteral("Setting TCP Port"));
    Fx->SetOptions(n47::FoAutoCenter | n47::FoAutoFree);
    Fx->BiStrings().Add(1, QStringLiteral("من فضلك أدخل أرقام المخارج."),
                        QStringLiteral("Please enter port numbers."));

    auto *frame = new QFrame(this);
    frame->setGeometry(0, 0, width(), height());
    frame->setFrameShape(QFrame::Box);

    PTitle = new n47::Tk47Panel(this);
    PTitle->setObjectName(QStringLiteral("PTitle"));
    PTitle->setGeometry(1, 1, width() - 2, 34);
    PTitle->setGradFill(true);
    PTitle->setMovable(true);
    PTitle->setCaptionA(QStringLiteral("إعداد الإتصالات"));
    PTitle->setCaptionE(QStringLiteral("Port settings"));
    PTitle->setFontA(n47::VclFont(QStringLiteral("Tahoma"), 12, true, true));
    PTitle->setFontE(n47::VclFont(QStringLiteral("Tahoma"), 11, false, true));

    lblTCP = newLabel(this, QRect(20, 52, 110, 24), QStringLiteral("مخرج TCP"),
                      QStringLiteral("TCP port"));
    lblHTTP = newLabel(this, QRect(20, 86, 110, 24), QStringLiteral("مخرج HTTP"),
                       QStringLiteral("HTTP port"));
    xTCP = new n47::Tk47Edit(this);
    xTCP->setObjectName(QStringLiteral("xTCP"));
    xTCP->setGeometry(140, 52, 140, 24);
    xTCP->setDataEntry(n47::DeInteger);
    xTCP->setText(QString::number(DefaultTCPPort));
    xHTTP = new n47::Tk47Edit(this);
    xHTTP->setObjectName(QStringLiteral("xHTTP"));
    xHTTP->setGeometry(140, 86, 140, 24);
    xHTTP->setDataEntry(n47::DeInteger);
    xHTTP->setText(QString::number(DefaultHTTPPort));

    btnOk = newButton(this, QStringLiteral("btnOk"), QRect(60, 130, 84, 30),
                      QStringLiteral("موافق"), QStringLiteral("Ok"));
    btnCancel = newButton(this, QStringLiteral("btnCancel"), QRect(156, 130, 84, 30),
                          QStringLiteral("إهمال"), QStringLiteral("Cancel"));
    connect(btnOk, &QAbstractButton::clicked, this,
            [this] { norvane::ui::runAbortable([this] { Confirm(); }); });
    connect(btnCancel, &QAbstractButton::clicked, this, &QDialog::reject);
    Fx->Loaded();
}

bool TSettingPort::Confirm()
{
    if (xTCP->text().trimmed().isEmpty() || xHTTP->text().trimmed().isEmpty())
        n47::RaiseError(Fx->GetBiMsg(1));
    SaveServerPorts(ports());
    accept();
    return true;
}

ServerPorts TSettingPort::ports() const
{
    return {xTCP->text().trimmed().toInt(), xHTTP->text().trimmed().toInt()};
}

bool AskServerPorts(ServerPorts &ports, QWidget *parent)
{
    TSettingPort dialog(parent);
    dialog.xTCP->setText(QString::number(ports.TCPPort));
    dialog.xHTTP->setText(QString::number(ports.HTTPPort));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    ports = dialog.ports();
    return true;
}

TFormAskForLang::TFormAskForLang(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormAskForLang"));
    setWindowTitle(QStringLiteral("Select Language"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setModal(true);
    setFixedSize(380, 170);
    auto *en = new QLabel(QStringLiteral("Please select  Language : "), this);
    en->setGeometry(16, 12, 200, 22);
    auto *ar = new QLabel(QStringLiteral("من فضلك اختر اللغة    : "), this);
    ar->setLayoutDirection(Qt::RightToLeft);
    ar->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ar->setGeometry(164, 12, 200, 22);
    R2 = new n47::Tk47RadioButton(this);
    R2->setObjectName(QStringLiteral("R2"));
    R2->setText(QStringLiteral("Arabic - اللغة العربية"));
    R2->setGeometry(40, 48, 300, 24);
    R2->setChecked(true);
    R1 = new n47::Tk47RadioButton(this);
    R1->setObjectName(QStringLiteral("R1"));
    R1->setText(QStringLiteral("English - اللغة الإنجليزية"));
    R1->setGeometry(40, 78, 300, 24);
    btnOk = newButton(this, QStringLiteral("btnOk"), QRect(96, 120, 84, 30), QString(),
                      QStringLiteral("Ok"));
    btnOk->setHotKey(QKeySequence(Qt::Key_Return));
    btnCancel = newButton(this, QStringLiteral("btnCancel"), QRect(200, 120, 84, 30), QString(),
                          QStringLiteral("Cancel"));
    btnCancel->setHotKey(QKeySequence(Qt::Key_Escape));
    connect(btnOk, &QAbstractButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QAbstractButton::clicked, this, &QDialog::reject);
}

std::optional<bool> AskForLanguage(QWidget *parent)
{
    TFormAskForLang dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return !dialog.R1->isChecked();
}

TAppAbout::TAppAbout(const QString &version, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AppAbout"));
    setModal(true);
    setFixedSize(320, 160);
    Fx = new n47::Tk47Form(this);
    Fx->SetCapA(QStringLiteral("معلومات"));
    Fx->SetCapE(QStringLiteral("About"));
    lblTitle = newLabel(this, QRect(16, 16, 288, 30), QStringLiteral("نظام ادارة المستودعات"),
                        QStringLiteral("Norvane Server"));
    lblTitle->setFontA(n47::VclFont(QStringLiteral("Tahoma"), 14, true, true));
    lblTitle->setFontE(n47::VclFont(QStringLiteral("Tahoma"), 13, false, true));
    lblTitle->setAlignment(Qt::AlignCenter);
    lblVersion = newLabel(this, QRect(16, 60, 288, 24), QStringLiteral("الإصدار: ") + version,
                          QStringLiteral("Ver: ") + version);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setAlignment(Qt::AlignCenter);
    btnOk = newButton(this, QStringLiteral("btnOk"), QRect(118, 110, 84, 30),
                      QStringLiteral("موافق"), QStringLiteral("OK"));
    connect(btnOk, &QAbstractButton::clicked, this, &QDialog::accept);
    Fx->Loaded();
}

void ShowAppAbout(const QString &sVer, QWidget *parent)
{
    TAppAbout about(sVer, parent);
    about.exec();
}

} // namespace norvane::server
