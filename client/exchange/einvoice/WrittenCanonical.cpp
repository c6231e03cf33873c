#include "client/exchange/einvoice/WrittenCanonical.h"

#include <QHash>
#include <QList>

#include <algorithm>
#include <utility>

namespace norvane::einvoice {

namespace {

const QByteArray
    ExtensionsUri("urn:oasis:names:specification:ubl:schema:xsd:CommonExtensionComponents-2");
const QByteArray
    AggregatesUri("urn:oasis:names:specification:ubl:schema:xsd:CommonAggregateComponents-2");
const QByteArray BasicsUri("urn:oasis:names:specification:ubl:schema:xsd:CommonBasicComponents-2");

// Thrown where the text leaves the plain shape.
struct NotPlain {};

[[noreturn]] void notPlain()
{
    throw NotPlain{};
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// UTF-8 holding only characters an XML document may hold.
bool isXmlUtf8(const char *s, qsizetype n)
{
    qsizetype i = 0;
    while (i < n) {
        const auto c = uchar(s[i]);
        if (c < 0x80) {
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
                return false;
            ++i;
            continue;
        }
        int length = 0;
        uint cp = 0;
        if ((c & 0xE0) == 0xC0) {
            length = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            length = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + length > n)
            return false;
        for (int k = 1; k < length; ++k) {
            const auto d = uchar(s[i + k]);
            if ((d & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        if ((length == 2 && cp < 0x80) || (length == 3 && cp < 0x800)
            || (length == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF)
            || cp == 0xFFFE || cp == 0xFFFF)
            return false;
        i += length;
    }
    return true;
}

void appendUtf8(QByteArray &out, uint cp)
{
    const bool xmlChar = cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF)
                         || (cp >= 0xE000 && cp <= 0xFFFD) || (cp >= 0x10000 && cp <= 0x10FFFF);
    if (!xmlChar)
        notPlain();
    if (cp < 0x80) {
        out.append(char(cp));
    } else if (cp < 0x800) {
        out.append(char(0xC0 | (cp >> 6)));
        out.append(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.append(char(0xE0 | (cp >> 12)));
        out.append(char(0x80 | ((cp >> 6) & 0x3F)));
        out.append(char(0x80 | (cp & 0x3F)));
    } else {
        out.append(char(0xF0 | (cp >> 18)));
        out.append(char(0x80 | ((cp >> 12) & 0x3F)));
        out.append(char(0x80 | ((cp >> 6) & 0x3F)));
        out.append(char(0x80 | (cp & 0x3F)));
    }
}

// A text or attribute value as the canonical form writes it: '&' and '<' always, '>' in texts,
// '"' and the blanks other than space in attribute values, a carriage return in both.
void escape(QByteArray &out, const QByteArray &value, bool attribute)
{
    for (const char c : value) {
        const char *replacement = nullptr;
        switch (c) {
        case '&':
            replacement = "&amp;";
            break;
        case '<':
            replacement = "&lt;";
            break;
        case '>':
            replacement = attribute ? nullptr : "&gt;";
            break;
        case '"':
            replacement = attribute ? "&quot;" : nullptr;
            break;
        case '\t':
            replacement = attribute ? "&#x9;" : nullptr;
            break;
        case '\n':
            replacement = attribute ? "&#xA;" : nullptr;
            break;
        case '\r':
            replacement = "&#xD;";
            break;
        default:
            break;
        }
        if (replacement)
            out.append(replacement);
        else
            out.append(c);
    }
}

class Canonicalizer
{
public:
    Canonicalizer(const char *text, qsizetype size) : s(text), n(size) {}

    QByteArray run()
    {
        out.reserve(n);
        declaration();
        while (i < n) {
            if (closed) {
                if (!isBlank(s[i]))
                    notPlain();
                ++i;
            } else if (s[i] == '<') {
                const char next = i + 1 < n ? s[i + 1] : '\0';
                if (next == '/')
                    endTag();
                else if (next == '!' || next == '?')
                    notPlain();
                else
                    startTag();
            } else if (open.isEmpty()) {
                if (!isBlank(s[i]))
                    notPlain();
                ++i;
            } else {
                text();
            }
        }
        if (!closed)
            notPlain();
        return out;
    }

private:
    // The declaration must be there, and say UTF-8 if it names an encoding.
    void declaration()
    {
        static const QByteArray start("<?xml");
        if (n < start.size() + 1 || QByteArray::fromRawData(s, start.size()) != start
            || !isBlank(s[start.size()]))
            notPlain();
        const QByteArray all = QByteArray::fromRawData(s, n);
        const qsizetype end = all.indexOf("?>");
        if (end < 0)
            notPlain();
        const QByteArray decl = QByteArray(s, end);
        const qsizetype enc = decl.indexOf("encoding");
        if (enc >= 0) {
            const qsizetype quote = decl.indexOf('=', enc);
            const QByteArray value = decl.mid(quote + 1).trimmed();
            if (quote < 0 || value.size() < 2)
                notPlain();
            const qsizetype close = value.indexOf(value.at(0), 1);
            if (close < 0 || value.mid(1, close - 1).compare("UTF-8", Qt::CaseInsensitive) != 0)
                notPlain();
        }
        i = end + 2;
    }

    // Where kept text goes: a document reference's own buffer until its ID is known.
    QByteArray &sink() { return refDepth ? refText : out; }

    QByteArray name()
    {
        const qsizetype start = i;
        const auto first = [](uchar c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':'
                   || c >= 0x80;
        };
        if (i >= n || !first(uchar(s[i])))
            notPlain();
        ++i;
        while (i < n) {
            const auto c = uchar(s[i]);
            if (!first(c) && !(c >= '0' && c <= '9') && c != '.' && c != '-')
                break;
            ++i;
        }
        return QByteArray(s + start, i - start);
    }

    bool skipBlanks()
    {
        const qsizetype start = i;
        while (i < n && isBlank(s[i]))
            ++i;
        return i > start;
    }

    // A character reference at s[i] ('&'), decoded into out.
    void reference(QByteArray &into)
    {
        const qsizetype semicolon = QByteArray::fromRawData(s, n).indexOf(';', i);
        if (semicolon < 0 || semicolon - i > 12)
            notPlain();
        const QByteArray ref(s + i + 1, semicolon - i - 1);
        i = semicolon + 1;
        if (ref == "lt")
            into.append('<');
        else if (ref == "gt")
            into.append('>');
        else if (ref == "amp")
            into.append('&');
        else if (ref == "quot")
            into.append('"');
        else if (ref == "apos")
            into.append('\'');
        else if (ref.startsWith("#x") && ref.size() > 2) {
            bool ok = false;
            const uint cp = ref.mid(2).toUInt(&ok, 16);
            if (!ok || ref.at(2) == '+' || ref.at(2) == '-')
                notPlain();
            appendUtf8(into, cp);
        } else if (ref.startsWith('#') && ref.size() > 1) {
            bool ok = false;
            const uint cp = ref.mid(1).toUInt(&ok, 10);
            if (!ok || ref.at(1) == '+' || ref.at(1) == '-')
                notPlain();
            appendUtf8(into, cp);
        } else {
            notPlain();
        }
    }

    void startTag()
    {
        ++i;
        const QByteArray element = name();
        QList<std::pair<QByteArray, QByteArray>> attributes;
        bool empty = false;
        for (;;) {
            const bool blank = skipBlanks();
            if (i >= n)
                notPlain();
            if (s[i] == '/') {
                if (i + 1 >= n || s[i + 1] != '>')
                    notPlain();
                i += 2;
                empty = true;
                break;
            }
            if (s[i] == '>') {
                ++i;
                break;
            }
            if (!blank)
                notPlain();
            const QByteArray attribute = name();
            skipBlanks();
            if (i >= n || s[i] != '=')
                notPlain();
            ++i;
            skipBlanks();
            if (i >= n || (s[i] != '"' && s[i] != '\''))
                notPlain();
            const char quote = s[i++];
            QByteArray value;
            while (i < n && s[i] != quote) {
                const char c = s[i];
                if (c == '<') {
                    notPlain();
                } else if (c == '&') {
                    reference(value);
                } else if (c == '\r') {
                    // A line end is one blank, as the parser normalises it.
                    value.append(' ');
                    i += (i + 1 < n && s[i + 1] == '\n') ? 2 : 1;
                } else {
                    value.append(c == '\t' || c == '\n' ? ' ' : c);
                    ++i;
                }
            }
            if (i >= n)
                notPlain();
            ++i;
            for (const auto &a : std::as_const(attributes))
                if (a.first == attribute)
                    notPlain();
            attributes.append({attribute, value});
        }

        const bool root = open.isEmpty();
        if (root && rootSeen)
            notPlain();
        QList<std::pair<QByteArray, QByteArray>> declarations;
        for (qsizetype k = attributes.size() - 1; k >= 0; --k) {
            const QByteArray &a = attributes.at(k).first;
            if (a == "xmlns" || a.startsWith("xmlns:")) {
                if (dropDepth) {
                    attributes.removeAt(k);
                    continue;
                }
                if (!root || attributes.at(k).second.isEmpty())
                    notPlain();
                prefixes.insert(a.mid(6), attributes.at(k).second); // "" for the default
                declarations.append(attributes.takeAt(k));
            } else if (a.contains(':') && !dropDepth) {
                notPlain();
            }
        }
        rootSeen = true;

        QByteArray uri = prefixes.value(QByteArray());
        QByteArray local = element;
        if (const qsizetype colon = element.indexOf(':'); colon >= 0) {
            uri.clear();
            local = element.mid(colon + 1);
            const auto found = prefixes.constFind(element.left(colon));
            if (found != prefixes.constEnd())
                uri = *found;
            else if (!dropDepth)
                notPlain();
        }
        open.append(element);
        const qsizetype depth = open.size();
        if (!dropDepth
            && ((uri == ExtensionsUri && local == "UBLExtensions")
                || (uri == AggregatesUri && local == "Signature")))
            dropDepth = depth;
        if (!dropDepth && !refDepth && uri == AggregatesUri
            && local == "AdditionalDocumentReference") {
            refDepth = depth;
            refText.clear();
            refIsQr = false;
        }
        if (!dropDepth && refDepth && depth == refDepth + 1 && uri == BasicsUri && local == "ID") {
            idDepth = depth;
            idText.clear();
        }

        if (!dropDepth) {
            QByteArray &to = sink();
            to.append('<').append(element);
            std::sort(declarations.begin(), declarations.end());
            std::sort(attributes.begin(), attributes.end());
            for (const auto &[a, v] : std::as_const(declarations)) {
                to.append(' ').append(a).append("=\"");
                escape(to, v, true);
                to.append('"');
            }
            for (const auto &[a, v] : std::as_const(attributes)) {
                to.append(' ').append(a).append("=\"");
                escape(to, v, true);
                to.append('"');
            }
            to.append('>');
        }
        if (empty)
            close();
    }

    void endTag()
    {
        i += 2;
        const QByteArray element = name();
        skipBlanks();
        if (i >= n || s[i] != '>' || open.isEmpty() || open.last() != element)
            notPlain();
        ++i;
        close();
    }

    // The end of the innermost open element.
    void close()
    {
        const qsizetype depth = open.size();
        if (!dropDepth)
            sink().append("</").append(open.last()).append('>');
        if (idDepth == depth) {
            idDepth = 0;
            refIsQr = refIsQr || idText == "QR";
        }
        if (dropDepth == depth)
            dropDepth = 0;
        if (refDepth == depth) {
            refDepth = 0;
            if (!refIsQr)
                out.append(refText);
            refText.clear();
        }
        open.removeLast();
        closed = open.isEmpty();
    }

    void text()
    {
        // A run without references, line ends or '>' stands as it is.
        qsizetype end = i;
        while (end < n && s[end] != '<' && s[end] != '&' && s[end] != '\r' && s[end] != '>')
            ++end;
        if (end >= n || s[end] == '<') {
            if (idDepth && open.size() >= idDepth)
                idText.append(s + i, end - i);
            if (!dropDepth)
                sink().append(s + i, end - i);
            i = end;
            return;
        }
        QByteArray value;
        while (i < n && s[i] != '<') {
            const char c = s[i];
            if (c == '&') {
                reference(value);
            } else if (c == '\r') {
                value.append('\n');
                i += (i + 1 < n && s[i + 1] == '\n') ? 2 : 1;
            } else {
                if (c == '>' && i >= 2 && s[i - 1] == ']' && s[i - 2] == ']')
                    notPlain();
                value.append(c);
                ++i;
            }
        }
        if (idDepth && open.size() >= idDepth)
            idText.append(value);
        if (dropDepth)
            return;
        escape(sink(), value, false);
    }

    const char *s;
    qsizetype n;
    qsizetype i = 0;
    QByteArray out;
    QList<QByteArray> open;                 // the open elements' names
    QHash<QByteArray, QByteArray> prefixes; // the root's declarations
    bool rootSeen = false;
    bool closed = false;
    qsizetype dropDepth = 0; // inside an element left out, its depth
    qsizetype refDepth = 0;  // inside a document reference, its depth
    QByteArray refText;      // the reference's text, kept unless its ID is "QR"
    bool refIsQr = false;
    qsizetype idDepth = 0;
    QByteArray idText;
};

} // namespace

std::optional<QByteArray> WrittenCanonicalXml(const QByteArray &xml)
{
    if (!isXmlUtf8(xml.constData(), xml.size()))
        return std::nullopt;
    try {
        QByteArray canonical = Canonicalizer(xml.constData(), xml.size()).run();
        return canonical;
    } catch (const NotPlain &) {
        return std::nullopt;
    }
}

} // namespace norvane::einvoice
