#pragma once
// Small helpers of the report tests: data sets from rows, templates from XML text, texts of a
// prepared report.
#include "platform/data/DataSet.h"
#include "platform/report/Report.h"

#include <QDir>
#include <QJsonArray>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

namespace reporttest {

using namespace norvane;

// A data set of the given fields ("Name:type") and rows.
inline void fill(data::DataSet &ds, const QStringList &fields, const QList<data::Row> &rows)
{
    data::DataPacket packet;
    for (const QString &f : fields) {
        const QStringList parts = f.split(u':');
        packet.fields.append({parts[0], data::fieldTypeFromName(parts.value(1, "string")), 100});
    }
    packet.rows = rows;
    ds.loadPacket(packet);
}

inline QString page(const QString &bands, const QString &variables = QString())
{
    return QStringLiteral("<report>%1<page name=\"Page1\">%2</page></report>")
        .arg(variables.isEmpty() ? QString()
                                 : QStringLiteral("<variables>%1</variables>").arg(variables),
             bands);
}

// The texts of the objects with this name, page after page.
inline QStringList textsOf(const report::PreparedReport &prepared, const QString &name)
{
    QStringList out;
    for (int i = 0; i < prepared.pageCount(); ++i) {
        for (const auto &d : prepared.page(i)->items) {
            if (d.name == name && d.type == report::DrawItem::Type::Text)
                out << d.text;
        }
    }
    return out;
}

inline QString sourceDir()
{
    return qEnvironmentVariable("NORVANE_SOURCE_DIR") + QStringLiteral("/tests/report");
}

// Where tests leave pictures for people to look at.
inline QString reviewDir()
{
    QString bin = qEnvironmentVariable("NORVANE_BIN_DIR");
    if (bin.isEmpty())
        bin = QDir::tempPath();
    const QString dir = bin + QStringLiteral("/../review/report");
    QDir().mkpath(dir);
    return QDir(dir).absolutePath();
}

inline QString tool(const QString &name)
{
    return QStandardPaths::findExecutable(name);
}

} // namespace reporttest
