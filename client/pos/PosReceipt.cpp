#include "client/pos/PosReceipt.h"

#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/printing/DocumentQr.h"
#include "client/foundation/printing/ReportLoad.h"
#include "client/pos/PosTicketModel.h"
#include "common/settings/SetupRecord.h"
#include "common/shared/AmountText.h"
#include "common/shared/DateFormats.h"
#include "common/shared/FieldNames.h"
#include "library/components/core/BiDi.h"
#include "library/components/widgets/N47Boxes.h"
#include "platform/core/Clock.h"
#include "platform/data/FieldValues.h"
#include "platform/report/ui/ReportUi.h"
#include "platform/ui/PromptBlock.h"

namespace norvane::pos {

using data::DataSetState;

namespace {

// The amount in words of the ticket, in the interface's language, with the riyal's names.
QString amountWords(Currency amount, bool arabic)
{
    shared::TCurrency riyal;
    shared::SetSaudiCurrency(riyal);
    return (arabic ? QStringLiteral("فقط") : QStringLiteral("ONLY")) + u' '
           + shared::AmountInWords(amount, arabic, riyal);
}

// The VAT the ticket's rate puts on its extra cost.
Currency extraCostVat(const data::DataSet &h)
{
    return moneyOf(h, fld::Extra_cost) * moneyOf(h, fld::TaxPercent) / Currency::fromUnits(100);
}

// What each line of the ticket prints as its VAT, by row: the ticket's VAT on its items (worked
// out after the ticket's discount) shared out in proportion to the lines' own VAT (quantity
// times VAT per unit), or to their amounts when no line has VAT of its own. Each share is in
// cents, the last line with a share takes what rounding leaves, so the lines add up to the VAT
// of the items exactly.
QList<Currency> lineVatShares(const data::DataSet &lines, Currency itemsVat)
{
    QList<Currency> own, amounts;
    const data::Field *qty = lines.fieldByName(fld::Qty);
    const data::Field *price = lines.fieldByName(fld::Price);
    const data::Field *discount = lines.fieldByName(fld::Disc_a);
    const data::Field *vat = lines.fieldByName(fld::TaxAmount);
    for (int row = 0; row < lines.recordCount(); ++row)
        lines.withRow(row, [&] {
            own << qty->asCurrency() * vat->asCurrency();
            amounts << qty->asCurrency() * (price->asCurrency() - discount->asCurrency());
        });
    Currency ownTotal, amountTotal;
    for (int i = 0; i < own.size(); ++i) {
        ownTotal += own.at(i);
        amountTotal += amounts.at(i);
    }
    const QList<Currency> &weights = ownTotal.isZero() ? amounts : own;
    const Currency weightTotal = ownTotal.isZero() ? amountTotal : ownTotal;
    if (weightTotal.isZero() || itemsVat == ownTotal)
        return own;
    QList<Currency> shares;
    int last = -1;
    Currency given;
    for (int i = 0; i < weights.size(); ++i) {
        shares << (itemsVat * weights.at(i) / weightTotal).rounded(2);
        given += shares.last();
        if (!weights.at(i).isZero())
            last = i;
    }
    shares[last] += itemsVat - given;
    return shares;
}

// The receipt's own values: the settings' texts, the figures of the ticket, who sold it and
// when it prints.
void setReceiptVariables(report::Report &rep, PosTicketRules &rules)
{
    const data::DataSet &h = rules.doc.db1;
    const auto &setup = shared::SetupData();
    const shared::TRecieptInfo &info = setup.RecieptInfoinv;
    rep.setVariableText(QStringLiteral("VatNo"), setup.VatNumber);
    rep.setVariableText(QStringLiteral("Header1"), info.Header1);
    rep.setVariableText(QStringLiteral("Header2"), info.Header2);
    rep.setVariableText(QStringLiteral("Header3"), info.Header3);
    rep.setVariableText(QStringLiteral("Footer1"), info.Footer1);
    rep.setVariableText(QStringLiteral("Footer2"), info.Footer2);
    rep.setVariableText(QStringLiteral("Footer3"), info.Footer3);
    rep.setVariableText(QStringLiteral("Tax"), moneyOf(h, fld::TaxAmount).toString());
    // The ticket's discount and every line's discount (a line's is per unit).
    Currency lineDiscounts;
    const data::DataSet &lines = rules.doc.db2;
    if (lines.isActive()) {
        const data::Field *qty = lines.fieldByName(fld::Qty);
        const data::Field *lineDiscount = lines.fieldByName(fld::Disc_a);
        for (int row = 0; row < lines.recordCount(); ++row)
            lines.withRow(row, [&] {
                lineDiscounts = lineDiscounts + qty->asCurrency() * lineDiscount->asCurrency();
            });
    }
    // The VAT of the extra cost prints on its own row; the lines print the rest.
    const Currency extraVat = extraCostVat(h);
    rep.setVariableText(QStringLiteral("VatAdjust"),
                        extraVat.isZero() ? QString() : extraVat.toString());
    rep.setVariableText(QStringLiteral("Discount"),
                        (moneyOf(h, fld::Disc_a) + lineDiscounts).toString());
    // The items at their prices before any discount: the sum of the printed lines (each Qty x
    // Price). Less the discount, plus the extra cost and the VAT, they make the net due, whether
    // the discount is the lines' or the ticket's.
    rep.setVariableText(QStringLiteral("ItemsTotal"),
                        (moneyOf(h, fld::Items_cost) + lineDiscounts).toString());
    const Currency extra = moneyOf(h, fld::Extra_cost);
    rep.setVariableText(QStringLiteral("Extra"), extra.isZero() ? QString() : extra.toString());
    rep.setVariableText(QStringLiteral("_Words"),
                        amountWords(moneyOf(h, fld::Net_cost), n47::IsRightToLeft()));
    // What is left to pay, or the change handed back, printed as an amount under its own
    // caption ("Change" shows while the variable Change is not empty).
    const Currency change = rules.invDue < Currency() ? -rules.invDue : Currency();
    const Currency due = change > Currency() ? change : moneyOf(h, u"Remainder");
    rep.setVariableText(QStringLiteral("Due"), due.toString());
    rep.setVariableText(QStringLiteral("Change"),
                        change > Currency() ? change.toString() : QString());
    // What the customer handed over: the money kept plus the change.
    rep.setVariableText(
        QStringLiteral("Paid"),
        (moneyOf(h, fld::Amount_Cash) + moneyOf(h, fld::Amount_Credit) + change).toString());
    rep.setVariableText(
        QStringLiteral("CasherName"),
        dataaccess::RemoteDLookup(
            QStringLiteral("secUsers"), QStringLiteral("User_name"),
            QStringLiteral("User_id = %1").arg(h.fieldByName(fld::User_id)->asInteger())));
}

void setPrintDate(report::Report &rep, const data::DataSet &h)
{
    const QTime now = clock::now().time();
    rep.setVariableText(
        QStringLiteral("PrintDate"),
        shared::DateIntToText(h.fieldByName(fld::Trans_date)->asInteger()) + u' '
            + shared::MinutesToTimeStr(qint16(now.hour() * 60 + now.minute()), true));
}

} // namespace

void PrintReceipt(PosTicketRules &rules, bool Design)
{
    // Never while a save holds the server.
    ui::refuseWhileBlocked(QStringLiteral("PrintReceipt"));
    frames::document::DocModel &doc = rules.doc;
    const data::DataSet &h = doc.db1;
    const auto &setup = shared::SetupData();
    try {
        report::Report rep;
        rep.bindDataSet(QStringLiteral("db1"), &doc.db1);
        rep.bindDataSet(QStringLiteral("db2"), &doc.db2);
        if (printing::LoadReport(rep, QStringLiteral("443"), 0))
            setReceiptVariables(rep, rules);
        // Each line's share of the ticket's VAT, read by the line band as LineVat.
        const QList<Currency> vatShares =
            doc.db2.isActive()
                ? lineVatShares(doc.db2, moneyOf(h, fld::TaxAmount) - extraCostVat(h))
                : QList<Currency>();
        rep.onGetValue = [&vatShares, &doc](const QString &name) {
            const int row = doc.db2.recNo() - 1;
            if (name.compare(QLatin1String("LineVat"), Qt::CaseInsensitive) == 0 && row >= 0
                && row < vatShares.size())
                return QVariant::fromValue(vatShares.at(row));
            return QVariant();
        };
        rep.setVariableText(QStringLiteral("VatNo"), setup.VatNumber);
        setPrintDate(rep, h);
        // The ticket's simplified e-invoice QR code on every QR object.
        const QString qr =
            printing::DocumentQrText(h.fieldByName(fld::Store_id)->asInteger(),
                                     h.fieldByName(fld::Trans_id)->asInteger(), 7, true, true);
        rep.onBeforePrint = [&qr](report::ReportObject &o) {
            if (o.kind == report::ObjectKind::QRCode)
                o.text = qr;
        };
        QString error;
        if (!rep.prepare())
            error = rep.errorString();
        else if (Design)
            report::design(rep);
        else if (rules.preview)
            report::showPreview(rep);
        else if (!report::print(rep, {setup.ReceiptPrinter}, &error) && error.isEmpty())
            error = rules.msg(PosMsg::CheckPrinter);
        if (!error.isEmpty())
            n47::ShowError(rules.msg(PosMsg::CheckPrinter));
    } catch (const ui::PromptBlocked &) {
        throw;
    } catch (const std::exception &) {
        n47::ShowError(rules.msg(PosMsg::CheckPrinter));
    }
}

bool printKey(PosTicketRules &rules)
{
    frames::document::DocModel &doc = rules.doc;
    if (!doc.hasHeader())
        return false;
    // Pending edits first on the keyboard till: a paid ticket's save prints it and moves on to
    // the next ticket. The touch till leaves them as they are.
    const bool touch = rules.screen == PosScreen::Touch;
    const int ticket = doc.currentTransId();
    if (!touch) {
        if (doc.db1.isEditing())
            doc.db1.post();
        data::DataSet &l = doc.db2;
        if (l.state() == DataSetState::Edit
            || (l.state() == DataSetState::Insert
                && !l.fieldByName(fld::Item_id)->asString().isEmpty()))
            l.post();
        else if (l.state() == DataSetState::Insert)
            l.cancel();
    }
    if (doc.currentTransId() != ticket || !doc.hasLines())
        return false;
    const data::DataSet &h = doc.db1;
    if (moneyOf(h, fld::Amount_Cash) > Currency() || moneyOf(h, fld::Amount_Credit) > Currency()) {
        PrintReceipt(rules, false);
        return true;
    }
    // Unpaid: the first key only warns, the second prints and starts the next ticket.
    if (!rules.warningShown) {
        rules.warningShown = true;
        emit rules.tillStateChanged();
        return false;
    }
    rules.warningShown = false;
    // The touch till's second key saves a header being typed instead of printing.
    if (touch && doc.db1.isEditing()) {
        doc.db1.post();
        emit rules.tillStateChanged();
        return false;
    }
    PrintReceipt(rules, false);
    rules.addTicket();
    emit rules.tillStateChanged();
    return true;
}

} // namespace norvane::pos
