#pragma once
// The openers of the reports by their browser key ("PrintRep406"), installed by each report's
// registration. An opener gets the tab sheet to fill (null for a report that prints at once)
// and may leave it empty (a refused right, a report that printed). Keys compare without regard
// to case.
//
//   registerReportOpener("PrintRep406", [](QWidget *tab) { ... fills tab ... });
//   if (const ReportOpener *open = findReportOpener("printrep406")) (*open)(tab);
#include <QString>

#include <functional>

class QWidget;

namespace norvane::reports {

using ReportOpener = std::function<void(QWidget *tab)>;

// Installs (or, with an empty function, removes) the opener of a key.
void registerReportOpener(const QString &key, ReportOpener opener);
// The opener of a key; null when none is installed.
const ReportOpener *findReportOpener(const QString &key);

} // namespace norvane::reports
