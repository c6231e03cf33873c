// The barcode label options on a real server, on both engines: Default then OK into the
// template and the shared settings, Read back after the designer's model moved the barcode,
// conversion errors and a template without an element object, a layout never stored, the
// language's template file, the screen with its preview; screenshots.
#include "client/foundation/access/Registries.h"
#include "client/foundation/printing/ReportLoad.h"
#include "client/stock/labels/BarCodePrint.h"
#include "client/stock/labels/BarcodeOptions.h"
#include "client/foundation/ui/ScreenOpener.h"
#include "library/components/core/ProgramPaths.h"
#include "library/components/widgets/Tk47Buttons.h"
#include "platform/report/Report.h"
#include "platform/report/ui/DesignerModel.h"
#include "platform/report/ui/PreviewWidget.h"
#include "tests/labels/LabelFixture.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/SharedServers.h"
#include "tests/support/TestHome.h"
#include "tests/support/TestMain.h"

#include <QLineEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QtTest>

namespace labeloptions_test {

using namespace norvane;
using namespace norvane::stock::labels;
using namespace norvane::test;

namespace {

QString reports()
{
    return n47::ProgPath() + QStringLiteral("Reports/");
}

QByteArray fileBytes(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The stored setting, whatever case its name was written in.
QString setting(StockScreenServer &server, const QString &name)
{
    const db::Result r = server.db.connection().query(
        QStringLiteral("SELECT Setting_value FROM Settings WHERE UPPER(Setting_name) = ?"),
        {name.toUpper()});
    return r.isEmpty() ? QStringLiteral("(none)") : r.value(0, 0).toString();
}

// Left, top, width, height of a template object, in whole millimetres.
QList<int> objectMm(const QString &file, const QString &object)
{
    report::Report r;
    if (!r.load(file) || !r.findObject(object))
        return {};
    const QRectF mm = r.findObject(object)->boundsMm();
    return {int(std::lround(mm.left())), int(std::lround(mm.top())), int(std::lround(mm.width())),
            int(std::lround(mm.height()))};
}

QList<int> pageMm(const QString &file)
{
    report::Report r;
    if (!r.load(file) || !r.page(0))
        return {};
    return {int(std::lround(r.page(0)->widthMm())), int(std::lround(r.page(0)->heightMm()))};
}

QStringList barcodeBoxes(const TBarcodeLabel &l)
{
    return {l.HzBarcode, l.VerBarcode, l.HeightBarcode, l.WidthBarcode};
}

// A template of the built-in label with Bar1 elsewhere and, when asked, without MSN.
QString writeTemplate(const QString &name, bool withItemNo)
{
    report::Report r;
    buildDefaultLabel(r, true);
    r.findObject(QStringLiteral("Bar1"))->setBoundsMm(10, 5, 50, 8);
    if (!withItemNo) {
        auto &objects = r.page(0)->bands.front()->objects;
        std::erase_if(objects, [](const auto &o) { return o->name == u"MSN"; });
    }
    QDir().mkpath(reports());
    r.save(reports() + name);
    return reports() + name;
}

} // namespace

class tst_labeloptions : public QObject
{
    Q_OBJECT
    // One server per engine; what the cases write is put back before each case.
    norvane::test::SharedServers<norvane::test::StockScreenServer> m_servers{
        norvane::test::securityDatabase(), norvane::test::stockScreenTables()};

    const test::ScopedGlobal<bool> m_direction{n47::IsRightToLeft, n47::SetRightToLeft, false};
    test::TestHome m_home;

private slots:
    void initTestCase_data() { test::addEngineRows(); }
    // Until a case takes its server the program's home is the folder of the test programs,
    // which programs running side by side share: the first case's clean-up gets one of its own.
    void initTestCase() { n47::SetProgramHome(m_home.path()); }
    void cleanupTestCase() { m_servers.clear(); }
    void init() { QVERIFY(QDir(reports()).removeRecursively()); }
    void cleanup() { m_direction.set(false); }

    // Default, then OK: the template and the shared settings; Read back after the designer's
    // model moved the barcode and saved.
    void defaultAndDesigner()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        BarcodeOptionsModel options(true);
        // Never stored, no template: the built-in label shows and nothing is written.
        QVERIFY2(options.open(), qPrintable(options.error()));
        QCOMPARE(barcodeBoxes(options.boxes), (QStringList{"23", "12", "6", "72"}));
        QVERIFY(!QFile::exists(reports() + QStringLiteral("460e.fr3")));
        QCOMPARE(setting(server, QStringLiteral("BarcodeLabel.HzBarcode")), QStringLiteral("0"));
        QVERIFY(options.report().prepared().pageCount() == 1);
        QVERIFY(options.report().prepared().texts(0).contains(QStringLiteral("Item Name")));

        QVERIFY(options.setDefaults());
        const QString file = reports() + QStringLiteral("460e.fr3");
        QCOMPARE(objectMm(file, QStringLiteral("bar1")), (QList<int>{23, 12, 72, 6}));
        QCOMPARE(objectMm(file, QStringLiteral("MPriceValue")), (QList<int>{33, 33, 30, 30}));
        QCOMPARE(pageMm(file), (QList<int>{100, 45}));
        QCOMPARE(setting(server, QStringLiteral("BarcodeLabel.HzBarcode")), QStringLiteral("23"));
        QCOMPARE(setting(server, QStringLiteral("BarcodeLabel.VerItemPriceheader")),
                 QStringLiteral("33"));
        QCOMPARE(setting(server, QStringLiteral("BarcodeLabel.LabelWidth")),
                 QStringLiteral("100"));

        QVERIFY(options.designLabel([](report::Report &r) {
            report::DesignerModel designer(r);
            QVERIFY(designer.select(QStringLiteral("Bar1")));
            QVERIFY(designer.setSelectedBoundsMm(QRectF(30, 14, 60, 8)));
            QVERIFY(designer.setPage(80, 40, false, QMarginsF()));
            QVERIFY(designer.save());
        }));
        QCOMPARE(barcodeBoxes(options.boxes), (QStringList{"30", "14", "8", "60"}));
        QCOMPARE(options.boxes.LabelWidth, QStringLiteral("80"));
        QCOMPARE(options.boxes.LabelHeight, QStringLiteral("40"));
        QCOMPARE(setting(server, QStringLiteral("BarcodeLabel.WidthBarcode")),
                 QStringLiteral("60"));
        // A designer closed without a save changes nothing.
        const QByteArray before = fileBytes(file);
        QVERIFY(options.designLabel([](report::Report &r) {
            report::DesignerModel designer(r);
            designer.select(QStringLiteral("Bar1"));
            designer.setSelectedBoundsMm(QRectF(1, 1, 10, 10));
            designer.revert();
        }));
        QCOMPARE(barcodeBoxes(options.boxes), (QStringList{"30", "14", "8", "60"}));
        QCOMPARE(fileBytes(file), before);
        QCOMPARE(prompts.boxTexts(), QStringList{});
    }

    void conversionError_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("fraction") << "HzBarcode"
                                  << "12.5"
                                  << "'12.5' is not a valid integer value";
        QTest::newRow("empty") << "WidthItemPrice"
                               << ""
                               << "'' is not a valid integer value";
        QTest::newRow("letters") << "VerItemPriceheader"
                                 << "1O"
                                 << "'1O' is not a valid integer value";
        QTest::newRow("label size") << "LabelWidth"
                                    << "ten"
                                    << "'ten' is not a valid floating point value";
    }
    // A box that does not convert stops Apply: template and settings stay as they were.
    void conversionError()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        BarcodeOptionsModel options(true);
        QVERIFY(options.setDefaults());
        const QString file = reports() + QStringLiteral("460e.fr3");
        const QByteArray before = fileBytes(file);
        labelField(options.boxes, int(labelFieldNames().indexOf(field))) = text;
        options.boxes.HzItemName = QStringLiteral("40");
        QVERIFY(!options.apply());
        QCOMPARE(options.error(), message);
        QCOMPARE(fileBytes(file), before);
        QCOMPARE(setting(server, QStringLiteral("BarcodeLabel.HzItemName")), QStringLiteral("23"));
        // A label size may have decimals.
        options.boxes = defaultLabelLayout();
        options.boxes.LabelHeight = QStringLiteral("45.5");
        QVERIFY(options.apply());
    }

    // Without MSN the item number boxes live only in the settings; a layout never stored
    // leaves the template as it is and shows its layout.
    void templateKeepsItsOwn()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        const QString file = writeTemplate(QStringLiteral("460e.fr3"), false);
        const QByteArray before = fileBytes(file);
        BarcodeOptionsModel options(true);
        QVERIFY(options.open());
        QCOMPARE(fileBytes(file), before);
        QCOMPARE(barcodeBoxes(options.boxes), (QStringList{"10", "5", "8", "50"}));
        QCOMPARE(options.boxes.HzItemNo, QStringLiteral("0")); // no MSN: the stored value

        options.boxes = defaultLabelLayout();
        options.boxes.HzItemNo = QStringLiteral("41");
        QVERIFY(options.apply());
        QCOMPARE(setting(server, QStringLiteral("BarcodeLabel.HzItemNo")), QStringLiteral("41"));
        QCOMPARE(objectMm(file, QStringLiteral("MSN")), QList<int>{});
        QCOMPARE(objectMm(file, QStringLiteral("Bar1")), (QList<int>{23, 12, 72, 6}));
        QVERIFY(options.readBack());
        QCOMPARE(options.boxes.HzItemNo, QStringLiteral("41"));

        // Stored now: opening applies the stored layout.
        QVERIFY(options.open());
        QCOMPARE(barcodeBoxes(options.boxes), (QStringList{"23", "12", "6", "72"}));
    }

    void languageFile_data()
    {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("written");
        QTest::newRow("arabic") << false << QStringList{} << "460.fr3";
        QTest::newRow("english") << true << QStringList{} << "460e.fr3";
        QTest::newRow("english beside arabic") << true << QStringList{"460.fr3"} << "460e.fr3";
        QTest::newRow("english _e") << true << QStringList{"460.fr3", "460_e.fr3"} << "460_e.fr3";
    }
    // Apply writes the file that the print screen's LoadReport then loads for the language;
    // the Arabic template is left alone by an English Apply.
    void languageFile()
    {
        QFETCH(bool, english);
        QFETCH(QStringList, existing);
        QFETCH(QString, written);
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        for (const QString &name : existing)
            writeTemplate(name, true);
        const QByteArray arabic = fileBytes(reports() + QStringLiteral("460.fr3"));
        const test::ScopedGlobal direction(n47::IsRightToLeft, n47::SetRightToLeft, !english);
        BarcodeOptionsModel options;
        QVERIFY(options.setDefaults());
        QCOMPARE(objectMm(reports() + written, QStringLiteral("Bar1")),
                 (QList<int>{23, 12, 72, 6}));
        if (english && !arabic.isEmpty())
            QCOMPARE(fileBytes(reports() + QStringLiteral("460.fr3")), arabic);
        report::Report printed;
        QVERIFY(printing::LoadReport(printed, QStringLiteral("460"), 0));
        QCOMPARE(QFileInfo(printed.fileName()).fileName(), written);
    }

    // The screen from its command: boxes, Default, Preview into the pane; screenshots.
    void window()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        static const bool registered = [] {
            registerLabelScreens();
            return true;
        }();
        Q_UNUSED(registered);
        access::RunProc(QStringLiteral("BarcodeSetupOptions"));
        QPointer<TBarcodeoptions> screen = qobject_cast<TBarcodeoptions *>(
            clientui::FindOpenForm(QStringLiteral("Barcodeoptions")));
        QVERIFY(screen);
        auto closeScreen = qScopeGuard([&] {
            if (screen)
                screen->close();
        });
        QCOMPARE(screen->boxes.size(), 30);
        QCOMPARE(screen->boxes.at(10)->objectName(), QStringLiteral("HzBarcode"));
        QCOMPARE(screen->boxes.at(10)->text(), QStringLiteral("23"));
        QVERIFY(screen->Preview->pageCount() == 1);
        screen->btnDefault->click();
        screen->boxes.at(11)->setText(QStringLiteral("12.5"));
        screen->btnPreview->click();
        QCOMPARE(prompts.boxTexts(), QStringList{"'12.5' is not a valid integer value"});
        screen->boxes.at(11)->setText(QStringLiteral("15"));
        QVERIFY(screen->preview());
        QCOMPARE(objectMm(reports() + QStringLiteral("460e.fr3"), QStringLiteral("Bar1")),
                 (QList<int>{23, 15, 72, 6}));
        screen->resize(640, 600);
        const QStringList shots = saveScreenshots(screen, QStringLiteral("BarcodeOptions"));
        QVERIFY(!shots.contains(QString()));
        QVERIFY(screen->ok());
        QTRY_VERIFY(!screen);
    }
};

} // namespace labeloptions_test

NV_TEST_MAIN(labeloptions_test::tst_labeloptions)
#include "tst_labeloptions.moc"
