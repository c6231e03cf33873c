#pragma once
// The texts of a purchasing screen, kept as data in the resource ":/texts/<screen>.json":
// bilingual titles and numbered messages, and SQL templates whose named placeholders (":id")
// are filled with values written by the one SQL literal rule, or with SQL fragments built by
// the code itself.
//
//   const auto &t = PurchasingTexts::of("PurchasePost");
//   t.message(5);                                      // "Repeated book id" in the language
//   t.sql("markOrder", {{"invoice", 12}, {"order", 7}, {"store", 1}});
#include <QHash>
#include <QString>
#include <QVariantMap>

namespace norvane::purchasing {

class PurchasingTexts
{
public:
    // The texts of that screen, read once; a missing resource gives empty texts.
    static const PurchasingTexts &of(const QString &screen);

    // In the interface language (Arabic while right to left).
    QString message(int id) const;
    QString title(const QString &key) const;
    QString messageIn(int id, bool arabic) const;
    QString titleIn(const QString &key, bool arabic) const;
    // The template with every ":name" of values written as an SQL literal and every ":name" of
    // fragments inserted as it stands. An unknown placeholder stays as it is.
    QString sql(const QString &key, const QVariantMap &values = {},
                const QHash<QString, QString> &fragments = {}) const;
    // Every SQL key, for the test that runs them all.
    QStringList sqlKeys() const { return m_sql.keys(); }

private:
    struct Pair {
        QString en, ar;
    };
    QHash<QString, Pair> m_titles;
    QHash<int, Pair> m_messages;
    QHash<QString, QString> m_sql;
};

} // namespace norvane::purchasing
