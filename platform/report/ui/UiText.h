#pragma once
// The report windows' one bilingual-text helper, Arabic first as everywhere in the programs.
#include <QString>
#include <QWidget>

namespace norvane::report {

// The Arabic text when arabic is true, otherwise the English one.
inline QString uiText(bool arabic, const char *arabicText, const char *english)
{
    return arabic ? QString::fromUtf8(arabicText) : QString::fromUtf8(english);
}

// The text of a window's language: Arabic when the window is mirrored.
inline QString uiText(const QWidget *w, const char *arabic, const char *english)
{
    return uiText(w && w->isRightToLeft(), arabic, english);
}

} // namespace norvane::report
