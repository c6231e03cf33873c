#include "FormRestyle.h"

#include "ButtonGlyphLoad.h"
#include "TmsControls.h"

#include "common/settings/SetupRecord.h"
#include "common/settings/ThemeSettings.h"
#include "common/shared/SharedTypes.h"
#include "library/components/core/BiDi.h"
#include "library/components/dataaware/DbButtons.h"
#include "library/components/dataaware/DbControls.h"
#include "library/components/widgets/Tk47Choices.h"
#include "library/components/widgets/Tk47Form.h"
#include "library/generations/controls/ui/N52Ctrls.h"
#include "library/generations/data/grid/N52Grids.h"
#include "library/generations/data/grid/SkinnedDbButtons.h"
#include "library/generations/data/skins/SkinnedControls.h"
#include "platform/ui/Theme.h"

#include <QEvent>
#include <QHeaderView>
#include <QLayout>
#include <QMetaMethod>
#include <QScrollArea>

#include <exception>

namespace norvane::theme {

using n47::TColor;
using shared::SetupData;

namespace {

constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clBlack = 0;
constexpr TColor clBtnFace = 0xFF00000F;
constexpr TColor kCaptionBlue = 0xFA0000;
constexpr TColor kPale = 0xFBF0E6;

// Marks set on what a restyling has done, so that a second restyling does not do it again.
const char *const kPadded = "nvCaptionPadded";
const char *const kReplaced = "nvReplacedButton";

Qt::LayoutDirection appDirection()
{
    return n47::IsRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
}

bool isCaptionBar(const QObject *o)
{
    const QString name = o->objectName();
    return name.contains(QLatin1String("FormCap"), Qt::CaseInsensitive)
           || name.contains(QLatin1String("PFPanel"), Qt::CaseInsensitive);
}

void paint(QWidget *w, TColor color)
{
    w->setAutoFillBackground(true);
    ui::setBackground(w, n47::ToQColor(color));
    w->update();
}

// A font of the settings (name, size, style) in both scripts.
QFont qtFont(const n47::TxFontSpec &font, bool arabic)
{
    QFont f = ui::font(font.Name, font.Size, arabic, font.Bold);
    f.setItalic(font.Italic);
    f.setUnderline(font.Underline);
    f.setStrikeOut(font.StrikeOut);
    return f;
}

// Font, _Font_a and _Font_e of a button, and its text colour.
void setButtonFonts(n47::BiButton *b, const QFont &latin, const QFont &arabic, TColor color)
{
    b->setFontE(latin);
    b->setFontA(arabic);
    b->setFont(n47::IsRightToLeft(b) ? arabic : latin);
    ui::setForeground(b, n47::ToQColor(color));
}

void setButtonFont(n47::BiButton *b, const n47::TxFontSpec &font)
{
    setButtonFonts(b, qtFont(font, false), qtFont(font, true), TColor(font.Color));
}

// The button font of the settings.
void setSettingsButtonFont(n47::BiButton *b)
{
    setButtonFont(b, SetupData().fontbutton);
}

// "Arial Rounded MT Bold", 8 points, in the given colour.
void setRoundedFont(n47::BiButton *b, TColor color)
{
    n47::TxFontSpec font;
    font.Name = QStringLiteral("Arial Rounded MT Bold");
    font.Charset = 0;
    font.Size = 8;
    font.Color = qint32(color);
    setButtonFont(b, font);
}

void setFlatTransparent(n47::BiButton *b)
{
    b->setFlat(SetupData().Flat);
    b->setProperty("Transparent", SetupData().Transparent);
}

// A caption bar's text: white (or the given colour) in 14 points, in both languages.
void captionBarFonts(n47::Tk47Panel *panel, TColor color)
{
    n47::Tk47Label *l = panel->label();
    QFont a = l->fontA(), e = l->fontE(), f = l->font();
    a.setPointSize(14);
    e.setPointSize(14);
    f.setPointSize(14);
    l->setFontA(a);
    l->setFontE(e);
    l->setFont(f);
    l->setTextColor(n47::ToQColor(color));
}

void clearPlaceholders(n47::Tk47Panel *panel)
{
    const QString a = ClearedPlaceholder(panel->captionA(), true);
    const QString e = ClearedPlaceholder(panel->captionE(), false);
    if (a != panel->captionA())
        panel->setCaptionA(a);
    if (e != panel->captionE())
        panel->setCaptionE(e);
}

void raiseCaptionBar(QWidget *w)
{
    if (w->height() < 35)
        w->resize(w->width(), 35);
}

void restyleGradientPanel(ts::TsGradientPanelMod *p)
{
    clearPlaceholders(p);
    if (p->colorFrom() == clWhite && p->colorTo() == clBtnFace) {
        p->setColorFrom(kPale);
        p->setColorTo(kPale);
    }
    if (isCaptionBar(p)) {
        raiseCaptionBar(p);
        p->setColorFrom(kCaptionBlue);
        p->setColorTo(kCaptionBlue);
        p->setPanelColor(SetupData().DisableThemes ? kPale : kCaptionBlue);
        captionBarFonts(p, clWhite);
    }
}

void restylePanelMod(ts::TsPanelMod *p)
{
    clearPlaceholders(p);
    if (isCaptionBar(p)) {
        raiseCaptionBar(p);
        captionBarFonts(p, SetupData().DisableThemes ? clBlack : clWhite);
        if (!SetupData().DisableThemes) {
            // The skin draws a caption bar in its own caption colour under the white text.
            const TColor bar =
                n47::FromQColor(ui::lookPalette(ui::currentLook()).color(QPalette::Highlight));
            p->setColorFrom(bar);
            p->setColorTo(bar);
            p->setGradFill(true);
        }
    }
}

void restyleSkinnedGrid(n47::TsDBGridMod *g)
{
    g->setProperty("FixedColor", 0xF0F0F0u);
    g->setProperty("GradientStartColor", 0xD6D6D6u);
    g->setProperty("GradientEndColor", uint(clWhite));
    QPalette pal = g->horizontalHeader()->palette();
    pal.setColor(QPalette::Button, n47::ToQColor(0xF0F0F0));
    g->horizontalHeader()->setPalette(pal);
    const bool rtl = n47::IsRightToLeft();
    for (int i = 0; i < g->Columns().Count(); ++i) {
        n47::Tk47Column *c = g->Columns()[i];
        c->SetColor(0xF0F0F0);
        c->Title()->SetColor(0xF0F0F0);
        QFont f = c->Title()->Font();
        f.setFamilies(ui::fontFamilies(QStringLiteral("Arial Rounded MT Bold"), rtl));
        f.setBold(true);
        c->Title()->SetFont(f);
        c->Title()->SetFontColor(0xFA0000);
        if (rtl)
            c->Title()->SetCaption(c->Title()->Caption_a());
    }
    g->GridModel()->reset();
}

void restyleN52Grid(n47::Tk52DBGrid *g)
{
    ui::setBackground(g, n47::ToQColor(0xE1EEDD));
    paint(g->viewport(), 0xE1EEDD);
    for (int i = 0; i < g->Columns().Count(); ++i) {
        n47::Tk47Column *c = g->Columns()[i];
        c->SetColor(i % 2 == 0 ? 0xE0E8EC : 0xF0F0F0);
        c->Title()->SetColor(i % 2 == 0 ? 0xB4DCE6 : 0xC8F0FA);
    }
    g->GridModel()->reset();
    g->viewport()->update();
}

void restyleDataSpeedButton(n47::TsDBSpeedButtonMod *b, const TarrButtonImgs &rules)
{
    if (!b->property(kPadded).toBool()) {
        b->setText(QStringLiteral(" ") + b->text());
        b->setProperty(kPadded, true);
    }
    setRoundedFont(b, clBlue);
    setSettingsButtonFont(b);
    TxActionType action = b->_DataAction();
    if (action == atRefresh || action == atApplyUpdates)
        action = atUserOnClick;
    LoadButtonGlyph(b, FindButtonGlyph(rules, b->objectName(), action, true));
}

void restyleSpeedButton(n47::Tk47SpeedButton *b, const TarrButtonImgs &rules)
{
    try {
        setFlatTransparent(b);
        LoadButtonGlyph(b, FindButtonGlyph(rules, b->objectName(), atUserOnClick, false));
        setSettingsButtonFont(b);
    } catch (const std::exception &e) {
        shared::WriteDailyLog(QStringLiteral("Error: ") + b->objectName() + QStringLiteral(" Err:")
                              + QString::fromUtf8(e.what()));
    }
}

// The style method of the themed controls (the TMS family).
bool setComponentStyle(QObject *o, int style)
{
    const int index = o->metaObject()->indexOfMethod("SetComponentStyle(int)");
    if (index < 0)
        return false;
    o->metaObject()->method(index).invoke(o, Qt::DirectConnection, Q_ARG(int, style));
    return true;
}

// Pass 1 on one component: the first rule of its class.
void restyleComponent(QObject *o, const TarrButtonImgs &rules)
{
    const shared::TAppSetupDataRec &setup = SetupData();
    if (auto *fx = qobject_cast<n47::Tk47Form *>(o)) {
        fx->SetLang(appDirection());
    } else if (auto *gp = qobject_cast<ts::TsGradientPanelMod *>(o)) {
        restyleGradientPanel(gp);
    } else if (auto *sg = qobject_cast<n47::TsDBGridMod *>(o)) {
        restyleSkinnedGrid(sg);
    } else if (auto *sp = qobject_cast<ts::TsPanelMod *>(o)) {
        restylePanelMod(sp);
    } else if (setComponentStyle(o, setup.MSStyle)) {
        // the themed controls take the chosen style
    } else if (auto *dsb = qobject_cast<n47::TsDBSpeedButtonMod *>(o)) {
        restyleDataSpeedButton(dsb, rules);
    } else if (auto *db = qobject_cast<n47::TsDBButtonMod *>(o)) {
        setRoundedFont(db, clBlue);
    } else if (auto *bm = qobject_cast<ts::TsButtonMod *>(o)) {
        setRoundedFont(bm, clBlue);
    } else if (auto *dl = qobject_cast<n47::Tk47dbFixedDropList *>(o)) {
        dl->setEditable(true);
    } else if (auto *lc = qobject_cast<n52::Tk52LookupCombo *>(o)) {
        lc->setEditable(true);
    } else if (auto *spb = qobject_cast<n47::Tk47SpeedButton *>(o);
               spb && !qobject_cast<n47::Tk47dbSpeedButton *>(o)) {
        restyleSpeedButton(spb, rules);
    } else if (auto *cb = qobject_cast<n52::Tk52ColorButton *>(o)) {
        cb->setHoverColor(TColor(setup.Hovercolor));
        cb->setBackColor(TColor(setup.buttonColors));
        setSettingsButtonFont(cb);
    } else if (auto *sb = qobject_cast<QScrollArea *>(o)) {
        paint(sb, TColor(setup.MenuBackground));
        if (sb->widget())
            paint(sb->widget(), TColor(setup.MenuBackground));
    } else if (auto *ng = qobject_cast<n47::Tk52DBGrid *>(o)) {
        restyleN52Grid(ng);
    } else if (auto *pn = qobject_cast<n47::Tk47Panel *>(o)) {
        pn->setColorFrom(TColor(setup.FromColor));
        pn->setColorTo(TColor(setup.Tocolor));
        pn->setPanelColor(TColor(setup.Maincolor));
        pn->setGradFill(true);
        pn->update();
    } else if (auto *dt = qobject_cast<n47::Tk47dbText *>(o)) {
        dt->setColor(0xF0F0F0);
        dt->setTransparent(false);
    } else if (auto *de = qobject_cast<n47::Tk47dbEdit *>(o)) {
        de->setColorEnabled(clWhite);
    } else if (auto *lb = qobject_cast<n47::Tk47Label *>(o)) {
        lb->setColor(0xF9FAF5);
        lb->setTransparent(true);
    } else if (auto *ck = qobject_cast<n52::Tk52CheckBox *>(o)) {
        paint(ck, 0xE3D6C6);
    } else if (auto *gb = qobject_cast<n47::Tk47GroupBox *>(o)) {
        paint(gb, 0xE3D6C6);
    } else if (o->metaObject() == &QFrame::staticMetaObject) {
        // A plain panel.
        paint(static_cast<QFrame *>(o), TColor(setup.Maincolor));
    }
}

void restylePass(QWidget *form, const TarrButtonImgs &rules)
{
    try {
        form->setAutoFillBackground(true);
        ui::setBackground(form, n47::ToQColor(TColor(SetupData().MenuBackground)));
        form->setLayoutDirection(appDirection());
        for (QObject *o : FormComponents(form))
            restyleComponent(o, rules);
    } catch (const std::exception &) {
        // The remaining components keep their designed look.
    }
}

// The data side of the kit's data buttons.
n47::DbActionCore *dataCore(QObject *o)
{
    if (auto *b = dynamic_cast<n47::DbActionButton<n47::Tk47SpeedButton> *>(o))
        return b->Core();
    if (auto *b = dynamic_cast<n47::DbActionButton<n47::Tk47BitBtn> *>(o))
        return b->Core();
    if (auto *b = dynamic_cast<n47::DbActionButton<n47::Tk47IconButton> *>(o))
        return b->Core();
    return nullptr;
}

TxActionType oldAction(n47::BiButton *old)
{
    if (n47::DbActionCore *core = dataCore(old))
        return core->Action();
    if (auto *n52 = qobject_cast<n52::Tk52DBBitBtn *>(old))
        return TxActionType(n52->dataAction()); // at_UserOnClick ... at_Last are 0 ... 10
    return atUserOnClick;
}

norvane::data::DataSource *oldDataSource(n47::BiButton *old)
{
    if (n47::DbActionCore *core = dataCore(old))
        return core->Link()->DataSource();
    if (auto *n52 = qobject_cast<n52::Tk52DBBitBtn *>(old))
        return n52->dataSource();
    return nullptr;
}

void detachDataSource(n47::BiButton *old)
{
    if (n47::DbActionCore *core = dataCore(old))
        core->Link()->SetDataSource(nullptr);
    else if (auto *n52 = qobject_cast<n52::Tk52DBBitBtn *>(old))
        n52->setDataSource(nullptr);
}

// The hints of the old button: none for the N52 bit buttons, the one hint for the colour button.
std::pair<QString, QString> oldHints(n47::BiButton *old)
{
    if (qobject_cast<n52::Tk52ColorButton *>(old))
        return {old->toolTip(), old->toolTip()};
    if (qobject_cast<n52::Tk52BitBtn *>(old))
        return {QString(), QString()};
    return {old->hintA(), old->hintE()};
}

// A replacement shows no hint (the hint holds the component's name only).
class NoHints : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *, QEvent *e) override { return e->type() == QEvent::ToolTip; }
};

void hideHints(n47::BiButton *b)
{
    b->setProperty("ShowHint", false);
    b->installEventFilter(new NoHints(b));
}

// The new button takes the old one's parent and place (and with the parent its direction, which
// the form's language switches keep changing): its slot in a layout, or its geometry.
void takePlace(n47::BiButton *b, n47::BiButton *old)
{
    b->setParent(old->parentWidget());
    b->setGeometry(old->geometry());
    // Where the old one sits when the form is left to right (the form mirrors by it).
    b->setProperty("n47LtrX", old->property("n47LtrX"));
    b->setPopupMenu(old->popupMenu());
    if (QWidget *parent = old->parentWidget(); parent && parent->layout())
        delete parent->layout()->replaceWidget(old, b);
}

// The old click handler: the new button's click is the old button's click signal, whose handlers
// the screen connected (and, for a data button, its OnClick); the old button is detached from
// its data source, so its own action does nothing.
void takeClick(n47::BiButton *b, n47::BiButton *old)
{
    QObject::connect(b, &QAbstractButton::clicked, old, [old] { emit old->clicked(false); });
}

// The screen keeps enabling and disabling the button it made (the old one, which it holds):
// the replacement follows, so that it is never left greyed with its action available.
class EnabledFollower : public QObject
{
public:
    EnabledFollower(QWidget *fresh, QWidget *old) : QObject(fresh), m_fresh(fresh)
    {
        old->installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::EnabledChange)
            m_fresh->setEnabled(static_cast<QWidget *>(watched)->isEnabled());
        return false;
    }

private:
    QWidget *m_fresh;
};

void followEnabled(n47::BiButton *b, n47::BiButton *old)
{
    b->setEnabled(old->isEnabled());
    new EnabledFollower(b, old);
}

void hideOld(n47::BiButton *old, bool dataButton)
{
    old->hide();
    old->setProperty(kReplaced, true);
    // The hot key now belongs to the new button alone.
    old->setHotKey(QKeySequence());
    if (dataButton)
        detachDataSource(old);
}

// The glyph of the old button, carried over when the rules give none.
void carryGlyph(n47::BiButton *b, n47::BiButton *old)
{
    if (auto *icon = qobject_cast<n47::Tk47IconButton *>(old)) {
        if (!icon->iconEnabled().isNull()) {
            b->setIcon(icon->iconEnabled());
            b->setIconSize(old->iconSize());
        }
        return;
    }
    if (!old->icon().isNull()) {
        b->setIcon(old->icon());
        b->setIconSize(old->iconSize());
    }
}

void dataSide(n47::DbActionButton<n47::TsSkinnedButton> *b, n47::BiButton *old)
{
    TxActionType action = oldAction(old);
    if (action == atEdit || action == atApplyUpdates)
        action = atUserOnClick;
    b->Set_DataAction(action);
    b->Set_DataSource(oldDataSource(old));
    b->setEnabled(old->isEnabled() && b->isEnabled());
}

// The old button's treatment before its replacement: renamed with "_1", flat and transparent
// (speed and icon buttons), the button font, and for data buttons its action's glyph.
void treatOld(n47::BiButton *old, bool dataButton, bool flat, const TarrButtonImgs &rules)
{
    old->setObjectName(old->objectName() + QStringLiteral("_1"));
    if (flat)
        setFlatTransparent(old);
    setSettingsButtonFont(old);
    if (dataButton) {
        const QString file = FindButtonGlyph(rules, old->objectName(), oldAction(old), true);
        if (auto *icon = qobject_cast<n47::Tk47IconButton *>(old))
            LoadIconGlyph(icon, file);
        else
            LoadButtonGlyph(old, file);
    }
}

void replacePass(QWidget *form, const TarrButtonImgs &rules)
{
    const bool glass = SetupData().UseglassButton;
    try {
        for (QObject *o : FormComponents(form)) {
            auto *old = qobject_cast<n47::BiButton *>(o);
            if (!old || old->property(kReplaced).toBool())
                continue;
            const bool dataButton = qobject_cast<n47::Tk47dbSpeedButton *>(o)
                                    || qobject_cast<n47::Tk47dbIconButton *>(o)
                                    || qobject_cast<n47::Tk47dbBitBtn *>(o)
                                    || qobject_cast<n52::Tk52DBBitBtn *>(o);
            const bool plain =
                !dataButton
                && (qobject_cast<n47::Tk47SpeedButton *>(o) || qobject_cast<n52::Tk52BitBtn *>(o)
                    || qobject_cast<n47::Tk47BitBtn *>(o)
                    || qobject_cast<n52::Tk52ColorButton *>(o));
            if (!dataButton && !plain)
                continue;
            const QString name = old->objectName();
            const QString captionA = old->captionA(), captionE = old->captionE();
            const bool flat =
                qobject_cast<n47::Tk47SpeedButton *>(o) || qobject_cast<n47::Tk47IconButton *>(o);
            treatOld(old, dataButton, flat, rules);
            if (dataButton) {
                if (glass)
                    ReplaceWithDBButton(old, name, captionA, captionE);
                else
                    ReplaceWithDBSpeedButton(old, name, captionA, captionE, rules);
            } else {
                if (glass)
                    ReplaceWithButton(old, name, captionA, captionE);
                else
                    ReplaceWithSpeedButton(old, name, captionA, captionE, rules);
                old->hide();
            }
        }
    } catch (const std::exception &) {
        // The buttons replaced so far stay replaced.
    }
}

bool isDataButton(n47::BiButton *old)
{
    return dataCore(old) || qobject_cast<n52::Tk52DBBitBtn *>(old);
}

// The skinned "BUTTON_HUGE" section: the glass look of the chosen style.
void hugeButton(n47::BiButton *b)
{
    ApplyTmsLook(b, TTMSStyle(SetupData().MSStyle), QStringLiteral("glass"),
                 qMin(SetupData().CornerRadius, qMax(2, b->height() / 2)));
}

} // namespace

QList<QObject *> FormComponents(QWidget *form)
{
    QList<QObject *> list;
    for (QObject *o : form->findChildren<QObject *>()) {
        const QString name = o->objectName();
        if (!name.isEmpty() && !name.startsWith(QLatin1String("qt_")))
            list.append(o);
    }
    return list;
}

QString ClearedPlaceholder(const QString &caption, bool arabic)
{
    const QString placeholder =
        arabic ? QStringLiteral(u"أكتب العنوان") : QStringLiteral("Type the caption");
    return caption.trimmed() == placeholder ? QString() : caption;
}

n47::BiButton *ReplaceWithDBSpeedButton(n47::BiButton *old, const QString &name,
                                        const QString &captionA, const QString &captionE,
                                        const TarrButtonImgs &rules)
{
    auto *b = new n47::TsDBSpeedButtonMod(old->parentWidget());
    b->setHotKey(old->hotKey());
    b->setObjectName(name);
    setRoundedFont(b, clBlue);
    ui::setForeground(b, n47::ToQColor(kCaptionBlue));
    setSettingsButtonFont(b);
    takePlace(b, old);
    QFont f = b->font();
    f.setPointSizeF(old->font().pointSizeF());
    f.setFamilies(old->font().families());
    b->setFont(f);
    const auto [hintA, hintE] = oldHints(old);
    b->setHintA(hintA);
    b->setHintE(hintE);
    b->setText(n47::BiStr(captionA, captionE));
    b->setCaptionA(captionA);
    b->setCaptionE(captionE);
    b->setGlyphLayout(old->glyphLayout());
    b->setVisible(!old->isHidden());
    b->setToolTip(name);
    hideHints(b);
    dataSide(b, old);
    TxActionType action = b->_DataAction();
    const QString file = FindButtonGlyph(rules, name, action, true);
    if (!LoadButtonGlyph(b, file) && !qobject_cast<n47::Tk47dbBitBtn *>(old))
        carryGlyph(b, old);
    takeClick(b, old);
    hideOld(old, true);
    return b;
}

n47::BiButton *ReplaceWithDBButton(n47::BiButton *old, const QString &name,
                                   const QString &captionA, const QString &captionE)
{
    auto *b = new n47::TsDBButtonMod(old->parentWidget());
    b->setHotKey(old->hotKey());
    b->setObjectName(name);
    const auto [hintA, hintE] = oldHints(old);
    b->setToolTip(n47::BiStr(hintA, hintE));
    takePlace(b, old);
    b->setFont(old->font());
    b->setCaptionA(captionA);
    b->setCaptionE(captionE);
    b->setText(n47::BiStr(captionA, captionE));
    b->setVisible(!old->isHidden());
    b->setToolTip(name);
    hideHints(b);
    dataSide(b, old);
    hugeButton(b);
    takeClick(b, old);
    hideOld(old, true);
    return b;
}

namespace {

template <class Button>
Button *replacePlain(n47::BiButton *old, const QString &name, const QString &captionA,
                     const QString &captionE)
{
    auto *b = new Button(old->parentWidget());
    b->setHotKey(old->hotKey());
    b->setObjectName(name);
    b->setProperty("Tag", old->property("Tag"));
    takePlace(b, old);
    b->setFont(old->font());
    const auto [hintA, hintE] = oldHints(old);
    const QString hint = n47::BiStr(hintA, hintE);
    b->setToolTip(hint.isEmpty() ? name : hint);
    b->setText(n47::BiStr(captionA, captionE));
    b->setCaptionA(captionA);
    b->setCaptionE(captionE);
    b->setVisible(!old->isHidden());
    hideHints(b);
    return b;
}

} // namespace

n47::BiButton *ReplaceWithSpeedButton(n47::BiButton *old, const QString &name,
                                      const QString &captionA, const QString &captionE,
                                      const TarrButtonImgs &rules)
{
    auto *b = replacePlain<ts::TsSpeedButtonMod>(old, name, captionA, captionE);
    setSettingsButtonFont(b);
    followEnabled(b, old);
    const QString file = FindButtonGlyph(rules, name, atUserOnClick, false);
    if (!LoadButtonGlyph(b, file) && !qobject_cast<n52::Tk52ColorButton *>(old))
        carryGlyph(b, old);
    takeClick(b, old);
    hideOld(old, isDataButton(old));
    return b;
}

n47::BiButton *ReplaceWithButton(n47::BiButton *old, const QString &name, const QString &captionA,
                                 const QString &captionE)
{
    auto *b = replacePlain<ts::TsButtonMod>(old, name, captionA, captionE);
    followEnabled(b, old);
    hugeButton(b);
    takeClick(b, old);
    hideOld(old, isDataButton(old));
    return b;
}

void RestyleOnOpen(n47::Tk47Form *fx, bool replaceButtons)
{
    auto previous = fx->BeforeOpen;
    fx->BeforeOpen = [fx, replaceButtons, previous](QObject *sender, bool &cancel) {
        RestyleForm(fx->Form(), replaceButtons);
        if (previous)
            previous(sender, cancel);
    };
}

void RestyleForm(QWidget *form, bool replaceButtons)
{
    if (!form || SetupData().OptmizememoryTheme)
        return;
    SetupData().UseCurvey = false;
    shared::LoadThemeSettings();
    TarrButtonImgs rules;
    BuildButtonImageRules(rules);
    restylePass(form, rules);
    if (replaceButtons)
        replacePass(form, rules);
}

} // namespace norvane::theme
