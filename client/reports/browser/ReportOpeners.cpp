/*
 * Keeps the openers in one program-wide table under upper-case keys, so registration and lookup
 * agree in any spelling of case.
 */
#include "client/reports/browser/ReportOpeners.h"

#include <QHash>

namespace norvane::reports {

namespace {

QHash<QString, ReportOpener> &openers()
{
    static QHash<QString, ReportOpener> table;
    return table;
}

} // namespace

void registerReportOpener(const QString &key, ReportOpener opener)
{
    if (opener)
        openers().insert(key.toUpper(), std::move(opener));
    else
        openers().remove(key.toUpper());
}

const ReportOpener *findReportOpener(const QString &key)
{
    // The pointer leads into the table, so use or copy it before the table changes.
    const auto it = openers().constFind(key.toUpper());
    return it == openers().constEnd() ? nullptr : &it.value();
}

} // namespace norvane::reports
