#pragma once
// Small SQL text pieces the posting engines share.
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace norvane::services::engines {

// "A = ? AND B = ?" over the columns, optionally qualified ("p.A = ? AND p.B = ?").
QString keyCondition(const QStringList &columns, const QString &alias = {});
// "A, B" or "p.A, p.B".
QString columnList(const QStringList &columns, const QString &alias = {});
// "?, ?" for n values.
QString placeholders(qsizetype n);
// A key as its exact values, to tell keys apart within one transaction.
QString exactKey(const QVariantList &key);
// The text a transaction-scoped lock is taken on: the table and the key values.
QString lockName(const QString &table, const QVariantList &key);

} // namespace norvane::services::engines
