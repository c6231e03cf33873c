/*
 * Two modal dialogs and the functions that run them: one takes the TCP and HTTP ports, the other
 * asks for Arabic or English. AskServerPorts and AskForLanguage build the dialog on the stack, run
 * it with exec() and read the answer from its controls before it is destroyed. The port dialog
 * saves by itself: its Ok button goes through Confirm, which checks the edits, stores the ports
 * and only then accepts. The language dialog stores nothing and leaves the answer to its caller.
 * In both, Cancel rejects and the caller's data is left alone.
 */
#include "ServerDialogs.h"

#include "library/components/core/BiDi.h"
#include "library/components/widgets/N47Boxes.h"
#include "library/components/widgets/NewControls.h"
#include "library/components/widgets/Tk47Buttons.h"
#include "library/components/widgets/Tk47Choices.h"
#include "library/components/widgets/Tk47Edits.h"
#include "library/components/widgets/Tk47Form.h"
#include "library/components/widgets/Tk47Labels.h"
#include "platform/ui/Application.h"

#include <QKeyEvent>

namespace norvane::server {

// The window has no frame of its own, so the caption bar PTitle takes the place of the title bar.
// The edits start with the default ports, which gives a usable form even when the dialog is opened
// without AskServerPorts, which puts its own numbers in before exec().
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
    // Confirm fetches this text by the same number 1, so the two must change together.
    Fx->BiStrings().Add(1, QStringLiteral("من فضلك أدخل أرقام المخارج."),
                        QStringLiteral("Please enter port numbers."));

    PTitle =
        n47::NewCaptionBar(this, QStringLiteral("PTitle"), 34, QStringLiteral("إعداد الإتصالات"),
                           QStringLiteral("Port settings"));

    lblTCP = n47::NewLabel(this, QString(), QRect(20, 52, 110, 24), QStringLiteral("مخرج TCP"),
                           QStringLiteral("TCP port"));
    lblHTTP = n47::NewLabel(this, QString(), QRect(20, 86, 110, 24), QStringLiteral("مخرج HTTP"),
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

    btnOk = n47::NewButton(this, QStringLiteral("btnOk"), QRect(60, 130, 84, 30),
                           QStringLiteral("موافق"), QStringLiteral("Ok"));
    btnCancel = n47::NewButton(this, QStringLiteral("btnCancel"), QRect(156, 130, 84, 30),
                               QStringLiteral("إهمال"), QStringLiteral("Cancel"));
    // Confirm can break off through RaiseError, so the click runs it inside runAbortable. Cancel
    // has nothing to check and is tied straight to reject.
    connect(btnOk, &QAbstractButton::clicked, this,
            [this] { norvane::ui::runAbortable([this] { Confirm(); }); });
    connect(btnCancel, &QAbstractButton::clicked, this, &QDialog::reject);
    Fx->Loaded();
}

// Returns true when it returns at all: the other way out is RaiseError. Nothing follows that call
// to stop the save, so the method relies on RaiseError not coming back.
bool TSettingPort::Confirm()
{
    // Blanks count as empty, because ports() trims the text in the same way before it converts it.
    if (xTCP->text().trimmed().isEmpty() || xHTTP->text().trimmed().isEmpty())
        n47::RaiseError(Fx->GetBiMsg(1));
    // Saving comes before accept(), so a save that throws leaves the dialog open and the caller
    // does not see Accepted.
    SaveServerPorts(ports());
    accept();
    return true;
}

// Reads the edits anew at each call, before or after the dialog closes. toInt() gives 0 for text
// that is not an integer, so " 8080 " becomes 8080 and "80a" becomes 0.
ServerPorts TSettingPort::ports() const
{
    return {xTCP->text().trimmed().toInt(), xHTTP->text().trimmed().toInt()};
}

// The argument carries values both ways: its numbers fill the edits, and on Ok it gets the new
// ones. On Cancel it keeps what it had. Confirm has already saved the ports by the time true is
// returned, so the caller need not store them again.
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

// Both languages appear side by side because none has been chosen yet when this question is asked.
// The Arabic choice is checked from the start, so pressing Return at once answers Arabic.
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
    btnOk = n47::NewButton(this, QStringLiteral("btnOk"), QRect(96, 120, 84, 30), QString(),
                           QStringLiteral("Ok"));
    // Return and Escape work as hot keys of the two buttons, so the question can be answered from
    // the keyboard alone.
    btnOk->setHotKey(QKeySequence(Qt::Key_Return));
    btnCancel = n47::NewButton(this, QStringLiteral("btnCancel"), QRect(200, 120, 84, 30),
                               QString(), QStringLiteral("Cancel"));
    btnCancel->setHotKey(QKeySequence(Qt::Key_Escape));
    connect(btnOk, &QAbstractButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QAbstractButton::clicked, this, &QDialog::reject);
}

// Three outcomes need the optional: true, false and no answer. A caller must test has_value()
// first, because an optional holding false (English) is not the same as an empty one (cancelled).
std::optional<bool> AskForLanguage(QWidget *parent)
{
    TFormAskForLang dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // Only R1 is looked at: with English checked the result is false, and otherwise it is true,
    // which matches the Arabic choice set at the start.
    return !dialog.R1->isChecked();
}

} // namespace norvane::server

#include "moc_ServerDialogs.cpp"
