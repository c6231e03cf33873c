#pragma once
// The package exporters' reader in the client: each selection opened through the data path
// under its provider name, its values written into the text as SQL literals (the exporters give
// only numbers), and the rows handed over as a result.
#include "common/exchange/PackageExport.h"

namespace norvane::exchange {

class DataPathReader : public ExportReader
{
public:
    // Throws db::Error with the server's message when the selection cannot be opened.
    db::Result select(const QString &provider, const QString &sql,
                      const QVariantList &values) override;
    // Runs the statement through the server; throws db::Error with its message on failure.
    void execute(const QString &sql) override;
};

// The text with each '?' replaced by the literal of the next value.
QString WithLiterals(const QString &sql, const QVariantList &values);

} // namespace norvane::exchange
