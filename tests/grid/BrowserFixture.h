#pragma once
// Shared helpers of the record-browser tests: items, modal windows driven from a timer, and
// screenshots of the windows.
#include "library/components/browsers/BrowserItems.h"
#include "library/components/widgets/N47Boxes.h"
#include "tests/grid/GridFixture.h"
#include "tests/support/TestDatabase.h"
#include "tests/ui/UiTestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <functional>

namespace norvane::test {

// The start of a browser test: a fresh home and theme, and every box captured. The browser
// windows' forms install the widget boxes once; the capture goes over them.
inline void initBrowserTest(const TestHome &home, QStringList &prompts)
{
    initUiTest(home);
    n47::InstallWidgetPrompts();
    capturePrompts(prompts);
}

// Column rtl: English and Arabic.
inline void addLanguageRows()
{
    QTest::addColumn<bool>("rtl");
    QTest::addRow("en") << false;
    QTest::addRow("ar") << true;
}

// An item over an Arabic and an English column, titled by its captions.
inline n47::Tk47BrowserItem browserItem(const QString &fieldA, const QString &fieldE,
                                        const QString &captionA, const QString &captionE)
{
    n47::Tk47BrowserItem item;
    item.SetFieldName_a(fieldA);
    item.SetFieldName_e(fieldE);
    item.Caption_a = captionA;
    item.Caption_e = captionE;
    return item;
}

// Runs the action on the modal window that the next call opens. A window the action leaves
// open is closed with Cancel, so that a failing check ends the call instead of hanging it.
template <class W>
void onModal(std::function<void(W *)> action)
{
    QTimer::singleShot(0, [action] {
        auto *w = qobject_cast<W *>(QApplication::activeModalWidget());
        if (w)
            action(w);
        else
            qWarning() << "no modal window";
        if (auto *open = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            open->reject();
    });
}

// Shows the window, writes its picture to the screenshots folder as <name>_<en|ar>.png and
// answers the picture.
inline QImage saveScreenshot(QWidget *w, const QString &name)
{
    w->show();
    if (!QTest::qWaitForWindowExposed(w))
        return {};
    const QImage img = w->grab().toImage();
    const QString file = screenshotDir() + u'/' + name
                         + (w->layoutDirection() == Qt::RightToLeft ? QStringLiteral("_ar.png")
                                                                    : QStringLiteral("_en.png"));
    if (img.save(file))
        qInfo() << "screenshot" << file;
    return img;
}

} // namespace norvane::test
