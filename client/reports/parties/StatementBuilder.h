#pragma once
// The rows of a party's statement of account, without widgets: the party's documents and money
// vouchers of a period, put in date order, with the opening balance before the period and the
// debit or credit balance after each row, in exact four-decimal arithmetic.
//
//   StatementBuilder b(StatementParty::Vendor);
//   b.build(texts, "Rep423_VendorsTrans", 3, 20240301, 20240315);  // queries and service
//   b.rows().last().EC;                                             // the closing credit
//
// The steps are public so that each can be driven on its own: append rows, orderByDate(),
// setOpening(), runBalances().
#include "platform/core/Currency.h"

#include <QList>
#include <QString>

namespace norvane::clientui {
class ScreenTexts;
}

namespace norvane::reports {

// One row of a statement.
struct DataRecType {
    qint32 Trans_date = 0;
    QString Trans_type; // the movement's name in the interface language
    qint32 Trans_id = 0;
    QString Pay_mode; // vouchers only
    Currency Debits;
    Currency Credits;
    Currency Net_cost;  // documents only
    Currency ED;        // the debit balance after the row
    Currency EC;        // the credit balance after the row
    QString Pay_Method; // documents only
};

enum class StatementParty {
    Vendor,   // purchases (5) are credits, returns (6) debits; a positive balance is owed to him
    Customer, // sales (7) are debits, returns (8) credits; a positive balance is owed by him
};

class StatementBuilder
{
public:
    explicit StatementBuilder(StatementParty party) : m_party(party) {}

    StatementParty party() const { return m_party; }
    QList<DataRecType> &rows() { return m_rows; }
    const QList<DataRecType> &rows() const { return m_rows; }
    Currency startDebits() const { return m_startDebits; }
    Currency startCredits() const { return m_startCredits; }

    // Empties the rows and the opening balance.
    void clear();
    // Reads the party's documents (SQL item "Documents") and vouchers ("Vouchers") of the
    // period through the providers <providerPrefix>dbx1 and dbx2, asks the ledger service for
    // the balance before the period, orders and balances. A query that fails (after the data
    // path's box) adds no rows; a failing service call throws.
    void build(const clientui::ScreenTexts &texts, const QString &providerPrefix, qint32 partyId,
               int fromDate, int toDate);

    // The ordering of the printed statement: for each position i, each later row j with an
    // earlier date than row i changes places with it. Rows of one date keep the order this
    // exchange leaves them in.
    void orderByDate();
    // The service's balance before the period, put on its side by the party's sign rule.
    void setOpening(Currency balance);
    // The balance after each row from the opening one; one side only, or both 0 when even.
    void runBalances();

private:
    void readDocuments(const QString &provider, const QString &sql);
    void readVouchers(const QString &provider, const QString &sql);

    StatementParty m_party;
    QList<DataRecType> m_rows;
    Currency m_startDebits;
    Currency m_startCredits;
};

} // namespace norvane::reports
