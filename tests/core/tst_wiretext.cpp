/*
 * Checks the text codecs layer by layer: the step that turns each UTF-16 unit into two characters,
 * the self-inverse scrambling step, URL encoding, and the full encoding. Fixed rows pin exact
 * output, since a round trip alone would still pass if both directions changed together. Seeded
 * random text then covers inputs nobody listed. The cases share no state, so they can run in any
 * order.
 */
#include "library/components/core/WireText.h"
#include "tests/support/TestMain.h"

#include <QRandomGenerator>
#include <QTest>

namespace wiretext_test {

using namespace n47;

class TestWireText : public QObject
{
    Q_OBJECT
private slots:
    void encrypt_data()
    {
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("encoded");
        QTest::newRow("empty") << QString() << QString();
        // The low four bits come first, each part added to 65: S is 0x53, so 3 gives D and 5 gives
        // F.
        QTest::newRow("SELECT") << "SELECT"
                                << "DFFEMEFEDEEF";
        QTest::newRow("A") << "A"
                           << "BE";
        QTest::newRow("zero") << "0"
                              << "AD";
        // The second character carries all twelve upper bits, so it can leave the alphabet: 0x0627
        // gives 7 + 65 = 72 and 0x62 + 65 = 163.
        QTest::newRow("alef") << QString(QChar(0x0627)) << (QString(QChar(72)) + QChar(163));
        QTest::newRow("max") << QString(QChar(0xFFFF))
                             << (QString(QChar(65 + 15)) + QChar(65 + 4095));
    }
    void encrypt()
    {
        QFETCH(QString, plain);
        QFETCH(QString, encoded);
        QCOMPARE(EncryptStr(plain), encoded);
        QCOMPARE(DecryptStr(encoded), plain);
    }
    void decryptOddLength()
    {
        QCOMPARE(DecryptStr(QStringLiteral("BE")), QStringLiteral("A"));
        const QString r = DecryptStr(QStringLiteral("BEB"));
        QCOMPARE(r.size(), 2);
        QCOMPARE(r.at(0), QLatin1Char('A'));
        // Pins the result for a missing second character: the value equals (0 - 65) * 16 + 1 =
        // -1039, wrapped to 16 bits.
        QCOMPARE(int(r.at(1).unicode()), 64497);
        QCOMPARE(DecryptStr(QString()), QString());
    }
    void randomUtf16RoundTrips()
    {
        // The fixed seed repeats the same strings on every run, so a failure can be reproduced.
        QRandomGenerator rng(47);
        for (int n = 0; n < 500; ++n) {
            QString s(int(rng.bounded(0, 64)), Qt::Uninitialized);
            for (QChar &c : s)
                c = QChar(char16_t(rng.bounded(0, 0x10000))); // lone surrogates included
            const QString e = EncryptStr(s);
            QCOMPARE(e.size(), 2 * s.size());
            QCOMPARE(DecryptStr(e), s);
        }
    }
    void cryptStr()
    {
        const QString latin = QStringLiteral("Hello, world! 0123456789 ~\u00e9\u00ff");
        const QString once = CryptStr(latin);
        QCOMPARE(once.size(), latin.size());
        // Without this check a function returning its input unchanged would pass the round trip
        // below.
        QVERIFY(once != latin);
        QCOMPARE(CryptStr(once), latin);
        // Above 255 the high byte is lost; bits 4-7 stay.
        const QString alef(QChar(0x0627));
        QCOMPARE(int(CryptStr(CryptStr(alef)).at(0).unicode()), 0x27);
    }
    void urlStep_data()
    {
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("url");
        QTest::newRow("kept") << "Az09*@._-$!'()"
                              << "Az09*@._-$!'()";
        QTest::newRow("blank and reserved") << "a b=c&d%"
                                            << "a+b%3Dc%26d%25";
        QTest::newRow("arabic utf8") << QStringLiteral(u"ا") << "%D8%A7";
        QTest::newRow("line break") << "a\r\nb"
                                    << "a%0D%0Ab";
        // A blank becomes +, so a real plus must be escaped or it would decode as a blank.
        QTest::newRow("plus") << "1+1"
                              << "1%2B1";
    }
    void urlStep()
    {
        QFETCH(QString, plain);
        QFETCH(QString, url);
        QCOMPARE(UrlEncode(plain), url);
        QCOMPARE(UrlDecode(url), plain);
    }
    void urlDecodeToleratesStrayPercent()
    {
        QCOMPARE(UrlDecode(QStringLiteral("100%")), QStringLiteral("100%"));
        QCOMPARE(UrlDecode(QStringLiteral("%4")), QStringLiteral("%4"));
        // An invalid escape stays as text and decoding picks up again at the next valid one.
        QCOMPARE(UrlDecode(QStringLiteral("%zz%41")), QStringLiteral("%zzA"));
        QCOMPARE(UrlDecode(QStringLiteral("%d8%a7")), QStringLiteral(u"ا"));
    }
    void arabicSqlSurvivesFullEncoding()
    {
        const QString sql =
            QStringLiteral(u"SELECT Item_id, Name_a FROM Items WHERE Name_a LIKE 'أحمد%' AND Note "
                           u"= 'فاتورة: ١٢٣ + ٤'\r\n"
                           u"  AND Price >= 12.5 -- تعليق\n/* «ملاحظة» */ ORDER BY Name_a; 😀");
        const QString wire = FullEncode(sql);
        // Holds only if the text is reduced to units of at most 255 before the split; a raw Arabic
        // letter would give a character beyond P.
        for (QChar c : wire)
            QVERIFY(c.unicode() >= 'A' && c.unicode() <= 'P'); // plain capital letters only
        QCOMPARE(FullDecode(wire), sql);
    }
    void randomTextSurvivesFullEncoding()
    {
        QRandomGenerator rng(104);
        for (int n = 0; n < 300; ++n) {
            QString s;
            const int len = int(rng.bounded(0, 40));
            for (int i = 0; i < len; ++i) {
                char32_t cp = char32_t(rng.bounded(1, 0x110000));
                // Lone surrogates have no UTF-8 form, so they could not survive the URL step.
                if (cp >= 0xD800 && cp <= 0xDFFF)
                    cp = 0x0627;
                s += QString::fromUcs4(&cp, 1);
            }
            QCOMPARE(FullDecode(FullEncode(s)), s);
        }
    }
};

} // namespace wiretext_test

// The moc include must follow because the Q_OBJECT class is defined in this source file.
NV_TEST_GUILESS_MAIN(wiretext_test::TestWireText)
#include "tst_wiretext.moc"
