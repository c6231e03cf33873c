/*
 * Keeps the process-wide lists behind command names, screen titles and the logged-in user's
 * rights. Registration appends, and a lookup scans from the front, so the first entry with a name
 * or key wins. ParseUserRights copies titles out of the screen list, or builds the whole rights
 * list from it, so the screens must be registered before a login is parsed. HasRight then reads
 * the shared rights list which that parsing filled.
 */
#include "client/foundation/access/Registries.h"

#include "library/components/core/BiDi.h"
#include "library/components/core/Tokens.h"
#include "library/components/widgets/N47Boxes.h"

namespace norvane::access {

namespace {

// The list is a function-local static, built on first use, so a registration made while other
// files' globals are still being set up already finds it constructed.
std::vector<ProcListItemRec> &procs()
{
    static std::vector<ProcListItemRec> list;
    return list;
}

std::vector<TScreen_List> &screens()
{
    static std::vector<TScreen_List> list;
    return list;
}

// The pointer leads into the vector itself: a later RegisterScreen may move the entries, so use it
// at once and do not keep it. Null when the key is unknown.
const TScreen_List *findScreen(const QString &key)
{
    for (const TScreen_List &s : screens()) {
        if (s.Key == key)
            return &s;
    }
    return nullptr;
}

// Equal when they differ at most in the case of ASCII letters.
bool sameAsciiName(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        // Subtracting 32 turns 'a' (97) into 'A' (65). Any other character, Arabic letters
        // included, has to match exactly.
        char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x >= u'a' && x <= u'z')
            x -= 32;
        if (y >= u'a' && y <= u'z')
            y -= 32;
        if (x != y)
            return false;
    }
    return true;
}

} // namespace

void RegisterProc(const QString &name, std::function<void()> proc)
{
    procs().push_back({name, std::move(proc)});
}

void RunProc(const QString &name)
{
    for (const ProcListItemRec &p : procs()) {
        if (sameAsciiName(p.Proc_Name, name)) {
            // The caller's loop ends with this call, so a later entry under the same name is not
            // run.
            p.Proc_Ptr();
            return;
        }
    }
    // The language is chosen first and the name filled in afterwards, so both texts need the %1
    // mark.
    n47::ShowError(n47::BiStr(QStringLiteral("الإجراء المحدد [%1] غير مسجل."),
                              QStringLiteral("The specified procedure [%1] not registered."))
                       .arg(name));
}

const std::vector<ProcListItemRec> &ProcList()
{
    return procs();
}

void RegisterScreen(const QString &key, const QString &englishTitle, const QString &arabicTitle)
{
    screens().push_back({key, englishTitle, arabicTitle});
}

const std::vector<TScreen_List> &ScreenList()
{
    return screens();
}

QString ScreenTitle(const QString &key)
{
    return n47::IsRightToLeft() ? ScreenTitleA(key) : ScreenTitleE(key);
}

QString ScreenTitleA(const QString &key)
{
    const TScreen_List *s = findScreen(key);
    return s ? s->ScreenNameA : QString();
}

QString ScreenTitleE(const QString &key)
{
    const TScreen_List *s = findScreen(key);
    return s ? s->ScreenNameE : QString();
}

// Hands out the one shared object, not a copy: a change through the reference is seen by all who
// ask later.
TzSecUserInfo &CurrentUser()
{
    static TzSecUserInfo user;
    return user;
}

std::vector<TzSecUsersFormPreviliges> &UserScreenRights()
{
    static std::vector<TzSecUsersFormPreviliges> rights;
    return rights;
}

void ParseUserRights(const QString &userText, const QString &screenText, TzSecUserInfo &info)
{
    ParseUserRights(userText, screenText, info, UserScreenRights());
}

// The user text is read by position: 7|clerk|2|... gives User_ID 7, User_name clerk and Parent_ID
// 2, and six flags follow. The order of the reads below is therefore the format, and moving one
// line shifts every value after it.
void ParseUserRights(const QString &userText, const QString &screenText, TzSecUserInfo &info,
                     std::vector<TzSecUsersFormPreviliges> &rights)
{
    const n47::SeparatorSet bar(u"|");
    // Starts from a blank record so that nothing of the user read before remains.
    info = TzSecUserInfo();
    // The Get calls take each piece off the string they are given, so they work on a copy.
    QString user = userText;
    info.User_ID = n47::GetInteger(user, bar);
    info.User_name = n47::GetToken(user, bar);
    info.Parent_ID = n47::GetInteger(user, bar);
    TzSecUsersPreviliges &flags = info.secUser;
    flags.CanAddGroup = n47::GetBoolean(user, bar);
    flags.CanDelGroup = n47::GetBoolean(user, bar);
    flags.CanAddUser = n47::GetBoolean(user, bar);
    flags.CanDelUser = n47::GetBoolean(user, bar);
    flags.CanEditPerm = n47::GetBoolean(user, bar);
    flags.CanViewUserLog = n47::GetBoolean(user, bar);

    rights.clear();
    if (screenText.isEmpty()) {
        // The Arabic title comes before the English one in this record, the reverse of
        // RegisterScreen's parameters.
        for (const TScreen_List &s : screens())
            rights.push_back({s.Key, s.ScreenNameA, s.ScreenNameE, true, true, true, true});
        return;
    }
    QString rest = screenText;
    // A lone bar left at the end closes the text; without that test it would be read as one more
    // screen with an empty key.
    while (!rest.isEmpty() && rest != QLatin1String("|")) {
        TzSecUsersFormPreviliges r;
        r.ScreenKey = n47::GetToken(rest, bar);
        // A key that is not registered keeps its row and its rights, only with empty titles.
        r.ScreenNameA = ScreenTitleA(r.ScreenKey);
        r.ScreenNameE = ScreenTitleE(r.ScreenKey);
        r.CanOperate = n47::GetBoolean(rest, bar);
        r.CanAdd = n47::GetBoolean(rest, bar);
        r.CanEdit = n47::GetBoolean(rest, bar);
        r.CanDel = n47::GetBoolean(rest, bar);
        rights.push_back(r);
    }
}

bool HasRight(const QString &key, const QString &action)
{
    for (const TzSecUsersFormPreviliges &r : UserScreenRights()) {
        // The first row with the key decides; later rows with the same key are not looked at.
        if (r.ScreenKey != key)
            continue;
        const QString a = action.toUpper();
        if (a == QLatin1String("OPEN"))
            return r.CanOperate;
        if (a == QLatin1String("ADD"))
            return r.CanAdd;
        if (a == QLatin1String("EDIT"))
            return r.CanEdit;
        if (a == QLatin1String("DELETE") || a == QLatin1String("DEL"))
            return r.CanDel;
        return false;
    }
    return true;
}

void registerClientFoundation()
{
    // RegisterScreen does not check for duplicates, so a second run would list these screens
    // twice.
    static bool done = false;
    if (done)
        return;
    done = true;
    RegisterScreen(QStringLiteral("Group_Details"), QStringLiteral("Group details"),
                   QStringLiteral("بيانات مجموعة"));
    RegisterScreen(QStringLiteral("User_Details"), QStringLiteral("User details"),
                   QStringLiteral("بيانات مستخدم"));
    RegisterScreen(QStringLiteral("Group_Sec"), QStringLiteral("Groups and users"),
                   QStringLiteral("المجموعات والمستخدمين"));
    RegisterScreen(QStringLiteral("Settings_General"), QStringLiteral("General settings"),
                   QStringLiteral("خيارات عامة"));
    RegisterScreen(QStringLiteral("Recalc_Ledger"), QStringLiteral("Recalc items ledger"),
                   QStringLiteral("اعادة حساب ارصدة الاصناف"));
}

} // namespace norvane::access
