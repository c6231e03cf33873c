#include "N47Boxes.h"

#include "library/components/core/BiDi.h"
#include "library/components/core/Exceptions.h"
#include "library/components/core/Log.h"
#include "platform/ui/Speech.h"

#include <QApplication>
#include <QMetaObject>
#include <QThread>
#include <QWidget>

namespace n47 {

namespace {

// Windows, focus and sounds belong to the GUI thread; a worker thread's box is only logged.
bool OnGuiThread()
{
    return qApp && QThread::currentThread() == qApp->thread();
}

bool HasArabicLetter(const QString &text)
{
    for (QChar c : text) {
        if (c.unicode() >= 0x0621 && c.unicode() <= 0x064A)
            return true;
    }
    return false;
}

norvane::ui::PromptRequest ToUiRequest(const PromptRequest &r)
{
    using norvane::ui::PromptAnswer;
    using norvane::ui::PromptButton;
    using norvane::ui::PromptKind;
    norvane::ui::PromptRequest q;
    q.parent = OnGuiThread() ? QApplication::activeWindow() : nullptr;
    QString text = r.text;
    bool rtl;
    QString caption;
    if (r.style == PromptStyle::N47) {
        rtl = IsRightToLeft();
        switch (r.kind) {
        case n47::PromptKind::Error: caption = BiStr(QStringLiteral("خطأ"), QStringLiteral("Error")); break;
        case n47::PromptKind::Information:
            caption = BiStr(QStringLiteral("معلومات"), QStringLiteral("Information"));
            break;
        case n47::PromptKind::Question: caption = BiStr(QStringLiteral("تنبيه"), QStringLiteral("Alert")); break;
        }
        if (r.appendAreYouSure)
            text += QLatin1Char(' ') + BiStr(QStringLiteral("هل أنت متأكد؟"), QStringLiteral("Are you sure?"));
        q.origin = r.kind == n47::PromptKind::Question
                       ? (r.appendAreYouSure ? QStringLiteral("Sure") : QStringLiteral("SelectYes"))
                       : (r.kind == n47::PromptKind::Error ? QStringLiteral("ShowError")
                                                           : QStringLiteral("ShowMsg"));
    } else {
        // The older generations choose the language by the text itself.
        rtl = HasArabicLetter(text);
        const QString unit = r.style == PromptStyle::N52 ? QStringLiteral("N52.") : QStringLiteral("N83.");
        if (r.kind == n47::PromptKind::Question) {
            caption = rtl ? QStringLiteral(" تنبيه ") : QStringLiteral(" Alert ");
            if (r.appendAreYouSure && r.style == PromptStyle::N83)
                text += rtl ? QStringLiteral("\nهل أنت متأكد ؟") : QStringLiteral("\nAre you sure ?");
            q.origin = unit + (r.appendAreYouSure || r.style == PromptStyle::N52 ? QStringLiteral("Sure")
                                                                                 : QStringLiteral("SelectYes"));
        } else {
            caption = rtl ? QStringLiteral(" خطأ ") : QStringLiteral(" Error ");
            q.origin = unit + QStringLiteral("ShowError");
        }
    }
    q.caption = caption;
    q.text = text;
    q.rightToLeft = rtl;
    switch (r.kind) {
    case n47::PromptKind::Error:
        q.kind = PromptKind::Error;
        q.buttons = PromptButton::Ok;
        q.defaultAnswer = PromptAnswer::Ok;
        break;
    case n47::PromptKind::Information:
        q.kind = PromptKind::Information;
        q.buttons = PromptButton::Ok;
        q.defaultAnswer = PromptAnswer::Ok;
        break;
    case n47::PromptKind::Question:
        q.kind = PromptKind::Question;
        q.buttons = PromptButton::Yes | PromptButton::No;
        q.defaultAnswer = r.defaultYes ? PromptAnswer::Yes : PromptAnswer::No;
        break;
    }
    return q;
}

// Process-wide; boxes are shown on the user-interface thread only.
bool g_speechN52 = false;
bool g_speechN83 = false;

} // namespace

void SetBoxSpeech(PromptStyle style, bool on)
{
    if (style == PromptStyle::N52)
        g_speechN52 = on;
    else if (style == PromptStyle::N83)
        g_speechN83 = on;
}

bool BoxSpeech(PromptStyle style)
{
    return style == PromptStyle::N52 ? g_speechN52 : style == PromptStyle::N83 ? g_speechN83 : false;
}

bool ShowPrompt(const PromptRequest &request)
{
    const norvane::ui::PromptRequest uiRequest = ToUiRequest(request);
    if (request.style != PromptStyle::N47 && OnGuiThread()) {
        if (!BoxSpeech(request.style))
            QApplication::beep();
        else if (!uiRequest.rightToLeft)
            norvane::ui::Speech::speak(uiRequest.text);
    }
    const norvane::ui::PromptAnswer a = norvane::ui::ask(uiRequest);
    if (request.kind != n47::PromptKind::Question && OnGuiThread())
        FocusAfterBox(request.control);
    return a == norvane::ui::PromptAnswer::Yes;
}

void InstallWidgetPrompts()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    SetPromptPresenter(ShowPrompt);
}

void FocusAfterBox(QObject *control)
{
    if (!control)
        return;
    if (control->isWidgetType()) {
        auto *w = static_cast<QWidget *>(control);
        if (w->isVisible() && w->isEnabled())
            w->setFocus(Qt::OtherFocusReason);
        return;
    }
    // A data field asks its control for the focus; failures are ignored.
    QMetaObject::invokeMethod(control, "FocusControl");
}

void ShowMsg(const QString &msg, QObject *control)
{
    InstallWidgetPrompts();
    if (Logging())
        LogAdd(QStringLiteral("ShowMsg: ") + msg);
    PromptRequest r;
    r.kind = n47::PromptKind::Information;
    r.text = msg;
    r.control = control;
    ShowPrompt(r);
}

void ShowError(const QString &msg, QObject *control)
{
    InstallWidgetPrompts();
    if (msg.compare(AbortMessage(), Qt::CaseInsensitive) == 0)
        return;
    if (Logging())
        LogAdd(QStringLiteral("ShowError: ") + msg);
    PromptRequest r;
    r.kind = n47::PromptKind::Error;
    r.text = msg;
    r.control = control;
    ShowPrompt(r);
}

void RaiseError(const QString &msg, QObject *control)
{
    ShowError(msg, control);
    Abort();
}

bool Sure(const QString &msg, bool defaultYes)
{
    InstallWidgetPrompts();
    if (Logging())
        LogAdd(QStringLiteral("Sure: ") + msg);
    PromptRequest r;
    r.kind = n47::PromptKind::Question;
    r.text = msg;
    r.defaultYes = defaultYes;
    r.appendAreYouSure = true;
    return ShowPrompt(r);
}

bool SelectYes(const QString &msg, bool defaultYes)
{
    InstallWidgetPrompts();
    if (Logging())
        LogAdd(QStringLiteral("SelectYes: ") + msg);
    PromptRequest r;
    r.kind = n47::PromptKind::Question;
    r.text = msg;
    r.defaultYes = defaultYes;
    return ShowPrompt(r);
}

namespace {
norvane::ui::PromptRequest FormMsgRequest(int iconType, const QString &msg)
{
    PromptRequest r;
    r.kind = iconType == 0 ? n47::PromptKind::Question
             : iconType == 1 ? n47::PromptKind::Error
                             : n47::PromptKind::Information;
    r.text = msg;
    return ToUiRequest(r);
}
} // namespace

TN47FormMsg::TN47FormMsg(QWidget *owner, int iconType, const QString &msg)
    : norvane::ui::MessageDialog(FormMsgRequest(iconType, msg), owner)
{
}

} // namespace n47
