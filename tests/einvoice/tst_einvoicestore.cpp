// The e-invoice of a printed document on a real server, both engines: the first print loads the
// record, writes its two documents and stores hash, payload and texts in the header row; later
// prints reuse them. Refusals, missing documents and two clients at once leave no printed code
// that the header lacks.
#include "client/exchange/einvoice/InvoiceHash.h"
#include "client/exchange/einvoice/QrPayload.h"
#include "client/exchange/einvoice/QrRequest.h"
#include "client/exchange/einvoice/Tzatca.h"
#include "common/settings/SetupRecord.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/Exceptions.h"
#include "library/components/core/ProgramPaths.h"
#include "tests/dataaccess/DataPathFixture.h"
#include "tests/einvoice/TlvRecords.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/TestMain.h"

#include <QXmlStreamReader>
#include <QtTest>

namespace einvoicestore_test {

using namespace norvane;
using einvoice::BuildQrRequest;
using shared::TQrReq;

namespace {

// Four days after the default document date in Header, so a test can tell a value taken from the
// clock from one taken from the record. The time 14:35 is stored as 1435.
const QDateTime kNow(QDate(2024, 3, 14), QTime(14, 35));

// The firm of every case with the e-invoice option on, and the clock at kNow, while it lives;
// the settings come back afterwards.
struct FirmToday {
    // The members below are initialised before this body runs, so the copy in saved holds the
    // settings as they were before any of these assignments.
    FirmToday()
    {
        auto &s = shared::SetupData();
        s.FirmInfo.firmName = QStringLiteral("Norvane Trading Co");
        s.VatNumber = QStringLiteral("300000000000003");
        s.UseNewQRXML = true;
        s.UseNewQRXMLDebugMode = false;
        s.Cryptographic_stamp = QStringLiteral("STAMP");
        s.public_key = QStringLiteral("KEY");
        s.TimeAM_PM = false;
    }
    // Puts back the whole record, not just the fields set above, so a test may change further
    // settings after creating this object and need not restore them itself.
    ~FirmToday() { shared::SetupData() = saved; }
    // A copy would write the saved settings back a second time, at the end of its own life.
    FirmToday(const FirmToday &) = delete;
    FirmToday &operator=(const FirmToday &) = delete;

    const shared::TAppSetupDataRec saved = shared::SetupData();
    const clock::FixedClock fixed{kNow};
};

// Key and amounts of a document header. The defaults agree with each other and with Line: 30 for
// the items plus 4.5 VAT gives 34.5 net. Type 7 is a sale and 8 a return; voucher 0 means that the
// header names no voucher.
struct Header {
    int store = 1;
    int type = 7;
    int id = 15;
    int date = 20240310;
    int cust = 3;
    double items = 30;
    double tax = 4.5;
    double net = 34.5;
    int voucher = 0;
};

// One document line. Price, discount and tax are per unit: 3 × 10 gives the header's 30 and 3 ×
// 1.5 its 4.5. A test that changes one side has to change the other to keep the document
// consistent.
struct Line {
    double qty = 3;
    double price = 10;
    double disc = 0;
    double tax = 1.5;
};

// Writes the header to the ticket table or the sales table. TransTime starts at 0 and the
// e-invoice columns are not filled, which is the state of a document never printed. The ticket
// branch ignores h.voucher.
void addHeader(db::Connection &c, const Header &h, bool pos = false)
{
    if (pos) {
        c.exec(QStringLiteral("INSERT INTO Trans_pos_a (Store_id, Trans_type, Cashier_id, "
                              "Trans_id, Trans_date, Cust_id, Items_cost, TaxAmount, Net_cost, "
                              "TransTime) VALUES (?, ?, 1, ?, ?, ?, ?, ?, ?, 0)"),
               {h.store, h.type, h.id, h.date, h.cust, h.items, h.tax, h.net});
        return;
    }
    // The voucher is identified by number and type together; the type is fixed at 13 here, so a
    // voucher row must carry type 13 to belong to this header.
    c.exec(QStringLiteral("INSERT INTO Trans_a (Store_id, Trans_type, Trans_ID, Trans_date, "
                          "Cust_id, Items_cost, TaxAmount, Net_cost, Voucher_id, Vou_Trans_type, "
                          "TransTime) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 13, 0)"),
           {h.store, h.type, h.id, h.date, h.cust, h.items, h.tax, h.net, h.voucher});
}

void addLine(db::Connection &c, const Header &h, const Line &l, bool pos = false)
{
    // The two line tables differ in one column, which is put first in the list. The leading
    // literal 1 in VALUES therefore fills Cashier_id for a ticket and Unit_qty for a sales
    // document, and the rest of the statement is shared.
    const QString table =
        pos ? QStringLiteral("Trans_pos_b (Cashier_id, ") : QStringLiteral("Trans_b (Unit_qty, ");
    c.exec(QStringLiteral("INSERT INTO ") + table
               + QStringLiteral("Store_id, Trans_type, Trans_id, Row_id, Item_id, Trans_date, "
                                "Unit_id, Qty, Price, Disc_a, TaxAmount, TaxPercent) VALUES (1, "
                                "?, ?, ?, 1, 'AB-12X', ?, 1, ?, ?, ?, ?, 15)"),
           {h.store, h.type, h.id, h.date, l.qty, l.price, l.disc, l.tax});
}

void addDocument(db::Connection &c, const Header &h, const Line &l = {}, bool pos = false)
{
    addHeader(c, h, pos);
    addLine(c, h, l, pos);
}

// Customer 3, the item, invoice 15 of store 1 and invoice 15 of store 2.
void seed(db::Connection &c)
{
    c.exec(QStringLiteral("INSERT INTO Customers (Cust_id, Cust_Code, Cust_name, Cust_nameE, "
                          "VAT_NO, City, RegistrationName) VALUES (3, '3', 'عميل', 'Buyer', "
                          "'311111111100003', 'Riyadh', 'Buyer Co')"));
    c.exec(QStringLiteral("INSERT INTO Items (Item_id, Name_a, Name_e, Unit_id) VALUES "
                          "('AB-12X', 'صنف', 'Widget', 1)"));
    addDocument(c, {});
    // Same type and number as the first invoice, differing in store, date and net. An update or a
    // lookup that left out the store would hit this row too.
    Header other;
    other.store = 2;
    other.date = 20240301;
    other.net = 99;
    addDocument(c, other);
}

// Path of the document that the hash is taken from. The label is S, then P for a ticket, then R
// for a return, then the number: S15 is sale 15, SPR15 the return of ticket type with number 15.
QString hashFile(const QString &label)
{
    return n47::ProgPath() + QStringLiteral("Invoices/Sent/Hash/Bill_") + label
           + QStringLiteral(".xml");
}
QString qrFile(const QString &label)
{
    return n47::ProgPath() + QStringLiteral("Invoices/Sent/QR/Bill_") + label
           + QStringLiteral(".xml");
}
// A file that cannot be opened gives an empty array, the same as an empty file, so callers that
// need the file check for emptiness first.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The texts of every element of that qualified name, in document order.
QStringList elements(const QByteArray &xml, const QString &name)
{
    QStringList out;
    QXmlStreamReader r(xml);
    // The loop also ends at a parse error, so malformed XML yields the texts found up to that
    // point and raises nothing.
    while (!r.atEnd()) {
        // Names are compared with their prefix, such as cbc:UUID. Reading the text moves the
        // reader past the end tag, so an element nested in a match is merged into its text and not
        // listed separately.
        if (r.readNext() == QXmlStreamReader::StartElement && r.qualifiedName() == name)
            out << r.readElementText(QXmlStreamReader::IncludeChildElements);
    }
    return out;
}
QString element(const QByteArray &xml, const QString &name)
{
    // The marker "(none)" keeps a missing element apart from one that is present but empty.
    return elements(xml, name).value(0, QStringLiteral("(none)"));
}

// The e-invoice columns of a header row.
QVariantMap stored(db::Connection &c, const QString &table, int store, int type, int id)
{
    const db::Result r = c.query(
        QStringLiteral("SELECT TransTime, Inv_UUId, Inv_Hash, Inv_Hash_Prev, Inv_Xml, Inv_QRXml, "
                       "Inv_QR, Inv_PaymentMeansCode, Inv_InvoiceTypeCode, "
                       "Inv_InvoiceTypeCodeSubtype, Inv_InstructionNote FROM ")
            + table + QStringLiteral(" WHERE Store_id = ? AND Trans_type = ? AND Trans_id = ?"),
        {store, type, id});
    QVariantMap m;
    // No such row gives an empty map, and a lookup in it then reads as 0 or as an empty string.
    if (r.isEmpty())
        return m;
    // Must stay in the order of the SELECT list above, because the loop pairs names with columns
    // by position.
    const QStringList names{"TransTime",
                            "Inv_UUId",
                            "Inv_Hash",
                            "Inv_Hash_Prev",
                            "Inv_Xml",
                            "Inv_QRXml",
                            "Inv_QR",
                            "Inv_PaymentMeansCode",
                            "Inv_InvoiceTypeCode",
                            "Inv_InvoiceTypeCodeSubtype",
                            "Inv_InstructionNote"};
    for (int i = 0; i < names.size(); ++i) {
        const QVariant v = r.value(0, i);
        // Columns 0, 7 and 8 (time, payment means, type code) are numbers and the others text.
        // Converting them gives both engines the same types to compare, but a NULL then looks like
        // 0 or an empty string.
        m.insert(names.at(i),
                 i == 0 || i == 7 || i == 8 ? QVariant(v.toInt()) : QVariant(v.toString()));
    }
    return m;
}

// Drops the tag numbers and keeps the values in payload order, so position 3 holds the fourth tag,
// the total.
QStringList tagTexts(const QString &payload)
{
    QStringList out;
    for (const auto &[tag, value] : einvoicetest::tlvRecords(payload))
        out << QString::fromUtf8(value);
    return out;
}

} // namespace

// The tests share one pattern: set the firm and clock, start a server, seed it, open a session,
// call BuildQrRequest, then inspect the header row, the two files and the recorded prompts.
// FirmToday is declared first and so destroyed last, after server and session are gone. Expected
// values come from the rows written by addHeader and addLine, so changing a default there changes
// results in several tests.
class tst_einvoicestore : public QObject
{
    Q_OBJECT

private slots:
    // Rows added here are global test data: Qt Test runs each test function below once per row, on
    // top of the function's own data rows.
    void initTestCase_data() { test::addEngineRows(); }

    void firstPrintStoresThenReuses()
    {
        const FirmToday firm;
        NV_SECURITY_SERVER(server);
        auto &c = server.db.connection();
        seed(c);
        // Taken before the print, to show later that the invoice with the same number in store 2
        // did not change.
        const QVariantMap otherStore = stored(c, QStringLiteral("Trans_a"), 2, 7, 15);
        test::ProgramSession s(server.asAdmin());
        test::PromptRecorder prompts;

        // The arguments are store, number, type, ticket or not, simplified or not.
        const TQrReq req = BuildQrRequest(1, 15, 7, false, false);
        QCOMPARE(prompts.texts(), QStringList());
        const QByteArray hashXml = readFile(hashFile(QStringLiteral("S15")));
        const QByteArray qrXml = readFile(qrFile(QStringLiteral("S15")));
        QVERIFY(!hashXml.isEmpty());
        QVERIFY(!qrXml.isEmpty());

        const QVariantMap row = stored(c, QStringLiteral("Trans_a"), 1, 7, 15);
        // Was 0 in the seeded row; the print fills it from the fixed clock, 14:35.
        QCOMPARE(row["TransTime"].toInt(), 1435);
        const QString uuid = row["Inv_UUId"].toString();
        // 36 characters is a UUID with its hyphens and without braces. The next checks demand
        // capitals and a value that parses.
        QCOMPARE(uuid.size(), 36);
        QCOMPARE(uuid, uuid.toUpper());
        QVERIFY(!QUuid::fromString(uuid).isNull());
        // Both files must give the stored hash, although the second one also carries the payload.
        // The payload contains the hash itself, so the QR part cannot count towards it.
        QCOMPARE(row["Inv_Hash"].toString(), einvoice::HashInvoiceFile(hashFile("S15")));
        QCOMPARE(row["Inv_Hash"].toString(), einvoice::HashInvoiceFile(qrFile("S15")));
        QCOMPARE(row["Inv_Hash_Prev"].toString(), QString());
        QCOMPARE(row["Inv_Xml"].toString().toUtf8(), hashXml);
        QCOMPARE(row["Inv_QRXml"].toString().toUtf8(), qrXml);
        // The column holds the position in the enumeration, not the code in the document: 4 here
        // goes with code 1 in the XML checked below. This header names no voucher.
        QCOMPARE(row["Inv_PaymentMeansCode"].toInt(), 4);
        QCOMPARE(row["Inv_InvoiceTypeCode"].toInt(), 388);
        QCOMPARE(row["Inv_InvoiceTypeCodeSubtype"].toString(), QStringLiteral("0100000"));
        QCOMPARE(row["Inv_InstructionNote"].toString(), QString());

        // The request: the stored time, the total with its VAT, the stored hash.
        QCOMPARE(req.BillDate, 20240310);
        QCOMPARE(req.TransTime, 1435);
        QCOMPARE(req.BillAmoun, Currency::fromString(u"34.5"));
        QCOMPARE(req.Taxamount, Currency::fromString(u"4.5"));
        const QString payload = einvoice::EncodeQrPayload(req);
        // Encoding the returned request again must give exactly the stored text, so a later print
        // can rebuild the same code from the row.
        QCOMPARE(row["Inv_QR"].toString(), payload);
        // The QR date is the document's own, 10 March, joined with the stored print time 14:35.
        QCOMPARE(tagTexts(payload),
                 (QStringList{"Norvane Trading Co", "300000000000003", "2024-03-10T14:35:00Z",
                              "34.5", "4.5", row["Inv_Hash"].toString(), "STAMP", "KEY"}));
        QCOMPARE(element(qrXml, "cbc:EmbeddedDocumentBinaryObject").isEmpty(), false);
        // The document has this element for more than the QR code, so the payload is searched for
        // among all of them instead of being expected first.
        QVERIFY(elements(qrXml, "cbc:EmbeddedDocumentBinaryObject").contains(payload));
        QCOMPARE(element(qrXml, "cbc:UUID"), uuid);

        // The document's amounts: VAT counted once.
        QCOMPARE(element(hashXml, "cbc:TaxableAmount"), QStringLiteral("30"));
        QCOMPARE(element(hashXml, "cbc:TaxAmount"), QStringLiteral("4.5"));
        QCOMPARE(element(hashXml, "cbc:TaxInclusiveAmount"), QStringLiteral("34.5"));
        QCOMPARE(element(hashXml, "cbc:PayableAmount"), QStringLiteral("34.5"));
        // The totals come before the lines in the document, so the last element of this name
        // belongs to the line: 3 × 10 = 30.
        QCOMPARE(elements(hashXml, "cbc:LineExtensionAmount").constLast(), QStringLiteral("30"));
        QCOMPARE(element(hashXml, "cbc:RoundingAmount"), QStringLiteral("34.5"));
        // The issue date follows the clock, 14 March, unlike the QR tag above, which shows the
        // document date of 10 March.
        QCOMPARE(element(hashXml, "cbc:IssueDate"), QStringLiteral("2024-03-14"));
        QCOMPARE(element(hashXml, "cbc:IssueTime"), QStringLiteral("14:35:00"));
        QCOMPARE(element(hashXml, "cbc:InvoiceTypeCode"), QStringLiteral("388"));
        QCOMPARE(element(hashXml, "cbc:PaymentMeansCode"), QStringLiteral("1"));
        QVERIFY(elements(hashXml, "cbc:RegistrationName").contains(QStringLiteral("Buyer Co")));

        // Another store's invoice of the same number is left alone.
        QCOMPARE(stored(c, QStringLiteral("Trans_a"), 2, 7, 15), otherStore);

        // The second print reuses everything and writes nothing.
        const QDateTime hashTime = QFileInfo(hashFile("S15")).lastModified();
        const QDateTime qrTime = QFileInfo(qrFile("S15")).lastModified();
        {
            // An hour later a newly generated invoice would carry 15:35. An equal request
            // therefore proves that the stored values were used.
            const clock::FixedClock later(kNow.addSecs(3600));
            QCOMPARE(BuildQrRequest(1, 15, 7, false, false), req);
        }
        QCOMPARE(stored(c, QStringLiteral("Trans_a"), 1, 7, 15), row);
        QCOMPARE(readFile(hashFile("S15")), hashXml);
        QCOMPARE(readFile(qrFile("S15")), qrXml);
        // Equal bytes alone would not reveal a rewrite with the same content; the unchanged
        // modification time does.
        QCOMPARE(QFileInfo(hashFile("S15")).lastModified(), hashTime);
        QCOMPARE(QFileInfo(qrFile("S15")).lastModified(), qrTime);
        QCOMPARE(prompts.texts(), QStringList());
    }

    // The code is what the XML shows and the ordinal is what the header row stores, so card is 48
    // in one and 3 in the other. The last row has a header naming a voucher that does not exist:
    // it counts as cash, code 10, unlike a header with voucher 0, which gives code 1.
    void linesAndPaymentMeans_data()
    {
        QTest::addColumn<int>("payMode"); // -1: no voucher row
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("ordinal");
        QTest::newRow("card") << 2 << "48" << 3;
        QTest::newRow("bank") << 1 << "42" << 2;
        QTest::newRow("cash") << 0 << "10" << 0;
        QTest::newRow("other mode") << 7 << "1" << 4;
        QTest::newRow("voucher without row") << -1 << "10" << 0;
    }
    void linesAndPaymentMeans()
    {
        QFETCH(int, payMode);
        QFETCH(QString, code);
        QFETCH(int, ordinal);
        const FirmToday firm;
        NV_SECURITY_SERVER(server);
        auto &c = server.db.connection();
        seed(c);
        Header h;
        h.id = 16;
        h.tax = 3;
        h.net = 23;
        h.items = 20;
        h.voucher = 40;
        // The price after discount is 10 - 2 = 8, so 2.5 units cost 20. Tax is 2.5 × 1.2 = 3 and
        // the total 23, matching the header. The fractional quantity shows up any amount that was
        // not multiplied by it.
        addDocument(c, h, Line{2.5, 10, 2, 1.2});
        // For -1 no matching voucher is written, yet the header still points to number 40.
        if (payMode >= 0)
            c.exec(QStringLiteral("INSERT INTO Vouchers (Trans_type, Trans_id, Trans_date, "
                                  "Pay_mode) VALUES (13, 40, 20240310, ?)"),
                   {payMode});
        // Another voucher of the same number but another type is not the header's.
        c.exec(QStringLiteral("INSERT INTO Vouchers (Trans_type, Trans_id, Trans_date, Pay_mode) "
                              "VALUES (14, 40, 20240310, 5)"));
        test::ProgramSession s(server.asAdmin());
        const TQrReq req = BuildQrRequest(1, 16, 7, false, false);
        QCOMPARE(req.BillAmoun, Currency::fromUnits(23));
        const QByteArray xml = readFile(qrFile("S16"));
        QCOMPARE(element(xml, "cbc:InvoicedQuantity"), QStringLiteral("2.5"));
        QCOMPARE(elements(xml, "cbc:LineExtensionAmount").constLast(), QStringLiteral("20"));
        QCOMPARE(elements(xml, "cbc:TaxAmount").constLast(), QStringLiteral("3"));
        QCOMPARE(element(xml, "cbc:RoundingAmount"), QStringLiteral("23"));
        // The unit price in the document is net of the discount, 8 and not 10.
        QCOMPARE(element(xml, "cbc:PriceAmount"), QStringLiteral("8"));
        QCOMPARE(element(xml, "cbc:TaxableAmount"), QStringLiteral("20"));
        QCOMPARE(element(xml, "cbc:PaymentMeansCode"), code);
        QCOMPARE(stored(c, QStringLiteral("Trans_a"), 1, 7, 16)["Inv_PaymentMeansCode"].toInt(),
                 ordinal);
    }

    // A header total rounded to a whole number: 100.4 + 15.06 would be 115.46, but the header says
    // 115. Tax stays as it is and the taxable amount absorbs the 0.46, giving 115 - 15.06 = 99.94,
    // so that the document still adds up.
    void roundedTotal()
    {
        const FirmToday firm;
        // Set after FirmToday took its copy, so its destructor undoes this too.
        shared::SetupData().UseTotalsAproxNearstInt = true;
        NV_SECURITY_SERVER(server);
        auto &c = server.db.connection();
        seed(c);
        Header h;
        h.id = 17;
        h.items = 100.4;
        h.tax = 15.06;
        h.net = 115;
        addDocument(c, h, Line{1, 100.4, 0, 15.06});
        test::ProgramSession s(server.asAdmin());
        const TQrReq req = BuildQrRequest(1, 17, 7, false, false);
        QCOMPARE(tagTexts(einvoice::EncodeQrPayload(req)).value(3), QStringLiteral("115"));
        const QByteArray xml = readFile(qrFile("S17"));
        QCOMPARE(element(xml, "cbc:TaxInclusiveAmount"), QStringLiteral("115"));
        QCOMPARE(element(xml, "cbc:PayableAmount"), QStringLiteral("115"));
        QCOMPARE(element(xml, "cbc:TaxableAmount"), QStringLiteral("99.94"));
        QCOMPARE(element(xml, "cbc:TaxExclusiveAmount"), QStringLiteral("99.94"));
    }

    // Returns get type code 383 and a note, sales 388 and none. The subtype is 0100000 for a
    // standard and 0200000 for a simplified document. The payment code is 48 just for the return,
    // whose header names the voucher; the others have no voucher and give 1.
    void kinds_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("pos");
        QTest::addColumn<bool>("simple");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("typeCode");
        QTest::addColumn<QString>("subtype");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("means");
        QTest::newRow("simplified sale") << 7 << 15 << false << true << "S15" << 388 << "0200000"
                                         << ""
                                         << "1";
        QTest::newRow("standard return") << 8 << 4 << false << false << "SR4" << 383 << "0100000"
                                         << "Returned items"
                                         << "48";
        QTest::newRow("ticket return") << 8 << 15 << true << true << "SPR15" << 383 << "0200000"
                                       << "Returned items"
                                       << "1";
        QTest::newRow("ticket sale") << 7 << 15 << true << true << "SP15" << 388 << "0200000"
                                     << ""
                                     << "1";
    }
    void kinds()
    {
        QFETCH(int, type);
        QFETCH(int, id);
        QFETCH(bool, pos);
        QFETCH(bool, simple);
        QFETCH(QString, label);
        QFETCH(int, typeCode);
        QFETCH(QString, subtype);
        QFETCH(QString, note);
        QFETCH(QString, means);
        const FirmToday firm;
        NV_SECURITY_SERVER(server);
        auto &c = server.db.connection();
        seed(c);
        Header h;
        h.type = type;
        h.id = id;
        // Reaches the database only for documents added below. The simplified sale uses the seeded
        // invoice 15, which has voucher 0, so the voucher row added later does not concern it.
        h.voucher = pos ? 0 : 40;
        // Sale 15 already exists from seed, and adding it again would duplicate its key. It also
        // serves as the sales twin of the ticket sale; a ticket return needs its twin added just
        // below.
        if (type != 7 || pos)
            addDocument(c, h, {}, pos);
        // A sales document of the same keys beside a ticket stays untouched.
        if (pos && type != 7)
            addDocument(c, h);
        if (!pos)
            c.exec(QStringLiteral("INSERT INTO Vouchers (Trans_type, Trans_id, Trans_date, "
                                  "Pay_mode) VALUES (13, 40, 20240310, 2)"));
        const QString table = pos ? QStringLiteral("Trans_pos_a") : QStringLiteral("Trans_a");
        // Counts the sales rows that show a trace of an e-invoice, a hash or a print time. The
        // number must be the same after a ticket is printed, or the print wrote to the wrong
        // table.
        const QString salesBefore =
            c.query(QStringLiteral("SELECT COUNT(*) FROM Trans_a WHERE Inv_Hash IS NOT NULL "
                                   "OR TransTime <> 0"))
                .text(0, 0);
        test::ProgramSession s(server.asAdmin());
        // The request is not examined here; the row and the file show the kind of document.
        BuildQrRequest(1, id, type, pos, simple);
        const QByteArray xml = readFile(qrFile(label));
        QVERIFY2(!xml.isEmpty(), qPrintable(qrFile(label)));
        const QVariantMap row = stored(c, table, 1, type, id);
        QCOMPARE(row["Inv_InvoiceTypeCode"].toInt(), typeCode);
        QCOMPARE(row["Inv_InvoiceTypeCodeSubtype"].toString(), subtype);
        QCOMPARE(row["Inv_InstructionNote"].toString(), note);
        QCOMPARE(element(xml, "cbc:InvoiceTypeCode"), QString::number(typeCode));
        // value(0) gives an empty string when the element is absent, so this fits sales, which
        // expect no note. The helper element would return "(none)" and fail.
        QCOMPARE(elements(xml, "cbc:InstructionNote").value(0), note);
        QCOMPARE(element(xml, "cbc:PaymentMeansCode"), means);
        // Translates the code from the XML into its enumeration position, tying the file and the
        // row together without a second expected column.
        QCOMPARE(row["Inv_PaymentMeansCode"].toInt(),
                 int(einvoice::Tzatca::InvoicePaymentMeansCodeFromStr(means)));
        if (pos) {
            QCOMPARE(c.query(QStringLiteral("SELECT COUNT(*) FROM Trans_a WHERE Inv_Hash IS NOT "
                                            "NULL OR TransTime <> 0"))
                         .text(0, 0),
                     salesBefore);
        }
    }

    void noCustomerAndOptionOff()
    {
        const FirmToday firm;
        NV_SECURITY_SERVER(server);
        auto &c = server.db.connection();
        seed(c);
        Header h;
        h.id = 20;
        // Customer 0 has no row in Customers, so the buyer fields of the loaded document must stay
        // empty.
        h.cust = 0;
        addDocument(c, h);
        test::ProgramSession s(server.asAdmin());

        // Uses the loader directly, without BuildQrRequest, to separate reading the record from
        // storing the results.
        einvoice::Tzatca builder;
        builder.LoadInvData(1, 20, 7, false, false);
        QCOMPARE(builder.billsa.CustParty.schemeID, QString());
        QCOMPARE(builder.billsa.CustParty.CompanyID, QString());
        QCOMPARE(builder.billsa.CustParty.RegistrationName, QString());
        QCOMPARE(builder.billsa.CustParty.TaxScheme, QString());
        // The loader alone stores nothing.
        QCOMPARE(stored(c, QStringLiteral("Trans_a"), 1, 7, 20)["Inv_Hash"].toString(), QString());

        // Option off: nothing written or stored, the five plain tags.
        shared::SetupData().UseNewQRXML = false;
        // Invoice 15 has not been printed at this point, so the snapshot shows a row without any
        // e-invoice values.
        const QVariantMap before = stored(c, QStringLiteral("Trans_a"), 1, 7, 15);
        const TQrReq req = BuildQrRequest(1, 15, 7, false, false);
        QCOMPARE(req.Hash, QString());
        QCOMPARE(req.Cryptographic_stamp, QString());
        // Hash, stamp and key are left out entirely, which leaves five tags of the eight.
        QCOMPARE(tagTexts(einvoice::EncodeQrPayload(req)).size(), 5);
        // This needs a program folder with no files from other tests, since several of them write
        // the same S15 names.
        QVERIFY(!QFile::exists(hashFile("S15")));
        QVERIFY(!QFile::exists(qrFile("S15")));
        QCOMPARE(stored(c, QStringLiteral("Trans_a"), 1, 7, 15), before);
    }

    void billNotFound_data()
    {
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<QString>("message");
        QTest::newRow("English") << false << "Bill Not found";
        QTest::newRow("Arabic") << true << "الفاتورة غير موجودة";
    }
    void billNotFound()
    {
        QFETCH(bool, arabic);
        QFETCH(QString, message);
        const FirmToday firm;
        // Switches the language direction for this run, which selects the Arabic or the English
        // message.
        const test::ScopedGlobal rtl(n47::IsRightToLeft, n47::SetRightToLeft, arabic);
        NV_SECURITY_SERVER(server);
        seed(server.db.connection());
        test::ProgramSession s(server.asAdmin());
        test::PromptRecorder prompts;
        // The user sees one message box, and the exception then ends the print without returning a
        // request.
        QVERIFY_THROWS_EXCEPTION(n47::EAbort, BuildQrRequest(1, 99, 7, false, false));
        QCOMPARE(prompts.boxTexts(), QStringList{message});
        // Invoice 15 exists only as a sale, and store 3 has none.
        prompts.clear();
        QVERIFY_THROWS_EXCEPTION(n47::EAbort, BuildQrRequest(3, 15, 7, false, false));
        QCOMPARE(prompts.boxTexts(), QStringList{message});
        // Not even the folder may appear: a missing document has to be noticed before anything is
        // written.
        QVERIFY(!QDir(n47::ProgPath() + QStringLiteral("Invoices/Sent")).exists());
    }

    // The database itself rejects the update through a trigger. The print must end with one
    // message and an unchanged row, and the next attempt, once the trigger is gone, must succeed
    // as a normal first print.
    void refusedUpdate()
    {
        const FirmToday firm;
        NV_SECURITY_SERVER(server);
        auto &c = server.db.connection();
        seed(c);
        const bool sqlite = engine == db::Engine::SQLite;
        // SQLite raises the error inside the trigger body, while PostgreSQL needs a function for
        // the trigger to call. Both use the same text, so one check serves both engines.
        if (sqlite) {
            c.exec(QStringLiteral("CREATE TRIGGER refuse_invoice BEFORE UPDATE ON Trans_a BEGIN "
                                  "SELECT RAISE(ABORT, 'Invoice locked by audit'); END"));
        } else {
            c.exec(QStringLiteral("CREATE FUNCTION refuse_invoice() RETURNS trigger AS $f$ BEGIN "
                                  "RAISE EXCEPTION 'Invoice locked by audit'; END $f$ LANGUAGE "
                                  "plpgsql"));
            c.exec(QStringLiteral("CREATE TRIGGER refuse_invoice BEFORE UPDATE ON Trans_a FOR "
                                  "EACH ROW EXECUTE FUNCTION refuse_invoice()"));
        }
        const QVariantMap before = stored(c, QStringLiteral("Trans_a"), 1, 7, 15);
        test::ProgramSession s(server.asAdmin());
        test::PromptRecorder prompts;
        QVERIFY_THROWS_EXCEPTION(n47::EAbort, BuildQrRequest(1, 15, 7, false, false));
        QCOMPARE(prompts.boxTexts().size(), 1);
        // Looks for the text inside the message rather than comparing it whole, since the engines
        // may put their own words around it.
        QVERIFY2(prompts.boxTexts().value(0).contains(QStringLiteral("Invoice locked by audit")),
                 qPrintable(prompts.boxTexts().value(0)));
        QCOMPARE(stored(c, QStringLiteral("Trans_a"), 1, 7, 15), before);

        // PostgreSQL wants the table name when a trigger is dropped. The function stays behind,
        // but nothing calls it any more.
        c.exec(sqlite ? QStringLiteral("DROP TRIGGER refuse_invoice")
                      : QStringLiteral("DROP TRIGGER refuse_invoice ON Trans_a"));
        prompts.clear();
        const TQrReq req = BuildQrRequest(1, 15, 7, false, false);
        QCOMPARE(prompts.texts(), QStringList());
        const QVariantMap row = stored(c, QStringLiteral("Trans_a"), 1, 7, 15);
        QCOMPARE(req.Hash, row["Inv_Hash"].toString());
        QVERIFY(!req.Hash.isEmpty());
        QCOMPARE(row["Inv_QR"].toString(), einvoice::EncodeQrPayload(req));
        // After the refused attempt, the file on disk must match the hash that was finally stored,
        // not one from the failed try.
        QCOMPARE(row["Inv_Hash"].toString(), einvoice::HashInvoiceFile(hashFile("S15")));
    }

    // Storing the results is a print's right: a user without one (the clerk holds no right of
    // the till, whose receipt stores them, nor of the invoice and return prints) is refused by
    // the server, and nothing is stored.
    void storingNeedsAPrintRight()
    {
        const FirmToday firm;
        NV_SECURITY_SERVER(server);
        auto &c = server.db.connection();
        seed(c);
        // Features 0 takes away the right, so these rows deny user 5 all five print rights named
        // in them. If another right came to allow storing, it would have to be added here for the
        // refusal to hold.
        c.exec(QStringLiteral("INSERT INTO secUsersList (User_id, Sec_ID, Sec_name, Features)"
                              " VALUES (5, 901, 'Pos_Invoice', 0),"
                              " (5, 902, 'Rep422_SalesInvoice', 0),"
                              " (5, 903, 'Rep450_ReturnInvoice', 0),"
                              " (5, 904, 'Rep451_ReturnPOSInvoice', 0),"
                              " (5, 905, 'Pos_Invoice_Touch', 0)"));
        const QVariantMap before = stored(c, QStringLiteral("Trans_a"), 1, 7, 15);
        test::ProgramSession s(server.asClerk());
        test::PromptRecorder prompts;
        QVERIFY_THROWS_EXCEPTION(n47::EAbort, BuildQrRequest(1, 15, 7, false, false));
        QCOMPARE(prompts.boxTexts().size(), 1);
        // Compared whole, unlike the trigger's text, because this is a fixed message. It also
        // shows that the refusal concerned the right and not some other failure.
        QCOMPARE(prompts.boxTexts().value(0),
                 QStringLiteral("You do not have the right to do this"));
        QCOMPARE(stored(c, QStringLiteral("Trans_a"), 1, 7, 15), before);
    }

    // Client B reads the empty hash and generates; client A stores its own documents meanwhile,
    // while B loads the record or just before B's update. B's update does not land: B prints A's
    // stored code and its files hold A's stored texts.
    void twoClientsAtOnce_data()
    {
        // Method and nth name the call of B before which A runs. The first AS_GetRecords call is
        // the read that finds the hash empty, so A must wait for the second; the update is sent
        // with the first AS_ApplyUpdates.
        QTest::addColumn<QString>("method");
        QTest::addColumn<int>("nth");
        QTest::newRow("while B loads") << "TMethodAdmin.AS_GetRecords" << 2;
        QTest::newRow("while B stores") << "TMethodAdmin.AS_ApplyUpdates" << 1;
    }
    void twoClientsAtOnce()
    {
        QFETCH(QString, method);
        QFETCH(int, nth);
        const FirmToday firm;
        NV_SECURITY_SERVER(server);
        auto &c = server.db.connection();
        seed(c);
        test::ProgramSession a(server.asAdmin());
        test::ProgramSession b(server.asAdmin());
        TQrReq first;
        bool ranFirst = false;
        int seen = 0;
        // The hook sits on B's client and plays client A in the same thread, which makes the
        // overlap repeatable without any timing.
        b.client->beforeCall = [&](const QString &called) {
            // The name is tested first, so seen counts calls of the chosen method alone. It equals
            // nth a single time, and A therefore runs once even if B calls the method again.
            if (called != method || ++seen != nth)
                return;
            ranFirst = true;
            // A's session must be current while A prints, and B's must be made current again
            // before the hook returns, or the rest of B's print would run as A.
            a.use();
            first = BuildQrRequest(1, 15, 7, false, false);
            b.use();
        };
        const TQrReq second = BuildQrRequest(1, 15, 7, false, false);
        // If the method were renamed or called less often, the hook would stay silent; this check
        // then names the cause before the comparisons below.
        QVERIFY(ranFirst);
        // B generated values of its own but must return A's, because the row holds A's and a
        // printed code has to match the row.
        QCOMPARE(second, first);
        const QVariantMap row = stored(c, QStringLiteral("Trans_a"), 1, 7, 15);
        QCOMPARE(second.Hash, row["Inv_Hash"].toString());
        QCOMPARE(row["Inv_QR"].toString(), einvoice::EncodeQrPayload(second));
        // B writes to the same paths as A, so whatever B wrote for itself must have been replaced
        // by the stored texts.
        QCOMPARE(readFile(hashFile("S15")), row["Inv_Xml"].toString().toUtf8());
        QCOMPARE(readFile(qrFile("S15")), row["Inv_QRXml"].toString().toUtf8());
        QCOMPARE(element(readFile(qrFile("S15")), "cbc:UUID"), row["Inv_UUId"].toString());
    }
};

} // namespace einvoicestore_test

// Q_OBJECT is used in a source file here, so the moc output has to be included after the class, or
// the meta-object code would be missing at link time.
NV_TEST_MAIN(einvoicestore_test::tst_einvoicestore)
#include "tst_einvoicestore.moc"
