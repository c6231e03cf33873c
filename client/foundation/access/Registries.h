#pragma once
// The command registry (opening procedures by name), the screen registry (screen keys with
// their English and Arabic titles) and the logged-in user's rights. Each subsystem fills the
// registries from its own registerXxx() call at start-up, before the main window opens.
//
//   RegisterProc("StockIn", [] { openStockIn(); });
//   RegisterScreen("Stock_In", "Stock in", "سند استلام");
//   if (HasRight("Stock_In", "Add")) ...
#include "common/shared/SharedTypes.h"

#include <QString>

#include <functional>
#include <vector>

namespace norvane::access {

using shared::TzSecUserInfo;
using shared::TzSecUsersFormPreviliges;
using shared::TzSecUsersPreviliges;

struct ProcListItemRec {
    QString Proc_Name;
    std::function<void()> Proc_Ptr;
};

struct TScreen_List {
    QString Key;
    QString ScreenNameE;
    QString ScreenNameA;
};

// Appends the procedure under that command name (no duplicate check).
void RegisterProc(const QString &name, std::function<void()> proc);
// Runs the first procedure whose name equals `name`, ignoring the case of ASCII letters. None:
// the error box "The specified procedure [name] not registered." Exceptions of the procedure
// pass to the caller.
void RunProc(const QString &name);
const std::vector<ProcListItemRec> &ProcList();

// Appends one screen entry (no duplicate check).
void RegisterScreen(const QString &key, const QString &englishTitle, const QString &arabicTitle);
const std::vector<TScreen_List> &ScreenList();
// The first entry's title in the application's language (Arabic unless left-to-right); the
// Arabic or English title whatever the language. Keys compare exactly; empty when unknown.
QString ScreenTitle(const QString &key);
QString ScreenTitleA(const QString &key);
QString ScreenTitleE(const QString &key);

// The logged-in user and the rights per screen, rebuilt at each login; empty before.
TzSecUserInfo &CurrentUser();
std::vector<TzSecUsersFormPreviliges> &UserScreenRights();

// Fills info from the user text and rebuilds UserScreenRights() from the screen text (an empty
// screen text grants every registered screen all four rights). Malformed texts never raise.
void ParseUserRights(const QString &userText, const QString &screenText, TzSecUserInfo &info);
// The same into a rights list of the caller's (the user editors' working copy).
void ParseUserRights(const QString &userText, const QString &screenText, TzSecUserInfo &info,
                     std::vector<TzSecUsersFormPreviliges> &rights);
// The right of the logged-in user on a screen: "Open", "Add", "Edit", "Delete"/"Del" (any case).
// A key the rights do not list is unrestricted; any other action is refused.
bool HasRight(const QString &key, const QString &action);

// The screens of the client's foundation.
void registerClientFoundation();

} // namespace norvane::access
