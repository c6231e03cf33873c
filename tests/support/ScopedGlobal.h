#pragma once
// A process global that a test changes, put back when the scope ends, also when a check fails
// half-way and the test function returns early:
//
//   const norvane::test::ScopedGlobal rtl(n47::IsRightToLeft, n47::SetRightToLeft, true);
#include <utility>

namespace norvane::test {

template <class T>
class ScopedGlobal
{
public:
    ScopedGlobal(T (*get)(), void (*set)(T), T value) : m_set(set), m_old(get())
    {
        m_set(std::move(value));
    }
    ~ScopedGlobal() { m_set(m_old); }
    ScopedGlobal(const ScopedGlobal &) = delete;
    ScopedGlobal &operator=(const ScopedGlobal &) = delete;

    // Changes the value again; the first one still comes back at the end.
    void set(T value) const { m_set(std::move(value)); }

private:
    void (*m_set)(T);
    T m_old;
};

} // namespace norvane::test
