#pragma once
// The client's store of the settings record: the Settings table opened through the provider
// "Settingdb" into a local data set, searched there, written back through the same provider.
//
//   dataaccess::LoadSettings(CurrentUser().User_ID, 0);   // after a login
//   SetupData().IconSize = 48;
//   dataaccess::SaveSettings(CurrentUser().User_ID, 0);
#include "common/settings/SettingsStorage.h"
#include "platform/data/DataSet.h"

#include <QHash>
#include <QSet>

#include <utility>

namespace norvane::dataaccess {

class TClientSettingsStore : public shared::TSettingsStore
{
public:
    static const QString ProviderName; // "Settingdb"

    // Opens "Select * from Settings"; a table that cannot open shows OpenQuery's error box and
    // leaves the store closed: Locate and Write then throw.
    bool Open();
    bool IsOpen() const { return m_ds.isActive(); }

    // Rows of Dept_ID 0, the name compared without regard to case.
    std::optional<QString> Locate(int scope, const QString &name) override;
    // Edits the row, or appends it with the name in upper case and a new Setting_id. An
    // unchanged value writes nothing. Applied at once, or held back (HoldWrites).
    void Write(int scope, const QString &name, const QString &value) override;

    // While held, writes stay in the local copy and new ids run on from one RemoteNextID.
    void HoldWrites();
    // Applies the held writes in one apply. A refused apply goes to the daily log as
    // "CopyStreamToFile1:" and the server's text, the held writes are dropped (the local copy
    // is the stored one again) and the text is answered; empty when all went.
    QString Flush();

    data::DataSet &DataSet() { return m_ds; }

private:
    using Key = std::pair<int, QString>; // (User_ID, lower-case name)
    void index();
    void apply();
    int newId(int scope, const QString &name);

    data::DataSet m_ds;
    QHash<Key, data::Bookmark> m_rows;
    QSet<int> m_ids;
    bool m_held = false;
    int m_highestId = -1; // while held: the highest id in use, once asked
};

// Loads the settings record (shared::SetupData()) and the currency names for the user, writing
// the missing rows in one apply (a refused apply is logged: the record holds the defaults
// either way). Dept_ID: the rows of department 0 are the settings rows.
void LoadSettings(int userId, int deptId = 0);
// Writes the fields of the settings record whose stored rows do not read as the record holds
// them, in one apply: all of them or none. A refused apply (or a table that cannot open) is
// logged as LoadSettings logs, the record and the currency names are read back as stored, and
// data::DataError is thrown with the server's text, so that the caller's screen stays open and
// shows it.
void SaveSettings(int userId, int deptId = 0);

} // namespace norvane::dataaccess
