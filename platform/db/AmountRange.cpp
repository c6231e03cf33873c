/*
 * Raises and recognises the out-of-range amount error through one shared SQLSTATE, so its text can
 * follow the thread's language without affecting the check.
 */
#include "platform/db/AmountRange.h"

#include "platform/core/TextLanguage.h"

namespace norvane::db {

namespace {

const QByteArray OutOfRangeState = QByteArrayLiteral("22003");

} // namespace

void amountOutOfRange(const QString &stored)
{
    // A thread with no language set gets the English text.
    throw Error(
        core::threadLanguageIsArabic().value_or(false)
            ? QStringLiteral("المبلغ المخزن %1 خارج نطاق المبالغ").arg(stored)
            : QStringLiteral("The stored amount %1 is outside the amount range").arg(stored),
        OutOfRangeState);
}

bool isAmountOutOfRange(const Error &e)
{
    return e.sqlState() == OutOfRangeState;
}

} // namespace norvane::db
