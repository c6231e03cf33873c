#include "N47Boxes.h"

#include "library/components/core/BiDi.h"
#include "library/components/core/Exceptions.h"
#include "library/components/core/Log.h"
#include "platform/ui/Speech.h"

#include <QApplication>
#include <QMetaObject>
#include <QThread>
#include <QWidget>

#include <mutex>

namespace n47 {

namespace {

// Windows, focus and sounds belong to the GUI thread; a worker thread's box is only logged.
bool OnGuiThread()
{
    return qApp && QThread::currentThread() == qApp->thread();
}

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

void InstallWidgetPrompts()
{
    static std::once_flag once;
    std::call_once(once, [] {
        PromptEffects effects;
        // A box shown on the GUI thread belongs to the active window; the older generations
        // sound it (their speech on, English texts spoken; otherwise the error beep).
        effects.before = [](const PromptRequest &request, norvane::ui::PromptRequest &q) {
            if (!OnGuiThread())
                return;
            q.parent = QApplication::activeWindow();
            if (request.style == PromptStyle::N47)
                return;
            if (!BoxSpeech(request.style))
                QApplication::beep();
            else if (!q.rightToLeft)
                norvane::ui::Speech::speak(q.text);
        };
        effects.after = [](const PromptRequest &request) {
            if (request.kind != n47::PromptKind::Question && OnGuiThread())
                FocusAfterBox(request.control);
        };
        SetPromptEffects(std::move(effects));
    });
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
    Prompt(r);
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
    Prompt(r);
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
    return Prompt(r);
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
    return Prompt(r);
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
