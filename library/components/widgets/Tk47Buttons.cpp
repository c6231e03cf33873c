/*
 * Implements the push button behind the kit's icon, speed and dialog buttons, which differ mainly
 * in the traits given at construction. A press arrives by mouse, by Space or through the form's
 * key handler, and ends in a click, the popup menu or a modal result. A click runs in stages: the
 * first handler here settles focus and modal result, directly connected screen handlers follow,
 * and a queued handler then opens the popup and passes the focus on. With an icon set the button
 * places glyph and caption itself, and a change of layout direction reloads its texts.
 */
#include "Tk47Buttons.h"

#include "platform/ui/FormKeys.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTimer>

#include <memory>
#include <utility>

namespace n47 {

BiButton::BiButton(const Traits &traits, QWidget *parent)
    : QPushButton(parent), BiCaption(this), m_traits(traits)
{
    setFlat(traits.flat);
    setFocusPolicy(traits.focusable ? Qt::StrongFocus : Qt::NoFocus);
    setAutoDefault(false);
    setCursor(Qt::PointingHandCursor);
    // The control the click took the focus from, to give it back when nothing else took it.
    auto gaveFocus = std::make_shared<QPointer<QWidget>>();
    // Connected before any screen's handler, so it runs first.
    connect(this, &QAbstractButton::clicked, this, [this, gaveFocus] {
        // Remembered before TakeFocusFromFocused runs, since afterwards the focus may be nowhere.
        if (m_traits.takeFocusFirst) {
            *gaveFocus = QApplication::focusWidget();
            TakeFocusFromFocused(this);
        }
        // 0 stands for no modal result. A modal dialog is told to close before the screen's
        // handlers run.
        if (m_modalResult != 0) {
            if (auto *dlg = qobject_cast<QDialog *>(window()); dlg && dlg->isModal())
                dlg->done(m_modalResult);
            else
                window()->setProperty("ModalResult", m_modalResult);
        }
    });
    // After the screen's handlers: the N52 buttons hand the focus on.
    connect(
        this, &QAbstractButton::clicked, this,
        [this, gaveFocus] {
            if (m_traits.takeFocusAfterClick)
                TakeFocusFromFocused(this);
            // Kinds with popupInsteadOfClick show the menu in place of a click, so only the others
            // open it here.
            if (!m_traits.popupInsteadOfClick && m_popup)
                showPopup();
            // The focus control goes first; once it holds the focus, the step below has nothing to
            // give back.
            if (m_focusControl && m_focusControl->isEnabled() && m_focusControl->isVisible())
                m_focusControl->setFocus(Qt::OtherFocusReason);
            // The control wrote what it held; with the focus nowhere it takes it back, so
            // that the window's keys keep working (a screen in the main window's area answers
            // its keys only while the focus is inside it).
            const QPointer<QWidget> had = std::exchange(*gaveFocus, nullptr);
            if (had && !QApplication::focusWidget() && had->isVisible() && had->isEnabled()
                && had->focusPolicy() != Qt::NoFocus)
                had->setFocus(Qt::OtherFocusReason);
        },
        Qt::QueuedConnection);
    // The hot key is still empty here, so only hookAlways kinds register now; the others do so
    // from setHotKey.
    hookForm();
}

BiButton::~BiButton()
{
    // The key handler holds this button's address and must not outlive it.
    norvane::ui::removeFormKeyHandlers(this);
}

// Registers one key handler for the button. The handler reads m_hotKey at each key press, so a
// later setHotKey takes effect without registering again.
void BiButton::hookForm()
{
    if (!m_traits.hotKeyHook || isHooked())
        return;
    if (!m_traits.hookAlways && m_hotKey.isEmpty())
        return;
    m_hookedWindow = this;
    norvane::ui::addFormKeyHandler(this, [this](QKeyEvent *e) {
        if (!isEnabled() || !matchesHotKey(e))
            return false;
        // The click takes the focus from the focused control so it writes what it holds; a key
        // leaves the focus where it was (with the control, or the grid whose cell editor closed),
        // so the next key acts in the same place.
        QList<QPointer<QWidget>> focusChain;
        // Collects the focused widget and its parents up to, but not including, the window. They
        // are held as QPointers because the action may delete them; the innermost one still usable
        // gets the focus back.
        for (QWidget *w = QApplication::focusWidget(); w && !w->isWindow(); w = w->parentWidget())
            focusChain << w;
        act();
        // Focus that stayed, or that the action moved elsewhere, is left alone.
        if (QApplication::focusWidget())
            return true;
        for (const QPointer<QWidget> &w : focusChain) {
            if (w && w->isVisible() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus) {
                w->setFocus();
                break;
            }
        }
        return true;
    });
}

bool BiButton::matchesHotKey(const QKeyEvent *event) const
{
    if (m_hotKey.isEmpty() || event->key() == 0 || event->key() == Qt::Key_unknown)
        return false;
    const QKeyCombination pressed = norvane::ui::keyCombination(event);
    if (pressed == m_hotKey[0])
        return true;
    // A sign that the main keys give only with Shift ("+", "*") answers its key without Shift
    // as the numeric pad's does; letters and digits keep Shift apart.
    const int key = pressed.key();
    const bool sign = key > Qt::Key_Space && key <= Qt::Key_AsciiTilde
                      && !(key >= Qt::Key_0 && key <= Qt::Key_9)
                      && !(key >= Qt::Key_A && key <= Qt::Key_Z);
    // With the hot key +, Shift and + from the main keys match once Shift is dropped, while
    // Shift+A does not match a plain A.
    return sign && (pressed.keyboardModifiers() & Qt::ShiftModifier)
           && QKeyCombination(pressed.keyboardModifiers() & ~Qt::ShiftModifier, pressed.key())
                  == m_hotKey[0];
}

// Carries out a hot key, with the modal result ahead of the popup and the popup ahead of the
// click. On the first two paths clicked is not emitted, so handlers connected to it do not run.
void BiButton::act()
{
    if (m_traits.modalResultOnHotKey && m_modalResult != 0) {
        // A modal form closes with the result; another form only records it.
        if (auto *dlg = qobject_cast<QDialog *>(window());
            dlg && dlg->isModal() && dlg->isVisible())
            dlg->done(m_modalResult);
        else
            window()->setProperty("ModalResult", m_modalResult);
        return;
    }
    // Without a click the constructor's handler does not run, so its focus step is repeated here.
    if (m_traits.popupInsteadOfClick && m_popup) {
        if (m_traits.takeFocusFirst)
            TakeFocusFromFocused(this);
        showPopup();
        return;
    }
    click();
}

void BiButton::showPopup()
{
    if (m_popup)
        PopupUnderControl(this, m_popup);
}

void BiButton::setHintA(const QString &text)
{
    m_texts.hintA = text;
    // The tool tip changes now only if this is the direction in use; otherwise the text is just
    // kept in m_texts.
    if (IsRightToLeft(this))
        setToolTip(text);
}

void BiButton::setHintE(const QString &text)
{
    m_texts.hintE = text;
    if (!IsRightToLeft(this))
        setToolTip(text);
}

void BiButton::setHotKey(const QKeySequence &key)
{
    m_hotKey = key;
    // The key's name stands in for a missing hint. A hint set earlier stays, and one set later for
    // the direction in use replaces the name.
    if (toolTip().trimmed().isEmpty() && !key.isEmpty())
        setToolTip(key.toString(QKeySequence::PortableText));
    hookForm();
}

// Applies the texts of the current direction by one of three rules. N47 keeps the present text
// when the caption is empty, so a button given only setText keeps its sign. N52 changes text and
// font only when both languages have a caption, and leaves the tool tip alone. Skinned leaves the
// font alone.
void BiButton::applyLanguage()
{
    const bool rtl = IsRightToLeft(this);
    switch (m_traits.lang) {
    case LangRule::N47:
        if (!m_texts.caption(rtl).isEmpty()) {
            setText(m_texts.caption(rtl));
            setFont(m_texts.font(rtl));
        }
        setToolTip(m_texts.hint(rtl));
        break;
    case LangRule::N52:
        if (!m_texts.captionA.trimmed().isEmpty() && !m_texts.captionE.trimmed().isEmpty()) {
            setText(m_texts.caption(rtl));
            setFont(m_texts.font(rtl));
        }
        break;
    case LangRule::Skinned:
        if (!m_texts.caption(rtl).trimmed().isEmpty())
            setText(m_texts.caption(rtl));
        setToolTip(m_texts.hint(rtl));
        break;
    }
}

bool BiButton::event(QEvent *e)
{
    return QPushButton::event(e);
}

void BiButton::changeEvent(QEvent *e)
{
    if (e->type() == QEvent::LayoutDirectionChange) {
        applyLanguage();
        // The stored layout itself is turned, so a second change of direction brings GlyphLeft
        // back to GlyphLeft.
        if (m_traits.swapGlyphOnDirection)
            setGlyphLayout(SwapSides(m_glyph));
    }
    QPushButton::changeEvent(e);
}

void BiButton::setGlyphLayout(GlyphLayout layout)
{
    m_glyph = layout;
    update();
}

void BiButton::setMargin(int margin)
{
    // -1 asks for centring, so lower values are ignored and the old margin stays.
    if (margin < -1)
        return;
    m_margin = margin;
    update();
}

void BiButton::setSpacing(int spacing)
{
    m_spacing = spacing;
    update();
}

BiButton::GlyphLayout BiButton::shownGlyphLayout() const
{
    // The platform's buttons lay a right-to-left glyph out mirrored; a button that swaps its
    // Layout on a change of direction has done that already.
    if (m_traits.swapGlyphOnDirection || !IsRightToLeft(this))
        return m_glyph;
    return SwapSides(m_glyph);
}

GlyphPlacement BiButton::glyphPlacement() const
{
    QStyleOptionButton opt;
    initStyleOption(&opt);
    QRect client = style()->subElementRect(QStyle::SE_PushButtonContents, &opt, this);
    // A pressed or checked button shifts its contents by the style's offset; moving client moves
    // glyph and caption together.
    if (opt.state & (QStyle::State_Sunken | QStyle::State_On))
        client.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &opt, this),
                         style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &opt, this));
    // An empty size tells PlaceGlyphAndCaption that there is no glyph, which also drops the
    // spacing.
    const QSize glyph = icon().isNull() ? QSize() : icon().actualSize(iconSize());
    QSize caption;
    // Measured with the mnemonic flag, as it is drawn, so the & of a caption takes no width.
    if (!text().isEmpty())
        caption = fontMetrics()
                      .boundingRect(QRect(0, 0, client.width(), 0), Qt::TextShowMnemonic, text())
                      .size();
    return PlaceGlyphAndCaption(client, glyph, caption, shownGlyphLayout(), m_margin, m_spacing);
}

void BiButton::paintEvent(QPaintEvent *e)
{
    // Without an icon the style draws the whole button. With one, the style gives only the bevel
    // and the focus frame, because glyph and caption have to follow the margin, the spacing and
    // the layout.
    if (icon().isNull()) {
        QPushButton::paintEvent(e);
        return;
    }
    QStylePainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    p.drawControl(QStyle::CE_PushButtonBevel, opt);
    const GlyphPlacement place = glyphPlacement();
    icon().paint(&p, place.glyph, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled,
                 isChecked() ? QIcon::On : QIcon::Off);
    if (!place.caption.isEmpty()) {
        DrawStyledText(p, place.caption, Qt::AlignCenter | Qt::TextShowMnemonic, text(),
                       palette().color(QPalette::ButtonText), isEnabled(), TxNormal, QColor(), 0);
    }
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &opt, this);
        p.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

void BiButton::mouseReleaseEvent(QMouseEvent *e)
{
    // The menu replaces the click: the button is raised by hand and the base class does not see
    // the release, so clicked is not emitted. A release outside the button, or of another mouse
    // button, goes to the base class.
    if (m_traits.popupInsteadOfClick && m_popup && e->button() == Qt::LeftButton && isDown()
        && hitButton(e->position().toPoint())) {
        setDown(false);
        e->accept();
        if (m_traits.takeFocusFirst)
            TakeFocusFromFocused(this);
        showPopup();
        return;
    }
    QPushButton::mouseReleaseEvent(e);
}

void BiButton::keyReleaseEvent(QKeyEvent *e)
{
    // Space works the same way. A held key sends repeated releases, and these do not open the
    // menu.
    if (m_traits.popupInsteadOfClick && m_popup && e->key() == Qt::Key_Space && isDown()
        && !e->isAutoRepeat()) {
        setDown(false);
        e->accept();
        showPopup();
        return;
    }
    QPushButton::keyReleaseEvent(e);
}

// Gives the corner on the control's last pixel row in screen coordinates: a control at (200, 50)
// of 100 x 25 gives (200, 74), or (299, 74) from right to left.
QPoint PopupUnderControlPos(const QWidget *control)
{
    const QPoint anchor = control->mapToGlobal(QPoint(0, 0));
    const bool rtl = IsRightToLeft(control);
    return QPoint(rtl ? anchor.x() + control->width() - 1 : anchor.x(),
                  anchor.y() + control->height() - 1);
}

void PopupUnderControl(QWidget *control, QMenu *menu)
{
    if (!control || !menu)
        return;
    menu->setLayoutDirection(control->layoutDirection());
    // With the anchor at x = 299 and a menu 150 wide, a right-to-left menu starts at 299 - 149 =
    // 150, so both right edges meet.
    QPoint pos = PopupUnderControlPos(control);
    // A right-to-left menu opens to the left of its anchor: its right edge under the control's.
    if (IsRightToLeft(control))
        pos.rx() -= menu->sizeHint().width() - 1;
    menu->popup(pos);
}

// ---------------------------------------------------------------------------------------------

namespace {
BiButton::Traits IconTraits()
{
    BiButton::Traits t;
    t.flat = true;
    t.focusable = false;
    return t;
}
// These buttons do not take the focus, so a click alone would leave an edit holding its unwritten
// text; takeFocusFirst makes it let go first. hookAlways registers the key handler before a hot
// key is set.
BiButton::Traits SpeedTraits()
{
    BiButton::Traits t;
    t.focusable = false;
    t.takeFocusFirst = true;
    t.hookAlways = true;
    return t;
}
} // namespace

Tk47IconButton::Tk47IconButton(QWidget *parent) : BiButton(IconTraits(), parent)
{
    resize(22, 23);
    // Replaces the pointing hand set by the base constructor.
    setCursor(Qt::ArrowCursor);
}

void Tk47IconButton::setIconEnabled(const QIcon &icon)
{
    m_enabled = icon;
    updateIcon();
}

void Tk47IconButton::setIconDisabled(const QIcon &icon)
{
    m_disabled = icon;
    updateIcon();
}

// Builds one icon from the two pictures, size by size. Without a disabled picture the enabled one
// is entered for that state too, so Qt does not make a greyed one.
void Tk47IconButton::updateIcon()
{
    QIcon icon;
    for (const QSize &s : m_enabled.availableSizes())
        icon.addPixmap(m_enabled.pixmap(s), QIcon::Normal);
    const QIcon &off = m_disabled.isNull() ? m_enabled : m_disabled;
    for (const QSize &s : off.availableSizes())
        icon.addPixmap(off.pixmap(s), QIcon::Disabled);
    // The icon is drawn at the size of its picture.
    setIconSize(m_enabled.availableSizes().value(0, iconSize()));
    setIcon(icon);
}

Tk47SpeedButton::Tk47SpeedButton(QWidget *parent) : BiButton(SpeedTraits(), parent)
{}

// The hot key of such a button returns its modal result directly, and its stored glyph side
// changes with the direction.
BiButton::Traits Tk47BitBtn::DefaultTraits()
{
    BiButton::Traits t;
    t.modalResultOnHotKey = true;
    t.swapGlyphOnDirection = true;
    return t;
}

Tk47BitBtn::Tk47BitBtn(QWidget *parent) : BiButton(DefaultTraits(), parent)
{}

} // namespace n47

#include "moc_Tk47Buttons.cpp"
