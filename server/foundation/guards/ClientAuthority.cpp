#include "server/foundation/guards/ClientAuthority.h"

#include "platform/db/Dialect.h"
#include "server/foundation/guards/KeptRows.h"
#include "server/foundation/guards/LedgerMovements.h"
#include "server/foundation/guards/StockMovements.h"
#include "server/foundation/guards/TotalsFollowLines.h"

namespace norvane::schema {

const QSet<QString> &securityTables()
{
    static const QSet<QString> tables = {
        QStringLiteral("secusers"), QStringLiteral("secuserslist"), QStringLiteral("sec_perm"),
        QStringLiteral("sec_functions"), QStringLiteral("secfolderdoc")};
    return tables;
}

const QHash<QString, QSet<QString>> &passwordColumns()
{
    static const QHash<QString, QSet<QString>> columns = {
        {QStringLiteral("secusers"), {QStringLiteral("user_pass")}},
        {QStringLiteral("employees"), {QStringLiteral("password")}},
        {QStringLiteral("customers"), {QStringLiteral("user_pass")}}};
    return columns;
}

const QSet<QString> &eInvoiceStampColumns()
{
    // The header's e-invoice columns as the tables' description names them.
    static const QSet<QString> columns = [] {
        QSet<QString> names;
#define NV_FIELD(name, ...) names.insert(QStringLiteral(#name).toLower());
#define NV_STARTUP(...)
#include "common/schema/EInvoiceColumns.def"
#undef NV_FIELD
#undef NV_STARTUP
        return names;
    }();
    return columns;
}

db::ClientRules clientRules(bool administrator)
{
    db::ClientRules rules;
    rules.administrator = administrator;
    rules.role = QString::fromLatin1(administrator ? AdminClientRole : ClientRole);
    rules.protectedTables = securityTables();
    rules.hiddenColumns = passwordColumns();
    rules.searchPath = QString::fromLatin1(ClientViewSchema) + QStringLiteral(", public");
    // Settings row 2 ("Storage path") names the server's document folder.
    rules.adminRows.insert(QStringLiteral("settings"), {QStringLiteral("setting_id"), {2}});
    // A till's vouchers name their station: the server holds each session to its own.
    rules.watchedRows.insert(QStringLiteral("pos_vouchers"), QStringLiteral("pos_id"));
    // So do its tickets and their lines, by their cashier (the station). The e-invoice stamp
    // of a ticket is not till work: whoever may print the ticket stores it, for any station.
    rules.watchedRows.insert(QStringLiteral("trans_pos_a"), QStringLiteral("cashier_id"));
    rules.watchedRows.insert(QStringLiteral("trans_pos_b"), QStringLiteral("cashier_id"));
    rules.unwatchedColumns.insert(QStringLiteral("trans_pos_a"), eInvoiceStampColumns());
    // A branch's stock log changes its own store's stock only.
    rules.watchedRows.insert(QStringLiteral("items_stock"), QStringLiteral("store_id"));
    // Posted documents, paid tickets, handed-over vouchers and deleted rows: their writes are
    // noted for the check at commit.
    rules.guardedRows = keptRows();
    // Money that documents, vouchers and ledgers move on a customer, vendor or the cash box:
    // summed per account for the check at commit.
    rules.movements = ledgerMovements();
    // Quantities that lines and stock positions move: summed per store and item.
    addStockMovements(rules.movements);
    // Documents whose header or lines the save wrote: their totals are judged at commit.
    for (auto [table, rows] : linesTotalsNotes().asKeyValueRange())
        rules.guardedRows[table].append(rows);
    return rules;
}

namespace {

// PostgreSQL: the trigger that refuses the client role (not the administrators' role, not the
// server's login) any write that touches one of the administrators' rows of `table`.
QString adminRowsTrigger(const db::Dialect &sql, const QString &table,
                         const db::ClientRules::AdminRows &rows, const QString &refusal)
{
    const QString function = QStringLiteral("nv_admin_rows_") + table.toLower();
    const QString text = QString(refusal).replace(u'\'', QStringLiteral("''"));
    return QStringLiteral(
               "CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $f$\n"
               "BEGIN\n"
               "  IF current_user = '%2' THEN\n"
               "    IF TG_OP <> 'INSERT' AND %3 THEN\n"
               "      RAISE EXCEPTION '%5' USING ERRCODE = '42501';\n"
               "    END IF;\n"
               "    IF TG_OP <> 'DELETE' AND %4 THEN\n"
               "      RAISE EXCEPTION '%5' USING ERRCODE = '42501';\n"
               "    END IF;\n"
               "  END IF;\n"
               "  IF TG_OP = 'DELETE' THEN RETURN OLD; END IF;\n"
               "  RETURN NEW;\n"
               "END $f$;\n"
               "DROP TRIGGER IF EXISTS nv_admin_rows ON %6;\n"
               "CREATE TRIGGER nv_admin_rows BEFORE INSERT OR UPDATE OR DELETE ON %6 "
               "FOR EACH ROW EXECUTE FUNCTION %1();\n")
        .arg(function, QLatin1String(ClientRole), db::adminRowTest(QStringLiteral("OLD"), rows),
             db::adminRowTest(QStringLiteral("NEW"), rows), text, sql.quoteIdentifier(table));
}

// PostgreSQL: the trigger that notes, for the client role's writes of `table`, the values of
// its watched column (old rows and new) in the transaction's setting "nv.touched_<table>"
// as ",1,2,", which Connection::touchedKeys() reads.
QString watchRowsTrigger(const db::Dialect &sql, const QString &table, const QString &column,
                         const QSet<QString> &unwatched)
{
    const QString lower = table.toLower();
    // An update that changes only unwatched columns is not noted.
    QString quiet;
    if (!unwatched.isEmpty()) {
        QStringList names(unwatched.cbegin(), unwatched.cend());
        names.sort();
        const QString list = QStringLiteral("ARRAY['") + names.join(QStringLiteral("','"))
                             + QStringLiteral("']::text[]");
        quiet = QStringLiteral("    IF TG_OP = 'UPDATE' AND (to_jsonb(NEW) - %1) = (to_jsonb(OLD)"
                               " - %1) THEN RETURN NULL; END IF;\n")
                    .arg(list);
    }
    return QStringLiteral(
               "CREATE OR REPLACE FUNCTION nv_watch_%1() RETURNS trigger LANGUAGE plpgsql AS $f$\n"
               "DECLARE s text; v text;\n"
               "BEGIN\n"
               "  IF current_user = '%2' THEN\n"
               "%5"
               "    s := COALESCE(NULLIF(current_setting('nv.touched_%1', true), ''), ',');\n"
               "    IF TG_OP <> 'INSERT' THEN\n"
               "      v := COALESCE(OLD.%3::text, 'null');\n"
               "      IF position(',' || v || ',' IN s) = 0 THEN s := s || v || ','; END IF;\n"
               "    END IF;\n"
               "    IF TG_OP <> 'DELETE' THEN\n"
               "      v := COALESCE(NEW.%3::text, 'null');\n"
               "      IF position(',' || v || ',' IN s) = 0 THEN s := s || v || ','; END IF;\n"
               "    END IF;\n"
               "    PERFORM set_config('nv.touched_%1', s, true);\n"
               "  END IF;\n"
               "  RETURN NULL;\n"
               "END $f$;\n"
               "DROP TRIGGER IF EXISTS nv_watch_rows ON %4;\n"
               "CREATE TRIGGER nv_watch_rows AFTER INSERT OR UPDATE OR DELETE ON %4 "
               "FOR EACH ROW EXECUTE FUNCTION nv_watch_%1();\n")
        .arg(lower, QLatin1String(ClientRole), column, sql.quoteIdentifier(table), quiet);
}

// PostgreSQL: for each guarded kind of row of `table`, the trigger that notes the client
// role's update (one that changes a kept column) or delete of such a row in the transaction's
// setting "nv.touched_guarded_rows". A test that reads only the old row sits in the trigger's
// WHEN clause, so other rows cost no call of the function; one that reads other tables waits
// for the client role (a WHEN clause holds no subquery).
QString guardRowsTriggers(const db::Dialect &sql, const QString &table, const QStringList &columns,
                          const QList<db::ClientRules::GuardedRows> &guarded)
{
    const QString lower = table.toLower();
    QString script;
    for (qsizetype i = 0; i < guarded.size(); ++i) {
        const db::ClientRules::GuardedRows &g = guarded.at(i);
        const QString note = g.noteName();
        QString changed;
        if (!g.columns.isEmpty()) {
            QStringList olds, news;
            for (const QString &c : g.columns) {
                olds << QStringLiteral("OLD.") + c.toLower();
                news << QStringLiteral("NEW.") + c.toLower();
            }
            changed = QStringLiteral("ROW(%1) IS DISTINCT FROM ROW(%2)")
                          .arg(olds.join(QStringLiteral(", ")), news.join(QStringLiteral(", ")));
        } else {
            QStringList quiet;
            for (const QString &c : columns)
                if (g.quiet.contains(c.toLower()))
                    quiet << c.toLower();
            const QString minus = quiet.isEmpty() ? QString()
                                                  : QStringLiteral(" - ARRAY['")
                                                        + quiet.join(QStringLiteral("','"))
                                                        + QStringLiteral("']::text[]");
            changed =
                QStringLiteral("(to_jsonb(NEW)%1) IS DISTINCT FROM (to_jsonb(OLD)%1)").arg(minus);
        }
        const QString function = QStringLiteral("nv_guard_%1_%2").arg(lower).arg(i);
        script +=
            QStringLiteral(
                "CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $f$\n"
                "DECLARE s text; v text;\n"
                "BEGIN\n"
                "  IF current_user <> '%2' THEN RETURN NULL; END IF;\n"
                "  IF TG_OP = 'UPDATE' THEN\n"
                "    IF NOT (%3) THEN RETURN NULL; END IF;\n"
                "  END IF;\n"
                "%4"
                "  s := COALESCE(NULLIF(current_setting('nv.touched_%5', true), ''), ',');\n"
                "  v := (%6)::text;\n"
                "  IF position(',' || v || ',' IN s) = 0 THEN\n"
                "    PERFORM set_config('nv.touched_%5', s || v || ',', true);\n"
                "  END IF;\n"
                "  RETURN NULL;\n"
                "END $f$;\n")
                .arg(function, QLatin1String(ClientRole), changed,
                     g.lookup
                         ? QStringLiteral("  IF NOT (%1) THEN RETURN NULL; END IF;\n").arg(g.test)
                         : QString(),
                     note, g.key);
        script +=
            QStringLiteral("DROP TRIGGER IF EXISTS nv_guard_%1 ON %2;\n"
                           "CREATE TRIGGER nv_guard_%1 AFTER %5 ON %2 FOR EACH"
                           " ROW%3 EXECUTE FUNCTION %4();\n")
                .arg(QString::number(i), sql.quoteIdentifier(table),
                     QStringLiteral(" WHEN (")
                         + (g.lookup ? QStringLiteral("current_user = '%1'")
                                           .arg(QLatin1String(ClientRole))
                                     : g.test)
                         + u')',
                     function, QLatin1String(g.newRow ? "INSERT OR UPDATE" : "UPDATE OR DELETE"));
    }
    return script;
}

// PostgreSQL: the trigger that adds, for the client role's writes of `table`, "key:amount;"
// of each of its movements of the row written (the old row's amount negated) to the
// transaction's setting "nv.moved", which Connection::movedSums() reads. An update is noted for
// a movement only when it changes its counted amount or its account. One function runs every
// movement of the table, so that a row written costs one call and one write of the setting.
QString movementTriggers(const db::Dialect &sql, const QString &table, const QStringList &columns,
                         const QList<db::ClientRules::Movement> &moves)
{
    const QString lower = table.toLower();
    QString inserted, deleted, updated;
    for (const db::ClientRules::Movement &mv : moves) {
        if (!mv.readsOnly(columns))
            continue;
        const auto test = [&](const char *row) {
            return mv.test.isEmpty() ? QStringLiteral("true") : mv.testOf(row);
        };
        // A text key goes as "t" and its bytes in hex, so that no text can forge a note.
        const QLatin1String keyText(mv.textKey
                                        ? "'t' || encode(convert_to((%1)::text, 'UTF8'), 'hex')"
                                        : "(%1)::bigint::text");
        const auto note = [&](const char *row, const char *sign) -> QString {
            const QString one = QString(keyText).arg(mv.keyOf(row))
                                + QStringLiteral(" || ':' || COALESCE((%1%2)::text, '0') || ';'")
                                      .arg(QLatin1String(sign), mv.countedOf(row));
            // The other rows the written row moves: one note each.
            return mv.over.isEmpty() ? one
                                     : QStringLiteral("COALESCE((SELECT string_agg(%1, '') FROM"
                                                      " %2), '')")
                                           .arg(one, mv.overOf(row));
        };
        const auto noted = [&](const char *row, const char *sign) {
            return QStringLiteral("    IF %1 THEN s := s || %2; END IF;\n")
                .arg(test(row), note(row, sign));
        };
        // An update moves the account when it changes the amount or the account; for other
        // rows moved, when it changes a column of the written row that the movement reads.
        QString moved =
            QStringLiteral("%1 IS DISTINCT FROM %2 OR (%3) IS DISTINCT FROM (%4)")
                .arg(mv.countedOf("OLD"), mv.countedOf("NEW"), mv.keyOf("OLD"), mv.keyOf("NEW"));
        if (!mv.over.isEmpty()) {
            QStringList olds, news;
            for (const QString &c : mv.rowColumns()) {
                olds << QStringLiteral("OLD.") + c.toLower();
                news << QStringLiteral("NEW.") + c.toLower();
            }
            moved = QStringLiteral("ROW(%1) IS DISTINCT FROM ROW(%2)")
                        .arg(olds.join(QStringLiteral(", ")), news.join(QStringLiteral(", ")));
        }
        inserted += noted("NEW", "");
        deleted += noted("OLD", "-");
        updated += QStringLiteral("    IF %1 THEN\n  %2  %3    END IF;\n")
                       .arg(moved, noted("OLD", "-"), noted("NEW", ""));
    }
    const QString function = QStringLiteral("nv_move_") + lower;
    // The triggers of earlier versions (one per movement) go first.
    QString script =
        QStringLiteral("DO $$ DECLARE t name; BEGIN\n"
                       "  FOR t IN SELECT tgname FROM pg_trigger WHERE tgrelid = '%1'::regclass"
                       " AND tgname LIKE 'nv\\_move\\_%' LOOP\n"
                       "    EXECUTE format('DROP TRIGGER %I ON %1', t);\n"
                       "  END LOOP;\n"
                       "END $$;\n"
                       "DROP TRIGGER IF EXISTS nv_move ON %1;\n")
            .arg(sql.quoteIdentifier(table));
    if (inserted.isEmpty())
        return script;
    // The row's columns are read in the function only: a trigger's WHEN clause would hold
    // them against the schema's later changes of their types.
    script += QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql"
                             " AS $f$\n"
                             "DECLARE s text := '';\n"
                             "BEGIN\n"
                             "  IF TG_OP = 'INSERT' THEN\n%2"
                             "  ELSIF TG_OP = 'DELETE' THEN\n%3"
                             "  ELSE\n%4"
                             "  END IF;\n"
                             "  IF s <> '' THEN\n"
                             "    PERFORM set_config('nv.moved', COALESCE(current_setting("
                             "'nv.moved', true), '') || s, true);\n"
                             "  END IF;\n"
                             "  RETURN NULL;\n"
                             "END $f$;\n")
                  .arg(function, inserted, deleted, updated);
    script += QStringLiteral("CREATE TRIGGER nv_move AFTER INSERT OR UPDATE OR DELETE ON %1 FOR"
                             " EACH ROW WHEN (current_user = '%2') EXECUTE FUNCTION %3();\n")
                  .arg(sql.quoteIdentifier(table), QLatin1String(ClientRole), function);
    return script;
}

// The grants of one role on one table.
QString tableGrants(const db::Dialect &sql, const QString &table, const QStringList &columns,
                    const QString &role, bool mayWrite)
{
    const QString name = sql.quoteIdentifier(table);
    const QSet<QString> hidden = passwordColumns().value(table.toLower());
    QString text = QStringLiteral("REVOKE ALL ON TABLE ") + name + QStringLiteral(" FROM ") + role
                   + QStringLiteral(";\n");
    if (hidden.isEmpty()) {
        text += QStringLiteral("GRANT ")
                + QLatin1String(mayWrite ? "SELECT, INSERT, UPDATE, DELETE" : "SELECT")
                + QStringLiteral(" ON TABLE ") + name + QStringLiteral(" TO ") + role
                + QStringLiteral(";\n");
        return text;
    }
    QStringList visible;
    for (const QString &c : columns) {
        if (!hidden.contains(c.toLower()))
            visible << sql.quoteIdentifier(c);
    }
    const QString list = u'(' + visible.join(QStringLiteral(", ")) + u')';
    text += QStringLiteral("GRANT SELECT ") + list;
    if (mayWrite)
        text += QStringLiteral(", INSERT ") + list + QStringLiteral(", UPDATE ") + list;
    text += QStringLiteral(" ON TABLE ") + name + QStringLiteral(" TO ") + role
            + QStringLiteral(";\n");
    if (mayWrite)
        text += QStringLiteral("GRANT DELETE ON TABLE ") + name + QStringLiteral(" TO ") + role
                + QStringLiteral(";\n");
    return text;
}

QString createRole(const char *role)
{
    // Several databases of one cluster share the roles; another start may make them meanwhile.
    return QStringLiteral("DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = '")
           + QLatin1String(role) + QStringLiteral("') THEN CREATE ROLE ") + QLatin1String(role)
           + QStringLiteral(" NOLOGIN; END IF; EXCEPTION WHEN duplicate_object OR unique_violation"
                            " THEN NULL; END $$");
}

// The view of a table with password columns, and its grants.
QString clientView(const db::Dialect &sql, const QString &table, const QStringList &columns,
                   const QString &client, const QString &admin, const QString &reader)
{
    const QSet<QString> hidden = passwordColumns().value(table.toLower());
    QStringList select;
    for (const QString &c : columns) {
        const QString name = sql.quoteIdentifier(c);
        // Keeps the column's type; an expression column is not writable through the view.
        select << (hidden.contains(c.toLower()) ? QStringLiteral("CASE WHEN false THEN ") + name
                                                      + QStringLiteral(" END AS ") + name
                                                : name);
    }
    const QString view = QLatin1String(ClientViewSchema) + u'.' + sql.quoteIdentifier(table);
    const bool security = securityTables().contains(table.toLower());
    return QStringLiteral("CREATE VIEW ") + view + QStringLiteral(" AS SELECT ")
           + select.join(QStringLiteral(", ")) + QStringLiteral(" FROM public.")
           + sql.quoteIdentifier(table) + QStringLiteral(";\n") + QStringLiteral("GRANT ")
           + QLatin1String(security ? "SELECT" : "SELECT, INSERT, UPDATE, DELETE")
           + QStringLiteral(" ON ") + view + QStringLiteral(" TO ") + client
           + QStringLiteral(";\n") + QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ")
           + view + QStringLiteral(" TO ") + admin + QStringLiteral(";\n")
           + QStringLiteral("GRANT SELECT ON ") + view + QStringLiteral(" TO ") + reader
           + QStringLiteral(";\n");
}

// The functions no client statement may run: advisory locks (a lock held by a client's
// session would stop every posting on its key), sleeps, ending other sessions, large objects
// (server-side files) and links to other databases. Every role may run them by default
// (PUBLIC), so they are taken from PUBLIC and from both client roles; the server's login, which
// takes its key locks as itself, is the database's superuser or owner. A login that may not
// revoke them leaves a warning and the functions as they were.
QString revokeServerFunctions(const QString &client, const QString &admin, const QString &reader)
{
    return QStringLiteral(
               "DO $$ DECLARE f regprocedure; BEGIN\n"
               "  FOR f IN SELECT p.oid::regprocedure FROM pg_proc p WHERE p.proname ~ "
               "'^(pg_advisory_|pg_try_advisory_|pg_sleep|pg_terminate_backend|"
               "pg_cancel_backend|dblink|lo_)' OR p.proname IN ('loread', 'lowrite') LOOP\n"
               "    EXECUTE format('REVOKE EXECUTE ON FUNCTION %s FROM PUBLIC, %1, %2, %3', f);\n"
               "  END LOOP;\n"
               "END $$;\n")
        .arg(client, admin, reader);
}

} // namespace

void dropClientViews(db::Connection &conn)
{
    if (conn.engine() != db::Engine::PostgreSQL)
        return;
    conn.exec(QStringLiteral("DROP SCHEMA IF EXISTS ") + QLatin1String(ClientViewSchema)
              + QStringLiteral(" CASCADE"));
}

QString grantRoleToLogin(const QString &role)
{
    // The membership is the cluster's, shared by its databases: two of them granting it at once
    // meet on its unique index, and then it is there already.
    return QStringLiteral("DO $$ BEGIN GRANT ") + role
           + QStringLiteral(" TO CURRENT_USER; EXCEPTION WHEN unique_violation THEN NULL; "
                            "END $$;\n");
}

void grantClientRoles(db::Connection &conn, bool withViews)
{
    if (conn.engine() != db::Engine::PostgreSQL)
        return;
    const db::Dialect sql(conn.engine());
    const QString client = QString::fromLatin1(ClientRole);
    const QString admin = QString::fromLatin1(AdminClientRole);
    const QString reader = QString::fromLatin1(ReaderRole);
    try {
        conn.exec(createRole(ClientRole));
        conn.exec(createRole(AdminClientRole));
        conn.exec(createRole(ReaderRole));
    } catch (const db::Error &e) {
        throw db::Error(
            QStringLiteral("The database login may not create the roles %1, %2 and "
                           "%3 (it needs CREATEROLE, or an administrator makes them): ")
                    .arg(client, admin, reader)
                + e.message(),
            e.sqlState());
    }
    QString script;
    script += grantRoleToLogin(client);
    script += grantRoleToLogin(admin);
    script += grantRoleToLogin(reader);
    script +=
        QStringLiteral("GRANT USAGE ON SCHEMA public TO %1, %2, %3;\n").arg(client, admin, reader);
    script += QStringLiteral("REVOKE CREATE ON SCHEMA public FROM %1, %2;\n").arg(client, reader);
    script += QStringLiteral("GRANT CREATE ON SCHEMA public TO %1;\n").arg(admin);
    script += QStringLiteral("DO $$ BEGIN IF EXISTS (SELECT 1 FROM pg_namespace WHERE nspname = "
                             "'dbo') THEN GRANT USAGE ON SCHEMA dbo TO %1, %2, %3; END IF; "
                             "END $$;\n")
                  .arg(client, admin, reader);
    // Only an administrator sets a sequence (setval); a client's inserts draw from them.
    script += QStringLiteral("REVOKE ALL ON ALL SEQUENCES IN SCHEMA public FROM %1;\n"
                             "GRANT USAGE, SELECT ON ALL SEQUENCES IN SCHEMA public TO %1;\n"
                             "GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA public TO "
                             "%2;\n")
                  .arg(client, admin);
    script += QStringLiteral("REVOKE ALL ON ALL SEQUENCES IN SCHEMA public FROM %1;\n"
                             "GRANT SELECT ON ALL SEQUENCES IN SCHEMA public TO %1;\n")
                  .arg(reader);
    // Tables made later (by the server's login or an administrator's client) are open to both
    // roles like the others; a later upgrade settles their password columns.
    for (const QString &owner : {QStringLiteral("CURRENT_USER"), admin}) {
        script += QStringLiteral("ALTER DEFAULT PRIVILEGES FOR ROLE %1 IN SCHEMA public GRANT "
                                 "SELECT, INSERT, UPDATE, DELETE ON TABLES TO %2, %3;\n")
                      .arg(owner, client, admin);
        script += QStringLiteral("ALTER DEFAULT PRIVILEGES FOR ROLE %1 IN SCHEMA public REVOKE "
                                 "UPDATE ON SEQUENCES FROM %2;\n"
                                 "ALTER DEFAULT PRIVILEGES FOR ROLE %1 IN SCHEMA public GRANT "
                                 "USAGE, SELECT ON SEQUENCES TO %2;\n"
                                 "ALTER DEFAULT PRIVILEGES FOR ROLE %1 IN SCHEMA public GRANT "
                                 "USAGE, SELECT, UPDATE ON SEQUENCES TO %3;\n")
                      .arg(owner, client, admin);
        script += QStringLiteral("ALTER DEFAULT PRIVILEGES FOR ROLE %1 IN SCHEMA public GRANT "
                                 "SELECT ON TABLES TO %2;\n"
                                 "ALTER DEFAULT PRIVILEGES FOR ROLE %1 IN SCHEMA public GRANT "
                                 "SELECT ON SEQUENCES TO %2;\n")
                      .arg(owner, reader);
    }
    script +=
        QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE;\n").arg(QLatin1String(ClientViewSchema));
    if (withViews)
        script += QStringLiteral("CREATE SCHEMA %1;\nGRANT USAGE ON SCHEMA %1 TO %2, %3, %4;\n")
                      .arg(QLatin1String(ClientViewSchema), client, admin, reader);
    script += revokeServerFunctions(client, admin, reader);
    const db::ClientRules rules = clientRules(false);
    for (const QString &table : conn.tables()) {
        const QStringList columns = conn.columnNames(table);
        const bool security = securityTables().contains(table.toLower());
        script += tableGrants(sql, table, columns, client, !security);
        script += tableGrants(sql, table, columns, admin, true);
        script += tableGrants(sql, table, columns, reader, false);
        if (withViews && passwordColumns().contains(table.toLower()))
            script += clientView(sql, table, columns, client, admin, reader);
        if (const auto rows = rules.adminRows.constFind(table.toLower());
            rows != rules.adminRows.cend())
            script += adminRowsTrigger(sql, table, *rows, rules.refusal);
        if (const auto watched = rules.watchedRows.constFind(table.toLower());
            watched != rules.watchedRows.cend())
            script += watchRowsTrigger(sql, table, *watched,
                                       rules.unwatchedColumns.value(table.toLower()));
        if (const auto guarded = rules.guardedRows.constFind(table.toLower());
            guarded != rules.guardedRows.cend())
            script += guardRowsTriggers(sql, table, columns, *guarded);
        if (const auto moves = rules.movements.constFind(table.toLower());
            moves != rules.movements.cend())
            script += movementTriggers(sql, table, columns, *moves);
    }
    try {
        conn.exec(script);
    } catch (const db::Error &e) {
        throw db::Error(QStringLiteral("The database login may not grant the client roles their "
                                       "privileges (it must own the tables and hold the roles): ")
                            + e.message(),
                        e.sqlState());
    }
}

} // namespace norvane::schema
