/*
 * Prints one grouped collection as a receipt. PrintGroupedReceipt stops without the right, adds
 * the voucher text fields to the data set, opens it for the one id, picks a template by pay method
 * and hands the rows to PrintRows. setVariables is the callback that fills what the template takes
 * from outside the rows: the audit texts, the amount and date in words and the common variables.
 */
#include "client/treasury/GroupedReceiptPrint.h"

#include "client/foundation/access/Registries.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/treasury/employeecash/EmployeeCashPrintKit.h"
#include "common/settings/SetupRecord.h"
#include "common/shared/AmountText.h"
#include "common/shared/FieldNames.h"
#include "library/components/core/BiDi.h"
#include "library/components/dates/IntDates.h"
#include "platform/data/Field.h"

namespace norvane::treasury {

namespace {

const QString ReportKey = QStringLiteral("Rep_402_2");

const clientui::ScreenTexts &groupedReceiptTexts()
{
    return clientui::ScreenTexts::of(QStringLiteral("Rep_402_2"));
}

QString templateFor(int payMethod)
{
    // The number after the dash is one above the pay method, so 1 gives "402_2-2". Other values,
    // including the 0 passed for a missing or null method, fall to the first template.
    switch (payMethod) {
    case 1:
        return QStringLiteral("402_2-2");
    case 2:
        return QStringLiteral("402_2-3");
    default:
        return QStringLiteral("402_2-1");
    }
}

void setVariables(report::Report &rep, data::DataSet &voucher)
{
    const shared::TAppSetupDataRec &s = shared::SetupData();
    for (int i = 0; i < 5; ++i)
        rep.setVariableText(QStringLiteral("Audit_") + QString::number(i + 1),
                            s.Audit_1[size_t(i)]);
    // A missing or null Credits is worded as zero, and a missing or null date is passed on as 0.
    const data::Field *credits = voucher.findField(fld::Credits);
    shared::TCurrency riyal;
    shared::SetSaudiCurrency(riyal);
    rep.setVariableText(QStringLiteral("_Words"),
                        n47::BiStr(QStringLiteral("فقط"), QStringLiteral("ONLY")) + u' '
                            + shared::AmountInWords(
                                credits && !credits->isNull() ? credits->asCurrency() : Currency(),
                                n47::IsRightToLeft(), riyal));
    const data::Field *date = voucher.findField(fld::Voucher_date);
    rep.setVariableText(QStringLiteral("_VoucherDate"),
                        n47::DateToWords(date && !date->isNull() ? date->asInteger() : 0));
    SetCommonVariables(rep);
}

} // namespace

void PrintGroupedReceipt(qint32 GrVoucher_id, bool Design)
{
    printing::PrintProcedure p(ReportKey, printing::PrintRights::Silent);
    if (!p.allowed())
        return;
    // The date texts are made here, in the reports' one form, from the voucher's integers.
    AddVoucherTextFields(p.db1, ExpenseNames::None);
    // A false ends the print here, because the pay method and both worded values are read from the
    // opened row.
    if (!dataaccess::OpenQuery(p.db1, ReportKey,
                               groupedReceiptTexts().sql(QStringLiteral("Voucher"),
                                                         {{QStringLiteral("id"), GrVoucher_id}})))
        return;
    const data::Field *method = p.db1.findField(fld::Pay_method);
    // An empty result does not stop the print: the method counts as 0 and the default template is
    // used.
    const int payMethod = p.db1.isEmpty() || !method || method->isNull() ? 0 : method->asInteger();
    PrintRows(
        p, templateFor(payMethod), [&p](report::Report &rep) { setVariables(rep, p.db1); },
        Design);
}

void registerGroupedReceiptPrint()
{
    access::RegisterScreen(ReportKey, QStringLiteral("Group Collecting receipt"),
                           QStringLiteral(" سند قبض مجموعة"));
    access::RegisterScreen(QStringLiteral("Vouchers_Preview"), QStringLiteral("Vouchers preview"),
                           QStringLiteral("استعراض السندات"));
}

} // namespace norvane::treasury
