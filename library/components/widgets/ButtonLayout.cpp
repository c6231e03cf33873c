/*
 * Turns a button's client rectangle, glyph size and caption size into two rectangles for painting.
 * The placing is done with numbers along and across the line the pair sits on, and only the last
 * step turns them back into x and y. SwapSides mirrors a layout for right-to-left use and undoes
 * itself when applied twice.
 */
#include "ButtonLayout.h"

namespace n47 {

GlyphLayout SwapSides(GlyphLayout layout)
{
    switch (layout) {
    case GlyphLeft:
        return GlyphRight;
    case GlyphRight:
        return GlyphLeft;
    default:
        return layout;
    }
}

GlyphPlacement PlaceGlyphAndCaption(const QRect &client, const QSize &glyphSize,
                                    const QSize &captionSize, GlyphLayout layout, int margin,
                                    int spacing)
{
    // A missing glyph or caption takes no room.
    const QSize glyph = glyphSize.isEmpty() ? QSize(0, 0) : glyphSize;
    const QSize caption = captionSize.isEmpty() ? QSize(0, 0) : captionSize;
    // Work along one axis (the one the pair is lined up on) and across the other; integer
    // divisions round as the platform's layout does, so pixel positions match its buttons.
    const bool beside = layout == GlyphLeft || layout == GlyphRight;
    auto along = [beside](const QSize &s) { return beside ? s.width() : s.height(); };
    auto across = [beside](const QSize &s) { return beside ? s.height() : s.width(); };
    const QSize room = client.size();
    const int glyphAlong = along(glyph), captionAlong = along(caption);
    // Has to come before the -1 tests: a lone caption with margin and spacing -1 is then centred
    // instead of starting at a third of the free room.
    if (glyph.isEmpty() || caption.isEmpty())
        spacing = 0;
    if (margin == -1) {
        if (spacing == -1) {
            // Room 100, glyph 16, caption 40: (100 - 56) / 3 gives 14 for margin and gap, leaving
            // 16 at the far side.
            margin = (along(room) - glyphAlong - captionAlong) / 3;
            spacing = margin;
        } else {
            margin = (along(room) - glyphAlong - spacing - captionAlong + 1) / 2;
        }
    } else if (spacing == -1) {
        spacing = (along(room) - margin - glyphAlong - captionAlong) / 2;
    }

    int glyphPos = margin, captionPos = margin + glyphAlong + spacing;
    // Right and bottom count the margin from the far edge, so the caption comes before the glyph.
    if (layout == GlyphRight || layout == GlyphBottom) {
        glyphPos = along(room) - margin - glyphAlong;
        captionPos = glyphPos - spacing - captionAlong;
    }
    const int glyphAcross = (across(room) - across(glyph) + 1) / 2;
    const int captionAcross = (across(room) - across(caption) + 1) / 2;
    auto point = [&](int a, int c) {
        return client.topLeft() + (beside ? QPoint(a, c) : QPoint(c, a));
    };
    return {QRect(point(glyphPos, glyphAcross), glyph),
            QRect(point(captionPos, captionAcross), caption)};
}

} // namespace n47
