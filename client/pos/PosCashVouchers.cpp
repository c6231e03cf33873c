#include "client/pos/PosCashVouchers.h"

#include "client/foundation/access/Registries.h"
#include "client/foundation/access/ServerProxies.h"
#include "client/foundation/printing/PrintHooks.h"
#include "client/foundation/stations/POSStation.h"
#include "client/foundation/ui/RightRefusals.h"
#include "client/foundation/ui/ScreenOpener.h"
#include "client/frames/card/CardLabels.h"
#include "client/pos/POSAccounting.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/Exceptions.h"
#include "library/components/widgets/N47Boxes.h"

namespace norvane::pos {

using namespace frames::vouchers;

namespace {

[[noreturn]] void boxLedgerRefused()
{
    throw n47::Exception(access::CashLedgerClient().ErrorMessage());
}

// A posting on the station's box: the voucher's credits come in as the box's debits.
void postStationBox(int date, int station, Currency voucherDebits, Currency voucherCredits)
{
    if (voucherDebits == Currency() && voucherCredits == Currency())
        return;
    if (!PostPOSCashLedger(date, POSCriteria(short(station)), voucherCredits, voucherDebits))
        boxLedgerRefused();
}

// The till's cash box of a station: its ledger checked and posted, the voucher deleted at the
// server by its own station.
class TillBox : public VoucherBox
{
public:
    bool holds(int transType, const VoucherSide &before, const VoucherSide &after) const override
    {
        if (!after.exists)
            return ValidatePOSCashLedger(-before.credits, -before.debits, Currency(), Currency(),
                                         before.date, false, transType,
                                         POSCriteria(short(before.station)));
        return ValidatePOSCashLedger(after.credits, after.debits,
                                     before.exists ? before.credits : Currency(),
                                     before.exists ? before.debits : Currency(), after.date, true,
                                     transType, POSCriteria(short(after.station)));
    }

    // An edit in the same month of the same box moves it by the difference only (nothing for
    // a remarks-only edit); otherwise the posting that raises the box goes first, so the box
    // never passes below nothing on the way: a deposit's new amount before its old one is
    // taken back, a draw's old amount given back before the new one is taken out.
    void post(int, const VoucherSide &before, const VoucherSide &after) const override
    {
        if (before.exists && before.station == after.station
            && before.date / 100 == after.date / 100) {
            postStationBox(after.date, after.station, after.debits - before.debits,
                           after.credits - before.credits);
            return;
        }
        postRaisingFirst(before, after, [](const VoucherSide &s) {
            postStationBox(s.date, s.station, s.debits, s.credits);
        });
    }

    // The voucher of its own station, whichever station shows it.
    void remove(int transType, int transId, int station) const override
    {
        if (!access::CashLedgerClient().POSDeleteVoucher(transType, transId, n47::IsRightToLeft(),
                                                         POSCriteria(short(station)),
                                                         access::CurrentPOSID()))
            boxLedgerRefused();
    }

    bool showsBalance() const override { return true; }
    Currency balance(int date, int station) const override
    {
        return POSCashAmountAt(date, POSCriteria(short(station)));
    }
    int station() const override { return int(access::CurrentPOSID()); }
};

MoneyVoucherType stationCashType(int transType, const QString &command, const QString &screenKey)
{
    MoneyVoucherType t;
    t.transType = transType;
    t.commandName = command;
    t.screenKey = screenKey;
    t.listProvider = screenKey + QStringLiteral("db1");
    t.refreshProvider = t.listProvider;
    t.party = Party::None;
    t.sourceType = 0;
    t.table = QStringLiteral("POS_Vouchers");
    t.stationField = QStringLiteral("POS_id");
    t.newValues = {{QStringLiteral("Pay_mode"), 0}, {QStringLiteral("Out_Of_Box"), 0}};
    t.box = std::make_shared<TillBox>();
    t.messageIds = {{int(MoneyVoucherMsg::Deleted), POSCashMsg::Deleted},
                    {int(MoneyVoucherMsg::NotFound), POSCashMsg::BadAmount},
                    {int(MoneyVoucherMsg::BadDate), POSCashMsg::BadDate},
                    {int(MoneyVoucherMsg::BadAmount), POSCashMsg::BadAmount},
                    {int(MoneyVoucherMsg::ConfirmDelete), POSCashMsg::ConfirmDelete}};
    return t;
}

MoneyVoucherType depositType()
{
    MoneyVoucherType t =
        stationCashType(3, QStringLiteral("POS_CashDeposit"), TPOSCashDeposit::ScreenKey);
    t.amount = AmountSide::Credits;
    t.print = [](int transId) { printing::PrintPOSCashDeposit(transId); };
    return t;
}

MoneyVoucherType drawType()
{
    MoneyVoucherType t =
        stationCashType(4, QStringLiteral("POS_CashDraw"), TPOSCashDraw::ScreenKey);
    t.amount = AmountSide::Debits;
    t.print = [](int transId) { printing::PrintPOSCashDraw(transId); };
    return t;
}

// The Open right, then this machine as a station, then the open screen to the front or a new
// one.
void registerCashVoucherOpener(const MoneyVoucherType &type,
                               const std::function<QWidget *()> &create)
{
    const QString command = type.commandName;
    const QString key = type.screenKey;
    access::RegisterProc(command, [command, key, create] {
        n47::ShowingErrors([&] {
            if (!clientui::RequireOpenRight(key) || !access::EnsurePOSStation())
                return;
            clientui::OpenScreen(command, key, clientui::OpenRight::None, create);
        });
    });
    const auto &labels = frames::card::CardLabels::of(key);
    access::RegisterScreen(key, labels.english(QStringLiteral("title")),
                           labels.arabic(QStringLiteral("title")));
}

} // namespace

const MoneyVoucherType &posCashVoucherType(POSCashVoucher kind)
{
    static const MoneyVoucherType deposit = depositType();
    static const MoneyVoucherType draw = drawType();
    return kind == POSCashVoucher::Draw ? draw : deposit;
}

TPOSCashDeposit::TPOSCashDeposit(int pTrans_id, QWidget *parent)
    : MoneyVoucherScreen(new MoneyVoucherModel(posCashVoucherType(POSCashVoucher::Deposit)),
                         pTrans_id, parent)
{}

TPOSCashDraw::TPOSCashDraw(int pTrans_id, QWidget *parent)
    : MoneyVoucherScreen(new MoneyVoucherModel(posCashVoucherType(POSCashVoucher::Draw)),
                         pTrans_id, parent)
{}

void registerPosCashVouchers()
{
    registerCashVoucherOpener(posCashVoucherType(POSCashVoucher::Deposit),
                              [] { return new TPOSCashDeposit(0); });
    registerCashVoucherOpener(posCashVoucherType(POSCashVoucher::Draw),
                              [] { return new TPOSCashDraw(0); });
}

} // namespace norvane::pos

#include "moc_PosCashVouchers.cpp"
