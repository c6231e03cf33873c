// The postponed and unpaid purchase invoice lists and the purchase invoice pickers on a real
// server, on both engines: what they list, their filters, the release of postponed invoices
// (whole or not at all) and the payments they open through the treasury's entry point.
#include "client/foundation/access/Hooks.h"
#include "client/foundation/access/TreasuryHooks.h"
#include "client/purchasing/InvoicePickerDialogs.h"
#include "client/purchasing/InvoicePickers.h"
#include "client/purchasing/InvoiceSearchModel.h"
#include "client/purchasing/PurchasingScreens.h"
#include "client/stock/pickers/VendorDateFilter.h"
#include "library/components/grid/GridColumns.h"
#include "library/components/widgets/Tk47Buttons.h"
#include "library/components/widgets/Tk47Edits.h"
#include "library/generations/data/grid/N52Grids.h"
#include "tests/dialogs/DialogDriver.h"
#include "tests/purchasing/PurchasingFixture.h"
#include "tests/purchasing/PurchasingRows.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QScopeGuard>
#include <QtTest>

namespace invoicelists_test {

using namespace norvane;
using norvane::purchasing::InvoiceSearchModel;
using norvane::test::addInvoice;
using norvane::test::addLine;
using norvane::test::addListInvoices;
using norvane::test::money;
using Kind = norvane::purchasing::InvoiceSearchModel::Kind;

namespace {

// The arguments of one payment call in one value. The defaulted comparison lets a test compare the
// whole list of calls at once, so an extra, missing or reordered call fails as surely as a wrong
// amount.
struct Outlay {
    int vendor, invoice, type;
    Currency amount;
    short store;
    bool operator==(const Outlay &) const = default;
};

// Records the payments opened while it lives; the entry is "not available" again afterwards.
struct OutlayRecorder {
    // The hook keeps a pointer to this recorder, so the recorder must stay where it was built and
    // must not be copied in its place.
    OutlayRecorder()
    {
        // Only the second of the three treasury entries is filled; the other two stay empty for
        // the recorder's lifetime.
        access::registerTreasuryHooks({{},
                                       [this](int v, int i, int t, Currency a, short s) {
                                           calls << Outlay{v, i, t, a, s};
                                       },
                                       {}});
    }
    // Without this reset the registered function would still point at the recorder after the test,
    // and a payment opened later would write into a dead object.
    ~OutlayRecorder() { access::registerTreasuryHooks({}); }
    QList<Outlay> calls;
};

// The invoices listed, as "type/number/due" in list order.
QStringList listed(InvoiceSearchModel &m)
{
    // Walks the model's own rows rather than a copy, so the call moves the model's current row.
    // Due is what is still owed: invoice 1 with net cost 300 and 100 paid reads "5/1/200".
    QStringList rows;
    data::DataSet &ds = m.rows();
    for (ds.first(); !ds.eof(); ds.next())
        rows << QStringLiteral("%1/%2/%3")
                    .arg(ds.fieldByName(u"Trans_type")->asInteger())
                    .arg(ds.fieldByName(u"Trans_id")->asInteger())
                    .arg(ds.fieldByName(u"Due")->asCurrency().toString());
    // The loop ends past the last row. Going back to the first lets a caller read fields straight
    // afterwards, as the Vendor_Code check does for invoice 1.
    ds.first();
    return rows;
}

} // namespace

// Each test that needs data builds its own server and database, so the tests share no rows and can
// run in any order. Hooks are process-wide, however, and a test that registers one has to take it
// back itself.
class tst_invoicelists : public QObject
{
    Q_OBJECT

private slots:
    // Rows added here are global test data: Qt Test repeats each test function for every one of
    // them, filterTexts included although it opens no database.
    void initTestCase_data() { norvane::test::addEngineRows(); }
    void filterTexts_data();
    void filterTexts();
    void listsAndFilters();
    void releaseOfAPostedInvoiceOnlyClearsTheMark();
    void releaseOfAPostponedInvoicePostsItOnce();
    void releaseRefusedChangesNothing();
    void unpaidInvoiceOpensItsPayment();
    void lineViewer();
    void invoicePicker();
    void linePicker();
    void vendorBillSearch();
};

// Zero stands for "not chosen" in both inputs. The expected texts are exact, down to the blank
// that ends the text with both criteria and is absent from the one with a date alone.
void tst_invoicelists::filterTexts_data()
{
    QTest::addColumn<int>("vendor");
    QTest::addColumn<int>("date");
    QTest::addColumn<QString>("filter");
    QTest::newRow("none") << 0 << 0 << QString();
    QTest::newRow("vendor") << 3 << 0 << QStringLiteral("Vendor_Id= 3");
    QTest::newRow("both") << 3 << 20240107
                          << QStringLiteral("Vendor_Id= 3 and Trans_date= 20240107 ");
    QTest::newRow("date: invoices with a vendor")
        << 0 << 20240107 << QStringLiteral("Vendor_Id>0 and Trans_date= 20240107");
}

void tst_invoicelists::filterTexts()
{
    QFETCH(int, vendor);
    QFETCH(int, date);
    QFETCH(QString, filter);
    QCOMPARE(InvoiceSearchModel::filterFor(vendor, date), filter);
}

void tst_invoicelists::listsAndFilters()
{
    NV_PURCHASING(s);
    addListInvoices(s.server.sql());
    InvoiceSearchModel postponed(Kind::Postponed);
    QVERIFY(postponed.open());
    // Of the nine seeded invoices only 1 and 2 are postponed, cash, not deleted and still owed:
    // 300 - 100 = 200 and 80 - 0 = 80.
    QCOMPARE(listed(postponed),
             (QStringList{QStringLiteral("5/1/200"), QStringLiteral("10/2/80")}));
    QCOMPARE(postponed.rows().fieldByName(u"Vendor_Code")->asString(), QStringLiteral("V3"));
    QCOMPARE(postponed.rows().fieldByName(u"name_e")->asString().isEmpty(), false);

    InvoiceSearchModel unpaid(Kind::Unpaid);
    QVERIFY(unpaid.open());
    // Invoice 6 owes 500 - 200 = 300 and invoice 7 owes 20. Invoice 8 is left out because its 20
    // is fully paid, and 9 because it is type 7.
    QCOMPARE(listed(unpaid), (QStringList{QStringLiteral("5/6/300"), QStringLiteral("5/7/20")}));
    // The filters narrow the loaded rows.
    unpaid.setVendor(4);
    QCOMPARE(listed(unpaid), QStringList{QStringLiteral("5/7/20")});
    // The vendor filter is still set, so both must match: vendor 4's only unpaid invoice is dated
    // 20240107 and the list becomes empty.
    unpaid.setDate(20240105);
    QCOMPARE(listed(unpaid), QStringList());
    // Zero lifts one filter and leaves the other in force; both invoices are dated 20240107, so
    // both return.
    unpaid.setVendor(0);
    unpaid.setDate(20240107);
    QCOMPARE(listed(unpaid), (QStringList{QStringLiteral("5/6/300"), QStringLiteral("5/7/20")}));
    unpaid.setDate(0);
    QCOMPARE(unpaid.rows().recordCount(), 2);
    QVERIFY(s.prompts.requests.isEmpty());
}

void tst_invoicelists::releaseOfAPostedInvoiceOnlyClearsTheMark()
{
    NV_PURCHASING(s);
    addListInvoices(s.server.sql());
    OutlayRecorder outlays;
    InvoiceSearchModel m(Kind::Postponed);
    // No row is chosen after opening, so the release below acts on the first one, invoice 1 of
    // type 5.
    QVERIFY(m.open());
    // Declined: nothing happens.
    s.prompts.answerYes = false;
    QVERIFY(!m.release());
    QCOMPARE(s.prompts.last().text,
             QStringLiteral("This invoice is postponed. Postponed will be canceled then make "
                            "payment. Are you sure?"));
    QCOMPARE(s.prompts.last().defaultAnswer, ui::PromptAnswer::No);
    QVERIFY(outlays.calls.isEmpty());

    s.prompts.answerYes = true;
    QVERIFY(m.release());
    QCOMPARE(s.server.text(QStringLiteral("SELECT Postponed FROM Trans_a WHERE Trans_ID = 1")),
             QStringLiteral("0"));
    // Its stock and vendor credit were posted when it was saved.
    QCOMPARE(s.server.count(QStringLiteral("Vendors_ledger")), 0);
    // The seed wrote the invoice row alone, without any credit, so zero here shows that the
    // release did not post a type 5 invoice a second time.
    QCOMPARE(s.server.vendorCredits(3), Currency());
    // The payment is opened for the 200 still due, not for the net cost of 300.
    QCOMPARE(outlays.calls, (QList<Outlay>{{3, 1, 5, money("200"), 1}}));
    QVERIFY(m.open());
    QCOMPARE(listed(m), QStringList{QStringLiteral("10/2/80")});
}

void tst_invoicelists::releaseOfAPostponedInvoicePostsItOnce()
{
    NV_PURCHASING(s);
    db::Connection &c = s.server.sql();
    // Postponed invoice 12 of store 1: 3 x unit 2 (36 main units) and 5 x unit 1, from purchase
    // order 7; invoice 12 of store 2 is another document.
    test::addPostponedInvoice12(c, 7);
    // Same type and number as the released invoice, different store. If the release matched lines
    // without the store, 9 of CD would reach the stock and this line would change type.
    addLine(c, {.type = 10, .id = 12, .row = 1, .item = "CD", .qtyIn = "9", .store = 2});
    // The order starts with 1 delivered in total, on its first line, so a sum above 1 at the end
    // can come only from the release.
    test::addOrder7(c);
    OutlayRecorder outlays;
    InvoiceSearchModel m(Kind::Postponed);
    QVERIFY(m.open());
    s.prompts.answerYes = true;
    QVERIFY(m.release());

    // 36 + 5 main units: the stock takes the lines' Qty_in, not their Qty of 3 and 5.
    QCOMPARE(s.server.stockIn(QStringLiteral("AB-12X")), money("41"));
    QCOMPARE(s.server.ledgerIn(QStringLiteral("AB-12X")), money("41"));
    QCOMPARE(s.server.count(QStringLiteral("Items_stock"), QStringLiteral("Item_id = 'CD'")), 0);
    // 3 x 50 + 5 x 4.5 = 172.5, the invoice's net cost, credited once to the vendor's row and once
    // to its month.
    QCOMPARE(s.server.vendorCredits(3), money("172.5"));
    QCOMPARE(s.server.vendorMonthCredits(3), money("172.5"));
    // Invoice 12 is an ordinary, unmarked purchase invoice with both lines.
    QCOMPARE(s.server.text(QStringLiteral("SELECT Trans_type || '/' || Postponed FROM Trans_a")),
             QStringLiteral("5/0"));
    QCOMPARE(s.server.count(QStringLiteral("Trans_b"), QStringLiteral("Trans_type = 5")), 2);
    QCOMPARE(s.server.count(QStringLiteral("Trans_b"), QStringLiteral("Store_id = 2")), 1);
    // The payment names the invoice by its new type 5, not 10. Nothing was paid before, so the
    // whole 172.5 is due.
    QCOMPARE(outlays.calls, (QList<Outlay>{{3, 12, 5, money("172.5"), 1}}));
    // The purchase order the lines name (Serial_id 7), not invoice 12, took the delivery.
    QVERIFY(s.server.amount(QStringLiteral("SELECT SUM(Delivered) FROM Purchase_b WHERE"
                                           " Trans_id = 7"))
            > money("1"));
}

void tst_invoicelists::releaseRefusedChangesNothing()
{
    NV_PURCHASING(s);
    db::Connection &c = s.server.sql();
    test::addPostponedInvoice12(c, 0);
    // A purchase invoice 12 already exists in that store: the postponed one cannot take its
    // number, so the release is refused after its lines went to stock.
    addInvoice(c, {.type = 5, .id = 12, .netCost = "10"});
    OutlayRecorder outlays;
    InvoiceSearchModel m(Kind::Postponed);
    QVERIFY(m.open());
    s.prompts.answerYes = true;
    QVERIFY(!m.release());
    QCOMPARE(s.prompts.last().kind, ui::PromptKind::Error);

    // The database started without stock, ledger rows or vendor credit, so anything found here
    // would be left over from the refused release. The work has to be undone as a whole.
    QCOMPARE(s.server.count(QStringLiteral("Items_stock")), 0);
    QCOMPARE(s.server.count(QStringLiteral("Items_ledger")), 0);
    QCOMPARE(s.server.vendorCredits(3), Currency());
    QCOMPARE(s.server.count(QStringLiteral("Vendors_ledger")), 0);
    QCOMPARE(s.server.text(QStringLiteral("SELECT Postponed FROM Trans_a WHERE Trans_type = 10")),
             QStringLiteral("1"));
    QCOMPARE(s.server.count(QStringLiteral("Trans_b"), QStringLiteral("Trans_type = 10")), 2);
    // The payment may open only after a successful release; otherwise money could be paid on an
    // invoice that is still postponed.
    QVERIFY(outlays.calls.isEmpty());
}

void tst_invoicelists::unpaidInvoiceOpensItsPayment()
{
    NV_PURCHASING(s);
    addListInvoices(s.server.sql());
    OutlayRecorder outlays;
    InvoiceSearchModel m(Kind::Unpaid);
    QVERIFY(m.open());
    QVERIFY(m.pay());
    // The current row is the first one, invoice 6, and the amount is its remaining 300. Unlike a
    // release, paying asks no question.
    QCOMPARE(outlays.calls, (QList<Outlay>{{3, 6, 5, money("300"), 1}}));
    QVERIFY(s.prompts.requests.isEmpty());
    // An empty list does nothing.
    m.setVendor(99);
    QVERIFY(!m.pay());
    QCOMPARE(outlays.calls.size(), 1);
}

void tst_invoicelists::lineViewer()
{
    NV_PURCHASING(s);
    db::Connection &c = s.server.sql();
    // The two lines differ in type alone, so the different Gross comes from the type: type 5 is
    // valued at cost, 5 x 10 - 5 x 2 = 40, and type 7 at price, 5 x 15 - 5 x 2 = 65.
    addLine(c, {.type = 5, .id = 1, .qty = "5", .cost = "10", .price = "15", .discount = "2"});
    addLine(c, {.type = 7, .id = 1, .qty = "5", .cost = "10", .price = "15", .discount = "2"});
    {
        purchasing::TInvoice_details viewer(5, 1, 1);
        viewer.load();
        QCOMPARE(viewer.rows().recordCount(), 1);
        QCOMPARE(viewer.rows().fieldByName(u"Gross")->asCurrency(), money("40"));
        QCOMPARE(viewer.rows().fieldByName(u"IName_E")->asString(), QStringLiteral("Item AB"));
    }
    purchasing::TInvoice_details sale(7, 1, 1);
    sale.load();
    QCOMPARE(sale.rows().fieldByName(u"Gross")->asCurrency(), money("65"));
    // Stays false both when the Cost column is hidden and when the grid has no such column.
    bool costShown = false;
    for (int i = 0; i < sale.Grid->Columns().Count(); ++i) {
        const n47::Tk47Column *col = sale.Grid->Columns().Items(i);
        if (col->FieldName() == u"Cost")
            costShown = col->Visible();
    }
    QVERIFY(!costShown);

    // Nothing to show: no window opens.
    QTimer guard;
    bool opened = false;
    // A modal window would block the call below in its own event loop. The timer still fires
    // there, notes the window and closes it, so the test fails instead of hanging.
    QObject::connect(&guard, &QTimer::timeout, [&] {
        if (QWidget *w = QApplication::activeModalWidget()) {
            opened = true;
            w->close();
        }
    });
    guard.start(10);
    purchasing::ShowInvoiceDetail(0, 0, 0);
    QTest::qWait(50);
    QVERIFY(!opened);
    QVERIFY(s.prompts.requests.isEmpty());
    // Must stop before the next part, where the timer would close the viewer that the driver is
    // meant to read.
    guard.stop();

    // The sales invoice lists reach the viewer through the client hook purchasing registers.
    purchasing::registerPurchasingScreens();
    // Runs on every way out, a failed check included, so the hook does not outlive this test.
    auto unregister = qScopeGuard([] { access::registerShowInvoiceDetail({}); });
    Currency gross;
    test::DialogDriver<purchasing::TInvoice_details> driver;
    // The steps are queued before the viewer is opened, because the call returns only once the
    // window has closed. Gross is copied out while the window still exists.
    driver.then([&](purchasing::TInvoice_details *d) {
        gross = d->rows().fieldByName(u"Gross")->asCurrency();
        QTest::keyClick(d, Qt::Key_Escape);
    });
    access::ShowInvoiceDetail(7, 1, 1);
    QVERIFY(driver.finished());
    QCOMPARE(gross, money("65"));
    QVERIFY(s.prompts.requests.isEmpty());
}

void tst_invoicelists::invoicePicker()
{
    NV_PURCHASING(s);
    addListInvoices(s.server.sql());
    // With a criterion: the vendor's type-5 invoices, postponed and deleted ones included.
    QStringList seen;
    test::DialogDriver<purchasing::TFormVendorInvoice> driver;
    driver.then([&](purchasing::TFormVendorInvoice *d) {
        for (d->rows().first(); !d->rows().eof(); d->rows().next())
            seen << d->rows().fieldByName(u"Trans_id")->asString();
        d->rows().locate(QStringLiteral("Trans_id"), 6);
        d->btnOk->click();
    });
    // OK answers with the number of the current row, which locate moved to invoice 6.
    QCOMPARE(purchasing::PickVendorInvoice(QStringLiteral("Vendor_id=3")), 6);
    QCOMPARE(seen, (QStringList{"1", "3", "4", "5", "6", "8"}));

    // Without one: every type-5 invoice that is not postponed, by number; Esc answers 0.
    seen.clear();
    driver.then([&](purchasing::TFormVendorInvoice *d) {
        for (d->rows().first(); !d->rows().eof(); d->rows().next())
            seen << d->rows().fieldByName(u"Trans_id")->asString();
        QTest::keyClick(d, Qt::Key_Escape);
    });
    QCOMPARE(purchasing::PickVendorInvoice(), 0);
    // Invoice 8 shows that a paid invoice still counts here, and 7 that the vendor does not
    // matter; 2 and 9 are of other types.
    QCOMPARE(seen, (QStringList{"6", "7", "8"}));

    // A picker already open: 0 at once, no second window.
    {
        // Braces are needed: with parentheses the line would declare a function. The block also
        // destroys this picker before the next call, which would otherwise answer 0 because a
        // picker is open and not because no invoice was found.
        purchasing::TFormVendorInvoice open{QString()};
        open.show();
        QCOMPARE(purchasing::PickVendorInvoice(QStringLiteral("Vendor_id=3")), 0);
        QVERIFY(s.prompts.requests.isEmpty());
    }
    // No invoice: message 1 and no window.
    QCOMPARE(purchasing::PickVendorInvoice(QStringLiteral("Vendor_id=99")), 0);
    QCOMPARE(s.prompts.boxTexts(), QStringList{QStringLiteral("No records.")});
}

void tst_invoicelists::linePicker()
{
    NV_PURCHASING(s);
    db::Connection &c = s.server.sql();
    addInvoice(c, {.type = 5, .id = 20, .netCost = "100"});
    // Qty_out equal to Qty_in means nothing is left of the line, so the picker leaves it out.
    addLine(c, {.type = 5, .id = 20, .row = 1, .qty = "5", .qtyIn = "5", .qtyOut = "5"});
    addLine(c, {.type = 5,
                .id = 20,
                .row = 2,
                .item = "CD",
                .qty = "4",
                .qtyIn = "4",
                .qtyOut = "1",
                .cost = "2"});
    addInvoice(c, {.type = 5, .id = 21, .netCost = "100"});
    addLine(c, {.type = 5, .id = 21, .row = 1, .qty = "5", .qtyIn = "5", .qtyOut = "5"});

    test::DialogDriver<purchasing::TPurchaseSelectItem> driver;
    QString title;
    driver.then([&](purchasing::TPurchaseSelectItem *d) {
        title = d->windowTitle();
        QCOMPARE(d->rows().recordCount(), 1);
        // Row 2 has 4 in and 1 out, so 3 are left, worth 3 x 2 = 6.
        QCOMPARE(d->rows().fieldByName(u"Q")->asCurrency(), money("3"));
        QCOMPARE(d->rows().fieldByName(u"ItemCost")->asCurrency(), money("6"));
        QTest::keyClick(d, Qt::Key_Return);
    });
    // The answer is the line's Row_id, not its position: row 2 is the only line listed.
    QCOMPARE(purchasing::PickInvoiceLine(1, 20), short(2));
    QCOMPARE(title, QStringLiteral("  Purchase invoice (20)"));

    // Every line returned: message 85 and 0, no window.
    QCOMPARE(purchasing::PickInvoiceLine(1, 21), short(0));
    QCOMPARE(s.prompts.boxTexts(), QStringList{QStringLiteral("No records.")});
    QCOMPARE(s.prompts.last().kind, ui::PromptKind::Error);
}

void tst_invoicelists::vendorBillSearch()
{
    NV_PURCHASING(s);
    addListInvoices(s.server.sql());
    purchasing::TSelectVendorInvoice search{QString()};
    QVERIFY(search.load());
    // Nothing until a vendor, a date or a vendor invoice number is chosen.
    QCOMPARE(search.rows().recordCount(), 0);
    search.Filter->setVendor(4);
    QCOMPARE(search.Filter->VendorCode->text(), QStringLiteral("V4"));
    QCOMPARE(search.Filter->VendorName->text(), QStringLiteral("Vendor four"));
    // Invoices 2 and 7. Without a caller's criterion the postponed type 10 is found as well.
    QCOMPARE(search.rows().recordCount(), 2);
    search.Filter->setDate(20240107);
    QCOMPARE(search.rows().recordCount(), 1);
    // Backspace in the code box empties the vendor; the date alone still filters.
    QTest::keyClick(search.Filter->VendorCode, Qt::Key_Backspace);
    // No vendor is -1 here, not 0; the filter text below treats 0 as a vendor to match.
    QCOMPARE(search.Filter->vendorId(), -1);
    QCOMPARE(search.Filter->VendorCode->text(), QString());
    // Invoices 6 and 7, of two vendors, share the date.
    QCOMPARE(search.rows().recordCount(), 2);
    search.Filter->setDate(0);
    QCOMPARE(search.rows().recordCount(), 0);
    QCOMPARE(purchasing::vendorBillFilter(20240107, 0, 55),
             QStringLiteral("(Trans_date= 20240107) And (Vendor_ID= 0) And (Vendor_Inv_ID= 55)"));
    // A caller's criterion limits the list to the vendor's posted, unpostponed invoices.
    purchasing::TSelectVendorInvoice ofVendor(QStringLiteral("Vendor_id=3"));
    // Vendor 3's invoices 1, 3, 4 and 5 all carry the postponed mark and drop out.
    QVERIFY(ofVendor.load());
    ofVendor.Filter->setVendor(3);
    QCOMPARE(ofVendor.rows().recordCount(), 2); // invoices 6 and 8
}

} // namespace invoicelists_test

// The moc include that follows is required because the Q_OBJECT class is declared in a source
// file, not in a header.
NV_TEST_MAIN(invoicelists_test::tst_invoicelists)
#include "tst_invoicelists.moc"
