// The documents of every package kind without a database: the exact text written, every kind
// read back equal to what was written, the forms of nulls, flags and empty values, the reader's
// dispatch and its refusals, each naming the place of the fault.
#include "common/exchange/ChangeLogPackage.h"
#include "common/exchange/GeneralPackage.h"
#include "common/exchange/ItemsPackage.h"
#include "common/exchange/LackingPackage.h"
#include "common/exchange/PackageReader.h"
#include "common/exchange/StockPackage.h"
#include "common/exchange/StoresPackage.h"
#include "common/exchange/VoucherPackage.h"
#include "tests/exchangepackages/PackageTestTools.h"
#include "tests/support/TestMain.h"

#include <QTemporaryDir>
#include <QtTest>

#include <functional>

namespace exchangepackages_test {

using namespace norvane;
using namespace norvane::exchange;
using norvane::test::written;

namespace {

// Takes the amount as decimal text, so that sample values such as 3.0001 never pass through a
// binary floating literal. The text is decoded as Latin-1, which is enough for digits, sign and
// point.
Currency money(const char *text)
{
    return Currency::fromString(QString::fromLatin1(text));
}

// The list is positional: id, Arabic name, other name, address, phone, contact, then the
// main-store flag before the expiry flag. storesText and attributesByName repeat these values as
// literal XML, so a change here must be made there too. The "&" in the address makes the writer
// escape a value.
PackageStore mainStore()
{
    return {1,
            QStringLiteral("الرئيسي"),
            QStringLiteral("Main"),
            QStringLiteral("1 Main St & Co"),
            QStringLiteral("0112345678"),
            QStringLiteral("Front desk"),
            true,
            false};
}

// Fills the eight tables of the item master, with quotes, apostrophes, "<" and "&" among the
// names. itemsText expects fixed "RN" counts and literal rows from this sample, so a row added to
// the items, for instance, would change the expected RN="2".
ItemsPackage sampleItems()
{
    ItemsPackage p;
    p.units = {{1, QStringLiteral("حبة"), QStringLiteral("Piece")},
               {2, QStringLiteral("كرتون"), QStringLiteral("Box \"12\"")}};
    // The first group has no parent and is written P="Null"; the second names group 1 as its
    // parent. Both forms of the nullable column are thus covered.
    p.groups = {{1, QStringLiteral("أغذية"), QStringLiteral("Food"), std::nullopt},
                {2, QStringLiteral("مخبوزات"), QStringLiteral("Bakery"), 1}};
    PackageItem plain;
    plain.Item_id = QStringLiteral("A1");
    plain.Name_a = QStringLiteral("خلطة الخباز");
    plain.Name_e = QStringLiteral("Baker's 'best' mix");
    plain.Unit_id = 1;
    plain.Use_date = true;
    plain.Can_buy = true;
    plain.Can_sell = true;
    // Starts as a copy of the plain item, so the unit, the Arabic name and Can_sell stay the same
    // and only the fields set below differ. Together they give the row ending G="2" U="1" UD="0"
    // Ia="-1" Cb="0" Cs="-1" C="966" that itemsText looks for.
    PackageItem grouped = plain;
    grouped.Item_id = QStringLiteral("B'2");
    grouped.Name_e = QStringLiteral("Flour < 5 & more");
    grouped.Group_id = 2;
    grouped.Use_date = false;
    grouped.Is_asm = true;
    grouped.Can_buy = false;
    grouped.Country_Of_Origin_id = 966;
    p.items = {plain, grouped};
    p.barcodes = {{QStringLiteral("A1"), QStringLiteral("6281234567890")}};
    // The amounts cover four decimals, a default Currency and a negative price. The second row
    // must come out as Q="12" C="0" P="-4", so a zero amount is written as a plain "0".
    p.itemUnits = {{QStringLiteral("A1"), 1, money("1"), money("2.5"), money("3.0001")},
                   {QStringLiteral("A1"), 2, money("12"), Currency(), money("-4")}};
    // The second price row leaves batch, date and first price at zero, which itemsText expects as
    // B="0" ED="0" P="0" rather than as empty or "Null" values.
    p.prices = {{QStringLiteral("A1"), 1, 7, 20240630, money("2.5"), money("3")},
                {QStringLiteral("B'2"), 1, 0, 0, Currency(), money("1.25")}};
    p.components = {{QStringLiteral("B'2"), QStringLiteral("A1"), money("0.5")}};
    p.alternatives = {{QStringLiteral("A1"), QStringLiteral("B'2"), QStringLiteral("نفس")}};
    return p;
}

// One voucher with a single line. Batch and expiry of the line are left unset on purpose:
// roundTrip checks that they are written as "0". The remark holds "&" and "<" to exercise
// escaping.
VoucherPackage sampleVoucher()
{
    VoucherPackage p;
    VoucherPackageHeader h;
    h.FromStock = 2;
    h.Trans_type = 2;
    h.trans_date = 20240115;
    h.Remarks = QStringLiteral("a & b < c");
    h.Trans_Id = 15;
    VoucherPackageLine l;
    l.Row_id = 1;
    l.Item_id = QStringLiteral("A1");
    l.Qty = money("2");
    l.Unit_id = 1;
    l.Unit_qty = money("1");
    l.Cost = money("12.5");
    h.lines << l;
    // The header goes into the list by value, so its line has to be added to it before this step;
    // a line added to h afterwards would not reach the package.
    p.vouchers << h;
    return p;
}

// The header values reappear as literal text in lackingRows, which also edits the two lines by
// index, so both the values and the order of the lines matter. The second line ends in two zero
// quantities, distinct from the nulls that lackingRows sets.
LackingPackage sampleLacking()
{
    LackingPackage p;
    p.UserName = QStringLiteral("مدير");
    p.StoreId = 2;
    p.Trans_type = 7;
    p.Trans_Id = 31;
    p.Trans_date = 20240115;
    p.lines = {{1, QStringLiteral("A1"), money("5"), 1, money("1"), money("3"), money("10.5")},
               {2, QStringLiteral("B'2"), money("1"), 2, money("12"), money("0"), money("0")}};
    return p;
}

// Holds a CR LF pair, a lone LF, a tab, both kinds of quote and angle brackets. XML turns raw tabs
// and line breaks inside an attribute into spaces, so the text survives a round trip only when the
// writer puts them out as character references.
const QString SqlWithBreaks = QStringLiteral(
    "Update Items Set Name_e = 'Baker''s \"best\" <mix>'\r\nWhere Item_id = 'A1'\n\tAnd 1 < 2");

// A parser of one kind, for the tables: true when the text reads.
using Parser = std::function<bool(const QString &, QString &)>;

// Package appears only inside the body and cannot be deduced, so the caller names it, as in
// parser<ItemsPackage>(ParseItemsPackage). The record read is dropped when the call ends; a caller
// that needs the values must call the parse function itself.
template <typename Package, typename Parse>
Parser parser(Parse parse)
{
    return [parse](const QString &xml, QString &error) {
        Package p;
        return parse(xml, p, error);
    };
}

// The table is built on the first call and kept. An unknown kind gives an empty Parser, and
// calling that would throw, so refused() tests the result before using it.
Parser parserOf(const QString &kind)
{
    static const QHash<QString, Parser> parsers = {
        {QStringLiteral("voucher"), parser<VoucherPackage>(ParseVoucherPackage)},
        {QStringLiteral("items"), parser<ItemsPackage>(ParseItemsPackage)},
        {QStringLiteral("stores"), parser<StoresPackage>(ParseStoresPackage)},
        {QStringLiteral("stock"), parser<StockPackage>(ParseStockPackage)},
        {QStringLiteral("itemlog"), parser<ItemLogPackage>(ParseItemLogPackage)},
        {QStringLiteral("stocklog"), parser<StockLogPackage>(ParseStockLogPackage)},
        {QStringLiteral("lacking"), parser<LackingPackage>(ParseLackingPackage)},
    };
    return parsers.value(kind);
}

// The two raw literals join into one template: %1 is the store of the root, %2 the item, %3 the
// expiry and %4 the incoming quantity. The store of the row is fixed at "2", so a case that varies
// the store touches the root alone.
const char *StockXml = R"(<Items_stock Store_Id="%1"><R Store_Id="2" I="%2" B="0" E="%3")"
                       R"( QI="%4" QO="0" QB=""/></Items_stock>)";

// The four values are put in by a single arg call, so a "%" followed by a digit inside one value
// is not taken for the place of another.
QString stockXml(const QString &store, const QString &item, const QString &expiry,
                 const QString &qtyIn)
{
    return QString::fromLatin1(StockXml).arg(store, item, expiry, qtyIn);
}

// Keeps store, item and expiry at acceptable values, so that the incoming quantity is the only
// thing a case varies.
QString stockXmlWithQty(const QString &qtyIn)
{
    return stockXml(QStringLiteral("2"), QStringLiteral("A1"), QStringLiteral("0"), qtyIn);
}

// An item master holding one item row with the given attributes, the other tables empty.
QString itemsXml(const QString &itemAttributes, const QString &units = QStringLiteral("RN=\"0\""))
{
    // %1 becomes the attributes of the single item and %2 the count of Items_units. That table
    // always holds one row, while the default count is "0"; itemsDispatch relies on this mismatch.
    // Units carries no "RN" at all, and its row is still read.
    return QStringLiteral(
               R"(<ItemsData><Units TN="LUnit"><R I="1" a="حبة" e="Piece"/></Units>)"
               R"(<IGroups TN="IGroups" RN="0"/><Items TN="Items" RN="1"><R %1/></Items>)"
               R"(<Items_Barcode TN="Items_Barcode" RN="0"/>)"
               R"(<Items_units TN="Items_units" %2><R I="A1" U="1" Q="1" C="0" P="0"/>)"
               R"(</Items_units><Items_prices TN="Items_prices" RN="0"/>)"
               R"(<Items_asm TN="Items_asm" RN="0"/><Items_alter TN="Items_alter" RN="0"/>)"
               R"(</ItemsData>)")
        .arg(itemAttributes, units);
}

// The replacement works on plain text and changes every match, so the searched part should include
// the attribute name: ="1" alone would hit both U and Cs. Cb="-1" and Cs="1" differ on purpose, as
// both forms must read as true. Without arguments the row comes back unchanged.
QString itemRow(const QString &replace = QString(), const QString &with = QString())
{
    QString row = QStringLiteral(R"(I="A1" a="x" e="y" G="Null" U="1" UD="0" Ia="0" Cb="-1")"
                                 R"( Cs="1" C="Null")");
    return replace.isEmpty() ? row : row.replace(replace, with);
}

} // namespace

// QtTest runs the private slots as tests, and a slot whose name ends in _data fills the table that
// the slot of the same name reads row by row with QFETCH. The class has no members: a test builds
// its own packages from the samples and XML templates above, so the order of the tests does not
// matter. A failed QVERIFY or QCOMPARE returns from its slot at once.
class tst_exchangepackages : public QObject
{
    Q_OBJECT

private slots:
    // The stores package, exactly as installations exchange it, and back.
    void storesText()
    {
        StoresPackage p;
        p.stores << mainStore();
        const QString xml = written(StoresPackageXml, p);
        // The comparison covers the full text, so it also fixes the order of the attributes, true
        // as "-1" and false as "0", "&" as "&amp;", and the absence of a declaration or line
        // breaks.
        QCOMPARE(xml, QStringLiteral(
                          "<Stores><R Store_Id=\"1\" Store_name=\"الرئيسي\" Store_namee=\"Main\""
                          " Address=\"1 Main St &amp; Co\" Phone=\"0112345678\""
                          " Contact=\"Front desk\" Is_Main_store=\"-1\" Is_Expiry_store=\"0\"/>"
                          "</Stores>"));
        StoresPackage back;
        QString error;
        QVERIFY2(ParseStoresPackage(xml, back, error), qPrintable(error));
        QCOMPARE(back, p);
    }

    // Attributes are found by name in any order; a missing text reads as empty.
    void attributesByName()
    {
        StoresPackage p;
        QString error;
        // Is_Main_store="1" has to read as the same true that the writer puts out as "-1", since
        // the result is compared with mainStore(). The attribute named Other is unknown to the
        // package and must not cause a refusal.
        QVERIFY2(ParseStoresPackage(
                     QStringLiteral("<Stores><R Is_Expiry_store=\"0\" Is_Main_store=\"1\""
                                    " Phone=\"0112345678\" Address=\"1 Main St &amp; Co\""
                                    " Store_namee=\"Main\" Store_name=\"الرئيسي\" Store_Id=\"1\""
                                    " Contact=\"Front desk\" Other=\"passed over\"/></Stores>"),
                     p, error),
                 qPrintable(error));
        QCOMPARE(p.stores, QList<PackageStore>{mainStore()});
        // p still holds the store of the first read. The second read must replace it and not
        // append, otherwise value(0) would still carry the old name and contact.
        QVERIFY2(ParseStoresPackage(QStringLiteral("<Stores><R Store_Id=\"1\" Is_Main_store=\"0\""
                                                   " Is_Expiry_store=\"0\"/></Stores>"),
                                    p, error),
                 qPrintable(error));
        QCOMPARE(p.stores.value(0).Store_name, QString());
        QCOMPARE(p.stores.value(0).Contact, QString());
    }

    // The item master's tables: their order, "TN" and "RN", and the "Null" forms.
    void itemsText()
    {
        const QString xml = written(ItemsPackageXml, sampleItems());
        // Units is the first table and has a "TN" but no "RN": its first row follows directly. The
        // tables listed below do carry a count.
        QVERIFY2(xml.startsWith(QStringLiteral("<ItemsData><Units TN=\"LUnit\"><R I=\"1\"")),
                 qPrintable(xml));
        const QStringList tables = {
            QStringLiteral("<IGroups TN=\"IGroups\" RN=\"2\">"),
            QStringLiteral("<Items TN=\"Items\" RN=\"2\">"),
            QStringLiteral("<Items_Barcode TN=\"Items_Barcode\" RN=\"1\">"),
            QStringLiteral("<Items_units TN=\"Items_units\" RN=\"2\">"),
            QStringLiteral("<Items_prices TN=\"Items_prices\" RN=\"2\">"),
            QStringLiteral("<Items_asm TN=\"Items_asm\" RN=\"1\">"),
            QStringLiteral("<Items_alter TN=\"Items_alter\" RN=\"1\">")};
        // Units stands at position 0, so each table must be found strictly after the one before
        // it. A missing table gives -1 from indexOf and fails the same check, with the expected
        // tag as the message.
        qsizetype at = 0;
        for (const QString &table : tables) {
            const qsizetype found = xml.indexOf(table);
            QVERIFY2(found > at, qPrintable(table));
            at = found;
        }
        QVERIFY(xml.contains(QStringLiteral("<R G=\"1\" a=\"أغذية\" e=\"Food\" P=\"Null\"/>")));
        // The apostrophes of the name stay as they are, because the attribute is enclosed in
        // double quotes. The item without group or country is written with "Null" in both places.
        QVERIFY(xml.contains(QStringLiteral(
            "<R I=\"A1\" a=\"خلطة الخباز\" e=\"Baker's 'best' mix\" G=\"Null\" U=\"1\" UD=\"-1\""
            " Ia=\"0\" Cb=\"-1\" Cs=\"-1\" C=\"Null\"/>")));
        QVERIFY(xml.contains(QStringLiteral("G=\"2\" U=\"1\" UD=\"0\" Ia=\"-1\" Cb=\"0\" Cs=\"-1\""
                                            " C=\"966\"/>")));
        QVERIFY(xml.contains(QStringLiteral("<R I=\"A1\" U=\"2\" Q=\"12\" C=\"0\" P=\"-4\"/>")));
        QVERIFY(xml.contains(QStringLiteral("<R I=\"B'2\" U=\"1\" B=\"0\" ED=\"0\" P=\"0\""
                                            " S=\"1.25\"/>")));
    }

    // Every kind reads back equal to what was written, and writes the same text again.
    void roundTrip_data()
    {
        // The name of a kind serves as row name and as the key for the branches of roundTrip. A
        // kind added here without a branch there leaves read false and fails the test.
        QTest::addColumn<QString>("kind");
        for (const char *kind :
             {"voucher", "items", "stores", "stock", "itemlog", "stocklog", "lacking"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }
    void roundTrip()
    {
        QFETCH(QString, kind);
        QString xml, again, error;
        bool read = false;
        if (kind == u"voucher") {
            VoucherPackage back;
            xml = written(VoucherPackageXml, sampleVoucher());
            // Vouchers are compared through the remark, checked both escaped in the text and plain
            // after reading, and through the text written again at the end. The other branches
            // compare the whole package.
            read = ParseVoucherPackage(xml, back, error);
            QVERIFY(xml.contains(QStringLiteral("Remarks=\"a &amp; b &lt; c\"")));
            // Batch and expiry were never set in sampleVoucher, so this pins how an unset value of
            // the line is written.
            QVERIFY(xml.contains(QStringLiteral("Batch_ID=\"0\" Exp_Date=\"0\" Qty=\"2\"")));
            QCOMPARE(back.vouchers.value(0).Remarks, QStringLiteral("a & b < c"));
            again = written(VoucherPackageXml, back);
        } else if (kind == u"items") {
            ItemsPackage back;
            xml = written(ItemsPackageXml, sampleItems());
            read = ParseItemsPackage(xml, back, error);
            QCOMPARE(back, sampleItems());
            again = written(ItemsPackageXml, back);
        } else if (kind == u"stores") {
            StoresPackage p, back;
            // The second store has empty texts, quotes and angle brackets in its values, and the
            // two flags the other way round from the main store, so swapped flags would show.
            p.stores = {mainStore(),
                        {7, QString(), QStringLiteral("Branch \"7\""), QStringLiteral("<none>"),
                         QString(), QString(), false, true}};
            xml = written(StoresPackageXml, p);
            read = ParseStoresPackage(xml, back, error);
            QCOMPARE(back, p);
            again = written(StoresPackageXml, back);
        } else if (kind == u"stock") {
            StockPackage p, back;
            p.Store_Id = 2;
            // The last quantity is absent in one row and 0.0001 in the other: null must come back
            // as null and the fourth decimal must survive. The second row also carries a date of
            // each calendar form, 20240101 and 14450630.
            p.rows = {{2, QStringLiteral("A1"), 0, 0, money("5"), money("1.5"), std::nullopt},
                      {2, QStringLiteral("B'2"), 20240101, 14450630, money("-1"), Currency(),
                       money("0.0001")}};
            xml = written(StockPackageXml, p);
            read = ParseStockPackage(xml, back, error);
            QCOMPARE(back, p);
            again = written(StockPackageXml, back);
        } else if (kind == u"itemlog") {
            ItemLogPackage p, back;
            p.rows = {{8, SqlWithBreaks}, {11, QStringLiteral("Delete From LUnit Where 1 = 1")}};
            xml = written(ItemLogPackageXml, p);
            read = ParseItemLogPackage(xml, back, error);
            QCOMPARE(back, p);
            again = written(ItemLogPackageXml, back);
        } else if (kind == u"stocklog") {
            StockLogPackage p, back;
            p.Store_Id = 3;
            p.rows = {{9, SqlWithBreaks}};
            xml = written(StockLogPackageXml, p);
            read = ParseStockLogPackage(xml, back, error);
            QCOMPARE(back, p);
            // Compares the statement by itself as well, so that a lost CR or tab shows up as a
            // difference of text and not only as two unequal packages.
            QCOMPARE(back.rows.value(0).SQL_Batch, SqlWithBreaks);
            again = written(StockLogPackageXml, back);
        } else if (kind == u"lacking") {
            LackingPackage back;
            xml = written(LackingPackageXml, sampleLacking());
            read = ParseLackingPackage(xml, back, error);
            QCOMPARE(back, sampleLacking());
            again = written(LackingPackageXml, back);
        }
        // The outcome of the read is checked after the branches, so a refused text may first show
        // as a failed comparison inside its branch.
        QVERIFY2(read, qPrintable(error));
        QVERIFY(!xml.startsWith(QStringLiteral("<?xml")));
        // Reading and writing again must give the identical text. This also catches a value that
        // the reader accepts but the writer puts out in another form.
        QCOMPARE(again, xml);
    }

    // An empty selection is no document at all.
    void emptySelection()
    {
        ItemsPackage items = sampleItems();
        // Only the units are removed while items, prices and the other tables stay filled. The
        // item master still gives no text, so having units decides whether there is a document.
        items.units.clear();
        QCOMPARE(written(ItemsPackageXml, items), QString());
        // The braces work because written() takes its second parameter through type_identity_t:
        // the package type is deduced from the writer function alone, and the empty list then
        // builds a default package of that type.
        QCOMPARE(written(VoucherPackageXml, {}), QString());
        QCOMPARE(written(StoresPackageXml, {}), QString());
        // A store number without rows still counts as empty; the same holds for the stock log of
        // store 3 below.
        QCOMPARE(written(StockPackageXml, {2, {}}), QString());
        QCOMPARE(written(ItemLogPackageXml, {}), QString());
        QCOMPARE(written(StockLogPackageXml, {3, {}}), QString());
        LackingPackage lacking = sampleLacking();
        lacking.lines.clear();
        QCOMPARE(written(LackingPackageXml, lacking), QString());
        GeneralPackage general;
        general.title = QStringLiteral("Test");
        // Columns are named but there are no rows. The result must be an empty text together with
        // an empty error, which lets a caller tell "nothing to export" from a refusal.
        general.main.columns = {QStringLiteral("Trans_id")};
        QString error;
        QCOMPARE(GeneralPackageXml(general, error), QString());
        QVERIFY(error.isEmpty());
    }

    // A value XML cannot hold refuses the whole package, naming the element, the attribute and
    // the character; tab, line breaks and a character beyond the basic plane are written and
    // read back exactly.
    void unwritableValues_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("refusal"); // empty: written
        // The literal is split after \x01 because a hex escape takes in all hex digits that
        // follow: "\x01B" would be the single character U+001B and not U+0001 followed by B.
        QTest::newRow("store name U+0001") << "stores"
                                           << QStringLiteral("A\x01"
                                                             "B")
                                           << "<R Store_name>: the character U+0001";
        QTest::newRow("voucher remark U+001F")
            << "voucher" << QStringLiteral("x\x1f") << "<Transfer Remarks>: the character U+001f";
        // Half of a surrogate pair is no character of its own and cannot be written. The emoji of
        // the last case is a complete pair and passes.
        QTest::newRow("item name, lone surrogate")
            << "items" << QString(QChar(0xD800)) << "<R e>: the character U+d800";
        QTest::newRow("log statement U+FFFF")
            << "log" << QString(QChar(0xFFFF)) << "<R SQL_Batch>: the character U+ffff";
        QTest::newRow("lacking user U+0000")
            << "lacking" << QString(QChar(0)) << "<ItemLacking UserName>: the character U+0000";
        // An empty refusal sends the test on to the part that reads the text back, and that part
        // knows the stores package only. A further accepted case must therefore use this kind too.
        QTest::newRow("tab, breaks, emoji")
            << "stores" << QStringLiteral("a\tb\r\nc \U0001F600") << QString();
    }
    void unwritableValues()
    {
        QFETCH(QString, kind);
        QFETCH(QString, value);
        QFETCH(QString, refusal);
        QString xml, error;
        StoresPackage stores;
        if (kind == u"stores") {
            stores.stores = {{1, value, QStringLiteral("S"), {}, {}, {}, true, false}};
            xml = StoresPackageXml(stores, error);
        } else if (kind == u"voucher") {
            VoucherPackage p = sampleVoucher();
            p.vouchers.last().Remarks = value;
            xml = VoucherPackageXml(p, error);
        } else if (kind == u"items") {
            ItemsPackage p = sampleItems();
            p.items.last().Name_e = value;
            xml = ItemsPackageXml(p, error);
        } else if (kind == u"log") {
            // The faulty statement comes second, after a good row, so an empty result shows that
            // nothing of the rows before the fault is given out.
            xml =
                ItemLogPackageXml({{{1, QStringLiteral("Delete From LUnit")}, {2, value}}}, error);
        } else {
            LackingPackage p = sampleLacking();
            p.UserName = value;
            xml = LackingPackageXml(p, error);
        }
        // For a refused case the text must be empty, and the error is compared by its start only,
        // leaving the rest of the wording free. The reading below is for accepted cases.
        if (!refusal.isEmpty()) {
            QCOMPARE(xml, QString());
            QVERIFY2(error.startsWith(refusal), qPrintable(error));
            return;
        }
        QVERIFY2(error.isEmpty(), qPrintable(error));
        StoresPackage back;
        QVERIFY2(ParseStoresPackage(xml, back, error), qPrintable(error));
        QCOMPARE(back, stores);
    }

    // The forms read into values: flags, "Null" and empty values of the nullable columns.
    void readForms_data()
    {
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<bool>("useDate");
        QTest::addColumn<QString>("group");   // "null" or the number
        QTest::addColumn<QString>("country"); // "null" or the number
        QTest::newRow("flag -1") << itemRow(QStringLiteral("UD=\"0\""),
                                            QStringLiteral("UD=\"-1\""))
                                 << true << "null"
                                 << "null";
        QTest::newRow("flag 1") << itemRow(QStringLiteral("UD=\"0\""), QStringLiteral("UD=\"1\""))
                                << true << "null"
                                << "null";
        QTest::newRow("flag 0") << itemRow() << false << "null"
                                << "null";
        // Group and country treat an empty value differently: G="" and a missing G read as 0, and
        // only "Null" gives no group, whereas C="" reads as null just like "Null".
        QTest::newRow("empty group reads 0")
            << itemRow(QStringLiteral("G=\"Null\""), QStringLiteral("G=\"\"")) << false << "0"
            << "null";
        QTest::newRow("missing group reads 0")
            << itemRow(QStringLiteral("G=\"Null\""), QString()) << false << "0"
            << "null";
        QTest::newRow("empty country reads null")
            << itemRow(QStringLiteral("C=\"Null\""), QStringLiteral("C=\"\"")) << false << "null"
            << "null";
        // Two attributes change here, so the second replacement is chained onto the row that
        // itemRow returns.
        QTest::newRow("numbers") << itemRow(QStringLiteral("G=\"Null\""),
                                            QStringLiteral("G=\"4\""))
                                        .replace(QStringLiteral("C=\"Null\""),
                                                 QStringLiteral("C=\"966\""))
                                 << false << "4"
                                 << "966";
    }
    void readForms()
    {
        QFETCH(QString, attributes);
        QFETCH(bool, useDate);
        QFETCH(QString, group);
        QFETCH(QString, country);
        ItemsPackage p;
        QString error;
        QVERIFY2(ParseItemsPackage(itemsXml(attributes), p, error), qPrintable(error));
        QCOMPARE(p.items.size(), 1);
        const PackageItem &item = p.items.first();
        QCOMPARE(item.Use_date, useDate);
        // The optional number is turned into text, so that one string column of the table can
        // stand for both "no value" and a number, and a null is told apart from 0.
        QCOMPARE(item.Group_id ? QString::number(*item.Group_id) : QStringLiteral("null"), group);
        QCOMPARE(item.Country_Of_Origin_id ? QString::number(*item.Country_Of_Origin_id)
                                           : QStringLiteral("null"),
                 country);
        // The template gives Cb as "-1" and Cs as "1"; both must read as true in every case,
        // whatever the case itself varies.
        QVERIFY(item.Can_buy);
        QVERIFY(item.Can_sell);
        // The Units table has no "RN", and its one row is still taken: a missing count sets no
        // limit.
        QCOMPARE(p.units.size(), 1);
    }

    // Dispatch on "TN": a table is read by its "TN" whatever its element, an unknown "TN" is
    // passed over with its rows, and no more rows are taken than "RN" counts.
    void itemsDispatch()
    {
        ItemsPackage p;
        QString error;
        QVERIFY2(ParseItemsPackage(itemsXml(itemRow()), p, error), qPrintable(error));
        QVERIFY(p.itemUnits.isEmpty()); // "Items_units" with "RN" "0"

        QString foo = itemsXml(itemRow(), QStringLiteral("RN=\"1\""));
        // The inserted table has a count that is no number and a child that is no "R". In a known
        // table either would be refused, as the cases of refused_data show; under an unknown "TN"
        // neither is looked at.
        foo.replace(QStringLiteral("<Items_asm "),
                    QStringLiteral("<Extra TN=\"Foo\" RN=\"x\"><R Whatever=\"1;DROP\"/><Q/>"
                                   "</Extra><Items_asm "));
        QVERIFY2(ParseItemsPackage(foo, p, error), qPrintable(error));
        QCOMPARE(p.itemUnits.size(), 1);
        QCOMPARE(p.itemUnits.first().Qty, std::optional<Currency>(money("1")));

        // Opening and closing tag are both renamed so that the text stays well-formed. The "TN"
        // remains Items_units, and that alone must route the row to itemUnits.
        QString renamed = itemsXml(itemRow(), QStringLiteral("RN=\"1\""));
        renamed.replace(QStringLiteral("<Items_units TN"), QStringLiteral("<Other TN"))
            .replace(QStringLiteral("</Items_units>"), QStringLiteral("</Other>"));
        QVERIFY2(ParseItemsPackage(renamed, p, error), qPrintable(error));
        QCOMPARE(p.itemUnits.size(), 1);

        // The count is a limit and also a demand: RN="0" with one row reads and takes none, RN="2"
        // with one row is refused. p was filled by the reads before, so the empty items below show
        // that a refusal also clears old contents.
        const QString short_ = itemsXml(itemRow(), QStringLiteral("RN=\"2\""));
        QVERIFY(!ParseItemsPackage(short_, p, error));
        QVERIFY2(error.contains(QStringLiteral("Items_units RN=\"2\"")), qPrintable(error));
        QVERIFY(p.items.isEmpty());
    }

    // Lacking lines are the "R" rows beside "ItemLacking"; rows inside it are not taken; null
    // quantities of the request are written "0".
    void lackingRows()
    {
        LackingPackage p = sampleLacking();
        // Two nullable columns with different forms are set to null here: the current and
        // last-month quantities are written "0", while the quantity and unit of a line are written
        // as empty values.
        p.lines[0].CurrentItemQty.reset();
        p.lines[0].LastMonthSoldItemQty.reset();
        p.lines[1].Qty.reset();
        p.lines[1].Unit_id.reset();
        const QString xml = written(LackingPackageXml, p);
        QVERIFY2(xml.contains(QStringLiteral("CurrentItemQty=\"0\" LastMonthSoldItemQty=\"0\"")),
                 qPrintable(xml));
        QVERIFY2(xml.contains(QStringLiteral("Item_id=\"B'2\" Qty=\"\" Unit_id=\"\"")),
                 qPrintable(xml));
        QVERIFY(xml.startsWith(QStringLiteral("<LackingRequest><ItemLacking UserName=\"مدير\""
                                              " StoreId=\"2\" Trans_type=\"7\" Trans_Id=\"31\""
                                              " Trans_date=\"20240115\"/><R Row_id=\"1\"")));
        LackingPackage back;
        QString error;
        QVERIFY2(ParseLackingPackage(xml, back, error), qPrintable(error));
        QCOMPARE(back.lines.size(), 2);
        // The null was written as "0", so it returns as a zero amount and not as null. For this
        // reason the test does not compare the whole package with p.
        QCOMPARE(back.lines[0].CurrentItemQty, std::optional<Currency>(Currency()));

        // The same rows nested inside the request: a request without lines.
        QString nested = xml;
        // Turns the self-closing ItemLacking into an open element that ends just before the root
        // does, so the same rows become its children. The document stays well-formed, and the
        // attributes of the request are still read.
        nested
            .replace(QStringLiteral("Trans_date=\"20240115\"/>"),
                     QStringLiteral("Trans_date=\"20240115\">"))
            .replace(QStringLiteral("</LackingRequest>"),
                     QStringLiteral("</ItemLacking></LackingRequest>"));
        QVERIFY2(ParseLackingPackage(nested, back, error), qPrintable(error));
        QVERIFY(back.lines.isEmpty());
        QCOMPARE(back.Trans_Id, 31);

        // A root without ItemLacking is refused, whereas a request without lines is accepted just
        // above.
        QVERIFY(!ParseLackingPackage(QStringLiteral("<LackingRequest/>"), back, error));
    }

    // The general package: the optional sections first, then "M" rows holding their details.
    void generalText()
    {
        GeneralPackage p;
        p.title = QStringLiteral("Test");
        p.Stores = GeneralRows{{QStringLiteral("Store_id"), QStringLiteral("Store_name")},
                               {{QStringLiteral("1"), QStringLiteral("A & B")}}};
        // The second row has one value for two columns; the missing one is written as Remarks=""
        // and the attribute is not left out.
        p.main = {{QStringLiteral("Trans_id"), QStringLiteral("Remarks")},
                  {{QStringLiteral("5"), QStringLiteral("<x>")}, {QStringLiteral("6")}}};
        // Details belong to the main rows by position: the first entry gives the two R elements
        // inside the first M. The second entry has no rows, so its M closes itself.
        p.details = {
            {{QStringLiteral("Item_id")}, {{QStringLiteral("A1")}, {QStringLiteral("B2")}}},
            {{QStringLiteral("Item_id")}, {}}};
        QString error;
        QCOMPARE(
            GeneralPackageXml(p, error),
            QStringLiteral("<U_Test><Stores><R Store_id=\"1\" Store_name=\"A &amp; B\"/>"
                           "</Stores><M Trans_id=\"5\" Remarks=\"&lt;x&gt;\"><R Item_id=\"A1\"/>"
                           "<R Item_id=\"B2\"/></M><M Trans_id=\"6\" Remarks=\"\"/></U_Test>"));
        QVERIFY(error.isEmpty());
    }

    // Names that cannot be an element or attribute fail the general export, naming them.
    void generalNames_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("named");
        QTest::newRow("function") << "Test"
                                  << "Sum(x)"
                                  << "Sum(x)";
        QTest::newRow("space") << "Test"
                               << "Item id"
                               << "Item id";
        QTest::newRow("digit first") << "Test"
                                     << "1st"
                                     << "1st";
        // The test puts this column next to a fixed Trans_id. The name is valid on its own, but an
        // element may not hold the same attribute twice.
        QTest::newRow("twice") << "Test"
                               << "Trans_id"
                               << "Trans_id";
        QTest::newRow("title") << "a b"
                               << "Qty"
                               << "a b";
    }
    void generalNames()
    {
        QFETCH(QString, title);
        QFETCH(QString, column);
        QFETCH(QString, named);
        GeneralPackage p;
        p.title = title;
        p.main = {{QStringLiteral("Trans_id"), column},
                  {{QStringLiteral("1"), QStringLiteral("2")}}};
        QString error;
        QCOMPARE(GeneralPackageXml(p, error), QString());
        QVERIFY2(error.contains(named), qPrintable(error));
        // The same column in a section fails the same way.
        if (title == u"Test" && column != u"Trans_id") {
            // The main columns get valid names again, so the second failure can only come from the
            // section. The cases "title" and "twice" are left out: a bad title does not depend on
            // columns, and Trans_id occurs just once within Vendors.
            p.main.columns = {QStringLiteral("Trans_id"), QStringLiteral("Qty")};
            p.Vendors = GeneralRows{{column}, {{QStringLiteral("1")}}};
            QCOMPARE(GeneralPackageXml(p, error), QString());
            QVERIFY2(error.contains(named), qPrintable(error));
        }
    }

    // Hostile and malformed documents are refused whole, the error naming the place.
    void refused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("xml");
        // The place is a part that the error must contain, mostly the element with the attribute
        // and the value as written. It makes sure a case fails at its intended fault and not at
        // some other one.
        QTest::addColumn<QString>("place");
        QTest::newRow("doctype") << "stores"
                                 << "<!DOCTYPE Stores [<!ENTITY x \"1\">]><Stores/>"
                                 << "document type";
        // The entity is not declared, so the fault comes from the XML reader itself; the expected
        // text therefore includes its line and the start of its column note.
        QTest::newRow("external entity")
            << "stock"
            << stockXmlWithQty(QStringLiteral("1"))
                   .replace(QStringLiteral("QO=\"0\""), QStringLiteral("QO=\"&ext;\""))
            << "'ext' not declared. (line 1, column";
        QTest::newRow("root Foo") << "stores"
                                  << "<Foo/>"
                                  << "<Foo>";
        // The value must be a number from end to end. Reading the leading digits and ignoring the
        // rest would turn this into 1.
        QTest::newRow("QI statement")
            << "stock" << stockXmlWithQty(QStringLiteral("1;DELETE")) << "<R QI=\"1;DELETE\">";
        QTest::newRow("QI comma") << "stock" << stockXmlWithQty(QStringLiteral("1,5"))
                                  << "<R QI=\"1,5\">";
        QTest::newRow("QI exponent")
            << "stock" << stockXmlWithQty(QStringLiteral("1e3")) << "<R QI=\"1e3\">";
        QTest::newRow("QI five decimals")
            << "stock" << stockXmlWithQty(QStringLiteral("1.00001")) << "<R QI=\"1.00001\">";
        QTest::newRow("E 30 February") << "stock"
                                       << stockXml(QStringLiteral("2"), QStringLiteral("A1"),
                                                   QStringLiteral("20240230"), QStringLiteral("1"))
                                       << "<R E=\"20240230\">";
        // No Hijri month has 31 days. numberForms shows the other side of the limit, where
        // 14450230 is accepted.
        QTest::newRow("E Hijri day 31")
            << "stock"
            << stockXml(QStringLiteral("2"), QStringLiteral("A1"), QStringLiteral("14450131"),
                        QStringLiteral("1"))
            << "<R E=\"14450131\">";
        // Only the start of the value is compared, so the test does not depend on how much of a
        // long value the error repeats.
        QTest::newRow("I of 255") << "stock"
                                  << stockXml(QStringLiteral("2"), QString(255, u'A'),
                                              QStringLiteral("0"), QStringLiteral("1"))
                                  << "<R I=\"AAAA";
        QTest::newRow("I empty") << "stock"
                                 << stockXml(QStringLiteral("2"), QString(), QStringLiteral("0"),
                                             QStringLiteral("1"))
                                 << "<R I=\"\">";
        QTest::newRow("Store_Id x") << "stock"
                                    << stockXml(QStringLiteral("x"), QStringLiteral("A1"),
                                                QStringLiteral("0"), QStringLiteral("1"))
                                    << "<Items_stock Store_Id=\"x\">";
        QTest::newRow("UD yes") << "items"
                                << itemsXml(itemRow(QStringLiteral("UD=\"0\""),
                                                    QStringLiteral("UD=\"yes\"")))
                                << "<R UD=\"yes\">";
        // A missing flag is an error and is reported as an empty value, unlike a missing text,
        // which reads as empty, and a missing group, which reads as 0.
        QTest::newRow("flag missing")
            << "items" << itemsXml(itemRow(QStringLiteral("Cs=\"1\""), QString()))
            << "<R Cs=\"\">";
        QTest::newRow("RN not a count")
            << "items" << itemsXml(itemRow(), QStringLiteral("RN=\"-1\""))
            << "<Items_units RN=\"-1\">";
        QTest::newRow("group as text")
            << "items"
            << itemsXml(itemRow(QStringLiteral("G=\"Null\""), QStringLiteral("G=\"x\"")))
            << "<R G=\"x\">";
        QTest::newRow("unknown row element")
            << "items"
            << itemsXml(itemRow()).replace(
                   QStringLiteral("<Items_Barcode TN=\"Items_Barcode\" RN=\"0\"/>"),
                   QStringLiteral("<Items_Barcode TN=\"Items_Barcode\" RN=\"0\"><X/>"
                                  "</Items_Barcode>"))
            << "<X>";
        QTest::newRow("unknown element") << "stores"
                                         << "<Stores><Store Store_Id=\"1\"/></Stores>"
                                         << "<Store>";
        QTest::newRow("text content") << "itemlog"
                                      << "<Item_Log_Changes_Export>DROP</Item_Log_Changes_Export>"
                                      << "Text";
        QTest::newRow("log position")
            << "stocklog"
            << "<Item_Stock_Log_Changes_Export Store_Id=\"3\"><R P_ID=\"9"
               "; x\" SQL_Batch=\"\"/></Item_Stock_Log_Changes_Export>"
            << "<R P_ID=\"9; x\">";
        // The roots of the two logs differ by little more than one word. A stock log given to the
        // item log reader has to fail at the root and not pass as a log without rows.
        QTest::newRow("another kind's root") << "itemlog"
                                             << "<Item_Stock_Log_Changes_Export Store_Id=\"3\"/>"
                                             << "<Item_Stock_Log_Changes_Export>";
        QTest::newRow("lacking date")
            << "lacking"
            << "<LackingRequest><ItemLacking UserName=\"a\" StoreId=\"1\""
               " Trans_type=\"7\" Trans_Id=\"1\" Trans_date=\"20241301\"/>"
               "</LackingRequest>"
            << "<ItemLacking Trans_date=\"20241301\">";
        QTest::newRow("voucher remark entity")
            << "voucher"
            << "<ItemTransfer><Transfer FromStock=\"2\" Remarks=\"&ext;\"/></ItemTransfer>"
            << "ext";
        QTest::newRow("not well-formed")
            << "stores"
            << "<Stores><R Store_Id=\"1\" Is_Main_store=\"0\" Is_Expiry_store=\"0\"></Stores>"
            << "mismatch";
    }
    void refused()
    {
        QFETCH(QString, kind);
        QFETCH(QString, xml);
        QFETCH(QString, place);
        // Checks that the kind is known before calling, as an empty Parser would throw instead of
        // failing this row.
        const Parser parse = parserOf(kind);
        QVERIFY(parse);
        QString error;
        QVERIFY(!parse(xml, error));
        QVERIFY(!error.isEmpty());
        QVERIFY2(error.contains(place), qPrintable(error));
    }

    // No value, name, text, comment or instruction beyond its cap reaches the XML reader; what
    // fits is read, and a package file read in pieces gives what its text gives, also where a
    // value spans two pieces.
    void markupLengths_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QString>("refusal"); // the start of the error; empty when it reads
        // The extra markup goes before the one standard row, so that row stays last and its batch
        // is what markupLengths measures.
        const auto log = [](const QString &batch, const QString &extra = QString()) {
            return QStringLiteral("<Item_Log_Changes_Export>%1<R R_P_ID=\"1\" SQL_Batch=\"%2\"/>"
                                  "</Item_Log_Changes_Export>")
                .arg(extra, batch);
        };
        // The expected messages below spell out 65536 and 1024, so a changed cap needs these texts
        // changed as well.
        const qsizetype cap = qsizetype(MaxPackageValueBytes);
        const QString valueRefused =
            QStringLiteral("An attribute value longer than 65536 bytes is not accepted.");
        QTest::newRow("value at the cap") << log(QString(cap, u'x')) << QString();
        QTest::newRow("value a byte beyond") << log(QString(cap + 1, u'x')) << valueRefused;
        // White space of half the cap comes first. It is within the limit for text, and it moves
        // the start of the value so that the value does not begin near the start of the file.
        QTest::newRow("value in pieces beyond")
            << log(QString(3 * cap, u'x'), QString(cap / 2, u' ')) << valueRefused;
        // With a cap of 65536 this makes 32769 letters, well within the cap as characters, but
        // 65538 bytes in UTF-8. The limit counts bytes.
        QTest::newRow("Arabic value beyond (two bytes a letter)")
            << log(QString(cap / 2 + 1, QChar(0x0639))) << valueRefused;
        // This gives 13108 escapes of five bytes, 65540 bytes as written, though the value would
        // be only 13108 characters once read. The length is taken before escapes are resolved.
        QTest::newRow("escapes count as written")
            << log(QStringLiteral("&amp;").repeated(cap / 5 + 1)) << valueRefused;
        // The added rows are 29 bytes each, about 290000 bytes in total and far beyond the cap. It
        // reads, because the limit applies to single values and not to the document.
        QTest::newRow("long document of short values")
            << log(QStringLiteral("x"),
                   QStringLiteral("<R R_P_ID=\"2\" SQL_Batch=\"y\"/>").repeated(10000))
            << QString();
        QTest::newRow("name beyond")
            << log(QStringLiteral("x"))
                   .replace(QStringLiteral("R_P_ID=\"1\""),
                            QStringLiteral("R_P_ID=\"1\" %1=\"2\"").arg(QString(1025, u'n')))
            << QStringLiteral("A name longer than 1024 bytes is not accepted.");
        QTest::newRow("white space beyond")
            << log(QStringLiteral("x"), QString(cap + 1, u' '))
            << QStringLiteral("A text longer than 65536 bytes is not accepted.");
        QTest::newRow("comment beyond")
            << log(QStringLiteral("x"), QStringLiteral("<!--%1-->").arg(QString(cap + 1, u'c')))
            << QStringLiteral("A comment, section or instruction longer than 65536 bytes");
        // The instruction holds the cap in letters plus its target and a space, so it is over the
        // limit by those three bytes.
        QTest::newRow("instruction beyond")
            << log(QStringLiteral("x"), QStringLiteral("<?pi %1?>").arg(QString(cap, u'p')))
            << QStringLiteral("A comment, section or instruction longer than 65536 bytes");
        // Single dashes and a ">" inside a comment must not be taken for its end.
        QTest::newRow("short comment with dashes")
            << log(QStringLiteral("x"), QStringLiteral("<!-- a - b > c -->")) << QString();
        QTest::newRow("text after the root")
            << log(QStringLiteral("x")) + QStringLiteral("x") << QStringLiteral("Extra content");
        // Dropping the last three characters leaves the closing tag of the root unfinished, so the
        // end of the input comes inside markup.
        QTest::newRow("cut short")
            << log(QStringLiteral("x")).chopped(3) << QStringLiteral("Premature end of document");
    }
    void markupLengths()
    {
        QFETCH(QString, xml);
        QFETCH(QString, refusal);
        QTemporaryDir folder;
        const QString zip = folder.filePath(QStringLiteral("p.zip"));
        QVERIFY(test::writeRawZip(zip, "b.Xml", xml.toUtf8()));
        // The same document is read once from memory and once from the zip file, and both must
        // agree on acceptance and on the start of the error. The folder must stay alive through
        // the loop, since the second text refers to a file in it.
        for (const PackageText &text : {PackageText(xml), PackageText::ofPackageFile(zip)}) {
            ItemLogPackage package;
            QString error;
            const bool read = ParseItemLogPackage(text, package, error);
            if (refusal.isEmpty()) {
                QVERIFY2(read, qPrintable(error));
                QVERIFY(!package.rows.isEmpty());
                // The expected length is cut from the raw XML: what follows the last SQL_Batch="
                // up to the next quote. This equals the length of the value read only while the
                // accepted cases contain no escapes.
                QCOMPARE(
                    package.rows.last().SQL_Batch.size(),
                    xml.section(QStringLiteral("SQL_Batch=\""), -1).section(u'"', 0, 0).size());
            } else {
                QVERIFY(!read);
                QVERIFY2(error.startsWith(refusal), qPrintable(error));
                QCOMPARE(package.rows.size(), 0);
            }
        }
    }

    // A package file that cannot be read is refused with the archive's reason.
    void unreadablePackageFile()
    {
        QTemporaryDir folder;
        const QString zip = folder.filePath(QStringLiteral("p.zip"));
        QFile file(zip);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a zip at all");
        // Closing writes out the buffered bytes, so the reader finds the full content and not an
        // empty file.
        file.close();
        StoresPackage package;
        QString error;
        // ofPackageFile has no way to report a failure here; the reason arrives through the error
        // of the parse call. The missing file below takes the same path.
        QVERIFY(!ParseStoresPackage(PackageText::ofPackageFile(zip), package, error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!ParseStoresPackage(PackageText::ofPackageFile(folder.filePath("none.zip")),
                                    package, error));
        QVERIFY(!error.isEmpty());
    }

    // Refused documents leave nothing behind: the record is empty after a late fault.
    void refusedWhole()
    {
        StockPackage p;
        QString error;
        // The store of the root and the first row are good, and only the second row has QI="x".
        // Comparing with a default package shows that neither the row nor the store number read
        // before the fault remains.
        const QString lateFault = QStringLiteral(
            R"(<Items_stock Store_Id="2"><R Store_Id="2" I="A1" B="0" E="0" QI="1" QO="0")"
            R"( QB="0"/><R Store_Id="2" I="A2" B="0" E="0" QI="x" QO="0" QB="0"/></Items_stock>)");
        QVERIFY(!ParseStockPackage(lateFault, p, error));
        QCOMPARE(p, StockPackage());
    }

    // The checked attribute reader's number and date forms on their own.
    void numberForms_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("integer");
        QTest::addColumn<bool>("money");
        QTest::addColumn<bool>("date");
        QTest::newRow("plain") << "20240115" << true << true << true;
        QTest::newRow("minus") << "-3" << true << true << false;
        // The leading plus separates two readers: the integer form accepts it and the money form
        // does not.
        QTest::newRow("plus") << "+3" << true << false << false;
        QTest::newRow("decimals") << "3.1415" << false << true << false;
        QTest::newRow("too many decimals") << "3.14159" << false << false << false;
        QTest::newRow("exponent") << "1e3" << false << false << false;
        QTest::newRow("hex") << "0x10" << false << false << false;
        // This is one more than the largest signed 32-bit number, 2147483647. The integer form
        // must refuse it, while money has room for it.
        QTest::newRow("beyond 32 bits") << "2147483648" << false << true << false;
        QTest::newRow("empty") << "" << false << false << false;
        // February has no 30th, so this date passes only as a Hijri one. In refused_data the same
        // day and month with the year 2024 is refused.
        QTest::newRow("hijri 30th") << "14450230" << true << true << true;
        QTest::newRow("leap day") << "20240229" << true << true << true;
        QTest::newRow("no leap day") << "20230229" << true << true << false;
        QTest::newRow("month 13") << "20241301" << true << true << false;
    }
    void numberForms()
    {
        QFETCH(QString, value);
        QFETCH(bool, integer);
        QFETCH(bool, money);
        QFETCH(bool, date);
        // The attribute is put together by hand, so the value reaches the checked reader without
        // an XML parser or a package around it.
        QXmlStreamAttributes attributes;
        attributes.append(QStringLiteral("v"), value);
        // Each call starts with a fresh error and a fresh reader. The reader reports through the
        // error it was given, so a shared one would carry the refusal of one form into the next.
        // The value read is ignored; only acceptance counts here.
        const auto check = [&](const std::function<void(PackageAttributes &)> &read) {
            QString error;
            PackageAttributes a(attributes, QStringLiteral("R"), error);
            read(a);
            return error.isEmpty();
        };
        QCOMPARE(check([](PackageAttributes &a) { a.integer("v"); }), integer);
        QCOMPARE(check([](PackageAttributes &a) { a.money("v"); }), money);
        QCOMPARE(check([](PackageAttributes &a) { a.date("v", false); }), date);
    }
};

} // namespace exchangepackages_test

// The class with Q_OBJECT is defined in this .cpp, so the generated .moc has to be included after
// it. Without it the meta-object through which QtTest finds the slots would be undefined when
// linking.
NV_TEST_MAIN(exchangepackages_test::tst_exchangepackages)
#include "tst_exchangepackages.moc"
