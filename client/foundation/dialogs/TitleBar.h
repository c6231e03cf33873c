#pragma once
// The room a window's title bar needs to show its title whole.
#include <QString>

namespace norvane::dialogs {

// The width a title bar needs for the title as the window system shows it (the program's name
// after it) in a bold face, beside the window's icon and its three buttons. The window system's
// own face may be wider than the program's (Arabic falls back to a broader one): a quarter more.
int TitleBarWidth(const QString &title);

} // namespace norvane::dialogs
