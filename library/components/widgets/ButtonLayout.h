#pragma once
// Where a button puts its glyph and its caption: the glyph on one side of the caption, Margin
// pixels from that side's edge and Spacing pixels from the caption.
#include <QRect>
#include <QSize>

namespace n47 {

enum GlyphLayout { GlyphLeft, GlyphRight, GlyphTop, GlyphBottom };

// Left and right change places; top and bottom stay.
GlyphLayout SwapSides(GlyphLayout layout);

struct GlyphPlacement {
    QRect glyph;
    QRect caption; // empty without a caption
};

// Lays out a glyph and a caption of the given sizes inside client. Beside each other (left,
// right) both are centred vertically, above each other (top, bottom) horizontally. Margin -1
// centres the pair; Spacing -1 then spreads the free room evenly over the margin, the gap and
// the far side, and with a margin it centres the caption in the room beyond the glyph. Without
// a glyph or a caption the spacing is 0.
GlyphPlacement PlaceGlyphAndCaption(const QRect &client, const QSize &glyph, const QSize &caption,
                                    GlyphLayout layout, int margin, int spacing);

} // namespace n47
