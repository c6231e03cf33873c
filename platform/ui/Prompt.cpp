/*
 * Decides who answers a question: ask() throws while the calling thread is blocked, else uses the
 * installed answerer, else goes through present() to the presenter or to the logged default
 * answer. The handlers, headless flag, log sink and error count are shared by the process under
 * one mutex; the block state belongs to each thread and needs no lock. Handlers are copied under
 * the mutex and called after its release, so a handler may itself ask or replace handlers without
 * a deadlock.
 */
#include "Prompt.h"
#include "PromptBlock.h"

#include <QDebug>
#include <QCoreApplication>
#include <QMutex>
#include <QThread>

namespace norvane::ui {

namespace {

struct State {
    QMutex mutex;
    PromptHandler answerer;
    PromptHandler presenter;
    bool headless = false;
    std::function<void(const QString &)> sink;
    quint64 errors = 0;
};

State &state()
{
    // Built on first use, so a call made during static initialisation finds it ready.
    static State s;
    return s;
}

PromptAnswer headlessAnswer(const PromptRequest &request)
{
    std::function<void(const QString &)> sink;
    {
        QMutexLocker lock(&state().mutex);
        sink = state().sink;
    }
    // One arg() call fills all three places, so a "%1" inside the message stays as it is.
    const QString line = QStringLiteral("prompt: %1: %2 -> %3")
                             .arg(request.origin.isEmpty() ? request.caption : request.origin,
                                  request.text, answerName(request.defaultAnswer));
    if (sink)
        sink(line);
    else
        qInfo().noquote() << line;
    return request.defaultAnswer;
}

// The reason of the innermost block of this thread; empty when none.
thread_local QString blockReason;
// Kept apart from the reason, because a block with an empty reason still has to count.
thread_local int blockDepth = 0;

} // namespace

PromptBlocked::PromptBlocked(const QString &reason, const PromptRequest &request)
    : std::runtime_error(QString(QStringLiteral("A box was asked for while ") + reason
                                 + QStringLiteral(": ") + request.text)
                             .toStdString()),
      request(request)
{}

// The outer reason is kept in the object and put back by the destructor, so nested blocks must end
// in the reverse order of their start.
PromptBlock::PromptBlock(const QString &reason) : m_previous(blockReason)
{
    blockReason = reason;
    ++blockDepth;
}

PromptBlock::~PromptBlock()
{
    blockReason = m_previous;
    --blockDepth;
}

bool isPromptBlocked()
{
    return blockDepth > 0;
}

// Throws what ask() would throw under a block, without asking anything; what serves as both text
// and origin of the request.
void refuseWhileBlocked(const QString &what)
{
    if (blockDepth == 0)
        return;
    PromptRequest request;
    request.text = what;
    request.origin = what;
    throw PromptBlocked(blockReason, request);
}

// False as well when no application object exists, which sends present() to the default answer.
bool onGuiThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

PromptAnswer present(const PromptRequest &request)
{
    PromptHandler presenter;
    bool headless;
    {
        QMutexLocker lock(&state().mutex);
        presenter = state().presenter;
        headless = state().headless;
    }
    // Only the GUI thread shows windows: a question asked while serving a call on a worker
    // thread takes its default answer and is logged.
    if (headless || !presenter || !onGuiThread())
        return headlessAnswer(request);
    return presenter(request);
}

PromptAnswer ask(const PromptRequest &request)
{
    // Comes before the count below, so a refused error box does not raise errorCount().
    if (blockDepth > 0)
        throw PromptBlocked(blockReason, request);
    PromptHandler answerer;
    {
        QMutexLocker lock(&state().mutex);
        answerer = state().answerer;
        // Counted whoever answers; a direct call of present() is not counted.
        if (request.kind == PromptKind::Error)
            ++state().errors;
    }
    if (answerer)
        return answerer(request);
    return present(request);
}

quint64 errorCount()
{
    QMutexLocker lock(&state().mutex);
    return state().errors;
}

PromptHandler setAnswerer(PromptHandler answerer)
{
    QMutexLocker lock(&state().mutex);
    return std::exchange(state().answerer, std::move(answerer));
}

PromptHandler setPresenter(PromptHandler presenter)
{
    QMutexLocker lock(&state().mutex);
    return std::exchange(state().presenter, std::move(presenter));
}

void setHeadless(bool headless)
{
    QMutexLocker lock(&state().mutex);
    state().headless = headless;
}

bool isHeadless()
{
    QMutexLocker lock(&state().mutex);
    return state().headless;
}

void setLogSink(std::function<void(const QString &)> sink)
{
    QMutexLocker lock(&state().mutex);
    state().sink = std::move(sink);
}

QString answerName(PromptAnswer answer)
{
    switch (answer) {
    case PromptAnswer::Ok:
        return QStringLiteral("Ok");
    case PromptAnswer::Cancel:
        return QStringLiteral("Cancel");
    case PromptAnswer::Yes:
        return QStringLiteral("Yes");
    case PromptAnswer::No:
        return QStringLiteral("No");
    case PromptAnswer::None:
        break;
    }
    return QStringLiteral("None");
}

QString silentAbortText()
{
    return QStringLiteral("Operation aborted");
}

bool isSilentAbort(const std::exception &e)
{
    // The library's abort carries its text; the data layer's abort carries none.
    const QString text = QString::fromUtf8(e.what());
    return text.isEmpty() || text.compare(silentAbortText(), Qt::CaseInsensitive) == 0;
}

ScopedAnswerer::ScopedAnswerer()
{
    // The handler holds this, so the object must stay at its address and take the handler out
    // before it dies. Nested objects have to end in reverse order, or an older handler is put back
    // too early.
    m_previous = setAnswerer([this](const PromptRequest &request) {
        m_requests.append(request);
        if (!m_queue.isEmpty())
            return m_queue.takeFirst();
        return request.defaultAnswer;
    });
}

ScopedAnswerer::~ScopedAnswerer()
{
    setAnswerer(std::move(m_previous));
}

} // namespace norvane::ui
