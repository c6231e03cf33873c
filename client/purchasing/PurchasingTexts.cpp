/*
 * Loads a screen's titles, messages and SQL templates from its JSON resource on first use and
 * answers later requests from memory. Lookups by key or number then read that copy, and sql()
 * builds a statement by replacing the template's placeholders in one pass from left to right.
 */
#include "client/purchasing/PurchasingTexts.h"

#include "library/components/core/BiDi.h"
#include "platform/db/Dialect.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>

namespace norvane::purchasing {

const PurchasingTexts &PurchasingTexts::of(const QString &screen)
{
    // Inserting a screen leaves the map's other nodes in place, so references handed out earlier
    // stay valid; a hash could move its values as it grows.
    static QMap<QString, PurchasingTexts> cache;
    auto it = cache.find(screen);
    if (it != cache.end())
        return *it;
    PurchasingTexts t;
    QFile f(QStringLiteral(":/texts/") + screen + QStringLiteral(".json"));
    // When the resource does not open, the empty texts are cached too, so it is not tried again.
    if (f.open(QIODevice::ReadOnly)) {
        const QJsonObject root = QJsonDocument::fromJson(f.readAll()).object();
        const auto pair = [](const QJsonValue &v) {
            const QJsonObject o = v.toObject();
            return Pair{o.value(QLatin1String("en")).toString(),
                        o.value(QLatin1String("ar")).toString()};
        };
        const QJsonObject titles = root.value(QLatin1String("titles")).toObject();
        for (auto i = titles.begin(); i != titles.end(); ++i)
            t.m_titles.insert(i.key(), pair(i.value()));
        const QJsonObject messages = root.value(QLatin1String("messages")).toObject();
        // JSON keys are strings: "5" is stored under 5, and a key that is not a number lands under
        // 0.
        for (auto i = messages.begin(); i != messages.end(); ++i)
            t.m_messages.insert(i.key().toInt(), pair(i.value()));
        const QJsonObject sql = root.value(QLatin1String("sql")).toObject();
        for (auto i = sql.begin(); i != sql.end(); ++i)
            t.m_sql.insert(i.key(), i.value().toString());
    }
    return *cache.insert(screen, t);
}

// An unknown number gives an empty text, since the lookup falls back to an empty pair.
QString PurchasingTexts::messageIn(int id, bool arabic) const
{
    const Pair p = m_messages.value(id);
    return arabic ? p.ar : p.en;
}

QString PurchasingTexts::titleIn(const QString &key, bool arabic) const
{
    const Pair p = m_titles.value(key);
    return arabic ? p.ar : p.en;
}

QString PurchasingTexts::message(int id) const
{
    return messageIn(id, n47::IsRightToLeft());
}

QString PurchasingTexts::title(const QString &key) const
{
    return titleIn(key, n47::IsRightToLeft());
}

// Inserted text is not scanned again, so a value that itself contains ":id" stays as it is. When a
// name is in both maps, the fragment wins.
QString PurchasingTexts::sql(const QString &key, const QVariantMap &values,
                             const QHash<QString, QString> &fragments) const
{
    // The name must begin with a letter or underscore, so "10:30" holds no placeholder, and it is
    // matched to its full length, so ":id" does not match inside ":id2".
    static const QRegularExpression placeholder(QStringLiteral(":([A-Za-z_][A-Za-z0-9_]*)"));
    const db::Dialect dialect(db::Engine::SQLite); // literals read the same on both engines
    const QString text = m_sql.value(key);
    QString out;
    qsizetype from = 0;
    for (auto it = placeholder.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(text).mid(from, m.capturedStart() - from);
        const QString name = m.captured(1);
        if (fragments.contains(name))
            out += fragments.value(name);
        else if (values.contains(name))
            out += dialect.literal(values.value(name));
        else
            out += m.captured(0);
        from = m.capturedEnd();
    }
    out += QStringView(text).mid(from);
    return out;
}

} // namespace norvane::purchasing
