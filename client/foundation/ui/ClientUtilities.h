#pragma once
// Small routines that screens of every subsystem call: testing a value for true, locking entry
// controls, reading a file into memory, emptying the home's Temp folder and closing the main
// window's child windows. They keep no state. The language's text is n47::BiStr.
#include <QString>
#include <QVariant>

#include <initializer_list>
#include <memory>

class QBuffer;
class QMdiArea;
class QWidget;

namespace norvane::clientui {

// True for a Boolean true and for a text that converts to true ("True" in any case, or a
// number other than 0); false for null, false and any text that does not convert.
bool VarIsTrue(const QVariant &value);

// Line edits (the kit's edit boxes included) turn white, take part in tab order and become
// writable when editable, and the button face colour, out of tab order and read-only when not;
// any other control is enabled or disabled.
void SetControlsEditable(std::initializer_list<QWidget *> controls, bool editable);

// The whole file in a new memory buffer, open for reading and writing and positioned at its
// end; the file is read without locking it. A missing or unreadable file raises n47::EInOutError.
std::unique_ptr<QBuffer> LoadFileToStream(const QString &fileName);

// Creates the home's "Temp" folder when missing, then removes its entries one by one, letting
// the interface process its events after each. A symbolic link is removed without following
// it; ordinary subfolders and files the user may not write stay. Errors are ignored.
void ClearTempFolder();

// The main window's child-window area (set by the main window when it is built).
void SetMainMdiArea(QMdiArea *area);
QMdiArea *MainMdiArea();

// Asks every child window of the main window to close, in their order, processes the events,
// and answers true when none is left (a window that refuses to close makes it false).
bool CloseAllChildForms();

} // namespace norvane::clientui
