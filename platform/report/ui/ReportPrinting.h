#pragma once
// Printing prepared pages through QPrinter, on a printer chosen by its name. Each page prints on
// paper of its own size (80 mm receipts, labels), without margins.
#include <QString>
#include <QStringList>
#include <functional>

class QPrinter;

namespace norvane::report {

class PreparedReport;

// The printer to use: the named one when installed; empty or unknown names take the default
// (an unknown one with a warning); empty when there is no printer at all.
QString choosePrinter(const QString &wanted, const QStringList &installed,
                      const QString &defaultName, QString *warning = nullptr);

// Prints pages from..to (1-based, 0 for all) on an open-ready printer, in its copy count when
// the printer cannot make copies itself. False with the reason.
bool printPrepared(const PreparedReport &report, QPrinter &printer, QString *error = nullptr,
                   int fromPage = 0, int toPage = 0,
                   const std::function<void(int done)> &progress = {});

// One job on the printer of that name (see choosePrinter) among the installed ones.
bool printToPrinter(const PreparedReport &report, const QString &printerName,
                    QString *error = nullptr, const QString &jobName = QString());

} // namespace norvane::report
