#pragma once
// The language of the texts made on a thread. A server session's worker thread speaks its
// session's language while it serves a call; every other thread follows the application.
#include <optional>

namespace norvane::core {

// True for Arabic, false for English; empty when this thread follows the application.
std::optional<bool> threadLanguageIsArabic();

// While it lives, texts made on this thread follow the flag it watches (read at each use, so a
// language call within its scope takes effect at once). Scopes nest; the inner one wins.
class ThreadLanguageScope
{
public:
    explicit ThreadLanguageScope(const bool &arabic);
    ~ThreadLanguageScope();
    ThreadLanguageScope(const ThreadLanguageScope &) = delete;
    ThreadLanguageScope &operator=(const ThreadLanguageScope &) = delete;

private:
    const bool *m_previous;
};

} // namespace norvane::core
