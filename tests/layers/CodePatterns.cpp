#include "tests/layers/CodePatterns.h"

#include "tests/layers/IncludeCheck.h"

#include <QDir>
#include <QFile>

namespace norvane::test {

const QList<CodePattern> &screenSideChannels()
{
    static const QList<CodePattern> patterns = {
        {QStringLiteral("cast of a frame object"),
         QRegularExpression(QStringLiteral(R"(static_cast<[^>]*(Rules|Posting|Policy)\s*[&*]\s*>)"
                                           R"(|\brulesOf\s*\()"))},
        {QStringLiteral("screen state found as a child"),
         QRegularExpression(
             QStringLiteral(R"(findChild\s*<\s*(?!Q\w+\s*\*|n47::|n52::)[\w:]+\s*\*\s*>)"))},
        {QStringLiteral("frame's data-set handler wrapped"),
         QRegularExpression(QStringLiteral(
             R"(=\s*[\w.>\-]+(\.|->)(before|after)(Edit|Post|Insert|Delete|Cancel|Scroll|Open|)"
             R"(Close|Refresh)\s*;)"))},
    };
    return patterns;
}

QStringList checkPatterns(const QString &root, const QString &folder,
                          const QList<CodePattern> &patterns)
{
    const QDir dir(root);
    QStringList offences;
    for (const QString &path : sourceFiles(root, {folder})) {
        QFile file(dir.filePath(path));
        if (!file.open(QIODevice::ReadOnly)) {
            offences << path + QStringLiteral(": unreadable");
            continue;
        }
        int line = 0;
        while (!file.atEnd()) {
            ++line;
            const QString text = QString::fromUtf8(file.readLine()).trimmed();
            if (text.startsWith(QLatin1String("//")))
                continue;
            for (const CodePattern &pattern : patterns) {
                if (pattern.regex.match(text).hasMatch())
                    offences << QStringLiteral("%1:%2: %3: %4")
                                    .arg(path)
                                    .arg(line)
                                    .arg(pattern.name, text);
            }
        }
    }
    return offences;
}

} // namespace norvane::test
