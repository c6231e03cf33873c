#pragma once
// The selections of the package exporters, shared by both programs: each kind's rows read
// through an ExportReader and written as that kind's document. The server's reader runs them on
// its session's connection with the values bound; the client's sends them through its data path
// under the provider named with each selection. Every selection is ordered, so that a package
// reads the same on both engines, and the change logs come in ascending position: the receiver
// replays them in document order and keeps the last position.
//
//   QString error;
//   const QString xml = ExportStores(reader, error);   // empty: no row, or error says why
//
// A selection that fails gives the empty text with error set, never part of a document.
#include "platform/db/Connection.h"

#include <QString>
#include <QVariantList>

namespace norvane::exchange {

class ExportReader
{
public:
    virtual ~ExportReader() = default;
    // The rows of one selection, a '?' for each value in order. Throws std::exception.
    virtual db::Result select(const QString &provider, const QString &sql,
                              const QVariantList &values) = 0;
    // A statement that changes rows (the item master's costs and prices set from null to 0).
    // Throws std::exception.
    virtual void execute(const QString &sql) = 0;
};

// The unposted vouchers of one type from a store, each with its lines.
struct VoucherSelection {
    qint16 Trans_type = 4;
    qint16 Store_ID = 0;
    qint16 ToStore_Id = 0; // a condition for transfers (type 4) only
    qint32 Trans_Id = 0;   // 0: every voucher of the selection
    bool writeType = true; // the "Trans_type" attribute
    QString headersProvider;
    QString linesProvider;
};

QString ExportVouchers(ExportReader &reader, const VoucherSelection &selection, QString &error);

// The eight tables of the item master, after null costs and prices are set to 0. Empty without
// units; any table that cannot be read fails the whole package.
QString ExportItemsMaster(ExportReader &reader, QString &error);

QString ExportStores(ExportReader &reader, QString &error);

// The item change-log rows after position P_ID.
QString ExportItemLog(ExportReader &reader, qint32 P_ID, QString &error);

// The stock rows of a store.
QString ExportStockSnapshot(ExportReader &reader, const QString &provider, qint16 Store_ID,
                            QString &error);

// The stock change-log rows of a store after P_ID; P_ID becomes the last row's position (it
// stays as it was without rows or on failure).
QString ExportStockLog(ExportReader &reader, const QString &provider, qint16 Store_ID,
                       qint32 &P_ID, QString &error);

// The request's identity as the package names it; its lines are read from Purchase_b.
struct LackingSelection {
    qint16 Store_ID = 0;
    qint16 Trans_type = 0;
    qint32 Trans_Id = 0;
    qint32 Transdate = 0;
    QString UserName;
    QString provider;
};

QString ExportLacking(ExportReader &reader, const LackingSelection &selection, QString &error);

// The largest position of the item change log, 0 when it is empty.
qint32 LastItemLogPosition(ExportReader &reader, const QString &provider);

} // namespace norvane::exchange
