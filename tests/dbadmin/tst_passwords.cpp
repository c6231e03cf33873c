// Salted password hashes: round trip, salt, refusal of malformed or clear-text stored values.
#include "server/foundation/passwords/PasswordHash.h"
#include "tests/support/TestMain.h"

#include <QtTest>

namespace passwords_test {

using namespace norvane::passwords;

// Checks that a password verifies against the text hashed from it and that a near miss does not.
// Qt Test runs each data slot first and then feeds its rows, one at a time, to the slot of the
// same name without the _data ending. Good texts come from hashPassword and are taken apart at the
// dollar signs. Bad ones are written out by hand and must be refused by both isPasswordHash and
// verifyPassword.
class tst_Passwords : public QObject
{
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void saltMakesHashesDiffer();
    void malformedStoredTexts_data();
    void malformedStoredTexts();
};

void tst_Passwords::roundTrip_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("wrong");
    QTest::newRow("digits") << QStringLiteral("807") << QStringLiteral("808");
    QTest::newRow("empty") << QString() << QStringLiteral(" ");
    // The wrong password differs only by a space at the end, so trimming the input before hashing
    // would fail this row.
    QTest::newRow("arabic") << QStringLiteral("كلمة سر") << QStringLiteral("كلمة سر ");
    QTest::newRow("case") << QStringLiteral("Admin") << QStringLiteral("admin");
    // The separator inside a password must not reach the stored text: the split must still give
    // four parts.
    QTest::newRow("dollar") << QStringLiteral("a$b$c") << QStringLiteral("a$b");
}

void tst_Passwords::roundTrip()
{
    QFETCH(QString, password);
    QFETCH(QString, wrong);
    const QString stored = hashPassword(password, MinIterations);
    QVERIFY(isPasswordHash(stored));
    QVERIFY(stored.startsWith(QLatin1String("pbkdf2$1000$")));
    // The prefix has 12 characters, 16 salt bytes take 24 in Base64 and 32 hash bytes take 44, so
    // with the last separator the text is 81 long.
    QVERIFY(stored.size() <= 128);
    // Nothing but the scheme, the count, 16 salt bytes and a 32-byte hash: the password is not
    // kept (a search for it could find a short one in the random parts by chance).
    const QStringList parts = stored.split(u'$');
    QCOMPARE(parts.size(), 4);
    QCOMPARE(QByteArray::fromBase64(parts.at(2).toLatin1()).size(), 16);
    QCOMPARE(QByteArray::fromBase64(parts.at(3).toLatin1()).size(), 32);
    // fromBase64 skips characters outside its alphabet by default, so the sizes alone would let
    // stray ones pass. Encoding again and comparing finds them.
    QCOMPARE(QByteArray::fromBase64(parts.at(2).toLatin1()).toBase64(), parts.at(2).toLatin1());
    QCOMPARE(QByteArray::fromBase64(parts.at(3).toLatin1()).toBase64(), parts.at(3).toLatin1());
    QVERIFY(verifyPassword(password, stored));
    QVERIFY(!verifyPassword(wrong, stored));
}

void tst_Passwords::saltMakesHashesDiffer()
{
    const QString a = hashPassword(QStringLiteral("807"));
    const QString b = hashPassword(QStringLiteral("807"));
    QVERIFY(a != b);
    // Field 1 is the iteration count, which must be the default when the caller gives none.
    QCOMPARE(a.section(QLatin1Char('$'), 1, 1), QString::number(DefaultIterations));
    QVERIFY(verifyPassword(QStringLiteral("807"), a));
    QVERIFY(verifyPassword(QStringLiteral("807"), b));
}

void tst_Passwords::malformedStoredTexts_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("password");
    // A fallback that compared the stored text directly with the password would accept this row.
    QTest::newRow("clear text equal to the password")
        << QStringLiteral("807") << QStringLiteral("807");
    QTest::newRow("letter encoded") << QStringLiteral("HDADHD") << QStringLiteral("807");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("three parts") << QStringLiteral("pbkdf2$1000$AAAA") << QString();
    QTest::newRow("other scheme") << QStringLiteral(
        "md5$1000$AAAAAAAAAAAAAAAAAAAAAA==$AAAAAAAAAAAAAAAAAAAAAA==")
                                  << QString();
    QTest::newRow("too few iterations")
        << QStringLiteral("pbkdf2$1$AAAAAAAAAAAAAAAAAAAAAA==$AAAAAAAAAAAAAAAAAAAAAA==")
        << QString();
    QTest::newRow("bad base64") << QStringLiteral("pbkdf2$1000$!!!!$AAAAAAAAAAAAAAAAAAAAAA==")
                                << QString();
    QTest::newRow("iterations not a number")
        << QStringLiteral("pbkdf2$x$AAAAAAAAAAAAAAAAAAAAAA==$AAAAAAAAAAAAAAAAAAAAAA==")
        << QString();
}

void tst_Passwords::malformedStoredTexts()
{
    QFETCH(QString, stored);
    QFETCH(QString, password);
    QVERIFY(!isPasswordHash(stored));
    QVERIFY(!verifyPassword(password, stored));
}

} // namespace passwords_test

NV_TEST_GUILESS_MAIN(passwords_test::tst_Passwords)
#include "tst_passwords.moc"
