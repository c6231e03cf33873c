// The UBL 2.1 invoice document of a bill record, element by element.
#include "client/exchange/einvoice/EInvoiceTexts.h"
#include "client/exchange/einvoice/InvoiceAmount.h"
#include "client/exchange/einvoice/Tzatca.h"
#include "client/exchange/einvoice/UblXml.h"
#include "library/components/core/Exceptions.h"
#include "library/components/dates/IntDates.h"

#include <QBuffer>

namespace norvane::einvoice {

namespace {

const QString Riyal = QStringLiteral("SAR");

void text(QXmlStreamWriter &xml, const QString &name, const QString &value)
{
    WriteTextElement(xml, name, value);
}

// The arguments run element, attribute, attribute value, text; they share one type, so swapped
// ones still compile. Both values pass through XmlSafeText because they can come from stored
// fields.
void text(QXmlStreamWriter &xml, const QString &name, const QString &attribute,
          const QString &attributeValue, const QString &value)
{
    xml.writeStartElement(name);
    xml.writeAttribute(attribute, XmlSafeText(attributeValue));
    xml.writeCharacters(XmlSafeText(value));
    xml.writeEndElement();
}

// The money figures of the document go through here, so they share one number format and one
// currency code.
void amount(QXmlStreamWriter &xml, const QString &name, Currency value)
{
    text(xml, name, QStringLiteral("currencyID"), Riyal, InvoiceAmountText(value));
}

// The counter value each kind carries.
QString icv(TInvoiceTypeCode type)
{
    // Simplified kinds are tested first and share one value; the choice after it then only tells
    // ivC_Tax_Invoice from the remaining kinds.
    if (IsSimplifiedInvoice(type))
        return QStringLiteral("70");
    return type == ivC_Tax_Invoice ? QStringLiteral("46531") : QStringLiteral("28");
}

// Supplier and customer have the same shape and differ only in the wrapper name and the record
// passed in. No field is tested, so an empty one still produces its element. CompanyID is written
// twice, under PartyTaxScheme and under PartyLegalEntity.
void party(QXmlStreamWriter &xml, const QString &name, const TPartyIdentification &p)
{
    xml.writeStartElement(name);
    xml.writeStartElement(QStringLiteral("cac:Party"));

    xml.writeStartElement(QStringLiteral("cac:PartyIdentification"));
    text(xml, QStringLiteral("cbc:ID"), QStringLiteral("schemeID"), p.schemeID, p.schemeValue);
    xml.writeEndElement();

    xml.writeStartElement(QStringLiteral("cac:PostalAddress"));
    text(xml, QStringLiteral("cbc:StreetName"), p.StreetName);
    text(xml, QStringLiteral("cbc:BuildingNumber"), p.BuildingNumber);
    text(xml, QStringLiteral("cbc:PlotIdentification"), p.PlotIdentification);
    text(xml, QStringLiteral("cbc:CitySubdivisionName"), p.CitySubdivisionName);
    text(xml, QStringLiteral("cbc:CityName"), p.CityName);
    text(xml, QStringLiteral("cbc:PostalZone"), p.PostalZone);
    text(xml, QStringLiteral("cbc:CountrySubentity"), p.CountrySubentity);
    xml.writeStartElement(QStringLiteral("cac:Country"));
    text(xml, QStringLiteral("cbc:IdentificationCode"), p.IdentificationCode);
    xml.writeEndElement();
    xml.writeEndElement();

    xml.writeStartElement(QStringLiteral("cac:PartyTaxScheme"));
    text(xml, QStringLiteral("cbc:CompanyID"), p.CompanyID);
    xml.writeStartElement(QStringLiteral("cac:TaxScheme"));
    text(xml, QStringLiteral("cbc:ID"), p.TaxScheme);
    xml.writeEndElement();
    xml.writeEndElement();

    xml.writeStartElement(QStringLiteral("cac:PartyLegalEntity"));
    text(xml, QStringLiteral("cbc:RegistrationName"), p.RegistrationName);
    text(xml, QStringLiteral("cbc:CompanyID"), p.CompanyID);
    xml.writeEndElement();

    xml.writeEndElement();
    xml.writeEndElement();
}

// Shared by the bill's tax category and the category of each line. It is called last inside
// either, since UBL puts TaxScheme after the ID, percent and exemption elements.
void vatScheme(QXmlStreamWriter &xml)
{
    xml.writeStartElement(QStringLiteral("cac:TaxScheme"));
    text(xml, QStringLiteral("cbc:ID"), QStringLiteral("VAT"));
    xml.writeEndElement();
}

// A simplified document without VAT is zero-rated with its exemption reason; every other
// document is standard-rated at its VAT percent.
void taxCategory(QXmlStreamWriter &xml, const TBillMaster &bill)
{
    xml.writeStartElement(QStringLiteral("cac:TaxCategory"));
    // Compares with exactly zero. A simplified bill with TaxAmount 0 takes this branch and its
    // TaxPercent is not read; with TaxAmount 0.01 it is written as S with the bill's percent.
    if (IsSimplifiedInvoice(bill.intype) && bill.TaxAmount == Currency()) {
        text(xml, QStringLiteral("cbc:ID"), QStringLiteral("Z"));
        text(xml, QStringLiteral("cbc:Percent"), QStringLiteral("0"));
        text(xml, QStringLiteral("cbc:TaxExemptionReasonCode"), QStringLiteral("VATEX-SA-HEA"));
        text(xml, QStringLiteral("cbc:TaxExemptionReason"),
             QStringLiteral("Private healthcare to citizen"));
    } else {
        text(xml, QStringLiteral("cbc:ID"), QStringLiteral("S"));
        text(xml, QStringLiteral("cbc:Percent"), bill.TaxPercent.toString());
    }
    vatScheme(xml);
    xml.writeEndElement();
}

// Writes cac:TaxTotal twice. The first carries a single subtotal, so the whole bill falls under
// the one category that taxCategory() picks; the second holds just the tax amount.
void taxTotals(QXmlStreamWriter &xml, const TBillMaster &bill)
{
    xml.writeStartElement(QStringLiteral("cac:TaxTotal"));
    amount(xml, QStringLiteral("cbc:TaxAmount"), bill.TaxAmount);
    xml.writeStartElement(QStringLiteral("cac:TaxSubtotal"));
    amount(xml, QStringLiteral("cbc:TaxableAmount"), bill.TaxableAmount);
    amount(xml, QStringLiteral("cbc:TaxAmount"), bill.TaxAmount);
    taxCategory(xml, bill);
    xml.writeEndElement();
    xml.writeEndElement();

    xml.writeStartElement(QStringLiteral("cac:TaxTotal"));
    amount(xml, QStringLiteral("cbc:TaxAmount"), bill.TaxAmount);
    xml.writeEndElement();
}

// Nothing is summed from the rows: the figures derive from two stored amounts. TaxableAmount 200
// and TaxAmount 30 give 200 for the line extension and tax-exclusive amounts, and 230 for the
// tax-inclusive and payable ones.
void monetaryTotal(QXmlStreamWriter &xml, const TBillMaster &bill)
{
    const Currency total = bill.TaxableAmount + bill.TaxAmount;
    xml.writeStartElement(QStringLiteral("cac:LegalMonetaryTotal"));
    amount(xml, QStringLiteral("cbc:LineExtensionAmount"), bill.TaxableAmount);
    amount(xml, QStringLiteral("cbc:TaxExclusiveAmount"), bill.TaxableAmount);
    amount(xml, QStringLiteral("cbc:TaxInclusiveAmount"), total);
    amount(xml, QStringLiteral("cbc:AllowanceTotalAmount"), Currency());
    amount(xml, QStringLiteral("cbc:PayableAmount"), total);
    xml.writeEndElement();
}

void invoiceLine(QXmlStreamWriter &xml, const TBillDetails &row)
{
    xml.writeStartElement(QStringLiteral("cac:InvoiceLine"));
    text(xml, QStringLiteral("cbc:ID"), QString::number(row.Row_ID));
    xml.writeStartElement(QStringLiteral("cbc:InvoicedQuantity"));
    // iuc_None has an empty code text, so the attribute is left out rather than written empty.
    // This optional attribute is why the element is not written through text().
    if (row.unitCode != iuc_None)
        xml.writeAttribute(QStringLiteral("unitCode"),
                           TXRechnungHelper::UnitCodeText(row.unitCode));
    xml.writeCharacters(row.InvoicedQuantity.toString());
    xml.writeEndElement();
    amount(xml, QStringLiteral("cbc:LineExtensionAmount"), row.LineExtensionAmount);

    xml.writeStartElement(QStringLiteral("cac:TaxTotal"));
    amount(xml, QStringLiteral("cbc:TaxAmount"), row.TaxAmount);
    amount(xml, QStringLiteral("cbc:RoundingAmount"), row.RoundingAmount);
    xml.writeEndElement();

    xml.writeStartElement(QStringLiteral("cac:Item"));
    text(xml, QStringLiteral("cbc:Name"), row.ItemName);
    xml.writeStartElement(QStringLiteral("cac:ClassifiedTaxCategory"));
    text(xml, QStringLiteral("cbc:ID"), QStringLiteral("S"));
    text(xml, QStringLiteral("cbc:Percent"), row.Percent.toString());
    vatScheme(xml);
    xml.writeEndElement();
    xml.writeEndElement();

    xml.writeStartElement(QStringLiteral("cac:Price"));
    text(xml, QStringLiteral("cbc:Name"), row.ItemName);
    amount(xml, QStringLiteral("cbc:PriceAmount"), row.Price);
    xml.writeEndElement();

    xml.writeEndElement();
}

void documentReference(QXmlStreamWriter &xml, const QString &id, const QString &uuid)
{
    xml.writeStartElement(QStringLiteral("cac:AdditionalDocumentReference"));
    text(xml, QStringLiteral("cbc:ID"), id);
    text(xml, QStringLiteral("cbc:UUID"), uuid);
    xml.writeEndElement();
}

// A reference with an attached text; the mime code is written only with the text.
void attachment(QXmlStreamWriter &xml, const QString &id, const QString &value, bool withText)
{
    xml.writeStartElement(QStringLiteral("cac:AdditionalDocumentReference"));
    text(xml, QStringLiteral("cbc:ID"), id);
    xml.writeStartElement(QStringLiteral("cac:Attachment"));
    // Without the text the embedded object stays in the document as an element with neither
    // attribute nor content.
    if (withText)
        text(xml, QStringLiteral("cbc:EmbeddedDocumentBinaryObject"), QStringLiteral("mimeCode"),
             QStringLiteral("text/plain"), value);
    else
        text(xml, QStringLiteral("cbc:EmbeddedDocumentBinaryObject"), QString());
    xml.writeEndElement();
    xml.writeEndElement();
}

// The children after the extension block.
void invoiceBody(QXmlStreamWriter &xml, const TBillMaster &bill, bool withbarcode)
{
    // The calls below fix the order of the children. UBL defines them as a sequence, so a new
    // element has to go in at its schema position and not simply at the end.
    text(xml, QStringLiteral("cbc:ProfileID"), QStringLiteral("reporting:1.0"));
    text(xml, QStringLiteral("cbc:ID"), bill.Bill_ID);
    text(xml, QStringLiteral("cbc:UUID"), bill.UUID);
    // The date part alone; the time is a separate stored text. A null date leaves the element
    // empty, as UblDateText gives no text for it.
    text(xml, QStringLiteral("cbc:IssueDate"), UblDateText(bill.IssueDate.date()));
    text(xml, QStringLiteral("cbc:IssueTime"), bill.IssueTime);
    text(xml, QStringLiteral("cbc:InvoiceTypeCode"), QStringLiteral("name"),
         bill.InvoiceTypeCodeSubtype, bill.InvoiceTypeCode);
    text(xml, QStringLiteral("cbc:DocumentCurrencyCode"), bill.DocumentCurrencyCode);
    text(xml, QStringLiteral("cbc:TaxCurrencyCode"), bill.TaxCurrencyCode);
    if (bill.intype != ivC_Tax_Invoice) {
        xml.writeStartElement(QStringLiteral("cac:BillingReference"));
        xml.writeStartElement(QStringLiteral("cac:InvoiceDocumentReference"));
        xml.writeStartElement(QStringLiteral("cac:PartyIdentification"));
        text(xml, QStringLiteral("cbc:ID"), OwnInvoiceReference(bill));
        xml.writeEndElement();
        xml.writeEndElement();
        xml.writeEndElement();
    } else {
        text(xml, QStringLiteral("cbc:LineCountNumeric"), QString::number(bill.LineCountNumeric));
    }
    documentReference(xml, QStringLiteral("ICV"), icv(bill.intype));
    attachment(xml, QStringLiteral("PIH"), bill.PIH, true);
    // withbarcode decides just the content: the QR reference itself is written either way.
    // WrittenCanonicalXml leaves this whole reference out, so the flag does not alter its result.
    attachment(xml, QStringLiteral("QR"), bill.QR, withbarcode);

    xml.writeStartElement(QStringLiteral("cac:Signature"));
    // The same text stands in sbc:ReferencedSignatureID of the extension block, which ties the two
    // together. The method below likewise repeats that block's ExtensionURI.
    text(xml, QStringLiteral("cbc:ID"),
         QStringLiteral("urn:oasis:names:specification:ubl:signature:Invoice"));
    text(xml, QStringLiteral("cbc:SignatureMethod"),
         QStringLiteral("urn:oasis:names:specification:ubl:dsig:enveloped:xades"));
    xml.writeEndElement();

    party(xml, QStringLiteral("cac:AccountingSupplierParty"), bill.Compparty);
    party(xml, QStringLiteral("cac:AccountingCustomerParty"), bill.CustParty);

    xml.writeStartElement(QStringLiteral("cac:Delivery"));
    text(xml, QStringLiteral("cbc:ActualDeliveryDate"),
         UblDateText(n47::IntToDate(bill.ActualDeliveryDate)));
    xml.writeEndElement();

    xml.writeStartElement(QStringLiteral("cac:PaymentMeans"));
    text(xml, QStringLiteral("cbc:PaymentMeansCode"),
         Tzatca::InvoicePaymentMeansCodeToStr(bill.PaymentMeansCode));
    // An empty note is left out completely, whereas most other fields are written even when empty.
    if (!bill.InstructionNote.isEmpty())
        text(xml, QStringLiteral("cbc:InstructionNote"), bill.InstructionNote);
    xml.writeEndElement();

    taxTotals(xml, bill);
    monetaryTotal(xml, bill);
    // Lines follow the order of bill.rows. The LineCountNumeric written above is a stored field
    // and not the size of this list, so whoever fills the bill has to keep both in step.
    for (const TBillDetails &row : bill.rows)
        invoiceLine(xml, row);
}

// The character ranges of XML 1.0. XmlSafeText passes single UTF-16 units and accepts surrogate
// pairs before asking, so the last range does not come into play there.
bool isXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF)
           || (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

} // namespace

// Two passes share one acceptance test, so a change to it has to be made in both. The first pass
// only looks and stops at the first character to drop; the second copies what is accepted. For
// 'A', U+0001, 'B' the first stops at index 1 and the second builds AB.
QString XmlSafeText(const QString &text)
{
    // Most texts hold nothing to drop: they are passed on as they are.
    bool plain = true;
    for (qsizetype i = 0; plain && i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else
            plain = !c.isSurrogate() && isXmlChar(c.unicode());
    }
    if (plain)
        return text;
    QString out;
    bool changed = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += c;
            out += text.at(++i);
        } else if (!c.isSurrogate() && isXmlChar(c.unicode())) {
            out += c;
        } else {
            changed = true;
        }
    }
    return changed ? out : text;
}

// Builds the document in memory from billsa. The error flag is read after the last write, so the
// caller gets either the complete bytes or an exception.
QByteArray Tzatca::UblDocument(bool withbarcode) const
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter xml(&buffer);
    // Indentation puts blanks between the elements. WrittenCanonicalXml copies the blanks it meets
    // in the parts it keeps, so changing the indent changes the canonical bytes too.
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(4);
    xml.writeStartDocument(QStringLiteral("1.0"), true);
    xml.writeStartElement(QStringLiteral("ubl:Invoice"));
    // The prefixes in the element names are plain text and hang on these declarations. They must
    // be written before the first child, because a child closes the root's start tag.
    xml.writeAttribute(QStringLiteral("xmlns:ubl"),
                       QStringLiteral("urn:oasis:names:specification:ubl:schema:xsd:Invoice-2"));
    xml.writeAttribute(
        QStringLiteral("xmlns:cac"),
        QStringLiteral(
            "urn:oasis:names:specification:ubl:schema:xsd:CommonAggregateComponents-2"));
    xml.writeAttribute(
        QStringLiteral("xmlns:cbc"),
        QStringLiteral("urn:oasis:names:specification:ubl:schema:xsd:CommonBasicComponents-2"));
    xml.writeAttribute(
        QStringLiteral("xmlns:ext"),
        QStringLiteral(
            "urn:oasis:names:specification:ubl:schema:xsd:CommonExtensionComponents-2"));
    Generate_UBLExtensions(xml);
    invoiceBody(xml, billsa, withbarcode);
    xml.writeEndElement();
    xml.writeEndDocument();
    // The writer remembers a failed write, so one test at the end covers the calls above.
    if (xml.hasError())
        throw n47::EInOutError(
            EInvoiceText(TzatcaMsg::NotSaved, QStringLiteral("Bill_") + billsa.Bill_ID));
    return bytes;
}

} // namespace norvane::einvoice
