#include "library/generations/data/grid/SkinnedDbButtons.h"

namespace n47 {

BiButton::Traits TsSkinnedButton::SkinnedTraits()
{
    Traits t;
    t.lang = LangRule::Skinned;
    t.flat = true;
    t.focusable = false;
    t.takeFocusFirst = true;
    return t;
}

TsSkinnedButton::TsSkinnedButton(QWidget *parent) : BiButton(SkinnedTraits(), parent)
{}

} // namespace n47

#include "moc_SkinnedDbButtons.cpp"
