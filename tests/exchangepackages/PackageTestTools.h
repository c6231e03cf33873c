#pragma once
// Helpers of the exchange package tests: the writer's text of a package that must be writable,
// and an archive with any entry name, as another program might write it.
#include <QByteArray>
#include <QFile>
#include <QString>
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

} // namespace norvane::test
