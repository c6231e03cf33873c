#pragma once
// What the label tests share: items with digit codes and unit prices on the stock screen server,
// and reading back the print jobs the report sink (tests/support/ReportSink.h) holds.
#include "tests/support/ReportSink.h"
#include "tests/stockscreens/StockScreenFixture.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace norvane::test {

// Besides the stock samples: 1001 "Bolt" at 12.5 a piece, 1002 "O'Neil clip" at 7 a piece and
// 3 a box (its default unit 2), both buyable and sellable.
inline void seedLabelItems(StockScreenServer &server)
{
    server.seedStockSamples();
    db::Connection &c = server.db.connection();
    c.exec(QStringLiteral("INSERT INTO Items (Item_id, Name_a, Name_e, Unit_id, Default_Unit_id,"
                          " Can_buy, Can_sell) VALUES ('1001', 'مسمار', 'Bolt', 1, 0, 1, 1),"
                          " ('1002', 'مشبك', 'O''Neil clip', 1, 2, 1, 1)"));
    c.exec(QStringLiteral("INSERT INTO Items_units (Item_id, Unit_id, Qty, Cost, Price) VALUES"
                          " ('1001', 1, 1, 5, 12.5), ('1002', 1, 1, 2, 7),"
                          " ('1002', 2, 12, 20, 3)"));
}

// The texts of one page of a job.
inline QStringList jobTexts(const QJsonObject &job, int page = 0)
{
    QStringList texts;
    const QJsonArray items = job.value(QStringLiteral("pages"))
                                 .toArray()
                                 .at(page)
                                 .toObject()
                                 .value(QStringLiteral("items"))
                                 .toArray();
    for (const QJsonValue &item : items) {
        const QString text = item.toObject().value(QStringLiteral("text")).toString();
        if (!text.isEmpty())
            texts << text;
    }
    return texts;
}

inline int jobPages(const QJsonObject &job)
{
    return int(job.value(QStringLiteral("pages")).toArray().size());
}

// What zbarimg reads on the first page of a PDF (rendered by pdftoppm).
inline QString decodePdfBarcode(const QString &pdf)
{
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("page"));
    QProcess render;
    render.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("300"),
                  QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                  QStringLiteral("1"), QStringLiteral("-singlefile"), pdf, base});
    render.waitForFinished(60000);
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"),
               {QStringLiteral("--raw"), QStringLiteral("-q"), base + QStringLiteral(".png")});
    zbar.waitForFinished(60000);
    return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
}

} // namespace norvane::test
