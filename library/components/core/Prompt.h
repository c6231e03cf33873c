#pragma once
// The library's boxes and questions as requests of the one prompt service (platform/ui/Prompt.h):
// a request here names the generation's look and is turned into the service's request (caption,
// language, buttons, default answer) and asked there. What happens without a display is the
// service's one headless policy: the default answer, logged. The widget kit adds only what a
// shown box does around it on the GUI thread (owner window, beep or speech, focus afterwards).
#include "platform/ui/Prompt.h"

#include <QString>

#include <functional>

class QObject;

namespace n47 {

enum class PromptKind { Information, Error, Question };

// Which generation's box the caller asked for: the boxes of the generations look different.
enum class PromptStyle { N47, N52, N83 };

struct PromptRequest {
    PromptKind kind = PromptKind::Error;
    QString text;
    bool defaultYes = false; // questions only
    PromptStyle style = PromptStyle::N47;
    bool appendAreYouSure = false; // Sure: the box adds its "Are you sure?" line
    QObject *control = nullptr;    // takes the focus after an error or information box
};

// The service's request for a library request: caption and language as the generation shows
// them ("ShowError", "N52.Sure"... as origin), Yes/No or OK, the default answer.
norvane::ui::PromptRequest ToUiRequest(const PromptRequest &request);

// What the widget kit does around a box it shows: `before` may fill in the owner window and
// sound the box, `after` moves the focus. Both run on the asking thread.
struct PromptEffects {
    std::function<void(const PromptRequest &, norvane::ui::PromptRequest &)> before;
    std::function<void(const PromptRequest &)> after;
};
// Threads: process-wide, set once by the widget kit; guarded, so any thread may ask.
void SetPromptEffects(PromptEffects effects);

// Asks the request through the prompt service; for a question true when the answer is Yes.
bool Prompt(const PromptRequest &request);

// Shorthands of the N47 style.
// Error box; nothing for the silent abort's text ("Operation aborted", any case).
void PromptError(const QString &text, QObject *control = nullptr);
void PromptInformation(const QString &text, QObject *control = nullptr);
bool PromptQuestion(const QString &text, bool defaultYes);

// The error box, then the silent abort (EAbort).
[[noreturn]] void PromptErrorAndAbort(const QString &text, PromptStyle style = PromptStyle::N47);

} // namespace n47
