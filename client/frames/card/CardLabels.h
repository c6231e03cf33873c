#pragma once
// The captions of a master card that are not messages: its title in the screen list, the find
// menu's entries, the boxes' labels ("label.<field>") and the grid's column titles
// ("column.<field>"), kept under "labels" in the screen's texts file beside its messages and
// SQL (which clientui::ScreenTexts reads).
#include <QHash>
#include <QString>

namespace norvane::frames::card {

class CardLabels
{
public:
    static const CardLabels &of(const QString &screenName);

    QString arabic(const QString &key) const { return m_labels.value(key).first; }
    QString english(const QString &key) const { return m_labels.value(key).second; }
    // In the application's language.
    QString text(const QString &key) const;

private:
    QHash<QString, std::pair<QString, QString>> m_labels; // key -> (Arabic, English)
};

} // namespace norvane::frames::card
