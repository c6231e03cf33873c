/*
 * Prints treasury vouchers in two ways: a single deposit or draw slip goes to the receipt printer
 * named in the setup, and a day's list goes through the print procedure's own print step. Both
 * start a PrintProcedure under a report key, stop without output when it is not allowed or its
 * query does not open, and only then load a template. The same three report keys are registered as
 * screens at the end, so a key has to be changed in both places.
 */
#include "client/treasury/DailyTransPrints.h"

#include "client/foundation/access/Registries.h"
#include "client/foundation/printing/PrintProcedure.h"
#include "client/foundation/printing/ReportOutput.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "common/settings/SetupRecord.h"
#include "common/shared/AmountText.h"
#include "common/shared/DateFormats.h"
#include "library/components/core/BiDi.h"

namespace norvane::treasury {

namespace {

using printing::PrintProcedure;
using printing::PrintRights;

const clientui::ScreenTexts &dayPrintTexts()
{
    return clientui::ScreenTexts::of(QStringLiteral("DailyTransPrints"));
}

// A deposit's or a draw's slip: its row with the user's name and the amount in words.
void printSlip(const char *unit, int transType, const char *templateId, qint32 voucherId)
{
    PrintProcedure p(QLatin1String(unit), PrintRights::Silent);
    if (!p.allowed())
        return;
    // Type 4, the draw, takes its amount from Debits; the deposit, type 3, takes it from Credits.
    const QString amountField =
        transType == 4 ? QStringLiteral("Debits") : QStringLiteral("Credits");
    // The field name is captured by value because the procedure keeps this function and calls it
    // for a row later. The words follow the interface's direction at that moment.
    p.addHeaderField(QStringLiteral("AmountWords"), data::FieldType::String, 250,
                     [amountField](data::DataSet &row) {
                         const Currency amount = row.fieldByName(amountField)->asCurrency();
                         return n47::IsRightToLeft() ? shared::AmountToArabicWords(amount)
                                                     : shared::AmountToEnglishWords(amount);
                     });
    if (!p.open(dayPrintTexts().sql(QStringLiteral("Slip"), {{QStringLiteral("type"), transType},
                                                             {QStringLiteral("id"), voucherId}})))
        return;
    if (!printing::LoadReport(p.rep, QLatin1String(templateId), -1))
        return;
    printing::OutputReport(p.rep, false, nullptr, shared::SetupData().ReceiptPrinter);
}

} // namespace

void PrintDepositVoucher(qint32 voucherId)
{
    printSlip("Rep_407", 3, "DailyTrans\\407", voucherId);
}

void PrintDrawVoucher(qint32 voucherId)
{
    printSlip("Rep_408", 4, "DailyTrans\\408", voucherId);
}

void PrintDayVouchers(qint32 date)
{
    PrintProcedure p(QStringLiteral("Rep_404"), PrintRights::Silent);
    if (!p.allowed())
        return;
    if (!p.open(dayPrintTexts().sql(QStringLiteral("Day"), {{QStringLiteral("day"), date}})))
        return;
    p.print(QStringLiteral("DailyTrans\\404"), [date](report::Report &rep) {
        rep.setVariable(QStringLiteral("_Title"), u'\'' + shared::DateIntToLongText(date) + u'\'');
    });
}

void registerDailyTransPrints()
{
    struct Key {
        const char *key;
        const char *english;
        const char16_t *arabic;
    };
    // Each key must equal the string its print function passes to PrintProcedure.
    static const Key keys[] = {{"Rep_407", "Cash deposit transaction", u"سند إيداع نقدي بالصندوق"},
                               {"Rep_408", "Cash draw transaction", u"سند سحب نقدي من الصندوق"},
                               {"Rep_404", "Daily transactions", u"السندات المالية ليوم محدد"}};
    for (const Key &k : keys)
        access::RegisterScreen(QLatin1String(k.key), QLatin1String(k.english),
                               QString::fromUtf16(k.arabic));
}

} // namespace norvane::treasury
