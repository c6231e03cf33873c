/*
 * Produces the canonical form of an invoice text in one pass, without the extension block, the
 * cac:Signature and the document reference whose ID is QR. The bytes are first checked as UTF-8;
 * then a small reader walks the text and writes the kept parts as it goes. It handles a plain
 * shape only: no comments, processing instructions, CDATA or document type, and in kept parts no
 * prefixed attributes and no namespace declarations below the root. Anything else throws NotPlain
 * internally, and the caller receives no value instead of a partial result.
 */
#include "client/exchange/einvoice/WrittenCanonical.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

namespace norvane::einvoice {

namespace {

// Elements are recognised by these namespace URIs and their local names, not by prefix. The URIs
// are the ones UblDocument() binds on the root.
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
        // The lead byte gives the length, and its low bits start the code point. For C3 A9 the
        // length is 2 and cp goes from 3 to (3 << 6) | 0x29 = 0xE9.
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
        // Refuses overlong forms, surrogates and values past the Unicode range. C1 81 would decode
        // to 0x41, which is below 0x80 and so belongs in one byte.
        if ((length == 2 && cp < 0x80) || (length == 3 && cp < 0x800)
            || (length == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF)
            || cp == 0xFFFE || cp == 0xFFFF)
            return false;
        i += length;
    }
    return true;
}

// Serves character references. The check of the whole text saw just their ASCII spelling, so the
// decoded character is tested here, and a reference to character 0 is refused. 0xE9 is written as
// C3 A9.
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
    // Works byte by byte, which suits UTF-8: the bytes of a multi-byte character are 0x80 or
    // higher and cannot be mistaken for one of these.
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

// A part of the text, or of a name or value decoded from it.
using View = std::string_view;

void append(QByteArray &out, View v)
{
    out.append(v.data(), qsizetype(v.size()));
}

// The cursor i moves once over the text, and run() picks the method by the next characters.
// startTag() pushes the element and sets the depth markers, tags and texts go to sink() unless
// dropDepth is set, and close() clears the markers and pops. Depths count from 1, so 0 means off.
// Names are views into the text, which must outlive the object; an object serves for one run().
class Canonicalizer
{
public:
    Canonicalizer(const char *text, qsizetype size) : s(text), n(size) {}

    QByteArray run()
    {
        out.reserve(n);
        declaration();
        while (i < n) {
            // Blanks after the root are accepted but not written, and so are those before it: the
            // canonical form holds none there. Other characters in those places are refused.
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
            } else if (open.empty()) {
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
    // An attribute of the tag being read: its value as it stands in the text, or decoded where
    // it held references or blanks other than spaces.
    struct Attribute {
        View name;
        View raw;
        QByteArray decoded;
        bool isDecoded = false;
        View value() const
        {
            return isDecoded ? View(decoded.constData(), size_t(decoded.size())) : raw;
        }
    };

    // The declaration must be there, and say UTF-8 if it names an encoding.
    void declaration()
    {
        static const QByteArray start("<?xml");
        // The text has to begin with the declaration at its first byte, so a byte order mark is
        // refused. The blank after it keeps out instructions whose target merely begins with xml.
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
            // For encoding="UTF-8" standalone="yes" this holds everything after the first equals
            // sign. Its first character is the quote, and the text up to the next such quote is
            // compared.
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

    View name()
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
        return View(s + start, size_t(i - start));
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
        // The bound on the distance leaves room for the five names and for the highest code point,
        // as #x10FFFF has eight characters. A reference padded with many zeros is refused.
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

    // An attribute value from its opening quote on.
    void attributeValue(Attribute &a)
    {
        // The first loop looks for the closing quote. If it gets there, raw is the value and
        // nothing is copied. If it stops at a reference or a blank other than space, what was read
        // so far moves into decoded and reading goes on there.
        const char quote = s[i++];
        const qsizetype start = i;
        while (i < n && s[i] != quote && s[i] != '&' && s[i] != '<' && s[i] != '\t' && s[i] != '\n'
               && s[i] != '\r')
            ++i;
        a.raw = View(s + start, size_t(i - start));
        if (i < n && s[i] != quote && s[i] != '<') {
            a.isDecoded = true;
            a.decoded = QByteArray(s + start, i - start);
            while (i < n && s[i] != quote) {
                const char c = s[i];
                if (c == '<') {
                    notPlain();
                } else if (c == '&') {
                    // A tab or line feed given as a reference is kept and escaped again on
                    // writing; a literal one becomes a space below.
                    reference(a.decoded);
                } else if (c == '\r') {
                    // A line end is one blank, as the parser normalises it.
                    a.decoded.append(' ');
                    i += (i + 1 < n && s[i + 1] == '\n') ? 2 : 1;
                } else {
                    a.decoded.append(c == '\t' || c == '\n' ? ' ' : c);
                    ++i;
                }
            }
        }
        if (i >= n || s[i] != quote)
            notPlain();
        ++i;
    }

    View uriOf(View prefix) const
    {
        for (const auto &[p, uri] : prefixes)
            if (View(p.constData(), size_t(p.size())) == prefix)
                return View(uri.constData(), size_t(uri.size()));
        return {};
    }

    bool knowsPrefix(View prefix) const
    {
        for (const auto &entry : prefixes)
            if (View(entry.first.constData(), size_t(entry.first.size())) == prefix)
                return true;
        return false;
    }

    void writeAttributes(QByteArray &to, std::vector<Attribute> &list)
    {
        // Canonical order. Declarations share the start xmlns, so cac, cbc, ext and ubl come out
        // in that sequence however the input had them, with a default namespace first. For the
        // other attributes the full name is enough, because prefixed ones are refused in kept
        // parts.
        if (list.size() > 1)
            std::sort(list.begin(), list.end(),
                      [](const Attribute &a, const Attribute &b) { return a.name < b.name; });
        for (const Attribute &a : list) {
            to.append(' ');
            append(to, a.name);
            to.append("=\"");
            const View v = a.value();
            escape(to, QByteArray::fromRawData(v.data(), qsizetype(v.size())), true);
            to.append('"');
        }
    }

    // Reads the whole tag, then records declarations, resolves the namespace, sets the depth
    // markers and writes. The markers have to be set before writing: a dropped element's own start
    // tag must not appear, and that of a document reference must go to its buffer.
    void startTag()
    {
        ++i;
        const View element = name();
        attributes.clear();
        declarations.clear();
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
            Attribute a;
            a.name = name();
            skipBlanks();
            if (i >= n || s[i] != '=')
                notPlain();
            ++i;
            skipBlanks();
            if (i >= n || (s[i] != '"' && s[i] != '\''))
                notPlain();
            attributeValue(a);
            for (const Attribute &b : attributes)
                if (b.name == a.name)
                    notPlain();
            for (const Attribute &b : declarations)
                if (b.name == a.name)
                    notPlain();
            const bool declaration = a.name == "xmlns" || a.name.substr(0, 6) == "xmlns:";
            if (declaration) {
                declarations.push_back(std::move(a));
            } else {
                // Ordering prefixed attributes would need their namespace URIs. dropDepth still
                // describes the parent here, so the exception covers elements below a dropped one,
                // not the dropped element itself.
                if (a.name.find(':') != View::npos && !dropDepth)
                    notPlain();
                attributes.push_back(std::move(a));
            }
        }

        const bool root = open.empty();
        if (root && rootSeen)
            notPlain();
        // A declaration inside a part left out goes with that part.
        if (dropDepth)
            declarations.clear();
        for (const Attribute &d : declarations) {
            const View value = d.value();
            // prefixes is one flat list without scopes, so declarations are taken from the root
            // alone. An empty value would bind no namespace and is refused too.
            if (!root || value.empty())
                notPlain();
            // "" for the default namespace
            const View prefix = d.name.size() > 6 ? d.name.substr(6) : View();
            prefixes.emplace_back(QByteArray(prefix.data(), qsizetype(prefix.size())),
                                  QByteArray(value.data(), qsizetype(value.size())));
        }
        rootSeen = true;

        View uri = uriOf(View());
        View local = element;
        if (const size_t colon = element.find(':'); colon != View::npos) {
            const View prefix = element.substr(0, colon);
            local = element.substr(colon + 1);
            uri = uriOf(prefix);
            // Inside a dropped part a prefix such as sig is unknown, as its declaration was
            // cleared above; that must not end the run.
            if (!knowsPrefix(prefix) && !dropDepth)
                notPlain();
        }
        open.push_back(element);
        const qsizetype depth = qsizetype(open.size());
        // Both namespace and local name must agree, so a ds:Signature is not mistaken for the cac
        // one.
        const auto is = [&](const QByteArray &ns, const char *what) {
            return local == what && uri == View(ns.constData(), size_t(ns.size()));
        };
        if (!dropDepth && (is(ExtensionsUri, "UBLExtensions") || is(AggregatesUri, "Signature")))
            dropDepth = depth;
        if (!dropDepth && !refDepth && is(AggregatesUri, "AdditionalDocumentReference")) {
            refDepth = depth;
            refText.clear();
            refIsQr = false;
        }
        // An ID counts only directly under the reference. With the reference at depth 2 this means
        // an ID at depth 3; a deeper one is copied like other content.
        if (!dropDepth && refDepth && depth == refDepth + 1 && is(BasicsUri, "ID")) {
            idDepth = depth;
            idText.clear();
        }

        if (!dropDepth) {
            QByteArray &to = sink();
            to.append('<');
            append(to, element);
            writeAttributes(to, declarations);
            writeAttributes(to, attributes);
            to.append('>');
        }
        // An empty-element tag has no end tag to come, so it is closed at once and appears as a
        // start and an end tag.
        if (empty)
            close();
    }

    void endTag()
    {
        i += 2;
        const View element = name();
        skipBlanks();
        if (i >= n || s[i] != '>' || open.empty() || open.back() != element)
            notPlain();
        ++i;
        close();
    }

    // The end of the innermost open element.
    void close()
    {
        // The end tag is written while the markers still stand, so it is left out or buffered
        // together with its start tag. depth is at least 1 here, so a marker of 0 cannot match.
        const qsizetype depth = qsizetype(open.size());
        if (!dropDepth) {
            QByteArray &to = sink();
            to.append("</");
            append(to, open.back());
            to.append('>');
        }
        if (idDepth == depth) {
            idDepth = 0;
            // The ID must be exactly QR after decoding; surrounding blanks make it another ID.
            refIsQr = refIsQr || idText == "QR";
        }
        if (dropDepth == depth)
            dropDepth = 0;
        if (refDepth == depth) {
            refDepth = 0;
            // Nothing went to out while the reference was open, so appending its buffer now keeps
            // the document order.
            if (!refIsQr)
                out.append(refText);
            refText.clear();
        }
        open.pop_back();
        closed = open.empty();
    }

    void text()
    {
        // A run without references, line ends or '>' stands as it is.
        qsizetype end = i;
        while (end < n && s[end] != '<' && s[end] != '&' && s[end] != '\r' && s[end] != '>')
            ++end;
        // Nothing in the run needs escaping, so the bytes are copied directly. A text that reaches
        // the end of the input is refused later by run(), as the root is still open.
        if (end >= n || s[end] == '<') {
            if (idDepth && qsizetype(open.size()) >= idDepth)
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
                // A literal line end becomes a single line feed, as XML prescribes. A carriage
                // return given as a reference stays and is written escaped.
                value.append('\n');
                i += (i + 1 < n && s[i + 1] == '\n') ? 2 : 1;
            } else {
                if (c == '>' && i >= 2 && s[i - 1] == ']' && s[i - 2] == ']')
                    notPlain();
                value.append(c);
                ++i;
            }
        }
        if (idDepth && qsizetype(open.size()) >= idDepth)
            idText.append(value);
        if (dropDepth)
            return;
        escape(sink(), value, false);
    }

    const char *s;
    qsizetype n;
    qsizetype i = 0;
    QByteArray out;
    std::vector<View> open;                                  // the open elements' names
    std::vector<std::pair<QByteArray, QByteArray>> prefixes; // the root's declarations
    std::vector<Attribute> attributes;                       // the tag being read: its attributes
    std::vector<Attribute> declarations;                     // and its namespace declarations
    bool rootSeen = false;
    bool closed = false;
    qsizetype dropDepth = 0; // inside an element left out, its depth
    qsizetype refDepth = 0;  // inside a document reference, its depth
    QByteArray refText;      // the reference's text, kept unless its ID is "QR"
    bool refIsQr = false;
    // Depth of the ID being read directly under the reference, 0 outside it; idText gathers its
    // decoded text.
    qsizetype idDepth = 0;
    QByteArray idText;
};

} // namespace

std::optional<QByteArray> WrittenCanonicalXml(const QByteArray &xml)
{
    // The reader copies bytes from 0x80 on without decoding them and relies on this check of the
    // whole text.
    if (!isXmlUtf8(xml.constData(), xml.size()))
        return std::nullopt;
    try {
        QByteArray canonical = Canonicalizer(xml.constData(), xml.size()).run();
        return canonical;
    } catch (const NotPlain &) {
        // No value does not mean broken XML: a well-formed text with a comment ends here too.
        return std::nullopt;
    }
}

} // namespace norvane::einvoice
