/*
 * Turns a CustodyMember, the description of one custody voucher kind, into the MoneyVoucherType
 * that the money voucher frame runs. custodyVoucherType wires the functions above it in as hooks:
 * defaults for a new voucher, calculated fields, checks before the save, then locking, rechecking
 * and posting. Employee balance and box are weighed first on what the window shows and again under
 * lock, because other sessions may post in between. Refusals are thrown as exceptions, so a check
 * that returns has passed.
 */
#include "client/treasury/custody/CustodyVouchers.h"

#include "client/foundation/access/Registries.h"
#include "client/foundation/access/ServerProxies.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/dataaccess/LedgerWrappers.h"
#include "client/foundation/ui/RightRefusals.h"
#include "client/frames/vouchers/VoucherMoney.h"
#include "client/treasury/custody/GeneralSearch.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/Exceptions.h"
#include "library/components/dates/IntDates.h"
#include "library/components/widgets/N47Boxes.h"

namespace norvane::treasury {

using namespace frames::vouchers;
using data::Field;

namespace {

void setInt(MoneyVoucherModel &v, const QString &name, qint64 value)
{
    v.field(name)->setAsInteger(value);
}

// The server's date, its Hijri twin and the server's time.
void newCustodyVoucher(MoneyVoucherModel &v, int payMethod)
{
    qint32 today = 0;
    qint32 time = 0;
    access::MethodAdminClient().GetServerDateAndTime(today, time);
    setInt(v, QStringLiteral("Voucher_date"), today);
    setInt(v, QStringLiteral("Voucher_dateH"), n47::ConvertDate(today));
    setInt(v, QStringLiteral("Voucher_time"), time);
    // A negative payMethod means the member leaves the choice to the user; the voucher then starts
    // on 0.
    setInt(v, QStringLiteral("Pay_method"), payMethod < 0 ? 0 : payMethod);
    setInt(v, QStringLiteral("Is_Transfer"), 0);
    setInt(v, QStringLiteral("Is_insTransfer"), 0);
}

// The deleted strip's text, the employee's name and balance, and the user's box.
void calcCustodyVoucher(MoneyVoucherModel &v, CustodyBox box)
{
    if (box != CustodyBox::None) {
        // The voucher's user at the voucher's date, the server's date on a voucher without one.
        int date = v.field(QStringLiteral("Voucher_date"))->asInteger();
        // A voucher without a date is weighed at the server's date, which replaces only the local
        // variable and is not written to the voucher.
        if (date < 1) {
            qint32 time = 0;
            access::MethodAdminClient().GetServerDateAndTime(date, time);
        }
        const qint32 user = v.field(QStringLiteral("User_id"))->asInteger();
        v.field(custodyBoxField(box))
            ->setAsString(wholeUnits(custodyBoxAmount(box, user, date)).toString());
    }
    const bool deleted = v.field(QStringLiteral("Deleted"))->asInteger() != 0;
    v.field(QStringLiteral("DeletedStatus"))
        ->setAsString(deleted ? v.msg(MoneyVoucherMsg::Deleted) : QString());
    const Field *employee = v.field(QStringLiteral("Cust_id"));
    // A null employee counts as id zero, and an id of zero or less skips both lookups and leaves
    // the name and balance empty.
    const Currency id = employee->isNull() ? Currency() : employee->asCurrency();
    QString name;
    if (id > Currency())
        name = dataaccess::RemoteDLookup(
            QStringLiteral("Employees"),
            n47::IsRightToLeft() ? QStringLiteral("Name_a") : QStringLiteral("Name_e"),
            QStringLiteral("EMP_id=") + id.toString());
    v.field(QStringLiteral("CustName"))->setAsString(name);
    // Fetched once and written to two fields, so CustBalance and Bill_dues show the same text.
    const QString balance = id > Currency() ? dataaccess::EmpCustodyBalanceText(id) : QString();
    v.field(QStringLiteral("CustBalance"))->setAsString(balance);
    v.field(QStringLiteral("Bill_dues"))->setAsString(balance);
}

[[noreturn]] void refuse(MoneyVoucherModel &v, MoneyVoucherMsg id, const QString &focus = {})
{
    // The focus has to move before the raise, since nothing after RaiseError runs.
    if (!focus.isEmpty())
        v.focusField(focus);
    n47::RaiseError(v.msg(id));
}

// The member's own check, then its box's.
void checkMember(MoneyVoucherModel &v, const CustodyMember &member)
{
    // A member without an employee still gets its check called, with a balance of zero.
    if (member.check)
        member.check(v, member.employee ? employeeBalanceBesides(v) : Currency());
    if (member.boxRefusal) {
        // The box is weighed for the user and date now shown, while the stored side lets the
        // member allow for what this voucher already took. An empty text means no objection.
        // holdCustodyVoucher asks the same question again under lock; asking it here lets the
        // focus go to the amount first.
        const VoucherSide after = v.shownSide();
        const QString refusal = member.boxRefusal(
            v.storedSide(), after, custodyBoxAmount(member.box, after.user, after.date));
        if (!refusal.isEmpty()) {
            v.focusField(v.amountField());
            n47::RaiseError(refusal);
        }
    }
}

// The family's checks of a save, in the order the screens show them.
void checkCustodyVoucher(MoneyVoucherModel &v, const CustodyMember &member)
{
    if (member.employee && v.partyId() <= Currency())
        n47::RaiseError(n47::BiStr(QStringLiteral("يجب احتيار موظف"),
                                   QStringLiteral("You Must selet Employee")));
    // The cheque keeps the bank as its list shows it.
    v.field(QStringLiteral("Check_bank"))->setAsString(v.bankText());
    const int date = v.field(QStringLiteral("Voucher_date"))->asInteger();
    // Zero is tested by itself, and any other number must also be a real date.
    if (date == 0 || !n47::IsDate(date))
        refuse(v, MoneyVoucherMsg::BadDate);
    const Currency debits = v.field(QStringLiteral("Debits"))->asCurrency();
    const Currency credits = v.field(QStringLiteral("Credits"))->asCurrency();
    switch (member.amount) {
    case AmountSide::Credits:
        if (credits <= Currency())
            refuse(v, MoneyVoucherMsg::BadAmount, QStringLiteral("Credits"));
        break;
    case AmountSide::Debits:
        if (debits <= Currency())
            refuse(v, MoneyVoucherMsg::BadAmount, QStringLiteral("Debits"));
        break;
    case AmountSide::OneOfBoth:
        // Exactly one side must be above zero and neither below. 50 and 0 pass; 0 and 0 are
        // refused because both comparisons are false, 50 and 20 because both are true.
        if (debits < Currency() || credits < Currency()
            || (debits > Currency()) == (credits > Currency()))
            refuse(v, MoneyVoucherMsg::BadAmount);
        break;
    }
    // The member's check runs once per save, either here or after the pay method's checks. The
    // flag only decides which refusal the user meets first.
    if (member.checksBeforePayment)
        checkMember(v, member);
    // A pay method the member does not take (a card on an outlay) has no data to save.
    if (!v.type().payModes.isEmpty() && !v.type().payModes.contains(v.payMode()))
        refuse(v, MoneyVoucherMsg::BadCard);
    switch (v.payMode()) {
    case PayMode::Cheque:
        // A cheque needs its number, date and bank together; a number of blanks counts as missing.
        if (v.field(QStringLiteral("Check_id"))->asString().trimmed().isEmpty()
            || v.field(QStringLiteral("Check_date"))->asInteger() == 0
            || v.field(QStringLiteral("Bank_id"))->asInteger() == 0)
            refuse(v, MoneyVoucherMsg::BadCheque);
        break;
    case PayMode::Card:
        if (v.field(QStringLiteral("Card_type"))->asInteger() == 0)
            refuse(v, MoneyVoucherMsg::BadCard, QStringLiteral("Card_type"));
        break;
    case PayMode::Cash:
        break;
    }
    if (!member.checksBeforePayment)
        checkMember(v, member);
}

// The stored balance of the employee, the stored voucher's own amounts taken out when it is
// the same employee's.
Currency balanceBesides(const VoucherSide &before, const VoucherSide &after)
{
    // The balance grows with credits and falls with debits. If it is 300 and the stored voucher
    // credited 100 to the same employee, 200 is returned. After a change of employee the new one's
    // balance does not contain the voucher, so nothing is taken out.
    Currency balance = dataaccess::EmpCustodyBalance(after.party);
    if (before.exists && before.party == after.party)
        balance -= before.credits - before.debits;
    return balance;
}

// Inside the save's transaction: a zero posting on the employee's ledger holds it to the
// commit, so another session's save for the same employee waits and then weighs this one. The
// box's check holds the custody box the same way (the box's check with no change to weigh
// takes its lock only) and weighs the box as other sessions left it.
void holdCustodyVoucher(const CustodyMember &member, const VoucherSide &before,
                        const VoucherSide &after)
{
    auto &admin = access::MethodAdminClient();
    if (member.employee && after.party > Currency()) {
        // The zero posting must come before the balance is read; read earlier, the figure could be
        // out of date by the time the lock is held. The employee is locked before the box, and
        // keeping that one order prevents two saves from waiting on each other.
        if (!admin.UpdateCustLedger(access::CurrentUser().User_ID, after.party, after.date,
                                    Currency(), Currency()))
            throw n47::Exception(admin.ErrorMessage());
        if (member.recheck)
            member.recheck(after, balanceBesides(before, after));
    }
    if (member.boxRefusal) {
        if (!admin.ValidateCashLedger(after.user, 0, Currency(), 0, Currency(),
                                      int(CustodyVoucherType::Draw), false))
            throw n47::Exception(admin.ErrorMessage());
        // Read only after the box's lock is taken, for the same reason as the employee's balance.
        // There is no focus to move here, so the refusal is thrown as it is.
        const QString refusal = member.boxRefusal(
            before, after, custodyBoxAmount(member.box, after.user, after.date));
        if (!refusal.isEmpty())
            throw n47::Exception(refusal);
    }
}

// The stored voucher taken back (its employee, then its cash), then the new amounts posted.
void postCustodyVoucher(int type, bool employee, const VoucherSide &before,
                        const VoucherSide &after)
{
    // Cash moves only if the voucher type touches the custody cash and that side was paid in cash.
    // Each side is judged by its own pay mode: a stored cash voucher changed to a cheque has its
    // cash reversed, and the new amounts are posted without cash.
    const bool cash = movesCustodyCash(type);
    const auto money = [&](const VoucherSide &s) {
        return VoucherMoney{employee ? Party::Employee : Party::None,
                            s.party,
                            s.date,
                            s.date,
                            s.debits,
                            s.credits,
                            cash && s.payMode == PayMode::Cash,
                            true};
    };
    // A new voucher has no stored side, so nothing is reversed. A changed one is reversed in full
    // and posted afresh, which also covers a change of employee, date or pay mode without working
    // out differences.
    if (before.exists)
        reverseVoucherMoney(money(before));
    postVoucherMoney(money(after));
}

} // namespace

bool movesCustodyCash(int voucherType)
{
    using T = CustodyVoucherType;
    // Types not named here post no cash, so a new custody type that moves cash has to be added.
    return voucherType == int(T::Collect) || voucherType == int(T::Outlay)
           || voucherType == int(T::Deposit) || voucherType == int(T::Draw);
}

QString custodyBoxField(CustodyBox box)
{
    switch (box) {
    case CustodyBox::Cash:
        return QStringLiteral("CurCashAmount");
    case CustodyBox::Cheque:
        return QStringLiteral("CurChequeAmount");
    case CustodyBox::Card:
        return QStringLiteral("CurCreditcardAmount");
    case CustodyBox::None:
        break;
    }
    // An empty name stands for no box; custodyVoucherType tests for it before adding the field.
    return QString();
}

Currency custodyBoxAmount(CustodyBox box, qint32 user, qint32 date)
{
    auto &admin = access::MethodAdminClient();
    switch (box) {
    // CashAmount takes the user first, the other two take the date first. Both are plain integers,
    // so swapped arguments would compile and ask for the wrong figure.
    case CustodyBox::Cash:
        return admin.CashAmount(user, date);
    case CustodyBox::Cheque:
        return admin.CheckAmount(date, user);
    case CustodyBox::Card:
        return admin.CreditCardAmount(date, user);
    case CustodyBox::None:
        break;
    }
    return Currency();
}

Currency wholeUnits(Currency amount)
{
    // Rounds to whole units, with exact halves going to the even neighbour, in integers throughout
    // so that no floating-point error creeps in. 2.5 has units 2 and twice equal to Scale; 2 is
    // even, so it stays 2. 3.5 has the odd 3 and becomes 4. -2.7 truncates to -2, its rest is over
    // half, and it becomes -3.
    const qint64 raw = amount.raw();
    qint64 units = raw / Currency::Scale;
    const qint64 rest = raw % Currency::Scale; // the sign of raw
    const qint64 twice = 2 * (rest < 0 ? -rest : rest);
    if (twice > Currency::Scale || (twice == Currency::Scale && units % 2 != 0))
        units += raw < 0 ? -1 : 1;
    return Currency::fromUnits(units);
}

QString expenseTypeName(int itemId)
{
    // Zero or less means no type chosen and gives an empty name without a lookup.
    if (itemId <= 0)
        return QString();
    return dataaccess::RemoteDLookup(
        QStringLiteral("Lists"),
        n47::IsRightToLeft() ? QStringLiteral("Name_a") : QStringLiteral("Name_e"),
        QStringLiteral("(List_id=11) and (Item_id=%1)").arg(itemId));
}

void setUpCustodyWindow(MoneyVoucherScreen &window, const QString &arabicTitle,
                        const QString &englishTitle, Currency EmpId)
{
    window.setTitleTexts(arabicTitle, englishTitle);
    window.setPartyTypeable(EmpId > Currency());
    // Typing and keyboard focus are switched by the same condition and should stay together. A
    // window without an employee box is left alone.
    if (QWidget *employee = window.box(QStringLiteral("xCust_id")))
        employee->setFocusPolicy(EmpId > Currency() ? Qt::StrongFocus : Qt::NoFocus);
    clientui::SetTimePickerFormat(&window);
}

QWidget *openCustodyVoucher(const QString &screenKey, const QString &refusal,
                            const std::function<MoneyVoucherScreen *()> &create)
{
    // The right is tested before create runs, so a refused user causes no window to be built. An
    // empty refusal text makes the refusal silent, and the caller gets null either way.
    if (!access::HasRight(screenKey, QStringLiteral("Open"))) {
        if (!refusal.isEmpty())
            n47::ShowError(refusal);
        return nullptr;
    }
    MoneyVoucherScreen *window = create();
    window->show();
    return window;
}

Currency employeeBalanceBesides(const MoneyVoucherModel &voucher)
{
    const Currency employee = voucher.partyId();
    // Without an employee the answer is zero and the ledger is not asked, so zero alone does not
    // prove that an employee was chosen.
    if (employee <= Currency())
        return Currency();
    return balanceBesides(voucher.storedSide(), voucher.shownSide());
}

QString plainAmount(Currency amount)
{
    return amount.toString();
}

MoneyVoucherType custodyVoucherType(const CustodyMember &member)
{
    MoneyVoucherType t;
    t.transType = int(member.type);
    t.window = VoucherWindow::Single;
    t.commandName = member.screenKey;
    t.screenKey = member.screenKey;
    t.textsName = member.textsName;
    t.listProvider = member.screenKey;
    t.refreshProvider = member.screenKey;
    // A member with its pay method fixed has no cheque panel and no bank list.
    if (member.payMethod < 0)
        t.banksProvider = member.screenKey;
    t.party = member.employee ? Party::Employee : Party::None;
    if (member.employee) {
        t.partyField = QStringLiteral("Cust_id");
        t.partyTable = QStringLiteral("Employees");
        t.partyBoxes = {t.partyField, QStringLiteral("CustName"), QStringLiteral("CustName")};
        // Assigned, not appended, so it has to come before the box field and the member's own
        // fields are added below.
        t.extraFields = {QStringLiteral("Bill_dues"), QStringLiteral("CustBalance"),
                         QStringLiteral("Asset_name")};
        // The employee by the general search: its Emp_id, -1 on Cancel.
        t.hooks.pickParty = [](bool) {
            QVariant key;
            QString name;
            // Cancel is reported as -1, which cannot be mistaken for a chosen employee because ids
            // count only above zero.
            if (!GeneralSearchList(SearchList::Employees, key, name))
                return Currency::fromUnits(-1);
            return currencyFromVariant(key);
        };
    }
    const QString boxField = custodyBoxField(member.box);
    if (!boxField.isEmpty())
        t.extraFields << boxField;
    t.extraFields << member.fields;
    if (member.fields.contains(ExpenseTypeField))
        t.extraLists.insert(ExpenseTypeField, ExpensesListSql);
    t.wholeAmount = member.wholeAmount;
    t.remarksBox = member.remarksBox;
    t.timeTyped = member.timeTyped;
    t.bankList = true;
    t.amount = member.amount;
    // With a fixed pay method the list stays empty, and checkCustodyVoucher reads an empty list as
    // no restriction.
    if (member.payMethod < 0)
        t.payModes = {PayMode::Cash, PayMode::Cheque, PayMode::Card};
    t.sourceType = 0;
    t.table = QStringLiteral("cVouchers");
    t.columns.type = QStringLiteral("Voucher_type");
    t.columns.id = QStringLiteral("Voucher_id");
    t.columns.date = QStringLiteral("Voucher_date");
    t.columns.payMode = QStringLiteral("Pay_method");
    t.columns.bank = QStringLiteral("Bank_id");
    t.columns.time = QStringLiteral("Voucher_time");
    t.columns.hijriTwins = true;

    const int payMethod = member.payMethod;
    t.rules.newVoucher = [payMethod](MoneyVoucherModel &v) { newCustodyVoucher(v, payMethod); };
    // These are the fields calcCustodyVoucher fills, with the box's field added when there is one;
    // the list and that function have to be changed together.
    t.rules.calcFields = {QStringLiteral("DeletedStatus"), QStringLiteral("CustName"),
                          QStringLiteral("CustBalance"), QStringLiteral("Bill_dues")};
    if (!boxField.isEmpty())
        t.rules.calcFields << boxField;
    const CustodyBox box = member.box;
    t.rules.calc = [box](MoneyVoucherModel &v) { calcCustodyVoucher(v, box); };
    // The lambdas capture the member by value because the type is kept and used after the caller's
    // reference may be gone.
    t.rules.check = [member](MoneyVoucherModel &v) { checkCustodyVoucher(v, member); };
    t.rules.saved = [](MoneyVoucherModel &v) { v.print(); };
    t.rules.closesAfterSave = true;
    t.rules.keepsCreator = true;
    t.rules.taskRefusal = true;

    // True is the only answer given here; a refusal leaves as an exception carrying its own text.
    t.box.holds = [member](int, const VoucherSide &before, const VoucherSide &after) {
        holdCustodyVoucher(member, before, after);
        return true;
    };
    const bool employee = member.employee;
    t.box.post = [employee](int type, const VoucherSide &before, const VoucherSide &after) {
        postCustodyVoucher(type, employee, before, after);
    };
    t.box.remove = [](int type, int id, int) {
        auto &admin = access::MethodAdminClient();
        if (!admin.DeleteVoucher(access::CurrentUser().User_ID, type, id))
            throw n47::Exception(admin.ErrorMessage());
    };
    t.hooks.print = member.print;
    t.hooks.design = member.design;
    t.messageIds = {{int(MoneyVoucherMsg::Deleted), 1},   {int(MoneyVoucherMsg::BadAmount), 2},
                    {int(MoneyVoucherMsg::BadCard), 4},   {int(MoneyVoucherMsg::BadCheque), 5},
                    {int(MoneyVoucherMsg::BadDate), 12},
                    // The custody tables hold no message for a voucher that is not there.
                    {int(MoneyVoucherMsg::NotFound), 0}};
    // insert replaces the value of an existing key, so the member's numbers win over the family's
    // defaults and must be added after them.
    for (auto it = member.messageIds.cbegin(); it != member.messageIds.cend(); ++it)
        t.messageIds.insert(it.key(), it.value());
    return t;
}

} // namespace norvane::treasury
