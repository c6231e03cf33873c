#pragma once
// The money position of vendors and customers: the monthly ledgers (TRep424 vendors,
// "PrintRep424"; TRep431 customers, "PrintRep431"), which first have the ledger service complete
// the month so that every party with earlier movements has its row, and the current balances
// (TRep425 vendors, "PrintRep425"; TRep433 customers, "PrintRep433"). Each lists its rows as
// the data set "dbx" of its template.
//
//   TRep424Model m;
//   m.applyDefaults();               // this month and year, all records
//   m.setText("Year_id", "2024");
//   m.setListIndex("Month_id", 3);   // April
//   m.ok();                          // checks, completes the month, prints
#include "client/foundation/printing/ReportLoad.h"
#include "client/frames/criteria/CriteriaScreenModel.h"
#include "platform/data/DataSet.h"

namespace norvane::reports {

// What tells the vendor and customer twins apart.
struct PartyTables {
    bool vendors = true;
    QString unit;        // "Rep424_VendorsLedger": texts, screen key and provider prefix
    QString templateId;  // "424"
    QString codeEdit;    // "VendorCode"
    QString ledgerKey;   // the list's field in a ledger: "Vendors_ledger.Vendor_id"
    QString partyKey;    // in a balance list: "Vendor_id"
    QString activeField; // the ledger's status field: "Vendors.Is_active"
};

namespace LedgerMsg {
enum : int { BadMonth = 4, BadYear = 5, BadParty = 6, NoStatus = 7 };
}
namespace BalanceMsg {
enum : int {
    NoCategory = 4,
    Creditors = 5,
    Debitors = 6,
    BadParty = 7,
    NoStatus = 8,
    NoBalanceType = 9
};
}

// What a party list report shares: the party list, the status list, the query and the output.
class TPartyListModel : public frames::criteria::CriteriaScreenModel
{
public:
    const PartyTables &tables() const { return m_tables; }
    data::DataSet &rows() { return m_rows; }
    report::Report &report() { return m_report; }
    // The statement of the last OK.
    const QString &lastSql() const { return m_sql; }

protected:
    TPartyListModel(PartyTables tables, const QString &partyField, int partyMessage);
    void applyStatusAndBalanceLists(bool withBalance);
    // The status's condition on the field ("Vendors.Is_active<>0"); empty for all records.
    QString statusCondition(const QString &field) const;
    void print(const QString &sql, const QString &dateName);

    PartyTables m_tables;

private:
    data::DataSet m_rows;
    report::Report m_report;
    QString m_sql;
};

// A monthly ledger of vendors or customers.
class TPartyLedgerModel : public TPartyListModel
{
public:
    void applyDefaults() override;
    // The year range the ledgers take: Gregorian 1980-2099 or Hijri 1400-1499.
    static bool yearAccepted(const QString &text);
    // "'April 2024'" in the screen's language: the report's DateName.
    QString dateName() const;

protected:
    explicit TPartyLedgerModel(PartyTables tables);
    void checkFirst() override;
    void run() override;
};

// The current balances of vendors or customers.
class TPartyBalanceModel : public TPartyListModel
{
protected:
    explicit TPartyBalanceModel(PartyTables tables);
    void run() override;
};

class TRep424Model : public TPartyLedgerModel
{
public:
    TRep424Model();
};

class TRep431Model : public TPartyLedgerModel
{
public:
    TRep431Model();
};

class TRep425Model : public TPartyBalanceModel
{
public:
    TRep425Model();
};

class TRep433Model : public TPartyBalanceModel
{
public:
    TRep433Model();
};

} // namespace norvane::reports
