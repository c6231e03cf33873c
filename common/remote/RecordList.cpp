/*
 * Converts single values between C++ and JSON for the record-list templates and words the errors
 * they raise. Writing cannot fail here. A reader only answers false, because ReadRecords knows the
 * row and field and picks the failure function to call. Those functions all end in fail, which
 * throws, so control leaves the read at the first bad value.
 */
#include "common/remote/RecordList.h"

#include "platform/core/AmountText.h"

#include <QDate>
#include <QLocale>

#include <cmath>

namespace norvane::remote::detail {

namespace {

QString typeText(bool arabic, FieldType type)
{
    switch (type) {
    case FieldType::Text:
        return arabic ? QStringLiteral("نصاً") : QStringLiteral("a text");
    case FieldType::Whole:
        return arabic ? QStringLiteral("عدداً صحيحاً ضمن مداه")
                      : QStringLiteral("a whole number within its range");
    case FieldType::Money:
        return arabic ? QStringLiteral("مبلغاً مكتوباً نصاً") : QStringLiteral("an amount as text");
    case FieldType::Date:
        return arabic ? QStringLiteral("تاريخاً بالشكل yyyymmdd")
                      : QStringLiteral("a date as yyyymmdd");
    }
    return QString();
}

// Must not return: ReadRecords dereferences the field's iterator right after the missingField
// check.
[[noreturn]] void fail(bool arabic, const QString &ar, const QString &en)
{
    throw rpc::Error(arabic ? ar : en);
}

} // namespace

QJsonValue writeText(const QString &v)
{
    return v;
}

QJsonValue writeWhole(qint64 v)
{
    return v;
}

QJsonValue writeMoney(Currency v)
{
    return v.toString();
}

bool readText(const QJsonValue &v, QString &out)
{
    if (!v.isString())
        return false;
    out = v.toString();
    return true;
}

// Accepts 3.0 but not 3.5. The limits come from the member's type, so 40000 for a qint16 is
// refused here and does not wrap in readField's cast. On failure `out` stays untouched.
bool readWhole(const QJsonValue &v, qint64 min, qint64 max, qint64 &out)
{
    if (!v.isDouble())
        return false;
    const double d = v.toDouble();
    // Beyond 2^53 a double no longer holds every whole number exactly.
    if (d != std::trunc(d) || d < double(min) || d > double(max) || std::abs(d) > 9.0e15)
        return false;
    out = qint64(d);
    return true;
}

bool readMoney(const QJsonValue &v, Currency &out)
{
    // The amount syntax of every sent value: nothing that parsing would round or regroup.
    if (!v.isString())
        return false;
    const std::optional<Currency> c = plainAmount(v.toString());
    if (!c)
        return false;
    out = *c;
    return true;
}

bool readDate(const QJsonValue &v, qint64 &out)
{
    if (!readWhole(v, 10000101, 99991231, out))
        return false;
    // 20240229 splits into 2024, 2 and 29 and passes. 20230229 is within the range but no real
    // day, so the answer is false although `out` is already set; ReadRecords then throws and drops
    // the record.
    return QDate(int(out / 10000), int(out / 100 % 100), int(out % 100)).isValid();
}

void notAList(bool arabic)
{
    fail(arabic, QStringLiteral("القائمة غير صحيحة: المتوقع مصفوفة من السجلات"),
         QStringLiteral("The list is not valid: an array of records is expected"));
}

void tooLong(bool arabic)
{
    fail(arabic,
         QStringLiteral("القائمة أطول من %1 سطر")
             .arg(QLocale(QLocale::English).toString(MaxListRows)),
         QStringLiteral("The list has more than %1 rows")
             .arg(QLocale(QLocale::English).toString(MaxListRows)));
}

void notARecord(bool arabic, qsizetype row)
{
    fail(arabic, QStringLiteral("السطر %1 من القائمة ليس سجلاً").arg(row),
         QStringLiteral("Row %1 of the list is not a record").arg(row));
}

void missingField(bool arabic, qsizetype row, const QString &field)
{
    fail(arabic, QStringLiteral("السطر %1 من القائمة ينقصه الحقل %2").arg(row).arg(field),
         QStringLiteral("Row %1 of the list has no field %2").arg(row).arg(field));
}

void wrongType(bool arabic, qsizetype row, const QString &field, FieldType type)
{
    // arg fills the lowest-numbered marker first, wherever it stands in the sentence: the row
    // takes %1, then field and type fill %2 and %3 in a single pass.
    fail(arabic,
         QStringLiteral("الحقل %2 في السطر %1 من القائمة ليس %3")
             .arg(row)
             .arg(field, typeText(true, type)),
         QStringLiteral("Field %2 of row %1 of the list is not %3")
             .arg(row)
             .arg(field, typeText(false, type)));
}

} // namespace norvane::remote::detail
