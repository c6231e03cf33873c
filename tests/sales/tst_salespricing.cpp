// The pricing of sales lines: the money rules of a line, its VAT and totals, the header's
// discount pair and the document's rounded total, without a server.
#include "client/stock/lines/SalesLinePricing.h"
#include "common/settings/SetupRecord.h"
#include "platform/data/DataSet.h"
#include "tests/support/TestMain.h"

#include <QScopeGuard>
#include <QtTest>

namespace salespricing_test {

using namespace norvane;
using namespace norvane::sales;

namespace {

// Both the typed inputs and the expected figures go through this, so the comparisons are made
// between Currency values and not between raw doubles. A typed 100.0 / 3 is therefore expected
// back as 33.3333.
Currency money(double v)
{
    return Currency::fromDouble(v);
}

} // namespace

// Qt Test runs each private slot as a test and calls the slot of the same name ending in _data
// first to get its rows. Three of the tests call the free pricing functions on plain values.
// boundRules instead changes fields of an in-memory data set and reads what the bound rules wrote
// to the other fields.
class tst_salespricing : public QObject
{
    Q_OBJECT

private slots:
    // A rule applied to the typed values, then the VAT: the line's money and totals.
    void lineRules_data()
    {
        // The rule column picks the function to call. The two lists are positional: lineRules
        // reads them by index, so a new value must keep the order given beside each column.
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QList<double>>("typed"); // Price, Disc_a, Disc_b, Cost, Qty
        QTest::addColumn<bool>("hasVat");
        // Cost, Disc_a, Disc_b, TaxAmount, Gross2, NetTaxAmout, Gross
        QTest::addColumn<QList<double>>("expected");
        // 20 less 2 gives a net price of 18, and 2 of 20 is 10 percent. VAT is 15 percent of 18,
        // or 2.7 a piece. Ten pieces make 180 net, 27 VAT and 207 in all.
        QTest::newRow("amount") << "amount" << QList<double>{20, 2, 0, 0, 10} << true
                                << QList<double>{18, 2, 10, 2.7, 180, 27, 207};
        // The typed Cost of 20 is out of date on purpose: the rule must replace it with 18.
        QTest::newRow("percent") << "percent" << QList<double>{20, 0, 10, 20, 10} << true
                                 << QList<double>{18, 2, 10, 2.7, 180, 27, 207};
        QTest::newRow("no VAT") << "amount" << QList<double>{20, 2, 0, 0, 10} << false
                                << QList<double>{18, 2, 10, 0, 180, 0, 180};
        // With no discount amount, the leftover percent of 7 is cleared and the Cost of 5 is
        // replaced by the full price.
        QTest::newRow("no discount") << "amount" << QList<double>{20, 0, 7, 5, 1} << true
                                     << QList<double>{20, 0, 0, 3, 20, 3, 23};
        // Quantity 0 clears the net price and both discounts, yet the VAT per piece is 3. It is
        // taken from Price less Disc_a, here 20 less 0, and not from the cleared Cost.
        QTest::newRow("quantity 0") << "amount" << QList<double>{20, 2, 10, 18, 0} << true
                                    << QList<double>{0, 0, 0, 3, 0, 0, 0};
        // A percent of a zero price cannot be worked out, so it stays 0, while the amount is still
        // taken off and the net price goes to -2.
        QTest::newRow("amount on price 0") << "amount" << QList<double>{0, 2, 0, 0, 1} << false
                                           << QList<double>{-2, 2, 0, 0, -2, 0, -2};
        QTest::newRow("percent on price 0") << "percent" << QList<double>{0, 0, 10, 0, 1} << false
                                            << QList<double>{0, 0, 10, 0, 0, 0, 0};
        // 33.3333 percent of 3 is 0.999999, which comes out as exactly 1 at four decimals, leaving
        // a net price of 2.
        QTest::newRow("third of a price") << "percent" << QList<double>{3, 0, 100.0 / 3, 3, 1}
                                          << false << QList<double>{2, 1, 33.3333, 0, 2, 0, 2};
        // With no discount on the line, a net price of 15 under a price of 20 is turned into a
        // discount of 5, or 25 percent.
        QTest::newRow("cost under the price") << "cost" << QList<double>{20, 0, 0, 15, 1} << false
                                              << QList<double>{15, 5, 25, 0, 15, 0, 15};
        // A line that already has a discount keeps both its amount and its percent when the net
        // price is typed. Price is not among the compared columns here; boundRules checks how it
        // moves.
        QTest::newRow("cost with a discount") << "cost" << QList<double>{20, 2, 10, 25, 1} << false
                                              << QList<double>{25, 2, 10, 0, 25, 0, 25};
    }
    void lineRules()
    {
        QFETCH(QString, rule);
        QFETCH(QList<double>, typed);
        QFETCH(bool, hasVat);
        QFETCH(QList<double>, expected);
        SalesLineMoney m;
        m.Price = money(typed[0]);
        m.Disc_a = money(typed[1]);
        m.Disc_b = money(typed[2]);
        m.Cost = money(typed[3]);
        m.Qty = money(typed[4]);
        if (rule == QLatin1String("amount"))
            applyAmountRule(m);
        else if (rule == QLatin1String("percent"))
            applyPercentRule(m);
        else
            applyCostRule(m);
        // This runs after the rule because the VAT needs the discount the rule has just settled.
        // The totals in turn need the VAT.
        applyVat(m, hasVat, Currency::fromUnits(15));
        const SalesLineTotals t = lineTotals(m);
        const QList<Currency> got{m.Cost,   m.Disc_a,      m.Disc_b, m.TaxAmount,
                                  t.Gross2, t.NetTaxAmout, t.Gross};
        for (int i = 0; i < got.size(); ++i)
            QVERIFY2(got[i] == money(expected[i]),
                     qPrintable(QStringLiteral("column %1: %2").arg(i).arg(got[i].toString())));
        // A line without VAT must also end with a zero percent, not just a zero amount.
        QCOMPARE(m.TaxPercent, hasVat ? Currency::fromUnits(15) : Currency());
    }

    // The rules bound to a line of its own (as the point of sale binds them), on facts given
    // to them: an item typed, a discount percent, another unit, a typed net price, no
    // quantity, a scanned code.
    void boundRules()
    {
        data::DataSet l;
        using data::FieldType;
        for (const char *name :
             {"Price", "Disc_a", "Disc_b", "Cost", "Qty", "TaxPercent", "TaxAmount", "Unit_qty"})
            l.addField(FieldType::Currency, QString::fromLatin1(name));
        for (const char *name : {"Unit_id", "Batch_id", "Exp_date"})
            l.addField(FieldType::Int32, QString::fromLatin1(name));
        l.addField(FieldType::String, QStringLiteral("Item_id"), 30);
        l.createDataSet();
        SalesLinePricing pricing(l, {.costRule = true, .bindsItemAndUnit = true});
        stock::LineItemFacts item;
        item.exists = true;
        item.hasVat = true;
        item.defaultUnit = 1;
        // Only the box has a last figure, 210. The piece leaves it empty, so the piece is priced
        // at 20 while the box is priced at 210 instead of 200.
        const stock::LineUnitFacts piece{true, true, money(1), money(12), money(20), {}};
        const stock::LineUnitFacts box{true, true, money(12), money(140), money(200), money(210)};
        // The return type is spelled out because a lambda would otherwise return a copy. The empty
        // facts are static so that the reference to them outlives the call.
        pricing.itemFacts = [&item](const QString &code) -> const stock::LineItemFacts & {
            static const stock::LineItemFacts none;
            return code == QLatin1String("A") ? item : none;
        };
        pricing.unitFacts = [&](const QString &, int unit) -> const stock::LineUnitFacts & {
            return unit == 2 ? box : piece;
        };
        pricing.vatPercent = [] { return Currency::fromUnits(15); };
        // The fields and the three callbacks are in place before binding, and the line is appended
        // afterwards, so the first typed item already goes through the rules.
        pricing.bind();
        // Reads the whole line as one string, integer fields included, so each step also shows the
        // fields that should not have moved.
        const auto text = [&l] {
            QStringList out;
            for (const char *name :
                 {"Unit_id", "Unit_qty", "Qty", "Price", "Disc_a", "Disc_b", "Cost", "TaxAmount"})
                out << l.fieldByName(QString::fromLatin1(name))->asCurrency().toString();
            return out.join(u' ');
        };
        l.append();
        l.fieldByName(u"Item_id")->setAsString(QStringLiteral("A"));
        QCOMPARE(text(), QStringLiteral("1 1 1 20 0 0 20 3"));
        l.fieldByName(u"Disc_b")->setAsCurrency(money(10));
        QCOMPARE(text(), QStringLiteral("1 1 1 20 2 10 18 2.7"));
        // The box: its size and highest sold price; the discount amount stays.
        l.fieldByName(u"Unit_id")->setAsInteger(2);
        // 210 less 2 is 208, 2 of 210 is 0.9524 percent, and 15 percent of 208 is 31.2.
        QCOMPARE(text(), QStringLiteral("2 12 1 210 2 0.9524 208 31.2"));
        l.fieldByName(u"Cost")->setAsCurrency(money(200));
        // The typed net price of 200 keeps the discount of 2, so Price becomes 202. The percent
        // stays at 0.9524 and is not worked out again from the new price, which would give 0.9901.
        QCOMPARE(text(), QStringLiteral("2 12 1 202 2 0.9524 200 30"));
        l.fieldByName(u"Qty")->setAsCurrency(Currency());
        // Price survives quantity 0 while the discounts and Cost are cleared, so the VAT is 15
        // percent of the full 202.
        QCOMPARE(text(), QStringLiteral("2 12 0 202 0 0 0 30.3"));
        // A scanned code and an unknown item are left to the owner.
        l.fieldByName(u"Item_id")->setAsString(QStringLiteral("A$7$250331"));
        // Had the code been taken as item A, the line would be back at unit 1 and price 20.
        QCOMPARE(text(), QStringLiteral("2 12 0 202 0 0 0 30.3"));
        l.fieldByName(u"Item_id")->setAsString(QStringLiteral("Z"));
        QCOMPARE(text(), QStringLiteral("2 12 0 202 0 0 0 30.3"));
    }

    // The header's pair: the amount gives the percent, the percent or the items total the
    // amount; nothing follows while the items total is 0.
    void headerDiscountPair_data()
    {
        QTest::addColumn<double>("items");
        QTest::addColumn<double>("discA");
        QTest::addColumn<double>("discB");
        QTest::addColumn<bool>("amountChanged");
        QTest::addColumn<double>("expectedA");
        QTest::addColumn<double>("expectedB");
        // With amountChanged false the percent leads: 10 percent of 500 is 50. In the next row the
        // same percent on 600 replaces the old 50 with 60.
        QTest::newRow("percent") << 500.0 << 0.0 << 10.0 << false << 50.0 << 10.0;
        QTest::newRow("items total grew") << 600.0 << 50.0 << 10.0 << false << 60.0 << 10.0;
        // Here the amount leads, and 19 of 380 is 5 percent. With no items there is nothing to
        // divide by, so the last row keeps its unrelated 19 and 7.
        QTest::newRow("amount") << 380.0 << 19.0 << 0.0 << true << 19.0 << 5.0;
        QTest::newRow("no items") << 0.0 << 19.0 << 7.0 << true << 19.0 << 7.0;
    }
    void headerDiscountPair()
    {
        QFETCH(double, items);
        QFETCH(double, discA);
        QFETCH(double, discB);
        QFETCH(bool, amountChanged);
        QFETCH(double, expectedA);
        QFETCH(double, expectedB);
        const HeaderDiscount d =
            headerDiscount(money(items), {money(discA), money(discB)}, amountChanged);
        QCOMPARE(d.Disc_a, money(expectedA));
        QCOMPARE(d.Disc_b, money(expectedB));
    }

    // The document's VAT on the whole net amount and its total by the rounding options.
    void totals_data()
    {
        // An empty rounding text leaves both rounding options off. The amount column is what has
        // already been paid, and the last four columns but one, tax, net and remainder, are
        // results.
        QTest::addColumn<QString>("rounding");
        QTest::addColumn<double>("items");
        QTest::addColumn<double>("discA");
        QTest::addColumn<double>("extra");
        QTest::addColumn<double>("vat");
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("tax");
        QTest::addColumn<double>("net");
        QTest::addColumn<double>("remainder");
        // 380 less 19 is 361, 15 percent of that is 54.15, and together they make 415.15.
        QTest::newRow("invoice") << "" << 380.0 << 19.0 << 0.0 << 15.0 << 0.0 << 54.15 << 415.15
                                 << 415.15;
        // The extra cost bears VAT too: 15 percent of 110 is 16.5. The total of 126.5 less the
        // 26.5 paid leaves 100.
        QTest::newRow("extra cost and paid")
            << "" << 100.0 << 0.0 << 10.0 << 15.0 << 26.5 << 16.5 << 126.5 << 100.0;
        QTest::newRow("nearest 100.40")
            << "int" << 100.4 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 100.0 << 100.0;
        // The remainder is a whole 60, not the 59.6 that taking 40.4 from the rounded total of 100
        // would leave.
        QTest::newRow("nearest, paid")
            << "int" << 100.4 << 0.0 << 0.0 << 0.0 << 40.4 << 0.0 << 100.0 << 60.0;
        // This option goes up to the next half, not to the closest one: 10.2 becomes 10.5 and 10.7
        // becomes 11, while 10.5 and 0 stay as they are.
        QTest::newRow("half 10.2")
            << "half" << 10.2 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 10.5 << 10.5;
        QTest::newRow("half 10.7")
            << "half" << 10.7 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 11.0 << 11.0;
        QTest::newRow("half 10.5")
            << "half" << 10.5 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 10.5 << 10.5;
        QTest::newRow("half 0") << "half" << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
        QTest::newRow("nearest -3")
            << "int" << 0.0 << 3.0 << 0.0 << 0.0 << 0.0 << 0.0 << -3.0 << -3.0;
        // A negative total is left unrounded by the half option; going up would have given -3.
        QTest::newRow("half -3.2")
            << "half" << 0.0 << 3.2 << 0.0 << 0.0 << 0.0 << 0.0 << -3.2 << -3.2;
    }
    void totals()
    {
        QFETCH(QString, rounding);
        QFETCH(double, items);
        QFETCH(double, discA);
        QFETCH(double, extra);
        QFETCH(double, vat);
        QFETCH(double, amount);
        QFETCH(double, tax);
        QFETCH(double, net);
        QFETCH(double, remainder);
        shared::TAppSetupDataRec &setup = shared::SetupData();
        const shared::TAppSetupDataRec saved = setup;
        // The setup record is shared by the whole process. The guard puts the saved copy back even
        // when a failed QCOMPARE returns early.
        const auto restore = qScopeGuard([&setup, saved] { setup = saved; });
        setup.UseTotalDecimalFormat = false;
        setup.UseTotalsAproxNearstInt = rounding == QLatin1String("int");
        setup.UseTotalsAproxHieghtHalf = rounding == QLatin1String("half");
        const DocumentTotals t =
            documentTotals(money(items), money(discA), money(extra), money(vat), money(amount));
        QCOMPARE(t.TaxAmount, money(tax));
        // Gross2 is the net amount before VAT and is not rounded: with the nearest option it stays
        // 100.4 while Net_cost becomes 100.
        QCOMPARE(t.Gross2, money(items + extra - discA));
        QCOMPARE(t.Net_cost, money(net));
        QCOMPARE(t.Remainder, money(remainder));
    }
};

} // namespace salespricing_test

// The class is declared in a source file, so its moc output has to be included here for the
// Q_OBJECT code to be built.
NV_TEST_GUILESS_MAIN(salespricing_test::tst_salespricing)
#include "tst_salespricing.moc"
