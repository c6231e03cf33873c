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

QString PackageAttributes::text(const char *name) const
{
    return m_attributes.value(QLatin1String(name)).toString();
}

qint32 PackageAttributes::integer(const char *name, bool required)
{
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
    static const QRegularExpression decimal(QStringLiteral("^-?[0-9]{1,14}(\\.[0-9]{1,4})?$"));
    const QString v = text(name).trimmed();
    const std::optional<Currency> c =
        decimal.match(v).hasMatch() ? Currency::parse(v) : std::nullopt;
    if (!c)
        fail(name, v);
    return c.value_or(Currency());
}

std::optional<Currency> PackageAttributes::nullableMoney(const char *name)
{
    if (text(name).trimmed().isEmpty())
        return std::nullopt;
    return money(name);
}

qint32 PackageAttributes::date(const char *name, bool zeroAllowed)
{
    const qint32 d = integer(name);
    if (ok() && !(zeroAllowed && d == 0) && !IsPackageDate(d))
        fail(name, text(name));
    return d;
}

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
    const QString code = text(name);
    if (code.isEmpty() || code.size() > MaxItemCodeLength || code.contains(QChar(0)))
        fail(name, code);
    return code;
}

void PackageAttributes::fail(const char *name, const QString &value)
{
    if (m_error.isEmpty())
        m_error = QStringLiteral("<%1 %2=\"%3\">: invalid value")
                      .arg(m_element, QLatin1String(name), value.left(40));
}

bool ReadPackageDocument(const QString &xml, QStringView root, const PackageElementReader &element,
                         QString &error)
{
    error.clear();
    QXmlStreamReader r(xml);
    // Entities the reader cannot resolve are errors, never fetched from anywhere.
    r.setEntityResolver(nullptr);
    int depth = 0;
    int passOverFrom = -1; // the depth of an element passed over, with everything inside it
    bool rootSeen = false;
    while (!r.atEnd() && error.isEmpty()) {
        switch (r.readNext()) {
        case QXmlStreamReader::DTD:
            error = QStringLiteral("A document type declaration is not accepted.");
            break;
        case QXmlStreamReader::EntityReference:
            error = QStringLiteral("An entity reference is not accepted.");
            break;
        case QXmlStreamReader::Characters:
            if (!r.isWhitespace())
                error = QStringLiteral("Text outside attributes is not accepted.");
            break;
        case QXmlStreamReader::StartElement: {
            const int at = depth++;
            if (passOverFrom >= 0)
                break;
            const QString name = r.name().toString();
            if (at == 0 && name != root) {
                error = QStringLiteral("The root <%1> is not a <%2> package.")
                            .arg(name.left(40), root);
                break;
            }
            rootSeen = true;
            const QXmlStreamAttributes attributes = r.attributes();
            PackageAttributes a(attributes, name, error);
            const PackageElement what = element(at, name, a);
            if (what == PackageElement::PassOver)
                passOverFrom = at;
            else if (what == PackageElement::Refuse && error.isEmpty())
                error = QStringLiteral("The element <%1> is not part of a <%2> package.")
                            .arg(name.left(40), root);
            break;
        }
        case QXmlStreamReader::EndElement:
            if (--depth == passOverFrom)
                passOverFrom = -1;
            break;
        default:
            break;
        }
    }
    if (error.isEmpty() && r.hasError())
        error = r.errorString();
    if (!error.isEmpty()) {
        error += QStringLiteral(" (line %1, column %2)").arg(r.lineNumber()).arg(r.columnNumber());
        return false;
    }
    if (!rootSeen) {
        error = QStringLiteral("The text holds no <%1> package.").arg(root);
        return false;
    }
    return true;
}

bool IsPackageDate(qint64 value)
{
    const int year = int(value / 10000), month = int(value / 100 % 100), day = int(value % 100);
    if (value <= 0 || month < 1 || month > 12 || day < 1)
        return false;
    if (year >= 1300 && year <= 1499)
        return day <= 30;
    return year >= 1900 && year <= 2099 && QDate(year, month, day).isValid();
}

} // namespace norvane::exchange
