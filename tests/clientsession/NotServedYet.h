#pragma once
// Table methods the server does not serve yet ("Class.Method"). The list may only shrink: the
// table check fails when a listed method is served, so remove a line when its service lands.
#include <QStringList>

namespace norvane::test {

inline const QStringList NotServedYet = {};

} // namespace norvane::test
