#include "client/pos/PosPayment.h"

#include "client/foundation/access/ServerProxies.h"
#include "client/pos/PosTicketModel.h"
#include "common/remote/PosRecords.h"
#include "common/shared/BiErrorText.h"
#include "common/shared/FieldNames.h"
#include "library/components/core/Exceptions.h"
#include "platform/data/DataSet.h"
#include "platform/data/FieldValues.h"

#include <QKeyEvent>

#include <optional>
#include <utility>

namespace norvane::pos {

using data::DataSetState;

namespace {

// The ticket's paid figures and voucher references: the payment's call writes them, so the
// header's own save leaves them as the server holds them.
const char16_t *const PaidFields[] = {u"Amount_Cash",   u"V_Cash_Id",     u"V_Cash_Type",
                                      u"V_Cash_POS",    u"Amount_Credit", u"V_Credit_ID",
                                      u"V_Credit_Type", u"V_Credit_POS"};

bool hasLines(const PosTicketRules &rules)
{
    return rules.doc.hasHeader() && rules.doc.hasLines();
}

void putBackStored(data::DataSet &h)
{
    for (const char16_t *name : PaidFields) {
        data::Field *f = h.fieldByName(name);
        f->setValue(f->oldValue());
    }
}

} // namespace

void PostPayments(PosTicketRules &rules)
{
    data::DataSet &h = rules.doc.db1;
    rules.invDue = {};
    rules.paidAnswer.reset();
    const Currency cash = moneyOf(h, fld::Amount_Cash);
    const Currency card = moneyOf(h, fld::Amount_Credit);
    // Nothing typed and no receipt to change: no payment (a line's re-save of the header).
    if (cash.isZero() && card.isZero() && intOf(h, u"V_Cash_Id") <= 0
        && intOf(h, u"V_Credit_ID") <= 0)
        return;
    access::TCashLedgerClient &ledger = access::CashLedgerClient();
    PaidTicket paid;
    qint16 refusal = 0;
    if (!ledger.PayPOSTicket(qint16(intOf(h, fld::Store_id)), qint16(intOf(h, fld::Cashier_id)),
                             intOf(h, fld::Trans_id), moneyOf(h, fld::Net_cost), cash, card,
                             rules.station(), paid.cash, paid.change, paid.cashVoucher,
                             paid.cardVoucher, refusal)) {
        // The amounts stay as typed, to be mended; a ticket the server could not take shows
        // what it holds.
        if (refusal == remote::PaidAboveNet || refusal == remote::NegativeCash)
            throw n47::Exception(rules.msg(refusal));
        if (refusal == remote::TicketNotTaken)
            putBackStored(h);
        throw n47::Exception(shared::BiErrorText(ledger.ErrorMessage()));
    }
    paid.card = card;
    paid.station = intOf(h, fld::Cashier_id);
    rules.invDue = paid.change;
    rules.paidAnswer = paid;
    putBackStored(h);
}

void paymentSaved(PosTicketRules &rules)
{
    if (!rules.paidAnswer)
        return;
    const PaidTicket paid = *std::exchange(rules.paidAnswer, std::nullopt);
    if (!rules.doc.headerSaved())
        return;
    // The header takes the paid figures as the payment stored them.
    data::DataSet answer;
    for (const char16_t *name : PaidFields)
        answer.addField(QStringView(name).startsWith(u"Amount") ? data::FieldType::Currency
                                                                : data::FieldType::Int32,
                        QString::fromUtf16(name));
    answer.createDataSet();
    answer.append();
    const auto reference = [&](const char16_t *id, const char16_t *type, const char16_t *station,
                               qint32 voucher) {
        if (voucher <= 0)
            return;
        answer.fieldByName(id)->setAsInteger(voucher);
        answer.fieldByName(type)->setAsInteger(0);
        answer.fieldByName(station)->setAsInteger(paid.station);
    };
    answer.fieldByName(fld::Amount_Cash)->setAsCurrency(paid.cash);
    answer.fieldByName(fld::Amount_Credit)->setAsCurrency(paid.card);
    reference(u"V_Cash_Id", u"V_Cash_Type", u"V_Cash_POS", paid.cashVoucher);
    reference(u"V_Credit_ID", u"V_Credit_Type", u"V_Credit_POS", paid.cardVoucher);
    answer.post();
    rules.doc.db1.refreshRecord(answer);
}

bool fullPayment(PosTicketRules &rules, bool card)
{
    if (!hasLines(rules))
        return false;
    data::DataSet &h = rules.doc.db1;
    // A header being typed is finished first: the box the clerk is in writes its field, and
    // the discount it holds is worked out into the net due.
    if (h.isEditing())
        h.updateRecord();
    const auto stored = [&h](QStringView name) {
        const data::Field *f = h.fieldByName(name);
        switch (h.state()) {
        case DataSetState::Edit:
            return currencyFromVariant(f->oldValue());
        case DataSetState::Insert:
            return Currency();
        default:
            return f->asCurrency();
        }
    };
    const Currency net = moneyOf(h, fld::Net_cost);
    // A saved payment closes the keys; an amount only typed in the other box stays, and the key
    // pays what it leaves.
    const Currency other = moneyOf(h, card ? fld::Amount_Cash : fld::Amount_Credit);
    if (net.isZero() || stored(fld::Amount_Cash) > Currency()
        || stored(fld::Amount_Credit) > Currency() || other >= net)
        return false;
    // The touch till refreshes the customer's points first.
    if (rules.screen == PosScreen::Touch)
        rules.refreshPoints();
    if (h.state() == DataSetState::Browse)
        h.edit();
    h.fieldByName(card ? u"Amount_Credit" : u"Amount_Cash")->setAsCurrency(net - other);
    h.post();
    return true;
}

bool amountKeyPasses(const PosTicketRules &rules, int key, const QString &text)
{
    if (!hasLines(rules) || moneyOf(rules.doc.db1, fld::Net_cost) <= Currency())
        return false;
    if (key == Qt::Key_Backspace)
        return true;
    return text.size() == 1 && (text.at(0).isDigit() || text.at(0) == u'.');
}

} // namespace norvane::pos
