// The named looks of the theme, the skin and style names that choose them, and the skin module
// that applies the configured skin.
#include "client/foundation/theme/FormData.h"
#include "common/settings/SetupRecord.h"
#include "common/theme/TMSStyles.h"
#include "library/components/core/IniFile.h"
#include "platform/ui/Prompt.h"
#include "tests/support/TestMain.h"
#include "tests/ui/UiTestSupport.h"

#include <QFile>

namespace looks_test {

using norvane::test::TestHome;
namespace theme = norvane::theme;
namespace ui = norvane::ui;

namespace {

// Only stores the name; the look changes when UpdateSkinFolder() is called afterwards.
void setSkin(const QString &name)
{
    n47::SaveSetting(QStringLiteral("MainTheme"), QStringLiteral("SetupData.BorderSkinName"),
                     name);
}

} // namespace

// The methods share one home and one set of settings, and Qt Test runs them in the order they are
// declared. A method therefore sets the skin it depends on and puts back a key it has broken.
class TestLooks : public QObject
{
    Q_OBJECT
    TestHome m_home;

private slots:
    void initTestCase() { norvane::test::initUiTest(m_home); }

    void everyStyleNameHasALook()
    {
        // Walks the whole style list, so a style added there without a matching look fails here,
        // with its name in the message.
        for (const auto &[name, style] : theme::TMSStyleList()) {
            bool known = false;
            const QString look = ui::lookForName(name, &known);
            QVERIFY2(known, qPrintable(name));
            QVERIFY(ui::lookNames().contains(look));
        }
    }

    void namesChooseLooks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("look");
        QTest::addColumn<bool>("known");
        QTest::newRow("default skin") << "Air (internal)"
                                      << "Light" << true;
        QTest::newRow("built-in default skin") << "Material Paper (internal)"
                                               << "Light" << true;
        QTest::newRow("dark style") << "Office 2016 Black"
                                    << "Dark" << true;
        QTest::newRow("blue, any case") << "office 2007 LUNA"
                                        << "Blue" << true;
        QTest::newRow("light gray is silver") << "Office 2013 Light gray"
                                              << "Silver" << true;
        QTest::newRow("olive") << "Office 2003 Olive"
                               << "Olive" << true;
        QTest::newRow("unknown") << "Zebra Stripes"
                                 << "Default" << false;
        QTest::newRow("empty") << ""
                               << "Default" << false;
    }

    void namesChooseLooks()
    {
        QFETCH(QString, name);
        QFETCH(QString, look);
        QFETCH(bool, known);
        // Starts at the opposite of the expected value, so the second comparison passes only if
        // lookForName really writes the flag. For "Zebra Stripes" it starts true and must come
        // back false.
        bool found = !known;
        QCOMPARE(ui::lookForName(name, &found), look);
        QCOMPARE(found, known);
    }

    void looksDiffer()
    {
        QVERIFY(ui::lookPalette(QStringLiteral("Dark")).color(QPalette::Window)
                != ui::lookPalette(QStringLiteral("Light")).color(QPalette::Window));
        // A look name that does not exist gets the default look's window colour rather than an
        // empty palette.
        QCOMPARE(ui::lookPalette(QStringLiteral("nothing")).color(QPalette::Window),
                 ui::lookPalette(ui::defaultLook()).color(QPalette::Window));
        QVERIFY(ui::roundedStyleSheet(QStringLiteral("glass"), QStringLiteral("Blue"), 9)
                    .contains(QLatin1String("border-radius: 9px")));
    }

    void unknownSkinGivesTheDefaultLookSilently()
    {
        // Lives until the end of the method, so its count of 0 covers all three updates below:
        // none of them may raise a message box.
        ui::ScopedAnswerer boxes;
        theme::TFormData data;
        // Constructing a TFormData makes it the object that FormData() returns.
        QCOMPARE(theme::FormData(), &data);
        // A known dark skin goes first, so the next step shows a real change back to the default
        // look and not merely a look that was there from the start.
        setSkin(QStringLiteral("Office 2016 Black"));
        data.UpdateSkinFolder();
        QCOMPARE(ui::currentLook(), QStringLiteral("Dark"));
        setSkin(QStringLiteral("No Such Skin"));
        data.UpdateSkinFolder();
        QCOMPARE(ui::currentLook(), ui::defaultLook());
        // The configured name is kept even though the look fell back.
        QCOMPARE(data.SkinName(), QStringLiteral("No Such Skin"));
        QVERIFY(data.SkinDirectory().endsWith(QLatin1String("/Skins/")));
        QCOMPARE(boxes.count(), 0);
        // A broken theme key is swallowed: the look stays.
        n47::SaveSetting(QStringLiteral("MainTheme"), QStringLiteral("SetupData.Maincolor"),
                         QString());
        data.UpdateSkinFolder();
        QCOMPARE(ui::currentLook(), ui::defaultLook());
        QCOMPARE(boxes.count(), 0);
        // Gives the key a number again, because later methods call UpdateSkinFolder() on the same
        // settings.
        n47::SaveSetting(QStringLiteral("MainTheme"), QStringLiteral("SetupData.Maincolor"),
                         QStringLiteral("16511206"));
    }

    void skinFileAddsItsSheet()
    {
        QDir().mkpath(m_home.file(QStringLiteral("Skins")));
        // The file is "my shop.QSS" while the skin is set as "My Shop", so both the name and the
        // ending must be found regardless of letter case, even on a case-sensitive file system.
        QFile qss(m_home.file(QStringLiteral("Skins/my shop.QSS")));
        QVERIFY(qss.open(QIODevice::WriteOnly));
        qss.write("QPushButton { font-weight: bold; }");
        // Closing flushes the text to disk before the skin is loaded from there.
        qss.close();
        theme::TFormData data;
        setSkin(QStringLiteral("My Shop"));
        data.UpdateSkinFolder();
        QVERIFY(qApp->styleSheet().contains(QLatin1String("font-weight: bold")));
        // A name that leaves the skin folder is not read.
        setSkin(QStringLiteral("../Skins/my shop"));
        // The path leads back to the very file that was just loaded, so a missing file cannot
        // explain the result. The sheet of the previous skin must be gone as well.
        data.UpdateSkinFolder();
        QVERIFY(!qApp->styleSheet().contains(QLatin1String("font-weight: bold")));
    }

    void paintSelRect()
    {
        theme::TFormData data;
        QImage bmp(40, 20, QImage::Format_ARGB32);
        bmp.fill(Qt::white);
        data.PaintSelRect(bmp);
        // Read from whichever look is current, so the check does not depend on what earlier
        // methods left behind.
        const QColor bar = ui::lookPalette(ui::currentLook()).color(QPalette::Highlight);
        QCOMPARE(bmp.pixelColor(0, 0), bar);
        // The bar covers columns 0 to SelRectWidth - 1 over the full height, here down to row 19;
        // column SelRectWidth is the first one left white.
        QCOMPARE(bmp.pixelColor(theme::TFormData::SelRectWidth - 1, 19), bar);
        QCOMPARE(bmp.pixelColor(theme::TFormData::SelRectWidth, 10), QColor(Qt::white));
    }

    void menuGroupsAndIcons()
    {
        const auto &groups = theme::MenuGroups();
        QCOMPARE(groups[1].Caption_e, QStringLiteral("Reports"));
        QCOMPARE(groups[1].ImgIndex, 7);
        QCOMPARE(groups[8].Caption_a, QStringLiteral(u"الاعدادات"));
        theme::TFormData data;
        for (const auto &g : groups) {
            // ImgIndex is an index into this image list, so each menu group must name an entry
            // that exists.
            const QIcon icon = data.sCharImageList1.Icon(g.ImgIndex);
            QVERIFY(!icon.isNull());
            // The character is drawn: some pixel is not transparent.
            const QImage img = icon.pixmap(32, 32).toImage();
            // Alpha runs from 0 to 255; pixels at 128 or below, such as faint edges, do not count
            // as drawn.
            QVERIFY(!norvane::test::inkWhere(img, img.rect(), [](QRgb c) {
                         return qAlpha(c) > 128;
                     }).isEmpty());
        }
        // An index without an image gives a null icon.
        QVERIFY(data.CharList16.Icon(99).isNull());
        // Add returns the new image's index, 0 for the first. The 48 by 48 picture comes back at
        // 24 by 24, so the list scales what it takes in.
        QCOMPARE(data.Img24x52.Add(QImage(48, 48, QImage::Format_RGB32)), 0);
        QCOMPARE(data.Img24x52.Icon(0).availableSizes().value(0), QSize(24, 24));
    }
};

} // namespace looks_test

// The key comes from this file's path: the folders and everything from the first dot are cut,
// which leaves tst_looks as the argument that runs this class.
NV_TEST_MAIN(looks_test::TestLooks)
#include "tst_looks.moc"
