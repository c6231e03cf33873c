/*
 * Implements choice controls that take the Arabic caption, font and items in a right-to-left
 * layout and the English ones otherwise. The check box reads its stored texts on each paint, so a
 * direction change needs no more than a repaint, while the other controls push their texts into
 * the Qt widget through applyLanguage. A radio group keeps both item lists, shows one and remakes
 * its buttons from it, with the item position as the id in its QButtonGroup. A control linked by
 * setControl is enabled while its box or radio button is checked.
 */
#include "Tk47Choices.h"

#include "platform/ui/Theme.h"

#include <QButtonGroup>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOptionGroupBox>

namespace n47 {

namespace {

// Draws the box scaled to r, between save and restore, because paintEvent goes on using the same
// painter for the focus frame.
void DrawCheckBitmap(QPainter &p, const QRect &r, TxCheckBoxStyles style, bool checked,
                     bool enabled)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QColor accent = enabled ? QColor(0x1E, 0x6F, 0xC8) : QColor(0x9A, 0xA4, 0xAE);
    const QColor frame = enabled ? QColor(0x44, 0x55, 0x66) : QColor(0xA0, 0xA8, 0xB0);
    // The inset of 1.5 keeps the pen inside r and lands a one-pixel frame on whole pixels: a 16 by
    // 16 rectangle gives a 13 by 13 box from 1.5 to 14.5.
    const QRectF box = QRectF(r).adjusted(1.5, 1.5, -1.5, -1.5);
    QPainterPath tick;
    tick.moveTo(box.left() + box.width() * 0.2, box.top() + box.height() * 0.52);
    tick.lineTo(box.left() + box.width() * 0.42, box.top() + box.height() * 0.75);
    tick.lineTo(box.left() + box.width() * 0.8, box.top() + box.height() * 0.28);
    switch (style) {
    case cbsStyle_1:
        p.setPen(QPen(frame, 1));
        p.setBrush(Qt::white);
        p.drawRect(box);
        if (checked) {
            p.setPen(QPen(accent, 2));
            // Without NoBrush, drawPath would close the open tick and fill it with the box's
            // brush.
            p.setBrush(Qt::NoBrush);
            p.drawPath(tick);
        }
        break;
    case cbsStyle_2:
        p.setPen(QPen(checked ? accent : frame, 1));
        p.setBrush(checked ? accent : QColor(Qt::white));
        p.drawRoundedRect(box, 3, 3);
        if (checked) {
            p.setPen(QPen(Qt::white, 2));
            p.setBrush(Qt::NoBrush);
            p.drawPath(tick);
        }
        break;
    case cbsStyle_3:
        p.setPen(QPen(frame, 1));
        p.setBrush(Qt::white);
        p.drawEllipse(box);
        if (checked) {
            p.setPen(Qt::NoPen);
            p.setBrush(accent);
            p.drawEllipse(box.adjusted(3.5, 3.5, -3.5, -3.5));
        }
        break;
    case cbsStyle_4: {
        // For a 16-pixel square the track is 13 wide and 7 high and the knob is 5 across; its left
        // edge is at 2.5 when off and at 8.5 when on.
        const QRectF track = box.adjusted(0, 3, 0, -3);
        p.setPen(Qt::NoPen);
        p.setBrush(checked ? QColor(0x2E, 0x9D, 0x4B) : QColor(0xB8, 0xC0, 0xC8));
        p.drawRoundedRect(track, track.height() / 2, track.height() / 2);
        p.setBrush(Qt::white);
        const qreal d = track.height() - 2;
        const qreal x = checked ? track.right() - d - 1 : track.left() + 1;
        p.drawEllipse(QRectF(x, track.top() + 1, d, d));
        break;
    }
    }
    p.restore();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Tk47CheckBox

Tk47CheckBox::Tk47CheckBox(QWidget *parent) : QWidget(parent), BiCaption(this)
{
    resize(100, 16);
    setFocusPolicy(Qt::StrongFocus);
    setFont(VclFont(QStringLiteral("Tahoma"), 8));
    norvane::ui::setForeground(this, ToQColor(clNavy));
    // Hands over the font set above, so setFont has to run first.
    m_texts.initFonts(font());
    setCursor(Qt::PointingHandCursor);
}

// The silent way to set the state: no signal is emitted, and an equal value returns before the
// linked control is touched.
void Tk47CheckBox::SetChecked(bool on)
{
    if (on == m_checked)
        return;
    m_checked = on;
    if (m_control)
        m_control->setEnabled(on);
    update();
}

void Tk47CheckBox::setControl(QWidget *w)
{
    m_control = w;
    if (w)
        w->setEnabled(m_checked);
}

// The user's way, shared by the mouse and the Space key. State, linked control and focus are
// settled before the signals, so handlers see the final state; clicked comes before changed.
void Tk47CheckBox::Click()
{
    m_checked = !m_checked;
    if (m_control)
        m_control->setEnabled(m_checked);
    setFocus(Qt::MouseFocusReason);
    update();
    emit clicked();
    emit changed();
}

QRect Tk47CheckBox::boxRect() const
{
    return IsRightToLeft(this) ? QRect(width() - 16, 0, 16, 16) : QRect(0, 0, 16, 16);
}

// Leaves 20 pixels for the 16-pixel box and a gap of 4, on the side boxRect uses: a width of 100
// leaves 80 for the text.
QRect Tk47CheckBox::textRect() const
{
    return IsRightToLeft(this) ? rect().adjusted(0, 0, -20, 0) : rect().adjusted(20, 0, 0, 0);
}

void Tk47CheckBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const bool rtl = IsRightToLeft(this);
    const QRect tr = textRect();
    // AlignAbsolute is needed because the side is already chosen here; Qt would otherwise swap
    // left and right again in a right-to-left layout.
    const int flags = (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::AlignVCenter
                      | Qt::TextWordWrap;
    p.setFont(m_texts.font(rtl));
    p.setLayoutDirection(layoutDirection());
    DrawStyledText(p, tr, flags, shownCaption(), palette().color(QPalette::WindowText),
                   isEnabled(), m_textStyle, ToQColor(m_shade), m_shadowPos);
    DrawCheckBitmap(p, boxRect(), m_style, m_checked, isEnabled());
    if (hasFocus()) {
        QPen pen(palette().color(QPalette::Highlight), 1, Qt::DotLine);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // An outline drawn with a one-pixel pen reaches one pixel past the rectangle's width and
        // height, so both shrink by one.
        p.drawRect(tr.adjusted(0, 0, -1, -1));
    }
}

void Tk47CheckBox::mouseReleaseEvent(QMouseEvent *e)
{
    // A release outside the control cancels the click.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && isEnabled())
        Click();
}

void Tk47CheckBox::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        FocusNextControl(this, true);
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_Space) {
        Click();
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

void Tk47CheckBox::focusInEvent(QFocusEvent *e)
{
    QWidget::focusInEvent(e);
    update();
}

void Tk47CheckBox::focusOutEvent(QFocusEvent *e)
{
    QWidget::focusOutEvent(e);
    update();
}

void Tk47CheckBox::changeEvent(QEvent *e)
{
    if (e->type() == QEvent::LayoutDirectionChange || e->type() == QEvent::EnabledChange)
        update();
    QWidget::changeEvent(e);
}

// ---------------------------------------------------------------------------------------------
// Tk47RadioButton

Tk47RadioButton::Tk47RadioButton(QWidget *parent) : QRadioButton(parent), BiCaption(this)
{
    // toggled also fires when another button of the exclusive group takes over, so the control
    // linked to the losing button is disabled too.
    connect(this, &QAbstractButton::toggled, this, [this](bool on) {
        if (m_control)
            m_control->setEnabled(on);
    });
}

void Tk47RadioButton::setControl(QWidget *w)
{
    m_control = w;
    if (w)
        w->setEnabled(isChecked());
}

void Tk47RadioButton::applyLanguage()
{
    // The radio button always paints the caption of its direction, even an empty one.
    const bool rtl = IsRightToLeft(this);
    setText(m_texts.caption(rtl));
    setFont(m_texts.font(rtl));
}

void Tk47RadioButton::changeEvent(QEvent *e)
{
    if (e->type() == QEvent::LayoutDirectionChange)
        applyLanguage();
    QRadioButton::changeEvent(e);
}

// ---------------------------------------------------------------------------------------------
// Tk47GroupBox

Tk47GroupBox::Tk47GroupBox(QWidget *parent) : QGroupBox(parent), BiCaption(this)
{}

void Tk47GroupBox::changeEvent(QEvent *e)
{
    // In a radio group this call reaches the override, which changes the items as well as the
    // title.
    if (e->type() == QEvent::LayoutDirectionChange)
        applyLanguage();
    QGroupBox::changeEvent(e);
}

// ---------------------------------------------------------------------------------------------
// Tk47RadioGroup

Tk47RadioGroup::Tk47RadioGroup(QWidget *parent)
    : Tk47GroupBox(parent), m_group(new QButtonGroup(this))
{
    setProperty("n47NoFlip", true);
    connect(m_group, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        // A change of choice toggles two buttons; passing on the checked one alone gives one
        // signal, and clearing the choice gives none.
        if (on)
            emit itemIndexChanged(id);
    });
}

void Tk47RadioGroup::setItemsA(const QStringList &items)
{
    m_itemsA = items;
    if (IsRightToLeft(this))
        setItems(items);
}

void Tk47RadioGroup::setItemsE(const QStringList &items)
{
    m_itemsE = items;
    if (!IsRightToLeft(this))
        setItems(items);
}

void Tk47RadioGroup::setItems(const QStringList &items)
{
    m_items = items;
    rebuild();
}

void Tk47RadioGroup::setColumns(int columns)
{
    // At least 1, since placeButtons divides by it.
    m_columns = std::max(1, columns);
    placeButtons();
}

int Tk47RadioGroup::ItemIndex() const
{
    return m_group->checkedId();
}

void Tk47RadioGroup::SetItemIndex(int index)
{
    if (QAbstractButton *b = m_group->button(index)) {
        b->setChecked(true);
    } else if (QAbstractButton *c = m_group->checkedButton()) {
        // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted for
        // the moment an unknown index such as -1 clears the choice.
        m_group->setExclusive(false);
        c->setChecked(false);
        m_group->setExclusive(true);
    }
}

QRadioButton *Tk47RadioGroup::button(int index) const
{
    return m_buttons.value(index);
}

void Tk47RadioGroup::rebuild()
{
    // Read before the buttons are deleted. The position is checked again below if the new list
    // still has it: index 2 is lost when three items become two. Checking it again emits
    // itemIndexChanged.
    const int index = ItemIndex();
    qDeleteAll(m_buttons);
    m_buttons.clear();
    for (int i = 0; i < m_items.size(); ++i) {
        auto *b = new QRadioButton(m_items.at(i), this);
        m_group->addButton(b, i);
        m_buttons.append(b);
        // A child added to a parent that is already visible stays hidden until shown.
        b->show();
    }
    placeButtons();
    if (index >= 0 && index < m_buttons.size())
        m_buttons.at(index)->setChecked(true);
}

void Tk47RadioGroup::placeButtons()
{
    if (m_buttons.isEmpty())
        return;
    QStyleOptionGroupBox opt;
    initStyleOption(&opt);
    const QRect area =
        style()
            ->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxContents, this)
            .adjusted(6, 0, -6, 0);
    // Rounds up and fills column by column: 5 items in 2 columns make 3 rows, so item 3 starts the
    // second column.
    const int rows = (int(m_buttons.size()) + m_columns - 1) / m_columns;
    const int colWidth = area.width() / m_columns;
    const int rowHeight = std::max(fontMetrics().height() + 4, area.height() / std::max(1, rows));
    const bool rtl = IsRightToLeft(this);
    for (int i = 0; i < m_buttons.size(); ++i) {
        const int col = i / rows, row = i % rows;
        // QRect::right() is left + width - 1, hence the + 1: with left 6, width 100 and columns of
        // 50, column 0 starts at 56 and ends at 105.
        const int x = rtl ? area.right() - (col + 1) * colWidth + 1 : area.left() + col * colWidth;
        m_buttons.at(i)->setGeometry(x, area.top() + row * rowHeight, colWidth, rowHeight);
    }
}

void Tk47RadioGroup::resizeEvent(QResizeEvent *e)
{
    Tk47GroupBox::resizeEvent(e);
    placeButtons();
}

// The checked position carries over to the other list, so both lists must name the same choices in
// the same order.
void Tk47RadioGroup::applyLanguage()
{
    Tk47GroupBox::applyLanguage();
    // The items always follow the language, even to an empty list.
    setItems(IsRightToLeft(this) ? m_itemsA : m_itemsE);
}

void Tk47RadioGroup::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        FocusNextControl(this, true);
        e->accept();
        return;
    }
    Tk47GroupBox::keyPressEvent(e);
}

} // namespace n47

#include "moc_Tk47Choices.cpp"
