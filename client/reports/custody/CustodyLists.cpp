#include "client/reports/custody/CustodyLists.h"

#include "client/reports/custody/CustodyReport.h"
#include "client/foundation/access/CommandOpeners.h"
#include "common/shared/DateFormats.h"

namespace norvane::custody {

namespace {

// A list of one query into "db1"; shipped: whether a missing file falls back to the shipped
// copy.
void printList(int number, bool shipped = true)
{
    const QString id = QString::number(number);
    CustodyReport r(QStringLiteral("C_Rep_") + id);
    if (!r.allowed())
        return;
    r.open(QStringLiteral("db1"), r.texts().msg1(1));
    if (shipped)
        r.printList(QStringLiteral("C_") + id);
    else
        r.printCard(QStringLiteral("C_") + id);
}

} // namespace

void PrintRepC_408()
{
    printList(408);
}

void PrintRepC_409()
{
    printList(409);
}

void PrintRepC_410()
{
    printList(410);
}

void PrintRepC_411()
{
    printList(411);
}

void PrintRepC_412()
{
    printList(412, false);
}

void PrintRepC_413()
{
    printList(413);
}

void PrintRepC_418()
{
    CustodyReport r(QStringLiteral("C_Rep_418"));
    if (!r.allowed())
        return;
    // One grouped statement for every asset. An asset without removals or installments gets
    // a zero of its own amounts' type ("A.Qty * 0"), as the column's type follows its first row.
    r.open(QStringLiteral("db"), r.texts().sql(QStringLiteral("Table"),
                                               {{QStringLiteral("today"), shared::TodayInt()}}));
    r.printList(QStringLiteral("C_418"));
}

void installCustodyLists()
{
    const std::pair<const char *, void (*)()> commands[] = {
        {"PrintRepC_408", PrintRepC_408}, {"PrintRepC_409", PrintRepC_409},
        {"PrintRepC_410", PrintRepC_410}, {"PrintRepC_411", PrintRepC_411},
        {"PrintRepC_412", PrintRepC_412}, {"PrintRepC_413", PrintRepC_413},
        {"PrintRepC_418", PrintRepC_418},
    };
    for (const auto &[command, print] : commands)
        access::InstallOpener(QLatin1String(command), print);
}

} // namespace norvane::custody
