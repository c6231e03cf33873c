#pragma once
// Hands one piece of work at a time from a calling thread to a worker thread and waits for it
// (internal to the remote-call layer). The worker waits on its bell (an eventfd), so it can wait
// for sockets at the same time; the caller waits on a futex, or, when it is itself a worker,
// on its own bell while it serves what is posted to it. No lock, no allocation, no spinning.
#include <atomic>
#include <cstdint>

namespace norvane::rpc {

class CallHandoff
{
public:
    CallHandoff();
    ~CallHandoff();
    CallHandoff(const CallHandoff &) = delete;
    CallHandoff &operator=(const CallHandoff &) = delete;

    // Caller: runs work(context) on the worker and returns when it is done. One caller at a
    // time. A caller that is the worker of another handoff passes that handoff: while it waits
    // it serves the work posted to itself, so two workers calling each other both go on.
    void call(void (*work)(void *), void *context, CallHandoff *callersOwn = nullptr);
    // Caller: makes the worker's serve() answer Stopped (once; a next worker thread may serve
    // after it).
    void stop();

    // Worker: readable when work or a stop has been posted (wait for it with poll).
    int bell() const { return m_bell; }
    enum class Served { Nothing, Work, Stopped };
    // Worker: runs the posted work, if any, without waiting; a stop is taken only when
    // `mayStop` (else it stays posted for a later serve).
    Served serve(bool mayStop = true);

private:
    void (*m_work)(void *) = nullptr;
    void *m_context = nullptr;
    bool m_stop = false;
    // Counters that each side moves on and the other waits on.
    std::atomic<std::uint32_t> m_posted{0};
    std::atomic<std::uint32_t> m_done{0};
    std::uint32_t m_served = 0; // the worker's
    int m_bell;
    // The bell of a caller that is a worker itself, rung when its work is done; -1 for none.
    std::atomic<int> m_callerBell{-1};
};

} // namespace norvane::rpc
