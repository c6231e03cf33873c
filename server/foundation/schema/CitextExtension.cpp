/*
 * Makes sure a PostgreSQL database has citext before anything relies on it, and turns a failure to
 * add it into an error an administrator can act on. One query gathers the names for that message
 * along with the test for the extension.
 */
#include "server/foundation/schema/CitextExtension.h"

#include "library/components/core/BiDi.h"

namespace norvane::schema {

void ensureCitext(db::Connection &conn)
{
    if (conn.engine() != db::Engine::PostgreSQL)
        return;
    // The names are read before the attempt: inside a transaction, PostgreSQL refuses further
    // queries once a statement has failed.
    const db::Result names =
        conn.query(QStringLiteral("SELECT current_user, current_database(), "
                                  "(SELECT COUNT(*) FROM pg_extension WHERE extname = 'citext')"));
    // With the extension present, the login needs no right to create it.
    if (names.value(0, 2).toInt() > 0)
        return;
    try {
        conn.exec(QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext"));
    } catch (const db::Error &e) {
        const QString login = names.value(0, 0).toString();
        const QString database = names.value(0, 1).toString();
        const QString text =
            n47::BiStr(
                QStringLiteral(
                    "قاعدة البيانات \"%2\" ينقصها الامتداد citext الذي يقارن به البرنامج "
                    "الأسماء دون اعتبار لحالة الأحرف، ولا يستطيع مستخدم قاعدة البيانات "
                    "\"%1\" إضافته. على مدير PostgreSQL تنفيذ الأمر "
                    "CREATE EXTENSION citext; في قاعدة البيانات \"%2\" (أو منح المستخدم "
                    "\"%1\" صلاحية CREATE عليها)، ثم تشغيل الخادم من جديد."),
                QStringLiteral("Database \"%2\" lacks the citext extension, which the program "
                               "compares names with regardless of case, and the database login "
                               "\"%1\" cannot add it. A PostgreSQL administrator must run "
                               "CREATE EXTENSION citext; in database \"%2\" (or grant the login "
                               "\"%1\" CREATE on that database), then start the server again."))
                .arg(login, database);
        // Both names go into a single arg call, so a "%2" within the login's name is not replaced
        // in turn. The engine's own message follows in brackets, and its SQL state is kept for
        // callers that tell errors apart by it.
        throw db::Error(text + QStringLiteral(" (") + e.message().trimmed() + u')', e.sqlState());
    }
}

} // namespace norvane::schema
