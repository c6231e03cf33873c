/*
 * Maps icon numbers to numbered .ico files in one folder, lists the numbers present, loads an icon
 * as a pixmap and makes a new icon from a picture file. The folder is the sole record: no list is
 * cached, so each listing reads it afresh, and a new icon takes its number from that listing.
 */
#include "client/stock/items/ItemIcons.h"

#include "common/settings/SetupRecord.h"
#include "common/shared/SharedText.h"
#include "library/components/core/ProgramPaths.h"

#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>

namespace norvane::stock::items {

QString itemIconFolder()
{
    return n47::ProgPath() + QStringLiteral("Graphics/Items/");
}

QString itemIconFile(int number)
{
    return itemIconFolder() + QStringLiteral("Item_") + shared::PadNumber(5, number)
           + QStringLiteral(".ico");
}

QList<int> itemIconNumbers()
{
    // Other file names are passed over, and the test for zero below drops Item_00000.ico, since 0
    // stands for no icon.
    static const QRegularExpression name(QStringLiteral("^Item_(\\d{5})\\.ico$"),
                                         QRegularExpression::CaseInsensitiveOption);
    QList<int> numbers;
    const QStringList files =
        QDir(itemIconFolder()).entryList({QStringLiteral("*.ico")}, QDir::Files);
    for (const QString &file : files) {
        const auto m = name.match(file);
        if (m.hasMatch() && m.captured(1).toInt() > 0)
            numbers << m.captured(1).toInt();
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

QPixmap itemIconPixmap(const QString &pictureName)
{
    bool ok = false;
    const int number = pictureName.trimmed().toInt(&ok);
    if (!ok || number <= 0)
        return {};
    QPixmap pixmap;
    pixmap.load(itemIconFile(number), "ICO"); // stays null when missing or unreadable
    return pixmap;
}

int addItemIcon(const QString &pictureFile, QString *error)
{
    QImageReader reader(pictureFile);
    const QImage picture = reader.read();
    if (picture.isNull()) {
        if (error)
            *error = reader.errorString();
        return 0;
    }
    const auto &icons = shared::SetupData().ItemSpecs;
    const int width = icons.IconWidth > 0 ? icons.IconWidth : 32;
    const int height = icons.IconHeight > 0 ? icons.IconHeight : 32;
    QImage icon(width, height, QImage::Format_ARGB32);
    // Black shows wherever the picture is transparent. The stretch ignores proportions: a 200 by
    // 100 picture fills a 32 by 32 icon.
    icon.fill(Qt::black);
    {
        // The block ends the painter before the image is written below.
        QPainter p(&icon);
        p.setRenderHint(QPainter::SmoothPixmapTransform); // the half-tone stretch
        p.drawImage(QRect(0, 0, width, height), picture);
    }
    const QList<int> numbers = itemIconNumbers();
    // With icons 1, 2 and 7 present the new one is 8; gaps below the highest number are not
    // refilled.
    const int number = numbers.isEmpty() ? 1 : numbers.constLast() + 1;
    QDir().mkpath(itemIconFolder());
    QImageWriter writer(itemIconFile(number), "ico");
    if (!writer.write(icon)) {
        if (error)
            *error = writer.errorString();
        return 0;
    }
    return number;
}

} // namespace norvane::stock::items
