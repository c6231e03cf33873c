/*
 * Checks the small shared helpers of the control library: Base64 text, key names and codes, text
 * tests, message boxes and the object registry. The conversions are driven by data tables, each
 * _data slot feeding rows to the slot of the same name. The message boxes are answered by a prompt
 * recorder, so nothing waits for a user. The registry and the logging switch are global, so the
 * tests that use them clear or scope what they change.
 */
#include "library/components/core/Exceptions.h"
#include "library/components/core/Log.h"
#include "library/components/core/ProgramPaths.h"
#include "library/components/core/Prompt.h"
#include "library/generations/controls/base/KeyNames.h"
#include "library/generations/controls/base/N52Base.h"
#include "library/generations/controls/base/ObjRegistry.h"
#include "tests/support/PromptRecorder.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/TestHome.h"
#include "tests/support/TestMain.h"

#include <QRandomGenerator>
#include <QTest>

namespace n52base_test {

using norvane::test::TestHome;

class TestN52Base : public QObject
{
    Q_OBJECT
private slots:
    // Encoding works on the UTF-8 bytes of the text. One byte gives two padding signs, two bytes
    // give one and six give none. The four Arabic letters take eight bytes, hence twelve
    // characters with one sign; line breaks are encoded like other bytes.
    void base64_data()
    {
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("encoded");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("rfc f") << "f"
                               << "Zg==";
        QTest::newRow("rfc fo") << "fo"
                                << "Zm8=";
        QTest::newRow("rfc foobar") << "foobar"
                                    << "Zm9vYmFy";
        QTest::newRow("arabic utf8") << QStringLiteral(u"سلام") << "2LPZhNin2YU=";
        QTest::newRow("sql with breaks") << "Select *\r\nFrom T"
                                         << "U2VsZWN0ICoNCkZyb20gVA==";
    }
    void base64()
    {
        QFETCH(QString, plain);
        QFETCH(QString, encoded);
        QCOMPARE(n52::Base64Encode(plain), encoded);
        QCOMPARE(n52::Base64Decode(encoded), plain);
    }
    void base64RandomRoundTrip()
    {
        // The fixed seed yields the same 200 strings on each run, so a failure can be repeated.
        QRandomGenerator rng(52);
        for (int n = 0; n < 200; ++n) {
            QString s;
            // Lengths run from 0 to 49 and characters from 1 to 0xD7FF, as the upper bound is
            // exclusive. Stopping there keeps out surrogates, which have no UTF-8 form on their
            // own and could not survive the round trip.
            for (int i = 0, len = int(rng.bounded(0, 50)); i < len; ++i)
                s += QChar(char16_t(rng.bounded(1, 0xD800)));
            QCOMPARE(n52::Base64Decode(n52::Base64Encode(s)), s);
        }
    }
    // Three and five characters fail on length, which must be a multiple of four. The last two
    // rows have four characters and fail on the alphabet instead.
    void base64BadInput_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("three characters") << "abc";
        QTest::newRow("five characters") << "Zm9vY";
        QTest::newRow("outside the alphabet") << "Zm9*";
        QTest::newRow("arabic") << QStringLiteral(u"سلام");
    }
    void base64BadInput()
    {
        QFETCH(QString, text);
        // Caught by hand because the message matters as well as the type; QFAIL reports the case
        // where nothing is thrown.
        try {
            n52::Base64Decode(text);
            QFAIL("no exception");
        } catch (const n47::Exception &e) {
            QCOMPARE(e.message(), QStringLiteral("Base64: Incorrect string format"));
        }
    }

    // Two names may share a code, as BKSP and BS do, and letter case is ignored. Function keys are
    // consecutive: F1 is 112, so F16 is 112 + 15 = 127. Unknown names and single characters give
    // 0.
    void keyNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("code");
        QTest::newRow("BKSP") << "BKSP" << 8;
        QTest::newRow("BS") << "BS" << 8;
        QTest::newRow("lower down") << "down" << 40;
        QTest::newRow("F16") << "F16" << 127;
        QTest::newRow("F1") << "F1" << 112;
        QTest::newRow("scroll") << "ScrollLock" << 145;
        QTest::newRow("break") << "BREAK" << 3;
        QTest::newRow("unknown") << "NOPE" << 0;
        QTest::newRow("single character") << "A" << 0;
    }
    void keyNames()
    {
        QFETCH(QString, name);
        QFETCH(int, code);
        QCOMPARE(n52::KeyNameToVirtualKey(name), code);
    }
    void keyTable()
    {
        QCOMPARE(int(n52::KeyNames().size()), 41);
        // Each code in the name table must have a Qt key, since 0 means no match. The key's name
        // is printed on failure to show which entry lacks one.
        for (const auto &k : n52::KeyNames())
            QVERIFY2(n52::VirtualKeyToQtKey(k.code) != 0, k.name);
        for (int vk : {33, 34, 35, 36, 37, 38, 39, 40, 45, 46})
            QVERIFY(n52::IsExtendedKey(vk));
        // Includes 32, 41, 44 and 47, the direct neighbours of the two extended ranges 33 to 40
        // and 45 to 46, so a bound that is off by one is caught.
        for (int vk : {8, 13, 32, 41, 44, 47, 112})
            QVERIFY(!n52::IsExtendedKey(vk));
        QCOMPARE(n52::VirtualKeyToQtKey(40), int(Qt::Key_Down));
        QCOMPARE(n52::VirtualKeyToQtKey(121), int(Qt::Key_F10));
    }

    void textHelpers()
    {
        // A single hamza after Latin letters is enough, whereas Arabic digits and vowel marks
        // alone do not count.
        QVERIFY(n52::HasArabicChars(QStringLiteral(u"abc ء")));
        QVERIFY(!n52::HasArabicChars(
            QStringLiteral(u"abc ٣ \u064B"))); // digits and marks are not in the range
        QVERIFY(n52::IsEmpty(QStringLiteral("\t \r\n")));
        QCOMPARE(n52::BoolToStr(true), QStringLiteral("True"));
        QVERIFY(n52::StrToBool(QStringLiteral("TRUE")));
        // Text other than true, in any letter case, is simply false here; it does not throw.
        QVERIFY(!n52::StrToBool(QStringLiteral("yes")));
    }

    void boxesGoThroughThePromptService()
    {
        TestHome home;
        n47::SetProgramHome(home.path());
        norvane::test::PromptRecorder prompts;
        prompts.answerYes = true;
        // The second argument sets the default button, not the result: the recorder answers Yes
        // while the recorded default is No.
        QVERIFY(n52::Sure(QStringLiteral("Replace?"), false));
        QVERIFY_THROWS_EXCEPTION(n47::EAbort, n52::RaiseError(QStringLiteral("Bad")));
        {
            // Logging is switched on for this one call; the inner block limits how long the
            // setting lasts.
            const norvane::test::ScopedGlobal logging(n52::Logging, n52::SetLogging, true);
            n52::ShowError(QStringLiteral("Logged"));
        }
        const auto &seen = prompts.requests;
        QCOMPARE(seen.size(), 3);
        QCOMPARE(seen[0].kind, norvane::ui::PromptKind::Question);
        QCOMPARE(seen[0].origin, QStringLiteral("N52.Sure"));
        QCOMPARE(seen[0].defaultAnswer, norvane::ui::PromptAnswer::No);
        QCOMPARE(seen[1].kind, norvane::ui::PromptKind::Error);
        QCOMPARE(seen[1].text, QStringLiteral("Bad"));
        const QByteArray log = norvane::test::readFile(n47::LogFilename());
        // The part in brackets varies, so the entry is checked by its start and its end, including
        // the CRLF that closes it.
        QVERIFY(log.startsWith("Error ("));
        QVERIFY(log.endsWith("): Logged\r\n"));
    }

    void objRegistry()
    {
        // The registry outlives a single test, so it is emptied before use and again at the end.
        n83::ClearObjRecs();
        QVERIFY(!n83::ObjRecExists(109));
        n83::AddObjRec(QStringLiteral("Loc_change"), QStringLiteral(u"تغيير قسم"),
                       QStringLiteral("Change location"), n83::otForm, 109);
        // Uses number 109 a second time. The first entry wins: there is still one record, with the
        // first name and type. The four permissions are not passed in and start out granted.
        n83::AddObjRec(QStringLiteral("Other"), QString(), QString(), n83::otReport, 109);
        QVERIFY(n83::ObjRecExists(109));
        const auto recs = n83::ObjRecs();
        QCOMPARE(int(recs.size()), 1);
        QCOMPARE(recs[0].Object_name, QStringLiteral("Loc_change"));
        QCOMPARE(recs[0].Object_type, n83::otForm);
        QCOMPARE(recs[0].Desc_a, QStringLiteral(u"تغيير قسم"));
        QVERIFY(recs[0].Can_open && recs[0].Can_Add && recs[0].Can_Edit && recs[0].Can_Del);
        n83::ClearObjRecs();
        QVERIFY(!n83::ObjRecExists(109));
    }
};

} // namespace n52base_test

// No test here creates a widget, so the program runs without a GUI application.
NV_TEST_GUILESS_MAIN(n52base_test::TestN52Base)
#include "tst_n52base.moc"
