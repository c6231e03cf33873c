#pragma once
// The user-security service (TUserSecurity): login, a user's rights as two texts, their update
// by an administrator, user-name and deletion checks, the user log, employee login, and rights
// copied between users and groups.
//
// Passwords are stored only as salted hashes (server/foundation/passwords) and checked here;
// names and passwords are bound as statement parameters, never put into SQL text. A successful
// Login_User binds the user and the user's rights bits (secUsers.Features) to the session, and
// the administration methods check those bits: UpdateAccountInfo, OverrideChildrenPremissions
// and CopyUserPermitions need CanEditPerm, CLearUserLog needs CanViewUserLog.
//
// Rights texts: the user text "User_ID|User_name|Parent_ID|" and the six flags CanAddGroup,
// CanDelGroup, CanAddUser, CanDelUser, CanEditPerm, CanViewUserLog as TRUE or FALSE; the screen
// text "key|open|add|edit|delete" per screen, the screens joined by "|".
#include "platform/db/Connection.h"
#include "platform/rpc/Registry.h"
#include "platform/rpc/Server.h"
#include "server/foundation/container/ServerClasses.h"

#include <QString>

namespace norvane::services {

bool Login_User(TUserSecurity &self, const QString &pUserName, const QString &pPassword);
// Ends the session's login; the session is a stranger again.
bool Logout(TUserSecurity &self);
bool IsAccountValid(TUserSecurity &self, const QString &pUserName, const QString &pPassword);
void GetAccountInfo(TUserSecurity &self, const QString &pUserName, rpc::Out<QString> &UserGrPerm,
                    rpc::Out<QString> &UserScrPerm);
void GetUserInfo(TUserSecurity &self, qint32 pUserID, rpc::Out<QString> &UserGrPerm,
                 rpc::Out<QString> &UserScrPerm);
bool UpdateAccountInfo(TUserSecurity &self, qint32 pUser_Id, const QString &pUserPrvillage,
                       const QString &UserScrPerm);
bool IsUserNameValid(TUserSecurity &self, qint32 pUser_Id, const QString &pUserName);
bool CanDeleteUser(TUserSecurity &self, qint32 User_Id, bool IsRoot);
bool CLearUserLog(TUserSecurity &self, qint32 pUser_Id, qint32 pDateStart, qint32 pDateEnd);
bool Login_Employee(TUserSecurity &self, const QString &pEmpId, const QString &pPassword,
                    rpc::Out<bool> &ISManager, rpc::Out<qint32> &ManagedGroupID,
                    rpc::Out<Currency> &Manage_Dept_ID, rpc::Out<QString> &DeprCri);
void GetUserMainPerm(TUserSecurity &self, qint32 pUser_Id, qint32 &pFeatures);
bool CopyUserPermitions(TUserSecurity &self, qint32 pSourceUser_ID, qint32 pDestUser_ID);
bool OverrideChildrenPremissions(TUserSecurity &self, qint32 pParent_Id, qint32 pFeatures);
QString ErrorMessage(TUserSecurity &self);
// Stores the hash of a new password (sent encoded like Login_User's) for a user; needs
// CanEditPerm, or the user himself. False when refused or there is no such user.
bool SetUserPassword(TUserSecurity &self, qint32 pUser_Id, const QString &pPassword);

// The department list of a department: its number followed by those of its sub-departments
// in the Firms tree, depth first, separated by commas ("4,7,9"). A cycle in the tree is cut.
QString DepartmentList(db::Connection &conn, const Currency &department);

// The check of HTTP Basic credentials: the same account check as Login_User (plain texts),
// binding the user and the rights bits.
//   container.server().setCredentialCheck(services::UserCredentialCheck());
rpc::CredentialCheck UserCredentialCheck();

void registerUserSecurity(rpc::Registry &registry);

} // namespace norvane::services
