/*
 * Writes the rows of several queries as one XML document in which column names become attribute
 * names. Those names come from outside, so the title and every column list are checked before the
 * writer starts. The optional sections come first, then one element per main row. writeRow()
 * leaves its element open for the caller to end, which lets the detail rows be written inside
 * their main row.
 */
#include "common/exchange/GeneralPackage.h"

#include "common/exchange/PackageReader.h"
#include "common/exchange/PackageWriter.h"

#include <QSet>

namespace norvane::exchange {

namespace {

const QString MainName = QStringLiteral("M");

// Every column of the rows can be written as an attribute; otherwise error names the first
// that cannot.
bool checkColumns(const GeneralRows &rows, QString &error)
{
    QSet<QString> seen;
    for (const QString &column : rows.columns) {
        if (!IsPackageName(column)) {
            error = QStringLiteral("The column \"%1\" is not an XML name.").arg(column.left(40));
            return false;
        }
        // An XML element cannot carry one attribute twice. The comparison is case-sensitive, so
        // "Id" and "ID" may stand together.
        if (seen.contains(column)) {
            error = QStringLiteral("The column \"%1\" is given twice.").arg(column.left(40));
            return false;
        }
        seen.insert(column);
    }
    return true;
}

void writeRow(PackageWriter &w, QStringView element, const QStringList &columns,
              const QStringList &values)
{
    w.start(element);
    // The columns set the count: with columns a and b and the single value "1" the row gets a="1"
    // and b="", while values beyond the last column are not written.
    for (qsizetype i = 0; i < columns.size(); ++i)
        w.text(columns.at(i), values.value(i));
}

void writeRows(PackageWriter &w, const GeneralRows &rows)
{
    for (const QStringList &values : rows.rows) {
        writeRow(w, PackageRowName, rows.columns, values);
        w.end();
    }
}

} // namespace

bool IsPackageName(QStringView name)
{
    if (name.isEmpty() || !(name.front().isLetter() || name.front() == u'_'))
        return false;
    // The colon is not accepted, so a name cannot carry a namespace prefix.
    for (QChar c : name) {
        if (!c.isLetterOrNumber() && !c.isMark() && c != u'.' && c != u'-' && c != u'_')
            return false;
    }
    return true;
}

QString GeneralPackageXml(const GeneralPackage &package, QString &error)
{
    error.clear();
    // The name is checked with its prefix, so a title may begin with a digit: "2024" gives U_2024.
    const QString root = QStringLiteral("U_") + package.title;
    if (!IsPackageName(root)) {
        error = QStringLiteral("The title \"%1\" is not an XML name.").arg(package.title.left(40));
        return QString();
    }
    const std::pair<const char *, const std::optional<GeneralRows> *> sections[] = {
        {"Vendors", &package.Vendors},
        {"Stores", &package.Stores},
        {"Items", &package.Items},
        {"Customers", &package.Customers},
    };
    // The chain stops checking at the first fault, so error keeps naming that one. An empty main
    // query is tested only afterwards, so a bad column is reported even then.
    bool ok = checkColumns(package.main, error);
    for (const auto &[name, rows] : sections)
        ok = ok && (!*rows || checkColumns(**rows, error));
    for (const GeneralRows &rows : package.details)
        ok = ok && checkColumns(rows, error);
    if (!ok || package.main.rows.isEmpty())
        return QString();

    PackageWriter w;
    w.start(root);
    for (const auto &[name, rows] : sections) {
        if (!*rows)
            continue;
        w.start(QLatin1String(name));
        writeRows(w, **rows);
        w.end();
    }
    for (qsizetype i = 0; i < package.main.rows.size(); ++i) {
        writeRow(w, MainName, package.main.columns, package.main.rows.at(i));
        // Details are matched to main rows by position; a main row beyond the end of the list is
        // written without any.
        if (i < package.details.size())
            writeRows(w, package.details.at(i));
        w.end();
    }
    w.end();
    return w.result(error);
}

} // namespace norvane::exchange
