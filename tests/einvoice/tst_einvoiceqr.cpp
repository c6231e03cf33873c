// An e-invoice QR payload printed by the report engine's QR object and read back with zbarimg.
#include "TlvRecords.h"

#include "client/exchange/einvoice/InvoiceHash.h"
#include "client/exchange/einvoice/QrPayload.h"
#include "common/settings/SetupRecord.h"
#include "platform/report/Report.h"
#include "platform/report/ReportOutput.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/TestMain.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace einvoiceqr_test {

using namespace norvane;
using namespace norvane::einvoice;
using einvoicetest::tlvRecords;

// Round trip of one payload: encode a request, put the text in a report's QR object, save the page
// as a picture, let an outside program decode it, then compare first the whole string and then the
// tags inside it.
class tst_EInvoiceQr : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // A skip raised in initTestCase skips the test below as well, so a machine without the
        // decoder reports a skip, not a failure.
        if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
            QSKIP("zbarimg is not installed (zbar-tools): run scripts/setup.sh");
    }

    void eightTagPayloadReadsBack()
    {
        // The unary plus turns the captureless lambdas into plain function pointers for the getter
        // and setter.
        const test::ScopedGlobal<bool> option(
            +[] { return shared::SetupData().UseNewQRXML; },
            +[](bool v) { shared::SetupData().UseNewQRXML = v; }, true);
        shared::TQrReq req;
        req.firmName = QStringLiteral("شركة نورفان للتجارة Norvane Trading");
        req.VatNo = QStringLiteral("300000000000003");
        req.BillDate = 20240314;
        // Hours times 100 plus minutes: 1435 must come back as 14:35:00 in the third tag.
        req.TransTime = 1435;
        req.BillAmoun = *Currency::parse(u"1150.5");
        // More than two decimals on purpose: 150.0652 must be read back as 150.07, while 1150.5
        // keeps its single decimal.
        req.Taxamount = *Currency::parse(u"150.0652");
        req.Hash =
            HashInvoiceXml("<Invoice><cbc:ID xmlns:cbc=\"urn:x\">SME00010</cbc:ID></Invoice>");
        // 72 bytes become 96 Base64 characters, and the 88 of the key below become 120, so the
        // printed code carries realistic long values.
        req.Cryptographic_stamp = QString::fromLatin1(QByteArray(72, '\x5a').toBase64());
        req.public_key = QString::fromLatin1(QByteArray(88, '\x30').toBase64());
        // 44 characters is the Base64 length of a 32-byte digest.
        QCOMPARE(req.Hash.size(), 44);
        const QString payload = EncodeQrPayload(req);

        report::Report r;
        QVERIFY(r.loadFromData(
            "<report><page name=\"Page1\"><band kind=\"MasterData\" height=\"400\">"
            "<qrcode name=\"InvoiceQR\" left=\"20\" top=\"20\" width=\"50\" height=\"50\" "
            "text=\"sample\"/></band></page></report>"));
        // Counts how often the QR object was filled. Anything but 1 means that the design text
        // "sample" was printed or the band was repeated.
        int set = 0;
        r.onBeforePrint = [&](report::ReportObject &o) {
            if (o.kind == report::ObjectKind::QRCode) {
                o.text = payload;
                ++set;
            }
        };
        QVERIFY2(r.prepare(), qPrintable(r.errorString()));
        QCOMPARE(set, 1);
        const QString png = m_dir.filePath(QStringLiteral("qr.png"));
        QVERIFY(report::ImageOutput::save(r.prepared(), 0, png, 300));
        QProcess zbar;
        zbar.start(QStandardPaths::findExecutable(QStringLiteral("zbarimg")),
                   {"--raw", "-q", png});
        QVERIFY(zbar.waitForFinished(60000));
        // The decoder ends its output with a line break that is not part of the payload.
        const QString read = QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
        QCOMPARE(read, payload);

        const auto records = tlvRecords(read);
        const QStringList expected = {
            req.firmName, req.VatNo, "2024-03-14T14:35:00Z",  "1150.5",
            "150.07",     req.Hash,  req.Cryptographic_stamp, req.public_key};
        QCOMPARE(records.size(), expected.size());
        for (qsizetype i = 0; i < records.size(); ++i) {
            // Tags must run from 1 to 8 without gaps, so record 0 carries tag 1.
            QCOMPARE(records[i].first, int(i) + 1);
            QCOMPARE(QString::fromUtf8(records[i].second), expected[i]);
        }
    }
};

} // namespace einvoiceqr_test

NV_TEST_MAIN(einvoiceqr_test::tst_EInvoiceQr)
#include "tst_einvoiceqr.moc"
