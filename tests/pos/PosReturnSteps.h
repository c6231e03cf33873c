#pragma once
// The till return's steps the money tests share: the sales of PosReturnServer paid by their
// receipts, and lines given back on a new return through the screen's model and its picker.
#include "client/pos/PosRejectModel.h"
#include "client/pos/PosReturnLinePicker.h"
#include "tests/dialogs/DialogDriver.h"
#include "tests/pos/PosReturnSeed.h"

#include <QtTest>

namespace norvane::test {

// Sale 10 (113.85) paid in cash and sale 11 (170) paid by card, each by its receipt; sale 13
// of 3 x 1002 at 10 paid 30 in cash; sale 12 of station 2 paid in cash on its station; station
// 1's box holding its cash receipts and a deposit of 200.
inline void payTheSales(test::PosReturnServer &s)
{
    db::Connection &c = s.db.connection();
    s.addSale(1, 13, "0", "0", "30", "0", "30", "30");
    s.addSaleLine(1, 13, 1, "1002", 1, 1, 3, 10);
    c.exec(QStringLiteral("UPDATE Trans_pos_a SET Amount_Cash = 0, Amount_Credit = 170 WHERE"
                          " Trans_type = 7 AND Cashier_id = 1 AND Trans_id = 11"));
    const auto voucher = [&c](int station, int type, int id, int source, int payMode,
                              const char *credits) {
        c.exec(QStringLiteral("INSERT INTO POS_Vouchers (POS_id, Trans_type, Trans_id, Trans_date,"
                              " Source_type, Pay_mode, Source_id, Debits, Credits, User_id,"
                              " Store_id, Cashier_id, Deleted, Out_Of_Box, Posted) VALUES (?, ?,"
                              " ?, 20240314, 7, ?, ?, 0, ?, 2, 1, ?, 0, 0, 0)"),
               {station, type, id, payMode, source > 0 ? QVariant(source) : QVariant(),
                QVariant::fromValue(Currency::fromString(QString::fromLatin1(credits))), station});
    };
    voucher(1, 0, 1, 10, 0, "113.85");
    voucher(1, 0, 2, 11, 2, "170");
    voucher(1, 0, 3, 13, 0, "30");
    voucher(1, 3, 1, 0, 0, "200");
    voucher(2, 0, 1, 12, 0, "23");
    c.exec(QStringLiteral("DELETE FROM POS_Cash_ledger"));
    c.exec(QStringLiteral("INSERT INTO POS_Cash_ledger (POS_id, Year_id, Month_id, Start_debits,"
                          " Start_credits, Trans_debits, Trans_credits, End_debits, End_credits)"
                          " VALUES (1, 2024, 3, 0, 0, 343.85, 0, 343.85, 0), (2, 2024, 3, 0, 0,"
                          " 23, 0, 23, 0)"));
}

class LinePicker
{
public:
    void choose(int rowId)
    {
        m_driver.then([rowId](pos::TSalesSelectPOSItem *d) {
            QVERIFY(d->rows().locate(QStringLiteral("Row_id"), rowId));
            QTest::keyClick(d, Qt::Key_Return);
        });
    }

private:
    test::DialogDriver<pos::TSalesSelectPOSItem> m_driver;
};

// Lines "row:qty" given back on a new return of a sale; false at the first refused line.
inline bool returnLines(pos::PosRejectModel &r, int station, int sale, const QStringList &lines)
{
    if (!r.doc.open())
        return false;
    r.rules.takeSale(1, station, sale);
    LinePicker picker;
    for (const QString &line : lines) {
        const QStringList p = line.split(u':');
        picker.choose(p.at(0).toInt());
        data::DataSet &l = r.doc.db2;
        l.append();
        if (l.state() != data::DataSetState::Insert)
            return false;
        l.fieldByName(u"Qty")->setAsCurrency(Currency::fromUnits(p.at(1).toInt()));
        try {
            l.post();
        } catch (const std::exception &) {
            l.cancel();
            return false;
        }
    }
    return true;
}

} // namespace norvane::test
