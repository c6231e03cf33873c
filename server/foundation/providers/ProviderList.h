#pragma once
// The providers of a server class, each a named query that clients open and save through.
//
// A command text may hold positional placeholders :P1, :P2 ... that SetParams fills from one
// ';'-separated value list ("5;abc" fills :P1 with 5 and :P2 with abc; ";5" fills :P1; "5;"
// fills :P2 with an empty text; "5;;7" fills :P1, :P2 empty and :P3). A placeholder is a whole
// token (":P1" never matches the start of ":P10") and the rest of the text is kept as written.
// Entries whose text still holds placeholders when a client opens them are first filled with
// their DefaultValues.
#include "server/foundation/providers/SqlProvider.h"

#include <QString>

#include <memory>
#include <vector>

namespace n47 {

class Tk47ProviderItem
{
public:
    Tk47ProviderItem(QString name, QString commandText = {}, QString defaultValues = {});

    const QString &Name() const { return m_name; }
    // The text the provider runs now (the original with its placeholders filled).
    const QString &CommandText() const { return m_current; }
    // Points the entry at new text; an entry opened by SetParams refuses a different text
    // until it is closed.
    void SetCommandText(const QString &text);
    const QString &OriginalCommandText() const { return m_original; }
    QString DefaultValues;

    // The connection of the entry's query; null until the list has one.
    norvane::db::Connection *Connection() const { return m_conn; }
    void SetConnection(norvane::db::Connection *conn);
    // The provider served to clients; null without a connection.
    norvane::providers::SqlProvider *Provider() { return m_provider.get(); }

    // Open: filled by SetParams and checked on the database. Fetches always read the database.
    bool Active() const { return m_active; }
    void Close() { m_active = false; }

    // Fills the placeholders of the original text from the list and opens the entry. Failures
    // go to the library log and leave the entry closed; answers whether it opened.
    bool SetParams(const QString &values);
    // The message of the last failed SetParams; empty after one that opened.
    const QString &LastError() const { return m_lastError; }
    // Before a client's fetch of a closed entry: placeholders are filled from DefaultValues.
    void BeforeOpen();

    // The original text with the placeholders filled from the value list.
    static QString FillPlaceholders(const QString &text, const QString &values);
    // Whether the text still holds a placeholder.
    static bool HasPlaceholder(const QString &text);

private:
    void applyText(const QString &text);

    QString m_name;
    QString m_original;
    QString m_current;
    norvane::db::Connection *m_conn = nullptr;
    std::unique_ptr<norvane::providers::SqlProvider> m_provider;
    bool m_active = false;
    bool m_busy = false;
    QString m_lastError;
};

class Tk47ProviderList
{
public:
    // Gives every entry (and every later one) this connection.
    void SetConnection(norvane::db::Connection *conn);
    norvane::db::Connection *Connection() const { return m_conn; }

    // A new entry with that name; throws norvane::data::DataError when the name is not an
    // identifier or already used (compared without regard to case).
    Tk47ProviderItem &Add(const QString &name, const QString &commandText = {},
                          const QString &defaultValues = {});
    // Index of the entry of that name (ASCII case ignored), -1 when none.
    int GetItemIndex(const QString &name) const;
    Tk47ProviderItem *Find(const QString &name);
    int Count() const { return int(m_items.size()); }
    Tk47ProviderItem &Item(int index) { return *m_items.at(size_t(index)); }

    // Fetches read the database every time, so a refresh has nothing to reload: answers
    // whether an entry of that name exists.
    bool Refresh(const QString &name);
    // SetParams of the named entry; an unknown name is written to the library log. Answers
    // whether the entry opened.
    bool SetParams(const QString &name, const QString &values);

    static bool IsValidName(const QString &name);

private:
    norvane::db::Connection *m_conn = nullptr;
    std::vector<std::unique_ptr<Tk47ProviderItem>> m_items;
};

} // namespace n47
