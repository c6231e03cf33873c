#pragma once
// The glyph file of a button, chosen from its data action and from words in its component name
// through a fixed table of rules. The files lie in "Graphics/Buttons/" of the program's home;
// loading a file into the button is the caller's business.
#include "library/components/core/ActionType.h"

#include <QList>
#include <QString>

namespace norvane::theme {

// The data buttons' actions, as the widget kit names them.
using n47::TxActionType;
using enum n47::TxActionType;

// One rule: a word looked for in a button's name, the glyph file it gives, and the data action
// it stands for.
struct TbuttonImagesRec {
    QString filename; // full path
    QString btnName;
    QString btnFunction; // not read by the selection
    TxActionType ActionType = atUserOnClick;
    TxActionType ActionType_TMS = atUserOnClick; // not used
    int ButtonType_TMs = 0;                      // not used
    // ActionType as a skinned data button takes it: atEdit and atApplyUpdates become
    // atUserOnClick. Not read by the selection.
    TxActionType ButtonType_Alpha = atUserOnClick;
    bool IsQuelta11 = true;
    bool IsTMSType = true;
};

struct TarrButtonImgs {
    QList<TbuttonImagesRec> bimgs;
};

// The file as it exists, its name compared without regard to case (the glyph and picture names
// were written for a file system that ignores case); empty when there is none.
QString ExistingFileNoCase(const QString &path);

// The folder of the glyph files: ProgPath() + "Graphics/Buttons/".
QString ButtonGlyphFolder();

// Appends one rule; fileName is relative to the program's home.
void AddButtonImageRule(TarrButtonImgs &rules, const QString &fileName, const QString &btnName,
                        const QString &btnFunction, TxActionType actionType, bool isQuelta11,
                        bool isTMSType);

// Empties the table and appends the 44 rules in order.
void BuildButtonImageRules(TarrButtonImgs &rules);

// The glyph of a data action (first/prior/next/last follow the application's direction), or
// empty for an action without one. Whether the file exists is not tested.
QString ActionGlyphFile(TxActionType action);

// The glyph file for a button named `name`, or empty. Data buttons pass their action and
// actionFirst true (the action decides first); plain buttons pass atUserOnClick and false. The
// first rule whose word the name contains (or, for a data button, whose action is the
// button's) decides: its file when it exists, else no glyph. File names are matched without
// regard to case.
QString FindButtonGlyph(const TarrButtonImgs &rules, const QString &name, TxActionType action,
                        bool actionFirst);

} // namespace norvane::theme
