#pragma once
// The invoice hash of a UBL invoice document: SHA-256 over the canonical form (C14N 1.1,
// without comments) of the document without its ext:UBLExtensions, its cac:Signature and the
// cac:AdditionalDocumentReference whose cbc:ID is "QR", in Base64 (44 characters). The two
// documents of one invoice, which differ only in that QR reference, hash alike, and so does a
// document whose signature block changes. Text around a dropped element stays as written.
#include <QByteArray>
#include <QString>

namespace norvane::einvoice {

// The hash of the saved document. A file that cannot be read raises n47::EInOutError; a file
// that is not a well-formed XML document without a document type, or a missing SHA-256 in
// libcrypto, raise n47::Exception with the e-invoice message.
QString HashInvoiceFile(const QString &fileName);
// The same hash of a document in memory; name stands for it in messages.
QString HashInvoiceXml(const QByteArray &xml, const QString &name = QString());
// The canonical bytes that are hashed.
QByteArray CanonicalInvoiceXml(const QByteArray &xml, const QString &name = QString());

} // namespace norvane::einvoice
