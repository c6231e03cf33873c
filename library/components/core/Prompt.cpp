/*
 * Translates library prompt requests into the prompt service's form and asks them there. The
 * shorthands build a request and pass it to Prompt(), which converts it, lets the installed
 * effects act before and after the box, and reduces the answer to a bool. The effects are the only
 * shared state and are read and replaced under a mutex.
 */
#include "Prompt.h"

#include "BiDi.h"
#include "Exceptions.h"

#include <QMutex>
#include <QMutexLocker>

namespace n47 {

namespace {

QMutex g_effectsMutex;
PromptEffects g_effects;

// One letter from U+0621 to U+064A is enough, so mixed text counts as Arabic; Arabic digits and
// letters beyond that range do not.
bool hasArabicLetter(const QString &text)
{
    for (QChar c : text) {
        if (c.unicode() >= 0x0621 && c.unicode() <= 0x064A)
            return true;
    }
    return false;
}

// The style is left at the request's default, N47.
void presentBox(PromptKind kind, const QString &text, QObject *control)
{
    PromptRequest r;
    r.kind = kind;
    r.text = text;
    r.control = control;
    Prompt(r);
}

} // namespace

// Works in two steps: the style decides caption, direction, origin and any added question, then
// the kind alone decides buttons and default answer. Nothing is shown here, so the result can be
// examined without asking.
norvane::ui::PromptRequest ToUiRequest(const PromptRequest &r)
{
    using norvane::ui::PromptAnswer;
    using norvane::ui::PromptButton;
    norvane::ui::PromptRequest q;
    QString text = r.text;
    bool rtl;
    QString caption;
    // N47 takes its direction from the program's language setting, not from the text: an English
    // message still gets a right-to-left box when IsRightToLeft() is true.
    if (r.style == PromptStyle::N47) {
        rtl = IsRightToLeft();
        switch (r.kind) {
        case PromptKind::Error:
            caption = BiStr(QStringLiteral("خطأ"), QStringLiteral("Error"));
            break;
        case PromptKind::Information:
            caption = BiStr(QStringLiteral("معلومات"), QStringLiteral("Information"));
            break;
        case PromptKind::Question:
            caption = BiStr(QStringLiteral("تنبيه"), QStringLiteral("Alert"));
            break;
        }
        if (r.appendAreYouSure)
            text += QLatin1Char(' ')
                    + BiStr(QStringLiteral("هل أنت متأكد؟"), QStringLiteral("Are you sure?"));
        q.origin =
            r.kind == PromptKind::Question
                ? (r.appendAreYouSure ? QStringLiteral("Sure") : QStringLiteral("SelectYes"))
                : (r.kind == PromptKind::Error ? QStringLiteral("ShowError")
                                               : QStringLiteral("ShowMsg"));
    } else {
        // The older generations choose the language by the text itself.
        rtl = hasArabicLetter(text);
        const QString unit =
            r.style == PromptStyle::N52 ? QStringLiteral("N52.") : QStringLiteral("N83.");
        if (r.kind == PromptKind::Question) {
            caption = rtl ? QStringLiteral(" تنبيه ") : QStringLiteral(" Alert ");
            // Only N83 adds the line here; an N52 question keeps its text unchanged even when
            // appendAreYouSure is set.
            if (r.appendAreYouSure && r.style == PromptStyle::N83)
                text +=
                    rtl ? QStringLiteral("\nهل أنت متأكد ؟") : QStringLiteral("\nAre you sure ?");
            // An N52 question has the origin "N52.Sure" whatever the flag says; N83 has "N83.Sure"
            // with the flag and "N83.SelectYes" without it.
            q.origin = unit
                       + (r.appendAreYouSure || r.style == PromptStyle::N52
                              ? QStringLiteral("Sure")
                              : QStringLiteral("SelectYes"));
        } else {
            caption = rtl ? QStringLiteral(" خطأ ") : QStringLiteral(" Error ");
            q.origin = unit + QStringLiteral("ShowError");
        }
    }
    q.caption = caption;
    q.text = text;
    q.rightToLeft = rtl;
    switch (r.kind) {
    case PromptKind::Error:
        q.kind = norvane::ui::PromptKind::Error;
        q.buttons = PromptButton::Ok;
        q.defaultAnswer = PromptAnswer::Ok;
        break;
    case PromptKind::Information:
        q.kind = norvane::ui::PromptKind::Information;
        q.buttons = PromptButton::Ok;
        q.defaultAnswer = PromptAnswer::Ok;
        break;
    case PromptKind::Question:
        q.kind = norvane::ui::PromptKind::Question;
        q.buttons = PromptButton::Yes | PromptButton::No;
        // The default also serves as the answer when no box can be shown, so a caller guarding a
        // destructive step should leave defaultYes false.
        q.defaultAnswer = r.defaultYes ? PromptAnswer::Yes : PromptAnswer::No;
        break;
    }
    return q;
}

void SetPromptEffects(PromptEffects effects)
{
    QMutexLocker lock(&g_effectsMutex);
    g_effects = std::move(effects);
}

bool Prompt(const PromptRequest &request)
{
    PromptEffects effects;
    {
        // Copied so that the lock is released before the box opens. Holding it would block other
        // threads for as long as the box is up, and would deadlock if an effect itself called
        // Prompt().
        QMutexLocker lock(&g_effectsMutex);
        effects = g_effects;
    }
    norvane::ui::PromptRequest q = ToUiRequest(request);
    // Runs on the converted request just before it is asked, so its changes to q reach the
    // service.
    if (effects.before)
        effects.before(request, q);
    const norvane::ui::PromptAnswer answer = norvane::ui::ask(q);
    if (effects.after)
        effects.after(request);
    // Error and information boxes offer only OK, so for them the result is false and carries no
    // meaning.
    return answer == norvane::ui::PromptAnswer::Yes;
}

void PromptError(const QString &text, QObject *control)
{
    // A refusal that showed its own box ends in the silent abort: its text (or none, the data
    // layer's abort) is no second box.
    if (text.isEmpty() || text.compare(AbortMessage(), Qt::CaseInsensitive) == 0)
        return;
    presentBox(PromptKind::Error, text, control);
}

void PromptInformation(const QString &text, QObject *control)
{
    presentBox(PromptKind::Information, text, control);
}

bool PromptQuestion(const QString &text, bool defaultYes)
{
    PromptRequest r;
    r.kind = PromptKind::Question;
    r.text = text;
    r.defaultYes = defaultYes;
    return Prompt(r);
}

// Calls Prompt() directly rather than PromptError(), so even an empty text or the abort message
// gets a box here.
void PromptErrorAndAbort(const QString &text, PromptStyle style)
{
    PromptRequest r;
    r.kind = PromptKind::Error;
    r.text = text;
    r.style = style;
    Prompt(r);
    // Must leave by an exception, since the function is declared noreturn and callers rely on
    // nothing after it running.
    Abort();
}

} // namespace n47
