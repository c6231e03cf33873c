#pragma once
// The small writing steps both parts of the UBL document share.
#include "client/exchange/einvoice/BillRecord.h"

#include <QXmlStreamWriter>

namespace norvane::einvoice {

// The text without the characters an XML 1.0 document cannot hold (control characters other
// than tab and line ends, U+FFFE, U+FFFF, unpaired surrogates): a stored name that carries one
// still gives a well-formed document.
QString XmlSafeText(const QString &text);

// One element with its text; an empty text still gives a start and an end tag.
inline void WriteTextElement(QXmlStreamWriter &xml, const QString &name, const QString &value)
{
    xml.writeStartElement(name);
    xml.writeCharacters(XmlSafeText(value));
    xml.writeEndElement();
}

// "yyyy-mm-dd"; empty for a null date.
inline QString UblDateText(const QDate &date)
{
    return date.toString(u"yyyy-MM-dd");
}

// The reference of a document to itself, by its label and issue date.
inline QString OwnInvoiceReference(const TBillMaster &bill)
{
    return QStringLiteral("Invoice Number:") + bill.Bill_ID
           + QStringLiteral(" ; Invoice Issue Date: ") + UblDateText(bill.IssueDate.date());
}

} // namespace norvane::einvoice
