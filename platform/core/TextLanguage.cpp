#include "platform/core/TextLanguage.h"

namespace norvane::core {

namespace {
// Per thread: the flag of the scope in force, or none.
thread_local const bool *t_arabic = nullptr;
} // namespace

std::optional<bool> threadLanguageIsArabic()
{
    if (!t_arabic)
        return std::nullopt;
    return *t_arabic;
}

ThreadLanguageScope::ThreadLanguageScope(const bool &arabic) : m_previous(t_arabic)
{
    t_arabic = &arabic;
}

ThreadLanguageScope::~ThreadLanguageScope()
{
    t_arabic = m_previous;
}

} // namespace norvane::core
