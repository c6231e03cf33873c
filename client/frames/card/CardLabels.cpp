/*
 * Serves a card's captions from the "labels" object of the screen's texts file. of() reads the
 * file once for each screen name and keeps the result, and text() picks the language through
 * BiStr.
 */
#include "client/frames/card/CardLabels.h"

#include "library/components/core/BiDi.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <map>

namespace norvane::frames::card {

const CardLabels &CardLabels::of(const QString &screenName)
{
    static std::map<QString, CardLabels> cache;
    if (auto it = cache.find(screenName); it != cache.end())
        return it->second;
    CardLabels labels;
    QFile file(QStringLiteral(":/texts/") + screenName + QStringLiteral(".json"));
    // A file that is absent or cannot be parsed leaves the labels empty instead of throwing, and
    // that empty result is cached too; a key without a label then reads as an empty string.
    if (file.open(QIODevice::ReadOnly)) {
        const QJsonObject all = QJsonDocument::fromJson(file.readAll())
                                    .object()
                                    .value(QStringLiteral("labels"))
                                    .toObject();
        for (auto it = all.begin(); it != all.end(); ++it) {
            const QJsonObject pair = it.value().toObject();
            labels.m_labels.insert(it.key(), {pair.value(QStringLiteral("ar")).toString(),
                                              pair.value(QStringLiteral("en")).toString()});
        }
    }
    return cache.emplace(screenName, std::move(labels)).first->second;
}

QString CardLabels::text(const QString &key) const
{
    return n47::BiStr(arabic(key), english(key));
}

} // namespace norvane::frames::card
