// The asset card's Documents page on a real server, on both engines: rows numbered under the
// asset, the rows read again after a post standing on the posted row, pictures stretched onto
// 800 x 600 and stored as PNG whatever their format, other files stored as they are, the copy
// out under the asset's key with the server's download entry released (a failed copy too), a
// refused upload never told as done, the card's rights on the rows (on the client and on the
// server), a deleted row leaving the stored file, and a card being edited saved before a row is
// added.
#include "client/custody/AssetEdit.h"
#include "client/custody/AttachedDocuments.h"
#include "client/custody/AttachedDocumentsPanel.h"
#include "client/frames/card/MasterCard.h"
#include "client/foundation/access/ServerProxies.h"
#include "library/components/core/ProgramPaths.h"
#include "library/components/core/WireText.h"
#include "tests/custody/CustodyScreenFixture.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/TestMain.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

namespace assetdocuments_test {

using namespace norvane;
using namespace Qt::StringLiterals;
using custody::AttachedDocuments;
using custody::DocumentOwner;
using test::scalar;

namespace {

// Location 1; assets 1 "Laptop" and 2 "Printer".
void seed(db::Connection &c)
{
    c.exec(u"INSERT INTO L04 (Item_id, Name_a, Name_e, Parent_id) VALUES"
           " (1, 'الإدارة', 'Head office', 0)"_s);
    c.exec(u"INSERT INTO Assets (Asset_id, Asset_name, Location_id, Class_id, Qty, Value_start,"
           " Value_salvage, Life_count, Life_unit, Dep_method, Dep_date, Status_id, Locked)"
           " VALUES (1, 'Laptop', 1, 0, 1, 1000, 100, 4, 3, 1, 20240101, 0, 0),"
           " (2, 'Printer', 1, 0, 1, 500, 0, 2, 3, 1, 20240101, 0, 0)"_s);
}

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return path;
}

QByteArray picture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A GIF of one pixel (Qt reads GIF but does not write it).
QByteArray gif()
{
    return QByteArray::fromBase64("R0lGODlhAQABAIAAAP///wAAACH5BAEAAAAALAAAAAABAAEAAAICRAEAOw==");
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The server's copy of the row's file.
QString storedFile(db::Connection &c, int asset, int doc)
{
    const db::Result r = c.query(u"SELECT Doc_path FROM Asset_Docs WHERE Asset_id = ? AND"
                                 " Doc_id = ?"_s,
                                 {asset, doc});
    const QString name = r.rowCount() ? r.value(0, 0).toString().trimmed() : QString();
    return name.isEmpty() ? QString() : n47::ProgPath() + u"Files/"_s + name;
}

int rows(db::Connection &c, int asset)
{
    return scalar(c,
                  u"SELECT COUNT(*) FROM Asset_Docs WHERE Asset_id = "_s + QString::number(asset))
        .toInt();
}

// The stock screens' server with one method more for these tests: how many downloads of the
// session the server's file list still holds open.
class AssetDocumentServer : public test::StockScreenServer
{
public:
    explicit AssetDocumentServer(test::TestDatabase &database) : StockScreenServer(database)
    {
        container.registry()
            .bind<TMethodAdmin>(u"TMethodAdmin"_s)
            .method(u"OpenDownloads"_s, [](TMethodAdmin &self) {
                return qint32(
                    std::count_if(self.FList.begin(), self.FList.end(),
                                  [](const TMethodAdmin::TFileList &f) { return f.Open; }));
            });
    }
};

int openDownloads(test::CustodyScreenSession &s)
{
    return s.session->client->call(u"TMethodAdmin"_s, u"OpenDownloads"_s).last().toInt32();
}

} // namespace

class tst_assetdocuments : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { test::addEngineRows(); }
    void uploads_data();
    void uploads();
    void manyDocuments();
    void postedRowReadAgain_data();
    void postedRowReadAgain();
    void copyOut();
    void failedCopyReleasesDownload();
    void refusedUpload();
    void rights_data();
    void rights();
    void cardPage();
    void cleanupTestCase() { m_servers.clear(); }

private:
    test::SharedServers<AssetDocumentServer> m_servers{
        test::securityDatabase(), QStringList{u"Asset_Docs"_s, u"Trans_1"_s, u"Assets"_s, u"L04"_s}
                                      + test::custodyScreenTables()};
};

void tst_assetdocuments::uploads_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<bool>("converted");
    QTest::newRow("PNG in capitals") << "photo.PNG" << picture(1200, 900) << ".png" << true;
    QTest::newRow("GIF") << "logo.gif" << gif() << ".png" << true;
    QTest::newRow("JPEG") << "shot.Jpeg" << picture(640, 480) << ".png" << true;
    QTest::newRow("PDF") << "manual.pdf" << QByteArray("%PDF-1.4 manual") << ".pdf" << false;
}

// The first file of asset 1 is row (1, 1, 1), named "(1)"; a picture is stored as a PNG of
// 800 x 600, any other file byte for byte with its own extension.
void tst_assetdocuments::uploads()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, extension);
    QFETCH(bool, converted);
    NV_SHARED_CUSTODY_SCREENS(m_servers, server, s);
    db::Connection &c = server.db.connection();
    seed(c);
    QTemporaryDir dir;
    AttachedDocuments docs(AttachedDocuments::asset());
    QVERIFY(docs.open(DocumentOwner::asset(1, true)));
    QVERIFY(docs.uploadFile(writeFile(dir, file, bytes), nullptr));
    QCOMPARE(s.prompts.texts(), QStringList{u"File Upload done"_s});
    const db::Result row = c.query(u"SELECT Asset_id, Doc_id, Row_ID, Doc_name, Doc_Extention,"
                                   " DocAdd_date, Doc_path FROM Asset_Docs"_s);
    QCOMPARE(row.rowCount(), 1);
    QCOMPARE(row.value(0, 0).toInt(), 1);
    QCOMPARE(row.value(0, 1).toInt(), 1);
    QCOMPARE(row.value(0, 2).toInt(), 1);
    QCOMPARE(row.value(0, 3).toString(), u"(1)"_s);
    QCOMPARE(row.value(0, 4).toString(), extension);
    QCOMPARE(row.value(0, 5).toInt(), 20240310);
    QVERIFY(row.value(0, 6).toString().startsWith(u"1_1_1_"_s));
    const QByteArray stored = readFile(storedFile(c, 1, 1));
    if (converted) {
        QImage image;
        QVERIFY(image.loadFromData(stored, "PNG"));
        QCOMPARE(image.size(), QSize(800, 600));
    } else {
        QCOMPARE(stored, bytes);
    }
    // The grid shows the stored row.
    QCOMPARE(docs.dbDocD.fieldByName(u"Doc_Extention"_s)->asString(), extension);
}

// Three files at once after three rows take Doc_id 4 to 6 and one message.
void tst_assetdocuments::manyDocuments()
{
    NV_SHARED_CUSTODY_SCREENS(m_servers, server, s);
    db::Connection &c = server.db.connection();
    seed(c);
    c.exec(u"INSERT INTO Asset_Docs (Asset_id, Doc_id, Row_ID, Doc_name) VALUES"
           " (1, 1, 1, 'a'), (1, 2, 1, 'b'), (1, 3, 1, 'c'), (2, 9, 1, 'other asset')"_s);
    QTemporaryDir dir;
    AttachedDocuments docs(AttachedDocuments::asset());
    QVERIFY(docs.open(DocumentOwner::asset(1, true)));
    QCOMPARE(docs.uploadMany({writeFile(dir, u"x.txt"_s, "x"), writeFile(dir, u"y.bmp"_s, gif()),
                              writeFile(dir, u"z"_s, "z")},
                             nullptr),
             3);
    QCOMPARE(s.prompts.texts(), QStringList{u"(3):File Upload done"_s});
    const db::Result ids =
        c.query(u"SELECT Doc_id FROM Asset_Docs WHERE Asset_id = 1 ORDER BY Doc_id"_s);
    QCOMPARE(ids.rowCount(), 6);
    for (int i = 0; i < 6; ++i)
        QCOMPARE(ids.value(i, 0).toInt(), i + 1);
    QCOMPARE(docs.dbDocD.recordCount(), 6);
}

void tst_assetdocuments::postedRowReadAgain_data()
{
    QTest::addColumn<bool>("byGrid"); // the grid's own post, or saveRow()
    QTest::addColumn<bool>("added");
    QTest::newRow("grid adds") << true << true;
    QTest::newRow("grid edits") << true << false;
    QTest::newRow("saved row added") << false << true;
    QTest::newRow("saved row edited") << false << false;
}

// A posted row is applied, the asset's rows are read again (another user's rows and changes
// show) and the cursor stands on the posted row as the server holds it.
void tst_assetdocuments::postedRowReadAgain()
{
    QFETCH(bool, byGrid);
    QFETCH(bool, added);
    NV_SHARED_CUSTODY_SCREENS(m_servers, server, s);
    db::Connection &c = server.db.connection();
    seed(c);
    c.exec(u"INSERT INTO Asset_Docs (Asset_id, Doc_id, Row_ID, Doc_name) VALUES"
           " (1, 1, 1, 'a'), (1, 2, 1, 'b'), (1, 3, 1, 'c')"_s);
    AttachedDocuments docs(AttachedDocuments::asset());
    QVERIFY(docs.open(DocumentOwner::asset(1, true)));
    c.exec(u"INSERT INTO Asset_Docs (Asset_id, Doc_id, Row_ID, Doc_name) VALUES"
           " (1, 4, 1, 'd')"_s);
    c.exec(u"UPDATE Asset_Docs SET Doc_Data = 'changed' WHERE Asset_id = 1 AND Doc_id = 3"_s);
    if (added) {
        docs.addRow();
    } else {
        QVERIFY(docs.dbDocD.locate(u"Doc_id"_s, 2));
        docs.dbDocD.edit();
    }
    docs.dbDocD.fieldByName(u"Doc_name"_s)->setAsString(u"posted"_s);
    if (byGrid)
        docs.dbDocD.post();
    else
        QVERIFY(docs.saveRow());
    QCOMPARE(s.prompts.texts(), QStringList());
    const int posted = added ? 5 : 2;
    QCOMPARE(scalar(c, u"SELECT Doc_name FROM Asset_Docs WHERE Asset_id = 1 AND Doc_id = "_s
                           + QString::number(posted))
                 .toString(),
             u"posted"_s);
    QCOMPARE(docs.dbDocD.state(), data::DataSetState::Browse);
    QCOMPARE(docs.dbDocD.changeCount(), 0);
    QCOMPARE(docs.dbDocD.recordCount(), added ? 5 : 4);
    QCOMPARE(docs.dbDocD.fieldByName(u"Doc_id"_s)->asInteger(), posted);
    QCOMPARE(docs.dbDocD.fieldByName(u"Doc_name"_s)->asString(), u"posted"_s);
    QCOMPARE(docs.dbDocD.fieldByName(u"DocAdd_date"_s)->asInteger(), added ? 20240310 : 0);
    QVERIFY(docs.dbDocD.locate(u"Doc_id"_s, 3));
    QCOMPARE(docs.dbDocD.fieldByName(u"Doc_Data"_s)->asString(), u"changed"_s);
}

// A row without name and extension copies out under 32 hex digits and ".gif"; row 1 named
// "Invoice" as "1_1_1_Invoice.png" inside the folder chosen, with the message.
void tst_assetdocuments::copyOut()
{
    NV_SHARED_CUSTODY_SCREENS(m_servers, server, s);
    db::Connection &c = server.db.connection();
    seed(c);
    QTemporaryDir dir, out;
    AttachedDocuments docs(AttachedDocuments::asset());
    QVERIFY(docs.open(DocumentOwner::asset(1, true)));
    QVERIFY(docs.uploadFile(writeFile(dir, u"photo.png"_s, picture(100, 100)), nullptr));
    docs.dbDocD.edit();
    docs.dbDocD.fieldByName(u"Doc_name"_s)->setAsString(u"Invoice"_s);
    QVERIFY(docs.saveRow());
    const QString copied = docs.copyOut(out.path());
    QCOMPARE(copied, QDir(out.path()).filePath(u"1_1_1_Invoice.png"_s));
    QCOMPARE(readFile(copied), readFile(storedFile(c, 1, 1)));
    QCOMPARE(s.prompts.texts().last(), u"file copied successfully"_s);
    // The server released the download's entry of its file list; one not released counts.
    QCOMPARE(s.session->client->methods.count(u"TMethodAdmin.DocCopyOutForPreview"_s), 1);
    QCOMPARE(openDownloads(s), 0);
    qint32 index = -1;
    QVERIFY(!access::MethodAdminClient()
                 .DocCopyOutForPreview(2, n47::FullEncode(u"Asset_Docs"_s),
                                       n47::FullEncode(u"Doc_path"_s),
                                       n47::FullEncode(u"Asset_id = 1"_s),
                                       docs.dbDocD.fieldByName(u"Doc_path"_s)->asString(), index)
                 .isNull());
    QCOMPARE(openDownloads(s), 1);
    QVERIFY(access::MethodAdminClient().FreeFileList(index));
    QCOMPARE(openDownloads(s), 0);

    docs.dbDocD.edit();
    docs.dbDocD.fieldByName(u"Doc_name"_s)->setAsString(QString());
    docs.dbDocD.fieldByName(u"Doc_Extention"_s)->setAsString(QString());
    QVERIFY(docs.saveRow());
    QVERIFY(QRegularExpression(u"^[0-9a-f]{32}\\.gif$"_s)
                .match(QFileInfo(docs.copyOut(out.path())).fileName())
                .hasMatch());
    QCOMPARE(QDir(out.path()).entryList(QDir::Files).size(), 2);
}

// A copy that cannot be written here still releases the server's entry of the download, and
// tells nothing.
void tst_assetdocuments::failedCopyReleasesDownload()
{
    NV_SHARED_CUSTODY_SCREENS(m_servers, server, s);
    seed(server.db.connection());
    QTemporaryDir dir, out;
    AttachedDocuments docs(AttachedDocuments::asset());
    QVERIFY(docs.open(DocumentOwner::asset(1, true)));
    QVERIFY(docs.uploadFile(writeFile(dir, u"manual.pdf"_s, "%PDF-1.4"), nullptr));
    // The local copy goes through the home's Temp folder: a file in its place refuses it.
    const QString temp = n47::ProgPath() + u"Temp"_s;
    const QString aside = temp + u".aside"_s;
    QVERIFY(QDir().mkpath(temp) && QDir().rename(temp, aside));
    const auto back = qScopeGuard([&] {
        QFile::remove(temp);
        QDir().rename(aside, temp);
    });
    QVERIFY(QFile(temp).open(QIODevice::WriteOnly));
    const int shown = s.prompts.texts().size();
    QVERIFY(docs.copyOut(out.path()).isEmpty());
    QCOMPARE(s.session->client->methods.count(u"TMethodAdmin.DocCopyOutForPreview"_s), 1);
    QCOMPARE(openDownloads(s), 0);
    QCOMPARE(s.prompts.texts().size(), shown);
    QVERIFY(QDir(out.path()).entryList(QDir::Files).isEmpty());
}

// The server refuses the file (its document folder is not one it may use): no stored name,
// the reason shown, and nothing says the upload was done.
void tst_assetdocuments::refusedUpload()
{
    NV_SHARED_CUSTODY_SCREENS(m_servers, server, s);
    db::Connection &c = server.db.connection();
    seed(c);
    c.exec(u"DELETE FROM Settings WHERE Setting_id = 2"_s);
    c.exec(u"INSERT INTO Settings (Setting_id, Setting_name, Setting_value, Dept_ID, User_ID)"
           " VALUES (2, 'StoragePath', '/', 0, 0)"_s);
    QTemporaryDir dir;
    AttachedDocuments docs(AttachedDocuments::asset());
    QVERIFY(docs.open(DocumentOwner::asset(1, true)));
    QVERIFY(!docs.uploadFile(writeFile(dir, u"photo.png"_s, picture(10, 10)), nullptr));
    QCOMPARE(s.prompts.texts().size(), 1);
    QVERIFY(s.prompts.texts().first().startsWith(u"The file was not stored: "_s));
    QVERIFY(!s.prompts.texts().first().contains(u"File Upload done"_s));
    QVERIFY(storedFile(c, 1, 1).isEmpty());
}

void tst_assetdocuments::rights_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<bool>("stored");
    QTest::newRow("the card's rights") << "Asset_Edit" << true;
    QTest::newRow("another screen's rights") << "Custody_status" << false;
}

// On the server the rows and their files need the card's rights; on the client a user
// without Add gets no row. A deleted row leaves its stored file.
void tst_assetdocuments::rights()
{
    QFETCH(QString, screen);
    QFETCH(bool, stored);
    NV_SHARED_CUSTODY_SCREENS(m_servers, server, s);
    db::Connection &c = server.db.connection();
    seed(c);
    s.session.reset();
    auto user = server.screenUserSession(screen);
    access::CurrentUser() = {};
    access::UserScreenRights().clear();
    QTemporaryDir dir;
    AttachedDocuments docs(AttachedDocuments::asset());
    QVERIFY(docs.open(DocumentOwner::asset(1, true)));
    docs.uploadFile(writeFile(dir, u"a.pdf"_s, "pdf"), nullptr);
    QCOMPARE(!storedFile(c, 1, 1).isEmpty(), stored);
    if (!stored)
        return;
    const QString file = storedFile(c, 1, 1);
    docs.dbDocD.deleteRecord();
    QCOMPARE(rows(c, 1), 0);
    QVERIFY(QFile::exists(file));

    server.grantScreen(7, u"Asset_Edit"_s, true, false, true, true);
    user->reloadRights();
    QVERIFY_THROWS_EXCEPTION(n47::EAbort, docs.addRow());
    QVERIFY(!docs.uploadFile(writeFile(dir, u"b.pdf"_s, "pdf"), nullptr));
    QCOMPARE(rows(c, 1), 0);
}

// The Documents page of the card: the current asset's rows, the card being edited saved before
// a row is added, "Doc add Current" answered No keeping the file; screenshots in both
// languages.
void tst_assetdocuments::cardPage()
{
    NV_SHARED_CUSTODY_SCREENS(m_servers, server, s);
    db::Connection &c = server.db.connection();
    seed(c);
    c.exec(u"INSERT INTO Asset_Docs (Asset_id, Doc_id, Row_ID, Doc_name, Follow_up, Doc_Data,"
           " DocAdd_date) VALUES (2, 1, 1, 'Warranty', 1, 'until 2026', 20240301)"_s);
    QPointer<frames::card::MasterCard> card = new frames::card::MasterCard(custody::TAssetEdit());
    const auto gone = qScopeGuard([&card] { delete card.data(); });
    card->resize(1100, 640);
    card->show();
    QTabWidget *pages = card->pages();
    QCOMPARE(pages->count(), 4);
    QWidget *page = pages->widget(3);
    QCOMPARE(page->objectName(), u"pageDocuments"_s);
    QCOMPARE(pages->tabText(3), u"Documents"_s);
    auto *panel = qobject_cast<custody::AttachedDocumentsPanel *>(page);
    QVERIFY(panel);
    auto *docs = panel->findChild<AttachedDocuments *>();
    QVERIFY(docs);
    QVERIFY(custody::selectAsset(card->model(), 2));
    QCOMPARE(docs->dbDocD.recordCount(), 1);
    QVERIFY(docs->dbDocD.fieldByName(u"Follow_upMark"_s)->asBoolean());
    QVERIFY(panel->btnAddDocFile->isEnabled());

    // The card's edit is saved first, then the file goes into a new row of the asset.
    card->model().dataSet().edit();
    card->model().field(u"Asset_name"_s)->setAsString(u"Printer A4"_s);
    QTemporaryDir dir;
    QStringList chosen{writeFile(dir, u"note.txt"_s, "note")};
    panel->chooseFiles = [&chosen](bool) { return chosen; };
    panel->btnAddMultipleDoc->click();
    QCOMPARE(scalar(c, u"SELECT Asset_name FROM Assets WHERE Asset_id = 2"_s).toString(),
             u"Printer A4"_s);
    QCOMPARE(rows(c, 2), 2);
    QCOMPARE(s.prompts.texts().last(), u"(1):File Upload done"_s);

    // The current row has its file: No keeps it.
    QVERIFY(docs->dbDocD.locate(u"Doc_id"_s, 2));
    const QString before = storedFile(c, 2, 2);
    QVERIFY(!before.isEmpty());
    s.prompts.answerYes = false;
    chosen = {writeFile(dir, u"other.txt"_s, "other")};
    panel->btnAddDocFile->click();
    QVERIFY(s.prompts.texts().last().startsWith(
        u"Document has attachment file do you want overwrite it "_s));
    QCOMPARE(storedFile(c, 2, 2), before);
    s.prompts.answerYes = true;

    if (test::currentEngine() == db::Engine::SQLite) {
        pages->setCurrentIndex(3);
        const QStringList files = test::saveScreenshots(card, u"AssetDocuments"_s);
        QVERIFY(!files.contains(QString()));
    }

    // Another asset shows its own rows: none, so no current row takes a file.
    QVERIFY(custody::selectAsset(card->model(), 1));
    QCOMPARE(docs->dbDocD.recordCount(), 0);
    QVERIFY(!panel->btnAddDocFile->isEnabled());
}

} // namespace assetdocuments_test

NV_TEST_MAIN(assetdocuments_test::tst_assetdocuments)
#include "tst_assetdocuments.moc"
