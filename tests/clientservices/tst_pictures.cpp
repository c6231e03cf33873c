// Pictures and documents through a real server on both engines: the per-screen cache and a
// download again when the local copy is gone, pictures kept in BLOB fields, camera pictures
// stretched to the ini's box, uploads for a row not yet saved, documents with their progress,
// and the logo and QR texts of reports.
#include "client/foundation/pictures/ListImage.h"
#include "client/foundation/access/Registries.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "common/settings/SetupRecord.h"
#include "library/components/core/IniFile.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/report/QrSymbol.h"
#include "platform/report/Report.h"
#include "platform/report/Template.h"
#include "tests/dataaccess/DataPathFixture.h"
#include "tests/support/TestMain.h"

#include <QImageReader>
#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QtTest>

namespace pictures_test {

using namespace norvane;
using access::TList_Image;

namespace {

// The server's store lies under the same program folder the client uses, so the tests can place
// and inspect stored files directly. The trailing slash is needed because callers append the bare
// file name.
QString storeFolder()
{
    return n47::ProgPath() + QStringLiteral("Files/");
}

// A file that cannot be opened reads as empty, so a missing file shows up as a failed comparison
// with the expected bytes.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A picture file of that size in the folder.
QString pictureFile(const QTemporaryDir &dir, const QString &name, QSize size, QColor color)
{
    // A new QImage has undefined pixels until it is filled. The save further down picks the format
    // from the extension in `name`, which is how callers choose JPG, BMP or PNG.
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    const QString path = dir.filePath(name);
    image.save(path);
    return path;
}

// A file put straight into the server's store, as an earlier upload left it.
void storeFile(const QString &name, const QByteArray &bytes)
{
    // The folder may not exist yet when no upload has run before. The helper has to return void,
    // because a failing QVERIFY leaves with a bare return.
    QDir().mkpath(storeFolder());
    QFile f(storeFolder() + name);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Encodes in memory, with no file involved. The same colour gives the same bytes each time, and
// blobField() relies on that when it builds its expected value a second time.
QByteArray pngBytes(QColor color)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// `photo` is the stored file's name, or a null QVariant for an item that has no picture yet.
void addItem(db::Connection &c, const QString &id, const QVariant &photo)
{
    c.exec(QStringLiteral("INSERT INTO Items (Item_id, Name_a, Name_e, Unit_id, Photo) "
                          "VALUES (?, ?, ?, 1, ?)"),
           {id, QStringLiteral("صنف"), QStringLiteral("Item"), photo});
}

// Reads through the server's own connection, so it shows what reached the database and not what a
// client data set holds. A NULL photo comes back as an empty string.
QString photoOf(db::Connection &c, const QString &id)
{
    return c.query(QStringLiteral("SELECT Photo FROM Items WHERE Item_id = ?"), {id})
        .value(0, 0)
        .toString();
}

// Counts the session's recorded calls to one server method. This is how the tests tell a cache
// hit, where the count stays the same, from a download.
int callsOf(const test::ProgramSession &s, const QString &method)
{
    return int(s.client->methods.count(QStringLiteral("TMethodAdmin.") + method));
}

// The logged-in user of the session for as long as it lives.
struct LoggedInUser {
    // The current user is global state. Declared after the session in each test, this object is
    // destroyed first, and its destructor resets the user so that nothing carries over into the
    // next test.
    LoggedInUser() { access::CurrentUser().User_ID = 2; }
    ~LoggedInUser() { access::CurrentUser() = {}; }
};

} // namespace

class tst_pictures : public QObject
{
    Q_OBJECT

private slots:
    // Global QtTest data: each test below is repeated for every engine row.
    void initTestCase_data() { test::addEngineRows(); }

    // The same row's picture twice: one download; the local copy deleted: downloaded again.
    // The key holds a quote, which stays a value in the criteria.
    void cacheAndDownloadAgain()
    {
        NV_SECURITY_SERVER(server);
        // The file and the row naming it are written straight to the store and the database, so
        // the first call the session records for this picture is a download and not an upload.
        storeFile(QStringLiteral("PIC1"), pngBytes(Qt::red));
        addItem(server.db.connection(), QStringLiteral("A'1"), QStringLiteral("PIC1"));
        test::ProgramSession s(server.asAdmin());
        LoggedInUser user;
        data::DataSet items;
        QVERIFY(dataaccess::OpenQuery(items, QStringLiteral("UItemsQ"),
                                      QStringLiteral("Select Item_id, Photo From Items")));
        TList_Image pictures;
        QLabel shown;
        pictures.LoadImages(&shown, items, QStringLiteral("Item_id"), QStringLiteral("Photo"),
                            QStringLiteral("Items"));
        QVERIFY(!shown.pixmap().isNull());
        // A pixel inside the picture shows that the content arrived, not just some pixmap of the
        // right kind.
        QCOMPARE(shown.pixmap().toImage().pixelColor(5, 5), QColor(Qt::red));
        QCOMPARE(callsOf(s, QStringLiteral("DocCopyOutForPreview")), 1);
        // The download is accompanied by one FreeFileList call.
        QCOMPARE(callsOf(s, QStringLiteral("FreeFileList")), 1);

        pictures.LoadImages(&shown, items, QStringLiteral("Item_id"), QStringLiteral("Photo"),
                            QStringLiteral("Items"));
        // The count stays at 1, so the second showing came from the local copy.
        QCOMPARE(callsOf(s, QStringLiteral("DocCopyOutForPreview")), 1);
        QVERIFY(!shown.pixmap().isNull());

        QString local;
        // Used here to learn the path of the cached copy, so that the test can delete exactly that
        // file.
        pictures.LoadImagesNoImage(items, QStringLiteral("Items"), local,
                                   QStringLiteral("Item_id"), QStringLiteral("Photo"));
        QVERIFY(local.startsWith(n47::ProgPath() + QStringLiteral("Temp/")));
        QVERIFY(QFile::remove(local));
        pictures.LoadImages(&shown, items, QStringLiteral("Item_id"), QStringLiteral("Photo"),
                            QStringLiteral("Items"));
        // An entry in the cache is not enough by itself: with its file gone the picture is fetched
        // again, taking the count from 1 to 2.
        QCOMPARE(callsOf(s, QStringLiteral("DocCopyOutForPreview")), 2);
        QVERIFY(!shown.pixmap().isNull());
    }

    // A picture kept inside the row: a temporary copy of the field, nothing from the server.
    void blobField()
    {
        NV_SECURITY_SERVER(server);
        test::ProgramSession s(server.asAdmin());
        // Built in memory with no query behind it, so any server call counted below would have to
        // come from the picture code.
        data::DataSet rows;
        rows.addField(data::FieldType::Int32, QStringLiteral("Emp_id"));
        rows.addField(data::FieldType::Blob, QStringLiteral("Pic"));
        rows.createDataSet();
        rows.append();
        rows.fieldByName(u"Emp_id")->setAsInteger(7);
        rows.fieldByName(u"Pic")->setAsBytes(pngBytes(Qt::blue));
        rows.post();
        TList_Image pictures;
        QString local;
        pictures.LoadImagesNoImage(rows, QStringLiteral("Employees"), local,
                                   QStringLiteral("Emp_id"), QStringLiteral("Pic"));
        QVERIFY(local.startsWith(n47::ProgPath() + QStringLiteral("Temp/")));
        // The temporary file is a byte-for-byte copy of the field, with no decoding and encoding
        // in between.
        QCOMPARE(readAll(local), pngBytes(Qt::blue));
        QCOMPARE(s.client->calls, 0);

        // Uploading into a BLOB field keeps the PNG in the row.
        QTemporaryDir dir;
        // No provider name is passed, so the picture goes only into the row. The source is a BMP,
        // which means it has to be converted on the way.
        pictures.Upload_Image(
            rows, nullptr, false, QStringLiteral("Emp_id"), QStringLiteral("Pic"),
            QStringLiteral("Employees"), QStringLiteral("File"),
            pictureFile(dir, QStringLiteral("g.bmp"), {20, 10}, Qt::green), nullptr, QString());
        QImage stored;
        QVERIFY(stored.loadFromData(rows.fieldByName(u"Pic")->asBytes(), "PNG"));
        // A picture from a file keeps its own size; it is not stretched as the camera picture in
        // the next test is.
        QCOMPARE(stored.size(), QSize(20, 10));
        QCOMPARE(s.client->calls, 0);
    }

    // A camera picture with no box in the ini: 800 x 600 written and stored as PNG.
    void cameraPictureFillsTheBox()
    {
        NV_SECURITY_SERVER(server);
        test::ProgramSession s(server.asAdmin());
        LoggedInUser user;
        // A width of 0 stands for no box set. Writing it here makes the test independent of any
        // value an earlier run left in the ini.
        n47::SaveSetting(QStringLiteral("GenSetting"), QStringLiteral("ImageWidth"), 0);
        QTemporaryDir dir;
        const QString photo = pictureFile(dir, QStringLiteral("cam.jpg"), {320, 240}, Qt::gray);
        TList_Image pictures;
        QProgressBar bar;
        const QString name = pictures.Upload_Non_Table_Image(
            &bar, nullptr, photo, QStringLiteral("Camera"), QStringLiteral("Logo"), true);
        // The returned name is 32 uppercase hex digits with no extension. On failure the message
        // carries the daily log, because upload errors are written there and not returned.
        QVERIFY2(QRegularExpression(QStringLiteral("^[0-9A-F]{32}$")).match(name).hasMatch(),
                 qPrintable(test::dailyLog().join(u'\n')));
        // The fallback box is saved back to the ini, so later pictures find 800 x 600 already set.
        QCOMPARE(
            n47::ReadSetting(QStringLiteral("GenSetting"), QStringLiteral("ImageWidth")).toInt(),
            800);
        QCOMPARE(
            n47::ReadSetting(QStringLiteral("GenSetting"), QStringLiteral("ImageHeight")).toInt(),
            600);
        // The stored name has no extension, so the reader recognises the format from the content.
        // The source was a JPG of 320 x 240; both sides are enlarged 2.5 times, to 800 x 600.
        QImageReader reader(storeFolder() + name);
        QCOMPARE(reader.format(), QByteArray("png"));
        QCOMPARE(reader.size(), QSize(800, 600));
        QCOMPARE(bar.value(), bar.maximum());
        // The upload is in the cache: showing the logo downloads nothing.
        QLabel shown;
        // Pictures outside a table are fetched through DocCopyOutForPreview_2, so that is the
        // counter which must stay at 0.
        pictures.LoadImagesNonTable(&shown, QStringLiteral("Logo"), name);
        QCOMPARE(callsOf(s, QStringLiteral("DocCopyOutForPreview_2")), 0);
        QVERIFY(!shown.pixmap().isNull());
    }

    // A new row not yet posted is saved first; then it holds the server's file name.
    void uploadForNewRow()
    {
        NV_SECURITY_SERVER(server);
        test::ProgramSession s(server.asAdmin());
        LoggedInUser user;
        const QString provider = QStringLiteral("UItemsQ");
        data::DataSet items;
        QVERIFY(
            dataaccess::OpenQuery(items, provider,
                                  QStringLiteral("Select Item_id, Name_a, Name_e, Unit_id, Photo "
                                                 "From Items")));
        // The row is left in its unposted state on purpose. The upload has to save it first, since
        // the file name can be written only to a row that exists in the database.
        items.append();
        items.fieldByName(u"Item_id")->setAsString(QStringLiteral("N1"));
        items.fieldByName(u"Name_a")->setAsString(QStringLiteral("جديد"));
        items.fieldByName(u"Name_e")->setAsString(QStringLiteral("New"));
        items.fieldByName(u"Unit_id")->setAsInteger(1);
        QTemporaryDir dir;
        TList_Image pictures;
        // The provider name passed last is the one the data set was opened with; blobField()
        // passes an empty one because its rows never go to the server.
        pictures.Upload_Image(
            items, nullptr, false, QStringLiteral("Item_id"), QStringLiteral("Photo"),
            QStringLiteral("Items"), QStringLiteral("File"),
            pictureFile(dir, QStringLiteral("n.png"), {30, 20}, Qt::yellow), nullptr, provider);
        const QString stored = photoOf(server.db.connection(), QStringLiteral("N1"));
        QVERIFY2(!stored.isEmpty(), qPrintable(test::dailyLog().join(u'\n')));
        // The data set must show the same name as the database and have no pending changes, or a
        // later save would send the row again.
        QCOMPARE(items.fieldByName(u"Photo")->asString(), stored);
        QCOMPARE(items.changeCount(), 0);
        QVERIFY(QFileInfo::exists(storeFolder() + stored));
        QCOMPARE(pictures.ListImg.size(), 1);
        // The upload leaves one cache entry, and its local copy is a BMP even though the source
        // was a PNG.
        QCOMPARE(QImageReader(pictures.ListImg[0].localCheckPath).format(), QByteArray("bmp"));
    }

    // A 40,000-byte document: the bar's values on the way up, the same bytes back.
    void documentRoundTrip()
    {
        NV_SECURITY_SERVER(server);
        addItem(server.db.connection(), QStringLiteral("D1"), QVariant());
        test::ProgramSession s(server.asAdmin());
        LoggedInUser user;
        QTemporaryDir dir;
        QByteArray bytes(40000, '\0');
        // The i / 251 term keeps blocks apart. i * 13 alone repeats every 256 bytes, so blocks of
        // 16384 would be identical: byte 0 is 0, and byte 16384 gives 0 from the product but 65
        // from the quotient. A swapped or repeated block therefore fails the comparison.
        for (int i = 0; i < bytes.size(); ++i)
            bytes[i] = char(i * 13 + i / 251);
        const QString file = dir.filePath(QStringLiteral("contract.pdf"));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        // Closing flushes the data, so the upload, which opens the file by its path, sees all
        // 40000 bytes.
        out.close();
        data::DataSet items;
        QVERIFY(dataaccess::OpenQuery(items, QStringLiteral("UItemsQ"),
                                      QStringLiteral("Select Item_id, Photo From Items")));
        QProgressBar bar;
        QList<int> values;
        // Connected before the upload so the first step is recorded too. A fresh QProgressBar
        // stands at -1, so setting it to 0 already emits a change.
        connect(&bar, &QProgressBar::valueChanged, &bar, [&](int v) { values << v; });
        TList_Image pictures;
        QString stored;
        pictures.Upload_Doc(items, &bar, stored, QString(), QStringLiteral("Item_id"),
                            QStringLiteral("Photo"), QStringLiteral("Items"), file);
        QVERIFY2(!stored.isEmpty(), qPrintable(test::dailyLog().join(u'\n')));
        QCOMPARE(bar.maximum(), 40000);
        // From 0, through what the server reported (16384 + 7232 after the first block), to
        // the end.
        QCOMPARE(values.value(0), 0);
        // 40000 is two blocks of 16384 and a rest of 7232, which is where the 7232 in the sum
        // comes from.
        QVERIFY(values.contains(23616));
        QCOMPARE(values.constLast(), 40000);
        // Progress must not run backwards, even though the values combine what was sent with what
        // the server reports.
        QVERIFY(std::is_sorted(values.begin(), values.end()));
        QCOMPARE(photoOf(server.db.connection(), QStringLiteral("D1")), stored);
        // Documents do not enter the picture cache.
        QVERIFY(pictures.ListImg.isEmpty());

        QString local;
        const QString target = dir.filePath(QStringLiteral("out"));
        // The target folder is created first, then LoadDocFile writes the copy under the given
        // name there. The file returned in `local` is compared as well, so both results must hold
        // the whole document.
        QDir().mkpath(target);
        pictures.LoadDocFile(stored, QStringLiteral("copy.pdf"), local, target);
        QVERIFY(local.endsWith(QStringLiteral(".pdf")));
        QCOMPARE(readAll(target + QStringLiteral("/copy.pdf")), bytes);
        QCOMPARE(readAll(local), bytes);
    }

    // Failures are one line of the daily log each; nothing reaches the caller.
    void failuresAreLogged()
    {
        NV_SECURITY_SERVER(server);
        test::ProgramSession s(server.asAdmin());
        LoggedInUser user;
        data::DataSet none;
        // The data set has no rows and no Photo field, and the path does not exist, so the upload
        // has nothing valid to work with.
        none.addField(data::FieldType::String, QStringLiteral("Item_id"), 15);
        none.createDataSet();
        TList_Image pictures;
        // Starts non-empty so that the check after Upload_Doc proves the failing call cleared it.
        QString result = QStringLiteral("x");
        pictures.Upload_Doc(none, nullptr, result, QString(), QStringLiteral("Item_id"),
                            QStringLiteral("Photo"), QStringLiteral("Items"),
                            QStringLiteral("/nonexistent/file.pdf"));
        QVERIFY(result.isEmpty());
        pictures.FetchStoredFile(QStringLiteral("NOSUCHFILE"), QStringLiteral(".png"), result);
        QVERIFY(result.isEmpty());
        const QString upload =
            pictures.Upload_Non_Table_Image(nullptr, nullptr, QStringLiteral("/nonexistent/p.png"),
                                            QStringLiteral("File"), QStringLiteral("Logo"), false);
        QVERIFY(upload.isEmpty());
        const QStringList log = test::dailyLog();
        // The dot after the colon demands some text behind the prefix, and the size check demands
        // exactly one such line. Upload_Non_Table_Image logs its failure under the name
        // Upload_APPImage.
        QVERIFY(log.filter(QRegularExpression(QStringLiteral("^Upload_Doc:."))).size() == 1);
        QVERIFY(log.filter(QRegularExpression(QStringLiteral("^Upload_APPImage:."))).size() == 1);
    }

    // A picture described "logo" prints the firm's logo, nothing without one; a QR object's
    // text is its fields joined by its hint.
    void reportLogoAndQr()
    {
        NV_SECURITY_SERVER(server);
        test::ProgramSession s(server.asAdmin());
        LoggedInUser user;
        QTemporaryDir dir;
        // A separate list does the upload. Its cache would otherwise already hold the logo, and
        // the download counted below would never happen.
        TList_Image uploads;
        const QString logo = uploads.Upload_Non_Table_Image(
            nullptr, nullptr, pictureFile(dir, QStringLiteral("logo.png"), {60, 40}, Qt::red),
            QStringLiteral("File"), QStringLiteral("Logo"), false);
        QVERIFY(!logo.isEmpty());
        // The setup record is shared by the whole program, so the old path is kept and put back at
        // the end.
        const QString savedLogo = shared::SetupData().LogoPath;
        shared::SetupData().LogoPath = logo;

        data::DataSet invoice;
        invoice.addField(data::FieldType::String, QStringLiteral("Inv_UUId"), 254);
        invoice.addField(data::FieldType::String, QStringLiteral("Inv_Hash"), 254);
        invoice.createDataSet();
        invoice.append();
        invoice.fieldByName(u"Inv_UUId")->setAsString(QStringLiteral("U-1"));
        invoice.fieldByName(u"Inv_Hash")->setAsString(QStringLiteral("H=1"));
        invoice.post();

        // Prints the one-row invoice and returns the drawn images by object name. The caller
        // passes the picture list, which decides whether the run starts with a filled or an empty
        // cache.
        const auto print = [&](TList_Image &pictures) {
            report::Report r;
            // The name must equal the dataSet attribute of the band, or the band would have no
            // rows to print.
            r.bindDataSet(QStringLiteral("db1"), &invoice);
            const QString xml = QStringLiteral(
                "<report><page name=\"Page1\"><band kind=\"MasterData\" dataSet=\"db1\" "
                "height=\"120\"><picture name=\"Pic\" width=\"60\" height=\"40\" "
                "description=\"logo\"/><qrcode name=\"QR\" left=\"100\" width=\"50\" "
                "height=\"50\" description=\"Inv_UUId|Inv_Hash\" hint=\",\"/></band></page>"
                "</report>");
            // Runs for each object before it is drawn and fills in its content by kind. It has to
            // be set before prepare(), which does the drawing.
            r.onBeforePrint = [&](report::ReportObject &o) {
                if (o.kind == report::ObjectKind::Picture)
                    pictures.LaodRepImages(invoice, QStringLiteral("Trans_a"), o,
                                           QStringLiteral("Inv_UUId"));
                else if (o.kind == report::ObjectKind::QRCode)
                    pictures.LaodRepQR(invoice, QStringLiteral("Trans_a"), o,
                                       QStringLiteral("Inv_UUId"));
            };
            QMap<QString, QImage> images;
            // A report that fails to load or prepare gives an empty map, so the checks for a
            // non-null picture fail instead of reading a page that is not there.
            if (!r.loadFromData(xml.toUtf8()) || !r.prepare())
                return images;
            for (const report::DrawItem &d : r.prepared().page(0)->items)
                images[d.name] = d.image;
            return images;
        };
        TList_Image pictures;
        QMap<QString, QImage> printed = print(pictures);
        QVERIFY(!printed.value(QStringLiteral("Pic")).isNull());
        QCOMPARE(printed.value(QStringLiteral("Pic")).pixelColor(3, 3), QColor(Qt::red));
        // The description "Inv_UUId|Inv_Hash" names the fields and the hint "," joins them: "U-1"
        // and "H=1" give "U-1,H=1". Comparing with a symbol drawn from that text checks the whole
        // image.
        QCOMPARE(printed.value(QStringLiteral("QR")),
                 report::qrSymbol(QStringLiteral("U-1,H=1"), 4));
        // Printing again reads the cached copy.
        const int downloads = callsOf(s, QStringLiteral("DocCopyOutForPreview_2"));
        QCOMPARE(downloads, 1);
        print(pictures);
        QCOMPARE(callsOf(s, QStringLiteral("DocCopyOutForPreview_2")), downloads);

        shared::SetupData().LogoPath.clear();
        // The first list still has the logo cached, so a new one is used to show that an empty
        // path prints nothing.
        TList_Image fresh;
        printed = print(fresh);
        // value() gives a null image for an unknown name too, so contains() is checked first: the
        // picture object is still on the page, only without an image.
        QVERIFY(printed.contains(QStringLiteral("Pic")));
        QVERIFY(printed.value(QStringLiteral("Pic")).isNull());
        shared::SetupData().LogoPath = savedLogo;
    }
};

} // namespace pictures_test

NV_TEST_MAIN(pictures_test::tst_pictures)
#include "tst_pictures.moc"
