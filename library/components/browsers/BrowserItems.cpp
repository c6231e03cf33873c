/*
 * Resolves a browser item's two field names into the names that statements, result sets and
 * windows need, and holds the text helpers the browsers share. The name lookups go through
 * FieldNameOf, so a column named in one language serves both. The two setters share one routine
 * that also fills in caption and width.
 */
#include "library/components/browsers/BrowserItems.h"

#include "library/components/core/BiDi.h"
#include "library/components/dates/IntDates.h"

namespace n47 {

using norvane::data::FieldType;

void Tk47BrowserItem::setFieldName(QString &field, QString &caption, const QString &name)
{
    field = name;
    // A caption already filled stays when the field is renamed: "Code" then "Name" keeps the
    // caption "Code". An empty name clears it.
    if (caption.isEmpty() || name.isEmpty())
        caption = name;
    // To hide a column, set Width to 0 after the names, because a setter turns 0 into 10.
    if (Width == 0)
        Width = 10;
}

void Tk47BrowserItem::SetFieldName_a(const QString &name)
{
    setFieldName(m_fieldA, Caption_a, name);
}

void Tk47BrowserItem::SetFieldName_e(const QString &name)
{
    setFieldName(m_fieldE, Caption_e, name);
}

QString Tk47BrowserItem::FieldNameOf(bool rtl) const
{
    const QString &own = rtl ? m_fieldA : m_fieldE;
    return own.isEmpty() ? (rtl ? m_fieldE : m_fieldA) : own;
}

QString Tk47BrowserItem::ColumnName(bool rtl) const
{
    const QString name = FieldNameOf(rtl);
    if (name.isEmpty() || SourceTable.isEmpty())
        return name;
    return SourceTable + u'.' + name;
}

QString Tk47BrowserItem::ResultName(bool rtl) const
{
    // "i.Code" gives "Code"; a name without a dot is returned whole.
    return FieldNameOf(rtl).section(u'.', -1).trimmed();
}

FieldType Tk47BrowserItem::WindowFieldType() const
{
    switch (FieldClass) {
    case fcDate:
        return FieldType::Date;
    case fcTime:
        return FieldType::Time;
    default:
        return DataType;
    }
}

QString DateSearchDigits(const QString &typed)
{
    const int v = AsDate(typed);
    // A value of 20240315 gives "20240315", 315 gives month 3 and day 15, so "0315", and 5 gives
    // "05".
    const int y = v / 10000, m = (v / 100) % 100, d = v % 100;
    if (y > 0)
        return QStringLiteral("%1").arg(v, 8, 10, QLatin1Char('0'));
    if (m > 0)
        return QStringLiteral("%1%2")
            .arg(m, 2, 10, QLatin1Char('0'))
            .arg(d, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1").arg(d, 2, 10, QLatin1Char('0'));
}

QString JoinConditions(const QStringList &conditions)
{
    return conditions.join(QStringLiteral(" AND "));
}

QString NoFieldsMessage()
{
    return BiStr(QStringLiteral("لم تحدد حقول المستعرض."),
                 QStringLiteral("No fields has been defined in the browser."));
}

QString ConnectionNotOpenMessage()
{
    return BiStr(QStringLiteral("الاتصال غير مفتوح."),
                 QStringLiteral("The connection is not open."));
}

QString NoRemoteServerMessage()
{
    return BiStr(QStringLiteral("لم يحدد الخادم البعيد للمستعرض."),
                 QStringLiteral("No remote server has been assigned to the browser."));
}

} // namespace n47
