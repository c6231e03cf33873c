#pragma once
// The top of the custody module's own windows: deleted on close, titled from the screen's texts,
// with the caption band over whatever the window lays out below it.
#include <QString>

class QVBoxLayout;
class QWidget;

namespace norvane::custody {

// The window's column layout, holding the caption band already.
QVBoxLayout *screenWindow(QWidget *window, const QString &texts);

} // namespace norvane::custody
