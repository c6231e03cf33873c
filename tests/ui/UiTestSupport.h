#pragma once
// Shared set-up of the widget tests: a fresh program home, the theme, and where screenshots go.
#include "library/components/core/BiDi.h"
#include "library/components/core/ProgramPaths.h"
#include "platform/ui/Theme.h"
#include "tests/support/TestHome.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QDir>
#include <QImage>
#include <QWidget>

namespace norvane::test {

inline void initUiTest(const TestHome &home)
{
    n47::SetProgramHome(home.path());
    n47::SetAppName(QStringLiteral("NorvaneUiTest"));
    norvane::ui::applyTheme(*qApp);
}

// The build folder's screenshots directory (created on demand).
inline QString screenshotDir()
{
    QString bin = qEnvironmentVariable("NORVANE_BIN_DIR");
    if (bin.isEmpty())
        bin = QCoreApplication::applicationDirPath();
    const QString dir = QDir(bin).absoluteFilePath(QStringLiteral("../screenshots"));
    QDir().mkpath(dir);
    return QDir(dir).canonicalPath();
}

// Bounding box of the pixels of the area that match.
template <typename Match>
QRect inkWhere(const QImage &img, const QRect &area, Match match)
{
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (match(img.pixel(x, y)))
                box = box.united(QRect(x, y, 1, 1));
        }
    }
    return box;
}

// Bounding box of the pixels that differ from the background colour at (0, 0) of the area.
inline QRect inkBox(const QImage &img, const QRect &area)
{
    const QRgb bg = img.pixel(area.topLeft());
    return inkWhere(img, area, [bg](QRgb c) {
        return qAbs(qRed(c) - qRed(bg)) + qAbs(qGreen(c) - qGreen(bg)) + qAbs(qBlue(c) - qBlue(bg))
               > 120;
    });
}

// Shows the window and makes it the active one, as a user's click would.
inline bool activate(QWidget *w)
{
    w->show();
    QApplication::setActiveWindow(w);
    return QTest::qWaitForWindowActive(w);
}

// A form that records the keys that reach its own key handler.
class KeyForm : public QWidget
{
public:
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent *e) override { keys << e->key(); }
};

} // namespace norvane::test
