#pragma once
// Every screen key the server's rights table names: its methods' grants, its providers' screens,
// the screens whose texts write a table, the settings screen, the option screens of the
// shared settings rows and the screens of the attachment tables.
#include "common/remote/ScreenRights.h"

#include <QStringList>

namespace norvane::test {

inline QStringList tableScreens()
{
    QStringList keys{remote::SettingsScreen()};
    const auto add = [&](const QString &key) {
        if (key != u"*" && !keys.contains(key))
            keys << key;
    };
    for (const remote::MethodRule &rule : remote::MethodRules())
        for (const remote::ScreenGrant &grant : rule.grants)
            add(grant.screen);
    for (const auto &[prefix, screen] : remote::ProviderRows())
        add(screen);
    for (const remote::SettingsRows &rows : remote::SharedSettingsRows())
        for (const remote::ScreenGrant &grant : rows.rule.grants)
            add(grant.screen);
    for (const remote::DocumentTable &table : remote::DocumentTables())
        add(table.screen);
    for (const auto &[text, table] : remote::TextTableWrites())
        for (const QString &screen : remote::ScreensWritingTable(table))
            add(screen);
    return keys;
}

} // namespace norvane::test
