#pragma once
// The skinned bilingual buttons and panels: the kit's one button family and its panel under the
// skinned names. The theme gives the look; these keep the rules of the skinned controls (captions
// switch when not blank, hints always, the fonts stay; every button hooks its form's keys).
#include "library/components/widgets/Tk47Buttons.h"
#include "library/components/widgets/Tk47Labels.h"

namespace ts {

class TsSpeedButtonMod : public n47::BiButton
{
    Q_OBJECT
public:
    explicit TsSpeedButtonMod(QWidget *parent = nullptr);
    static Traits SkinnedTraits(bool focusable);
};

class TsButtonMod : public n47::BiButton
{
    Q_OBJECT
public:
    explicit TsButtonMod(QWidget *parent = nullptr);
};

class TsBitBtnMod : public n47::BiButton
{
    Q_OBJECT
public:
    explicit TsBitBtnMod(QWidget *parent = nullptr);
};

// A panel whose caption, font and hint are bilingual; hints follow the setters only.
class TsPanelMod : public n47::Tk47Panel
{
    Q_OBJECT
    Q_PROPERTY(QString _Hint_a READ hintA WRITE setHintA)
    Q_PROPERTY(QString _Hint_e READ hintE WRITE setHintE)
public:
    explicit TsPanelMod(QWidget *parent = nullptr);
    QString hintA() const { return m_hintA; }
    QString hintE() const { return m_hintE; }
    void setHintA(const QString &h);
    void setHintE(const QString &h);

private:
    QString m_hintA, m_hintE;
};

class TsGradientPanelMod : public TsPanelMod
{
    Q_OBJECT
public:
    explicit TsGradientPanelMod(QWidget *parent = nullptr);
};

} // namespace ts
