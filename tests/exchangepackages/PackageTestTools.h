#pragma once
// Helpers of the exchange package tests: the writer's text of a package that must be writable,
// an archive with any entry name, as another program might write it, and a table's rows as
// text.
#include "platform/db/Connection.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <type_traits>

#include <zip.h>

namespace norvane::test {

// The writer's text; a refusal gives the empty text and a warning.
template <typename Package>
QString written(QString (*write)(const Package &, QString &),
                const std::type_identity_t<Package> &package)
{
    QString error;
    const QString xml = write(package, error);
    if (!error.isEmpty())
        qWarning("refused: %s", qPrintable(error));
    return xml;
}

// A zip file written by libzip directly, so that entries our writer refuses can be made.
inline bool writeRawZip(const QString &path, const QByteArray &name, const QByteArray &data)
{
    int error = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!z)
        return false;
    zip_source_t *s = zip_source_buffer(z, data.constData(), zip_uint64_t(data.size()), 0);
    if (!s || zip_file_add(z, name.constData(), s, ZIP_FL_ENC_UTF_8) < 0) {
        zip_source_free(s);
        zip_discard(z);
        return false;
    }
    return zip_close(z) == 0;
}

// The rows of a table as sorted lines, money in its exact form.
inline QStringList rowsOf(db::Connection &conn, const QString &table, const QString &columns)
{
    const db::Result r = conn.query(QStringLiteral("Select %1 From %2").arg(columns, table));
    QStringList rows;
    for (qsizetype i = 0; i < r.rowCount(); ++i) {
        QStringList cells;
        for (int c = 0; c < r.columnCount(); ++c)
            cells << (r.isNull(i, c)                        ? QStringLiteral("NULL")
                      : r.column(c).type == db::Type::Money ? r.money(i, c).toString()
                      : r.column(c).type == db::Type::Real  ? r.money(i, c).toString()
                                                            : r.text(i, c).trimmed());
        rows << cells.join(u'|');
    }
    rows.sort();
    return rows;
}

} // namespace norvane::test
