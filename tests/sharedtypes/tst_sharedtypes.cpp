/*
 * Checks the shared helpers that join filter conditions, strip comments from SQL, screen text
 * meant for SQL, write user rights as text, pack user flags into bits, turn variants into
 * integers, pick one of two languages and write the daily log. Where a slot has a partner ending
 * in _data, Qt Test runs it once per row of that table; the others walk through their cases in
 * order. Most cases work on local values only, but the last slot changes the process-wide text
 * direction and program home.
 */
#include "common/shared/FieldConvert.h"
#include "common/shared/SharedTypes.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/ProgramPaths.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/TestHome.h"
#include "tests/support/TestMain.h"

#include <QDate>
#include <QTest>

namespace sharedtypes_test {

using namespace norvane::shared;
using norvane::test::TestHome;

class TestSharedTypes : public QObject
{
    Q_OBJECT
private slots:
    void addCriteria()
    {
        QString c;
        // A blank condition adds nothing, not even empty parentheses, so callers can pass unset
        // filters straight on.
        AddCriteria(QStringLiteral("  "), c, true);
        QCOMPARE(c, QString());
        AddCriteria(QStringLiteral("A=1"), c, true);
        QCOMPARE(c, QStringLiteral("(A=1)"));
        // The flag chooses the word put before the new condition, true for And and false for Or,
        // and nothing is grouped: (A=1), then B=2 with true, then C=3 with false gives (A=1) And
        // (B=2) Or (C=3).
        AddCriteria(QStringLiteral("B=2"), c, true);
        AddCriteria(QStringLiteral("C=3"), c, false);
        AddCriteria(QString(), c, false);
        QCOMPARE(c, QStringLiteral("(A=1) And (B=2) Or (C=3)"));
        // A target of spaces counts as having no condition yet, so no And is written, but the
        // spaces themselves stay in front.
        QString blank = QStringLiteral("   ");
        AddCriteria(QStringLiteral("X"), blank, true);
        QCOMPARE(blank, QStringLiteral("   (X)"));
    }

    void stripSqlComments_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("stripped");
        // Only the comment goes; the spaces on both sides of it stay, which is why two are
        // expected.
        QTest::newRow("block") << "Select /* all */ * From T"
                               << "Select  * From T";
        QTest::newRow("multi-line block") << "A/*x\r\ny*/B"
                                          << "AB";
        // A line comment ends before its line break, and the break is kept, so the words of two
        // lines do not run together.
        QTest::newRow("line keeps break") << "Select a // first\r\nFrom T // end"
                                          << "Select a \r\nFrom T ";
        // A block that is never closed runs to the end of the text.
        QTest::newRow("unterminated block") << "A /* open"
                                            << "A ";
        QTest::newRow("two blocks") << "/*1*/a/*2*/b"
                                    << "ab";
        // Marks inside quotes belong to the value: the // of the address stays, while the one
        // after the closing quote starts a comment.
        QTest::newRow("url in a value") << "Update T Set W='http://x.org' // c\n"
                                        << "Update T Set W='http://x.org' \n";
        QTest::newRow("comment marks in quotes") << "Select '/* no */', \"a//b\""
                                                 << "Select '/* no */', \"a//b\"";
        // The doubled quote must not end the value, or the // after it would be taken for a
        // comment.
        QTest::newRow("doubled quote") << "Select 'it''s // here' // gone"
                                       << "Select 'it''s // here' ";
        // The reverse case: an apostrophe inside a comment must not open a quoted value, or the
        // text after the line break would be read as part of it.
        QTest::newRow("apostrophe in comment") << "a // don't\nb"
                                               << "a \nb";
        QTest::newRow("arabic") << QStringLiteral(u"Select 'نص' /* تعليق */")
                                << QStringLiteral(u"Select 'نص' ");
    }
    void stripSqlComments()
    {
        QFETCH(QString, sql);
        QFETCH(QString, stripped);
        QCOMPARE(StripSqlComments(sql), stripped);
    }

    void isSafeSqlText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("safe");
        QTest::newRow("plain name") << QStringLiteral(u"محمد علي") << true;
        QTest::newRow("number") << "12345" << true;
        QTest::newRow("quote doubled") << "O''Brien" << false;
        QTest::newRow("single quote alone") << "O'Brien" << true;
        QTest::newRow("semicolon") << "a;b" << false;
        QTest::newRow("dash comment") << "x--" << false;
        QTest::newRow("select any case") << "SeLeCt" << false;
        // Words are looked for anywhere in the text and not as whole words, so ordinary names are
        // refused as well: Vendor for its "end", Timetable for its "table". Callers have to expect
        // this.
        QTest::newRow("inside a word") << "Vendor" << false; // "end"
        QTest::newRow("sys inside") << "System" << false;
        QTest::newRow("at sign") << "a@b.com" << false;
        QTest::newRow("block comment") << "a/*" << false;
        QTest::newRow("table") << "Timetable" << false;
        QTest::newRow("empty") << "" << true;
    }
    void isSafeSqlText()
    {
        QFETCH(QString, text);
        QFETCH(bool, safe);
        QCOMPARE(IsSafeSqlText(text), safe);
    }

    void formatUserRights_data()
    {
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("screenCount");
        QTest::addColumn<QString>("userText");
        QTest::addColumn<QString>("screenText");
        // The user text is the id, the name, the parent id and six flags, parted by bars. With no
        // screens the screen text is empty.
        QTest::newRow("no flags, no screens")
            << 0 << 0 << QStringLiteral(u"5|سالم|1|FALSE|FALSE|FALSE|FALSE|FALSE|FALSE")
            << QString();
        QTest::newRow("all flags, one screen")
            << 63 << 1 << QStringLiteral(u"5|سالم|1|TRUE|TRUE|TRUE|TRUE|TRUE|TRUE")
            << "Items|TRUE|FALSE|TRUE|FALSE";
        // 1 | 8 | 32 sets the first, fourth and sixth bits, and the flags come out in bit order:
        // TRUE, FALSE, FALSE, TRUE, FALSE, TRUE. Screens follow one another with the same bar that
        // parts their fields, so each takes five parts: its key and four rights.
        QTest::newRow("some flags, two screens")
            << (1 | 8 | 32) << 2 << QStringLiteral(u"5|سالم|1|TRUE|FALSE|FALSE|TRUE|FALSE|TRUE")
            << "Items|TRUE|FALSE|TRUE|FALSE|Sales|FALSE|TRUE|FALSE|TRUE";
    }
    void formatUserRights()
    {
        QFETCH(int, bits);
        QFETCH(int, screenCount);
        QFETCH(QString, userText);
        QFETCH(QString, screenText);
        TzSecUserInfo info;
        info.User_ID = 5;
        info.User_name = QStringLiteral(u"سالم");
        info.Parent_ID = 1;
        UserFlagsFromBits(bits, info);
        std::vector<TzSecUsersFormPreviliges> screens;
        TzSecUsersFormPreviliges s1;
        s1.ScreenKey = QStringLiteral("Items");
        // These two rights land in the first and third places after the key, and the add and
        // delete rights of the second screen in the second and fourth.
        s1.CanOperate = s1.CanEdit = true;
        TzSecUsersFormPreviliges s2;
        s2.ScreenKey = QStringLiteral("Sales");
        s2.ScreenNameA = QStringLiteral(u"المبيعات"); // names are not part of the text
        s2.CanAdd = s2.CanDel = true;
        if (screenCount > 0)
            screens.push_back(s1);
        if (screenCount > 1)
            screens.push_back(s2);
        // Both outputs start with old text to show that they are replaced and not added to.
        QString st = QStringLiteral("old"), ut = QStringLiteral("old");
        // The screen text comes before the user text in the arguments; both are strings, so
        // swapping them would still compile.
        FormatUserRights(info, screens, st, ut);
        QCOMPARE(ut, userText);
        QCOMPARE(st, screenText);
    }

    void userFlagBits()
    {
        // All 64 combinations of the six flags must survive the way into the record and back. For
        // 5 the input is 5 | 64 | 1024 = 1093, and 5 must return.
        for (int bits = 0; bits < 64; ++bits) {
            TzSecUserInfo info;
            UserFlagsFromBits(bits | 64 | 1024, info); // other bits are ignored
            int back = -1;
            UserFlagsToBits(info, back);
            QCOMPARE(back, bits);
        }
        TzSecUserInfo info;
        // The round trip would not notice two flags exchanged in both directions, so this ties one
        // bit to its member: 16 is CanEditPerm alone.
        UserFlagsFromBits(16, info);
        QVERIFY(info.secUser.CanEditPerm);
        QVERIFY(!info.secUser.CanAddGroup && !info.secUser.CanViewUserLog);
    }

    void varAsInt_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("result");
        QTest::newRow("int") << QVariant(42) << 42;
        QTest::newRow("text") << QVariant(QStringLiteral("17")) << 17;
        QTest::newRow("negative text") << QVariant(QStringLiteral("-3")) << -3;
        // Text has to be a whole number; 3.7 gives 0 and is not cut to 3.
        QTest::newRow("float text") << QVariant(QStringLiteral("3.7")) << 0;
        QTest::newRow("word") << QVariant(QStringLiteral("abc")) << 0;
        QTest::newRow("null") << QVariant() << 0;
        // 2 to the power of 40 does not fit an int, and the answer is 0 rather than an error. A
        // result of 0 therefore does not tell a real zero from an unusable value.
        QTest::newRow("too big") << QVariant(qint64(1) << 40) << 0;
    }
    void varAsInt()
    {
        QFETCH(QVariant, value);
        QFETCH(int, result);
        QCOMPARE(VarAsInt(value), result);
    }

    void biTextAndDailyLog()
    {
        // BiStr takes its first text when the direction is right to left and its second otherwise,
        // so the direction is set explicitly for both checks.
        const norvane::test::ScopedGlobal direction(n47::IsRightToLeft, n47::SetRightToLeft, true);
        QCOMPARE(n47::BiStr(QStringLiteral(u"خطأ"), QStringLiteral("Error")),
                 QStringLiteral(u"خطأ"));
        direction.set(false);
        QCOMPARE(n47::BiStr(QStringLiteral(u"خطأ"), QStringLiteral("Error")),
                 QStringLiteral("Error"));

        TestHome home;
        // The program home must be set before the first write, because the log is created in that
        // folder.
        n47::SetProgramHome(home.path());
        QVERIFY(WriteDailyLog(QStringLiteral("first")));
        QVERIFY(WriteDailyLog(QStringLiteral(u"ثاني")));
        const QString file = home.path() + QLatin1Char('/') + n47::AppName()
                             + QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))
                             + QStringLiteral(".log");
        // The second write adds to the same file. Each entry is UTF-8 and ends with a carriage
        // return and line feed, and nothing else, such as a byte order mark, is written.
        QCOMPARE(norvane::test::readFile(file),
                 QByteArray("first\r\n") + QStringLiteral(u"ثاني").toUtf8() + "\r\n");
    }
};

} // namespace sharedtypes_test

NV_TEST_GUILESS_MAIN(sharedtypes_test::TestSharedTypes)
#include "tst_sharedtypes.moc"
