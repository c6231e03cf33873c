#pragma once
// The sales documents' server calls tried as one screen's user, on one server per engine shared
// by a test class: the class's servers, the stored sales return its cases start from, and the
// runner of a refusal that must leave every table as it was.
//
//   test::SalesCallServers m_servers;
//   void cleanupTestCase() { m_servers.clear(); }
//   void refusals() {
//       NV_SHARED_SERVER(server, m_servers);
//       auto session = server.screenUserSession(QStringLiteral("Sales_Reject"));
//       if (!test::refusedLeavingTables(server, *session->client, call, message, inSave))
//           return;
//       ... an honest save on the same session
//   }
#include "tests/sales/SalesInvoiceSteps.h"
#include "tests/support/ProviderRows.h"
#include "tests/support/SalesPaymentServer.h"

#include <QtTest>

#include <functional>

namespace norvane::test {

// One server per engine, the sales documents' tables put back before each case.
class SalesCallServers : public SharedServers<SalesPaymentServer>
{
public:
    SalesCallServers() : SharedServers(securityDatabase(), salesDocumentTables()) {}
};

// A call of a class whose failure leaves its text in the class's ErrorMessage.
using ServerCall = std::function<QList<rpc::Value>()>;

// The error message TTStock's last call left.
QString stockError(rpc::Client &c);

// Adds a refusal's row twice: a call of its own, then inside the session transaction. `fill`
// streams the row's columns, `inSave` (the second) last.
void addAloneAndInTransaction(const char *name,
                              const std::function<void(QTestData &, bool inSave)> &fill);

// Whether the commit or the call refuses inside a session transaction: where a save's floors
// are judged at the commit, a call the server lets through there is refused by CommitTrans.
enum class Judged { AtCall, AtCallOrCommit };

// `call` by `c`'s user, alone or inside his session transaction, must be refused with `message`
// and leave every sales document table as it was. Answers false (the case failed) otherwise.
bool refusedLeavingTables(SalesPaymentServer &server, rpc::Client &c, const ServerCall &call,
                          const QString &message, bool inSave, Judged judged = Judged::AtCall);
// The same for an attempt that answers its own refusal, "(accepted)" when it passed (a write
// through a provider: applyRow).
bool refusedLeavingTables(SalesPaymentServer &server, rpc::Client &c,
                          const std::function<QString()> &attempt, const QString &message,
                          bool inSave, Judged judged = Judged::AtCall);

// Return 1 of invoice 2 as the return screen leaves it after one line: two pieces of 1001 at 18
// given back against the invoice's line 1, in stock and the January ledger; items 36, VAT 5.4
// at the invoice's 15 %, net 41.4 credited to C5 and settled on the invoice.
void seedSalesReturn(db::Connection &c);

} // namespace norvane::test
