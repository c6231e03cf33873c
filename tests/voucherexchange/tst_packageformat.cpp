// The voucher package's document and container without a database: the XML written and read
// back, malformed and hostile documents refused whole, the zip's first entry and its checked
// names; and the count file's line rules and code pages.
#include "client/exchange/ImportVoucher.h"
#include "common/exchange/VoucherPackage.h"
#include "client/stock/stocktaking/CountFileLine.h"
#include "platform/core/CodePage.h"
#include "platform/zip/XmlPackage.h"
#include "platform/zip/ZipArchive.h"
#include "tests/support/TestMain.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <zip.h>

namespace packageformat_test {

using namespace norvane;
using namespace norvane::exchange;
using norvane::stock::CountLine;

namespace {

VoucherPackage samplePackage()
{
    VoucherPackage p;
    VoucherPackageHeader h;
    h.FromStock = 2;
    h.ToStock = 0;
    h.Trans_type = 2;
    h.trans_date = 20240115;
    h.Remarks = QStringLiteral("A & B <c> \"q\" 'x' ملاحظة");
    h.Trans_Id = 15;
    VoucherPackageLine l;
    l.Row_id = 1;
    l.Item_id = QStringLiteral("AB'1");
    l.Qty = Currency::fromUnits(2);
    l.Unit_id = 2;
    l.Unit_qty = Currency::fromUnits(12);
    l.Cost = Currency::fromString(u"12.5");
    l.Price = Currency::fromString(u"0.0001");
    h.lines << l;
    p.vouchers << h;
    return p;
}

const char *LineXml =
    R"(<R Row_id="1" Item_id="A1" Batch_ID="0" Exp_Date="0" Qty="%1" Unit_id="1")"
    R"( Unit_qty="1" Cost="0" Price="0"/>)";

QString voucherXml(const QString &qty)
{
    return QStringLiteral(R"(<ItemTransfer><Transfer FromStock="3" ToStock="0" Trans_type="2")"
                          R"( trans_date="20240115" Remarks="" Trans_Id="40">)")
           + QString::fromLatin1(LineXml).arg(qty) + QStringLiteral("</Transfer></ItemTransfer>");
}

// A zip file written by libzip directly, so that entry names our writer refuses can be made.
void writeRawZip(const QString &path, const QList<std::pair<QByteArray, QByteArray>> &entries)
{
    int error = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    QVERIFY(z);
    for (const auto &[name, data] : entries) {
        zip_source_t *s = zip_source_buffer(z, data.constData(), zip_uint64_t(data.size()), 0);
        QVERIFY(zip_file_add(z, name.constData(), s, ZIP_FL_ENC_UTF_8) >= 0);
    }
    QCOMPARE(zip_close(z), 0);
}

} // namespace

class tst_packageformat : public QObject
{
    Q_OBJECT

private slots:
    // The written text: no declaration, attributes in their order, money in its shortest
    // form, and every value back exactly as written.
    void writeAndReadBack()
    {
        const VoucherPackage p = samplePackage();
        QString error;
        const QString xml = VoucherPackageXml(p, error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QString head = QStringLiteral("<ItemTransfer><Transfer FromStock=\"2\" ToStock=\"0\""
                                            " Trans_type=\"2\" trans_date=\"20240115\""
                                            " Remarks=\"");
        QVERIFY2(xml.startsWith(head), qPrintable(xml));
        const QString line = QStringLiteral("<R Row_id=\"1\" Item_id=\"AB'1\" Batch_ID=\"0\""
                                            " Exp_Date=\"0\" Qty=\"2\" Unit_id=\"2\""
                                            " Unit_qty=\"12\" Cost=\"12.5\" Price=\"0.0001\"/>");
        QVERIFY2(xml.contains(line), qPrintable(xml));
        VoucherPackage back;
        QVERIFY2(ParseVoucherPackage(xml, back, error), qPrintable(error));
        QCOMPARE(back.vouchers.size(), 1);
        QCOMPARE(back.vouchers[0].Remarks, p.vouchers[0].Remarks);
        QCOMPARE(back.vouchers[0].lines[0].Item_id, QStringLiteral("AB'1"));
        QCOMPARE(back.vouchers[0].lines[0].Cost, Currency::fromString(u"12.5"));
        QCOMPARE(back.vouchers[0].lines[0].Price, Currency::fromRaw(1));
        QCOMPARE(VoucherPackageXml(back, error), xml);
        QCOMPARE(VoucherPackageXml({}, error), QString());
    }

    // Every malformed or hostile document is refused whole: nothing of it is returned.
    void refused_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::newRow("statement in a quantity") << voucherXml(QStringLiteral("1;DELETE"));
        QTest::newRow("exponent") << voucherXml(QStringLiteral("1e3"));
        QTest::newRow("thousands separator") << voucherXml(QStringLiteral("1,000"));
        QTest::newRow("five decimals") << voucherXml(QStringLiteral("1.00001"));
        QTest::newRow("doctype") << QStringLiteral("<!DOCTYPE ItemTransfer [<!ENTITY x \"1\">]>")
                                        + voucherXml(QStringLiteral("&x;"));
        QTest::newRow("external entity") << QStringLiteral(
            "<!DOCTYPE r [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><ItemTransfer>&e;"
            "</ItemTransfer>");
        QTest::newRow("bad date") << QString(voucherXml(QStringLiteral("1")))
                                         .replace(QStringLiteral("20240115"),
                                                  QStringLiteral("20240230"));
        QTest::newRow("bad expiry") << QString(voucherXml(QStringLiteral("1")))
                                           .replace(QStringLiteral("Exp_Date=\"0\""),
                                                    QStringLiteral("Exp_Date=\"202413\""));
        QTest::newRow("empty item")
            << QString(voucherXml(QStringLiteral("1")))
                   .replace(QStringLiteral("Item_id=\"A1\""), QStringLiteral("Item_id=\"\""));
        QTest::newRow("long item")
            << QString(voucherXml(QStringLiteral("1")))
                   .replace(QStringLiteral("Item_id=\"A1\""),
                            QStringLiteral("Item_id=\"%1\"").arg(QString(255, u'A')));
        QTest::newRow("zero unit quantity")
            << QString(voucherXml(QStringLiteral("1")))
                   .replace(QStringLiteral("Unit_qty=\"1\""), QStringLiteral("Unit_qty=\"0\""));
        QTest::newRow("store as text") << QString(voucherXml(QStringLiteral("1")))
                                              .replace(QStringLiteral("FromStock=\"3\""),
                                                       QStringLiteral("FromStock=\"3 or 1=1\""));
        QTest::newRow("other root") << QStringLiteral("<ItemsData/>");
        QTest::newRow("unknown element")
            << QString(voucherXml(QStringLiteral("1")))
                   .replace(QStringLiteral("</Transfer>"), QStringLiteral("<X/></Transfer>"));
        QTest::newRow("text content")
            << QString(voucherXml(QStringLiteral("1")))
                   .replace(QStringLiteral("</Transfer>"), QStringLiteral("drop</Transfer>"));
        QTest::newRow("not well-formed") << voucherXml(QStringLiteral("1")).chopped(3);
        QTest::newRow("no document") << QStringLiteral("PK\x03\x04 garbage");
    }
    void refused()
    {
        QFETCH(QString, xml);
        VoucherPackage p;
        QString error;
        QVERIFY(!ParseVoucherPackage(xml, p, error));
        QVERIFY(!error.isEmpty());
        QVERIFY(p.vouchers.isEmpty());
    }

    // The container: one entry, read as the first entry whatever its name; entries with unsafe
    // names, non-archives and oversized entries are refused; the file is never changed.
    void container()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("out.Zip"));
        QVERIFY(archive::WriteXmlPackage(file, QStringLiteral("norvane-client.Xml"), "<a/>"));
        archive::ZipReader reader;
        QVERIFY(reader.open(file));
        QCOMPARE(reader.entries(), QStringList{QStringLiteral("norvane-client.Xml")});
        reader.close();
        QByteArray xml;
        QVERIFY(archive::ReadXmlPackage(file, xml, 100));
        QCOMPARE(xml, QByteArray("<a/>"));
        QVERIFY(!archive::WriteXmlPackage(file, QStringLiteral("x.Xml"), QByteArray()));

        const QString other = dir.filePath(QStringLiteral("other.zip"));
        writeRawZip(other, {{"SomeOtherProgram.xml", "<b/>"}, {"second.xml", "<c/>"}});
        QVERIFY(archive::ReadXmlPackage(other, xml, 100));
        QCOMPARE(xml, QByteArray("<b/>"));
        QString error;
        QVERIFY(!archive::ReadXmlPackage(other, xml, 3, &error));
        QVERIFY(xml.isEmpty());

        for (const QByteArray &name :
             {QByteArray("../x.Xml"), QByteArray("/etc/x.Xml"), QByteArray("C:\\x.Xml")}) {
            const QString hostile = dir.filePath(QStringLiteral("hostile.zip"));
            writeRawZip(hostile, {{name, "<ItemTransfer/>"}});
            const QByteArray before = [&] {
                QFile f(hostile);
                return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
            }();
            QVERIFY2(!archive::ReadXmlPackage(hostile, xml, 100, &error), name.constData());
            QFile f(hostile);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), before);
        }
        const QString notZip = dir.filePath(QStringLiteral("bad.Zip"));
        QFile bad(notZip);
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("not a zip at all");
        bad.close();
        QVERIFY(!archive::ReadXmlPackage(notZip, xml, 100, &error));
        QVERIFY(!error.isEmpty());
    }

    // Count file lines: fields from the left, the leading comma, blanks, the date fields.
    // A package held in memory (a blob field) reads as the same package in a file; bytes that
    // are no archive give the empty text and the reason.
    void blobs()
    {
        exchange::TImportVoucher imp;
        QByteArray blob;
        QVERIFY(archive::WriteXmlPackageBytes(
            QStringLiteral("b.Xml"), QStringLiteral("<ItemTransfer Remarks=\"ب\"/>").toUtf8(),
            blob));
        QCOMPARE(imp.CompressedBlobToConvertXmlStr(blob),
                 QStringLiteral("<ItemTransfer Remarks=\"ب\"/>"));
        QVERIFY(imp.ErrorMsg.isEmpty());
        QCOMPARE(imp.CompressedBlobToConvertXmlStr(QByteArray("not a zip at all")), QString());
        QVERIFY(!imp.ErrorMsg.isEmpty());
    }

    void countLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("qty");
        QTest::addColumn<int>("batch");
        QTest::addColumn<int>("expiry");
        const int count = CountLine::Count, stop = CountLine::Stop;
        QTest::newRow("plain") << "A1,5" << count << "A1"
                               << "5" << 0 << 0;
        QTest::newRow("blanks") << " A 1 ,5 " << count << "A1"
                                << "5" << 0 << 0;
        QTest::newRow("leading comma") << ",A1,5" << count << "A1"
                                       << "5" << 0 << 0;
        QTest::newRow("line end") << "A1,2.5\r\n"
                                  << count << "A1"
                                  << "2.5" << 0 << 0;
        QTest::newRow("empty quantity") << "A1,,7" << int(CountLine::NoQuantity) << "A1"
                                        << "0" << 0 << 0;
        QTest::newRow("no code") << " ,5" << int(CountLine::Skip) << ""
                                 << "0" << 0 << 0;
        QTest::newRow("blank line") << "" << int(CountLine::Skip) << ""
                                    << "0" << 0 << 0;
        QTest::newRow("expiry month") << "A1,5,202406" << count << "A1"
                                      << "5" << 0 << 202406;
        QTest::newRow("full date is a batch") << "A1,5,20240615" << count << "A1"
                                              << "5" << 20240615 << 0;
        QTest::newRow("batch and expiry") << "A1,5,7,20240615" << count << "A1"
                                          << "5" << 7 << 20240615;
        QTest::newRow("small fourth clears expiry") << "A1,5,202406,100000" << count << "A1"
                                                    << "5" << 0 << 0;
        QTest::newRow("second date is a batch") << "A1,5,202406,20240615" << count << "A1"
                                                << "5" << 20240615 << 202406;
        QTest::newRow("hijri month") << "A1,5,144506" << count << "A1"
                                     << "5" << 0 << 144506;
        QTest::newRow("month 13 is a batch") << "A1,5,202413" << count << "A1"
                                             << "5" << 202413 << 0;
        QTest::newRow("third not a number") << "A1,5,x" << count << "A1"
                                            << "5" << 0 << 0;
        QTest::newRow("quantity not a number") << "A1,x" << stop << "A1"
                                               << "0" << 0 << 0;
        QTest::newRow("statement as quantity") << "A1,5;DELETE" << stop << "A1"
                                               << "0" << 0 << 0;
        QTest::newRow("fourth not a number") << "A1,5,7,x" << stop << "A1"
                                             << "5" << 7 << 0;
    }
    void countLine()
    {
        QFETCH(QString, line);
        QFETCH(int, outcome);
        QFETCH(QString, code);
        QFETCH(QString, qty);
        QFETCH(int, batch);
        QFETCH(int, expiry);
        CountLine l = stock::ParseCountLine(line);
        qint32 b = 0, e = 0;
        if (l.outcome == CountLine::Count && !stock::ApplyCountDates(l, b, e))
            QCOMPARE(l.outcome, CountLine::Stop);
        QCOMPARE(int(l.outcome), outcome);
        QCOMPARE(l.code, code);
        QCOMPARE(l.qty, Currency::fromString(qty));
        QCOMPARE(b, batch);
        QCOMPARE(e, expiry);
        if (l.outcome == CountLine::Stop)
            QVERIFY(!l.error.isEmpty());
    }

    // Windows-1256 and 1252 bytes decode to the same text and encode back byte for byte.
    void codePages()
    {
        const QByteArray arabic("\xc8\xd1\xca\xe6\xdf\xc7\xe1,5"); // "برتوكال,5" in 1256
        bool ok = false;
        const QString text = codepage::Decode(arabic, 1256, &ok);
        QVERIFY(ok);
        QCOMPARE(text, QStringLiteral("برتوكال,5"));
        QCOMPARE(codepage::Encode(text, 1256, &ok), arabic);
        QVERIFY(ok);
        QCOMPARE(codepage::Decode("caf\xe9", 1252, &ok), QStringLiteral("café"));
        codepage::Decode("\x81", 1252, &ok);
        QVERIFY(!ok);
        codepage::Encode(QStringLiteral("برتقال"), 1252, &ok);
        QVERIFY(!ok);
        QVERIFY(!codepage::IsSupported(65001));
    }
};

} // namespace packageformat_test

NV_TEST_MAIN(packageformat_test::tst_packageformat)
#include "tst_packageformat.moc"
