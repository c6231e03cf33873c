#pragma once
// Hands one piece of work at a time from a calling thread to a worker thread and waits for it
// (internal to the remote-call layer). Each direction costs one wake-up through a futex: no
// lock, no allocation and no spinning.
#include <atomic>
#include <cstdint>

namespace norvane::rpc {

class CallHandoff
{
public:
    // Caller: runs work(context) on the worker and returns when it is done. One caller at a
    // time.
    void call(void (*work)(void *), void *context);
    // Caller: makes the worker's next wait answer false (once; a next worker thread may serve
    // after it).
    void stop();

    // Worker: waits for the next piece of work and runs it; false once stopped.
    bool serveNext();

private:
    void (*m_work)(void *) = nullptr;
    void *m_context = nullptr;
    bool m_stop = false;
    // Counters that each side moves on and the other waits on.
    std::atomic<std::uint32_t> m_posted{0};
    std::atomic<std::uint32_t> m_done{0};
    std::uint32_t m_served = 0; // the worker's
};

} // namespace norvane::rpc
