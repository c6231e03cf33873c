// The SQL guard: every SQL template of the screens' texts, filled with its sample values by the
// one literal helper, runs on both engines against the created schema, inside a transaction that
// is rolled back afterwards.
#include "client/foundation/ui/ScreenTexts.h"
#include "server/foundation/schema/CreateSchema.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QtTest>

namespace stocksqlguard_test {

using norvane::clientui::ScreenTexts;
using norvane::clientui::SqlFragment;
using norvane::clientui::SqlValues;

namespace {

// The sample of a template as values: {"fragment": "..."} stands for a criteria text.
SqlValues sampleValues(const QVariantMap &sample)
{
    SqlValues values;
    for (auto it = sample.begin(); it != sample.end(); ++it) {
        const QVariant v = it.value();
        // A nested map marks SQL text rather than a value, so it is wrapped as SqlFragment; a map
        // without the "fragment" key yields an empty fragment.
        if (v.typeId() == QMetaType::QVariantMap) {
            values.append(
                {it.key(), QVariant::fromValue(SqlFragment{
                               v.toMap().value(QStringLiteral("fragment")).toString()})});
        } else if (v.typeId() == QMetaType::Double && v.toDouble() == qint64(v.toDouble())) {
            // A double with no fractional part is passed as an integer: 3.0 becomes 3, while 4.5
            // falls through and stays a double.
            values.append({it.key(), qint64(v.toDouble())});
        } else {
            values.append({it.key(), v});
        }
    }
    return values;
}

} // namespace

class tst_stocksqlguard : public QObject
{
    Q_OBJECT

private slots:
    // Rows added here are global test data in Qt Test, so the whole template loop repeats for each
    // of them.
    void initTestCase_data() { norvane::test::addEngineRows(); }
    void everyTemplateRuns();
};

void tst_stocksqlguard::everyTemplateRuns()
{
    NV_TEST_DATABASE(db);
    norvane::db::Connection &conn = db.connection();
    // The schema is created before the first begin(), so the rollbacks in the loop do not undo it.
    norvane::schema::createSchema(conn);
    int ran = 0;
    // Failures are collected instead of asserted at once, so one run reports every broken
    // template.
    QStringList failures;
    for (const QString &screen : ScreenTexts::screenNames()) {
        const ScreenTexts &texts = ScreenTexts::of(screen);
        for (const QString &name : texts.sqlNames()) {
            const ScreenTexts::SqlItem &item = texts.sqlItem(name);
            QString sql;
            try {
                sql = texts.sql(name, sampleValues(item.sample));
            } catch (const std::exception &e) {
                failures << screen + u'.' + name + QStringLiteral(": ")
                                + QString::fromUtf8(e.what());
                // Filling failed before a transaction was opened, so there is nothing to roll
                // back.
                continue;
            }
            // An item with a table holds only a condition; wrapping it in a SELECT makes it a
            // complete statement, which then takes the query() branch below.
            if (!item.table.isEmpty())
                sql = QStringLiteral("SELECT COUNT(*) FROM ") + item.table
                      + QStringLiteral(" WHERE ") + sql;
            // Each template gets its own transaction, so its changes cannot influence the next
            // one. The rollback sits after the catch, so it is reached on success and on a caught
            // failure alike.
            conn.begin();
            try {
                if (sql.trimmed().startsWith(QLatin1String("select"), Qt::CaseInsensitive))
                    conn.query(sql);
                else
                    conn.exec(sql);
                ++ran;
            } catch (const std::exception &e) {
                failures << screen + u'.' + name + QStringLiteral(": ")
                                + QString::fromUtf8(e.what()) + QStringLiteral("\n    ") + sql;
            }
            conn.rollback();
        }
    }
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
    // Without this minimum, empty screen or template lists would leave failures empty and the test
    // would pass having run nothing.
    QVERIFY(ran >= 7);
    // Nothing stayed behind.
    QCOMPARE(conn.query(QStringLiteral("SELECT COUNT(*) FROM Items_units")).integer(0, 0), 0);
}

} // namespace stocksqlguard_test

NV_TEST_MAIN(stocksqlguard_test::tst_stocksqlguard)
#include "tst_stocksqlguard.moc"
