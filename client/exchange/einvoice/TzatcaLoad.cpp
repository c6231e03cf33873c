// Loading the bill record from the document's rows and storing the results in its header row.
#include "client/exchange/einvoice/EInvoiceTexts.h"
#include "client/exchange/einvoice/SampleSignature.h"
#include "client/exchange/einvoice/Tzatca.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "common/settings/SetupRecord.h"
#include "common/shared/FieldConvert.h"
#include "common/shared/FieldNames.h"
#include "common/shared/RecordReaders.h"
#include "common/shared/SharedText.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/Exceptions.h"
#include "library/components/core/ProgramPaths.h"
#include "platform/core/Clock.h"
#include "platform/data/DataSet.h"

#include <QDir>
#include <QTime>
#include <QUuid>

namespace norvane::einvoice {

namespace {

const clientui::ScreenTexts &texts()
{
    return clientui::ScreenTexts::of(QStringLiteral("Tzatca"));
}

// The statement of a document's rows; its keys go in as numbers only.
QString keyedSql(const QString &name, int store, int id, int type)
{
    return texts().sql(name, {{QStringLiteral("type"), type},
                              {QStringLiteral("id"), id},
                              {QStringLiteral("store"), store}});
}

// Opens the statement on the provider; a refusal has shown its error and ends the operation.
void open(data::DataSet &ds, const QString &provider, const QString &sql)
{
    // Callers can use the data set straight after this call, since a refusal does not return; an
    // empty result does, and each caller has to test for it.
    if (!dataaccess::OpenQuery(ds, provider, sql))
        n47::Abort();
}

QString text(const data::DataSet &ds, const QString &column)
{
    return shared::FieldText(ds.findField(column));
}

// a x b rounded to four decimals, ties to the even value.
Currency product(Currency a, Currency b)
{
    // Raw values carry the scale once, so their product carries it twice and one division brings
    // it back. The product needs 128 bits: 1,000,000 x 1,000,000 is 10^10 x 10^10 = 10^20 in raw
    // units, beyond the 64-bit range.
    const __int128 exact = static_cast<__int128>(a.raw()) * b.raw();
    const __int128 scale = Currency::Scale;
    __int128 q = exact / scale;
    const __int128 r = exact % scale;
    const __int128 twice = (r < 0 ? -r : r) * 2;
    // Ties look at the last kept digit: 1.5 x 0.0001 gives 15000, so q is 1 with remainder 5000,
    // and the odd q goes up to 2 (0.0002); 2.5 x 0.0001 leaves q at the even 2. The direction
    // comes from exact and not from q, because q is 0 for small negative products: -6000 must
    // become -1.
    if (twice > scale || (twice == scale && q % 2 != 0))
        q += exact < 0 ? -1 : 1;
    return Currency::fromRaw(static_cast<int64_t>(q));
}

// hhmm as the UBL issue time "HH:mm:ss".
QString issueTime(int hhmm)
{
    // 905 splits into 9 and 5 and gives "09:05:00"; the seconds are 00 because the stored time has
    // none.
    return QTime(hhmm / 100, hhmm % 100).toString(QStringLiteral("HH:mm:ss"));
}

// Document 15 becomes "S15" for a sale, "SR15" for any other type, and "SP15" or "SPR15" for a
// ticket. The prefixes keep documents of equal number but different kind from sharing a file name,
// and they use only letters because IsValidBillLabel refuses anything but ASCII letters and
// digits.
QString billLabel(bool pos, int type, int id)
{
    const bool sale = type == 7;
    const char *prefix = pos ? (sale ? "SP" : "SPR") : (sale ? "S" : "SR");
    return QLatin1String(prefix) + QString::number(id);
}

} // namespace

void Tzatca::Init()
{
    billsa.Prev_Trans_ID = 0;
    QDir().mkpath(n47::ProgPath() + QStringLiteral("Invoices"));
    billsa.DocumentCurrencyCode = QStringLiteral("SAR");
    billsa.TaxCurrencyCode = QStringLiteral("SAR");
    // "1" is not among the codes the lookup knows, so this yields ipmc_Instrument_not_defined. The
    // default matters: GetPaymentMeansCode returns without touching it when there is no voucher to
    // read.
    billsa.PaymentMeansCode = InvoicePaymentMeansCodeFromStr(QStringLiteral("1"));
}

// Fills the record in an order the helpers rely on. Init comes first because it resets values that
// later steps may leave alone, and vTableName must be set before GetPaymentMeansCode reads the
// voucher. The header has to be in Trans_a before GetInvoiceType looks at its type, and the lines
// are read into Trans_b before the bill rows are derived from them. Nothing is written to the
// database here; that is left to UpdateInvoiceLastData.
void Tzatca::LoadInvData(int pStore_id, int pTrans_id, int pTrans_type, bool IsPOS,
                         bool IsSimpleInv)
{
    Init();
    billsa.IsSimpleInv = IsSimpleInv;
    billsa.TableName = IsPOS ? QStringLiteral("Trans_pos_a") : QStringLiteral("trans_a");
    billsa.vTableName = IsPOS ? QStringLiteral("CVouchers") : QStringLiteral("Vouchers");
    GetCompanyData();
    billsa.X509Certificate = SampleCertificate();
    billsa.SignatureValue = SampleSignatureValue();
    billsa.IsPOS = IsPOS;

    data::DataSet header;
    data::DataSet lines;
    open(header, QStringLiteral("Tzatcadb1"),
         keyedSql(IsPOS ? QStringLiteral("PosHeader") : QStringLiteral("Header"), pStore_id,
                  pTrans_id, pTrans_type));
    open(lines, QStringLiteral("Tzatcadb2"),
         keyedSql(IsPOS ? QStringLiteral("PosLines") : QStringLiteral("Lines"), pStore_id,
                  pTrans_id, pTrans_type));
    if (header.isEmpty())
        shared::RaiseBiError(EInvoiceText(TzatcaMsg::BillNotFound));
    header.first();
    // Cleared before reading, so a field the reader leaves alone cannot keep a value of a document
    // loaded earlier.
    Trans_a = {};
    if (IsPOS)
        shared::ReadTransAPresent(header, Trans_a);
    else
        shared::ReadTransA(header, Trans_a);
    if (Trans_a.TransTime == 0)
        Trans_a.TransTime = clock::now().time().hour() * 100 + clock::now().time().minute();

    GetInvoiceType();
    GetPaymentMeansCode(Trans_a.Voucher_id, Trans_a.Vou_Trans_type, IsPOS);

    // Lines are appended, so a second load on the same object would otherwise add to the first
    // one's.
    Trans_b.clear();
    for (lines.first(); !lines.eof(); lines.next()) {
        shared::TTrans_b line;
        shared::ReadTransB(lines, line);
        line.ItemName = text(lines, QStringLiteral("ItemNameA"));
        line.ItemNamee = text(lines, QStringLiteral("ItemNameE"));
        Trans_b.append(line);
    }

    // Each load draws a new UUID. It becomes the invoice's own only when UpdateInvoiceLastData
    // stores it; if another client was first, the stored one replaces it.
    billsa.UUID = GenUUID();
    billsa.Bill_ID = billLabel(IsPOS, pTrans_type, pTrans_id);
    billsa.Bill_Date = Trans_a.Trans_Date;
    billsa.IssueDate = clock::now();
    billsa.Cust_ID = Trans_a.Cust_id;
    billsa.IssueTime = issueTime(Trans_a.TransTime);
    billsa.ActualDeliveryDate = Trans_a.Trans_Date;
    // With a total of 115 and a VAT of 15 the taxable amount below becomes 100.
    billsa.TaxAmount = Trans_a.Taxamount;
    billsa.TaxPercent = Trans_a.TaxPercent;
    // Net_cost holds the VAT: the taxable amount is what is left of it.
    billsa.TaxableAmount = Trans_a.Net_cost - Trans_a.Taxamount;
    billsa.LineCountNumeric = int(Trans_b.size());

    billsa.rows.clear();
    // The record holds one name per line, chosen by the program's text direction. The same invoice
    // loaded under the other direction can therefore carry different names.
    const bool arabic = n47::IsRightToLeft();
    for (const shared::TTrans_b &line : Trans_b) {
        TBillDetails row;
        row.Row_ID = line.Row_id;
        row.Item_ID = line.Item_id;
        bool found = false;
        row.unitCode =
            TInvoiceUnitCodeHelper::FromUnitWord(QStringLiteral("stk"), found, iuc_piece);
        row.ItemName = arabic ? line.ItemName : line.ItemNamee;
        // The net unit price is the base of the line's VAT.
        row.Price = line.Price - line.Disc_a;
        row.InvoicedQuantity = line.Qty;
        row.Percent = line.TaxPercent;
        // The line's VAT and price are per unit, so both are multiplied by the quantity. Price 10,
        // discount 1, VAT 1.35 and quantity 3 give a net price of 9, a VAT of 4.05, an extension
        // amount of 27 and a RoundingAmount of 31.05. Each product is rounded on its own before
        // the sum.
        row.TaxAmount = product(line.Taxamount, line.Qty);
        row.LineExtensionAmount = product(row.Price, line.Qty);
        row.RoundingAmount = row.LineExtensionAmount + row.TaxAmount;
        billsa.rows.append(row);
    }
    GetCustomerData(billsa.Cust_ID);
    GetPervouisInvoice();
}

// Uses the settings alone and runs no query, so it can come before the header is read.
void Tzatca::GetCompanyData()
{
    const shared::TAppSetupDataRec &s = shared::SetupData();
    TPartyIdentification &p = billsa.Compparty;
    p.schemeID = QStringLiteral("CRN");
    p.schemeValue = s.VatNumber;
    p.StreetName = s.street_Name;
    p.BuildingNumber = s.Build_No;
    p.PlotIdentification = s.Aditional_No;
    p.CitySubdivisionName = s.CitySubdivisionName;
    p.CityName = s.City;
    p.PostalZone = s.Postal_code;
    p.CountrySubentity = s.District;
    p.IdentificationCode = s.Country;
    p.CompanyID = s.VatNumber;
    p.RegistrationName = s.RegistrationName;
    p.TaxScheme = QStringLiteral("VAT");
}

void Tzatca::GetCustomerData(Currency Cust_ID)
{
    // Emptied before the query, so a customer without a row leaves an empty party and not the
    // previous customer's data. A missing row is no error here, while a refused query ends the
    // whole load.
    billsa.CustParty = {};
    data::DataSet ds;
    open(ds, QStringLiteral("Tzatcadb1cust"),
         texts().sql(QStringLiteral("Customer"),
                     {{QStringLiteral("cust"), QVariant::fromValue(Cust_ID)}}));
    if (ds.isEmpty())
        return;
    ds.first();
    TPartyIdentification &p = billsa.CustParty;
    p.StreetName = text(ds, QStringLiteral("street_Name"));
    p.BuildingNumber = text(ds, QStringLiteral("Build_No"));
    p.PlotIdentification = text(ds, QStringLiteral("Aditional_No"));
    p.CitySubdivisionName = text(ds, QStringLiteral("District"));
    p.CityName = text(ds, QStringLiteral("City"));
    p.PostalZone = text(ds, QStringLiteral("Postal_code"));
    p.CountrySubentity = text(ds, QStringLiteral("District"));
    p.IdentificationCode = text(ds, QStringLiteral("Country"));
    p.CompanyID = text(ds, QStringLiteral("VAT_NO"));
    p.TaxScheme = QStringLiteral("VAT");
    p.RegistrationName = text(ds, QStringLiteral("RegistrationName"));
    p.schemeID = QStringLiteral("CRN");
    p.schemeValue = p.CompanyID;
}

// Depends on Trans_a.Trans_type and billsa.IsSimpleInv, so both must be set before the call. Only
// type 7 counts as a sale. The type code follows the sale alone and the subtype follows
// IsSimpleInv alone: a simplified sale gets "388" with "0200000", a full one "388" with "0100000".
void Tzatca::GetInvoiceType()
{
    const bool sale = Trans_a.Trans_type == 7;
    if (billsa.IsSimpleInv)
        billsa.intype = sale ? ivC_Simplified_Tax_Invoice : ivC_Simplified_Debit_Note;
    else
        billsa.intype = sale ? ivC_Tax_Invoice : ivC_Tax_Invoice_Debit_Note;
    billsa.InvoiceTypeCode = sale ? QStringLiteral("388") : QStringLiteral("383");
    // A debit note states its reason; a sale has none.
    billsa.InstructionNote = sale ? QString() : QStringLiteral("Returned items");
    billsa.InvoiceTypeCodeSubtype =
        billsa.IsSimpleInv ? QStringLiteral("0200000") : QStringLiteral("0100000");
}

void Tzatca::GetPaymentMeansCode(int Voucher_id, int Vou_Trans_type, bool IsPOS)
{
    // A ticket's header points to no voucher.
    if (IsPOS || Voucher_id == 0)
        return;
    int payMode = 0;
    try {
        const QString criteria = texts().sql(
            QStringLiteral("VoucherPayMode"),
            {{QStringLiteral("type"), Vou_Trans_type}, {QStringLiteral("id"), Voucher_id}});
        // The table is the one LoadInvData chose in vTableName, and the criteria pin the voucher
        // by type and number. A result that does not convert to a number gives 0 from toInt and so
        // counts as cash, like a failed lookup.
        payMode =
            dataaccess::RemoteDLookup(billsa.vTableName, QStringLiteral("Pay_mode"), criteria)
                .toInt();
    } catch (const std::exception &) {
        payMode = 0; // an unreadable voucher counts as cash
    }
    // These are the voucher's own mode numbers, not the codes that InvoicePaymentMeansCodeToStr
    // writes: mode 1 is a bank account, whose code text is "42". An unlisted mode becomes not
    // defined, not cash.
    switch (payMode) {
    case 0:
        billsa.PaymentMeansCode = ipmc_In_cash;
        break;
    case 1:
        billsa.PaymentMeansCode = ipmc_Payment_to_bank_account;
        break;
    case 2:
        billsa.PaymentMeansCode = ipmc_Bank_card;
        break;
    default:
        billsa.PaymentMeansCode = ipmc_Instrument_not_defined;
    }
}

// Runs no query and depends on nothing loaded, so its place at the end of LoadInvData is free.
void Tzatca::GetPervouisInvoice()
{
    // Documents are not chained: the hash that stands before the first document.
    billsa.PIH = QStringLiteral("NWZlY2ViNjZmZmM4NmYzOGQ5NTI3ODZjNmQ2OTZjNzljMmRiYzIzOWRkNGU5MWI0N"
                                "jcyOWQ3M2EyN2ZiNTdlOQ==");
}

QString Tzatca::GenUUID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

// Lets the first client to store win. It reads the row afresh, since the hash may have been filled
// after BuildQrRequest looked, and writes only if the hash is still empty. Otherwise, or when the
// update fails because another client got in between, it falls through to taking over the stored
// values. It expects both documents to have been generated, as it stores their texts, the hash and
// the payload.
bool Tzatca::UpdateInvoiceLastData(int pStore_id, int pTrans_id, int pTrans_type, bool IsPOS,
                                   bool IsSimpleInv)
{
    Q_UNUSED(IsSimpleInv);
    const QString provider = QStringLiteral("Tzatcadb1ghgh");
    const QString sql = keyedSql(IsPOS ? QStringLiteral("PosRow") : QStringLiteral("Row"),
                                 pStore_id, pTrans_id, pTrans_type);
    data::DataSet row;
    open(row, provider, sql);
    if (row.isEmpty())
        shared::RaiseBiError(EInvoiceText(TzatcaMsg::BillNotFound));
    QString refusal;
    if (text(row, QStringLiteral("Inv_Hash")).isEmpty()) {
        // Works on the current record by column name, so the calls below are valid only between
        // edit and post.
        const auto set = [&](const char *column, const QVariant &value) {
            row.fieldByName(QString::fromLatin1(column))->setValue(value);
        };
        // All results travel in one record update, which keeps the hash together with the texts,
        // time and payload it belongs to.
        row.edit();
        set("TransTime", Trans_a.TransTime);
        set("Inv_Prev_Trans_Id", billsa.Prev_Trans_ID);
        set("Inv_UUId", billsa.UUID);
        set("Inv_Hash", Trans_a.Inv_Hash);
        set("Inv_Hash_Prev", QStringLiteral(""));
        set("Inv_Xml", Trans_a.Inv_Xml);
        set("Inv_QRXml", Trans_a.Inv_QRXml);
        set("Inv_QR", billsa.QR);
        set("Inv_PaymentMeansCode", int(billsa.PaymentMeansCode));
        set("Inv_InvoiceTypeCode", billsa.InvoiceTypeCode.toInt());
        set("Inv_InvoiceTypeCodeSubtype", billsa.InvoiceTypeCodeSubtype);
        set("Inv_InstructionNote", billsa.InstructionNote);
        row.post();
        try {
            if (row.applyUpdates(0) == 0)
                return true;
            // Kept and not raised at once: the update may have failed only because another client
            // was first, which the second read decides.
            refusal = row.lastApplyErrors().value(0).message;
        } catch (const std::exception &e) {
            refusal = QString::fromUtf8(e.what());
        }
        // Another client may have stored its own documents meanwhile (the row is updated only
        // while its hash is empty); else the server refused.
        row.close();
        // The same statement again, after closing, replaces the local edits with what the server
        // now holds.
        open(row, provider, sql);
        // A hash that is still empty means nobody stored anything, so the failure was a real
        // refusal and its text is shown. A row that has disappeared meanwhile ends the same way.
        if (row.isEmpty() || text(row, QStringLiteral("Inv_Hash")).isEmpty())
            shared::RaiseBiError(refusal);
    }
    // Reached in two ways: the hash was there at the first read, or it appeared before our update.
    // Either way the row holds another run's results, and they replace what this builder made.
    row.first();
    Trans_a.TransTime = shared::FieldAsInt(row.fieldByName(fld::TransTime));
    Trans_a.Inv_UUId = text(row, QStringLiteral("Inv_UUId"));
    Trans_a.Inv_Hash = text(row, QStringLiteral("Inv_Hash"));
    Trans_a.Inv_Xml = text(row, QStringLiteral("Inv_Xml"));
    Trans_a.Inv_QRXml = text(row, QStringLiteral("Inv_QRXml"));
    Trans_a.Inv_QR = text(row, QStringLiteral("Inv_QR"));
    // The bill record is brought in line as well, so that billsa and Trans_a describe the same
    // stored invoice.
    billsa.UUID = Trans_a.Inv_UUId;
    billsa.QR = Trans_a.Inv_QR;
    return false;
}

} // namespace norvane::einvoice
