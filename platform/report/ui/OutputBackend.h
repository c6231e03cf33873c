#pragma once
// Where preview, print and design go. The device backend shows windows and prints on printers;
// the folder backend writes each output's pages as PDF and JSON into a folder and shows nothing
// (runs without a display, tests). outputBackend() makes the choice once, on first use:
// NORVANE_REPORT_SINK names a folder, else the device. Tests put their own in for a scope.
//
//   report::FolderBackend folder(dir.path());
//   const report::ScopedOutputBackend use(folder);
//   report::print(rep, {QStringLiteral("Receipts")});   // dir/<template>-1.pdf and .json
#include <QString>
#include <QStringList>
#include <memory>

class QWidget;

namespace norvane::report {

class Report;

// One print call: the printer by name (empty: the system's default printer).
struct PrintJob {
    QString printer;
};

class OutputBackend
{
public:
    virtual ~OutputBackend() = default;
    // The report arrives prepared. False only when the output could not be written.
    virtual bool preview(Report &report, QWidget *parent) = 0;
    // The report arrives prepared. False with the reason.
    virtual bool print(Report &report, const PrintJob &job, QString *error) = 0;
    // True when the template was saved to its file.
    virtual bool design(Report &report, QWidget *parent) = 0;
};

// Writes <template id>-<n>.pdf and .json per output (see writeToSink). Printers named offline
// refuse jobs, as a printer that cannot be reached does; every other name takes the job.
class FolderBackend : public OutputBackend
{
public:
    explicit FolderBackend(const QString &folder, const QStringList &offlinePrinters = {});

    const QString &folder() const { return m_folder; }
    void setOfflinePrinters(const QStringList &names) { m_offline = names; }

    bool preview(Report &report, QWidget *parent) override;
    bool print(Report &report, const PrintJob &job, QString *error) override;
    bool design(Report &report, QWidget *parent) override;

private:
    QString m_folder;
    QStringList m_offline;
};

// The backend for a sink folder: the folder backend for a non-empty one, else the device.
std::unique_ptr<OutputBackend> makeOutputBackend(const QString &sinkFolder);

// The backend in use: the one a scope put in, else the one chosen at first use.
OutputBackend &outputBackend();

// Puts a backend in for its lifetime; the previous one comes back at its end.
class ScopedOutputBackend
{
public:
    explicit ScopedOutputBackend(OutputBackend &backend);
    ~ScopedOutputBackend();
    ScopedOutputBackend(const ScopedOutputBackend &) = delete;
    ScopedOutputBackend &operator=(const ScopedOutputBackend &) = delete;

private:
    OutputBackend *m_previous;
};

} // namespace norvane::report
