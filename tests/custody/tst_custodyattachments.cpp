// The files attached to custody receipts on a real server, on both engines: only a saved
// receipt takes files, rows are numbered under the receipt's full key when saved, files go to
// the server's document store and come back out under a bare name, and a refused upload is
// neither reported as done nor leaves a stored name.
#include "client/custody/AttachedDocuments.h"
#include "client/custody/AttachedDocumentsPanel.h"
#include "library/generations/data/grid/N52Grids.h"
#include "tests/custody/CustodyScreenFixture.h"
#include "tests/support/TestMain.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace custodyattachments_test {

using namespace norvane;
using namespace Qt::StringLiterals;
using custody::AttachedDocuments;
using custody::DocumentOwner;
using test::scalar;

namespace {

// Receipt no. 7 of store 1 (department 0, employee 0) and of store 2 (department 2, employee 12).
const DocumentOwner Store1 = DocumentOwner::custodyReceipt(1, 1, 7, {}, {});
const DocumentOwner Store2 =
    DocumentOwner::custodyReceipt(2, 1, 7, Currency::fromUnits(2), Currency::fromUnits(12));

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return path;
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QList<int> docIds(db::Connection &c, int store)
{
    QList<int> ids;
    const db::Result r = c.query(u"SELECT Doc_id FROM Emp_Docs WHERE Store_id = ? AND"
                                 " Trans_id = 7 ORDER BY Doc_id"_s,
                                 {store});
    for (int i = 0; i < r.rowCount(); ++i)
        ids << r.value(i, 0).toInt();
    return ids;
}

} // namespace

class tst_custodyattachments : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { test::addEngineRows(); }
    void cleanupTestCase() { m_servers.clear(); }
    void unsavedReceiptHasNoDocuments();
    void numberedUnderTheFullKey();
    void copyOutNames_data();
    void copyOutNames();
    void refusedUpload();
    void panel();

private:
    // One server per engine; what the cases change is put back before each case.
    test::CustodyScreenServers m_servers{test::securityDatabase(), test::custodyMasterTables()};
};

void tst_custodyattachments::unsavedReceiptHasNoDocuments()
{
    NV_SHARED_CUSTODY_SCREENS(m_servers, server, s);
    AttachedDocuments docs(AttachedDocuments::custodyReceipt());
    QVERIFY(docs.open(DocumentOwner::custodyReceipt(1, 1, 0, {}, {})));
    QVERIFY_THROWS_EXCEPTION(n47::EAbort, docs.addRow());
    QTemporaryDir dir;
    QVERIFY(!docs.uploadFile(writeFile(dir, u"a.txt"_s, "a"), nullptr));
    QCOMPARE(s.prompts.boxTexts(),
             (QStringList{"there is no documents", "there is no documents"}));
    QCOMPARE(scalar(server.db.connection(), u"SELECT COUNT(*) FROM Emp_Docs"_s).toInt(), 0);
}

// Three files on store 1's receipt no. 7 take Doc_id 1 to 3 and one message; store 2's receipt
// of the same number starts again at 1. Each file is stored and copies back out unchanged.
void tst_custodyattachments::numberedUnderTheFullKey()
{
    NV_SHARED_CUSTODY_SCREENS(m_servers, server, s);
    db::Connection &c = server.db.connection();
    QTemporaryDir dir;
    AttachedDocuments docs(AttachedDocuments::custodyReceipt());
    QVERIFY(docs.open(Store1));
    const QStringList files{writeFile(dir, u"one.pdf"_s, "first"),
                            writeFile(dir, u"two.png"_s, "second"),
                            writeFile(dir, u"three"_s, "third")};
    QCOMPARE(docs.uploadMany(files, nullptr), 3);
    QCOMPARE(s.prompts.texts(), QStringList{"(3):File Upload done"});
    QCOMPARE(docIds(c, 1), (QList<int>{1, 2, 3}));
    const db::Result rows = c.query(u"SELECT Doc_name, Doc_Extention, Doc_path, DocAdd_date,"
                                    " User_id FROM Emp_Docs WHERE Store_id = 1 ORDER BY Doc_id"_s);
    QCOMPARE(rows.value(0, 0).toString(), u"(1)"_s);
    QCOMPARE(rows.value(1, 1).toString(), u".png"_s);
    QCOMPARE(rows.value(2, 1).toString(), QString());
    QCOMPARE(rows.value(0, 3).toInt(), 20240310);
    QCOMPARE(rows.value(0, 4).toInt(), 2);
    for (int i = 0; i < 3; ++i)
        QVERIFY(!rows.value(i, 2).toString().isEmpty());

    AttachedDocuments other(AttachedDocuments::custodyReceipt());
    QVERIFY(other.open(Store2));
    QVERIFY(other.uploadFile(writeFile(dir, u"four.txt"_s, "fourth"), nullptr));
    QCOMPARE(docIds(c, 2), QList<int>{1});
    QCOMPARE(scalar(c, u"SELECT Emp_id FROM Emp_Docs WHERE Store_id = 2"_s).toDouble(), 12.0);
    QCOMPARE(s.prompts.texts().last(), u"File Upload done"_s);

    QTemporaryDir out;
    QVERIFY(docs.dbDocD.locate(u"Doc_id"_s, 2));
    const QString copied = docs.copyOut(out.path());
    QCOMPARE(QFileInfo(copied).fileName(), u"0_7_2_(2).png"_s);
    QCOMPARE(readFile(copied), QByteArray("second"));
    QCOMPARE(s.prompts.texts().last(), u"file copied successfully"_s);
}

void tst_custodyattachments::copyOutNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("pattern");
    QTest::newRow("blank") << ""
                           << ""
                           << "^[0-9a-f]{32}\\.gif$";
    QTest::newRow("blank name, extension") << " "
                                           << ".pdf"
                                           << "^[0-9a-f]{32}\\.pdf$";
    QTest::newRow("parent folder") << "../x"
                                   << ".txt"
                                   << "^12_7_1___x\\.txt$";
    QTest::newRow("separators") << "a/b\\c"
                                << ""
                                << "^12_7_1_a_b_c\\.gif$";
    QTest::newRow("control characters") << "a\tb\nc"
                                        << ".t/xt"
                                        << "^12_7_1_a_b_c\\.t_xt$";
    QTest::newRow("Arabic") << "عقد"
                            << ".doc"
                            << "^12_7_1_عقد\\.doc$";
}

// The copy lands inside the chosen folder under a bare name whatever the row holds.
void tst_custodyattachments::copyOutNames()
{
    QFETCH(QString, name);
    QFETCH(QString, extension);
    QFETCH(QString, pattern);
    NV_SHARED_CUSTODY_SCREENS(m_servers, server, s);
    QTemporaryDir dir;
    AttachedDocuments docs(AttachedDocuments::custodyReceipt());
    QVERIFY(docs.open(Store2));
    QVERIFY(docs.uploadFile(writeFile(dir, u"f.bin"_s, "payload"), nullptr));
    docs.dbDocD.edit();
    docs.dbDocD.fieldByName(u"Doc_name")->setAsString(name);
    docs.dbDocD.fieldByName(u"Doc_Extention")->setAsString(extension);
    QVERIFY(docs.saveRow());

    QTemporaryDir out;
    const QString copied = docs.copyOut(out.path());
    QVERIFY(!copied.isEmpty());
    QCOMPARE(QFileInfo(copied).absolutePath(), QDir(out.path()).absolutePath());
    QVERIFY2(QRegularExpression(pattern).match(QFileInfo(copied).fileName()).hasMatch(),
             qPrintable(copied));
    QCOMPARE(readFile(copied), QByteArray("payload"));
    QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::NoDotAndDotDot).size(), 1);
}

// The server refuses the file (its document folder is not one it may use): the row keeps no
// stored name, the reason is shown, and nothing says the upload was done.
void tst_custodyattachments::refusedUpload()
{
    NV_SHARED_CUSTODY_SCREENS(m_servers, server, s);
    db::Connection &c = server.db.connection();
    c.exec(u"DELETE FROM Settings WHERE Setting_id = 2"_s);
    c.exec(u"INSERT INTO Settings (Setting_id, Setting_name, Setting_value, Dept_ID, User_ID)"
           " VALUES (2, 'StoragePath', '/', 0, 0)"_s);
    QTemporaryDir dir;
    AttachedDocuments docs(AttachedDocuments::custodyReceipt());
    QVERIFY(docs.open(Store1));
    QCOMPARE(docs.uploadMany({writeFile(dir, u"a.txt"_s, "a"), writeFile(dir, u"b.txt"_s, "b")},
                             nullptr),
             0);
    const QStringList texts = s.prompts.texts();
    QCOMPARE(texts.size(), 2);
    for (const QString &t : texts) {
        QVERIFY2(t.startsWith(u"The file was not stored: "_s), qPrintable(t));
        QVERIFY2(!t.contains(u"File Upload done"_s), qPrintable(t));
    }
    QCOMPARE(scalar(c, u"SELECT COUNT(*) FROM Emp_Docs WHERE Doc_path IS NOT NULL AND"
                       " Doc_path <> ''"_s)
                 .toInt(),
             0);
}

// The panel's buttons over the model: many files at once, the overwrite question before a file
// replaces the current row's, and the copy into the folder picked; screenshots in both
// languages.
void tst_custodyattachments::panel()
{
    NV_SHARED_CUSTODY_SCREENS(m_servers, server, s);
    db::Connection &c = server.db.connection();
    QTemporaryDir dir, out;
    AttachedDocuments docs(AttachedDocuments::custodyReceipt());
    QVERIFY(docs.open(Store2));
    custody::AttachedDocumentsPanel panel(docs);
    QStringList chosen{writeFile(dir, u"a.pdf"_s, "a"), writeFile(dir, u"b.png"_s, "bb")};
    panel.chooseFiles = [&chosen](bool) { return chosen; };
    panel.chooseFolder = [&out](const QString &caption) {
        return caption == u"Select directory" ? out.path() : QString();
    };
    panel.resize(640, 300);
    panel.show();
    panel.btnAddMultipleDoc->click();
    QCOMPARE(s.prompts.texts(), QStringList{"(2):File Upload done"});
    QCOMPARE(panel.pb1->value(), 2); // the last file's size

    // The current row has its file: No keeps it.
    const QString before =
        scalar(c, u"SELECT Doc_path FROM Emp_Docs WHERE Doc_id = 2"_s).toString();
    chosen = {writeFile(dir, u"c.txt"_s, "ccc")};
    s.prompts.answerYes = false;
    panel.btnAddDocFile->click();
    QVERIFY(s.prompts.texts().last().startsWith(
        u"Document has attachment file do you want overwrite it "_s));
    QCOMPARE(scalar(c, u"SELECT Doc_path FROM Emp_Docs WHERE Doc_id = 2"_s).toString(), before);
    s.prompts.answerYes = true;
    panel.btnAddDocFile->click();
    QVERIFY(scalar(c, u"SELECT Doc_path FROM Emp_Docs WHERE Doc_id = 2"_s).toString() != before);
    QCOMPARE(scalar(c, u"SELECT Doc_Extention FROM Emp_Docs WHERE Doc_id = 2"_s).toString(),
             u".txt"_s);

    QCOMPARE(panel.btnCopyDoc2->shortcut(), QKeySequence(Qt::Key_F8));
    panel.btnCopyDoc2->click();
    QCOMPARE(s.prompts.texts().last(), u"file copied successfully"_s);
    QCOMPARE(readFile(QDir(out.path()).filePath(u"12_7_2_(2).txt"_s)), QByteArray("ccc"));

    if (test::currentEngine() == db::Engine::SQLite) {
        const QStringList files = test::saveScreenshots(&panel, u"CustodyAttachments"_s);
        QVERIFY(!files.contains(QString()));
    }
}

} // namespace custodyattachments_test

NV_TEST_MAIN(custodyattachments_test::tst_custodyattachments)
#include "tst_custodyattachments.moc"
