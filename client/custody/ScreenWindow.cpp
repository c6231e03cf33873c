/*
 * Starts a window of this module: a titled column layout whose first row is the caption band.
 */
#include "client/custody/ScreenWindow.h"

#include "client/foundation/ui/ScreenTexts.h"
#include "library/components/core/BiDi.h"
#include "library/generations/data/skins/SkinnedControls.h"

#include <QBoxLayout>

namespace norvane::custody {

QVBoxLayout *screenWindow(QWidget *window, const QString &texts)
{
    const auto &t = clientui::ScreenTexts::of(texts);
    // Closing deletes the window, so it must be created with new and not used afterwards.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(n47::BiStr(t.captionA(), t.captionE()));
    auto *layout = new QVBoxLayout(window);
    auto *band = new ts::TsGradientPanelMod(window);
    band->setObjectName(QStringLiteral("pnlCaption"));
    band->setCaptionA(t.captionA().trimmed());
    band->setCaptionE(t.captionE().trimmed());
    band->setMinimumHeight(32);
    layout->addWidget(band);
    return layout;
}

} // namespace norvane::custody
