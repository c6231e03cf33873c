#include "platform/core/CodePage.h"
#include "tests/support/TestMain.h"

#include <QTest>

#include <iconv.h>

namespace codepage_test {

namespace cp = norvane::codepage;

namespace {

// What iconv itself makes of the bytes (to UTF-16LE), or nothing when it refuses them.
std::optional<QString> iconvDecode(const char *name, const QByteArray &bytes)
{
    iconv_t cd = iconv_open("UTF-16LE", name);
    QByteArray in = bytes, out(bytes.size() * 4 + 8, '\0');
    char *inPtr = in.data(), *outPtr = out.data();
    size_t inLeft = size_t(in.size()), outLeft = size_t(out.size());
    const bool ok = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != size_t(-1);
    iconv_close(cd);
    if (!ok)
        return std::nullopt;
    return QString(reinterpret_cast<const QChar *>(out.constData()),
                   (out.size() - qsizetype(outLeft)) / 2);
}

// The byte iconv gives one character, or nothing when the code page has none.
std::optional<char> iconvEncode(const char *name, char16_t c)
{
    iconv_t cd = iconv_open(name, "UTF-16LE");
    char in[2] = {char(c & 0xFF), char(c >> 8)};
    char out[8];
    char *inPtr = in, *outPtr = out;
    size_t inLeft = 2, outLeft = sizeof out;
    const bool ok = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != size_t(-1);
    iconv_close(cd);
    if (!ok || sizeof out - outLeft != 1)
        return std::nullopt;
    return out[0];
}

} // namespace

class TestCodePage : public QObject
{
    Q_OBJECT
private slots:
    void codePages_data()
    {
        QTest::addColumn<int>("codePage");
        QTest::addColumn<QByteArray>("iconvName");
        QTest::newRow("1256") << 1256 << QByteArray("WINDOWS-1256");
        QTest::newRow("1252") << 1252 << QByteArray("WINDOWS-1252");
    }

    // Every byte decodes as iconv decodes it; a byte the code page lacks answers false with
    // the text before it.
    void codePages()
    {
        QFETCH(int, codePage);
        QFETCH(QByteArray, iconvName);
        QVERIFY(cp::IsSupported(codePage));
        for (int b = 0; b < 256; ++b) {
            const QByteArray bytes = QByteArray("a,") + char(b) + "z";
            const std::optional<QString> expected = iconvDecode(iconvName, bytes);
            bool ok = false;
            const QString text = cp::Decode(bytes, codePage, &ok);
            QCOMPARE(ok, expected.has_value());
            QCOMPARE(text, expected ? *expected : QStringLiteral("a,"));
        }
        // Every character of the first plane encodes as iconv encodes it.
        for (int c = 0; c < 0x10000; ++c) {
            if (c >= 0xD800 && c < 0xE000)
                continue;
            const std::optional<char> expected = iconvEncode(iconvName, char16_t(c));
            bool ok = false;
            const QByteArray bytes =
                cp::Encode(QStringLiteral("x") + QChar(char16_t(c)) + u'y', codePage, &ok);
            QCOMPARE(ok, expected.has_value());
            QCOMPARE(bytes, expected ? QByteArray("x") + *expected + 'y' : QByteArray("x"));
        }
    }

    void arabicRoundTrip()
    {
        const QString text = QStringLiteral("صنف 12,5");
        bool ok = false;
        const QByteArray bytes = cp::Encode(text, 1256, &ok);
        QVERIFY(ok);
        QCOMPARE(bytes.size(), text.size());
        QCOMPARE(cp::Decode(bytes, 1256, &ok), text);
        QVERIFY(ok);
        // Arabic has no bytes in the Western code page; a character outside the first plane
        // has none in either.
        cp::Encode(text, 1252, &ok);
        QVERIFY(!ok);
        cp::Encode(QStringLiteral("a\U0001F600"), 1256, &ok);
        QVERIFY(!ok);
    }

    // Lines decoded one after another into one text: each reads as it reads alone, a longer
    // one before it or a line cut short by a byte of no character.
    void linesIntoOneText()
    {
        const QList<QByteArray> lines = {"\xd5\xe4\xdd 12,5 long line", "A1,3", "", "B\x81C",
                                         "\xc8\xd1,7"};
        QString text;
        for (const QByteArray &line : lines) {
            bool alone = false, into = false;
            const QString expected = cp::Decode(line, 1252, &alone);
            cp::Decode(line, 1252, text, &into);
            QCOMPARE(text, expected);
            QCOMPARE(into, alone);
        }
        QCOMPARE(text, QStringLiteral("ÈÑ,7"));
    }

    void unsupported()
    {
        bool ok = true;
        QVERIFY(!cp::IsSupported(65001));
        QCOMPARE(cp::Decode("abc", 65001, &ok), QString());
        QVERIFY(!ok);
        ok = true;
        QCOMPARE(cp::Encode(QStringLiteral("abc"), 437, &ok), QByteArray());
        QVERIFY(!ok);
    }
};

} // namespace codepage_test

NV_TEST_GUILESS_MAIN(codepage_test::TestCodePage)
#include "tst_codepage.moc"
