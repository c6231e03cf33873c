/*
 * Feeds a document to its consumer in UTF-8 pieces, whether it comes from a package file or from a
 * text in memory.
 */
#include "common/exchange/PackageText.h"

#include "platform/zip/XmlPackage.h"

namespace norvane::exchange {

PackageText PackageText::ofPackageFile(const QString &zipFile)
{
    PackageText text;
    text.m_file = zipFile;
    return text;
}

bool PackageText::read(const std::function<bool(QByteArrayView)> &piece, QString &error) const
{
    if (!m_file.isEmpty()) {
        QString zipError;
        if (archive::ReadXmlPackagePieces(
                m_file, archive::MaxPackageEntrySize,
                [&](const char *data, qint64 size) { return piece(QByteArrayView(data, size)); },
                &zipError))
            return true;
        // When `piece` stops the reading there may be no zip error, and then whatever the caller
        // already holds in `error` stays.
        if (!zipError.isEmpty())
            error = zipError;
        return false;
    }
    // A slice never ends between the two halves of a surrogate pair.
    constexpr qsizetype sliceChars = 16 * 1024;
    // A UTF-16 unit takes at most 3 bytes in UTF-8, so 16,384 units give at most 49,152 bytes,
    // within the 64 KB promised.
    for (qsizetype at = 0; at < m_text.size();) {
        qsizetype n = std::min(sliceChars, m_text.size() - at);
        if (at + n < m_text.size() && m_text.at(at + n - 1).isHighSurrogate())
            ++n;
        if (!piece(QStringView(m_text).mid(at, n).toUtf8()))
            return false;
        at += n;
    }
    return true;
}

} // namespace norvane::exchange
