// Every ledger of the schema has its movements at commit or a named exemption, and so does
// every table with a Posted or Deleted flag with its kept-row rule; a table added without
// either is named.
#include "server/foundation/guards/GuardCoverage.h"
#include "server/foundation/schema/Schema.h"
#include "tests/support/TestMain.h"

#include <QtTest>

namespace guardcoverage_test {

using namespace norvane;

namespace {

// Each table of the schema with its columns.
QHash<QString, QStringList> schemaTables()
{
    QHash<QString, QStringList> tables;
    for (const schema::Table &t : schema::Schema::instance().tables()) {
        QStringList columns;
        for (const schema::Column &c : t.columns)
            columns << c.name;
        tables.insert(t.name, columns);
    }
    return tables;
}

} // namespace

class tst_guardcoverage : public QObject
{
    Q_OBJECT

private slots:
    void everyTableCovered()
    {
        const QHash<QString, QStringList> tables = schemaTables();
        QCOMPARE(schema::unguardedLedgers(tables), QStringList());
        QCOMPARE(schema::unguardedFlaggedTables(tables), QStringList());
        // An exemption names a table of the schema, with its reason.
        for (const auto *list : {&schema::ledgerExemptions(), &schema::flagExemptions()}) {
            for (const schema::GuardExemption &e : *list) {
                QVERIFY2(schema::Schema::instance().table(QString::fromLatin1(e.table)), e.table);
                QVERIFY(qstrlen(e.reason) > 0);
            }
        }
    }

    // A table planted beside the schema's, of either kind and with no rule, is named; so is
    // a flag spelt in another case.
    void plantedTableNamed()
    {
        QHash<QString, QStringList> tables = schemaTables();
        tables.insert(QStringLiteral("Gift_ledger"), {QStringLiteral("Trans_debits")});
        tables.insert(QStringLiteral("Gift_a"),
                      {QStringLiteral("Trans_id"), QStringLiteral("POSTED")});
        tables.insert(QStringLiteral("Gift_b"), {QStringLiteral("deleted")});
        tables.insert(QStringLiteral("Gift_c"), {QStringLiteral("Trans_id")});
        QCOMPARE(schema::unguardedLedgers(tables), QStringList{QStringLiteral("Gift_ledger")});
        QCOMPARE(schema::unguardedFlaggedTables(tables),
                 (QStringList{QStringLiteral("Gift_a"), QStringLiteral("Gift_b")}));
    }
};

} // namespace guardcoverage_test

NV_TEST_MAIN(guardcoverage_test::tst_guardcoverage)
#include "tst_guardcoverage.moc"
