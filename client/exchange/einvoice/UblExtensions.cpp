// The signature extension block of the UBL document: the structure of an enveloped XAdES
// signature with fixed sample values. Nothing is signed; the block is written only while the
// debug option is on.
#include "client/exchange/einvoice/Tzatca.h"
#include "client/exchange/einvoice/UblXml.h"
#include "common/settings/SetupRecord.h"

namespace norvane::einvoice {

namespace {

// The trailing '#' matters: signedInfo() appends SignatureProperties to this text to form the Type
// of its second reference, while signature() binds the bare text to the ds prefix.
const QString DsigNs = QStringLiteral("http://www.w3.org/2000/09/xmldsig#");
const QString C14n11 = QStringLiteral("http://www.w3.org/2006/12/xml-c14n11");
const QString Sha256 = QStringLiteral("http://www.w3.org/2001/04/xmlenc#sha256");
const QString XPath = QStringLiteral("http://www.w3.org/TR/1999/REC-xpath-19991116");

// An element with an Algorithm attribute and no content.
void algorithm(QXmlStreamWriter &xml, const QString &name, const QString &uri)
{
    // The name is passed with its prefix as one string, so the writer looks up no namespace for
    // it. The ds prefix has to be bound by an enclosing element, which signature() does.
    xml.writeStartElement(name);
    xml.writeAttribute(QStringLiteral("Algorithm"), uri);
    // Writing even an empty text closes the start tag, so the element gets its own end tag instead
    // of being shortened to an empty-element tag.
    xml.writeCharacters(QString());
    xml.writeEndElement();
}

void xpathTransform(QXmlStreamWriter &xml, const QString &expression)
{
    xml.writeStartElement(QStringLiteral("ds:Transform"));
    xml.writeAttribute(QStringLiteral("Algorithm"), XPath);
    WriteTextElement(xml, QStringLiteral("ds:XPath"), expression);
    xml.writeEndElement();
}

// Writes two references: the first covers the invoice and carries the filters, the second points
// at the signed properties that qualifyingProperties() writes. The children follow the sequence
// XML Signature lays down: canonicalization method, signature method, references.
void signedInfo(QXmlStreamWriter &xml)
{
    xml.writeStartElement(QStringLiteral("ds:SignedInfo"));
    algorithm(xml, QStringLiteral("ds:CanonicalizationMethod"), C14n11);
    algorithm(xml, QStringLiteral("ds:SignatureMethod"),
              QStringLiteral("http://www.w3.org/2001/04/xmldsig-more#rsa-sha256"));

    xml.writeStartElement(QStringLiteral("ds:Reference"));
    xml.writeAttribute(QStringLiteral("Id"), QStringLiteral("invoiceSignedData"));
    xml.writeAttribute(QStringLiteral("URI"), QString());
    xml.writeStartElement(QStringLiteral("ds:Transforms"));
    // The three filters name the extension block, the cac:Signature element and the QR document
    // reference. Canonicalizer in WrittenCanonical.cpp leaves out the same three parts, so a
    // change on one side has to be matched on the other.
    xpathTransform(xml, QStringLiteral("not(//ancestor-or-self::ext:UBLExtensions)"));
    xpathTransform(xml, QStringLiteral("not(//ancestor-or-self::cac:Signature)"));
    xpathTransform(xml, QStringLiteral("not(//ancestor-or-self::cac:AdditionalDocumentReference["
                                       "cbc:ID='QR'])"));
    // Transforms apply in document order, so canonicalization stands last and works on what the
    // filters left.
    algorithm(xml, QStringLiteral("ds:Transform"), C14n11);
    xml.writeEndElement();
    algorithm(xml, QStringLiteral("ds:DigestMethod"), Sha256);
    WriteTextElement(xml, QStringLiteral("ds:DigestValue"), QString());
    xml.writeEndElement();

    xml.writeStartElement(QStringLiteral("ds:Reference"));
    xml.writeAttribute(QStringLiteral("Type"), DsigNs + QStringLiteral("SignatureProperties"));
    // A reference within the document: the part after '#' must equal the Id that
    // qualifyingProperties() gives xades:SignedProperties.
    xml.writeAttribute(QStringLiteral("URI"), QStringLiteral("#xadesSignedProperties"));
    xml.writeCharacters(QString());
    xml.writeEndElement();

    xml.writeEndElement();
}

// The xades prefix is bound in here but the ds prefix by the caller's ds:Signature, so this has to
// run while that element is open.
void qualifyingProperties(QXmlStreamWriter &xml)
{
    xml.writeStartElement(QStringLiteral("ds:Object"));
    xml.writeStartElement(QStringLiteral("xades:QualifyingProperties"));
    xml.writeAttribute(QStringLiteral("xmlns:xades"),
                       QStringLiteral("http://uri.etsi.org/01903/v1.3.2#"));
    // Repeats the Id that signature() writes on ds:Signature; the two texts must change together.
    xml.writeAttribute(QStringLiteral("Target"), QStringLiteral("signature"));
    xml.writeStartElement(QStringLiteral("xades:SignedProperties"));
    xml.writeAttribute(QStringLiteral("Id"), QStringLiteral("xadesSignedProperties"));
    xml.writeStartElement(QStringLiteral("xades:SignedSignatureProperties"));
    WriteTextElement(xml, QStringLiteral("xades:SigningTime"),
                     QStringLiteral("2021-02-25T12:57:51Z"));
    xml.writeStartElement(QStringLiteral("xades:SigningCertificate"));
    xml.writeStartElement(QStringLiteral("xades:Cert"));
    xml.writeStartElement(QStringLiteral("xades:CertDigest"));
    algorithm(xml, QStringLiteral("ds:DigestMethod"), Sha256);
    WriteTextElement(xml, QStringLiteral("ds:DigestValue"), QString());
    // writeEndElement() closes the innermost open element without naming it. This call ends
    // xades:CertDigest, so that xades:IssuerSerial becomes its sibling under xades:Cert; a missing
    // call would nest what follows one level too deep.
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("xades:IssuerSerial"));
    WriteTextElement(xml, QStringLiteral("ds:X509IssuerName"),
                     QStringLiteral("CN=CommonName,O=GAZT,L=Katowice,ST=Silesia,C=PL"));
    WriteTextElement(xml, QStringLiteral("ds:X509SerialNumber"), QString());
    xml.writeEndElement();
    xml.writeEndElement(); // xades:Cert
    xml.writeEndElement(); // xades:SigningCertificate
    xml.writeEndElement(); // xades:SignedSignatureProperties
    xml.writeEndElement(); // xades:SignedProperties
    xml.writeEndElement(); // xades:QualifyingProperties
    xml.writeEndElement(); // ds:Object
}

// SignatureValue is the one field taken from the bill; the rest of the block is fixed text. The
// children come in the order XML Signature requires: SignedInfo, SignatureValue, KeyInfo, Object.
void signature(QXmlStreamWriter &xml, const TBillMaster &bill)
{
    xml.writeStartElement(QStringLiteral("ds:Signature"));
    xml.writeAttribute(QStringLiteral("Id"), QStringLiteral("signature"));
    xml.writeAttribute(QStringLiteral("xmlns:ds"), DsigNs);
    signedInfo(xml);
    WriteTextElement(xml, QStringLiteral("ds:SignatureValue"), bill.SignatureValue);
    xml.writeStartElement(QStringLiteral("ds:KeyInfo"));
    xml.writeStartElement(QStringLiteral("ds:X509Data"));
    WriteTextElement(xml, QStringLiteral("ds:X509Certificate"), QString());
    xml.writeEndElement();
    xml.writeEndElement();
    qualifyingProperties(xml);
    xml.writeEndElement();
}

} // namespace

// UblDocument() calls this right after the root's namespace attributes and before invoiceBody().
// The ext, cac and cbc prefixes used here are bound by that root. Every element opened here is
// closed again, so the writer stands directly inside ubl:Invoice on return, just as when nothing
// is written.
void Tzatca::Generate_UBLExtensions(QXmlStreamWriter &xml) const
{
    if (!shared::SetupData().UseNewQRXMLDebugMode)
        return;
    xml.writeStartElement(QStringLiteral("ext:UBLExtensions"));
    xml.writeStartElement(QStringLiteral("ext:UBLExtension"));
    WriteTextElement(xml, QStringLiteral("ext:ExtensionURI"),
                     QStringLiteral("urn:oasis:names:specification:ubl:dsig:enveloped:xades"));

    xml.writeStartElement(QStringLiteral("ext:ExtensionContent"));
    xml.writeStartElement(QStringLiteral("sig:UBLDocumentSignatures"));
    // These prefixes are bound below the root. WrittenCanonicalXml accepts that only inside a part
    // it leaves out, and this block is one.
    xml.writeAttribute(
        QStringLiteral("xmlns:sac"),
        QStringLiteral(
            "urn:oasis:names:specification:ubl:schema:xsd:SignatureAggregateComponents-2"));
    xml.writeAttribute(
        QStringLiteral("xmlns:sbc"),
        QStringLiteral("urn:oasis:names:specification:ubl:schema:xsd:SignatureBasicComponents-2"));
    xml.writeAttribute(
        QStringLiteral("xmlns:sig"),
        QStringLiteral(
            "urn:oasis:names:specification:ubl:schema:xsd:CommonSignatureComponents-2"));
    xml.writeStartElement(QStringLiteral("sac:SignatureInformation"));
    WriteTextElement(xml, QStringLiteral("cbc:ID"),
                     QStringLiteral("urn:oasis:names:specification:ubl:signature:1"));
    WriteTextElement(xml, QStringLiteral("sbc:ReferencedSignatureID"),
                     QStringLiteral("urn:oasis:names:specification:ubl:signature:Invoice"));
    signature(xml, billsa);
    xml.writeEndElement(); // sac:SignatureInformation
    xml.writeEndElement(); // sig:UBLDocumentSignatures
    xml.writeEndElement(); // ext:ExtensionContent

    xml.writeStartElement(QStringLiteral("cac:PartyIdentification"));
    WriteTextElement(xml, QStringLiteral("cbc:ID"), OwnInvoiceReference(billsa));
    xml.writeEndElement();

    xml.writeEndElement(); // ext:UBLExtension
    xml.writeEndElement(); // ext:UBLExtensions
}

} // namespace norvane::einvoice
