#include "platform/report/ui/OutputBackend.h"

#include "platform/report/Report.h"
#include "platform/report/ReportExport.h"
#include "platform/report/ui/PreviewWindow.h"
#include "platform/report/ui/ReportDesigner.h"
#include "platform/report/ui/ReportPrinting.h"

#include <QWidget>

namespace norvane::report {

namespace {

class DeviceBackend : public OutputBackend
{
public:
    bool preview(Report &report, QWidget *parent) override
    {
        PreviewWindow window(parent);
        if (parent)
            window.setLayoutDirection(parent->layoutDirection());
        window.setReport(&report.prepared(), templateId(report));
        window.exec();
        return true;
    }
    bool print(Report &report, const PrintJob &job, QString *error) override
    {
        return printToPrinter(report.prepared(), job.printer, error, templateId(report));
    }
    bool design(Report &report, QWidget *parent) override
    {
        ReportDesigner designer(report, parent);
        designer.exec();
        return designer.saved();
    }
};

OutputBackend *&scoped()
{
    static OutputBackend *backend = nullptr;
    return backend;
}

} // namespace

FolderBackend::FolderBackend(const QString &folder, const QStringList &offlinePrinters)
    : m_folder(folder), m_offline(offlinePrinters)
{}

bool FolderBackend::preview(Report &report, QWidget *)
{
    return !writeToSink(report, m_folder, QStringLiteral("preview")).isEmpty();
}

bool FolderBackend::print(Report &report, const PrintJob &job, QString *error)
{
    if (m_offline.contains(job.printer, Qt::CaseInsensitive)) {
        if (error)
            *error = QStringLiteral("Printer %1 is not available").arg(job.printer);
        return false;
    }
    return !writeToSink(report, m_folder, QStringLiteral("print"), error, job.printer).isEmpty();
}

bool FolderBackend::design(Report &report, QWidget *)
{
    // Nothing is edited here, so nothing is saved.
    writeToSink(report, m_folder, QStringLiteral("design"));
    return false;
}

std::unique_ptr<OutputBackend> makeOutputBackend(const QString &sinkFolder)
{
    if (sinkFolder.isEmpty())
        return std::make_unique<DeviceBackend>();
    return std::make_unique<FolderBackend>(sinkFolder);
}

OutputBackend &outputBackend()
{
    if (OutputBackend *backend = scoped())
        return *backend;
    static const std::unique_ptr<OutputBackend> chosen =
        makeOutputBackend(qEnvironmentVariable("NORVANE_REPORT_SINK"));
    return *chosen;
}

ScopedOutputBackend::ScopedOutputBackend(OutputBackend &backend) : m_previous(scoped())
{
    scoped() = &backend;
}

ScopedOutputBackend::~ScopedOutputBackend()
{
    scoped() = m_previous;
}

} // namespace norvane::report
