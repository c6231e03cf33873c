// Voucher packages on a real server, on both engines: an issue voucher exported as a package
// becomes receiving vouchers elsewhere (also across engines), bad packages are refused with
// nothing written, an import is whole or nothing, Change ID renumbers a receiving voucher, and
// the buttons in both languages.
#include "client/exchange/ExportVoucher.h"
#include "client/exchange/ImportVoucher.h"
#include "client/frames/document/DocModel.h"
#include "client/stock/vouchers/StockIn.h"
#include "client/stock/vouchers/StockOut.h"
#include "client/stock/vouchers/VoucherExchange.h"
#include "common/exchange/VoucherPackage.h"
#include "library/components/widgets/Tk47Buttons.h"
#include "library/generations/data/grid/SkinnedDbButtons.h"
#include "platform/zip/XmlPackage.h"
#include "platform/zip/ZipArchive.h"
#include "tests/support/PromptRecorder.h"
#include "tests/support/SharedServers.h"
#include "tests/support/TestMain.h"
#include "tests/voucherexchange/ExchangeSeed.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <zip.h>

namespace voucherexchange_test {

using namespace norvane;
using namespace norvane::exchange;
using namespace norvane::stock;
using namespace norvane::test;

namespace {

// Issues 40 and 41 of store 3 (40: 2 boxes of 12 of AB-12X at cost 12.5, 3 pieces of AB'1;
// 41: 5 pieces of AB-12X), a posted issue 42, and receiving voucher 17 of store 1.
void seedIssues(StockScreenServer &server)
{
    addHeader(server, 2, 3, 40, QStringLiteral("A & B <c>"));
    addLine(server, 2, 3, 40, 1, QStringLiteral("AB-12X"), 2, 12, QStringLiteral("2"),
            QStringLiteral("12.5"), QStringLiteral("20"));
    addLine(server, 2, 3, 40, 2, QuoteItem, 1, 1, QStringLiteral("3"));
    addHeader(server, 2, 3, 41);
    addLine(server, 2, 3, 41, 1, QStringLiteral("AB-12X"), 1, 1, QStringLiteral("5"));
    addHeader(server, 2, 3, 42, QString(), true);
    addLine(server, 2, 3, 42, 1, QStringLiteral("AB-12X"), 1, 1, QStringLiteral("1"));
    addHeader(server, 1, 1, 17);
}

const char *ImportedLines = "SELECT Trans_id, Store_id, Row_id, Item_id, Batch_id, Exp_date, Qty,"
                            " Unit_id, Unit_qty, Cost, Price, Qty_in, Qty_out, Trans_date FROM"
                            " Trans_b WHERE Trans_type = 1 ORDER BY Trans_id, Row_id";

// Imports a package file on the server of the session; answers IdList, empty on failure.
QString importFile(const QString &file, bool &ok, QString *error = nullptr)
{
    TImportVoucher imp;
    const QString xml = imp.CompressedFileToConvertXmlStr(file);
    QString ids;
    ok = !xml.isEmpty() && imp.Trans_Import_Rec(1, xml, ids, true);
    if (error)
        *error = imp.ErrorMsg;
    return ids;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeRawZip(const QString &path, const QByteArray &name, const QByteArray &data)
{
    int error = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    QVERIFY(z);
    zip_source_t *s = zip_source_buffer(z, data.constData(), zip_uint64_t(data.size()), 0);
    QVERIFY(zip_file_add(z, name.constData(), s, ZIP_FL_ENC_UTF_8) >= 0);
    QCOMPARE(zip_close(z), 0);
}

QString packageLine(const QString &item, const QString &qty, const QString &unit = "1",
                    const QString &row = "1")
{
    return QStringLiteral(R"(<R Row_id="%4" Item_id="%1" Batch_ID="0" Exp_Date="0" Qty="%2")"
                          R"( Unit_id="%3" Unit_qty="1" Cost="0" Price="0"/>)")
        .arg(item.toHtmlEscaped(), qty, unit, row);
}

QString package(const QStringList &vouchers)
{
    return QStringLiteral("<ItemTransfer>") + vouchers.join(QString())
           + QStringLiteral("</ItemTransfer>");
}

QString voucher(const QString &lines, int id = 40)
{
    return QStringLiteral(R"(<Transfer FromStock="3" ToStock="0" Trans_type="2")"
                          R"( trans_date="20240115" Remarks="" Trans_Id="%1">)")
               .arg(id)
           + lines + QStringLiteral("</Transfer>");
}

} // namespace

class tst_voucherexchange : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { addEngineRows(); }
    void cleanupTestCase() { m_servers.clear(); }

    // Issues 40 and 41 of store 3 travel as one package and become receiving vouchers 18 and
    // 19 with their stock; the same package imported on the other engine gives the same lines.
    void roundTrip()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("issues.Zip"));
        QString lines;
        {
            NV_SHARED_SERVER(server, m_servers);
            auto session = server.adminSession();
            seedExchange(server);
            seedIssues(server);

            TExpVoucher exp;
            const QString xml = exp.Trans_Export_Rec_gen(2, 3, 0, 0);
            QVERIFY2(exp.ErrorMsg.isEmpty(), qPrintable(exp.ErrorMsg));
            VoucherPackage p;
            QString error;
            QVERIFY2(ParseVoucherPackage(xml, p, error), qPrintable(error));
            QCOMPARE(p.vouchers.size(), 2); // the posted 42 stays behind
            QCOMPARE(p.vouchers[0].Trans_Id, 40);
            QCOMPARE(p.vouchers[0].Remarks, QStringLiteral("A & B <c>"));
            QVERIFY(xml.contains(QStringLiteral("Cost=\"12.5\"")));
            QVERIFY(exp.ConvertXmlStrToCompressedFile(file, xml));

            bool ok = false;
            QCOMPARE(importFile(file, ok, &error), QStringLiteral("40, 41"));
            QVERIFY2(ok, qPrintable(error));
            QCOMPARE(rowsText(server, "SELECT Trans_id, Store_id, TStore_id, Trans_date, User_id,"
                                      " Posted, Deleted FROM Trans_a WHERE Trans_type = 1 AND"
                                      " Trans_id > 17 ORDER BY Trans_id"),
                     QStringLiteral("18 3  20240115 1 0 0 \n19 3  20240115 1 0 0 \n"));
            // 2 boxes of 12 are 24 pieces in the line, the stock and the month.
            QCOMPARE(rowsText(server, "SELECT Qty_in FROM Trans_b WHERE Trans_type = 1 AND"
                                      " Trans_id = 18 AND Row_id = 1"),
                     QStringLiteral("24 \n"));
            QCOMPARE(server.stockRow(3, QStringLiteral("AB-12X")), units({29, 0}));
            QCOMPARE(server.stockRow(3, QuoteItem), units({3, 0}));
            QCOMPARE(server.ledgerRow(3, QStringLiteral("AB-12X"), 2024, 1), units({29, 0}));
            lines = rowsText(server, QString::fromLatin1(ImportedLines));
        }
        // The other engine, when this machine has it.
        const db::Engine other =
            currentEngine() == db::Engine::SQLite ? db::Engine::PostgreSQL : db::Engine::SQLite;
        TestDatabase otherDb(other);
        if (otherDb.shouldSkip())
            QSKIP("The other engine is not configured here.");
        QVERIFY2(otherDb.isOpen(), qPrintable(otherDb.problem()));
        StockScreenServer server(otherDb);
        QVERIFY(server.started);
        auto session = server.adminSession();
        seedExchange(server);
        addHeader(server, 1, 1, 17);
        bool ok = false;
        QString error;
        QCOMPARE(importFile(file, ok, &error), QStringLiteral("40, 41"));
        QVERIFY2(ok, qPrintable(error));
        QCOMPARE(rowsText(server, QString::fromLatin1(ImportedLines)), lines);
    }

    // A package that is not sound shows its error and writes nothing: no document, line, stock
    // or ledger row changes, also when the fault is found in its second voucher.
    void badPackages_data()
    {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QString>("xml");
        const QByteArray name("norvane-client.Xml");
        const QString good = voucher(packageLine(QStringLiteral("AB-12X"), "2"));
        QTest::newRow("statement in a quantity")
            << name << package({voucher(packageLine(QStringLiteral("AB-12X"), "1;DELETE"))});
        QTest::newRow("path in the entry name") << QByteArray("../x.Xml") << package({good});
        QTest::newRow("doctype") << name
                                 << QStringLiteral("<!DOCTYPE ItemTransfer>") + package({good});
        QTest::newRow("unknown item")
            << name << package({good, voucher(packageLine(QStringLiteral("NOPE"), "1"), 41)});
        QTest::newRow("sql in an item code")
            << name
            << package({voucher(packageLine(QStringLiteral("x'); DELETE FROM Items; --"), "1"))});
        QTest::newRow("unknown unit")
            << name << package({voucher(packageLine(QStringLiteral("AB-12X"), "1", "9"))});
        QTest::newRow("unknown store")
            << name
            << package({QString(good).replace(QStringLiteral("FromStock=\"3\""),
                                              QStringLiteral("FromStock=\"9\""))});
        // Written after the first voucher went in: the whole package is rolled back.
        QTest::newRow("second voucher refused by the database")
            << name
            << package({good, voucher(packageLine(QStringLiteral("AB-12X"), "1", "1", "1")
                                          + packageLine(QuoteItem, "1", "1", "1"),
                                      41)});
        QTest::newRow("not a zip") << QByteArray() << QString();
    }
    void badPackages()
    {
        QFETCH(QByteArray, entry);
        QFETCH(QString, xml);
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        seedExchange(server);
        addHeader(server, 1, 1, 17);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("bad.Zip"));
        if (entry.isEmpty()) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("PK\x03\x04 this is no archive");
        } else {
            writeRawZip(file, entry, xml.toUtf8());
        }
        const QByteArray fileBefore = readAll(file);
        const QString before = everything(server);

        frames::document::DocModel doc(StockInType(), 17);
        QVERIFY(doc.open());
        PromptRecorder prompts;
        FileDialogAnswer files(file);
        QVERIFY(!ImportVoucherPackage(doc));
        QVERIFY(files.answered());
        QCOMPARE(prompts.boxTexts().size(), 1);
        QCOMPARE(prompts.last().kind, ui::PromptKind::Error);
        QCOMPARE(everything(server), before);
        QCOMPARE(readAll(file), fileBefore);
        QCOMPARE(server.count(QStringLiteral("Items")), 2);
    }

    // The import through the button: a code with a quote is plain text, the list is reopened
    // and "Process done" shown; a cancelled dialog does nothing.
    void importButton()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        seedExchange(server);
        addHeader(server, 1, 1, 17);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("quote.Zip"));
        QVERIFY(archive::WriteXmlPackage(
            file, QStringLiteral("OtherProgram.xml"),
            package({voucher(packageLine(QuoteItem, "4"), 77)}).toUtf8()));

        frames::document::DocModel doc(StockInType(), 17);
        QVERIFY(doc.open());
        PromptRecorder prompts;
        {
            FileDialogAnswer files{QString()};
            QVERIFY(!ImportVoucherPackage(doc));
            QVERIFY(files.answered());
            QCOMPARE(prompts.requests.size(), 0);
        }
        FileDialogAnswer files(file);
        const bool imported = ImportVoucherPackage(doc);
        QCOMPARE(prompts.boxTexts(), QStringList{QStringLiteral("Process done")});
        QVERIFY(imported);
        QCOMPARE(rowsText(server, "SELECT Trans_id, Item_id, Qty_in FROM Trans_b WHERE"
                                  " Trans_type = 1"),
                 QStringLiteral("18 AB'1 4 \n"));
        QCOMPARE(server.stockRow(3, QuoteItem), units({4, 0}));
        QVERIFY(doc.db1.locate(QStringLiteral("Trans_id"), 18));
    }

    // Export of issue 15 of store 2 through its button; a posted voucher gives the message and
    // no file.
    void exportButton()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        seedExchange(server);
        addHeader(server, 2, 2, 15, QStringLiteral("x & y < z"));
        addLine(server, 2, 2, 15, 1, QStringLiteral("AB-12X"), 2, 12, QStringLiteral("2"),
                QStringLiteral("12.5"), QStringLiteral("20"));
        addHeader(server, 2, 2, 16, QString(), true);
        addLine(server, 2, 2, 16, 1, QStringLiteral("AB-12X"), 1, 1, QStringLiteral("1"));
        // Another store's voucher of the same number stays out.
        addHeader(server, 2, 3, 15);
        addLine(server, 2, 3, 15, 1, QStringLiteral("AB-12X"), 1, 1, QStringLiteral("9"));
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("issue15.Zip"));

        frames::document::DocModel doc(StockOutType(), 15);
        QVERIFY(doc.open());
        QVERIFY(doc.db1.locate(QStringLiteral("Store_id;Trans_id"), QVariantList{2, 15}));
        doc.openLines();
        PromptRecorder prompts;
        {
            FileDialogAnswer files(file);
            QVERIFY(ExportVoucherPackage(doc));
            QVERIFY(files.answered());
        }
        QCOMPARE(prompts.boxTexts(), QStringList{QStringLiteral("Process done")});
        archive::ZipReader reader;
        QVERIFY(reader.open(file));
        QCOMPARE(reader.entries(), QStringList{QStringLiteral("norvane-client.Xml")});
        QByteArray bytes;
        QVERIFY(archive::ReadXmlPackage(file, bytes, 1 << 20));
        VoucherPackage p;
        QString error;
        QVERIFY2(ParseVoucherPackage(QString::fromUtf8(bytes), p, error), qPrintable(error));
        QCOMPARE(p.vouchers.size(), 1);
        const VoucherPackageHeader &h = p.vouchers[0];
        QCOMPARE((QList<int>{h.FromStock, h.ToStock, h.Trans_type, h.Trans_Id, h.trans_date}),
                 (QList<int>{2, 0, 2, 15, 20240115}));
        QCOMPARE(h.Remarks, QStringLiteral("x & y < z"));
        QCOMPARE(h.lines.size(), 1);
        QCOMPARE(h.lines[0].Qty, Currency::fromUnits(2));
        QCOMPARE(h.lines[0].Unit_qty, Currency::fromUnits(12));
        QVERIFY(bytes.contains("Cost=\"12.5\""));

        // The posted voucher: the message, no dialog and no file.
        prompts.clear();
        QFile::remove(file);
        QVERIFY(doc.db1.locate(QStringLiteral("Store_id;Trans_id"), QVariantList{2, 16}));
        doc.openLines();
        QVERIFY(!ExportVoucherPackage(doc));
        QCOMPARE(prompts.boxTexts(), QStringList{QStringLiteral("No voucher to export.")});
        QVERIFY(!QFile::exists(file));
    }

    // Change ID on a receiving voucher: a number whose lines exist is refused and nothing
    // changes; a free number carries header, lines and serials; 0 or Cancel does nothing.
    void changeId_data()
    {
        QTest::addColumn<QString>("typed"); // empty: Cancel
        QTest::addColumn<int>("shown");     // the number the screen shows afterwards
        QTest::addColumn<QString>("box");
        QTest::newRow("taken") << "16" << 15 << "Duplicate Trans No";
        QTest::newRow("free") << "20" << 20 << "";
        QTest::newRow("zero") << "0" << 15 << "";
        QTest::newRow("cancel") << "" << 15 << "";
    }
    void changeId()
    {
        QFETCH(QString, typed);
        QFETCH(int, shown);
        QFETCH(QString, box);
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        seedExchange(server);
        addHeader(server, 1, 1, 15);
        addLine(server, 1, 1, 15, 1, QStringLiteral("AB-12X"), 1, 1, QStringLiteral("2"));
        server.db.connection().exec(
            QStringLiteral("INSERT INTO Trans_b_serials (Store_id, Trans_type, Trans_id, Row_id,"
                           " Item_id, SerialN0) VALUES (1, 1, 15, 1, 'AB-12X', 'S-1')"));
        addHeader(server, 1, 1, 16);
        addLine(server, 1, 1, 16, 1, QStringLiteral("AB-12X"), 1, 1, QStringLiteral("1"));
        const QString before = everything(server);

        frames::document::DocModel doc(StockInType(), 15);
        QVERIFY(doc.open());
        QVERIFY(doc.findById(15));
        PromptRecorder prompts;
        prompts.answerYes = true;
        DialogDriver<dialogs::TFormAskFor> ask;
        ask.then([typed](dialogs::TFormAskFor *d) {
            if (typed.isEmpty()) {
                d->btnCancel->click();
                return;
            }
            d->F1->setText(typed);
            d->btnOk->click();
        });
        QCOMPARE(ChangeVoucherId(doc), shown != 15);
        QVERIFY(ask.finished());
        QCOMPARE(doc.currentTransId(), shown);
        if (!box.isEmpty())
            QCOMPARE(prompts.boxTexts(), QStringList{box});
        if (shown == 15) {
            QCOMPARE(everything(server), before);
            return;
        }
        for (const char *table : {"Trans_a", "Trans_b", "Trans_b_serials"})
            QCOMPARE(server.count(QLatin1String(table),
                                  QStringLiteral("Trans_type = 1 AND Trans_id = 20")),
                     1);
        QCOMPARE(server.count(QStringLiteral("Trans_b"), QStringLiteral("Trans_id = 15")), 0);
    }

    // The buttons on the two screens, in English and Arabic.
    void screens()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        seedExchange(server);
        addHeader(server, 1, 1, 17);
        addLine(server, 1, 1, 17, 1, QStringLiteral("AB-12X"), 2, 12, QStringLiteral("2"),
                QStringLiteral("12.5"), QStringLiteral("20"));
        addHeader(server, 2, 1, 15);
        addLine(server, 2, 1, 15, 1, QStringLiteral("AB-12X"), 1, 1, QStringLiteral("3"));
        PromptRecorder prompts;
        TStockIn *in = TStockIn::CreateForm(17);
        QVERIFY(in->btnImport && in->btnChangeId);
        QCOMPARE(in->btnImport->captionE(), QStringLiteral("Import"));
        QCOMPARE(in->btnChangeId->captionA(), QStringLiteral("تغير الرقم"));
        in->resize(1100, 520);
        QCOMPARE(saveScreenshots(in, QStringLiteral("StockIn_exchange")).size(), 2);
        QVERIFY(in->btnImport->isEnabled());
        in->close();
        TStockOut *out = TStockOut::CreateForm(15);
        QCOMPARE(out->btnExport->captionA(), QStringLiteral("تصدير"));
        out->resize(1100, 520);
        QCOMPARE(saveScreenshots(out, QStringLiteral("StockOut_exchange")).size(), 2);
        QVERIFY(out->btnExport->isEnabled());
        out->close();
        QCoreApplication::processEvents();
    }

private:
    // One server per engine; what the cases change is put back before each case.
    SharedServers<StockScreenServer> m_servers{securityDatabase(), exchangeTables()};
};

} // namespace voucherexchange_test

NV_TEST_MAIN(voucherexchange_test::tst_voucherexchange)
#include "tst_voucherexchange.moc"
