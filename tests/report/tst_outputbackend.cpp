// Where preview, print and design go: the folder NORVANE_REPORT_SINK names, chosen once at the
// first output; a test's own backend for a scope, after which the chosen one comes back; the
// device when no folder is named; and the printer that each print call names for itself.
#include "ReportFixture.h"

#include "platform/report/ui/OutputBackend.h"
#include "platform/report/ui/ReportUi.h"
#include "tests/support/ReportSink.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <QWidget>

namespace outputbackend_test {

using namespace norvane;
using namespace norvane::report;
using namespace reporttest;

namespace {

// action and printer of every JSON file in a folder, in the order written.
QStringList outputs(const QString &folder)
{
    QStringList out;
    const QDir dir(folder);
    QStringList files = dir.entryList({QStringLiteral("*.json")}, QDir::Files);
    std::sort(files.begin(), files.end(), [](const QString &a, const QString &b) {
        return a.section(u'-', -1).section(u'.', 0, 0).toInt()
               < b.section(u'-', -1).section(u'.', 0, 0).toInt();
    });
    for (const QString &f : files) {
        QFile file(dir.filePath(f));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QJsonObject o = QJsonDocument::fromJson(file.readAll()).object();
        QString line = o.value(u"action").toString();
        if (o.contains(u"printer"))
            line += u':' + o.value(u"printer").toString();
        out << line;
    }
    return out;
}

bool loadLabel(Report &r)
{
    if (!r.load(sourceDir() + QStringLiteral("/460.fr3")))
        return false;
    r.setVariableText(QStringLiteral("_ItemName"), QStringLiteral("Item Name"));
    r.setVariable(QStringLiteral("_CopiesNo"), QStringLiteral("1"));
    return true;
}

} // namespace

class tst_OutputBackend : public QObject
{
    Q_OBJECT
    QTemporaryDir m_started;

private slots:
    void initTestCase()
    {
        QVERIFY(m_started.isValid());
        // Set before the first output call, which makes the choice.
        qputenv("NORVANE_REPORT_SINK", m_started.path().toUtf8());
    }
    void cleanupTestCase() { qunsetenv("NORVANE_REPORT_SINK"); }

    // Preview, print and design land in the folder, nothing shows, and naming another folder
    // later changes nothing: the choice is made once.
    void environmentFolderChosenOnce()
    {
        Report r;
        QVERIFY(loadLabel(r));
        QVERIFY(showPreview(r));
        QVERIFY(print(r, {QStringLiteral("Labels")}));
        QVERIFY(!design(r));
        QTemporaryDir later;
        qputenv("NORVANE_REPORT_SINK", later.path().toUtf8());
        QVERIFY(print(r));
        qputenv("NORVANE_REPORT_SINK", m_started.path().toUtf8());
        QCOMPARE(outputs(m_started.path()),
                 (QStringList{"preview", "print:Labels", "design", "print:"}));
        QVERIFY(outputs(later.path()).isEmpty());
        for (QWidget *w : QApplication::topLevelWidgets())
            QVERIFY(!w->isVisible());
    }

    // A scope's backend takes every output, also a nested one; at each end the one before is
    // back.
    void scopedBackendComesBack()
    {
        Report r;
        QVERIFY(loadLabel(r));
        const int before = int(outputs(m_started.path()).size());
        {
            test::ReportSink outer;
            QVERIFY(print(r, {QStringLiteral("A")}));
            {
                test::ReportSink inner;
                QVERIFY(showPreview(r));
                QCOMPARE(outputs(inner.path()), QStringList{"preview"});
            }
            QVERIFY(print(r, {QStringLiteral("B")}));
            QCOMPARE(outputs(outer.path()), (QStringList{"print:A", "print:B"}));
        }
        QCOMPARE(outputs(m_started.path()).size(), before);
        QVERIFY(print(r, {QStringLiteral("C")}));
        QCOMPARE(outputs(m_started.path()).last(), QStringLiteral("print:C"));
    }

    // Each call prints on the printer it names; a refused one leaves nothing behind for the
    // next call, and a call without a name goes to the default printer.
    void printerOfEachCall()
    {
        Report r;
        QVERIFY(loadLabel(r));
        test::ReportSink sink;
        sink.setOfflinePrinters({QStringLiteral("Office")});
        QString error;
        QVERIFY(print(r, {QStringLiteral("Receipts")}, &error));
        QVERIFY(!print(r, {QStringLiteral("office")}, &error));
        QCOMPARE(error, QStringLiteral("Printer office is not available"));
        QVERIFY(print(r, {}, &error));
        QVERIFY(print(r, {QStringLiteral("Labels")}, &error));
        QCOMPARE(outputs(sink.path()), (QStringList{"print:Receipts", "print:", "print:Labels"}));
    }

    // The one decision: a named folder gets the files; without one the device prints, which on
    // a machine without printers refuses with the reason.
    void deviceWithoutFolder()
    {
        Report r;
        QVERIFY(loadLabel(r));
        QVERIFY(r.prepare());
        QTemporaryDir dir;
        QString error;
        QVERIFY(makeOutputBackend(dir.path())->print(r, {QStringLiteral("Labels")}, &error));
        QCOMPARE(outputs(dir.path()), QStringList{"print:Labels"});
        if (!QPrinterInfo::availablePrinterNames().isEmpty())
            QSKIP("this machine has printers");
        QVERIFY(!makeOutputBackend(QString())->print(r, {QStringLiteral("Labels")}, &error));
        QCOMPARE(error, QStringLiteral("No printer is installed."));
    }
};

} // namespace outputbackend_test

NV_TEST_MAIN(outputbackend_test::tst_OutputBackend)
#include "tst_outputbackend.moc"
