#pragma once
// Guards of the prompt service (Prompt.h) against boxes at the wrong moment.
#include "platform/ui/Prompt.h"

#include <QString>

#include <stdexcept>

namespace norvane::ui {

// While a PromptBlock lives on a thread, ask() on that thread shows nothing and throws
// PromptBlocked instead: nothing may wait for the user while a database transaction of the
// session is open (a document save). Blocks nest; other threads are not affected.
class PromptBlocked : public std::runtime_error
{
public:
    PromptBlocked(const QString &reason, const PromptRequest &request);
    PromptRequest request; // what was asked
};

class PromptBlock
{
public:
    explicit PromptBlock(const QString &reason);
    ~PromptBlock();
    PromptBlock(const PromptBlock &) = delete;
    PromptBlock &operator=(const PromptBlock &) = delete;

private:
    QString m_previous;
};

// True while a PromptBlock lives on this thread.
bool isPromptBlocked();

} // namespace norvane::ui
