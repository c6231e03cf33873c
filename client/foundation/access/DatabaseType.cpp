/*
 * Holds one process-wide record of the database engine, which DetectDBType loads from the ini
 * file, overwrites with the server's answer and saves again, while the three getters read it
 * without asking the server.
 */
#include "client/foundation/access/DatabaseType.h"

#include "client/foundation/access/Proxies.h"
#include "library/components/core/IniFile.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace norvane::access {

namespace {

struct DatabaseFacts {
    int dbType = 0;
    bool isAccess = false;
    bool terminate = false;
};

DatabaseFacts &facts()
{
    static DatabaseFacts f;
    return f;
}

const QString section = QStringLiteral("AppDBType");

} // namespace

int DBType()
{
    return facts().dbType;
}
bool IsAccess()
{
    return facts().isAccess;
}
bool TerminationRequested()
{
    return facts().terminate;
}

bool DetectDBType(TMethodAdminClient &admin)
{
    DatabaseFacts &f = facts();
    f.dbType = n47::ReadSetting(section, QStringLiteral("DBType"), 0).toInt();
    f.isAccess = n47::ReadSetting(section, QStringLiteral("IsAccess"), false).toBool();
    // A local takes the answer, so if the call throws, the record keeps the ini values and nothing
    // is saved.
    bool isAccess = f.isAccess;
    const bool known = admin.GetConnectionType(isAccess);
    if (!known) {
        f.terminate = true;
        if (QCoreApplication *app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, &QCoreApplication::quit, Qt::QueuedConnection);
    }
    f.isAccess = isAccess;
    // Derived from the flag, so the two agree whatever the ini file held: a saved 0 with a true
    // answer becomes 1.
    f.dbType = isAccess ? 1 : 2;
    n47::SaveSetting(section, QStringLiteral("DBType"), f.dbType);
    n47::SaveSetting(section, QStringLiteral("IsAccess"), f.isAccess);
    return known;
}

} // namespace norvane::access
