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
    return style == PromptStyle::N52   ? g_speechN52
           : style == PromptStyle::N83 ? g_speechN83
                                       : false;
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

namespace {

// One box of this kit: logged by the routine's name when logging is on, then asked.
bool kitBox(const char *routine, PromptKind kind, const QString &msg, QObject *control,
            bool defaultYes = false, bool sure = false)
{
    InstallWidgetPrompts();
    if (Logging())
        LogAdd(QLatin1String(routine) + QStringLiteral(": ") + msg);
    PromptRequest r;
    r.kind = kind;
    r.text = msg;
    r.control = control;
    r.defaultYes = defaultYes;
    r.appendAreYouSure = sure;
    return Prompt(r);
}

} // namespace

void ShowMsg(const QString &msg, QObject *control)
{
    kitBox("ShowMsg", PromptKind::Information, msg, control);
}

void ShowError(const QString &msg, QObject *control)
{
    if (msg.compare(AbortMessage(), Qt::CaseInsensitive) == 0)
        return;
    kitBox("ShowError", PromptKind::Error, msg, control);
}

void RaiseError(const QString &msg, QObject *control)
{
    ShowError(msg, control);
    Abort();
}

bool Sure(const QString &msg, bool defaultYes)
{
    return kitBox("Sure", PromptKind::Question, msg, nullptr, defaultYes, true);
}

bool SelectYes(const QString &msg, bool defaultYes)
{
    return kitBox("SelectYes", PromptKind::Question, msg, nullptr, defaultYes);
}

namespace {
norvane::ui::PromptRequest FormMsgRequest(int iconType, const QString &msg)
{
    PromptRequest r;
    r.kind = iconType == 0   ? n47::PromptKind::Question
             : iconType == 1 ? n47::PromptKind::Error
                             : n47::PromptKind::Information;
    r.text = msg;
    return ToUiRequest(r);
}
} // namespace

TN47FormMsg::TN47FormMsg(QWidget *owner, int iconType, const QString &msg)
    : norvane::ui::MessageDialog(FormMsgRequest(iconType, msg), owner)
{}

} // namespace n47

#include "moc_N47Boxes.cpp"
