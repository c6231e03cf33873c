#include "platform/rpc/CallHandoff.h"

#include <cerrno>

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace norvane::rpc {

namespace {

// Sleeps while the word still holds `seen` (returns at once when it has moved on).
void waitWhile(std::atomic<std::uint32_t> &word, std::uint32_t seen)
{
    static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t));
    while (word.load(std::memory_order_acquire) == seen)
        ::syscall(SYS_futex, reinterpret_cast<std::uint32_t *>(&word), FUTEX_WAIT_PRIVATE, seen,
                  nullptr, nullptr, 0);
}

void wake(std::atomic<std::uint32_t> &word)
{
    ::syscall(SYS_futex, reinterpret_cast<std::uint32_t *>(&word), FUTEX_WAKE_PRIVATE, 1, nullptr,
              nullptr, 0);
}

} // namespace

void CallHandoff::call(void (*work)(void *), void *context)
{
    m_work = work;
    m_context = context;
    const std::uint32_t done = m_done.load(std::memory_order_relaxed);
    m_posted.fetch_add(1, std::memory_order_release); // publishes the work
    wake(m_posted);
    waitWhile(m_done, done);
}

void CallHandoff::stop()
{
    m_stop = true;
    m_posted.fetch_add(1, std::memory_order_release);
    wake(m_posted);
}

bool CallHandoff::serveNext()
{
    waitWhile(m_posted, m_served);
    ++m_served;
    if (m_stop) {
        m_stop = false; // a next worker starts afresh
        return false;
    }
    m_work(m_context);
    m_done.fetch_add(1, std::memory_order_release); // publishes the work's results
    wake(m_done);
    return true;
}

} // namespace norvane::rpc
