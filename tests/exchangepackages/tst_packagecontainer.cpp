// The package container in both its forms, a file and bytes in memory: the first entry read
// whatever its name, unsafe names and oversized entries refused, and each form read by the
// other's reader.
#include "platform/zip/XmlPackage.h"
#include "tests/exchangepackages/PackageTestTools.h"
#include "tests/support/TestMain.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

namespace packagecontainer_test {

using namespace norvane;
using norvane::test::writeRawZip;

namespace {

const QByteArray Document = QByteArrayLiteral(
    "<Stores><R Store_Id=\"1\" Store_name=\"\xd8\xa7\xd9\x84\xd8\xb1\xd8\xa6\xd9\x8a\xd8\xb3\xd9"
    "\x8a\" Is_Main_store=\"-1\"/></Stores>");

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class tst_packagecontainer : public QObject
{
    Q_OBJECT

private slots:
    // Only the first entry counts, whatever it is called; both readers agree.
    void entryName_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("this program") << QByteArray("norvane-client.Xml");
        QTest::newRow("another program") << QByteArray("OtherProgram.Xml");
        QTest::newRow("lower case") << QByteArray("norvane-server1.xml");
    }
    void entryName()
    {
        QFETCH(QByteArray, name);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("p.Zip"));
        QVERIFY(writeRawZip(file, name, Document));
        QByteArray fromFile, fromBytes;
        QString error;
        QVERIFY2(archive::ReadXmlPackage(file, fromFile, archive::MaxPackageEntrySize, &error),
                 qPrintable(error));
        QVERIFY2(archive::ReadXmlPackageBytes(fileBytes(file), fromBytes,
                                              archive::MaxPackageEntrySize, &error),
                 qPrintable(error));
        QCOMPARE(fromFile, Document);
        QCOMPARE(fromBytes, Document);
    }

    // Archives refused by both readers: unsafe entry names, an entry over the limit, bytes that
    // are no archive. Nothing is returned.
    void refused_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<qint64>("size"); // of the entry; 0: the small document
        QTest::newRow("parent folder") << QByteArray("../x.Xml") << qint64(0);
        QTest::newRow("absolute") << QByteArray("/tmp/x.Xml") << qint64(0);
        QTest::newRow("drive") << QByteArray("C:x.Xml") << qint64(0);
        QTest::newRow("over 64 MB")
            << QByteArray("big.Xml") << qint64(archive::MaxPackageEntrySize + 1);
    }
    void refused()
    {
        QFETCH(QByteArray, name);
        QFETCH(qint64, size);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("p.Zip"));
        QVERIFY(writeRawZip(file, name, size ? QByteArray(size, ' ') : Document));
        const QByteArray before = fileBytes(file);
        QByteArray xml("left over");
        QString error;
        QVERIFY(!archive::ReadXmlPackage(file, xml, archive::MaxPackageEntrySize, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(xml.isEmpty());
        xml = "left over";
        error.clear();
        QVERIFY(!archive::ReadXmlPackageBytes(before, xml, archive::MaxPackageEntrySize, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(xml.isEmpty());
        QCOMPARE(fileBytes(file), before);
    }

    // An archive whose entry states a size it does not hold (4 GB in a few bytes) is refused
    // saying so, never as a file that is not there.
    void statedSizeRefused_data()
    {
        QTest::addColumn<quint32>("stated");
        QTest::addColumn<QString>("error");
        QTest::newRow("4 GB - 1") << quint32(0xFFFFFFFF)
                                  << QStringLiteral("The archive cannot be read: its directory "
                                                    "states sizes or entries that it does not "
                                                    "hold.");
        QTest::newRow("4 GB - 2") << quint32(0xFFFFFFFE)
                                  << QStringLiteral("The package's entry is too large.");
    }
    void statedSizeRefused()
    {
        QFETCH(quint32, stated);
        QFETCH(QString, error);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("p.Zip"));
        QVERIFY(writeRawZip(file, "b.Xml", Document));
        QByteArray bytes = fileBytes(file);
        // The entry's uncompressed size in its local header and in the central directory.
        QVERIFY(bytes.startsWith("PK\x03\x04"));
        const qsizetype central = bytes.indexOf("PK\x01\x02");
        QVERIFY(central > 0);
        qToLittleEndian(stated, bytes.data() + 22);
        qToLittleEndian(stated, bytes.data() + central + 24);
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(out.write(bytes), bytes.size());
        out.close();
        QByteArray xml;
        QString got;
        QVERIFY(!archive::ReadXmlPackage(file, xml, archive::MaxPackageEntrySize, &got));
        QCOMPARE(got, error);
        got.clear();
        QVERIFY(!archive::ReadXmlPackageBytes(bytes, xml, archive::MaxPackageEntrySize, &got));
        QCOMPARE(got, error);
    }

    void notAnArchive_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("text") << QByteArray("<Stores/>");
        QTest::newRow("zip head only") << QByteArray("PK\x03\x04 garbage");
    }
    void notAnArchive()
    {
        QFETCH(QByteArray, bytes);
        QByteArray xml;
        QString error;
        QVERIFY(!archive::ReadXmlPackageBytes(bytes, xml, archive::MaxPackageEntrySize, &error));
        QVERIFY(!error.isEmpty());
    }

    // Written in memory and saved as a file, it reads through the file reader; a package file's
    // bytes read through the memory reader; both give the same text.
    void bothForms()
    {
        QByteArray archiveBytes;
        QString error;
        QVERIFY2(archive::WriteXmlPackageBytes(QStringLiteral("norvane-server.Xml"), Document,
                                               archiveBytes, &error),
                 qPrintable(error));
        QVERIFY(archiveBytes.startsWith("PK\x03\x04"));
        QTemporaryDir dir;
        const QString saved = dir.filePath(QStringLiteral("saved.Zip"));
        QFile f(saved);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(archiveBytes), archiveBytes.size());
        f.close();
        QByteArray fromSaved;
        QVERIFY2(archive::ReadXmlPackage(saved, fromSaved, archive::MaxPackageEntrySize, &error),
                 qPrintable(error));

        const QString written = dir.filePath(QStringLiteral("written.Zip"));
        QVERIFY(archive::WriteXmlPackage(written, QStringLiteral("norvane-client.Xml"), Document,
                                         &error));
        QByteArray fromBytes;
        QVERIFY2(archive::ReadXmlPackageBytes(fileBytes(written), fromBytes,
                                              archive::MaxPackageEntrySize, &error),
                 qPrintable(error));
        QCOMPARE(fromSaved, Document);
        QCOMPARE(fromBytes, fromSaved);

        // The in-memory archive holds one entry under the given name.
        zip_error_t zerror;
        zip_error_init(&zerror);
        zip_source_t *source = zip_source_buffer_create(
            archiveBytes.constData(), zip_uint64_t(archiveBytes.size()), 0, &zerror);
        zip_t *z = zip_open_from_source(source, ZIP_RDONLY, &zerror);
        QVERIFY(z);
        QCOMPARE(zip_get_num_entries(z, 0), zip_int64_t(1));
        QCOMPARE(QByteArray(zip_get_name(z, 0, 0)), QByteArray("norvane-server.Xml"));
        zip_discard(z);
        zip_error_fini(&zerror);
    }

    // The memory writer refuses what the file writer refuses: no document, an unsafe name.
    void writerRefuses()
    {
        QByteArray bytes("stale");
        QString error;
        QVERIFY(
            !archive::WriteXmlPackageBytes(QStringLiteral("x.Xml"), QByteArray(), bytes, &error));
        QVERIFY(bytes.isEmpty());
        QVERIFY(
            !archive::WriteXmlPackageBytes(QStringLiteral("../x.Xml"), Document, bytes, &error));
        QVERIFY(error.contains(QStringLiteral("../x.Xml")));
        QVERIFY(bytes.isEmpty());
    }
};

} // namespace packagecontainer_test

NV_TEST_MAIN(packagecontainer_test::tst_packagecontainer)
#include "tst_packagecontainer.moc"
