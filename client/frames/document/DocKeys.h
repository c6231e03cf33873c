#pragma once
// The keys both toolbars of a document screen carry (F4, F12, Ctrl+Del and Esc) have one owner
// in each place the focus can be. In the grid and on the line toolbar they act on the line: Esc
// cancels the line being edited, and with no line in edit leaves as the header's Esc does. In the
// header they act on the header, and Esc cancels the header's edit before it closes the screen. A
// key whose line button the screen does not show acts on the header from the grid too, as do the
// keys only the header toolbar has.
//
// An open cell editor is written to its line before any toolbar key acts (a save, a move, a new
// line) and before the screen closes; a value the line refuses stops the key and the editor
// shows the stored value again.
namespace norvane::frames::document {

class DocScreen;

// Called once, after both toolbars are made.
void installDocKeys(DocScreen &screen);

} // namespace norvane::frames::document
