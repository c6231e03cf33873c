#pragma once
// Where the item-master import reports how far it got: the server's progress window when the
// server has a desktop (the window target registers it), dated log lines without one. Calls
// come from the session's thread and never wait for the window.
#include <QString>

#include <functional>
#include <memory>

namespace norvane::exchange {

class ImportProgress
{
public:
    virtual ~ImportProgress() = default;
    // A section starts: the bar's range and the two captions.
    virtual void CreateProgress(int min, int max, const QString &captionA,
                                const QString &captionE) = 0;
    virtual void IncreaseProgressBar(int increment) = 0;
    virtual void CloseProgressBar() = 0;
};

// The headless form: a log line when a section starts and when it ends.
class LogImportProgress : public ImportProgress
{
public:
    void CreateProgress(int min, int max, const QString &captionA,
                        const QString &captionE) override;
    void IncreaseProgressBar(int increment) override;
    void CloseProgressBar() override;

private:
    QString m_caption;
    int m_position = 0;
    int m_max = 0;
};

using ImportProgressFactory = std::function<std::unique_ptr<ImportProgress>()>;
// The window target sets its factory; an empty one puts the log lines back.
void setImportProgressFactory(ImportProgressFactory factory);
std::unique_ptr<ImportProgress> NewImportProgress();

} // namespace norvane::exchange
