/*
 * Reads and writes setting rows through a local copy of the table, with an index from user and
 * lower-case name to the row's bookmark. Open fills the copy and the index, Locate and Write go
 * through the index, and apply sends the changes to the server. LoadSettings and SaveSettings hold
 * the writes first and flush once, so that all rows travel in one apply. After a refusal the copy
 * is rolled back and indexed anew.
 */
#include "client/foundation/dataaccess/ClientSettings.h"

#include "client/foundation/dataaccess/DataAccess.h"
#include "common/settings/AppSettings.h"
#include "common/shared/FieldNames.h"
#include "common/shared/SharedTypes.h"

#include <algorithm>

namespace norvane::dataaccess {

namespace {

const QString kTable = QStringLiteral("Settings");
const QString kId = QStringLiteral("Setting_id");

} // namespace

const QString TClientSettingsStore::ProviderName = QStringLiteral("Settingdb");

bool TClientSettingsStore::Open()
{
    // Cleared before the query, so a failed reopening leaves no bookmarks of the former rows.
    m_rows.clear();
    m_ids.clear();
    if (!OpenQuery(m_ds, ProviderName, QStringLiteral("Select * from Settings")))
        return false;
    index();
    return true;
}

// Of two rows whose names differ only in case the first is the one read and written.
void TClientSettingsStore::index()
{
    m_rows.clear();
    m_ids.clear();
    if (!m_ds.isActive())
        return;
    const data::Field *id = m_ds.fieldByName(kId);
    const data::Field *user = m_ds.fieldByName(fld::User_ID);
    const data::Field *dept = m_ds.fieldByName(u"Dept_ID");
    const data::Field *name = m_ds.fieldByName(u"Setting_name");
    for (int row = 0; row < m_ds.recordCount(); ++row) {
        m_ds.withRow(row, [&] {
            // Ids are collected before the department test: a row of another department is no
            // setting here, yet its id is taken and must not be given out again.
            m_ids.insert(id->asInteger());
            if (dept->asInteger() != 0)
                return;
            const Key key{user->asInteger(), name->asString().toLower()};
            if (!m_rows.contains(key))
                m_rows.insert(key, m_ds.bookmarkAt(row));
        });
    }
}

std::optional<QString> TClientSettingsStore::Locate(int scope, const QString &name)
{
    if (!m_ds.isActive())
        throw data::DataError(QStringLiteral("Settings: the table is not open"));
    const auto it = m_rows.constFind(Key{scope, name.toLower()});
    if (it == m_rows.constEnd())
        return std::nullopt;
    // Moves the data set's current row, which the field read below depends on.
    m_ds.gotoBookmark(*it);
    return m_ds.fieldByName(u"Setting_value")->asString();
}

int TClientSettingsStore::newId(int scope, const QString &name)
{
    // Asks the server for the next id once per hold, since rows still held here are unknown to it.
    // If it answers 101, the highest id in use is 100. Without a hold it is asked for every new
    // row.
    if (!m_held || m_highestId < 0)
        m_highestId = RemoteNextID(kTable, kId, QString()) - 1;
    const int id = shared::NewSettingId(
        name, scope, m_highestId, [this](int candidate) { return m_ids.contains(candidate); });
    // Raised to the id just given, so the next new row of the same hold counts on from there.
    m_highestId = std::max(m_highestId, id);
    return id;
}

void TClientSettingsStore::Write(int scope, const QString &name, const QString &value)
{
    if (!m_ds.isActive())
        throw data::DataError(QStringLiteral("Settings: the table is not open"));
    data::Field *text = m_ds.fieldByName(u"Setting_value");
    const Key key{scope, name.toLower()};
    const auto it = m_rows.constFind(key);
    if (it != m_rows.constEnd()) {
        m_ds.gotoBookmark(*it);
        // A null field counts as different even from an empty text, so an empty value is still
        // stored over it.
        if (!text->isNull() && text->asString() == value)
            return;
        m_ds.edit();
    } else {
        // Fetched before the append: if the request throws, no half-filled row is left in the
        // copy.
        const int id = newId(scope, name);
        m_ds.append();
        m_ds.fieldByName(kId)->setAsInteger(id);
        m_ds.fieldByName(fld::User_ID)->setAsInteger(scope);
        m_ds.fieldByName(u"Dept_ID")->setAsInteger(0);
        m_ds.fieldByName(u"Setting_name")->setAsString(name.toUpper());
        m_ids.insert(id);
    }
    text->setAsString(value);
    m_ds.post();
    // The bookmark exists only once the row is posted. The earlier search result still holds here,
    // because nothing has changed the index since.
    if (it == m_rows.constEnd())
        m_rows.insert(key, m_ds.bookmark());
    if (!m_held)
        apply();
}

void TClientSettingsStore::apply()
{
    if (m_ds.changeCount() == 0)
        return;
    QString message;
    try {
        // Zero tolerated errors: one refused row makes the whole apply fail.
        if (m_ds.applyUpdates(0) == 0)
            return;
        message = m_ds.lastApplyErrors().value(0).message;
    } catch (const std::exception &e) {
        // A refusal of the whole apply (the server's rights) comes as an error of the call.
        message = QString::fromUtf8(e.what());
    }
    // Nothing was written: the local copy is the stored one again.
    m_ds.cancelUpdates();
    // Appended rows are gone after the rollback, so their bookmarks and ids must leave the index
    // too.
    index();
    throw data::DataError(message);
}

void TClientSettingsStore::HoldWrites()
{
    m_held = true;
    m_highestId = -1;
}

QString TClientSettingsStore::Flush()
{
    // The hold ends whether or not the apply succeeds; a later Write is applied at once unless
    // HoldWrites is called again.
    m_held = false;
    m_highestId = -1;
    try {
        apply();
    } catch (const std::exception &e) {
        const QString message = QString::fromUtf8(e.what());
        shared::WriteDailyLog(QStringLiteral("CopyStreamToFile1:") + message);
        // An empty answer means success, so an error without a text is given this one.
        return message.isEmpty() ? QStringLiteral("CopyStreamToFile1") : message;
    }
    return {};
}

void LoadSettings(int userId, int /*deptId*/)
{
    TClientSettingsStore store;
    store.Open();
    store.HoldWrites();
    shared::LoadSettings(store, userId, shared::SetupData());
    store.Flush();
    store.DataSet().close();
}

void SaveSettings(int userId, int /*deptId*/)
{
    TClientSettingsStore store;
    const bool opened = store.Open();
    store.HoldWrites();
    // Only what the user changed: each row written is held to his rights on the server.
    shared::SaveSettings(store, userId, shared::SetupData(), shared::TSaveRows::Changed);
    QString refusal = store.Flush();
    if (!opened)
        refusal = QStringLiteral("Settings: the table is not open");
    if (refusal.isEmpty()) {
        store.DataSet().close();
        return;
    }
    // Nothing was written: the record goes back to what is stored, so that what the program
    // uses is what the next start reads. The rows this read would add are not written.
    if (opened) {
        // Flush ended the hold. Without a new one, each missing row that the read adds would be
        // sent at once instead of being dropped by cancelUpdates.
        store.HoldWrites();
        shared::LoadSettings(store, userId, shared::SetupData());
        store.DataSet().cancelUpdates();
    }
    store.DataSet().close();
    throw data::DataError(refusal);
}

} // namespace norvane::dataaccess
