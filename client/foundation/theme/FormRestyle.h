#pragma once
// Gives a form the look the installation has chosen, as it first opens: the theme settings are
// read again from the ini file, panels, grids, labels and edits are recoloured, buttons get the
// button font and their glyphs, caption bars are raised, and on request the kit's buttons are
// handed over to skinned ones that take their place, captions, data action and click handler.
//
// The components of a form are its named descendants (what a designer names), visited in
// creation order of the object tree; unnamed inner parts of composite controls are left alone.
#include "common/theme/ButtonGlyphs.h"

#include <QString>

class QObject;
class QWidget;

namespace n47 {
class BiButton;
class Tk47Form;
} // namespace n47

namespace norvane::theme {

// Restyles the form (nothing when SetupData().OptmizememoryTheme). UseCurvey becomes false and
// the theme settings are read again; an error while reading them throws before any component is
// touched. Pass 1 restyles; pass 2, when replaceButtons, replaces the kit's buttons by skinned
// ones. Restyling a form again changes nothing more: captions get no second leading blank and
// buttons already replaced are not replaced again.
void RestyleForm(QWidget *form, bool replaceButtons);

// Restyles the form of the language component as it is first shown, before the screen's own
// BeforeOpen handler runs (the screens call this once, after creating their Fx).
void RestyleOnOpen(n47::Tk47Form *fx, bool replaceButtons = true);

// The form's components in the order the passes visit them.
QList<QObject *> FormComponents(QWidget *form);

// The placeholder captions a new panel carries ("أكتب العنوان", "Type the caption") become
// empty; a caption that only begins with one stays.
QString ClearedPlaceholder(const QString &caption, bool arabic);

// The replacements of pass 2: each creates the skinned button in the old button's place (same
// parent, geometry or layout slot, name, texts, hot key, data action, data source and click
// handler) and hides the old one. name, captionA and captionE are the old button's, taken before
// it was renamed. The new button is returned.
n47::BiButton *ReplaceWithDBSpeedButton(n47::BiButton *old, const QString &name,
                                        const QString &captionA, const QString &captionE,
                                        const TarrButtonImgs &rules);
n47::BiButton *ReplaceWithDBButton(n47::BiButton *old, const QString &name,
                                   const QString &captionA, const QString &captionE);
n47::BiButton *ReplaceWithSpeedButton(n47::BiButton *old, const QString &name,
                                      const QString &captionA, const QString &captionE,
                                      const TarrButtonImgs &rules);
n47::BiButton *ReplaceWithButton(n47::BiButton *old, const QString &name, const QString &captionA,
                                 const QString &captionE);

} // namespace norvane::theme
