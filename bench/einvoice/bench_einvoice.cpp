// The e-invoice of a 100-line invoice whose record is loaded: its two UBL documents, the invoice
// hash (canonical form, SHA-256) and the QR payload, against the same two documents written by a
// bare QXmlStreamWriter plus one SHA-256 of the first with OpenSSL. The bare side writes the very
// same bytes (the bench checks it): the same elements, attributes, texts and indentation. Both
// sides run alternately for several rounds (NORVANE_BENCH_ROUNDS, 9 by default) after one pass
// that loads what both load once per program; prints the median and best of each, their ratio
// (the aim: at most 2), and where our time goes.
#include "client/exchange/einvoice/InvoiceHash.h"
#include "client/exchange/einvoice/QrPayload.h"
#include "client/exchange/einvoice/Tzatca.h"
#include "common/settings/SetupRecord.h"
#include "library/components/dates/IntDates.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <openssl/sha.h>
#include <vector>

using namespace norvane;
using namespace norvane::einvoice;

namespace {

// The amounts in loadRecord() and request() are written out for 100 lines; another count needs new
// totals in both.
constexpr int Lines = 100;

// Fills the one record that both sides write out. The seller's data goes into the shared setup
// record first, and GetCompanyData and GetPervouisInvoice run after it. Nothing here assigns
// b.Compparty or b.PIH directly, though the bare writer reads both.
void loadRecord(Tzatca &z)
{
    shared::TAppSetupDataRec &s = shared::SetupData();
    s.VatNumber = QStringLiteral("300000000000003");
    s.RegistrationName = QStringLiteral("Norvane Trading Co");
    s.street_Name = QStringLiteral("King Fahd Road");
    s.Build_No = QStringLiteral("1234");
    s.Aditional_No = QStringLiteral("5678");
    s.CitySubdivisionName = QStringLiteral("Al Olaya");
    s.City = QStringLiteral("Riyadh");
    s.Postal_code = QStringLiteral("12214");
    s.District = QStringLiteral("Al Olaya");
    s.Country = QStringLiteral("SA");
    z.GetCompanyData();
    z.GetPervouisInvoice();

    TBillMaster &b = z.billsa;
    // The UUID is made once per run, so both sides and all rounds carry the same one and their
    // bytes can be compared.
    b.UUID = Tzatca::GenUUID();
    b.Bill_ID = QStringLiteral("S15");
    // Integer dates are year, month, day in one number: 20240310 is 10 March 2024. The bare writer
    // has this date and the issue date as fixed texts, so a change here must be repeated there.
    b.Bill_Date = 20240310;
    b.ActualDeliveryDate = 20240310;
    b.IssueDate = QDateTime(QDate(2024, 3, 14), QTime(14, 35));
    b.IssueTime = QStringLiteral("14:35:00");
    b.DocumentCurrencyCode = b.TaxCurrencyCode = QStringLiteral("SAR");
    b.InvoiceTypeCode = QStringLiteral("388");
    b.InvoiceTypeCodeSubtype = QStringLiteral("0100000");
    b.intype = ivC_Tax_Invoice;
    b.PaymentMeansCode = ipmc_In_cash;
    // The buyer's plot, subdivision and country subentity are not set here, yet the bare side
    // still writes their elements from whatever the fields hold.
    TPartyIdentification &c = b.CustParty;
    c.schemeID = QStringLiteral("CRN");
    c.schemeValue = c.CompanyID = QStringLiteral("311111111100003");
    c.RegistrationName = QStringLiteral("شركة العميل");
    c.StreetName = QStringLiteral("Olaya Street");
    c.BuildingNumber = QStringLiteral("42");
    c.CityName = QStringLiteral("Riyadh");
    c.PostalZone = QStringLiteral("11564");
    c.IdentificationCode = QStringLiteral("SA");
    c.TaxScheme = QStringLiteral("VAT");
    for (int i = 1; i <= Lines; ++i) {
        TBillDetails row;
        row.Row_ID = i;
        row.Item_ID = QStringLiteral("AB-") + QString::number(i);
        row.unitCode = iuc_piece;
        // Each line is 3 x 10 = 30, with 15 percent tax of 4.5, which gives 34.5 with tax.
        row.InvoicedQuantity = Currency::fromUnits(3);
        row.Price = Currency::fromUnits(10);
        row.LineExtensionAmount = Currency::fromUnits(30);
        row.TaxAmount = Currency::fromString(u"4.5");
        row.RoundingAmount = Currency::fromString(u"34.5");
        row.Percent = Currency::fromUnits(15);
        // The ampersand makes both writers escape text, and the Arabic letters make them encode
        // characters beyond ASCII.
        row.ItemName = QStringLiteral("صنف رقم ") + QString::number(i) + QStringLiteral(" & Co");
        b.rows.append(row);
    }
    // The totals are the line values times 100: 30 x 100 = 3000 taxable and 4.5 x 100 = 450 tax.
    // They are set by hand, not summed from the rows.
    b.TaxAmount = Currency::fromUnits(450);
    b.TaxPercent = Currency::fromUnits(15);
    b.TaxableAmount = Currency::fromUnits(3000);
    b.LineCountNumeric = Lines;
}

// The QR input repeats the seller, date and totals of loadRecord(): 3000 + 450 = 3450, and 1435
// stands for 14:35. Hash is left out, because ours() can fill it only after the first document
// exists.
shared::TQrReq request()
{
    shared::TQrReq req;
    req.firmName = QStringLiteral("Norvane Trading Co");
    req.VatNo = QStringLiteral("300000000000003");
    req.BillDate = 20240310;
    req.TransTime = 1435;
    req.BillAmoun = Currency::fromUnits(3450);
    req.Taxamount = Currency::fromUnits(450);
    return req;
}

// Milliseconds spent in the three stages of ours(); together they make up its return value.
struct Parts {
    double hashDocument = 0, hash = 0, qrDocument = 0;
};

// Our path: both documents, the hash of the first and the payload carried by the second.
double ours(Tzatca &z, QByteArray &hashDocument, QByteArray &qrDocument, Parts &parts)
{
    // Built before the timer starts, so the request itself costs no measured time, apart from its
    // hash.
    shared::TQrReq req = request();
    QElapsedTimer t;
    t.start();
    // The order is fixed by the data: the document without the QR gives the hash, the hash goes
    // into the payload, and the payload goes into the second document.
    hashDocument = z.UblDocument(false);
    const qint64 a = t.nsecsElapsed();
    req.Hash = HashInvoiceXml(hashDocument);
    const qint64 h = t.nsecsElapsed();
    // The payload stays in the record after the call. bare() reads it from there, so ours() has to
    // run first.
    z.billsa.QR = EncodeQrPayload(req);
    qrDocument = z.UblDocument(true);
    const qint64 all = t.nsecsElapsed();
    // The marks are nanoseconds since the start, so each stage is a difference. With a = 1200000,
    // h = 1500000 and all = 2900000 the parts are 1.2, 0.3 and 1.4 ms, and the function returns
    // 2.9.
    parts = {a / 1e6, (h - a) / 1e6, (all - h) / 1e6};
    return all / 1e6;
}

// The bare side, element by element as the document stands.
class Bare
{
public:
    // The writer keeps the pointer, so the buffer must outlive this object. The indent of 4 has to
    // equal that of our documents, or the byte comparison in main fails.
    explicit Bare(QByteArray *out) : x(out)
    {
        x.setAutoFormatting(true);
        x.setAutoFormattingIndent(4);
    }

    // Writes the whole document in one pass. The qr flag changes a single element, the one that
    // holds the QR payload; the rest is the same in both documents. Every s() needs its e(),
    // because the writer closes whichever element was opened last.
    void write(const TBillMaster &b, bool qr)
    {
        // The second argument puts standalone="yes" into the XML declaration.
        x.writeStartDocument(QStringLiteral("1.0"), true);
        x.writeStartElement(QStringLiteral("ubl:Invoice"));
        // The prefixes are simply part of the element names passed below, so the namespaces are
        // declared by hand as ordinary attributes.
        x.writeAttribute(QStringLiteral("xmlns:ubl"),
                         QStringLiteral("urn:oasis:names:specification:ubl:schema:xsd:Invoice-2"));
        x.writeAttribute(QStringLiteral("xmlns:cac"),
                         QStringLiteral("urn:oasis:names:specification:ubl:schema:xsd:"
                                        "CommonAggregateComponents-2"));
        x.writeAttribute(QStringLiteral("xmlns:cbc"),
                         QStringLiteral("urn:oasis:names:specification:ubl:schema:xsd:"
                                        "CommonBasicComponents-2"));
        x.writeAttribute(QStringLiteral("xmlns:ext"),
                         QStringLiteral("urn:oasis:names:specification:ubl:schema:xsd:"
                                        "CommonExtensionComponents-2"));
        t("cbc:ProfileID", QStringLiteral("reporting:1.0"));
        t("cbc:ID", b.Bill_ID);
        t("cbc:UUID", b.UUID);
        t("cbc:IssueDate", QStringLiteral("2024-03-14"));
        t("cbc:IssueTime", b.IssueTime);
        t("cbc:InvoiceTypeCode", "name", b.InvoiceTypeCodeSubtype, b.InvoiceTypeCode);
        t("cbc:DocumentCurrencyCode", b.DocumentCurrencyCode);
        t("cbc:TaxCurrencyCode", b.TaxCurrencyCode);
        t("cbc:LineCountNumeric", QString::number(b.LineCountNumeric));
        s("cac:AdditionalDocumentReference");
        t("cbc:ID", QStringLiteral("ICV"));
        // A fixed text, not read from the record. If our document carries another value here, main
        // reports different bytes.
        t("cbc:UUID", QStringLiteral("46531"));
        e();
        s("cac:AdditionalDocumentReference");
        t("cbc:ID", QStringLiteral("PIH"));
        s("cac:Attachment");
        t("cbc:EmbeddedDocumentBinaryObject", "mimeCode", QStringLiteral("text/plain"), b.PIH);
        e();
        e();
        s("cac:AdditionalDocumentReference");
        t("cbc:ID", QStringLiteral("QR"));
        s("cac:Attachment");
        // Without the QR the element has no mimeCode attribute and an empty text.
        if (qr)
            t("cbc:EmbeddedDocumentBinaryObject", "mimeCode", QStringLiteral("text/plain"), b.QR);
        else
            t("cbc:EmbeddedDocumentBinaryObject", QString());
        e();
        e();
        s("cac:Signature");
        t("cbc:ID", QStringLiteral("urn:oasis:names:specification:ubl:signature:Invoice"));
        t("cbc:SignatureMethod",
          QStringLiteral("urn:oasis:names:specification:ubl:dsig:enveloped:xades"));
        e();
        party("cac:AccountingSupplierParty", b.Compparty);
        party("cac:AccountingCustomerParty", b.CustParty);
        s("cac:Delivery");
        t("cbc:ActualDeliveryDate", QStringLiteral("2024-03-10"));
        e();
        s("cac:PaymentMeans");
        // This code and the unit code PCE further down are fixed texts standing for the payment
        // and unit enum values that loadRecord() sets.
        t("cbc:PaymentMeansCode", QStringLiteral("10"));
        e();
        s("cac:TaxTotal");
        amount("cbc:TaxAmount", b.TaxAmount);
        s("cac:TaxSubtotal");
        amount("cbc:TaxableAmount", b.TaxableAmount);
        amount("cbc:TaxAmount", b.TaxAmount);
        s("cac:TaxCategory");
        t("cbc:ID", QStringLiteral("S"));
        t("cbc:Percent", b.TaxPercent.toString());
        vat();
        e();
        e();
        e();
        // The tax total appears twice: first with its breakdown by category, then as the bare
        // amount.
        s("cac:TaxTotal");
        amount("cbc:TaxAmount", b.TaxAmount);
        e();
        s("cac:LegalMonetaryTotal");
        amount("cbc:LineExtensionAmount", b.TaxableAmount);
        amount("cbc:TaxExclusiveAmount", b.TaxableAmount);
        // The amount with tax is worked out here, 3000 + 450 = 3450, and the payable amount is the
        // same because the allowance between them is zero.
        amount("cbc:TaxInclusiveAmount", b.TaxableAmount + b.TaxAmount);
        amount("cbc:AllowanceTotalAmount", Currency());
        amount("cbc:PayableAmount", b.TaxableAmount + b.TaxAmount);
        e();
        // One block per row, in the order of the list. This loop makes up most of the document.
        for (const TBillDetails &row : b.rows) {
            s("cac:InvoiceLine");
            t("cbc:ID", QString::number(row.Row_ID));
            t("cbc:InvoicedQuantity", "unitCode", QStringLiteral("PCE"),
              row.InvoicedQuantity.toString());
            amount("cbc:LineExtensionAmount", row.LineExtensionAmount);
            s("cac:TaxTotal");
            amount("cbc:TaxAmount", row.TaxAmount);
            amount("cbc:RoundingAmount", row.RoundingAmount);
            e();
            s("cac:Item");
            t("cbc:Name", row.ItemName);
            s("cac:ClassifiedTaxCategory");
            t("cbc:ID", QStringLiteral("S"));
            t("cbc:Percent", row.Percent.toString());
            vat();
            e();
            e();
            s("cac:Price");
            t("cbc:Name", row.ItemName);
            amount("cbc:PriceAmount", row.Price);
            e();
            e();
        }
        e();
        x.writeEndDocument();
    }

private:
    // The short helpers take plain literals, which are read as Latin-1, so element names must stay
    // within ASCII.
    void s(const char *name) { x.writeStartElement(QLatin1String(name)); }
    void e() { x.writeEndElement(); }
    // Writing characters closes the start tag even when the text is empty, so an empty value gives
    // an opening and a closing tag, not a self-closed one. That matters for the byte comparison.
    void t(const char *name, const QString &value)
    {
        x.writeStartElement(QLatin1String(name));
        x.writeCharacters(value);
        x.writeEndElement();
    }
    void t(const char *name, const char *attribute, const QString &attributeValue,
           const QString &value)
    {
        x.writeStartElement(QLatin1String(name));
        x.writeAttribute(QLatin1String(attribute), attributeValue);
        x.writeCharacters(value);
        x.writeEndElement();
    }
    // The currency is fixed and does not follow DocumentCurrencyCode; loadRecord() puts the same
    // code there.
    void amount(const char *name, Currency value)
    {
        t(name, "currencyID", QStringLiteral("SAR"), value.toString());
    }
    void vat()
    {
        s("cac:TaxScheme");
        t("cbc:ID", QStringLiteral("VAT"));
        e();
    }
    // Seller and buyer share this layout. CompanyID is written twice, under the tax scheme and
    // under the legal entity. The last two e() calls close cac:Party and the element named by the
    // caller.
    void party(const char *name, const TPartyIdentification &p)
    {
        s(name);
        s("cac:Party");
        s("cac:PartyIdentification");
        t("cbc:ID", "schemeID", p.schemeID, p.schemeValue);
        e();
        s("cac:PostalAddress");
        t("cbc:StreetName", p.StreetName);
        t("cbc:BuildingNumber", p.BuildingNumber);
        t("cbc:PlotIdentification", p.PlotIdentification);
        t("cbc:CitySubdivisionName", p.CitySubdivisionName);
        t("cbc:CityName", p.CityName);
        t("cbc:PostalZone", p.PostalZone);
        t("cbc:CountrySubentity", p.CountrySubentity);
        s("cac:Country");
        t("cbc:IdentificationCode", p.IdentificationCode);
        e();
        e();
        s("cac:PartyTaxScheme");
        t("cbc:CompanyID", p.CompanyID);
        s("cac:TaxScheme");
        t("cbc:ID", p.TaxScheme);
        e();
        e();
        s("cac:PartyLegalEntity");
        t("cbc:RegistrationName", p.RegistrationName);
        t("cbc:CompanyID", p.CompanyID);
        e();
        e();
        e();
    }

    QXmlStreamWriter x;
};

// The bare path: the two documents and one SHA-256 of the first.
double bare(const Tzatca &z, QByteArray &hashDocument, QByteArray &qrDocument)
{
    QElapsedTimer t;
    t.start();
    hashDocument.clear();
    // The temporary writer is gone at the end of this statement, before the hash reads the buffer.
    Bare(&hashDocument).write(z.billsa, false);
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char *>(hashDocument.constData()),
           size_t(hashDocument.size()), digest);
    qrDocument.clear();
    Bare(&qrDocument).write(z.billsa, true);
    return (t.nsecsElapsed() + (digest[0] & 0)) / 1e6; // the digest is used
}

// Takes a copy, so sorting leaves the caller's order alone. For an even count it returns the upper
// of the two middle values: 1, 2, 3, 4 gives 3. The list must not be empty, which main ensures by
// running at least one round.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Set before z is created and loaded, so all its work runs with the flag on.
    shared::SetupData().UseNewQRXML = true;
    Tzatca z;
    loadRecord(z);
    QByteArray ourHash, ourQr, bareHash, bareQr;
    Parts parts;
    // A first pass of each side loads what both load once per program (texts, libraries).
    ours(z, ourHash, ourQr, parts);
    bare(z, bareHash, bareQr);
    // Compares the documents of the untimed first pass, so the check costs no measured time.
    const bool same = ourHash == bareHash && ourQr == bareQr;
    const char *rounds = std::getenv("NORVANE_BENCH_ROUNDS");
    // An unset variable gives 9 rounds. Text that is not a number reads as 0 and is raised to 1,
    // as are negative values.
    const int n = std::max(1, rounds ? std::atoi(rounds) : 9);
    std::vector<double> o, r, hd, hh, qd;
    // Alternating the sides inside each round spreads a slow spell of the machine over both.
    for (int i = 0; i < n; ++i) {
        o.push_back(ours(z, ourHash, ourQr, parts));
        hd.push_back(parts.hashDocument);
        hh.push_back(parts.hash);
        qd.push_back(parts.qrDocument);
        r.push_back(bare(z, bareHash, bareQr));
    }
    std::printf("e-invoice of %d lines, %d rounds: ours median %.3f ms best %.3f ms (%lld + %lld"
                " bytes), bare writer + SHA-256 median %.3f ms best %.3f ms (%s), ratio of"
                " medians %.2f, of bests %.2f (target at most 2)\n",
                Lines, n, median(o), *std::min_element(o.begin(), o.end()),
                qlonglong(ourHash.size()), qlonglong(ourQr.size()), median(r),
                *std::min_element(r.begin(), r.end()), same ? "the same bytes" : "DIFFERENT BYTES",
                median(o) / median(r),
                *std::min_element(o.begin(), o.end()) / *std::min_element(r.begin(), r.end()));
    std::printf("    ours (medians): hash document %.3f ms, invoice hash %.3f ms, payload and QR"
                " document %.3f ms\n",
                median(hd), median(hh), median(qd));
    // The exit code reflects the byte comparison; a ratio above the target does not fail the run.
    return same ? 0 : 1;
}
