// The UBL documents written from a bill record filled by hand: the whole hash document of one
// standard sale against Bill_S15.xml, the QR document beside it, what each kind of document
// declares, number forms, unit codes, and the files in the home with their refusals. Every
// document written is also given to xmllint.
#include "WithoutSha256.h"

#include "client/exchange/einvoice/InvoiceHash.h"
#include "client/exchange/einvoice/SampleSignature.h"
#include "client/exchange/einvoice/Tzatca.h"
#include "client/exchange/einvoice/WrittenCanonical.h"
#include "common/settings/SetupRecord.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/Exceptions.h"
#include "library/components/core/ProgramPaths.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/TestHome.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QXmlStreamReader>

#include <memory>

namespace ublinvoice_test {

using namespace norvane;
using namespace norvane::einvoice;

namespace {

// Kept fixed, like the other values of record R, so that the document can be compared byte for
// byte with Bill_S15.xml.
const QString Pih = QStringLiteral(
    "NWZlY2ViNjZmZmM4NmYzOGQ5NTI3ODZjNmQ2OTZjNzljMmRiYzIzOWRkNGU5MWI0NjcyOWQ3M2EyN2ZiNTdlOQ==");

// Record R: a standard sale of three widgets at 10 with 15% VAT, to an unknown buyer.
TBillMaster recordR()
{
    // The tests take this record and change single fields of it. The amounts agree with each
    // other: 3 x 10 = 30 net, 15% of 30 is 4.5 VAT, 34.5 with VAT. A change here must be carried
    // into Bill_S15.xml and into the expected values written out in the tests.
    TBillMaster r;
    r.Bill_ID = QStringLiteral("S15");
    r.UUID = QStringLiteral("3CB5A3C2-9A41-4D4E-8F4B-1D2C3E4F5A6B");
    r.IssueDate = QDateTime(QDate(2024, 3, 14), QTime(14, 35));
    r.IssueTime = QStringLiteral("14:35:00");
    // Four days before IssueDate on purpose visible: the billing reference text expected in
    // kinds_data reads 2024-03-14, so it can come from IssueDate but not from this field.
    r.Bill_Date = 20240310;
    r.ActualDeliveryDate = 20240310;
    r.TaxAmount = *Currency::parse(u"4.5");
    r.TaxPercent = Currency::fromUnits(15);
    r.TaxableAmount = Currency::fromUnits(30);
    r.LineCountNumeric = 1;
    // The text is not one of the known codes, so it falls back to ipmc_Instrument_not_defined,
    // which is written as "1"; paymentMeansCodes checks the same text.
    r.PaymentMeansCode = Tzatca::InvoicePaymentMeansCodeFromStr(QStringLiteral("not defined"));
    r.intype = ivC_Tax_Invoice;
    r.DocumentCurrencyCode = QStringLiteral("SAR");
    r.TaxCurrencyCode = QStringLiteral("SAR");
    r.InvoiceTypeCode = QStringLiteral("388");
    r.InvoiceTypeCodeSubtype = QStringLiteral("0100000");
    r.PIH = Pih;
    r.QR = QStringLiteral("AQA=");
    r.SignatureValue = SampleSignatureValue();
    // A reference, so the seller is filled in place. CustParty is left as constructed, and
    // emptyBuyer relies on that.
    TPartyIdentification &s = r.Compparty;
    s.schemeID = QStringLiteral("CRN");
    s.schemeValue = QStringLiteral("300000000000003");
    s.StreetName = QStringLiteral("King Fahd Road");
    s.BuildingNumber = QStringLiteral("1234");
    s.PlotIdentification = QStringLiteral("5678");
    s.CitySubdivisionName = QStringLiteral("Al Olaya");
    s.CityName = QStringLiteral("Riyadh");
    s.PostalZone = QStringLiteral("12211");
    s.CountrySubentity = QStringLiteral("Riyadh Region");
    s.IdentificationCode = QStringLiteral("SA");
    s.CompanyID = QStringLiteral("300000000000003");
    // The ampersand has to be escaped in the document; emptyBuyer reads the name back through an
    // XML reader and expects the plain "&" again.
    s.RegistrationName = QStringLiteral("مؤسسة نورفان & شركاه");
    s.TaxScheme = QStringLiteral("VAT");
    TBillDetails line;
    line.Row_ID = 1;
    line.Item_ID = QStringLiteral("AB-12X");
    line.unitCode = iuc_piece;
    line.InvoicedQuantity = Currency::fromUnits(3);
    line.LineExtensionAmount = Currency::fromUnits(30);
    line.TaxAmount = *Currency::parse(u"4.5");
    line.RoundingAmount = *Currency::parse(u"34.5");
    line.Percent = Currency::fromUnits(15);
    line.ItemName = QStringLiteral("Widget");
    line.Price = Currency::fromUnits(10);
    // Exactly one line: the expected line count is "1", and several tests change rows[0] without
    // checking that it exists.
    r.rows = {line};
    return r;
}

// The debug option, put back as it was at the end of the scope.
[[nodiscard]] test::ScopedGlobal<bool> debugMode(bool on)
{
    // The unary plus turns each captureless lambda into a plain function pointer. The caller must
    // keep the result in a named variable, since a discarded one would put the old value back
    // before the document is written.
    return test::ScopedGlobal<bool>(
        +[] { return shared::SetupData().UseNewQRXMLDebugMode; },
        +[](bool v) { shared::SetupData().UseNewQRXMLDebugMode = v; }, on);
}

QByteArray sourceFile(const QString &name)
{
    // The folder comes from the environment. With NORVANE_SOURCE_DIR unset the path would begin at
    // "/tests/", which is why hashDocumentOfR first checks that something was read.
    return test::readFile(qEnvironmentVariable("NORVANE_SOURCE_DIR") + QStringLiteral("/tests/")
                          + name);
}

// Calls visit(parent path, reader) at every start tag below the root; the parent path is the
// qualified names below the root joined by "/" ("" for the root's children). visit answers true
// when it has read the element to its end. A document that is not XML gives one entry naming
// the fault.
template <class Visit>
QStringList walk(const QByteArray &doc, Visit visit)
{
    // The stack holds the names of the open elements with the root at index 0. The visitor gets
    // the reader itself and may move it forward, so the two must be kept in step by its answer.
    QXmlStreamReader xml(doc);
    QStringList stack;
    QStringList out;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            // Taken before the new name is pushed, so it describes the parent. With root and
            // cac:TaxTotal open, a cbc:TaxAmount start tag gives "cac:TaxTotal". For the root and
            // for its children alike the result is "", which is why the root needs the size test
            // below.
            const QString parent = stack.mid(1).join(u'/');
            stack << xml.qualifiedName().toString();
            // A visitor that answers true has already consumed the end tag, so the loop will not
            // see it and the name must be popped here. Without this every later path would carry a
            // stale name. On false the loop goes on into the children and pops at the end tag.
            if (stack.size() > 1 && visit(parent, xml, out))
                stack.removeLast();
        } else if (xml.isEndElement()) {
            // The stack cannot be empty here: the reader reports an end tag without a matching
            // start tag as an error, not as an end element.
            stack.removeLast();
        }
    }
    // On a fault the entries found so far are dropped, so a truncated document cannot match an
    // expected list by its first part, and the failed comparison shows the reader's reason.
    return xml.hasError() ? QStringList{QStringLiteral("not XML: ") + xml.errorString()} : out;
}

QString joined(const QString &parent, QStringView name)
{
    // The root's children have an empty parent path; joining them blindly would give
    // "/cbc:ProfileID", which matches no path used by the tests.
    return parent.isEmpty() ? name.toString() : parent + u'/' + name.toString();
}

// The text of every element at a path of qualified names below the root
// ("cac:TaxTotal/cbc:TaxAmount"), in document order; with attribute, that attribute's value
// instead, "(none)" where the element lacks it.
QStringList at(const QByteArray &doc, const QString &path, const QString &attribute = QString())
{
    // An element that is absent adds nothing, while one that is present but empty adds "". The
    // tests depend on this difference: an empty list means not written, a list with one empty
    // string means written empty.
    return walk(doc, [&](const QString &parent, QXmlStreamReader &xml, QStringList &out) {
        if (joined(parent, xml.qualifiedName()) != path)
            return false;
        if (attribute.isEmpty()) {
            // Text of nested elements is joined in instead of being an error. The call stops at
            // the end tag of the element, hence the answer true.
            out << xml.readElementText(QXmlStreamReader::IncludeChildElements);
            return true;
        }
        // Reading attributes leaves the reader on the start tag, so this branch answers false and
        // lets the walk find the end tag itself. An empty attribute gives "", a missing one
        // "(none)".
        const QXmlStreamAttributes attrs = xml.attributes();
        out << (attrs.hasAttribute(attribute) ? attrs.value(attribute).toString()
                                              : QStringLiteral("(none)"));
        return false;
    });
}

// The names of the elements directly below the element at path ("" for the root), in order.
QStringList childrenOf(const QByteArray &doc, const QString &path)
{
    // Compares the parent path and not the element's own, so the children of several elements at
    // the same path end up in one list. Answering false keeps the walk going down, which deeper
    // paths need.
    return walk(doc, [&](const QString &parent, QXmlStreamReader &xml, QStringList &out) {
        if (parent == path)
            out << xml.qualifiedName().toString();
        return false;
    });
}

// xmllint's verdict on a saved document: empty when it is well-formed.
QString xmllintProblems(const QString &path)
{
    // A missing tool is returned as a problem, so the tests fail with the remedy in the message
    // instead of passing without the check.
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (xmllint.isEmpty())
        return QStringLiteral("xmllint is not installed (libxml2-utils): run scripts/setup.sh");
    QProcess p;
    // The path is handed over as its own argument with no shell between, so blanks in it need no
    // quoting.
    p.start(xmllint, {QStringLiteral("--noout"), path});
    // Waits up to 60 seconds. The call also answers false when the program could not be started,
    // so both cases give this message.
    if (!p.waitForFinished(60000))
        return QStringLiteral("xmllint did not finish");
    return p.exitCode() == 0 ? QString() : QString::fromUtf8(p.readAllStandardError());
}

// The message of the file error the call raises, or "no error".
template <class F>
QString raisedFileError(F &&call)
{
    // An exception of an unrelated type is not caught and reaches the test framework as a failure,
    // so a refusal raised with the wrong type does not pass for a file error.
    try {
        call();
    } catch (const n47::EInOutError &e) {
        return e.message();
    }
    return QStringLiteral("no error");
}

} // namespace

// QtTest runs each private slot as a test, once per row when a slot of the same name ending in
// _data exists, and calls init and cleanup around every run. Each row therefore starts in its own
// home with no documents from the row before.
class tst_UblInvoice : public QObject
{
    Q_OBJECT

private:
    // Lives from init to cleanup. The program home points at its path during that time, so
    // documents land below it.
    std::unique_ptr<test::TestHome> m_home;

    QString homeFile(const QString &relative) const { return m_home->file(relative); }

    // Writes the document of the record into the home and answers its bytes; xmllint must
    // accept the file.
    QByteArray written(Tzatca &z, bool withbarcode)
    {
        // The caller keeps the builder and can look at DestPath and Trans_a afterwards, or write
        // the second document with it. An exception from the builder passes through, so refused
        // writes are tested without this helper.
        z.Generate_ubl_XMl(withbarcode);
        // The xmllint message is returned in place of the document, because a helper with a return
        // value cannot use the QtTest macros; the caller's comparison then fails and shows it.
        const QString problems = xmllintProblems(z.DestPath);
        if (!problems.isEmpty())
            return QByteArray("xmllint: ") + problems.toUtf8();
        // Read back from disk, so the tests judge what was saved and not what the builder holds in
        // memory.
        return test::readFile(z.DestPath);
    }

    QByteArray written(const TBillMaster &bill, bool withbarcode = false)
    {
        // For tests that need just the bytes: the builder is gone on return, along with its path
        // and hash.
        Tzatca z;
        z.billsa = bill;
        return written(z, withbarcode);
    }

private slots:
    void init()
    {
        // The home must exist before its path is given to the program.
        m_home = std::make_unique<test::TestHome>();
        n47::SetProgramHome(m_home->path());
    }
    void cleanup()
    {
        // In the reverse order of init: the program lets go of the path before the object behind
        // it is destroyed.
        n47::SetProgramHome(QString());
        m_home.reset();
    }

    void hashDocumentOfR()
    {
        // The option must be off for a comparison with the stored file, as the debug block would
        // be written ahead of everything else.
        const auto debug = debugMode(false);
        const QByteArray expected = sourceFile(QStringLiteral("einvoice/Bill_S15.xml"));
        QVERIFY(!expected.isEmpty());
        Tzatca z;
        z.billsa = recordR();
        const QByteArray doc = written(z, false);
        // Compared as text so that a failure prints readable characters. The path check below it
        // fixes the file name as "Bill_" plus the label under Sent/Hash.
        QCOMPARE(QString::fromUtf8(doc), QString::fromUtf8(expected));
        QCOMPARE(z.DestPath, homeFile(QStringLiteral("Invoices/Sent/Hash/Bill_S15.xml")));
        QCOMPARE(z.Trans_a.Inv_Xml, QString::fromUtf8(expected));
        // The hash is worked out from the stored file and not from the builder's own text, so a
        // document and hash that are wrong together would still be caught.
        QCOMPARE(z.Trans_a.Inv_Hash, HashInvoiceXml(expected));
        // The builder keeps both texts in one record, and the text of the QR document stays empty
        // until a run with the barcode.
        QVERIFY(z.Trans_a.Inv_QRXml.isEmpty());

        // Another builder with the same record writes the same bytes.
        Tzatca again;
        // Shows that nothing in the document depends on the moment of writing or on state left by
        // the first builder.
        again.billsa = recordR();
        QCOMPARE(written(again, false), doc);
        QCOMPARE(again.Trans_a.Inv_Hash, z.Trans_a.Inv_Hash);
    }

    // The QR document is the hash document with the payload in its QR reference; both give the
    // hash kept from the first.
    void qrDocumentOfR()
    {
        const auto debug = debugMode(false);
        Tzatca z;
        z.billsa = recordR();
        const QByteArray hashDoc = written(z, false);
        // The path and hash are kept now because the second run moves DestPath to the QR file, and
        // the hash must be shown to have stayed as it was.
        const QString hash = z.Trans_a.Inv_Hash;
        const QString hashPath = z.DestPath;
        const QByteArray qrDoc = written(z, true);
        QCOMPARE(z.DestPath, homeFile(QStringLiteral("Invoices/Sent/QR/Bill_S15.xml")));
        QCOMPARE(z.Trans_a.Inv_QRXml, QString::fromUtf8(qrDoc));
        QCOMPARE(z.Trans_a.Inv_Xml, QString::fromUtf8(hashDoc));
        QCOMPARE(z.Trans_a.Inv_Hash, hash);

        // The expected QR document is derived from the hash document by one replacement, so any
        // other difference between the two fails the comparison. The searched text needs the empty
        // element written as a start and an end tag, not in the short form.
        QByteArray expected = hashDoc;
        expected.replace("<cbc:EmbeddedDocumentBinaryObject></cbc:EmbeddedDocumentBinaryObject>",
                         "<cbc:EmbeddedDocumentBinaryObject mimeCode=\"text/plain\">AQA="
                         "</cbc:EmbeddedDocumentBinaryObject>");
        // A replacement that finds nothing leaves the bytes unchanged; this catches that case
        // before the comparison.
        QVERIFY(expected != hashDoc);
        QCOMPARE(QString::fromUtf8(qrDoc), QString::fromUtf8(expected));
        // Both files are hashed again from disk. They can agree although their bytes differ
        // because the QR reference is left out of the hashed form.
        QCOMPARE(HashInvoiceFile(z.DestPath), hash);
        QCOMPARE(HashInvoiceFile(hashPath), hash);
    }

    // What each kind declares. reference: the billing reference, "-" for none.
    void kinds_data()
    {
        // The kind travels as int and is cast back in kinds(), so the enum need not be known to
        // Qt's type system.
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("tax");
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QStringList>("lineCount");
        QTest::addColumn<QString>("icv");
        QTest::addColumn<QStringList>("category"); // ID, percent, reason code, reason
        // Built from record R: Bill_ID S15 and the issue date 14 March 2024. Changing either there
        // changes this text.
        const QString ref = QStringLiteral("Invoice Number:S15 ; Invoice Issue Date: 2024-03-14");
        const QStringList standard = {"S", "15"};
        // Four entries, where the standard category has two: the reason code and the reason appear
        // together with category Z and are absent with S.
        const QStringList zero = {"Z", "0", "VATEX-SA-HEA", "Private healthcare to citizen"};
        QTest::newRow("standard sale") << int(ivC_Tax_Invoice) << "4.5"
                                       << "-" << QStringList{"1"} << "46531" << standard;
        QTest::newRow("standard return 383") << int(ivC_Tax_Invoice_Debit_Note) << "4.5" << ref
                                             << QStringList() << "28" << standard;
        QTest::newRow("simplified sale with VAT") << int(ivC_Simplified_Tax_Invoice) << "4.5"
                                                  << ref << QStringList() << "70" << standard;
        // Zero VAT switches the category to Z for this kind. The last row has the same zero tax on
        // a standard sale and still expects "S" and "15", so the tax amount alone does not decide
        // it.
        QTest::newRow("simplified sale without VAT")
            << int(ivC_Simplified_Tax_Invoice) << "0" << ref << QStringList() << "70" << zero;
        QTest::newRow("simplified return with VAT")
            << int(ivC_Simplified_Debit_Note) << "4.5" << ref << QStringList() << "70" << standard;
        QTest::newRow("standard sale without VAT")
            << int(ivC_Tax_Invoice) << "0"
            << "-" << QStringList{"1"} << "46531" << standard;
    }
    void kinds()
    {
        QFETCH(int, type);
        QFETCH(QString, tax);
        QFETCH(QString, reference);
        QFETCH(QStringList, lineCount);
        QFETCH(QString, icv);
        QFETCH(QStringList, category);
        const auto debug = debugMode(false);
        TBillMaster bill = recordR();
        bill.intype = TInvoiceTypeCode(type);
        // Only the document's tax is replaced; the taxable amount of 30 and the line stay, so the
        // total is 34.5 or 30.
        bill.TaxAmount = *Currency::parse(tax);
        const QByteArray doc = written(bill);
        // The hash reads the document in one pass, as the document tree gives it.
        QCOMPARE(WrittenCanonicalXml(doc).value_or("not plain"), CanonicalInvoiceXml(doc));

        // The "-" of the data row turns into an empty list, meaning the element must be missing
        // and not merely empty.
        QCOMPARE(at(doc, "cac:BillingReference/cac:InvoiceDocumentReference/"
                         "cac:PartyIdentification/cbc:ID"),
                 reference == u"-" ? QStringList() : QStringList{reference});
        QCOMPARE(at(doc, "cbc:LineCountNumeric"), lineCount);
        // A single entry is expected over all the additional references, so this also checks that
        // no second one carries a cbc:UUID.
        QCOMPARE(at(doc, "cac:AdditionalDocumentReference/cbc:UUID"), QStringList{icv});
        const QString cat = QStringLiteral("cac:TaxTotal/cac:TaxSubtotal/cac:TaxCategory/");
        // Missing elements add nothing, so the joined list is {"S", "15"} in the standard case and
        // has the two reason entries behind the percent in the zero case.
        QStringList declared = at(doc, cat + "cbc:ID") + at(doc, cat + "cbc:Percent")
                               + at(doc, cat + "cbc:TaxExemptionReasonCode")
                               + at(doc, cat + "cbc:TaxExemptionReason");
        QCOMPARE(declared, category);
        QCOMPARE(at(doc, cat + "cac:TaxScheme/cbc:ID"), QStringList{"VAT"});
        // The second tax total repeats the VAT; nothing is allowed off the total.
        QCOMPARE(at(doc, "cac:TaxTotal/cbc:TaxAmount"), QStringList({tax, tax}));
        QCOMPARE(at(doc, "cac:LegalMonetaryTotal/cbc:AllowanceTotalAmount"), QStringList{"0"});
        // With 4.5 tax this is "34.5", with 0 it is "30": amounts are written without padding
        // zeros.
        const QString total = (Currency::fromUnits(30) + *Currency::parse(tax)).toString();
        QCOMPARE(at(doc, "cac:LegalMonetaryTotal/cbc:PayableAmount"), QStringList{total});
        // Lines are standard-rated whatever the document declares.
        QCOMPARE(at(doc, "cac:InvoiceLine/cac:Item/cac:ClassifiedTaxCategory/cbc:ID"),
                 QStringList{"S"});
        // Every amount is in riyals.
        for (const char *path :
             {"cac:TaxTotal/cbc:TaxAmount", "cac:LegalMonetaryTotal/cbc:AllowanceTotalAmount",
              "cac:InvoiceLine/cac:Price/cbc:PriceAmount"}) {
            // An amount without the attribute comes back as "(none)" and fails here just as a
            // wrong currency does.
            for (const QString &currency : at(doc, QLatin1String(path), "currencyID"))
                QCOMPARE(currency, QStringLiteral("SAR"));
        }
    }

    void instructionNote_data()
    {
        QTest::addColumn<QString>("note");
        QTest::addColumn<QStringList>("children");
        // The children are compared as a list, so the note must come after the code. In the empty
        // row the element has to be left out, not written empty.
        QTest::newRow("simplified note")
            << "Returned items" << QStringList{"cbc:PaymentMeansCode", "cbc:InstructionNote"};
        QTest::newRow("empty") << "" << QStringList{"cbc:PaymentMeansCode"};
    }
    void instructionNote()
    {
        QFETCH(QString, note);
        QFETCH(QStringList, children);
        const auto debug = debugMode(false);
        TBillMaster bill = recordR();
        bill.InstructionNote = note;
        // Differs from the record's own value, which is written as "1"; the "48" below can thus
        // only come from this assignment.
        bill.PaymentMeansCode = ipmc_Bank_card;
        const QByteArray doc = written(bill);
        QCOMPARE(childrenOf(doc, "cac:PaymentMeans"), children);
        QCOMPARE(at(doc, "cac:PaymentMeans/cbc:PaymentMeansCode"), QStringList{"48"});
        QCOMPARE(at(doc, "cac:PaymentMeans/cbc:InstructionNote"),
                 note.isEmpty() ? QStringList() : QStringList{note});
    }

    // The debug block comes first and holds the sample signature; the hash leaves it out.
    void debugBlock()
    {
        // Declared outside the inner scope so that the results outlive the option: it is on for
        // the first document and put back before the second guard turns it off.
        QByteArray withBlock;
        QString hashWith;
        {
            const auto debug = debugMode(true);
            Tzatca z;
            z.billsa = recordR();
            withBlock = written(z, false);
            hashWith = z.Trans_a.Inv_Hash;
        }
        const auto debug = debugMode(false);
        Tzatca z;
        z.billsa = recordR();
        const QByteArray without = written(z, false);

        // Limited to the first two names: the position of the block matters here, and the last
        // check of this test covers the rest.
        const QStringList first = childrenOf(withBlock, QString()).mid(0, 2);
        QCOMPARE(first, QStringList({"ext:UBLExtensions", "cbc:ProfileID"}));
        QCOMPARE(childrenOf(without, QString()).value(0), QStringLiteral("cbc:ProfileID"));
        QCOMPARE(hashWith, HashInvoiceXml(withBlock));
        QCOMPARE(WrittenCanonicalXml(withBlock).value_or("not plain"),
                 CanonicalInvoiceXml(withBlock));

        // Ends in "/" so that names can be appended. childrenOf compares whole paths, hence
        // chopped(1) where the element itself is meant.
        const QString ext = QStringLiteral("ext:UBLExtensions/ext:UBLExtension/");
        QCOMPARE(
            childrenOf(withBlock, ext.chopped(1)),
            QStringList({"ext:ExtensionURI", "ext:ExtensionContent", "cac:PartyIdentification"}));
        // The block carries the billing text even for a standard sale, which has no
        // cac:BillingReference of its own.
        QCOMPARE(at(withBlock, ext + "cac:PartyIdentification/cbc:ID"),
                 QStringList{"Invoice Number:S15 ; Invoice Issue Date: 2024-03-14"});
        const QString sig = ext
                            + "ext:ExtensionContent/sig:UBLDocumentSignatures/"
                              "sac:SignatureInformation/ds:Signature/";
        QCOMPARE(at(withBlock, sig + "ds:SignatureValue"), QStringList{SampleSignatureValue()});
        // Base64 turns 3 bytes into 4 characters, so 96 characters without padding are 96 / 4 x 3
        // = 72 bytes. The two checks together show that the text decodes whole.
        QCOMPARE(SampleSignatureValue().size(), 96);
        QCOMPARE(QByteArray::fromBase64(SampleSignatureValue().toLatin1()).size(), 72);
        // One empty string: the certificate element must be there but hold nothing.
        QCOMPARE(at(withBlock, sig + "ds:KeyInfo/ds:X509Data/ds:X509Certificate"),
                 QStringList{QString()});
        QCOMPARE(childrenOf(withBlock, sig.chopped(1)),
                 QStringList({"ds:SignedInfo", "ds:SignatureValue", "ds:KeyInfo", "ds:Object"}));
        const QString transforms = sig + "ds:SignedInfo/ds:Reference/ds:Transforms/ds:Transform";
        QCOMPARE(at(withBlock, transforms + "/ds:XPath"),
                 QStringList({"not(//ancestor-or-self::ext:UBLExtensions)",
                              "not(//ancestor-or-self::cac:Signature)",
                              "not(//ancestor-or-self::cac:AdditionalDocumentReference["
                              "cbc:ID='QR'])"}));
        // With an attribute given, at() answers one entry per element, so this counts the
        // Transform elements: four, against three XPath texts, meaning one transform has no XPath.
        QCOMPARE(at(withBlock, transforms, "Algorithm").size(), 4);
        // In an XML signature an empty URI refers to the document itself; the second reference
        // points at the signed properties by their id.
        QCOMPARE(at(withBlock, sig + "ds:SignedInfo/ds:Reference", "URI"),
                 QStringList({"", "#xadesSignedProperties"}));
        const QString signedProps = sig
                                    + "ds:Object/xades:QualifyingProperties/"
                                      "xades:SignedProperties/xades:SignedSignatureProperties/";
        // A fixed sample time, unrelated to the 2024 issue date of the record.
        QCOMPARE(at(withBlock, signedProps + "xades:SigningTime"),
                 QStringList{"2021-02-25T12:57:51Z"});
        QCOMPARE(at(withBlock, signedProps
                                   + "xades:SigningCertificate/xades:Cert/"
                                     "xades:IssuerSerial/ds:X509IssuerName"),
                 QStringList{"CN=CommonName,O=GAZT,L=Katowice,ST=Silesia,C=PL"});
        // Without the block the rest of the document is the same.
        QCOMPARE(childrenOf(withBlock, QString()).mid(1), childrenOf(without, QString()));
    }

    // Amounts keep two decimals, quantities and percents their whole fraction, all with ".".
    void numberForms_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("expected");
        QTest::newRow("quantity 2.5") << "quantity"
                                      << "2.5"
                                      << "C"
                                      << "2.5";
        // Would become 0.01 if quantities were cut to two decimals like prices.
        QTest::newRow("quantity, four decimals") << "quantity"
                                                 << "0.0125"
                                                 << "C"
                                                 << "0.0125";
        // Halves go to the even digit: 2.345 lies midway between 2.34 and 2.35 and becomes 2.34,
        // while 2.355 in the next row becomes 2.36. Rounding halves up would give 2.35 here.
        QTest::newRow("price 2.345") << "price"
                                     << "2.345"
                                     << "C"
                                     << "2.34";
        QTest::newRow("price 2.355") << "price"
                                     << "2.355"
                                     << "C"
                                     << "2.36";
        // German formatting would use a comma for the decimals and a point between thousands. The
        // row also shows that one decimal is not filled up to two.
        QTest::newRow("price, German") << "price"
                                       << "1234.5"
                                       << "de_DE"
                                       << "1234.5";
        QTest::newRow("quantity, German") << "quantity"
                                          << "2.5"
                                          << "de_DE"
                                          << "2.5";
        QTest::newRow("percent, German") << "percent"
                                         << "12.5"
                                         << "de_DE"
                                         << "12.5";
        // An Arabic locale may bring its own digits as well as its own separator; the document
        // must keep ASCII ones.
        QTest::newRow("percent, Arabic") << "percent"
                                         << "12.5"
                                         << "ar_SA"
                                         << "12.5";
    }
    void numberForms()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, locale);
        QFETCH(QString, expected);
        // The default locale belongs to the whole process. It is saved in the capture before it is
        // replaced on the next line, and put back even when a failed check leaves the test early.
        const auto restore = qScopeGuard([saved = QLocale()] { QLocale::setDefault(saved); });
        QLocale::setDefault(QLocale(locale));
        const auto debug = debugMode(false);
        TBillMaster bill = recordR();
        TBillDetails &line = bill.rows[0];
        // Parsed after the locale was changed, so reading the "." must not depend on it either.
        const Currency v = *Currency::parse(value);
        QString path;
        if (field == u"quantity") {
            line.InvoicedQuantity = v;
            path = QStringLiteral("cac:InvoiceLine/cbc:InvoicedQuantity");
        } else if (field == u"price") {
            line.Price = v;
            path = QStringLiteral("cac:InvoiceLine/cac:Price/cbc:PriceAmount");
        } else {
            // The percent stands in two places, each with its own source: the document's category
            // from the bill, the line's from the line. The first is checked at once, the second by
            // the common check at the end.
            bill.TaxPercent = v;
            line.Percent = v;
            QCOMPARE(at(written(bill), "cac:TaxTotal/cac:TaxSubtotal/cac:TaxCategory/cbc:Percent"),
                     QStringList{expected});
            path =
                QStringLiteral("cac:InvoiceLine/cac:Item/cac:ClassifiedTaxCategory/cbc:Percent");
        }
        QCOMPARE(at(written(bill), path), QStringList{expected});
    }

    // Characters an XML document cannot hold are left out of its texts, in both documents.
    void charactersXmlCannotHold_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("written");
        // The hex escape ends at the "g", which is no hex digit. A following letter from a to f
        // would be taken into the escape and change the character tested.
        QTest::newRow("control character") << QStringLiteral("Wid\x01get") << "Widget";
        QTest::newRow("U+FFFE") << QString::fromUtf16(u"Widget\uFFFE") << "Widget";
        QTest::newRow("unpaired surrogate")
            << QStringLiteral("Wid") + QChar(0xD800) + QStringLiteral("get") << "Widget";
        // The counterpart of the rows above: all of this is allowed in XML and must survive. The
        // last character takes two UTF-16 units, so a filter that dropped every surrogate by
        // itself would fail here.
        QTest::newRow("tab, line end and a paired surrogate")
            << QString::fromUtf16(u"Wid\tget\n\U0001F600")
            << QString::fromUtf16(u"Wid\tget\n\U0001F600");
    }
    void charactersXmlCannotHold()
    {
        QFETCH(QString, name);
        // This local hides the member function of the same name, which is why the calls below go
        // through this->.
        QFETCH(QString, written);
        const auto debug = debugMode(false);
        Tzatca z;
        z.billsa = recordR();
        // Put into a line text and a party text, so the check does not rest on a single place of
        // writing. The item name is read back from the price element.
        z.billsa.rows[0].ItemName = name;
        z.billsa.CustParty.RegistrationName = name;
        const QByteArray hashDoc = this->written(z, false);
        const QByteArray qrDoc = this->written(z, true);
        for (const QByteArray &doc : {hashDoc, qrDoc}) {
            QCOMPARE(at(doc, "cac:InvoiceLine/cac:Price/cbc:Name"), QStringList{written});
            QCOMPARE(at(doc, "cac:AccountingCustomerParty/cac:Party/cac:PartyLegalEntity/"
                             "cbc:RegistrationName"),
                     QStringList{written});
        }
        // The hash kept from the first document must also hold for the saved QR document, with the
        // characters already left out of both.
        QCOMPARE(HashInvoiceXml(qrDoc), z.Trans_a.Inv_Hash);
    }

    // An unknown buyer writes every element of the party, empty.
    void emptyBuyer()
    {
        const auto debug = debugMode(false);
        const QByteArray doc = written(recordR());
        const QString party = QStringLiteral("cac:AccountingCustomerParty/cac:Party");
        // The four parts must appear in this order even though no field of the buyer was set.
        QCOMPARE(childrenOf(doc, party),
                 QStringList({"cac:PartyIdentification", "cac:PostalAddress", "cac:PartyTaxScheme",
                              "cac:PartyLegalEntity"}));
        // The attribute is written too, with an empty value; a missing one would read "(none)".
        QCOMPARE(at(doc, party + "/cac:PartyIdentification/cbc:ID", "schemeID"),
                 QStringList{QString()});
        const QStringList address = {"cbc:StreetName",         "cbc:BuildingNumber",
                                     "cbc:PlotIdentification", "cbc:CitySubdivisionName",
                                     "cbc:CityName",           "cbc:PostalZone",
                                     "cbc:CountrySubentity",   "cac:Country"};
        QCOMPARE(childrenOf(doc, party + "/cac:PostalAddress"), address);
        // The first seven are plain texts. cac:Country is left out because it has a child, which
        // is checked in the loop below.
        for (const QString &name : address.mid(0, 7))
            QCOMPARE(at(doc, party + "/cac:PostalAddress/" + name), QStringList{QString()});
        for (const char *path :
             {"/cac:PartyIdentification/cbc:ID",
              "/cac:PostalAddress/cac:Country/"
              "cbc:IdentificationCode",
              "/cac:PartyTaxScheme/cbc:CompanyID", "/cac:PartyTaxScheme/cac:TaxScheme/cbc:ID",
              "/cac:PartyLegalEntity/cbc:CompanyID", "/cac:PartyLegalEntity/cbc:RegistrationName"})
            QCOMPARE(at(doc, party + QLatin1String(path)), QStringList{QString()});
        // The seller's party has the same shape, filled.
        const QString seller = QStringLiteral("cac:AccountingSupplierParty/cac:Party");
        QCOMPARE(childrenOf(doc, seller + "/cac:PostalAddress"), address);
        // The reader resolves the escaped ampersand, so the name is compared in its plain form.
        QCOMPARE(at(doc, seller + "/cac:PartyLegalEntity/cbc:RegistrationName"),
                 QStringList{"مؤسسة نورفان & شركاه"});
    }

    void unitWords_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<int>("fallback");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("found");
        // In the rows that should be found the fallback is a different unit from the expected one,
        // so the code cannot come from the fallback: here iuc_set is offered and "PCE" expected.
        QTest::newRow("stk") << "stk" << int(iuc_set) << "PCE" << true;
        QTest::newRow("STK. in capitals") << "STK." << int(iuc_set) << "PCE" << true;
        QTest::newRow("Tage") << "Tage" << int(iuc_piece) << "DAY" << true;
        // Together with the next row this keeps apart two words that differ by one letter: qqm is
        // cubic, qm is square.
        QTest::newRow("qqm") << "qqm" << int(iuc_piece) << "MTQ" << true;
        QTest::newRow("qm") << "qm" << int(iuc_piece) << "MTK" << true;
        QTest::newRow("Std.") << "Std." << int(iuc_piece) << "HUR" << true;
        QTest::newRow("kWh") << "kWh" << int(iuc_piece) << "KWH" << true;
        QTest::newRow("xyz") << "xyz" << int(iuc_piece) << "PCE" << false;
        QTest::newRow("empty") << "" << int(iuc_kilogram) << "KGM" << false;
        // Blanks are not trimmed, so the word counts as unknown and the fallback decides.
        QTest::newRow("stk with a blank") << "stk " << int(iuc_litre) << "LTR" << false;
        // With no usable fallback the result is iuc_None, whose code text is empty.
        QTest::newRow("no fallback") << "xyz" << int(iuc_None) << "" << false;
    }
    void unitWords()
    {
        QFETCH(QString, word);
        QFETCH(int, fallback);
        QFETCH(QString, code);
        QFETCH(bool, found);
        // Starts as the opposite of what is expected, so the call has to set the flag in both
        // cases for the test to pass.
        bool wasFound = !found;
        const TInvoiceUnitCode unit =
            TInvoiceUnitCodeHelper::FromUnitWord(word, wasFound, TInvoiceUnitCode(fallback));
        QCOMPARE(wasFound, found);
        QCOMPARE(TXRechnungHelper::UnitCodeText(unit), code);
    }

    // Each unit has its own code; a line without a unit carries no unitCode.
    void unitCodes()
    {
        // The loop relies on the units being numbered without gaps from iuc_one to
        // iuc_kilowatt_hour. The set drops repeats, so 21 entries mean that no two units share a
        // code. A unit added within the range needs this number raised.
        QSet<QString> codes;
        for (int u = iuc_one; u <= iuc_kilowatt_hour; ++u)
            codes.insert(TXRechnungHelper::UnitCodeText(TInvoiceUnitCode(u)));
        QCOMPARE(codes.size(), 21);
        QVERIFY(!codes.contains(QString()));
        QVERIFY(TXRechnungHelper::UnitCodeText(iuc_None).isEmpty());

        const auto debug = debugMode(false);
        TBillMaster bill = recordR();
        // Three equal lines, of which the third keeps iuc_piece and so gives "PCE". The first
        // loses its unit and must lose the attribute, but not its quantity.
        bill.rows << bill.rows[0] << bill.rows[0];
        bill.rows[0].unitCode = iuc_None;
        bill.rows[1].unitCode = iuc_kilogram;
        const QByteArray doc = written(bill);
        QCOMPARE(at(doc, "cac:InvoiceLine/cbc:InvoicedQuantity", "unitCode"),
                 QStringList({"(none)", "KGM", "PCE"}));
        QCOMPARE(at(doc, "cac:InvoiceLine/cbc:InvoicedQuantity"), QStringList({"3", "3", "3"}));
    }

    void paymentMeansCodes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("back");
        QTest::newRow("cash") << "10" << int(ipmc_In_cash) << "10";
        QTest::newRow("credit") << "30" << int(ipmc_Credit) << "30";
        QTest::newRow("bank account") << "42" << int(ipmc_Payment_to_bank_account) << "42";
        QTest::newRow("bank card") << "48" << int(ipmc_Bank_card) << "48";
        QTest::newRow("not defined") << "1" << int(ipmc_Instrument_not_defined) << "1";
        // Whatever is not one of the known codes ends as not defined, so the way back gives "1"
        // and not the text put in. The blank in the next row is enough for that.
        QTest::newRow("other text") << "not defined" << int(ipmc_Instrument_not_defined) << "1";
        QTest::newRow("blank around") << " 10" << int(ipmc_Instrument_not_defined) << "1";
        QTest::newRow("empty") << "" << int(ipmc_Instrument_not_defined) << "1";
    }
    void paymentMeansCodes()
    {
        QFETCH(QString, text);
        QFETCH(int, code);
        QFETCH(QString, back);
        // Checks both directions: the text to the enum value, then that value back to the code.
        const TInvPaymentMeansCode means = Tzatca::InvoicePaymentMeansCodeFromStr(text);
        QCOMPARE(int(means), code);
        QCOMPARE(Tzatca::InvoicePaymentMeansCodeToStr(means), back);
    }

    // Point-of-sale return 15 keeps both documents under its label; writing again replaces
    // them whole and leaves no other file.
    void filesOfALabel()
    {
        const auto debug = debugMode(false);
        Tzatca z;
        z.billsa = recordR();
        z.billsa.Bill_ID = QStringLiteral("SPR15");
        // The returned bytes are not needed; the two calls put both files in place so that the
        // later ones have something to replace.
        written(z, false);
        written(z, true);
        const QString hashFile = homeFile(QStringLiteral("Invoices/Sent/Hash/Bill_SPR15.xml"));
        const QString qrFile = homeFile(QStringLiteral("Invoices/Sent/QR/Bill_SPR15.xml"));
        QCOMPARE(z.DestPath, qrFile);
        QVERIFY(QFileInfo(hashFile).isFile());
        // The builder creates this folder as well, under exactly this spelling, though neither
        // document goes there.
        QVERIFY(QDir(homeFile(QStringLiteral("Invoices/Recieved"))).exists());
        const QString firstHash = z.Trans_a.Inv_Hash;

        // A different item name, so the second pair of documents and their hash must differ from
        // the first.
        z.billsa.rows[0].ItemName = QStringLiteral("قطعة غيار");
        const QByteArray hashDoc = written(z, false);
        const QByteArray qrDoc = written(z, true);
        // Read again after the QR run, which shows that writing the QR document leaves the hash
        // document alone.
        QCOMPARE(test::readFile(hashFile), hashDoc);
        QCOMPARE(at(hashDoc, "cac:InvoiceLine/cac:Item/cbc:Name"), QStringList{"قطعة غيار"});
        QCOMPARE(test::readFile(qrFile), qrDoc);
        QVERIFY(z.Trans_a.Inv_Hash != firstHash);
        QCOMPARE(HashInvoiceFile(qrFile), z.Trans_a.Inv_Hash);
        for (const char *folder : {"Invoices/Sent/Hash", "Invoices/Sent/QR"}) {
            // Hidden files are listed too, so a temporary file left beside the document would be
            // noticed even with a leading dot.
            QCOMPARE(QDir(homeFile(QLatin1String(folder))).entryList(QDir::Files | QDir::Hidden),
                     QStringList{"Bill_SPR15.xml"});
        }
    }

    // A write that cannot happen raises the file error and sets nothing.
    void refusedWrites_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("obstacle");
        QTest::addColumn<QString>("message"); // @home stands for the home folder
        // The label becomes part of a file name, so anything that could lead out of the folder is
        // refused. The rows below show that a blank, an empty label and non-ASCII digits are
        // refused as well.
        const QString label = QStringLiteral("The invoice label \"%1\" may hold only letters "
                                             "and digits.");
        QTest::newRow("parent folder") << "../x"
                                       << "" << label.arg("../x");
        QTest::newRow("absolute") << "/tmp/x"
                                  << "" << label.arg("/tmp/x");
        QTest::newRow("blank") << "S 15"
                               << "" << label.arg("S 15");
        QTest::newRow("empty") << ""
                               << "" << label.arg("");
        QTest::newRow("Arabic digits") << "S١٥"
                                       << "" << label.arg("S١٥");
        QTest::newRow("read-only Invoices")
            << "S15"
            << "read-only"
            << "The folder @home/Invoices/Sent/Hash/ cannot be created.";
        // The name Sent is taken by a plain file, so no folder can be made below it.
        QTest::newRow("Sent is a file")
            << "S15"
            << "file"
            << "The folder @home/Invoices/Sent/Hash/ cannot be created.";
        // Here the folders are fine and the obstacle sits at the document's own path, so the
        // failure comes from saving and has another message.
        QTest::newRow("the document is a folder")
            << "S15"
            << "folder"
            << "The invoice document cannot be saved: @home/Invoices/Sent/Hash/Bill_S15.xml";
    }
    void refusedWrites()
    {
        QFETCH(QString, label);
        QFETCH(QString, obstacle);
        QFETCH(QString, message);
        const auto debug = debugMode(false);
        const QString invoices = homeFile(QStringLiteral("Invoices"));
        if (obstacle == u"read-only") {
            QVERIFY(QDir().mkpath(invoices));
            // Read and execute without write: the folder can be entered, but nothing can be
            // created in it.
            QVERIFY(
                QFile::setPermissions(invoices, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
            // Tries the obstacle out first. Root may write despite the permission bits, so the
            // refusal could not be brought about and the row is skipped.
            const bool writable = QDir(invoices).mkdir(QStringLiteral("probe"));
            if (writable) {
                QDir(invoices).rmdir(QStringLiteral("probe"));
                QSKIP("this user writes into read-only folders (root)");
            }
        } else if (obstacle == u"file") {
            QVERIFY(QDir().mkpath(invoices));
            QFile sent(invoices + QStringLiteral("/Sent"));
            QVERIFY(sent.open(QIODevice::WriteOnly));
        } else if (obstacle == u"folder") {
            // The inner "x" makes Bill_S15.xml a folder that is not empty, which a file cannot
            // replace.
            QVERIFY(QDir().mkpath(invoices + QStringLiteral("/Sent/Hash/Bill_S15.xml/x")));
        }
        // Gives the write permission back before cleanup, so that the home can be removed. In rows
        // where Invoices was never made the call just fails, and its answer is not used.
        const auto restore = qScopeGuard([&] {
            QFile::setPermissions(invoices, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                | QFileDevice::ExeOwner);
        });
        Tzatca z;
        z.billsa = recordR();
        // The empty row is passed on as a null string, the state of a field that was never set.
        z.billsa.Bill_ID = label.isEmpty() ? QString() : label;
        const QString raised = raisedFileError([&] { z.Generate_ubl_XMl(false); });
        // Compares the beginning only, so further text after the expected message is allowed.
        // replace() changes the local copy of the row's message.
        QVERIFY2(raised.startsWith(message.replace(QStringLiteral("@home"), m_home->path())),
                 qPrintable(raised));
        // The record must equal a newly made one, and the path must be empty: a caller can tell
        // from either that nothing was written.
        QCOMPARE(z.Trans_a, shared::TTrans_a());
        QVERIFY(z.DestPath.isEmpty());
        // A bad label is refused before any folder is created.
        if (obstacle.isEmpty())
            QVERIFY(!QFile::exists(invoices));
        // The QR document is refused alike, but for the hash document's own obstacle.
        if (obstacle != u"folder") {
            QVERIFY(raisedFileError([&] { z.Generate_ubl_XMl(true); }) != u"no error");
            QCOMPARE(z.Trans_a, shared::TTrans_a());
        }
    }

    // A hash that cannot be made fails after the hash document is saved, and sets no text.
    void hashUnavailable()
    {
        // Hands over the name of the slot below as text, so renaming that slot means changing it
        // here too. An empty answer means the child passed; anything else is shown as the failure.
        const QString failure =
            einvoicetest::failureWithoutSha256(m_home->path(), QStringLiteral("tst_UblInvoice"),
                                               QStringLiteral("hashUnavailableInChild"));
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
    void hashUnavailableInChild()
    {
        // As a private slot this also runs in the normal process, where SHA-256 is available and
        // the expected failure could not happen.
        if (!einvoicetest::isChildWithoutSha256())
            QSKIP("runs in the child process of hashUnavailable");
        const auto debug = debugMode(false);
        Tzatca z;
        z.billsa = recordR();
        QString raised = QStringLiteral("no error");
        // Catches the general exception type, since this failure concerns the hash and not a file.
        try {
            z.Generate_ubl_XMl(false);
        } catch (const n47::Exception &e) {
            raised = e.message();
        }
        QCOMPARE(raised, QStringLiteral("SHA256 hashing is not available!"));
        // Path and file are complete although the call failed, so the hash is made after the save.
        // Trans_a stays untouched: neither the text nor a hash is kept.
        QCOMPARE(z.DestPath, homeFile(QStringLiteral("Invoices/Sent/Hash/Bill_S15.xml")));
        QCOMPARE(test::readFile(z.DestPath), sourceFile(QStringLiteral("einvoice/Bill_S15.xml")));
        QCOMPARE(z.Trans_a, shared::TTrans_a());
    }

    void refusalInArabic()
    {
        // Must be a named variable: it puts the reading direction back at the end of the test, and
        // the other tests expect English messages.
        const test::ScopedGlobal rtl(n47::IsRightToLeft, n47::SetRightToLeft, true);
        Tzatca z;
        z.billsa = recordR();
        z.billsa.Bill_ID = QStringLiteral("../x");
        QCOMPARE(raisedFileError([&] { z.Generate_ubl_XMl(false); }),
                 QStringLiteral("رقم الفاتورة \"../x\" يجب أن يتكون من حروف وأرقام فقط."));
    }
};

} // namespace ublinvoice_test

// The full name is needed outside the namespace. The test class is defined in this source file and
// not in a header, so the moc output has to be included after it.
NV_TEST_GUILESS_MAIN(ublinvoice_test::tst_UblInvoice)
#include "tst_ublinvoice.moc"
