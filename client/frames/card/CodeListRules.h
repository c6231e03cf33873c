#pragma once
// The rules of a code list edited in a grid (measurement units, custody item types and states):
// small integer codes with an Arabic and an English name. A new row starts at code 0 and
// editable; a save needs one of the names, gives the blank one the other's text, and turns code 0
// into the highest code + 1; a code in use locks its three fields.
#include "client/frames/card/MasterRules.h"

namespace norvane::frames::card {

class CodeListRules : public MasterRules
{
public:
    // The screen's message shown when both names are blank.
    enum Msg { NoNames = 1 };

    using MasterRules::MasterRules;

    QStringList lockedWhenInUse() const override;
    void newRecord() override;
    void beforeSave() override;

private:
    void unlock() const;
};

// What every code list's row holds: the grid family with Name_a and Name_e, these rules, the
// find by name in either language and the go-to, their toolbar and messages (1 no names, 3 and 4
// the go-to question, 5 not found, 6 and 7 the find question). The list fills in its command,
// key, table, code field and in-use test.
MasterScreen codeListScreen();

} // namespace norvane::frames::card
