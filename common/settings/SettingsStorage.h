#pragma once
// Moving the settings record to and from the Settings table, over a store that each program
// provides (the server's on its database connection, the client's through the server).
#include "common/settings/SetupRecord.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

namespace norvane::shared {

// The rows of the Settings table with Dept_ID 0, as the loader sees them.
class TSettingsStore
{
public:
    virtual ~TSettingsStore();
    // The stored text of row (scope, 0, name), the name compared without regard to case;
    // nullopt when there is no such row; a NULL value reads as an empty text. Throws on failure.
    virtual std::optional<QString> Locate(int scope, const QString &name) = 0;
    // Sets the text of row (scope, 0, name), found as Locate finds it, or appends the row with
    // the name in upper case and a new Setting_id (NewSettingId); applied at once. Throws on
    // failure.
    virtual void Write(int scope, const QString &name, const QString &value) = 0;
};

// The Setting_id of a new row: the fixed id of a setting the server reads by number when the
// row is an installation row (scope 0) and that id is free, else the highest id in use (at
// least 6, so that the fixed ids stay free) plus one.
int NewSettingId(const QString &name, int scope, int highestId,
                 const std::function<bool(int)> &idInUse);

// The stored text of a key of the given scope: the default when the row is missing (the row is
// then written with it), empty or NULL, and when the lookup fails.
QString ReadSettingsKey(TSettingsStore &store, const QString &key, const QString &def, int scope);

// Writes one key's value in its text form (SettingText). A failure goes to the daily log as
// "CopyStreamToFile1:" and the message, and is otherwise ignored.
void WriteSettingsKey(TSettingsStore &store, const QString &key, const QVariant &value, int scope);

// Fills the record and the two currency-name arrays from the store, key by key in the order of
// SettingKeys(), writing every missing row with its default; user keys are read under userId.
// A stored text that does not convert gives its key's default and one line in the daily log.
// Then writes the theme to the program's ini file and runs the settings-applied hook; a failure
// there goes to the daily log.
void LoadSettings(TSettingsStore &store, int userId, TAppSetupDataRec &setup = SetupData());

// Which rows a save writes: every stored key (in the record's text form), or only the keys
// whose stored text does not read as the value the record holds ("0" reads as False, an empty
// text as the default): a client's save then writes only what its user changed, each write
// being held to his rights.
enum class TSaveRows { All, Changed };

// Writes every stored key of the record and the currency names, except the four backup keys;
// then writes the theme and runs the settings-applied hook as LoadSettings does.
void SaveSettings(TSettingsStore &store, int userId, TAppSetupDataRec &setup = SetupData(),
                  TSaveRows rows = TSaveRows::All);

// The names of the installed printers, asked for the printer keys ("BarCodePrinter",
// "ReceiptPrinter", "DefaultPrinter", "ReceiptPrinter2"). Without a provider, or when it finds
// no printer, those keys are neither read nor written and their fields keep their values.
// Installed once at start-up by the program that prints; not for use from several threads.
using TPrinterNames = std::function<QStringList()>;
void SetPrinterNamesProvider(TPrinterNames provider);

// Runs after every load and save of the settings (the client's skin module applies the skin).
// Installed once at start-up; not for use from several threads.
using TSettingsAppliedHook = std::function<void(const TAppSetupDataRec &)>;
void SetSettingsAppliedHook(TSettingsAppliedHook hook);

} // namespace norvane::shared
