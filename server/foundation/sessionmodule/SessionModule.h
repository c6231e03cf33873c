#pragma once
// The session module of TMethodAdmin: the session's named providers and the methods that point
// them at SQL texts, fill their placeholders and close them; the provider methods through which
// client data sets open and save; the session's last error and its client's language.
//
// Provider methods answer true when they worked and false when they failed; the failure's text
// is then in ErrorMessage.
//   registerSessionModule(registry.bind<TMethodAdmin>("TMethodAdmin"));
#include "platform/db/Connection.h"
#include "platform/rpc/Registry.h"
#include "server/foundation/container/MethodAdmin.h"

#include <functional>
#include <memory>

namespace norvane::services {

// Opens a connection to the linked accounting database, one per session that uses it. Without
// one (the default) the accounting providers answer false with that reason in ErrorMessage.
using AccountingConnectionFactory = std::function<std::unique_ptr<db::Connection>()>;
void setAccountingConnectionFactory(AccountingConnectionFactory factory);

// The session's providers on its connection, with the predefined entries; throws when the
// session has no open database connection.
n47::Tk47ProviderList &sessionProviders(TMethodAdmin &self);

// Names arrive letter-encoded, SQL texts and criteria fully encoded; a criteria (a condition
// without "where", '*' for '%') is appended as "  where <criteria>".
bool SetProviderSQLEncr(TMethodAdmin &self, const QString &pProviderName, const QString &pSQL,
                        const QString &Cri);
bool SetAccountProviderSQLEncr(TMethodAdmin &self, const QString &pProviderName,
                               const QString &pSQL, const QString &Cri);
// Plain texts; never creates an entry. pParams, when not empty, fills the placeholders.
bool SetProviderSQL(TMethodAdmin &self, const QString &pProviderName, const QString &pSQL,
                    const QString &pParams);
bool SetProviderParams(TMethodAdmin &self, const QString &pProviderName, const QString &pParams);
// Letter-encoded name. Fetches always read the database; answers whether the entry exists.
bool RefreshProvider(TMethodAdmin &self, const QString &pProviderName);
bool CloseProvider(TMethodAdmin &self, const QString &pProviderName);
QString ErrorMessage(TMethodAdmin &self);
qint32 ErrorMessageCode(TMethodAdmin &self);
// The language of this session's texts (each session has its own).
QString SetBidimode(TMethodAdmin &self, bool IsRight);

void registerSessionModule(rpc::ClassBinding<TMethodAdmin> cls);

} // namespace norvane::services
