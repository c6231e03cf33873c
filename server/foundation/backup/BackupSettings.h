#pragma once
// The backup settings of the Settings table and the scheduled backup of the current data
// source, on the program's settings record (SetupData).
#include "server/foundation/settings/AdoSettingsStore.h"
#include "library/generations/data/adoconn/Tk47AdoConnection.h"

namespace norvane::server {

// Writes DoBackup, BackupPath and BackupCount of the record by name (User_ID 0, Dept_ID 0).
// Failures are logged and otherwise ignored. False when a value could not be written.
bool SaveBackupSettings(n47::Tk47AdoConnection &conn, const shared::TAppSetupDataRec &setupData);

// The scheduled backup (the tray window's 10-minute timer, while DoBackup is on): opens the
// current data source on a connection of its own and backs it up into SetupData().BackupPath
// unless the day's backup exists; a new backup updates SetupData().BackupLastDate and the
// Settings table, and the retention keeps SetupData().BackupCount files. True when the data
// source is backed up for today.
bool BackupDatabase();

// The start-up backup on the start-up connection: when DoBackup is on and the day's backup is
// still due, backs up as BackupDatabase does. True when nothing failed.
bool StartupBackup(n47::Tk47AdoConnection &conn);

} // namespace norvane::server
