#include "common/exchange/VoucherPackage.h"

#include <QDate>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace norvane::exchange {

namespace {

const QString RootName = QStringLiteral("ItemTransfer");
const QString VoucherName = QStringLiteral("Transfer");
const QString LineName = QStringLiteral("R");
constexpr int MaxItemCodeLength = 254;

// Reads the attributes of one element; the first bad value ends the reading with its reason.
class AttributeReader
{
public:
    AttributeReader(const QXmlStreamAttributes &attributes, const QString &element, QString &error)
        : m_attributes(attributes), m_element(element), m_error(error)
    {}

    QString text(const char *name) const
    {
        return m_attributes.value(QLatin1String(name)).toString();
    }

    qint32 integer(const char *name, bool required = true)
    {
        static const QRegularExpression digits(QStringLiteral("^-?[0-9]{1,10}$"));
        const QString v = text(name).trimmed();
        if (v.isEmpty() && !required)
            return 0;
        bool ok = digits.match(v).hasMatch();
        const qint64 n = ok ? v.toLongLong(&ok) : 0;
        if (!ok || n < std::numeric_limits<qint32>::min()
            || n > std::numeric_limits<qint32>::max())
            fail(name, v);
        return qint32(n);
    }

    Currency money(const char *name)
    {
        // Plain decimal text with '.', at most four decimals: no exponent, no separators.
        static const QRegularExpression decimal(QStringLiteral("^-?[0-9]{1,14}(\\.[0-9]{1,4})?$"));
        const QString v = text(name).trimmed();
        const std::optional<Currency> c =
            decimal.match(v).hasMatch() ? Currency::parse(v) : std::nullopt;
        if (!c)
            fail(name, v);
        return c.value_or(Currency());
    }

    qint32 date(const char *name, bool zeroAllowed)
    {
        const qint32 d = integer(name);
        if (ok() && !(zeroAllowed && d == 0) && !IsPackageDate(d))
            fail(name, text(name));
        return d;
    }

    void fail(const char *name, const QString &value)
    {
        if (m_error.isEmpty())
            m_error = QStringLiteral("<%1 %2=\"%3\">: invalid value")
                          .arg(m_element, QLatin1String(name), value.left(40));
    }

    bool ok() const { return m_error.isEmpty(); }

private:
    const QXmlStreamAttributes &m_attributes;
    QString m_element;
    QString &m_error;
};

VoucherPackageLine readLine(AttributeReader &a)
{
    VoucherPackageLine l;
    l.Row_id = a.integer("Row_id");
    l.Item_id = a.text("Item_id");
    if (l.Item_id.isEmpty() || l.Item_id.size() > MaxItemCodeLength
        || l.Item_id.contains(QChar(0)))
        a.fail("Item_id", l.Item_id);
    l.Batch_ID = a.integer("Batch_ID");
    l.Exp_Date = a.date("Exp_Date", true);
    l.Qty = a.money("Qty");
    l.Unit_id = a.integer("Unit_id");
    l.Unit_qty = a.money("Unit_qty");
    if (a.ok() && l.Unit_qty <= Currency())
        a.fail("Unit_qty", a.text("Unit_qty"));
    l.Cost = a.money("Cost");
    l.Price = a.money("Price");
    return l;
}

VoucherPackageHeader readHeader(AttributeReader &a)
{
    VoucherPackageHeader h;
    h.FromStock = a.integer("FromStock");
    h.ToStock = a.integer("ToStock", false);
    h.Trans_type = a.integer("Trans_type", false);
    h.trans_date = a.date("trans_date", false);
    h.Remarks = a.text("Remarks");
    h.Trans_Id = a.integer("Trans_Id");
    if (a.ok() && h.FromStock <= 0)
        a.fail("FromStock", a.text("FromStock"));
    return h;
}

} // namespace

bool IsPackageDate(qint64 value)
{
    const int year = int(value / 10000), month = int(value / 100 % 100), day = int(value % 100);
    if (value <= 0 || month < 1 || month > 12 || day < 1)
        return false;
    if (year >= 1300 && year <= 1499)
        return day <= 30;
    return year >= 1900 && year <= 2099 && QDate(year, month, day).isValid();
}

QString VoucherPackageXml(const VoucherPackage &package)
{
    if (package.vouchers.isEmpty())
        return QString();
    QString xml;
    QXmlStreamWriter w(&xml);
    w.writeStartElement(RootName);
    for (const VoucherPackageHeader &h : package.vouchers) {
        w.writeStartElement(VoucherName);
        w.writeAttribute(QStringLiteral("FromStock"), QString::number(h.FromStock));
        w.writeAttribute(QStringLiteral("ToStock"), QString::number(h.ToStock));
        w.writeAttribute(QStringLiteral("Trans_type"), QString::number(h.Trans_type));
        w.writeAttribute(QStringLiteral("trans_date"), QString::number(h.trans_date));
        w.writeAttribute(QStringLiteral("Remarks"), h.Remarks);
        w.writeAttribute(QStringLiteral("Trans_Id"), QString::number(h.Trans_Id));
        for (const VoucherPackageLine &l : h.lines) {
            w.writeStartElement(LineName);
            w.writeAttribute(QStringLiteral("Row_id"), QString::number(l.Row_id));
            w.writeAttribute(QStringLiteral("Item_id"), l.Item_id);
            w.writeAttribute(QStringLiteral("Batch_ID"), QString::number(l.Batch_ID));
            w.writeAttribute(QStringLiteral("Exp_Date"), QString::number(l.Exp_Date));
            w.writeAttribute(QStringLiteral("Qty"), l.Qty.toString());
            w.writeAttribute(QStringLiteral("Unit_id"), QString::number(l.Unit_id));
            w.writeAttribute(QStringLiteral("Unit_qty"), l.Unit_qty.toString());
            w.writeAttribute(QStringLiteral("Cost"), l.Cost.toString());
            w.writeAttribute(QStringLiteral("Price"), l.Price.toString());
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    w.writeEndElement();
    return xml;
}

bool ParseVoucherPackage(const QString &xml, VoucherPackage &package, QString &error)
{
    package = {};
    error.clear();
    QXmlStreamReader r(xml);
    // Entities the reader cannot resolve are errors, never fetched from anywhere.
    r.setEntityResolver(nullptr);
    int depth = 0;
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
            const QString name = r.name().toString();
            const QXmlStreamAttributes attributes = r.attributes();
            AttributeReader a(attributes, name, error);
            if (depth == 0 && name == RootName && !rootSeen) {
                rootSeen = true;
            } else if (depth == 1 && name == VoucherName) {
                package.vouchers.append(readHeader(a));
            } else if (depth == 2 && name == LineName) {
                package.vouchers.last().lines.append(readLine(a));
            } else {
                error = QStringLiteral("The element <%1> is not part of a voucher package.")
                            .arg(name.left(40));
            }
            ++depth;
            break;
        }
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    if (error.isEmpty() && r.hasError())
        error = r.errorString();
    if (error.isEmpty() && !rootSeen)
        error = QStringLiteral("The text holds no voucher package.");
    if (!error.isEmpty()) {
        package = {};
        return false;
    }
    return true;
}

} // namespace norvane::exchange
