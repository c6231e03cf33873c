/*
 * Picks a printer and draws a prepared report's pages on it as one job. printToPrinter resolves
 * the name with choosePrinter against the installed printers, builds the QPrinter and hands it to
 * printPrepared, which also accepts a printer its caller has set up. printPrepared sets the paper
 * ahead of each page, opens the painter on the first page and asks for a new sheet before each
 * later one. Failures return false with a text in the language of the application's layout
 * direction.
 */
#include "platform/report/ui/ReportPrinting.h"

#include "platform/report/PreparedReport.h"
#include "platform/report/ReportOutput.h"
#include "platform/report/ui/UiText.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace norvane::report {

namespace {

void setPaper(QPrinter &printer, const PreparedPage &page)
{
    // Width and height are taken as they stand and the orientation stays portrait, even for a page
    // wider than high; landscape would swap the two sides.
    printer.setPageSize(QPageSize(QSizeF(page.widthMm, page.heightMm), QPageSize::Millimeter));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

} // namespace

QString choosePrinter(const QString &wanted, const QStringList &installed,
                      const QString &defaultName, QString *warning)
{
    if (!wanted.isEmpty() && installed.contains(wanted))
        return wanted;
    // With no default set, the first installed printer serves; with none installed the result
    // stays empty, which printToPrinter reports as an error.
    QString chosen = defaultName;
    if (chosen.isEmpty() && !installed.isEmpty())
        chosen = installed.first();
    if (!wanted.isEmpty() && warning) {
        *warning =
            QStringLiteral("printer \"%1\" is not installed; using \"%2\"").arg(wanted, chosen);
    }
    return chosen;
}

bool printPrepared(const PreparedReport &report, QPrinter &printer, QString *error, int fromPage,
                   int toPage, const std::function<void(int)> &progress)
{
    const int count = report.pageCount();
    // Turns the 1-based range into indexes: with 5 pages, from 2 to 9 gives first = 1 and last =
    // min(9, 5) - 1 = 4. A start past the last page leaves first > last and is refused.
    const int first = fromPage > 0 ? fromPage - 1 : 0;
    const int last = toPage > 0 ? qMin(toPage, count) - 1 : count - 1;
    if (count == 0 || first > last) {
        if (error)
            *error = uiText(QGuiApplication::isRightToLeft(), "لا يوجد ما يطبع.",
                            "There is nothing to print.");
        return false;
    }
    printer.setFullPage(true);
    // A printer that cannot make copies gets the pages as often as asked, collated.
    const int copies = printer.supportsMultipleCopies() ? 1 : qMax(1, printer.copyCount());
    QPainter painter;
    int done = 0;
    for (int copy = 0; copy < copies; ++copy) {
        for (int i = first; i <= last; ++i) {
            const auto page = report.page(i);
            setPaper(printer, *page);
            // The painter begins only after the first page's paper is set, so that sheet has the
            // right size too.
            if (!painter.isActive()) {
                if (!painter.begin(&printer)) {
                    if (error)
                        *error = uiText(QGuiApplication::isRightToLeft(),
                                        "لا يمكن بدء الطباعة على الطابعة.",
                                        "The printer cannot start the job.");
                    return false;
                }
            } else if (!printer.newPage()) {
                painter.end();
                if (error)
                    *error = uiText(QGuiApplication::isRightToLeft(), "توقفت الطابعة عن الطباعة.",
                                    "The printer stopped the job.");
                return false;
            }
            renderPage(painter, *page, printer.resolution());
            // Counts sheets over all copies: 3 pages printed twice here report 1 to 6.
            if (progress)
                progress(++done);
        }
    }
    return painter.end();
}

bool printToPrinter(const PreparedReport &report, const QString &printerName, QString *error,
                    const QString &jobName)
{
    QString warning;
    const QString name = choosePrinter(printerName, QPrinterInfo::availablePrinterNames(),
                                       QPrinterInfo::defaultPrinterName(), &warning);
    if (!warning.isEmpty())
        qWarning("report: %s", qPrintable(warning));
    if (name.isEmpty()) {
        if (error)
            *error = uiText(QGuiApplication::isRightToLeft(), "لا توجد طابعة مثبتة.",
                            "No printer is installed.");
        return false;
    }
    QPrinter printer(QPrinterInfo::printerInfo(name), QPrinter::HighResolution);
    printer.setDocName(jobName);
    return printPrepared(report, printer, error);
}

} // namespace norvane::report
