#pragma once
// The program's own icon: the main window's, and every screen's title bar inside it shows it
// instead of the toolkit's logo.
#include <QIcon>

namespace norvane::clientui {

// Drawn once, in the palette's highlight colour, at the sizes title bars and task bars ask.
QIcon ProgramIcon();

} // namespace norvane::clientui
