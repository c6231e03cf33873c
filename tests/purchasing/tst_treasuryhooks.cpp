// The treasury's entry points before and after the treasury registers its own: the bilingual
// "not available yet" box with the neutral answer, then the registered implementation called
// with exactly the caller's arguments.
#include "client/foundation/access/TreasuryHooks.h"
#include "library/components/core/BiDi.h"
#include "tests/support/PromptRecorder.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/TestMain.h"

#include <QtTest>

namespace treasuryhooks_test {

using namespace norvane;

// Calls the three treasury entry points first with nothing registered and then with functions that
// record their arguments. The registration is global, so neither test relies on the other: the
// first empties it before calling, and the second empties it again through a guard. Boxes are
// caught by a PromptRecorder, which lets the tests run unattended.
class tst_treasuryhooks : public QObject
{
    Q_OBJECT

private slots:
    void notAvailableUntilRegistered_data();
    void notAvailableUntilRegistered();
    void registeredImplementationsAreCalled();
};

void tst_treasuryhooks::notAvailableUntilRegistered_data()
{
    QTest::addColumn<bool>("arabic");
    QTest::addColumn<QString>("text");
    QTest::newRow("English") << false << QStringLiteral("This function is not available yet.");
    QTest::newRow("Arabic") << true << QStringLiteral("هذه الوظيفة غير متوفرة بعد.");
}

void tst_treasuryhooks::notAvailableUntilRegistered()
{
    QFETCH(bool, arabic);
    QFETCH(QString, text);
    const test::ScopedGlobal<bool> language(n47::IsRightToLeft, n47::SetRightToLeft, arabic);
    test::PromptRecorder prompts;
    // Hooks left over from elsewhere would answer in place of the box, so the registration is
    // emptied first.
    access::registerTreasuryHooks({});

    access::OpenVendorOutlay(7);
    QCOMPARE(prompts.boxTexts(), QStringList{text});
    QCOMPARE(prompts.last().rightToLeft, arabic);
    // Even without an implementation the caller gets a usable answer, 0, besides the box.
    QCOMPARE(access::PickBank(true), short(0));
    access::NewVendorOutlayForInvoice(1, 12, 5, Currency::fromUnits(200), 3);
    // One box per call: the vendor outlay, the bank choice and the invoice outlay make three.
    QCOMPARE(prompts.boxTexts(), (QStringList{text, text, text}));
}

void tst_treasuryhooks::registeredImplementationsAreCalled()
{
    test::PromptRecorder prompts;
    QList<QVariantList> calls;
    // The functions are told apart by position alone: bank choice, outlay for an invoice, opening
    // a voucher.
    access::registerTreasuryHooks(
        {[&](bool activeOnly) {
             calls << QVariantList{QStringLiteral("PickBank"), activeOnly};
             return short(4);
         },
         [&](int vendor, int invoice, int type, Currency amount, short store) {
             calls << QVariantList{QStringLiteral("Outlay"), vendor, invoice, type,
                                   amount.toString(),        store};
         },
         [&](int voucher) {
             calls << QVariantList{QStringLiteral("Open"), voucher};
         }});
    const auto back = qScopeGuard([] { access::registerTreasuryHooks({}); });

    QCOMPARE(access::PickBank(true), short(4));
    access::NewVendorOutlayForInvoice(1, 12, 5, Currency::fromUnits(200), 3);
    access::OpenVendorOutlay(7);
    // Comparing the whole list checks the order of the calls and every argument at once; a doubled
    // or swapped call fails too.
    QCOMPARE(calls, (QList<QVariantList>{
                        {QStringLiteral("PickBank"), true},
                        {QStringLiteral("Outlay"), 1, 12, 5, QStringLiteral("200"), short(3)},
                        {QStringLiteral("Open"), 7}}));
    // Once a function is registered, its entry point must no longer show the box.
    QVERIFY(prompts.requests.isEmpty());
}

} // namespace treasuryhooks_test

NV_TEST_MAIN(treasuryhooks_test::tst_treasuryhooks)
#include "tst_treasuryhooks.moc"
