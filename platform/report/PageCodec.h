#pragma once
// The bytes a prepared page is kept as while it waits in the report's temporary file: a plain
// native-endian layout of the draw items, read back with a cursor and no device in between.
// The texts of a page can be visited straight from the bytes without building the page: what a
// visit reads leads the bytes, so a visit needs only their first part.
#include "platform/report/PreparedReport.h"

#include <QByteArray>
#include <QRawFont>
#include <functional>
#include <vector>

namespace norvane::report {

// The fonts of shaped lines are kept in `fonts` (a font met first is added) and named by index.
// `textsEnd` gets the length of the first part, all that visitPageTexts reads.
QByteArray encodePage(const PreparedPage &page, std::vector<QRawFont> &fonts,
                      qsizetype *textsEnd = nullptr);
// False when the bytes are cut short or do not hold a page.
bool decodePage(const QByteArray &bytes, PreparedPage *page, const std::vector<QRawFont> &fonts);
// Each text item of the encoded page, in layout order (without the text itself unless
// withText), from the page's bytes or their first part; false as decodePage.
bool visitPageTexts(const QByteArray &bytes, const std::function<void(const PageText &)> &visit,
                    bool withText = true);

} // namespace norvane::report
