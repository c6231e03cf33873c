#pragma once
// A screen's texts as data: its numbered bilingual messages and its SQL templates, kept in one
// JSON file per screen (<area>/texts/<ScreenName>.json) compiled in as the resource
// ":/texts/<ScreenName>.json":
//
//   { "screen": "StockIn",
//     "caption": { "en": "Stock in", "ar": "سند استلام" },
//     "messages": { "37": { "en": "No lines.", "ar": "..." } },
//     "sql": { "LinesOf": { "id": 1, "text": "Select * From Trans_b Where (Trans_id = :transId)",
//                           "sample": { "transId": 1 } } } }
//
// An SQL item with a "table" is a condition on that table for the generic services
// (RemoteDLookup, RemoteDCount ...). An SQL item with an "id" also goes into the screen's message
// holder (Msg1) under that number. Placeholders ":name" are filled only by sql(), through the one
// SQL literal helper: texts are quoted with their quotes doubled, numbers and Currency written
// with '.'; a criteria text built by the shared criteria builders goes in as an SqlFragment.
// "sample" gives each placeholder a value for the SQL guard test (a sample {"fragment": "..."}
// stands for a fragment).
//
// Asking for a message id or an SQL name that the file lacks throws ScreenTextsError, naming
// the screen and the id, so a test that reaches the call fails.
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <stdexcept>

namespace n47 {
class Tk47Form;
}
namespace n52 {
class Tk52MsgHolder;
}

namespace norvane::clientui {

class ScreenTextsError : public std::logic_error
{
public:
    explicit ScreenTextsError(const QString &text);
};

// SQL text put into a template as it stands: only for conditions made by the criteria builders
// (ItemCriteria, DocCriteria, AddCriteria ...) from values they quote themselves.
struct SqlFragment {
    QString text;
};

using SqlValues = QList<std::pair<QString, QVariant>>;

class ScreenTexts
{
public:
    struct SqlItem {
        QString name;
        int id = 0; // Msg1 number; 0 for a template only sql() uses
        QString text;
        // Set for a condition (a WHERE text) that the generic services run on that table
        // (RemoteDCount, RemoteDLookup ...); empty for a whole statement.
        QString table;
        QVariantMap sample;
    };

    // The texts of ":/texts/<screenName>.json", read once; a missing or malformed file throws.
    static const ScreenTexts &of(const QString &screenName);
    // Reads a text file of this form (the guard test reads the files as well).
    static ScreenTexts fromJson(const QByteArray &json, const QString &screenName);
    // The screen names of every ":/texts/*.json" linked into the program.
    static QStringList screenNames();

    const QString &screen() const { return m_screen; }
    QString captionA() const { return m_capA; }
    QString captionE() const { return m_capE; }

    // The message in the application's language, or in the one asked for.
    QString message(int id) const;
    QString message(int id, bool arabic) const;
    bool hasMessage(int id) const { return m_messages.contains(id); }
    QList<int> messageIds() const;

    // The template with its placeholders still in it.
    QString sqlTemplate(const QString &name) const;
    // The template with every placeholder filled; a placeholder without a value, or a value
    // without its placeholder, throws.
    QString sql(const QString &name, const SqlValues &values = {}) const;
    bool hasSql(const QString &name) const { return m_sql.contains(name); }
    const SqlItem &sqlItem(const QString &name) const;
    QStringList sqlNames() const;
    // The statement of the Msg1 number, with no placeholders to fill.
    QString msg1(int id) const;

    // Puts the caption (when given) and messages into Fx and the numbered SQL items into Msg1.
    void loadInto(n47::Tk47Form &fx, n52::Tk52MsgHolder *msg1 = nullptr) const;

    // The placeholder names of an SQL text in order of first use; text inside quotes and
    // PostgreSQL's "::" casts are not placeholders.
    static QStringList placeholders(const QString &sqlText);
    // Fills the placeholders of an SQL text (see sql()); the name is for error texts.
    static QString fill(const QString &sqlText, const SqlValues &values,
                        const QString &where = QString());
    // One value as SQL: the literal helper's form, or the fragment's text.
    static QString sqlValue(const QVariant &value);

private:
    [[noreturn]] void missing(const char *what, const QString &id) const;

    QString m_screen;
    QString m_capA, m_capE;
    QHash<int, std::pair<QString, QString>> m_messages; // id -> (Arabic, English)
    QHash<QString, SqlItem> m_sql;
    QHash<int, QString> m_msg1; // Msg1 number -> SQL item name
};

} // namespace norvane::clientui

Q_DECLARE_METATYPE(norvane::clientui::SqlFragment)
