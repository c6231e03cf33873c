#pragma once
// Finding components and forms by name, and the open and save file dialogs.
#include <QString>

class QObject;

namespace norvane::clientui {

// The index among the owner's children of the first whose object name equals the name without
// regard to case; -1 when none (or no owner).
int ComponentIndexByName(const QObject *owner, const QString &name);

// Shows, raises and activates the application's top-level window of that object name (compared
// without regard to case); nothing happens for an empty name or when there is none.
void BringFormToFront(const QString &name);

// The platform's file filter from "Text files (*.txt)|*.txt|All files|*.*" (description and
// masks in pairs, masks separated by ';'); a text without '|' is taken as it is.
QString FileDialogFilter(const QString &filter);

// The open or save file dialog with that default extension and filter, made for the call. On
// confirmation fileName is the chosen path and the answer true; on cancel fileName is empty
// and the answer false.
bool SelectOpenFile(QString &fileName, const QString &defaultExt, const QString &filter);
bool SelectSaveFile(QString &fileName, const QString &defaultExt, const QString &filter);

} // namespace norvane::clientui
