/*
 * Translates between the fixed settings' numbers, their names and their default texts. The name is
 * the link: FixedSettingDefault looks it up in the key table, and FixedSettingId compares it with
 * the caller's text.
 */
#include "FixedSettings.h"

#include "AppSettings.h"
#include "SettingKeys.h"

#include "library/components/core/ProgramPaths.h"

namespace norvane::shared {

namespace {

// FixedSettingId searches only this list, so an enumerator left out of it would get 0, as an
// unknown name does.
constexpr TFixedSetting kFixed[] = {TFixedSetting::Version,        TFixedSetting::StoragePath,
                                    TFixedSetting::DoBackup,       TFixedSetting::BackupPath,
                                    TFixedSetting::BackupLastDate, TFixedSetting::BackupCount};

} // namespace

QString FixedSettingName(TFixedSetting setting)
{
    switch (setting) {
    case TFixedSetting::Version:
        return QStringLiteral("Version");
    case TFixedSetting::StoragePath:
        return QStringLiteral("Storage path");
    case TFixedSetting::DoBackup:
        return QStringLiteral("DoBackup");
    case TFixedSetting::BackupPath:
        return QStringLiteral("BackupPath");
    case TFixedSetting::BackupLastDate:
        return QStringLiteral("BackupLastDate");
    case TFixedSetting::BackupCount:
        return QStringLiteral("BackupCount");
    }
    return QString();
}

QString FixedSettingDefault(TFixedSetting setting)
{
    // "Storage path" has no row in the key table, so its default is made here, before the search.
    if (setting == TFixedSetting::StoragePath)
        return n47::ProgPath() + QStringLiteral("Files");
    // The others are keys of the settings record: their default is the key table's.
    const QString name = FixedSettingName(setting);
    // For BackupPath this finds the row with "BackUp/", and defaultText() puts the program path
    // before it.
    for (const TSettingKey &key : SettingKeys()) {
        if (key.key == name)
            return key.defaultText();
    }
    return QString();
}

int FixedSettingId(const QString &name)
{
    for (const TFixedSetting setting : kFixed) {
        if (FixedSettingName(setting).compare(name, Qt::CaseInsensitive) == 0)
            return SettingId(setting);
    }
    return 0;
}

} // namespace norvane::shared
