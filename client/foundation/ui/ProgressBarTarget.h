#pragma once
// A QProgressBar as the target of the progress callbacks of long server calls.
//
//   clientui::ProgressBarTarget target(ui->progressBar);
//   access::TMyCallBack_ progress(&target);
#include "client/foundation/access/ProgressCallbacks.h"

#include <QPointer>
#include <QProgressBar>

namespace norvane::clientui {

class ProgressBarTarget : public access::ProgressTarget
{
public:
    explicit ProgressBarTarget(QProgressBar *bar) : m_bar(bar) {}

    int position() const override;
    void setPosition(int position) override;
    int maximum() const override;
    void setMaximum(int maximum) override;

private:
    QPointer<QProgressBar> m_bar;
};

} // namespace norvane::clientui
