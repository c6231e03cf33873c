#pragma once
// The N52 and N83 base units' parts that need the desktop: speech, the simulated keyboard, the
// plain message box, and the N83 boxes.
#include <QString>

#include <exception>

class QObject;
class QWidget;

namespace n52 {

// Starts the voice (espeak-ng); on failure the error box "EnableTextToSpeech: " + reason, and
// speech stays off. Boxes of this unit speak their English texts while speech is on.
void EnableTextToSpeech();
bool SpeechEnabled();
// Speaks the text (asynchronously), starting the voice first when needed.
void Speak(const QString &text);

// A plain message box with the caption "SendKeys" and an OK button.
void DisplayMessage(const QString &text);

// Types keys into the focused widget: "+" Shift, "^" Ctrl, "%" Alt, "(...)" keeps them held,
// "~" Enter, "{NAME}" or "{NAME n}" a named key (n times), "{{" and "}}" the braces, other
// characters as typed. With wait the keys are delivered before it returns; without, they are
// queued. False for an empty text or a brace without its closing brace ("No Close").
bool SendKeys(const QString &keys, bool wait);

} // namespace n52

namespace n83 {

// Error box (chosen language by the text); afterwards the control takes the focus.
void ShowError(const QString &text, QObject *control = nullptr);
// Logs (when Logging is on) and raises an ordinary exception with the text.
[[noreturn]] void RaiseError(const QString &text);
// Yes/No question with "Are you sure ?" ("هل أنت متأكد ؟") on a line of its own.
bool Sure(const QString &text, bool yesDefault);
// Yes/No question with the text alone.
bool SelectYes(const QString &text, bool yesDefault);
bool HasArabicChars(const QString &text);
bool Logging();
void SetLogging(bool on);
void EnableTextToSpeech();
bool SpeechEnabled();
void Speak(const QString &text);
// True when a top-level window of the application has that object name (ignoring case).
bool FormLoaded(const QString &name);

} // namespace n83
