#pragma once
// Single values and statements for the client on the session's connection: first value,
// maximum, minimum, count and sum under a criteria text, the next key of a table, statement
// scripts, deletion by criteria and the test whether a referring record exists.
//
// Table and field names arrive letter-encoded, criteria and scripts fully encoded (the next-id
// texts letter-encoded only). Database failures answer a neutral value (false, 0, "0", empty)
// and leave their text in the session's ErrorMsg.
#include "platform/rpc/Registry.h"
#include "server/foundation/container/MethodAdmin.h"

#include <QString>
#include <QVariant>

namespace norvane::services {

QString DLookup(TMethodAdmin &self, const QString &tableName, const QString &fieldName,
                const QString &criteria);
QString DMax(TMethodAdmin &self, const QString &tableName, const QString &fieldName,
             const QString &criteria);
rpc::Value DMin(TMethodAdmin &self, const QString &tableName, const QString &fieldName,
                const QString &criteria);
qint32 DCount(TMethodAdmin &self, const QString &tableName, const QString &criteria);
Currency DSum(TMethodAdmin &self, const QString &tableName, const QString &fieldName,
              const QString &criteria);
bool Exec(TMethodAdmin &self, const QString &ps);
bool Exec_1(TMethodAdmin &self, const QString &sql);
bool DeleteRecord(TMethodAdmin &self, const QString &tableName, const QString &criteria);
bool CheckTopRecord(TMethodAdmin &self, const QString &tableName, const QString &fieldName,
                    const QString &strCri);
rpc::Value GetNextID(TMethodAdmin &self, const QString &tableName, const QString &fieldName,
                     const QString &criteria);
qint32 Get_Next_ID(TMethodAdmin &self, const QString &tableName, const QString &fieldName,
                   const QString &criteria);

// Plain-text helpers of the ledger methods: the first value of "Select expr From table
// [Where (criteria)]" (0 when there is none), the row count and the maximum.
QVariant DLookup_1(TMethodAdmin &self, const QString &table, const QString &expr,
                   const QString &criteria);
qint32 CountRows(TMethodAdmin &self, const QString &table, const QString &criteria);
QVariant MaxValue(TMethodAdmin &self, const QString &table, const QString &field,
                  const QString &criteria);

// A value as the client receives it: integers, money, reals and texts keep their kind, NULL
// is null.
rpc::Value ToWire(const QVariant &value);
// The text form of a value ("12.5", "3", the text itself; "" for NULL).
QString ValueText(const QVariant &value);

void registerAdminLookups(rpc::ClassBinding<TMethodAdmin> cls);

} // namespace norvane::services
