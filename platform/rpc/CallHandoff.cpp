/*
 * Passes a function and its context between two threads with two counters. call() stores the work,
 * raises m_posted and rings the worker's bell; serve() finds m_posted different from m_served,
 * runs the work, raises m_done and wakes the caller. The release increments and acquire loads make
 * the plain fields visible to the other thread.
 */
#include "platform/rpc/CallHandoff.h"

#include <cerrno>

#include <linux/futex.h>
#include <poll.h>
#include <sys/eventfd.h>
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

void ring(int bell)
{
    const std::uint64_t one = 1;
    while (::write(bell, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

// Waits until the bell rings and quiets it.
void awaitBell(int bell)
{
    pollfd p{bell, POLLIN, 0};
    while (::poll(&p, 1, -1) < 0 && errno == EINTR) {
    }
    std::uint64_t count;
    [[maybe_unused]] const ssize_t n = ::read(bell, &count, sizeof count);
}

} // namespace

CallHandoff::CallHandoff() : m_bell(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{}

CallHandoff::~CallHandoff()
{
    if (m_bell >= 0)
        ::close(m_bell);
}

void CallHandoff::call(void (*work)(void *), void *context, CallHandoff *callersOwn)
{
    m_work = work;
    m_context = context;
    m_callerBell.store(callersOwn ? callersOwn->m_bell : -1, std::memory_order_relaxed);
    // Read before posting: the worker may finish at once, and a value read later could already
    // count this call, so the wait would never end.
    const std::uint32_t done = m_done.load(std::memory_order_relaxed);
    m_posted.fetch_add(1, std::memory_order_release); // publishes the work
    ring(m_bell);
    if (!callersOwn) {
        waitWhile(m_done, done);
        return;
    }
    // The bell also rings for work posted to the caller's own handoff, so only m_done tells that
    // this call is over.
    while (m_done.load(std::memory_order_acquire) == done) {
        awaitBell(callersOwn->m_bell);
        callersOwn->serve(false);
    }
}

void CallHandoff::stop()
{
    m_stop = true;
    m_posted.fetch_add(1, std::memory_order_release);
    ring(m_bell);
}

CallHandoff::Served CallHandoff::serve(bool mayStop)
{
    if (m_posted.load(std::memory_order_acquire) == m_served)
        return Served::Nothing;
    if (m_stop) {
        if (!mayStop)
            return Served::Nothing;
        ++m_served;
        m_stop = false; // a next worker starts afresh
        return Served::Stopped;
    }
    ++m_served;
    m_work(m_context);
    // Read before m_done moves on: from then on the caller may return and store another bell for
    // its next call.
    const int callerBell = m_callerBell.load(std::memory_order_relaxed);
    m_done.fetch_add(1, std::memory_order_release); // publishes the work's results
    if (callerBell >= 0)
        ring(callerBell);
    else
        wake(m_done);
    return Served::Work;
}

} // namespace norvane::rpc
