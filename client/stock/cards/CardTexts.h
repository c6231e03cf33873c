#pragma once
// The texts of a master screen, read from its JSON file ":/texts/<name>.json": the captions,
// the numbered messages {id: {en, ar}} and the SQL templates whose "{name}" placeholders take
// SQL literals. Also the transaction bracket of the deletions.
#include <QHash>
#include <QString>
#include <QVariantMap>

namespace norvane::stock::cards {

class CardTexts
{
public:
    static const CardTexts &of(const QString &name);

    QString message(int id) const;
    // A caption in the application's language, and both of its languages.
    QString text(const QString &key) const;
    QString arabic(const QString &key) const { return m_texts.value(key).first; }
    QString english(const QString &key) const { return m_texts.value(key).second; }
    QString sql(const QString &name, const QVariantMap &values = {}) const;

private:
    QString m_name;
    QHash<QString, QPair<QString, QString>> m_texts; // key: "msg.<id>" or a caption key
    QHash<QString, QString> m_sql;
};

// A text as an SQL literal.
QString quoted(const QString &text);

// The session's transaction on the server: commit() keeps the work, otherwise it is rolled back.
class CardTransaction
{
public:
    CardTransaction();
    ~CardTransaction();
    CardTransaction(const CardTransaction &) = delete;
    CardTransaction &operator=(const CardTransaction &) = delete;
    void commit();

private:
    bool m_open = false;
};

} // namespace norvane::stock::cards
