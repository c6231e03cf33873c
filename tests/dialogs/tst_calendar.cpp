// The calendar dialog and the date pickers on it, and the picture conversions: the month grid
// of both calendars, the typing rules of the three edits, Ok, Cancel and double-click, and the
// files written into the Temp folder.
#include "client/foundation/dialogs/FormCalendar.h"
#include "client/foundation/dialogs/ImgCtrl.h"
#include "client/foundation/dialogs/Pickers.h"
#include "library/components/core/Exceptions.h"
#include "library/components/dates/IntDates.h"
#include "library/components/widgets/Tk47Buttons.h"
#include "library/components/widgets/Tk47Choices.h"
#include "library/components/widgets/Tk47Edits.h"
#include "platform/core/Clock.h"
#include "tests/dialogs/DialogDriver.h"
#include "tests/support/PromptRecorder.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/TestMain.h"
#include "tests/ui/UiTestSupport.h"

#include <QImageReader>
#include <QRegularExpression>
#include <QtTest>

namespace calendar_test {

using namespace norvane;
using dialogs::TTFormCalendar;

namespace {

// Searches the six weeks of seven days, both counted from 1, and returns the first button whose
// text is the day, or null when no button shows it. In March 2024 the 1st sits in week 1, column
// 7, so the 11th is found at week 3, column 3.
QAbstractButton *dayButton(TTFormCalendar *cal, int day)
{
    for (int w = 1; w <= 6; ++w) {
        for (int d = 1; d <= 7; ++d) {
            if (cal->DayButton(w, d)->text() == QString::number(day))
                return cal->DayButton(w, d);
        }
    }
    return nullptr;
}

// The frame expected around a day: it starts one pixel left of and above the button and measures
// 27 by 27, in the coordinates of the button's parent.
QRect frameOf(QAbstractButton *b)
{
    return QRect(b->x() - 1, b->y() - 1, 27, 27);
}

// Joins the texts just as the edits hold them, without padding, so 11 March 2024 reads "2024/3/11"
// and an emptied edit leaves a gap.
QString edits(TTFormCalendar *cal)
{
    return cal->edtYear->text() + u'/' + cal->edtMonth->text() + u'/' + cal->edtDay->text();
}

} // namespace

// CurDate is a yyyymmdd number in the calendar that CalendarHijri selects. The tests that build
// the dialog themselves set these first and then call Prepare, which fills the edits and the month
// grid from them; the picker test reaches the dialog through a DialogDriver.
class tst_calendar : public QObject
{
    Q_OBJECT
    test::TestHome home;

private slots:
    void initTestCase() { test::initUiTest(home); }

    // March 2024 begins on a Friday; switching shows Ramadan 1445 on the same day.
    void monthAndSwitch()
    {
        TTFormCalendar cal;
        cal.CurDate = 20240311;
        cal.Prepare();
        // A Friday lands in column 7, so the weeks of the grid start on Saturday. The cell before
        // the 1st lies outside March and is disabled.
        QCOMPARE(cal.DayButton(1, 7)->text(), QStringLiteral("1"));
        QVERIFY(!cal.DayButton(1, 6)->isEnabled());
        QCOMPARE(cal.FrameRect(), frameOf(dayButton(&cal, 11)));
        QCOMPARE(edits(&cal), QStringLiteral("2024/3/11"));
        // The bar pads day and month to two digits and puts the day first, unlike the edits.
        QCOMPARE(cal.BarText(), QStringLiteral("11-03-2024"));

        // Index 1 of the radio group is the Hijri calendar and index 0 the Gregorian one.
        cal.findChild<n47::Tk47RadioGroup *>(QStringLiteral("RGType"))->SetItemIndex(1);
        QVERIFY(cal.CalendarHijri);
        QCOMPARE(edits(&cal), QStringLiteral("1445/9/2"));
        QCOMPARE(cal.FrameRect(), frameOf(dayButton(&cal, 2)));
        // A Hijri month has at most 30 days, so a button with 31 would be a leftover of March.
        QVERIFY(!dayButton(&cal, 31));
        cal.done(QDialog::Accepted);
        QCOMPARE(cal.result(), int(QDialog::Accepted));
        // Ok leaves the date in the calendar last shown: 1445, month 9, day 2 gives 14450902.
        QCOMPARE(cal.CurDate, 14450902);
    }

    // shown is the text left in the edit after typing, and date is CurDate at that moment; the two
    // need not agree.
    void typing_data()
    {
        QTest::addColumn<bool>("hijri");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("date");
        // A refused year puts the old one back in the edit and leaves the date alone. The Hijri
        // row does the same with 1490.
        QTest::newRow("year out of range") << false << "edtYear"
                                           << "2060"
                                           << "2024" << 20240311;
        QTest::newRow("year taken") << false << "edtYear"
                                    << "2023"
                                    << "2023" << 20230311;
        QTest::newRow("hijri year out of range") << true << "edtYear"
                                                 << "1490"
                                                 << "1445" << 14450902;
        QTest::newRow("hijri year taken") << true << "edtYear"
                                          << "1446"
                                          << "1446" << 14460902;
        // The edit was emptied first and takes no letters, so it stays empty while CurDate keeps
        // the 11th.
        QTest::newRow("letters refused") << false << "edtDay"
                                         << "ab"
                                         << "" << 20240311;
        // The edit ends up with 1 although CurDate still holds the 11th.
        QTest::newRow("day out of range") << false << "edtDay"
                                          << "45"
                                          << "1" << 20240311;
        QTest::newRow("month out of range") << false << "edtMonth"
                                            << "13"
                                            << "3" << 20240311;
        // The month is shown as typed, leading zero included, but CurDate stays in March, whereas
        // a complete year such as 2023 moves CurDate at once.
        QTest::newRow("month taken") << false << "edtMonth"
                                     << "07"
                                     << "07" << 20240311;
    }
    void typing()
    {
        QFETCH(bool, hijri);
        QFETCH(QString, edit);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(int, date);
        TTFormCalendar cal;
        cal.CurDate = hijri ? 14450902 : 20240311;
        cal.CalendarHijri = hijri;
        cal.Prepare();
        cal.show();
        // The edits are found by object name, which lets the data rows name them as plain text.
        auto *e = cal.findChild<n47::Tk47Edit *>(edit);
        QVERIFY(e);
        // Emptied so that the typed keys make up the whole text and are not added to the prepared
        // value.
        e->clear();
        e->setFocus();
        QTest::keyClicks(e, typed);
        // Backspace is refused as well.
        QTest::keyClick(e, Qt::Key_Backspace);
        QCOMPARE(e->text(), shown);
        QCOMPARE(cal.CurDate, date);
    }

    void upDowns()
    {
        TTFormCalendar cal;
        cal.CurDate = 20240131;
        cal.Prepare();
        // 31 January plus one month would be 31 February, so the day is cut to 29, the last one in
        // the leap year 2024.
        cal.udMonth->Click(1);
        QCOMPARE(cal.CurDate, 20240229);
        QCOMPARE(edits(&cal), QStringLiteral("2024/2/29"));
        // 2025 has no 29 February, so the day drops again, to 28.
        cal.udYear->Click(1);
        QCOMPARE(cal.CurDate, 20250228);
        // Going back does not restore the lost days: the steps pass 28 February 2024 and end on 28
        // January, not on the 31st where they began.
        cal.udYear->Click(-1);
        cal.udMonth->Click(-1);
        QCOMPARE(cal.BarText(), QStringLiteral("28-01-2024"));
    }

    // Ok with an edit that holds no number says so and stays open.
    void okNeedsNumbers()
    {
        test::PromptRecorder prompts;
        TTFormCalendar cal;
        cal.CurDate = 20240311;
        cal.Prepare();
        cal.show();
        cal.edtDay->clear();
        // done(Accepted) takes the same way as Ok. The dialog was shown before, so its still being
        // visible proves that the close was refused.
        cal.done(QDialog::Accepted);
        QVERIFY(cal.isVisible());
        QCOMPARE(prompts.requests.size(), 1);
        QCOMPARE(cal.CurDate, 20240311);
    }

    void pickers()
    {
        // Pins today to 11 March 2024, which the pickers without a starting date depend on.
        const clock::FixedClock fixed(QDateTime(QDate(2024, 3, 11), QTime(10, 0)));
        test::DialogDriver<TTFormCalendar> driver;
        // Cancel after a click on 15 gives nothing back.
        driver.then([](TTFormCalendar *cal) {
            QCOMPARE(cal->CurDate, 20240311);
            dayButton(cal, 15)->click();
            // The click moves CurDate at once, so Cancel has a real change to throw away.
            QCOMPARE(cal->CurDate, 20240315);
            cal->findChild<QAbstractButton *>(QStringLiteral("BCancel"))->click();
        });
        int date = 20240311;
        QVERIFY(!dialogs::PickDate(date, false));
        QCOMPARE(date, 20240311);

        // Today's Hijri date; a Gregorian day chosen comes back in its Hijri form.
        driver.then([](TTFormCalendar *cal) {
            QVERIFY(cal->CalendarHijri);
            QCOMPARE(cal->CurDate, n47::ConvertDate(20240311));
            cal->findChild<n47::Tk47RadioGroup *>(QStringLiteral("RGType"))->SetItemIndex(0);
            // The double-click both chooses the day and closes the dialog, as this step never
            // presses Ok.
            QTest::mouseDClick(dayButton(cal, 12), Qt::LeftButton);
        });
        QCOMPARE(dialogs::PickDate(true, 0), n47::ConvertDate(20240312));

        // PickDateFrom always starts on today.
        driver.then([](TTFormCalendar *cal) {
            QCOMPARE(cal->CurDate, 20240311);
            dayButton(cal, 20)->click();
            cal->findChild<QAbstractButton *>(QStringLiteral("BOk"))->click();
        });
        // The 20200101 passed in does not become the starting date; the 20th is chosen in the
        // month of the pinned today.
        QCOMPARE(dialogs::PickDateFrom(nullptr, false, 20200101), 20240320);
        driver.then([](TTFormCalendar *cal) {
            cal->findChild<QAbstractButton *>(QStringLiteral("BCancel"))->click();
        });
        // Cancel gives 0 and not the date that was passed in.
        QCOMPARE(dialogs::PickDateFrom(nullptr, true, 20240311), 0);
        QVERIFY(driver.finished());
    }

    void employeePickerNotYetProvided()
    {
        test::PromptRecorder prompts;
        QCOMPARE(dialogs::PickEmployeeIdText(), QString());
        QCOMPARE(dialogs::PickEmployee(), Currency());
        // The list holds the message twice, once for each call; the calls themselves return an
        // empty text and a zero Currency.
        QCOMPARE(prompts.texts(), QStringList(2, "This function is not available yet."));
    }

    void convertImage()
    {
        QImage img(40, 20, QImage::Format_RGB32);
        img.fill(Qt::red);
        const QString source = home.path() + QStringLiteral("/pic.png");
        QVERIFY(img.save(source));
        // Removed so that the first conversion has to create the folder.
        QDir(home.path() + QStringLiteral("/Temp")).removeRecursively();
        dialogs::TImgCtrl ctrl;
        // The Temp folder is made when missing.
        const QString a = ctrl.ConvertImageFile(source, 100, 2);
        // The same source converted twice must give two names, so that a later picture does not
        // overwrite an earlier one.
        const QString b = ctrl.ConvertImageFile(source, 100, 2);
        QVERIFY(a.endsWith(u".JPG") && b.endsWith(u".JPG") && a != b);
        QCOMPARE(QFileInfo(a).absolutePath(), QDir(home.path() + "/Temp").absolutePath());
        QCOMPARE(QImage(a).size(), QSize(40, 20));
        // The last argument selects the output format: 2 gave a .JPG above and 0 gives a .PNG.
        const QString png = ctrl.ConvertImageFile(source, 100, 0);
        QVERIFY(png.endsWith(u".PNG"));
        QCOMPARE(QImageReader(png).format(), QByteArray("png"));
        QVERIFY(QImage(ctrl.ConvertImageFile(source, 100, 4)).size() == QSize(40, 20));
        // An unknown format number gives an empty name, whereas a missing source file, checked
        // next, throws EInOutError.
        QCOMPARE(ctrl.ConvertImageFile(source, 100, 5), QString());
        QVERIFY_THROWS_EXCEPTION(n47::EInOutError,
                                 ctrl.ConvertImageFile(home.path() + "/none.png", 100, 1));
        // The name is 32 upper-case hex digits, followed by the suffix in the case it was given.
        const QString name = dialogs::ImageTempFileName(QStringLiteral(".gif"), false);
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9A-F]{32}\\.gif$")).match(name).hasMatch());

        // The height comes before the width: 30 and 60 give a picture 60 wide and 30 high. The
        // file name is fixed, unlike the unique names of ConvertImageFile.
        const QString bmp = ctrl.ResizeToBitmap(source, 30, 60, 203, true);
        QCOMPARE(bmp, home.path() + QStringLiteral("/Temp/Temp.bmp"));
        const QImage mono(bmp);
        QCOMPARE(mono.size(), QSize(60, 30));
        QCOMPARE(mono.depth(), 1);
        QCOMPARE(ctrl.PixelsPerInch(), 203);
        // A picture that cannot be read leaves the bitmap white.
        QCOMPARE(QImage(ctrl.ResizeToBitmap(home.path() + "/none.png", 10, 10, 0, false))
                     .pixelColor(5, 5),
                 QColor(Qt::white));
    }

    void screenshots()
    {
        const test::ScopedGlobal direction(n47::IsRightToLeft, n47::SetRightToLeft, false);
        for (const bool arabic : {false, true}) {
            for (const bool hijri : {false, true}) {
                // Set before the calendar is built, so the dialog is created in the direction
                // being pictured.
                direction.set(arabic);
                TTFormCalendar cal;
                // Both numbers mean the same day, so the Hijri and Gregorian pictures can be set
                // side by side.
                cal.CurDate = hijri ? 14450902 : 20240311;
                cal.CalendarHijri = hijri;
                cal.Prepare();
                cal.show();
                QVERIFY(QTest::qWaitForWindowExposed(&cal));
                const QString file =
                    test::screenshotDir()
                    + QStringLiteral("/dialogs_calendar_%1_%2.png")
                          .arg(hijri ? "hijri" : "gregorian", arabic ? "ar" : "en");
                QVERIFY(cal.grab().save(file));
            }
        }
    }
};

} // namespace calendar_test

NV_TEST_MAIN(calendar_test::tst_calendar)
#include "tst_calendar.moc"
