// The layers of the tree: no include points the wrong way (nor into an earlier area beside its
// shared parts), and the checker finds one that does.
#include "tests/layers/CodePatterns.h"
#include "tests/layers/IncludeCheck.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace layers_test {

using namespace norvane::test;

class TestLayers : public QObject
{
    Q_OBJECT
private slots:
    void widgetsHeadersAreKnown();
    void plantedInclude_data();
    void plantedInclude();
    void realTreeKeepsItsLayers();
    void plantedSideChannel_data();
    void plantedSideChannel();
    void screensUseNoSideChannel();
};

namespace {

void writeFile(const QDir &root, const QString &path, const QByteArray &text)
{
    QVERIFY(root.mkpath(QFileInfo(path).path()));
    QFile file(root.filePath(path));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

} // namespace

void TestLayers::widgetsHeadersAreKnown()
{
    QVERIFY(qtWidgetsHeaders().contains(QStringLiteral("QWidget")));
    QVERIFY(qtWidgetsHeaders().contains(QStringLiteral("QDialog")));
    QVERIFY(!qtWidgetsHeaders().contains(QStringLiteral("QString")));
}

void TestLayers::plantedInclude_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("include");
    QTest::addColumn<QString>("offence"); // the rule broken, empty when the include is allowed

    QTest::newRow("server includes client")
        << "server/foundation/x/A.cpp" << QByteArray("#include \"client/foundation/B.h\"")
        << "server -> client";
    QTest::newRow("server includes client beside it")
        << "server/foundation/x/A.cpp" << QByteArray("#include \"../../../client/B.h\"")
        << "server -> client";
    QTest::newRow("server includes common")
        << "server/foundation/x/A.cpp" << QByteArray("#include \"common/shared/B.h\"") << "";
    QTest::newRow("client includes common")
        << "client/foundation/x/A.cpp" << QByteArray("#include \"common/shared/B.h\"") << "";
    QTest::newRow("platform includes library")
        << "platform/db/A.h" << QByteArray("  #  include \"library/components/core/B.h\"")
        << "platform -> library";
    QTest::newRow("library includes platform")
        << "library/components/core/A.h" << QByteArray("#include \"platform/db/B.h\"") << "";
    QTest::newRow("common includes server")
        << "common/shared/A.h" << QByteArray("#include \"server/foundation/utils/B.h\"")
        << "common -> server or client";
    QTest::newRow("common includes client")
        << "common/settings/A.cpp" << QByteArray("#include \"client/foundation/B.h\"")
        << "common -> server or client";
    QTest::newRow("settings include the shared routines")
        << "common/settings/A.cpp" << QByteArray("#include \"common/shared/B.h\"")
        << "settings -> shared";
    QTest::newRow("shared routines include the settings")
        << "common/shared/A.cpp" << QByteArray("#include \"common/settings/B.h\"") << "";
    QTest::newRow("UI-free server code includes Qt Widgets")
        << "server/foundation/utils/A.cpp" << QByteArray("#include <QDialog>")
        << "UI-free -> Widgets";
    QTest::newRow("UI-free platform code includes a widget folder")
        << "platform/rpc/A.cpp" << QByteArray("#include \"platform/ui/B.h\"")
        << "UI-free -> Widgets";
    QTest::newRow("UI-free code includes Qt Core")
        << "platform/rpc/A.cpp" << QByteArray("#include <QString>") << "";
    QTest::newRow("server window includes Qt Widgets")
        << "server/foundation/tray/A.cpp" << QByteArray("#include <QDialog>") << "";
    QTest::newRow("frames include an area")
        << "client/frames/card/A.cpp" << QByteArray("#include \"client/stock/B.h\"")
        << "frames -> areas";
    QTest::newRow("frames include the foundations")
        << "client/frames/card/A.cpp" << QByteArray("#include \"client/foundation/B.h\"") << "";
    QTest::newRow("foundation includes a frame")
        << "client/foundation/x/A.cpp" << QByteArray("#include \"client/frames/card/B.h\"")
        << "client foundation -> frames or areas";
    QTest::newRow("area includes a frame")
        << "client/stock/x/A.cpp" << QByteArray("#include \"client/frames/card/B.h\"") << "";
    QTest::newRow("area includes inside an earlier area")
        << "client/purchasing/A.cpp" << QByteArray("#include \"client/stock/B.h\"")
        << "purchasing -> inside an earlier area";
    QTest::newRow("sales includes purchasing")
        << "client/sales/A.h" << QByteArray("#include \"client/purchasing/B.h\"")
        << "sales -> inside an earlier area";
    QTest::newRow("area includes stock's pickers")
        << "client/sales/A.cpp" << QByteArray("#include \"client/stock/pickers/B.h\"") << "";
    QTest::newRow("area includes stock's posting routines")
        << "client/purchasing/A.cpp" << QByteArray("#include \"client/stock/InPosting.h\"") << "";
    QTest::newRow("a standing crossing is open to its own area only")
        << "client/sales/A.cpp" << QByteArray("#include \"client/exchange/B.h\"")
        << "sales -> inside an earlier area";
    QTest::newRow("area includes a later area")
        << "client/stock/x/A.cpp" << QByteArray("#include \"client/purchasing/B.h\"")
        << "stock -> a later area";
    QTest::newRow("area includes a later area not yet built")
        << "client/customers/A.h" << QByteArray("#include \"client/sales/B.h\"")
        << "customers -> a later area";
    QTest::newRow("commented include")
        << "server/foundation/x/A.cpp" << QByteArray("// #include \"client/foundation/B.h\"")
        << "";
}

void TestLayers::plantedInclude()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, include);
    QFETCH(QString, offence);

    QTemporaryDir tree;
    QVERIFY(tree.isValid());
    const QDir root(tree.path());
    writeFile(root, file, "#pragma once\n#include <QObject>\n" + include + "\nint x;\n");
    // The included files exist, as in a real tree.
    for (const char *path :
         {"client/foundation/B.h", "client/stock/B.h", "client/purchasing/B.h",
          "client/stock/pickers/B.h", "client/stock/InPosting.h", "client/exchange/B.h",
          "client/frames/card/B.h", "client/sales/B.h", "common/shared/B.h", "common/settings/B.h",
          "platform/ui/B.h", "library/components/core/B.h", "platform/db/B.h",
          "server/foundation/utils/B.h"})
        writeFile(root, QString::fromLatin1(path), "#pragma once\n");

    const QStringList found = checkIncludes(tree.path(), layerRules());
    if (offence.isEmpty()) {
        QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
        return;
    }
    QCOMPARE(found.size(), 1);
    QVERIFY2(found.first().startsWith(file + QStringLiteral(":3: ") + offence + QLatin1Char(':')),
             qPrintable(found.first()));
}

void TestLayers::realTreeKeepsItsLayers()
{
    const QString source = qEnvironmentVariable("NORVANE_SOURCE_DIR");
    QVERIFY(QFileInfo::exists(source + QStringLiteral("/server/main.cpp")));
    const QStringList found = checkIncludes(source, layerRules());
    QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
}

void TestLayers::plantedSideChannel_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("offence"); // the pattern matched, empty when the line is allowed

    const QString cast = QStringLiteral("cast of a frame object");
    const QString child = QStringLiteral("screen state found as a child");
    const QString wrapped = QStringLiteral("frame's data-set handler wrapped");
    QTest::newRow("posting policy cast back")
        << QByteArray("    return *static_cast<PurchasePosting &>(doc.posting()).rules;") << cast;
    QTest::newRow("rules pointer cast")
        << QByteArray("auto *r = static_cast<InvoiceRules *>(p);") << cast;
    QTest::newRow("back-pointer helper")
        << QByteArray("    t.refuse = [](DocModel &doc) { rulesOf(doc).refuse(); };") << cast;
    QTest::newRow("other cast") << QByteArray("const int n = static_cast<int>(size);") << "";
    QTest::newRow("state object as a child")
        << QByteArray("if (auto *s = doc.findChild<StockAdjustState *>(QString()))") << child;
    QTest::newRow("data set as a child")
        << QByteArray("auto *q4 = doc.findChild<data::DataSet *>(name);") << child;
    QTest::newRow("widget as a child")
        << QByteArray("findChild<QWidget *>(QStringLiteral(\"cmbVendor_id\"))") << "";
    QTest::newRow("kit widget as a child")
        << QByteArray("if (auto *bar = findChild<n47::Tk47Label *>(name))") << "";
    QTest::newRow("handler kept to be wrapped")
        << QByteArray("    m_frameHeaderEdit = h.beforeEdit;") << wrapped;
    QTest::newRow("handler kept in a local")
        << QByteArray("    auto frameDeleted = doc.db2.afterDelete;") << wrapped;
    QTest::newRow("handler set by its owner")
        << QByteArray("    h.beforeEdit = [this](data::DataSet &ds) { headerEdit(ds); };") << "";
    QTest::newRow("commented") << QByteArray("    // m_frameHeaderEdit = h.beforeEdit;") << "";

    const QString event = QStringLiteral("frame's data-set event set from outside");
    const QString ruledCast = QStringLiteral("rules reached by a cast of the model");
    const QString unwired = QStringLiteral("frame button disconnected");
    QTest::newRow("rules set the header's calculation")
        << QByteArray("    doc.db1.onCalcFields = [this](data::DataSet &h) {") << event;
    QTest::newRow("rules set a scroll event")
        << QByteArray("    doc.db1.beforeScroll = [this](data::DataSet &) { pay(*this); };")
        << event;
    QTest::newRow("screen sets a line event through the model")
        << QByteArray("    model().db2->afterInsert = nullptr;") << event;
    QTest::newRow("frame sets its own event")
        << QByteArray("    db1.afterInsert = [this](data::DataSet &) { inserted(); };") << "";
    QTest::newRow("rules set a field's handler")
        << QByteArray("    f(doc.db2, u\"Unit_id\")->onChange = [&doc](Field &) { unit(doc); };")
        << "";
    QTest::newRow("event compared")
        << QByteArray("    if (doc.db1.beforeScroll == nullptr)") << "";
    QTest::newRow("ruled model cast")
        << QByteArray("    return static_cast<RuledDocModel<CustodyInRules> &>(model()).rules;")
        << ruledCast;
    QTest::newRow("ruled model pointer cast")
        << QByteArray("    auto *d = dynamic_cast<stock::RuledDocModel<OfferRules> *>(m);")
        << ruledCast;
    QTest::newRow("ruled model kept typed")
        << QByteArray("    : DocScreen(std::unique_ptr<DocModel>(doc)), m_rules(doc->rules)")
        << "";
    QTest::newRow("frame button disconnected")
        << QByteArray("        button->disconnect();") << unwired;
    QTest::newRow("frame button disconnected by QObject")
        << QByteArray("    QObject::disconnect(btnPrint, nullptr, nullptr, nullptr);") << unwired;
    QTest::newRow("everything of an object disconnected")
        << QByteArray("    screen->findChild<QToolButton *>(name)->disconnect();") << unwired;
    QTest::newRow("own slots disconnected from a menu")
        << QByteArray("    Menu->disconnect(this);") << "";
}

void TestLayers::plantedSideChannel()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, offence);

    QTemporaryDir tree;
    QVERIFY(tree.isValid());
    const QDir root(tree.path());
    writeFile(root, QStringLiteral("client/area/A.cpp"), "#include \"A.h\"\n" + line + '\n');
    const QStringList found =
        checkPatterns(tree.path(), QStringLiteral("client"), screenSideChannels());
    if (offence.isEmpty()) {
        QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
        return;
    }
    QCOMPARE(found.size(), 1);
    QVERIFY2(found.first().startsWith(QStringLiteral("client/area/A.cpp:2: ") + offence
                                      + QStringLiteral(": ")),
             qPrintable(found.first()));
}

void TestLayers::screensUseNoSideChannel()
{
    const QString source = qEnvironmentVariable("NORVANE_SOURCE_DIR");
    QVERIFY(QFileInfo::exists(source + QStringLiteral("/client/main.cpp")));
    const QStringList found =
        checkPatterns(source, QStringLiteral("client"), screenSideChannels());
    QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
}

} // namespace layers_test

NV_TEST_GUILESS_MAIN(layers_test::TestLayers)
#include "tst_layers.moc"
