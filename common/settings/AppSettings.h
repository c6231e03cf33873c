#pragma once
// The shared settings record with its loader, and the SQL literals of true and false. UI-free:
// both programs link it. The engine in use is the connection's own fact
// (db::Connection::engine()) on the server, and what DetectDBType learned on the client; never a
// process-wide value here.
#include "common/settings/FixedSettings.h"
#include "common/settings/SettingsStorage.h"
#include "common/settings/SetupRecord.h"

namespace norvane::shared {

// The fixed Setting_id of a setting the server reads by number; 0 for the others.
int FixedSettingId(const QString &name);

// The SQL literal of true (1 on both engines) and false (0).
int TrueValue();
int FalseValue();

} // namespace norvane::shared
