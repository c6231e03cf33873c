// The customer card's rules on a real server: numbering and codes, the refusals, the cash
// customer, the in-use test and the deletion with its ledger rows, the find by name, and the
// opening balance posted with the row in one transaction.
#include "client/foundation/printing/PrintHooks.h"
#include "client/frames/card/MasterCardModel.h"
#include "common/settings/SetupRecord.h"
#include "tests/customers/CustomerFixture.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/TestMain.h"

#include <QtTest>

namespace customercard_test {

using namespace norvane;
using namespace Qt::StringLiterals;
using norvane::data::DataSetState;
using norvane::test::post;

namespace {

void set(frames::card::MasterCardModel &card, const char *field, const QVariant &value)
{
    card.field(QString::fromLatin1(field))->setValue(value);
}

// A new customer with these names, code and number, saved; false when refused.
bool addCustomer(frames::card::MasterCardModel &card, int id, const QString &code,
                 const QString &name, const QString &nameE = QString())
{
    if (card.dataSet().state() != DataSetState::Insert)
        card.dataSet().append();
    set(card, "Cust_id", id);
    set(card, "Cust_Code", code);
    set(card, "Cust_name", name);
    set(card, "Cust_nameE", nameE);
    return post(card.dataSet());
}

// The session of the row's user: the fixture logs in as Admin; the screen's user takes over.
void asRowUser(test::CustomerSession &s)
{
    if (!test::screenUserRow())
        return;
    s.session.reset();
    s.session = s.server.screenUserSession(u"Cust_Edit"_s);
}

} // namespace

class tst_customercard : public QObject
{
    Q_OBJECT

private slots:
    // Every case runs as Admin and as a user of the "Sellers" group holding exactly the rights of
    // "Cust_Edit".
    void initTestCase_data() { test::addEngineAndScreenUserRows(); }
    void savingRules();
    void cashCustomerAndDeletion();
    void openingBalance();
};

void tst_customercard::savingRules()
{
    NV_CUSTOMER_SESSION(server, s);
    asRowUser(s);
    auto card = s.card();
    QVERIFY(card);
    QCOMPARE(card->dataSet().state(), DataSetState::Insert);
    QCOMPARE(card->field(u"Country"_s)->asString(), u"SA"_s);
    QCOMPARE(card->field(u"Cust_Code"_s)->asString(), u"0"_s);
    QCOMPARE(card->field(u"Is_active"_s)->asInteger(), 1);

    // Number 0 with a typed code: the next number, and that number as the code.
    QVERIFY(addCustomer(*card, 0, u"C-7"_s, u"عميل سبعة"_s, u"Seven"_s));
    QCOMPARE(s.stored(1, "Cust_Code"), u"1"_s);
    QCOMPARE(s.stored(1, "Cust_nameE"), u"Seven"_s);
    // A typed number with a typed code is saved as typed; a blank English name takes the Arabic.
    QVERIFY(addCustomer(*card, 40, u"C-40"_s, u"عميل أربعين"_s));
    QCOMPARE(s.stored(40, "Cust_Code"), u"C-40"_s);
    QCOMPARE(s.stored(40, "Cust_nameE"), u"عميل أربعين"_s);
    // Its code again under another number is refused.
    QVERIFY(!addCustomer(*card, 41, u"c-40"_s, u"Other"_s));
    QCOMPARE(s.prompts.boxTexts().last(), u"Duplicated customer Code."_s);
    card->dataSet().cancel();

    // Clearing the stored code is refused, and the stored code comes back.
    QVERIFY(card->locateId(40));
    card->dataSet().edit();
    set(*card, "Cust_Code", QString());
    QVERIFY(!post(card->dataSet()));
    QCOMPARE(s.prompts.boxTexts().last(), u"There Is no Customer Code ."_s);
    QCOMPARE(card->field(u"Cust_Code"_s)->asString(), u"C-40"_s);
    // Code "0" becomes the number.
    set(*card, "Cust_Code", u"0"_s);
    QVERIFY(post(card->dataSet()));
    QCOMPARE(s.stored(40, "Cust_Code"), u"40"_s);

    // With AddTaxNoForCustomer on, a missing VAT number is refused.
    shared::SetupData().AddTaxNoForCustomer = true;
    const bool vatRefused = !addCustomer(*card, 0, u"0"_s, u"Vat"_s);
    const QString vatText = s.prompts.boxTexts().last();
    set(*card, "VAT_NO", u"300000000000003"_s);
    const bool vatSaved = post(card->dataSet());
    shared::SetupData().AddTaxNoForCustomer = false;
    QVERIFY(vatRefused);
    QCOMPARE(vatText, u"You Must add customer vat No"_s);
    QVERIFY(vatSaved);

    // An area that is not in Areas is refused; a negative credit limit is saved as 0.
    card->dataSet().append();
    set(*card, "Cust_name", u"Area"_s);
    set(*card, "Area_id", 99);
    QVERIFY(!post(card->dataSet()));
    QCOMPARE(s.prompts.boxTexts().last(), u"incorrect city/zone number."_s);
    set(*card, "Area_id", 2);
    set(*card, "Max_credits", QVariant::fromValue(Currency::fromUnits(-500)));
    set(*card, "Max_period", -3);
    QVERIFY(post(card->dataSet()));
    const int areaCust = card->currentId();
    QCOMPARE(card->field(u"AreaName"_s)->asString(), u"Olaya"_s);
    QCOMPARE(Currency::fromString(s.stored(areaCust, "Max_credits")), Currency());
    QCOMPARE(s.stored(areaCust, "Max_period"), QString());
    QCOMPARE(s.stored(areaCust, "User_id"), QString::number(test::rowUserId()));

    // The Arabic name used by another customer is told, and the save goes on.
    s.prompts.clear();
    QVERIFY(addCustomer(*card, 0, u"0"_s, u"عميل سبعة"_s));
    QCOMPARE(s.prompts.boxTexts(),
             QStringList{u"Customer name already exists in another record."_s});

    // Find by name in English searches Cust_nameE; a code pattern finds by code.
    const test::ScopedGlobal direction(n47::IsRightToLeft, n47::SetRightToLeft, false);
    QVERIFY(card->findByName(u"Sev"_s));
    QCOMPARE(card->currentId(), 1);
    QVERIFY(card->findByCode(u"4"_s));
    QCOMPARE(card->currentId(), 40);
    QVERIFY(!card->findByName(u"Nobody"_s));
    QCOMPARE(s.prompts.boxTexts().last(), u"The specified record number not found."_s);
    direction.set(true);
    QVERIFY(card->findByName(u"عميل سبعة"_s));
    QCOMPARE(card->currentId(), 1);
    direction.set(false);

    // Printing prints the current customer's details.
    Currency printed = Currency::fromUnits(-1);
    printing::registerPrintCustomerDetails([&printed](Currency id) { printed = id; });
    card->print();
    printing::registerPrintCustomerDetails({});
    QCOMPARE(printed, Currency::fromUnits(1));
}

void tst_customercard::cashCustomerAndDeletion()
{
    NV_CUSTOMER_SESSION(server, s);
    asRowUser(s);
    db::Connection &c = server.db.connection();
    auto card = s.card();
    QVERIFY(card);
    QVERIFY(addCustomer(*card, 5, u"C-5"_s, u"Used"_s));
    QVERIFY(addCustomer(*card, 6, u"C-6"_s, u"Free"_s));
    c.exec(QStringLiteral("INSERT INTO Trans_a (Store_id, Trans_type, Trans_ID, Trans_date,"
                          " Cust_id) VALUES (1, 7, 1, 20240110, 5)"));
    c.exec(QStringLiteral(
        "INSERT INTO Cust_ledger (Cust_id, Year_id, Month_id, Trans_debits, Trans_credits)"
        " VALUES (6, 2024, 1, 10, 0), (6, 2023, 12, 5, 0)"));

    // The cash customer can be neither edited nor deleted.
    QVERIFY(card->locateId(0));
    QVERIFY_THROWS_EXCEPTION(n47::EAbort, card->dataSet().edit());
    QCOMPARE(s.prompts.boxTexts().last(), u"You can't delete or edit cash customer."_s);
    s.prompts.clear();
    QVERIFY_THROWS_EXCEPTION(n47::EAbort, card->deleteCurrent());
    QCOMPARE(s.prompts.boxTexts(), QStringList{u"You can't delete or edit cash customer."_s});
    QCOMPARE(s.server.count(u"Customers"_s, u"Cust_id = 0"_s), 1);

    // A customer a document names is in use: its number is locked and it cannot go.
    QVERIFY(card->locateId(5));
    QVERIFY(card->currentInUse());
    QVERIFY(card->field(u"Cust_id"_s)->isReadOnly());
    QVERIFY_THROWS_EXCEPTION(n47::EAbort, card->deleteCurrent());
    QCOMPARE(s.prompts.boxTexts().last(),
             u"Can't delete this record because it is already deployed."_s);

    // Deleting asks first (No keeps it), then removes the row and its ledger rows together.
    QVERIFY(card->locateId(6));
    s.prompts.answerYes = false;
    QVERIFY(!card->deleteCurrent());
    QVERIFY(s.prompts.texts().last().startsWith(
        u"Attempt to delete customer record number (6: Free)"_s));
    QCOMPARE(s.server.count(u"Cust_ledger"_s, u"Cust_id = 6"_s), 2);
    s.prompts.answerYes = true;
    QVERIFY(card->deleteCurrent());
    QCOMPARE(s.server.count(u"Customers"_s, u"Cust_id = 6"_s), 0);
    QCOMPARE(s.server.count(u"Cust_ledger"_s, u"Cust_id = 6"_s), 0);
}

void tst_customercard::openingBalance()
{
    NV_CUSTOMER_SESSION(server, s);
    asRowUser(s);
    QCOMPARE(access::CurrentUser().User_ID, test::rowUserId());
    db::Connection &c = server.db.connection();
    auto card = s.card();
    QVERIFY(card);
    const auto saveDebits = [&](int debit) {
        if (card->dataSet().state() == DataSetState::Browse)
            card->dataSet().edit();
        set(*card, "Acc_Debits", QVariant::fromValue(Currency::fromUnits(debit)));
        return post(card->dataSet());
    };

    // 100 posts +100; 150 posts -100 and +150; cleared posts -150.
    set(*card, "Cust_name", u"Opening"_s);
    QVERIFY(saveDebits(100));
    const int id = card->currentId();
    QCOMPARE(s.debits(id), Currency::fromUnits(100));
    QVERIFY(saveDebits(150));
    QCOMPARE(s.debits(id), Currency::fromUnits(150));
    QCOMPARE(Currency::fromString(s.stored(id, "Debits")), Currency::fromUnits(150));
    QVERIFY(saveDebits(0));
    QCOMPARE(s.debits(id), Currency());
    QVERIFY(saveDebits(100));
    QCOMPARE(s.debits(id), Currency::fromUnits(100));

    // An opening balance of 0 posts nothing.
    card->dataSet().append();
    set(*card, "Cust_name", u"Nothing"_s);
    QVERIFY(post(card->dataSet()));
    QCOMPARE(s.server.count(u"Cust_ledger"_s, u"Cust_id = %1"_s.arg(card->currentId())), 0);

    // Another client takes the new code between the card's checks and its apply: the apply is
    // refused, and neither the ledger nor the row moves.
    QVERIFY(card->locateId(id));
    card->dataSet().edit();
    set(*card, "Cust_Code", u"TAKEN"_s);
    set(*card, "Acc_Debits", QVariant::fromValue(Currency::fromUnits(300)));
    auto rules = card->dataSet().beforePost;
    card->dataSet().beforePost = [&](data::DataSet &ds) {
        rules(ds);
        c.exec(QStringLiteral("INSERT INTO Customers (Cust_id, Cust_Code, Cust_name, Cust_nameE)"
                              " VALUES (90, 'TAKEN', 'Other client', 'Other client')"));
    };
    s.prompts.clear();
    post(card->dataSet());
    card->dataSet().beforePost = rules;
    QCOMPARE(s.prompts.boxTexts().size(), 1);
    QVERIFY(s.prompts.boxTexts().first().startsWith(u"Error: "_s));
    QCOMPARE(s.debits(id), Currency::fromUnits(100));
    QCOMPARE(s.server.count(u"Cust_ledger"_s, u"Cust_id = %1"_s.arg(id)), 1);
    QCOMPARE(s.stored(id, "Cust_Code"), QString::number(id));
    QCOMPARE(Currency::fromString(s.stored(id, "Acc_Debits")), Currency::fromUnits(100));
    QVERIFY2(!s.prompts.boxTexts().join(u'\n').contains(u"right"_s),
             qPrintable(s.prompts.boxTexts().join(u'\n')));
}

} // namespace customercard_test

NV_TEST_MAIN(customercard_test::tst_customercard)
#include "tst_customercard.moc"
