/*
 * Brings texts and numbers into the forms that messages, name lists and queries need. The routines
 * keep no state of their own: the ones that vary read the setup record and the interface direction
 * at each call, and right-to-left stands for Arabic throughout. The error routine translates its
 * message first and then hands it to the prompt, which ends the current operation.
 */
#include "SharedText.h"
#include "BiErrorText.h"

#include "common/settings/AppSettings.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/Convert.h"
#include "library/components/core/Prompt.h"

#include <cmath>

namespace norvane::shared {

QString PadNumber(int width, qint64 value)
{
    return n47::Int2Str(value, width);
}

bool IsIntegerText(const QString &text)
{
    // The parse alone would also accept "007", "+5" or blanks around the digits; writing the
    // number back and comparing refuses them. A value beyond the range of int fails the parse
    // itself.
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok && QString::number(n) == text;
}

int RoundToInt(double value)
{
    // In the default rounding mode 2.5 gives 2 and 3.5 gives 4. The value must fit an int, because
    // the cast does not check the range.
    return int(std::nearbyint(value));
}

QString BiErrorText(const QString &message)
{
    // The English texts are keys compared letter for letter, spelling included. Changing one here
    // but not where the message is raised leaves that message in English.
    static const struct {
        const char16_t *english;
        const char16_t *arabic;
    } known[] = {
        {u"Port already used by another program", u"رقم البورت مشغول بواسطة برنامج اخر"},
        {u"You have no premission to do this task", u"ليس لديك الصلاحية لتنفيذ هذا الامر"},
        {u"Select directory", u"اختيار مجلد"},
        {u"You do not have permission to do this task", u"ليس لديك الصلاحية لعمل هذه الوظيفة"},
        {u"Data Already used.It will not be deleted", u"البيان مستخدم بالفعل . لن يتم حذف البيان"},
    };
    if (n47::IsRightToLeft()) {
        for (const auto &k : known) {
            if (message == QStringView(k.english))
                return QString::fromUtf16(k.arabic);
        }
    }
    return message;
}

void RaiseBiError(const QString &message)
{
    n47::PromptErrorAndAbort(BiErrorText(message));
}

bool ContainsArabic(const QString &text)
{
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 0x0621 && u <= 0x063A) || (u >= 0x0640 && u <= 0x064A) || u == 0x00D7)
            return true;
    }
    return false;
}

QString NormalizeArabicName(const QString &text)
{
    QString s = text.trimmed();
    if (s.isEmpty())
        return s;
    // One pass turns four blanks into two, so the loop runs until no pair is left. The joining of
    // "عبد ال" further down relies on this and on the bare alif, since it looks for exactly one
    // blank and a plain "ا".
    while (s.contains(QStringLiteral("  ")))
        s.replace(QStringLiteral("  "), QStringLiteral(" "));
    s.replace(u'أ', u'ا');
    s.replace(u'آ', u'ا');
    s.replace(u'إ', u'ا');
    s.replace(QStringLiteral("عبد ال"), QStringLiteral("عبدال"));
    s.replace(u'ة', u'ه');
    s.remove(u'ـ');
    s.replace(QStringLiteral(" آل "), QStringLiteral(" ال "));
    QString out;
    out.reserve(s.size());
    for (QChar c : s) {
        const char16_t u = c.unicode();
        const bool punctuation = (u >= 0x21 && u <= 0x2F) || (u >= 0x3A && u <= 0x40)
                                 || (u >= 0x5B && u <= 0x60) || (u >= 0x7B && u <= 0x7E);
        // These five lie inside the punctuation ranges and are let through, so "A&B-1" becomes
        // "AB-1". Characters outside ASCII are kept by this filter.
        const bool kept = u == u'-' || u == u'.' || u == u':' || u == u'@' || u == u'_';
        if (!punctuation || kept)
            out += c;
    }
    return out;
}

QString SafeComponentName(const QString &name)
{
    QString s = name;
    for (QChar &c : s)
        if (c == u' ' || c == u'-' || c == u'.' || c == u',')
            c = u'_';
    return s;
}

QString JoinStrings(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines) {
        // The test looks at the text so far, not at the position: the lines "", "a", "", "b" give
        // "a||b".
        if (!text.isEmpty())
            text += u'|';
        text += line;
    }
    return text;
}

QStringList SplitToList(QChar delimiter, const QString &text)
{
    // QString::split would return one empty entry for an empty text, not an empty list.
    if (text.isEmpty())
        return {};
    return text.split(delimiter);
}

QString ReplaceSQLFlags(const QString &sql)
{
    const QString twelveHour = SetupData().TimeAM_PM ? QStringLiteral("1") : QStringLiteral("0");
    const QString arabic = n47::IsRightToLeft() ? QStringLiteral("1") : QStringLiteral("0");
    QString s = sql;
    // The replacement is by plain text, so a longer name that begins with a placeholder changes
    // too: "@80" becomes "10" while 12-hour times are on.
    s.replace(QStringLiteral("@8"), twelveHour);
    s.replace(QStringLiteral("@9"), arabic);
    s.replace(QStringLiteral("@0"), arabic);
    return s;
}

QString AddItemMenuOrderBy(const QString &sql)
{
    // Price wins when both sort options are on; the item code decides only when both are off.
    const TAppSetupDataRec &setup = SetupData();
    if (setup.Menusortbyprice)
        return sql + QStringLiteral(" order by Price");
    if (setup.Menusortbyname)
        return sql + QStringLiteral(" order by ")
               + (n47::IsRightToLeft() ? QStringLiteral("Name_a") : QStringLiteral("Name_e"));
    // Codes of digits only by their value, then every other code by its text; a code such as
    // "AB-12X" is never cast, which the stricter engine would refuse.
    const QString digitsOnly =
        QStringLiteral("(Trim(Item_id, '0123456789') = '') And (Item_id <> '')");
    // The first key puts digit codes ahead of the rest, and the second is NULL for the rest, so
    // the cast sees digits only. The codes "10", "A1", "9" come out as "9", "10", "A1"; the last
    // key settles equal values such as "07" and "7".
    return sql + QStringLiteral(" order by Case When ") + digitsOnly
           + QStringLiteral(" Then 0 Else 1 End, Cast(Case When ") + digitsOnly
           + QStringLiteral(" Then Item_id End As Decimal), Item_id");
}

} // namespace norvane::shared
