/*
 * Loads the texts and SQL templates of a screen from its JSON resource and keeps them for the life
 * of the program. Captions and messages share one table of Arabic and English pairs, while SQL
 * templates have their own and are filled with literals on request. The transaction bracket at the
 * end stands apart from the texts and ties a server transaction to a C++ scope.
 */
#include "client/stock/cards/CardTexts.h"

#include "client/foundation/access/ServerProxies.h"
#include "library/components/core/BiDi.h"
#include "platform/db/Dialect.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <map>

namespace norvane::stock::cards {

const CardTexts &CardTexts::of(const QString &name)
{
    // A std::map never moves its entries, so references handed out earlier stay valid when another
    // screen is loaded.
    static std::map<QString, CardTexts> cache;
    auto it = cache.find(name);
    if (it != cache.end())
        return it->second;
    CardTexts t;
    t.m_name = name;
    QFile f(QStringLiteral(":/texts/") + name + QStringLiteral(".json"));
    // If the file can't be opened, the empty entry is cached as well: later calls don't try again,
    // and its lookups give empty texts.
    if (f.open(QIODevice::ReadOnly)) {
        const QJsonObject root = QJsonDocument::fromJson(f.readAll()).object();
        const QJsonObject messages = root.value(QStringLiteral("messages")).toObject();
        for (auto m = messages.begin(); m != messages.end(); ++m) {
            const QJsonObject pair = m.value().toObject();
            // The prefix keeps message 3 ("msg.3") apart from a label whose key is "3". The Arabic
            // text goes first in the pair, as arabic() and text() expect.
            t.m_texts.insert(QStringLiteral("msg.") + m.key(),
                             {pair.value(QStringLiteral("ar")).toString(),
                              pair.value(QStringLiteral("en")).toString()});
        }
        const QJsonObject caption = root.value(QStringLiteral("caption")).toObject();
        t.m_texts.insert(QStringLiteral("caption"),
                         {caption.value(QStringLiteral("ar")).toString(),
                          caption.value(QStringLiteral("en")).toString()});
        const QJsonObject texts = root.value(QStringLiteral("labels")).toObject();
        for (auto m = texts.begin(); m != texts.end(); ++m) {
            const QJsonObject pair = m.value().toObject();
            t.m_texts.insert(m.key(), {pair.value(QStringLiteral("ar")).toString(),
                                       pair.value(QStringLiteral("en")).toString()});
        }
        const QJsonObject sql = root.value(QStringLiteral("sql")).toObject();
        for (auto m = sql.begin(); m != sql.end(); ++m)
            t.m_sql.insert(m.key(), m.value().toObject().value(QStringLiteral("text")).toString());
    }
    return cache.emplace(name, std::move(t)).first->second;
}

QString CardTexts::message(int id) const
{
    return text(QStringLiteral("msg.") + QString::number(id));
}

QString CardTexts::text(const QString &key) const
{
    const auto pair = m_texts.value(key);
    return n47::BiStr(pair.first, pair.second);
}

// Each key replaces its colon form, so a value under "Store_id" takes the place of ":Store_id" as
// an SQLite literal. An unknown template name gives an empty string.
QString CardTexts::sql(const QString &name, const QVariantMap &values) const
{
    QString text = m_sql.value(name);
    const db::Dialect dialect(db::Engine::SQLite);
    for (auto v = values.begin(); v != values.end(); ++v)
        text.replace(u':' + v.key(), dialect.literal(v.value()));
    return text;
}

QString quoted(const QString &text)
{
    return db::Dialect(db::Engine::SQLite).quoteLiteral(text);
}

// When BeginTrans reports false, m_open stays false and neither commit() nor the destructor calls
// the server.
CardTransaction::CardTransaction() : m_open(access::MethodAdminClient().BeginTrans())
{}

// Leaving the scope early, by return or exception, rolls back whatever was not committed.
CardTransaction::~CardTransaction()
{
    if (m_open)
        access::MethodAdminClient().RollbackTrans();
}

void CardTransaction::commit()
{
    if (m_open)
        access::MethodAdminClient().CommitTrans();
    // Clearing the flag keeps the destructor from rolling back after a commit and makes a second
    // commit() do nothing.
    m_open = false;
}

} // namespace norvane::stock::cards
