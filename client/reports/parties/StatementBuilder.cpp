/*
 * Turns a party's documents, vouchers and opening balance into one list of rows with a running
 * balance. Both readers append to m_rows, one after the other, so only the date ordering mixes the
 * two sources. The balances come last because they depend on both the final row order and the
 * opening amounts.
 */
#include "client/reports/parties/StatementBuilder.h"

#include "client/foundation/access/ServerProxies.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "common/shared/FieldNames.h"
#include "library/components/core/BiDi.h"
#include "platform/data/DataSet.h"

#include <utility>

namespace norvane::reports {

namespace {

// The text of the interface language from an Arabic and an English column.
QString inLanguage(const data::DataSet &ds, const char *arabic, const char *english)
{
    // The language is chosen while the row is read, so rows already built keep their texts if the
    // interface language changes later. A query without the column yields an empty text.
    const data::Field *f =
        ds.findField(QString::fromLatin1(n47::IsRightToLeft() ? arabic : english));
    return f ? f->asString() : QString();
}

} // namespace

void StatementBuilder::clear()
{
    m_rows.clear();
    m_startDebits = m_startCredits = Currency();
}

void StatementBuilder::build(const clientui::ScreenTexts &texts, const QString &providerPrefix,
                             qint32 partyId, int fromDate, int toDate)
{
    clear();
    const clientui::SqlValues values{{QStringLiteral("from"), fromDate},
                                     {QStringLiteral("to"), toDate},
                                     {QStringLiteral("party"), partyId}};
    readDocuments(providerPrefix + QStringLiteral("dbx1"),
                  texts.sql(QStringLiteral("Documents"), values));
    readVouchers(providerPrefix + QStringLiteral("dbx2"),
                 texts.sql(QStringLiteral("Vouchers"), values));
    orderByDate();
    access::TCashLedgerClient &ledger = access::CashLedgerClient();
    // The two ledger calls take the party id differently: the vendor call as a plain integer, the
    // customer call wrapped in a Currency.
    setOpening(m_party == StatementParty::Vendor
                   ? ledger.VendorBalanceBefore(partyId, fromDate)
                   : ledger.CustBalanceBefore(Currency::fromUnits(partyId), fromDate));
    runBalances();
}

void StatementBuilder::readDocuments(const QString &provider, const QString &sql)
{
    data::DataSet ds;
    if (!dataaccess::OpenQuery(ds, provider, sql))
        return;
    // Purchases and sales returns are credits; their returns and sales debits.
    const int creditType = m_party == StatementParty::Vendor ? 5 : 8;
    for (ds.first(); !ds.eof(); ds.next()) {
        DataRecType r;
        r.Trans_date = ds.fieldByName(fld::Trans_date)->asInteger();
        r.Trans_id = ds.fieldByName(fld::Trans_id)->asInteger();
        r.Net_cost = ds.fieldByName(fld::Net_cost)->asCurrency();
        r.Trans_type = inLanguage(ds, "TransTypeA", "TransTypeE");
        r.Pay_Method = inLanguage(ds, "PayMothodA", "PayMethodE");
        // There is no third case, so every type other than creditType becomes a debit. For a
        // vendor, a type 5 of 100 goes to Credits and a type 6 of 100 to Debits.
        if (ds.fieldByName(fld::Trans_type)->asInteger() == creditType)
            r.Credits = r.Net_cost;
        else
            r.Debits = r.Net_cost;
        m_rows.append(r);
    }
    ds.close();
}

void StatementBuilder::readVouchers(const QString &provider, const QString &sql)
{
    data::DataSet ds;
    if (!dataaccess::OpenQuery(ds, provider, sql))
        return;
    for (ds.first(); !ds.eof(); ds.next()) {
        DataRecType r;
        r.Trans_date = ds.fieldByName(fld::Trans_date)->asInteger();
        r.Trans_id = ds.fieldByName(fld::Trans_id)->asInteger();
        // The query delivers both sides ready made, so no type is tested here and Net_cost stays
        // zero.
        r.Debits = ds.fieldByName(fld::Debits)->asCurrency();
        r.Credits = ds.fieldByName(fld::Credits)->asCurrency();
        r.Trans_type = inLanguage(ds, "TypeNameA", "TypeNameE");
        r.Pay_mode = inLanguage(ds, "PayModeA", "PayModeE");
        m_rows.append(r);
    }
    ds.close();
}

void StatementBuilder::orderByDate()
{
    // Not a stable sort: with rows A and B on day 5 and C on day 3, C changes places with A and
    // the result is C, B, A. Another algorithm could reorder rows of one date and so alter the
    // balances printed beside them.
    for (qsizetype i = 0; i + 1 < m_rows.size(); ++i)
        for (qsizetype j = i; j < m_rows.size(); ++j)
            if (m_rows.at(j).Trans_date < m_rows.at(i).Trans_date)
                std::swap(m_rows[i], m_rows[j]);
}

void StatementBuilder::setOpening(Currency balance)
{
    // Vendors: a positive balance is a credit; customers: a debit.
    const bool onCredit = (m_party == StatementParty::Vendor) == (balance >= Currency());
    // The side is already settled, so only the size is kept. A balance of -50 becomes a debit of
    // 50 for a vendor and a credit of 50 for a customer.
    const Currency amount = balance < Currency() ? -balance : balance;
    m_startDebits = onCredit ? Currency() : amount;
    m_startCredits = onCredit ? amount : Currency();
}

void StatementBuilder::runBalances()
{
    Currency d = m_startDebits;
    Currency c = m_startCredits;
    for (DataRecType &r : m_rows) {
        d += r.Debits;
        c += r.Credits;
        // Nets the smaller side against the larger. From an opening credit of 100, a debit of 130
        // leaves d = 30 and c = 0; a credit of 30 after it makes both sides equal, and both become
        // 0. The subtraction must come before the smaller side is zeroed.
        if (c < d) {
            d -= c;
            c = Currency();
        } else if (d < c) {
            c -= d;
            d = Currency();
        } else {
            d = c = Currency();
        }
        r.ED = d;
        r.EC = c;
    }
}

} // namespace norvane::reports
