/*
 * Saves a data source through its settings object, but removes it by editing the ini file
 * directly, leaving the file untouched when the source's own section is absent.
 */
#include "DataSourceEntry.h"

#include "library/components/core/IniFile.h"

namespace norvane::dbcreate {

bool saveDataSourceEntry(const DatabaseTarget &target)
{
    server::TRvConnectionSettings settings = target.toSettings();
    return settings.SaveDBSettings();
}

void removeDataSourceEntry(const DatabaseTarget &target)
{
    n47::IniFile ini(server::DatabaseIniFile());
    if (!ini.sectionExists(target.name))
        return;
    ini.deleteKey(QStringLiteral("Data Sources"), target.name);
    ini.eraseSection(target.name);
    ini.save();
}

} // namespace norvane::dbcreate
