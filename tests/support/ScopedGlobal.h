#pragma once
// A process global that a test changes, put back when the scope ends, also when a check fails
// half-way and the test function returns early:
//
//   const norvane::test::ScopedGlobal rtl(n47::IsRightToLeft, n47::SetRightToLeft, true);
#include <functional>
#include <utility>

namespace norvane::test {

template <class T>
class ScopedGlobal {
public:
    template <class Get, class Set>
    ScopedGlobal(Get get, Set set, T value) : m_set(std::move(set)), m_old(get())
    {
        m_set(std::move(value));
    }
    ~ScopedGlobal() { m_set(m_old); }
    ScopedGlobal(const ScopedGlobal &) = delete;
    ScopedGlobal &operator=(const ScopedGlobal &) = delete;

    // Changes the value again; the first one still comes back at the end.
    void set(T value) const { m_set(std::move(value)); }

private:
    std::function<void(T)> m_set;
    T m_old;
};

template <class Get, class Set, class T>
ScopedGlobal(Get, Set, T) -> ScopedGlobal<T>;

} // namespace norvane::test
