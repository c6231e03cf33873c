#pragma once
// The library's message boxes: error, information and yes/no questions in the application's
// language. Every box goes through the prompt service (platform/ui/Prompt.h), so tests and the
// headless server answer them without a display.
#include "platform/ui/MessageDialog.h"
#include "platform/ui/Prompt.h"

#include "library/components/core/Prompt.h"

#include <QString>

class QObject;
class QWidget;

namespace n47 {

// Information box with an OK button; afterwards Control (a widget, or an object with a
// FocusControl() slot such as a data field) takes the focus.
void ShowMsg(const QString &msg, QObject *control = nullptr);
// Error box; shows nothing at all for the text of the silent abort ("Operation aborted", any
// case).
void ShowError(const QString &msg, QObject *control = nullptr);
// Runs Work; an exception it throws ends it in an error box (nothing for the silent abort).
// Buttons and keys run their actions through it, so a refusal never escapes into Qt.
template <class Work>
void ShowingErrors(Work &&work)
{
    try {
        work();
    } catch (const std::exception &e) {
        if (!norvane::ui::isSilentAbort(e))
            ShowError(QString::fromUtf8(e.what()));
    }
}
// ShowError, then the silent abort (n47::EAbort).
[[noreturn]] void RaiseError(const QString &msg, QObject *control = nullptr);
// Yes/No question: Msg, " " and "Are you sure?" ("هل أنت متأكد؟"); true for Yes.
bool Sure(const QString &msg, bool defaultYes = false);
// Yes/No question with Msg alone; true for Yes.
bool SelectYes(const QString &msg, bool defaultYes = false);

// Adds what this kit does around a library box shown on the GUI thread (owner window, the older
// generations' beep or speech, the focus afterwards). Idempotent; programs call it at start-up,
// the boxes and Tk47Form make sure of it too.
void InstallWidgetPrompts();

// The older generations speak their boxes once their unit's speech is on (English texts only);
// without speech a box sounds the error beep.
void SetBoxSpeech(PromptStyle style, bool on);
bool BoxSpeech(PromptStyle style);

// Focuses Control after a box: a widget directly, another object through its FocusControl() slot.
void FocusAfterBox(QObject *control);

// The library's message form: icon 0 question, 1 error, 2 information.
class TN47FormMsg : public norvane::ui::MessageDialog
{
    Q_OBJECT
public:
    TN47FormMsg(QWidget *owner, int iconType, const QString &msg);
    static TN47FormMsg *CreateForm(QWidget *owner, int iconType, const QString &msg)
    {
        return new TN47FormMsg(owner, iconType, msg);
    }
};

} // namespace n47
