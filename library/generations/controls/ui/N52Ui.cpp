/*
 * Simulates typing into the focused widget and wraps speech and message boxes for two units, n52
 * and n83, which share the helpers here but keep separate speech switches, told apart by prompt
 * style. SendKeys parses a key string from left to right and drives a KeySender, which holds the
 * modifier and group state for that one call and turns each stroke into Qt key events. Parse
 * problems go through DisplayMessage. The n83 boxes fill a prompt request and pass it to the
 * shared prompt after installing the widget prompts. Nearly everything works on widgets and so
 * belongs on the GUI thread; the logging switch alone is atomic.
 */
#include "N52Ui.h"

#include "library/components/core/Exceptions.h"
#include "library/components/core/Log.h"
#include "library/components/core/ProgramPaths.h"
#include "library/components/widgets/N47Boxes.h"
#include "library/generations/controls/base/KeyNames.h"
#include "library/generations/controls/base/N52Base.h"
#include "platform/core/Clock.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Speech.h"

#include <QApplication>
#include <QDate>
#include <QKeyEvent>
#include <QLocale>
#include <QWidget>

#include <atomic>

namespace {

// Starts the shared voice for one unit; the unit's boxes speak from then on.
bool StartSpeech(n47::PromptStyle style, void (*showError)(const QString &))
{
    // The style's own switch is tested, so a second call returns at once and starting speech for
    // N52 leaves the N83 boxes silent.
    if (n47::BoxSpeech(style))
        return true;
    // The switch is set only after the voice has started. On failure it stays off, so a later call
    // tries again.
    QString error;
    if (!norvane::ui::Speech::enable(&error)) {
        showError(QStringLiteral("EnableTextToSpeech: ") + error);
        return false;
    }
    n47::SetBoxSpeech(style, true);
    return true;
}

// Delivers simulated key strokes to the focused widget.
class KeySender
{
public:
    explicit KeySender(bool wait) : m_wait(wait) {}

    void modifierDown(Qt::Key key, bool &held)
    {
        // The flag is set before the event goes out, so the press already carries its own
        // modifier; release() clears it first, so the key-up no longer does.
        held = true;
        send(QEvent::KeyPress, key, QString());
    }

    void stroke(int key, const QString &text, Qt::KeyboardModifiers extra = {})
    {
        send(QEvent::KeyPress, key, text, extra);
        send(QEvent::KeyRelease, key, text, extra);
    }

    // A character as the keyboard types it: letters by their key, Shift for capitals.
    void typeChar(QChar c)
    {
        // Capitals and the symbols listed below need Shift. For "A" with no Shift held, the widget
        // receives Shift down, A down, A up, Shift up.
        const bool upper = c.isLetter() && c.isUpper();
        static const QString shifted = QStringLiteral("~!@#$%^&*()_+{}|:\"<>?");
        const bool needShift = upper || shifted.contains(c);
        QChar shown = c;
        // Under a held Shift only letters change: "+a" delivers "A", while "+5" still delivers
        // "5".
        if (m_shift && c.isLetter())
            shown = c.toUpper();
        // Qt's letter key codes equal the capital's character code, so "a" and "A" both give
        // Qt::Key_A and differ only in text and modifier.
        const int key = c.isLetter() ? c.toUpper().unicode() : c.unicode();
        // With Ctrl or Alt held the event carries no text, so "^c" arrives as a shortcut and not
        // as a typed letter.
        const bool plainText = !m_ctrl && !m_alt;
        if (needShift && !m_shift)
            send(QEvent::KeyPress, Qt::Key_Shift, QString(), Qt::ShiftModifier);
        stroke(key, plainText ? QString(shown) : QString(),
               needShift ? Qt::ShiftModifier : Qt::NoModifier);
        if (needShift && !m_shift)
            send(QEvent::KeyRelease, Qt::Key_Shift, QString());
    }

    // Held keys go up, except inside a group.
    void release(bool force = false)
    {
        // In "+(ab)" the group keeps Shift down for both letters and gives "AB"; in "+ab" Shift
        // goes up after the first and gives "Ab".
        if (m_group && !force)
            return;
        if (m_shift) {
            m_shift = false;
            send(QEvent::KeyRelease, Qt::Key_Shift, QString());
        }
        if (m_ctrl) {
            m_ctrl = false;
            send(QEvent::KeyRelease, Qt::Key_Control, QString());
        }
        if (m_alt) {
            m_alt = false;
            send(QEvent::KeyRelease, Qt::Key_Alt, QString());
        }
    }

    bool m_shift = false, m_ctrl = false, m_alt = false, m_group = false;

private:
    Qt::KeyboardModifiers modifiers() const
    {
        Qt::KeyboardModifiers m;
        if (m_shift)
            m |= Qt::ShiftModifier;
        if (m_ctrl)
            m |= Qt::ControlModifier;
        if (m_alt)
            m |= Qt::AltModifier;
        return m;
    }

    void send(QEvent::Type type, int key, const QString &text, Qt::KeyboardModifiers extra = {})
    {
        // The target is looked up for each event, so with waiting on, a key that moves the focus
        // sends the following keys to the new widget.
        QWidget *target = QApplication::focusWidget();
        if (!target)
            target = QApplication::activeWindow();
        if (!target)
            return;
        const Qt::KeyboardModifiers mods = modifiers() | extra;
        if (m_wait) {
            // sendEvent does not take ownership, so the event can live on the stack. Pending
            // events then run before the next key, letting focus changes take effect.
            QKeyEvent e(type, key, mods, text);
            QCoreApplication::sendEvent(target, &e);
            QCoreApplication::processEvents();
        } else {
            // The queue owns and deletes a posted event, so it must come from the heap. The target
            // is fixed now, at posting, not when the event is delivered.
            QCoreApplication::postEvent(target, new QKeyEvent(type, key, mods, text));
        }
    }

    bool m_wait;
};

// Gives the control character a real keyboard event carries for these keys; others, such as the
// arrows, carry no text.
QString NamedKeyText(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Return:
        return QStringLiteral("\r");
    case Qt::Key_Tab:
        return QStringLiteral("\t");
    case Qt::Key_Backspace:
        return QStringLiteral("\b");
    case Qt::Key_Escape:
        return QStringLiteral("\x1b");
    default:
        return QString();
    }
}

} // namespace

namespace n52 {

void EnableTextToSpeech()
{
    StartSpeech(n47::PromptStyle::N52, [](const QString &t) { n52::ShowError(t); });
}

bool SpeechEnabled()
{
    return n47::BoxSpeech(n47::PromptStyle::N52);
}

void Speak(const QString &text)
{
    // Starting the voice may fail, hence the second test: the text is then dropped, and the next
    // call tries again and shows the error box again.
    if (!SpeechEnabled())
        EnableTextToSpeech();
    if (SpeechEnabled())
        norvane::ui::Speech::speak(text);
}

void DisplayMessage(const QString &text)
{
    norvane::ui::PromptRequest r;
    r.kind = norvane::ui::PromptKind::Plain;
    r.caption = QStringLiteral("SendKeys");
    r.text = text;
    r.origin = QStringLiteral("N52.DisplayMessage");
    norvane::ui::ask(r);
}

bool SendKeys(const QString &keys, bool wait)
{
    if (keys.isEmpty())
        return false;
    KeySender k(wait);
    const int n = int(keys.size());
    int i = 0;
    while (i < n) {
        const QChar c = keys.at(i);
        if (c == QLatin1Char('+')) {
            k.modifierDown(Qt::Key_Shift, k.m_shift);
            ++i;
        } else if (c == QLatin1Char('^')) {
            k.modifierDown(Qt::Key_Control, k.m_ctrl);
            ++i;
        } else if (c == QLatin1Char('%')) {
            k.modifierDown(Qt::Key_Alt, k.m_alt);
            ++i;
        } else if (c == QLatin1Char('(')) {
            k.m_group = true;
            ++i;
        } else if (c == QLatin1Char(')')) {
            // The group must end before release(), which does nothing while a group is open.
            k.m_group = false;
            k.release();
            ++i;
        } else if (c == QLatin1Char('~')) {
            k.stroke(Qt::Key_Return, QStringLiteral("\r"));
            k.release();
            ++i;
        } else if (c == QLatin1Char('{')) {
            if (i + 1 < n && keys.at(i + 1) == QLatin1Char('{')) {
                k.typeChar(QLatin1Char('{'));
                k.release();
                i += 3;
                continue;
            }
            const int close = int(keys.indexOf(QLatin1Char('}'), i + 1));
            if (close < 0) {
                DisplayMessage(QStringLiteral("No Close"));
                // Forced, so that modifiers held by an open group also go up before the early
                // return.
                k.release(true);
                return false;
            }
            if (close + 1 < n && keys.at(close + 1) == QLatin1Char('}')) {
                // "}}" right after a closing brace types the brace; the named key is dropped.
                k.typeChar(QLatin1Char('}'));
                k.release();
                i = close + 2;
                continue;
            }
            // The cut to 20 characters happens before the count is split off, so name, blank and
            // count share that length.
            QString name = keys.mid(i + 1, close - i - 1).toUpper().left(20);
            int count = 1;
            const int blank = int(name.indexOf(QLatin1Char(' ')));
            if (blank >= 0) {
                bool ok = false;
                // "{DOWN 3}" gives the name "DOWN" and count 3, hence three strokes. A count of
                // zero or less sends none, and text that is not an integer raises an exception.
                count = name.mid(blank + 1).trimmed().toInt(&ok);
                if (!ok)
                    throw n47::Exception(QStringLiteral("'%1' is not a valid integer value")
                                             .arg(name.mid(blank + 1)));
                name = name.left(blank);
            }
            const int vk = KeyNameToVirtualKey(name);
            // An unknown name is reported and skipped; the remaining keys are still sent and the
            // result is still true.
            if (vk == 0) {
                DisplayMessage(QStringLiteral("Invalid Key Name"));
            } else if (vk != 144) {
                // NumLock has no key events of its own here: the keyboard state is the desktop's.
                const int key = VirtualKeyToQtKey(vk);
                for (int r = 0; r < count; ++r)
                    k.stroke(key, NamedKeyText(key));
            }
            k.release();
            i = close + 1;
        } else {
            k.typeChar(c);
            k.release();
            ++i;
        }
    }
    // Covers a trailing modifier and a "(" that was never closed, so no modifier stays down after
    // the call.
    k.release(true);
    return true;
}

} // namespace n52

namespace n83 {

namespace {
// Process-wide switch, atomic: any thread may read or set it.
std::atomic<bool> g_logging{false};

void Box(n47::PromptKind kind, const QString &text, bool yesDefault, bool appendSure,
         QObject *control)
{
    n47::InstallWidgetPrompts();
    n47::PromptRequest r;
    r.kind = kind;
    r.text = text;
    r.defaultYes = yesDefault;
    r.appendAreYouSure = appendSure;
    r.style = n47::PromptStyle::N83;
    r.control = control;
    n47::Prompt(r);
}
} // namespace

bool Logging()
{
    return g_logging.load();
}

void SetLogging(bool on)
{
    g_logging.store(on);
}

bool HasArabicChars(const QString &text)
{
    return n52::HasArabicChars(text);
}

void ShowError(const QString &text, QObject *control)
{
    if (Logging())
        n47::AppendLogLine(n47::LogFilename(),
                           QStringLiteral("Error (")
                               + QLocale().toString(norvane::clock::today(), QLocale::ShortFormat)
                               + QStringLiteral("): ") + text);
    Box(n47::PromptKind::Error, text, false, false, nullptr);
    // The focus is set after the box call, and only on a widget that is visible and enabled;
    // otherwise a second error box says why not.
    if (control && control->isWidgetType()) {
        auto *w = static_cast<QWidget *>(control);
        if (!w->isVisible() || !w->isEnabled())
            Box(n47::PromptKind::Error,
                QStringLiteral("Cannot focus a disabled or invisible window"), false, false,
                nullptr);
        else
            w->setFocus(Qt::OtherFocusReason);
    }
}

void RaiseError(const QString &text)
{
    if (Logging())
        n47::AppendLogLine(n47::LogFilename(),
                           QStringLiteral("Exception (")
                               + QLocale().toString(norvane::clock::today(), QLocale::ShortFormat)
                               + QStringLiteral("): ") + text);
    throw n47::Exception(text);
}

bool Sure(const QString &text, bool yesDefault)
{
    n47::InstallWidgetPrompts();
    n47::PromptRequest r;
    r.kind = n47::PromptKind::Question;
    r.text = text;
    r.defaultYes = yesDefault;
    r.appendAreYouSure = true;
    r.style = n47::PromptStyle::N83;
    return n47::Prompt(r);
}

bool SelectYes(const QString &text, bool yesDefault)
{
    n47::InstallWidgetPrompts();
    n47::PromptRequest r;
    r.kind = n47::PromptKind::Question;
    r.text = text;
    r.defaultYes = yesDefault;
    r.style = n47::PromptStyle::N83;
    return n47::Prompt(r);
}

void EnableTextToSpeech()
{
    // ShowError takes a second parameter, and a default argument is not part of a function
    // pointer's type, so the lambda adapts it to the one-argument callback.
    StartSpeech(n47::PromptStyle::N83, [](const QString &t) { n83::ShowError(t); });
}

bool SpeechEnabled()
{
    return n47::BoxSpeech(n47::PromptStyle::N83);
}

void Speak(const QString &text)
{
    if (!SpeechEnabled())
        EnableTextToSpeech();
    if (SpeechEnabled())
        norvane::ui::Speech::speak(text);
}

bool FormLoaded(const QString &name)
{
    // Hidden top-level windows are in this list too, so a form counts as loaded before it is shown
    // and after it is hidden.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace n83
