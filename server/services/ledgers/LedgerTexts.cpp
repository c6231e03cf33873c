/*
 * Builds the messages that cash calls give when they refuse. Each function picks the Arabic or
 * English wording from its flag through rpc::Session::text, keeps no state, and neither stores nor
 * throws the result: the caller puts it in ErrorMsg or an rpc::Error. Those that take a tag go
 * through tagged, which sets the call's name on a first line; the others return the bare sentence,
 * some with a value filled in.
 */
#include "server/services/ledgers/LedgerTexts.h"

#include "platform/rpc/Session.h"

namespace norvane::services::ledgers {

namespace {

// A message under the tag of the call that gives it, on a line of its own.
QString tagged(bool arabic, const QString &tag, const QString &arabicText, const QString &english)
{
    // With the tag "POS DeleteVoucher" the result is "POS DeleteVoucher", CR LF, then the sentence
    // in the chosen language.
    return tag + QStringLiteral("\r\n") + rpc::Session::text(arabic, arabicText, english);
}

} // namespace

QString negativeCashText(bool arabic)
{
    return rpc::Session::text(
        arabic, QStringLiteral("سيصبح رصيد الصندوق مكشوفاً ، لايمكن الاستمرار."),
        QStringLiteral("Cash becomes negative amount. Can' T Continue this process."));
}

QString periodText(bool arabic, const QString &tag)
{
    return tagged(arabic, tag, QStringLiteral("يجب إهمال إدخال رقم العام والشهر أو إدخالهما معاً."),
                  QStringLiteral("You can igonre both year and month or specify both of them."));
}

QString voucherNotFoundText(bool arabic, const QString &tag)
{
    return tagged(arabic, tag, QStringLiteral("بيانات السند غير صحيحة."),
                  QStringLiteral("Incorrect voucher information."));
}

QString voucherPaysTicketText(bool arabic, const QString &tag)
{
    return tagged(
        arabic, tag, QStringLiteral("السند يسدد فاتورة، يلغى بتعديل سداد الفاتورة."),
        QStringLiteral("The voucher pays a ticket: change the ticket's payment instead."));
}

QString voucherHandedOverText(bool arabic, const QString &tag)
{
    return tagged(arabic, tag, QStringLiteral("تم تسليم السند في نهاية اليوم."),
                  QStringLiteral("The voucher was handed over at check-out."));
}

QString voucherKindRightText(bool arabic, const QString &tag)
{
    return tagged(arabic, tag, QStringLiteral("ليس لديك صلاحية إلغاء هذا النوع من السندات."),
                  QStringLiteral("You may not delete vouchers of this kind."));
}

QString stationCriteriaText(bool arabic, const QString &criteria)
{
    // The language is chosen first and the criteria filled in afterwards, so both wordings must
    // keep the %1 placeholder.
    return rpc::Session::text(arabic, QStringLiteral("شرط نقطة البيع غير صحيح: %1"),
                              QStringLiteral("Incorrect point-of-sale criteria: %1"))
        .arg(criteria);
}

QString accountTypeText(bool arabic, int type)
{
    return rpc::Session::text(arabic, QStringLiteral("نوع الحساب %1 غير معروف."),
                              QStringLiteral("Unknown account type %1."))
        .arg(type);
}

QString custodyVoucherNotFoundText(bool arabic, qint32 number)
{
    // The marker here is @ and not %1, and replace changes every @ in the text: for 12 the English
    // reads "Voucher number (12) not found." Another @ added to either wording would become the
    // number too.
    return rpc::Session::text(arabic, QStringLiteral("السند رقم (@) غير موجود."),
                              QStringLiteral("Voucher number (@) not found."))
        .replace(u'@', QString::number(number));
}

QString custodyVoucherTypeText(bool arabic, qint32 type)
{
    // Both wordings are filled in before the choice, so each needs its own arg call.
    return rpc::Session::text(
        arabic, QStringLiteral("لا يمكن حذف سند من النوع %1 هنا").arg(type),
        QStringLiteral("A voucher of type %1 cannot be deleted here").arg(type));
}

QString custodyNegativeText(bool arabic, bool laterDay)
{
    // The later-day wording tells the user that the voucher's own date is not the one that fails.
    if (laterDay) {
        return rpc::Session::text(
            arabic,
            QStringLiteral("لا يمكن اتمام هذا الاجراء سيصبح رصيد الصندوق اقل من صفر"
                           " فى أحد الأيام المقبلة"),
            QStringLiteral("This procedure can not be completed. cash ledger will be"
                           " less than zero on one of the future days"));
    }
    return rpc::Session::text(
        arabic, QStringLiteral("لا يمكن اتمام هذا الاجراء سيصبح رصيد الصندوق اقل من صفر"),
        QStringLiteral("This procedure can not be completed. cash ledger will be less"
                       " than zero"));
}

} // namespace norvane::services::ledgers
