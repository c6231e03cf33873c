#pragma once
// The shared settings record with its loader, and the process-wide values that say which
// database engine the program works on. UI-free: both programs link it.
#include "common/settings/FixedSettings.h"
#include "common/settings/SettingsStorage.h"
#include "common/settings/SetupRecord.h"

namespace norvane::shared {

// The fixed Setting_id of a setting the server reads by number; 0 for the others.
int FixedSettingId(const QString &name);

// Which engine the program works on: 1 SQLite (the embedded engine), 2 PostgreSQL. Set when the
// data source is opened; 0 before.
int DBType();
void SetDBType(int type);
// The SQL literal of true (1 on both engines) and false (0).
int TrueValue();
int FalseValue();
// True when the database is the embedded one; written by the administration service.
bool IsAccess();
void SetIsAccess(bool embedded);

} // namespace norvane::shared
