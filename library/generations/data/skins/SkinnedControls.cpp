/*
 * Configures the skinned buttons and panels on top of n47::BiButton and n47::Tk47Panel. The
 * buttons share SkinnedTraits and differ in taking focus; the speed button does not and is flat.
 */
#include "SkinnedControls.h"

namespace ts {

n47::BiButton::Traits TsSpeedButtonMod::SkinnedTraits(bool focusable)
{
    n47::BiButton::Traits t;
    t.lang = n47::BiButton::LangRule::Skinned;
    t.focusable = focusable;
    t.hookAlways = true;
    t.popupInsteadOfClick = false;
    return t;
}

TsSpeedButtonMod::TsSpeedButtonMod(QWidget *parent) : n47::BiButton(SkinnedTraits(false), parent)
{
    setFlat(true);
}

TsButtonMod::TsButtonMod(QWidget *parent)
    : n47::BiButton(TsSpeedButtonMod::SkinnedTraits(true), parent)
{}

TsBitBtnMod::TsBitBtnMod(QWidget *parent)
    : n47::BiButton(TsSpeedButtonMod::SkinnedTraits(true), parent)
{}

TsPanelMod::TsPanelMod(QWidget *parent) : n47::Tk47Panel(parent)
{
    // Skinned panels start without a caption.
    setCaptionA(QString());
    setCaptionE(QString());
    label()->setText(QString());
}

void TsPanelMod::setHintA(const QString &h)
{
    // Both hints are stored, but only the one for the current direction reaches the tooltip, and
    // the direction is looked up just at this moment.
    m_hintA = h;
    if (n47::IsRightToLeft(this))
        setToolTip(h);
}

void TsPanelMod::setHintE(const QString &h)
{
    m_hintE = h;
    if (!n47::IsRightToLeft(this))
        setToolTip(h);
}

TsGradientPanelMod::TsGradientPanelMod(QWidget *parent) : TsPanelMod(parent)
{
    setGradFill(true);
}

} // namespace ts

#include "moc_SkinnedControls.cpp"
