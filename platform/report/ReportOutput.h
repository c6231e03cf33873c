#pragma once
// Drawing prepared pages: on any painter, into a PDF file, into images. Outputs stream page by
// page, so a long report never needs all its pages in memory.
#include <QImage>
#include <QString>
#include <functional>

class QPainter;

namespace norvane::report {

class PreparedReport;
struct PreparedPage;

// Draws a page on a painter whose device has the given dots per inch; the page's top left lands
// at the device's origin.
void renderPage(QPainter &painter, const PreparedPage &page, double dpi);

class PdfOutput
{
public:
    // Writes every page under a temporary name, then renames it; false with the reason in error
    // and no file left. progress gets the pages written so far.
    static bool write(const PreparedReport &report, const QString &fileName,
                      QString *error = nullptr, const QString &title = QString(),
                      const std::function<void(int page)> &progress = {});
};

class ImageOutput
{
public:
    // One page as an image (white paper) at the given dots per inch.
    static QImage render(const PreparedReport &report, int pageIndex, double dpi = 96);
    // Saves one page by the file name's suffix (".png", ".jpg").
    static bool save(const PreparedReport &report, int pageIndex, const QString &fileName,
                     double dpi = 96);
};

} // namespace norvane::report
