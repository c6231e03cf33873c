/*
 * Puts a data set back on a wanted record after reading its rows anew. The Locate functions
 * refresh an open data set first, while the OpenAndLocate functions run a query and skip the
 * refresh because the rows are already new. Both ways end in moveTo, and none of them tells the
 * caller whether the record was found.
 */
#include "RecordLocate.h"

#include "client/foundation/dataaccess/DataAccess.h"
#include "platform/data/DataSet.h"

namespace norvane::dialogs {

namespace {

// The values must match the ';' separated fields in number and order. The result of locate is not
// passed on.
void moveTo(data::DataSet &dataSet, const QString &keyFields, const QVariantList &values)
{
    try {
        dataSet.locate(keyFields, values);
    } catch (const std::exception &) {
        // A field that is not there: the record stays.
    }
}

void refreshAndMove(data::DataSet &dataSet, const QString &keyFields, const QVariantList &values)
{
    try {
        dataSet.refresh();
    } catch (const std::exception &) {
        // The search is skipped as well, so a failed refresh does not move the current record.
        return; // unapplied changes or a closed data set: stay where it is
    }
    moveTo(dataSet, keyFields, values);
}

} // namespace

void LocateKey(data::DataSet &dataSet, const QString &keyFields, const QVariant &keyValue)
{
    refreshAndMove(dataSet, keyFields, {keyValue});
}

void LocateKeyPair(data::DataSet &dataSet, const QString &keyFields, const QVariant &value1,
                   const QVariant &value2)
{
    refreshAndMove(dataSet, keyFields, {value1, value2});
}

void OpenAndLocate(data::DataSet &dataSet, const QString &keyFields, const QVariant &keyValue,
                   const QString &providerName, const QString &sql)
{
    // When the query cannot be opened no search is tried.
    if (dataaccess::OpenQuery(dataSet, providerName, sql))
        moveTo(dataSet, keyFields, {keyValue});
}

void OpenAndLocatePair(data::DataSet &dataSet, const QString &keyFields, const QVariant &value1,
                       const QVariant &value2, const QString &providerName, const QString &sql)
{
    if (dataaccess::OpenQuery(dataSet, providerName, sql))
        moveTo(dataSet, keyFields, {value1, value2});
}

} // namespace norvane::dialogs
