#pragma once
// Short ways to place the kit's bilingual controls on a dialog laid out by coordinates (the
// kit's forms mirror such coordinates for Arabic): a label, a button, an edit and a radio button
// with their name, place and texts, and the caption bar of a dialog without a title bar.
#include <QKeySequence>
#include <QRect>
#include <QString>

class QWidget;

namespace n47 {

class BiButton;
class Tk47Edit;
class Tk47Label;
class Tk47Panel;
class Tk47RadioButton;

Tk47Label *NewLabel(QWidget *parent, const QString &name, const QRect &geometry,
                    const QString &captionA, const QString &captionE);
// A Tk47BitBtn; the hot key (none when empty) also clicks it from anywhere on its form.
BiButton *NewButton(QWidget *parent, const QString &name, const QRect &geometry,
                    const QString &captionA, const QString &captionE,
                    const QKeySequence &hotKey = QKeySequence());
// An edit that takes digits only when integer.
Tk47Edit *NewEdit(QWidget *parent, const QString &name, const QRect &geometry,
                  bool integer = false);

Tk47RadioButton *NewRadioButton(QWidget *parent, const QString &name, const QRect &geometry,
                                const QString &captionA, const QString &captionE);
// A box frame around the whole dialog (which has no title bar) and a movable gradient caption
// bar of that height along its top, in the bold caption font.
Tk47Panel *NewCaptionBar(QWidget *dialog, const QString &name, int height, const QString &captionA,
                         const QString &captionE);

} // namespace n47
