#pragma once
// Reads the sources under a folder and reports every line that matches one of a few patterns
// of code that must not come back (a screen reaching a frame's object by a side channel).
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace norvane::test {

struct CodePattern {
    QString name;
    QRegularExpression regex;
};

// The ways a screen must not reach its state or its frame: a cast of a frame object (the
// posting policy) back to the screen's own class, a screen object found as a QObject child
// (widgets may be found so), a frame's data-set handler read to be wrapped by another, a
// document model's data-set event set from outside the frame (the rules have hooks for them),
// the rules of a RuledDocModel reached by a cast (screens keep them typed), and a frame's
// button disconnected to be wired anew (the frame takes an option instead).
const QList<CodePattern> &screenSideChannels();

// One offending line: "client/a/B.cpp:12: <pattern name>: <the line, trimmed>". Comment lines
// are skipped.
QStringList checkPatterns(const QString &root, const QString &folder,
                          const QList<CodePattern> &patterns);

} // namespace norvane::test
