/*
 * Holds a table of regular expressions for forbidden code and runs such a table over source files,
 * line by line. The scan takes the table as a parameter and knows nothing of what the patterns
 * mean. sourceFiles lists the files sorted, and the offences keep that order, then go by line,
 * then by the pattern's place in the table. Names bound to a forbidden object are gathered while a
 * file is read and dropped at its end.
 */
#include "tests/layers/CodePatterns.h"

#include "tests/layers/IncludeCheck.h"

#include <QDir>
#include <QFile>

namespace norvane::test {

const QList<CodePattern> &screenSideChannels()
{
    // Each expression sees one trimmed line at a time. The event entry works in two steps:
    // "data::DataSet &h = doc.db1;" gives the alias h, aliasUse becomes an expression for h, and a
    // later "h.afterPost = f;" matches it. The (?!=) after an equals sign keeps a comparison with
    // == from matching.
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
        // The document frame owns its data sets' events; rules act through its hooks.
        {QStringLiteral("frame's data-set event set from outside"),
         QRegularExpression(QStringLiteral(
             R"(\b(m_doc|doc|model)(\(\))?(\.|->)db\d+(\.|->)(on|before|after)[A-Z]\w*\s*=(?!=))")),
         // "data::DataSet &h = doc.db1;", "auto *l = &model().db2;"
         QRegularExpression(QStringLiteral(
             R"([&*]\s*(?<alias>\w+)\s*=\s*&?\s*\b(m_doc|doc|model)(\(\))?(\.|->)db\d+\s*[;,)\]])")),
         QStringLiteral(R"(\b%1(\.|->)(on|before|after)[A-Z]\w*\s*=(?!=))")},
        {QStringLiteral("rules reached by a cast of the model"),
         QRegularExpression(QStringLiteral(
             R"(\b(static|dynamic|reinterpret)_cast\s*<\s*(const\s+)?[\w:]*RuledDocModel\b)"))},
        // The criteria and voucher frames keep a screen's model typed (TypedCriteriaScreen,
        // TypedVoucherScreen).
        {QStringLiteral("frame's model reached by a cast"),
         QRegularExpression(QStringLiteral(
             R"(\b(static|dynamic)_cast\s*<\s*(const\s+)?[\w:]*Model\s*[&*]\s*>\s*\(\s*\*?\s*)"
             R"(([\w.>\-]*(\.|->))?(model|voucher)\s*\(\s*\))"))},
        {QStringLiteral("frame button disconnected"),
         QRegularExpression(QStringLiteral(
             R"(\b\w*(button|Button|btn|Btn)\w*\s*(->|\.)\s*disconnect\s*\(|(->|\.)\s*)"
             R"(disconnect\s*\(\s*\)|\bdisconnect\s*\(\s*\w*(button|Button|btn|Btn)\w*\s*,)"))},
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
            // A file that can't be opened is itself an offence, so an empty result means that
            // every listed file was read.
            offences << path + QStringLiteral(": unreadable");
            continue;
        }
        // Per pattern, the uses of the names bound so far in this file.
        QList<QList<QRegularExpression>> aliasUses(patterns.size());
        int line = 0;
        while (!file.atEnd()) {
            // Counted before comment lines are skipped, so the reported number is the line's place
            // in the file, from 1.
            ++line;
            const QString text = QString::fromUtf8(file.readLine()).trimmed();
            if (text.startsWith(QLatin1String("//")))
                continue;
            for (qsizetype i = 0; i < patterns.size(); ++i) {
                const CodePattern &pattern = patterns.at(i);
                bool offends = pattern.regex.match(text).hasMatch();
                for (const QRegularExpression &use : aliasUses.at(i))
                    offends = offends || use.match(text).hasMatch();
                // One offence per pattern and line, even when the expression and an alias both
                // match.
                if (offends)
                    offences << QStringLiteral("%1:%2: %3: %4")
                                    .arg(path)
                                    .arg(line)
                                    .arg(pattern.name, text);
                // A default-built alias expression is empty and would match every line, so entries
                // without aliases must stop here.
                if (pattern.aliasUse.isEmpty())
                    continue;
                // Bound after the test above, so a name counts from the next line to the end of
                // the file.
                const QRegularExpressionMatch bound = pattern.alias.match(text);
                if (bound.hasMatch())
                    aliasUses[i] << QRegularExpression(pattern.aliasUse.arg(
                        QRegularExpression::escape(bound.captured(QStringLiteral("alias")))));
            }
        }
    }
    return offences;
}

} // namespace norvane::test
