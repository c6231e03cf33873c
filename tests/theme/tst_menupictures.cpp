// Pictures of the menu buttons: which file is taken, the conversion to the menu icon size with
// its ini record, icons, and a button of the kit's family taking the picture.
#include "client/foundation/theme/MenuPictures.h"
#include "common/settings/SetupRecord.h"
#include "library/components/core/Exceptions.h"
#include "library/components/core/IniFile.h"
#include "library/components/core/ProgramPaths.h"
#include "library/components/widgets/Tk47Buttons.h"
#include "tests/support/TestMain.h"
#include "tests/ui/UiTestSupport.h"

#include <QFile>
#include <QImageReader>

namespace menupictures_test {

using norvane::test::TestHome;
namespace theme = norvane::theme;

namespace {

// The default of 90 by 60 differs from the menu size of 48 by 40 in both size and proportion, so a
// converted picture cannot be mistaken for an untouched one. A failed QVERIFY marks the test as
// failed but returns only from this helper; the calling test goes on.
void writePicture(const QString &file, const char *format, const QSize &size = QSize(90, 60))
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(QColor(30, 140, 200));
    QVERIFY(img.save(file, format));
}

// Gives an empty string for a key that is absent, which the tests read as "no conversion was
// recorded".
QString menuKey(const char *key)
{
    return n47::ReadSetting(QStringLiteral("Menu"), QLatin1String(key)).toString();
}

} // namespace

class TestMenuPictures : public QObject
{
    Q_OBJECT
    TestHome m_home;
    // Ends with a slash, because file names are appended to it directly.
    QString m_folder;

private slots:
    void initTestCase()
    {
        norvane::test::initUiTest(m_home);
        auto &menu = norvane::shared::SetupData().MenuSpecs;
        // Set in memory once for the whole class; removing the settings file in init() does not
        // undo it. These are the sizes the conversion tests expect.
        menu.IconWidth = 48;
        menu.IconHeight = 40;
    }

    void init()
    {
        // A fresh picture folder and no [Menu] section for each test.
        static int n = 0;
        // The counter gives Items1, Items2 and so on, so pictures written or converted by one test
        // are out of reach of the next.
        m_folder = m_home.path() + QStringLiteral("/Graphics/Items%1/").arg(++n);
        QDir().mkpath(m_folder);
        // Removes the whole settings file. Otherwise the IconWidth of 48 recorded by one test
        // would still be there when another expects none.
        QFile::remove(n47::ConfigFile());
    }

    void wantedBitmapIsUsedAsItIs()
    {
        writePicture(m_folder + QStringLiteral("Item_5.bmp"), "BMP");
        // A PNG that cannot be read: reading it would fail the call.
        QFile png(m_folder + QStringLiteral("Item_5.png"));
        QVERIFY(png.open(QIODevice::WriteOnly));
        png.write("not a picture");
        png.close();
        n47::Tk47IconButton button;
        theme::LoadMenuButtonPicture(&button, m_folder, QStringLiteral("5"),
                                     QStringLiteral("Item"), QStringLiteral(".bmp"), false);
        QVERIFY(button.property("PictureFile").toString().endsWith(QLatin1String("Item_5.bmp")));
        QVERIFY(!button.iconEnabled().isNull());
        // Still 90 by 60 and with no size recorded: a picture that already has the wanted ending
        // is neither rescaled nor rewritten.
        QCOMPARE(QImage(m_folder + QStringLiteral("Item_5.bmp")).size(), QSize(90, 60));
        QCOMPARE(menuKey("IconWidth"), QString());
    }

    void jpegIsConvertedBesideIt()
    {
        // Upper case on disk against "Item" and "7" in the call, so the search must ignore letter
        // case. The converted file takes its name from the call instead: Item_7.bmp.
        writePicture(m_folder + QStringLiteral("ITEM_7.JPG"), "JPEG");
        n47::BiButton button(n47::BiButton::Traits{});
        theme::LoadMenuButtonPicture(&button, m_folder, QStringLiteral("7"),
                                     QStringLiteral("Item"), QStringLiteral(".bmp"), false);
        const QString bmp = m_folder + QStringLiteral("Item_7.bmp");
        QImageReader reader(bmp);
        // Format and size are read from the file itself, so a JPEG merely renamed to .bmp would
        // fail. 90 by 60 becomes exactly 48 by 40, without keeping the proportions.
        QCOMPARE(reader.format(), QByteArray("bmp"));
        QCOMPARE(reader.size(), QSize(48, 40));
        // The source picture stays; the bitmap is an addition beside it.
        QVERIFY(QFile::exists(m_folder + QStringLiteral("ITEM_7.JPG")));
        QCOMPARE(button.property("PictureFile").toString(), bmp);
        QCOMPARE(button.iconSize(), QSize(48, 40));
        QCOMPARE(menuKey("IconWidth"), QStringLiteral("48"));
        QCOMPARE(menuKey("IconHeight"), QStringLiteral("40"));
    }

    void emptyIdDoesNothing()
    {
        // This is the name an empty id would lead to, so a call that did not stop early would find
        // the picture and convert it to Item_.bmp.
        writePicture(m_folder + QStringLiteral("Item_.jpg"), "JPEG");
        n47::Tk47IconButton button;
        theme::LoadMenuButtonPicture(&button, m_folder, QString(), QStringLiteral("Item"),
                                     QStringLiteral(".bmp"), false);
        QVERIFY(button.iconEnabled().isNull());
        QVERIFY(!QFile::exists(m_folder + QStringLiteral("Item_.bmp")));
        QCOMPARE(menuKey("IconWidth"), QString());
    }

    void makesAnIcon()
    {
        writePicture(m_folder + QStringLiteral("Item_9.png"), "PNG");
        n47::Tk47IconButton button;
        // The last argument asks for an icon and outweighs the ".bmp" ending passed before it: the
        // result is Item_9.ico, at the menu size of 48 by 40.
        theme::LoadMenuButtonPicture(&button, m_folder, QStringLiteral("9"),
                                     QStringLiteral("Item"), QStringLiteral(".bmp"), true);
        const QString ico = m_folder + QStringLiteral("Item_9.ico");
        QImageReader reader(ico);
        QCOMPARE(reader.format(), QByteArray("ico"));
        QCOMPARE(reader.size(), QSize(48, 40));
        QCOMPARE(button.property("PictureFile").toString(), ico);
        QCOMPARE(menuKey("IconHeight"), QStringLiteral("40"));
    }

    void noFileAndOtherControls()
    {
        n47::Tk47IconButton button;
        // The folder is empty, so nothing matches id 404; the call returns without throwing and
        // the button stays without a picture.
        theme::LoadMenuButtonPicture(&button, m_folder, QStringLiteral("404"),
                                     QStringLiteral("Item"), QStringLiteral(".bmp"), false);
        QVERIFY(button.iconEnabled().isNull());
        // A control outside the button family is left alone.
        writePicture(m_folder + QStringLiteral("Item_3.bmp"), "BMP");
        QWidget plain;
        theme::LoadMenuButtonPicture(&plain, m_folder, QStringLiteral("3"), QStringLiteral("Item"),
                                     QStringLiteral(".bmp"), false);
        // The picture for id 3 does exist here, so only the control's class can be why the
        // property was never set.
        QVERIFY(!plain.property("PictureFile").isValid());
    }

    void unreadablePictureThrows()
    {
        // No bitmap lies beside it, so the broken JPEG has to be read and the failure reaches the
        // caller. In wantedBitmapIsUsedAsItIs the broken PNG does no harm because the bitmap is
        // taken first.
        QFile jpg(m_folder + QStringLiteral("Item_4.jpg"));
        QVERIFY(jpg.open(QIODevice::WriteOnly));
        jpg.write("broken");
        jpg.close();
        n47::Tk47IconButton button;
        QVERIFY_THROWS_EXCEPTION(
            n47::EInOutError,
            theme::LoadMenuButtonPicture(&button, m_folder, QStringLiteral("4"),
                                         QStringLiteral("Item"), QStringLiteral(".bmp"), false));
    }
};

} // namespace menupictures_test

// Registered under tst_menupictures, the name to pass as the first argument to run this class.
NV_TEST_MAIN(menupictures_test::TestMenuPictures)
#include "tst_menupictures.moc"
