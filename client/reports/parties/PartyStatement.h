#pragma once
// A party's statement of account for a period: the vendor statement (TRep423, "PrintRep423")
// and the customer statement (TRep430, "PrintRep430", under the sales offers' right). The rows
// come from a StatementBuilder and reach the template as the user data set "db1", whose values
// value() answers row by row; the summary, read after the last row, gives the closing balance.
//
//   TRep423Model m;
//   m.applyDefaults();                       // both dates today
//   m.setText("VendorCode", "V3");           // finds vendor 3 and echoes its name
//   m.setText("DateRange_a", "01/03/2024");
//   m.ok();                                  // message 1 for no vendor, else the statement
#include "client/foundation/printing/ReportLoad.h"
#include "client/frames/criteria/CriteriaScreenModel.h"
#include "client/reports/parties/StatementBuilder.h"

#include <QVariant>

namespace norvane::reports {

namespace StatementMsg {
enum : int { BadParty = 1, From = 3, To = 4 };
}

// What tells the two statements apart.
struct StatementSide {
    StatementParty party;
    QString unit;           // texts and screen unit
    QString providerPrefix; // "Rep423_VendorsTrans": its providers are dbx1 and dbx2
    QString templateId;     // "423"
    QString codeEdit;       // "VendorCode"
    QString idName;         // the id's value name: "Vendor_id"
    QString nameName;       // the name's value name: "VendorName"
};

class TPartyStatementModel : public frames::criteria::CriteriaScreenModel
{
public:
    explicit TPartyStatementModel(StatementSide side);

    const StatementSide &side() const { return m_side; }
    const StatementBuilder &statement() const { return m_builder; }
    report::Report &report() { return m_report; }
    report::UserDataSet &rows() { return m_rows; }
    int fromDate() const { return m_d1; }
    int toDate() const { return m_d2; }
    // The party's number behind the code, and its name, as the screen shows them.
    const QString &partyId() const;
    const QString &partyName() const;

    // The report's value of a name (any case), for row curIndex(); an invalid value for a name
    // that is not the statement's, so the report looks among its variables.
    QVariant value(const QString &name) const;
    int curIndex() const { return m_cur; }
    void setCurIndex(int index) { m_cur = index; }

    // Cancel empties the rows.
    void cancel() override;

protected:
    void run() override;

private:
    StatementSide m_side;
    StatementBuilder m_builder;
    report::Report m_report;
    report::UserDataSet m_rows;
    int m_d1 = 0;
    int m_d2 = 0;
    int m_cur = 0;
};

// The vendor statement.
class TRep423Model : public TPartyStatementModel
{
public:
    TRep423Model();
};

// The customer statement.
class TRep430Model : public TPartyStatementModel
{
public:
    TRep430Model();
};

} // namespace norvane::reports
