/*
 * Builds SQL conditions as text, from ids and fields of the program and from lists and ranges the
 * user types. Typed input is cut into tokens, each token is checked or quoted, and the terms are
 * then joined. Numbers go into the SQL bare after a check, while texts go in as quoted literals.
 * Field names and aliases are inserted as they are, so they must be column names chosen by the
 * program. Input that cannot be read is reported through RaiseBiError, and the code after such a
 * check relies on that call not returning.
 */
#include "Criteria.h"

#include "common/shared/DateFormats.h"
#include "common/shared/FieldConvert.h"
#include "common/shared/SharedText.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/Convert.h"
#include "library/components/core/Tokens.h"
#include "platform/db/Dialect.h"

#include <QRegularExpression>

namespace norvane::shared {

namespace {

// A text literal is written alike on both engines, so no engine is asked for.
QString quoted(const QString &text)
{
    return db::Dialect(db::Engine::SQLite).quoteLiteral(text);
}

// Alias "I" and column "Item_id" give "I.Item_id"; an empty alias gives the bare column.
QString withAlias(const QString &alias, const char *column)
{
    return alias.isEmpty() ? QString::fromLatin1(column) : alias + u'.' + QLatin1String(column);
}

// Appends "(term)" to the list, after " Or " when the list is not blank.
void addListTerm(const QString &term, QString &list)
{
    if (!n47::IsEmpty(list))
        list += QStringLiteral(" Or ");
    list += u'(' + term + u')';
}

// Accepted tokens enter the SQL without quotes, so the form is strict: "12" and "12.5" match, but
// "-5", ".5" and "5." do not.
bool isNumberToken(const QString &token)
{
    static const QRegularExpression number(QStringLiteral("^[0-9]+(\\.[0-9]+)?$"));
    return number.match(token).hasMatch();
}

// Calls take(token) for every token that is not empty, cut with GetToken at the separators.
template <typename Take>
void forEachToken(QString text, const n47::SeparatorSet &separators, Take take)
{
    // text is the function's own copy, because GetToken shortens it on each pass; the loop ends
    // when it is used up.
    while (!text.isEmpty()) {
        const QString token = n47::GetToken(text, separators);
        // Neighbouring separators, as in "1, 2", can give an empty token, which is not an entry.
        if (!token.isEmpty())
            take(token);
    }
}

// Callers go straight on after this call, so if it returned, the rejected token would still reach
// the condition.
void noNumbers()
{
    RaiseBiError(n47::BiStr(QStringLiteral("لاتوجد أرقام."), QStringLiteral("No numbers.")));
}

// The blank-separated date tokens of a date range (one or two).
QStringList dateTokens(const QString &input)
{
    if (n47::IsEmpty(input))
        RaiseBiError(n47::BiStr(QStringLiteral("لم يتم إدخال التاريخ."),
                                QStringLiteral("No date(s) enetered.")));
    QString text = input.trimmed();
    // One pass is not enough for longer gaps: three blanks become two, then one. Without this,
    // split would give empty tokens and a valid pair of dates would be refused.
    while (text.contains(QStringLiteral("  ")))
        text.replace(QStringLiteral("  "), QStringLiteral(" "));
    const QStringList tokens = text.split(u' ');
    if (tokens.size() != 1 && tokens.size() != 2)
        RaiseBiError(n47::BiStr(
            QStringLiteral("مجال التاريخ غير صحيح. يمكن فقط كتابة تاريخ واحد أو تاريخين يفصل "
                           "بينهما مسافة."),
            QStringLiteral("Incorrect date range. You can only enter one date or two dates "
                           "separated by blank space.")));
    return tokens;
}

} // namespace

// The outer brackets keep the condition whole when the caller joins it to others, as in the id
// conditions below.
QString TransSerialCriteria(int transType, int serialId)
{
    QString c;
    AddCriteria(QStringLiteral("Trans_type=") + QString::number(transType), c);
    AddCriteria(QStringLiteral("Serial_id=") + QString::number(serialId), c);
    return u'(' + c + u')';
}

QString TransCriteria(int transType, int transId)
{
    QString c;
    AddCriteria(QStringLiteral("Trans_type=") + QString::number(transType), c);
    AddCriteria(QStringLiteral("Trans_id=") + QString::number(transId), c);
    return u'(' + c + u')';
}

// The same condition as TransCriteria for an id held as Currency; its text form goes into the SQL
// without quotes.
QString TransCriteriaCurr(int transType, Currency transId)
{
    QString c;
    AddCriteria(QStringLiteral("Trans_type=") + QString::number(transType), c);
    AddCriteria(QStringLiteral("Trans_id=") + transId.toString(), c);
    return u'(' + c + u')';
}

QString DocCriteria(int storeId, int transType, int transId)
{
    QString c;
    AddCriteria(QStringLiteral("Store_id=") + QString::number(storeId), c);
    AddCriteria(QStringLiteral("Trans_type=") + QString::number(transType), c);
    AddCriteria(QStringLiteral("Trans_id=") + QString::number(transId), c);
    return u'(' + c + u')';
}

QString DocFieldsCriteria(const data::Field *storeField, const data::Field *typeField,
                          const data::Field *idField)
{
    return DocCriteria(FieldAsInt(storeField), FieldAsInt(typeField), FieldAsInt(idField));
}

// Names no transaction type, so on its own it matches the id in every type.
QString TransIdCriteria(int transId)
{
    return QStringLiteral("(Trans_id=") + QString::number(transId) + u')';
}

QString TransIdFieldCriteria(const data::Field *field)
{
    return TransIdCriteria(FieldAsInt(field));
}

// Item ids are text, so the value is quoted even when it consists of digits.
QString ItemCriteria(const QString &itemId, const QString &alias)
{
    return u'(' + withAlias(alias, "Item_id") + QStringLiteral(" = ") + quoted(itemId) + u')';
}

QString ItemFieldCriteria(const data::Field *field, const QString &alias)
{
    return ItemCriteria(FieldText(field), alias);
}

QString CustodyCriteria(const QString &custodyId, const QString &alias)
{
    return u'(' + withAlias(alias, "Custody_id") + QStringLiteral(" = ") + quoted(custodyId)
           + u')';
}

QString CustodyFieldCriteria(const data::Field *field, const QString &alias)
{
    return CustodyCriteria(FieldText(field), alias);
}

// Group ids are numbers and need no quotes, unlike item and custody ids.
QString GroupCriteria(qint16 groupId, const QString &alias)
{
    return u'(' + withAlias(alias, "Group_id") + QStringLiteral(" = ") + QString::number(groupId)
           + u')';
}

// "1, 3-5" on field F gives "(F = 1) Or (F Between 3 And 5)". There are no brackets around the
// whole, so it needs them before being joined with And, which binds tighter than Or.
QString NumberListCriteria(const QString &input, const QString &fieldName)
{
    if (n47::IsEmpty(input))
        noNumbers();
    QString list;
    forEachToken(input, n47::SeparatorSet(" ,"), [&](const QString &token) {
        // A range is cut at its first dash and must have no blanks around it: "3 - 5" falls into
        // three tokens, and the lone "-" is refused. "1-2-3" fails too, because "2-3" is not a
        // number. The bounds are not swapped, so "5-3" matches no row.
        const qsizetype dash = token.indexOf(u'-');
        if (dash < 0) {
            if (!isNumberToken(token))
                noNumbers();
            addListTerm(fieldName + QStringLiteral(" = ") + token, list);
        } else {
            const QString first = token.left(dash);
            const QString second = token.mid(dash + 1);
            if (!isNumberToken(first) || !isNumberToken(second))
                noNumbers();
            addListTerm(fieldName + QStringLiteral(" Between ") + first + QStringLiteral(" And ")
                            + second,
                        list);
        }
    });
    return list;
}

// "A-C,K" on field F gives "((F >= 'A') And (F <= 'C')) Or (F = 'K')". As with the number list,
// the whole has no outer brackets.
QString TextListCriteria(const QString &input, const QString &fieldName)
{
    if (n47::IsEmpty(input))
        RaiseBiError(
            n47::BiStr(QStringLiteral("لاتوجد بيانات."), QStringLiteral("No data entered.")));
    QString list;
    // All blanks are removed, not only those beside commas, so "A 1" looks for 'A1'.
    forEachToken(QString(input).remove(u' '), n47::SeparatorSet(","), [&](const QString &token) {
        // A dash makes the token a range, so a single value containing one cannot be looked up
        // here: "AB-12" means from 'AB' to '12'. Only the first dash cuts; later ones belong to
        // the upper bound.
        const qsizetype dash = token.indexOf(u'-');
        if (dash < 0) {
            addListTerm(fieldName + QStringLiteral(" = ") + quoted(token), list);
        } else {
            addListTerm(u'(' + fieldName + QStringLiteral(" >= ") + quoted(token.left(dash))
                            + QStringLiteral(") And (") + fieldName + QStringLiteral(" <= ")
                            + quoted(token.mid(dash + 1)) + u')',
                        list);
        }
    });
    return list;
}

QString NumberInCriteria(const QString &input, const QString &fieldName)
{
    // Checking the characters first leaves tokens of digits only, which can go into the list
    // without quotes. Decimals and dashed ranges are refused here, unlike in NumberListCriteria.
    for (QChar c : input)
        if (c != u' ' && c != u',' && !(c >= u'0' && c <= u'9'))
            noNumbers();
    QString list;
    forEachToken(input, n47::SeparatorSet(" ,"), [&](const QString &token) {
        if (!list.isEmpty())
            list += u',';
        list += token;
    });
    // Blank input or separators alone give an empty text, not an error, because "In ()" is not
    // standard SQL.
    if (list.isEmpty())
        return QString();
    return u'(' + fieldName + QStringLiteral(" In (") + list + QStringLiteral("))");
}

// One date gives an equality and two give a Between with both ends included. The dates are used in
// the order typed; an earlier second date is not swapped to the front.
QString DateRangeCriteria(const QString &input, const QString &fieldName)
{
    const QStringList tokens = dateTokens(input);
    const QString first = QString::number(ParseDateText(tokens.at(0)));
    if (tokens.size() == 1)
        return fieldName + QStringLiteral(" = ") + first;
    return fieldName + QStringLiteral(" Between ") + first + QStringLiteral(" And ")
           + QString::number(ParseDateText(tokens.at(1)));
}

void ParseDateRange(const QString &input, int &fromDate, int &toDate)
{
    const QStringList tokens = dateTokens(input);
    fromDate = ParseDateText(tokens.at(0));
    // A single date stands for a range of one day, so both ends are equal.
    toDate = tokens.size() == 2 ? ParseDateText(tokens.at(1)) : fromDate;
}

} // namespace norvane::shared
