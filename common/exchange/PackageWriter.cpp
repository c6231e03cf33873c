#include "common/exchange/PackageWriter.h"

namespace norvane::exchange {

PackageWriter::PackageWriter() : m_writer(&m_xml)
{}

void PackageWriter::start(QAnyStringView element)
{
    m_writer.writeStartElement(element.toString());
}

void PackageWriter::end()
{
    m_writer.writeEndElement();
}

void PackageWriter::text(QAnyStringView name, const QString &value)
{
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
