/*
 * Defines the deposit and draw editors as variants of the cash-box voucher types. editorType
 * copies the matching type and replaces its window, keys, box check, messages and print;
 * cashEditorType keeps the two results for the whole run. Both the screen constructors and
 * openEditor take their type from there, so a window and its opening command share the same
 * settings.
 */
#include "client/treasury/VoucherEditors.h"

#include "client/foundation/access/Registries.h"
#include "client/foundation/access/ServerProxies.h"
#include "client/foundation/ui/ScreenOpener.h"
#include "client/frames/card/CardLabels.h"
#include "client/treasury/CashVouchers.h"
#include "client/treasury/DailyTransPrints.h"

namespace norvane::treasury {

using namespace frames::vouchers;

namespace {

// The cash box as the editors weigh it: a draw may take what the box holds at its date (a
// stored draw dated on or before that day is in that figure already and counts back); a
// deposit is checked by the ledger's postings alone.
class EditorCashBox : public CashBox
{
public:
    explicit EditorCashBox(bool draw) : m_draw(draw) {}

    bool holds(int, const VoucherSide &before, const VoucherSide &after) const override
    {
        // Deposits pass unchecked here, and so does a change that leaves no voucher behind.
        if (!m_draw || !after.exists)
            return true;
        Currency cash = access::CashLedgerClient().CashAmount(after.date);
        // The stored draw is added back only if the figure at the new date already contains it.
        // With 500 in the box and a stored draw of 200 from an earlier day, up to 700 may be
        // drawn; had that draw been dated later, the limit would stay 500.
        if (before.exists && before.date <= after.date)
            cash += before.debits;
        return cash >= after.debits;
    }

private:
    bool m_draw;
};

MoneyVoucherType editorType(CashEditor kind)
{
    const bool draw = kind == CashEditor::Draw;
    // The cash-box voucher of the same type: its rows, postings and box.
    MoneyVoucherType t = cashVoucherType(draw ? CashVoucher::Draw : CashVoucher::Deposit);
    // From here on the copy departs from the cash-box voucher; whatever is not assigned below
    // stays as cashVoucherType set it.
    t.window = VoucherWindow::Single;
    t.commandName = draw ? QStringLiteral("VoucherDraw") : QStringLiteral("VoucherDeposit");
    t.screenKey = draw ? TVoucherDraw::ScreenKey : TVoucherDeposit::ScreenKey;
    t.listProvider = t.screenKey;
    t.refreshProvider = t.screenKey;
    t.box = std::make_shared<EditorCashBox>(draw);
    // Translates the frame's message numbers to the editors' own, so the texts under the editors'
    // keys must follow VoucherEditorMsg.
    t.messageIds = {{int(MoneyVoucherMsg::Deleted), VoucherEditorMsg::Deleted},
                    {int(MoneyVoucherMsg::NotFound), VoucherEditorMsg::NotFound},
                    {int(MoneyVoucherMsg::BadDate), VoucherEditorMsg::BadDate},
                    {int(MoneyVoucherMsg::BadAmount), VoucherEditorMsg::BadAmount},
                    {int(MoneyVoucherMsg::NegativeCash), VoucherEditorMsg::NotEnoughCash}};
    if (draw)
        t.print = [](int transId) { PrintDrawVoucher(transId); };
    else
        t.print = [](int transId) { PrintDepositVoucher(transId); };
    return t;
}

template <typename Editor>
QWidget *openEditor(int voucherId)
{
    // Without the right the answer is null and no window is created.
    if (!access::HasRight(Editor::ScreenKey, QStringLiteral("Open")))
        return nullptr;
    // The editor's kind is told from its key, so the two ScreenKey values must stay different.
    const MoneyVoucherType &type = cashEditorType(
        Editor::ScreenKey == TVoucherDraw::ScreenKey ? CashEditor::Draw : CashEditor::Deposit);
    return clientui::OpenScreen(type.commandName, type.screenKey, clientui::OpenRight::NewInstance,
                                [voucherId] { return new Editor(voucherId); });
}

} // namespace

const MoneyVoucherType &cashEditorType(CashEditor kind)
{
    // Both types are built on the first call, whichever kind is asked for, and the returned
    // references stay valid until the program ends.
    static const MoneyVoucherType deposit = editorType(CashEditor::Deposit);
    static const MoneyVoucherType draw = editorType(CashEditor::Draw);
    return kind == CashEditor::Draw ? draw : deposit;
}

TVoucherDeposit::TVoucherDeposit(int pTrans_id, QWidget *parent)
    : MoneyVoucherScreen(new MoneyVoucherModel(cashEditorType(CashEditor::Deposit)), pTrans_id,
                         parent)
{}

TVoucherDraw::TVoucherDraw(int pTrans_id, QWidget *parent)
    : MoneyVoucherScreen(new MoneyVoucherModel(cashEditorType(CashEditor::Draw)), pTrans_id,
                         parent)
{}

QWidget *OpenDepositEditor(int voucherId)
{
    return openEditor<TVoucherDeposit>(voucherId);
}

QWidget *OpenDrawEditor(int voucherId)
{
    return openEditor<TVoucherDraw>(voucherId);
}

void registerVoucherEditors()
{
    // The key also names the card labels from which both titles are read.
    for (const QString &key : {TVoucherDeposit::ScreenKey, TVoucherDraw::ScreenKey}) {
        const auto &labels = frames::card::CardLabels::of(key);
        access::RegisterScreen(key, labels.english(QStringLiteral("title")),
                               labels.arabic(QStringLiteral("title")));
    }
}

} // namespace norvane::treasury

#include "moc_VoucherEditors.cpp"
