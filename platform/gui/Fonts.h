#pragma once
// The font names that settings, screens and report templates use (Tahoma, Arial, MS Sans Serif,
// Courier New) mapped to installed families.
#include <QFont>
#include <QString>
#include <QStringList>

namespace norvane::ui {

// The installed families that stand for a font name: a Latin family first and an Arabic one
// behind it (or the reverse when the text is Arabic), so both scripts always have glyphs.
QStringList fontFamilies(const QString &name, bool arabic);

// A font by its settings name and point size, mapped to installed families.
QFont font(const QString &name, qreal pointSize, bool arabic = false, bool bold = false);
// Re-maps a font whose family may be a settings name; size and style stay.
QFont mapFont(const QFont &font, bool arabic);

} // namespace norvane::ui
