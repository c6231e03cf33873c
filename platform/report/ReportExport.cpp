/*
 * Sends prepared pages to the PDF, XLSX or CSV writer, and for a sink folder writes a PDF with a
 * JSON description beside it. The suffix table in exportSuffix() serves both directions, since
 * exportFormatOf() searches it for a match. Errors travel back through an optional string pointer.
 */
#include "platform/report/ReportExport.h"

#include "platform/report/PreparedReport.h"
#include "platform/report/Report.h"
#include "platform/report/ReportOutput.h"
#include "platform/report/SheetOutput.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

namespace norvane::report {

bool exportFormatOf(const QString &fileName, ExportFormat *format)
{
    // Only what follows the last dot counts, in any case: "sales.2.PDF" gives "pdf".
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    for (ExportFormat f : {ExportFormat::Pdf, ExportFormat::Xlsx, ExportFormat::Csv}) {
        if (suffix == exportSuffix(f)) {
            if (format)
                *format = f;
            return true;
        }
    }
    return false;
}

QString exportSuffix(ExportFormat format)
{
    switch (format) {
    case ExportFormat::Pdf:
        return QStringLiteral("pdf");
    case ExportFormat::Xlsx:
        return QStringLiteral("xlsx");
    case ExportFormat::Csv:
        return QStringLiteral("csv");
    }
    return {};
}

bool exportPrepared(const PreparedReport &prepared, const QString &fileName, ExportFormat format,
                    QString *error, const QString &title,
                    const std::function<void(int, int)> &progress)
{
    const int total = prepared.pageCount();
    // The writers report only the pages done; this adds the total and lets the caller leave
    // progress out.
    auto pages = [&](int done) {
        if (progress)
            progress(done, total);
    };
    if (format == ExportFormat::Pdf)
        return PdfOutput::write(prepared, fileName, error, title, pages);
    // The sheet writers take one direction for the whole report, while in a PDF each text item
    // carries its own.
    const bool rightToLeft = isRightToLeftReport(prepared);
    if (format == ExportFormat::Xlsx)
        return XlsxOutput::write(prepared, rightToLeft, fileName, error, pages);
    // Progress comes from building the grid, so the last page is reported before the file is
    // written.
    return CsvOutput::write(SheetGrid::build(prepared, rightToLeft, pages), fileName, error);
}

QString templateId(const Report &report)
{
    // Only the last suffix goes: "460.v2.fr3" gives "460.v2".
    const QString base = QFileInfo(report.fileName()).completeBaseName();
    return base.isEmpty() ? QStringLiteral("report") : base;
}

QString writeToSink(const Report &report, const QString &folder, const QString &action,
                    QString *error, const QString &printer)
{
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("Cannot make the folder %1").arg(folder);
        return {};
    }
    const QDir dir(folder);
    const QString id = templateId(report);
    int n = 1;
    // A number is free only when neither file has it, so both new files can share it. With
    // 460-1.pdf and 460-2.json present, the next is 460-3.
    while (dir.exists(QStringLiteral("%1-%2.pdf").arg(id).arg(n))
           || dir.exists(QStringLiteral("%1-%2.json").arg(id).arg(n))) {
        ++n;
    }
    const QString base = dir.filePath(QStringLiteral("%1-%2").arg(id).arg(n));
    // The PDF comes first, so the JSON of a job appears only once its PDF is complete.
    if (!PdfOutput::write(report.prepared(), base + QStringLiteral(".pdf"), error, id))
        return {};
    // The keys added below sit beside "pages" at the top level.
    QJsonObject json = report.prepared().toJson();
    json.insert(QStringLiteral("action"), action);
    json.insert(QStringLiteral("template"), id);
    json.insert(QStringLiteral("file"), report.fileName());
    // Names the template used and nothing answered, for the tests that read jobs back.
    json.insert(QStringLiteral("warnings"), QJsonArray::fromStringList(report.warnings()));
    if (action == u"print")
        json.insert(QStringLiteral("printer"), printer);
    QSaveFile file(base + QStringLiteral(".json"));
    // The chain stops at the first failure; without a commit, QSaveFile drops its temporary file
    // and no partial JSON appears.
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(json).toJson()) < 0
        || !file.commit()) {
        if (error)
            *error = file.errorString();
        return {};
    }
    return base + QStringLiteral(".pdf");
}

} // namespace norvane::report
