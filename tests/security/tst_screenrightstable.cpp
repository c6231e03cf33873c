// The table of what each screen may do on the server: a row for every remote method and every
// method the server serves, the tables the screens' texts write as the build found them, and
// the reading of the tables a client statement writes.
#include "common/remote/RemoteTable.h"
#include "common/remote/ScreenRights.h"
#include "platform/rpc/Registry.h"
#include "server/ServerServices.h"
#include "server/foundation/container/ServerContainer.h"
#include "server/foundation/schema/Schema.h"
#include "tests/support/TestMain.h"

#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

namespace screenrightstable_test {

using namespace norvane;

namespace {

// Every "Class.Method" the full server serves, but the provider methods (checked per row).
QStringList servedMethods()
{
    // The registry is filled by the two registration calls alone, without a running server, so a
    // method registered by either of them must have a row in the rights table.
    rpc::Registry registry;
    registerServerClasses(registry);
    server::registerServerServices(registry);
    QStringList names;
    for (const QString &className : registry.classNames()) {
        const rpc::ClassInfo *cls = registry.findClass(className);
        // Names come out as "Class.Method", the form that MethodsWithoutRule takes and
        // MethodRule::fullName gives. The prefix test is case-sensitive, so a method spelled
        // "as_..." would stay in the list and need a row.
        for (const auto &[name, method] : cls->methods())
            if (!name.startsWith(QLatin1String("AS_")))
                names << cls->name + u'.' + name;
    }
    return names;
}

// The (screen, lower-case table) pairs of the client's texts, read here independently of the
// build's script: every writing statement's target in every "sql" text.
QSet<std::pair<QString, QString>> textWritesInSources()
{
    // A set, because many texts write the same table for the same screen. The size comparison in
    // everyTableAScreenTextWritesHasARow works on distinct pairs.
    QSet<std::pair<QString, QString>> found;
    // With the variable unset the path is just "/client". A scan that finds nothing does not pass
    // silently, because the calling test demands more than 20 pairs.
    const QString client = qEnvironmentVariable("NORVANE_SOURCE_DIR") + QStringLiteral("/client");
    // The look-behind keeps a word that merely ends in a keyword, such as "last_update", from
    // counting as a statement. "delete from" stands before the bare "delete", so "Delete From
    // Trans_a" captures Trans_a and "Delete Trans_a" still matches through the last alternative.
    static const QRegularExpression target(
        QStringLiteral("(?<![\\w])(?:insert\\s+into|update|delete\\s+from|delete)\\s+(\\w+)"),
        QRegularExpression::CaseInsensitiveOption);
    QDirIterator it(client, {QStringLiteral("*.json")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Qt gives paths with forward slashes on every platform, so this one test finds the texts
        // folders everywhere. Other JSON files of the client are passed over.
        if (!path.contains(QLatin1String("/texts/")))
            continue;
        QFile file(path);
        // A file that cannot be opened adds no pairs. If the build did read it, the sizes compared
        // at the end of the test differ, unless other texts give the same pairs.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // Malformed JSON yields a null document and so an empty object. The screen name is then
        // empty and the loop below does nothing for that file.
        const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
        const QString screen = root.value(u"screen").toString();
        const QJsonObject sql = root.value(u"sql").toObject();
        // The screen test sits in the loop condition, so a file that names no screen contributes
        // nothing, even if it has an "sql" object.
        for (auto s = sql.begin(); !screen.isEmpty() && s != sql.end(); ++s) {
            // An entry of "sql" is either the text itself or an object that carries it under
            // "text". In both cases the text may be one string or an array of lines.
            QJsonValue text = s->isObject() ? s->toObject().value(u"text") : *s;
            // Lines are joined with a blank so that the last word of one and the first of the next
            // stay apart: "Update" followed by "Trans_b" becomes "Update Trans_b " and still
            // matches the expression.
            QString joined;
            if (text.isArray())
                for (const QJsonValue &line : text.toArray())
                    joined += line.toString() + u' ';
            else
                joined = text.toString();
            auto m = target.globalMatch(joined);
            while (m.hasNext()) {
                // Lower case makes "Trans_A" and "trans_a" one pair, and it is the spelling in
                // which the build's pairs are looked up later.
                const QString table = m.next().captured(1).toLower();
                // When "delete from" is followed by something other than a word character, such as
                // a quote, the expression falls back to the bare "delete" and captures "from"
                // itself. That is no table name.
                if (table != u"from")
                    found.insert({screen, table});
            }
        }
    }
    return found;
}

} // namespace

// Qt Test finds the tests through the meta-object, so a new one must be a private slot. Where a
// slot has a partner ending in _data, the partner fills a table first and the test then runs once
// per row, fetching its columns by name.
class TestScreenRightsTable : public QObject
{
    Q_OBJECT

private slots:
    void everyRemoteMethodHasARow()
    {
        QStringList methods;
        for (const remote::RemoteMethod &m : remote::RemoteMethods())
            methods << m.fullName();
        // MethodsWithoutRule returns the names that have no row, so the failure message lists the
        // very methods that still need one.
        const QStringList missing = remote::MethodsWithoutRule(methods);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u'\n')));
    }

    void everyServedMethodHasARow()
    {
        const QStringList served = servedMethods();
        // An empty or half-filled registry would have nothing missing and pass. The lower bound
        // makes sure that the check below works on a real list.
        QVERIFY(served.size() > 150);
        const QStringList missing = remote::MethodsWithoutRule(served);
        // Each missing name gets a warning line of its own before the single check fails, so one
        // run shows all the rows to add.
        for (const QString &name : missing)
            qWarning("no row: %s", qPrintable(name));
        QVERIFY(missing.isEmpty());
    }

    // A row names a method of the remote table or one the server serves.
    void noRowWithoutItsMethod()
    {
        // The reverse of the two tests above: after a method is renamed or removed, its old row is
        // reported here. A row passes if either source knows its method, and letter case does not
        // matter for the served names.
        const QStringList served = servedMethods();
        QStringList stale;
        for (const remote::MethodRule &rule : remote::MethodRules())
            if (!remote::FindRemoteMethod(rule.className, rule.method)
                && !served.contains(rule.fullName(), Qt::CaseInsensitive))
                stale << rule.fullName();
        for (const QString &name : stale)
            qWarning("stale row: %s", qPrintable(name));
        QVERIFY(stale.isEmpty());
    }

    // A control for the row checks: if MethodsWithoutRule returned an empty list whatever it was
    // given, those tests would pass and this one would fail. The exact comparison also demands
    // that the planted name is the sole one reported.
    void aPlantedMethodWithoutARowIsFound()
    {
        QStringList methods = servedMethods();
        methods << QStringLiteral("TTStock.DoPlantedPosting");
        QCOMPARE(remote::MethodsWithoutRule(methods),
                 QStringList{QStringLiteral("TTStock.DoPlantedPosting")});
    }

    // The build's reading of the texts holds every table a screen text writes, and each such
    // table has a screen whose write rights allow it.
    void everyTableAScreenTextWritesHasARow()
    {
        const auto expected = textWritesInSources();
        // Guards against an empty scan, for which the loop below would check nothing.
        QVERIFY(expected.size() > 20);
        QSet<std::pair<QString, QString>> built;
        // Put into a set as well, so that a pair the build lists twice does not upset the size
        // comparison.
        for (const auto &pair : remote::TextTableWrites())
            built.insert(pair);
        for (const auto &[screen, table] : expected) {
            QVERIFY2(built.contains({screen, table}), qPrintable(screen + u' ' + table));
            // A table that a text writes but no screen may write would have its statements refused
            // to restricted users, so an empty answer is a failure here.
            QVERIFY2(!remote::ScreensWritingTable(table).isEmpty(), qPrintable(table));
        }
        // The loop has shown that each expected pair is among the built ones. Equal sizes then
        // leave no room for an extra pair, so the two sets are the same.
        QCOMPARE(built.size(), expected.size());
    }

    void sharedTextsCountForTheirScreens()
    {
        // The posting texts write Items_units for every document screen that posts.
        const QStringList screens = remote::ScreensWritingTable(QStringLiteral("ITEMS_UNITS"));
        // The table was asked for in capitals, so these checks also hold the lookup to ignoring
        // letter case. The answer must name screens: StockPosting must not appear in it, while the
        // screens that use the shared texts must.
        QVERIFY(screens.contains(QStringLiteral("Stock_In")));
        QVERIFY(screens.contains(QStringLiteral("Item_Edit")));
        QVERIFY(!screens.contains(QStringLiteral("StockPosting")));
        QVERIFY(remote::ScreensWritingTable(QStringLiteral("Vendors_ledger"))
                    .contains(QStringLiteral("Vendor_Edit")));
    }

    // The rights column holds bit sums: 1 is Open, 2 Add, 4 Edit and 8 Delete. Screens of the rule
    // that a row leaves out are set to 0 by the test, so each row states just the rights that
    // matter.
    void methodRules_data()
    {
        QTest::addColumn<QString>("cls");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("rights"); // "key:bits,key:bits"
        QTest::addColumn<bool>("allowed");
        QTest::newRow("receipt with Add on Stock_In") << "TTStock"
                                                      << "DoAddLinesToStock"
                                                      << "Stock_In:2,Stock_Out:0" << true;
        // Two screens with Open do not add up to a write right: 1 and 1 are tested screen by
        // screen, and neither holds Add.
        QTest::newRow("receipt with Open only") << "TTStock"
                                                << "DoAddToStock"
                                                << "Stock_In:1,Purchase_Invoice:1" << false;
        // The lower-case class and method must still find their rule. Add on Stock_In must not
        // help, since it is a right on another screen than the issue's, where the user holds 0.
        QTest::newRow("issue with Add on Stock_In") << "ttstock"
                                                    << "dooutfrxomstock"
                                                    << "Stock_In:2,Stock_Out:0" << false;
        // Add lets a user enter a document but not take it back: with bits 2 the reversal is
        // refused, and with 8 in the next row it is allowed.
        QTest::newRow("reversal needs Edit or Delete") << "TTStock"
                                                       << "DelTransaction"
                                                       << "Stock_In:2,Stock_Out:0" << false;
        QTest::newRow("reversal with Delete") << "TTStock"
                                              << "DelTransaction"
                                              << "Stock_In:8,Stock_Out:0" << true;
        // An empty rights text leaves the user without any row, which means unrestricted rather
        // than without rights. The test must therefore not pad this case with zeros.
        QTest::newRow("no rows at all: every screen, as the client") << "TCashLedger"
                                                                     << "UpdateCashLedger"
                                                                     << "" << true;
        QTest::newRow("delete on the cash screen") << "TCashLedger"
                                                   << "UpdateCashLedger"
                                                   << "Vendor_Pay:8" << true;
        QTest::newRow("custody line with Add") << "TTCustody"
                                               << "DoAddToStock"
                                               << "Custody_In:2" << true;
        QTest::newRow("custody line with Open only") << "TTCustody"
                                                     << "DoAddToStock"
                                                     << "Custody_In:1" << false;
        QTest::newRow("custody ledger with Delete") << "TTCustody"
                                                    << "DoUpdateCustodyLedger"
                                                    << "Custody_In:8" << true;
        // Moving a holder changes something that exists, so Add (2) is refused here and Edit (4)
        // is accepted in the next row.
        QTest::newRow("custody holder move needs Edit") << "TTCustody"
                                                        << "StockTransferTrans"
                                                        << "Custody_In:2" << false;
        QTest::newRow("custody holder move with Edit") << "TTCustody"
                                                       << "StockTransferTrans"
                                                       << "Custody_In:4" << true;
        // A later row of a method adds its screens to the earlier row's.
        QTest::newRow("reservation of the outlay voucher") << "TTStock"
                                                           << "DoReserveStock"
                                                           << "Stock_Out:2,Book_Edit:0" << true;
        // The counterpart of the row before: there Stock_Out carries the right and Book_Edit holds
        // 0, here it is the other way round. One sufficient screen is enough for the method.
        QTest::newRow("reservation of a booking line") << "TTStock"
                                                       << "DoReserveStock"
                                                       << "Stock_Out:0,Book_Edit:2" << true;
        QTest::newRow("reservation with Open only") << "TTStock"
                                                    << "DoReserveStock"
                                                    << "Book_Edit:1,Stock_Out:1" << false;
        // allowedBy looks at screens and bits and takes no document type. That a booking screen
        // may reverse bookings but not receipts is checked through allowedFor in
        // reversalsByDocumentType.
        QTest::newRow("booking deleted with Delete") << "TTStock"
                                                     << "DelTransaction"
                                                     << "Book_Edit:8" << true;
        QTest::newRow("booking converted with Add") << "TCashLedger"
                                                    << "UpdateCustLedger"
                                                    << "Sales_Post2:2" << true;
    }
    void methodRules()
    {
        QFETCH(QString, cls);
        QFETCH(QString, method);
        QFETCH(QString, rights);
        QFETCH(bool, allowed);
        // A screen missing from this hash would count as unrestricted, so the loop further down
        // adds each screen of the rule with 0 unless the row gave it a value. Without that, the
        // rows that expect a refusal could come out as allowed.
        QHash<QString, int> rows;
        // "Stock_In:2,Stock_Out:0" becomes stock_in = 2 and stock_out = 0. Skipping empty parts
        // matters for the empty text: otherwise it would give one entry with an empty key, and the
        // user would no longer count as having no rows.
        for (const QString &pair : rights.split(u',', Qt::SkipEmptyParts))
            rows.insert(pair.section(u':', 0, 0).toLower(), pair.section(u':', 1).toInt());
        const remote::MethodRule *rule = remote::FindMethodRule(cls, method);
        QVERIFY(rule);
        // The grants are a list of screens for this kind of rule. The Document kind, which
        // documentTablesByPlainName checks, is decided by other means.
        QCOMPARE(rule->kind, remote::MethodRule::Screens);
        // The user has a row for every screen of the rule: the ones not given hold nothing.
        for (const remote::ScreenGrant &grant : rule->grants)
            if (!rows.isEmpty())
                rows.insert(grant.screen.toLower(), rows.value(grant.screen.toLower(), 0));
        QCOMPARE(rule->allowedBy(remote::ScreenRights(rows)), allowed);
    }

    void rightsAsTheClientComputesThem()
    {
        // Without any rows the user holds every right on every screen, down to Delete.
        const remote::ScreenRights none;
        QVERIFY(none.holds(QStringLiteral("Stock_In"), remote::RightDelete));
        // One row restricts its own screen alone. The key is stored in lower case and must be
        // found under any spelling.
        const remote::ScreenRights some({{QStringLiteral("stock_in"), remote::RightAdd}});
        QVERIFY(some.holds(QStringLiteral("STOCK_IN"), remote::RightAdd));
        QVERIFY(!some.holds(QStringLiteral("Stock_In"), remote::RightEdit));
        // A mask of several rights is held as soon as one of its bits is: Add alone satisfies
        // WriteRights, although Edit was just refused.
        QVERIFY(some.holds(QStringLiteral("Stock_In"), remote::WriteRights));
        // A screen without a row stays unrestricted even when the user has rows for others. Code
        // that means to deny a screen must therefore give it a row with 0, as the tests here do.
        QVERIFY(some.holds(QStringLiteral("Unlisted_Screen"), remote::RightDelete));
    }

    void providersBelongToTheirScreens_data()
    {
        // Three kinds of answer are told apart: a screen key, "*" for a provider that has a check
        // of its own, and an empty text for a provider the table does not know.
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("screen");
        QTest::newRow("document") << "Stock_Indb1"
                                  << "Stock_In";
        QTest::newRow("count file lines") << "Stock_Takingdb2db5"
                                          << "Stock_Taking";
        // The provider's prefix need not resemble the screen key, so the screen cannot be derived
        // by cutting off the "db2" ending.
        QTest::newRow("prefix of its own") << "PRejectdb2"
                                           << "Purchase_Reject";
        QTest::newRow("card") << "Cust_Edit"
                              << "Cust_Edit";
        QTest::newRow("any case") << "stock_outDB2"
                                  << "Stock_Out";
        QTest::newRow("checked by itself") << "SecUser"
                                           << "*";
        QTest::newRow("no row") << "SomethingElsedb1"
                                << "";
        // Whole names only: a name that begins with a provider's is another provider.
        QTest::newRow("longer than the users' provider") << "SecUserX"
                                                         << "";
        QTest::newRow("longer than a document's") << "Stock_Indb1X"
                                                  << "";
        // For a card the provider and the screen share one name, as with Cust_Edit above. A
        // document has providers with endings, and its bare screen key is not one of them.
        QTest::newRow("the screen key of a document") << "Stock_In"
                                                      << "";
        // The customers' short prefix "Cust" takes none of the custody providers.
        QTest::newRow("custody types") << "Custody_Type"
                                       << "Custody_Type";
        QTest::newRow("custody states") << "Custody_status"
                                        << "Custody_status";
        QTest::newRow("custody receipt files") << "Custody_IndbDocD"
                                               << "Custody_In";
        QTest::newRow("custody receipt lines") << "Custody_Indb2"
                                               << "Custody_In";
    }
    void providersBelongToTheirScreens()
    {
        QFETCH(QString, provider);
        QFETCH(QString, screen);
        QCOMPARE(remote::ProviderScreen(provider), screen);
    }

    // The providers whose applies a rule of their own checks save to their own tables only.
    void providersBoundToTheirTables_data()
    {
        // Table names are expected in lower case and in a fixed order, since two string lists are
        // equal only if their order agrees. An empty list means that the provider is bound to
        // nothing.
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QStringList>("tables");
        QTest::newRow("users") << "SecUser" << QStringList{"secusers"};
        QTest::newRow("settings") << "SETTINGDB" << QStringList{"settings"};
        QTest::newRow("e-invoice results")
            << "Tzatcadb1ghgh" << QStringList{"trans_a", "trans_pos_a"};
        QTest::newRow("a document's header") << "Stock_Indb1" << QStringList{"trans_a"};
        QTest::newRow("a document's lines") << "stock_indb2" << QStringList{"trans_b"};
        QTest::newRow("a card") << "Cust_Edit" << QStringList{"customers"};
        QTest::newRow("longer than the settings'") << "Settingdbx" << QStringList{};
        QTest::newRow("longer than a document's") << "Stock_Indb1X" << QStringList{};
    }
    void providersBoundToTheirTables()
    {
        QFETCH(QString, provider);
        QFETCH(QStringList, tables);
        QCOMPARE(remote::ProviderTables(provider), tables);
    }

    // Every provider a screen saves through is bound to tables of the schema, so that none can
    // be pointed at another table.
    void everyScreenProviderIsBoundToItsTables()
    {
        // First each provider row must have tables at all. The loop below would pass over a
        // provider with an empty list without a word.
        QCOMPARE(remote::ProvidersWithoutTables(remote::ProviderRows()), QStringList{});
        QStringList unknown;
        // Then each of those tables must exist in the schema, which catches a misspelled name that
        // would otherwise bind a provider to a table nobody has.
        for (const auto &[provider, screen] : remote::ProviderRows())
            for (const QString &table : remote::ProviderTables(provider))
                if (!schema::Schema::instance().table(table))
                    unknown << provider + u' ' + table;
        QVERIFY2(unknown.isEmpty(), qPrintable(unknown.join(u", ")));
    }
    // A screen whose texts' statements take a document type from the client has its types, to
    // which those values are held.
    void screensSendingADocumentTypeHaveTheirTypes()
    {
        const QStringList screens = remote::DocumentTypeTextScreens();
        // Two known screens are asked for by name, because an empty list would let the loop below
        // pass without checking anything.
        QVERIFY(screens.contains(QStringLiteral("Sales_Invoice")));
        QVERIFY(screens.contains(QStringLiteral("Book_Edit")));
        QStringList without;
        for (const QString &screen : screens)
            if (remote::ScreenDocumentTypes(screen).isEmpty())
                without << screen;
        QVERIFY2(without.isEmpty(), qPrintable(without.join(u", ")));
    }

    void aPlantedProviderWithoutTablesIsFound()
    {
        // The rows are copied, so the planted provider does not reach the table that the other
        // tests read. It is placed under a real screen to show that a valid screen does not make
        // up for missing tables.
        QList<std::pair<QString, QString>> rows = remote::ProviderRows();
        rows.append({QStringLiteral("Stock_Indb9"), QStringLiteral("Stock_In")});
        QCOMPARE(remote::ProvidersWithoutTables(rows), QStringList{QStringLiteral("Stock_Indb9")});
    }

    // A provider saved for the prints: its whole name only, granted to the tills' receipts
    // (Add or Edit of either till, not their Open rights alone) and to the invoice and return
    // prints (their Open right).
    void providersGrantedToPrints()
    {
        // Asked for in capitals, while the other tests write it in mixed case: the whole name must
        // match, its letter case need not.
        const remote::MethodRule *rule = remote::ProviderGrants(QStringLiteral("TZATCADB1GHGH"));
        QVERIFY(rule);
        // Every printing screen restricted; then one right at a time.
        const QStringList prints{
            QStringLiteral("pos_invoice"), QStringLiteral("pos_invoice_touch"),
            QStringLiteral("rep422_salesinvoice"), QStringLiteral("rep450_returninvoice"),
            QStringLiteral("rep451_returnposinvoice")};
        // Each of the five screens gets a row, and one of them the bits. A screen left out would
        // be unrestricted and satisfy the rule by itself, so a further screen added to the rule
        // must be added to the prints list too, or the refusals below fail.
        const auto only = [&](const QString &screen, int bits) {
            QHash<QString, int> rows;
            for (const QString &p : prints)
                rows.insert(p, p == screen ? bits : 0);
            return remote::ScreenRights(rows);
        };
        // The order of the prints list matters here: its first two entries are the tills and the
        // rest the print screens. For a till Open (1) is refused and Edit (4) accepted.
        for (const QString &till : prints.mid(0, 2)) {
            QVERIFY(!rule->allowedBy(only(till, 1)));
            QVERIFY(rule->allowedBy(only(till, 4)));
        }
        for (const QString &print : prints.mid(2)) {
            QVERIFY(rule->allowedBy(only(print, 1)));
            // With all five screens at 0 the rule must refuse, which proves that the acceptance
            // one line above came from the Open right and not from an unlisted screen.
            QVERIFY(!rule->allowedBy(only(print, 0)));
        }
        // One name is the beginning of the provider's and the next is longer by a letter. Neither
        // may receive its grants.
        QVERIFY(!remote::ProviderGrants(QStringLiteral("Tzatcadb1")));
        QVERIFY(!remote::ProviderGrants(QStringLiteral("Tzatcadb1ghghx")));
        // The provider belongs to no screen of its own. Its right comes from the grants alone, so
        // a caller that asked just for the screen would take it for unknown.
        QCOMPARE(remote::ProviderScreen(QStringLiteral("Tzatcadb1ghgh")), QString());
    }

    // A client statement counts for the screens whose texts send its form: each placeholder
    // one value, a fragment's placeholder a condition or list without statements or calls.
    void textStatementForms_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("screen"); // a screen among the answer; empty: no screen
        QTest::newRow("a receipt's empty header")
            << "Delete From trans_a where trans_id = 5 and trans_type =1"
            << "Stock_In";
        // Letter case, the number of blanks and a closing semicolon do not change the form, so
        // this must count as the same statement as the row above.
        QTest::newRow("any case and blanks")
            << "delete  FROM Trans_A WHERE trans_id=5 AND trans_type = 1;"
            << "Stock_In";
        // Where the form has one value, "5 or 1=1" is more than a value. The statement matches no
        // form, and no screen's rights can cover it.
        QTest::newRow("a condition added")
            << "Delete From trans_a where trans_id = 5 or 1=1 and trans_type =1"
            << "";
        // A column name is no value either: "trans_id = trans_id" is true for every row that has
        // an id, so it would delete far more than one header.
        QTest::newRow("a column for a value")
            << "Delete From trans_a where trans_id = trans_id and trans_type =1"
            << "";
        // The minus sign belongs to the number, so -1 is still one value.
        QTest::newRow("a negative value") << "Update POS Set Is_Active=0 Where POS_id=-1"
                                          << "Pos_Invoice";
        QTest::newRow("a fragment condition of the shared document texts")
            << "Update Trans_b set Trans_date=20240101 where ((Store_id=1) And (Trans_type=1)"
               " And (Trans_id=1))"
            << "Stock_In";
        // A list of plain values after "in" is allowed inside a fragment, and so are doubled
        // parentheses as long as they balance.
        QTest::newRow("the check-out's own fragment")
            << "update POS_Vouchers set Out_Of_Box = 1 where (POS_Vouchers.Pay_mode in (1,2))"
               " And ((POS_ID=1))"
            << "POS_BOX_CheckOut";
        QTest::newRow("a source type in a fragment, one of the screen's")
            << "update POS_Vouchers set Out_Of_Box = 1 where (Source_type = 0) And (POS_ID=1)"
            << "POS_BOX_CheckOut";
        // The same statement as the row above but for the type: 0 is among the screen's source
        // types and 7 is not, so the form alone is not enough.
        QTest::newRow("a source type in a fragment, another screen's")
            << "update POS_Vouchers set Out_Of_Box = 1 where (Source_type = 7) And (POS_ID=1)"
            << "";
        // Joined by Or, the source type limits nothing: a voucher with POS_ID 1 would match
        // whatever its type. The type condition has to be joined by And to count.
        QTest::newRow("a source type in a fragment, bypassed by Or")
            << "update POS_Vouchers set Out_Of_Box = 1 where (Source_type = 0) Or (POS_ID=1)"
            << "";
        // The accepted fragment on Trans_b further up names Trans_type. Here just Source_type is
        // given, which does not say what type of document is being changed, so no screen answers.
        QTest::newRow("a typed fragment naming only the source type")
            << "Update Trans_b set Trans_date=1 where (Source_type = 1) And (Trans_id=1)"
            << "";
        QTest::newRow("a sub-select in a fragment")
            << "Update Trans_b set Trans_date=1 where (Trans_id in (select Trans_id from Trans_a))"
            << "";
        QTest::newRow("a function in a fragment")
            << "Update Trans_b set Trans_date=1 where pg_sleep(5) is null"
            << "";
        QTest::newRow("an unbalanced fragment")
            << "Update Trans_b set Trans_date=1 where (Trans_id = 1"
            << "";
        // A fragment may also stand for whole rows of an insert. Both rows have the seven values
        // of the column list, and decimals and NULL count as values.
        QTest::newRow("a fragment of rows")
            << "Insert Into Trans_1 (Asset_id, Trans_id, Trans_date, Amount, Total, Cur_Val,"
               " Posted) Values (1, 1, 20250101, 225.5, 225.5, 774.5, 0), (1, 2, 20250201, 1, 1,"
               " NULL, 0)"
            << "Asset_Edit";
        // Rows after the first are read by the same form, and the line break between them counts
        // as a blank. Each row has eleven values for eleven columns.
        QTest::newRow("several rows of one insert")
            << "Insert Into Vouchers (Trans_type, Trans_id, Trans_date, Source_type, Pay_mode,"
               " Cust_id, Vendor_ID, Source_id, Debits, Credits, User_id) Values (0, 1, 20240101,"
               " 7, 0, 5, -1, 3, 0, 10.5, 2),\n(0, 2, 20240101, 7, 0, 5, -1, 4, 0, 1, 2)"
            << "Sales_Invoice";
        // The first row is the accepted one from above. The second has a select in place of its
        // first value, and one such row must refuse the whole statement.
        QTest::newRow("several rows and a statement in one")
            << "Insert Into Vouchers (Trans_type, Trans_id, Trans_date, Source_type, Pay_mode,"
               " Cust_id, Vendor_ID, Source_id, Debits, Credits, User_id) Values (0, 1, 20240101,"
               " 7, 0, 5, -1, 3, 0, 10.5, 2), ((select 1), 2, 20240101, 7, 0, 5, -1, 4, 0, 1, 2)"
            << "";
        // The condition is word for word that of the receipt header. Only the table differs, and
        // that is enough to match no form.
        QTest::newRow("another table") << "Delete From Items where trans_id = 5 and trans_type =1"
                                       << "";
    }
    void textStatementForms()
    {
        QFETCH(QString, sql);
        QFETCH(QString, screen);
        const QStringList screens = remote::TextStatementScreens(sql);
        // Several screens can send the same form, so an accepted statement is checked for
        // containing the named screen. A refused one must give an entirely empty list.
        if (screen.isEmpty())
            QCOMPARE(screens, QStringList());
        else
            QVERIFY2(screens.contains(screen), qPrintable(screens.join(u' ')));
    }

    // The statements the client writes without texts, as it writes them, have their grants.
    void clientStatementsWithoutTexts_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("grant"); // empty: no grant
        // The blanks at both ends are part of the statement as the client sends it and must not
        // keep it from being recognised.
        QTest::newRow("cash customer on") << " Update Customers set IS_Active = 1 where Cust_id=0 "
                                          << "CashCustomerActive";
        QTest::newRow("cash customer added")
            << " Insert into Customers (Cust_id, Cust_name, Cust_nameE, User_id, Cust_Code,"
               " IS_Active) values (0, 'عميل مبيعات نقدى', 'Sales Cash Customer', -1, '0', 1)"
            << "CashCustomerAdded";
        QTest::newRow("general vendor off")
            << " Update Vendors set Is_active = 0 where Vendor_Id=0 "
            << "GeneralVendorActive";
        QTest::newRow("receipt renumbered")
            << "Update Trans_a set trans_id=12 where (trans_id = 5) and (trans_type = 1)"
            << "ReceiptRenumbered";
        // The same update as the row above with type 7 instead of 1. The grant covers receipts, so
        // the fixed type in the condition decides.
        QTest::newRow("another document renumbered")
            << "Update Trans_a set trans_id=12 where (trans_id = 5) and (trans_type = 7)"
            << "";
        // The doubled quote is an escaped quote inside the text, so 'A''1' is one value and not
        // the end of a text followed by more SQL.
        QTest::newRow("counted item dated")
            << "Update Items set Use_date=1 where (Item_id = 'A''1')"
            << "CountedItemDated";
        // The column and the value set are those of the granted statement, but the condition holds
        // for every item instead of naming one, so there is no grant.
        QTest::newRow("every item dated") << "Update Items set Use_date=1 where (1 = 1)"
                                          << "";
        QTest::newRow("till station added")
            << "Insert Into Pos(POS_ID,POS_name,Is_active,POS_Serial) Values (3,'Front',1,'X-1')"
            << "POSStationAdded";
    }
    void clientStatementsWithoutTexts()
    {
        QFETCH(QString, sql);
        QFETCH(QString, grant);
        const remote::MethodRule *rule = remote::StatementGrants(sql);
        // Without a grant the pointer is null, and the empty string stands in for it so that it
        // equals the empty grant column. Otherwise the rule's method carries the name of the
        // grant.
        QCOMPARE(rule ? rule->method : QString(), grant);
    }

    void everyWritingTextIsAForm()
    {
        QVERIFY(remote::TextStatementSources().size() > 40);
        QVERIFY(remote::TextStatementSources().contains(QStringLiteral("DocScreen")));
    }

    void statementsOfAScript_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("statements");
        QTest::newRow("one") << "Update A Set x = 1" << QStringList{"Update A Set x = 1"};
        // Blanks around each statement are cut off and empty statements dropped, so ";;" and the
        // closing semicolon add nothing to the list.
        QTest::newRow("two and an empty one")
            << " Update A Set x = 1 ;; Delete From B; "
            << QStringList{"Update A Set x = 1", "Delete From B"};
        // A semicolon inside quotes or after "--" does not separate. The comment ends at the line
        // break, so the semicolon after it does, and the comment stays with its statement.
        QTest::newRow("a semicolon in a text and a comment")
            << "Update A Set x = 'a;b' -- c;d\n; Delete From B"
            << QStringList{"Update A Set x = 'a;b' -- c;d", "Delete From B"};
    }
    void statementsOfAScript()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, statements);
        QCOMPARE(remote::SplitStatements(sql), statements);
    }

    void documentTablesByPlainName()
    {
        // The lookup ignores letter case, and the answer gives the screen whose rights apply and
        // the column that holds the file's path.
        const remote::DocumentTable *assets =
            remote::FindDocumentTable(QStringLiteral("asset_docs"));
        QVERIFY(assets);
        QCOMPARE(assets->screen, QStringLiteral("Asset_Edit"));
        QCOMPARE(assets->fileColumn, QStringLiteral("Doc_path"));
        QVERIFY(remote::FindDocumentTable(QStringLiteral("Emp_Docs")));
        for (const char *name :
             {"main.Asset_Docs", "\"Asset_Docs\"", "POS_Vouchers", "", "Asset_Docs where 1=1"})
            QVERIFY2(!remote::FindDocumentTable(QString::fromUtf8(name)), name);
        // Checking in a document is decided by the table named in the call, so its rule is of the
        // Document kind. Its rights are a mask in which Add and Edit are both set.
        const remote::MethodRule *checkIn = remote::FindMethodRule(u"TMethodAdmin", u"DocCheckIn");
        QVERIFY(checkIn);
        QCOMPARE(checkIn->kind, remote::MethodRule::Document);
        QCOMPARE(checkIn->rights, remote::RightAdd | remote::RightEdit);
    }

    // A reversal counts a grant only for its screen's document types.
    void reversalsByDocumentType_data()
    {
        // The types used are 1 for a receipt, 4 for a transfer, 7 for a sale and 9 for a booking.
        // Type 7 is refused to Stock_In and allowed to Sales_Cash_Invoice with the same rights, so
        // the type alone makes the difference.
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("booking deletes a booking") << "DelTransaction"
                                                   << "Book_Edit" << 9 << true;
        QTest::newRow("booking reverses a receipt") << "DelTransaction"
                                                    << "Book_Edit" << 1 << false;
        QTest::newRow("receipt reverses a receipt") << "DelTransaction"
                                                    << "Stock_In" << 1 << true;
        QTest::newRow("receipt reverses a sale") << "DelTransaction"
                                                 << "Stock_In" << 7 << false;
        QTest::newRow("cash sale reverses a sale") << "DelTransaction"
                                                   << "Sales_Cash_Invoice" << 7 << true;
        QTest::newRow("transfer reverses a transfer") << "DelTransaction4"
                                                      << "Stock_Transfer" << 4 << true;
        QTest::newRow("transfer reverses a receipt") << "DelTransaction4"
                                                     << "Stock_Transfer" << 1 << false;
    }
    void reversalsByDocumentType()
    {
        QFETCH(QString, method);
        QFETCH(QString, screen);
        QFETCH(int, type);
        QFETCH(bool, allowed);
        const remote::MethodRule *rule = remote::FindMethodRule(u"TTStock", method);
        QVERIFY(rule);
        QVERIFY(rule->typeArgument >= 0);
        // All screens of the rule start at 0, and the screen under test is set after the loop so
        // that its rights replace the 0. In the other order the loop would wipe them out, and the
        // allowed rows would fail.
        QHash<QString, int> rows;
        for (const remote::ScreenGrant &grant : rule->grants)
            rows.insert(grant.screen.toLower(), 0);
        rows.insert(screen.toLower(), remote::RightEdit | remote::RightDelete);
        // The user holds both Edit and Delete on the screen, so a refusal here can come from the
        // document type and not from a missing right.
        QCOMPARE(rule->allowedFor(remote::ScreenRights(rows), type), allowed);
    }

    void writtenTables_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("tables");
        // An empty table list has two meanings, and this column tells them apart: true means that
        // the text writes nothing, false that a target could not be read.
        QTest::addColumn<bool>("readable");
        QTest::newRow("read") << "Select * From Trans_a Where Trans_id = 1" << QStringList{}
                              << true;
        QTest::newRow("update") << "Update Items_stock Set Qty = 0" << QStringList{"items_stock"}
                                << true;
        QTest::newRow("insert") << "Insert Into Vouchers (Voucher_id) Values (1)"
                                << QStringList{"vouchers"} << true;
        QTest::newRow("delete") << "Delete From Cust_ledger" << QStringList{"cust_ledger"} << true;
        QTest::newRow("delete without from")
            << "DELETE cust_ledger WHERE 1=1" << QStringList{"cust_ledger"} << true;
        // Schema and quotes are removed and the name is put in lower case, so that it can be
        // compared with the table names of the rights.
        QTest::newRow("quoted and qualified")
            << "update public.\"Items_Stock\" set qty = 1" << QStringList{"items_stock"} << true;
        // Tables are listed in the order of their statements, and the closing Select adds none.
        QTest::newRow("script") << "Update A1 Set x = 1; Delete From B2; Select 1"
                                << QStringList{"a1", "b2"} << true;
        // The statement begins with With and ends in a Select, so looking at the first word would
        // take it for a read. The delete inside must be found all the same.
        QTest::newRow("hidden in a common table expression")
            << "With d As (Delete From Trans_b Returning *) Select Count(*) From d"
            << QStringList{"trans_b"} << true;
        QTest::newRow("select into")
            << "Select * Into Copy_a From Trans_a" << QStringList{"copy_a"} << true;
        QTest::newRow("sqlite or replace")
            << "Insert Or Replace Into Settings Values (1)" << QStringList{"settings"} << true;
        // Quoted text and comments are skipped, so neither "update vouchers" nor "delete x" counts
        // as a write.
        QTest::newRow("words inside texts")
            << "Select 'update vouchers' From Trans_a -- delete x" << QStringList{} << true;
        // Here Update is the lock clause of a Select and has no table after it. It must neither
        // add a name nor make the text unreadable.
        QTest::newRow("row lock") << "Select * From Trans_a For Update" << QStringList{} << true;
        QTest::newRow("replace() is a function")
            << "Select Replace(Name_a, 'a', 'b') From Items" << QStringList{} << true;
        // "Do Update Set" belongs to the insert and changes the same table. Settings is listed
        // once, and the word Set is not taken for a table.
        QTest::newRow("upsert")
            << "Insert Into Settings (Setting_id) Values (1) On Conflict Do Update Set x = 1"
            << QStringList{"settings"} << true;
        // The target is an expression, so no name can be given. A caller has to look at the flag,
        // because the empty list by itself looks like a plain read.
        QTest::newRow("target not readable")
            << "Update (Select 1) Set x = 1" << QStringList{} << false;
    }
    void writtenTables()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, tables);
        QFETCH(bool, readable);
        // Starts as false, so the flag must really be set by WrittenTables for the readable rows
        // to pass.
        bool ok = false;
        QCOMPARE(remote::WrittenTables(sql, &ok), tables);
        QCOMPARE(ok, readable);
    }
};

} // namespace screenrightstable_test

// The macro stands outside the namespaces and so names the class in full. The include after it
// brings in the meta-object code, which a Q_OBJECT class declared in a .cpp file needs in the same
// file.
NV_TEST_GUILESS_MAIN(screenrightstable_test::TestScreenRightsTable)
#include "tst_screenrightstable.moc"
