#pragma once
// What the custody prints share: their statements, the text fields they add to the voucher
// rows, the template language, the user's name and the Hijri switch.
#include "client/foundation/printing/PrintProcedure.h"

namespace norvane::treasury {

// An integer date as the program shows dates (shared::DateIntToText); empty for 0.
QString VoucherDateText(int date);

// The expense names a print shows: none, the names, or the names after a caption.
enum class ExpenseNames { None, Plain, Captioned };

// Adds the text fields computed from each voucher row: Voucherdate, VoucherdateH, Checkdate,
// CheckdateH, Vouchertime, the expense names ExpenceTypeNameA/E (from the joined list names)
// and, for the cash book, PaymentMethodName.
void AddVoucherTextFields(data::DataSet &rows, ExpenseNames expenses,
                          bool paymentMethodName = false);

// The statement of one voucher print or of a list of vouchers, with its condition (and
// order) as made by the criteria builders.
QString VoucherStatement(const QString &where);
QString VouchersStatement(const QString &where, const QString &order);

// 1 for the Arabic template in the Arabic interface, 2 for the English one.
int TemplateMode();

// Binds the rows under the name the templates read ("db") and loads and outputs the
// template; false when it did not load.
bool PrintRows(printing::PrintProcedure &p, const QString &templateId,
               const std::function<void(report::Report &)> &variables, bool design = false);

// "UserName": the user's name, or "All users" for user 0.
QString UserNameText(qint32 userId);
// "ShowHijriInReport" ("1" or "0"), and the print date and VAT number the list layouts show.
void SetCommonVariables(report::Report &rep);

} // namespace norvane::treasury
