#pragma once
// A name in lower case, to look it up in a table keyed by lower-case names. A short name of
// ASCII characters is folded into the object's own buffer, so a lookup by a name costs no
// allocation; any other name takes QString::toLower.
//
//   const core::LowerName key(name);
//   fields.value(key.text());
#include <QString>
#include <QStringView>

namespace norvane::core {

class LowerName
{
public:
    explicit LowerName(QStringView name)
    {
        if (name.size() <= Capacity) {
            qsizetype i = 0;
            for (; i < name.size(); ++i) {
                const char16_t c = name[i].unicode();
                if (c >= 0x80)
                    break;
                m_buffer[i] = c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
            }
            if (i == name.size()) {
                m_text =
                    QString::fromRawData(reinterpret_cast<const QChar *>(m_buffer), name.size());
                return;
            }
        }
        m_text = name.toString().toLower();
    }
    LowerName(const LowerName &) = delete;
    LowerName &operator=(const LowerName &) = delete;

    // Valid while this object lives.
    const QString &text() const { return m_text; }

private:
    static constexpr qsizetype Capacity = 64;
    char16_t m_buffer[Capacity];
    QString m_text;
};

} // namespace norvane::core
