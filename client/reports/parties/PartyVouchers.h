#pragma once
// The money vouchers of vendors ("PrintRep426") or of customers ("PrintRep434"): receipts,
// outlays and adjustments of parties of the screen's kind, by date, by the invoices they
// settle, by number, by one party, by deletion state, voucher type and payment method. The
// customer list puts the deleted vouchers after the live ones.
//
//   TRep426Model m;
//   m.applyDefaults();              // the lists, today's dates, "All records"
//   m.party().ticked = true;
//   m.pickParty();                  // the hidden id, the code and the name
//   m.ok();                         // checks 5, 6, 7, 8, then the report
#include "client/reports/money/MoneyCriteria.h"
#include "client/reports/money/MoneyReportModel.h"
#include "client/reports/money/PartyLookup.h"

namespace norvane::reports {

namespace PartyVoucherMsg {
enum : int {
    AllRecords = 1,
    DeletedOnly = 2,
    Undeleted = 3,
    NoInvoices = 5,
    NoVouchers = 6,
    BadParty = 7,
    NoStatus = 8
};
}

class TRepPartyVouchersModel : public MoneyReportModel
{
public:
    TRepPartyVouchersModel(const QString &unitName, const PartyKind &kind);

    void applyDefaults() override;

    const PartyKind &kind() const { return m_kind; }
    DateRange &dates() { return m_dates; }
    // "C2" with "F2": the invoices the vouchers settle; "C3" with "F3": voucher numbers.
    NumberListChoice &invoices() { return m_invoices; }
    NumberListChoice &voucherNumbers() { return m_numbers; }
    // "C4": the party, its code shown, its id ("F4") hidden.
    PartyChoice &party() { return m_party; }

    // The voucher types of the kind and the payment methods; -1 chooses none.
    const QList<ListEntry> &voucherTypes() const { return m_types; }
    const QList<ListEntry> &payModes() const { return m_payModes; }
    int voucherType = -1;
    int payMode = -1;
    // 0 all records, 1 deleted only, 2 undeleted; -1 none chosen.
    int status = 0;
    QStringList statusTexts() const;

    // The picker, only while the party is ticked; true when something was picked.
    bool pickParty();
    // A typed or picked id: the name follows. A typed code chooses the party of that code,
    // else of that number, or none (which OK refuses); a cleared code clears the id.
    void setPartyId(const QString &id);
    void setPartyCode(const QString &code);
    // The language changed: the name is read again in it.
    void languageChanged();

    QString criteriaText() const;

protected:
    void run() override;

private:
    void check();

    const PartyKind &m_kind;
    DateRange m_dates;
    NumberListChoice m_invoices, m_numbers;
    PartyChoice m_party;
    QList<ListEntry> m_types, m_payModes;
};

class TRep426Model : public TRepPartyVouchersModel
{
public:
    TRep426Model();
};

class TRep434Model : public TRepPartyVouchersModel
{
public:
    TRep434Model();
};

} // namespace norvane::reports
