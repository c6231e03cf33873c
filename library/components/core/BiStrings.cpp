/*
 * Keeps bilingual texts in a table that Add sorts again after each insert. The constructor and
 * fromStreamList both feed Add with RaAbort, so the first text given for an ID wins. Lookups by ID
 * go through IndexOf, a linear scan that works whatever the order of the items. Where an ID or
 * index must exist, a miss goes to PromptErrorAndAbort, and the code after those calls counts on
 * its not returning. The two stream methods share one flat layout and must change together.
 */
#include "BiStrings.h"

#include "BiDi.h"
#include "Exceptions.h"
#include "Prompt.h"

namespace n47 {

TxBiStrings::TxBiStrings(std::initializer_list<TxBilingualItem> items)
{
    for (const TxBilingualItem &item : items)
        Add(item.ID, item.StrArabic, item.StrEnglish, RaAbort);
}

// An unknown ID is stored whatever the action says. For a known ID the switch either leaves the
// method or breaks out to the two assignments at the end, which replace the texts in place; the ID
// stays the same there, so no new sort is needed.
int TxBiStrings::Add(qint32 id, const QString &strArabic, const QString &strEnglish,
                     TxBiStrReplaceActions action)
{
    const int at = IndexOf(id);
    if (at < 0) {
        m_items.push_back({id, strArabic, strEnglish});
        Sort();
        return id;
    }
    switch (action) {
    case RaNothing:
        break;
    case RaAbort:
        return -1;
    case RaError:
        // This call must not return: control would fall through into RaConfirm and ask the user.
        PromptErrorAndAbort(QStringLiteral("TxBiStrings.Add\r\nItem ID already exists."));
    case RaConfirm:
        if (!PromptQuestion(QStringLiteral("TxBiStrings.Add\r\nItem ID already exists. "
                                           "Do you want to replace existing item?"),
                            false))
            return -1;
        break;
    case RaNewID: {
        // The item that holds the ID stays; the new texts get a fresh ID.
        const qint32 fresh = GetNextID();
        // With IDs 1, 2 and 7 in the table, adding 2 again stores the new texts under 8 and
        // returns 8.
        m_items.push_back({fresh, strArabic, strEnglish});
        Sort();
        return fresh;
    }
    }
    m_items[at].StrArabic = strArabic;
    m_items[at].StrEnglish = strEnglish;
    return id;
}

void TxBiStrings::Assign(const TxBiStrings &source)
{
    if (&source != this)
        m_items = source.m_items;
}

void TxBiStrings::Clear()
{
    m_items.clear();
}

void TxBiStrings::Delete(qint32 id)
{
    const int at = IndexOf(id);
    if (at < 0)
        PromptErrorAndAbort(QStringLiteral("Item (@) does not exist.")
                                .replace(QLatin1Char('@'), QString::number(id)));
    m_items.erase(m_items.begin() + at);
}

void TxBiStrings::Exchange(int i, int j)
{
    if (i < 0 || j < 0 || i >= GetCount() || j >= GetCount())
        PromptErrorAndAbort(QStringLiteral("TxBiStrings.Exchange: item index out of range."));
    std::swap(m_items[i], m_items[j]);
}

TxBilingualItem TxBiStrings::GetBilingualItem(int index) const
{
    if (index < 0 || index >= GetCount())
        PromptErrorAndAbort(
            QStringLiteral("TxBiStrings.GetBilingualItem: item index out of range."));
    return m_items[index];
}

QString TxBiStrings::GetItem(qint32 id) const
{
    return GetItem(id, IsRightToLeft());
}

QString TxBiStrings::GetItem(qint32 id, bool arabic) const
{
    const int at = IndexOf(id);
    if (at < 0)
        PromptErrorAndAbort(QStringLiteral("The item (") + QString::number(id)
                            + QStringLiteral(") does not exist."));
    return arabic ? m_items[at].StrArabic : m_items[at].StrEnglish;
}

qint32 TxBiStrings::GetNextID() const
{
    qint32 maxId = 0;
    bool any = false;
    for (const TxBilingualItem &item : m_items) {
        // The flag lets the first item set the maximum even when it is negative: IDs -5 and -3
        // give -2, where comparing with the starting 0 would give 1.
        if (!any || item.ID > maxId)
            maxId = item.ID;
        any = true;
    }
    return any ? maxId + 1 : 1;
}

int TxBiStrings::IndexOf(qint32 id) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (m_items[i].ID == id)
            return i;
    return -1;
}

void TxBiStrings::Sort()
{
    std::stable_sort(
        m_items.begin(), m_items.end(),
        [](const TxBilingualItem &a, const TxBilingualItem &b) { return a.ID < b.ID; });
}

QVariantList TxBiStrings::toStreamList() const
{
    QVariantList list;
    list << GetCount();
    for (const TxBilingualItem &item : m_items)
        list << item.ID << item.StrArabic << item.StrEnglish;
    return list;
}

void TxBiStrings::fromStreamList(const QVariantList &list)
{
    Clear();
    bool ok = !list.isEmpty();
    const int count = ok ? list.at(0).toInt(&ok) : 0;
    // Checked before the loop so that each list.at below stays in range: two items need exactly 1
    // + 3 * 2 = 7 values.
    if (!ok || count < 0 || list.size() != 1 + 3 * count)
        throw Exception(QStringLiteral("TxBiStrings: invalid stream of Items."));
    for (int i = 0; i < count; ++i) {
        const qint32 id = list.at(1 + 3 * i).toInt(&ok);
        if (!ok)
            throw Exception(QStringLiteral("TxBiStrings: invalid stream of Items."));
        Add(id, list.at(2 + 3 * i).toString(), list.at(3 + 3 * i).toString(), RaAbort);
    }
}

Tk47Strings::Tk47Strings(QObject *owner) : QObject(owner)
{}

QString Tk47Strings::GetString(int index) const
{
    if (index < 0 || index >= m_strings.size())
        PromptErrorAndAbort(objectName() + QStringLiteral(".GetString: Index out of range."));
    return m_strings.at(index);
}

} // namespace n47

#include "moc_BiStrings.cpp"
