#pragma once
// Which tables of the schema the guards at commit cover: every ledger has its movements (its
// postings held to the documents and vouchers that move it), every table with a Posted or
// Deleted flag has its kept-row rule; the tables left out are named here with the reason.
//
//   QStringList gaps = schema::unguardedLedgers(tables);   // empty: every ledger is covered
#include <QHash>
#include <QList>
#include <QStringList>

namespace norvane::schema {

// A table the guards leave out, and why.
struct GuardExemption {
    const char *table;
    const char *reason;
};

const QList<GuardExemption> &ledgerExemptions();
const QList<GuardExemption> &flagExemptions();

// Of `tables` (each table's name -> its columns' names): the ledgers (a name ending in
// "_ledger") with neither movements nor an exemption, and the tables with a Posted or Deleted
// column with neither a kept-row rule nor an exemption, sorted.
QStringList unguardedLedgers(const QHash<QString, QStringList> &tables);
QStringList unguardedFlaggedTables(const QHash<QString, QStringList> &tables);

} // namespace norvane::schema
