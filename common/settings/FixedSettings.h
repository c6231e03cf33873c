#pragma once
// The settings the server reads by their Setting_id, with their names and their one default.
#include <QString>

namespace norvane::shared {

enum class TFixedSetting {
    Version = 1,
    StoragePath = 2, // the server's document folder
    DoBackup = 3,
    BackupPath = 4,
    BackupLastDate = 5,
    BackupCount = 6,
};

inline int SettingId(TFixedSetting setting)
{
    return int(setting);
}

// The row's name ("Version", "Storage path", "DoBackup", ...).
QString FixedSettingName(TFixedSetting setting);

// The value a missing or empty row stands for, as stored text: "3.0.51", the home's "Files"
// folder, "False", the home's "BackUp/" folder, "0", "10".
QString FixedSettingDefault(TFixedSetting setting);

} // namespace norvane::shared
