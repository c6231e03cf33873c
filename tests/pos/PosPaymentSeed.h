#pragma once
// The till with a ticket to pay, for the payment and receipt tests: the till's goods server with
// VAT at 25 (so 4 x 1001 at 20 is Items_cost 80, TaxAmount 20, Net_cost 100), an empty cash box
// and the receipt printer "Receipt"; helpers to read back the vouchers, the box and the ticket.
//
//   NV_SHARED_SERVER(server, m_servers);
//   auto session = server.adminSession();
//   test::PosPaymentTill till(server);      // station 1, ticket 1 of 4 x 1001
//   till.pay("100", "30");                  // cash, card; false when the save was refused
#include "client/pos/PosTicketModel.h"
#include "client/reports/templates/TemplateInstall.h"
#include "library/components/core/ProgramPaths.h"
#include "common/settings/SetupRecord.h"
#include "tests/pos/PosLineSeed.h"
#include "tests/support/ReportSink.h"

namespace norvane::test {

// A voucher row as "station type number pay_mode credits source_type source_id cashier
// deleted".
inline QStringList posVouchers(PosLineServer &s)
{
    QStringList rows;
    const db::Result r = s.db.connection().query(QStringLiteral(
        "SELECT POS_id, Trans_type, Trans_id, Pay_mode, Credits, Source_type, Source_id,"
        " Cashier_id, Deleted FROM POS_Vouchers WHERE Trans_type = 0"
        " ORDER BY POS_id, Trans_id"));
    for (qsizetype i = 0; i < r.rowCount(); ++i)
        rows << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9")
                    .arg(r.integer(i, 0))
                    .arg(r.integer(i, 1))
                    .arg(r.integer(i, 2))
                    .arg(r.integer(i, 3))
                    .arg(r.money(i, 4).toString())
                    .arg(r.integer(i, 5))
                    .arg(r.integer(i, 6))
                    .arg(r.value(i, 7).toString())
                    .arg(r.integer(i, 8));
    return rows;
}

// What station 1's box holds in March 2024 (its month's debits less credits).
inline Currency posBox(PosLineServer &s, int station = 1)
{
    const db::Result r = s.db.connection().query(
        QStringLiteral("SELECT End_debits - End_credits FROM POS_Cash_ledger WHERE POS_id = ?"
                       " AND Year_id = 2024 AND Month_id = 3"),
        {station});
    return r.isEmpty() ? Currency() : r.money(0, 0);
}

// The stored ticket's money and voucher references: "cash card | V_Cash_Id V_Cash_Type
// V_Cash_POS | V_Credit_ID V_Credit_Type V_Credit_POS", a null reference as "-".
inline QString posTicketPayment(PosLineServer &s, int transId, int station = 1)
{
    const db::Result r = s.db.connection().query(
        QStringLiteral("SELECT Amount_Cash, Amount_Credit, V_Cash_Id, V_Cash_Type, V_Cash_POS,"
                       " V_Credit_ID, V_Credit_Type, V_Credit_POS FROM Trans_pos_a WHERE"
                       " Cashier_id = ? AND Trans_id = ? AND Trans_type = 7"),
        {station, transId});
    if (r.isEmpty())
        return QStringLiteral("no ticket");
    auto ref = [&](int c) {
        return r.value(0, c).isNull() ? QStringLiteral("-") : QString::number(r.integer(0, c));
    };
    return QStringLiteral("%1 %2 | %3 %4 %5 | %6 %7 %8")
        .arg(r.money(0, 0).toString(), r.money(0, 1).toString(), ref(2), ref(3), ref(4), ref(5),
             ref(6), ref(7));
}

// Station 1's till, on a new ticket of 4 x 1001 at 20 with VAT at 25.
class PosPaymentTill
{
public:
    explicit PosPaymentTill(PosLineServer &server, bool withLines = true,
                            pos::PosScreen screen = pos::PosScreen::Keyboard)
        : t(screen)
    {
        access::CurrentPOSID() = 1;
        reports::installTemplates(n47::ProgPath() + QStringLiteral("Reports/"));
        auto &setup = shared::SetupData();
        setup.TaxPercent = Currency::fromUnits(25);
        setup.ReceiptPrinter = QStringLiteral("Receipt");
        opened = t.open();
        if (opened && withLines)
            addLines(4);
        (void)server;
    }

    // Items of 1001 on the ticket, in one line.
    void addLines(int qty)
    {
        data::DataSet &l = t.doc.db2;
        if (l.state() == data::DataSetState::Browse)
            l.append();
        l.fieldByName(u"Item_id")->setAsString(QStringLiteral("1001"));
        l.fieldByName(u"Qty")->setAsCurrency(Currency::fromUnits(qty));
        lined = t.rules.entry.saveTyped();
        if (l.state() != data::DataSetState::Browse)
            l.cancel();
    }

    // Cash and card typed and the ticket saved; false when the save was refused.
    bool pay(const char *cash, const char *card = "0")
    {
        data::DataSet &h = t.doc.db1;
        try {
            if (h.state() == data::DataSetState::Browse)
                h.edit();
            h.fieldByName(u"Amount_Cash")
                ->setAsCurrency(Currency::fromString(QString::fromLatin1(cash)));
            h.fieldByName(u"Amount_Credit")
                ->setAsCurrency(Currency::fromString(QString::fromLatin1(card)));
            h.post();
        } catch (const std::exception &) {
            return false;
        }
        return h.state() == data::DataSetState::Browse;
    }

    // Receipts go to a folder, the printer "Receipt" among them.
    ReportSink sink;
    pos::PosTicketModel t;
    bool opened = false;
    bool lined = false;
};

} // namespace norvane::test
