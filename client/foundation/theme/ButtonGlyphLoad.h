#pragma once
// Loading a glyph file onto a button of the kit's family. Glyph bitmaps take the colour of their
// bottom-left pixel as transparent, as the designs expect; file names are found without regard
// to case.
#include <QPixmap>
#include <QString>

class QAbstractButton;

namespace n47 {
class Tk47IconButton;
}

namespace norvane::theme {

// The glyph of the file, one glyph per bitmap; a null pixmap when it does not load.
QPixmap GlyphPixmap(const QString &fileName);

// Puts the glyph on the button; false (the button unchanged) when the name is empty or the file
// does not load.
bool LoadButtonGlyph(QAbstractButton *button, const QString &fileName);
// The same into an icon button's enabled icon.
bool LoadIconGlyph(n47::Tk47IconButton *button, const QString &fileName);

} // namespace norvane::theme
