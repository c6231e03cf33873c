// The e-invoice of a 100-line invoice whose record is loaded: its two UBL documents, the invoice
// hash (canonical form, SHA-256) and the QR payload, against the same two documents written by a
// bare QXmlStreamWriter plus one SHA-256 of the first with OpenSSL, in one run. Prints both
// times and the ratio (the aim: at most 2), and where our time goes.
#include "client/exchange/einvoice/InvoiceHash.h"
#include "client/exchange/einvoice/QrPayload.h"
#include "client/exchange/einvoice/Tzatca.h"
#include "common/settings/SetupRecord.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QXmlStreamWriter>

#include <cstdio>
#include <openssl/sha.h>

using namespace norvane;
using namespace norvane::einvoice;

namespace {

constexpr int Lines = 100;

void loadRecord(Tzatca &z)
{
    TBillMaster &b = z.billsa;
    b.UUID = Tzatca::GenUUID();
    b.Bill_ID = QStringLiteral("S15");
    b.Bill_Date = 20240310;
    b.IssueDate = QDateTime(QDate(2024, 3, 14), QTime(14, 35));
    b.IssueTime = QStringLiteral("14:35:00");
    b.DocumentCurrencyCode = b.TaxCurrencyCode = QStringLiteral("SAR");
    b.InvoiceTypeCode = QStringLiteral("388");
    b.InvoiceTypeCodeSubtype = QStringLiteral("0100000");
    b.intype = ivC_Tax_Invoice;
    b.Compparty.RegistrationName = QStringLiteral("Norvane Trading Co");
    b.Compparty.CompanyID = QStringLiteral("300000000000003");
    b.Compparty.TaxScheme = QStringLiteral("VAT");
    for (int i = 1; i <= Lines; ++i) {
        TBillDetails row;
        row.Row_ID = i;
        row.Item_ID = QStringLiteral("AB-") + QString::number(i);
        row.unitCode = iuc_piece;
        row.InvoicedQuantity = Currency::fromUnits(3);
        row.Price = Currency::fromUnits(10);
        row.LineExtensionAmount = Currency::fromUnits(30);
        row.TaxAmount = Currency::fromString(u"4.5");
        row.RoundingAmount = Currency::fromString(u"34.5");
        row.Percent = Currency::fromUnits(15);
        row.ItemName = QStringLiteral("صنف رقم ") + QString::number(i);
        b.rows.append(row);
    }
    b.TaxAmount = Currency::fromUnits(450);
    b.TaxableAmount = Currency::fromUnits(3000);
    b.LineCountNumeric = Lines;
}

// Our path: both documents, the hash of the first and the payload carried by the second.
qint64 ours(Tzatca &z, QByteArray &qrDocument)
{
    shared::TQrReq req;
    req.firmName = QStringLiteral("Norvane Trading Co");
    req.VatNo = QStringLiteral("300000000000003");
    req.BillDate = 20240310;
    req.TransTime = 1435;
    req.BillAmoun = Currency::fromUnits(3450);
    req.Taxamount = Currency::fromUnits(450);
    QElapsedTimer t;
    t.start();
    const QByteArray hashDocument = z.UblDocument(false);
    const qint64 a = t.nsecsElapsed();
    req.Hash = HashInvoiceXml(hashDocument);
    const qint64 h = t.nsecsElapsed();
    z.billsa.QR = EncodeQrPayload(req);
    qrDocument = z.UblDocument(true);
    std::printf("  ours: hash document %.3f ms, invoice hash %.3f ms, payload and QR document "
                "%.3f ms\n",
                a / 1e6, (h - a) / 1e6, (t.nsecsElapsed() - h) / 1e6);
    return t.nsecsElapsed();
}

void writeBare(QXmlStreamWriter &x, const Tzatca &z, bool qr)
{
    const TBillMaster &b = z.billsa;
    x.writeStartDocument();
    x.writeStartElement(QStringLiteral("Invoice"));
    x.writeTextElement(QStringLiteral("cbc:ID"), b.Bill_ID);
    x.writeTextElement(QStringLiteral("cbc:UUID"), b.UUID);
    x.writeTextElement(QStringLiteral("cbc:IssueDate"), QStringLiteral("2024-03-14"));
    x.writeTextElement(QStringLiteral("cbc:IssueTime"), b.IssueTime);
    if (qr)
        x.writeTextElement(QStringLiteral("cbc:EmbeddedDocumentBinaryObject"), b.QR);
    for (const TBillDetails &row : b.rows) {
        x.writeStartElement(QStringLiteral("cac:InvoiceLine"));
        x.writeTextElement(QStringLiteral("cbc:ID"), QString::number(row.Row_ID));
        x.writeTextElement(QStringLiteral("cbc:InvoicedQuantity"),
                           row.InvoicedQuantity.toString());
        x.writeTextElement(QStringLiteral("cbc:LineExtensionAmount"),
                           row.LineExtensionAmount.toString());
        x.writeTextElement(QStringLiteral("cbc:TaxAmount"), row.TaxAmount.toString());
        x.writeTextElement(QStringLiteral("cbc:RoundingAmount"), row.RoundingAmount.toString());
        x.writeTextElement(QStringLiteral("cbc:Name"), row.ItemName);
        x.writeTextElement(QStringLiteral("cbc:Percent"), row.Percent.toString());
        x.writeTextElement(QStringLiteral("cbc:PriceAmount"), row.Price.toString());
        x.writeEndElement();
    }
    x.writeEndElement();
    x.writeEndDocument();
}

// The bare path: two documents of the same lines and one SHA-256.
qint64 bare(const Tzatca &z, QByteArray &qrDocument)
{
    QElapsedTimer t;
    t.start();
    QByteArray first;
    QXmlStreamWriter a(&first);
    writeBare(a, z, false);
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char *>(first.constData()), size_t(first.size()),
           digest);
    QXmlStreamWriter b(&qrDocument);
    writeBare(b, z, true);
    return t.nsecsElapsed() + (digest[0] & 0); // the digest is used
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    shared::SetupData().UseNewQRXML = true;
    Tzatca z;
    loadRecord(z);
    QByteArray ourQr, bareQr;
    // A first pass of each side loads what both load once per program (texts, libraries).
    ours(z, ourQr);
    bare(z, bareQr);
    bareQr.clear();
    const qint64 o = ours(z, ourQr);
    const qint64 r = bare(z, bareQr);
    std::printf("e-invoice of %d lines: ours %.3f ms (%lld bytes), bare writer + SHA-256 %.3f ms "
                "(%lld bytes), ratio %.2f\n",
                Lines, o / 1e6, qlonglong(ourQr.size()), r / 1e6, qlonglong(bareQr.size()),
                double(o) / double(r));
    return 0;
}
