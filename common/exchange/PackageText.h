#pragma once
// The XML of a package as a reader takes it: a text held in memory, or the one entry of a
// package file, unpacked piece by piece as it is read so that it is never whole in memory.
//
//   ParseStockPackage(PackageText::ofPackageFile(zip), package, error);
//   ParseStockPackage(xml, package, error); // a text converts by itself
#include <QByteArrayView>
#include <QString>

#include <functional>

namespace norvane::exchange {

class PackageText
{
public:
    // A text held in memory (converts by itself, so every reader still takes a QString).
    PackageText(const QString &text) : m_text(text) {}
    // The first entry of a package file, held to a package entry's cap.
    static PackageText ofPackageFile(const QString &zipFile);

    // An empty text; a package file is read to know what it holds.
    bool isEmpty() const { return m_file.isEmpty() && m_text.isEmpty(); }
    // The text held in memory; empty for a package file.
    const QString &text() const { return m_text; }

    // Hands the document to `piece` as UTF-8 in pieces of at most 64 KB, stopping when `piece`
    // answers false. False when it did, or with `error` when the package file cannot be read.
    bool read(const std::function<bool(QByteArrayView)> &piece, QString &error) const;

private:
    PackageText() = default;

    QString m_text;
    QString m_file;
};

} // namespace norvane::exchange
