#pragma once
// The skinned data-action buttons of the client's tool bars: the library's data-action button
// on the skinned button. All three take the focus from the focused control first and ignore
// errors of a cancel. A failing action (a save the data set refuses) shows its error and leaves
// the record in editing, so the user can mend it.
#include "library/components/dataaware/DbButtons.h"

namespace n47 {

// The skinned button without a data action.
class TsSkinnedButton : public BiButton
{
    Q_OBJECT
public:
    explicit TsSkinnedButton(QWidget *parent = nullptr);
    static Traits SkinnedTraits();
};

class TsDBSpeedButtonMod : public DbActionButton<TsSkinnedButton>
{
    Q_OBJECT
public:
    explicit TsDBSpeedButtonMod(QWidget *parent = nullptr)
        : DbActionButton(parent, DbActionRules{true, true})
    {}
};

class TsDBButtonMod : public DbActionButton<TsSkinnedButton>
{
    Q_OBJECT
public:
    explicit TsDBButtonMod(QWidget *parent = nullptr)
        : DbActionButton(parent, DbActionRules{true, true})
    {}
};

class TsDBBitBtnMod : public DbActionButton<TsSkinnedButton>
{
    Q_OBJECT
public:
    explicit TsDBBitBtnMod(QWidget *parent = nullptr)
        : DbActionButton(parent, DbActionRules{true, true})
    {}
};

using TdsdbButtonDataLinkMod = DataLink;

} // namespace n47
