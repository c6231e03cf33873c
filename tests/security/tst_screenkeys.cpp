// Every screen key the server's rights table names is one the users screen lists: a key that
// no screen registers gets no row when the administrator saves a user's rights, and a key
// without a row leaves its methods to everyone.
#include "client/custody/CustodyScreens.h"
#include "client/customers/CustomerScreens.h"
#include "client/foundation/access/Registries.h"
#include "client/foundation/management/Management.h"
#include "client/pos/PosScreens.h"
#include "client/purchasing/PurchasingScreens.h"
#include "client/reports/ReportRegistrations.h"
#include "client/sales/SalesScreens.h"
#include "client/stock/StockScreens.h"
#include "client/treasury/TreasuryScreens.h"
#include "tests/security/TableScreens.h"
#include "tests/support/TestMain.h"

#include <QTest>

namespace screenkeys_test {

using namespace norvane;

namespace {

// The keys of `named` that no screen of `registered` has (any case).
QStringList unregistered(const QStringList &named, const QStringList &registered)
{
    QStringList missing;
    for (const QString &key : named)
        if (!registered.contains(key, Qt::CaseInsensitive))
            missing << key;
    return missing;
}

} // namespace

class TestScreenKeys : public QObject
{
    Q_OBJECT

    QStringList m_registered;

private slots:
    void initTestCase()
    {
        access::registerClientFoundation();
        management::registerManagement();
        stock::registerStockScreens();
        customers::registerCustomerScreens();
        purchasing::registerPurchasingScreens();
        pos::registerPosScreens();
        sales::registerSalesScreens();
        reports::registerReports();
        custody::registerCustodyScreens();
        treasury::registerTreasuryScreens();
        for (const access::TScreen_List &screen : access::ScreenList())
            m_registered << screen.Key;
        QVERIFY(m_registered.size() > 100);
    }

    void everyTableKeyIsAScreenOfTheUsersScreen()
    {
        const QStringList named = test::tableScreens();
        QVERIFY(named.size() > 50);
        const QStringList missing = unregistered(named, m_registered);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u", ")));
    }

    // The keys the document methods' types and the attachment tables name, too.
    void documentKeysAreScreens()
    {
        QStringList named;
        for (const remote::DocumentTable &table : remote::DocumentTables())
            named << table.screen;
        QVERIFY(!named.isEmpty());
        for (const remote::MethodRule &rule : remote::MethodRules())
            if (rule.typeArgument >= 0)
                for (const remote::ScreenGrant &grant : rule.grants) {
                    named << grant.screen;
                    // A grant of a typed method needs the types of its screen.
                    QVERIFY2(!remote::ScreenDocumentTypes(grant.screen).isEmpty(),
                             qPrintable(rule.fullName() + u' ' + grant.screen));
                }
        QCOMPARE(unregistered(named, m_registered), QStringList());
    }

    // The check finds a key no screen registers (one planted among the table's).
    void aPlantedKeyIsFound()
    {
        QStringList named = test::tableScreens();
        named << QStringLiteral("Planted_Screen_Key");
        QCOMPARE(unregistered(named, m_registered),
                 QStringList{QStringLiteral("Planted_Screen_Key")});
    }
};

} // namespace screenkeys_test

NV_TEST_MAIN(screenkeys_test::TestScreenKeys)
#include "tst_screenkeys.moc"
