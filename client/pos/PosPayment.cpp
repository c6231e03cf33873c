#include "client/pos/PosPayment.h"

#include "client/foundation/access/ServerProxies.h"
#include "client/foundation/access/Registries.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/pos/POSAccounting.h"
#include "client/pos/PosTicketModel.h"
#include "common/shared/BiErrorText.h"
#include "common/shared/FieldNames.h"
#include "library/components/core/Exceptions.h"
#include "platform/data/DataSet.h"
#include "platform/data/FieldValues.h"

#include <QKeyEvent>

#include <algorithm>

namespace norvane::pos {

using data::DataSetState;

namespace {

// One way of paying: the ticket's amount and the fields of its voucher reference.
struct PayWay {
    const char16_t *amount;
    const char16_t *id;
    const char16_t *type;
    const char16_t *station;
    int payMode;
    bool inBox; // cash goes into the station's box; a card payment does not
};

const PayWay Cash{u"Amount_Cash", u"V_Cash_Id", u"V_Cash_Type", u"V_Cash_POS", 0, true};
const PayWay Card{u"Amount_Credit", u"V_Credit_ID", u"V_Credit_Type", u"V_Credit_POS", 2, false};

void exec(const QString &script)
{
    QString error;
    if (!dataaccess::RemoteExecGetError(script, error))
        throw n47::Exception(error);
}

// The voucher's key and the ticket it pays.
clientui::SqlValues voucherKey(const data::DataSet &h, int voucher, int station)
{
    return {{QStringLiteral("sourceType"), intOf(h, fld::Trans_type)},
            {QStringLiteral("sourceId"), intOf(h, fld::Trans_id)},
            {QStringLiteral("voucherId"), voucher},
            {QStringLiteral("station"), station}};
}

// The cash moved into (or out of) the station's box in the month of the date; a refusal ends
// the save with the box's message.
void postToBox(PosTicketRules &rules, int date, Currency debits)
{
    if (PostPOSCashLedger(date, rules.POS_Cri, debits, Currency()))
        return;
    if (debits < Currency())
        throw n47::Exception(rules.msg(PosMsg::NegativeCash));
    throw n47::Exception(shared::BiErrorText(access::CashLedgerClient().ErrorMessage()));
}

void newVoucher(PosTicketRules &rules, const PayWay &way, Currency amount)
{
    data::DataSet &h = rules.doc.db1;
    const int station = intOf(h, fld::Cashier_id);
    const int number =
        dataaccess::RemoteNextID(QStringLiteral("POS_Vouchers"), QStringLiteral("Trans_ID"),
                                 QStringLiteral("(Trans_type=0) and(POS_id=%1)").arg(station));
    const int date = intOf(h, fld::Trans_date);
    exec(rules.doc.sqlText(
        QStringLiteral("InsertVoucher"),
        {{QStringLiteral("station"), station},
         {QStringLiteral("voucherId"), number},
         {QStringLiteral("date"), date},
         {QStringLiteral("sourceType"), intOf(h, fld::Trans_type)},
         {QStringLiteral("payMode"), way.payMode},
         {QStringLiteral("sourceId"), intOf(h, fld::Trans_id)},
         {QStringLiteral("amount"), QVariant::fromValue(amount)},
         {QStringLiteral("userId"), access::CurrentUser().User_ID},
         {QStringLiteral("storeId"), intOf(h, fld::Store_id)},
         // A card receipt names the station that took the card.
         {QStringLiteral("cashier"), way.inBox ? station : int(access::CurrentPOSID())}}));
    if (way.inBox)
        postToBox(rules, date, amount);
    h.fieldByName(way.id)->setAsInteger(number);
    h.fieldByName(way.type)->setAsInteger(0);
    h.fieldByName(way.station)->setAsInteger(station);
}

void changedVoucher(PosTicketRules &rules, const PayWay &way, Currency amount)
{
    data::DataSet &h = rules.doc.db1;
    const int voucher = intOf(h, way.id);
    const clientui::SqlValues key = voucherKey(h, voucher, intOf(h, way.station));
    data::DataSet stored;
    QString error;
    if (!dataaccess::OpenQueryGetError(stored, QStringLiteral("Pos_Invoiceds"),
                                       rules.doc.sqlText(QStringLiteral("StoredVoucher"), key),
                                       error))
        throw n47::Exception(error);
    const Currency before = stored.isEmpty() ? Currency() : moneyOf(stored, fld::Credits);
    if (amount == before)
        return;
    if (way.inBox) {
        // This station's box must hold what the change takes out.
        const int date =
            stored.isEmpty() ? intOf(h, fld::Trans_date) : intOf(stored, fld::Trans_date);
        if (!ValidatePOSCashLedger(amount, Currency(), before, Currency(), date, true, 0,
                                   rules.POS_Cri))
            throw n47::Exception(rules.msg(PosMsg::NegativeCash));
        postToBox(rules, date, amount - before);
    }
    if (!amount.isZero()) {
        clientui::SqlValues values = key;
        values.append({QStringLiteral("amount"), QVariant::fromValue(amount)});
        exec(rules.doc.sqlText(QStringLiteral("UpdateVoucher"), values));
        return;
    }
    // Emptied: kept as deleted, so that its printed number still names a row.
    exec(rules.doc.sqlText(QStringLiteral("DropVoucher"), key));
    for (const char16_t *name : {way.id, way.type, way.station})
        h.fieldByName(name)->clear();
}

void keepVoucher(PosTicketRules &rules, const PayWay &way)
{
    const data::DataSet &h = rules.doc.db1;
    const Currency amount = moneyOf(h, way.amount);
    if (intOf(h, way.id) > 0)
        changedVoucher(rules, way, amount < Currency() ? Currency() : amount);
    else if (amount > Currency())
        newVoucher(rules, way, amount);
}

// The checks and the change, before any voucher.
void checkPayment(PosTicketRules &rules)
{
    data::DataSet &h = rules.doc.db1;
    rules.invDue = {};
    const Currency net = moneyOf(h, fld::Net_cost);
    const Currency card = moneyOf(h, fld::Amount_Credit);
    const Currency cash = moneyOf(h, fld::Amount_Cash);
    // No amount is paid back through the payment boxes: a negative one is refused too.
    if (card < Currency() || cash < Currency() || (card > Currency() && net < card))
        throw n47::Exception(rules.msg(PosMsg::PaidAboveNet));
    if (cash > Currency() && net < card + cash) {
        rules.invDue = net - (card + cash);
        h.fieldByName(fld::Amount_Cash)->setAsCurrency(std::max(net - card, Currency()));
    }
}

bool hasLines(const PosTicketRules &rules)
{
    return rules.doc.hasHeader() && rules.doc.hasLines();
}

} // namespace

void PostPayments(PosTicketRules &rules)
{
    data::DataSet &h = rules.doc.db1;
    // What the save may change, given back when it is refused.
    QList<QPair<data::Field *, QVariant>> before;
    for (const PayWay &way : {Cash, Card})
        for (const char16_t *name : {way.amount, way.id, way.type, way.station})
            before.append({h.fieldByName(name), h.fieldByName(name)->value()});
    try {
        checkPayment(rules);
        keepVoucher(rules, Cash);
        keepVoucher(rules, Card);
    } catch (...) {
        for (const auto &[field, value] : before)
            field->setValue(value);
        rules.invDue = {};
        throw;
    }
}

bool fullPayment(PosTicketRules &rules, bool card)
{
    if (!hasLines(rules))
        return false;
    data::DataSet &h = rules.doc.db1;
    const Currency net = moneyOf(h, fld::Net_cost);
    if (net.isZero() || moneyOf(h, fld::Amount_Cash) > Currency()
        || moneyOf(h, fld::Amount_Credit) > Currency())
        return false;
    // The touch till refreshes the customer's points first.
    if (rules.screen == PosScreen::Touch)
        rules.refreshPoints();
    if (h.state() == DataSetState::Browse)
        h.edit();
    h.fieldByName(card ? u"Amount_Credit" : u"Amount_Cash")->setAsCurrency(net);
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
