#include "common/remote/ScreenRights.h"

#include "platform/db/SqlText.h"

#include <QRegularExpression>

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

namespace norvane::remote {

namespace {

using ProviderRow = std::pair<QString, QString>; // provider name, screen

// One piece of a statement as the statement forms compare it.
struct SqlToken {
    enum Kind { Word, Literal, Symbol, Hole, Fragment };
    Kind kind;
    QString text; // words in lower case, literals as written, a placeholder's name
    // A hole that stands for a document type (Trans_type); a fragment whose sample names one.
    bool documentType = false;
    // A fragment that picks one document or voucher: the columns (lower case) it must compare,
    // each with one value.
    QStringList keyColumns{};
    bool operator==(const SqlToken &) const = default;
};

// The statement's tokens each pattern token took: [first, last) of a hole or fragment.
using Spans = QList<std::pair<qsizetype, qsizetype>>;

struct GrantedStatement {
    MethodRule rule; // method: the statement's name
    QList<SqlToken> tokens;
};

// A writing statement of a texts file.
struct TextStatement {
    QString source; // the texts file's "screen"
    QList<SqlToken> tokens;
    // A hole stands for a document type, or a fragment may name one: its values are held to
    // the document types of the screen that sends it.
    bool bindsType = false;
};

// The pieces of a statement: words (and quoted names) in lower case, quoted texts and numbers
// as literals, every other character alone; blanks and comments dropped, and a final ';'. In a
// pattern (`holes`) ":name" stands for one value, or for a fragment when `fragments` names it;
// PostgreSQL's "::" casts stay symbols.
QList<SqlToken> sqlTokens(const QString &sql, bool holes, const QStringList &fragments = {})
{
    QList<SqlToken> tokens;
    const QChar *s = sql.constData();
    const qsizetype n = sql.size();
    const auto isWordChar = [](QChar c) { return c.isLetterOrNumber() || c == u'_'; };
    qsizetype i = 0;
    while (i < n) {
        const QChar c = s[i];
        const qsizetype next = db::skipQuotedOrComment(s, n, i);
        if (next != i) {
            if (c == u'\'')
                tokens.append({SqlToken::Literal, sql.mid(i, next - i)});
            else if (c == u'"')
                tokens.append({SqlToken::Word, sql.mid(i + 1, next - i - 2).toLower()});
            i = next;
            continue;
        }
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (holes && c == u':' && i + 1 < n && s[i + 1] == u':') {
            tokens.append({SqlToken::Symbol, QStringLiteral(":")});
            tokens.append({SqlToken::Symbol, QStringLiteral(":")});
            i += 2;
            continue;
        }
        if (isWordChar(c) || (holes && c == u':' && i + 1 < n && isWordChar(s[i + 1]))) {
            qsizetype k = i + 1;
            while (k < n && (isWordChar(s[k]) || (c.isDigit() && s[k] == u'.')))
                ++k;
            const QString word = sql.mid(i, k - i);
            if (c == u':')
                tokens.append(
                    {fragments.contains(word.mid(1)) ? SqlToken::Fragment : SqlToken::Hole,
                     word.mid(1)});
            else if (c.isDigit())
                tokens.append({SqlToken::Literal, word});
            else
                tokens.append({SqlToken::Word, word.toLower()});
            i = k;
            continue;
        }
        tokens.append({SqlToken::Symbol, QString(c)});
        ++i;
    }
    if (!tokens.isEmpty() && tokens.last() == SqlToken{SqlToken::Symbol, QStringLiteral(";")})
        tokens.removeLast();
    return tokens;
}

bool isSymbol(const QList<SqlToken> &tokens, qsizetype at, QStringView symbol)
{
    return at < tokens.size() && tokens.at(at).kind == SqlToken::Symbol
           && tokens.at(at).text == symbol;
}

// The tokens one value takes at `at`: a number or quoted text (a sign before a number), NULL,
// a truth word, X'..' bytes; 0 for anything else.
qsizetype valueLength(const QList<SqlToken> &s, qsizetype at)
{
    if (at >= s.size())
        return 0;
    const SqlToken &t = s.at(at);
    if (t.kind == SqlToken::Literal)
        return 1;
    if ((isSymbol(s, at, u"-") || isSymbol(s, at, u"+")) && at + 1 < s.size()
        && s.at(at + 1).kind == SqlToken::Literal && s.at(at + 1).text.at(0).isDigit())
        return 2;
    if (t.kind == SqlToken::Word) {
        if (t.text == u"null" || t.text == u"true" || t.text == u"false")
            return 1;
        if (t.text == u"x" && at + 1 < s.size() && s.at(at + 1).kind == SqlToken::Literal)
            return 2;
    }
    return 0;
}

// A token a fragment (a condition or a list of values) may hold: no second statement, no
// statement words, no function call but the list of IN.
bool fragmentToken(const QList<SqlToken> &s, qsizetype at, int &depth)
{
    static const QStringList statementWords = {
        QStringLiteral("select"),  QStringLiteral("insert"),    QStringLiteral("update"),
        QStringLiteral("delete"),  QStringLiteral("replace"),   QStringLiteral("into"),
        QStringLiteral("from"),    QStringLiteral("union"),     QStringLiteral("intersect"),
        QStringLiteral("except"),  QStringLiteral("returning"), QStringLiteral("with"),
        QStringLiteral("set"),     QStringLiteral("values"),    QStringLiteral("join"),
        QStringLiteral("pragma"),  QStringLiteral("attach"),    QStringLiteral("drop"),
        QStringLiteral("create"),  QStringLiteral("alter"),     QStringLiteral("truncate"),
        QStringLiteral("copy"),    QStringLiteral("grant"),     QStringLiteral("revoke"),
        QStringLiteral("execute"), QStringLiteral("exec"),      QStringLiteral("call"),
        QStringLiteral("do"),      QStringLiteral("lock"),      QStringLiteral("limit"),
        QStringLiteral("offset")};
    const SqlToken &t = s.at(at);
    switch (t.kind) {
    case SqlToken::Literal:
        return true;
    case SqlToken::Symbol:
        if (t.text == u";")
            return false;
        if (t.text == u"(")
            ++depth;
        else if (t.text == u")" && --depth < 0)
            return false;
        return true;
    case SqlToken::Word:
        if (statementWords.contains(t.text))
            return false;
        return !isSymbol(s, at + 1, u"(") || t.text == u"in" || t.text == u"and" || t.text == u"or"
               || t.text == u"not";
    default:
        return false;
    }
}

// True when the statement's tokens from `si` have the pattern's form from `pi`; `spans`, when
// given (sized as the pattern), receives what each hole and fragment took.
bool matchesFrom(const QList<SqlToken> &s, qsizetype si, const QList<SqlToken> &p, qsizetype pi,
                 Spans *spans = nullptr)
{
    while (pi < p.size()) {
        const SqlToken &pattern = p.at(pi);
        if (pattern.kind == SqlToken::Fragment) {
            int depth = 0;
            for (qsizetype k = si; k < s.size(); ++k) {
                if (!fragmentToken(s, k, depth))
                    return false;
                if (depth == 0 && matchesFrom(s, k + 1, p, pi + 1, spans)) {
                    if (spans)
                        (*spans)[pi] = {si, k + 1};
                    return true;
                }
            }
            return false;
        }
        if (pattern.kind == SqlToken::Hole) {
            const qsizetype n = valueLength(s, si);
            if (n == 0)
                return false;
            if (spans)
                (*spans)[pi] = {si, si + n};
            si += n;
        } else {
            if (si >= s.size() || s.at(si) != pattern)
                return false;
            ++si;
        }
        ++pi;
    }
    return si == s.size();
}

// Where the pattern's last group of values starts, when the pattern ends with it ("... Values
// (:a, :b)"); -1 otherwise.
qsizetype lastValuesGroup(const QList<SqlToken> &p)
{
    if (p.isEmpty() || !isSymbol(p, p.size() - 1, u")"))
        return -1;
    int depth = 0;
    for (qsizetype i = p.size() - 1; i > 0; --i) {
        if (isSymbol(p, i, u")"))
            ++depth;
        else if (isSymbol(p, i, u"(") && --depth == 0)
            return p.at(i - 1) == SqlToken{SqlToken::Word, QStringLiteral("values")} ? i : -1;
    }
    return -1;
}

// The document type one value stands for; no type for anything but a whole number.
std::optional<int> typeValue(const QList<SqlToken> &s, qsizetype first, qsizetype last)
{
    QString text;
    for (qsizetype i = first; i < last; ++i)
        text += s.at(i).text;
    if (text.size() >= 2 && text.startsWith(u'\'') && text.endsWith(u'\''))
        text = text.mid(1, text.size() - 2);
    bool ok = false;
    const int type = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(type) : std::nullopt;
}

inline constexpr int NoType = std::numeric_limits<int>::min(); // never a screen's type

// True when the term from `at` (a column, qualified or not) to `after` stands whole among the
// conditions joined by And and Or, in its parentheses and theirs: "5 - Trans_type = 4",
// "Trans_type = 2 - 1" and "Coalesce(Trans_type = 1)" compare something else.
bool wholeTerm(const QList<SqlToken> &s, qsizetype first, qsizetype last, qsizetype at,
               qsizetype after)
{
    const auto word = [&](qsizetype k, std::initializer_list<QStringView> words) {
        return k >= first && k < last && s.at(k).kind == SqlToken::Word
               && std::find(words.begin(), words.end(), s.at(k).text) != words.end();
    };
    while (at - 2 >= first && isSymbol(s, at - 1, u".") && s.at(at - 2).kind == SqlToken::Word)
        at -= 2;
    for (;;) {
        // Before: the fragment's start, "(" or a joining word; after: its end, ")" or one.
        const bool startsWell = at - 1 < first || isSymbol(s, at - 1, u"(")
                                || word(at - 1, {u"and", u"or", u"not", u"where"});
        const bool endsWell = after >= last || isSymbol(s, after, u")")
                              || word(after, {u"and", u"or", u"order", u"group", u"limit"});
        if (!startsWell || !endsWell)
            return false;
        // The parentheses around the term's neighbours: the group must stand whole in turn.
        int depth = 0;
        qsizetype open = at - 1;
        for (; open >= first; --open) {
            if (isSymbol(s, open, u")"))
                ++depth;
            else if (isSymbol(s, open, u"(") && depth-- == 0)
                break;
        }
        depth = 0;
        qsizetype close = after;
        for (; close < last; ++close) {
            if (isSymbol(s, close, u"("))
                ++depth;
            else if (isSymbol(s, close, u")") && depth-- == 0)
                break;
        }
        if (open < first || close >= last)
            return open < first && close >= last;
        at = open;
        after = close + 1;
    }
}

// The document types a fragment's terms name ("Trans_type = 1", "x.Trans_type In (5, 10)", and
// likewise the type of the document a voucher comes from, "Source_type = 7"), appended to
// `types`; NoType when the fragment may reach other types (an Or or Not, another comparison of
// the type, a term within a larger expression) or, `named`, names no Trans_type.
void fragmentTypes(const QList<SqlToken> &s, qsizetype first, qsizetype last, bool named,
                   QList<int> &types)
{
    bool own = false; // a Trans_type term
    bool any = false; // a term of either type column
    bool alternatives = false;
    for (qsizetype i = first; i < last; ++i) {
        const SqlToken &t = s.at(i);
        if (t.kind != SqlToken::Word)
            continue;
        if (t.text == u"or" || t.text == u"not")
            alternatives = true;
        if (t.text != u"trans_type" && t.text != u"source_type")
            continue;
        own = own || t.text == u"trans_type";
        any = true;
        if (isSymbol(s, i + 1, u"=")) {
            const qsizetype n = valueLength(s, i + 2);
            const std::optional<int> type =
                n > 0 && i + 2 + n <= last && wholeTerm(s, first, last, i, i + 2 + n)
                    ? typeValue(s, i + 2, i + 2 + n)
                    : std::nullopt;
            types << type.value_or(NoType);
            continue;
        }
        if (i + 2 < last && s.at(i + 1) == SqlToken{SqlToken::Word, QStringLiteral("in")}
            && isSymbol(s, i + 2, u"(")) {
            qsizetype k = i + 3;
            while (k < last) {
                const qsizetype n = valueLength(s, k);
                if (n == 0)
                    break;
                types << typeValue(s, k, k + n).value_or(NoType);
                k += n;
                if (!isSymbol(s, k, u","))
                    break;
                ++k;
            }
            if (!isSymbol(s, k, u")") || !wholeTerm(s, first, last, i, k + 1))
                types << NoType;
            continue;
        }
        types << NoType;
    }
    if ((named && !own) || ((named || any) && alternatives))
        types << NoType;
}

// True when the fragment [first, last) compares each of `columns` with one value, each term
// standing whole among terms joined by And: it picks one document, never a range of them.
bool namesWholeKey(const QList<SqlToken> &s, qsizetype first, qsizetype last,
                   const QStringList &columns)
{
    for (qsizetype i = first; i < last; ++i)
        if (s.at(i).kind == SqlToken::Word && (s.at(i).text == u"or" || s.at(i).text == u"not"))
            return false;
    return std::all_of(columns.cbegin(), columns.cend(), [&](const QString &column) {
        for (qsizetype i = first; i < last; ++i) {
            if (s.at(i).kind != SqlToken::Word || s.at(i).text != column)
                continue;
            // "column = value", or "column In (value)" with one value.
            qsizetype at = i + 2;
            const bool list = i + 2 < last
                              && s.at(i + 1) == SqlToken{SqlToken::Word, QStringLiteral("in")}
                              && isSymbol(s, i + 2, u"(");
            if (list)
                ++at;
            else if (!isSymbol(s, i + 1, u"="))
                continue;
            const qsizetype n = valueLength(s, at);
            qsizetype after = at + n;
            if (list) {
                if (!isSymbol(s, after, u")"))
                    continue;
                ++after;
            }
            if (n > 0 && after <= last && wholeTerm(s, first, last, i, after))
                return true;
        }
        return false;
    });
}

// The document types a statement binds where the pattern's holes stand for one and in its
// fragments (see fragmentTypes); NoType too where a fragment that picks one document does not
// name its whole key.
QList<int> boundTypes(const QList<SqlToken> &s, const QList<SqlToken> &p, const Spans &spans)
{
    QList<int> types;
    for (qsizetype i = 0; i < p.size(); ++i) {
        const SqlToken &t = p.at(i);
        const auto [first, last] = spans.at(i);
        if (t.kind == SqlToken::Hole && t.documentType)
            types << typeValue(s, first, last).value_or(NoType);
        else if (t.kind == SqlToken::Fragment) {
            fragmentTypes(s, first, last, t.documentType, types);
            if (!t.keyColumns.isEmpty() && !namesWholeKey(s, first, last, t.keyColumns))
                types << NoType;
        }
    }
    return types;
}

// True when the statement has the pattern's form; `types`, when given, receives the document
// types it binds.
bool matchesPattern(const QList<SqlToken> &statement, const QList<SqlToken> &pattern,
                    QList<int> *types = nullptr)
{
    Spans spans;
    if (types)
        spans.resize(pattern.size());
    if (matchesFrom(statement, 0, pattern, 0, types ? &spans : nullptr)) {
        if (types)
            *types = boundTypes(statement, pattern, spans);
        return true;
    }
    // An insert of several rows at once: the pattern's group of values repeated.
    const qsizetype group = lastValuesGroup(pattern);
    if (group < 0)
        return false;
    QList<SqlToken> rows = pattern;
    const QList<SqlToken> more =
        QList<SqlToken>{{SqlToken::Symbol, QStringLiteral(",")}} + pattern.mid(group);
    while (rows.size() + more.size() <= statement.size()) {
        rows += more;
        if (types)
            spans.resize(rows.size());
        if (matchesFrom(statement, 0, rows, 0, types ? &spans : nullptr)) {
            if (types)
                *types = boundTypes(statement, rows, spans);
            return true;
        }
    }
    return false;
}

// The items of the parenthesized list at `open`, split at its own commas; `end` is set past
// its ")". Nothing for a list that is not closed.
Spans listItems(const QList<SqlToken> &p, qsizetype open, qsizetype &end)
{
    Spans items;
    int depth = 0;
    qsizetype first = open + 1;
    for (qsizetype k = open; k < p.size(); ++k) {
        if (isSymbol(p, k, u"(")) {
            ++depth;
        } else if (isSymbol(p, k, u")")) {
            if (--depth == 0) {
                items.append({first, k});
                end = k + 1;
                return items;
            }
        } else if (depth == 1 && isSymbol(p, k, u",")) {
            items.append({first, k});
            first = k + 1;
        }
    }
    end = p.size();
    return {};
}

// Marks the holes of a pattern that stand for a document type, its own (Trans_type) or that of
// the document a voucher comes from (Source_type): compared with the column or set to it
// ("Trans_type = :type"), or inserted into it ("Insert Into Trans_b (Trans_type, ...) Values
// (:type, ...)"). True when it marked one.
bool markDocumentTypes(QList<SqlToken> &p)
{
    const auto typeColumn = [](const SqlToken &t) {
        return t.kind == SqlToken::Word && (t.text == u"trans_type" || t.text == u"source_type");
    };
    bool marked = false;
    const auto mark = [&](qsizetype at) {
        if (at >= 0 && at < p.size() && p.at(at).kind == SqlToken::Hole) {
            p[at].documentType = true;
            marked = true;
        }
    };
    for (qsizetype i = 0; i < p.size(); ++i) {
        if (!typeColumn(p.at(i)))
            continue;
        if (isSymbol(p, i + 1, u"="))
            mark(i + 2);
        if (i >= 2 && isSymbol(p, i - 1, u"="))
            mark(i - 2);
    }
    for (qsizetype i = 0; i + 2 < p.size(); ++i) {
        if (p.at(i) != SqlToken{SqlToken::Word, QStringLiteral("into")}
            || !isSymbol(p, i + 2, u"("))
            continue;
        qsizetype end = 0;
        const Spans columns = listItems(p, i + 2, end);
        QList<qsizetype> typed;
        for (qsizetype c = 0; c < columns.size(); ++c)
            if (columns.at(c).second == columns.at(c).first + 1
                && typeColumn(p.at(columns.at(c).first)))
                typed << c;
        if (typed.isEmpty() || end >= p.size()
            || p.at(end) != SqlToken{SqlToken::Word, QStringLiteral("values")})
            continue;
        qsizetype k = end + 1;
        while (isSymbol(p, k, u"(")) {
            const Spans values = listItems(p, k, k);
            for (const qsizetype at : std::as_const(typed))
                if (at < values.size() && values.at(at).second == values.at(at).first + 1)
                    mark(values.at(at).first);
            if (!isSymbol(p, k, u","))
                break;
            ++k;
        }
    }
    return marked;
}

// The first words of a statement that pick the forms to compare it with ("update trans_a
// set"); empty when a placeholder stands among them.
QString formKey(const QList<SqlToken> &tokens)
{
    QString key;
    for (qsizetype i = 0; i < 3 && i < tokens.size(); ++i) {
        const SqlToken &t = tokens.at(i);
        if (t.kind == SqlToken::Hole || t.kind == SqlToken::Fragment)
            return QString();
        key += t.text + u' ';
    }
    return key;
}

// The statements of a script (see SplitStatements).
QStringList splitStatements(const QString &sql)
{
    QStringList statements;
    const QChar *s = sql.constData();
    const qsizetype n = sql.size();
    qsizetype start = 0;
    qsizetype i = 0;
    const auto cut = [&](qsizetype end) {
        const QString one = sql.mid(start, end - start).trimmed();
        if (!one.isEmpty())
            statements << one;
    };
    while (i < n) {
        const qsizetype next = db::skipQuotedOrComment(s, n, i);
        if (next != i) {
            i = next;
            continue;
        }
        if (s[i] == u';') {
            cut(i);
            start = i + 1;
        }
        ++i;
    }
    cut(n);
    return statements;
}

struct RightsTable {
    QList<MethodRule> methods;
    QHash<QString, qsizetype> methodIndex; // lower-case "class.method" -> row
    QList<ProviderRow> providers;
    QHash<QString, QStringList> providerTables; // lower-case provider -> lower-case tables
    QList<MethodRule> grantedProviders;         // method: the provider's name
    QStringList stampProviders;                 // lower case
    QStringList serverLinesProviders;           // lower case
    QStringList serverHeaderProviders;          // lower case
    QList<GrantedStatement> grantedStatements;
    QList<TextStatement> textStatements;
    QHash<QString, QList<qsizetype>> textStatementIndex; // formKey -> textStatements rows
    QList<qsizetype> unkeyedTextStatements;
    QList<DocumentTable> documentTables;
    QHash<QString, QList<int>> documentTypes; // lower-case screen key -> types
    QStringList documentTypeTables;           // lower case
    QHash<QString, QList<int>> voucherTypes;  // lower-case screen key -> kinds
    QStringList voucherTypeTables;            // lower case
    QString settingsProvider;
    QString settingsScreen;
    QList<SettingsRows> settingsRows;
    QHash<QString, QStringList> textScreens; // texts "screen" -> screen keys
    QList<std::pair<QString, QString>> textWrites;
    QHash<QString, QStringList> tableScreens; // lower-case table -> screen keys
};

int rightBits(QStringView letters)
{
    int bits = 0;
    for (QChar c : letters) {
        switch (c.toUpper().unicode()) {
        case u'O':
            bits |= RightOpen;
            break;
        case u'A':
            bits |= RightAdd;
            break;
        case u'E':
            bits |= RightEdit;
            break;
        case u'D':
            bits |= RightDelete;
            break;
        default:
            qFatal("screen rights table: unknown right letter in %s",
                   qPrintable(letters.toString()));
        }
    }
    return bits;
}

MethodRule methodRule(const char *className, const char *method, const char *rule)
{
    MethodRule r{QString::fromLatin1(className), QString::fromLatin1(method)};
    const QString text = QString::fromLatin1(rule).simplified();
    if (text == u"*") {
        r.kind = MethodRule::Anyone;
    } else if (text == u"admin") {
        r.kind = MethodRule::AdminOnly;
    } else if (text.startsWith(u"sql:") || text.startsWith(u"table:")
               || text.startsWith(u"query:")) {
        r.kind = text.startsWith(u"sql:")     ? MethodRule::Sql
                 : text.startsWith(u"query:") ? MethodRule::Query
                                              : MethodRule::Table;
        r.argument = text.section(u':', 1, 1).toInt();
        const QString encoding = text.section(u':', 2, 2);
        r.encoding = encoding == u"E"    ? Encoding::E
                     : encoding == u"UE" ? Encoding::UE
                                         : Encoding::Plain;
    } else if (text.startsWith(u"document:")) {
        // "document:N:RIGHTS" and the encoding after it, as "table:N".
        r.kind = MethodRule::Document;
        r.argument = text.section(u':', 1, 1).toInt();
        r.rights = rightBits(text.section(u':', 2, 2));
        const QString encoding = text.section(u':', 3, 3);
        r.encoding = encoding == u"E"    ? Encoding::E
                     : encoding == u"UE" ? Encoding::UE
                                         : Encoding::Plain;
    } else {
        r.kind = MethodRule::Screens;
        for (const QString &grant : text.split(u' ', Qt::SkipEmptyParts)) {
            if (grant.startsWith(u"type:")) {
                r.typeArgument = grant.mid(5).toInt();
                continue;
            }
            const qsizetype colon = grant.indexOf(u':');
            if (colon <= 0)
                qFatal("screen rights table: %s.%s: a grant without rights: %s", className, method,
                       qPrintable(grant));
            r.grants.append({grant.left(colon), rightBits(QStringView(grant).mid(colon + 1))});
        }
    }
    return r;
}

// One statement of a texts file. `fragments`: the placeholders that take a condition or list,
// "name:type" for one whose sample names the document type.
TextStatement textStatement(const QString &source, const QString &statement,
                            const QString &fragments)
{
    QStringList names;
    QStringList typed;
    QHash<QString, QStringList> keys;
    for (const QString &fragment : fragments.split(u' ', Qt::SkipEmptyParts)) {
        names << fragment.section(u':', 0, 0);
        if (fragment.section(u':', 1, 1) == u"type")
            typed << names.last();
        const QString columns = fragment.section(u':', 2, 2);
        if (!columns.isEmpty())
            keys.insert(names.last(), columns.split(u'+', Qt::SkipEmptyParts));
    }
    TextStatement form{source, sqlTokens(statement, true, names)};
    form.bindsType = markDocumentTypes(form.tokens);
    for (SqlToken &token : form.tokens) {
        if (token.kind != SqlToken::Fragment)
            continue;
        token.documentType = typed.contains(token.text);
        token.keyColumns = keys.value(token.text);
        form.bindsType = true;
    }
    return form;
}

RightsTable buildRightsTable()
{
    RightsTable t;
#define NV_RIGHTS(Class, Method, Rule) t.methods.append(methodRule(#Class, #Method, Rule));
#define NV_PROVIDER(Name, Screen)                                                                 \
    t.providers.append({QStringLiteral(Name), QStringLiteral(Screen)});
#define NV_PROVIDER_TABLES(Name, Tables)                                                          \
    t.providerTables.insert(QStringLiteral(Name).toLower(),                                       \
                            QStringLiteral(Tables).toLower().split(u' ', Qt::SkipEmptyParts));
#define NV_GRANTED_PROVIDER(Name, Grants)                                                         \
    t.grantedProviders.append(methodRule("provider", Name, Grants));
#define NV_GRANTED_STATEMENT(Name, Grants, Text)                                                  \
    t.grantedStatements.append(                                                                   \
        {methodRule("statement", Name, Grants), sqlTokens(QStringLiteral(Text), true)});
#define NV_STAMP_PROVIDER(Name) t.stampProviders << QStringLiteral(Name).toLower();
#define NV_SERVER_LINES_PROVIDER(Name) t.serverLinesProviders << QStringLiteral(Name).toLower();
#define NV_SERVER_HEADER_PROVIDER(Name) t.serverHeaderProviders << QStringLiteral(Name).toLower();
#define NV_SETTINGS_PROVIDER(Name, Screen)                                                        \
    t.settingsProvider = QStringLiteral(Name);                                                    \
    t.settingsScreen = QStringLiteral(Screen);
#define NV_SETTINGS_ROWS(Prefix, Grants)                                                          \
    t.settingsRows.append({QStringLiteral(Prefix), methodRule("settings", Prefix, Grants)});
#define NV_TEXT_SCREENS(Text, Keys)                                                               \
    t.textScreens[QStringLiteral(Text)].append(                                                   \
        QStringLiteral(Keys).split(u' ', Qt::SkipEmptyParts));
#define NV_DOCUMENT_TABLE(Table, File, Keys, Screen)                                              \
    t.documentTables.append({QStringLiteral(Table), QStringLiteral(File),                         \
                             QStringLiteral(Keys).split(u' ', Qt::SkipEmptyParts),                \
                             QStringLiteral(Screen)});
#define NV_DOCUMENT_TYPES(Screen, Types)                                                          \
    for (const QString &type : QStringLiteral(Types).split(u' ', Qt::SkipEmptyParts))             \
        t.documentTypes[QStringLiteral(Screen).toLower()].append(type.toInt());
#define NV_VOUCHER_TYPES(Screen, Types)                                                           \
    for (const QString &type : QStringLiteral(Types).split(u' ', Qt::SkipEmptyParts))             \
        t.voucherTypes[QStringLiteral(Screen).toLower()].append(type.toInt());
#define NV_VOUCHER_TYPE_TABLES(Tables)                                                            \
    t.voucherTypeTables << QStringLiteral(Tables).toLower().split(u' ', Qt::SkipEmptyParts);
#define NV_DOCUMENT_TYPE_TABLES(Tables)                                                           \
    t.documentTypeTables << QStringLiteral(Tables).toLower().split(u' ', Qt::SkipEmptyParts);
#include "common/remote/ScreenRights.def"
#undef NV_RIGHTS
#undef NV_PROVIDER
#undef NV_PROVIDER_TABLES
#undef NV_GRANTED_PROVIDER
#undef NV_GRANTED_STATEMENT
#undef NV_STAMP_PROVIDER
#undef NV_SERVER_LINES_PROVIDER
#undef NV_SERVER_HEADER_PROVIDER
#undef NV_SETTINGS_PROVIDER
#undef NV_SETTINGS_ROWS
#undef NV_TEXT_SCREENS
#undef NV_DOCUMENT_TABLE
#undef NV_DOCUMENT_TYPES
#undef NV_DOCUMENT_TYPE_TABLES
#undef NV_VOUCHER_TYPES
#undef NV_VOUCHER_TYPE_TABLES
#define NV_TEXT_WRITES(Screen, Table)                                                             \
    t.textWrites.append({QStringLiteral(Screen), QStringLiteral(Table)});
#include "ScreenTables.inc"
#undef NV_TEXT_WRITES
#define NV_TEXT_STATEMENT(Screen, Fragments, Text)                                                \
    for (const QString &one : splitStatements(QStringLiteral(Text)))                              \
        t.textStatements.append(                                                                  \
            textStatement(QStringLiteral(Screen), one, QStringLiteral(Fragments)));
#include "ScreenTables.inc"
#undef NV_TEXT_STATEMENT
    for (qsizetype i = 0; i < t.textStatements.size(); ++i) {
        const QString key = formKey(t.textStatements.at(i).tokens);
        if (key.isEmpty())
            t.unkeyedTextStatements.append(i);
        else
            t.textStatementIndex[key].append(i);
    }
    // A further row of a method adds its grants to the first one's, so that a screen that
    // posts through a method another screen owns adds a row of its own.
    QList<MethodRule> merged;
    for (const MethodRule &rule : std::as_const(t.methods)) {
        const QString key = rule.fullName().toLower();
        const auto at = t.methodIndex.constFind(key);
        if (at == t.methodIndex.constEnd()) {
            t.methodIndex.insert(key, merged.size());
            merged.append(rule);
            continue;
        }
        MethodRule &first = merged[*at];
        if (first.kind != MethodRule::Screens || rule.kind != MethodRule::Screens)
            qFatal("screen rights table: %s has rows of different kinds",
                   qPrintable(rule.fullName()));
        first.grants.append(rule.grants);
        if (rule.typeArgument >= 0)
            first.typeArgument = rule.typeArgument;
    }
    t.methods = merged;
    for (const auto &[screen, table] : std::as_const(t.textWrites)) {
        QStringList &keys = t.tableScreens[table];
        for (const QString &key : t.textScreens.value(screen, {screen}))
            if (!keys.contains(key))
                keys.append(key);
    }
    return t;
}

const RightsTable &rightsTable()
{
    static const RightsTable t = buildRightsTable();
    return t;
}

} // namespace

bool ScreenRights::holds(const QString &screen, int rights) const
{
    return m_rows.isEmpty() || holdsKey(screen.toLower(), rights);
}

bool ScreenRights::holdsKey(const QString &lowerScreen, int rights) const
{
    if (m_rows.isEmpty())
        return true;
    const auto it = m_rows.constFind(lowerScreen);
    return it == m_rows.constEnd() || (*it & rights) != 0;
}

bool MethodRule::allowedBy(const ScreenRights &rights) const
{
    for (const ScreenGrant &g : grants)
        if (rights.holdsKey(g.key, g.rights))
            return true;
    return false;
}

bool MethodRule::allowedFor(const ScreenRights &rights, int documentType) const
{
    for (const ScreenGrant &g : grants)
        if (ScreenDocumentTypes(g.screen).contains(documentType)
            && rights.holdsKey(g.key, g.rights))
            return true;
    return false;
}

QString MethodRule::grantsText() const
{
    QStringList parts;
    for (const ScreenGrant &g : grants)
        parts << g.screen + QStringLiteral(" (") + RightNames(g.rights, false) + u')';
    return parts.join(QStringLiteral(", "));
}

const QList<MethodRule> &MethodRules()
{
    return rightsTable().methods;
}

const MethodRule *FindMethodRule(QStringView className, QStringView method)
{
    const RightsTable &t = rightsTable();
    QString key;
    key.reserve(className.size() + method.size() + 1);
    key.append(className).append(u'.').append(method);
    const auto it = t.methodIndex.constFind(key.toLower());
    return it == t.methodIndex.constEnd() ? nullptr : &t.methods.at(*it);
}

QStringList MethodsWithoutRule(const QStringList &methods)
{
    QStringList missing;
    for (const QString &name : methods) {
        const qsizetype dot = name.indexOf(u'.');
        if (!FindMethodRule(QStringView(name).left(dot), QStringView(name).mid(dot + 1)))
            missing << name;
    }
    return missing;
}

QString ProviderScreen(const QString &providerName)
{
    for (const ProviderRow &p : rightsTable().providers)
        if (providerName.compare(p.first, Qt::CaseInsensitive) == 0)
            return p.second;
    return QString();
}

QStringList ProviderTables(const QString &providerName)
{
    const RightsTable &t = rightsTable();
    if (t.providerTables.isEmpty())
        return {};
    return t.providerTables.value(providerName.toLower());
}

QStringList ProvidersWithoutTables(const QList<std::pair<QString, QString>> &rows)
{
    QStringList missing;
    for (const auto &[name, screen] : rows)
        if (ProviderTables(name).isEmpty())
            missing << name;
    return missing;
}

const MethodRule *ProviderGrants(const QString &providerName)
{
    for (const MethodRule &r : rightsTable().grantedProviders)
        if (r.method.compare(providerName, Qt::CaseInsensitive) == 0)
            return &r;
    return nullptr;
}

bool IsStampProvider(const QString &providerName)
{
    return rightsTable().stampProviders.contains(providerName.toLower());
}

bool IsServerLinesProvider(const QString &providerName)
{
    return rightsTable().serverLinesProviders.contains(providerName.toLower());
}

bool IsServerHeaderProvider(const QString &providerName)
{
    return rightsTable().serverHeaderProviders.contains(providerName.toLower());
}

const MethodRule *StatementGrants(const QString &sql, QHash<QString, QString> *values)
{
    const RightsTable &t = rightsTable();
    if (t.grantedStatements.isEmpty())
        return nullptr;
    const QList<SqlToken> tokens = sqlTokens(sql.trimmed(), false);
    for (const GrantedStatement &g : t.grantedStatements) {
        Spans spans(g.tokens.size());
        if (!matchesFrom(tokens, 0, g.tokens, 0, &spans)) {
            // Several rows of values at once bind no single value.
            if (!matchesPattern(tokens, g.tokens))
                continue;
            if (values)
                values->clear();
            return &g.rule;
        }
        if (values) {
            values->clear();
            for (qsizetype i = 0; i < g.tokens.size(); ++i) {
                if (g.tokens.at(i).kind != SqlToken::Hole)
                    continue;
                QString value;
                for (qsizetype k = spans.at(i).first; k < spans.at(i).second; ++k)
                    value += tokens.at(k).text;
                if (value.size() >= 2 && value.startsWith(u'\'') && value.endsWith(u'\''))
                    value = value.mid(1, value.size() - 2)
                                .replace(QStringLiteral("''"), QStringLiteral("'"));
                values->insert(g.tokens.at(i).text, value);
            }
        }
        return &g.rule;
    }
    return nullptr;
}

QList<int> ScreenDocumentTypes(const QString &screen)
{
    return rightsTable().documentTypes.value(screen.toLower());
}

QList<int> ScreenVoucherTypes(const QString &screen)
{
    return rightsTable().voucherTypes.value(screen.toLower());
}

bool IsVoucherTypeTable(const QString &table)
{
    return rightsTable().voucherTypeTables.contains(table.toLower());
}

bool IsDocumentTypeTable(const QString &table)
{
    return rightsTable().documentTypeTables.contains(table.toLower());
}

bool ConditionHoldsTypes(const QString &condition, const QList<int> &types)
{
    const QList<SqlToken> tokens = sqlTokens(condition, false);
    // A subquery's terms say nothing of the rows the condition itself picks.
    const bool subquery = std::any_of(tokens.cbegin(), tokens.cend(), [](const SqlToken &t) {
        return t.kind == SqlToken::Word && t.text == u"select";
    });
    if (subquery)
        return false;
    QList<int> named;
    fragmentTypes(tokens, 0, tokens.size(), true, named);
    return std::all_of(named.cbegin(), named.cend(),
                       [&](int type) { return types.contains(type); });
}

bool ConditionPicksOne(const QString &condition, const QStringList &columns)
{
    const QList<SqlToken> tokens = sqlTokens(condition, false);
    const bool subquery = std::any_of(tokens.cbegin(), tokens.cend(), [](const SqlToken &t) {
        return t.kind == SqlToken::Word && t.text == u"select";
    });
    return !subquery && namesWholeKey(tokens, 0, tokens.size(), columns);
}

const QList<DocumentTable> &DocumentTables()
{
    return rightsTable().documentTables;
}

const DocumentTable *FindDocumentTable(const QString &name)
{
    for (const DocumentTable &d : rightsTable().documentTables)
        if (d.table.compare(name, Qt::CaseInsensitive) == 0)
            return &d;
    return nullptr;
}

QStringList SplitStatements(const QString &sql)
{
    return splitStatements(sql);
}

QStringList TextStatementScreens(const QString &statement)
{
    const RightsTable &t = rightsTable();
    const QList<SqlToken> tokens = sqlTokens(statement, false);
    QStringList screens;
    const auto compare = [&](qsizetype row) {
        const TextStatement &form = t.textStatements.at(row);
        QList<int> types;
        if (!matchesPattern(tokens, form.tokens, form.bindsType ? &types : nullptr))
            return;
        for (const QString &key : t.textScreens.value(form.source, {form.source})) {
            if (screens.contains(key))
                continue;
            // A document type the statement binds is one of the screen's own.
            if (!types.isEmpty()) {
                const QList<int> own = t.documentTypes.value(key.toLower());
                if (!std::all_of(types.cbegin(), types.cend(),
                                 [&](int type) { return own.contains(type); }))
                    continue;
            }
            screens << key;
        }
    };
    for (const qsizetype row : t.textStatementIndex.value(formKey(tokens)))
        compare(row);
    for (const qsizetype row : t.unkeyedTextStatements)
        compare(row);
    return screens;
}

QStringList DocumentTypeTextScreens()
{
    const RightsTable &t = rightsTable();
    QStringList screens;
    for (const TextStatement &form : t.textStatements) {
        const bool typed = std::any_of(form.tokens.cbegin(), form.tokens.cend(),
                                       [](const SqlToken &token) { return token.documentType; });
        if (!typed)
            continue;
        for (const QString &key : t.textScreens.value(form.source, {form.source}))
            if (!screens.contains(key))
                screens << key;
    }
    return screens;
}

QStringList TextStatementSources()
{
    QStringList sources;
    for (const TextStatement &form : rightsTable().textStatements)
        if (!sources.contains(form.source))
            sources << form.source;
    return sources;
}

const QList<std::pair<QString, QString>> &ProviderRows()
{
    return rightsTable().providers;
}

QString SettingsProvider()
{
    return rightsTable().settingsProvider;
}

QString SettingsScreen()
{
    return rightsTable().settingsScreen;
}

const MethodRule *SharedSettingGrants(const QString &name)
{
    for (const SettingsRows &rows : rightsTable().settingsRows)
        if (name.startsWith(rows.prefix, Qt::CaseInsensitive))
            return &rows.rule;
    return nullptr;
}

const QList<SettingsRows> &SharedSettingsRows()
{
    return rightsTable().settingsRows;
}

QStringList ScreensWritingTable(const QString &tableName)
{
    return rightsTable().tableScreens.value(tableName.toLower());
}

const QList<std::pair<QString, QString>> &TextTableWrites()
{
    return rightsTable().textWrites;
}

namespace {

// The words of a statement in lower case outside quoted texts and comments; a quoted name
// ("Trans_a") is a word; a qualified name (main.trans_a) is its last part. ';' is a word.
QStringList statementWords(const QString &sql)
{
    QStringList words;
    const QChar *s = sql.constData();
    const qsizetype n = sql.size();
    qsizetype i = 0;
    const auto isWordChar = [](QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; };
    while (i < n) {
        const QChar c = s[i];
        const qsizetype next = db::skipQuotedOrComment(s, n, i);
        if (next != i) {
            if (c == u'"') {
                QString name = sql.mid(i + 1, next - i - 2).toLower();
                if (!words.isEmpty() && words.last() == u".")
                    words.removeLast(), words.removeLast();
                words.append(name);
            }
            i = next;
            continue;
        }
        if (c == u'[') {
            const qsizetype end = sql.indexOf(u']', i);
            const qsizetype stop = end < 0 ? n : end;
            if (!words.isEmpty() && words.last() == u".")
                words.removeLast(), words.removeLast();
            words.append(sql.mid(i + 1, stop - i - 1).toLower());
            i = stop + 1;
            continue;
        }
        if (isWordChar(c)) {
            qsizetype k = i;
            while (k < n && isWordChar(s[k]))
                ++k;
            const QString word = sql.mid(i, k - i).toLower();
            if (!words.isEmpty() && words.last() == u"." && words.size() >= 2) {
                words.removeLast();
                words.last() = word; // schema.table: the table
            } else {
                words.append(word);
            }
            i = k;
            continue;
        }
        if (c == u'.' || c == u';' || c == u'(' || c == u')' || c == u',')
            words.append(QString(c));
        ++i;
    }
    return words;
}

bool isName(const QString &word)
{
    static const QRegularExpression name(QStringLiteral("^[^\\W\\d]\\w*$"),
                                         QRegularExpression::UseUnicodePropertiesOption);
    return name.match(word).hasMatch();
}

} // namespace

QStringList WrittenTables(const QString &sql, bool *readable)
{
    const QStringList w = statementWords(sql);
    QStringList tables;
    bool ok = true;
    const auto target = [&](qsizetype at) {
        // Skips the words that may stand before the name.
        static const QStringList noise = {QStringLiteral("only"),     QStringLiteral("or"),
                                          QStringLiteral("ignore"),   QStringLiteral("replace"),
                                          QStringLiteral("rollback"), QStringLiteral("abort"),
                                          QStringLiteral("fail"),     QStringLiteral("from"),
                                          QStringLiteral("into"),     QStringLiteral("top")};
        while (at < w.size() && noise.contains(w.at(at)))
            ++at;
        const QString name = w.value(at);
        if (!isName(name) || name == u"set" || name == u"select" || name == u"values") {
            ok = false;
            return;
        }
        if (!tables.contains(name))
            tables.append(name);
    };
    for (qsizetype i = 0; i < w.size(); ++i) {
        const QString &word = w.at(i);
        const QString before = i > 0 ? w.at(i - 1) : QString();
        if (word == u"into") {
            target(i + 1);
        } else if (word == u"update") {
            // "FOR UPDATE" locks and "DO UPDATE" of an upsert name no new table.
            if (before != u"for" && before != u"do" && before != u"on")
                target(i + 1);
        } else if (word == u"delete") {
            if (before != u"on")
                target(i + 1);
        } else if (word == u"insert" || (word == u"replace" && w.value(i + 1) != u"(")) {
            // INSERT and REPLACE name their table after INTO.
            const QString next = w.value(i + 1);
            if (next != u"into" && next != u"or" && before != u"or")
                ok = false;
        }
    }
    if (readable)
        *readable = ok;
    return tables;
}

QString RightNames(int rights, bool arabic)
{
    QStringList names;
    if (rights & RightOpen)
        names << (arabic ? QStringLiteral("فتح") : QStringLiteral("Open"));
    if (rights & RightAdd)
        names << (arabic ? QStringLiteral("إضافة") : QStringLiteral("Add"));
    if (rights & RightEdit)
        names << (arabic ? QStringLiteral("تعديل") : QStringLiteral("Edit"));
    if (rights & RightDelete)
        names << (arabic ? QStringLiteral("حذف") : QStringLiteral("Delete"));
    return names.join(QStringLiteral(", "));
}

} // namespace norvane::remote
