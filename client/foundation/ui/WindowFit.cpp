#include "client/foundation/ui/WindowFit.h"

#include <QBoxLayout>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QWidget>

namespace norvane::clientui {

namespace {

const char *const kScrollingContent = "nvScrollingContent";

// The title bar and the borders the window system adds around a window, twice over in height:
// a window placed a third of the free height down keeps its title bar on the screen.
constexpr int kFrameWidth = 16;
constexpr int kFrameHeight = 96;

} // namespace

QScrollArea *ScrollingContent(QWidget *content)
{
    auto *scroller = new QScrollArea;
    scroller->setObjectName(QLatin1String(kScrollingContent));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    // The content sits in a holder's layout: a content that sets its own size (a card made as
    // a window) then changes its place in the holder, not the scrolled size.
    auto *holder = new QWidget;
    auto *layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    scroller->setWidget(holder);
    return scroller;
}

void FitOnScreen(QWidget *window)
{
    if (QLayout *layout = window->layout())
        layout->activate();
    QSize wanted = window->sizeHint();
    // A scrolling area asks for a part of its content only: the whole is wanted, with room for
    // a scroll bar should the work area be smaller.
    for (QScrollArea *scroller :
         window->findChildren<QScrollArea *>(QLatin1String(kScrollingContent))) {
        if (!scroller->widget())
            continue;
        const int bar = scroller->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        wanted += scroller->widget()->sizeHint() - scroller->sizeHint() + QSize(bar, 0);
    }
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QSize room = screen->availableGeometry().size() - QSize(kFrameWidth, kFrameHeight);
        wanted = wanted.boundedTo(room);
    }
    window->resize(wanted.expandedTo(window->minimumSize()));
}

} // namespace norvane::clientui
