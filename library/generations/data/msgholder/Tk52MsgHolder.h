#pragma once
// A table of numbered bilingual texts that a form or data module carries: screens keep their SQL
// statements in it, the server its creation and upgrade scripts.
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>

namespace n52 {

struct MsgHolderItemRec {
    qint32 Item_id = 0;
    QString Name_a; // Arabic text
    QString Name_e; // English text (for SQL holders: the statement)
    bool operator==(const MsgHolderItemRec &) const = default;
};

class Tk52MsgHolder : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString About READ About WRITE setAbout STORED false)
    Q_PROPERTY(int Count READ Count)
    Q_PROPERTY(bool Encrypt READ Encrypt WRITE setEncrypt)
public:
    // The owner is the form or data module that carries the holder (it decides GetItem's
    // language).
    explicit Tk52MsgHolder(QObject *owner = nullptr);

    QString About() const { return QStringLiteral("v7.XE.2013-10-21"); }
    void setAbout(const QString &) {}
    int Count() const { return int(m_items.size()); }
    // Item texts are Base64 in the stream and the text file.
    bool Encrypt() const { return m_encrypt; }
    void setEncrypt(bool on) { m_encrypt = on; }

    // Appends {id, strA, strE}; for an id already present asks (default No) whether to replace
    // it, in place.
    void Add(qint32 id, const QString &strA, const QString &strE);
    // Position of the first item with that id, -1 when none.
    int GetIndex(qint32 id) const;
    MsgHolderItemRec GetItemRec(int index) const;
    QString GetStrA(qint32 id) const;
    QString GetStrE(qint32 id) const;
    // Name_a when the owner is a window laid out right to left, Name_e for any other window;
    // an owner that is not a window follows the application's language.
    QString GetItem(qint32 id) const;
    // Overwrites id and texts at a position (no uniqueness check).
    void Replace(int index, const MsgHolderItemRec &rec);
    void Delete(qint32 id);
    // Removes the item at a position; a position out of range changes nothing.
    void DeleteAt(int index);
    void Clear();
    // Clear, then Add of every item of source in order; Encrypt is not copied; null does nothing.
    void Assign(const Tk52MsgHolder *source);
    // Orders the items by ascending id.
    void SortItems();
    const QList<MsgHolderItemRec> &items() const { return m_items; }

    // The text file: the count, then per item its id line, the Arabic text, a line "{$END$}", the
    // English text and a line "{$END$}"; UTF-8, lines ended by CR LF. Line breaks inside a text
    // are kept. An empty holder writes an empty file. Failures are reported with the N52 boxes;
    // false then.
    bool LoadFromFile(const QString &fileName);
    bool SaveToFile(const QString &fileName) const;
    // The file text SaveToFile writes.
    QString toFileText() const;

    // The stream form of the property "Items": the count, then id, Arabic and English text of each
    // item (texts Base64 when Encrypt). Reading adds each item with Add (a repeated id asks) and
    // sorts by id; a malformed list throws n47::Exception.
    QVariantList toStreamList() const;
    void fromStreamList(const QVariantList &list);

private:
    QString ownerDotName() const;
    [[noreturn]] void notFound(const char *routine, qint32 id, bool withOwner) const;
    QString encoded(const QString &text) const;
    QString decoded(const QString &text) const;

    QList<MsgHolderItemRec> m_items;
    bool m_encrypt = false;
};

} // namespace n52
