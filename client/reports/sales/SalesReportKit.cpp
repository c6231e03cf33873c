/*
 * Fills and searches the lookup lists of the sales reports, and turns typed dates into the numbers
 * their conditions compare. A list keeps its names in items and its keys in values at the same
 * positions, so one index serves both and the two must grow together.
 */
#include "client/reports/sales/SalesReportKit.h"

#include "client/foundation/dataaccess/DataAccess.h"
#include "common/shared/DateFormats.h"
#include "library/components/core/BiDi.h"
#include "library/components/widgets/N47Boxes.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

#include <QDate>

namespace norvane::reports {

using frames::criteria::DropList;

void fillLookupList(DropList &list, const QString &provider, const QString &sql,
                    const QString &keyField, const QString &nameField)
{
    // Read before the clearing below, since value() depends on the entries about to go.
    const QString chosen = list.value();
    list.items.clear();
    list.values.clear();
    list.index = -1;
    data::DataSet rows;
    // A query that does not open leaves the list empty and without a choice.
    if (!dataaccess::OpenQuery(rows, provider, sql))
        return;
    const data::Field *key = rows.fieldByName(keyField);
    const data::Field *name = rows.fieldByName(nameField);
    for (rows.first(); !rows.eof(); rows.next()) {
        list.items.append({name->asString(), name->asString()});
        list.values.append(key->asString());
    }
    // A key no longer listed gives -1, which is again no choice.
    if (!chosen.isEmpty())
        list.index = int(list.values.indexOf(chosen));
}

bool chooseLookup(DropList &list, qint64 key)
{
    list.index = int(list.values.indexOf(QString::number(key)));
    return list.index >= 0;
}

int dateFromText(const QString &text)
{
    // The date is a number of the form yyyymmdd: 20240230 splits into 2024, 2 and 30, which QDate
    // rejects, so the error is raised.
    const int date = shared::ParseDateText(text.trimmed());
    if (date <= 0 || !QDate(date / 10000, date / 100 % 100, date % 100).isValid())
        n47::RaiseError(u'\'' + text.trimmed()
                        + n47::BiStr(QStringLiteral("' ليس تاريخاً صحيحاً"),
                                     QStringLiteral("' is not a valid date")));
    return date;
}

QString periodCondition(const QString &field, int from, int to)
{
    if (from == to)
        return field + QStringLiteral(" = ") + QString::number(from);
    return field + QStringLiteral(" Between ") + QString::number(from) + QStringLiteral(" And ")
           + QString::number(to);
}

} // namespace norvane::reports
