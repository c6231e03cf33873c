#pragma once
// A window of its own that a button opens (an editor, a picker, a search dialog) showing its
// content whole on the screen: it takes the size its content asks for, at most the screen's work
// area less the window system's frame; a content larger than that scrolls inside the window.
//
//   layout->addWidget(ScrollingContent(card), 1);
//   ...
//   FitOnScreen(this);
class QScrollArea;
class QWidget;

namespace norvane::clientui {

// A frameless scrolling area holding the content, sized by it while there is room.
QScrollArea *ScrollingContent(QWidget *content);

// Sizes the window to its content within the work area of its screen.
void FitOnScreen(QWidget *window);

} // namespace norvane::clientui
