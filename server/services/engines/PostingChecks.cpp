/*
 * Refuses bad posting input by throwing rpc::Error; a check that passes simply returns. The
 * existence checks hand a fixed SQL text, the key and a message in both languages to exists, which
 * asks the connection and builds the refusal. Party numbers pass through whole first, so a
 * fraction is refused before a query runs. The date, month, expiry and sign checks need no
 * database: their members pass m_arabic on to static overloads that hold the rule itself.
 */
#include "server/services/engines/PostingChecks.h"

#include "library/components/dates/IntDates.h"
#include "platform/rpc/Value.h"

namespace norvane::services::engines {

namespace {

QString chosen(bool arabic, const QString &arabicText, const QString &englishText)
{
    return arabic ? arabicText : englishText;
}

bool isRealDay(qint32 date)
{
    // IsDate goes first, so the month's length is asked for an accepted date only. date % 100 is
    // the day: 20230231 gives 31, above February's 28, and is refused.
    return n47::IsDate(date) && date % 100 <= n47::GetDaysInMonth(date);
}

// The longest code a key column holds (item codes are widened to it): longer codes exist nowhere.
constexpr qsizetype LongestCode = 254;

} // namespace

void PostingChecks::item(const QString &code) const
{
    exists(QStringLiteral("SELECT 1 FROM Items WHERE Item_id = ?"), code,
           QStringLiteral("الصنف \"%1\" غير موجود"),
           QStringLiteral("The item \"%1\" does not exist"));
}

void PostingChecks::custody(const QString &code) const
{
    exists(QStringLiteral("SELECT 1 FROM Custody_List WHERE Custody_id = ?"), code,
           QStringLiteral("العهدة \"%1\" غير موجودة"),
           QStringLiteral("The custody item \"%1\" does not exist"));
}

void PostingChecks::store(int store) const
{
    exists(QStringLiteral("SELECT 1 FROM Stores WHERE Store_id = ?"), store,
           QStringLiteral("المخزن %1 غير موجود"), QStringLiteral("The store %1 does not exist"));
}

void PostingChecks::customer(Currency id) const
{
    whole(m_arabic, u"Cust_id", id);
    // The id's own text goes along for the message, so exists need not turn a QVariant holding a
    // Currency into text.
    exists(QStringLiteral("SELECT 1 FROM Customers WHERE Cust_id = ?"), QVariant::fromValue(id),
           QStringLiteral("العميل %1 غير موجود"), QStringLiteral("The customer %1 does not exist"),
           id.toString());
}

void PostingChecks::employee(Currency id) const
{
    whole(m_arabic, u"Emp_id", id);
    exists(QStringLiteral("SELECT 1 FROM Employees WHERE Emp_id = ?"), QVariant::fromValue(id),
           QStringLiteral("الموظف %1 غير موجود"), QStringLiteral("The employee %1 does not exist"),
           id.toString());
}

void PostingChecks::firm(Currency id) const
{
    whole(m_arabic, u"Firm_id", id);
    exists(QStringLiteral("SELECT 1 FROM Firms WHERE Firm_ID = ?"), QVariant::fromValue(id),
           QStringLiteral("الجهة %1 غير موجودة"), QStringLiteral("The firm %1 does not exist"),
           id.toString());
}

void PostingChecks::vendor(qint32 id) const
{
    exists(QStringLiteral("SELECT 1 FROM Vendors WHERE Vendor_id = ?"), id,
           QStringLiteral("المورد %1 غير موجود"), QStringLiteral("The vendor %1 does not exist"));
}

void PostingChecks::expiry(qint32 yyyymmdd) const
{
    expiry(m_arabic, yyyymmdd);
}

void PostingChecks::expiry(bool arabic, qint32 yyyymmdd)
{
    // Any number but zero, a negative one included, has to pass date.
    if (yyyymmdd != 0)
        date(arabic, yyyymmdd);
}

void PostingChecks::whole(bool arabic, QStringView name, Currency id)
{
    // raw counts in units of 1/Scale, so a whole number leaves no remainder: 7 passes, while 7.5
    // leaves half of Scale. The sign is not judged here, so -7 passes too.
    if (id.raw() % Currency::Scale != 0)
        throw rpc::Error(chosen(arabic, QStringLiteral("القيمة %1 (%2) ليست عدداً صحيحاً"),
                                QStringLiteral("The value %1 (%2) is not a whole number"))
                             .arg(name.toString(), id.toString()));
}

void PostingChecks::date(qint32 yyyymmdd) const
{
    date(m_arabic, yyyymmdd);
}

void PostingChecks::month(int year, int month) const
{
    // The parameter month hides the method's name in this body, so the call must be qualified.
    PostingChecks::month(m_arabic, year, month);
}

void PostingChecks::notNegative(QStringView name, Currency value) const
{
    notNegative(m_arabic, name, value);
}

void PostingChecks::notNegative(bool arabic, QStringView name, Currency value)
{
    // Zero passes. Name and value fill one arg call, so a percent sign in the name is not taken
    // for the value's placeholder.
    if (value < Currency())
        throw rpc::Error(chosen(arabic, QStringLiteral("القيمة %1 (%2) لا يجوز أن تكون سالبة"),
                                QStringLiteral("The value %1 (%2) may not be negative"))
                             .arg(name.toString(), value.toString()));
}

void PostingChecks::date(bool arabic, qint32 yyyymmdd)
{
    if (!isRealDay(yyyymmdd))
        throw rpc::Error(chosen(arabic, QStringLiteral("التاريخ %1 غير صحيح"),
                                QStringLiteral("The date %1 is not a valid date"))
                             .arg(yyyymmdd));
}

void PostingChecks::month(bool arabic, int year, int month)
{
    // The two ranges leave a gap: 1445 and 2024 pass, 1700 is refused.
    const bool yearOk = (year >= 1900 && year <= 2099) || (year >= 1300 && year <= 1499);
    if (!yearOk || month < 1 || month > 12)
        throw rpc::Error(chosen(arabic, QStringLiteral("الشهر %1/%2 غير صحيح"),
                                QStringLiteral("The month %1/%2 is not a valid month"))
                             .arg(month)
                             .arg(year));
}

void PostingChecks::exists(const QString &sql, const QVariant &value, const QString &arabicText,
                           const QString &englishText, const QString &shownValue) const
{
    // The default argument is a null QString, which isNull tells apart from an empty text passed
    // on purpose.
    const QString shown = shownValue.isNull() ? value.toString() : shownValue;
    // An overlong code skips the query, as no key can match it, and is refused with its text cut:
    // 300 characters show as the first 40 and an ellipsis.
    const bool tooLong = shown.size() > LongestCode;
    if (!tooLong && !m_conn.query(sql, {value}).isEmpty())
        return;
    throw rpc::Error(
        text(arabicText, englishText).arg(tooLong ? shown.left(40) + QStringLiteral("…") : shown));
}

QString PostingChecks::text(const QString &arabic, const QString &english) const
{
    return chosen(m_arabic, arabic, english);
}

} // namespace norvane::services::engines
