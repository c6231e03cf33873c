#pragma once
// A Windows-style ini file: "[Section]" lines and "Key=Value" lines, section and key names
// compared without regard to case. Lines the reader does not understand (comments, blank lines)
// are kept as they are when the file is written back. Text is UTF-8; line breaks CR LF or LF are
// both read, and the file's own style is kept when it is written.
//
// A value is read with its surrounding blanks removed; a value enclosed in a pair of double or
// single quotes loses the quotes. writeString() adds such quotes when they are needed for the
// value to read back unchanged.
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace n47 {

class IniFile
{
public:
    // Reads the file when it exists; a missing file is an empty ini.
    explicit IniFile(const QString &fileName);
    // Parses ini text without a file (saveFile() is then a no-op unless a name is set).
    static IniFile fromText(const QString &text);

    const QString &fileName() const { return m_fileName; }

    QString readString(const QString &section, const QString &key,
                       const QString &def = QString()) const;
    int readInteger(const QString &section, const QString &key, int def = 0) const;
    // "1"/"0" as written by writeBool; also accepts "True"/"False" (any case).
    bool readBool(const QString &section, const QString &key, bool def = false) const;

    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);
    void writeBool(const QString &section, const QString &key, bool value);

    bool sectionExists(const QString &section) const;
    bool valueExists(const QString &section, const QString &key) const;
    QStringList sections() const;
    // The keys of a section in file order.
    QStringList keys(const QString &section) const;
    void deleteKey(const QString &section, const QString &key);
    void eraseSection(const QString &section);

    // The whole ini as text, as it would be written.
    QString toText() const;
    // Writes the file (atomically: a temporary file replaces the old one). False on failure.
    bool save() const;
    bool modified() const { return m_modified; }

private:
    struct Line {
        QString raw;     // the line as read, or as built for a written key
        QString section; // section lines: the name
        QString key;     // key lines: the key (as written)
        QString value;   // key lines: the value (unquoted)
        enum Kind { Other, Section, Key } kind = Other;
    };
    struct Section {
        QString name;
        std::vector<Line> lines; // the header line first (absent for the lines before any section)
        bool hasHeader = false;
    };

    void parse(const QString &text);
    const Section *findSection(const QString &name) const;
    Section *findSection(const QString &name);
    static const Line *findKey(const Section &s, const QString &key);
    static QString quoteIfNeeded(const QString &value);

    QString m_fileName;
    QString m_lineBreak = QStringLiteral("\n");
    std::vector<Section> m_sections;
    bool m_modified = false;
};

// The program's ini file (ConfigFile()). Each call reads the file; SaveSetting rewrites it. Both
// hold a process-wide lock so that threads do not lose each other's writes.
QVariant ReadSetting(const QString &section, const QString &key, const QVariant &def = QVariant());
void SaveSetting(const QString &section, const QString &key, const QVariant &value);

// The same on a given ini file (Database.ini and the like).
QVariant ReadIniSetting(const QString &fileName, const QString &section, const QString &key,
                        const QVariant &def = QVariant());
bool SaveIniSetting(const QString &fileName, const QString &section, const QString &key,
                    const QVariant &value);

} // namespace n47
