/*
 * Describes the five box vouchers as data and opens the common voucher screen on them. Each make
 * function fills a CustodyMember with its type, box, amount side and checks, and
 * custodyVoucherType() turns it into the type that the model works from. An accessor builds its
 * type once and hands out the same one afterwards. The screen classes only pick a type, and the
 * Open functions create them once the right is checked.
 */
#include "client/treasury/employeecash/EmployeeCashBoxVouchers.h"

#include "client/foundation/ui/ScreenTexts.h"
#include "client/treasury/employeecash/EmployeeCashPrints.h"
#include "client/treasury/employeecash/EmployeeCashVouchers.h"
#include "library/components/core/BiDi.h"
#include "library/components/widgets/N47Boxes.h"

namespace norvane::treasury {

using namespace frames::vouchers;

namespace {

// A member of the family without an employee, its amount in whole units.
CustodyMember boxMember(CustodyVoucherType type, const QString &key, AmountSide amount,
                        int payMethod, CustodyBox box)
{
    CustodyMember m;
    m.type = type;
    m.screenKey = key;
    m.amount = amount;
    m.employee = false;
    // Pay method and box go together in the callers: 0 with the cash box, 1 with cheques and 2
    // with cards. A new member must keep the pair matched, since nothing here compares them.
    m.payMethod = payMethod;
    m.box = box;
    m.wholeAmount = true;
    m.timeTyped = true;
    // Invalid date is row 5 of the draws' tables.
    m.messageIds = {{int(MoneyVoucherMsg::BadDate), 5}};
    return m;
}

// The amount box takes whole units: a draw of the box to the nearest whole unit takes the whole
// box, fractions included.
void takeWholeBox(MoneyVoucherModel &v, CustodyBox box)
{
    data::Field *debits = v.field(QStringLiteral("Debits"));
    // The box is read for the voucher's own user and date, which need not be the user logged in or
    // today.
    const Currency held = custodyBoxAmount(box, v.field(QStringLiteral("User_id"))->asInteger(),
                                           v.field(QStringLiteral("Voucher_date"))->asInteger());
    // With 460.35 held, a typed 460 becomes 460.35, so no 0.35 stays behind. With 460.60 held, a
    // typed 461 becomes 460.60 instead of exceeding the box. Any other amount, such as 459, is
    // left as typed.
    if (debits->asCurrency() == wholeUnits(held))
        debits->setAsCurrency(held);
}

// A cheque or card draw takes no more than the box holds, the stored draw given back first.
CustodyMember drawFromBox(CustodyVoucherType type, const QString &key, int payMethod,
                          CustodyBox box)
{
    CustodyMember m = boxMember(type, key, AmountSide::Debits, payMethod, box);
    m.check = [box](MoneyVoucherModel &v, Currency) { takeWholeBox(v, box); };
    // The amount held already lacks the stored draw, so an edit adds it back before comparing.
    // With 300 held and a stored draw of 200 the limit is 500: 450 or exactly 500 passes with an
    // empty text, 520 gets the message. A new draw is compared with 300 alone. The key is captured
    // by value because the lambda outlives this function.
    m.boxRefusal = [key](const VoucherSide &before, const VoucherSide &after, Currency held) {
        if (before.exists)
            held += before.debits;
        if (after.debits <= held)
            return QString();
        return clientui::ScreenTexts::of(key).message(BoxVoucherMsg::NotEnough);
    };
    return m;
}

MoneyVoucherType makeDepositType()
{
    CustodyMember m = boxMember(CustodyVoucherType::Deposit, TCustodyCashDeposit::ScreenKey,
                                AmountSide::Credits, 0, CustodyBox::Cash);
    m.fields = {QStringLiteral("Asset_name")};
    // Replaces the table set by boxMember(), because the invalid date message is row 6 in the
    // deposit's texts, not row 5.
    m.messageIds = {{int(MoneyVoucherMsg::BadDate), 6}};
    m.print = [](int id) { PrintCustodyCashDeposit(id); };
    return custodyVoucherType(m);
}

MoneyVoucherType makeDrawType()
{
    CustodyMember m = boxMember(CustodyVoucherType::Draw, TCustodyCashDraw::ScreenKey,
                                AmountSide::Debits, 0, CustodyBox::Cash);
    // The draw has the same screen key as the deposit, so its texts need a name of their own; by
    // the key alone it would share the deposit's captions and messages.
    m.textsName = TCustodyCashDraw::TextsName;
    m.fields = {QStringLiteral("Asset_name")};
    // Cash draws get the whole box adjustment but no boxRefusal, unlike the cheque and card draws
    // made by drawFromBox().
    m.check = [](MoneyVoucherModel &v, Currency) { takeWholeBox(v, CustodyBox::Cash); };
    m.print = [](int id) { PrintCustodyCashDraw(id); };
    return custodyVoucherType(m);
}

// The expense type is chosen from list 11 and names the draw in its remarks.
MoneyVoucherType makeExpenseDrawType()
{
    CustodyMember m = boxMember(CustodyVoucherType::Draw, TCashDrawExpences::ScreenKey,
                                AmountSide::Debits, 0, CustodyBox::Cash);
    m.fields = {ExpenseTypeField, QStringLiteral("Asset_name")};
    m.remarksBox = false;
    m.check = [](MoneyVoucherModel &v, Currency) {
        data::Field *expense = v.field(ExpenseTypeField);
        // An expense type not chosen yet is null and counts as 0, so it is refused like any number
        // below 1.
        const int item = expense->isNull() ? 0 : expense->asInteger();
        if (item < 1) {
            // The focus moves before the error is raised, since the error ends the check and the
            // lines below must not run without an expense type.
            v.focusField(ExpenseTypeField);
            n47::RaiseError(v.msg(BoxVoucherMsg::BadExpenseType));
        }
        // This type has no remarks box, so the check writes the expense name there each time, and
        // a changed expense type replaces the earlier name.
        v.field(QStringLiteral("Remarks"))->setAsString(expenseTypeName(item));
        takeWholeBox(v, CustodyBox::Cash);
    };
    m.print = [](int id) { PrintCustodyCashDraw(id); };
    return custodyVoucherType(m);
}

MoneyVoucherType makeChequeDrawType()
{
    CustodyMember m =
        drawFromBox(CustodyVoucherType::ChequeDraw, TChequeDraw::ScreenKey, 1, CustodyBox::Cheque);
    m.print = [](int id) { PrintCustodyChequeDraw(id); };
    return custodyVoucherType(m);
}

MoneyVoucherType makeCardDrawType()
{
    CustodyMember m =
        drawFromBox(CustodyVoucherType::CardDraw, TCreditcardDraw::ScreenKey, 2, CustodyBox::Card);
    m.print = [](int id) { PrintCustodyCardDraw(id); };
    return custodyVoucherType(m);
}

// The window on the type, after its Open right; silent without it.
template <class Screen>
QWidget *openBoxVoucher(int VoucherId)
{
    // The screen is created inside the lambda, so no window or model is built when the right is
    // missing.
    return openCustodyVoucher(Screen::ScreenKey, QString(),
                              [VoucherId] { return new Screen(VoucherId); });
}

} // namespace

const MoneyVoucherType &cashDepositType()
{
    // A local static is built on the first call and lasts until the program ends, so the returned
    // reference stays valid for every screen opened. The four accessors below work the same way.
    static const MoneyVoucherType type = makeDepositType();
    return type;
}

const MoneyVoucherType &cashDrawType()
{
    static const MoneyVoucherType type = makeDrawType();
    return type;
}

const MoneyVoucherType &expenseDrawType()
{
    static const MoneyVoucherType type = makeExpenseDrawType();
    return type;
}

const MoneyVoucherType &chequeDrawType()
{
    static const MoneyVoucherType type = makeChequeDrawType();
    return type;
}

const MoneyVoucherType &cardDrawType()
{
    static const MoneyVoucherType type = makeCardDrawType();
    return type;
}

CustodyBoxVoucher::CustodyBoxVoucher(const MoneyVoucherType &type, int VoucherId, QWidget *parent)
    : MoneyVoucherScreen(new MoneyVoucherModel(type), VoucherId, parent)
{
    // The captions go by textsName() and not by the screen key, which gives the cash draw its own
    // title. The base class has to be constructed first, as voucher() comes from it.
    const auto &texts = clientui::ScreenTexts::of(voucher().textsName());
    setUpCustodyWindow(*this, texts.captionA(), texts.captionE(), Currency());
}

bool CustodyBoxVoucher::event(QEvent *event)
{
    MoneyVoucherModel &v = voucher();
    // Only a voucher being edited is touched; one merely being viewed must not have a field
    // written.
    if (event->type() == QEvent::WindowActivate && v.hasVoucher() && v.db().isEditing()) {
        // Setting the date again works out the calculated fields anew.
        data::Field *date = v.field(QStringLiteral("Voucher_date"));
        // The date keeps its value; it is the act of setting it that has the box amount read
        // again.
        date->setValue(date->value());
    }
    return MoneyVoucherScreen::event(event);
}

TCustodyCashDeposit::TCustodyCashDeposit(int VoucherId, QWidget *parent)
    : CustodyBoxVoucher(cashDepositType(), VoucherId, parent)
{}

TCustodyCashDraw::TCustodyCashDraw(int VoucherId, QWidget *parent)
    : CustodyBoxVoucher(cashDrawType(), VoucherId, parent)
{}

TCashDrawExpences::TCashDrawExpences(int VoucherId, QWidget *parent)
    : CustodyBoxVoucher(expenseDrawType(), VoucherId, parent)
{}

TChequeDraw::TChequeDraw(int VoucherId, QWidget *parent)
    : CustodyBoxVoucher(chequeDrawType(), VoucherId, parent)
{}

TCreditcardDraw::TCreditcardDraw(int VoucherId, QWidget *parent)
    : CustodyBoxVoucher(cardDrawType(), VoucherId, parent)
{}

// The template argument supplies both the screen class and the key whose Open right is checked.
// Deposit and cash draw share a key, so one right covers both.
QWidget *OpenCustodyCashDeposit(int VoucherId)
{
    return openBoxVoucher<TCustodyCashDeposit>(VoucherId);
}

QWidget *OpenCustodyCashDraw(int VoucherId)
{
    return openBoxVoucher<TCustodyCashDraw>(VoucherId);
}

QWidget *OpenCustodyExpenseDraw(int VoucherId)
{
    return openBoxVoucher<TCashDrawExpences>(VoucherId);
}

QWidget *OpenCustodyChequeDraw(int VoucherId)
{
    return openBoxVoucher<TChequeDraw>(VoucherId);
}

QWidget *OpenCustodyCardDraw(int VoucherId)
{
    return openBoxVoucher<TCreditcardDraw>(VoucherId);
}

} // namespace norvane::treasury

#include "moc_EmployeeCashBoxVouchers.cpp"
