/*
 * Answers the calls of the user-security service: it checks accounts, reads and changes rights,
 * and registers each call by name. Account checks by password go through loginAttempt, which asks
 * LoginThrottle for a wait, compares the hash and reports the outcome back. Administrative calls
 * first ask the session for the needed right, then work on the session's connection inside
 * attempt, which puts a failure's text into ErrorMsg. A writing call that fails also calls
 * abortWrites, so that its earlier statements do not stay. Sub-departments are collected by
 * walking the Firms table.
 */
#include "server/foundation/usersecurity/UserSecurity.h"

#include "common/shared/FieldConvert.h"
#include "common/shared/SharedTypes.h"
#include "library/components/core/Tokens.h"
#include "library/components/core/WireText.h"
#include "server/foundation/kit/ServiceKit.h"
#include "server/foundation/dbutils/DbUtils.h"
#include "server/foundation/passwords/PasswordHash.h"
#include "server/foundation/usersecurity/LoginThrottle.h"
#include "server/foundation/utils/ServerUtils.h"

#include <QSet>

#include <thread>
#include <vector>

namespace norvane::services {

namespace {

using shared::TzSecUserInfo;
using shared::TzSecUsersFormPreviliges;

// Screen rights bits of secUsersList.Features.
enum ScreenRight { Open = 1, Add = 2, Edit = 4, Delete = 8 };

// The driver connection of the session, or null with the reason in ErrorMsg.
db::Connection *driverOf(TUserSecurity &self)
{
    n47::Tk47AdoConnection *conn = connectionOf(self);
    return conn ? conn->Connection() : nullptr;
}

// Answers false with the refusal in ErrorMsg unless the session's user holds the rights.
bool allowed(TUserSecurity &self, qint64 rights)
{
    if (hasRights(self.session(), rights))
        return true;
    self.ErrorMsg = self.session().isLoggedIn() ? refusalText(self.session())
                                                : notLoggedInText(self.session());
    return false;
}

// Reads the first cell of the first row, so it serves Count and Max alike. It has no error
// handling of its own: call it inside attempt, as the callers here do.
qint64 countOf(db::Connection &conn, const QString &sql, const QVariantList &params)
{
    const db::Result r = conn.query(sql, params);
    return r.isEmpty() ? 0 : r.value(0, 0).toLongLong();
}

struct Account {
    int id = 0;
    qint64 features = 0;
};

// The user (not a group) of that name whose password matches; nothing otherwise.
std::optional<Account> checkAccount(db::Connection &conn, QString &error, const QString &name,
                                    const QString &password)
{
    const QString sql = QStringLiteral("Select User_id, User_pass, Features From secUsers"
                                       " Where User_name = ? And Parent_id > 0");
    std::optional<Account> account;
    attempt(conn, error, sql, [&] {
        const db::Result r = conn.query(sql, {name});
        // User names may occur more than once in the table, so each row's hash is tried and the
        // first match wins. The return leaves only the lambda; the account found is carried out by
        // the captured variable.
        for (qsizetype row = 0; row < r.rowCount(); ++row) {
            if (passwords::verifyPassword(password, r.value(row, 1).toString())) {
                account = Account{r.value(row, 0).toInt(), r.value(row, 2).toLongLong()};
                return;
            }
        }
        // An unknown name costs the same time as a known one: no one learns names by timing.
        if (r.isEmpty()) {
            // Made once, on the first unknown name, and then kept. The result of the check below
            // is dropped, so even a password that matches this hash yields no account.
            static const QString unknown = passwords::hashPassword(QStringLiteral("-"));
            passwords::verifyPassword(password, unknown);
        }
    });
    return account;
}

// A login attempt: waits as long as earlier failures of the name or the address ask, checks,
// and logs a failure with the name and the address (never the password).
std::optional<Account> loginAttempt(db::Connection &conn, QString &error, const QString &name,
                                    const QString &password, const QString &address)
{
    LoginThrottle &throttle = LoginThrottle::instance();
    const auto wait = throttle.delayFor(name, address);
    // The wait comes before the check, so a right password waits as well after many failures. The
    // sleep holds up the calling thread, but not the throttle's mutex, which delayFor has released
    // by now.
    if (wait.count() > 0)
        std::this_thread::sleep_for(wait);
    const auto account = checkAccount(conn, error, name, password);
    if (account) {
        throttle.succeeded(name, address);
    } else {
        throttle.failed(name, address);
        // Both values go into one arg call, which replaces them in a single pass: a "%2" inside
        // the name stays as typed. Cutting the name at 100 characters bounds the length of the
        // line.
        server::WriteLogLine(QStringLiteral("Failed login of user name \"%1\" from %2")
                                 .arg(name.left(100), address));
    }
    return account;
}

// The log line of a login that succeeded: who, from where and over which transport (the log
// adds the time).
void logLogin(const rpc::Session &session, const QString &name, int userId)
{
    server::WriteLogLine(
        QStringLiteral("Login of user name \"%1\" (%2) from %3 over %4")
            .arg(name.left(100))
            .arg(userId)
            .arg(session.peerAddress(), session.transport() == rpc::Transport::Http
                                            ? QStringLiteral("HTTP")
                                            : QStringLiteral("TCP")));
}

// Ordered by Sec_ID, the number UpdateAccountInfo counts up as it inserts, so the screens come
// back in the order they were stored. An error passes to the caller's attempt.
std::vector<TzSecUsersFormPreviliges> readScreens(db::Connection &conn, int userId)
{
    const db::Result r = conn.query(QStringLiteral("Select Sec_name, Features From secUsersList"
                                                   " Where User_id = ? Order By Sec_ID"),
                                    {userId});
    std::vector<TzSecUsersFormPreviliges> screens;
    for (qsizetype row = 0; row < r.rowCount(); ++row) {
        // Each right is one bit: 13 is 1 + 4 + 8, which means open, edit and delete without add.
        const qint64 bits = r.value(row, 1).toLongLong();
        TzSecUsersFormPreviliges s;
        s.ScreenKey = r.value(row, 0).toString();
        s.CanOperate = bits & Open;
        s.CanAdd = bits & Add;
        s.CanEdit = bits & Edit;
        s.CanDel = bits & Delete;
        screens.push_back(s);
    }
    return screens;
}

// The rights texts of the user found by `sql` (one bound value); both empty when there is none.
void rightsTexts(TUserSecurity &self, const QString &sql, const QVariant &key, bool withParent,
                 QString &userText, QString &screenText)
{
    // Emptied before the connection is asked for, so that no early return leaves the texts of a
    // previous call in the caller's variables.
    userText.clear();
    screenText.clear();
    db::Connection *conn = driverOf(self);
    if (!conn)
        return;
    attempt(*conn, self.ErrorMsg, sql, [&] {
        const db::Result r = conn->query(sql, {key});
        if (r.isEmpty())
            return;
        TzSecUserInfo info;
        info.User_ID = r.value(0, QStringLiteral("User_id")).toInt();
        info.User_name = r.value(0, QStringLiteral("User_name")).toString();
        if (withParent)
            info.Parent_ID = r.value(0, QStringLiteral("Parent_id")).toInt();
        shared::UserFlagsFromBits(r.value(0, QStringLiteral("Features")).toInt(), info);
        // FormatUserRights takes the screen text before the user text, the reverse of this
        // function's own parameters. Both are strings, so a swap would compile without complaint.
        shared::FormatUserRights(info, readScreens(*conn, info.User_ID), screenText, userText);
    });
}

// Letter case and surrounding spaces do not matter. Anything else, an empty token included, counts
// as false, so a right is given only where the text says so.
bool isTrue(const QString &token)
{
    return token.trimmed().compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
}

} // namespace

// Both texts arrive encoded and are decoded before the check. The session is bound only after the
// account is found, so a failed attempt leaves the session's present login as it was.
bool Login_User(TUserSecurity &self, const QString &pUserName, const QString &pPassword)
{
    db::Connection *conn = driverOf(self);
    if (!conn)
        return false;
    const QString name = n47::FullDecode(pUserName);
    const auto account = loginAttempt(*conn, self.ErrorMsg, name, n47::FullDecode(pPassword),
                                      self.session().peerAddress());
    // The user log gets an entry for either outcome; a failed attempt has no account and is
    // entered with user id 0.
    server::AddUserLog(sessionConnection(self.session()), account ? account->id : 0, 0,
                       (account ? QStringLiteral("Log in  success of User Name :")
                                : QStringLiteral("Log in Failed of User Name :"))
                           + name);
    if (!account)
        return false;
    // The bits read with the account go to the session here; they are what allowed later asks
    // about through hasRights.
    self.session().bindUser(account->id, account->features);
    logLogin(self.session(), name, account->id);
    return true;
}

bool Logout(TUserSecurity &self)
{
    self.session().logout();
    return true;
}

// Runs the same loginAttempt as Login_User, so it can wait and its outcome changes the throttle's
// counts. It binds nothing to the session, and it takes both texts as they are, without
// FullDecode.
bool IsAccountValid(TUserSecurity &self, const QString &pUserName, const QString &pPassword)
{
    db::Connection *conn = driverOf(self);
    return conn
           && loginAttempt(*conn, self.ErrorMsg, pUserName, pPassword,
                           self.session().peerAddress())
                  .has_value();
}

// Gives the plain texts, with the parent's number filled in. GetUserInfo differs in both: it
// leaves the parent out and encodes the texts.
void GetAccountInfo(TUserSecurity &self, const QString &pUserName, rpc::Out<QString> &UserGrPerm,
                    rpc::Out<QString> &UserScrPerm)
{
    rightsTexts(self, QStringLiteral("Select * From secUsers Where User_name = ?"), pUserName,
                true, UserGrPerm.value, UserScrPerm.value);
}

void GetUserInfo(TUserSecurity &self, qint32 pUserID, rpc::Out<QString> &UserGrPerm,
                 rpc::Out<QString> &UserScrPerm)
{
    QString user, screens;
    rightsTexts(self, QStringLiteral("Select * From secUsers Where User_id = ?"), pUserID, false,
                user, screens);
    // Encoding happens whether or not a user was found, so a client always decodes, even when both
    // texts are empty.
    UserGrPerm = n47::FullEncode(user);
    UserScrPerm = n47::FullEncode(screens);
}

// Creates or changes a user from the two encoded texts. Everything is parsed into local variables
// first, and the database is touched only afterwards, within a single attempt.
bool UpdateAccountInfo(TUserSecurity &self, qint32 pUser_Id, const QString &pUserPrvillage,
                       const QString &UserScrPerm)
{
    if (!allowed(self, CanEditPerm))
        return false;
    db::Connection *conn = driverOf(self);
    if (!conn)
        return false;

    const n47::SeparatorSet bar({u'|'});
    // GetInteger and GetToken take their piece off the front of rest, so the order of the calls is
    // the format of the text. Moving one call shifts every field after it.
    QString rest = n47::FullDecode(pUserPrvillage);
    TzSecUserInfo info;
    info.User_ID = n47::GetInteger(rest, bar);
    info.User_name = n47::GetToken(rest, bar);
    info.Parent_ID = n47::GetInteger(rest, bar);
    // The order of the pointers must match the flags in the user text.
    // TRUE|FALSE|FALSE|FALSE|TRUE|FALSE sets CanAddGroup and CanEditPerm and nothing else.
    bool *flags[] = {&info.secUser.CanAddGroup, &info.secUser.CanDelGroup,
                     &info.secUser.CanAddUser,  &info.secUser.CanDelUser,
                     &info.secUser.CanEditPerm, &info.secUser.CanViewUserLog};
    for (bool *flag : flags)
        *flag = isTrue(n47::GetToken(rest, bar));

    // Tested on the text as sent: an empty one leaves the stored screens alone. One that decodes
    // to a single "|" is not empty, holds no screens, and so removes all that are stored.
    const bool withScreens = !UserScrPerm.isEmpty();
    std::vector<std::pair<QString, int>> screens;
    if (withScreens) {
        rest = n47::FullDecode(UserScrPerm);
        // Each pass takes five tokens, a key and four flags. "Orders|TRUE|FALSE|TRUE|FALSE" gives
        // the key Orders with bits 1 + 4 = 5. A lone "|" left at the end is not read as another
        // screen.
        while (!rest.isEmpty() && rest != QLatin1String("|")) {
            const QString key = n47::GetToken(rest, bar);
            int bits = 0;
            for (int bit : {Open, Add, Edit, Delete})
                bits |= isTrue(n47::GetToken(rest, bar)) ? bit : 0;
            screens.emplace_back(key, bits);
        }
    }

    // All or nothing: a failure leaves the user's old rights in place.
    const bool ok = attempt(*conn, self.ErrorMsg, QStringLiteral("UpdateAccountInfo"), [&] {
        const int features = shared::UserFlagsToBits(info);
        const qint64 exists = countOf(*conn,
                                      QStringLiteral("Select Count(*) From secUsers"
                                                     " Where User_id = ?"),
                                      {pUser_Id});
        // The id parameter finds the row, while the id in the text is the one written, so an
        // update can give a user a new number. An update leaves Parent_id as it is; only a new
        // user gets it from the text.
        if (exists > 0)
            conn->exec(QStringLiteral("Update secUsers Set User_id = ?, User_name = ?,"
                                      " Features = ? Where User_id = ?"),
                       {info.User_ID, info.User_name, features, pUser_Id});
        else
            // A new user belongs to the group the client names.
            conn->exec(QStringLiteral("Insert Into secUsers (User_id, Parent_id, User_name,"
                                      " Features) Values (?, ?, ?, ?)"),
                       {info.User_ID, info.Parent_ID, info.User_name, features});
        // Leaves the lambda only, and counts as success: the rights bits are stored and the
        // screens stay untouched.
        if (!withScreens)
            return;
        // The screens are replaced as a whole, not merged, so a screen missing from the text loses
        // its row.
        conn->exec(QStringLiteral("Delete From secUsersList Where User_id = ?"), {pUser_Id});
        qint64 secId = countOf(*conn,
                               QStringLiteral("Select COALESCE(Max(Sec_ID), 0) From"
                                              " secUsersList Where User_id = ?"),
                               {info.User_ID});
        for (const auto &[key, bits] : screens)
            conn->exec(QStringLiteral("Insert Into secUsersList (User_id, Sec_ID, Sec_name,"
                                      " Features) Values (?, ?, ?, ?)"),
                       {pUser_Id, ++secId, key, bits});
    });
    // attempt reports a failure by its answer, so the session has to be told to drop what was
    // already written. Without this, a failure between the delete and the last insert could leave
    // a user with part of the screens.
    if (!ok)
        self.session().abortWrites();
    return ok;
}

bool IsUserNameValid(TUserSecurity &self, qint32 pUser_Id, const QString &pUserName)
{
    db::Connection *conn = driverOf(self);
    if (!conn)
        return false;
    // Starts at 1 so that a failed query answers "not valid" rather than letting a name through
    // unchecked.
    qint64 n = 1;
    attempt(*conn, self.ErrorMsg, QStringLiteral("IsUserNameValid"), [&] {
        // The user's own row is left out, so keeping one's name is valid. Groups are counted too,
        // since there is no test of Parent_id.
        n = countOf(*conn,
                    QStringLiteral("Select Count(*) From secUsers Where User_id <> ?"
                                   " And User_name = ?"),
                    {pUser_Id, pUserName});
    });
    return n < 1;
}

// Only answers the question; nothing is deleted here. The result starts as false, so a failed
// query also means no.
bool CanDeleteUser(TUserSecurity &self, qint32 User_Id, bool IsRoot)
{
    db::Connection *conn = driverOf(self);
    if (!conn)
        return false;
    bool result = false;
    attempt(*conn, self.ErrorMsg, QStringLiteral("CanDeleteUser"), [&] {
        // A group can go once no row names it as parent: with one member left the count is 1 and
        // the answer is false.
        if (IsRoot) {
            result = countOf(*conn,
                             QStringLiteral("Select Count(*) From secUsers"
                                            " Where Parent_id = ?"),
                             {User_Id})
                     == 0;
            return;
        }
        // Rows with a Parent_id above 0 are users, the others groups. When one user remains the
        // answer is false, whichever id was asked about.
        if (countOf(*conn, QStringLiteral("Select Count(*) From secUsers Where Parent_id > 0"), {})
            == 1)
            return; // the last user stays
        // Documents the user owns keep the user; the table exists only in some databases.
        qint64 documents = 0;
        // An empty column list stands for a missing table. Asking first matters, because counting
        // in a table that does not exist would fail and turn the answer into false.
        if (!conn->columnNames(QStringLiteral("Doc_Store")).isEmpty())
            documents = countOf(*conn,
                                QStringLiteral("Select Count(*) From Doc_Store"
                                               " Where User_id = ?"),
                                {User_Id});
        result = documents == 0;
    });
    return result;
}

bool CLearUserLog(TUserSecurity &self, qint32 pUser_Id, qint32 pDateStart, qint32 pDateEnd)
{
    if (!allowed(self, CanViewUserLog))
        return false;
    db::Connection *conn = driverOf(self);
    if (!conn)
        return false;
    // Between includes both ends. If the start lies after the end no row matches, and the call
    // still answers true.
    const QString sql = QStringLiteral("Delete From secLog Where User_id = ? And Log_date"
                                       " Between ? And ?");
    const bool ok = attempt(*conn, self.ErrorMsg, sql, [&] {
        conn->exec(sql, {pUser_Id, pDateStart, pDateEnd});
    });
    if (!ok)
        self.session().abortWrites();
    return ok;
}

// Runs one query per department. If 4 has the children 7 and 12, and 7 has 9, the list is
// "4,7,9,12"; if 9 named 4 as its child again, the second visit to 4 would return at once. Errors
// pass to the caller.
QString DepartmentList(db::Connection &conn, const Currency &department)
{
    QString list;
    QSet<qint64> seen;
    // Depth first, sub-departments by number; a department seen before is not entered again.
    std::function<void(const Currency &)> walk = [&](const Currency &dept) {
        if (seen.contains(dept.raw()))
            return;
        seen.insert(dept.raw());
        if (!list.isEmpty())
            list += QLatin1Char(',');
        list += dept.toString(0);
        const db::Result r = conn.query(QStringLiteral("Select Firm_id From Firms"
                                                       " Where Parent_id = ? Order By Firm_id"),
                                        {QVariant::fromValue(dept)});
        for (qsizetype row = 0; row < r.rowCount(); ++row) {
            // The driver may deliver the number as Currency or as a plain integer. Both become
            // Currency, so that raw() is the same for the same department and seen recognizes it.
            const QVariant v = r.value(row, 0);
            walk(v.metaType() == QMetaType::fromType<Currency>()
                     ? v.value<Currency>()
                     : Currency::fromUnits(v.toLongLong()));
        }
    };
    walk(department);
    return list;
}

bool Login_Employee(TUserSecurity &self, const QString &pEmpId, const QString &pPassword,
                    rpc::Out<bool> &ISManager, rpc::Out<qint32> &ManagedGroupID,
                    rpc::Out<Currency> &Manage_Dept_ID, rpc::Out<QString> &DeprCri)
{
    db::Connection *conn = driverOf(self);
    if (!conn)
        return false;
    // Employees have their own table and password column. This login does not bind the session, so
    // it gives no rights for the administrative calls.
    const int empId = shared::VarAsInt(n47::FullDecode(pEmpId));
    const QString password = n47::FullDecode(pPassword);
    const QString sql = QStringLiteral("Select * From Employees Where Emp_id = ?");
    bool result = false;
    attempt(*conn, self.ErrorMsg, sql, [&] {
        const db::Result r = conn->query(sql, {empId});
        if (r.isEmpty()
            || !passwords::verifyPassword(password,
                                          r.value(0, QStringLiteral("Password")).toString()))
            return;
        const QVariant allow = r.value(0, QStringLiteral("AllowLogin"));
        // AllowLogin decides after the password has matched: null and 0 both answer false.
        result = allow.isValid() && !allow.isNull() && allow.toInt() != 0;
        ISManager = r.value(0, QStringLiteral("IsManager")).toInt() != 0;
        ManagedGroupID = r.value(0, QStringLiteral("Manage_Group_ID")).toInt();
        const QVariant dept = r.value(0, QStringLiteral("Manage_Dept_ID"));
        // A null department becomes 0 here, and the list then starts from department 0.
        const Currency d = dept.metaType() == QMetaType::fromType<Currency>()
                               ? dept.value<Currency>()
                               : Currency::fromUnits(dept.toLongLong());
        Manage_Dept_ID = d;
        DeprCri = DepartmentList(*conn, d);
    });
    return result;
}

void GetUserMainPerm(TUserSecurity &self, qint32 pUser_Id, qint32 &pFeatures)
{
    // Set before anything can fail, so 0 is the answer for no connection, a failed query, an
    // unknown user and a user without rights alike.
    pFeatures = 0;
    db::Connection *conn = driverOf(self);
    if (!conn)
        return;
    attempt(*conn, self.ErrorMsg, QStringLiteral("GetUserMainPerm"), [&] {
        const db::Result r = conn->query(
            QStringLiteral("Select Features From secUsers Where User_id = ?"), {pUser_Id});
        if (!r.isEmpty())
            pFeatures = r.value(0, 0).toInt();
    });
}

bool CopyUserPermitions(TUserSecurity &self, qint32 pSourceUser_ID, qint32 pDestUser_ID)
{
    if (!allowed(self, CanEditPerm))
        return false;
    db::Connection *conn = driverOf(self);
    if (!conn)
        return false;
    // Changes only rows for a folder and document that both users have. Without the Exists test,
    // destination rows lacking a source row would have their rights set to null; as it is they
    // stay unchanged. No rows are added.
    const QString sql = QStringLiteral(
        "Update SecFolderDoc Set"
        " Folder_perm = (Select B.Folder_perm From SecFolderDoc B Where B.Folder_Id ="
        " SecFolderDoc.Folder_Id And B.Doc_Id = SecFolderDoc.Doc_Id And B.User_Id = ?),"
        " Doc_Perm = (Select B.Doc_Perm From SecFolderDoc B Where B.Folder_Id ="
        " SecFolderDoc.Folder_Id And B.Doc_Id = SecFolderDoc.Doc_Id And B.User_Id = ?)"
        " Where User_Id = ? And Exists (Select 1 From SecFolderDoc B Where B.Folder_Id ="
        " SecFolderDoc.Folder_Id And B.Doc_Id = SecFolderDoc.Doc_Id And B.User_Id = ?)");
    const bool ok = attempt(*conn, self.ErrorMsg, sql, [&] {
        // Folder and document rights exist only in some databases; without them nothing changes.
        if (conn->columnNames(QStringLiteral("SecFolderDoc")).isEmpty())
            return;
        // The source id is bound three times, for the two subqueries and the Exists test; the
        // destination id stands third, for the outer Where.
        conn->exec(sql, {pSourceUser_ID, pSourceUser_ID, pDestUser_ID, pSourceUser_ID});
    });
    if (!ok)
        self.session().abortWrites();
    return ok;
}

bool OverrideChildrenPremissions(TUserSecurity &self, qint32 pParent_Id, qint32 pFeatures)
{
    if (!allowed(self, CanEditPerm))
        return false;
    db::Connection *conn = driverOf(self);
    if (!conn)
        return false;
    qint32 features = pFeatures;
    // A 0 means "take the parent's own bits", so it cannot be used to strip the members of a group
    // that has rights itself.
    if (features == 0)
        GetUserMainPerm(self, pParent_Id, features);
    const QString sql = QStringLiteral("Update secUsers Set Features = ? Where Parent_id = ?");
    const bool ok = attempt(*conn, self.ErrorMsg, sql, [&] {
        conn->exec(sql, {features, pParent_Id});
        // Counted after the update, so the new bits are what is counted. The throw turns a
        // finished update into a failure, which leads to abortWrites below and takes the change
        // back.
        if (administratorCount(*conn) == 0)
            throw db::Error(lastAdministratorText(self.session()));
    });
    if (!ok)
        self.session().abortWrites();
    return ok;
}

// The other calls mostly answer just true or false; a client fetches the reason here, from the
// same object, after a refusal or failure.
QString ErrorMessage(TUserSecurity &self)
{
    return self.ErrorMsg;
}

rpc::CredentialCheck UserCredentialCheck()
{
    // Returns the binding instead of calling bindUser, which leaves the binding to the server. The
    // error text is local and ends with the call: the caller learns only that there is no user.
    return [](rpc::Session &session, const QString &user,
              const QString &password) -> std::optional<rpc::UserBinding> {
        QString error;
        const auto account = loginAttempt(*sessionConnection(session).Connection(), error, user,
                                          password, session.peerAddress());
        if (!account)
            return std::nullopt;
        logLogin(session, user, account->id);
        return rpc::UserBinding{account->id, account->features};
    };
}

bool SetUserPassword(TUserSecurity &self, qint32 pUser_Id, const QString &pPassword)
{
    const rpc::Session &session = self.session();
    // allowed is asked only when the user is not changing their own password, so their own change
    // needs no right and leaves no refusal in ErrorMsg. The login test comes first, so that a
    // session without a user never matches by id.
    if (!(session.isLoggedIn() && session.userId() == pUser_Id) && !allowed(self, CanEditPerm))
        return false;
    db::Connection *conn = driverOf(self);
    if (!conn)
        return false;
    const QString hash = passwords::hashPassword(n47::FullDecode(pPassword));
    // Stops before the update, so an empty hash never replaces the stored one.
    if (hash.isEmpty())
        return false;
    const QString sql = QStringLiteral("Update secUsers Set User_pass = ? Where User_id = ?");
    qint64 changed = 0;
    if (!attempt(*conn, self.ErrorMsg, sql, [&] { changed = conn->exec(sql, {hash, pUser_Id}); }))
        self.session().abortWrites();
    // An unknown id changes no row, which answers false although the statement itself succeeded.
    return changed == 1;
}

void registerUserSecurity(rpc::Registry &registry)
{
    using rpc::Out;
    // The strings are the names under which calls arrive, so their spelling is part of the
    // interface with the clients. The calls marked rpc::Writes are the ones that use abortWrites
    // on failure; a new call that changes rights needs both.
    registry.bind<TUserSecurity>(QStringLiteral("TUserSecurity"))
        .method("Login_User", Call<&Login_User>{})
        .method("Logout", Call<&Logout>{})
        .method("IsAccountValid", Call<&IsAccountValid>{})
        .method("GetAccountInfo", Call<&GetAccountInfo>{})
        .method("GetUserInfo", Call<&GetUserInfo>{})
        .method("UpdateAccountInfo", Call<&UpdateAccountInfo>{}, rpc::Writes)
        .method("IsUserNameValid", Call<&IsUserNameValid>{})
        .method("CanDeleteUser", Call<&CanDeleteUser>{})
        .method("CLearUserLog", Call<&CLearUserLog>{}, rpc::Writes)
        .method("Login_Employee", Call<&Login_Employee>{})
        .method("GetUserMainPerm", Call<&GetUserMainPerm>{})
        .method("CopyUserPermitions", Call<&CopyUserPermitions>{}, rpc::Writes)
        .method("OverrideChildrenPremissions", Call<&OverrideChildrenPremissions>{}, rpc::Writes)
        .method("ErrorMessage", Call<&ErrorMessage>{})
        .method("SetUserPassword", Call<&SetUserPassword>{}, rpc::Writes)
        // Firm details and voucher footers are kept elsewhere: these answer empty texts and
        // store nothing.
        .method("GetFirmInfo", [](TUserSecurity &, const QString &, Out<QString> &, Out<QString> &,
                                  Out<QString> &, Out<QString> &) {})
        .method("SaveFirmInfo", [](TUserSecurity &, const QString &, const QString &,
                                   const QString &, const QString &, const QString &) {})
        .method("GetVoucherFooter",
                [](TUserSecurity &, const QString &, Out<QString> &, Out<QString> &,
                   Out<QString> &, Out<QString> &, Out<QString> &, Out<QString> &, Out<QString> &,
                   Out<QString> &, Out<QString> &, Out<QString> &) {})
        .method("SaveVoucherFooter",
                [](TUserSecurity &, const QString &, const QString &, const QString &,
                   const QString &, const QString &, const QString &, const QString &,
                   const QString &, const QString &, const QString &, const QString &) {});
}

} // namespace norvane::services
