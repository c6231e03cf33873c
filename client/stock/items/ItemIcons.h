#pragma once
// The type icons of items and groups: numbered files "Graphics/Items/Item_nnnnn.ico" in the
// program's home. An item or group stores only the number (Picture_NAme, as decimal text).
//
//   QPixmap p = itemIconPixmap(QStringLiteral("12"));   // Item_00012.ico, or null
//   const int added = addItemIcon("/tmp/photo.png");     // highest number + 1, or 0
#include <QList>
#include <QPixmap>
#include <QString>

namespace norvane::stock::items {

// The folder of the icons, with its trailing slash.
QString itemIconFolder();
// The file of icon number n (5 digits, zero-padded).
QString itemIconFile(int number);
// The numbers of the icon files present, ascending. Listing by number keeps a gap or a foreign
// file from shifting the icons that follow it.
QList<int> itemIconNumbers();
// The icon of a stored Picture_NAme; a null pixmap for none, 0 or a missing or unreadable file.
QPixmap itemIconPixmap(const QString &pictureName);
// Makes an icon of the size in the settings (ItemSpecs.IconWidth x IconHeight, 32 by default)
// from a picture file and writes it as the highest number + 1. Answers the new number; 0 when
// the picture cannot be read or the icon cannot be written (error then holds why).
int addItemIcon(const QString &pictureFile, QString *error = nullptr);

} // namespace norvane::stock::items
