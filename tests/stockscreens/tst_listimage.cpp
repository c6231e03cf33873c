// Pictures without a table row: sent to the server's document store over TCP and HTTP on both
// engines and fetched back by the path it answers; failures go to the daily log.
#include "client/foundation/dialogs/ListImage.h"
#include "tests/stockscreens/StockScreenFixture.h"

#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QtTest>

using namespace norvane;

// Sends a small PNG through TList_Image to a running server and fetches it again, then provokes
// transfers that fail. Each case starts its own server and client session, so the engine rows
// multiply both cases and the transport rows just the upload. The path answered by the upload
// links the two directions: a second image object gets that path and has to show the same picture.
// Both cases end by checking that no message box was raised.
class tst_listimage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { norvane::test::addEngineRows(); }
    void uploadAndLoad_data() { test::addStockTransportRows(); }
    void uploadAndLoad();
    void failuresAreLogged();
};

void tst_listimage::uploadAndLoad()
{
    QFETCH(QString, transport);
    NV_STOCK_SCREEN_SERVER(server);
    auto session = server.adminSession(transport);
    ui::ScopedAnswerer answers;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("item.png"));
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    QVERIFY(picture.save(file));

    dialogs::TList_Image images;
    QProgressBar bar;
    QLabel label;
    const QString path = images.Upload_Non_Table_Image(&bar, &label, file, QStringLiteral("File"),
                                                       QStringLiteral("Photo"), true);
    QVERIFY(!path.isEmpty());
    QCOMPARE(images.Cached(QStringLiteral("Photo")).size(), QSize(40, 30));
    QVERIFY(!label.pixmap().isNull());

    // A second object and a new key keep the first upload's cached picture from standing in for
    // the one loaded by path.
    dialogs::TList_Image other;
    QLabel shown;
    other.LoadImagesNonTable(&shown, QStringLiteral("Logo"), path);
    QCOMPARE(shown.pixmap().size(), QSize(40, 30));
    QCOMPARE(other.Cached(QStringLiteral("Logo")).toImage().pixelColor(5, 5),
             QColor(Qt::darkGreen));

    // A camera picture is scaled to the ini's size, written with its defaults.
    const QString camera = images.Upload_Non_Table_Image(
        nullptr, nullptr, file, QStringLiteral("Camera"), QStringLiteral("Cam"), true);
    QVERIFY(!camera.isEmpty());
    // The 40 by 30 source comes out 20 times larger each way, while the plain upload above kept
    // its size.
    QCOMPARE(images.Cached(QStringLiteral("Cam")).size(), QSize(800, 600));
    QCOMPARE(answers.count(), 0);
}

void tst_listimage::failuresAreLogged()
{
    NV_STOCK_SCREEN_SERVER(server);
    auto session = server.adminSession();
    ui::ScopedAnswerer answers;
    dialogs::TList_Image images;
    QCOMPARE(images.Upload_Non_Table_Image(nullptr, nullptr, QStringLiteral("/nonexistent.png"),
                                           QStringLiteral("File"), QStringLiteral("Photo"), false),
             QString());
    QLabel label;
    // Old text is set first, so that a failed load can be seen to clear the label.
    label.setText(QStringLiteral("old"));
    images.LoadImagesNonTable(&label, QStringLiteral("Photo"), QStringLiteral("missing.png"));
    QVERIFY(label.pixmap().isNull());
    QVERIFY(label.text().isEmpty());
    // A path that leaves the store's folder is refused.
    images.LoadImagesNonTable(&label, QStringLiteral("Photo"), QStringLiteral("../Database.ini"));
    QVERIFY(label.pixmap().isNull());
    const QStringList log = test::dailyLog();
    QVERIFY(log.filter(QStringLiteral("Upload_APPImage:")).size() == 1);
    // The missing file and the refused path give one entry each; the exact counts need a log
    // without entries from another row.
    QCOMPARE(log.filter(QStringLiteral("LoadImages:")).size(), 2);
    QCOMPARE(answers.count(), 0);
}

QTEST_MAIN(tst_listimage)
#include "tst_listimage.moc"
