// The JSON text of calls written directly: byte for byte what QJsonDocument writes for the same
// values, for every kind of value and the texts that need escaping.
#include "platform/rpc/Wire.h"
#include "tests/support/TestMain.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <cmath>
#include <limits>

namespace rpcjson_test {

using namespace norvane;
using namespace norvane::rpc;

namespace {

// The body of a call as QJsonDocument writes it.
QByteArray bodyThroughQt(const QList<Value> &args)
{
    QJsonArray params, kinds;
    int callbacks = 0;
    for (const Value &v : args) {
        kinds.append(kindName(v.kind()));
        params.append(v.kind() == Kind::Callback ? QJsonValue(callbacks++) : wire::toJson(v));
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("_parameters"), params},
                                     {QStringLiteral("_kinds"), kinds}})
        .toJson(QJsonDocument::Compact);
}

QString utf16(std::initializer_list<char16_t> units)
{
    return QString(reinterpret_cast<const QChar *>(units.begin()), qsizetype(units.size()));
}

} // namespace

class TestRpcJson : public QObject
{
    Q_OBJECT
private slots:
    void valueTextIsQtsText_data()
    {
        QTest::addColumn<Value>("value");
        QTest::newRow("null") << Value();
        QTest::newRow("empty text") << Value(QString());
        QTest::newRow("escaped characters")
            << Value(QStringLiteral("a\"b\\c/d\b\f\n\r\t\x01\x1f\x7f end"));
        QTest::newRow("arabic") << Value(QStringLiteral("فاتورة مبيعات رقم ١٢ \u00e9"));
        QTest::newRow("beyond the basic plane") << Value(QStringLiteral("x \U0001F4B0 y"));
        QTest::newRow("noncharacters") << Value(utf16({0xfdd0, 0xfffe, 0xffff}));
        QTest::newRow("lone high surrogate") << Value(utf16({'a', 0xd83d, 'b'}));
        QTest::newRow("high surrogate at the end") << Value(utf16({'a', 0xd83d}));
        QTest::newRow("lone low surrogate") << Value(utf16({0xdcb0, 'c'}));
        QTest::newRow("two high surrogates") << Value(utf16({0xd83d, 0xd83d, 0xdcb0}));
        QTest::newRow("int16 min") << Value(qint16(-32768));
        QTest::newRow("int32 max") << Value(qint32(2147483647));
        QTest::newRow("int64 at 2^53") << Value(qint64(1) << 53);
        QTest::newRow("int64 beyond 2^53") << Value(-(qint64(1) << 53) - 1);
        QTest::newRow("int64 min") << Value(std::numeric_limits<qint64>::min());
        QTest::newRow("true") << Value(true);
        QTest::newRow("false") << Value(false);
        QTest::newRow("currency") << Value(Currency::fromRaw(-9223372036854775807LL));
        QTest::newRow("currency zero") << Value(Currency());
        QTest::newRow("double") << Value(0.1);
        QTest::newRow("negative zero") << Value(-0.0);
        QTest::newRow("whole double") << Value(1e15);
        QTest::newRow("2^52 - 1") << Value(0x1p52 - 1);
        QTest::newRow("2^52") << Value(0x1p52);
        QTest::newRow("-2^52") << Value(-0x1p52);
        QTest::newRow("-2^52 - 1") << Value(-0x1p52 - 1);
        QTest::newRow("2^53") << Value(0x1p53);
        QTest::newRow("2^63") << Value(0x1p63);
        QTest::newRow("-2^63") << Value(-0x1p63);
        QTest::newRow("largest whole double below 2^63") << Value(0x1.fffffffffffffp62);
        QTest::newRow("its negative") << Value(-0x1.fffffffffffffp62);
        QTest::newRow("large double") << Value(1e21);
        QTest::newRow("smallest double") << Value(5e-324);
        QTest::newRow("largest double") << Value(std::numeric_limits<double>::max());
        QTest::newRow("not a number") << Value(std::nan(""));
        QTest::newRow("infinity") << Value(-std::numeric_limits<double>::infinity());
        QTest::newRow("date-time") << Value(DateTime{45000.5});
        QTest::newRow("empty stream") << Value::stream(QByteArray(""));
        QTest::newRow("stream") << Value::stream(QByteArray("\0\1\2\xff\xfe", 5));
        QTest::newRow("json object") << Value(QJsonValue(
            QJsonObject{{"صنف", QJsonArray{1, 2.5, "x\n", QJsonValue()}}, {"a", QJsonObject{}}}));
        QTest::newRow("json text") << Value(QJsonValue(QStringLiteral("\"quoted\"")));
        QTest::newRow("json null") << Value(QJsonValue());
    }
    void valueTextIsQtsText()
    {
        QFETCH(Value, value);
        std::string text = "[";
        wire::appendJson(text, value);
        text += ']';
        QCOMPARE(QByteArray::fromStdString(text), wire::jsonBytes(wire::toJson(value)));
    }

    void callBodyIsQtsBody_data()
    {
        QTest::addColumn<QList<Value>>("args");
        const Value callback = Value::callback([](const QJsonValue &v) { return v; });
        QTest::newRow("no arguments") << QList<Value>{};
        QTest::newRow("one text") << QList<Value>{QStringLiteral("0123456789abcdef")};
        QTest::newRow("every kind, callbacks numbered")
            << QList<Value>{callback,
                            Value(),
                            QStringLiteral("نص"),
                            qint16(1),
                            qint32(-2),
                            qint64(3),
                            true,
                            Currency::fromRaw(12345),
                            2.5,
                            DateTime{1.25},
                            Value::stream("abc"),
                            Value(QJsonValue(QJsonArray{1, "b"})),
                            callback};
        // Whole and fractional doubles on both sides of each power of two and of ten, where
        // Qt's values turn from integers to doubles and its text to exponents.
        QList<Value> doubles;
        for (int e = -30; e <= 70; ++e) {
            for (double base : {std::ldexp(1.0, e), std::pow(10.0, e / 3)}) {
                for (double d : {base, std::nextafter(base, 0.0), std::nextafter(base, 1e300),
                                 base - 1, base + 1, base + 0.5})
                    doubles << Value(d) << Value(-d);
            }
        }
        QTest::newRow("doubles around powers") << doubles;
    }
    void callBodyIsQtsBody()
    {
        QFETCH(QList<Value>, args);
        std::string body;
        wire::appendCallBody(body, args);
        QCOMPARE(QByteArray::fromStdString(body), bodyThroughQt(args));
    }

    // Answers and call bodies read straight from their text give the values and kinds
    // QJsonDocument reads; anything beyond plain values is left to it.
    void valuesAreReadAsQtReadsThem_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("plain");
        const auto row = [](const char *name, const QByteArray &text, bool plain,
                            const QString &key = QStringLiteral("result")) {
            QTest::newRow(name) << text << key << plain;
        };
        const auto answer = [](const QList<Value> &values) {
            QJsonArray result, kinds;
            for (const Value &v : values) {
                result.append(wire::toJson(v));
                kinds.append(kindName(v.kind()));
            }
            return QJsonDocument(QJsonObject{{QStringLiteral("result"), result},
                                             {QStringLiteral("_kinds"), kinds}})
                .toJson(QJsonDocument::Compact);
        };
        row("every plain kind",
            answer({Value(), QStringLiteral("نص \"مقتبس\"\n\x01/\\"), qint16(-5), qint32(7),
                    qint64(1) << 60, true, false, Currency::fromRaw(-15000), 0.1, 1e21, -1e-300,
                    DateTime{45000.25}, Value::stream(QByteArray("\0\xff", 2))}),
            true);
        std::string call;
        wire::appendCallBody(call, {QStringLiteral("نص"), qint64(-7), 2.5, false, Value(),
                                    Value::callback([](const QJsonValue &v) { return v; })});
        row("call body", QByteArray::fromStdString(call), true, QStringLiteral("_parameters"));
        row("call body as an answer", QByteArray::fromStdString(call), false);
        row("beyond the basic plane", answer({QStringLiteral("\U0001F4B0")}), true);
        row("nothing", answer({}), true);
        row("result first", R"({"result":[1,"a"],"_kinds":["Int32"]})", true);
        row("kinds unknown or missing", R"({"_kinds":["Nonesuch"],"result":[1,2.5,"x"]})", true);
        row("integers beyond 64 bits",
            R"({"_kinds":[],"result":[-9223372036854775808,18446744073709551616]})", true);
        row("escaped controls", R"({"_kinds":[],"result":["\u0000\u001F\u00e9\/"]})", true);
        row("whole numbers written as doubles", R"({"_kinds":[],"result":[1.0,2e3,-0.0]})", false);
        row("lone surrogate", answer({QString(QChar(0xd800))}), false);
        row("surrogate pair escaped", R"({"_kinds":[],"result":["\ud83d\udcb0"]})", false);
        row("json object", answer({Value(QJsonValue(QJsonObject{{"a", 1}}))}), false);
        row("callbacks", R"({"_callbacks":[[0,5]],"_kinds":[],"result":[]})", false);
        row("error", R"({"error":"no"})", false);
        row("spaces", R"({"_kinds": [],"result":[]})", false);
        row("key twice", R"({"_kinds":[],"result":[1],"result":[2]})", false);
        row("leading zero", R"({"_kinds":[],"result":[01]})", false);
        row("bad escape", R"({"_kinds":[],"result":["\x"]})", false);
        row("raw control", "{\"_kinds\":[],\"result\":[\"a\tb\"]}", false);
        row("invalid UTF-8", "{\"_kinds\":[],\"result\":[\"\xc0\xaf\xed\xa0\x80\"]}", false);
        row("cut short", R"({"_kinds":[],"result":[1)", false);
        row("trailing bytes", R"({"_kinds":[],"result":[]}x)", false);
    }
    void valuesAreReadAsQtReadsThem()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, key);
        QFETCH(bool, plain);
        QList<QJsonValue> result;
        QList<Kind> kinds;
        QCOMPARE(wire::readPlainValues(text.toStdString(), key.toStdString(), result, kinds),
                 plain);
        if (!plain)
            return;
        const QJsonObject qt = QJsonDocument::fromJson(text).object();
        QVERIFY(!qt.isEmpty());
        const QJsonArray qtResult = qt.value(key).toArray();
        const QJsonArray qtKinds = qt.value(QLatin1String("_kinds")).toArray();
        QCOMPARE(result.size(), qtResult.size());
        for (qsizetype i = 0; i < result.size(); ++i) {
            QCOMPARE(result.at(i), qtResult.at(i));
            QCOMPARE(result.at(i).toVariant(), qtResult.at(i).toVariant());
            QCOMPARE(kinds.value(i, Kind::Variant),
                     kindFromName(qtKinds.at(i).toString()).value_or(Kind::Variant));
        }
    }

    // Values without a JSON form are refused as before.
    void callbackHasNoValueText()
    {
        std::string text;
        QVERIFY_THROWS_EXCEPTION(Error, wire::appendJson(text, Value::callback({})));
    }
};

} // namespace rpcjson_test

NV_TEST_GUILESS_MAIN(rpcjson_test::TestRpcJson)
#include "tst_rpcjson.moc"
