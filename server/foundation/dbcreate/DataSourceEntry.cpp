#include "DataSourceEntry.h"

#include "library/components/core/IniFile.h"
#include "library/components/core/ProgramPaths.h"
#include "library/components/core/WireText.h"

namespace norvane::dbcreate {

namespace {
QString databaseIni()
{
    return n47::ProgPath() + QStringLiteral("Database.ini");
}
} // namespace

bool saveDataSourceEntry(const DatabaseTarget &target)
{
    n47::IniFile ini(databaseIni());
    const QString &name = target.name;
    ini.writeInteger(QStringLiteral("Data Sources"), name, 0);
    ini.writeString(name, QStringLiteral("Description"), target.description);
    ini.writeInteger(name, QStringLiteral("Engine"), int(target.engine));
    if (target.engine == db::Engine::SQLite) {
        const QString path = target.sqliteFile();
        ini.writeString(name, QStringLiteral("DataPath"),
                        path.left(path.lastIndexOf(QLatin1Char('/')) + 1));
    } else {
        ini.writeInteger(name, QStringLiteral("ConnectionType"), 2);
        ini.writeBool(name, QStringLiteral("Persist_Security_Info"), false);
        ini.writeString(name, QStringLiteral("ServerName"), n47::EncryptStr(target.server.host));
        ini.writeString(name, QStringLiteral("SQLUsr"), n47::EncryptStr(target.server.user));
    }
    return ini.save();
}

void removeDataSourceEntry(const DatabaseTarget &target)
{
    n47::IniFile ini(databaseIni());
    if (!ini.sectionExists(target.name))
        return;
    ini.deleteKey(QStringLiteral("Data Sources"), target.name);
    ini.eraseSection(target.name);
    ini.save();
}

} // namespace norvane::dbcreate
