#pragma once
// Numbered tables of Arabic and English texts (each form keeps its messages in one), and a
// component holding a plain list of strings.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <vector>

namespace n47 {

struct TxBilingualItem {
    qint32 ID = 0;
    QString StrArabic;
    QString StrEnglish;
    bool operator==(const TxBilingualItem &) const = default;
};

// What Add does when the ID is already in the table.
enum TxBiStrReplaceActions { RaNothing, RaAbort, RaError, RaConfirm, RaNewID };

// Items sorted by ID ascending, IDs unique. Lookups by a missing ID or index show the error box
// and end the operation silently (EAbort), as every screen expects of its message table.
class TxBiStrings
{
public:
    TxBiStrings() = default;
    TxBiStrings(std::initializer_list<TxBilingualItem> items);

    // Adds or replaces by `action` (RaNothing: the existing item takes the new texts; RaAbort:
    // nothing changes; RaError: error box and silent abort; RaConfirm: asks, default No;
    // RaNewID: the existing item stays and the new texts are added under GetNextID()).
    // Returns the ID the texts were stored under, or -1 when nothing was stored.
    int Add(qint32 id, const QString &strArabic, const QString &strEnglish,
            TxBiStrReplaceActions action = RaNothing);
    void Assign(const TxBiStrings &source);
    void Clear();
    void Delete(qint32 id);
    void Exchange(int i, int j);
    TxBilingualItem GetBilingualItem(int index) const;
    int GetCount() const { return int(m_items.size()); }
    // The text of that ID in the application's language (BiStr).
    QString GetItem(qint32 id) const;
    // The text of that ID in the language asked for.
    QString GetItem(qint32 id, bool arabic) const;
    qint32 GetNextID() const;
    int IndexOf(qint32 id) const;
    void Sort();

    const std::vector<TxBilingualItem> &items() const { return m_items; }
    bool operator==(const TxBiStrings &) const = default;

    // The stream form of the property "Items": the item count, then ID, Arabic text and English
    // text of each item in table order. An empty table is the list holding 0.
    QVariantList toStreamList() const;
    // Reads the stream form: clears the table, adds each item with RaAbort (so the first of a
    // repeated ID wins). A malformed list throws n47::Exception; the items read so far stay.
    void fromStreamList(const QVariantList &list);

private:
    std::vector<TxBilingualItem> m_items;
};

// A component that holds a plain list of strings on a form.
class Tk47Strings : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList Strings READ strings WRITE setStrings)
public:
    explicit Tk47Strings(QObject *owner = nullptr);
    QStringList strings() const { return m_strings; }
    void setStrings(const QStringList &lines) { m_strings = lines; }
    // The line at that index; out of range: error box "<name>.GetString: Index out of range."
    // and the silent abort.
    QString GetString(int index) const;

private:
    QStringList m_strings;
};

} // namespace n47
