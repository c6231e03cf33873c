/*
 * Gives the package exchange's messages in Arabic and English through n47::BiStr, which takes the
 * Arabic text first.
 */
#include "client/exchange/ExchangeTexts.h"

#include "library/components/core/BiDi.h"

namespace norvane::exchange {

QString ProcessDoneText()
{
    return n47::BiStr(QStringLiteral("تمت العملية بنجاح"), QStringLiteral("Process done"));
}

QString NoVoucherToExportText()
{
    return n47::BiStr(QStringLiteral("لا يوجد سند للتصدير."),
                      QStringLiteral("No voucher to export."));
}

// Ends in a colon and a space in both languages, leaving the detail to be appended by the caller;
// the unknown item, unit and store texts are built likewise.
QString PackageUnreadableText()
{
    return n47::BiStr(QStringLiteral("تعذرت قراءة ملف الحزمة: "),
                      QStringLiteral("The package file cannot be read: "));
}

QString UnknownItemText()
{
    return n47::BiStr(QStringLiteral("صنف غير معرف: "), QStringLiteral("Unknown item: "));
}

QString UnknownUnitText()
{
    return n47::BiStr(QStringLiteral("وحدة غير معرفة للصنف: "),
                      QStringLiteral("Unknown unit of item: "));
}

QString UnknownStoreText()
{
    return n47::BiStr(QStringLiteral("مستودع غير معرف: "), QStringLiteral("Unknown store: "));
}

} // namespace norvane::exchange
