/*
 * Parses report expressions into syntax trees and evaluates them against an ExpressionContext,
 * which supplies the values of names. Expression::parse() runs a recursive descent Parser that
 * holds one token at a time, then gives the aggregates their kind. Totals live inside the tree:
 * accumulate() adds the context's current values to them, evaluate() only reads them and
 * resetAccumulators() resets them, so a row must be accumulated before an evaluation that is to
 * include it. splitTemplateText() separates a template's literal text from its bracketed
 * expressions.
 */
#include "platform/report/Expression.h"

#include "platform/core/NumberFormat.h"

#include <QtMath>
#include <cmath>

namespace norvane::report {

// ---- values

bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        // Currency is a custom type whose id is known only at run time, so it cannot be a case
        // label. Bool, text and an invalid value are not numbers here, which makes "+" join them
        // as text.
        return v.typeId() == qMetaTypeId<Currency>();
    }
}

static bool isInteger(const QVariant &v)
{
    // Decides whether arithmetic and sums stay in 64-bit integers. Currency is left out even when
    // it holds a whole amount.
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

static bool isCurrencyValue(const QVariant &v)
{
    return v.typeId() == qMetaTypeId<Currency>();
}
static bool isDouble(const QVariant &v)
{
    return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float;
}

static double toDouble(const QVariant &v)
{
    if (isCurrencyValue(v))
        return v.value<Currency>().toDouble();
    return v.toDouble();
}

QString valueText(const QVariant &v)
{
    if (!v.isValid())
        return QString();
    if (isCurrencyValue(v))
        return v.value<Currency>().toString();
    // 15 significant digits hide binary noise: 0.1 + 0.2 gives "0.3", not "0.30000000000000004".
    if (isDouble(v))
        return QString::number(v.toDouble(), 'g', 15);
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return v.toString();
}

bool valueTrue(const QVariant &v)
{
    if (!v.isValid())
        return false;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    // A double is also tested directly, because one too small for Currency becomes zero in the
    // conversion and would otherwise count as false.
    if (isNumber(v))
        return !currencyFromVariant(v).isZero() || (isDouble(v) && v.toDouble() != 0);
    // For text, only an empty or blank string, "0" and "false" in any case are false; any other
    // text is true, "0.0" included.
    const QString s = v.toString().trimmed();
    return s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
           || (!s.isEmpty() && s != u"0"
               && s.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0);
}

static QVariant cur(Currency c)
{
    return QVariant::fromValue(c);
}

void Accumulator::add(const QVariant &v)
{
    // Counted before the validity check, so COUNT(x) counts the rows whose value is invalid too,
    // while SUM, MIN and MAX pass over them.
    ++count;
    if (kind == Kind::Count || !v.isValid())
        return;
    if (!value.isValid()) {
        // The first valid value is taken as it is and sets the type the total starts with. A sum
        // turns text into Currency first, so that later additions have a number to start from.
        value = (kind == Kind::Sum && !isNumber(v)) ? cur(currencyFromVariant(v)) : v;
        return;
    }
    switch (kind) {
    case Kind::Sum:
        // The total widens as values arrive: 2 and 3 make the integer 5, a Currency 0.50 then
        // makes it Currency 5.50, and one double turns it into a double for the rest of the run.
        // The double test has to come first, or a double would be forced into Currency.
        if (isDouble(value) || isDouble(v))
            value = toDouble(value) + toDouble(v);
        else if (isInteger(value) && isInteger(v))
            value = value.toLongLong() + v.toLongLong();
        else
            value = cur(currencyFromVariant(value) + currencyFromVariant(v));
        break;
    case Kind::Min:
    case Kind::Max: {
        bool less;
        if (isNumber(value) && isNumber(v))
            less = (isDouble(value) || isDouble(v))
                       ? toDouble(v) < toDouble(value)
                       : currencyFromVariant(v) < currencyFromVariant(value);
        else
            less = valueText(v) < valueText(value);
        // Min takes the new value when it is less, Max when it is not less. "Not less" includes
        // equal, so the text comparison keeps the held value on a tie. With Max holding 5, a 3
        // gives less = true and is dropped, and a 7 gives less = false and is taken.
        if ((kind == Kind::Min) == less && valueText(v) != valueText(value))
            value = v;
        break;
    }
    case Kind::Count:
        break;
    }
}

QVariant Accumulator::result() const
{
    if (kind == Kind::Count)
        return QVariant::fromValue<qlonglong>(count);
    // A sum over no valid rows is the integer 0, so it prints and calculates like a number. Min
    // and Max have no such neutral value and stay invalid.
    if (!value.isValid() && kind == Kind::Sum)
        return QVariant::fromValue<qlonglong>(0);
    return value;
}

// ---- syntax tree

struct Expression::Node {
    enum class Type { Literal, Name, Unary, Binary, Call, Aggregate };
    Type type = Type::Literal;
    QVariant literal;
    // Empty for a name written without a data set. It is set only for names, from the word before
    // the dot.
    QString dataSet;
    QString name; // name, operator or function (upper case for operators and functions)
    // The operands from left to right, or the arguments of a call. Evaluation indexes them
    // unchecked and relies on the parser having built the right number.
    std::vector<std::unique_ptr<Node>> args;
    // Mutable because the tree is const while it is evaluated. Everyone who shares the Expression
    // shares this total as well.
    mutable Accumulator acc;
    mutable NameSlot slot; // names: what the context keeps of them
};

namespace {

using Node = Expression::Node;
using NodePtr = std::unique_ptr<Node>;

struct Token {
    enum class Kind { End, Number, String, Name, QuotedName, Op } kind = Kind::End;
    QString text;
};

// One method per precedence level, each calling the next tighter one: OR, AND, NOT, comparison, +
// and -, then * / DIV MOD, sign, and primary. On entry m_tok is the first token not yet used, and
// each method leaves it at the first token it does not own.
class Parser
{
public:
    // Reads the first token, since the parse methods expect m_tok to be filled already.
    explicit Parser(const QString &text) : m_text(text) { advance(); }

    NodePtr parseAll()
    {
        NodePtr n = parseOr();
        // The grammar stops at the first token it cannot use, so anything left over is an error:
        // "1 2" fails here with "2" as the unexpected token.
        if (m_tok.kind != Token::Kind::End)
            fail(QStringLiteral("unexpected \"%1\"").arg(m_tok.text));
        return n;
    }

private:
    [[noreturn]] void fail(const QString &what)
    {
        throw ExpressionError{QStringLiteral("Syntax error in \"%1\": %2").arg(m_text, what)};
    }

    void advance()
    {
        const QString &s = m_text;
        while (m_pos < s.size() && s[m_pos].isSpace())
            ++m_pos;
        // The default token is End, so running out of text needs nothing more, and further calls
        // keep giving End.
        m_tok = Token();
        if (m_pos >= s.size())
            return;
        const QChar c = s[m_pos];
        if (c.isDigit()) {
            const qsizetype start = m_pos;
            // A number has to start with a digit: ".5" comes out as the operator "." and fails in
            // parsePrimary(). Every dot that follows is taken in, and whether the result is a
            // number is decided there.
            while (m_pos < s.size() && (s[m_pos].isDigit() || s[m_pos] == u'.'))
                ++m_pos;
            m_tok = {Token::Kind::Number, s.mid(start, m_pos - start)};
        } else if (c == u'\'' || c == u'"') {
            const QChar quote = c;
            QString out;
            ++m_pos;
            for (;;) {
                if (m_pos >= s.size())
                    fail(QStringLiteral("unterminated text"));
                if (s[m_pos] == quote) {
                    // A doubled quote stands for one quote inside the text: 'it''s' gives it's.
                    if (m_pos + 1 < s.size() && s[m_pos + 1] == quote) {
                        out += quote;
                        m_pos += 2;
                        continue;
                    }
                    ++m_pos;
                    break;
                }
                out += s[m_pos++];
            }
            // Single quotes make a text value, double quotes a name. A field whose name has spaces
            // or equals an operator word, such as "mod", can be written in double quotes, because
            // isWord() matches only unquoted names.
            m_tok = {quote == u'\'' ? Token::Kind::String : Token::Kind::QuotedName, out};
        } else if (c.isLetter() || c == u'_') {
            const qsizetype start = m_pos;
            while (m_pos < s.size() && (s[m_pos].isLetterOrNumber() || s[m_pos] == u'_'))
                ++m_pos;
            m_tok = {Token::Kind::Name, s.mid(start, m_pos - start)};
        } else {
            static const QStringList two = {QStringLiteral("<="), QStringLiteral(">="),
                                            QStringLiteral("<>")};
            // Tried before the single characters, or "<=" would be read as "<" followed by "=".
            const QString pair = s.mid(m_pos, 2);
            if (two.contains(pair)) {
                m_tok = {Token::Kind::Op, pair};
                m_pos += 2;
            } else if (QStringLiteral("+-*/=<>(),.").contains(c)) {
                m_tok = {Token::Kind::Op, QString(c)};
                ++m_pos;
            } else {
                fail(QStringLiteral("unexpected \"%1\"").arg(c));
            }
        }
    }

    bool isOp(const char *op) const
    {
        return m_tok.kind == Token::Kind::Op && m_tok.text == QLatin1String(op);
    }
    bool isWord(const char *word) const
    {
        return m_tok.kind == Token::Kind::Name
               && m_tok.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    void expect(const char *op)
    {
        if (!isOp(op))
            fail(QStringLiteral("\"%1\" expected").arg(QLatin1String(op)));
        advance();
    }

    static NodePtr binary(const QString &op, NodePtr a, NodePtr b)
    {
        auto n = std::make_unique<Node>();
        n->type = Node::Type::Binary;
        n->name = op;
        n->args.push_back(std::move(a));
        n->args.push_back(std::move(b));
        return n;
    }

    NodePtr parseOr()
    {
        NodePtr n = parseAnd();
        // The loop makes operators of one level group from the left. The same pattern in
        // parseAdd() reads 10 - 3 - 2 as (10 - 3) - 2, which is 5.
        while (isWord("or")) {
            advance();
            n = binary(QStringLiteral("OR"), std::move(n), parseAnd());
        }
        return n;
    }
    NodePtr parseAnd()
    {
        NodePtr n = parseNot();
        while (isWord("and")) {
            advance();
            n = binary(QStringLiteral("AND"), std::move(n), parseNot());
        }
        return n;
    }
    NodePtr parseNot()
    {
        // NOT binds looser than a comparison, so NOT a = b means NOT (a = b). It calls itself,
        // which allows NOT NOT a.
        if (isWord("not")) {
            advance();
            auto n = std::make_unique<Node>();
            n->type = Node::Type::Unary;
            n->name = QStringLiteral("NOT");
            n->args.push_back(parseNot());
            return n;
        }
        return parseCompare();
    }
    NodePtr parseCompare()
    {
        NodePtr n = parseAdd();
        // Returns after one comparison, so they do not chain: in "a = b = c" the second "=" is
        // left over and parseAll() reports it. The order of the list does not matter, since isOp()
        // compares the whole token.
        for (const char *op : {"=", "<>", "<=", ">=", "<", ">"}) {
            if (isOp(op)) {
                advance();
                return binary(QString::fromLatin1(op), std::move(n), parseAdd());
            }
        }
        return n;
    }
    NodePtr parseAdd()
    {
        NodePtr n = parseMul();
        while (isOp("+") || isOp("-")) {
            const QString op = m_tok.text;
            advance();
            n = binary(op, std::move(n), parseMul());
        }
        return n;
    }
    NodePtr parseMul()
    {
        NodePtr n = parseUnary();
        for (;;) {
            QString op;
            if (isOp("*") || isOp("/"))
                op = m_tok.text;
            else if (isWord("div"))
                op = QStringLiteral("DIV");
            else if (isWord("mod"))
                op = QStringLiteral("MOD");
            else
                return n;
            advance();
            n = binary(op, std::move(n), parseUnary());
        }
    }
    NodePtr parseUnary()
    {
        if (isOp("-") || isOp("+")) {
            const bool neg = isOp("-");
            advance();
            // Recursive, so that several signs in a row work: "- -3" is 3. The sign binds tighter
            // than "*", and a plus leaves no node behind.
            NodePtr operand = parseUnary();
            if (!neg)
                return operand;
            auto n = std::make_unique<Node>();
            n->type = Node::Type::Unary;
            n->name = QStringLiteral("-");
            n->args.push_back(std::move(operand));
            return n;
        }
        return parsePrimary();
    }
    NodePtr parsePrimary()
    {
        auto n = std::make_unique<Node>();
        switch (m_tok.kind) {
        case Token::Kind::Number: {
            const QString t = m_tok.text;
            // A literal with a dot becomes Currency and one without a 64-bit integer. No literal
            // makes a double, so doubles come into a calculation only through the values of names.
            // An integer beyond the 64-bit range is an error, not a wrapped value.
            if (t.contains(u'.')) {
                const auto c = Currency::parse(t);
                if (!c)
                    fail(QStringLiteral("bad number \"%1\"").arg(t));
                n->literal = cur(*c);
            } else {
                bool ok = false;
                n->literal = QVariant::fromValue<qlonglong>(t.toLongLong(&ok));
                if (!ok)
                    fail(QStringLiteral("bad number \"%1\"").arg(t));
            }
            advance();
            return n;
        }
        case Token::Kind::String:
            n->literal = m_tok.text;
            advance();
            return n;
        case Token::Kind::QuotedName:
            n->type = Node::Type::Name;
            n->name = m_tok.text;
            advance();
            return n;
        case Token::Kind::Name: {
            const QString word = m_tok.text;
            advance();
            // The token after the word decides what it is: "(" makes a function, otherwise true
            // and false are constants and the rest are names. Unknown functions are refused here,
            // so call() can treat its last branch as FORMATFLOAT.
            if (isOp("(")) {
                advance();
                const QString fn = word.toUpper();
                static const QStringList aggregates = {
                    QStringLiteral("SUM"), QStringLiteral("COUNT"), QStringLiteral("MIN"),
                    QStringLiteral("MAX")};
                static const QStringList functions = {
                    QStringLiteral("IIF"),        QStringLiteral("INT"),
                    QStringLiteral("FRAC"),       QStringLiteral("ROUND"),
                    QStringLiteral("ABS"),        QStringLiteral("COPY"),
                    QStringLiteral("UPPERCASE"),  QStringLiteral("TRIM"),
                    QStringLiteral("FORMATFLOAT")};
                if (!aggregates.contains(fn) && !functions.contains(fn))
                    fail(QStringLiteral("unknown function \"%1\"").arg(word));
                n->type = aggregates.contains(fn) ? Node::Type::Aggregate : Node::Type::Call;
                n->name = fn;
                if (!isOp(")")) {
                    n->args.push_back(parseOr());
                    while (isOp(",")) {
                        advance();
                        n->args.push_back(parseOr());
                    }
                }
                expect(")");
                checkArity(*n);
                return n;
            }
            if (word.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
                || word.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
                n->literal = word.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
                return n;
            }
            n->type = Node::Type::Name;
            n->name = word;
            // Only an unquoted word can be the data set, and only one dot is taken: "a.b.c" leaves
            // ".c" for parseAll() to refuse.
            if (isOp(".")) {
                advance();
                if (m_tok.kind != Token::Kind::Name && m_tok.kind != Token::Kind::QuotedName)
                    fail(QStringLiteral("field name expected after \"%1.\"").arg(word));
                n->dataSet = word;
                n->name = m_tok.text;
                advance();
            }
            return n;
        }
        case Token::Kind::Op:
            if (isOp("(")) {
                advance();
                NodePtr inner = parseOr();
                expect(")");
                return inner;
            }
            fail(QStringLiteral("unexpected \"%1\"").arg(m_tok.text));
        case Token::Kind::End:
            break;
        }
        fail(QStringLiteral("unexpected end"));
    }

    void checkArity(const Node &n)
    {
        // call() and accumulate() read arguments by index without checking, so the counts have to
        // be settled here. COUNT alone may stand without an argument. A new function that does not
        // take exactly one needs its own case.
        const int count = int(n.args.size());
        int lo = 1, hi = 1;
        if (n.name == u"IIF" || n.name == u"COPY")
            lo = hi = 3;
        else if (n.name == u"FORMATFLOAT")
            lo = hi = 2;
        else if (n.name == u"COUNT")
            lo = 0;
        if (count < lo || count > hi)
            fail(QStringLiteral("wrong number of arguments to %1").arg(n.name));
    }

    QString m_text;
    qsizetype m_pos = 0;
    Token m_tok;
};

// Arithmetic of two numbers: integers stay integers, a double makes a double, else Currency.
QVariant arithmetic(const QString &op, const QVariant &a, const QVariant &b)
{
    // If either side is not a number, "+" joins the texts: 'No. ' + 5 gives "No. 5". An invalid
    // value counts as empty text, so adding 5 to it gives the text "5".
    if (op == u"+" && (!isNumber(a) || !isNumber(b)))
        return QString(valueText(a) + valueText(b));
    if (op == u"DIV" || op == u"MOD") {
        // Fractions are cut off before dividing, and the quotient is cut toward zero: 7.9 DIV 2 is
        // 3, -7 DIV 2 is -3 and -7 MOD 2 is -1. A zero divisor gives 0.
        const qlonglong x = isInteger(a) ? a.toLongLong() : qlonglong(toDouble(a));
        const qlonglong y = isInteger(b) ? b.toLongLong() : qlonglong(toDouble(b));
        if (y == 0)
            return QVariant::fromValue<qlonglong>(0);
        return QVariant::fromValue<qlonglong>(op == u"DIV" ? x / y : x % y);
    }
    if (isDouble(a) || isDouble(b)) {
        const double x = toDouble(a), y = toDouble(b);
        if (op == u"+")
            return x + y;
        if (op == u"-")
            return x - y;
        if (op == u"*")
            return x * y;
        return y == 0 ? 0.0 : x / y;
    }
    // "/" is kept out so that dividing two integers keeps its fraction: 7 / 2 goes on to Currency
    // and gives 3.5, not 3.
    if (isInteger(a) && isInteger(b) && op != u"/") {
        const qlonglong x = a.toLongLong(), y = b.toLongLong();
        if (op == u"+")
            return QVariant::fromValue<qlonglong>(x + y);
        if (op == u"-")
            return QVariant::fromValue<qlonglong>(x - y);
        return QVariant::fromValue<qlonglong>(x * y);
    }
    const Currency x = currencyFromVariant(a), y = currencyFromVariant(b);
    if (op == u"+")
        return cur(x + y);
    if (op == u"-")
        return cur(x - y);
    if (op == u"*")
        return cur(x * y);
    // A report shows nothing rather than failing on a zero divisor.
    return cur(y.isZero() ? Currency() : x / y);
}

int compare(const QVariant &a, const QVariant &b)
{
    if (isNumber(a) && isNumber(b)) {
        // Without a double both sides are compared as Currency, so decimal amounts are compared
        // exactly.
        if (isDouble(a) || isDouble(b)) {
            const double x = toDouble(a), y = toDouble(b);
            return x < y ? -1 : x > y ? 1 : 0;
        }
        const Currency x = currencyFromVariant(a), y = currencyFromVariant(b);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    // One Bool is enough to compare both sides by truth, so a field holding 1 equals true.
    if (a.typeId() == QMetaType::Bool || b.typeId() == QMetaType::Bool)
        return int(valueTrue(a)) - int(valueTrue(b));
    // Everything else compares as text, also a number against a text: '10' is less than 9 because
    // "1" sorts before "9". An invalid value equals '' but not 0.
    return valueText(a).compare(valueText(b));
}

// Rounds half to even to a whole number.
qlonglong roundEven(Currency c)
{
    const qint64 raw = c.raw();
    // The division cuts toward zero and the rest keeps the sign, hence the two mirrored branches
    // below. An exact half moves away from zero only if the whole part is odd: 2.5 stays 2, 3.5
    // becomes 4, -2.5 becomes -2 and -3.5 becomes -4.
    qint64 whole = raw / Currency::Scale;
    const qint64 rest = raw % Currency::Scale;
    const qint64 half = Currency::Scale / 2;
    if (rest > half || (rest == half && (whole % 2 != 0)))
        ++whole;
    else if (rest < -half || (rest == -half && (whole % 2 != 0)))
        --whole;
    return whole;
}

// Declared ahead because call() and eval() call each other.
QVariant eval(const Node &n, ExpressionContext &ctx);

QVariant call(const Node &n, ExpressionContext &ctx)
{
    const QString &f = n.name;
    // Handled before the common first argument is evaluated, so that only the chosen branch runs.
    // The other branch may name something that has no value in this case.
    if (f == u"IIF")
        return valueTrue(eval(*n.args[0], ctx)) ? eval(*n.args[1], ctx) : eval(*n.args[2], ctx);
    const QVariant a = eval(*n.args[0], ctx);
    if (f == u"INT" || f == u"FRAC" || f == u"ROUND" || f == u"ABS") {
        if (isDouble(a)) {
            const double x = a.toDouble();
            if (f == u"INT")
                return QVariant::fromValue<qlonglong>(qlonglong(std::trunc(x)));
            if (f == u"FRAC")
                return x - std::trunc(x);
            if (f == u"ROUND")
                return QVariant::fromValue<qlonglong>(qRound64(x));
            return std::fabs(x);
        }
        if (isInteger(a))
            return f == u"ABS"    ? QVariant::fromValue<qlonglong>(qAbs(a.toLongLong()))
                   : f == u"FRAC" ? QVariant::fromValue<qlonglong>(0)
                                  : QVariant::fromValue<qlonglong>(a.toLongLong());
        const Currency c = currencyFromVariant(a);
        // Cuts toward zero, so INT(-2.7) is -2 and FRAC(-2.7) is -0.7; the two always add up to
        // the argument.
        const qint64 whole = c.raw() / Currency::Scale;
        if (f == u"INT")
            return QVariant::fromValue<qlonglong>(whole);
        if (f == u"FRAC")
            return cur(c - Currency::fromUnits(whole));
        if (f == u"ROUND")
            return QVariant::fromValue<qlonglong>(roundEven(c));
        return cur(c.raw() < 0 ? -c : c);
    }
    if (f == u"COPY") {
        const QString s = valueText(a);
        const qlonglong from = currencyFromVariant(eval(*n.args[1], ctx)).raw() / Currency::Scale;
        const qlonglong count = currencyFromVariant(eval(*n.args[2], ctx)).raw() / Currency::Scale;
        // Positions start at 1: COPY('Invoice', 3, 2) gives "vo". A start outside the text or a
        // count below 1 gives empty text, and a count that runs past the end is cut by mid().
        if (from < 1 || count <= 0 || from > s.size())
            return QString();
        return s.mid(from - 1, count);
    }
    if (f == u"UPPERCASE")
        return valueText(a).toUpper();
    if (f == u"TRIM")
        return valueText(a).trimmed();
    // FORMATFLOAT(format, value)
    return n47::FormatNumber(currencyFromVariant(eval(*n.args[1], ctx)), valueText(a));
}

QVariant eval(const Node &n, ExpressionContext &ctx)
{
    switch (n.type) {
    case Node::Type::Literal:
        return n.literal;
    case Node::Type::Name:
        // Each name in the tree passes its own slot, so the context can keep something for exactly
        // this place between evaluations.
        return ctx.slotName(n.dataSet, n.name, n.slot);
    case Node::Type::Unary: {
        const QVariant v = eval(*n.args[0], ctx);
        if (n.name == u"NOT")
            return !valueTrue(v);
        if (isInteger(v))
            return QVariant::fromValue<qlonglong>(-v.toLongLong());
        if (isDouble(v))
            return -v.toDouble();
        return cur(-currencyFromVariant(v));
    }
    case Node::Type::Binary: {
        // AND and OR come before the line that evaluates both operands, so the right side runs
        // only when the left has not settled the result.
        if (n.name == u"AND")
            return valueTrue(eval(*n.args[0], ctx)) && valueTrue(eval(*n.args[1], ctx));
        if (n.name == u"OR")
            return valueTrue(eval(*n.args[0], ctx)) || valueTrue(eval(*n.args[1], ctx));
        const QVariant a = eval(*n.args[0], ctx), b = eval(*n.args[1], ctx);
        if (n.name == u"=")
            return compare(a, b) == 0;
        if (n.name == u"<>")
            return compare(a, b) != 0;
        if (n.name == u"<")
            return compare(a, b) < 0;
        if (n.name == u"<=")
            return compare(a, b) <= 0;
        if (n.name == u">")
            return compare(a, b) > 0;
        if (n.name == u">=")
            return compare(a, b) >= 0;
        return arithmetic(n.name, a, b);
    }
    case Node::Type::Call:
        return call(n, ctx);
    case Node::Type::Aggregate:
        // The argument is not evaluated here; it was evaluated row by row in accumulate(). In
        // QtyStart + SUM(x), QtyStart is therefore read now, while the sum covers the rows added
        // so far.
        return n.acc.result();
    }
    return QVariant();
}

// Visits a node before its arguments. The function is passed on as the same object, so what a
// lambda collects carries through the whole tree.
template <typename Fn>
void walk(const Node &n, Fn &&fn)
{
    fn(n);
    for (const auto &a : n.args)
        walk(*a, fn);
}

} // namespace

std::shared_ptr<Expression> Expression::parse(const QString &text)
{
    std::shared_ptr<Expression> e(new Expression);
    e->m_root = Parser(text).parseAll();
    // The parser leaves the accumulators untouched, so their kind is set here, before any value
    // can be added: add() and result() both depend on it. A syntax error leaves parse() earlier as
    // an ExpressionError.
    walk(*e->m_root, [](const Node &n) {
        if (n.type != Node::Type::Aggregate)
            return;
        n.acc.kind = n.name == u"SUM"     ? Accumulator::Kind::Sum
                     : n.name == u"COUNT" ? Accumulator::Kind::Count
                     : n.name == u"MIN"   ? Accumulator::Kind::Min
                                          : Accumulator::Kind::Max;
    });
    return e;
}

// Defined here because Node is only declared in the class, and destroying the tree needs its full
// definition.
Expression::~Expression() = default;

QVariant Expression::evaluate(ExpressionContext &context) const
{
    return eval(*m_root, context);
}

// Lists the aggregates in the order they are written. The pointers lead into the nodes, so they
// are valid only as long as this Expression lives.
std::vector<Accumulator *> Expression::accumulators() const
{
    std::vector<Accumulator *> out;
    walk(*m_root, [&](const Node &n) {
        if (n.type == Node::Type::Aggregate)
            out.push_back(&n.acc);
    });
    return out;
}

void Expression::accumulate(ExpressionContext &context) const
{
    walk(*m_root, [&](const Node &n) {
        if (n.type != Node::Type::Aggregate)
            return;
        // COUNT() has no argument to evaluate; the 1 only stands in for one, since counting
        // ignores the value.
        n.acc.add(n.args.empty() ? QVariant(1) : eval(*n.args[0], context));
    });
}

void Expression::resetAccumulators() const
{
    walk(*m_root, [](const Node &n) { n.acc.reset(); });
}

bool Expression::isSingleName() const
{
    // Also true for a name with a data set and for one in parentheses, since parentheses leave no
    // node in the tree.
    return m_root->type == Node::Type::Name;
}

bool Expression::uses(const QString &name) const
{
    bool found = false;
    walk(*m_root, [&](const Node &n) {
        // Only names without a data set match, so a field of the same name written as dbx.Name is
        // not mistaken for it. Names inside aggregate arguments are found as well.
        found = found
                || (n.type == Node::Type::Name && n.dataSet.isEmpty()
                    && n.name.compare(name, Qt::CaseInsensitive) == 0);
    });
    return found;
}

// "Total: [SUM(x)] EUR" gives "Total: ", "SUM(x)" and " EUR", with the flag true for the middle
// part only. Joined in order, with the brackets put back, the parts give the text again.
std::vector<TextPart> splitTemplateText(const QString &text, bool *unclosed)
{
    std::vector<TextPart> out;
    if (unclosed)
        *unclosed = false;
    QString literal;
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] != u'[') {
            literal += text[i++];
            continue;
        }
        // Find the closing bracket outside quotes, nested brackets counted.
        qsizetype j = i + 1;
        int depth = 1;
        QChar quote;
        for (; j < text.size(); ++j) {
            const QChar c = text[j];
            // Brackets inside quotes do not count, so "['a]b']" is one expression. A doubled quote
            // closes and reopens at once, which comes to the same. A single apostrophe, as in
            // "[it's]", hides the closing bracket and makes the expression unclosed.
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == u'\'' || c == u'"') {
                quote = c;
            } else if (c == u'[') {
                ++depth;
            } else if (c == u']' && --depth == 0) {
                break;
            }
        }
        // Without a closing bracket the rest, "[" included, is kept as literal text and joins the
        // literal before it: "a [b" comes back as one part. The caller learns of it only through
        // the flag.
        if (j >= text.size()) {
            literal += text.mid(i);
            if (unclosed)
                *unclosed = true;
            break;
        }
        if (!literal.isEmpty())
            out.push_back({literal, false});
        literal.clear();
        out.push_back({text.mid(i + 1, j - i - 1), true});
        i = j + 1;
    }
    if (!literal.isEmpty())
        out.push_back({literal, false});
    return out;
}

QString stripBrackets(const QString &text)
{
    const QString t = text.trimmed();
    // Takes off one outer pair only: "[[x]]" gives "[x]". Spaces just inside the brackets stay.
    if (t.startsWith(u'[') && t.endsWith(u']'))
        return t.mid(1, t.size() - 2);
    return t;
}

} // namespace norvane::report
