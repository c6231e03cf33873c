/*
 * Finds a button's picture on disk by prefix and id, brings it to the wanted format at the menu
 * icon size and puts it on the button. LoadMenuButtonPicture drives the rest: it searches, calls
 * ResizeButtonPicture or MakeButtonIcon when a conversion is needed, then gives the resulting file
 * name to SetButtonPicture. Both conversions go through menuSized, which takes the size from the
 * shared settings record, and then through save. Failures are thrown with text in both languages,
 * so a failed conversion leaves the button's picture as it was.
 */
#include "MenuPictures.h"

#include "common/settings/SetupRecord.h"
#include "common/theme/ButtonGlyphs.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/Exceptions.h"
#include "library/components/core/IniFile.h"
#include "library/components/widgets/Tk47Buttons.h"

#include <QDir>
#include <QImage>
#include <QImageWriter>

namespace norvane::theme {

namespace {

// Search order when no icon is to be made: the first file that exists wins, so a bitmap hides a
// PNG of the same id.
const char *const kExtensions[] = {".bmp", ".png", ".jpg", ".ico"};

[[noreturn]] void fail(const QString &arabic, const QString &english, const QString &file)
{
    throw n47::EInOutError(
        n47::BiStr(arabic + QStringLiteral(": ") + file, english + QStringLiteral(": ") + file));
}

// The picture stretched to the menu icon size; the size is written to the ini file.
QImage menuSized(const QString &fileName)
{
    const auto &menu = shared::SetupData().MenuSpecs;
    // Scaling to an empty size would give a null image, so the size is refused before the file is
    // read.
    if (menu.IconWidth <= 0 || menu.IconHeight <= 0)
        fail(QStringLiteral(u"حجم أيقونة القائمة غير محدد"),
             QStringLiteral("The menu icon size is not set"), fileName);
    QImage image(fileName);
    if (image.isNull())
        fail(QStringLiteral(u"تعذرت قراءة الصورة"), QStringLiteral("Cannot read the picture"),
             fileName);
    // The proportions are not kept: a 64 x 32 picture with a 48 x 48 menu size comes out as 48 x
    // 48.
    QImage sized = image.scaled(menu.IconWidth, menu.IconHeight, Qt::IgnoreAspectRatio,
                                Qt::SmoothTransformation);
    // Reached only once the picture has been read, but before the caller writes its file: a failed
    // write still leaves the size in the ini file.
    n47::SaveSetting(QStringLiteral("Menu"), QStringLiteral("IconWidth"), menu.IconWidth);
    n47::SaveSetting(QStringLiteral("Menu"), QStringLiteral("IconHeight"), menu.IconHeight);
    return sized;
}

void save(const QImage &image, const QString &fileName, const char *format)
{
    QImageWriter writer(fileName, format);
    if (!writer.write(image))
        fail(QStringLiteral(u"تعذرت كتابة الصورة"), QStringLiteral("Cannot write the picture"),
             fileName);
}

// The picture file with one of the extensions, as it exists; empty when none.
QString found(const QString &folder, const QString &prefix, const QString &id, const char *ext)
{
    return ExistingFileNoCase(MenuPictureName(folder, prefix, id, QLatin1String(ext)));
}

} // namespace

QString MenuPictureName(const QString &folder, const QString &prefix, const QString &id,
                        const QString &ext)
{
    // An empty folder gets no separator, so the name stays relative. "Pics", "M", "12", ".bmp"
    // gives "Pics/M_12.bmp".
    QString path = folder;
    if (!path.isEmpty() && !path.endsWith(u'/'))
        path += u'/';
    return path + prefix + u'_' + id + ext;
}

void ResizeButtonPicture(const QString &fileName, const QString &folder, const QString &id,
                         const QString &ext, const QString &prefix)
{
    const QImage sized = menuSized(fileName);
    // RGB32 carries no alpha channel, so transparency is lost here; MakeButtonIcon keeps it with
    // ARGB32.
    save(sized.convertToFormat(QImage::Format_RGB32), MenuPictureName(folder, prefix, id, ext),
         "bmp");
}

void MakeButtonIcon(const QString &fileName, const QString &folder, const QString &id,
                    const QString &prefix)
{
    const QImage sized = menuSized(fileName);
    save(sized.convertToFormat(QImage::Format_ARGB32),
         MenuPictureName(folder, prefix, id, QStringLiteral(".ico")), "ico");
}

void SetButtonPicture(const QString &fileName, QWidget *control)
{
    auto *button = qobject_cast<n47::BiButton *>(control);
    if (!button)
        return;
    const QString file = ExistingFileNoCase(fileName);
    // With no match on disk the name is tried as given, so the load fails and the error shows the
    // name the caller asked for.
    const QImage image(file.isEmpty() ? fileName : file);
    if (image.isNull())
        fail(QStringLiteral(u"تعذرت قراءة الصورة"), QStringLiteral("Cannot read the picture"),
             fileName);
    const QIcon icon(QPixmap::fromImage(image));
    if (auto *iconButton = qobject_cast<n47::Tk47IconButton *>(button)) {
        iconButton->setIconEnabled(icon);
    } else {
        button->setIcon(icon);
        // Shows the picture at its own size; otherwise the button would draw it at its previous
        // icon size.
        button->setIconSize(image.size());
    }
    button->setProperty("PictureFile", file.isEmpty() ? fileName : file);
}

void LoadMenuButtonPicture(QWidget *control, const QString &folder, const QString &id,
                           const QString &prefix, const QString &ext, bool makeIcon)
{
    if (id.isEmpty())
        return;
    if (makeIcon) {
        // A source picture goes before an existing icon, so the icon is rebuilt at each call while
        // the source is there. ext plays no part in this branch.
        for (const char *e : {".bmp", ".png", ".jpg"}) {
            const QString file = found(folder, prefix, id, e);
            if (!file.isEmpty()) {
                MakeButtonIcon(file, folder, id, prefix);
                SetButtonPicture(MenuPictureName(folder, prefix, id, QStringLiteral(".ico")),
                                 control);
                return;
            }
        }
        // A ready icon is used as it is, without being resized.
        const QString icon = found(folder, prefix, id, ".ico");
        if (!icon.isEmpty())
            SetButtonPicture(icon, control);
        return;
    }
    for (const char *e : kExtensions) {
        const QString file = found(folder, prefix, id, e);
        if (file.isEmpty())
            continue;
        // A file already in the wanted format is not resized. With ext ".bmp" and only "M_12.png"
        // present, "M_12.bmp" is written; the next call finds that bitmap first and converts
        // nothing.
        if (QLatin1String(e).compare(ext, Qt::CaseInsensitive) != 0)
            ResizeButtonPicture(file, folder, id, ext, prefix);
        SetButtonPicture(MenuPictureName(folder, prefix, id, ext), control);
        return;
    }
}

} // namespace norvane::theme
