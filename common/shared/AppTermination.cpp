#include "common/shared/AppTermination.h"

#include <QCoreApplication>

#include <cstdlib>

namespace norvane::shared {

namespace {
// Process-wide; set and run on the main thread only.
std::function<void()> g_beforeTerminate;
} // namespace

void SetBeforeTerminate(std::function<void()> action)
{
    g_beforeTerminate = std::move(action);
}

void TerminateApplication()
{
    QCoreApplication::quit();
    if (g_beforeTerminate) {
        auto action = std::move(g_beforeTerminate);
        g_beforeTerminate = nullptr;
        // Ending must not depend on the action: an exception there still ends the process.
        try {
            action();
        } catch (...) {
        }
    }
    std::exit(0);
}

} // namespace norvane::shared
