/*
 * Finds components and forms by object name, without regard to case, and runs the file dialogs.
 * SelectOpenFile and SelectSaveFile differ only in the mode they pass to selectFile, which turns
 * the filter into Qt's form through FileDialogFilter.
 */
#include "client/foundation/ui/FormRoutines.h"

#include <QApplication>
#include <QFileDialog>
#include <QWidget>

namespace norvane::clientui {

namespace {

bool selectFile(QString &fileName, const QString &defaultExt, const QString &filter,
                QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    QString suffix = defaultExt;
    // Both "pdf" and ".pdf" are accepted; the dots are removed.
    while (suffix.startsWith(u'.'))
        suffix.remove(0, 1);
    dialog.setDefaultSuffix(suffix);
    if (!filter.isEmpty())
        dialog.setNameFilter(FileDialogFilter(filter));
    if (!fileName.isEmpty())
        dialog.selectFile(fileName);
    // Cleared only after the old name has been preselected. A cancelled dialog thus leaves it
    // empty, so a caller that needs the old name must keep a copy.
    fileName.clear();
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    fileName = dialog.selectedFiles().constFirst();
    return true;
}

} // namespace

// Looks at direct children only. The index is a position in children() and goes stale when
// children are added, removed or reordered; an empty name matches the first unnamed child.
int ComponentIndexByName(const QObject *owner, const QString &name)
{
    if (!owner)
        return -1;
    const QObjectList &children = owner->children();
    for (int i = 0; i < children.size(); ++i) {
        if (children.at(i)->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void BringFormToFront(const QString &name)
{
    // An empty name would match any unnamed top-level widget.
    if (name.isEmpty())
        return;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName().compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (w->isMinimized())
            w->showNormal();
        else
            w->show();
        w->raise();
        w->activateWindow();
        return;
    }
}

// Text without a bar passes through as it is. "Pictures|*.bmp; *.png|All (*.*)|*.*" becomes
// "Pictures (*.bmp *.png);;All (*.*)".
QString FileDialogFilter(const QString &filter)
{
    if (!filter.contains(u'|'))
        return filter;
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    // Takes description and masks in pairs; a last part without a partner is dropped.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts.at(i).trimmed();
        QStringList masks = parts.at(i + 1).split(u';', Qt::SkipEmptyParts);
        for (QString &m : masks)
            m = m.trimmed();
        const QString patterns = masks.join(u' ');
        // The dialog takes the patterns from the last parentheses of each entry: a description
        // that shows its masks in parentheses has them replaced, not doubled.
        const qsizetype open = description.lastIndexOf(u'(');
        // Only parentheses that close the description are cut, so "Old (2) files" stays whole.
        if (description.endsWith(u')') && open >= 0)
            description = description.left(open).trimmed();
        filters << description + QStringLiteral(" (") + patterns + u')';
    }
    return filters.join(QStringLiteral(";;"));
}

bool SelectOpenFile(QString &fileName, const QString &defaultExt, const QString &filter)
{
    return selectFile(fileName, defaultExt, filter, QFileDialog::AcceptOpen);
}

bool SelectSaveFile(QString &fileName, const QString &defaultExt, const QString &filter)
{
    return selectFile(fileName, defaultExt, filter, QFileDialog::AcceptSave);
}

} // namespace norvane::clientui
