#pragma once
// What a user sees of a window, measured: controls that stand out of their window and captions
// their control cuts. Controls inside a scrolling area are the area's to show.
#include <QRect>
#include <QStringList>

class QTableView;
class QWidget;

namespace norvane::test {

// The visible controls of the window that lie (partly) outside it, one line each.
QStringList controlsOutside(QWidget *window);
// The columns of the table that show only after scrolling it sideways (those beyond the edge of
// its viewport at the first scroll position), and the sideways scroll itself, one line each.
QStringList columnsBeyondEdge(const QTableView *view);
// The visible labels, buttons, tabs and table column titles of the window whose text is wider
// than the room its control gives it, one line each.
QStringList cutCaptions(QWidget *window);
// What the window shows that a user should never read, one line each: a field or command name
// standing as a title, caption or message ("Custody_id", "PRINTREP406"), and a date shown as
// its stored eight-digit number or as 0 (in a grid column or box named as a date), and a 0 for
// nothing chosen under a caption naming a number, kind or unit ("Voucher no." over a box with 0).
QStringList rawTexts(QWidget *window);
// The same measure for the text of one message.
QStringList rawMessage(const QString &text);
// The window's title, when the window is narrower than its title bar needs to show it whole
// (with the program's name the window system puts after it), else nothing.
QStringList cutTitle(QWidget *window);
// The window's place on the screen (the frame of a sub-window is its own rectangle in its area).
QString describe(const QWidget *w);

} // namespace norvane::test
