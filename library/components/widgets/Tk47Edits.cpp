/*
 * Implements a line edit with typed values, variants of it with an inner button and for times, and
 * an editable combo box that completes items. Key presses are filtered first: arrows and Enter
 * move the focus, and refused characters beep. Leaving for another control runs the exit step,
 * which checks the text and emits exited; switching windows or opening a popup does not count as
 * leaving. The combo box pairs shown items with values by position, and passes the keys of its
 * open list back to its own key handling.
 */
#include "Tk47Edits.h"

#include "N47Boxes.h"
#include "Tk47Buttons.h"

#include "library/components/core/BiDi.h"
#include "platform/ui/Theme.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QRegularExpression>

namespace n47 {

namespace {

// Tests Shift, Ctrl and Alt only, so arrows of the numeric keypad, which carry their own modifier,
// still count as plain.
bool NoModifiers(const QKeyEvent *e)
{
    return !(e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
}

bool IsEnterKey(const QKeyEvent *e)
{
    return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
}

// The focus left for another control of the form (not a box, menu or another window).
bool IsExitReason(Qt::FocusReason r)
{
    return r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason
           && r != Qt::MenuBarFocusReason;
}

// A typed character that is not a control character and carries no Ctrl or Alt.
bool TypedChar(const QKeyEvent *e, QChar &c)
{
    if (e->text().isEmpty() || (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    c = e->text().at(0);
    return c.unicode() >= 0x20 && c.unicode() != 0x7F;
}

void ApplyFixedWidth(QWidget *w, int step)
{
    const int width = FixedSizeWidth(step);
    if (width > 0) {
        w->setFixedWidth(width);
    } else {
        // setFixedWidth sets both the minimum and the maximum, so both must be opened again when a
        // step gives way to free width.
        w->setMinimumWidth(0);
        w->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    w->setFixedHeight(kFixedEditHeight);
}

} // namespace

// Step 1 gives 101, step 2 gives 205 and step 6 gives 621; a step outside 1 to 6 gives 0, which
// ApplyFixedWidth takes as free width.
int FixedSizeWidth(int step)
{
    return step >= 1 && step <= 6 ? 101 + 104 * (step - 1) : 0;
}

// ---------------------------------------------------------------------------------------------
// Tk47Edit

Tk47Edit::Tk47Edit(QWidget *parent) : QLineEdit(parent)
{
    setFont(VclFont(QStringLiteral("Microsoft Sans Serif"), 8));
    setTextMargins(1, 0, 1, 0);
    ApplyFixedWidth(this, m_fixedSize);
    applyColor();
}

void Tk47Edit::setFixedSizeStep(int step)
{
    m_fixedSize = step;
    ApplyFixedWidth(this, step);
    update();
}

void Tk47Edit::setColorEnabled(quint32 c)
{
    m_colorEnabled = c;
    applyColor();
}

void Tk47Edit::setColorDisabled(quint32 c)
{
    m_colorDisabled = c;
    applyColor();
}

void Tk47Edit::applyColor()
{
    QPalette pal = palette();
    const QColor c = ToQColor(isEnabled() ? m_colorEnabled : m_colorDisabled);
    // The colour is already chosen by isEnabled, so all three groups get the same one; changeEvent
    // runs this again when the enabled state changes.
    pal.setColor(QPalette::Active, QPalette::Base, c);
    pal.setColor(QPalette::Inactive, QPalette::Base, c);
    pal.setColor(QPalette::Disabled, QPalette::Base, c);
    setPalette(pal);
}

void Tk47Edit::changeEvent(QEvent *e)
{
    if (e->type() == QEvent::EnabledChange)
        applyColor();
    // Text sits at the edit's leading edge whatever it holds (digits in an Arabic form too).
    if (e->type() == QEvent::LayoutDirectionChange)
        setAlignment(Qt::AlignAbsolute | Qt::AlignVCenter
                     | (IsRightToLeft(this) ? Qt::AlignRight : Qt::AlignLeft));
    QLineEdit::changeEvent(e);
}

// Reads by the default locale, so group separators are accepted: 1,234 gives 1234 in an English
// locale. Empty or unreadable text gives 0, which can't be told from a typed 0.
int Tk47Edit::AsInteger() const
{
    bool ok = false;
    const int v = QLocale().toInt(text().trimmed(), &ok);
    return ok ? v : 0;
}

double Tk47Edit::AsFloat() const
{
    bool ok = false;
    const double v = QLocale().toDouble(text().trimmed(), &ok);
    return ok ? v : 0.0;
}

QDate Tk47Edit::AsDate() const
{
    const QString t = text().trimmed();
    return t.isEmpty() ? QDate() : QLocale().toDate(t, QLocale::ShortFormat);
}

QDateTime Tk47Edit::AsDateTime() const
{
    const QString t = text().trimmed();
    return t.isEmpty() ? QDateTime() : QLocale().toDateTime(t, QLocale::ShortFormat);
}

void Tk47Edit::SetAsInteger(int v)
{
    setText(QString::number(v));
}

void Tk47Edit::SetAsFloat(double v)
{
    // Fifteen significant digits keep a value such as 0.1 from showing its binary remainder.
    setText(QLocale().toString(v, 'g', 15));
}

void Tk47Edit::SetAsDate(const QDate &d)
{
    setText(d.isValid() ? QLocale().toString(d, QLocale::ShortFormat) : QString());
}

void Tk47Edit::SetAsDateTime(const QDateTime &d)
{
    setText(d.isValid() ? QLocale().toString(d, QLocale::ShortFormat) : QString());
}

// Filters typed characters only; text that is pasted or set by code does not pass through here,
// which is why DoExit parses the whole text again.
bool Tk47Edit::AcceptsChar(QChar c) const
{
    // The tests look at the whole text, not at the selection.
    switch (m_dataEntry) {
    case DeAnything:
        return true;
    case DeInteger:
        // isDigit also accepts digits of other scripts; the limit of 128 leaves 0 to 9. A minus is
        // taken only as the first character of an empty edit.
        return c.isDigit() && c.unicode() < 128 ? true
                                                : (c == QLatin1Char('-') && text().isEmpty());
    case DeFloat:
        if (c.unicode() >= '0' && c.unicode() <= '9')
            return true;
        if (c == QLatin1Char('-'))
            return text().isEmpty();
        if (c == QLatin1Char('.'))
            return !text().contains(QLatin1Char('.'));
        return false;
    }
    return true;
}

void Tk47Edit::keyPressEvent(QKeyEvent *e)
{
    if ((e->key() == Qt::Key_Up || e->key() == Qt::Key_Down) && NoModifiers(e)) {
        FocusNextControl(this, e->key() == Qt::Key_Down);
        e->accept();
        return;
    }
    if (IsEnterKey(e)) {
        // Enter is accepted even when the focus does not move, so it does not go on to the parent,
        // where a dialog would press its default button.
        if (window()->isVisible())
            FocusNextControl(this, true);
        e->accept();
        return;
    }
    QChar c;
    // Backspace and Ctrl shortcuts are not typed characters for TypedChar, so they skip the filter
    // and reach QLineEdit.
    if (TypedChar(e, c) && !AcceptsChar(c)) {
        ErrorBeep();
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void Tk47Edit::focusInEvent(QFocusEvent *e)
{
    QLineEdit::focusInEvent(e);
}

void Tk47Edit::focusOutEvent(QFocusEvent *e)
{
    QLineEdit::focusOutEvent(e);
    if (IsExitReason(e->reason()))
        DoExit();
}

// Empty text passes in every mode. A bad number shows the error and takes the focus back, yet
// exited still follows, so a handler can't take the signal as proof of a valid number.
void Tk47Edit::DoExit()
{
    const QString t = text().trimmed();
    if (!t.isEmpty() && m_dataEntry != DeAnything) {
        bool ok = false;
        if (m_dataEntry == DeInteger)
            t.toLongLong(&ok);
        else
            QLocale().toDouble(t, &ok);
        if (!ok) {
            ShowError(
                BiStr(QStringLiteral("الرقم غير صحيح."), QStringLiteral("Incorrect number.")));
            setFocus(Qt::OtherFocusReason);
        }
    }
    emit exited();
}

// ---------------------------------------------------------------------------------------------
// Tk47EditButton

namespace {
BiButton::Traits InnerButtonTraits()
{
    BiButton::Traits t = Tk47BitBtn::DefaultTraits();
    // The button must not take the focus on a click, or the edit would run its exit step each
    // time.
    t.focusable = false;
    t.hotKeyHook = false;
    t.swapGlyphOnDirection = false;
    return t;
}
} // namespace

Tk47EditButton::Tk47EditButton(QWidget *parent)
    : Tk47Edit(parent), m_button(new BiButton(InnerButtonTraits(), this))
{
    // The edit places its button itself.
    setProperty("n47NoFlip", true);
    m_button->setText(QStringLiteral("..."));
    QFont f = m_button->font();
    f.setBold(true);
    m_button->setFont(f);
    // A child widget without a cursor of its own would show the edit's text cursor.
    m_button->setCursor(Qt::ArrowCursor);
    connect(m_button, &QAbstractButton::clicked, this, &Tk47EditButton::ButtonClick);
    placeButton();
}

QKeySequence Tk47EditButton::hotKey() const
{
    return m_button->hotKey();
}

void Tk47EditButton::setHotKey(const QKeySequence &key)
{
    m_button->setHotKey(key);
}

void Tk47EditButton::ButtonClick()
{
    if (!isEnabled())
        return;
    emit buttonClicked();
    // Comes after the signal, so the edit has the focus again once a handler has finished, for
    // example after a modal dialog it opened.
    setFocus(Qt::OtherFocusReason);
}

void Tk47EditButton::placeButton()
{
    const int bw = 18;
    const bool rtl = IsRightToLeft(this);
    m_button->setGeometry(rtl ? 0 : width() - bw, 0, bw, height());
    // The button's side gets 18 + 2 pixels so that text does not run under it, the other side 1.
    // At a width of 101 in a left-to-right edit the button starts at 83.
    setTextMargins(rtl ? bw + 2 : 1, 0, rtl ? 1 : bw + 2, 0);
}

void Tk47EditButton::resizeEvent(QResizeEvent *e)
{
    Tk47Edit::resizeEvent(e);
    placeButton();
}

void Tk47EditButton::changeEvent(QEvent *e)
{
    // The base class sets the alignment for the new direction first; then the button and margins
    // change sides.
    Tk47Edit::changeEvent(e);
    if (e->type() == QEvent::LayoutDirectionChange)
        placeButton();
}

// ---------------------------------------------------------------------------------------------
// Tk47TimeEdit

Tk47TimeEdit::Tk47TimeEdit(QWidget *parent) : Tk47Edit(parent)
{}

// Returns hours * 100 + minutes: 14.30 gives 1430, a lone 8 gives 800 and empty text gives 0.
int Tk47TimeEdit::ParseTime(const QString &text)
{
    // Hours are the first token (at "." or ":"), minutes the second; a short hour gets a leading
    // "0" and short minutes a trailing "0", so 8:5 is 08:50.
    static const QRegularExpression sep(QStringLiteral("[.:]"));
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0;
    const QStringList parts = t.split(sep);
    QString hours = parts.value(0).left(2);
    if (hours.size() < 2)
        hours.prepend(QLatin1Char('0'));
    QString minutes = parts.value(1).left(2);
    if (minutes.size() < 2)
        minutes.append(QLatin1Char('0'));
    return hours.toInt() * 100 + minutes.toInt();
}

// Pads to four digits before splitting: 905 becomes 0905 and then 09:05.
QString Tk47TimeEdit::FormatTime(int hhmm)
{
    const QString digits = QStringLiteral("%1").arg(hhmm, 4, 10, QLatin1Char('0'));
    return digits.left(2) + QLatin1Char(':') + digits.mid(2, 2);
}

int Tk47TimeEdit::AsInteger() const
{
    return ParseTime(text());
}

double Tk47TimeEdit::AsFloat() const
{
    return ParseTime(text());
}

// Splits 1430 into 14 and 30 and puts the time on a fixed date, so only the time part has meaning.
// Minutes past 59 make the time invalid and give a null result, while empty text parses as 0 and
// gives midnight.
QDateTime Tk47TimeEdit::AsDateTime() const
{
    const int v = ParseTime(text());
    const QTime t(v / 100, v % 100);
    return t.isValid() ? QDateTime(QDate(1899, 12, 30), t) : QDateTime();
}

void Tk47TimeEdit::SetAsInteger(int v)
{
    // Zero is shown as empty text, which ParseTime reads back as 0, so midnight and no time share
    // one form.
    setText(v == 0 ? QString() : FormatTime(v));
}

void Tk47TimeEdit::SetAsFloat(double v)
{
    SetAsInteger(int(v));
}

void Tk47TimeEdit::SetAsDateTime(const QDateTime &d)
{
    if (!d.isValid()) {
        setText(QString());
        return;
    }
    // Seconds are dropped, and a time of 00:00 clears the edit through SetAsInteger.
    SetAsInteger(d.time().hour() * 100 + d.time().minute());
}

bool Tk47TimeEdit::AcceptsChar(QChar c) const
{
    if (c.unicode() >= '0' && c.unicode() <= '9')
        return true;
    // Each separator is accepted once; the minus sign of the number edits is refused.
    if (c == QLatin1Char('.') || c == QLatin1Char(':'))
        return !text().contains(c);
    return false;
}

void Tk47TimeEdit::keyPressEvent(QKeyEvent *e)
{
    if (IsEnterKey(e)) {
        FocusNextControl(this, true);
        e->accept();
        return;
    }
    Tk47Edit::keyPressEvent(e);
}

void Tk47TimeEdit::DoExit()
{
    // Emitted before the check and the reformatting, so handlers see the text as typed, not yet as
    // hh:mm.
    emit exited();
    if (text().trimmed().isEmpty())
        return;
    const int v = ParseTime(text());
    // 23:59 gives 2359 and passes, 24:00 gives 2400 and is refused. With m_checkTime off the text
    // goes straight to the reformatting.
    if (m_checkTime && (v < 0 || v >= 2360)) {
        // The error box, then the exit ends here: the text stays as typed.
        ShowError(BiStr(QStringLiteral("الوقت غير صحيح."), QStringLiteral("Incorrect time.")),
                  this);
        return;
    }
    setText(FormatTime(v));
}

// ---------------------------------------------------------------------------------------------
// Tk47CustomLookupCombo

Tk47CustomLookupCombo::Tk47CustomLookupCombo(QWidget *parent) : QComboBox(parent)
{
    // Comes first because a combo box has no lineEdit() until it is editable.
    setEditable(true);
    // Keeps Enter from adding the typed text to the list as a new item.
    setInsertPolicy(QComboBox::NoInsert);
    // Typing completes the item in keyPressEvent: a completer stops completing once the open
    // list has taken the focus from the text.
    setCompleter(nullptr);
    setFont(VclFont(QStringLiteral("Microsoft Sans Serif"), 8));
    norvane::ui::setBackground(this, ToQColor(0xF0FFFF));
    if (lineEdit())
        norvane::ui::setBackground(lineEdit(), ToQColor(0xF0FFFF));
    ApplyFixedWidth(this, m_fixedSize);
    connect(this, &QComboBox::editTextChanged, this, &Tk47CustomLookupCombo::changed);
    connect(this, &QComboBox::editTextChanged, this, &Tk47CustomLookupCombo::markShownItem);
    // While the list is open its view receives the keys; eventFilter sends the typing ones back to
    // keyPressEvent.
    view()->installEventFilter(this);
}

void Tk47CustomLookupCombo::setFixedSizeStep(int step)
{
    m_fixedSize = step;
    ApplyFixedWidth(this, step);
}

void Tk47CustomLookupCombo::setItems(const QStringList &items)
{
    // Blocks editTextChanged, and with it changed, while the list is swapped. m_values is left
    // alone, so the new items must match it by position.
    const QSignalBlocker block(this);
    QComboBox::clear();
    addItems(items);
    // Filling an empty combo box selects its first item, so the choice has to be cleared
    // afterwards.
    setCurrentIndex(-1);
    setEditText(QString());
}

void Tk47CustomLookupCombo::setItemsA(const QStringList &items)
{
    m_itemsA = items;
    if (IsRightToLeft(this))
        setItems(items);
}

void Tk47CustomLookupCombo::setItemsE(const QStringList &items)
{
    m_itemsE = items;
    if (!IsRightToLeft(this))
        setItems(items);
}

// Finds the shown text among the items, ignoring case, and returns the value at the same position.
// Text that names no item, or an item without a value, gives an empty string.
QString Tk47CustomLookupCombo::Data() const
{
    if (m_values.isEmpty())
        return QString();
    const QString shown = currentText();
    for (int i = 0; i < count(); ++i) {
        if (itemText(i).compare(shown, Qt::CaseInsensitive) == 0)
            return m_values.value(i);
    }
    return QString();
}

// The reverse of Data: the first value equal but for case selects the item at its position. An
// unknown value, or one with no item at its position, clears both the choice and the text.
void Tk47CustomLookupCombo::SetData(const QString &value)
{
    int index = -1;
    for (int i = 0; i < m_values.size(); ++i) {
        if (m_values.at(i).compare(value, Qt::CaseInsensitive) == 0) {
            index = i;
            break;
        }
    }
    if (index >= 0 && index < count()) {
        setCurrentIndex(index);
        setEditText(itemText(index));
    } else {
        setCurrentIndex(-1);
        setEditText(QString());
    }
}

void Tk47CustomLookupCombo::Clear()
{
    QComboBox::clear();
    // Dropped together with the items, since a value left behind would pair with whatever item
    // later took its position.
    m_values.clear();
}

// Returns to the text that focusInEvent recorded and closes the list; Escape leads here.
void Tk47CustomLookupCombo::Undo()
{
    if (m_textOnEntry.isEmpty()) {
        setCurrentIndex(-1);
        setEditText(QString());
    } else {
        setEditText(m_textOnEntry);
    }
    hidePopup();
}

// Called by Qt while the list is closed and by eventFilter for keys typed into the open list, so
// the cases depend on listOpen.
void Tk47CustomLookupCombo::keyPressEvent(QKeyEvent *e)
{
    const bool listOpen = view() && view()->isVisible();
    switch (e->key()) {
    case Qt::Key_Backspace:
        // Backspace drops the whole choice rather than one character; Delete below clears the text
        // without resetting the current index.
        setCurrentIndex(-1);
        setEditText(QString());
        emit changed();
        e->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The first Enter only closes an open list; the next one moves to the following control.
        if (listOpen)
            hidePopup();
        else
            FocusNextControl(this, true);
        e->accept();
        return;
    case Qt::Key_Escape:
        if (NoModifiers(e)) {
            Undo();
            e->accept();
            return;
        }
        break;
    case Qt::Key_Delete:
        setEditText(QString());
        e->accept();
        return;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // Swallowed on a closed list because QComboBox would otherwise change the current item
        // without showing the list. The arrows leave the control for the same case.
        if (!listOpen) {
            e->accept();
            return;
        }
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (!listOpen && NoModifiers(e)) {
            FocusNextControl(this, e->key() == Qt::Key_Down);
            e->accept();
            return;
        }
        break;
    case Qt::Key_Space:
        if (!listOpen) {
            showPopup();
            e->accept();
            return;
        }
        [[fallthrough]]; // typed into the open list
    default: {
        // Typing opens the list and completes the first item that starts with the text.
        QChar c;
        if (TypedChar(e, c)) {
            if (!listOpen) {
                // Opening the list drops the selection, which the typed character replaces.
                QLineEdit *edit = lineEdit();
                const int start = edit->selectionStart();
                const int length = int(edit->selectedText().size());
                showPopup();
                if (start >= 0)
                    edit->setSelection(start, length);
            }
            // When no item starts with the text, the key goes on to QComboBox and is entered as
            // typed; m_limitToList is applied only when the focus leaves.
            if (completeItem(e->text())) {
                e->accept();
                return;
            }
        }
        break;
    }
    }
    QComboBox::keyPressEvent(e);
}

// With the items Cairo and Casablanca, typing c gives cairo with airo selected; a keeps Cairo, and
// s makes the prefix cas and moves to Casablanca. Returns false, changing nothing, when no item
// fits.
bool Tk47CustomLookupCombo::completeItem(const QString &typed)
{
    // The typed text is what stands before the selection (the completed tail it replaces).
    QLineEdit *edit = lineEdit();
    const int start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    const QString prefix = edit->text().left(start) + typed;
    const int i = findText(prefix, Qt::MatchStartsWith);
    if (i < 0)
        return false;
    setCurrentIndex(i);
    const QString completed = prefix + itemText(i).mid(prefix.size());
    // Must follow setCurrentIndex, which writes the item's own spelling. The typed letters keep
    // their case, which is why Data compares without regard to case.
    setEditText(completed);
    // Selects the completed tail so that the next typed character replaces it and extends the
    // prefix.
    edit->setSelection(int(prefix.size()), int(completed.size() - prefix.size()));
    return true;
}

bool Tk47CustomLookupCombo::eventFilter(QObject *watched, QEvent *e)
{
    const bool key = e->type() == QEvent::KeyPress || e->type() == QEvent::ShortcutOverride;
    if (watched != view() || !key)
        return QComboBox::eventFilter(watched, e);
    // The open list takes the keyboard; what is typed still belongs to the text.
    auto *ke = static_cast<QKeyEvent *>(e);
    QChar c;
    // One keystroke can arrive as ShortcutOverride and then as KeyPress; typing is handled on
    // KeyPress alone, so a character is not entered twice.
    if (e->type() == QEvent::KeyPress
        && (TypedChar(ke, c) || ke->key() == Qt::Key_Backspace || ke->key() == Qt::Key_Delete
            || (ke->key() == Qt::Key_Escape && NoModifiers(ke)))) {
        keyPressEvent(ke);
        // Stops the view from also using the key for its own item search.
        return true;
    }
    // Enter closes the list also when the text names no item (the list takes a marked one).
    if (e->type() == QEvent::ShortcutOverride && IsEnterKey(ke)
        && !view()->currentIndex().isValid()) {
        hidePopup();
        return true;
    }
    return QComboBox::eventFilter(watched, e);
}

void Tk47CustomLookupCombo::markShownItem()
{
    // The open list marks the item the text names, so that Enter takes the typed item.
    if (!view() || !view()->isVisible())
        return;
    const int i = findText(currentText(), Qt::MatchFixedString);
    // An invalid index removes the mark when the text names no item; eventFilter relies on this to
    // let Enter just close the list.
    view()->setCurrentIndex(i >= 0 ? model()->index(i, modelColumn(), rootModelIndex())
                                   : QModelIndex());
}

void Tk47CustomLookupCombo::focusInEvent(QFocusEvent *e)
{
    // Coming back from the own list is no new entry.
    if (e->reason() != Qt::PopupFocusReason)
        m_textOnEntry = currentText();
    QComboBox::focusInEvent(e);
}

void Tk47CustomLookupCombo::focusOutEvent(QFocusEvent *e)
{
    QComboBox::focusOutEvent(e);
    if (!IsExitReason(e->reason()))
        return;
    emit exited();
    // Read after exited, so a text corrected by a handler is the one checked.
    const QString t = currentText();
    // Empty text is allowed even when the list limits the choice; other text must equal an item
    // but for case, or the focus comes back with a beep.
    if (!t.isEmpty() && m_limitToList) {
        for (int i = 0; i < count(); ++i) {
            if (itemText(i).compare(t, Qt::CaseInsensitive) == 0)
                return;
        }
        ErrorBeep();
        setFocus(Qt::OtherFocusReason);
    }
}

void Tk47CustomLookupCombo::changeEvent(QEvent *e)
{
    QComboBox::changeEvent(e);
    if (e->type() == QEvent::LayoutDirectionChange && m_bilingualItems) {
        // The value is read before setItems clears the text, then selects its item in the other
        // language. This works only if both item lists and m_values share one order.
        const QString data = Data();
        setItems(IsRightToLeft(this) ? m_itemsA : m_itemsE);
        SetData(data);
    }
}

} // namespace n47

#include "moc_Tk47Edits.cpp"
