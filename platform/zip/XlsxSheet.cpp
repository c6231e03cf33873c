/*
 * Reads the first worksheet of an .xlsx file into rows of text. The file is a zip of XML parts:
 * the shared strings are loaded first, then the workbook and its relationships lead to the sheet's
 * part, and one pass over that part places each cell by its reference. Cells hold either their own
 * value or an index into the shared strings, so that table has to be complete before the pass.
 */
#include "platform/zip/XlsxSheet.h"

#include "platform/zip/ZipArchive.h"

#include <QXmlStreamReader>

namespace norvane::archive {

namespace {

// Passed to each zip.read() below: 64 MiB, or 67108864 bytes.
constexpr qint64 MaxPartSize = qint64(64) * 1024 * 1024;

// Returns false each time, so a caller can set the reason and leave in one statement.
bool sheetFail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// The texts of the shared-string table, rich runs joined.
QStringList sharedStrings(const QByteArray &xml)
{
    QStringList strings;
    QXmlStreamReader r(xml);
    QString current;
    bool inItem = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == u"si") {
            inItem = true;
            current.clear();
        } else if (r.isStartElement() && r.name() == u"t" && inItem) {
            current += r.readElementText();
        } else if (r.isEndElement() && r.name() == u"si") {
            // An item without text is added too: cells refer to strings by position, and a skipped
            // item would shift all later ones.
            strings << current;
            inItem = false;
        }
    }
    return strings;
}

// The first sheet's part: the workbook's first sheet through its relationships, else sheet1.
QString firstSheetPart(ZipReader &zip)
{
    QByteArray book, rels;
    if (!zip.read(QStringLiteral("xl/workbook.xml"), book, MaxPartSize)
        || !zip.read(QStringLiteral("xl/_rels/workbook.xml.rels"), rels, MaxPartSize))
        return QStringLiteral("xl/worksheets/sheet1.xml");
    QString relId;
    for (QXmlStreamReader r(book); !r.atEnd() && relId.isEmpty();)
        if (r.readNext() == QXmlStreamReader::StartElement && r.name() == u"sheet")
            for (const QXmlStreamAttribute &a : r.attributes())
                if (a.name() == u"id")
                    relId = a.value().toString();
    for (QXmlStreamReader r(rels); !r.atEnd();) {
        if (r.readNext() != QXmlStreamReader::StartElement || r.name() != u"Relationship"
            || r.attributes().value(QStringLiteral("Id")) != relId)
            continue;
        // A target with a leading slash counts from the root of the archive, others from xl/:
        // "/xl/worksheets/a.xml" gives "xl/worksheets/a.xml", and "worksheets/a.xml" gives the
        // same.
        QString target = r.attributes().value(QStringLiteral("Target")).toString();
        if (target.startsWith(u'/'))
            return target.mid(1);
        return QStringLiteral("xl/") + target;
    }
    return QStringLiteral("xl/worksheets/sheet1.xml");
}

// "BC12" gives the column 54 (0-based); -1 for a reference without letters.
int columnOf(QStringView ref)
{
    int column = 0;
    int letters = 0;
    for (QChar c : ref) {
        if (!c.isLetter())
            break;
        // Base 26 with digits 1 to 26 and no zero. For "BC12", B gives 2, C gives 2 * 26 + 3 = 55,
        // the digit ends the loop, and 55 - 1 = 54.
        column = column * 26 + (c.toUpper().unicode() - 'A' + 1);
        ++letters;
    }
    return letters == 0 ? -1 : column - 1;
}

// Fifteen significant digits hide the rounding noise of binary fractions: "0.30000000000000004"
// becomes "0.3". Text that is no number, the empty one included, comes back unchanged.
QString numberText(const QString &v)
{
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? QString::number(d, 'g', 15) : v;
}

} // namespace

// Clears rows first. When the XML breaks off in the middle, the result is false and rows keeps the
// cells read up to there.
bool ReadXlsxSheet(const QString &file, QList<QStringList> &rows, QString *error)
{
    rows.clear();
    ZipReader zip;
    if (!zip.open(file))
        return sheetFail(error, zip.error());
    QByteArray xml;
    QStringList strings;
    // The table is optional, as a sheet may hold no shared text; one that is there but cannot be
    // read is an error.
    if (zip.contains(QStringLiteral("xl/sharedStrings.xml"))) {
        if (!zip.read(QStringLiteral("xl/sharedStrings.xml"), xml, MaxPartSize))
            return sheetFail(error, zip.error());
        strings = sharedStrings(xml);
    }
    const QString part = firstSheetPart(zip);
    if (!zip.contains(part) || !zip.read(part, xml, MaxPartSize))
        return sheetFail(error, QStringLiteral("No worksheet in %1").arg(file));

    QXmlStreamReader r(xml);
    int row = -1;
    int column = 0;
    QString type;
    QString value;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == u"row") {
            const int number = r.attributes().value(QStringLiteral("r")).toInt();
            // Row numbers in the file start at 1 and may leave gaps; a row without a number
            // follows the one before.
            row = number > 0 ? number - 1 : row + 1;
            column = 0;
        } else if (r.isStartElement() && r.name() == u"c") {
            const int at = columnOf(r.attributes().value(QStringLiteral("r")));
            // A cell without a reference takes the column after the previous cell.
            column = at >= 0 ? at : column;
            type = r.attributes().value(QStringLiteral("t")).toString();
            value.clear();
        } else if (r.isStartElement() && (r.name() == u"v" || r.name() == u"t")) {
            value += r.readElementText();
        } else if (r.isEndElement() && r.name() == u"c") {
            QString text;
            if (type == u"s") {
                const int index = value.toInt();
                text = index >= 0 && index < strings.size() ? strings.at(index) : QString();
            } else if (type == u"inlineStr" || type == u"str" || type == u"e") {
                text = value;
            } else {
                // The cell's style is not looked at, so a date stored as a number comes out as
                // that number.
                text = numberText(value);
            }
            // Empty cells are not stored, so rows differ in length and empty rows at the end are
            // missing. If C5 is the first cell with text, rows grows to 5 entries and the fifth to
            // 3 cells.
            if (!text.isEmpty() && row >= 0) {
                while (rows.size() <= row)
                    rows.append(QStringList());
                QStringList &cells = rows[row];
                while (cells.size() <= column)
                    cells.append(QString());
                cells[column] = text;
            }
            ++column;
        }
    }
    if (r.hasError())
        return sheetFail(error, r.errorString());
    return true;
}

} // namespace norvane::archive
