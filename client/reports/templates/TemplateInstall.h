#pragma once
// The report templates the program ships, compiled in: list reports made at build time from
// their manifests, and hand-laid documents. At start-up every one missing from the home's
// "Reports" folder (subfolders included) is written there; a file that exists is never
// touched, so a template a user redesigned stays as it is.
//
//   installTemplates(n47::ProgPath() + "Reports/");       // start-up
//   const QByteArray xml = shippedTemplate("406-1_1.fr3");  // the compiled-in copy
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace norvane::reports {

// The shipped files by their path under "Reports" ("406-1.fr3", "Labels/x.fr3"), sorted.
QStringList shippedTemplates();
// The compiled-in copy of a shipped file (its path as above, any case); empty when none.
QByteArray shippedTemplate(const QString &path);
// Writes each shipped file the folder lacks; answers the paths written. A file that cannot be
// written is left out of the answer and does not stop the others.
QStringList installTemplates(const QString &reportsFolder);

} // namespace norvane::reports
