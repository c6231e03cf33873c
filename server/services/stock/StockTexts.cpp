/*
 * Words the refusals of the stock service in the language the caller asks for. The text functions
 * choose between an Arabic and an English wording through Session::text and put item codes, names
 * and balances into it. refusal() then joins such a text, or a database message, to the tag of the
 * operation. Nothing here keeps state or touches ErrorMsg; the callers store the result.
 */
#include "server/services/stock/StockTexts.h"

#include "platform/rpc/Session.h"

namespace norvane::services::stock {

namespace {

// Replaces @1, @2 and @3 in one pass, so that a value holding "@2" stays as it is.
QString fill(const QString &pattern, const QStringList &values)
{
    QString out;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == u'@' && i + 1 < pattern.size()) {
            const int n = pattern.at(i + 1).digitValue();
            // The number after @ counts from 1, the list from 0. With three values, "@4" is copied
            // unchanged, as is an @ at the very end.
            if (n >= 1 && n <= values.size()) {
                out += values.at(n - 1);
                // Steps over the digit as well, so it does not show up after the inserted value.
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

} // namespace

QString refusal(const QString &tag, const QString &text)
{
    return tag + QStringLiteral("\r\n") + text;
}

// Code "A5", name "Bolt" and a balance of 3 turn "(@1 - @2 )" into "(A5 - Bolt )", with the
// balance in the third place.
QString balanceText(bool arabic, const QString &code, const QString &name, Currency balance)
{
    const QString pattern = rpc::Session::text(
        arabic, QStringLiteral("رصيد الصنف (@1 - @2 ) الحالى هو (@3) لا يسمح باتمام العملية"),
        QStringLiteral("Balance of item (@1 - @2 ) is (@3) disallow operation to be "
                       "completed. "));
    return fill(pattern, {code, name, balance.toString()});
}

QString outOfStockText(bool arabic)
{
    return rpc::Session::text(arabic, QStringLiteral("لايوجد رصيد للصنف."),
                              QStringLiteral("Out of stock for item."));
}

// The balance is appended to the text, so both wordings have to end where the number belongs.
QString reserveBalanceText(bool arabic, Currency balance)
{
    return rpc::Session::text(
               arabic, QStringLiteral("لايمكن اتمام هذه العملية رصيد الصنف الحالى: "),
               QStringLiteral("Can't make this operation.Current item amount is : "))
           + balance.toString();
}

QString postedDocumentText(bool arabic)
{
    return rpc::Session::text(
        arabic, QStringLiteral("لايمكن إلغاء أو تعديل سند مرحل للمحاسبة."),
        QStringLiteral("Editing or deleteing is not allowed because this transaction is posted to"
                       " Accounts."));
}

QString sheetPostedText(bool arabic)
{
    return rpc::Session::text(arabic, QStringLiteral("تم ترحيل الجرد من قبل."),
                              QStringLiteral("The stocktaking sheet is already posted."));
}

// Takes the text as it was sent, since the value could not be read as a number.
QString notANumberText(bool arabic, const QString &value)
{
    return rpc::Session::text(arabic, QStringLiteral("'%1' ليس رقم مستودع صحيحاً"),
                              QStringLiteral("'%1' is not a valid integer value"))
        .arg(value);
}

} // namespace norvane::services::stock
