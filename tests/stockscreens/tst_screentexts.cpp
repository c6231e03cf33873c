// Screen texts as data: the JSON files, the placeholders filled by the one literal helper, the
// loading into Fx and Msg1, and the guard that every message id and SQL name the screens' code
// asks for is in its screen's file.
#include "client/foundation/ui/ScreenTexts.h"
#include "library/components/core/BiDi.h"
#include "library/components/widgets/Tk47Form.h"
#include "library/generations/data/msgholder/Tk52MsgHolder.h"
#include "platform/core/Currency.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/TestMain.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>
#include <QWidget>

namespace screentexts_test {

using norvane::Currency;
using norvane::clientui::ScreenTexts;
using norvane::clientui::ScreenTextsError;
using norvane::clientui::SqlFragment;

namespace {

// Tests the screen texts from two sides. The early cases parse the small JSON below from memory
// and check lookup, literal filling, refusals and loading into a form. The last two read the
// program's sources as plain text through NV_SOURCE_DIR, so they need that tree on disk and see
// what their regular expressions match. The final guard collects the numbers and names a source
// file asks for, uses the file's path to decide which tables must answer, and looks them up in the
// linked-in texts; the helpers ahead of the class find those tables. The cases depend on no order
// among themselves.
const QByteArray sample = R"json({
    "screen": "Sample",
    "caption": { "en": "Stock in", "ar": "سند استلام" },
    "messages": { "37": { "en": "No lines.", "ar": "لا توجد اصناف" } },
    "sql": {
        "Lines": { "id": 1, "text": ["Select * From Trans_b Where (Trans_id = :transId)",
                                     "And (Item_id = :item)"] },
        "Cast": { "text": "Select Price::text, ':no' From Items_units Where Price = :price" },
        "Where": { "table": "Items", "text": ":cond And (Unit_id = :unit)" }
    }
})json";

// The client areas whose screens keep their texts beside them.
constexpr const char *kScreenAreas[] = {"client/frames",     "client/stock", "client/customers",
                                        "client/purchasing", "client/pos",   "client/sales",
                                        "client/treasury"};

QString sourceDir()
{
    return QStringLiteral(NV_SOURCE_DIR);
}

// The screens a source file binds (ScreenTexts::of("X")), its own and its client includes'.
QSet<QString> boundScreens(const QString &file, int depth = 0)
{
    QSet<QString> screens;
    QFile f(file);
    // A file that cannot be opened adds no screens and stops nothing, so a missing include is
    // passed over.
    if (!f.open(QIODevice::ReadOnly))
        return screens;
    const QString text = QString::fromUtf8(f.readAll());
    static const QRegularExpression of(
        QStringLiteral(R"re(ScreenTexts::of\(\s*(?:QStringLiteral\(\s*)?u?"(\w+)")re"));
    for (const auto &m : of.globalMatch(text))
        screens.insert(m.captured(1));
    // A screen class may name its table once, in a ScreenKey constant.
    static const QRegularExpression key(
        QStringLiteral(R"re(\bScreenKey\s*=\s*(?:QStringLiteral\(\s*)?u?"(\w+)")re"));
    for (const auto &m : key.globalMatch(text))
        screens.insert(m.captured(1));
    // A header's texts are bound by its own source file.
    if (file.endsWith(QLatin1String(".h")) && depth == 0) {
        // chopped(2) drops the ".h", so client/stock/A.h leads to client/stock/A.cpp. This is done
        // just for the file the search began with; headers reached through includes do not pull in
        // their sources.
        const QString source = file.chopped(2) + QStringLiteral(".cpp");
        if (QFile::exists(source))
            screens.unite(boundScreens(source, depth + 1));
    }
    static const QRegularExpression inc(QStringLiteral(R"re(#include "(client/[\w/]+\.h)")re"));
    // The depth limit ends the recursion even when headers include each other. From A.h (depth 0)
    // the search reads A.cpp and the client includes of A.h (1), then the includes of those (2),
    // and goes no further.
    if (depth < 2) {
        for (const auto &m : inc.globalMatch(text))
            screens.unite(boundScreens(sourceDir() + u'/' + m.captured(1), depth + 1));
    }
    return screens;
}

// The text tables the screens' sources name by one pattern (its first capture), each once;
// with a marker, only in the files that hold it.
QStringList namedTables(const QRegularExpression &table, const QString &marker = QString())
{
    QStringList tables;
    for (const char *area : kScreenAreas) {
        QDirIterator it(sourceDir() + u'/' + QLatin1String(area), {QStringLiteral("*.cpp")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            // An unreadable file is passed over here; everyIdAskedForExists opens the same files
            // under QVERIFY and fails on it.
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QString text = QString::fromUtf8(f.readAll());
            if (!marker.isEmpty() && !text.contains(marker))
                continue;
            for (const auto &m : table.globalMatch(text))
                if (!tables.contains(m.captured(1)))
                    tables << m.captured(1);
        }
    }
    return tables;
}

// The text tables of the trees on the tree card (`.texts = "..."` in their TreeScreen rows).
QStringList treeTables()
{
    static const QRegularExpression table(
        QStringLiteral(R"re(\.texts\s*=\s*(?:QStringLiteral\(\s*)?u?"(\w+)")re"));
    // A .texts assignment counts just in a file that also mentions TreeScreen, so a member of that
    // name elsewhere adds no table.
    return namedTables(table, QStringLiteral("TreeScreen"));
}

// The text tables of the document screens on the frame (`textTable = "..."` in their types).
QStringList documentTables()
{
    static const QRegularExpression table(
        QStringLiteral(R"re(textTable\s*=\s*(?:QStringLiteral\(\s*)?u?"(\w+)")re"));
    return namedTables(table);
}

// The text tables of the money vouchers on the frame (the screen keys named in the sources
// that build on MoneyVoucherModel).
QSet<QString> voucherTables()
{
    // Matches ScreenKey, a longer name ending in it, or a plain screenKey, when a literal is
    // assigned to it directly.
    static const QRegularExpression key(
        QStringLiteral(R"re(\b(?:\w*ScreenKey|screenKey)\s*=\s*)re"
                       R"re((?:QStringLiteral\(\s*)?u?"(\w+)")re"));
    QSet<QString> tables;
    // Walks the whole client folder, headers included, and not just the areas listed above, so a
    // voucher kept elsewhere under client is found too.
    QDirIterator it(sourceDir() + QStringLiteral("/client"),
                    {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(f.readAll());
        // Files under frames are left out: the frame serves the vouchers and is not one itself,
        // and a key named there would count as one more table to look in.
        if (!text.contains(QLatin1String("MoneyVoucher")) || it.filePath().contains(u"/frames/"))
            continue;
        for (const auto &m : key.globalMatch(text))
            tables.insert(m.captured(1));
    }
    return tables;
}

// The numbers of the enums in namespaces named ...Msg of the files under those areas, as
// "Namespace::Name" -> number ("DocMsg::AlreadyDeleted" -> 1).
QHash<QString, int> messageEnums()
{
    // The enum must be unnamed, based on int and come straight after the namespace's brace. Its
    // body runs to the first closing brace, so a brace in a comment inside it would cut the list
    // short.
    static const QRegularExpression msgEnum(
        QStringLiteral(R"(namespace\s+(\w+Msg)\s*\{\s*enum\s*:\s*int\s*\{([^}]*)\})"));
    // An entry needs an explicit number: of { A = 1, B } just A is taken, as nothing here counts
    // on from the previous value.
    static const QRegularExpression enumValue(QStringLiteral(R"((\w+)\s*=\s*(\d+))"));
    QHash<QString, int> values;
    for (const char *area : kScreenAreas) {
        QDirIterator it(sourceDir() + u'/' + QLatin1String(area), {QStringLiteral("*.h")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (!f.open(QIODevice::ReadOnly))
                continue;
            for (const auto &m : msgEnum.globalMatch(QString::fromUtf8(f.readAll())))
                for (const auto &v : enumValue.globalMatch(m.captured(2)))
                    values.insert(m.captured(1) + QStringLiteral("::") + v.captured(1),
                                  v.captured(2).toInt());
        }
    }
    return values;
}

// The frame message numbers a document type shows under its own numbers (its messageIds of
// pairs {frames::document::DocMsg::X, YMsg::Z}), per text table: frame number -> the table's
// number, or -1 for a message of a frame check the type replaces with its own.
QHash<QString, QHash<int, int>> frameMessageMaps()
{
    static const QRegularExpression table(
        QStringLiteral(R"re(textTable\s*=\s*(?:QStringLiteral\(\s*)?u?"(\w+)")re"));
    static const QRegularExpression pair(
        QStringLiteral(R"(\{\s*frames::document::(DocMsg::\w+)\s*,\s*(\w+Msg::\w+)\s*\})"));
    const QHash<QString, int> enums = messageEnums();
    QHash<QString, QHash<int, int>> maps;
    for (const char *area : kScreenAreas) {
        QDirIterator it(sourceDir() + u'/' + QLatin1String(area), {QStringLiteral("*.cpp")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QString text = QString::fromUtf8(f.readAll());
            // The first textTable in a file names the table for the whole file, so the hooks and
            // pairs found below go to that one type.
            const QRegularExpressionMatch named = table.match(text);
            if (!named.hasMatch())
                continue;
            QHash<int, int> &map = maps[named.captured(1)];
            // A type with checks of its own never reaches the frame's checks and their
            // messages (marked -1).
            const QStringList lineChecks{
                QStringLiteral("InvalidUnit"), QStringLiteral("AssembledItem"),
                QStringLiteral("InvalidQty"), QStringLiteral("InvalidBatch")};
            // The hooks are searched for as exact source text. If a type's code is reworded so
            // that its hook no longer matches, its -1 marks disappear and the guard demands the
            // frame's messages from its table again.
            const QList<std::pair<const char *, QStringList>> replaced{
                {"t.frameHeaderChecks = false",
                 {QStringLiteral("InvalidStore"), QStringLiteral("InvalidDate")}},
                {"::checkLine(", lineChecks},
                {"void checkLine(DocModel &doc) override", lineChecks},
                {"void checkLine(frames::document::DocModel &doc) override", lineChecks}};
            for (const auto &[hook, names] : replaced)
                if (text.contains(QLatin1String(hook)))
                    for (const QString &name : names)
                        if (enums.contains(QStringLiteral("DocMsg::") + name))
                            map.insert(enums.value(QStringLiteral("DocMsg::") + name), -1);
            // insert overwrites, so an explicit pair wins over a -1 set above: a type with its own
            // checkLine that maps InvalidQty to a message numbered 40 ends with 40, and the guard
            // looks for 40. With the two loops swapped, that message would go unchecked.
            for (const auto &m : pair.globalMatch(text))
                if (enums.contains(m.captured(1)) && enums.contains(m.captured(2)))
                    map.insert(enums.value(m.captured(1)), enums.value(m.captured(2)));
        }
    }
    return maps;
}

} // namespace

class tst_screentexts : public QObject
{
    Q_OBJECT

private slots:
    void readsMessagesAndSql();
    void fillsPlaceholdersWithLiterals_data();
    void fillsPlaceholdersWithLiterals();
    void missingItemsFailLoudly();
    void loadsIntoFxAndMsg1();
    void resourcesMatchTheSourceFiles();
    void everyIdAskedForExists();
};

void tst_screentexts::readsMessagesAndSql()
{
    const ScreenTexts t = ScreenTexts::fromJson(sample, QStringLiteral("Sample"));
    QCOMPARE(t.message(37, false), QStringLiteral("No lines."));
    QCOMPARE(t.message(37, true), QStringLiteral("لا توجد اصناف"));
    {
        // message(37) without a language follows the program's direction; the guard object puts
        // the direction back at the end of the block.
        const norvane::test::ScopedGlobal rtl(n47::IsRightToLeft, n47::SetRightToLeft, true);
        QCOMPARE(t.message(37), QStringLiteral("لا توجد اصناف"));
    }
    // The two strings of the text array are joined by one space.
    QCOMPARE(t.sqlTemplate(QStringLiteral("Lines")),
             QStringLiteral("Select * From Trans_b Where (Trans_id = :transId) And "
                            "(Item_id = :item)"));
    // The cast ::text and the quoted ':no' look like placeholders but are not, which leaves price
    // as the one name.
    QCOMPARE(ScreenTexts::placeholders(t.sqlTemplate(QStringLiteral("Cast"))),
             QStringList{QStringLiteral("price")});
    QCOMPARE(t.sqlItem(QStringLiteral("Where")).table, QStringLiteral("Items"));
    // The names come sorted, not in the order of the JSON, where Lines stands first.
    QCOMPARE(t.sqlNames(), (QStringList{"Cast", "Lines", "Where"}));
}

void tst_screentexts::fillsPlaceholdersWithLiterals_data()
{
    QTest::addColumn<QVariant>("value");
    // This is the expected literal alone; the test adds the statement around it, so one row serves
    // both templates.
    QTest::addColumn<QString>("sql");
    QTest::newRow("quote doubled")
        << QVariant(QStringLiteral("AB'12X")) << QStringLiteral("'AB''12X'");
    // The quote inside the value is doubled, so the bracket, the Or and the comment dashes after
    // it stay inside the literal.
    QTest::newRow("injection stays text")
        << QVariant(QStringLiteral("x') Or (1=1) --")) << QStringLiteral("'x'') Or (1=1) --'");
    QTest::newRow("integer") << QVariant(qint32(20240215)) << QStringLiteral("20240215");
    QTest::newRow("currency with a point")
        << QVariant::fromValue(Currency::fromString(QStringLiteral("1234.5")))
        << QStringLiteral("1234.5");
    QTest::newRow("negative currency")
        << QVariant::fromValue(Currency::fromString(QStringLiteral("-0.25")))
        << QStringLiteral("-0.25");
    QTest::newRow("arabic text") << QVariant(QStringLiteral("ودجت")) << QStringLiteral("'ودجت'");
}

void tst_screentexts::fillsPlaceholdersWithLiterals()
{
    QFETCH(QVariant, value);
    QFETCH(QString, sql);
    const ScreenTexts t = ScreenTexts::fromJson(sample, QStringLiteral("Sample"));
    {
        // Amounts keep '.' whatever the locale.
        const QLocale before;
        // German writes a decimal comma, so an amount formatted by the default locale would come
        // out as 1234,5 and break the SQL.
        QLocale::setDefault(QLocale(QLocale::German));
        const QString filled = t.sql(QStringLiteral("Cast"), {{QStringLiteral("price"), value}});
        // The locale is put back before the comparison: a failing QCOMPARE returns from the
        // function and would leave German set for the cases after it.
        QLocale::setDefault(before);
        QCOMPARE(filled,
                 QStringLiteral("Select Price::text, ':no' From Items_units Where Price = ")
                     + sql);
    }
    // A SqlFragment goes in as it stands while the other value becomes a literal: with 20240215
    // the result is (Use_date=1) And (Unit_id = 20240215).
    const QString where =
        t.sql(QStringLiteral("Where"),
              {{QStringLiteral("cond"),
                QVariant::fromValue(SqlFragment{QStringLiteral("(Use_date=1)")})},
               {QStringLiteral("unit"), value}});
    QCOMPARE(where, QStringLiteral("(Use_date=1) And (Unit_id = ") + sql + u')');
}

void tst_screentexts::missingItemsFailLoudly()
{
    const ScreenTexts t = ScreenTexts::fromJson(sample, QStringLiteral("Sample"));
    // The sample holds message 37 and Msg1 number 1, so 38 here and 2 below are near misses.
    QVERIFY_THROWS_EXCEPTION(ScreenTextsError, t.message(38));
    QVERIFY_THROWS_EXCEPTION(ScreenTextsError, t.sqlTemplate(QStringLiteral("Nope")));
    QVERIFY_THROWS_EXCEPTION(ScreenTextsError, t.msg1(2));
    // A placeholder without its value, and a value without its placeholder.
    QVERIFY_THROWS_EXCEPTION(ScreenTextsError,
                             t.sql(QStringLiteral("Lines"), {{QStringLiteral("transId"), 1}}));
    QVERIFY_THROWS_EXCEPTION(ScreenTextsError,
                             t.sql(QStringLiteral("Cast"),
                                   {{QStringLiteral("price"), 1}, {QStringLiteral("other"), 2}}));
    QVERIFY_THROWS_EXCEPTION(ScreenTextsError, ScreenTexts::of(QStringLiteral("NoSuchScreen")));
    QVERIFY_THROWS_EXCEPTION(ScreenTextsError,
                             ScreenTexts::fromJson("{\"messages\": {\"x\": {}}}", "Bad"));
    QVERIFY_THROWS_EXCEPTION(ScreenTextsError, ScreenTexts::fromJson("{", "Bad"));
    // The name asked for must be the one written in the JSON: the sample calls itself Sample, so
    // reading it as Other is refused.
    QVERIFY_THROWS_EXCEPTION(ScreenTextsError,
                             ScreenTexts::fromJson(sample, QStringLiteral("Other")));
}

void tst_screentexts::loadsIntoFxAndMsg1()
{
    const ScreenTexts t = ScreenTexts::fromJson(sample, QStringLiteral("Sample"));
    QWidget form;
    n47::Tk47Form fx(&form);
    n52::Tk52MsgHolder msg1(&form);
    t.loadInto(fx, &msg1);
    QCOMPARE(fx.Caption_e(), QStringLiteral("Stock in"));
    QCOMPARE(fx.Caption_a(), QStringLiteral("سند استلام"));
    QCOMPARE(fx.BiStrings().GetItem(37, false), QStringLiteral("No lines."));
    // Cast and Where carry no id, so Lines with id 1 is the one SQL text that reaches the holder.
    QCOMPARE(msg1.Count(), 1);
    QCOMPARE(msg1.GetStrE(1), t.sqlTemplate(QStringLiteral("Lines")));
    // Loading twice replaces, it does not ask.
    t.loadInto(fx, &msg1);
    QCOMPARE(msg1.Count(), 1);
}

void tst_screentexts::resourcesMatchTheSourceFiles()
{
    // Every texts file of the source tree is linked in and reads without error.
    QStringList files;
    for (const char *area : kScreenAreas) {
        QDirIterator it(sourceDir() + u'/' + QLatin1String(area), {QStringLiteral("*.json")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // A file's base name is its table's name: texts/StockPosting.json is asked for as
            // StockPosting. JSON outside a texts folder is not taken for a table.
            if (path.contains(QLatin1String("/texts/")))
                files << QFileInfo(path).completeBaseName();
        }
    }
    // One known name proves that the walk found files; with an empty list the loop below would
    // pass without checking anything.
    QVERIFY(files.contains(QStringLiteral("StockPosting")));
    // The comparison runs one way: a texts file must be linked in, but a linked name without a
    // file under these areas raises nothing.
    const QStringList linked = ScreenTexts::screenNames();
    for (const QString &name : files) {
        QVERIFY2(linked.contains(name), qPrintable(name + QStringLiteral(" is not linked in")));
        const ScreenTexts &t = ScreenTexts::of(name);
        QCOMPARE(t.screen(), name);
        // Each placeholder of a statement needs an entry of the same name in the item's sample, so
        // adding :storeId to the SQL means adding storeId to its sample too.
        for (const QString &sql : t.sqlNames())
            for (const QString &p : ScreenTexts::placeholders(t.sqlTemplate(sql)))
                QVERIFY2(t.sqlItem(sql).sample.contains(p),
                         qPrintable(name + u'.' + sql + QStringLiteral(": no sample for :") + p));
    }
}

void tst_screentexts::everyIdAskedForExists()
{
    // The forms the screens' code asks by: message(N), GetBiMsg(N), msg1(N), GetStrE(N),
    // sql("Name"), sqlTemplate("Name"), sqlItem("Name"), criteria("Name"), and the numbers of
    // enums in namespaces named ...Msg.
    static const QRegularExpression msgCall(QStringLiteral(R"(\b(?:message|GetBiMsg)\(\s*(\d+))"));
    // These patterns see literal arguments. A number passed as an enum name is not seen at the
    // call; msgEnum covers it by counting each numbered entry as asked for, whether or not a call
    // uses it.
    static const QRegularExpression msg1Call(QStringLiteral(R"(\b(?:msg1|GetStrE)\(\s*(\d+))"));
    static const QRegularExpression sqlCall(QStringLiteral(
        R"re(\b(?:sql|sqlTemplate|sqlItem|criteria)\(\s*(?:QStringLiteral\(\s*)?u?"(\w+)")re"));
    static const QRegularExpression msgEnum(
        QStringLiteral(R"(namespace\s+\w+Msg\s*\{\s*enum\s*:\s*int\s*\{([^}]*)\})"));
    static const QRegularExpression enumValue(QStringLiteral(R"(\w+\s*=\s*(\d+))"));
    int asked = 0;
    for (const char *area : kScreenAreas) {
        QDirIterator it(sourceDir() + u'/' + QLatin1String(area),
                        {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            // Unlike in the helpers above, an unreadable file fails the case here, since skipping
            // it would hide what it asks for.
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(f.readAll());
            QList<int> ids, msg1Ids;
            QStringList sqls;
            for (const auto &m : msgCall.globalMatch(text))
                ids << m.captured(1).toInt();
            for (const auto &m : msgEnum.globalMatch(text))
                for (const auto &v : enumValue.globalMatch(m.captured(1)))
                    ids << v.captured(1).toInt();
            for (const auto &m : msg1Call.globalMatch(text))
                msg1Ids << m.captured(1).toInt();
            for (const auto &m : sqlCall.globalMatch(text))
                sqls << m.captured(1);
            // A file that asks for nothing leaves here, before the demand below that it be tied to
            // a screen.
            if (ids.isEmpty() && msg1Ids.isEmpty() && sqls.isEmpty())
                continue;
            if (path.contains(QLatin1String("/frames/document/"))) {
                // The document frame asks its messages of whichever document it shows: each
                // document type's own table must hold every one of them.
                const QStringList tables = documentTables();
                // Without this check an empty list would let the loops below run zero times and
                // still pass.
                QVERIFY(!tables.isEmpty());
                const QHash<QString, QHash<int, int>> mapped = frameMessageMaps();
                for (const QString &table : tables)
                    for (int frameId : ids) {
                        ++asked;
                        // A document shows some frame messages under numbers of its own.
                        const int id = mapped.value(table).value(frameId, frameId);
                        // A frame number 5 without a mapping stays 5, a mapped one becomes the
                        // table's own number, and -1 means the type replaces that check, so
                        // nothing is looked up. A table absent from the maps behaves like one
                        // without mappings.
                        if (id < 0)
                            continue;
                        QVERIFY2(ScreenTexts::of(table).hasMessage(id),
                                 qPrintable(table + QStringLiteral(": frame message ")
                                            + QString::number(frameId)));
                    }
                // The message numbers are settled against the documents' tables. Msg1 numbers and
                // SQL names in the file go on to the general lookup below, which uses the screens
                // the file binds.
                ids.clear();
                if (msg1Ids.isEmpty() && sqls.isEmpty())
                    continue;
            }
            if (path.contains(QLatin1String("/frames/tree/"))) {
                // The tree card asks its messages and its tree's SQL of whichever tree it shows:
                // each tree's own table must hold every one of them.
                const QStringList tables = treeTables();
                QVERIFY(!tables.isEmpty());
                for (const QString &table : tables) {
                    for (int id : std::as_const(ids)) {
                        ++asked;
                        QVERIFY2(ScreenTexts::of(table).hasMessage(id),
                                 qPrintable(table + QStringLiteral(": tree message ")
                                            + QString::number(id)));
                    }
                    for (int id : std::as_const(msg1Ids)) {
                        ++asked;
                        // msg1 throws for an unknown number, so the isEmpty test is there for an
                        // entry that exists but has no text.
                        QVERIFY2(!ScreenTexts::of(table).msg1(id).isEmpty(),
                                 qPrintable(table + QStringLiteral(": tree SQL ")
                                            + QString::number(id)));
                    }
                }
                continue;
            }
            // The voucher frame asks of whichever voucher it shows: one of them holds each ask.
            const QSet<QString> screens = path.contains(QLatin1String("/frames/vouchers/"))
                                              ? voucherTables()
                                              : boundScreens(path);
            // No screen means no table to look in. An ordinary file that asks for texts needs an
            // of("X") or a ScreenKey literal in itself, in its own .cpp if it is a header, or in
            // its near client includes.
            QVERIFY2(!screens.isEmpty(),
                     qPrintable(path + QStringLiteral(" asks for texts of no named screen")));
            // One table holding the text is enough here, where the document and tree branches
            // demand it of each table. A file that binds two screens may therefore ask for a
            // number that just one of them has.
            auto has = [&](const std::function<bool(const ScreenTexts &)> &test) {
                for (const QString &s : screens)
                    if (test(ScreenTexts::of(s)))
                        return true;
                return false;
            };
            for (int id : ids) {
                ++asked;
                QVERIFY2(has([id](const ScreenTexts &t) { return t.hasMessage(id); }),
                         qPrintable(path + QStringLiteral(": message ") + QString::number(id)));
            }
            for (int id : msg1Ids) {
                ++asked;
                // Searches by id instead of calling msg1(id), which throws when the number is
                // missing and would end the search before the remaining screens are tried.
                QVERIFY2(has([id](const ScreenTexts &t) {
                             for (const QString &n : t.sqlNames())
                                 if (t.sqlItem(n).id == id)
                                     return true;
                             return false;
                         }),
                         qPrintable(path + QStringLiteral(": Msg1 ") + QString::number(id)));
            }
            for (const QString &name : sqls) {
                ++asked;
                QVERIFY2(has([&name](const ScreenTexts &t) { return t.hasSql(name); }),
                         qPrintable(path + QStringLiteral(": SQL ") + name));
            }
        }
    }
    // A floor on the count makes the case fail when a broken pattern or path finds almost nothing:
    // 13 asks are too few.
    QVERIFY(asked >= 14); // the posting routines' own asks are found
}

} // namespace screentexts_test

NV_TEST_MAIN(screentexts_test::tst_screentexts)
#include "tst_screentexts.moc"
