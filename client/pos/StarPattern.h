#pragma once
// A text the cashier types to find something, as a Like pattern under ESCAPE '\': "*" stands
// for any text, while "%", "_" and the escape character match themselves.
//
//   StarPattern("a*b")       // "a%b"
//   StarPattern("50%_off")   // "50\%\_off"
#include <QString>

namespace norvane::pos {

inline QString StarPattern(QString typed)
{
    typed.replace(u'\\', QStringLiteral("\\\\"))
        .replace(u'%', QStringLiteral("\\%"))
        .replace(u'_', QStringLiteral("\\_"));
    return typed.replace(u'*', u'%');
}

} // namespace norvane::pos
