#include "N52Ctrls.h"

#include "library/generations/data/msgholder/Tk52DataStore.h"
#include "platform/ui/Theme.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace n52 {

namespace {

QFont N52Font()
{
    return n47::VclFont(QStringLiteral("Tahoma"), 8);
}

// The English font of the N52 controls is bold.
void BoldEnglish(n47::BiCaption *c)
{
    QFont f = c->fontE();
    f.setBold(true);
    c->setFontE(f);
}

n47::BiButton::Traits N52Traits(bool hookAlways, bool bitmap)
{
    n47::BiButton::Traits t;
    t.lang = n47::BiButton::LangRule::N52;
    t.hookAlways = hookAlways;
    t.modalResultOnHotKey = bitmap;
    t.swapGlyphOnDirection = bitmap;
    return t;
}

} // namespace

QString N52About()
{
    return QStringLiteral("v7.XE.2013-10-21");
}

Tk52CheckBox::Tk52CheckBox(QWidget *parent)
    : QCheckBox(parent)
    , n47::BiCaption(this)
{
    BoldEnglish(this);
    connect(this, &QAbstractButton::toggled, this, [this](bool on) {
        if (m_control)
            m_control->setEnabled(on);
    });
}

void Tk52CheckBox::setControl(QWidget *w)
{
    m_control = w;
    if (w)
        w->setEnabled(isChecked());
}

void Tk52CheckBox::setDataStore(Tk52DataStore *store)
{
    if (store)
        store->AddControl(this, QStringLiteral("Checked"));
}

void Tk52CheckBox::changeEvent(QEvent *e)
{
    if (e->type() == QEvent::LayoutDirectionChange) {
        const bool rtl = n47::IsRightToLeft(this);
        if (!m_texts.caption(rtl).trimmed().isEmpty()) {
            setText(m_texts.caption(rtl));
            setFont(m_texts.font(rtl));
        }
    }
    QCheckBox::changeEvent(e);
}

void Tk52CheckBox::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        n47::FocusNextControl(this, true);
        e->accept();
        return;
    }
    QCheckBox::keyPressEvent(e);
}

Tk52MaskEdit::Tk52MaskEdit(QWidget *parent)
    : n47::Tk47Edit(parent)
{
    setFixedSizeStep(0);
    setFont(N52Font());
}

void Tk52MaskEdit::setDataStore(Tk52DataStore *store)
{
    if (store)
        store->AddControl(this, QStringLiteral("Text"));
}

Tk52CustomLookupCombo::Tk52CustomLookupCombo(QWidget *parent)
    : n47::Tk47CustomLookupCombo(parent)
{
    m_bilingualItems = false;
    setFixedSizeStep(0);
    setFont(N52Font());
    norvane::ui::setBackground(this, Qt::white);
    if (lineEdit())
        norvane::ui::setBackground(lineEdit(), Qt::white);
}

void Tk52CustomLookupCombo::setDataStore(Tk52DataStore *store)
{
    if (store)
        store->AddControl(this, QStringLiteral("Data"));
}

Tk52BitBtn::Tk52BitBtn(QWidget *parent)
    : n47::BiButton(N52Traits(false, true), parent)
{
}

Tk52SpeedButton::Tk52SpeedButton(QWidget *parent)
    : n47::BiButton(N52Traits(true, false), parent)
{
    setFocusPolicy(Qt::NoFocus);
}

namespace {
n47::BiButton::Traits ColorTraits()
{
    n47::BiButton::Traits t = N52Traits(true, false);
    t.takeFocusAfterClick = true;
    t.popupInsteadOfClick = false;
    return t;
}
} // namespace

Tk52ColorButton::Tk52ColorButton(QWidget *parent)
    : n47::BiButton(ColorTraits(), parent)
{
}

void Tk52ColorButton::setBackColor(quint32 c)
{
    m_back = c;
    update();
}

void Tk52ColorButton::setForeColor(quint32 c)
{
    m_fore = c;
    update();
}

QColor Tk52ColorButton::shownBackColor() const
{
    return n47::ToQColor(m_hovered ? m_hover : m_back);
}

void Tk52ColorButton::enterEvent(QEnterEvent *e)
{
    m_hovered = true;
    update();
    n47::BiButton::enterEvent(e);
}

void Tk52ColorButton::leaveEvent(QEvent *e)
{
    m_hovered = false;
    update();
    n47::BiButton::leaveEvent(e);
}

void Tk52ColorButton::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    opt.palette.setColor(QPalette::Button, shownBackColor());
    opt.palette.setColor(QPalette::ButtonText, n47::ToQColor(m_fore));
    p.drawControl(QStyle::CE_PushButton, opt);
}

} // namespace n52
