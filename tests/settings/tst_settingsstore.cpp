// The settings record loaded from and saved to the Settings table through the server's store,
// on both engines.
#include "common/settings/SettingKeys.h"
#include "library/components/core/IniFile.h"
#include "library/components/core/ProgramPaths.h"
#include "server/foundation/dbcreate/DatabaseAdmin.h"
#include "server/foundation/settings/AdoSettingsStore.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QtTest/QtTest>

namespace settingsstore_test {

using namespace norvane;
using namespace norvane::shared;
using norvane::server::TAdoSettingsStore;
using norvane::test::TestDatabase;

namespace {

// A created database with its first rows, built once per process and engine; each case works
// on a fresh copy of it.
const norvane::test::DatabaseTemplate *createdDatabase()
{
    static const norvane::test::DatabaseTemplate created{
        QStringLiteral("created"), [](db::Connection &c) {
            dbcreate::buildSchema(c);
            dbcreate::InsertInitialRows(c, QStringLiteral("Admins"), QStringLiteral("admin"),
                                        QStringLiteral("secret"));
        }};
    return &created;
}

// A fresh database after its first rows, with the server's home, and the connection on it.
struct Fixture {
    explicit Fixture(TestDatabase &db) : db(db)
    {
        n47::SetProgramHome(db.home().path());
        n47::SetAppName(QStringLiteral("NorvaneSvr"));
        conn.SetConnectParams(db.params());
        conn.Open();
    }
    int rows(const QString &where = QStringLiteral("1 = 1"))
    {
        return db.connection()
            .query(QStringLiteral("SELECT COUNT(*) FROM Settings WHERE ") + where)
            .value(0, 0)
            .toInt();
    }
    QString value(int scope, const QString &name)
    {
        const db::Result r = db.connection().query(
            QStringLiteral("SELECT Setting_value FROM Settings WHERE User_ID = ? AND "
                           "LOWER(Setting_name) = LOWER(?)"),
            {scope, name});
        return r.isEmpty() ? QStringLiteral("<missing>") : r.value(0, 0).toString();
    }
    void put(int id, int scope, const QString &name, const QString &value)
    {
        db.connection().exec(QStringLiteral("INSERT INTO Settings (Setting_id, Setting_name, "
                                            "Setting_value, Dept_ID, User_ID) "
                                            "VALUES (?, ?, ?, 0, ?)"),
                             {id, name, value, scope});
    }
    QStringList dailyLog()
    {
        QFile f(n47::ProgPath() + n47::AppName()
                + QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))
                + QStringLiteral(".log"));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    TestDatabase &db;
    n47::Tk47AdoConnection conn;
};

// Restores the process-wide hooks and arrays a test changes.
struct GlobalsGuard {
    ~GlobalsGuard()
    {
        SetPrinterNamesProvider({});
        CurrencyNamesA() = TCurrencyNames();
        CurrencyNamesE() = TCurrencyNames();
    }
};

} // namespace

class tst_SettingsStore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { norvane::test::addEngineRows(); }
    // Loading as user 0 writes every missing row with its scope and an upper-case name, keeps
    // the rows of the fixed ids, and gives the defaults.
    void firstLoad()
    {
        NV_TEST_DATABASE_FROM(db, createdDatabase());
        GlobalsGuard guard;
        Fixture f(db);
        const db::Result fixedBefore = db.connection().query(
            QStringLiteral("SELECT Setting_id, Setting_name, Setting_value FROM Settings "
                           "WHERE Setting_id <= 6 ORDER BY Setting_id"));
        TAppSetupDataRec rec;
        server::LoadSettings(f.conn, rec);

        // 193 keys less the four printer keys of a machine without printers.
        QCOMPARE(f.rows(), 189);
        QCOMPARE(f.rows(QStringLiteral("User_ID = 0")), 45 + 50 - 4);
        QCOMPARE(f.rows(QStringLiteral("User_ID = -1")), 98);
        QCOMPARE(f.rows(QStringLiteral("Setting_name = 'USEEXPIREDATE' AND User_ID = -1")), 1);
        QCOMPARE(f.rows(QStringLiteral("Setting_name = 'DEFAULTPRINTER'")), 0);
        QCOMPARE(f.rows(QStringLiteral("Setting_id > 6 AND Setting_name <> UPPER(Setting_name)")),
                 0);
        const db::Result fixedAfter = db.connection().query(
            QStringLiteral("SELECT Setting_id, Setting_name, Setting_value FROM Settings "
                           "WHERE Setting_id <= 6 ORDER BY Setting_id"));
        QCOMPARE(fixedAfter.rowCount(), fixedBefore.rowCount());
        for (qsizetype i = 0; i < fixedAfter.rowCount(); ++i) {
            for (int c = 0; c < 3; ++c)
                QCOMPARE(fixedAfter.value(i, c).toString(), fixedBefore.value(i, c).toString());
        }

        QVERIFY(rec.UseExpireDate);
        QCOMPARE(rec.TotalDecimalFormat, QStringLiteral("0.####"));
        QCOMPARE(rec.MaxInvoiceOutlayPercent, 99);
        QCOMPARE(CurrencyNamesE()[5], QStringLiteral("SAR"));
        QCOMPARE(CurrencyNamesA()[1], QStringLiteral(u"ريال سعودى"));
        QCOMPARE(rec.fontbutton.Name, QStringLiteral("Tahoma"));
        QCOMPARE(rec.fontbutton.Size, n47::TxFontSpec().Size);
        // An English home's firm starts with an English name.
        QCOMPARE(rec.FirmInfo.firmName, QStringLiteral("Firm name"));
        QCOMPARE(int(rec.MSStyle), int(theme::tsWindows10));
        QCOMPARE(rec.Photos, n47::ProgPath() + QStringLiteral("Data/Photos/"));
        QVERIFY(QFileInfo(rec.Photos).isDir());
        QCOMPARE(rec.offer_start_Serial, 0);
        QCOMPARE(rec.BackupCount, 10); // the created database's row
        QCOMPARE(rec.DesktopBackground,
                 n47::ProgPath() + QStringLiteral("Graphics/Background/Back_01.jpg"));
        // The theme's ini copy is written at the end of the load.
        QCOMPARE(
            n47::ReadSetting(QStringLiteral("MainTheme"), QStringLiteral("SetupData.CornerRadius"))
                .toString(),
            QStringLiteral("22"));

        // A second load writes nothing.
        const QString before = f.value(-1, QStringLiteral("UseExpireDate"));
        TAppSetupDataRec again;
        server::LoadSettings(f.conn, again);
        QCOMPARE(f.rows(), 189);
        QCOMPARE(f.value(-1, QStringLiteral("UseExpireDate")), before);
        QVERIFY(f.dailyLog().isEmpty());
    }

    // Stored texts, in whatever case the name was written: Booleans as words or numbers; a
    // value that does not convert takes the default, logs one line, and the load goes on.
    void storedValues_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("scope");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("field"); // what the record holds, as text
        QTest::addColumn<int>("logLines");
        QTest::addRow("lower-case name") << "useexpiredate" << -1 << "False"
                                         << "False" << 0;
        QTest::addRow("0 is false") << "UseExpireDate" << -1 << "0"
                                    << "False" << 0;
        QTest::addRow("-1 is true") << "UseExpireDate" << -1 << "-1"
                                    << "True" << 0;
        QTest::addRow("not a number") << "IconSize" << 0 << "abc"
                                      << "64" << 1;
        QTest::addRow("empty format") << "TotalDecimalFormat" << -1 << ""
                                      << "0.####" << 0;
        QTest::addRow("empty serial") << "offer_start_Serial" << -1 << ""
                                      << "0" << 0;
    }
    void storedValues()
    {
        NV_TEST_DATABASE_FROM(db, createdDatabase());
        GlobalsGuard guard;
        QFETCH(QString, name);
        QFETCH(int, scope);
        QFETCH(QString, stored);
        QFETCH(QString, field);
        QFETCH(int, logLines);
        Fixture f(db);
        f.put(100, scope, name, stored);
        TAppSetupDataRec rec;
        server::LoadSettings(f.conn, rec);
        const QMap<QString, QString> fields = {
            {QStringLiteral("useexpiredate"), SettingText(rec.UseExpireDate)},
            {QStringLiteral("iconsize"), SettingText(rec.IconSize)},
            {QStringLiteral("totaldecimalformat"), rec.TotalDecimalFormat},
            {QStringLiteral("offer_start_serial"), SettingText(rec.offer_start_Serial)},
        };
        QCOMPARE(fields.value(name.toLower()), field);
        // The row is read, not duplicated, and keeps its text.
        QCOMPARE(
            f.rows(QStringLiteral("LOWER(Setting_name) = LOWER('") + name + QStringLiteral("')")),
            1);
        QCOMPARE(f.value(scope, name), stored);
        QCOMPARE(f.dailyLog().size(), logLines);
        if (logLines)
            QVERIFY(f.dailyLog().first().contains(name));
        // The keys after it still load and get their rows.
        QCOMPARE(rec.ReceiptinOrdercount, 1);
        QCOMPARE(f.value(0, QStringLiteral("MenuSpecs.iFirstWidth")), QStringLiteral("100"));

        // Saving updates the row found ignoring case; it is still one row.
        TAdoSettingsStore store(f.conn);
        SaveSettings(store, 0, rec);
        QCOMPARE(
            f.rows(QStringLiteral("LOWER(Setting_name) = LOWER('") + name + QStringLiteral("')")),
            1);
        QCOMPARE(f.value(scope, name), field);
    }

    // What is saved is what the next load gives.
    void saveThenLoad()
    {
        NV_TEST_DATABASE_FROM(db, createdDatabase());
        GlobalsGuard guard;
        Fixture f(db);
        TAdoSettingsStore store(f.conn);
        TAppSetupDataRec rec;
        LoadSettings(store, 7, rec);
        const QString photos = db.home().file(QStringLiteral("Pictures/Photos/"));
        rec.fontbutton = n47::StrToFont(QStringLiteral("Noto Sans,178,10,255,T,F,F,F"));
        rec.TaxPercent = Currency::parse(u"15.5").value();
        rec.Photos = photos;
        rec.BarcodeFieldListStr = QStringLiteral("Item_code+Qty");
        rec.BarcodeDegitsCountListStr = QStringLiteral("6++3");
        rec.RecieptInfoOrd.Header1 = QStringLiteral(u"مطعم النخيل");
        rec.RecieptInfoOrd.Footer3 = QStringLiteral("Thank you");
        rec.RecieptInfoOrd.rWidth = 12;
        rec.BackupCount = 99; // read only: never written back
        CurrencyNamesE()[5] = QStringLiteral("USD");
        SaveSettings(store, 7, rec);
        QVERIFY(QFileInfo(photos).isDir());
        QCOMPARE(f.value(0, QStringLiteral("DataPath")),
                 db.home().file(QStringLiteral("Pictures/")));
        QCOMPARE(f.value(-1, QStringLiteral("TaxPercent")), QStringLiteral("15.5"));
        QCOMPARE(f.value(7, QStringLiteral("fontbutton")),
                 QStringLiteral("Noto Sans,178,10,255,T,F,F,F"));

        TAdoSettingsStore fresh(f.conn);
        TAppSetupDataRec loaded;
        CurrencyNamesE() = TCurrencyNames();
        LoadSettings(fresh, 7, loaded);
        QCOMPARE(loaded.fontbutton, rec.fontbutton);
        QCOMPARE(loaded.TaxPercent, rec.TaxPercent);
        QCOMPARE(loaded.Photos, photos);
        QCOMPARE(loaded.Barcode_FieldList, (QStringList{"Item_code", "Qty"}));
        QCOMPARE(loaded.Barcode_DegitsCountList, (QStringList{"6", "", "3"}));
        QCOMPARE(loaded.RecieptInfoOrd, rec.RecieptInfoOrd);
        QCOMPARE(loaded.BackupCount, 10);
        QCOMPARE(CurrencyNamesE()[5], QStringLiteral("USD"));
        // The user's own rows are apart from user 0's.
        QCOMPARE(f.value(0, QStringLiteral("fontbutton")), QStringLiteral("<missing>"));
    }

    // Printers are kept by name; a position stored by an older installation is read through
    // the installed printers once and rewritten as the name.
    void printers()
    {
        NV_TEST_DATABASE_FROM(db, createdDatabase());
        GlobalsGuard guard;
        Fixture f(db);
        SetPrinterNamesProvider([] { return QStringList{"Laser", "Receipts"}; });
        f.put(100, 0, QStringLiteral("DEFAULTPRINTER"), QStringLiteral("1"));
        f.put(101, 0, QStringLiteral("RECEIPTPRINTER"), QStringLiteral("Kitchen"));
        f.put(102, 0, QStringLiteral("BARCODEPRINTER"), QStringLiteral("7"));
        TAppSetupDataRec rec;
        server::LoadSettings(f.conn, rec);
        QCOMPARE(rec.DefaultPrinter, QStringLiteral("Receipts"));
        QCOMPARE(rec.ReceiptPrinter, QStringLiteral("Kitchen"));
        QCOMPARE(rec.BarCodePrinter, QString());
        QCOMPARE(rec.ReceiptPrinter2, QString());
        QCOMPARE(f.value(0, QStringLiteral("DefaultPrinter")), QStringLiteral("Receipts"));
        QCOMPARE(f.value(0, QStringLiteral("BarCodePrinter")), QString());
        QCOMPARE(f.value(0, QStringLiteral("ReceiptPrinter2")), QString());
        QCOMPARE(f.rows(), 193);
    }
};

} // namespace settingsstore_test

NV_TEST_GUILESS_MAIN(settingsstore_test::tst_SettingsStore)
#include "tst_settingsstore.moc"
