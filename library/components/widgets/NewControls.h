#pragma once
// Short ways to place the kit's bilingual controls on a dialog laid out by coordinates (the
// kit's forms mirror such coordinates for Arabic): a label, a button and an edit with their
// name, place and texts.
#include <QKeySequence>
#include <QRect>
#include <QString>

class QWidget;

namespace n47 {

class BiButton;
class Tk47Edit;
class Tk47Label;

Tk47Label *NewLabel(QWidget *parent, const QString &name, const QRect &geometry,
                    const QString &captionA, const QString &captionE);
// A Tk47BitBtn; the hot key (none when empty) also clicks it from anywhere on its form.
BiButton *NewButton(QWidget *parent, const QString &name, const QRect &geometry,
                    const QString &captionA, const QString &captionE,
                    const QKeySequence &hotKey = QKeySequence());
// An edit that takes digits only when integer.
Tk47Edit *NewEdit(QWidget *parent, const QString &name, const QRect &geometry,
                  bool integer = false);

} // namespace n47
