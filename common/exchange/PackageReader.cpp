/*
 * Reads a package document piece by piece and hands its elements to a callback that takes, refuses
 * or passes over each one. A piece goes first through MarkupLengthGuard, which limits the length
 * of names, values and texts, and then to the XML reader, whose tokens DocumentWalk turns into
 * callback calls. PackageAttributes converts attribute values under strict patterns. One error
 * string is shared along the whole path: the first message stops the walk, and finish() adds the
 * position to it.
 */
#include "common/exchange/PackageReader.h"

#include <QDate>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <limits>

namespace norvane::exchange {

PackageAttributes::PackageAttributes(const QXmlStreamAttributes &attributes,
                                     const QString &element, QString &error)
    : m_attributes(attributes), m_element(element), m_error(error)
{}

// A missing attribute and an empty one both give the empty text, so the methods built on this
// cannot tell them apart.
QString PackageAttributes::text(const char *name) const
{
    return m_attributes.value(QLatin1String(name)).toString();
}

qint32 PackageAttributes::integer(const char *name, bool required)
{
    // Ten digits cannot overflow the 64-bit number below, so the range test does the rest:
    // 2147483648 fits the pattern but is refused. After a failure the returned number means
    // nothing, and callers must look at ok().
    static const QRegularExpression digits(QStringLiteral("^[-+]?[0-9]{1,10}$"));
    const QString v = text(name).trimmed();
    if (v.isEmpty() && !required)
        return 0;
    bool ok = digits.match(v).hasMatch();
    const qint64 n = ok ? v.toLongLong(&ok) : 0;
    if (!ok || n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max())
        fail(name, v);
    return qint32(n);
}

// Null is matched by case, so "null" goes on to integer() and fails. What an empty value means is
// the caller's choice: none for some attributes, a number such as 0 for others.
std::optional<qint32> PackageAttributes::nullableInteger(const char *name,
                                                         std::optional<qint32> empty)
{
    const QString v = text(name).trimmed();
    if (v == u"Null")
        return std::nullopt;
    if (v.isEmpty())
        return empty;
    return integer(name);
}

Currency PackageAttributes::money(const char *name)
{
    // The pattern settles the form before Currency::parse sees the value: a point as separator and
    // at most four decimals. "12.5" passes; "1,50", "+3" and "1.23456" fail.
    static const QRegularExpression decimal(QStringLiteral("^-?[0-9]{1,14}(\\.[0-9]{1,4})?$"));
    const QString v = text(name).trimmed();
    const std::optional<Currency> c =
        decimal.match(v).hasMatch() ? Currency::parse(v) : std::nullopt;
    if (!c)
        fail(name, v);
    return c.value_or(Currency());
}

// Only an empty or missing value is none here. The word "Null" goes to money() and fails, unlike
// in nullableInteger().
std::optional<Currency> PackageAttributes::nullableMoney(const char *name)
{
    if (text(name).trimmed().isEmpty())
        return std::nullopt;
    return money(name);
}

qint32 PackageAttributes::date(const char *name, bool zeroAllowed)
{
    const qint32 d = integer(name);
    // ok() comes first, since a value that already failed as a number needs no date test. Zero
    // passes only where the caller allows it.
    if (ok() && !(zeroAllowed && d == 0) && !IsPackageDate(d))
        fail(name, text(name));
    return d;
}

// Both -1 and 1 are true. An empty or missing value is neither true nor false and fails.
bool PackageAttributes::flag(const char *name)
{
    const QString v = text(name).trimmed();
    if (v == u"-1" || v == u"1")
        return true;
    if (v != u"0")
        fail(name, v);
    return false;
}

QString PackageAttributes::itemCode(const char *name)
{
    // Not trimmed, unlike the numbers: spaces around a code are part of it and count towards its
    // length.
    const QString code = text(name);
    if (code.isEmpty() || code.size() > MaxItemCodeLength || code.contains(QChar(0)))
        fail(name, code);
    return code;
}

void PackageAttributes::fail(const char *name, const QString &value)
{
    // The first failure is kept and later ones are dropped, so a callback may read all attributes
    // of an element and check ok() once. The value is cut to 40 characters to keep the message
    // short.
    if (m_error.isEmpty())
        m_error = QStringLiteral("<%1 %2=\"%3\">: invalid value")
                      .arg(m_element, QLatin1String(name), value.left(40));
}

namespace {

// Takes the bytes of a document as they come and refuses any piece of markup longer than a
// package can need (MaxPackageValueBytes, MaxPackageNameBytes) before the XML reader sees it:
// the reader holds an attribute value, a name, a text, a comment or a processing instruction
// whole, however long.
class MarkupLengthGuard
{
public:
    // Empty, or the refusal once a piece is too long.
    QString scan(QByteArrayView bytes)
    {
        // State, run length and last bytes live in members, so a name or value split between two
        // pieces is still counted as one.
        for (const char c : bytes) {
            if (!step(c))
                return m_refusal;
        }
        return QString();
    }
    // Whether the document ended outside any markup and with no text after its last element.
    bool endedCleanly() const { return m_state == State::Text && !m_textSeen; }

private:
    enum class State { Text, Open, Tag, Value, Bang, Comment, CData, Instruction, Declaration };

    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    bool refuse(const QString &what, qint64 cap)
    {
        m_refusal = QStringLiteral("%1 longer than %2 bytes is not accepted.").arg(what).arg(cap);
        return false;
    }

    bool tagByte(char c)
    {
        // Inside a tag only names are counted: white space, '=' and '/' start the count again. A
        // quote leads to the Value state, where a '>' does not end the tag.
        if (c == '"' || c == '\'') {
            m_state = State::Value;
            m_quote = c;
            m_run = 0;
        } else if (c == '>') {
            m_state = State::Text;
            m_run = 0;
        } else if (isSpace(c) || c == '=' || c == '/') {
            m_run = 0;
        } else if (++m_run > MaxPackageNameBytes) {
            return refuse(QStringLiteral("A name"), MaxPackageNameBytes);
        }
        return true;
    }

    // Counts a byte of a comment, CDATA section, processing instruction or declaration, which
    // ends with `end` after the two bytes `before` (0 for any).
    bool specialByte(char c, char end, const char *before)
    {
        // m_last holds the two bytes before c. For a comment, '>' ends it only after two dashes;
        // for an instruction only the byte just before must be a question mark; for a declaration
        // any '>' will do.
        const bool ends = c == end && (!before[0] || m_last[0] == before[0])
                          && (!before[1] || m_last[1] == before[1]);
        if (ends) {
            m_state = State::Text;
            m_run = 0;
            return true;
        }
        if (++m_run > MaxPackageValueBytes)
            return refuse(QStringLiteral("A comment, section or instruction"),
                          MaxPackageValueBytes);
        return true;
    }

    bool step(char c)
    {
        bool ok = true;
        switch (m_state) {
        case State::Text:
            if (c == '<') {
                m_state = State::Open;
                m_run = 0;
                // Text is forgotten once markup follows, so at the end of the document m_textSeen
                // speaks only of what came after the last markup.
                m_textSeen = false;
            } else {
                m_textSeen = m_textSeen || !isSpace(c);
                if (++m_run > MaxPackageValueBytes)
                    ok = refuse(QStringLiteral("A text"), MaxPackageValueBytes);
            }
            break;
        case State::Open:
            if (c == '!') {
                m_state = State::Bang;
                m_head.clear();
            } else if (c == '?') {
                m_state = State::Instruction;
            } else {
                m_state = State::Tag;
                // This byte is already the first of the name, or the slash of an end tag, and so
                // must go through tagByte() as well.
                ok = tagByte(c);
            }
            break;
        case State::Tag:
            ok = tagByte(c);
            break;
        case State::Value:
            // Only the quote that opened the value closes it; the other kind is an ordinary byte
            // inside.
            if (c == m_quote) {
                m_state = State::Tag;
                m_run = 0;
            } else if (++m_run > MaxPackageValueBytes) {
                ok = refuse(QStringLiteral("An attribute value"), MaxPackageValueBytes);
            }
            break;
        case State::Bang: {
            static const QByteArray comment("--"), cdata("[CDATA[");
            // The bytes are gathered until they equal one opening or can no longer become either.
            // A single dash keeps waiting, while a "D" fits neither and makes it a declaration at
            // once.
            m_head.append(c);
            if (m_head == comment)
                m_state = State::Comment;
            else if (m_head == cdata)
                m_state = State::CData;
            else if (!comment.startsWith(m_head) && !cdata.startsWith(m_head))
                m_state = c == '>' ? State::Text : State::Declaration;
            // Without this, the two dashes that open a comment would also count as its closing
            // ones, and a '>' right after them would end it too early.
            c = 0; // the opening's bytes end nothing
            break;
        }
        case State::Comment:
            ok = specialByte(c, '>', "--");
            break;
        case State::CData:
            ok = specialByte(c, '>', "]]");
            break;
        case State::Instruction:
            ok = specialByte(c, '>', "\0?");
            break;
        case State::Declaration:
            ok = specialByte(c, '>', "\0\0");
            break;
        }
        m_last[0] = m_last[1];
        m_last[1] = c;
        return ok;
    }

    State m_state = State::Text;
    char m_quote = 0;
    qint64 m_run = 0;        // bytes of the piece of markup under way
    bool m_textSeen = false; // text other than white space since the last markup
    QByteArray m_head;       // the bytes after "<!" until they tell what follows
    char m_last[2] = {0, 0}; // the two bytes before this one
    QString m_refusal;
};

// Walks a document given in pieces, as ReadPackageDocument describes.
class DocumentWalk
{
public:
    DocumentWalk(QStringView root, const PackageElementReader &element, QString &error)
        : m_root(root), m_element(element), m_error(error)
    {
        // Entities the reader cannot resolve are errors, never fetched from anywhere.
        m_reader.setEntityResolver(nullptr);
    }

    bool add(QByteArrayView bytes)
    {
        if (!m_error.isEmpty())
            return false;
        // The whole piece is checked before the reader gets any of it. After a refusal the reader
        // still stands where the previous piece ended, and that is the position finish() reports.
        m_error = m_guard.scan(bytes);
        if (!m_error.isEmpty())
            return false;
        m_reader.addData(QByteArray(bytes.data(), bytes.size()));
        walk();
        return m_error.isEmpty();
    }

    // After the last piece: true when the whole document read.
    bool finish()
    {
        // A closed root is not enough: a comment begun after it and cut off leaves the guard in
        // the middle of markup, and stray text leaves m_textSeen set. Both count as extra content.
        if (m_error.isEmpty() && !(m_rootClosed && m_guard.endedCleanly())) {
            if (m_rootClosed)
                m_error = QStringLiteral("Extra content at end of document.");
            else if (m_reader.hasError())
                m_error = m_reader.errorString();
            else
                m_error = QStringLiteral("The text holds no <%1> package.").arg(m_root);
        }
        if (!m_error.isEmpty()) {
            m_error += QStringLiteral(" (line %1, column %2)")
                           .arg(m_reader.lineNumber())
                           .arg(m_reader.columnNumber());
            return false;
        }
        return true;
    }

private:
    void walk()
    {
        while (m_error.isEmpty()) {
            const QXmlStreamReader::TokenType token = m_reader.readNext();
            if (token == QXmlStreamReader::Invalid) {
                // The end of what has come so far, or a document that is not well-formed.
                if (m_reader.error() != QXmlStreamReader::PrematureEndOfDocumentError)
                    m_error = m_reader.errorString();
                return;
            }
            take(token);
        }
    }

    void take(QXmlStreamReader::TokenType token)
    {
        switch (token) {
        case QXmlStreamReader::DTD:
            m_error = QStringLiteral("A document type declaration is not accepted.");
            break;
        case QXmlStreamReader::EntityReference:
            m_error = QStringLiteral("An entity reference is not accepted.");
            break;
        case QXmlStreamReader::Characters:
            // This and the entity test also apply inside an element that is passed over. White
            // space between elements is let through.
            if (!m_reader.isWhitespace())
                m_error = QStringLiteral("Text outside attributes is not accepted.");
            break;
        case QXmlStreamReader::StartElement: {
            // The depth before counting this element: 0 for the root, 1 for its children. It is
            // counted even while passing over, so that the end tags balance.
            const int at = m_depth++;
            if (m_passOverFrom >= 0)
                break;
            const QString name = m_reader.name().toString();
            if (at == 0 && name != m_root) {
                m_error = QStringLiteral("The root <%1> is not a <%2> package.")
                              .arg(name.left(40), m_root);
                break;
            }
            const QXmlStreamAttributes attributes = m_reader.attributes();
            PackageAttributes a(attributes, name, m_error);
            const PackageElement what = m_element(at, name, a);
            if (what == PackageElement::PassOver)
                m_passOverFrom = at;
            else if (what == PackageElement::Refuse && m_error.isEmpty())
                m_error = QStringLiteral("The element <%1> is not part of a <%2> package.")
                              .arg(name.left(40), m_root);
            break;
        }
        case QXmlStreamReader::EndElement:
            // An element passed over at depth 2 raises m_depth to 3. Its children go to 4 and
            // back, and its own end tag brings the depth to 2 again, which ends the passing over.
            if (--m_depth == m_passOverFrom)
                m_passOverFrom = -1;
            m_rootClosed = m_depth == 0;
            break;
        default:
            break;
        }
    }

    QStringView m_root;
    // Held by reference, as are the root's name and the error, so all three must outlive the walk.
    const PackageElementReader &m_element;
    QString &m_error;
    QXmlStreamReader m_reader;
    MarkupLengthGuard m_guard;
    int m_depth = 0;
    int m_passOverFrom = -1; // the depth of an element passed over, with everything inside it
    bool m_rootClosed = false;
};

} // namespace

bool ReadPackageDocument(const PackageText &xml, QStringView root,
                         const PackageElementReader &element, QString &error)
{
    error.clear();
    DocumentWalk walk(root, element, error);
    QString readError;
    // error is also the walk's own error. If the walk stopped the reading, error is set and
    // finish() adds the position; if the source failed by itself, its message is returned without
    // one.
    if (!xml.read([&](QByteArrayView piece) { return walk.add(piece); }, readError)
        && error.isEmpty()) {
        error = readError.isEmpty() ? QStringLiteral("The package cannot be read.") : readError;
        return false;
    }
    return walk.finish();
}

bool IsPackageDate(qint64 value)
{
    // Splits a number written as year, month and day: 20240229 gives 2024, 2 and 29.
    const int year = int(value / 10000), month = int(value / 100 % 100), day = int(value % 100);
    if (value <= 0 || month < 1 || month > 12 || day < 1)
        return false;
    // Years 1300 to 1499 allow days 1 to 30 in any month, so 14450930 passes and 14450931 does
    // not. Years 1900 to 2099 are checked against the calendar by QDate, which refuses 20230229.
    // Years outside both ranges fail.
    if (year >= 1300 && year <= 1499)
        return day <= 30;
    return year >= 1900 && year <= 2099 && QDate(year, month, day).isValid();
}

} // namespace norvane::exchange
