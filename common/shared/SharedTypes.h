#pragma once
// Records and pure routines that both programs link: criteria building, SQL text checks,
// user-rights texts and flags, the daily log.
#include "library/components/core/Log.h"

#include <QString>
#include <QVariant>

#include <vector>

namespace norvane::shared {

struct TzSecUsersPreviliges {
    bool CanAddGroup = false;
    bool CanDelGroup = false;
    bool CanAddUser = false;
    bool CanDelUser = false;
    bool CanEditPerm = false;
    bool CanViewUserLog = false;
    bool operator==(const TzSecUsersPreviliges &) const = default;
};

struct TzSecUserInfo {
    int User_ID = 0;
    QString User_name;
    int Parent_ID = 0;
    TzSecUsersPreviliges secUser;
    bool operator==(const TzSecUserInfo &) const = default;
};

struct TzSecUsersFormPreviliges {
    QString ScreenKey;
    QString ScreenNameA;
    QString ScreenNameE;
    bool CanOperate = false;
    bool CanAdd = false;
    bool CanEdit = false;
    bool CanDel = false;
    bool operator==(const TzSecUsersFormPreviliges &) const = default;
};

// The daily log of the program (ProgPath() + AppName() + yyyymmdd + ".log"); it sits in the
// library so that the settings, below these routines, write to it as well.
using n47::WriteDailyLog;

// Nothing for a blank condition; otherwise appends "(" + condition + ")" to criteria, preceded
// by " And " (andJoin) or " Or " when criteria was not blank.
void AddCriteria(const QString &condition, QString &criteria, bool andJoin = true);

// The text without its block comments ("/*" through the next "*/") and line comments ("//" up to
// the end of the line; the line break stays). Quoted texts ('...' and "...") are left alone, so a
// value such as 'http://host' survives.
QString StripSqlComments(const QString &text);

// True when none of the 32 tokens ("--", ";", "/*", "select", "drop", ...) occurs anywhere in
// text, ignoring case.
bool IsSafeSqlText(const QString &text);

// userText: User_ID|User_name|Parent_ID|CanAddGroup|CanDelGroup|CanAddUser|CanDelUser|
// CanEditPerm|CanViewUserLog (Booleans as TRUE/FALSE); screenText: per screen
// ScreenKey|CanOperate|CanAdd|CanEdit|CanDel, the screens joined by "|" (empty for none).
void FormatUserRights(const TzSecUserInfo &info,
                      const std::vector<TzSecUsersFormPreviliges> &screens, QString &screenText,
                      QString &userText);

// The six user flags from the bits 1, 2, 4, 8, 16, 32 (other bits ignored).
void UserFlagsFromBits(int bits, TzSecUserInfo &info);
// The sum of the bits of the flags that are set (0 to 63).
void UserFlagsToBits(const TzSecUserInfo &info, int &bits);
int UserFlagsToBits(const TzSecUserInfo &info);

} // namespace norvane::shared
