/*
 * Checks a proposed database name and returns the reason of the first rule it breaks, or an empty
 * string. The rules run from emptiness and length to characters and reserved names, and the look
 * at the first character relies on the empty check before it.
 */
#include "DatabaseName.h"

#include "library/components/core/BiDi.h"

namespace norvane::dbcreate {

QString checkDatabaseName(const QString &name)
{
    using n47::BiStr;
    if (name.isEmpty())
        return BiStr(QStringLiteral("اسم قاعدة البيانات فارغ."),
                     QStringLiteral("The database name is empty."));
    // PostgreSQL cuts identifiers after 63 bytes, hence bytes and not characters: 31 two-byte
    // Arabic letters (62 bytes) pass, 32 do not.
    if (name.toUtf8().size() > 63)
        return BiStr(QStringLiteral("اسم قاعدة البيانات طويل جدا."),
                     QStringLiteral("The database name is too long."));
    const QChar first = name.front();
    if (!first.isLetter() && first != QLatin1Char('_'))
        return BiStr(QStringLiteral("يجب أن يبدأ اسم قاعدة البيانات بحرف."),
                     QStringLiteral("The database name must begin with a letter."));
    // isLetterOrNumber also accepts signs such as "Ⅳ" and "½", so their two categories are
    // excluded separately.
    for (const QChar c : name) {
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-'))
            || c.category() == QChar::Number_Letter || c.category() == QChar::Number_Other)
            return BiStr(QStringLiteral("اسم قاعدة البيانات يحتوي على حرف غير مسموح: ") + c,
                         QStringLiteral("The database name holds a character that is not "
                                        "allowed: ")
                             + c);
    }
    // Compared in lower case, so "Postgres" is refused too.
    const QString lower = name.toLower();
    if (lower == QLatin1String("postgres") || lower == QLatin1String("template0")
        || lower == QLatin1String("template1"))
        return BiStr(QStringLiteral("هذا الاسم محجوز لخادم قاعدة البيانات."),
                     QStringLiteral("This name is reserved by the database server."));
    return {};
}

} // namespace norvane::dbcreate
