// The one-value dialogs: refusals of an empty entry, numbers outside their bounds asked again
// with the old value, entries that are no number, the empty date and the password edit.
#include "client/foundation/dialogs/AskFor.h"
#include "common/shared/DateFormats.h"
#include "library/components/widgets/Tk47Buttons.h"
#include "tests/dialogs/DialogDriver.h"
#include "tests/support/PromptRecorder.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/TestMain.h"
#include "tests/ui/UiTestSupport.h"

#include <QtTest>

namespace askfor_test {

using namespace norvane;
using dialogs::TFormAskFor;

namespace {

// setText replaces the whole entry, and click runs the Ok handler before it returns, so a caller
// can look at the dialog straight afterwards, as textEntry does with isVisible().
void typeAndOk(TFormAskFor *d, const QString &text)
{
    d->F1->setText(text);
    d->btnOk->click();
}

} // namespace

// Each test queues its steps on the DialogDriver before it calls the dialog function, because that
// call comes back only with the answer. The steps run while the dialog is open, and everything
// checked after the call is the outcome: the bool result, the value passed by reference and the
// recorded messages.
class tst_askfor : public QObject
{
    Q_OBJECT
    test::TestHome home;

private slots:
    void initTestCase() { test::initUiTest(home); }

    // An empty message column means the entry is taken and the dialog closes; a message means it
    // is refused and the dialog stays open until the test cancels it.
    void textEntry_data()
    {
        QTest::addColumn<bool>("allowEmpty");
        QTest::addColumn<bool>("password");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("message");
        // Three blanks count as empty when allowEmpty is false, and after the Cancel that follows
        // the value is still "old".
        QTest::newRow("blanks refused")
            << false << false << QStringLiteral("   ") << false << QStringLiteral("old")
            << QStringLiteral("Please enter specified data or "
                              "press [Cancel] button.");
        // The same three blanks are accepted with allowEmpty and come back untrimmed.
        QTest::newRow("blanks allowed") << true << false << QStringLiteral("   ") << true
                                        << QStringLiteral("   ") << QString();
        // The outer blanks of " Ali " must survive, so a check for blanks may not trim the answer
        // itself.
        QTest::newRow("text kept as typed") << false << false << QStringLiteral(" Ali ") << true
                                            << QStringLiteral(" Ali ") << QString();
        QTest::newRow("password") << false << true << QStringLiteral("s3cret") << true
                                  << QStringLiteral("s3cret") << QString();
    }
    void textEntry()
    {
        QFETCH(bool, allowEmpty);
        QFETCH(bool, password);
        QFETCH(QString, typed);
        QFETCH(bool, confirmed);
        QFETCH(QString, answer);
        QFETCH(QString, message);
        test::PromptRecorder prompts;
        test::DialogDriver<TFormAskFor> driver;
        // Filled in by the step while the dialog runs and compared after the call, hence captured
        // by reference.
        bool stillOpen = false;
        driver.then([&](TFormAskFor *d) {
            QCOMPARE(d->F1->echoMode(), password ? QLineEdit::Password : QLineEdit::Normal);
            // text() gives the real characters even in Password mode, so one check of the starting
            // value serves both kinds of dialog.
            QCOMPARE(d->F1->text(), QStringLiteral("old"));
            typeAndOk(d, typed);
            // A refused entry leaves the dialog open, and without the Cancel click the call below
            // would go on waiting for an answer.
            stillOpen = d->isVisible();
            if (stillOpen)
                d->btnCancel->click();
        });
        QString value = QStringLiteral("old");
        // Both functions take the value by reference and share the same dialog class; the password
        // flag picks the function and, in the step above, the echo mode expected of it.
        const bool ok = password ? dialogs::AskForPassword("Login", "Password:", value, allowEmpty)
                                 : dialogs::AskForText("Name", "Name:", value, allowEmpty);
        QVERIFY(driver.finished());
        QCOMPARE(ok, confirmed);
        QCOMPARE(value, answer);
        // The dialog stays open exactly in the rows that expect a message, which ties the refusal
        // to its explanation.
        QCOMPARE(stillOpen, !message.isEmpty());
        QCOMPARE(prompts.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    }

    // In the rows with a message, answer is the 7 typed in the second round and not a reading of
    // the typed column.
    void integerEntry_data()
    {
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("max");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("message");
        // 10 is the upper bound itself, so the range includes its ends.
        QTest::newRow("within") << 1 << 10 << QStringLiteral("10") << 10 << QString();
        QTest::newRow("above") << 1 << 10 << QStringLiteral("11") << 7
                               << QStringLiteral("Incorrect number. Please enter number between "
                                                 "1 and 10.");
        // "abc" is read as 0, which lies within -5 to 5, so it is accepted without a message.
        QTest::newRow("no number reads 0") << -5 << 5 << QStringLiteral("abc") << 0 << QString();
        // Here the same 0 falls below the minimum of 1, so the user gets the range message and not
        // one about bad digits.
        QTest::newRow("no number below min")
            << 1 << 10 << QStringLiteral("abc") << 7
            << QStringLiteral("Incorrect number. Please enter number between 1 and 10.");
    }
    // A refused entry is asked again with the old value; the second round answers 7.
    void integerEntry()
    {
        QFETCH(int, min);
        QFETCH(int, max);
        QFETCH(QString, typed);
        QFETCH(int, answer);
        QFETCH(QString, message);
        test::PromptRecorder prompts;
        test::DialogDriver<TFormAskFor> driver;
        driver.then([&](TFormAskFor *d) {
            QCOMPARE(d->F1->text(), QStringLiteral("5"));
            typeAndOk(d, typed);
        });
        // The second step is queued just for refused entries, since an accepted one opens no
        // second round in which it could run.
        if (!message.isEmpty()) {
            driver.then([](TFormAskFor *d) {
                // The second round starts from 5 again, not from the refused text such as "11".
                QCOMPARE(d->F1->text(), QStringLiteral("5"));
                typeAndOk(d, QStringLiteral("7"));
            });
        }
        int value = 5;
        // The result is true in each row, because a refusal is followed by 7, which fits the 1 to
        // 10 of both refused rows.
        QVERIFY(dialogs::AskForInteger("Copies", "Copies:", value, min, max));
        QVERIFY(driver.finished());
        QCOMPARE(value, answer);
        QCOMPARE(prompts.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    }

    void cancelKeepsTheValue()
    {
        test::DialogDriver<TFormAskFor> driver;
        driver.then([](TFormAskFor *d) {
            // 2.5 lies within 0 to 10 and Ok would have taken it, so the 1.25 found afterwards is
            // due to Cancel alone.
            d->F1->setText(QStringLiteral("2.5"));
            d->btnCancel->click();
        });
        double value = 1.25;
        QVERIFY(!dialogs::AskForFloat("Rate", "Rate:", value, 0, 10));
        QCOMPARE(value, 1.25);
    }

    void floatOutOfRange()
    {
        test::PromptRecorder prompts;
        test::DialogDriver<TFormAskFor> driver;
        // The number is written with the default locale's decimal sign, so the test does not
        // depend on a point or a comma. 12.5 is above 10 and is asked again; 2.5 then passes.
        driver.then([](TFormAskFor *d) { typeAndOk(d, QLocale().toString(12.5)); });
        driver.then([](TFormAskFor *d) { typeAndOk(d, QLocale().toString(2.5)); });
        double value = 1;
        QVERIFY(dialogs::AskForFloat("Rate", "Rate:", value, 0, 10));
        QCOMPARE(value, 2.5);
        // Whole bounds appear in the message without decimals, as "0 and 10", although they belong
        // to a float entry.
        QCOMPARE(prompts.texts(),
                 QStringList{"Incorrect number. Please enter number between 0 and 10."});
    }

    // A null date starts empty; the date is typed in the options' form; a date outside the
    // bounds names them as dates.
    void dateEntry()
    {
        test::PromptRecorder prompts;
        test::DialogDriver<TFormAskFor> driver;
        const QDate min(2024, 1, 1), max(2024, 12, 31);
        driver.then([&](TFormAskFor *d) {
            QVERIFY(d->F1->text().isEmpty());
            // DateIntToText takes the date as a yyyymmdd number: 20250201 is 1 February 2025, past
            // the maximum of 31 December 2024.
            typeAndOk(d, shared::DateIntToText(20250201));
        });
        driver.then([&](TFormAskFor *d) {
            // Empty once more, because the old value offered again is still the null date and not
            // the refused one.
            QVERIFY(d->F1->text().isEmpty());
            typeAndOk(d, shared::DateIntToText(20240311));
        });
        // A default QDate is null, which is what makes the entry start empty.
        QDate value;
        QVERIFY(dialogs::AskForDate("Date", "Date:", value, min, max));
        QCOMPARE(value, QDate(2024, 3, 11));
        QCOMPARE(prompts.texts(),
                 QStringList{"Incorrect number. Please enter number between 01-01-2024 and "
                             "31-12-2024."});
    }

    // Without bounds every date is taken, and the date given is shown in the options' form.
    void dateWithoutBounds()
    {
        test::PromptRecorder prompts;
        test::DialogDriver<TFormAskFor> driver;
        driver.then([&](TFormAskFor *d) {
            QCOMPARE(d->F1->text(), shared::DateIntToText(20240311));
            typeAndOk(d, shared::DateIntToText(19991231));
        });
        QDate value(2024, 3, 11);
        // Null dates as min and max switch the bounds off, so 31 December 1999 passes without a
        // message.
        QVERIFY(dialogs::AskForDate("Date", "Date:", value, QDate(), QDate()));
        QCOMPARE(value, QDate(1999, 12, 31));
        QVERIFY(prompts.texts().isEmpty());
    }

    void arabicMessages()
    {
        const test::ScopedGlobal direction(n47::IsRightToLeft, n47::SetRightToLeft, true);
        test::PromptRecorder prompts;
        test::DialogDriver<TFormAskFor> driver;
        // 0 is below the minimum of 1 and brings up the message; the second round is then
        // cancelled, so the call returns false and value stays 3.
        driver.then([](TFormAskFor *d) { typeAndOk(d, QStringLiteral("0")); });
        driver.then([](TFormAskFor *d) { d->btnCancel->click(); });
        int value = 3;
        QVERIFY(!dialogs::AskForInteger("عدد", "العدد:", value, 1, 10));
        // The message was recorded while the direction was right to left, so switching back before
        // the comparisons does not change what is compared.
        direction.set(false);
        QCOMPARE(value, 3);
        QCOMPARE(prompts.texts(),
                 QStringList{"القيمة المدخلة غير صحيحة. من فضلك أدخل رقم بين 1 و 10."});
    }

    void screenshots()
    {
        const test::ScopedGlobal direction(n47::IsRightToLeft, n47::SetRightToLeft, false);
        for (const bool arabic : {false, true}) {
            // Set before the form is built, so that the form is created in the direction checked
            // at the end of the loop.
            direction.set(arabic);
            TFormAskFor form;
            form.Setup(arabic ? QStringLiteral("كلمة المرور") : QStringLiteral("Password"),
                       arabic ? QStringLiteral("أدخل اسم المستخدم:")
                              : QStringLiteral("Enter the user name:"));
            form.F1->setText(arabic ? QStringLiteral("مدير النظام") : QStringLiteral("admin"));
            // show() does not wait for an answer as the AskFor functions do, so no driver is
            // needed here.
            form.show();
            // The picture is taken once the window is really exposed.
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            const QString file = test::screenshotDir()
                                 + (arabic ? QStringLiteral("/dialogs_askfor_ar.png")
                                           : QStringLiteral("/dialogs_askfor_en.png"));
            QVERIFY(form.grab().save(file));
            QCOMPARE(form.layoutDirection(), arabic ? Qt::RightToLeft : Qt::LeftToRight);
        }
    }
};

} // namespace askfor_test

// The class name is qualified because the macro stands outside the namespace. The moc file is
// included after it because the Q_OBJECT class is defined in this source file and not in a header.
NV_TEST_MAIN(askfor_test::tst_askfor)
#include "tst_askfor.moc"
