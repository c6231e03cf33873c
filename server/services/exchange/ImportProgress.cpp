/*
 * Gives an import its progress target: the object a registered factory makes, or else a writer
 * that logs one line when a section starts and one when it ends.
 */
#include "server/services/exchange/ImportProgress.h"

#include "server/foundation/utils/ServerUtils.h"

#include <mutex>

namespace norvane::exchange {

namespace {

std::mutex factoryMutex;
ImportProgressFactory progressFactory;

} // namespace

void LogImportProgress::CreateProgress(int min, int max, const QString &, const QString &captionE)
{
    m_caption = captionE;
    m_position = min;
    m_max = max;
    server::WriteLogLine(QStringLiteral("%1 [0/%2]").arg(m_caption).arg(m_max));
}

void LogImportProgress::IncreaseProgressBar(int increment)
{
    // Counts only, so a large table does not add a log line per row.
    m_position += increment;
}

void LogImportProgress::CloseProgressBar()
{
    server::WriteLogLine(QStringLiteral("%1 [%2/%3]").arg(m_caption).arg(m_position).arg(m_max));
}

void setImportProgressFactory(ImportProgressFactory factory)
{
    std::lock_guard lock(factoryMutex);
    progressFactory = std::move(factory);
}

std::unique_ptr<ImportProgress> NewImportProgress()
{
    // The factory is copied and then run outside the lock, so it may itself register another one.
    // A factory that answers null also leads to the log form.
    ImportProgressFactory factory;
    {
        std::lock_guard lock(factoryMutex);
        factory = progressFactory;
    }
    if (factory)
        if (std::unique_ptr<ImportProgress> progress = factory())
            return progress;
    return std::make_unique<LogImportProgress>();
}

} // namespace norvane::exchange
