/*
 * Builds and checks pieces of SQL text, and turns user rights into delimited texts and bit sums
 * and back from bits. The routines depend on their arguments alone and write results through
 * return values or reference parameters. The order of the rights and the bit given to each flag
 * form a fixed layout, so both directions of the bit conversion have to change together.
 */
#include "SharedTypes.h"

#include "library/components/core/Convert.h"

namespace norvane::shared {

void AddCriteria(const QString &condition, QString &criteria, bool andJoin)
{
    if (n47::IsEmpty(condition))
        return;
    if (!n47::IsEmpty(criteria))
        criteria += andJoin ? QStringLiteral(" And ") : QStringLiteral(" Or ");
    // The brackets keep a condition whole when it has an Or inside: "b=2 Or c=3" added to "(a=1)"
    // gives "(a=1) And (b=2 Or c=3)".
    criteria += QLatin1Char('(') + condition + QLatin1Char(')');
}

QString StripSqlComments(const QString &text)
{
    QString out;
    out.reserve(text.size());
    const int n = text.size();
    int i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A quoted text up to its closing quote (a doubled quote stays inside).
            int j = i + 1;
            // Leaves j on the closing quote, or at n when the quote is never closed. A doubled
            // quote is stepped over as a pair, so 'it''s' is read as one text. Only the quote
            // character that opened the text can end it.
            while (j < n) {
                if (text.at(j) == c) {
                    if (j + 1 < n && text.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // Takes in the closing quote; an unclosed text is copied to the end unchanged.
            const int end = j < n ? j + 1 : n;
            out += QStringView(text).mid(i, end - i);
            i = end;
        } else if (c == QLatin1Char('/') && i + 1 < n && text.at(i + 1) == QLatin1Char('*')) {
            const int close = text.indexOf(QLatin1String("*/"), i + 2);
            i = close < 0 ? n : close + 2;
        } else if (c == QLatin1Char('/') && i + 1 < n && text.at(i + 1) == QLatin1Char('/')) {
            int j = i + 2;
            // Stops in front of the line break, which the next turn of the loop copies as an
            // ordinary character, so the following line stays separate.
            while (j < n && text.at(j) != QLatin1Char('\n') && text.at(j) != QLatin1Char('\r'))
                ++j;
            i = j;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

bool IsSafeSqlText(const QString &text)
{
    static const char *const tokens[] = {
        "--",         ";--",        ";",      "/*",      "*/",       "''",     "@@",
        "@",          "char",       "nchar",  "varchar", "nvarchar", "alter",  "begin",
        "cast",       "create",     "cursor", "declare", "delete",   "drop",   "end",
        "exec",       "execute",    "fetch",  "insert",  "kill",     "select", "sys",
        "sysobjects", "syscolumns", "table",  "update"};
    // Tokens match inside longer words as well: "Vendor" is refused because it contains "end".
    for (const char *token : tokens)
        if (text.contains(QLatin1String(token), Qt::CaseInsensitive))
            return false;
    return true;
}

namespace {

QString flag(bool b)
{
    return b ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

} // namespace

void FormatUserRights(const TzSecUserInfo &info,
                      const std::vector<TzSecUsersFormPreviliges> &screens, QString &screenText,
                      QString &userText)
{
    const TzSecUsersPreviliges &u = info.secUser;
    // The position of a value is its only label, so a new flag can go only at the end without
    // shifting the others.
    userText = QStringList{QString::number(info.User_ID),
                           info.User_name,
                           QString::number(info.Parent_ID),
                           flag(u.CanAddGroup),
                           flag(u.CanDelGroup),
                           flag(u.CanAddUser),
                           flag(u.CanDelUser),
                           flag(u.CanEditPerm),
                           flag(u.CanViewUserLog)}
                   .join(QLatin1Char('|'));
    QStringList parts;
    // Each screen adds five parts to one flat list, and nothing marks where a screen ends: two
    // screens give ten parts. The display names are left out.
    for (const TzSecUsersFormPreviliges &s : screens)
        parts << s.ScreenKey << flag(s.CanOperate) << flag(s.CanAdd) << flag(s.CanEdit)
              << flag(s.CanDel);
    screenText = parts.join(QLatin1Char('|'));
}

void UserFlagsFromBits(int bits, TzSecUserInfo &info)
{
    TzSecUsersPreviliges &u = info.secUser;
    // All six flags are overwritten, so a flag whose bit is 0 is cleared. For example 37 = 1 + 4 +
    // 32 sets CanAddGroup, CanAddUser and CanViewUserLog.
    u.CanAddGroup = bits & 1;
    u.CanDelGroup = bits & 2;
    u.CanAddUser = bits & 4;
    u.CanDelUser = bits & 8;
    u.CanEditPerm = bits & 16;
    u.CanViewUserLog = bits & 32;
}

int UserFlagsToBits(const TzSecUserInfo &info)
{
    const TzSecUsersPreviliges &u = info.secUser;
    return (u.CanAddGroup ? 1 : 0) | (u.CanDelGroup ? 2 : 0) | (u.CanAddUser ? 4 : 0)
           | (u.CanDelUser ? 8 : 0) | (u.CanEditPerm ? 16 : 0) | (u.CanViewUserLog ? 32 : 0);
}

void UserFlagsToBits(const TzSecUserInfo &info, int &bits)
{
    // The single argument selects the overload that returns the sum; what bits held before is
    // replaced.
    bits = UserFlagsToBits(info);
}

} // namespace norvane::shared
