#pragma once
// Runs one function of the running test program again in a child process whose libcrypto offers
// no SHA-256 (only the null provider loaded). libcrypto reads its configuration once per
// process, hence the child. The child function runs only where NV_EINVOICE_NO_SHA256 is set.
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QString>

namespace einvoicetest {

// Empty when the child passed; else its output.
inline QString failureWithoutSha256(const QString &folder, const QString &testClass,
                                    const QString &function)
{
    const QString config = folder + QStringLiteral("/null-provider.cnf");
    QFile f(config);
    if (!f.open(QIODevice::WriteOnly))
        return QStringLiteral("cannot write ") + config;
    f.write("openssl_conf = openssl_init\n[openssl_init]\nproviders = providers\n"
            "[providers]\nnull = null_provider\n[null_provider]\nactivate = 1\n");
    f.close();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("OPENSSL_CONF"), config);
    env.insert(QStringLiteral("NV_EINVOICE_NO_SHA256"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {function});
    if (!child.waitForFinished(60000))
        return QStringLiteral("the child did not finish");
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    const QString passed = QStringLiteral("PASS   : %1::%2()").arg(testClass, function);
    return child.exitCode() == 0 && out.contains(passed) ? QString() : out;
}

// Whether this process is such a child.
inline bool isChildWithoutSha256()
{
    return !qEnvironmentVariableIsEmpty("NV_EINVOICE_NO_SHA256");
}

} // namespace einvoicetest
