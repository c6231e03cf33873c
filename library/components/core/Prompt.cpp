#include "Prompt.h"

#include "Exceptions.h"
#include "Log.h"

#include <QMutex>
#include <QMutexLocker>

namespace n47 {

namespace {

QMutex g_presenterMutex;
PromptPresenter g_presenter;

bool headlessPrompt(const PromptRequest &request)
{
    switch (request.kind) {
    case PromptKind::Error:
        LogAdd(QStringLiteral("Error: ") + request.text);
        return false;
    case PromptKind::Information:
        LogAdd(QStringLiteral("Information: ") + request.text);
        return false;
    case PromptKind::Question:
        LogAdd(QStringLiteral("Question: ") + request.text + QStringLiteral(" -> ")
               + (request.defaultYes ? QStringLiteral("Yes") : QStringLiteral("No")));
        return request.defaultYes;
    }
    return false;
}

} // namespace

void SetPromptPresenter(PromptPresenter presenter)
{
    QMutexLocker lock(&g_presenterMutex);
    g_presenter = std::move(presenter);
}

bool Prompt(const PromptRequest &request)
{
    PromptPresenter presenter;
    {
        QMutexLocker lock(&g_presenterMutex);
        presenter = g_presenter;
    }
    return presenter ? presenter(request) : headlessPrompt(request);
}

namespace {
void presentBox(PromptKind kind, const QString &text, QObject *control)
{
    PromptRequest r;
    r.kind = kind;
    r.text = text;
    r.control = control;
    Prompt(r);
}
} // namespace

void PromptError(const QString &text, QObject *control)
{
    presentBox(PromptKind::Error, text, control);
}

void PromptInformation(const QString &text, QObject *control)
{
    presentBox(PromptKind::Information, text, control);
}

bool PromptQuestion(const QString &text, bool defaultYes)
{
    PromptRequest r;
    r.kind = PromptKind::Question;
    r.text = text;
    r.defaultYes = defaultYes;
    return Prompt(r);
}

void PromptErrorAndAbort(const QString &text, PromptStyle style)
{
    PromptRequest r;
    r.kind = PromptKind::Error;
    r.text = text;
    r.style = style;
    Prompt(r);
    Abort();
}

} // namespace n47
