#pragma once
// Finding a record again: after the data set is read anew from the server, the current record
// becomes the first whose key fields equal the values (exact, case counts). Every failure (a
// data set with unapplied changes cannot be read again, no such record) leaves the current
// record where it was.
#include <QString>
#include <QVariant>

namespace norvane::data {
class DataSet;
}

namespace norvane::dialogs {

// Refreshes the data set, then moves to the key value.
void LocateKey(data::DataSet &dataSet, const QString &keyFields, const QVariant &keyValue);
// The same for two key fields separated by ';'.
void LocateKeyPair(data::DataSet &dataSet, const QString &keyFields, const QVariant &value1,
                   const QVariant &value2);
// Opens the data set on the provider with the SQL text, then moves without a refresh.
void OpenAndLocate(data::DataSet &dataSet, const QString &keyFields, const QVariant &keyValue,
                   const QString &providerName, const QString &sql);
void OpenAndLocatePair(data::DataSet &dataSet, const QString &keyFields, const QVariant &value1,
                       const QVariant &value2, const QString &providerName, const QString &sql);

} // namespace norvane::dialogs
