#pragma once
// The language of the report windows follows their layout direction: Arabic when mirrored.
#include <QString>
#include <QWidget>

namespace norvane::report {

inline QString uiText(const QWidget *w, const char *english, const char *arabic)
{
    return w && w->isRightToLeft() ? QString::fromUtf8(arabic) : QString::fromUtf8(english);
}

} // namespace norvane::report
