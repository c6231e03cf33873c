/*
 * Builds a package document in memory through Qt's XML stream writer. Every typed value is turned
 * into text and passes through text(), the one place where characters are checked. A refusal does
 * not stop the writing: the first one is remembered, and result() then withholds the whole
 * document. Callers must pair start() with end() and write an element's attributes before opening
 * a child.
 */
#include "common/exchange/PackageWriter.h"

namespace norvane::exchange {

namespace {

// The first character of the text that XML 1.0 cannot hold, or -1.
qsizetype unwritable(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r')
            return i;
        if (c == 0xFFFE || c == 0xFFFF)
            return i;
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
                // Steps over the low half as well; otherwise the next turn would refuse it as a
                // lone surrogate.
                ++i;
                continue;
            }
            return i;
        }
        if (QChar::isLowSurrogate(c))
            return i;
    }
    return -1;
}

} // namespace

// The stream writer appends to m_xml through its address, so m_xml must stay declared before
// m_writer.
PackageWriter::PackageWriter() : m_writer(&m_xml)
{}

QString PackageWriter::result(QString &error) const
{
    error = m_error;
    return m_error.isEmpty() ? m_xml : QString();
}

void PackageWriter::start(QAnyStringView element)
{
    // The name is kept so that text() can say which open element a refused value belongs to.
    m_elements << element.toString();
    m_writer.writeStartElement(m_elements.last());
}

void PackageWriter::end()
{
    if (!m_elements.isEmpty())
        m_elements.removeLast();
    m_writer.writeEndElement();
}

void PackageWriter::text(QAnyStringView name, const QString &value)
{
    const qsizetype bad = unwritable(value);
    // Only the first refusal is kept. A value of "ab" followed by character 1 gives bad = 2 and is
    // reported as U+0001 at position 3, counted from 1 in UTF-16 units.
    if (bad >= 0 && m_error.isEmpty())
        m_error = QStringLiteral("<%1 %2>: the character U+%3 at position %4 cannot be written "
                                 "in XML.")
                      .arg(m_elements.value(m_elements.size() - 1), name.toString())
                      .arg(value.at(bad).unicode(), 4, 16, QLatin1Char('0'))
                      .arg(bad + 1);
    m_writer.writeAttribute(name.toString(), value);
}

void PackageWriter::integer(const char *name, qint64 value)
{
    text(name, QString::number(value));
}

void PackageWriter::nullableInteger(const char *name, std::optional<qint32> value,
                                    QStringView nullText)
{
    text(name, value ? QString::number(*value) : nullText.toString());
}

void PackageWriter::money(const char *name, Currency value)
{
    text(name, value.toString());
}

void PackageWriter::nullableMoney(const char *name, std::optional<Currency> value)
{
    text(name, value ? value->toString() : QString());
}

void PackageWriter::flag(const char *name, bool value)
{
    text(name, value ? QStringLiteral("-1") : QStringLiteral("0"));
}

} // namespace norvane::exchange
