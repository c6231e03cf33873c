#pragma once
// What each screen may do on the server, read from ScreenRights.def and from the tables the
// screens' texts write (made at build time from the client's texts). The server checks every
// call of a non-administrator against it; the client and its tests read the same facts.
//
//   const remote::MethodRule *rule = remote::FindMethodRule(u"TTStock", u"DoAddToStock");
//   if (rule->kind == remote::MethodRule::Screens && !rule->allowedBy(rightsOfUser)) ...
#include "common/remote/RemoteTable.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace norvane::remote {

// Screen rights bits (secUsersList.Features).
enum ScreenRightBit { RightOpen = 1, RightAdd = 2, RightEdit = 4, RightDelete = 8 };
inline constexpr int WriteRights = RightAdd | RightEdit | RightDelete;

// A user's rights per screen key as the client computes them from his rows: no rows at all
// grant every screen everything, a key without a row is unrestricted, a key with a row has
// its bits.
class ScreenRights
{
public:
    ScreenRights() = default;
    explicit ScreenRights(QHash<QString, int> rows) : m_rows(std::move(rows)) {}

    bool holds(const QString &screen, int rights) const;
    // The same for a key already in lower case (a grant's), read without a copy.
    bool holdsKey(const QString &lowerScreen, int rights) const;
    bool isEmpty() const { return m_rows.isEmpty(); }

private:
    QHash<QString, int> m_rows; // lower-case key -> bits
};

// One screen and the rights of which any one allows a call.
struct ScreenGrant {
    QString screen;
    int rights = 0;
    QString key = screen.toLower(); // the screen's key, as ScreenRights holds it
};

struct MethodRule {
    enum Kind {
        Anyone,    // every logged-in user
        AdminOnly, // administrators only
        Sql,       // argument `argument` is client SQL: the tables it writes decide
        Query,     // argument `argument` is a provider's statement: it may write nothing
        Table,     // argument `argument` names the table the call writes
        Screens,   // a right on one of `grants`
        Document,  // argument `argument` names an attachment table: `rights` on its screen
    };
    QString className;
    QString method;
    Kind kind = Anyone;
    int argument = -1;
    // How the argument travels when the method is not in RemoteMethods.def ("table:0:E").
    Encoding encoding = Encoding::Plain;
    QList<ScreenGrant> grants{};
    // Screens: argument that holds a document type ("type:N"); a grant then counts only for
    // the document types of its screen. Document: the rights the table's screen must hold.
    int typeArgument = -1;
    int rights = 0;

    QString fullName() const { return className + u'.' + method; }
    bool allowedBy(const ScreenRights &rights) const;
    // The grants whose screens act on that document type.
    bool allowedFor(const ScreenRights &rights, int documentType) const;
    // "Stock_In (Add, Edit), Purchase_Invoice (Add, Edit)": the screens that would allow it.
    QString grantsText() const;
};

// Every method row, in table order; the row of a method (names without regard to case), null
// when it has none.
const QList<MethodRule> &MethodRules();
const MethodRule *FindMethodRule(QStringView className, QStringView method);
// The names ("Class.Method") among `methods` without a row.
QStringList MethodsWithoutRule(const QStringList &methods);

// The screen a provider saves for (its whole name, without regard to case); "*" for a
// provider that checks its deltas itself; empty when it has no row.
QString ProviderScreen(const QString &providerName);

// The tables (lower case) a provider may save to, whatever statement the client points it at:
// the base table of its fields is checked against them when it applies. Empty: any table its
// rule allows.
QStringList ProviderTables(const QString &providerName);

// The names among provider rows (name, screen) without the tables they save to: the table test
// holds every row of the table to having them.
QStringList ProvidersWithoutTables(const QList<std::pair<QString, QString>> &rows);

// The row of a provider whose applies a grant allows (a print's right), whatever kinds of rows
// they hold: any one of its grants; no grant leaves them to administrators. Null for a provider
// without such a row (its name compared whole, without regard to case).
const MethodRule *ProviderGrants(const QString &providerName);
// True for a provider (its whole name, any case) whose applies only stamp existing document
// headers with their e-invoice columns (NV_STAMP_PROVIDER).
bool IsStampProvider(const QString &providerName);
// True for a line provider (its whole name, any case) whose rows only the server's line calls
// write (NV_SERVER_LINES_PROVIDER).
bool IsServerLinesProvider(const QString &providerName);
// True for a header provider (its whole name, any case) whose rows only the server's header
// calls write (NV_SERVER_HEADER_PROVIDER).
bool IsServerHeaderProvider(const QString &providerName);

// The row of a client statement that a grant allows whatever tables it writes: the statement
// is one of the table's statement forms (words and symbols as they stand, a number or quoted
// text in each hole). Null for any other statement.
// `values`, when given, receives what the statement binds in each ":name" of the form (a quoted
// text without its quotes).
const MethodRule *StatementGrants(const QString &sql, QHash<QString, QString> *values = nullptr);

// The document types (Trans_type) a screen's rights act on; empty for a screen without them.
QList<int> ScreenDocumentTypes(const QString &screen);
// True for a table whose rows' Trans_type is a document type (NV_DOCUMENT_TYPE_TABLES): a
// screen provider's saves to it and DeleteRecord's conditions on it are held to the screen's
// document types.
bool IsDocumentTypeTable(const QString &table);
// The kinds of voucher (Trans_type of the voucher tables) a screen's providers save; empty
// for a screen without them. True for a table whose rows' Trans_type is a voucher's kind
// (NV_VOUCHER_TYPE_TABLES): a screen provider's saves to it are held to the screen's kinds.
QList<int> ScreenVoucherTypes(const QString &screen);
bool IsVoucherTypeTable(const QString &table);
// True when a condition names Trans_type in "=" or In terms joined by And, each with one of
// `types`, and holds no subquery.
bool ConditionHoldsTypes(const QString &condition, const QList<int> &types);
// True when a condition compares each of `columns` (lower case) with one value ("=" or In with
// one value), each term whole among terms joined by And, and holds no subquery: it picks one
// document of a table keyed by those columns.
bool ConditionPicksOne(const QString &condition, const QStringList &columns);

// A table whose rows hold an attached file: the file's column, the key columns that name one
// row (each compared with one value) and the screen whose rights cover it.
struct DocumentTable {
    QString table;
    QString fileColumn;
    QStringList keys;
    QString screen;
};
const QList<DocumentTable> &DocumentTables();
// The attachment table of that plain name (any case); null for every other text.
const DocumentTable *FindDocumentTable(const QString &name);

// The single statements of a script: split at each ';' outside quoted texts and comments,
// blanks around them trimmed, empty ones dropped.
QStringList SplitStatements(const QString &sql);
// The screen keys whose texts send a statement of this form (one statement): words and
// symbols as they stand, one value (a number, quoted text or NULL) in each placeholder, a
// condition or list of values in a placeholder the texts give a fragment as sample. A
// placeholder that stands for the document type (compared with, set to or inserted into
// Trans_type) and the Trans_type terms of a condition must hold document types of the screen
// (NV_DOCUMENT_TYPES); a condition whose sample names the type must name it, and one that
// names it does so in "=" or In terms joined by And.
QStringList TextStatementScreens(const QString &statement);
// The screen keys whose texts' statements hold a placeholder or condition for the document
// type: each needs its NV_DOCUMENT_TYPES.
QStringList DocumentTypeTextScreens();
// Every texts file "screen" with a writing statement (the build's reading).
QStringList TextStatementSources();

// Every provider row: (provider name, screen key or "*").
const QList<std::pair<QString, QString>> &ProviderRows();

// The settings store: its provider name and the screen whose Edit right allows other users'
// rows.
QString SettingsProvider();
QString SettingsScreen();
// The shared settings rows (User_ID -1) an options screen keeps its layout in: the name prefix
// and the grants that allow writing them.
struct SettingsRows {
    QString prefix;
    MethodRule rule;
};
inline constexpr int SharedSettingsUser = -1;
// The grants of the shared row named `name` (any case); null for a row no screen owns.
const MethodRule *SharedSettingGrants(const QString &name);
const QList<SettingsRows> &SharedSettingsRows();

// The screen keys whose texts write that table (any case).
QStringList ScreensWritingTable(const QString &table);
// Every (texts file screen, lower-case table) the build found, before the screen keys of
// shared texts are applied.
const QList<std::pair<QString, QString>> &TextTableWrites();
// The tables (lower case) a statement or script may write: the targets of INSERT/REPLACE/
// SELECT ... INTO, UPDATE and DELETE. The second answer is false when a writing statement's
// target cannot be read (the caller then refuses it).
QStringList WrittenTables(const QString &sql, bool *readable = nullptr);

// "Open, Add": the names of right bits in the client's language.
QString RightNames(int rights, bool arabic);

} // namespace norvane::remote
