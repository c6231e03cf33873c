#include "server/foundation/container/CallRights.h"

#include "common/remote/RemoteTable.h"
#include "common/remote/ScreenRights.h"
#include "platform/data/PackedDelta.h"
#include "platform/remotedata/ProviderWire.h"
#include "server/foundation/container/SessionConnection.h"
#include "server/foundation/container/UserRights.h"
#include "platform/db/SqlScript.h"
#include "server/foundation/guards/ClientAuthority.h"
#include "server/foundation/schema/Schema.h"
#include "server/foundation/utils/ServerUtils.h"

#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace norvane::services {

namespace {

using remote::MethodRule;
using remote::ScreenRights;

// What was refused and the screens whose rights would allow it.
struct Refusal {
    QString subject;
    QString allowedBy;
    // What the user is told; empty: the rights' refusal.
    QString text{};
};

const QString Administrators = QStringLiteral("administrators only");

// The screens (with the rights) of which one allows a write of that table; nothing when the
// user may write it. Tables outside the application's schema (a session's temporary tables)
// are the engine's to refuse.
std::optional<Refusal> tableRefusal(const ScreenRights &rights, const QString &table)
{
    if (!schema::Schema::instance().table(table))
        return std::nullopt;
    const QStringList screens = remote::ScreensWritingTable(table);
    QStringList allowedBy;
    for (const QString &screen : screens) {
        if (rights.holds(screen, remote::WriteRights))
            return std::nullopt;
        allowedBy << screen + QStringLiteral(" (Add, Edit, Delete)");
    }
    return Refusal{table, allowedBy.isEmpty() ? Administrators : allowedBy.join(u", ")};
}

// What the rights table says of one statement text, the same for every user and call: the
// granted statement whose form it has, and the screens whose texts send its form. Kept for the
// texts sent last (a screen sends the same few again and again), at most MaxForms of them.
struct StatementForms {
    const MethodRule *granted = nullptr;
    QStringList screens;
};

constexpr qsizetype MaxForms = 512;

StatementForms formsOf(const QString &sql)
{
    static QMutex mutex;
    static QHash<QString, StatementForms> kept;
    {
        const QMutexLocker lock(&mutex);
        const auto it = kept.constFind(sql);
        if (it != kept.constEnd())
            return *it;
    }
    const StatementForms forms{remote::StatementGrants(sql), remote::TextStatementScreens(sql)};
    const QMutexLocker lock(&mutex);
    if (kept.size() >= MaxForms)
        kept.clear();
    kept.insert(sql, forms);
    return forms;
}

bool grantedStatement(const ScreenRights &rights, const StatementForms &forms)
{
    return forms.granted && forms.granted->allowedBy(rights);
}

// A table named by a call: one plain name, neither quoted nor qualified.
bool isPlainName(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return plain.match(name).hasMatch();
}

// A statement the check could not judge: it is not run.
Refusal unjudged(rpc::Session &session, const QString &statement, const QString &why)
{
    return Refusal{statement.left(80), Administrators,
                   session.text(QStringLiteral("تعذر فحص الأمر فلم يُنفَّذ: "),
                                QStringLiteral("The statement could not be checked, so it was"
                                               " not run: "))
                       + why};
}

// Client SQL (a script of one or more statements, or a provider's statement) as the session's
// connection will run it: each statement's written tables as the engine resolves them, under
// the client rules; one that writes the schema's tables needs the form of a statement of the
// texts of a screen he may write on. A provider's statement runs later, when its names may
// resolve otherwise: it may write nothing at all. What the check cannot judge is refused: a
// statement the engine cannot prepare or plan, and a script with a statement that makes,
// changes or drops an object (a later statement's names would resolve otherwise when it runs
// than when it was checked).
std::optional<Refusal> sqlRefusal(rpc::Session &session, const ScreenRights &rights,
                                  const QString &sql, bool providerStatement)
{
    // A statement form the table grants on its own right (the station claim under the till's
    // Open) needs no write right on the tables it writes.
    if (!providerStatement && grantedStatement(rights, formsOf(sql)))
        return std::nullopt;
    auto *own = dynamic_cast<SessionConnection *>(&session.database());
    n47::Tk47AdoConnection *ado = own ? &own->connection() : nullptr;
    db::Connection *conn = ado ? ado->Connection() : nullptr;
    if (!conn)
        return std::nullopt; // nothing runs without a connection
    db::ClientRules rules = schema::clientRules(false);
    rules.refusal = session.text(QStringLiteral("هذا الأمر غير مسموح لهذا المستخدم"),
                                 QStringLiteral("The statement is not allowed for this user"));
    const db::ClientSqlScope scope(*conn, rules);
    // Each statement as the client sent it (its form is what the screens' texts are held
    // against) and as the connection will run it (what the engine resolves).
    const QStringList sent = db::splitSqlScript(sql);
    QStringList statements;
    for (const QString &text : sent) {
        statements << ado->FixMySQLStatement(text);
        if (db::changesObjects(statements.last()))
            return Refusal{statements.last().left(80), Administrators};
    }
    for (qsizetype i = 0; i < statements.size(); ++i) {
        const QString &statement = statements.at(i);
        QStringList tables;
        bool temporary = false;
        try {
            tables = conn->writtenTables(statement, &temporary);
        } catch (const db::Error &e) {
            // The client filter's own refusal is the rights' refusal.
            if (e.sqlState() == "42501")
                return Refusal{statement.left(80), Administrators};
            return unjudged(session, statement, e.message());
        } catch (const std::exception &e) {
            return unjudged(session, statement, QString::fromUtf8(e.what()));
        }
        if (providerStatement && (temporary || !tables.isEmpty()))
            return Refusal{statement.left(80), Administrators};
        const bool writesSchema =
            std::any_of(tables.cbegin(), tables.cend(), [](const QString &table) {
                return schema::Schema::instance().table(table) != nullptr;
            });
        if (!writesSchema)
            continue;
        const StatementForms forms = formsOf(sent.at(i));
        if (grantedStatement(rights, forms))
            continue;
        // A statement that writes has the form of a statement of a screen's texts, the screen
        // being one he may write on.
        const QStringList &screens = forms.screens;
        const bool held = std::any_of(screens.cbegin(), screens.cend(), [&](const QString &key) {
            return rights.holds(key, remote::WriteRights);
        });
        if (held)
            continue;
        QStringList allowedBy;
        for (const QString &screen : screens)
            allowedBy << screen + QStringLiteral(" (Add, Edit, Delete)");
        return Refusal{statement.left(80),
                       allowedBy.isEmpty() ? Administrators : allowedBy.join(u", ")};
    }
    return std::nullopt;
}

// A deletion is the statement the service runs, held to the forms of the screens' texts like
// any client statement; on a table of documents, a condition that picks one document (its type
// and number) of a type of a screen that deletes from it and that the user may write on is
// that screen's deletion too.
std::optional<Refusal> deletionRefusal(rpc::Session &session, const ScreenRights &rights,
                                       const QString &table, const QString &condition)
{
    std::optional<Refusal> refusal = sqlRefusal(
        session, rights,
        QStringLiteral("Delete From ") + table + QStringLiteral(" where ") + condition, false);
    if (!refusal || !refusal->text.isEmpty() || !remote::IsDocumentTypeTable(table))
        return refusal;
    static const QStringList key{QStringLiteral("trans_type"), QStringLiteral("trans_id")};
    if (!remote::ConditionPicksOne(condition, key))
        return refusal;
    for (const QString &screen : remote::ScreensWritingTable(table)) {
        const QList<int> types = remote::ScreenDocumentTypes(screen);
        if (!types.isEmpty() && rights.holds(screen, remote::WriteRights)
            && remote::ConditionHoldsTypes(condition, types))
            return std::nullopt;
    }
    return refusal;
}

int rightOfRow(data::UpdateKind kind)
{
    switch (kind) {
    case data::UpdateKind::Insert:
        return remote::RightAdd;
    case data::UpdateKind::Modify:
        return remote::RightEdit;
    case data::UpdateKind::Delete:
        return remote::RightDelete;
    }
    return remote::WriteRights;
}

data::Delta deltaOf(const rpc::Value &value)
{
    if (value.kind() == rpc::Kind::Stream)
        return data::Delta::fromBinary(value.toStream().data());
    return remotedata::deltaFromValue(value);
}

// A settings row as the database holds it: its User_ID and name.
struct StoredSetting {
    qint64 user = 0;
    QString name;
};

// The stored row of that Setting_id, read on the session's connection: a delta's original
// values are the client's word, and the resolver finds a row by its key and the changed
// fields only. No row (or no database): nothing.
std::optional<StoredSetting> storedSetting(rpc::Session &session, const QVariant &id)
{
    auto *own = dynamic_cast<SessionConnection *>(&session.database());
    db::Connection *conn = own ? own->connection().Connection() : nullptr;
    if (!conn || id.isNull())
        return std::nullopt;
    const db::Result r = conn->guardedQuery(
        QStringLiteral("SELECT User_ID, Setting_name FROM Settings WHERE Setting_id = ?"), {id});
    if (r.rowCount() == 0)
        return std::nullopt;
    return StoredSetting{r.value(0, 0).toLongLong(), r.value(0, 1).toString()};
}

// The settings store: rows whose User_ID is the caller's; the shared rows of an options screen
// (User_ID -1, a name the table gives that screen) under its grant; every row under Edit on
// the settings screen. Rows are judged as stored and as written.
std::optional<Refusal> settingsRefusal(rpc::Session &session, const ScreenRights &rights,
                                       const data::Delta &delta)
{
    const QString screen = remote::SettingsScreen();
    if (rights.holds(screen, remote::RightEdit))
        return std::nullopt;
    const int id = delta.indexOf(u"Setting_id");
    const int user = delta.indexOf(u"User_ID");
    const int name = delta.indexOf(u"Setting_name");
    // (User_ID, name) may be written by the caller.
    const auto allowed = [&](qint64 owner, const QString &setting, bool deleting) {
        if (owner == session.userId())
            return true;
        if (deleting || owner != remote::SharedSettingsUser)
            return false;
        const remote::MethodRule *grant = remote::SharedSettingGrants(setting);
        return grant && grant->allowedBy(rights);
    };
    for (const data::DeltaRow &row : delta.rows) {
        const bool deleting = row.kind == data::UpdateKind::Delete;
        bool mine = true;
        std::optional<StoredSetting> stored;
        if (row.kind != data::UpdateKind::Insert) {
            stored = storedSetting(session, id >= 0 ? row.original.value(id) : QVariant());
            // A row that is not there fails in the resolver; its claimed values decide here.
            if (!stored && user >= 0 && name >= 0)
                stored = StoredSetting{row.original.value(user).toLongLong(),
                                       row.original.value(name).toString()};
            mine = stored && allowed(stored->user, stored->name, deleting);
        }
        if (mine && !deleting) {
            const qint64 owner =
                user >= 0 && (row.kind == data::UpdateKind::Insert || row.isChanged(user))
                    ? row.current.value(user).toLongLong()
                    : (stored ? stored->user : -2);
            const QString setting =
                name >= 0 && (row.kind == data::UpdateKind::Insert || row.isChanged(name))
                    ? row.current.value(name).toString()
                    : (stored ? stored->name : QString());
            mine = (user >= 0 || stored) && allowed(owner, setting, false);
        }
        if (!mine)
            return Refusal{remote::SettingsProvider(), screen + QStringLiteral(" (Edit)")};
    }
    return std::nullopt;
}

// One delta of a provider: every row's kind needs its right on the provider's screen.
std::optional<Refusal> deltaRefusal(rpc::Session &session, const ScreenRights &rights,
                                    const QString &provider, const rpc::Value &value)
{
    if (provider.compare(remote::SettingsProvider(), Qt::CaseInsensitive) == 0)
        return settingsRefusal(session, rights, deltaOf(value));
    if (const MethodRule *granted = remote::ProviderGrants(provider)) {
        if (granted->allowedBy(rights))
            return std::nullopt;
        return Refusal{provider,
                       granted->grants.isEmpty() ? Administrators : granted->grantsText()};
    }
    const QString screen = remote::ProviderScreen(provider);
    if (screen == u"*")
        return std::nullopt;
    if (screen.isEmpty())
        return Refusal{provider, Administrators};
    // Every kind of row is allowed to a holder of all three write rights: the rows need not be
    // read.
    if (rights.holds(screen, remote::RightAdd) && rights.holds(screen, remote::RightEdit)
        && rights.holds(screen, remote::RightDelete))
        return std::nullopt;
    int needed = 0;
    if (value.kind() == rpc::Kind::Stream) {
        // Read in place; a delta the packed reader refuses is read as values, as the list's
        // apply reads it.
        const QByteArray bytes = value.toStream().data();
        try {
            const data::PackedDelta delta = data::PackedDelta::fromBinary(bytes);
            for (int row = 0; row < delta.rowCount(); ++row)
                needed |= rightOfRow(delta.kind(row));
        } catch (const data::DataError &) {
            for (const data::DeltaRow &row : data::Delta::fromBinary(bytes).rows)
                needed |= rightOfRow(row.kind);
        }
    } else {
        for (const data::DeltaRow &row : remotedata::deltaFromValue(value).rows)
            needed |= rightOfRow(row.kind);
    }
    for (const int right : {remote::RightAdd, remote::RightEdit, remote::RightDelete})
        if ((needed & right) && !rights.holds(screen, right))
            return Refusal{provider, screen + QStringLiteral(" (")
                                         + remote::RightNames(right, false) + u')'};
    return std::nullopt;
}

std::optional<Refusal> applyListRefusal(rpc::Session &session, const ScreenRights &rights,
                                        const QString &names, const rpc::Value &deltas)
{
    const QStringList providers = names.split(u',');
    // Each delta's bytes as the apply reads them, not decoded into values and packed again.
    const QList<QByteArray> list = remotedata::deltaListBytes(deltas);
    for (qsizetype i = 0; i < list.size() && i < providers.size(); ++i) {
        const rpc::Value one = rpc::Value::stream(list.at(i));
        if (auto refusal = deltaRefusal(session, rights, providers.at(i).trimmed(), one))
            return refusal;
    }
    return std::nullopt;
}

// The text of a sent argument as the service reads it.
// The item ledger posting that the booking's right allows (its lines' months move with its
// date) is for the items of a booking's lines only: a user who holds the posting through the
// booking alone names a store and item that a line of a booking holds.
const QString BookingScreen = QStringLiteral("Book_Edit");

std::optional<Refusal> bookingLedgerRefusal(rpc::Session &session, const ScreenRights &rights,
                                            const MethodRule &rule, const QList<rpc::Value> &args)
{
    for (const remote::ScreenGrant &grant : rule.grants)
        if (grant.screen != BookingScreen && rights.holdsKey(grant.key, grant.rights))
            return std::nullopt;
    auto *own = dynamic_cast<SessionConnection *>(&session.database());
    db::Connection *conn = own ? own->connection().Connection() : nullptr;
    bool whole = false;
    const int store = args.value(0).toString().trimmed().toInt(&whole);
    const QList<int> types = remote::ScreenDocumentTypes(BookingScreen);
    if (conn && whole && !types.isEmpty()) {
        QStringList marks;
        QVariantList values{store, args.value(1).toString()};
        for (const int type : types) {
            marks << QStringLiteral("?");
            values << type;
        }
        const db::Result r = conn->guardedQuery(
            QStringLiteral("SELECT COUNT(*) FROM Trans_b WHERE Store_id = ? AND Item_id = ? AND"
                           " Trans_type IN (%1)")
                .arg(marks.join(QStringLiteral(", "))),
            values);
        if (r.integer(0, 0) > 0)
            return std::nullopt;
    }
    return Refusal{rule.fullName() + u' ' + args.value(1).toString().left(40),
                   QStringLiteral("a booking's line of the item"),
                   session.text(QStringLiteral("لا يرحّل الحجز إلا أصناف سطوره."),
                                QStringLiteral("The booking posts the ledger only for the items"
                                               " of its lines."))};
}

QString argumentText(const rpc::ClassInfo &cls, const rpc::MethodInfo &method,
                     const MethodRule &rule, const QList<rpc::Value> &args)
{
    const QString sent = args.value(rule.argument).toString();
    if (const remote::RemoteMethod *remote = remote::FindRemoteMethod(cls.name, method.name))
        return remote::DecodeArgument(remote->params.value(rule.argument).encoding, sent);
    return remote::DecodeArgument(rule.encoding, sent);
}

std::optional<Refusal> methodRefusal(rpc::Session &session, const ScreenRights &rights,
                                     const rpc::ClassInfo &cls, const rpc::MethodInfo &method,
                                     const QList<rpc::Value> &args)
{
    const QString &name = method.name;
    if (name.startsWith(QLatin1String("AS_"))) {
        if (name == u"AS_ApplyUpdates")
            return deltaRefusal(session, rights, args.value(0).toString(), args.value(1));
        if (name == u"AS_ApplyUpdatesList")
            return applyListRefusal(session, rights, args.value(0).toString(), args.value(1));
        if (name == u"AS_GetCommandRecords")
            return sqlRefusal(session, rights, args.value(1).toString(), true);
        return std::nullopt; // reads
    }
    const MethodRule *rule = remote::FindMethodRule(cls.name, name);
    // Every method the server serves has its row (the rights table's test holds the table
    // against the served methods), so a method without one was added by a test harness.
    if (!rule)
        return std::nullopt;
    switch (rule->kind) {
    case MethodRule::Anyone:
        return std::nullopt;
    case MethodRule::AdminOnly:
        return Refusal{rule->fullName(), Administrators};
    case MethodRule::Sql:
    case MethodRule::Query:
        return sqlRefusal(session, rights, argumentText(cls, method, *rule, args),
                          rule->kind == MethodRule::Query);
    case MethodRule::Table: {
        const QString table = argumentText(cls, method, *rule, args).trimmed();
        if (!isPlainName(table))
            return Refusal{table.left(80), Administrators};
        if (auto refusal = tableRefusal(rights, table))
            return refusal;
        if (name == u"DeleteRecord")
            return deletionRefusal(
                session, rights, table,
                remote::DecodeArgument(remote::Encoding::UE, args.value(1).toString()));
        return std::nullopt;
    }
    case MethodRule::Screens: {
        // A document method acts only on the document types of the screen that allows it.
        const bool allowed =
            rule->typeArgument >= 0
                ? rule->allowedFor(rights, args.value(rule->typeArgument).toInt32())
                : rule->allowedBy(rights);
        if (allowed
            && rule->fullName().compare(u"TTStock.DoUpdateItemLedger", Qt::CaseInsensitive) == 0)
            return bookingLedgerRefusal(session, rights, *rule, args);
        if (allowed)
            return std::nullopt;
        return Refusal{rule->fullName(), rule->grantsText()};
    }
    case MethodRule::Document: {
        const QString table = argumentText(cls, method, *rule, args).trimmed();
        const remote::DocumentTable *documents = remote::FindDocumentTable(table);
        // The service refuses any other table to administrators as well (a missing name with
        // its own text).
        if (!documents && table.isEmpty())
            return std::nullopt;
        if (!documents)
            return Refusal{rule->fullName() + u' ' + table.left(80),
                           QStringLiteral("the attachment tables' screens")};
        if (rights.holds(documents->screen, rule->rights))
            return std::nullopt;
        return Refusal{rule->fullName() + u' ' + documents->table,
                       documents->screen + QStringLiteral(" (")
                           + remote::RightNames(rule->rights, false) + u')'};
    }
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> checkCallRights(rpc::Session &session, const rpc::ClassInfo &cls,
                                       const rpc::MethodInfo &method,
                                       const QList<rpc::Value> &args)
{
    const ScreenRights rights = liveScreenRights(session);
    if ((session.userRights() & AllUserRights) == AllUserRights)
        return std::nullopt;
    std::optional<Refusal> refusal;
    try {
        refusal = methodRefusal(session, rights, cls, method, args);
    } catch (const std::exception &) {
        // An argument the check cannot read (a corrupt delta) fails in the service with its
        // own error, before anything is written.
        return std::nullopt;
    }
    if (!refusal)
        return std::nullopt;
    server::WriteLogLine(QStringLiteral("Refused to user %1: %2.%3 on %4; allowed by %5")
                             .arg(session.userId())
                             .arg(cls.name, method.name, refusal->subject, refusal->allowedBy));
    return refusal->text.isEmpty() ? rightRefusalText(session) : refusal->text;
}

} // namespace norvane::services
