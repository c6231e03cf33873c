#pragma once
// The pictures of the touch point-of-sale buttons: files dropped beside the program, named
// "<prefix>_<id>" with ".bmp", ".png", ".jpg" or ".ico" (found without regard to case). A file
// not in the wanted format is brought to the menu icon size of the settings and kept beside the
// file found; every conversion writes that size to "[Menu] IconWidth/IconHeight" of the ini file.
#include <QString>

class QWidget;

namespace norvane::theme {

// folder + prefix + "_" + id + ext, with one separator after the folder.
QString MenuPictureName(const QString &folder, const QString &prefix, const QString &id,
                        const QString &ext);

// Finds, converts and sets the picture; nothing when id is empty or no file is found. A file
// that cannot be read or converted, or a folder that cannot be written, throws
// n47::EInOutError.
void LoadMenuButtonPicture(QWidget *control, const QString &folder, const QString &id,
                           const QString &prefix, const QString &ext, bool makeIcon);

// The picture stretched smoothly to the menu icon size and saved as a bitmap under the name with
// extension ext (always in BMP format).
void ResizeButtonPicture(const QString &fileName, const QString &folder, const QString &id,
                         const QString &ext, const QString &prefix);

// The same stretching, saved as an icon under the name with extension ".ico".
void MakeButtonIcon(const QString &fileName, const QString &folder, const QString &id,
                    const QString &prefix);

// Puts the picture on a button of the kit's family (an icon button's enabled icon); any other
// control is left alone. A file that does not load throws n47::EInOutError.
void SetButtonPicture(const QString &fileName, QWidget *control);

} // namespace norvane::theme
