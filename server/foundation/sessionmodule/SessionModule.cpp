/*
 * Gives each client session its named SQL providers and the remote methods that point them at
 * statements, set their parameters, refresh and close them. Provs works on the main database and
 * ProvAccount on the accounting one; sessionProviders and accountProviders connect them at first
 * use. The hooks registered at the end look a provider up by name, prepare it and bind the
 * caller's limits to it before the shared provider methods read or save through it. Most methods
 * report failure as false and leave the reason in ErrorMsg, which the client fetches with a
 * separate call.
 */
#include "server/foundation/sessionmodule/SessionModule.h"

#include "library/components/core/Log.h"
#include "common/remote/ScreenRights.h"
#include "library/components/core/WireText.h"
#include "platform/data/DataTypes.h"
#include "server/foundation/providers/ProviderMethods.h"
#include "server/foundation/container/UserRights.h"
#include "server/foundation/guards/ClientAuthority.h"
#include "server/foundation/sessionmodule/SecUserCheck.h"
#include "server/foundation/utils/ServerUtils.h"

#include <mutex>

namespace norvane::services {

using n47::Tk47ProviderItem;
using n47::Tk47ProviderList;

namespace {

// Guards accountingFactory, which the sessions share and which may be replaced while one of them
// is connecting.
std::mutex accountingMutex;
// Empty until setAccountingConnectionFactory is called; until then accountProviders throws.
AccountingConnectionFactory accountingFactory;

// The entries every session has. The customers' custom-field table does not exist in this
// database, so CommonDS starts without text like the other general-purpose entries.
void addPredefined(Tk47ProviderList &list)
{
    list.Add(QStringLiteral("Cust"), QStringLiteral("Select * From Customers"));
    list.Add(QStringLiteral("CommonDS"));
    // The password column is named out: no client reads it.
    list.Add(QStringLiteral("SecUser"),
             QStringLiteral("Select User_id, Parent_id, User_name, Features, Expires, Expire_date,"
                            " Expired, Phone, Email From secUsers"),
             QStringLiteral("1"));
    // The inner join leaves out log entries whose User_id no longer has a row in secUsers, such as
    // those of a deleted user.
    list.Add(QStringLiteral("User_log"),
             QStringLiteral("Select \r\n"
                            "secLog.Log_date , secLog.Log_time , secLog.User_id , "
                            "secLog.Sec_ID , secLog.OP_Remarks\r\n"
                            ",secUsers.User_name\r\n"
                            "From \r\n"
                            "secLog inner join secUsers on \r\n"
                            "( secLog.User_id=secUsers.User_id) \r\n\r\n"),
             QStringLiteral("1"));
    // These entries start without a statement. They have to exist beforehand because
    // SetProviderSQL fills in known names and does not create new ones.
    for (const char *name : {"GeneralSearch", "GeneralDetails", "GeneralDetails2", "MasterData",
                             "GeneralDetails3", "GeneralSearch3", "List_Names", "Lists"})
        list.Add(QString::fromLatin1(name));
}

QString messageOf(const std::exception &e)
{
    return QString::fromUtf8(e.what());
}

Tk47ProviderList &accountProviders(TMethodAdmin &self)
{
    // The connection is opened by the first call that needs it, so a session that never uses
    // accounting providers opens none.
    if (!self.ProvAccount.Connection()) {
        AccountingConnectionFactory factory;
        {
            std::lock_guard lock(accountingMutex);
            // The factory is copied under the lock and called after its release, so a slow
            // connection does not hold up other sessions.
            factory = accountingFactory;
        }
        if (!factory)
            throw data::DataError(self.session().text(
                QStringLiteral("لا توجد قاعدة بيانات محاسبية مرتبطة بالخادم"),
                QStringLiteral("No accounting database is configured on the server")));
        // AccountConn owns the connection and ProvAccount gets a bare pointer to it, so
        // AccountConn must not be replaced while the list is in use. If the factory throws, the
        // list stays unconnected and the next call tries again.
        self.AccountConn = factory();
        self.ProvAccount.SetConnection(self.AccountConn.get());
    }
    return self.ProvAccount;
}

// Decodes and points (or creates) the entry of that name in the list.
bool pointProvider(TMethodAdmin &self, Tk47ProviderList &(*listOf)(TMethodAdmin &),
                   const QString &pProviderName, const QString &pSQL, const QString &Cri)
{
    // Cleared first so that the client does not take the message of an earlier call for this
    // one's.
    self.ErrorMsg.clear();
    try {
        // The name and the two SQL texts are decoded by different functions, so a client must
        // encode each in its own form.
        const QString name = n47::DecryptStr(pProviderName);
        QString sql = n47::FullDecode(pSQL);
        // The condition is added at the very end, so pSQL must not already have a where or an
        // order by clause when Cri is given. Asterisks in the criteria become SQL wildcards: Name
        // like 'A*' is added as where Name like 'A%', while asterisks in pSQL stay as they are.
        if (!Cri.isEmpty()) {
            QString criteria = n47::FullDecode(Cri);
            criteria.replace(u'*', u'%');
            sql += QStringLiteral("  where ") + criteria;
        }
        // Called inside the try block, so a database that is not connected reaches the client as
        // false with a message in ErrorMsg.
        Tk47ProviderList &list = listOf(self);
        Tk47ProviderItem *item = list.Find(name);
        if (!item)
            item = &list.Add(name);
        item->SetCommandText(sql);
        return true;
    } catch (const std::exception &e) {
        self.ErrorMsg = messageOf(e);
        return false;
    }
}

// A non-administrator's save through a screen's provider to a table of documents holds rows of
// the screen's document types only, and one to a table of vouchers rows of the screen's kinds
// of voucher: as inserted, and as found and left by an edit or deletion.
void bindDocumentTypes(const rpc::Session &session, bool administrator, const QString &name,
                       const QStringList &tables, providers::SqlProvider &provider)
{
    // The type limit concerns a provider with exactly one table; with none or several the name
    // stays empty.
    const QString table = tables.size() == 1 ? tables.first() : QString();
    const QString screen = remote::ProviderScreen(name);
    const bool documents = remote::IsDocumentTypeTable(table);
    const QList<int> kinds = documents ? remote::ScreenDocumentTypes(screen)
                             : remote::IsVoucherTypeTable(table)
                                 ? remote::ScreenVoucherTypes(screen)
                                 : QList<int>();
    // A document table is bound even when the screen has no document types, then with an empty
    // list, whereas a voucher table without kinds is left free. The empty values replace what an
    // earlier call may have set, since the provider lives on between calls.
    if (administrator || (!documents && kinds.isEmpty())) {
        provider.setColumnValues({}, {}, {});
        return;
    }
    // Copied one by one because a QList<int> does not convert to the QList<qint64> that is passed
    // on.
    QList<qint64> types;
    for (const int type : kinds)
        types << type;
    provider.setColumnValues(QStringLiteral("Trans_type"), std::move(types),
                             rightRefusalText(session));
}

// The columns a non-administrator's save through the provider may change, by the column each
// field writes, whatever the client's statement calls it: the e-invoice stamp of a printed
// document its header's e-invoice columns; a line provider whose lines' figures are the line
// calls' own, or a header provider whose headers are the header calls' own, none.
void bindWritableColumns(const rpc::Session &session, bool administrator, const QString &name,
                         providers::SqlProvider &provider)
{
    // The first matching case decides. std::nullopt sets no limit on columns, while an empty set
    // permits none, so the two must not be exchanged. The limit is set in every branch, which
    // replaces one left from an earlier call.
    if (administrator)
        provider.setWritableColumns(std::nullopt, {});
    else if (remote::IsStampProvider(name))
        provider.setWritableColumns(schema::eInvoiceStampColumns(), rightRefusalText(session));
    else if (remote::IsServerLinesProvider(name))
        provider.setWritableColumns(
            QSet<QString>{},
            session.text(
                QStringLiteral("أسطر هذا المستند تحفظ من خلال حفظ السطر فقط."),
                QStringLiteral("The lines of this document are saved only by its line save.")));
    else if (remote::IsServerHeaderProvider(name))
        provider.setWritableColumns(
            QSet<QString>{},
            session.text(QStringLiteral("رأس هذا المستند يحفظ من خلال حفظ الرأس فقط."),
                         QStringLiteral("The header of this document is saved only by its header"
                                        " save.")));
    else
        provider.setWritableColumns(std::nullopt, {});
}

// A screen's provider, and one whose applies a rule checks (the users, the settings, the
// e-invoice results), saves to its own tables only, whatever statement the client pointed it
// at.
void bindBaseTables(TMethodAdmin &self, const QString &name, providers::SqlProvider &provider)
{
    const rpc::Session &session = self.session();
    // An administrator holds every bit of AllUserRights; a caller who lacks a single one gets the
    // limits below. The rights are read on each call, so a change in them takes effect at the next
    // use of a provider.
    const bool administrator = (session.userRights() & AllUserRights) == AllUserRights;
    QStringList tables = remote::ProviderTables(name);
    bindDocumentTypes(session, administrator, name, tables, provider);
    bindWritableColumns(session, administrator, name, provider);
    // Administrators are held to these tables too. This step comes last because it moves the list
    // that bindDocumentTypes reads.
    if (!tables.isEmpty())
        provider.setBaseTables(std::move(tables), rightRefusalText(session));
}

void notFound(bool serverLog, const QString &name)
{
    const QString line =
        QStringLiteral("\r\nSetParams: Provider name (") + name + QStringLiteral(") not found.");
    if (serverLog)
        server::WriteLogLine(line);
    else
        n47::LogAdd(line);
}

} // namespace

// Takes effect for sessions that have yet to open their accounting connection; one that is already
// open is kept.
void setAccountingConnectionFactory(AccountingConnectionFactory factory)
{
    std::lock_guard lock(accountingMutex);
    accountingFactory = std::move(factory);
}

// Sets the list up on the first call that finds the database open and returns it directly after
// that. While the database is closed it throws, and a later call tries again.
Tk47ProviderList &sessionProviders(TMethodAdmin &self)
{
    if (!self.Provs.Connection()) {
        db::Connection *conn = self.dmConn().Connection();
        if (!conn)
            throw data::DataError(
                self.session().text(QStringLiteral("الاتصال بقاعدة البيانات غير مفتوح"),
                                    QStringLiteral("The database connection is not open")));
        // Keeps a second pass through this setup from adding the entries twice.
        if (self.Provs.Count() == 0)
            addPredefined(self.Provs);
        self.Provs.SetConnection(conn);
        // Users and rights are written with the server's authority after its own checks.
        if (Tk47ProviderItem *secUser = self.Provs.Find(QStringLiteral("SecUser"))) {
            // The check below stores bare pointers to the session and the connection, so both must
            // outlive the provider that keeps it.
            rpc::Session *session = &self.session();
            secUser->Provider()->setDeltaCheck(
                [session, conn](const QString &table, data::Delta &d) {
                    // Runs first because it writes 0 into new rows without rights, and the
                    // administrator check must judge the delta in that final form. If either
                    // throws, the protected write is not recorded.
                    checkSecUserDelta(*session, table, d);
                    checkKeepsAdministrator(*session, *conn, d);
                    if (const db::ClientRules *rules = conn->clientRules())
                        rules->wroteProtected = true; // told to every session after the call
                });
        }
    }
    return self.Provs;
}

// Creates the entry when the name is unknown, whereas SetProviderSQL returns false for such a
// name.
bool SetProviderSQLEncr(TMethodAdmin &self, const QString &pProviderName, const QString &pSQL,
                        const QString &Cri)
{
    return pointProvider(self, &sessionProviders, pProviderName, pSQL, Cri);
}

// Works as SetProviderSQLEncr does, but on the accounting list, and so may open the accounting
// connection.
bool SetAccountProviderSQLEncr(TMethodAdmin &self, const QString &pProviderName,
                               const QString &pSQL, const QString &Cri)
{
    return pointProvider(self, &accountProviders, pProviderName, pSQL, Cri);
}

// Takes the name, the statement and the parameters as plain text. An unknown name is logged and
// gives false with an empty ErrorMsg.
bool SetProviderSQL(TMethodAdmin &self, const QString &pProviderName, const QString &pSQL,
                    const QString &pParams)
{
    self.ErrorMsg.clear();
    try {
        Tk47ProviderItem *item = sessionProviders(self).Find(pProviderName);
        if (!item) {
            notFound(false, pProviderName);
            return false;
        }
        // The statement is replaced before the parameters are tried, so after a false result the
        // provider may already hold the new statement.
        item->SetCommandText(pSQL);
        if (pParams.isEmpty())
            return true;
        if (item->SetParams(pParams))
            return true;
        self.ErrorMsg = item->LastError();
    } catch (const std::exception &e) {
        self.ErrorMsg = messageOf(e);
    }
    return false;
}

bool SetProviderParams(TMethodAdmin &self, const QString &pProviderName, const QString &pParams)
{
    self.ErrorMsg.clear();
    try {
        Tk47ProviderList &list = sessionProviders(self);
        if (list.SetParams(pProviderName, pParams))
            return true;
        // Looks the entry up again to tell the two failures apart: a known name passes on its own
        // error, an unknown one leaves ErrorMsg empty.
        if (Tk47ProviderItem *item = list.Find(pProviderName))
            self.ErrorMsg = item->LastError();
    } catch (const std::exception &e) {
        self.ErrorMsg = messageOf(e);
    }
    return false;
}

// Expects the name encoded, unlike CloseProvider. It neither clears nor sets ErrorMsg, so after
// false the client may still read the message of an earlier call.
bool RefreshProvider(TMethodAdmin &self, const QString &pProviderName)
{
    try {
        return sessionProviders(self).Refresh(n47::DecryptStr(pProviderName));
    } catch (const std::exception &) {
        return false;
    }
}

bool CloseProvider(TMethodAdmin &self, const QString &pProviderName)
{
    self.ErrorMsg.clear();
    try {
        Tk47ProviderItem *item = sessionProviders(self).Find(pProviderName);
        if (!item) {
            notFound(true, pProviderName);
            return false;
        }
        // The entry stays in the list, so the name can be found and used again afterwards.
        item->Close();
        return true;
    } catch (const std::exception &e) {
        self.ErrorMsg = messageOf(e);
        server::WriteLogLine(QStringLiteral("SetProviderSQLEncr:") + self.ErrorMsg);
        return false;
    }
}

// Reading the message does not clear it; it stands until another call clears or replaces it.
QString ErrorMessage(TMethodAdmin &self)
{
    return self.ErrorMsg;
}

// Set by the row error hook below. The methods that clear ErrorMsg leave the code alone, so it
// means something only after a failed update.
qint32 ErrorMessageCode(TMethodAdmin &self)
{
    return self.ErrorCode;
}

// The language choice is kept in the session; the returned string is null in every case.
QString SetBidimode(TMethodAdmin &self, bool IsRight)
{
    self.session().setClientIsArabic(IsRight);
    return QString();
}

// The quoted names are what clients call over the wire, so renaming one breaks them even though
// the server still builds.
void registerSessionModule(rpc::ClassBinding<TMethodAdmin> cls)
{
    cls.method("SetProviderSQLEncr",
               [](TMethodAdmin &self, const QString &name, const QString &sql,
                  const QString &cri) { return SetProviderSQLEncr(self, name, sql, cri); })
        .method("SetAccountProviderSQLEncr",
                [](TMethodAdmin &self, const QString &name, const QString &sql,
                   const QString &cri) { return SetAccountProviderSQLEncr(self, name, sql, cri); })
        .method("SetProviderSQL",
                [](TMethodAdmin &self, const QString &name, const QString &sql,
                   const QString &params) { return SetProviderSQL(self, name, sql, params); })
        .method("SetProviderParams",
                [](TMethodAdmin &self, const QString &name, const QString &params) {
                    return SetProviderParams(self, name, params);
                })
        .method("RefreshProvider", [](TMethodAdmin &self,
                                      const QString &name) { return RefreshProvider(self, name); })
        .method("CloseProvider",
                [](TMethodAdmin &self, const QString &name) { return CloseProvider(self, name); })
        .method("ErrorMessage", [](TMethodAdmin &self) { return ErrorMessage(self); })
        .method("ErrorMessageCode", [](TMethodAdmin &self) { return ErrorMessageCode(self); })
        .method("SetBidimode",
                [](TMethodAdmin &self, bool isRight) { return SetBidimode(self, isRight); });

    // The three hooks connect the shared provider methods to this session: the first finds a
    // provider by name, the second records a row error, the third sets a statement and reads its
    // records at once.
    providers::registerProviderMethods(
        cls, providers::ProviderHooks<TMethodAdmin>{
                 [](TMethodAdmin &self, const QString &name) -> providers::SqlProvider * {
                     Tk47ProviderItem *item = nullptr;
                     try {
                         // This lookup connects the session list if need be, so even an accounting
                         // provider cannot be reached while the main database is closed. Failures
                         // are thrown on as rpc::Error with their text kept.
                         item = sessionProviders(self).Find(name);
                     } catch (const std::exception &e) {
                         throw rpc::Error(messageOf(e));
                     }
                     // A session provider wins over an accounting one of the same name.
                     // ProvAccount is searched directly, not through accountProviders, so that an
                     // unknown name does not open an accounting connection.
                     if (!item)
                         item = self.ProvAccount.Find(name);
                     if (!item)
                         return nullptr;
                     item->BeforeOpen();
                     // The limits are bound at each lookup, so they follow the caller's present
                     // rights.
                     bindBaseTables(self, name, *item->Provider());
                     return item->Provider();
                 },
                 [](TMethodAdmin &self, const data::ApplyResult::RowError &e) {
                     // A later row error overwrites an earlier one, so the client reads the last;
                     // the log keeps a line for each.
                     self.ErrorMsg = e.message;
                     self.ErrorCode = e.code;
                     server::WriteLogLine(QStringLiteral("Update Error:") + QString::number(e.code)
                                          + u':' + e.message);
                 },
                 // A session provider pointed at the client's statement and read in one call.
                 [](TMethodAdmin &self, const QString &name,
                    const QString &commandText) -> std::optional<data::DataPacket> {
                     Tk47ProviderList &list = sessionProviders(self);
                     Tk47ProviderItem *item = list.Find(name);
                     // An unknown name is added to the session list; accounting providers are not
                     // looked at here.
                     if (!item)
                         item = &list.Add(name);
                     item->SetCommandText(commandText);
                     item->BeforeOpen();
                     // Bound before the records are read, so the provider already carries the
                     // caller's limits when it is handed on to reading.
                     bindBaseTables(self, name, *item->Provider());
                     return item->Provider()->getRecords();
                 }});
}

} // namespace norvane::services
