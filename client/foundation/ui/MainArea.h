#pragma once
// The screens that live in the main window's area: every sub-window added to it opens inside
// the area, sized to its screen but never larger than the area, and closes when its screen
// closes itself (Exit, Esc, OK), so no empty frame stays behind.
class QMdiArea;
class QMdiSubWindow;
class QWidget;

namespace norvane::clientui {

// Watches the area from now on (the main window calls it once, through SetMainMdiArea).
void KeepSubWindowsInside(QMdiArea *area);

// Puts a screen into the main window's area when there is one: its sub-window shows when the
// screen is shown and goes when it closes. Null without an area (the screen stays a window).
QMdiSubWindow *AddToMainArea(QWidget *screen);

// Places a shown sub-window inside its area: shrunk to the area where it is larger, moved back
// in where it stands out. A screen whose smallest size is larger than the area scrolls inside
// its sub-window.
void FitIntoArea(QMdiSubWindow *sub);

// The screen a sub-window shows (inside its scrolling frame when it has one); null when none.
QWidget *ScreenIn(const QMdiSubWindow *sub);
// The sub-window of the main area that shows the screen; null for a window of its own.
QMdiSubWindow *SubWindowOf(const QWidget *screen);

} // namespace norvane::clientui
