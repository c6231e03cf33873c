#pragma once
// The one way the system asks the user anything: every box and question is a PromptRequest sent
// through ask(). A GUI program installs a presenter that shows dialogs; tests install an answerer;
// the headless server installs neither and every question takes its default answer and is logged.
#include <QFlags>
#include <QList>
#include <QString>

#include <functional>
#include <stdexcept>

class QObject;

namespace norvane::ui {

enum class PromptKind { Information, Error, Question, Plain };
enum class PromptAnswer { None, Ok, Cancel, Yes, No };

enum class PromptButton { Ok = 1, Cancel = 2, Yes = 4, No = 8 };
Q_DECLARE_FLAGS(PromptButtons, PromptButton)

struct PromptRequest {
    PromptKind kind = PromptKind::Information;
    QString caption; // window title
    QString text;    // the message
    PromptButtons buttons = PromptButton::Ok;
    PromptAnswer defaultAnswer = PromptAnswer::Ok;
    bool rightToLeft = false;  // Arabic layout: mirrored, Arabic button captions
    QString origin;            // routine that asks, e.g. "ShowError", "N52.Sure"
    QObject *parent = nullptr; // owner window, when there is one
    // The caller's own dialog, when it has one (the library's message form); shown by the
    // presenter instead of the standard box.
    std::function<PromptAnswer(const PromptRequest &)> dialog;
};

using PromptHandler = std::function<PromptAnswer(const PromptRequest &)>;

// Asks: through the installed answerer when there is one, else through the presenter (dialogs,
// on the GUI thread only), else the default answer is taken and the question is logged.
PromptAnswer ask(const PromptRequest &request);
// How many error boxes were asked for so far: a step tells whether one of its parts already
// refused.
quint64 errorCount();

// Shows the request through the presenter whatever answerer is installed (tests that drive the
// real dialog); without a presenter it behaves as headless.
PromptAnswer present(const PromptRequest &request);

// Replaces the answerer (empty: none); returns the previous one.
PromptHandler setAnswerer(PromptHandler answerer);
// The presenter shows dialogs; nv_ui installs it (norvane::ui::installDialogPresenter()).
PromptHandler setPresenter(PromptHandler presenter);

// Headless: never show anything, even when a presenter is installed.
void setHeadless(bool headless);
bool isHeadless();

// Where headless questions are logged ("prompt: <origin>: <text> -> <answer>"); default qInfo.
void setLogSink(std::function<void(const QString &)> sink);

QString answerName(PromptAnswer answer);

// The text of the silent abort (the library's EAbort): an exception with this text, or with no
// text at all (the data layer's abort), ends the current operation without a message; the
// application's event loop swallows it, and a box asked to show this text shows nothing.
QString silentAbortText();
bool isSilentAbort(const std::exception &e);

// Installs an answerer for the lifetime of the object and records every request it answers.
// Answers are taken from the queue given by push() in order; with an empty queue the request's
// default answer is given.
class ScopedAnswerer
{
public:
    ScopedAnswerer();
    ~ScopedAnswerer();
    ScopedAnswerer(const ScopedAnswerer &) = delete;
    ScopedAnswerer &operator=(const ScopedAnswerer &) = delete;

    void push(PromptAnswer answer) { m_queue.append(answer); }
    const QList<PromptRequest> &requests() const { return m_requests; }
    int count() const { return int(m_requests.size()); }
    const PromptRequest &last() const { return m_requests.constLast(); }
    void clear() { m_requests.clear(); }

private:
    QList<PromptRequest> m_requests;
    QList<PromptAnswer> m_queue;
    PromptHandler m_previous;
};

} // namespace norvane::ui

Q_DECLARE_OPERATORS_FOR_FLAGS(norvane::ui::PromptButtons)
