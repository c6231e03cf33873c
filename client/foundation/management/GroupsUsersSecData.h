#pragma once
// What the user and group windows share: the rows of secUsers, read and written through the
// server's "SecUser" provider (whose writes the server checks against the logged-in user's
// flags; the password column is never read), the rights texts of TUserSecurity, and the tree
// of groups with their users.
#include "common/shared/SharedTypes.h"

#include <QString>

#include <optional>

#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

namespace norvane::data {
class DataSet;
}

namespace norvane::management {

using shared::TzSecUserInfo;
using shared::TzSecUsersFormPreviliges;

// The server's provider of secUsers rows.
inline const QString SecUserProvider = QStringLiteral("SecUser");

// "Select <every column but User_pass> From secUsers" and the criteria (" Where ...").
QString SecUsersSql(const QString &where);
// Opens the rows of the criteria on the provider; false after the error box.
bool OpenSecUsers(data::DataSet &ds, const QString &where);
// Applies the pending changes of the rows; false after the error box (when showErrors).
bool SaveSecUsers(data::DataSet &ds, bool showErrors = true);
// Appends a row of that parent and those flags, with no expiry; a userId of 0 takes the next
// free User_id.
void AppendSecUser(data::DataSet &ds, int userId, int parentId, int features);
// Whether no other row holds the name; nothing after the error box when the call fails.
std::optional<bool> IsUserNameFree(int userId, const QString &name);

// The two rights texts of a user (or a group) as the server keeps them, decoded, and parsed
// into the record and the rights list. False when the call fails.
bool ReadUserRights(int userId, TzSecUserInfo &info,
                    std::vector<TzSecUsersFormPreviliges> &rights);
// The decoded texts themselves.
bool ReadRightsTexts(int userId, QString &userText, QString &screenText);

// Stores the user's name and six flags, and with screens also replaces the user's screen rights
// (an empty list clears them). Shows the server's refusal; false then.
bool WriteUserRights(const TzSecUserInfo &info,
                     const std::vector<TzSecUsersFormPreviliges> *screens);
// The same with a screen text as FormatUserRights makes it (empty: no screen rows).
bool WriteUserRightsText(const TzSecUserInfo &info, const QString *screenText);
// Stores the hash of the user's new password on the server; shows the refusal, false then.
bool SetUserPassword(int userId, const QString &password);

// The server's last error of the user security service.
QString SecurityError();

// "You do not have permission to do this task" (a screen right is missing) and "You have no
// premission to do this task" (the CanEditPerm flag is missing), in the language.
QString NoScreenRightText();
QString NoEditPermText();

// Fills the tree from the rows: groups (Parent_id 0) at the top, each user under its group
// (a user whose group is missing at the top too), all expanded. Each item keeps its User_id
// (Qt::UserRole) and Parent_id (Qt::UserRole + 1).
void FillUsersTree(QTreeWidget &tree, data::DataSet &rows);
int ItemUserId(const QTreeWidgetItem *item);
// The item of that User_id, or null.
QTreeWidgetItem *FindUserItem(QTreeWidget &tree, int userId);

} // namespace norvane::management
