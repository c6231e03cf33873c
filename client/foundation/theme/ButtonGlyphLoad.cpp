#include "ButtonGlyphLoad.h"

#include "common/theme/ButtonGlyphs.h"
#include "library/components/widgets/Tk47Buttons.h"

#include <QImage>

namespace norvane::theme {

QPixmap GlyphPixmap(const QString &fileName)
{
    const QString file = ExistingFileNoCase(fileName);
    if (file.isEmpty())
        return QPixmap();
    QImage image(file);
    if (image.isNull())
        return QPixmap();
    QPixmap pixmap = QPixmap::fromImage(image);
    if (!image.hasAlphaChannel()) {
        // The bottom-left pixel's colour is the transparent one.
        const QColor transparent = image.pixelColor(0, image.height() - 1);
        pixmap.setMask(pixmap.createMaskFromColor(transparent, Qt::MaskInColor));
    }
    return pixmap;
}

bool LoadButtonGlyph(QAbstractButton *button, const QString &fileName)
{
    const QPixmap glyph = GlyphPixmap(fileName);
    if (glyph.isNull())
        return false;
    button->setIcon(QIcon(glyph));
    button->setIconSize(glyph.size());
    button->setProperty("NumGlyphs", 1);
    button->setProperty("GlyphFile", ExistingFileNoCase(fileName));
    return true;
}

bool LoadIconGlyph(n47::Tk47IconButton *button, const QString &fileName)
{
    const QPixmap glyph = GlyphPixmap(fileName);
    if (glyph.isNull())
        return false;
    button->setIconEnabled(QIcon(glyph));
    button->setProperty("GlyphFile", ExistingFileNoCase(fileName));
    return true;
}

} // namespace norvane::theme
