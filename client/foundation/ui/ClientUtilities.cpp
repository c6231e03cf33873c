/*
 * Gathers helpers for screens: value testing, locking of entry controls, file loading, Temp
 * clean-up and closing of child windows. The child-window routines share one stored area pointer,
 * so SetMainMdiArea has to run first; until then CloseAllChildForms answers true at once.
 * ClearTempFolder and CloseAllChildForms process events while they work, so other handlers can run
 * before they return.
 */
#include "client/foundation/ui/ClientUtilities.h"

#include "client/foundation/ui/MainArea.h"

#include "library/components/core/Exceptions.h"
#include "library/components/core/ProgramPaths.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPalette>
#include <QPointer>

namespace norvane::clientui {

bool VarIsTrue(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return false;
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        const QString text = value.toString().trimmed();
        if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        bool ok = false;
        const double number = text.toDouble(&ok);
        // " -1 " and "0.5" are true; "0", "yes" and "1,5" are false, as the conversion expects a
        // decimal point.
        return ok && number != 0;
    }
    default: {
        bool ok = false;
        const double number = value.toDouble(&ok);
        return ok && number != 0;
    }
    }
}

void SetControlsEditable(std::initializer_list<QWidget *> controls, bool editable)
{
    for (QWidget *control : controls) {
        if (!control)
            continue;
        if (auto *edit = qobject_cast<QLineEdit *>(control)) {
            QPalette palette = edit->palette();
            palette.setColor(QPalette::Base,
                             editable ? QColor(Qt::white) : palette.color(QPalette::Button));
            edit->setPalette(palette);
            // A locked box can still be clicked, so its text can be selected and copied.
            edit->setFocusPolicy(editable ? Qt::StrongFocus : Qt::ClickFocus);
            edit->setReadOnly(!editable);
        } else {
            control->setEnabled(editable);
        }
    }
}

std::unique_ptr<QBuffer> LoadFileToStream(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw n47::EInOutError(
            QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
    auto stream = std::make_unique<QBuffer>();
    // The data is set before opening because QBuffer ignores setData while it is open.
    stream->setData(file.readAll());
    stream->open(QIODevice::ReadWrite);
    // A caller that wants to read the content must first seek back to 0.
    stream->seek(stream->size());
    return stream;
}

void ClearTempFolder()
{
    const QString folder = n47::ProgPath() + QStringLiteral("Temp");
    QDir dir(folder);
    if (!dir.exists() && !QDir().mkpath(folder))
        return;
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        // Tested first because isFile follows links and would also be true for a link to a file.
        if (entry.isSymLink())
            QFile::remove(entry.absoluteFilePath()); // the link, never its target
        else if (entry.isFile() && (entry.permissions() & QFile::WriteOwner))
            QFile::remove(entry.absoluteFilePath());
        QCoreApplication::processEvents();
    }
}

namespace {
QPointer<QMdiArea> &mdiArea()
{
    // QPointer turns null when the area is destroyed, so later calls find no area instead of a
    // dangling pointer.
    static QPointer<QMdiArea> area;
    return area;
}
} // namespace

void SetMainMdiArea(QMdiArea *area)
{
    mdiArea() = area;
    KeepSubWindowsInside(area);
}
QMdiArea *MainMdiArea()
{
    return mdiArea();
}

bool CloseAllChildForms()
{
    QMdiArea *area = mdiArea();
    if (!area)
        return true;
    for (QMdiSubWindow *child : area->subWindowList(QMdiArea::CreationOrder))
        child->close();
    QCoreApplication::processEvents();
    for (QMdiSubWindow *child : area->subWindowList()) {
        // A closed window can stay in the list, hidden, until its deferred deletion, so visibility
        // decides and not mere presence.
        if (child->isVisible())
            return false;
    }
    return true;
}

} // namespace norvane::clientui
