// The refusals of actions the user has no right to, in both languages, and the time format of
// a form's time pickers.
#include "client/foundation/access/Registries.h"
#include "client/foundation/ui/RightRefusals.h"
#include "common/settings/SetupRecord.h"
#include "library/components/core/BiDi.h"
#include "platform/ui/Prompt.h"
#include "tests/support/PromptRecorder.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/TestMain.h"

#include <QDateEdit>
#include <QDateTimeEdit>
#include <QTimeEdit>
#include <QtTest>

#include <functional>

namespace rightrefusals_test {

using namespace norvane;

namespace {

using Check = std::function<bool(const QString &)>;

// Lets a data row name the function it tests by text, which also reads well in the output of a
// failed run.
struct Named {
    const char *name;
    Check check;
};

// The names are the values of the check column in refusal_data; a function added here is tested
// only once a row uses its name.
const Named kChecks[] = {
    {"add", clientui::RequireAddRight},         {"edit", clientui::RequireEditRight},
    {"delete", clientui::RequireDeleteRight},   {"open", clientui::RequireOpenRight},
    {"assert edit", clientui::AssertEditRight}, {"assert delete", clientui::AssertDeleteRight},
};

// Gives an empty function for an unknown name. Calling that throws std::bad_function_call, which
// refusal() catches and then rejects because it is not a silent abort, so a mistyped name in a row
// does not pass.
Check checkNamed(const QString &name)
{
    for (const Named &n : kChecks)
        if (name == QLatin1String(n.name))
            return n.check;
    return {};
}

} // namespace

class tst_rightrefusals : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before every data row, so each row starts with the same rights. The four
    // flags after a key mean open, add, edit and delete, in that order.
    void init()
    {
        access::TzSecUserInfo info;
        // Stock_In: open and add only; Sales: nothing at all.
        access::ParseUserRights(QStringLiteral("7|clerk|2"),
                                QStringLiteral("Stock_In|TRUE|TRUE|FALSE|FALSE|"
                                               "Sales|FALSE|FALSE|FALSE|FALSE"),
                                info);
    }
    // The list is process-wide. Empty, it restricts nothing, so no refusal can carry over into
    // timePickers.
    void cleanup() { access::UserScreenRights().clear(); }

    void refusal_data()
    {
        QTest::addColumn<QString>("check");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<QString>("message"); // empty: allowed without a box
        // The refused rows take edit and delete from Stock_In, which is listed without them, and
        // add and open from Sales, which has no right at all.
        QTest::newRow("edit refused")
            << "edit"
            << "Stock_In" << false << "Sorry, you are not permitted to edit.";
        QTest::newRow("edit refused, Arabic")
            << "edit"
            << "Stock_In" << true << "عفواً ، ليس لديك صلاحية التعديل.";
        QTest::newRow("assert edit refused")
            << "assert edit"
            << "Stock_In" << false << "Sorry, you are not permitted to edit.";
        QTest::newRow("delete refused")
            << "delete"
            << "Stock_In" << false << "Sorry, you are not permitted to delete.";
        QTest::newRow("assert delete refused, Arabic")
            << "assert delete"
            << "Stock_In" << true << "عفواً ، ليس لديك صلاحية الإلغاء";
        QTest::newRow("add refused") << "add"
                                     << "Sales" << false << "Sorry, you are not permitted to add.";
        QTest::newRow("add refused, Arabic")
            << "add"
            << "Sales" << true << "عفواً ، ليس لديك صلاحية الإضافة.";
        QTest::newRow("open refused")
            << "open"
            << "Sales" << false << "You do not have permission to do this task";
        QTest::newRow("open refused, Arabic")
            << "open"
            << "Sales" << true << "ليس لديك الصلاحية لعمل هذه الوظيفة";
        QTest::newRow("add allowed") << "add"
                                     << "Stock_In" << false << QString();
        QTest::newRow("open allowed") << "open"
                                      << "Stock_In" << false << QString();
        // A key missing from the user's list is allowed and not refused: Cash_In passes for delete
        // as well as for open.
        QTest::newRow("unlisted key") << "delete"
                                      << "Cash_In" << false << QString();
        QTest::newRow("unlisted key, open") << "open"
                                            << "Cash_In" << true << QString();
    }
    // Runs one check in one language. A refusal is an exception together with one error box, while
    // a permitted action returns true and shows nothing.
    void refusal()
    {
        QFETCH(QString, check);
        QFETCH(QString, key);
        QFETCH(bool, arabic);
        QFETCH(QString, message);
        // Restores the previous direction when the function is left, also when a failed check
        // returns early.
        const test::ScopedGlobal rtl(n47::IsRightToLeft, n47::SetRightToLeft, arabic);
        test::PromptRecorder prompts;
        bool aborted = false;
        bool answer = false;
        try {
            // Stays false if the check throws, so an answer of true can only come from a normal
            // return.
            answer = checkNamed(check)(key);
        } catch (const std::exception &e) {
            aborted = true;
            // The abort is the silent one: the event loop shows no second box for it.
            QVERIFY(ui::isSilentAbort(e));
        }
        if (message.isEmpty()) {
            QVERIFY(!aborted);
            QVERIFY(answer);
            QCOMPARE(prompts.requests.size(), 0);
        } else {
            // Exactly one box: a second would mean that the refusal was reported twice.
            QVERIFY(aborted);
            QCOMPARE(prompts.requests.size(), 1);
            QCOMPARE(prompts.last().kind, ui::PromptKind::Error);
            QCOMPARE(prompts.last().text, message);
        }
    }

    void timePickers_data()
    {
        QTest::addColumn<bool>("twelveHour");
        QTest::addColumn<QString>("format");
        QTest::newRow("12-hour") << true << "hh:mm AP";
        QTest::newRow("24-hour") << false << "HH:mm";
    }
    void timePickers()
    {
        QFETCH(bool, twelveHour);
        QFETCH(QString, format);
        // The setting is shared by the whole process. It is put back right after the call and
        // before the checks, because a failed QCOMPARE leaves the function at once.
        const bool old = shared::SetupData().TimeAM_PM;
        shared::SetupData().TimeAM_PM = twelveHour;
        QWidget form;
        auto *time = new QTimeEdit(&form);
        auto *inner = new QWidget(&form);
        // Sits one level deeper than the other pickers, so the search has to reach nested widgets
        // and not only the direct children of the form.
        auto *dateTime = new QDateTimeEdit(inner);
        // QDateEdit and QTimeEdit both derive from QDateTimeEdit, so a search by the base class
        // alone would find this one too. Its format must stay as set here, while the plain
        // QDateTimeEdit does take the time format.
        auto *date = new QDateEdit(&form);
        date->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
        clientui::SetTimePickerFormat(&form);
        shared::SetupData().TimeAM_PM = old;
        QCOMPARE(time->displayFormat(), format);
        QCOMPARE(dateTime->displayFormat(), format);
        QCOMPARE(date->displayFormat(), QStringLiteral("yyyy/MM/dd"));
    }
};

} // namespace rightrefusals_test

// Supplies the program's entry point for this test class; the moc include after it belongs to the
// Q_OBJECT class above.
NV_TEST_MAIN(rightrefusals_test::tst_rightrefusals)
#include "tst_rightrefusals.moc"
