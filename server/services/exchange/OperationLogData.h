#pragma once
// What the store operation log window shows, read from Operation_Log: per store the newest
// successful and the newest failed call of each operation, and every row of the store with its
// operation name and status. Nothing here writes.
#include "platform/db/Connection.h"

#include <QList>
#include <QString>

namespace norvane::exchange {

struct OperationLogStore {
    qint16 Store_id = 0;
    QString Store_name;  // Arabic
    QString Store_nameE; // English
};

// One row of the summary: the newest call of an operation with that outcome.
struct OperationSummaryRow {
    qint16 Operation_Id = 0;
    bool Success = false;
    qint32 Operation_date = 0;
    qint32 Operation_Time = 0;
};

// Every store, in the order of "Select * from Stores". Throws db::Error.
QList<OperationLogStore> ReadOperationLogStores(db::Connection &conn);

// The union of sixteen one-row selections (codes 1 to 8, success then failure), its one
// parameter (the store) repeated sixteen times.
QString OperationSummarySql();
// The summary rows of a store (at most sixteen). Throws db::Error.
QList<OperationSummaryRow> ReadOperationSummary(db::Connection &conn, qint16 store);

// The details of a store: every Operation_Log row of it.
QString StoreOperationsSql();

// The text of the calculated field Operation: the operation's name in the language asked for,
// empty for an unknown code.
QString OperationName(int code, bool arabic);
// The text of the calculated field Status: "Success" or "Fail" in both languages.
QString OperationStatusText(bool success);
// A summary label's text: the date in the short date format, a space, the time in the long
// time format.
QString OperationMoment(qint32 date, qint32 time);

} // namespace norvane::exchange
