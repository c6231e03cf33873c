// The custody voucher prints: one procedure for every voucher type, each type described by a
// row of the table below.
#include "client/foundation/access/Registries.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/treasury/employeecash/EmployeeCashPrintKit.h"
#include "client/treasury/employeecash/EmployeeCashPrints.h"
#include "common/settings/SetupRecord.h"
#include "common/shared/AmountText.h"
#include "common/shared/FieldNames.h"
#include "common/shared/SharedTypes.h"
#include "library/components/core/BiDi.h"
#include "library/components/dates/IntDates.h"
#include "platform/data/Field.h"
#include "platform/data/FieldValues.h"

#include <array>

namespace norvane::treasury {

namespace {

using printing::PrintProcedure;
using printing::PrintRights;

// The amount a slip spells out: money coming in, money going out, or both (the adjustment).
enum class Words { Credits, Debits, Both };
// The advice footers (Audit_1 .. Audit_5) and the spelled-out date a slip carries.
enum class Advice { None, Credit, Debit };

// One row of the table. printVoucher reads all the differences between the voucher types from
// here, so a new slip needs a row, an entry in AllPrints and a small public function.
struct VoucherPrint {
    const char *key; // the screen key: the right, and the provider
    // Goes into the query's condition, so a voucher number of another type finds no row.
    qint16 type;
    PrintRights rights;
    // The slip by Pay_method 0 cash, 1 cheque, 2 card; nullptr: that method prints nothing.
    std::array<const char *, 3> templates;
    // A method outside 0..2 prints nothing (else it takes the cash slip).
    bool otherMethodsPrintNothing;
    // Also decides the variable names: Both fills _CreditWords and _DebitWords, the other two fill
    // _Words.
    Words words;
    Advice advice;
    ExpenseNames expenses;
    bool expenseOnly;     // only vouchers with an expense type
    bool designNeedsEdit; // designing also needs the Edit right
};

constexpr PrintRights Silent = PrintRights::Silent;
constexpr PrintRights Refused = PrintRights::Raise;

// The outlay slips have no card layout (their screens take no card data): a card payment
// prints on the cash slip.
const VoucherPrint Collect{"Rep_402",      0,
                           Silent,         {"CL_402-1", "CL_402-2", "CL_402-3"},
                           false,          Words::Credits,
                           Advice::Credit, ExpenseNames::None,
                           false,          false};
// Shares voucher type 1 with ExpenseOutlay but sets no expense condition, so a voucher with an
// expense type can be printed through either row.
const VoucherPrint Outlay{"CL_Rep_410",  1,
                          Silent,        {"CL_410-1", "CL_410-2", "CL_410-1"},
                          false,         Words::Debits,
                          Advice::Debit, ExpenseNames::None,
                          false,         false};
const VoucherPrint ExpenseOutlay{"Rep_465",     1,
                                 Silent,        {"CL_465-1", "CL_465-2", "CL_465-1"},
                                 false,         Words::Debits,
                                 Advice::Debit, ExpenseNames::Plain,
                                 true,          true};
// The slip does not depend on the pay method here; the id is repeated because templateFor always
// picks by index.
const VoucherPrint Adjust{"Rep_406", 2,           Refused,      {"CL_406", "CL_406", "CL_406"},
                          false,     Words::Both, Advice::None, ExpenseNames::None,
                          false,     false};
const VoucherPrint CashDeposit{"CL_Rep_411", 3,
                               Silent,       {"CL_411", "CL_411", "CL_411"},
                               false,        Words::Credits,
                               Advice::None, ExpenseNames::None,
                               false,        false};
// The one row with captioned expense names. It does not ask for an expense type, so a voucher
// without one still prints, with the names and their captions left empty.
const VoucherPrint CashDraw{"CLRep_412",  4,
                            Silent,       {"CL_412", "CL_412", "CL_412"},
                            false,        Words::Debits,
                            Advice::None, ExpenseNames::Captioned,
                            false,        false};
// The only row that can refuse a pay method: cards have no slip, and the flag extends this to
// methods outside 0..2.
const VoucherPrint InsuranceCollect{"Rep_443",      5,
                                    Refused,        {"CL_443-1", "CL_443-2", nullptr},
                                    true,           Words::Credits,
                                    Advice::Credit, ExpenseNames::None,
                                    false,          false};
const VoucherPrint InsuranceOutlay{"Rep_444",     6,
                                   Refused,       {"CL_444-1", "CL_444-2", "CL_444-1"},
                                   false,         Words::Debits,
                                   Advice::Debit, ExpenseNames::None,
                                   false,         false};
const VoucherPrint InsuranceDeposit{"Rep_440",    7,
                                    Refused,      {"CL_440", "CL_440", "CL_440"},
                                    false,        Words::Credits,
                                    Advice::None, ExpenseNames::None,
                                    false,        false};
const VoucherPrint InsuranceDraw{"Rep_441",    8,
                                 Refused,      {"CL_441", "CL_441", "CL_441"},
                                 false,        Words::Debits,
                                 Advice::None, ExpenseNames::None,
                                 false,        false};
const VoucherPrint ChequeDraw{"CLRep_413",  9,
                              Silent,       {"CL_413", "CL_413", "CL_413"},
                              false,        Words::Debits,
                              Advice::None, ExpenseNames::None,
                              false,        false};
const VoucherPrint CardDraw{"CL_Rep_417", 10,
                            Silent,       {"CL_468", "CL_468", "CL_468"},
                            false,        Words::Debits,
                            Advice::None, ExpenseNames::None,
                            false,        false};

// Used for the check of the screen keys. A row left out here still prints, but a missing
// registration of its key would go unnoticed.
const VoucherPrint *const AllPrints[] = {&Collect,          &Outlay,          &ExpenseOutlay,
                                         &Adjust,           &CashDeposit,     &CashDraw,
                                         &InsuranceCollect, &InsuranceOutlay, &InsuranceDeposit,
                                         &InsuranceDraw,    &ChequeDraw,      &CardDraw};

// A null result means that nothing is to be printed. For method 2, Outlay gives "CL_410-1" and
// InsuranceCollect gives null from the table itself.
const char *templateFor(const VoucherPrint &m, int payMethod)
{
    // This test must come before the indexing, since the array has three entries. Method 7 becomes
    // 0 and takes the cash slip, or returns null for InsuranceCollect.
    if (payMethod < 0 || payMethod > 2) {
        if (m.otherMethodsPrintNothing)
            return nullptr;
        payMethod = 0;
    }
    return m.templates[size_t(payMethod)];
}

// "ONLY" and the amount in words in the interface language.
QString amountWords(Currency amount)
{
    shared::TCurrency riyal;
    shared::SetSaudiCurrency(riyal);
    // The interface language picks both the leading word and the language of the amount, so the
    // two match.
    return n47::BiStr(QStringLiteral("فقط"), QStringLiteral("ONLY")) + u' '
           + shared::AmountInWords(amount, n47::IsRightToLeft(), riyal);
}

// Fills the report variables from the setup and the current voucher row. It needs the rows to be
// open, which is why printVoucher passes it on as a callback after the query.
void setVariables(report::Report &rep, const VoucherPrint &m, data::DataSet &voucher)
{
    const shared::TAppSetupDataRec &s = shared::SetupData();
    if (m.advice != Advice::None) {
        // Audit_1 and Audit_2 of the setup are two whole sets of five footers. The report
        // variables Audit_1 to Audit_5 are the lines of the chosen set, so index 0 goes to
        // Audit_1.
        const std::array<QString, 5> &footers = m.advice == Advice::Credit ? s.Audit_1 : s.Audit_2;
        for (int i = 0; i < 5; ++i)
            rep.setVariableText(QStringLiteral("Audit_") + QString::number(i + 1),
                                footers[size_t(i)]);
        // A missing or null date is passed on as 0.
        const data::Field *date = voucher.findField(fld::Voucher_date);
        rep.setVariableText(QStringLiteral("_VoucherDate"),
                            n47::DateToWords(date && !date->isNull() ? date->asInteger() : 0));
    }
    // An adjustment may carry just one side. With credits of 250 and debits of 0, _CreditWords
    // gets the words and _DebitWords is set to an empty text.
    if (m.words == Words::Both) {
        const Currency credits = data::moneyOf(voucher, fld::Credits);
        const Currency debits = data::moneyOf(voucher, fld::Debits);
        rep.setVariableText(QStringLiteral("_CreditWords"),
                            credits > Currency() ? amountWords(credits) : QString());
        rep.setVariableText(QStringLiteral("_DebitWords"),
                            debits > Currency() ? amountWords(debits) : QString());
    } else {
        // There is no test for zero here, unlike the adjustment: a one-sided slip spells out
        // whatever amount it has.
        rep.setVariableText(QStringLiteral("_Words"),
                            amountWords(data::moneyOf(
                                voucher, m.words == Words::Credits ? fld::Credits : fld::Debits)));
    }
    SetCommonVariables(rep);
}

// The path of every voucher print: rights, condition, calculated columns, query, slip, output.
// Each step that fails ends the print without a result for the caller.
void printVoucher(const VoucherPrint &m, qint32 voucherId, bool design)
{
    const QString key = QString::fromLatin1(m.key);
    PrintProcedure p(key, m.rights);
    // Asked before any query, so a user without the right causes no read of the voucher.
    if (!p.allowed())
        return;
    // Without the Edit right a design call ends here; it does not fall back to a plain preview.
    if (design && m.designNeedsEdit && !access::HasRight(key, QStringLiteral("Edit")))
        return;
    QString where;
    shared::AddCriteria(QStringLiteral("cVouchers.Voucher_type = ") + QString::number(m.type),
                        where);
    shared::AddCriteria(QStringLiteral("cVouchers.Voucher_id = ") + QString::number(voucherId),
                        where);
    // Narrows type 1 to expense vouchers. Another outlay's number then finds no row and is treated
    // like an unknown number.
    if (m.expenseOnly)
        shared::AddCriteria(QStringLiteral("cVouchers.ExpenseType > 0"), where);
    // The columns and their handler have to be on the data set before OpenQuery fills it.
    AddVoucherTextFields(p.db1, m.expenses);
    if (!dataaccess::OpenQuery(p.db1, key, VoucherStatement(where)))
        return;
    // No voucher (an unknown number): the cash slip with the words of 0.
    const data::Field *method = p.db1.findField(fld::Pay_method);
    // The empty test comes first because there is no row to read a method from. A null method also
    // counts as 0, cash.
    const int payMethod = p.db1.isEmpty() || !method || method->isNull() ? 0 : method->asInteger();
    const char *templateId = templateFor(m, payMethod);
    if (!templateId)
        return;
    // The lambda borrows m and p, so it may be used only while this call runs; p owns both the
    // rows and the report.
    PrintRows(
        p, QString::fromLatin1(templateId),
        [&m, &p](report::Report &rep) { setVariables(rep, m, p.db1); }, design);
}

} // namespace

void PrintCustodyCollectVoucher(qint32 voucherId, bool design)
{
    printVoucher(Collect, voucherId, design);
}

void PrintCustodyOutlayVoucher(qint32 voucherId, bool design)
{
    printVoucher(Outlay, voucherId, design);
}

// With design set, this print asks for the Edit right besides the right to open.
void PrintCustodyExpenseOutlay(qint32 voucherId, bool design)
{
    printVoucher(ExpenseOutlay, voucherId, design);
}

// Takes no design argument, so this slip can only be previewed from here.
void PrintCustodyAdjustVoucher(qint32 voucherId)
{
    printVoucher(Adjust, voucherId, false);
}

void PrintCustodyCashDeposit(qint32 voucherId)
{
    printVoucher(CashDeposit, voucherId, false);
}

void PrintCustodyCashDraw(qint32 voucherId)
{
    printVoucher(CashDraw, voucherId, false);
}

void PrintCustodyInsuranceCollect(qint32 voucherId, bool design)
{
    printVoucher(InsuranceCollect, voucherId, design);
}

void PrintCustodyInsuranceOutlay(qint32 voucherId, bool design)
{
    printVoucher(InsuranceOutlay, voucherId, design);
}

void PrintCustodyInsuranceDeposit(qint32 voucherId)
{
    printVoucher(InsuranceDeposit, voucherId, false);
}

void PrintCustodyInsuranceDraw(qint32 voucherId)
{
    printVoucher(InsuranceDraw, voucherId, false);
}

void PrintCustodyChequeDraw(qint32 voucherId)
{
    printVoucher(ChequeDraw, voucherId, false);
}

void PrintCustodyCardDraw(qint32 voucherId)
{
    printVoucher(CardDraw, voucherId, false);
}

// Collects the keys from the same table the prints use, so the check follows a key that is changed
// there.
QStringList unboundCustodyPrintKeys()
{
    QStringList keys;
    for (const VoucherPrint *m : AllPrints)
        keys << QString::fromLatin1(m->key);
    // Two more keys, which no row of the table carries, so they have to be kept up by hand.
    keys << QStringLiteral("CL_Rep_407") << QStringLiteral("Rep_432");
    QStringList unbound;
    for (const QString &key : keys)
        if (access::ScreenTitleE(key).isEmpty())
            unbound << key;
    return unbound;
}

// Only writes warnings and lets the start-up go on. Run before the registrations, it would report
// keys that are merely not there yet.
void registerCustodyPrints()
{
    for (const QString &key : unboundCustodyPrintKeys())
        qWarning("Custody print: the screen key %s is not registered", qPrintable(key));
}

} // namespace norvane::treasury
