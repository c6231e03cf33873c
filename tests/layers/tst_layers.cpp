// The layers of the tree: no include points the wrong way (nor into an earlier area beside its
// shared parts), and the checker finds one that does; no screen reaches its frame by a side
// channel; no frame description carries an option that one file alone sets.
#include "tests/layers/CodePatterns.h"
#include "tests/layers/DescriptionCheck.h"
#include "tests/layers/IncludeCheck.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace layers_test {

using namespace norvane::test;

// Each test whose name starts with planted writes a small tree into a temporary folder, runs one
// checker over it and compares the findings with the row's expectation. The tests on the real
// sources then run the same checkers with the same rules over the tree that NORVANE_SOURCE_DIR
// names. The two belong together: an empty result on the real tree only means something while the
// planted cases show that the checker still reports the offences it is meant to find.
class TestLayers : public QObject
{
    Q_OBJECT
private slots:
    void widgetsHeadersAreKnown();
    // Qt Test runs the private slots in the order they are declared. A slot ending in _data is not
    // a test itself: it fills the table for the slot of the same name without the ending, which
    // then runs once per row, so both names must change together.
    void plantedInclude_data();
    void plantedInclude();
    void realTreeKeepsItsLayers();
    void plantedSideChannel_data();
    void plantedSideChannel();
    void plantedAlias_data();
    void plantedAlias();
    void screensUseNoSideChannel();
    void descriptionMembers();
    void plantedDescription_data();
    void plantedDescription();
    void frameDescriptionsHoldNoOneScreenOption();
};

namespace {

// Writes one file below root, making its folders first. A failed QVERIFY returns from this helper
// only: the test is marked as failed, but the caller goes on to its next statement. The text is
// flushed and the file closed when the QFile goes out of scope, so a checker called afterwards
// reads it whole.
void writeFile(const QDir &root, const QString &path, const QByteArray &text)
{
    QVERIFY(root.mkpath(QFileInfo(path).path()));
    QFile file(root.filePath(path));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

} // namespace

// Probes the set from both sides. Without QDialog in it a Widgets include could pass unnoticed in
// UI-free code, and with QString in it plain Qt Core code would be reported. The rows of
// plantedInclude that include <QDialog> and <QString> expect the same split.
void TestLayers::widgetsHeadersAreKnown()
{
    QVERIFY(qtWidgetsHeaders().contains(QStringLiteral("QWidget")));
    QVERIFY(qtWidgetsHeaders().contains(QStringLiteral("QDialog")));
    QVERIFY(!qtWidgetsHeaders().contains(QStringLiteral("QString")));
}

// Most forbidden directions stand beside a permitted neighbour, so that a rule which grows too
// wide fails as surely as one that stops matching. The offence text is compared with the start of
// the checker's message, so rewording a rule means changing its rows here too.
void TestLayers::plantedInclude_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("include");
    QTest::addColumn<QString>("offence"); // the rule broken, empty when the include is allowed

    QTest::newRow("server includes client")
        << "server/foundation/x/A.cpp" << QByteArray("#include \"client/foundation/B.h\"")
        << "server -> client";
    // From server/foundation/x the three steps up lead to the tree's root, so the path means
    // client/B.h. That file is not among those the test writes, so the offence has to follow from
    // the resolved path and not from finding the file.
    QTest::newRow("server includes client beside it")
        << "server/foundation/x/A.cpp" << QByteArray("#include \"../../../client/B.h\"")
        << "server -> client";
    QTest::newRow("server includes common")
        << "server/foundation/x/A.cpp" << QByteArray("#include \"common/shared/B.h\"") << "";
    QTest::newRow("client includes common")
        << "client/foundation/x/A.cpp" << QByteArray("#include \"common/shared/B.h\"") << "";
    // The preprocessor accepts blanks before and after the hash, so an include written this way
    // has to be caught too.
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
    // The two folders of common are ordered: this direction is refused and the next row allows the
    // reverse.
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
    // The same header is refused in server/foundation/utils above. The folder decides whether
    // server code may use Widgets, not the server prefix.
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
    // Stock stands before purchasing in the order of the areas. Pointing to an earlier area is
    // still an offence unless the target is one of its shared parts, which the pickers and posting
    // rows below cover.
    QTest::newRow("area includes inside an earlier area")
        << "client/purchasing/A.cpp" << QByteArray("#include \"client/stock/B.h\"")
        << "purchasing -> inside an earlier area";
    QTest::newRow("sales includes purchasing")
        << "client/sales/A.h" << QByteArray("#include \"client/purchasing/B.h\"")
        << "sales -> inside an earlier area";
    QTest::newRow("area includes stock's pickers")
        << "client/sales/A.cpp" << QByteArray("#include \"client/stock/pickers/B.h\"") << "";
    // InPosting.h lies directly in client/stock beside B.h, which the same including file may not
    // use. The exception therefore has to go by the header and cannot open the whole folder.
    QTest::newRow("area includes stock's posting routines")
        << "client/purchasing/A.cpp" << QByteArray("#include \"client/stock/InPosting.h\"") << "";
    // The link check in LinkGraph.cpp has a matching exception, where sharedWith() opens
    // client_exchange to stock alone. Sales is another area, so it gets the ordinary offence.
    QTest::newRow("a standing crossing is open to its own area only")
        << "client/sales/A.cpp" << QByteArray("#include \"client/exchange/B.h\"")
        << "sales -> inside an earlier area";
    // Pointing to a later area has its own message, distinct from the one for reaching inside an
    // earlier area.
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

// Plants one include in an otherwise harmless file and expects either no finding or exactly one,
// at the planted line.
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
    // QCOMPARE leaves the test when the count differs, so first() below is not called on an empty
    // list. It also catches one include being reported under two rules.
    QCOMPARE(found.size(), 1);
    // For the first row the message has to begin with "server/foundation/x/A.cpp:3: server ->
    // client:". The closing colon keeps a longer rule name from passing for a shorter one, and the
    // text after it is left free.
    QVERIFY2(found.first().startsWith(file + QStringLiteral(":3: ") + offence + QLatin1Char(':')),
             qPrintable(found.first()));
}

// Applies the same layerRules() to the real sources, where any finding fails the test and all of
// them are printed.
void TestLayers::realTreeKeepsItsLayers()
{
    const QString source = qEnvironmentVariable("NORVANE_SOURCE_DIR");
    // With the variable unset, source is empty and this looks for /server/main.cpp. Failing here
    // keeps a wrong or empty folder from passing as a tree without offences.
    QVERIFY(QFileInfo::exists(source + QStringLiteral("/server/main.cpp")));
    const QStringList found = checkIncludes(source, layerRules());
    QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
}

// Each row is a single line of source, read as text and not compiled, so fragments with open
// braces or unknown names will do. The offence strings must equal the names of the patterns in
// screenSideChannels().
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
    // The line holds no cast keyword: the call to rulesOf() alone has to be reported, under the
    // same name as the casts.
    QTest::newRow("back-pointer helper")
        << QByteArray("    t.refuse = [](DocModel &doc) { rulesOf(doc).refuse(); };") << cast;
    QTest::newRow("other cast") << QByteArray("const int n = static_cast<int>(size);") << "";
    QTest::newRow("state object as a child")
        << QByteArray("if (auto *s = doc.findChild<StockAdjustState *>(QString()))") << child;
    QTest::newRow("data set as a child")
        << QByteArray("auto *q4 = doc.findChild<data::DataSet *>(name);") << child;
    // Looking up widgets by name stays allowed. The type in the angle brackets separates this row
    // from the state object and the data set above, and the next row shows that a namespace before
    // the widget's type makes no difference.
    QTest::newRow("widget as a child")
        << QByteArray("findChild<QWidget *>(QStringLiteral(\"cmbVendor_id\"))") << "";
    QTest::newRow("kit widget as a child")
        << QByteArray("if (auto *bar = findChild<n47::Tk47Label *>(name))") << "";
    // Here the handler is on the right of the assignment and is copied out, which is what wrapping
    // it begins with. In the row "handler set by its owner" the same h.beforeEdit is on the left
    // and is allowed.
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
    // The same event as in the row before, but on the object's own db1, with no doc or model() in
    // front. Who owns the data set makes the difference, not the event's name.
    QTest::newRow("frame sets its own event")
        << QByteArray("    db1.afterInsert = [this](data::DataSet &) { inserted(); };") << "";
    // The line has both doc.db2 and an assignment, yet the handler belongs to a field and not to
    // the data set, so it must pass.
    QTest::newRow("rules set a field's handler")
        << QByteArray("    f(doc.db2, u\"Unit_id\")->onChange = [&doc](Field &) { unit(doc); };")
        << "";
    // A comparison starts with the same character as an assignment, so a pattern that looks for a
    // single equals sign would report this line wrongly.
    QTest::newRow("event compared")
        << QByteArray("    if (doc.db1.beforeScroll == nullptr)") << "";
    QTest::newRow("ruled model cast")
        << QByteArray("    return static_cast<RuledDocModel<CustodyInRules> &>(model()).rules;")
        << ruledCast;
    // The template's name is qualified here and the cast is a dynamic_cast to a pointer, where the
    // row before has a static_cast to a reference. Both forms have to be caught.
    QTest::newRow("ruled model pointer cast") << QByteArray(
        "    auto *d = dynamic_cast<frames::document::RuledDocModel<OfferRules> *>(m);")
                                              << ruledCast;
    QTest::newRow("ruled model kept typed")
        << QByteArray("    : DocScreen(std::unique_ptr<DocModel>(doc)), m_rules(doc->rules)")
        << "";
    const QString modelCast = QStringLiteral("frame's model reached by a cast");
    QTest::newRow("criteria model cast")
        << QByteArray("    auto &m = static_cast<TRep402Model &>(model());") << modelCast;
    QTest::newRow("report model cast through the screen") << QByteArray(
        "    for (auto *r : static_cast<StockReportModel &>(screen->model()).dateRanges())")
                                                          << modelCast;
    // The model comes from voucher() here, where the rows above use model(), so a pattern tied to
    // the one accessor would miss it.
    QTest::newRow("voucher model cast")
        << QByteArray("    return static_cast<VendorPayModel &>(voucher());") << modelCast;
    QTest::newRow("model kept typed") << QByteArray("    TRep402Model &m = model();") << "";
    // Called without arguments, disconnect() cuts every connection from the button's signals,
    // including those the frame made. The QObject::disconnect form with three null arguments does
    // the same.
    QTest::newRow("frame button disconnected")
        << QByteArray("        button->disconnect();") << unwired;
    QTest::newRow("frame button disconnected by QObject")
        << QByteArray("    QObject::disconnect(btnPrint, nullptr, nullptr, nullptr);") << unwired;
    QTest::newRow("everything of an object disconnected")
        << QByteArray("    screen->findChild<QToolButton *>(name)->disconnect();") << unwired;
    // With a receiver given, only the connections to that receiver are cut and those of others
    // stay, so this form is allowed.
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

// These rows need the checker to carry a name from one line to the next: the first line binds it
// to a data set and the second uses it. Neither line alone shows both the model's data set and the
// event.
void TestLayers::plantedAlias_data()
{
    QTest::addColumn<QByteArray>("lines"); // a name bound to a data set, then a use of it
    QTest::addColumn<bool>("offends");     // the second line is the offence

    QTest::newRow("header's calculation through a reference")
        << QByteArray("    data::DataSet &h = doc.db1;\n"
                      "    h.onCalcFields = [this](data::DataSet &ds) { calcHeader(ds); };")
        << true;
    QTest::newRow("line event through a pointer")
        << QByteArray("    data::DataSet *l = &model().db2;\n    l->afterInsert = nullptr;")
        << true;
    // The name is bound in a lambda's capture, with neither a type before it nor a semicolon after
    // it. The lambda is left open because the text is only scanned.
    QTest::newRow("captured by a lambda")
        << QByteArray("    auto later = [&h = m_doc.db1] {\n        h.beforeScroll = {};") << true;
    QTest::newRow("fields through the name")
        << QByteArray("    data::DataSet &h = doc.db1;\n"
                      "    h.fieldByName(u\"Gross2\")->setAsCurrency(gross);")
        << false;
    QTest::newRow("event compared through the name")
        << QByteArray("    data::DataSet &h = doc.db1;\n    if (h.beforeScroll == nullptr)")
        << false;
    // The name is bound to m_rows, not to a data set of the document, so setting its event is the
    // screen's own business. Without this row, treating every DataSet reference as an alias would
    // go unnoticed.
    QTest::newRow("a screen's own data set")
        << QByteArray("    data::DataSet &h = m_rows;\n    h.afterScroll = nullptr;") << false;
}

void TestLayers::plantedAlias()
{
    QFETCH(QByteArray, lines);
    QFETCH(bool, offends);

    QTemporaryDir tree;
    QVERIFY(tree.isValid());
    const QDir root(tree.path());
    writeFile(root, QStringLiteral("client/area/A.cpp"), "#include \"A.h\"\n" + lines + '\n');
    const QStringList found =
        checkPatterns(tree.path(), QStringLiteral("client"), screenSideChannels());
    if (!offends) {
        QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
        return;
    }
    QCOMPARE(found.size(), 1);
    QVERIFY2(found.first().startsWith(
                 QStringLiteral("client/area/A.cpp:3: frame's data-set event set from outside: ")),
             qPrintable(found.first()));
}

void TestLayers::screensUseNoSideChannel()
{
    const QString source = qEnvironmentVariable("NORVANE_SOURCE_DIR");
    // Guards against an unset or wrong source folder, in which there would be nothing to find and
    // the check would pass.
    QVERIFY(QFileInfo::exists(source + QStringLiteral("/client/main.cpp")));
    const QStringList found =
        checkPatterns(source, QStringLiteral("client"), screenSideChannels());
    QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
}

// A planted description struct: one data member under test beside the things that are not
// data members.
QByteArray plantedShape(const QByteArray &member)
{
    // Everything around the planted member is bait for a text parser: another struct with a
    // member, a comment holding a semicolon and braces, a nested enum, a static constant, and a
    // function with a semicolon inside a string. None of it may come back as a data member of
    // Shape.
    return "#pragma once\n#include <functional>\n"
           "struct Inner { int x = 0; };\n"
           "struct Shape {\n"
           "    "
           + member
           + "\n"
             "    // a comment with a member; { }\n"
             "    enum class Kind { A, B };\n"
             "    static const int Count = 2;\n"
             "    QString provider(const QString &set) const { return set + u\";\"_s; }\n"
             "};\n";
}

// Members are expected in the order of declaration, without their initial values. One declaration
// with two names yields two members of the same type, while the commas inside QHash<QString,
// QString> and the function's parameter list must not split anything. The string "Firms;{" checks
// that a semicolon or brace in a literal does not end the declaration.
void TestLayers::descriptionMembers()
{
    const QByteArray text =
        plantedShape("int transType = 0;\n"
                     "    QString listProvider, partiesProvider;\n"
                     "    std::function<void(int storeId, int transId)> print;\n"
                     "    QHash<QString, QString> lookupSets;\n"
                     "    QString page{};\n"
                     "    QString treeName = QStringLiteral(\"Firms;{\");\n"
                     "    std::optional<Inner> inner;");
    QStringList found;
    for (const StructMember &m : structMembers(QString::fromUtf8(text), QStringLiteral("Shape")))
        found << m.type + u' ' + m.name;
    QCOMPARE(found,
             QStringList({"int transType", "QString listProvider", "QString partiesProvider",
                          "std::function<void(int storeId, int transId)> print",
                          "QHash<QString, QString> lookupSets", "QString page", "QString treeName",
                          "std::optional<Inner> inner"}));
    // A struct the text does not declare gives an empty list.
    QVERIFY(structMembers(QString::fromUtf8(text), QStringLiteral("Other")).isEmpty());
}

// The rule counts files that set a member, not assignments or values: two or more pass, one or
// none is reported. The rows fix what counts as setting, which files are looked at, and which
// members are passed over because they are plain names.
void TestLayers::plantedDescription_data()
{
    QTest::addColumn<QByteArray>("member");    // the declaration in the struct Shape
    QTest::addColumn<QByteArrayList>("files"); // one source file each
    QTest::addColumn<QString>("offence");      // what is reported, empty when nothing

    // A file of an area that names the struct, and sets what the line says.
    const auto naming = [](const char *line) -> QByteArray {
        // The wrapper names Shape and offers it as a reference s and a pointer t, so a row can set
        // the member through either. A row that needs a second statement adds its own line break
        // and indent.
        return QByteArray("Shape shape();\nvoid f(Shape &s, Shape *t)\n{\n    ") + line + "\n}\n";
    };
    const QString one = QStringLiteral("Shape::wide: set by one file: client/area1/F.cpp");
    QTest::newRow("option set by one file")
        << QByteArray("bool wide = false;") << QByteArrayList{naming("s.wide = true;")} << one;
    // The second file assigns false, which is the default, and still counts: the check looks at
    // where a member is set, not at its value.
    QTest::newRow("option set by two files")
        << QByteArray("bool wide = false;")
        << QByteArrayList{naming("s.wide = true;"), naming("t->wide = false;")} << QString();
    QTest::newRow("option set twice in one file")
        << QByteArray("bool wide = false;")
        << QByteArrayList{naming("s.wide = true;\n    t->wide = true;")} << one;
    QTest::newRow("option set by no file")
        << QByteArray("bool wide = false;") << QByteArrayList{naming("g(s);")}
        << QStringLiteral("Shape::wide: set by no file");
    // The second file only reads the option, once beside an == comparison, so the count stays at
    // one and the offence stands.
    QTest::newRow("option read by a second file")
        << QByteArray("bool wide = false;")
        << QByteArrayList{naming("s.wide = true;"), naming("if (s.wide == true || t->wide)")}
        << one;
    QTest::newRow("option set in a comment of a second file")
        << QByteArray("bool wide = false;")
        << QByteArrayList{naming("s.wide = true;"), naming("// s.wide = true;")} << one;
    // The assignment to o.wide is to a member of Other. The test puts an include of Shape.h on top
    // of this file as well, and that alone must not make it a user of Shape.
    QTest::newRow("option set by a file that names another struct")
        << QByteArray("bool wide = false;")
        << QByteArrayList{naming("s.wide = true;"), QByteArray("void g(Other &o) { o.wide = 1; }")}
        << one;
    QTest::newRow("option given in designated initializers")
        << QByteArray("int columns = 0;")
        << QByteArrayList{naming("s = Shape{.columns = 2};"), naming("s = {.columns = 3};")}
        << QString();
    // Setting a field inside the member counts as setting the member, so s.inner.x in one file and
    // a whole new value in another make two files.
    QTest::newRow("option set through its own members")
        << QByteArray("Inner inner;")
        << QByteArrayList{naming("s.inner.x = 1;"), naming("t->inner = {.x = 2};")} << QString();
    QTest::newRow("list filled by a call and a stream")
        << QByteArray("QList<int> extra;")
        << QByteArrayList{naming("s.extra.append(1);"), naming("s.extra << 2;")} << QString();
    QTest::newRow("function set by one file")
        << QByteArray("std::function<void(int id)> print;")
        << QByteArrayList{naming("s.print = [](int) {};")}
        << QStringLiteral("Shape::print: set by one file: client/area1/F.cpp");
    QTest::newRow("table name set by one file")
        << QByteArray("QString partyTable;")
        << QByteArrayList{naming("s.partyTable = QStringLiteral(\"Vendors\");")} << QString();
    // A QString member with such a name is passed over even when one file alone sets it. The next
    // row has a bool with a name ending in Key and is reported, so the type counts as well as the
    // name.
    QTest::newRow("key, column and text names set by one file")
        << QByteArray("QString listKey, nameFieldE, titleA, texts;")
        << QByteArrayList{naming("s.listKey = a; s.nameFieldE = b; s.titleA = c; s.texts = d;")}
        << QString();
    QTest::newRow("flag named like a key set by one file")
        << QByteArray("bool textKey = false;") << QByteArrayList{naming("s.textKey = true;")}
        << QStringLiteral("Shape::textKey: set by one file: client/area1/F.cpp");
}

// The files are numbered from 1, so the first entry becomes client/area1/F.cpp, the path the
// expected messages contain. Only Shape is listed for checking, so Inner in the same header adds
// nothing. The whole result is compared, which fails on an extra finding as well as on a missing
// one.
void TestLayers::plantedDescription()
{
    QFETCH(QByteArray, member);
    QFETCH(QByteArrayList, files);
    QFETCH(QString, offence);

    QTemporaryDir tree;
    QVERIFY(tree.isValid());
    const QDir root(tree.path());
    writeFile(root, QStringLiteral("client/frames/shape/Shape.h"), plantedShape(member));
    for (qsizetype i = 0; i < files.size(); ++i)
        writeFile(root, QStringLiteral("client/area%1/F.cpp").arg(i + 1),
                  "#include \"client/frames/shape/Shape.h\"\n" + files.at(i));
    const QList<DescriptionStruct> shape{
        {QStringLiteral("client/frames/shape/Shape.h"), QStringLiteral("Shape")}};
    const QStringList found = checkDescriptions(tree.path(), QStringLiteral("client"), shape);
    QCOMPARE(found, offence.isEmpty() ? QStringList() : QStringList{offence});
}

void TestLayers::frameDescriptionsHoldNoOneScreenOption()
{
    // Members still set by one file only, until they move into their screens' rules: empty
    // this list as they go (an entry that no longer offends is passed over).
    const QStringList stillStanding = {
        // Names only (the collectors' SQL text, key and name columns) under a name the
        // checker does not read as one.
        QStringLiteral("MoneyVoucherType::collectorList"),
        // The unposted documents' shape, set once by the document frame's own starting row
        // (unpostedDocType) for every unposted document.
        QStringLiteral("DocType::usesBatches"),
        QStringLiteral("DocType::numberOverTable"),
        // The purchase invoice's line row applied with the header its totals step saves, until
        // its line is saved by one server call as the sales invoice's is.
        QStringLiteral("DocType::lineAppliesWithHeader"),
    };
    const QString source = qEnvironmentVariable("NORVANE_SOURCE_DIR");
    QVERIFY(QFileInfo::exists(source + QStringLiteral("/client/main.cpp")));
    // The exceptions are passed only here, as "Struct::member", the same form that begins a
    // finding. The planted rows run without any, so an entry in the list cannot hide a broken
    // rule.
    const QStringList found =
        checkDescriptions(source, QStringLiteral("client"), frameDescriptions(), stillStanding);
    QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
}

} // namespace layers_test

// The class with Q_OBJECT is declared in this source file and not in a header, so the output of
// moc has to be included below it.
NV_TEST_GUILESS_MAIN(layers_test::TestLayers)
#include "tst_layers.moc"
