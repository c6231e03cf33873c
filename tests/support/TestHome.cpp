/*
 * Makes each test's home a uniquely named temporary folder, deleted with its TestHome unless
 * NORVANE_KEEP_TEST_HOME is set and non-empty.
 */
#include "TestHome.h"

#include <QFile>

namespace norvane::test {

TestHome::TestHome() : m_dir(QDir::tempPath() + QStringLiteral("/norvane-test-XXXXXX"))
{
    m_dir.setAutoRemove(qEnvironmentVariableIsEmpty("NORVANE_KEEP_TEST_HOME"));
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

} // namespace norvane::test
