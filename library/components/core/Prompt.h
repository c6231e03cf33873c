#pragma once
// The one prompt service of the library: every error box, information box and yes/no question
// of the UI-free routines goes through here. The widget kit installs a presenter that shows the
// proper dialog; without one (the server, tests) errors and information are written to the
// library log and a question takes its default answer, which is also logged.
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
    bool defaultYes = false;          // questions only
    PromptStyle style = PromptStyle::N47;
    bool appendAreYouSure = false;     // Sure: the box adds its "Are you sure?" line
    QObject *control = nullptr;        // takes the focus after an error or information box
};

// Shows the request; for a question answers true when the user chose Yes.
using PromptPresenter = std::function<bool(const PromptRequest &)>;

// Installs the presenter; an empty function restores the headless behaviour.
void SetPromptPresenter(PromptPresenter presenter);

// Presents a request through the installed presenter (or headless).
bool Prompt(const PromptRequest &request);

// Shorthands of the N47 style.
void PromptError(const QString &text, QObject *control = nullptr);
void PromptInformation(const QString &text, QObject *control = nullptr);
bool PromptQuestion(const QString &text, bool defaultYes);

// The error box, then the silent abort (EAbort).
[[noreturn]] void PromptErrorAndAbort(const QString &text, PromptStyle style = PromptStyle::N47);

} // namespace n47
