// The record readers on data sets that hold all, some or none of their optional columns.
#include "common/shared/RecordReaders.h"
#include "platform/data/DataSet.h"
#include "tests/support/TestMain.h"

#include <QtTest>

namespace recordreaders_test {

using namespace norvane;
using namespace norvane::shared;
using norvane::data::DataSet;
using norvane::data::FieldType;

namespace {

// A data set of one row holding each column with its value (a null where the value is null).
void fill(DataSet &ds, const QList<std::pair<QString, QVariant>> &columns)
{
    // The type of each column is taken from the variant's metatype, so a null must be built with a
    // metatype to get a column of its kind. A value that is none of the three kinds below, such as
    // the plain int 20240229, gets an Int32 column.
    for (const auto &[name, value] : columns) {
        FieldType type = FieldType::Int32;
        if (value.metaType() == QMetaType::fromType<Currency>())
            type = FieldType::Currency;
        else if (value.metaType() == QMetaType::fromType<QString>())
            type = FieldType::String;
        else if (value.metaType() == QMetaType::fromType<bool>())
            type = FieldType::Boolean;
        // Only text columns take a length; 100 is ample for the short texts used here.
        ds.addField(type, name, type == FieldType::String ? 100 : 0);
    }
    // The fields have to be defined before the data set is created, and the row can be appended
    // only after that.
    ds.createDataSet();
    ds.append();
    for (const auto &[name, value] : columns) {
        // A null built with a metatype still counts as valid, so it goes through setValue like a
        // value; only a variant with no type at all is skipped.
        if (value.isValid())
            ds.fieldByName(name)->setValue(value);
    }
    ds.post();
}

// The amount goes in as text, so that four decimals such as 12.3456 never pass through a double.
QVariant money(const char *text)
{
    return QVariant::fromValue(Currency::fromString(QString::fromLatin1(text)));
}

// The header columns every header data set has: each column the header reader must find (from
// the record's description), a number 3 or an amount 12.3456, with a date, a customer, remarks
// and flags of their own; and TStore_id, which the reader leaves.
QList<std::pair<QString, QVariant>> headerColumns()
{
    // The keys must match the column names of the record's description in spelling and case,
    // because the hash lookup is exact. A key that matches none is ignored, and its column falls
    // back to 3 or 12.3456.
    const QHash<QString, QVariant> own = {
        {QStringLiteral("Trans_date"), 20240229},
        {QStringLiteral("Cust_id"), QVariant(QMetaType::fromType<Currency>())},
        {QStringLiteral("Remarks"), QStringLiteral("ملاحظة")},
        {QStringLiteral("Deleted"), QVariant(QMetaType::fromType<bool>())},
        {QStringLiteral("Posted"), true},
        {QStringLiteral("Postponed"), false},
    };
    QList<std::pair<QString, QVariant>> c;
    // The list follows the record's description, so a column made mandatory there turns up here by
    // itself. If it holds text or a flag it also needs an entry in the hash above, or it would be
    // given the number 3.
    for (const RecordField<TTrans_a> &field : recordFields<TTrans_a>()) {
        // Only mandatory columns are taken; the tests add the optional ones themselves or check
        // that the record keeps its values without them.
        if (field.read != FieldRead::Must)
            continue;
        const QString name = QString::fromLatin1(field.column);
        if (own.contains(name))
            c.append({name, own.value(name)});
        else if (std::holds_alternative<Currency TTrans_a::*>(field.member))
            c.append({name, money("12.3456")});
        else
            c.append({name, 3});
    }
    // The 9 differs from the 77 and the 0 that the tests expect in TStore_id, so a reader that
    // copied this column would be noticed.
    c.append({QStringLiteral("TStore_id"), 9});
    return c;
}

} // namespace

// Each slot builds its own data sets in memory and shares nothing with the others, so the slots
// can run alone or in any order.
class tst_recordreaders : public QObject
{
    Q_OBJECT

private slots:
    void dataSetHasField();
    void transAWithoutOptionalColumns();
    void transAWithEveryColumn();
    void transAMissingMandatoryColumn();
    void transAPresentKeepsWhatIsMissing();
    void transBKeepsWhatIsMissing();
    void custodyRecords();
    void clVoucherFillsWhatIsPresent();
    void snapshotsAreValues();
};

void tst_recordreaders::dataSetHasField()
{
    DataSet ds;
    fill(ds, {{QStringLiteral("Item_id"), 1}});
    // Names are compared without regard to case but as a whole: ITEM_ID finds Item_id, while the
    // leading part Item does not.
    QVERIFY(DataSetHasField(ds, QStringLiteral("ITEM_ID")));
    QVERIFY(!DataSetHasField(ds, QStringLiteral("Item")));
    // A data set without any fields answers false instead of throwing.
    DataSet empty;
    QVERIFY(!DataSetHasField(empty, QStringLiteral("Item_id")));
}

void tst_recordreaders::transAWithoutOptionalColumns()
{
    DataSet ds;
    fill(ds, headerColumns());
    TTrans_a rec;
    // The members are set beforehand to values the data set does not hold, so that a kept value, a
    // read value and a null can be told apart afterwards. Cust_id and Deleted have null columns
    // and must lose their 5 and true; the other three must survive.
    rec.TStore_id = 77;
    rec.ISWebSite = true;
    rec.Inv_UUId = QStringLiteral("kept");
    rec.Cust_id = Currency::fromUnits(5);
    rec.Deleted = true;
    ReadTransA(ds, rec);
    QCOMPARE(rec.Store_id, 3);
    QCOMPARE(rec.Sales_Trans_ID, 3);
    QCOMPARE(rec.User_ID, 3);
    // The column is spelled Trans_date and the member Trans_Date; the record's description links
    // the two.
    QCOMPARE(rec.Trans_Date, 20240229);
    QCOMPARE(rec.Net_cost, Currency::fromString(u"12.3456"));
    QCOMPARE(rec.Remarks, QStringLiteral("ملاحظة"));
    QVERIFY(rec.Posted && !rec.Postponed);
    // Nulls read as 0 and false.
    QCOMPARE(rec.Cust_id, Currency());
    QVERIFY(!rec.Deleted);
    // The optional columns and TStore_id keep their values.
    QCOMPARE(rec.TStore_id, 77);
    QVERIFY(rec.ISWebSite);
    QCOMPARE(rec.Inv_UUId, QStringLiteral("kept"));
}

void tst_recordreaders::transAWithEveryColumn()
{
    auto columns = headerColumns();
    columns.append({QStringLiteral("ISWebSite"), true});
    columns.append({QStringLiteral("Serial_id"), 4});
    // Here too the spelling differs: the column TaxAmount fills the member Taxamount.
    columns.append({QStringLiteral("TaxAmount"), money("1.5")});
    columns.append({QStringLiteral("TaxPercent"), money("15")});
    columns.append({QStringLiteral("TransTime"), 1345});
    columns.append({QStringLiteral("Inv_Hash"), QStringLiteral("h")});
    columns.append({QStringLiteral("Inv_InvoiceTypeCode"), 388});
    columns.append({QStringLiteral("Inv_InstructionNote"), QStringLiteral("note")});
    DataSet ds;
    fill(ds, columns);
    TTrans_a rec;
    // No Inv_QR column is added above, so this text must still be there after the read.
    rec.Inv_QR = QStringLiteral("kept");
    ReadTransA(ds, rec);
    QVERIFY(rec.ISWebSite);
    QCOMPARE(rec.Serial_id, 4);
    QCOMPARE(rec.Taxamount, Currency::fromString(u"1.5"));
    QCOMPARE(rec.TaxPercent, Currency::fromUnits(15));
    QCOMPARE(rec.TransTime, 1345);
    QCOMPARE(rec.Inv_Hash, QStringLiteral("h"));
    QCOMPARE(rec.Inv_InvoiceTypeCode, 388);
    QCOMPARE(rec.Inv_InstructionNote, QStringLiteral("note"));
    // One missing e-invoice column does not stop the others.
    QCOMPARE(rec.Inv_QR, QStringLiteral("kept"));
    // The row holds 9 in TStore_id, yet a fresh record stays at 0: the column is left alone even
    // when it is present.
    QCOMPARE(rec.TStore_id, 0);
}

void tst_recordreaders::transAMissingMandatoryColumn()
{
    auto columns = headerColumns();
    // Amount is mandatory for ReadTransA, so taking this one column away is enough to make it
    // throw.
    columns.removeIf([](const auto &c) { return c.first == u"Amount"; });
    DataSet ds;
    fill(ds, columns);
    TTrans_a rec;
    // The reader assigns members as it goes and undoes nothing when it throws, so a caller that
    // catches the error holds a record that is partly new and partly old.
    QVERIFY_THROWS_EXCEPTION(data::DataError, ReadTransA(ds, rec));
    // Partly filled: the columns before the missing one.
    QCOMPARE(rec.Store_id, 3);
}

// A ticket header lacks mandatory columns of a sales header: they keep their values.
void tst_recordreaders::transAPresentKeepsWhatIsMissing()
{
    auto columns = headerColumns();
    // Without Amount the strict ReadTransA would throw, as the test before this one shows;
    // ReadTransAPresent has to pass over both gaps.
    columns.removeIf(
        [](const auto &c) { return c.first == u"Amount" || c.first == u"Voucher_id"; });
    DataSet ds;
    fill(ds, columns);
    TTrans_a rec;
    // A read would have put 3 here, so a 5 afterwards proves that the member was not touched.
    rec.Voucher_id = 5;
    ReadTransAPresent(ds, rec);
    QCOMPARE(rec.Store_id, 3);
    QCOMPARE(rec.Voucher_id, 5);
    QCOMPARE(rec.Amount, Currency());
    // Columns after the missing ones are read as well.
    QCOMPARE(rec.Sales_Trans_ID, 3);
}

void tst_recordreaders::transBKeepsWhatIsMissing()
{
    DataSet ds;
    // Only a few columns of a document line are given, and ReadTransB must accept that without
    // throwing: for a line, a missing column is no error.
    fill(ds, {{QStringLiteral("Store_id"), 1},
              {QStringLiteral("Trans_id"), 44},
              {QStringLiteral("Item_id"), QStringLiteral("A-1")},
              {QStringLiteral("Batch_id"), 3},
              {QStringLiteral("Qty"), money("2.5")},
              {QStringLiteral("Disc_a"), money("0.75")},
              {QStringLiteral("TaxAmount"), money("0.3")},
              {QStringLiteral("Deleted"), QVariant(QMetaType::fromType<bool>())}});
    TTrans_b rec;
    // Disc_a has a column and Disc_a_2 has none. The 0.75 of the first must not reach the second,
    // which keeps its 9.
    rec.Disc_a_2 = Currency::fromUnits(9);
    rec.Disc_b_2 = Currency::fromUnits(8);
    rec.Price = Currency::fromUnits(7);
    rec.ItemName = QStringLiteral("صنف");
    // The Deleted column is present but null, so true must turn to false; a missing column would
    // have left it true.
    rec.Deleted = true;
    ReadTransB(ds, rec);
    QCOMPARE(rec.Store_id, 1);
    QCOMPARE(rec.Trans_ID, 44);
    QCOMPARE(rec.Item_id, QStringLiteral("A-1"));
    QCOMPARE(rec.Batch_ID, 3);
    QCOMPARE(rec.Qty, Currency::fromString(u"2.5"));
    QCOMPARE(rec.Disc_a, Currency::fromString(u"0.75"));
    QCOMPARE(rec.Taxamount, Currency::fromString(u"0.3"));
    QVERIFY(!rec.Deleted);
    QCOMPARE(rec.Disc_a_2, Currency::fromUnits(9));
    QCOMPARE(rec.Disc_b_2, Currency::fromUnits(8));
    QCOMPARE(rec.Price, Currency::fromUnits(7));
    QCOMPARE(rec.ItemName, QStringLiteral("صنف"));
}

void tst_recordreaders::custodyRecords()
{
    QList<std::pair<QString, QVariant>> b;
    // One value serves all columns of a kind, so the checks below show that a column was found and
    // read in its type, not that two columns of the same kind were kept apart.
    for (const char *name :
         {"Store_id", "Trans_type", "Trans_ID", "Row_id", "Batch_id", "Trans_date", "Exp_date",
          "Unit_id", "Sales_Offer_Tr_Id", "Sales_Offer_Store_Id", "Serial_id", "Return_id"})
        b.append({QString::fromLatin1(name), 6});
    // Firm_id and Emp_id are filled as Currency like the amounts, although the other identifiers
    // above are integers.
    for (const char *name :
         {"Firm_id", "Emp_id", "Unit_qty", "Qty", "Qty_in", "Qty_out", "Cost", "Price",
          "Start_Price", "End_Price", "Profit", "TaxAmount", "TaxPercent"})
        b.append({QString::fromLatin1(name), money("3.25")});
    b.append({QStringLiteral("Custody_id"), QStringLiteral("C-9")});
    b.append({QStringLiteral("Deleted"), true});
    DataSet ds;
    fill(ds, b);
    TCustody_Trans_b line;
    ReadCustodyTransB(ds, line);
    QCOMPARE(line.Batch_ID, 6);
    QCOMPARE(line.Trans_Date, 6);
    QCOMPARE(line.Taxamount, Currency::fromString(u"3.25"));
    QCOMPARE(line.Custody_id, QStringLiteral("C-9"));
    QVERIFY(line.Deleted);

    // The header's columns are all mandatory.
    DataSet header;
    // Store_id alone is enough to start the read; the next mandatory column is missing and ends it
    // with an error, with Store_id already set to 1.
    fill(header, {{QStringLiteral("Store_id"), 1}});
    TCustody_Trans_a head;
    QVERIFY_THROWS_EXCEPTION(data::DataError, ReadCustodyTransA(header, head));
    QCOMPARE(head.Store_id, 1);
}

void tst_recordreaders::clVoucherFillsWhatIsPresent()
{
    DataSet ds;
    fill(ds, {{QStringLiteral("Voucher_type"), 2},
              {QStringLiteral("Voucher_id"), 17},
              {QStringLiteral("Voucher_time"), 930},
              {QStringLiteral("Cust_id"), QVariant(QMetaType::fromType<Currency>())},
              {QStringLiteral("Credits"), money("99.9999")},
              {QStringLiteral("Check_bank"), QStringLiteral("بنك")},
              {QStringLiteral("Is_Transfer"), true}});
    TCLVouchers rec;
    // There is no Voucher_dateH column, so this value must stay, whereas the null Cust_id column
    // must replace the 3 with 0.
    rec.Voucher_dateH = 14450101;
    rec.Cust_id = Currency::fromUnits(3);
    ReadCLVoucher(ds, rec);
    QCOMPARE(rec.Voucher_time, 930);
    QCOMPARE(rec.Voucher_dateH, 14450101);
    QCOMPARE(rec.Cust_id, Currency());
    QCOMPARE(rec.Credits, Currency::fromString(u"99.9999"));
    QCOMPARE(rec.Check_bank, QStringLiteral("بنك"));
    QVERIFY(rec.Is_Transfer);
    // Clearing must also reset what the read had kept, such as Voucher_dateH, because the record
    // is compared as a whole with a new one.
    ClearCLVoucher(rec);
    QCOMPARE(rec, TCLVouchers());
}

void tst_recordreaders::snapshotsAreValues()
{
    DataSet ds;
    fill(ds,
         {{QStringLiteral("Qty"), money("1")}, {QStringLiteral("Item_id"), QStringLiteral("X")}});
    TTrans_b before;
    ReadTransB(ds, before);
    // The row has to be put in edit state before a field is written, and posted before it is read
    // again.
    ds.edit();
    ds.fieldByName(u"Qty")->setAsCurrency(Currency::fromUnits(4));
    ds.post();
    // The copy starts equal to the first record and the second read changes only Qty, so the
    // inequality below comes from that one member.
    TTrans_b after = before;
    ReadTransB(ds, after);
    // The first record still holds 1 after the row went to 4: a record keeps its own values and
    // does not follow the data set. This is what allows a before and after difference, here 4 - 1
    // = 3.
    QCOMPARE(before.Qty, Currency::fromUnits(1));
    QCOMPARE(after.Qty - before.Qty, Currency::fromUnits(3));
    QVERIFY(!(after == before));
}

} // namespace recordreaders_test

// The moc output is included after the class because a Q_OBJECT class declared in a .cpp file
// needs it in the same translation unit.
NV_TEST_GUILESS_MAIN(recordreaders_test::tst_recordreaders)
#include "tst_recordreaders.moc"
