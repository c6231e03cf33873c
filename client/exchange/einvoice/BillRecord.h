#pragma once
// The e-invoice record of one sale, return or point-of-sale ticket: the header with its seller and
// buyer parties and one element per line, as the UBL documents are written from it.
#include "client/exchange/einvoice/UnitCodes.h"
#include "platform/core/Currency.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace norvane::einvoice {

// The kinds of document. Sales are written as invoices and returns as debit notes; the two
// credit-note kinds are never produced.
enum TInvoiceTypeCode : int {
    ivC_Simplified_Tax_Invoice,
    ivC_Simplified_Debit_Note,
    ivC_Tax_Invoice,
    ivC_Tax_Invoice_Debit_Note,
    ivC_Tax_CreditNote,
    ivC_Simplified_Tax_CreditNote,
};

// A simplified (business-to-consumer) kind; the others are standard.
bool IsSimplifiedInvoice(TInvoiceTypeCode type);

// The payment means admitted on the invoice, with their code texts "10", "30", "42", "48", "1".
enum TInvPaymentMeansCode : int {
    ipmc_In_cash,
    ipmc_Credit,
    ipmc_Payment_to_bank_account,
    ipmc_Bank_card,
    ipmc_Instrument_not_defined,
};

// One party of the invoice (seller or buyer); every field is written, empty ones as empty
// elements.
struct TPartyIdentification {
    QString schemeID;
    QString schemeValue;
    QString StreetName;
    QString BuildingNumber;
    QString PlotIdentification;
    QString CitySubdivisionName;
    QString CityName;
    QString PostalZone;
    QString CountrySubentity;
    QString IdentificationCode;
    QString CompanyID;
    QString RegistrationName;
    QString TaxScheme;
};

// One invoice line. The quantity keeps its fraction.
struct TBillDetails {
    qint32 Row_ID = 0;
    QString Item_ID;
    TInvoiceUnitCode unitCode = iuc_None;
    Currency InvoicedQuantity;
    Currency LineExtensionAmount;
    Currency TaxAmount;
    Currency RoundingAmount;
    Currency Percent;
    QString ItemName;
    Currency Price;
};

// The bill record. Bill_ID is the document's label ("S15", "SPR15"): letters and digits, which
// also name its files.
struct TBillMaster {
    bool IsPOS = false;
    bool IsSimpleInv = false;
    QString UUID;
    Currency Cust_ID;
    QString Bill_ID;
    qint32 Bill_Date = 0;
    QDateTime IssueDate;
    QString IssueTime;
    QString Note;
    qint32 ActualDeliveryDate = 0;
    Currency TaxAmount;
    Currency TaxPercent;
    Currency TaxableAmount;
    qint32 LineCountNumeric = 0;
    QString TableName;
    QString vTableName;
    TInvPaymentMeansCode PaymentMeansCode = ipmc_Instrument_not_defined;
    qint32 Prev_Trans_ID = 0;
    TInvoiceTypeCode intype = ivC_Simplified_Tax_Invoice;
    Currency BillAmoun;
    Currency TaxAmount2;
    QString DocumentCurrencyCode;
    QString TaxCurrencyCode;
    QString InvoiceTypeCode;
    QString InvoiceTypeCodeSubtype;
    QString PIH;
    QString QR;
    QString X509Certificate;
    QString SignatureValue;
    TPartyIdentification Compparty;
    TPartyIdentification CustParty;
    QString InstructionNote;
    QList<TBillDetails> rows;
};

} // namespace norvane::einvoice
