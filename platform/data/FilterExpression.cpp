/*
 * Parses a filter condition into a tree and tests rows against it. Lexer cuts the text into
 * tokens, Parser builds Node objects from them by recursive descent, and evalNode walks the tree
 * for a row. The tree knows fields by name until bind gives each one its position in the row, so
 * bind has to run before matches; an unbound field reads as null. Bad syntax throws DataError from
 * the constructor, and blank text leaves no tree, which lets every row through.
 */
#include "platform/data/FilterExpression.h"

#include <vector>

namespace norvane::data {

namespace {

QString syntaxError(const QString &text)
{
    return biText(QStringLiteral("خطأ في صيغة الفلتر: %1").arg(text),
                  QStringLiteral("Filter expression incorrectly formatted: %1").arg(text));
}

enum class Tok { End, Ident, Field, String, Number, LParen, RParen, Comma, Op };

struct Token {
    Tok kind = Tok::End;
    QString text;
};

// Keeps a reference to the text, so the string must outlive the lexer. Quotes and brackets are
// stripped here; the token kind alone tells the parser that 'and' in quotes or [and] in brackets
// is not the keyword.
class Lexer
{
public:
    explicit Lexer(const QString &s) : m_s(s) {}

    // The list always ends with an End token, so it is never empty. Parser's peek and take rely on
    // that.
    std::vector<Token> run()
    {
        std::vector<Token> out;
        int i = 0;
        const int n = int(m_s.size());
        while (i < n) {
            const QChar c = m_s[i];
            if (c.isSpace()) {
                ++i;
            } else if (c == u'(' || c == u')' || c == u',') {
                out.push_back({c == u'('   ? Tok::LParen
                               : c == u')' ? Tok::RParen
                                           : Tok::Comma,
                               QString(c)});
                ++i;
            } else if (c == u'\'' || c == u'"') {
                QString lit;
                ++i;
                bool closed = false;
                while (i < n) {
                    if (m_s[i] == c) {
                        // A doubled single quote stands for one quote: 'it''s' gives it's.
                        // Double-quoted text has no such escape and ends at the next double quote.
                        if (c == u'\'' && i + 1 < n && m_s[i + 1] == u'\'') {
                            lit += c;
                            i += 2;
                            continue;
                        }
                        closed = true;
                        ++i;
                        break;
                    }
                    lit += m_s[i++];
                }
                if (!closed)
                    throw DataError(syntaxError(m_s));
                out.push_back({Tok::String, lit});
            } else if (c == u'[') {
                // Everything up to the next ] is the name, so it may hold spaces, and a dot inside
                // it is kept, unlike in a bare identifier.
                const int end = int(m_s.indexOf(u']', i + 1));
                if (end < 0)
                    throw DataError(syntaxError(m_s));
                out.push_back({Tok::Field, m_s.mid(i + 1, end - i - 1).trimmed()});
                i = end + 1;
            } else if (c.isDigit() || (c == u'.' && i + 1 < n && m_s[i + 1].isDigit())) {
                int j = i;
                // Any run of digits and dots is taken as one token, so 1.2.3 is not split here;
                // numberLiteral judges whether it is a number.
                while (j < n && (m_s[j].isDigit() || m_s[j] == u'.'))
                    ++j;
                out.push_back({Tok::Number, m_s.mid(i, j - i)});
                i = j;
            } else if (c == u'<' || c == u'>' || c == u'=' || c == u'!') {
                QString op(c);
                if (i + 1 < n && (m_s[i + 1] == u'=' || (c == u'<' && m_s[i + 1] == u'>')))
                    op += m_s[i + 1];
                if (op == u"!")
                    throw DataError(syntaxError(m_s));
                // One spelling of "not equal" leaves the parser and evalNode only <> to test for.
                if (op == u"!=")
                    op = QStringLiteral("<>");
                if (op == u"==") // "==" reads as "="
                    op = QStringLiteral("=");
                out.push_back({Tok::Op, op});
                i += int(op.size() == 2 ? 2 : 1);
            } else if (c == u'-') {
                out.push_back({Tok::Op, QStringLiteral("-")});
                ++i;
            } else if (c.isLetter() || c == u'_') {
                // Dots belong to the identifier, so Lines.Price arrives as one token and operand
                // drops the prefix.
                int j = i;
                while (j < n && (m_s[j].isLetterOrNumber() || m_s[j] == u'_' || m_s[j] == u'.'))
                    ++j;
                out.push_back({Tok::Ident, m_s.mid(i, j - i)});
                i = j;
            } else {
                throw DataError(syntaxError(m_s));
            }
        }
        out.push_back({Tok::End, QString()});
        return out;
    }

private:
    const QString &m_s;
};

// Picks the narrowest exact type that fits: 12 becomes a qlonglong, 12.5 a Currency (up to four
// decimals), 1.23456 a double. A whole number too large for qlonglong also ends up as a double.
// The sign is joined on before parsing, so the lowest qlonglong value still fits.
QVariant numberLiteral(const QString &text, bool negative)
{
    const QString t = negative ? u'-' + text : text;
    if (!t.contains(u'.')) {
        bool ok = false;
        const qlonglong v = t.toLongLong(&ok);
        if (ok)
            return QVariant::fromValue(v);
    }
    const int dot = int(t.indexOf(u'.'));
    if (dot >= 0 && t.size() - dot - 1 <= 4) {
        if (auto c = Currency::parse(t))
            return currencyValue(*c);
    }
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (!ok)
        throw DataError(syntaxError(text));
    return d;
}

} // namespace

// The kind decides which members count. In keeps the tested value in kids[0] and the list after
// it; a Const whose value is invalid is the null literal; negate serves Like, IsNull and In, while
// Not is a node of its own.
struct FilterExpression::Node {
    enum Kind { Or, And, Not, Compare, Like, IsNull, In, FieldRef, Const } kind;
    QString op; // Compare: = <> < <= > >=
    bool negate = false;
    QString name; // FieldRef
    // Position in the row, set by bindNode; -1 makes operandValue answer null.
    int field = -1;
    QVariant value; // Const
    std::vector<std::unique_ptr<Node>> kids;

    explicit Node(Kind k) : kind(k) {}
};

namespace {

using NodePtr = std::unique_ptr<FilterExpression::Node>;
using N = FilterExpression::Node;

// One method per precedence level, loosest first: orExpr, andExpr, notExpr, predicate, operand. So
// a = 1 or b = 2 and c = 3 groups as a = 1 or (b = 2 and c = 3). The text is held by reference,
// for error messages only.
class Parser
{
public:
    Parser(const QString &text, std::vector<Token> toks) : m_text(text), m_t(std::move(toks)) {}

    NodePtr parse()
    {
        NodePtr n = orExpr();
        // Leftover tokens mean the text went on after a complete condition, as in "a = 1 b".
        if (peek().kind != Tok::End)
            fail();
        return n;
    }

private:
    [[noreturn]] void fail() { throw DataError(syntaxError(m_text)); }
    // Clamped to the last token, so looking ahead past the end yields End.
    const Token &peek(int k = 0) const { return m_t[std::min(m_pos + k, m_t.size() - 1)]; }
    // Does not step past End, so it can be called again at the end of the text.
    Token take() { return m_t[m_pos < m_t.size() - 1 ? m_pos++ : m_pos]; }
    bool isWord(const Token &t, const char *w) const
    {
        return t.kind == Tok::Ident && t.text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    }
    bool takeWord(const char *w)
    {
        if (isWord(peek(), w)) {
            ++m_pos;
            return true;
        }
        return false;
    }

    NodePtr binary(N::Kind kind, NodePtr a, NodePtr b)
    {
        auto n = std::make_unique<N>(kind);
        n->kids.push_back(std::move(a));
        n->kids.push_back(std::move(b));
        return n;
    }

    NodePtr orExpr()
    {
        NodePtr n = andExpr();
        while (takeWord("or"))
            n = binary(N::Or, std::move(n), andExpr());
        return n;
    }

    NodePtr andExpr()
    {
        NodePtr n = notExpr();
        while (takeWord("and"))
            n = binary(N::And, std::move(n), notExpr());
        return n;
    }

    // Binds tighter than "and": not a = 1 and b = 2 means (not a = 1) and b = 2. The recursion
    // allows a repeated "not".
    NodePtr notExpr()
    {
        if (takeWord("not")) {
            auto n = std::make_unique<N>(N::Not);
            n->kids.push_back(notExpr());
            return n;
        }
        return predicate();
    }

    NodePtr predicate()
    {
        // A parenthesised condition, or an operand followed by its test.
        if (peek().kind == Tok::LParen) {
            // "(a = 1)" is a condition; "(5) = a" is rare enough to not support.
            ++m_pos;
            NodePtr inner = orExpr();
            if (take().kind != Tok::RParen)
                fail();
            return inner;
        }
        NodePtr left = operand();
        const Token t = peek();
        if (t.kind == Tok::Op && t.text != u"-") {
            ++m_pos;
            NodePtr right = operand();
            // Compare is false whenever a side is null, so "a = null" could not match as a
            // comparison. It becomes an IsNull node instead, negated for <>; an ordering test such
            // as "a < null" is a syntax error.
            if (right->kind == N::Const && !right->value.isValid()) {
                if (t.text != u"=" && t.text != u"<>")
                    fail();
                auto n = std::make_unique<N>(N::IsNull);
                n->negate = t.text == u"<>";
                n->kids.push_back(std::move(left));
                return n;
            }
            auto n = binary(N::Compare, std::move(left), std::move(right));
            n->op = t.text;
            return n;
        }
        bool negate = false;
        // "not" is consumed only when "like" or "in" follows, which takes a second token of
        // look-ahead.
        if (isWord(t, "not") && (isWord(peek(1), "like") || isWord(peek(1), "in"))) {
            ++m_pos;
            negate = true;
        }
        if (takeWord("like")) {
            auto n = binary(N::Like, std::move(left), operand());
            n->negate = negate;
            return n;
        }
        if (takeWord("in")) {
            if (take().kind != Tok::LParen)
                fail();
            auto n = std::make_unique<N>(N::In);
            n->negate = negate;
            n->kids.push_back(std::move(left));
            // Needs at least one item, since operand rejects the closing parenthesis of "in ()".
            // Items may be fields as well as constants.
            for (;;) {
                n->kids.push_back(operand());
                const Token sep = take();
                if (sep.kind == Tok::RParen)
                    break;
                if (sep.kind != Tok::Comma)
                    fail();
            }
            return n;
        }
        if (takeWord("is")) {
            auto n = std::make_unique<N>(N::IsNull);
            n->negate = takeWord("not");
            if (!takeWord("null"))
                fail();
            n->kids.push_back(std::move(left));
            return n;
        }
        // A bare Boolean field or constant.
        auto n = std::make_unique<N>(N::Compare);
        // Rewritten as "left = true", so a null field does not match.
        n->op = QStringLiteral("=");
        n->kids.push_back(std::move(left));
        auto yes = std::make_unique<N>(N::Const);
        yes->value = true;
        n->kids.push_back(std::move(yes));
        return n;
    }

    NodePtr operand()
    {
        const Token t = take();
        // Returned untouched for the word null: the invalid QVariant it starts with is the null
        // value.
        auto c = std::make_unique<N>(N::Const);
        switch (t.kind) {
        case Tok::String:
            c->value = t.text;
            return c;
        case Tok::Number:
            c->value = numberLiteral(t.text, false);
            return c;
        case Tok::Op:
            // A minus is accepted only directly before a number token; "-Price" is a syntax error.
            if (t.text == u"-" && peek().kind == Tok::Number) {
                c->value = numberLiteral(take().text, true);
                return c;
            }
            fail();
        case Tok::Field: {
            auto f = std::make_unique<N>(N::FieldRef);
            f->name = t.text;
            return f;
        }
        case Tok::Ident:
            if (t.text.compare(u"null", Qt::CaseInsensitive) == 0)
                return c;
            if (t.text.compare(u"true", Qt::CaseInsensitive) == 0) {
                c->value = true;
                return c;
            }
            if (t.text.compare(u"false", Qt::CaseInsensitive) == 0) {
                c->value = false;
                return c;
            }
            {
                auto f = std::make_unique<N>(N::FieldRef);
                // "Table.Field" names the field.
                const int dot = int(t.text.lastIndexOf(u'.'));
                // The text after the last dot counts: Lines.Price gives Price.
                f->name = dot >= 0 ? t.text.mid(dot + 1) : t.text;
                return f;
            }
        default:
            fail();
        }
    }

    const QString &m_text;
    std::vector<Token> m_t;
    size_t m_pos = 0;
};

// Visits the whole tree, so fields on the right of a comparison or inside an "in" list are
// resolved too.
void bindNode(N *n, const std::function<int(const QString &)> &fieldIndex)
{
    if (n->kind == N::FieldRef)
        n->field = fieldIndex(n->name);
    for (auto &k : n->kids)
        bindNode(k.get(), fieldIndex);
}

// An index outside the row reads as null rather than failing, which covers unbound fields and rows
// shorter than expected.
QVariant operandValue(const N *n, const Row &row)
{
    if (n->kind == N::FieldRef)
        return n->field >= 0 && n->field < row.size() ? row[n->field] : QVariant();
    return n->value;
}

QString textOf(const QVariant &v)
{
    if (isCurrency(v))
        return v.value<Currency>().toString();
    return v.toString();
}

// Logic is two-valued: a test on a null operand is plain false, and Not simply flips it. For a
// null a, "a <> 1" is false but "not (a = 1)" is true.
bool evalNode(const N *n, const Row &row, const FilterExpression::Options &o)
{
    switch (n->kind) {
    case N::Or:
        return evalNode(n->kids[0].get(), row, o) || evalNode(n->kids[1].get(), row, o);
    case N::And:
        return evalNode(n->kids[0].get(), row, o) && evalNode(n->kids[1].get(), row, o);
    case N::Not:
        return !evalNode(n->kids[0].get(), row, o);
    case N::IsNull:
        // For "is null" negate is false, so a null value gives false == false and matches; "is not
        // null" matches when both are true.
        return operandValue(n->kids[0].get(), row).isValid() == n->negate;
    case N::Like: {
        const QVariant a = operandValue(n->kids[0].get(), row);
        const QVariant p = operandValue(n->kids[1].get(), row);
        // Comes before negate is applied, so a null fails "not like" as well as "like".
        if (!a.isValid() || !p.isValid())
            return false;
        return FilterExpression::like(textOf(a), textOf(p), o.caseInsensitive) != n->negate;
    }
    case N::In: {
        const QVariant a = operandValue(n->kids[0].get(), row);
        if (!a.isValid())
            return false;
        bool found = false;
        // Starts at 1 because kids[0] is the tested value, and stops at the first hit.
        for (size_t i = 1; i < n->kids.size() && !found; ++i)
            found = compareValues(a, operandValue(n->kids[i].get(), row), o.caseInsensitive) == 0;
        return found != n->negate;
    }
    case N::Compare: {
        const QVariant a = operandValue(n->kids[0].get(), row);
        const QVariant b = operandValue(n->kids[1].get(), row);
        if (!a.isValid() || !b.isValid())
            return false;
        // 'AB*' compares the start of the text.
        if (o.partialCompare && (n->op == u"=" || n->op == u"<>") && n->kids[1]->kind == N::Const
            && b.typeId() == QMetaType::QString) {
            const QString pat = b.toString();
            // With partialCompare on, Name = 'AB*' strips the star and tests for the prefix AB:
            // ABC gives starts = true, so = matches and <> does not. Only a constant on the right
            // is treated this way, never a field whose text happens to end in a star.
            if (pat.endsWith(u'*')) {
                const bool starts = textOf(a).startsWith(QStringView(pat).chopped(1),
                                                         o.caseInsensitive ? Qt::CaseInsensitive
                                                                           : Qt::CaseSensitive);
                return starts == (n->op == u"=");
            }
        }
        const int c = compareValues(a, b, o.caseInsensitive);
        if (n->op == u"=")
            return c == 0;
        if (n->op == u"<>")
            return c != 0;
        if (n->op == u"<")
            return c < 0;
        if (n->op == u"<=")
            return c <= 0;
        if (n->op == u">")
            return c > 0;
        // Only >= is left here, as the lexer makes no other operators and predicate refuses the
        // minus.
        return c >= 0;
    }
    // Bare operands are never evaluated as conditions; predicate wraps them in a Compare.
    case N::FieldRef:
    case N::Const:
        break;
    }
    return false;
}

// On a mismatch the last % swallows one more character and matching resumes right after it. For
// "abab" against "%ab", the first "ab" uses up the pattern with text left over, so the % grows to
// "a", then "ab", and the second "ab" completes the match. Earlier % signs need no retry, because
// each has already taken the shortest run that works.
bool likeAt(QStringView s, QStringView p, bool ci)
{
    // Iterative matcher with backtracking on the last '%'.
    qsizetype si = 0, pi = 0, starP = -1, starS = 0;
    auto same = [ci](QChar a, QChar b) {
        return ci ? a.toCaseFolded() == b.toCaseFolded() : a == b;
    };
    while (si < s.size()) {
        // Tested before the literal comparison, so a % in the pattern is a wildcard even where the
        // text has a % too.
        if (pi < p.size() && p[pi] == u'%') {
            starP = pi++;
            starS = si;
        } else if (pi < p.size() && (p[pi] == u'_' || same(p[pi], s[si]))) {
            ++pi;
            ++si;
        } else if (starP >= 0) {
            pi = starP + 1;
            si = ++starS;
        } else {
            return false;
        }
    }
    // The text is used up; remaining % signs can match nothing, anything else in the pattern means
    // no match.
    while (pi < p.size() && p[pi] == u'%')
        ++pi;
    return pi == p.size();
}

} // namespace

// Lexer and Parser refer to the caller's string only during this call; the finished tree holds its
// own copies.
FilterExpression::FilterExpression(const QString &text)
{
    if (text.trimmed().isEmpty())
        return;
    Lexer lexer(text);
    Parser parser(text, lexer.run());
    m_root = parser.parse();
}

// Defined here because deleting the tree needs the complete Node type.
FilterExpression::~FilterExpression() = default;

// Can be called again when the field positions change; each call overwrites the earlier indexes.
void FilterExpression::bind(const std::function<int(const QString &)> &fieldIndex)
{
    if (m_root)
        bindNode(m_root.get(), fieldIndex);
}

// Options come with each call and are not stored in the tree, so one parsed filter can be tested
// with different case or partial-match settings.
bool FilterExpression::matches(const Row &row, const Options &options) const
{
    return !m_root || evalNode(m_root.get(), row, options);
}

// The pattern must cover the whole text: 'AB' does not match ABC, 'AB%' does.
bool FilterExpression::like(QStringView text, QStringView pattern, bool caseInsensitive)
{
    return likeAt(text, pattern, caseInsensitive);
}

} // namespace norvane::data
