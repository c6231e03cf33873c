#pragma once
// The canonical form that the invoice hash reads (C14N 1.1 without comments, the signature
// parts cut out), made in one pass over the text for documents of the plain shape this program
// writes: an XML declaration, elements whose namespaces are all declared on the root, attributes
// without prefixes, texts with the five named and numeric character references; no document
// type, comments, processing instructions or CDATA in the root element. Any other text answers
// nothing, and the hash then builds the document tree as for any document.
//
//   if (const auto canonical = WrittenCanonicalXml(xml)) hash(*canonical);
#include <QByteArray>

#include <optional>

namespace norvane::einvoice {

std::optional<QByteArray> WrittenCanonicalXml(const QByteArray &xml);

} // namespace norvane::einvoice
