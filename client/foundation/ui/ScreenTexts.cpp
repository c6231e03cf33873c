/*
 * Turns a screen's JSON resource into messages and finished SQL. The first of() for a screen reads
 * the resource through fromJson(), which checks entries as it goes and throws ScreenTextsError at
 * the first bad one; later calls get the kept object. sql() and msg1() look a template up by name
 * or number and end in fill(), which shares scanPlaceholders() with placeholders(), so both agree
 * on what a placeholder is. loadInto() copies the captions, messages and numbered statements into
 * a form and its message holder.
 */
#include "client/foundation/ui/ScreenTexts.h"

#include "library/components/core/BiDi.h"
#include "library/components/widgets/Tk47Form.h"
#include "library/generations/data/msgholder/Tk52MsgHolder.h"
#include "platform/db/Dialect.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutex>

#include <algorithm>
#include <map>

namespace norvane::clientui {

namespace {

// A digit cannot start a name, so the ":30" of an unquoted 12:30 is left alone.
bool isNameStart(QChar c)
{
    return c.isLetter() || c == u'_';
}
bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// Walks the SQL text, calling onName(position, length, name) for each placeholder ":name"
// outside quoted literals and identifiers.
template <class F>
void scanPlaceholders(const QString &text, F &&onName)
{
    // Null while outside quotes, else the quote character that must close the run. A doubled quote
    // needs no special case: in 'it''s' the second quote closes the run and the third opens it
    // again at once.
    QChar quote;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
            continue;
        }
        if (c != u':')
            continue;
        if (i + 1 < text.size() && text.at(i + 1) == u':') {
            // Steps over the second colon; the loop's own increment then goes on behind it, so in
            // "x::int" the name "int" is never seen as a placeholder.
            ++i; // PostgreSQL cast
            continue;
        }
        // Reached by the third colon of a run such as ":::x", which does not start a placeholder
        // either.
        if (i > 0 && text.at(i - 1) == u':')
            continue;
        qsizetype j = i + 1;
        if (j >= text.size() || !isNameStart(text.at(j)))
            continue;
        while (j < text.size() && isNameChar(text.at(j)))
            ++j;
        // The position and length cover the colon, the name does not: ":id)" at 0 gives (0, 3,
        // "id").
        onName(i, j - i, text.mid(i + 1, j - i - 1));
        // The loop's increment then lands on j, the first character after the name, which may
        // itself open a quote.
        i = j - 1;
    }
}

// A value that is no object, or lacks the language, gives an empty string and no error; callers
// that need the text check for it themselves.
QString bilingual(const QJsonValue &v, const char *lang)
{
    return v.toObject().value(QLatin1String(lang)).toString();
}

} // namespace

ScreenTextsError::ScreenTextsError(const QString &text) : std::logic_error(text.toStdString())
{}

const ScreenTexts &ScreenTexts::of(const QString &screenName)
{
    static QMutex mutex;
    static std::map<QString, std::unique_ptr<ScreenTexts>> cache;
    // Held through reading and parsing as well, so two threads asking for the same new screen
    // cannot both fill the cache.
    QMutexLocker lock(&mutex);
    auto it = cache.find(screenName);
    if (it != cache.end())
        return *it->second;
    QFile file(QStringLiteral(":/texts/") + screenName + QStringLiteral(".json"));
    // Nothing is cached when this or fromJson() throws, so the next call tries the resource again.
    if (!file.open(QIODevice::ReadOnly))
        throw ScreenTextsError(QStringLiteral("No texts for the screen ") + screenName);
    auto texts = std::make_unique<ScreenTexts>(fromJson(file.readAll(), screenName));
    // Entries are never removed, so the reference stays good for later callers while the cache
    // grows.
    return *cache.emplace(screenName, std::move(texts)).first->second;
}

ScreenTexts ScreenTexts::fromJson(const QByteArray &json, const QString &screenName)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        throw ScreenTextsError(QStringLiteral("Texts of %1: %2 at %3")
                                   .arg(screenName, error.errorString())
                                   .arg(error.offset));
    const QJsonObject root = doc.object();
    ScreenTexts t;
    t.m_screen = screenName;
    // The "screen" entry is optional, but when present it must match exactly; this catches a file
    // copied for another screen and not renamed inside.
    if (root.contains(QLatin1String("screen"))
        && root.value(QLatin1String("screen")).toString() != screenName)
        throw ScreenTextsError(
            QStringLiteral("Texts of %1 name the screen %2")
                .arg(screenName, root.value(QLatin1String("screen")).toString()));
    // Without a "caption" both stay empty, which loadInto() takes as no caption given.
    t.m_capA = bilingual(root.value(QLatin1String("caption")), "ar");
    t.m_capE = bilingual(root.value(QLatin1String("caption")), "en");
    const QJsonObject messages = root.value(QLatin1String("messages")).toObject();
    for (auto it = messages.begin(); it != messages.end(); ++it) {
        bool ok = false;
        const int id = it.key().toInt(&ok);
        const QJsonObject m = it.value().toObject();
        // Only the presence of both languages is required; an empty text passes.
        if (!ok || !m.contains(QLatin1String("en")) || !m.contains(QLatin1String("ar")))
            throw ScreenTextsError(
                QStringLiteral("Texts of %1: message %2 needs a number, \"en\" and \"ar\"")
                    .arg(screenName, it.key()));
        t.m_messages.insert(id, {bilingual(m, "ar"), bilingual(m, "en")});
    }
    const QJsonObject sql = root.value(QLatin1String("sql")).toObject();
    for (auto it = sql.begin(); it != sql.end(); ++it) {
        const QJsonObject s = it.value().toObject();
        SqlItem item;
        item.name = it.key();
        // A missing id reads as 0, which keeps the item out of the Msg1 numbers below.
        item.id = s.value(QLatin1String("id")).toInt();
        const QJsonValue text = s.value(QLatin1String("text"));
        // A long statement may be given as an array of lines, joined by blanks.
        if (text.isArray()) {
            QStringList lines;
            for (const QJsonValue &line : text.toArray())
                lines << line.toString();
            item.text = lines.join(u' ');
        } else {
            item.text = text.toString();
        }
        item.table = s.value(QLatin1String("table")).toString();
        item.sample = s.value(QLatin1String("sample")).toObject().toVariantMap();
        // Also catches a missing "text" and an empty array of lines, since both come out as an
        // empty string.
        if (item.text.isEmpty())
            throw ScreenTextsError(
                QStringLiteral("Texts of %1: SQL %2 has no text").arg(screenName, item.name));
        if (item.id != 0) {
            // m_msg1 holds one name for a number, so a second item with the same id would silently
            // replace the first.
            if (t.m_msg1.contains(item.id))
                throw ScreenTextsError(QStringLiteral("Texts of %1: Msg1 number %2 twice")
                                           .arg(screenName)
                                           .arg(item.id));
            t.m_msg1.insert(item.id, item.name);
        }
        t.m_sql.insert(item.name, item);
    }
    return t;
}

QStringList ScreenTexts::screenNames()
{
    QStringList names;
    const QStringList files =
        QDir(QStringLiteral(":/texts")).entryList({QStringLiteral("*.json")}, QDir::Files);
    // Cuts the five characters of ".json", so "StockIn.json" becomes the "StockIn" that of()
    // expects.
    for (const QString &f : files)
        names << f.chopped(5);
    names.sort();
    return names;
}

void ScreenTexts::missing(const char *what, const QString &id) const
{
    throw ScreenTextsError(QStringLiteral("The texts of the screen %1 have no %2 %3")
                               .arg(m_screen, QLatin1String(what), id));
}

QString ScreenTexts::message(int id) const
{
    // A right-to-left application gets the Arabic text, otherwise the English.
    return message(id, n47::IsRightToLeft());
}

QString ScreenTexts::message(int id, bool arabic) const
{
    const auto it = m_messages.constFind(id);
    // missing() always throws, so the end iterator is never dereferenced below; sqlItem() and
    // msg1() rely on the same.
    if (it == m_messages.constEnd())
        missing("message", QString::number(id));
    return arabic ? it->first : it->second;
}

QList<int> ScreenTexts::messageIds() const
{
    // The hash has no order of its own; sorting gives loadInto() and other callers the same
    // sequence on each run.
    QList<int> ids = m_messages.keys();
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The reference points into this object's own table, so it must not outlive the ScreenTexts it
// came from.
const ScreenTexts::SqlItem &ScreenTexts::sqlItem(const QString &name) const
{
    const auto it = m_sql.constFind(name);
    if (it == m_sql.constEnd())
        missing("SQL", name);
    return *it;
}

QString ScreenTexts::sqlTemplate(const QString &name) const
{
    return sqlItem(name).text;
}

QString ScreenTexts::sql(const QString &name, const SqlValues &values) const
{
    // The third argument only labels errors, as in "StockIn.LinesOf".
    return fill(sqlItem(name).text, values, m_screen + u'.' + name);
}

QStringList ScreenTexts::sqlNames() const
{
    QStringList names = m_sql.keys();
    names.sort();
    return names;
}

QString ScreenTexts::msg1(int id) const
{
    const auto it = m_msg1.constFind(id);
    if (it == m_msg1.constEnd())
        missing("Msg1 item", QString::number(id));
    // No values are passed, so a numbered statement that still has a placeholder throws in fill();
    // such a one has to go through sql() with its values.
    return sql(*it);
}

void ScreenTexts::loadInto(n47::Tk47Form &fx, n52::Tk52MsgHolder *msg1) const
{
    if (!m_capA.isEmpty() || !m_capE.isEmpty()) {
        fx.SetCapA(m_capA);
        fx.SetCapE(m_capE);
    }
    for (const int id : messageIds()) {
        const auto &m = m_messages.value(id);
        fx.BiStrings().Add(id, m.first, m.second);
    }
    if (!msg1)
        return;
    QList<int> ids = m_msg1.keys();
    std::sort(ids.begin(), ids.end());
    for (const int id : ids) {
        // The template goes in with its placeholders unfilled, and the same text serves both
        // languages.
        const QString &text = m_sql.value(m_msg1.value(id)).text;
        // Removes an entry already held under this number before adding the new one, so loading
        // again replaces the statement.
        if (msg1->GetIndex(id) >= 0)
            msg1->Delete(id);
        msg1->Add(id, text, text);
    }
}

QStringList ScreenTexts::placeholders(const QString &sqlText)
{
    QStringList names;
    scanPlaceholders(sqlText, [&](qsizetype, qsizetype, const QString &name) {
        // A name used twice is listed once, at its first place.
        if (!names.contains(name))
            names << name;
    });
    return names;
}

QString ScreenTexts::sqlValue(const QVariant &value)
{
    // The exact type is asked for as well as convertibility, so only a real SqlFragment goes in
    // unquoted; a plain string takes the literal path.
    if (value.canConvert<SqlFragment>() && value.metaType() == QMetaType::fromType<SqlFragment>())
        return value.value<SqlFragment>().text;
    // Quoting is the same on both engines.
    return db::Dialect(db::Engine::SQLite).literal(value);
}

QString ScreenTexts::fill(const QString &sqlText, const SqlValues &values, const QString &where)
{
    QHash<QString, QString> filled;
    // A name given twice keeps its last value.
    for (const auto &[name, value] : values)
        filled.insert(name, sqlValue(value));
    QSet<QString> used;
    QString out;
    qsizetype from = 0;
    // Only the template is scanned, never the inserted values, so a text value containing ":name"
    // stays as it is. For "Where a = :id" with id 5 the callback gets position 10 and length 3: it
    // appends "Where a = " and "5", then moves from to 13. A placeholder that occurs again is
    // filled again.
    scanPlaceholders(sqlText, [&](qsizetype pos, qsizetype len, const QString &name) {
        const auto it = filled.constFind(name);
        if (it == filled.constEnd())
            throw ScreenTextsError(QStringLiteral("SQL %1: no value for :%2").arg(where, name));
        out += QStringView(sqlText).mid(from, pos - from);
        out += *it;
        from = pos + len;
        used.insert(name);
    });
    out += QStringView(sqlText).mid(from);
    // Catches the opposite mistake, a value whose placeholder is misspelt or gone from the
    // template, which would otherwise drop a condition unnoticed.
    for (const auto &[name, value] : values)
        if (!used.contains(name))
            throw ScreenTextsError(QStringLiteral("SQL %1: no placeholder :%2").arg(where, name));
    return out;
}

} // namespace norvane::clientui
