// The custody item, unit and employee pickers driven through their real windows against a real
// server on both engines, and their screenshots in both languages.
#include "client/custody/CustodyPickers.h"
#include "client/foundation/dialogs/Pickers.h"
#include "library/components/widgets/Tk47Choices.h"
#include "tests/custody/CustodyCatalogueFixture.h"
#include "tests/dialogs/DialogDriver.h"
#include "tests/dialogs/PickerRows.h"
#include "tests/support/TestMain.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QtTest>

namespace custodypickers_test {

using namespace norvane;
using test::DialogDriver;

namespace {

QLineEdit *edit(QWidget *window, const char *name)
{
    return window->findChild<QLineEdit *>(QLatin1String(name));
}

void screenshot(QWidget *window, const QString &name)
{
    QVERIFY(window->grab().save(
        test::screenshotDir() + u'/' + name
        + (n47::IsRightToLeft() ? QStringLiteral("_ar.png") : QStringLiteral("_en.png"))));
}

} // namespace

class tst_custodypickers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { test::addEngineRows(); }
    void cleanupTestCase() { m_servers.clear(); }
    void selectCustodySearch_data();
    void selectCustodySearch();
    void selectCustodyOpenTwice();
    void selectCustodyFind();
    void selectCustodyUnit_data();
    void selectCustodyUnit();
    void pickEmployee_data();
    void pickEmployee();

private:
    test::CustodyCatalogueServers m_servers{test::securityDatabase(),
                                            test::custodyCatalogueTables()};
};

void tst_custodypickers::selectCustodySearch_data()
{
    QTest::addColumn<bool>("arabic");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("English prefix") << false << "Ch" << QStringList{"C1"};
    QTest::newRow("English, not inside the name") << false << "hair" << QStringList();
    QTest::newRow("Arabic prefix") << true << QStringLiteral("مك") << QStringList{"C2"};
    QTest::newRow("wildcard is a character") << false << "%" << QStringList();
}

// The list is empty until a name is typed, lists the names that begin with the text in the
// interface's language, and empties again when the text is cleared; Enter answers the row.
void tst_custodypickers::selectCustodySearch()
{
    QFETCH(bool, arabic);
    QFETCH(QString, typed);
    QFETCH(QStringList, listed);
    NV_CUSTODY_CATALOGUE(m_servers, s);
    const test::ScopedGlobal<bool> language{n47::IsRightToLeft, n47::SetRightToLeft, arabic};
    QStringList atOpen{"-"}, found, cleared{"-"};
    DialogDriver<QDialog> driver;
    driver.then([&](QDialog *d) {
        QCOMPARE(d->objectName(), QStringLiteral("FormSelectCustody"));
        atOpen = test::shownColumn(d, QStringLiteral("Custody_id"));
        edit(d, "xUnitName")->setText(typed);
        found = test::shownColumn(d, QStringLiteral("Custody_id"));
        screenshot(d, QStringLiteral("FormSelectCustody"));
        edit(d, "xUnitName")->clear();
        cleared = test::shownColumn(d, QStringLiteral("Custody_id"));
        edit(d, "xUnitName")->setText(typed);
        QTest::keyClick(d, Qt::Key_Return);
    });
    QCOMPARE(custody::SelectCustody(), listed.value(0));
    QVERIFY(driver.finished());
    QCOMPARE(atOpen, QStringList());
    QCOMPARE(found, listed);
    QCOMPARE(cleared, QStringList());
    QCOMPARE(s.prompts.texts(), QStringList());
}

// A second call while the picker is open answers "" at once; the sort lists every item.
void tst_custodypickers::selectCustodyOpenTwice()
{
    NV_CUSTODY_CATALOGUE(m_servers, s);
    QString second{"-"};
    QStringList sorted;
    DialogDriver<QDialog> driver;
    driver.then([&](QDialog *d) {
        second = custody::SelectCustody();
        auto *picker = d->findChild<QAction *>(QStringLiteral("mName"));
        QVERIFY(picker);
        picker->trigger();
        sorted = test::shownColumn(d, QStringLiteral("Name_e"));
        QTest::keyClick(d, Qt::Key_Escape);
    });
    QCOMPARE(custody::SelectCustody(), QString());
    QVERIFY(driver.finished());
    QCOMPARE(second, QString());
    QCOMPARE(sorted, (QStringList{"Chair", "Desk", "Pen"}));
}

// Find [F3] opens the item find dialog without its group and vendor boxes; a code condition
// there lists the custody items whose code begins with the text ("_" only itself).
void tst_custodypickers::selectCustodyFind()
{
    NV_CUSTODY_CATALOGUE(m_servers, s);
    bool groupShown = true;
    QStringList listed;
    DialogDriver<QDialog> driver;
    driver.then(
        [&](QDialog *d) { QTimer::singleShot(0, d, [d] { QTest::keyClick(d, Qt::Key_F3); }); });
    driver.then([&](QDialog *find) {
        QCOMPARE(find->objectName(), QStringLiteral("SelectItemFind"));
        groupShown = find->findChild<QWidget *>(QStringLiteral("cbGroup"))->isVisible();
        find->findChild<n47::Tk47CheckBox *>(QStringLiteral("cbCode"))->SetChecked(true);
        edit(find, "xCode")->setText(QStringLiteral("c2"));
        find->findChild<QAbstractButton *>(QStringLiteral("btnOk"))->click();
    });
    driver.then([&](QDialog *d) {
        QCOMPARE(d->objectName(), QStringLiteral("FormSelectCustody"));
        listed = test::shownColumn(d, QStringLiteral("Custody_id"));
        QTest::keyClick(d, Qt::Key_Return);
    });
    QCOMPARE(custody::SelectCustody(), QStringLiteral("C2"));
    QVERIFY(driver.finished());
    QVERIFY(!groupShown);
    QCOMPARE(listed, QStringList{"C2"});
}

void tst_custodypickers::selectCustodyUnit_data()
{
    QTest::addColumn<bool>("arabic");
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QStringList>("boxes");
    QTest::newRow("C1, English") << false << "C1" << 1 << QStringList();
    QTest::newRow("C1, Arabic") << true << "C1" << 1 << QStringList();
    QTest::newRow("unit not in the list") << false << "C3" << 0 << QStringList{"No records."};
    QTest::newRow("quote in the code") << false << "C'1" << 0 << QStringList{"No records."};
}

// The item's one unit is listed and Enter answers it; an item without a listed unit, or a
// code with a quote, gives "No records." and 0 without a window.
void tst_custodypickers::selectCustodyUnit()
{
    QFETCH(bool, arabic);
    QFETCH(QString, item);
    QFETCH(int, unit);
    NV_CUSTODY_CATALOGUE(m_servers, s);
    const test::ScopedGlobal<bool> language{n47::IsRightToLeft, n47::SetRightToLeft, arabic};
    QStringList listed;
    bool shown = false;
    DialogDriver<QDialog> driver;
    driver.then([&](QDialog *d) {
        shown = true;
        listed = test::shownColumn(d, QStringLiteral("Name_e"));
        screenshot(d, QStringLiteral("FormSelectCustodyUnit"));
        QTest::keyClick(d, Qt::Key_Return);
    });
    QCOMPARE(int(custody::SelectCustodyUnit(item)), unit);
    QCOMPARE(shown, unit != 0);
    if (unit != 0)
        QCOMPARE(listed, QStringList{"Piece"});
    QTEST(s.prompts.texts(), "boxes");
}

void tst_custodypickers::pickEmployee_data()
{
    QTest::addColumn<bool>("arabic");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<int>("employee");
    QTest::newRow("Enter at once")
        << false << "" << false << QStringList{"Ali", "Omar", "Mona"} << 12;
    QTest::newRow("name contains ma") << false << "ma" << false << QStringList{"Omar"} << 13;
    QTest::newRow("Arabic name") << true << QStringLiteral("نى") << false << QStringList{"Mona"}
                                 << 14;
    QTest::newRow("Cancel") << false << "" << true << QStringList{"Ali", "Omar", "Mona"} << 0;
}

// PickEmployee reaches the employee picker through the program's hook: the first row is the
// answer at once, the name search matches anywhere, Cancel answers 0.
void tst_custodypickers::pickEmployee()
{
    QFETCH(bool, arabic);
    QFETCH(QString, typed);
    QFETCH(bool, cancel);
    QFETCH(QStringList, listed);
    NV_CUSTODY_CATALOGUE(m_servers, s);
    const test::ScopedGlobal<bool> language{n47::IsRightToLeft, n47::SetRightToLeft, arabic};
    QStringList shown;
    DialogDriver<QDialog> driver;
    driver.then([&](QDialog *d) {
        QCOMPARE(d->objectName(), QStringLiteral("EmpChoose"));
        if (!typed.isEmpty())
            edit(d, "XempName")->setText(typed);
        shown = test::shownColumn(d, QStringLiteral("Name_e"));
        if (typed.isEmpty() || arabic)
            screenshot(d, QStringLiteral("EmpChoose"));
        QTest::keyClick(d, cancel ? Qt::Key_Escape : Qt::Key_Return);
    });
    QTEST(int(dialogs::PickEmployee().raw() / 10000), "employee");
    QVERIFY(driver.finished());
    QCOMPARE(shown, listed);
}

} // namespace custodypickers_test

NV_TEST_MAIN(custodypickers_test::tst_custodypickers)
#include "tst_custodypickers.moc"
