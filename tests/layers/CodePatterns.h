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
    // A line that binds a name (the group "alias") to what the pattern reaches, and the use of
    // such a name that the pattern forbids as well ("%1" stands for the name): a later line of
    // the same file that uses the alias so is an offence too. Empty: no aliases.
    QRegularExpression alias = {};
    QString aliasUse = {};
};

// The ways a screen must not reach its state or its frame: a cast of a frame object (the
// posting policy) back to the screen's own class, a screen object found as a QObject child
// (widgets may be found so), a frame's data-set handler read to be wrapped by another, a
// document model's data-set event set from outside the frame, directly or through a name bound
// to the data set (the rules have hooks for them),
// the rules of a RuledDocModel reached by a cast (screens keep them typed), a criteria or
// voucher screen's model reached by a cast (the typed screens keep it typed), and a frame's
// button disconnected to be wired anew (the frame takes an option instead).
const QList<CodePattern> &screenSideChannels();

// One offending line: "client/a/B.cpp:12: <pattern name>: <the line, trimmed>". Comment lines
// are skipped.
QStringList checkPatterns(const QString &root, const QString &folder,
                          const QList<CodePattern> &patterns);

} // namespace norvane::test
