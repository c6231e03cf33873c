#pragma once
// Puts a process global that a test changes back as it found it when the scope ends, also when
// a check fails half-way:  const auto guard = restoreOnExit(n47::IsRightToLeft,
// n47::SetRightToLeft);
#include <QScopeGuard>

#include <utility>

namespace norvane::test {

template <class Get, class Set>
[[nodiscard]] auto restoreOnExit(Get get, Set set)
{
    return qScopeGuard([set = std::move(set), saved = get()] { set(saved); });
}

} // namespace norvane::test
