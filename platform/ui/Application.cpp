/*
 * Puts a last barrier around Qt's event delivery: notify drops a silent abort that leaves a
 * handler and turns other std::exceptions into an error prompt, which reaches the user through the
 * presenter the constructor installs. Code run outside the event loop gets the same treatment of
 * silent aborts from runAbortable, which passes other exceptions on.
 */
#include "Application.h"

#include "platform/ui/MessageDialog.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Theme.h"

#include <QDebug>

namespace norvane::ui {

Application::Application(int &argc, char **argv) : QApplication(argc, argv)
{
    applyTheme(*this);
    installDialogPresenter();
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        // The silent abort ends an operation on purpose; its message, if any, was shown already.
        if (isSilentAbort(e))
            return false;
        PromptRequest request;
        request.kind = PromptKind::Error;
        request.caption = QStringLiteral("Error");
        request.text = QString::fromUtf8(e.what());
        request.origin = QStringLiteral("Application");
        ask(request);
        // False reports the event as not handled, and the event loop carries on.
        return false;
    }
}

void installDialogPresenter()
{
    setPresenter([](const PromptRequest &request) {
        if (request.dialog)
            return request.dialog(request);
        return MessageDialog::run(request);
    });
}

bool runAbortable(const std::function<void()> &fn)
{
    try {
        fn();
        return true;
    } catch (const std::exception &e) {
        if (isSilentAbort(e))
            return false;
        // A bare throw keeps the exception's own type for the caller.
        throw;
    }
}

} // namespace norvane::ui

#include "moc_Application.cpp"
