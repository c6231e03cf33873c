/*
 * Reads an INI text into sections of lines, changes single entries and writes the text back. Each
 * line keeps its raw text beside the parsed key and value, so comments, blank lines and untouched
 * entries survive a rewrite. Names are compared ignoring case, and of repeated names the first one
 * counts for reading and writing. Changes stay in memory until save; the setting functions at the
 * end wrap loading, one access and saving under one lock.
 */
#include "IniFile.h"

#include "Convert.h"
#include "ProgramPaths.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QSaveFile>

namespace n47 {

namespace {

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Strips one matching pair of quotes and leaves inner ones alone. The size test keeps a lone quote
// character from being taken as both the opening and the closing one.
QString unquote(QString value)
{
    value = value.trimmed();
    if (value.size() >= 2) {
        const QChar q = value.front();
        if ((q == QLatin1Char('"') || q == QLatin1Char('\'')) && value.back() == q)
            return value.mid(1, value.size() - 2);
    }
    return value;
}

} // namespace

IniFile::IniFile(const QString &fileName) : m_fileName(fileName)
{
    QFile f(fileName);
    // A file that cannot be opened counts as empty, so a first write can create it on save.
    if (f.open(QIODevice::ReadOnly))
        parse(QString::fromUtf8(f.readAll()));
    else
        parse(QString());
}

IniFile IniFile::fromText(const QString &text)
{
    // Without a file name, save returns false for such an object; toText gives the result.
    IniFile ini{QString()};
    ini.parse(text);
    return ini;
}

void IniFile::parse(const QString &text)
{
    m_sections.clear();
    m_sections.push_back(Section{}); // lines before the first section
    // One CRLF anywhere makes toText end every line with CRLF.
    m_lineBreak =
        text.contains(QLatin1String("\r\n")) ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QString body = text;
    // A byte order mark left in place would hide a "[" at the start of the first line.
    if (body.startsWith(QChar(0xFEFF)))
        body.remove(0, 1);
    QStringList lines = body.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast(); // the break after the last line
    for (QString raw : lines) {
        if (raw.endsWith(QLatin1Char('\r')))
            raw.chop(1);
        Line line;
        line.raw = raw;
        const QString t = raw.trimmed();
        // Text after the bracket is not part of the name but stays in the raw line: "[Main] ;
        // note" is section Main.
        if (t.startsWith(QLatin1Char('[')) && t.contains(QLatin1Char(']'))) {
            line.kind = Line::Section;
            line.section = t.mid(1, t.indexOf(QLatin1Char(']')) - 1).trimmed();
            Section s;
            s.name = line.section;
            s.hasHeader = true;
            s.lines.push_back(line);
            m_sections.push_back(std::move(s));
            continue;
        }
        const int eq = t.indexOf(QLatin1Char('='));
        // The first "=" splits the line, so "a=b=c" has the key a and the value "b=c". A line with
        // nothing before "=" is kept as plain text.
        if (eq > 0 && !t.startsWith(QLatin1Char(';')) && !t.startsWith(QLatin1Char('#'))) {
            line.kind = Line::Key;
            line.key = t.left(eq).trimmed();
            line.value = unquote(t.mid(eq + 1));
        }
        m_sections.back().lines.push_back(std::move(line));
    }
    m_modified = false;
}

const IniFile::Section *IniFile::findSection(const QString &name) const
{
    const QString n = name.trimmed();
    for (const Section &s : m_sections)
        if (s.hasHeader && sameName(s.name, n))
            return &s;
    return nullptr;
}

IniFile::Section *IniFile::findSection(const QString &name)
{
    // The const version does the search; casting const away is sound because this object is not
    // const here.
    return const_cast<Section *>(std::as_const(*this).findSection(name));
}

const IniFile::Line *IniFile::findKey(const Section &s, const QString &key)
{
    const QString k = key.trimmed();
    for (const Line &l : s.lines)
        if (l.kind == Line::Key && sameName(l.key, k))
            return &l;
    return nullptr;
}

// Reading trims a value and strips one pair of quotes, so a value with outer blanks or its own
// pair of quotes gets an extra pair to come back unchanged: "x" with its quotes is written as
// ""x"".
QString IniFile::quoteIfNeeded(const QString &value)
{
    if (value.isEmpty())
        return value;
    const bool blanks = value.front().isSpace() || value.back().isSpace();
    const bool quoted =
        value.size() >= 2
        && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\''))
        && value.back() == value.front();
    return (blanks || quoted) ? QLatin1Char('"') + value + QLatin1Char('"') : value;
}

QString IniFile::readString(const QString &section, const QString &key, const QString &def) const
{
    const Section *s = findSection(section);
    const Line *l = s ? findKey(*s, key) : nullptr;
    return l ? l->value : def;
}

int IniFile::readInteger(const QString &section, const QString &key, int def) const
{
    const QString v = readString(section, key).trimmed();
    bool ok = false;
    // Decimal first, then "0x" hexadecimal: "0x1F" gives 31, while text such as "abc" gives def.
    int n = v.toInt(&ok);
    if (!ok && v.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        n = v.mid(2).toInt(&ok, 16);
    return ok ? n : def;
}

bool IniFile::readBool(const QString &section, const QString &key, bool def) const
{
    const QString v = readString(section, key).trimmed();
    if (v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (v.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    // Any number except 0 counts as true; other words, "yes" included, give def.
    bool ok = false;
    const int n = v.toInt(&ok);
    return ok ? n != 0 : def;
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    // Line breaks would split the entry: they are written as blanks.
    QString v = value;
    v.replace(QLatin1String("\r\n"), QLatin1String(" "));
    v.replace(QLatin1Char('\n'), QLatin1Char(' '));
    v.replace(QLatin1Char('\r'), QLatin1Char(' '));
    const QString k = key.trimmed();
    Section *s = findSection(section);
    if (!s) {
        Section ns;
        ns.name = section.trimmed();
        ns.hasHeader = true;
        Line header;
        header.kind = Line::Section;
        header.section = ns.name;
        header.raw = QLatin1Char('[') + ns.name + QLatin1Char(']');
        ns.lines.push_back(header);
        m_sections.push_back(std::move(ns));
        // Taken only after the push, since adding a section may move the existing ones in memory.
        s = &m_sections.back();
    }
    for (Line &l : s->lines) {
        if (l.kind == Line::Key && sameName(l.key, k)) {
            // An equal value leaves the raw line and the modified flag alone, so the original
            // spacing and quoting stay and SaveIniSetting can skip the save.
            if (l.value != v) {
                l.value = v;
                l.raw = l.key + QLatin1Char('=') + quoteIfNeeded(v);
                m_modified = true;
            }
            return;
        }
    }
    Line line;
    line.kind = Line::Key;
    line.key = k;
    line.value = v;
    line.raw = k + QLatin1Char('=') + quoteIfNeeded(v);
    // After the section's last entry, so comments and blank lines at its end stay at the end.
    auto pos = s->lines.begin() + 1;
    // With no entry in the section, the position stays just below the header line, which each
    // section found or created above has as its first line.
    for (auto it = s->lines.begin(); it != s->lines.end(); ++it)
        if (it->kind == Line::Key)
            pos = it + 1;
    s->lines.insert(pos, std::move(line));
    m_modified = true;
}

void IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::sectionExists(const QString &section) const
{
    return findSection(section) != nullptr;
}

bool IniFile::valueExists(const QString &section, const QString &key) const
{
    const Section *s = findSection(section);
    return s && findKey(*s, key);
}

QStringList IniFile::sections() const
{
    QStringList names;
    for (const Section &s : m_sections)
        if (s.hasHeader)
            names << s.name;
    return names;
}

QStringList IniFile::keys(const QString &section) const
{
    QStringList names;
    if (const Section *s = findSection(section))
        for (const Line &l : s->lines)
            if (l.kind == Line::Key)
                names << l.key;
    return names;
}

void IniFile::deleteKey(const QString &section, const QString &key)
{
    Section *s = findSection(section);
    if (!s)
        return;
    const QString k = key.trimmed();
    for (auto it = s->lines.begin(); it != s->lines.end(); ++it) {
        if (it->kind == Line::Key && sameName(it->key, k)) {
            s->lines.erase(it);
            m_modified = true;
            return;
        }
    }
}

// Removes each section of that name, not just the first, so a repeated one cannot take its place.
void IniFile::eraseSection(const QString &section)
{
    const QString n = section.trimmed();
    for (auto it = m_sections.begin(); it != m_sections.end();) {
        if (it->hasHeader && sameName(it->name, n)) {
            it = m_sections.erase(it);
            m_modified = true;
        } else {
            ++it;
        }
    }
}

QString IniFile::toText() const
{
    QString text;
    for (const Section &s : m_sections)
        for (const Line &l : s.lines)
            text += l.raw + m_lineBreak;
    return text;
}

bool IniFile::save() const
{
    if (m_fileName.isEmpty())
        return false;
    QSaveFile f(m_fileName);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(toText().toUtf8());
    // The commit swaps in the complete file, so a failed write leaves the old settings in place.
    return f.commit();
}

namespace {
// ReadSetting/SaveSetting read and rewrite the whole file: one lock keeps threads from losing
// each other's writes.
QMutex g_settingsMutex;
} // namespace

QVariant ReadIniSetting(const QString &fileName, const QString &section, const QString &key,
                        const QVariant &def)
{
    QMutexLocker lock(&g_settingsMutex);
    const IniFile ini(fileName);
    if (!ini.valueExists(section, key))
        return QVariant(AsString(def));
    return QVariant(ini.readString(section, key));
}

bool SaveIniSetting(const QString &fileName, const QString &section, const QString &key,
                    const QVariant &value)
{
    // The lock is held from loading to saving; released in between, another thread's entry could
    // be overwritten by the older copy. QMutex is not recursive, so code under it must not call
    // these functions again.
    QMutexLocker lock(&g_settingsMutex);
    IniFile ini(fileName);
    ini.writeString(section, key, AsString(value));
    // An unchanged value counts as success without touching the file.
    return !ini.modified() || ini.save();
}

QVariant ReadSetting(const QString &section, const QString &key, const QVariant &def)
{
    return ReadIniSetting(ConfigFile(), section, key, def);
}

void SaveSetting(const QString &section, const QString &key, const QVariant &value)
{
    SaveIniSetting(ConfigFile(), section, key, value);
}

} // namespace n47
