/*
 * Keeps numbered pairs of Arabic and English texts in a list and moves them to and from a CR LF
 * text file and a variant list. Lookups by id go through GetIndex, a linear search where the first
 * match wins. LoadFromFile, fromStreamList and Assign clear the list and feed Add one item at a
 * time, so a repeated id asks the user before it replaces. encoded and decoded sit at the edge of
 * both formats: m_items holds plain text, and Encrypt must have the same value when reading as
 * when writing.
 */
#include "Tk52MsgHolder.h"

#include "library/components/core/BiDi.h"
#include "library/components/core/Exceptions.h"
#include "library/generations/controls/base/N52Base.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace n52 {

namespace {

const QString &endMark()
{
    static const QString mark = QStringLiteral("{$END$}");
    return mark;
}

const QString &crlf()
{
    static const QString s = QStringLiteral("\r\n");
    return s;
}

// Reads the text file of a holder: lines, and texts that end at a line "{$END$}".
class FileReader
{
public:
    explicit FileReader(const QString &text) : m_text(text) {}
    bool atEnd() const { return m_pos >= m_text.size(); }

    QString line()
    {
        if (atEnd())
            throw n47::Exception(QStringLiteral("Unexpected end of file."));
        int nl = m_text.indexOf(QLatin1Char('\n'), m_pos);
        // A last line without a break runs to the end of the text; m_pos then becomes size + 1,
        // which atEnd still counts as the end.
        if (nl < 0)
            nl = m_text.size();
        QString l = m_text.mid(m_pos, nl - m_pos);
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
        m_pos = nl + 1;
        return l;
    }

    // Everything up to the next line that is exactly "{$END$}", without the line break before it.
    QString text()
    {
        int from = m_pos;
        for (;;) {
            const int k = m_text.indexOf(endMark(), from);
            if (k < 0)
                throw n47::Exception(QStringLiteral("Missing line {$END$}."));
            const int after = k + endMark().size();
            // A mark counts only when it fills its whole line; in "x{$END$}" it is part of the
            // text and the search goes on behind it. The test k == m_pos covers an empty text and
            // keeps k - 1 from being negative.
            const bool lineStart = k == m_pos || m_text.at(k - 1) == QLatin1Char('\n');
            const bool lineEnd =
                after == m_text.size() || m_text.at(after) == QLatin1Char('\n')
                || (m_text.at(after) == QLatin1Char('\r')
                    && (after + 1 == m_text.size() || m_text.at(after + 1) == QLatin1Char('\n')));
            if (lineStart && lineEnd) {
                QString body = m_text.mid(m_pos, k - m_pos);
                // Just one line break comes off, the one toFileText puts before the mark, so a
                // text that itself ends with a line break keeps it.
                if (body.endsWith(QLatin1Char('\n')))
                    body.chop(1);
                if (body.endsWith(QLatin1Char('\r')))
                    body.chop(1);
                // Skips the mark's own line break too, so that the next line() or text() starts on
                // a fresh line.
                m_pos = after;
                if (m_pos < m_text.size() && m_text.at(m_pos) == QLatin1Char('\r'))
                    ++m_pos;
                if (m_pos < m_text.size() && m_text.at(m_pos) == QLatin1Char('\n'))
                    ++m_pos;
                return body;
            }
            from = k + 1;
        }
    }

private:
    // A reference, not a copy: the string must outlive the reader.
    const QString &m_text;
    int m_pos = 0;
};

int toInt(const QString &s)
{
    bool ok = false;
    const int n = s.trimmed().toInt(&ok);
    if (!ok)
        throw n47::Exception(QStringLiteral("'") + s
                             + QStringLiteral("' is not a valid integer value."));
    return n;
}

} // namespace

Tk52MsgHolder::Tk52MsgHolder(QObject *owner) : QObject(owner)
{}

void Tk52MsgHolder::Add(qint32 id, const QString &strA, const QString &strE)
{
    const int at = GetIndex(id);
    if (at < 0) {
        m_items.append({id, strA, strE});
        return;
    }
    // Refusing keeps the old texts and is no error, so a load simply goes on with its next item.
    if (Sure(QStringLiteral("Item number ") + QString::number(id)
                 + QStringLiteral(" already exists. Do you want to replace ?"),
             false))
        m_items[at] = {id, strA, strE};
}

int Tk52MsgHolder::GetIndex(qint32 id) const
{
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items.at(i).Item_id == id)
            return i;
    return -1;
}

QString Tk52MsgHolder::ownerDotName() const
{
    return (parent() ? parent()->objectName() : QString()) + QLatin1Char('.') + objectName();
}

void Tk52MsgHolder::notFound(const char *routine, qint32 id, bool withOwner) const
{
    // The getters use the index right after this call without an else, so it must never return to
    // them.
    RaiseError((withOwner ? ownerDotName() : objectName()) + QLatin1String(routine) + crlf()
               + QStringLiteral("Item ID (") + QString::number(id)
               + QStringLiteral(") not found."));
}

MsgHolderItemRec Tk52MsgHolder::GetItemRec(int index) const
{
    if (index < 0 || index >= Count())
        RaiseError(objectName() + QStringLiteral(".GetItemRec") + crlf()
                   + QStringLiteral("Index (") + QString::number(index)
                   + QStringLiteral(") out of range."));
    return m_items.at(index);
}

QString Tk52MsgHolder::GetStrA(qint32 id) const
{
    const int at = GetIndex(id);
    if (at < 0)
        notFound(".GetStrA", id, true);
    return m_items.at(at).Name_a;
}

QString Tk52MsgHolder::GetStrE(qint32 id) const
{
    const int at = GetIndex(id);
    if (at < 0)
        notFound(".GetStrE", id, true);
    return m_items.at(at).Name_e;
}

QString Tk52MsgHolder::GetItem(qint32 id) const
{
    const int at = GetIndex(id);
    if (at < 0)
        notFound(".GetItem", id, false);
    bool arabic;
    const QObject *owner = parent();
    if (owner && owner->isWidgetType())
        arabic = owner->property("layoutDirection").toInt() == Qt::RightToLeft;
    else
        arabic = n47::IsRightToLeft();
    return arabic ? m_items.at(at).Name_a : m_items.at(at).Name_e;
}

void Tk52MsgHolder::Replace(int index, const MsgHolderItemRec &rec)
{
    if (index < 0 || index >= Count())
        RaiseError(objectName() + QStringLiteral(".Replace") + crlf() + QStringLiteral("Index (")
                   + QString::number(index) + QStringLiteral(") out of range."));
    // The new id may equal that of another item; lookups by id then find whichever stands first.
    m_items[index] = rec;
}

void Tk52MsgHolder::Delete(qint32 id)
{
    const int at = GetIndex(id);
    if (at >= 0)
        m_items.removeAt(at);
}

void Tk52MsgHolder::DeleteAt(int index)
{
    if (index >= 0 && index < Count())
        m_items.removeAt(index);
}

void Tk52MsgHolder::Clear()
{
    m_items.clear();
}

void Tk52MsgHolder::Assign(const Tk52MsgHolder *source)
{
    if (!source || source == this)
        return;
    // The loop runs over a list of its own, which stays the same even if source changes while Add
    // asks.
    const QList<MsgHolderItemRec> items = source->m_items;
    Clear();
    for (const MsgHolderItemRec &r : items)
        Add(r.Item_id, r.Name_a, r.Name_e);
}

void Tk52MsgHolder::SortItems()
{
    // Stable, so items with equal ids keep their order and GetIndex still finds the same one of
    // them after sorting.
    std::stable_sort(m_items.begin(), m_items.end(),
                     [](const MsgHolderItemRec &a, const MsgHolderItemRec &b) {
                         return a.Item_id < b.Item_id;
                     });
}

QString Tk52MsgHolder::encoded(const QString &text) const
{
    return m_encrypt ? Base64Encode(text) : text;
}

QString Tk52MsgHolder::decoded(const QString &text) const
{
    return m_encrypt ? Base64Decode(text) : text;
}

QString Tk52MsgHolder::toFileText() const
{
    // No count line "0" is written here; LoadFromFile accepts the empty text as a holder without
    // items.
    if (m_items.isEmpty())
        return QString();
    QString out = QString::number(m_items.size()) + crlf();
    for (const MsgHolderItemRec &r : m_items) {
        out += QString::number(r.Item_id) + crlf();
        out += encoded(r.Name_a) + crlf() + endMark() + crlf();
        out += encoded(r.Name_e) + crlf() + endMark() + crlf();
    }
    return out;
}

bool Tk52MsgHolder::SaveToFile(const QString &fileName) const
{
    // QSaveFile writes to a temporary file and replaces the target in commit, so a failed save
    // leaves the former file as it was.
    QSaveFile f(fileName);
    if (f.open(QIODevice::WriteOnly)) {
        f.write(toFileText().toUtf8());
        if (f.commit())
            return true;
    }
    ShowError(objectName() + QStringLiteral(".SaveToFile") + crlf() + f.errorString());
    return false;
}

bool Tk52MsgHolder::LoadFromFile(const QString &fileName)
{
    if (!QFileInfo(fileName).isFile())
        RaiseError(objectName() + QStringLiteral(".LoadFromFile") + crlf()
                   + QStringLiteral("File not found."));
    // A missing file has been refused by now with the items untouched; a failure from here on
    // leaves just the items read before it.
    Clear();
    try {
        QFile f(fileName);
        if (!f.open(QIODevice::ReadOnly))
            throw n47::Exception(f.errorString());
        QString text = QString::fromUtf8(f.readAll());
        // A byte order mark left in place would make the count line fail in toInt.
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        FileReader in(text);
        if (in.atEnd())
            return true;
        const int count = toInt(in.line());
        for (int i = 0; i < count; ++i) {
            const int id = toInt(in.line());
            // The texts are read in separate statements because C++ does not fix the order in
            // which function arguments are evaluated, and the Arabic text comes first in the file.
            const QString a = decoded(in.text());
            const QString e = decoded(in.text());
            Add(id, a, e);
        }
    } catch (const n47::EAbort &) {
        // An abort travels on to the caller without a box, while other errors are shown and become
        // false.
        throw;
    } catch (const n47::Exception &e) {
        ShowError(objectName() + QStringLiteral(".LoadFromFile") + crlf() + e.message());
        return false;
    }
    return true;
}

QVariantList Tk52MsgHolder::toStreamList() const
{
    QVariantList list;
    list << Count();
    for (const MsgHolderItemRec &r : m_items)
        list << r.Item_id << encoded(r.Name_a) << encoded(r.Name_e);
    return list;
}

void Tk52MsgHolder::fromStreamList(const QVariantList &list)
{
    const auto invalid = [] { throw n47::Exception(QStringLiteral("Invalid stream of Items.")); };
    bool ok = !list.isEmpty();
    const int count = ok ? list.at(0).toInt(&ok) : 0;
    // Two items need 1 + 3 * 2 = 7 entries: the count, ids at 1 and 4, texts at 2, 3, 5 and 6.
    // This test comes before Clear, so a list of the wrong length leaves the old items in place; a
    // bad id shows up only in the loop, after they are gone.
    if (!ok || count < 0 || list.size() != 1 + 3 * count)
        invalid();
    Clear();
    for (int i = 0; i < count; ++i) {
        const qint32 id = list.at(1 + 3 * i).toInt(&ok);
        if (!ok)
            invalid();
        Add(id, decoded(list.at(2 + 3 * i).toString()), decoded(list.at(3 + 3 * i).toString()));
    }
    SortItems();
}

} // namespace n52

#include "moc_Tk52MsgHolder.cpp"
