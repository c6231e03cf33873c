// The e-invoice routines: the QR payload of printed invoices with its timestamp and amounts, and
// the invoice hash of a UBL document, checked against xmllint's canonical form and openssl.
#include "TlvRecords.h"
#include "WithoutSha256.h"

#include "client/exchange/einvoice/InvoiceAmount.h"
#include "client/exchange/einvoice/InvoiceHash.h"
#include "client/exchange/einvoice/WrittenCanonical.h"
#include "client/exchange/einvoice/QrPayload.h"
#include "common/settings/SetupRecord.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/Exceptions.h"
#include "platform/core/Clock.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/TestMain.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace einvoice_test {

using namespace norvane;
using namespace norvane::einvoice;
using einvoicetest::tlvRecords;
using shared::TQrReq;

namespace {

// The tax authority's published example.
const QString PublishedExample = QStringLiteral(
    "AQxCb2JzIFJlY29yZHMCDzMxMDEyMjM5MzUwMDAwMwMUMjAyMi0wNC0yNVQxNTozMDowMFoEBzEwMDAuMDAFBjE1MC4w"
    "MA==");

// A bill date is a number of the form yyyymmdd and a time one of the form hhmm, so 20220425 with
// 1530 stands for 15:30 on 25 April 2022. Hash, stamp and key stay unset, which lets tests see how
// empty values are written.
TQrReq exampleRequest()
{
    TQrReq req;
    req.firmName = QStringLiteral("Bobs Records");
    req.VatNo = QStringLiteral("310122393500003");
    req.BillDate = 20220425;
    req.TransTime = 1530;
    req.BillAmoun = Currency::fromUnits(1000);
    req.Taxamount = Currency::fromUnits(150);
    return req;
}

// The option that adds tags 6 to 8, put back as it was at the end of the scope.
[[nodiscard]] test::ScopedGlobal<bool> useNewQrXml(bool on)
{
    // The unary plus turns each captureless lambda into a plain function pointer. The caller has
    // to keep the returned object in a named variable: a discarded one would end at once and take
    // the setting back before the code under test runs.
    return test::ScopedGlobal<bool>(
        +[] { return shared::SetupData().UseNewQRXML; },
        +[](bool v) { shared::SetupData().UseNewQRXML = v; }, on);
}

// The message of the error the call raises, or "no error".
template <class F>
QString raised(F &&call)
{
    // An exception of another type is not caught here and reaches the test framework, so an
    // unexpected kind of error cannot pass for a message or for "no error".
    try {
        call();
    } catch (const n47::Exception &e) {
        return e.message();
    }
    return QStringLiteral("no error");
}

// A small UBL invoice. cut leaves the three elements the hash skips out of the text, keeping the
// blanks and line breaks around them as they are.
struct InvoiceDoc {
    // The defaults form the base document of the hash tests; a test changes one or more fields and
    // compares the result with that base.
    QString qr = QStringLiteral("QR-PAYLOAD");
    bool withQr = true;
    QString signatureId = QStringLiteral("urn:oasis:names:specification:ubl:signature:Invoice");
    QString extension = QStringLiteral("sig-1");
    QString amount = QStringLiteral("1150.00");
    QString icv = QStringLiteral("46531");
    QString extra;
    // The lines that held the three elements remain as four blanks and a line break. That text
    // belongs to the canonical form, so dropping it as well would change the hash.
    bool cut = false;

    QByteArray xml() const
    {
        // Each block starts at its opening tag and ends at its closing tag, with no blank or line
        // break outside. The indentation around it belongs to the template below, which is what
        // lets a block vanish without touching the surrounding text.
        const QString ext =
            QStringLiteral("<ext:UBLExtensions>\n        <ext:UBLExtension>\n            "
                           "<ext:ExtensionURI>urn:oasis:names:specification:ubl:dsig:enveloped:"
                           "xades</ext:ExtensionURI>\n            <ext:ExtensionContent>%1"
                           "</ext:ExtensionContent>\n        </ext:UBLExtension>\n    "
                           "</ext:UBLExtensions>")
                .arg(extension);
        const QString qrRef =
            QStringLiteral("<cac:AdditionalDocumentReference>\n        <cbc:ID>QR</cbc:ID>\n"
                           "        <cac:Attachment>\n            "
                           "<cbc:EmbeddedDocumentBinaryObject mimeCode=\"text/plain\">%1"
                           "</cbc:EmbeddedDocumentBinaryObject>\n        </cac:Attachment>\n"
                           "    </cac:AdditionalDocumentReference>")
                .arg(qr);
        const QString signature =
            QStringLiteral("<cac:Signature>\n        <cbc:ID>%1</cbc:ID>\n        "
                           "<cbc:SignatureMethod>urn:oasis:names:specification:ubl:dsig:"
                           "enveloped:xades</cbc:SignatureMethod>\n    </cac:Signature>")
                .arg(signatureId);
        // The six values go in through one arg call, which replaces the markers in a single pass.
        // With chained calls, a percent sign followed by a digit inside an inserted value would be
        // taken for a marker.
        const QString text =
            QStringLiteral(
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                "<Invoice xmlns=\"urn:oasis:names:specification:ubl:schema:xsd:Invoice-2\" "
                "xmlns:cac=\"urn:oasis:names:specification:ubl:schema:xsd:"
                "CommonAggregateComponents-2\" "
                "xmlns:cbc=\"urn:oasis:names:specification:ubl:schema:xsd:CommonBasicComponents-"
                "2\""
                " xmlns:ext=\"urn:oasis:names:specification:ubl:schema:xsd:"
                "CommonExtensionComponents-2\">\n"
                "    %1\n"
                "    <cbc:ProfileID>reporting:1.0</cbc:ProfileID>\n"
                "    <cbc:ID>SME00010</cbc:ID>\n"
                "    <cbc:IssueDate>2022-04-25</cbc:IssueDate>\n"
                "    <cac:AdditionalDocumentReference>\n"
                "        <cbc:ID>ICV</cbc:ID>\n"
                "        <cbc:UUID>%2</cbc:UUID>\n"
                "    </cac:AdditionalDocumentReference>\n"
                "    %3\n"
                "    %4\n"
                "    <cac:AccountingSupplierParty><cac:Party><cac:PartyLegalEntity>"
                "<cbc:RegistrationName>شركة نورفان &amp; أولاده</cbc:RegistrationName>"
                "</cac:PartyLegalEntity></cac:Party></cac:AccountingSupplierParty>\n"
                "    %5\n"
                "    <cac:LegalMonetaryTotal>\n"
                "        <cbc:TaxInclusiveAmount currencyID=\"SAR\">%6</cbc:TaxInclusiveAmount>\n"
                "    </cac:LegalMonetaryTotal>\n"
                "</Invoice>\n")
                .arg(cut ? QString() : ext, icv, cut || !withQr ? QString() : qrRef,
                     cut ? QString() : signature, extra, amount);
        // The declaration in the text says UTF-8, and the Arabic seller name makes the encoding
        // matter: other bytes would not agree with the declaration.
        return text.toUtf8();
    }
};

QString tool(const QString &name)
{
    // Empty when the program is not on the search path, which the caller turns into a skipped
    // test.
    return QStandardPaths::findExecutable(name);
}

// Runs a program on stdin, answering its stdout; a failure fails the test through the message.
QByteArray run(const QString &program, const QStringList &args, const QByteArray &input = {})
{
    // A program that cannot be started makes the wait return false, so it ends in the same
    // "failed: " answer as a nonzero exit code or a run of more than 60 seconds.
    QProcess p;
    p.start(program, args);
    p.write(input);
    // Closing the channel gives the program its end of input. A tool that reads stdin to the end,
    // as openssl does here, would otherwise wait until the time limit.
    p.closeWriteChannel();
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return "failed: " + p.readAllStandardError();
    return p.readAllStandardOutput();
}

} // namespace

// Qt Test calls the private slots: initTestCase first, cleanupTestCase last, and a slot with a
// _data partner once per row of that partner. The helpers above the slots section are not run as
// tests. The slots share the temporary folder and the fixed clock but no results, so each can be
// run alone by name, which hashUnavailable relies on.
class tst_EInvoice : public QObject
{
    Q_OBJECT

private:
    // Removed with its files when the test object is destroyed. File names are reused from row to
    // row, so a slot writes what it needs before reading it.
    QTemporaryDir m_dir;

    QString write(const QString &name, const QByteArray &bytes)
    {
        // Answers the full path, or an empty string when the file cannot be opened or not all
        // bytes are taken. An existing file of that name is truncated. The file object closes on
        // return, so the bytes are flushed before the caller reads the path.
        const QString path = m_dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return QString();
        return path;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // A fixed time keeps the results independent of the day of the run. It differs from the
        // dates of the published example, so a payload that used the clock in place of the bill's
        // date would show.
        clock::setFixed(QDateTime(QDate(2024, 3, 14), QTime(10, 0)));
    }
    void cleanupTestCase() { clock::setFixed(QDateTime()); }

    void publishedExample()
    {
        // The texts go in directly because the example writes its amounts with two decimals,
        // "1000.00", while a request gives "1000". A value's tag is its place in the list counted
        // from 1: the payload starts with the bytes 1 and 12, then the 12 letters of "Bobs
        // Records".
        QCOMPARE(TlvPayload({"Bobs Records", "310122393500003", "2022-04-25T15:30:00Z", "1000.00",
                             "150.00"}),
                 PublishedExample);
        const auto records = tlvRecords(PublishedExample);
        QCOMPARE(records.size(), 5);
        // Index 2 holds tag 3, since the tags run from 1 without gaps.
        QCOMPARE(records[2], std::make_pair(3, QByteArray("2022-04-25T15:30:00Z")));
    }

    // Tags 6 to 8 follow the option, written even when empty.
    void payloadOfRequest_data()
    {
        QTest::addColumn<bool>("option");
        QTest::addColumn<QString>("expected");
        // The published example's values with the amounts in their shortest form.
        const QString fiveTags = QStringLiteral("AQxCb2JzIFJlY29yZHMCDzMxMDEyMjM5MzUwMDAwMwMUMjAy"
                                                "Mi0wNC0yNVQxNTozMDowMFoEBDEwMDAFAzE1MA==");
        // The first five records are the same bytes as above. Three empty records of two bytes
        // follow: 6 0, 7 0 and 8 0. The Base64 text differs from the end of tag 5 on, because the
        // added bytes fill up its last group.
        const QString eightTags =
            QStringLiteral("AQxCb2JzIFJlY29yZHMCDzMxMDEyMjM5MzUwMDAwMwMUMjAy"
                           "Mi0wNC0yNVQxNTozMDowMFoEBDEwMDAFAzE1MAYABwAIAA==");
        QTest::newRow("option off") << false << fiveTags;
        QTest::newRow("option on, hash, stamp and key empty") << true << eightTags;
    }
    void payloadOfRequest()
    {
        QFETCH(bool, option);
        QFETCH(QString, expected);
        // The guard has to live until the payload is built, as the encoder takes the option from
        // the global settings and not from the request.
        const auto guard = useNewQrXml(option);
        QCOMPARE(EncodeQrPayload(exampleRequest()), expected);
    }

    void optionWritesTheEInvoiceValues()
    {
        TQrReq req = exampleRequest();
        req.Hash = QStringLiteral("qBKmm6aFilTO/bL8OILnzrfWaqHteSViCChy3W7U+SE=");
        req.Cryptographic_stamp = QStringLiteral("stamp");
        req.public_key = QStringLiteral("key");
        req.BillID = QStringLiteral("SME00010"); // never written
        {
            // The inner block ends this guard before the next one is made, so the option is back
            // at its former value when the second half switches it off.
            const auto guard = useNewQrXml(true);
            const auto records = tlvRecords(EncodeQrPayload(req));
            QCOMPARE(records.size(), 8);
            // The hash is written as its 44 characters of Base64 text; it is not decoded to the 32
            // bytes it stands for.
            QCOMPARE(records[5], std::make_pair(6, req.Hash.toLatin1()));
            QCOMPARE(records[6], std::make_pair(7, QByteArray("stamp")));
            QCOMPARE(records[7], std::make_pair(8, QByteArray("key")));
        }
        // The same request, with hash, stamp and key still filled, gives five records: the option
        // decides, not whether the values are there.
        const auto guard = useNewQrXml(false);
        QCOMPARE(tlvRecords(EncodeQrPayload(req)).size(), 5);
    }

    // The length byte counts UTF-8 bytes; 255 is the most it can say.
    void sellerNameLengths_data()
    {
        QTest::addColumn<QString>("seller");
        QTest::addColumn<int>("length"); // -1: refused
        // The Arabic letter used takes two bytes in UTF-8. So 127 letters and a blank make 2 * 127
        // + 1 = 255 bytes and fit, while 128 letters make 256 and are refused, though both are far
        // below 255 characters.
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("70 Arabic letters") << QString(70, u'ن') << 140;
        QTest::newRow("127 Arabic letters and a blank") << QString(127, u'ن') + u' ' << 255;
        QTest::newRow("255 ASCII letters") << QString(255, u'a') << 255;
        QTest::newRow("128 Arabic letters") << QString(128, u'ن') << -1;
        QTest::newRow("256 ASCII letters") << QString(256, u'a') << -1;
    }
    void sellerNameLengths()
    {
        QFETCH(QString, seller);
        QFETCH(int, length);
        const auto guard = useNewQrXml(false);
        TQrReq req = exampleRequest();
        req.firmName = seller;
        // A refused value gives no payload to read back, so the row ends after the message is
        // compared.
        if (length < 0) {
            QCOMPARE(raised([&] { EncodeQrPayload(req); }),
                     QStringLiteral("The QR value of tag 1 is longer than 255 bytes."));
            return;
        }
        const QString payload = EncodeQrPayload(req);
        // Tag 1 with length 0 is the bytes 1 and 0. With the two zero bits that open the following
        // tag 2 they make the 18 bits of "AQA", so an empty name still has its record.
        if (length == 0)
            QVERIFY(payload.startsWith(u"AQA"));
        const auto records = tlvRecords(payload);
        QCOMPARE(records.size(), 5);
        QCOMPARE(records[0].first, 1);
        QCOMPARE(records[0].second.size(), length);
        // Decoding the bytes back shows that no letter was cut or replaced on the way.
        QCOMPARE(QString::fromUtf8(records[0].second), seller);
        // The second record is found at the right place only if the first length byte is right,
        // also at 255, where a signed reading of the byte would give -1.
        QCOMPARE(records[1], std::make_pair(2, QByteArray("310122393500003")));
    }

    // A long value of a later tag names that tag; a value the option leaves out is not checked.
    void refusalNamesTheTag_data()
    {
        QTest::addColumn<bool>("option");
        QTest::addColumn<int>("field"); // 2 VAT number, 6 hash, 7 stamp, 8 key
        QTest::addColumn<QString>("message");
        const QString refused = QStringLiteral("The QR value of tag %1 is longer than 255 bytes.");
        QTest::newRow("VAT number") << false << 2 << refused.arg(2);
        QTest::newRow("hash with the option") << true << 6 << refused.arg(6);
        QTest::newRow("stamp with the option") << true << 7 << refused.arg(7);
        QTest::newRow("key with the option") << true << 8 << refused.arg(8);
        // The value is as long as in the row before, yet nothing is raised, because tags 6 to 8
        // are not written without the option.
        QTest::newRow("key without the option") << false << 8 << QStringLiteral("no error");
    }
    void refusalNamesTheTag()
    {
        QFETCH(bool, option);
        QFETCH(int, field);
        QFETCH(QString, message);
        const auto guard = useNewQrXml(option);
        TQrReq req = exampleRequest();
        // 300 ASCII digits are 300 bytes, over the limit of 255. The conditional below picks the
        // member itself, not a copy, as its branches are all QString members; the assignment
        // therefore changes the request.
        const QString tooLong(300, u'7');
        (field == 2   ? req.VatNo
         : field == 6 ? req.Hash
         : field == 7 ? req.Cryptographic_stamp
                      : req.public_key) = tooLong;
        QCOMPARE(raised([&] { EncodeQrPayload(req); }), message);
    }

    void messagesInArabic()
    {
        // The reading direction chooses the language of the messages. The guard restores it, since
        // the other tests compare English texts.
        const test::ScopedGlobal rtl(n47::IsRightToLeft, n47::SetRightToLeft, true);
        // The empty first value is accepted, so the refusal has to name tag 2, the place of the
        // 256-byte text.
        QCOMPARE(raised([] {
                     TlvPayload({QString(), QString(256, u'x')});
                 }),
                 QStringLiteral("قيمة الوسم 2 في رمز QR أطول من 255 بايت."));
        // The element is never closed, so the text is no document. The second argument is the name
        // that the message shows, as there is no file here to take it from.
        QCOMPARE(raised([] { HashInvoiceXml("<a>", QStringLiteral("x.xml")); }),
                 QStringLiteral("تعذرت قراءة مستند الفاتورة بصيغة XML: x.xml"));
    }

    void timestamps_data()
    {
        QTest::addColumn<int>("date");
        QTest::addColumn<int>("time");
        QTest::addColumn<QString>("expected");
        // The time is taken digit by digit as hhmm: 905 is 09:05 and 0 is midnight. The closing Z
        // is added without any shift of zone, so 1435 stays 14:35, and the seconds are 00.
        QTest::newRow("afternoon") << 20240314 << 1435 << "2024-03-14T14:35:00Z";
        QTest::newRow("one-digit hour") << 20240314 << 905 << "2024-03-14T09:05:00Z";
        QTest::newRow("midnight") << 20240314 << 0 << "2024-03-14T00:00:00Z";
        QTest::newRow("last minute") << 20241231 << 2359 << "2024-12-31T23:59:00Z";
        QTest::newRow("published example") << 20220425 << 1530 << "2022-04-25T15:30:00Z";
    }
    void timestamps()
    {
        QFETCH(int, date);
        QFETCH(int, time);
        QFETCH(QString, expected);
        // The settings' 12-hour times do not reach the payload.
        const test::ScopedGlobal<bool> ampm(
            +[] { return shared::SetupData().TimeAM_PM; },
            +[](bool v) { shared::SetupData().TimeAM_PM = v; }, true);
        // Date and time are enough for the timestamp; the other fields stay at their defaults.
        TQrReq req;
        req.BillDate = date;
        req.TransTime = time;
        QCOMPARE(QrTimestamp(req), expected);
    }

    void amounts_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("expected");
        const auto row = [](const char *name, const char *amount, const char *locale,
                            const char *expected) {
            QTest::newRow(name) << QString::fromUtf8(amount) << QString::fromUtf8(locale)
                                << QString::fromUtf8(expected);
        };
        row("whole", "115", "C", "115");
        row("one decimal", "115.5", "C", "115.5");
        row("zero", "0", "C", "0");
        row("negative", "-3.5", "C", "-3.5");
        // Exact halves go to the even digit: 2.345 lies between 2.34 and 2.35 and becomes 2.34,
        // while 2.355 becomes 2.36. Rounding halves away from zero would give 2.35 in this row,
        // and -2.35 in the negative one.
        row("half below odd goes down", "2.345", "C", "2.34");
        row("half below even goes up", "2.355", "C", "2.36");
        // 15.0725 is below the half 15.075, so it goes down without the even rule.
        row("four decimals", "15.0725", "C", "15.07");
        row("negative half", "-2.345", "C", "-2.34");
        row("trailing zero dropped", "1000.10", "C", "1000.1");
        // 9.9999 rounds to 10.00, and the zeros and the point are then dropped.
        row("rounds to whole", "9.9999", "C", "10");
        row("large", "1234567.891", "C", "1234567.89");
        row("Arabic locale", "115.5", "ar_SA", "115.5");
        row("German locale", "115.5", "de_DE", "115.5");
        // German writing would give 1.234.567,5. The payload keeps a point for the decimals and
        // has no thousands separators, whatever the default locale.
        row("German locale, thousands", "1234567.5", "de_DE", "1234567.5");
    }
    void amounts()
    {
        QFETCH(QString, amount);
        QFETCH(QString, locale);
        QFETCH(QString, expected);
        // The default locale belongs to the whole process. The guard puts it back even when a
        // failed comparison returns early from the slot.
        const auto restore = qScopeGuard([saved = QLocale()] { QLocale::setDefault(saved); });
        QLocale::setDefault(QLocale(locale));
        // The amount is parsed after the locale is set, so the row also shows that a point is read
        // as the decimal sign under a German default.
        QCOMPARE(InvoiceAmountText(*Currency::parse(amount)), expected);
        // The payload writes the same text.
        const auto guard = useNewQrXml(false);
        TQrReq req = exampleRequest();
        req.Taxamount = *Currency::parse(amount);
        // Index 4 is tag 5, the tax amount. value() answers an empty pair when the payload has
        // fewer records, so a broken payload fails the comparison instead of reading past the
        // list.
        QCOMPARE(QString::fromLatin1(tlvRecords(EncodeQrPayload(req)).value(4).second), expected);
    }

    void hashOfTheSmallestDocument()
    {
        // The canonical form drops the declaration and the line break after it and writes the
        // empty element as a start and an end tag, so the text that is hashed is <a></a>.
        const QString path = write(QStringLiteral("a.xml"),
                                   "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                                   "\n<a/>");
        QVERIFY(!path.isEmpty());
        const QString hash = HashInvoiceFile(path);
        QCOMPARE(hash, QStringLiteral("qBKmm6aFilTO/bL8OILnzrfWaqHteSViCChy3W7U+SE="));
        // The 32 bytes of a SHA-256 digest make 44 Base64 characters, the last one a padding sign.
        QCOMPARE(hash.size(), 44);
    }

    // Which changes of a document change its hash.
    void hashSkipsTheSignatureParts_data()
    {
        QTest::addColumn<QByteArray>("changed");
        QTest::addColumn<bool>("same");
        // Each row starts from a fresh default document and applies one change, so a difference in
        // the hash can come from that change alone.
        auto doc = [](auto change) {
            InvoiceDoc d;
            change(d);
            return d.xml();
        };
        QTest::newRow("QR reference filled")
            << doc([](InvoiceDoc &d) { d.qr = PublishedExample; }) << true;
        QTest::newRow("QR reference empty") << doc([](InvoiceDoc &d) { d.qr.clear(); }) << true;
        // Leaving the reference out gives the same hash as skipping it, because the template keeps
        // the blanks and the line break around its place.
        QTest::newRow("no QR reference") << doc([](InvoiceDoc &d) { d.withQr = false; }) << true;
        QTest::newRow("signature ID")
            << doc([](InvoiceDoc &d) { d.signatureId = QStringLiteral("urn:other"); }) << true;
        QTest::newRow("extension text")
            << doc([](InvoiceDoc &d) { d.extension = QStringLiteral("sig-2"); }) << true;
        // Comments are not part of the canonical form used here, and the texts on both sides of
        // the comment join to what the base document has.
        QTest::newRow("a comment")
            << doc([](InvoiceDoc &d) { d.extra = "<!-- copy -->"; }) << true;
        QTest::newRow("one amount character")
            << doc([](InvoiceDoc &d) { d.amount = QStringLiteral("1150.01"); }) << false;
        QTest::newRow("another reference")
            << doc([](InvoiceDoc &d) { d.icv = QStringLiteral("46532"); }) << false;
        // One more blank between two kept elements is text of the root element and counts, so an
        // invoice must not be indented anew after it was hashed.
        QTest::newRow("blank around a kept element")
            << doc([](InvoiceDoc &d) { d.extra = QStringLiteral(" "); }) << false;
        // A document reference is skipped for its ID "QR", not for its element name; one with the
        // ID PIH stays in the hash.
        QTest::newRow("a reference with another ID") << doc([](InvoiceDoc &d) {
            d.extra = QStringLiteral("<cac:AdditionalDocumentReference><cbc:ID>PIH</cbc:ID>"
                                     "</cac:AdditionalDocumentReference>");
        }) << false;
        // The namespace counts, not just the local name Signature.
        QTest::newRow("a Signature of another namespace") << doc([](InvoiceDoc &d) {
            d.extra = QStringLiteral("<x:Signature xmlns:x=\"urn:example\">1</x:Signature>");
        }) << false;
    }
    void hashSkipsTheSignatureParts()
    {
        QFETCH(QByteArray, changed);
        QFETCH(bool, same);
        const QString base = write(QStringLiteral("base.xml"), InvoiceDoc().xml());
        const QString other = write(QStringLiteral("changed.xml"), changed);
        QVERIFY(!base.isEmpty() && !other.isEmpty());
        // Ensures that the row really changes the document. A change without effect would
        // otherwise pass each row that expects the same hash.
        QVERIFY(changed != InvoiceDoc().xml());
        QCOMPARE(HashInvoiceFile(other) == HashInvoiceFile(base), same);
        // Hashing in memory gives what the saved file gives.
        QCOMPARE(HashInvoiceXml(changed), HashInvoiceFile(other));
    }

    // The hash is xmllint's canonical form of the document with the three elements cut out of its
    // text, through openssl's SHA-256, in Base64.
    void hashMatchesTheCommandLineTools_data()
    {
        QTest::addColumn<QByteArray>("full");
        QTest::addColumn<QByteArray>("cut");
        // The document is taken by value, so setting cut here does not reach the caller's copy,
        // which goes on to build the next rows.
        auto pair = [](InvoiceDoc d) {
            const QByteArray full = d.xml();
            d.cut = true;
            return std::make_pair(full, d.xml());
        };
        InvoiceDoc d;
        auto p = pair(d);
        QTest::newRow("invoice") << p.first << p.second;
        d.qr = PublishedExample;
        d.amount = QStringLiteral("98765.43");
        p = pair(d);
        QTest::newRow("with its QR payload") << p.first << p.second;
        // The extra text stands in both versions. The canonical form writes one blank between
        // attributes and double quotes around their values, keeps &lt; and turns the CR LF into a
        // single LF. The QR payload and the amount of the row before are still set.
        d.extra = QStringLiteral("<cac:Note a=\"2\"   b='1'>x &lt; y</cac:Note>\r\n\t");
        p = pair(d);
        QTest::newRow("attributes, entities and line ends") << p.first << p.second;
    }
    void hashMatchesTheCommandLineTools()
    {
        QFETCH(QByteArray, full);
        QFETCH(QByteArray, cut);
        // Without one of the tools there is nothing to compare with, so the row is skipped and not
        // failed.
        for (const char *name : {"xmllint", "openssl"}) {
            if (tool(QLatin1String(name)).isEmpty())
                QSKIP(
                    qPrintable(QStringLiteral("%1 is not installed (libxml2-utils, openssl): run "
                                              "scripts/setup.sh")
                                   .arg(QLatin1String(name))));
        }
        const QString cutPath = write(QStringLiteral("cut.xml"), cut);
        const QString fullPath = write(QStringLiteral("full.xml"), full);
        // xmllint gets the version with the elements already cut from the text, while the code
        // under test gets the full one below. Equal bytes show that skipping an element is the
        // same as its never having been there.
        const QByteArray canonical = run(tool("xmllint"), {"--c14n11", cutPath});
        QVERIFY2(!canonical.startsWith("failed"), canonical.constData());
        // Comparing the canonical bytes first tells a wrong canonical form from a wrong digest;
        // the hash alone would not say which step differs.
        QCOMPARE(CanonicalInvoiceXml(full), canonical);
        // -binary asks for the 32 raw bytes. The usual output is hexadecimal text, whose Base64
        // form would be a different string.
        const QByteArray digest = run(tool("openssl"), {"dgst", "-sha256", "-binary"}, canonical);
        QCOMPARE(digest.size(), 32);
        QCOMPARE(HashInvoiceFile(fullPath), QString::fromLatin1(digest.toBase64()));
    }

    // A document of the plain shape this program writes is made canonical in one pass, to the
    // same bytes as through the document tree; any other shape is left to the tree.
    void plainDocumentsInOnePass_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<bool>("plain");
        const QByteArray head("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                              "<ubl:Invoice xmlns:ubl=\"urn:oasis:names:specification:ubl:schema:"
                              "xsd:Invoice-2\" xmlns:cac=\"urn:oasis:names:specification:ubl:"
                              "schema:xsd:CommonAggregateComponents-2\" xmlns:cbc=\"urn:oasis:"
                              "names:specification:ubl:schema:xsd:CommonBasicComponents-2\">\n");
        // Puts the body inside a root that declares the cac and cbc prefixes, so a row can use
        // them without a namespace declaration of its own, which would make the document not
        // plain.
        const auto doc = [&](const char *body) {
            return head + QByteArray(body) + QByteArray("\n</ubl:Invoice>\n");
        };
        InvoiceDoc full;
        full.qr = PublishedExample;
        QTest::newRow("invoice") << InvoiceDoc().xml() << true;
        QTest::newRow("with its QR payload") << full.xml() << true;
        // The attributes come out in the order a, m, z. The tab and the CR LF typed into m become
        // blanks, giving "1 2 3", while the references &#9;, &#10; and &#13; stand for the
        // characters themselves and are kept as references.
        QTest::newRow("attributes sorted and escaped")
            << doc("<cbc:Note z='1' a=\"x&amp;&lt;&quot;&#9;&#10;&#13;>'\" m=\"1\t2\r\n3\"/>")
            << true;
        // Covers the first character after a CR, a raw CR, which becomes LF, against the reference
        // &#xD;, which stays a reference. The other numeric references are written as UTF-8, up to
        // the highest code point, 10FFFF.
        QTest::newRow("texts and references")
            << doc("<cbc:Note>a &amp; b &lt; c &gt; d \"q\" 'a' &#xD; &#x10FFFF; &#1604;"
                   " \xd8\xb5</cbc:Note>\r\n\t<cbc:Note>\rx\r</cbc:Note>")
            << true;
        // Cases where choosing the skipped elements is delicate: an ID whose text QR is spread
        // over a nested element, a Signature inside a kept reference, and QR in a UUID instead of
        // an ID. Both ways have to choose alike.
        QTest::newRow("references by ID") << doc(
            "<cac:AdditionalDocumentReference><cbc:ID>Q<cbc:X>R</cbc:X></cbc:ID>"
            "</cac:AdditionalDocumentReference> <cac:AdditionalDocumentReference><cbc:ID>PIH"
            "</cbc:ID><cac:Signature/></cac:AdditionalDocumentReference>"
            "<cac:AdditionalDocumentReference><cbc:UUID>QR</cbc:UUID>"
            "</cac:AdditionalDocumentReference>")
                                          << true;
        QTest::newRow("a comment") << doc("<!-- copy -->") << false;
        QTest::newRow("CDATA") << doc("<cbc:Note><![CDATA[<x>]]></cbc:Note>") << false;
        QTest::newRow("a namespace on an element")
            << doc("<x:Signature xmlns:x=\"urn:example\">1</x:Signature>") << false;
        QTest::newRow("another encoding")
            << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xe9</a>") << false;
        QTest::newRow("no declaration") << QByteArray("<a/>") << false;
        // XML itself defines just amp, lt, gt, quot and apos; nbsp would need a declaration.
        QTest::newRow("a named entity") << doc("<cbc:Note>&nbsp;</cbc:Note>") << false;
    }
    void plainDocumentsInOnePass()
    {
        QFETCH(QByteArray, xml);
        QFETCH(bool, plain);
        const std::optional<QByteArray> written = WrittenCanonicalXml(xml);
        QCOMPARE(written.has_value(), plain);
        // A row that is not plain has no bytes to compare; the line above has already checked that
        // the result is empty as expected.
        if (written)
            QCOMPARE(*written, CanonicalInvoiceXml(xml));
    }

    // Texts that are no document are never taken as plain.
    void brokenDocumentsAreNotPlain_data()
    {
        QTest::addColumn<QByteArray>("xml");
        // Each row carries a proper declaration, since a text without one is not plain in any case
        // and the row would pass without its own defect being noticed.
        const QByteArray decl("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
        QTest::newRow("unclosed") << decl + "<a><b></a>";
        QTest::newRow("two roots") << decl + "<a/><b/>";
        QTest::newRow("text after the root") << decl + "<a/>x";
        QTest::newRow("duplicate attribute") << decl + "<a x=\"1\" x=\"2\"/>";
        QTest::newRow("a lone ampersand") << decl + "<a>&</a>";
        QTest::newRow("a control character") << decl + "<a>\x01</a>";
        QTest::newRow("a reference to no character") << decl + "<a>&#0;</a>";
        // The byte D8 opens a two-byte character, but a "<" follows where the second byte has to
        // be.
        QTest::newRow("broken UTF-8") << decl + "<a>\xd8</a>";
        QTest::newRow("an undeclared prefix") << decl + "<p:a/>";
    }
    void brokenDocumentsAreNotPlain()
    {
        QFETCH(QByteArray, xml);
        QVERIFY(!WrittenCanonicalXml(xml));
    }

    void unreadableDocuments_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Writing zero bytes counts as success in the helper, so the file exists and the error
        // comes from reading it as XML, not from opening it.
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("not XML") << QByteArray("Invoice 1150.00");
        QTest::newRow("unclosed element") << QByteArray("<Invoice><cbc:ID>1</Invoice>");
        // Apart from its document type this text is well formed. It is refused with the same
        // message, so no text from an external entity gets into a hash.
        QTest::newRow("document type with an entity")
            << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE a [<!ENTITY e SYSTEM "
                          "\"file:///etc/hostname\">]>\n<a>&e;</a>");
    }
    void unreadableDocuments()
    {
        QFETCH(QByteArray, bytes);
        const QString path = write(QStringLiteral("bad.xml"), bytes);
        QVERIFY(!path.isEmpty());
        QCOMPARE(raised([&] { HashInvoiceFile(path); }),
                 QStringLiteral("The invoice document cannot be read as XML: ") + path);
    }

    void missingFileRaisesTheFileError()
    {
        // No slot writes a file of this name, so it is missing whatever the order of the slots.
        const QString path = m_dir.filePath(QStringLiteral("Bill_404.xml"));
        QVERIFY_THROWS_EXCEPTION(n47::EInOutError, HashInvoiceFile(path));
        // The macro above checks the type but does not hand over the exception, so a second call
        // is needed to look at the message.
        try {
            HashInvoiceFile(path);
        } catch (const n47::EInOutError &e) {
            QVERIFY2(e.message().startsWith(path), qPrintable(e.message()));
        }
    }

    // With libcrypto offering no SHA-256 the hash raises its message.
    void hashUnavailable()
    {
        // Class and slot are given as text: the child is started with the slot name and its output
        // is searched for a PASS line with both. Renaming the slot or the class has to be followed
        // here. A skipped child ends with exit code 0 too, which is why the PASS line is required.
        const QString failure =
            einvoicetest::failureWithoutSha256(m_dir.path(), QStringLiteral("tst_EInvoice"),
                                               QStringLiteral("hashUnavailableInChild"));
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
    void hashUnavailableInChild()
    {
        // An ordinary run of all slots reaches this one as well, in a process where SHA-256 is
        // available, and skips it there.
        if (!einvoicetest::isChildWithoutSha256())
            QSKIP("runs in the child process of hashUnavailable");
        // The document is well formed, so the error can come from the missing digest and not from
        // the reading.
        QCOMPARE(raised([] { HashInvoiceXml("<a/>"); }),
                 QStringLiteral("SHA256 hashing is not available!"));
    }
};

} // namespace einvoice_test

// The class with Q_OBJECT is declared in a .cpp file, so the generated moc file has to be included
// after it; without that its meta object would be missing at link time.
NV_TEST_GUILESS_MAIN(einvoice_test::tst_EInvoice)
#include "tst_einvoice.moc"
