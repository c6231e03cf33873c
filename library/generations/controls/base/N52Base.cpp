/*
 * Offers text conversions, a logging switch and message boxes, some of which hand their work to
 * the n47 library. The error path is layered: RaiseError calls ShowError, which writes to the log
 * first when the switch is on, and then aborts.
 */
#include "N52Base.h"

#include "library/components/core/Convert.h"
#include "library/components/core/Exceptions.h"
#include "library/components/core/Log.h"
#include "library/components/core/ProgramPaths.h"
#include "platform/core/Clock.h"
#include "library/components/core/Prompt.h"

#include <QDate>
#include <QLocale>

#include <atomic>

namespace n52 {

namespace {
// Process-wide switch, atomic: any thread may read or set it.
std::atomic<bool> g_logging{false};
} // namespace

QString Base64Encode(const QString &text)
{
    return QString::fromLatin1(text.toUtf8().toBase64());
}

QString Base64Decode(const QString &text)
{
    if (text.isEmpty())
        return QString();
    const auto fail = [] {
        throw n47::Exception(QStringLiteral("Base64: Incorrect string format"));
    };
    // Qt's decoder accepts missing padding, so "QQ" would decode to "A" without this test.
    if (text.size() % 4 != 0)
        fail();
    // Tested before toLatin1, which cannot keep characters above 255.
    for (QChar c : text)
        if (c.unicode() > 127)
            fail();
    const auto decoded =
        QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        fail();
    return QString::fromUtf8(*decoded);
}

bool HasArabicChars(const QString &text)
{
    // The range ends before the vowel marks (from U+064B) and the Arabic-Indic digits (from
    // U+0660), so a text of those alone gives false.
    for (QChar c : text)
        if (c.unicode() >= 0x0621 && c.unicode() <= 0x064A)
            return true;
    return false;
}

bool IsEmpty(const QString &text)
{
    return n47::IsEmpty(text);
}

QString BoolToStr(bool b)
{
    return b ? QStringLiteral("True") : QStringLiteral("False");
}

bool StrToBool(const QString &text)
{
    // The text is not trimmed; "1", "yes" and an empty text give false.
    return text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

bool Logging()
{
    // Relaxed order is enough because the flag guards no other data.
    return g_logging.load(std::memory_order_relaxed);
}

void SetLogging(bool on)
{
    g_logging.store(on, std::memory_order_relaxed);
}

bool LogAdd(const QString &text)
{
    return n47::AppendLogLine(n47::LogFilename(), text);
}

void ShowError(const QString &text)
{
    // Logged before the box is requested; the result is ignored, so a failed write does not keep
    // the box away.
    if (Logging())
        LogAdd(QStringLiteral("Error (")
               + QLocale().toString(norvane::clock::today(), QLocale::ShortFormat)
               + QStringLiteral("): ") + text);
    n47::PromptRequest r;
    r.kind = n47::PromptKind::Error;
    r.text = text;
    r.style = n47::PromptStyle::N52;
    n47::Prompt(r);
}

void RaiseError(const QString &text)
{
    ShowError(text);
    // Abort() must not return, since this function is declared [[noreturn]].
    n47::Abort();
}

bool Sure(const QString &text, bool yesDefault)
{
    n47::PromptRequest r;
    r.kind = n47::PromptKind::Question;
    r.text = text;
    r.defaultYes = yesDefault;
    r.style = n47::PromptStyle::N52;
    return n47::Prompt(r);
}

} // namespace n52
