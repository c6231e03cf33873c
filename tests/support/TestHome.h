#pragma once
// A fresh program home for one test: a temporary folder that is removed afterwards.
#include <QString>
#include <QTemporaryDir>

namespace norvane::test {

class TestHome
{
public:
    TestHome();
    // The folder, with no trailing slash.
    QString path() const { return m_dir.path(); }
    // A path inside the home.
    QString file(const QString &relative) const { return m_dir.filePath(relative); }

private:
    QTemporaryDir m_dir;
};

// Reads a whole file as bytes; empty when it cannot be read.
QByteArray readFile(const QString &path);

} // namespace norvane::test
