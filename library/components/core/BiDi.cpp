#include "BiDi.h"

#include "platform/core/TextLanguage.h"

#include <atomic>

namespace n47 {

namespace {
// The application's direction, process-wide and atomic; a thread with a language of its own
// (norvane::core::ThreadLanguageScope) does not read it.
std::atomic<bool> g_rightToLeft{false};
} // namespace

bool IsRightToLeft()
{
    return g_rightToLeft.load(std::memory_order_relaxed);
}

void SetRightToLeft(bool rightToLeft)
{
    g_rightToLeft.store(rightToLeft, std::memory_order_relaxed);
}

QString BiStr(const QString &arabic, const QString &english)
{
    if (const std::optional<bool> arabicThread = norvane::core::threadLanguageIsArabic())
        return *arabicThread ? arabic : english;
    return IsRightToLeft() ? arabic : english;
}

} // namespace n47
