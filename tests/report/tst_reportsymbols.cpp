// Barcodes and QR codes drawn by the report engine, read back with zbarimg.
#include "ReportFixture.h"

#include "platform/report/Barcode.h"
#include "platform/report/ReportOutput.h"
#include "tests/support/TestMain.h"

#include <QTemporaryDir>

namespace reportsymbols_test {

using namespace norvane;
using namespace norvane::report;
using namespace reporttest;

namespace {

// The QR payload form of e-invoices: tag, length and value records, in Base64.
QString tlvPayload(const QList<QByteArray> &values)
{
    QByteArray bytes;
    // The length goes into one byte and counts bytes, not characters, so a value has to stay
    // within 255 bytes. As the fourth value, "115.5" becomes the bytes 4, 5 and then its five
    // characters.
    for (int i = 0; i < values.size(); ++i)
        bytes += char(i + 1) + QByteArray(1, char(values[i].size())) + values[i];
    return QString::fromLatin1(bytes.toBase64());
}

} // namespace

// Checks the encoders' numbers directly, then prints symbols and reads them back with an outside
// decoder, so an encoding error cannot cancel itself out.
class tst_ReportSymbols : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // Prints one symbol object and answers what zbarimg reads from the page.
    QString decode(Report &r)
    {
        // Failures come back as text, so the caller's QCOMPARE shows the reason in place of the
        // decoded value.
        if (!r.prepare())
            return QStringLiteral("prepare failed: ") + r.errorString();
        const QString png = m_dir.filePath(QStringLiteral("symbol.png"));
        // Stopping here also keeps zbarimg from reading a symbol.png left by an earlier row, since
        // all rows share that path.
        if (!ImageOutput::save(r.prepared(), 0, png, 300))
            return QStringLiteral("no image");
        QProcess zbar;
        // --raw leaves out the symbology name before the data, and -q the closing statistics.
        zbar.start(tool(QStringLiteral("zbarimg")), {"--raw", "-q", png});
        zbar.waitForFinished(60000);
        // zbarimg ends its output with a newline. Trimming removes it, so a test text cannot begin
        // or end with a space.
        return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
    }

    static QByteArray symbolPage(const QString &object)
    {
        return page(QStringLiteral("<band kind=\"MasterData\" height=\"300\">%1</band>")
                        .arg(object))
            .toUtf8();
    }

private slots:
    void initTestCase()
    {
        // A failure in initTestCase makes Qt Test skip the whole class, including the cases that
        // never call zbarimg.
        if (tool(QStringLiteral("zbarimg")).isEmpty())
            QFAIL("zbarimg (zbar-tools) is not installed: run scripts/setup.sh");
    }

    void checkValues()
    {
        int check = -1;
        BarSymbol b = encodeCode128(QStringLiteral("PJJ123C"), &check);
        // Start B counts 104, then each symbol value times its position: 104 + 48 + 84 + 126 + 68
        // + 90 + 114 + 245 = 879, and 879 mod 103 = 55.
        QCOMPARE(check, 55);
        // Quiet zones, start, 7 symbols, check, stop.
        QCOMPARE(b.modules.size(), 10 + 11 * 9 + 13 + 10);
        b = encodeCode128(QStringLiteral("12345678"), &check);
        // Start C counts 105, and the pairs 12, 34, 56 and 78 are weighted 1 to 4: 665 mod 103 =
        // 47.
        QCOMPARE(check, 47);
        QCOMPARE(b.modules.size(), 10 + 11 * 6 + 13 + 10); // code set C: two digits a symbol
        QVERIFY(!encodeCode128(QStringLiteral("Ω")).isValid());
        // Digits are weighted 1 and 3 in turn: 18 + 3 * 13 = 57, and 3 more reaches 60.
        QCOMPARE(ean13CheckDigit(QStringLiteral("629104150021")), 3);
        QCOMPARE(encodeEan13(QStringLiteral("629104150021")).humanText,
                 QStringLiteral("6291041500213"));
        // The quiet zones are uneven, 11 modules on the left and 7 on the right, around the 95 of
        // the bars.
        QCOMPARE(encodeEan13(QStringLiteral("629104150021")).modules.size(), 11 + 95 + 7);
        QVERIFY(!encodeEan13(QStringLiteral("12345")).isValid());
    }

    void barcodesDecode_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // Twelve digits go in and thirteen come back, because the encoder appends the check digit.
        QTest::newRow("ean13") << "EAN13"
                               << "629104150021"
                               << "6291041500213";
        QTest::newRow("code128 set B") << "Code128"
                                       << "PJJ123C"
                                       << "PJJ123C";
        QTest::newRow("code128 set C") << "Code128"
                                       << "12345678"
                                       << "12345678";
        QTest::newRow("code128 mixed") << "Code128"
                                       << "Item-42 a/b"
                                       << "Item-42 a/b";
    }
    void barcodesDecode()
    {
        QFETCH(QString, type);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        Report r;
        QVERIFY(r.loadFromData(symbolPage(
            QStringLiteral(
                "<barcode name=\"Bar1\" left=\"20\" top=\"20\" width=\"300\" height=\"80\" "
                "type=\"%1\" dataField=\"Code\"/>")
                .arg(type))));
        r.setVariableText(QStringLiteral("Code"), text);
        QCOMPARE(decode(r), expected);
    }

    void qrDecodes_data()
    {
        QTest::addColumn<QString>("text");
        const QString payload = tlvPayload(
            {"Norvane Trading Co", "300000000000003", "2024-03-14T14:35:00Z", "115.5", "15.0725"});
        QTest::newRow("invoice payload") << payload;
        QTest::newRow("arabic") << QStringLiteral("شركة نورفان للتجارة");
    }
    void qrDecodes()
    {
        QFETCH(QString, text);
        // The values hold 65 bytes and their five tag and length pairs 10 more; 75 bytes make 100
        // Base64 characters without padding.
        if (QTest::currentDataTag() == QLatin1String("invoice payload"))
            QCOMPARE(text.size(), 100);
        Report r;
        QVERIFY(r.loadFromData(symbolPage(
            QStringLiteral("<qrcode name=\"QR\" left=\"20\" top=\"20\" width=\"50\" height=\"50\" "
                           "text=\"[Payload]\"/>"))));
        r.setVariableText(QStringLiteral("Payload"), text);
        QCOMPARE(decode(r), text);
    }

    // The symbol sets the printed size; the template keeps its placed size; an empty text
    // draws only the frame.
    void qrSizes()
    {
        Report r;
        data::DataSet ds;
        fill(ds, {"Text:string"}, {{"short"}, {QString(300, u'x')}, {QString()}});
        r.bindDataSet(QStringLiteral("db1"), &ds);
        QVERIFY(r.loadFromData(
            page(
                QStringLiteral(
                    "<band kind=\"MasterData\" dataSet=\"db1\" height=\"100\"><qrcode name=\"QR\" "
                    "width=\"50\" height=\"50\" dataField=\"db1.Text\" frame=\"1\"/></band>"))
                .toUtf8()));
        QVERIFY(r.prepare());
        // Items are gathered over all pages, so the indexes below follow the data rows wherever a
        // page break falls.
        QList<DrawItem> printed;
        for (int i = 0; i < r.prepared().pageCount(); ++i) {
            for (const DrawItem &d : r.prepared().page(i)->items)
                printed << d;
        }
        QCOMPARE(printed.size(), 3);
        // Version 1 is 21 modules; a margin of 4 and 3 units a module.
        QCOMPARE(printed[0].rect.width(), (21 + 8) * 3.0);
        // Only growth is checked, so the test does not depend on the version chosen for 300
        // characters.
        QVERIFY(printed[1].rect.width() > printed[0].rect.width());
        QCOMPARE(printed[1].rect.width(), printed[1].rect.height());
        QVERIFY(printed[2].image.isNull());
        QVERIFY(printed[2].frame);
        QCOMPARE(printed[2].rect.size(), QSizeF(50, 50));
        // The first symbol printed 87 units wide, yet the template object still measures 50. The
        // lookup by "qr" also finds the object named "QR", so case is ignored.
        QCOMPARE(r.findObject(QStringLiteral("qr"))->bounds.size(), QSizeF(50, 50));
    }
};

} // namespace reportsymbols_test

NV_TEST_MAIN(reportsymbols_test::tst_ReportSymbols)
#include "tst_reportsymbols.moc"
