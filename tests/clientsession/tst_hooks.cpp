// The named entry points later subsystems provide: the "not available yet" box and neutral
// value before registration, the provider's own answer after it.
#include "client/foundation/access/Hooks.h"
#include "library/components/core/BiDi.h"
#include "tests/support/PromptRecorder.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/TestMain.h"

#include <QTest>

namespace hooks_test {

using namespace norvane;
using namespace norvane::access;

namespace {

// One entry: calls it and answers its result as text; registers or removes a provider that
// answers "provided" (or 7) and counts its calls.
struct Entry {
    // Runs the entry point and renders what it answers as text, so one test body can compare every
    // signature. Entry points without a result give a null QString, which compares equal to the
    // empty text in the data rows.
    std::function<QString()> call;
    // The registered provider keeps this raw pointer, so the counter must stay alive until
    // unregister has run.
    std::function<void(int *)> provide;
    // Registers an empty std::function, which puts the entry point back in its state without a
    // provider.
    std::function<void()> unregister;
};

// The function pointers are captured by copy because the returned Entry outlives this call's
// parameters.
Entry voidEntry(void (*call)(), void (*reg)(std::function<void()>))
{
    return {[call] {
                call();
                return QString();
            },
            [reg](int *n) { reg([n] { ++*n; }); }, [reg] { reg({}); }};
}

// The provider adds the result of the comparison, 1 or 0, so a name that arrives changed leaves
// the counter at 0 and the check for exactly one call fails.
Entry textEntry(void (*call)(const QString &), void (*reg)(std::function<void(const QString &)>))
{
    return {[call] {
                call(QStringLiteral("Subject"));
                return QString();
            },
            [reg](int *n) { reg([n](const QString &name) { *n += name == u"Subject"; }); },
            [reg] { reg({}); }};
}

// The short becomes decimal text: "0" from the neutral value, "7" from the provider.
Entry shortEntry(short (*call)(), void (*reg)(std::function<short()>))
{
    return {[call] { return QString::number(call()); },
            [reg](int *n) {
                reg([n] {
                    ++*n;
                    // Any value but the neutral 0 would do; a different number proves that the
                    // provider's answer reached the caller.
                    return short(7);
                });
            },
            [reg] { reg({}); }};
}

// Turns a data row's name into its Entry. The last return has no condition, so a name without a
// branch here ends up testing TEmpChoose; a new row needs its own branch above it.
Entry entryNamed(const QString &name)
{
    if (name == u"PickStore")
        return shortEntry(PickStore, registerPickStore);
    if (name == u"PickPOSStation")
        return shortEntry(PickPOSStation, registerPickPOSStation);
    if (name == u"OpenReportsBrowser")
        return textEntry(OpenReportsBrowser, registerOpenReportsBrowser);
    if (name == u"OpenCustodyReportsBrowser")
        return textEntry(OpenCustodyReportsBrowser, registerOpenCustodyReportsBrowser);
    if (name == u"OpenDepartmentsTree")
        return voidEntry(OpenDepartmentsTree, registerOpenDepartmentsTree);
    if (name == u"OpenEmployeeGroups")
        return voidEntry(OpenEmployeeGroups, registerOpenEmployeeGroups);
    if (name == u"OpenEmployeesList")
        return voidEntry(OpenEmployeesList, registerOpenEmployeesList);
    if (name == u"OpenSetupLists")
        return voidEntry(OpenSetupLists, registerOpenSetupLists);
    if (name == u"OpenUsersAndGroups")
        return voidEntry(OpenUsersAndGroups, registerOpenUsersAndGroups);
    if (name == u"OpenGeneralOptions")
        return voidEntry(OpenGeneralOptions, registerOpenGeneralOptions);
    if (name == u"OpenExcuter")
        return voidEntry(OpenExcuter, registerOpenExcuter);
    // The vendor bill search passes its criterion on and answers the chosen invoice.
    if (name == u"SelectVendorInvoice")
        return {[] { return QString::number(SelectVendorInvoice(QStringLiteral("Subject"))); },
                [](int *n) {
                    // Counts only when the criterion arrives unchanged, so the single counter
                    // checks both the call and its argument.
                    registerSelectVendorInvoice([n](const QString &criterion) {
                        *n += criterion == u"Subject";
                        return 7;
                    });
                },
                [] { registerSelectVendorInvoice({}); }};
    // The invoice lines pass the document's type, number and store on.
    if (name == u"ShowInvoiceDetail")
        return {[] {
                    // Three different numbers, so that swapped arguments fail the provider's
                    // comparison and are not counted.
                    ShowInvoiceDetail(7, 12, 3);
                    return QString();
                },
                [](int *n) {
                    registerShowInvoiceDetail([n](int type, int id, int store) {
                        *n += type == 7 && id == 12 && store == 3;
                    });
                },
                [] { registerShowInvoiceDetail({}); }};
    // The money-transactions criteria: the condition and ordering start empty, the dates stay
    // as they were until a provider answers OK with all four.
    if (name == u"AskMoneyTransactionsCriteria")
        return {[] {
                    // The old texts show whether the call clears them. Without a provider the
                    // joined result is "0|||from|to": not OK, two emptied texts, then both dates
                    // untouched.
                    QString where = QStringLiteral("old"), order = QStringLiteral("old");
                    QString from = QStringLiteral("from"), to = QStringLiteral("to");
                    const bool ok = AskMoneyTransactionsCriteria(false, where, order, from, to);
                    return QStringList{ok ? QStringLiteral("1") : QStringLiteral("0"), where,
                                       order, from, to}
                        .join(u'|');
                },
                [](int *n) {
                    // The provider counts only if the condition and the ordering are already empty
                    // when it is called, which pins the clearing to before the provider runs, not
                    // after.
                    registerAskMoneyTransactionsCriteria([n](bool arabic, QString &where,
                                                             QString &order, QString &from,
                                                             QString &to) {
                        *n += !arabic && where.isEmpty() && order.isEmpty();
                        where = QStringLiteral("(V.Deleted=0)");
                        order = QStringLiteral("V.Voucher_id");
                        from = QStringLiteral("2024-03-01");
                        to = QStringLiteral("2024-03-31");
                        // Becomes the leading "1" of the joined text, followed by the four values
                        // set above.
                        return true;
                    });
                },
                [] { registerAskMoneyTransactionsCriteria({}); }};
    // TEmpChoose answers the chosen id text.
    return {[] { return TEmpChoose(); },
            [](int *n) {
                registerTEmpChoose([n] {
                    ++*n;
                    return QStringLiteral("12");
                });
            },
            [] { registerTEmpChoose({}); }};
}

} // namespace

class TestHooks : public QObject
{
    Q_OBJECT

private slots:
    void entries_data()
    {
        // The rows below stream plain literals, which Qt Test stores as QString, so the columns
        // must have that type.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("neutral");
        QTest::addColumn<QString>("provided");
        QTest::newRow("PickStore") << "PickStore"
                                   << "0"
                                   << "7";
        QTest::newRow("PickPOSStation") << "PickPOSStation"
                                        << "0"
                                        << "7";
        QTest::newRow("SelectVendorInvoice") << "SelectVendorInvoice"
                                             << "0"
                                             << "7";
        QTest::newRow("AskMoneyTransactionsCriteria")
            << "AskMoneyTransactionsCriteria"
            << "0|||from|to"
            << "1|(V.Deleted=0)|V.Voucher_id|2024-03-01|2024-03-31";
        QTest::newRow("TEmpChoose") << "TEmpChoose"
                                    << ""
                                    << "12";
        // These entry points answer nothing, so both texts are empty; for them only the recorded
        // boxes and the call counter tell the states apart.
        for (const char *name :
             {"OpenReportsBrowser", "OpenCustodyReportsBrowser", "OpenDepartmentsTree",
              "OpenEmployeeGroups", "OpenEmployeesList", "OpenSetupLists", "OpenUsersAndGroups",
              "OpenGeneralOptions", "OpenExcuter", "ShowInvoiceDetail"})
            QTest::newRow(name) << name << ""
                                << "";
    }

    // Takes one entry point through its states in order: no provider in both directions, provider
    // registered, provider removed. Registrations outlast a single call, so the removal also
    // leaves the entry point clean for whatever runs next.
    void entries()
    {
        QFETCH(QString, name);
        QFETCH(QString, neutral);
        QFETCH(QString, provided);
        const Entry entry = entryNamed(name);
        // Must exist before the first call, since the boxes of both neutral calls are compared
        // below.
        test::PromptRecorder prompts;

        const test::ScopedGlobal direction(n47::IsRightToLeft, n47::SetRightToLeft, false);
        QCOMPARE(entry.call(), neutral);
        direction.set(true);
        QCOMPARE(entry.call(), neutral);
        // Back to left to right, so that the box after the removal is expected in English.
        direction.set(false);
        // Exactly one box for each of the two calls, in call order, each in the language of the
        // direction set at that moment.
        QCOMPARE(prompts.boxTexts(), QStringList({"This function is not available yet.",
                                                  QStringLiteral("هذه الوظيفة غير متوفرة بعد.")}));

        // The provider replaces the box; removing it brings the box back.
        int calls = 0;
        entry.provide(&calls);
        // Drops the two boxes already checked, so the next checks see only what is raised from
        // here on.
        prompts.clear();
        QCOMPARE(entry.call(), provided);
        // One call that also passed the provider's argument comparison, where it has one.
        QCOMPARE(calls, 1);
        QVERIFY(prompts.requests.isEmpty());
        entry.unregister();
        QCOMPARE(entry.call(), neutral);
        // Still 1: the removed provider was not run again.
        QCOMPARE(calls, 1);
        QCOMPARE(prompts.boxTexts(), QStringList("This function is not available yet."));
    }
};

} // namespace hooks_test

NV_TEST_GUILESS_MAIN(hooks_test::TestHooks)
#include "tst_hooks.moc"
