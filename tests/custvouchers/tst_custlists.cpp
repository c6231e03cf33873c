// The sales invoice picker, the unpaid sales invoices, the bank picker and the customer voucher
// windows on a real server on both engines: what each list shows and how its filters narrow
// it, the invoice lines they browse to, the receipt the unpaid list starts, and the three
// voucher screens in both languages.
#include "client/foundation/access/Hooks.h"
#include "client/foundation/access/Registries.h"
#include "client/sales/CustInvoicePicker.h"
#include "client/sales/CustVouchers.h"
#include "client/stock/pickers/ListPickers.h"
#include "client/stock/pickers/VendorDateFilter.h"
#include "library/components/widgets/Tk47Buttons.h"
#include "library/generations/data/grid/N52Grids.h"
#include "library/components/widgets/Tk47Edits.h"
#include "tests/custvouchers/CustVoucherFixture.h"
#include "tests/dialogs/DialogDriver.h"
#include "tests/dialogs/PickerRows.h"
#include "tests/stockscreens/StockScreenFixture.h"
#include "tests/support/PromptRecorder.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QLineEdit>
#include <QScopeGuard>
#include <QtTest>

namespace custlists_test {

using namespace norvane;
using namespace norvane::test;
using norvane::data::DataSetState;

namespace {

// The invoice numbers a list shows, in its order.
QStringList listed(const frames::picker::InvoiceListDialog &list)
{
    const data::DataSet &rows = list.rows();
    QStringList numbers;
    const data::Field *id = rows.fieldByName(u"Trans_id");
    for (int row = 0; row < rows.recordCount(); ++row)
        numbers << rows.displayTextAt(row, id);
    return numbers;
}

// Invoice 6 of C5 settled in full and invoice 7 of C6 postponed, beside the fixture's.
void addSettledAndPostponed(SalesInvoiceServer &server)
{
    const QString invoice = QStringLiteral(
        "INSERT INTO Trans_a (Store_id, Trans_type, Trans_ID, Trans_date, Cust_id, Net_cost,"
        " Amount, Deleted, Posted, Postponed, User_id) VALUES (1, 7, ?, 20240115, ?, ?, ?, 0, 0,"
        " ?, 2)");
    server.db.connection().exec(invoice, {6, 5, 80, 80, 0});
    server.db.connection().exec(invoice, {7, 6, 90, 0, 1});
}

template <typename Screen>
Screen *openScreen()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *s = qobject_cast<Screen *>(w); s && s->isVisible())
            return s;
    return nullptr;
}

} // namespace

class tst_custlists : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { addEngineRows(); }

    // Without invoices the picker says so as its own and answers 0; with no criterion it
    // lists the invoices not postponed, with one the postponed ones too; the number box, the
    // customer and the date narrow the fetched rows.
    void customerInvoicePicker()
    {
        NV_SALES_INVOICE_SERVER(server);
        seedCustVouchers(server);
        addSettledAndPostponed(server);
        auto session = server.adminSession();
        PromptRecorder prompts;

        QCOMPARE(sales::SelectCustInvoice(QStringLiteral("Cust_id=0")), 0);
        QCOMPARE(prompts.boxTexts(), QStringList{QStringLiteral("FormCustInvoice: No records.")});

        auto all = std::make_unique<sales::TFormCustInvoice>(QString());
        QVERIFY(all->load());
        QCOMPARE(listed(*all), (QStringList{"2", "3", "4", "5", "6"}));
        all->InvNo->setText(QStringLiteral("5"));
        QCOMPARE(listed(*all), QStringList{"5"});
        all->InvNo->clear();
        all->Filter->setVendor(6);
        QCOMPARE(all->Filter->VendorCode->text(), QStringLiteral("C6"));
        QCOMPARE(listed(*all), QStringList{"3"});
        all->Filter->setVendor(-1);
        all->Filter->setDate(20240115);
        QCOMPARE(listed(*all), QStringList{"6"});

        QCOMPARE(test::saveScreenshots(all.get(), QStringLiteral("FormCustInvoice")).size(), 2);
        all.reset();
        {
            sales::TFormCustInvoice ofC6{QStringLiteral("Cust_id=6")};
            QVERIFY(ofC6.load());
            QCOMPARE(listed(ofC6), (QStringList{"3", "7"}));
        }

        // The modal picker: a second call while it is open answers 0; OK answers the row
        // the number box leaves.
        int whileOpen = -1;
        DialogDriver<sales::TFormCustInvoice> driver;
        driver.then([&](sales::TFormCustInvoice *d) {
            whileOpen = sales::SelectCustInvoice(QString());
            d->InvNo->setText(QStringLiteral("5"));
            d->btnOk->click();
        });
        QCOMPARE(sales::SelectCustInvoice(QStringLiteral("Cust_id=5")), 5);
        QVERIFY(driver.finished());
        QCOMPARE(whileOpen, 0);

        // Enter in the list is OK, as F12 is.
        DialogDriver<sales::TFormCustInvoice> enter;
        enter.then([](sales::TFormCustInvoice *d) {
            d->InvNo->setText(QStringLiteral("3"));
            d->Grid->setFocus();
            QTest::keyClick(d->Grid, Qt::Key_Return);
        });
        QCOMPARE(sales::SelectCustInvoice(QString()), 3);
        QVERIFY(enter.finished());
    }

    void unpaidFilter_data()
    {
        QTest::addColumn<int>("cust");
        QTest::addColumn<int>("date");
        QTest::addColumn<QString>("filter");
        QTest::newRow("no customer, no date") << -1 << 0 << "Cust_Id<0";
        QTest::newRow("no customer, a date")
            << -1 << 20240114 << "Cust_Id>=0 and Trans_date= 20240114";
        QTest::newRow("customer 0") << 0 << 0 << "Cust_Id=0";
        QTest::newRow("customer 0, a date")
            << 0 << 20240114 << "Cust_Id=0 and Trans_date= 20240114";
        QTest::newRow("a customer") << 6 << 0 << "Cust_Id= 6";
        QTest::newRow("a customer, a date")
            << 6 << 20240114 << "Cust_Id= 6 and Trans_date= 20240114 ";
    }
    void unpaidFilter()
    {
        QFETCH(int, cust);
        QFETCH(int, date);
        QFETCH(QString, filter);
        QCOMPARE(sales::unpaidSalesFilter(cust, date), filter);
    }

    // The unpaid list leaves out settled, deleted and postponed invoices; its filters narrow
    // it; OK on invoice 3 of C6 starts a receipt for its remainder and closes the list.
    void unpaidInvoices()
    {
        NV_SALES_INVOICE_SERVER(server);
        seedCustVouchers(server);
        addSettledAndPostponed(server);
        auto session = server.adminSession();
        PromptRecorder prompts;

        auto *list = new sales::TNotPaiedSalesForm;
        QVERIFY(list->load());
        QCOMPARE(listed(*list), (QStringList{"2", "3", "5"}));
        list->Filter->setVendor(-1);
        QCOMPARE(listed(*list), QStringList());
        list->Filter->setDate(20240114);
        QCOMPARE(listed(*list), (QStringList{"2", "3", "5"}));
        list->Filter->setDate(0);
        list->Filter->setVendor(5);
        QCOMPARE(listed(*list), (QStringList{"2", "5"}));
        list->Filter->setVendor(6);
        QCOMPARE(listed(*list), QStringList{"3"});
        list->show();
        QCOMPARE(test::saveScreenshots(list, QStringLiteral("NotPaiedSalesForm")).size(), 2);
        QPointer<sales::TNotPaiedSalesForm> guard(list);
        list->btnOk->click();
        QTest::qWait(0);
        QVERIFY(!guard || !guard->isVisible());
        auto *pay = openScreen<sales::TCustPay>();
        QVERIFY(pay);
        const data::DataSet &db = pay->voucher().db();
        QCOMPARE(db.state(), DataSetState::Insert);
        QCOMPARE(db.fieldByName(u"Source_type")->asInteger(), 7);
        QCOMPARE(db.fieldByName(u"Source_id")->asInteger(), 3);
        QCOMPARE(db.fieldByName(u"Cust_id")->asInteger(), 6);
        QCOMPARE(db.fieldByName(u"Credits")->asCurrency(), amount(100));
        QVERIFY2(prompts.requests.isEmpty(), qPrintable(prompts.texts().join('|')));
        pay->close();
        QTest::qWait(0);
    }

    // Browse shows the lines of the current invoice (type, number, store) through the client
    // hook that purchasing provides; without a provider the hook says so and nothing opens.
    void browseShowsInvoiceLines()
    {
        NV_SALES_INVOICE_SERVER(server);
        seedCustVouchers(server);
        auto session = server.adminSession();
        PromptRecorder prompts;
        QList<QList<int>> shown;
        access::registerShowInvoiceDetail([&shown](int type, int id, int store) {
            shown.append({type, id, store});
        });
        auto unregister = qScopeGuard([] { access::registerShowInvoiceDetail({}); });

        sales::TFormCustInvoice picker{QString()};
        QVERIFY(picker.load());
        picker.InvNo->setText(QStringLiteral("5"));
        picker.btnbrowseInv->click();
        auto unpaid = std::make_unique<sales::TNotPaiedSalesForm>();
        QVERIFY(unpaid->load());
        unpaid->Filter->setVendor(6);
        unpaid->btnbrowseInv->click();
        QCOMPARE(shown, (QList<QList<int>>{{7, 5, 1}, {7, 3, 1}}));
        QVERIFY2(prompts.requests.isEmpty(), qPrintable(prompts.texts().join('|')));

        access::registerShowInvoiceDetail({});
        picker.btnbrowseInv->click();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(prompts.boxTexts(),
                 QStringList{QStringLiteral("This function is not available yet.")});
    }

    // The bank picker lists the active banks only when asked, and says when there are none.
    void bankPicker()
    {
        NV_SALES_INVOICE_SERVER(server);
        seedCustVouchers(server);
        auto session = server.adminSession();
        PromptRecorder prompts;
        for (const bool activeOnly : {true, false}) {
            QStringList codes;
            DialogDriver<QDialog> driver;
            driver.then([&](QDialog *d) {
                QCOMPARE(d->objectName(), QStringLiteral("FormSelectBank"));
                codes = test::shownColumn(d, QStringLiteral("Bank_Code"));
                QCOMPARE(stock::PickBank(false), qint16(0)); // already open
                d->reject();
            });
            QCOMPARE(stock::PickBank(activeOnly), qint16(0));
            QVERIFY(driver.finished());
            QCOMPARE(codes, activeOnly ? QStringList{"NB"} : (QStringList{"NB", "OB"}));
        }
        server.db.connection().exec(QStringLiteral("DELETE FROM Banks"));
        QCOMPARE(stock::PickBank(false), qint16(0));
        QCOMPARE(prompts.boxTexts(), QStringList{QStringLiteral("No records.")});
    }

    // The three windows, each on a new voucher, in both languages; the receipt also with its
    // cheque panel; each command opens one window.
    void screens()
    {
        NV_SALES_INVOICE_SERVER(server);
        seedCustVouchers(server);
        auto session = server.adminSession();
        PromptRecorder prompts;
        sales::registerCustVouchers();
        QCOMPARE(access::ScreenTitleA(QStringLiteral("Cust_Pay")),
                 QStringLiteral("سند قبض لعميل"));
        QCOMPARE(access::ScreenTitleE(QStringLiteral("Cust_Outlay")),
                 QStringLiteral("Customers' outlays"));

        for (const QString &command : {QStringLiteral("CustPay"), QStringLiteral("CustOutlay"),
                                       QStringLiteral("CustAdjust")}) {
            access::RunProc(command);
            access::RunProc(command);
            QWidget *shown = nullptr;
            int open = 0;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->objectName() == command && w->isVisible()) {
                    shown = w;
                    ++open;
                }
            QCOMPARE(open, 1);
            auto *screen = qobject_cast<frames::vouchers::MoneyVoucherScreen *>(shown);
            QVERIFY(screen);
            frames::vouchers::MoneyVoucherModel &voucher = screen->voucher();
            QCOMPARE(voucher.db().state(), DataSetState::Insert);
            voucher.setParty(Currency::fromUnits(5));
            voucher.setInvoice(2);
            voucher.db().fieldByName(voucher.amountField())->setAsCurrency(amount(25));
            QCoreApplication::processEvents();
            QCOMPARE(test::saveScreenshots(screen, command).size(), 2);
            if (command == QLatin1String("CustPay")) {
                QVERIFY(screen->PCard);
                voucher.db().fieldByName(u"Pay_mode")->setAsInteger(1);
                voucher.setBank(1);
                QCoreApplication::processEvents();
                QVERIFY(screen->PCheque->isVisible());
                QCOMPARE(test::saveScreenshots(screen, command + QStringLiteral("_cheque")).size(),
                         2);
            }
            if (command == QLatin1String("CustOutlay")) {
                QVERIFY(!screen->PCard);
                QCOMPARE(voucher.db().fieldByName(u"Source_Store_id")->asInteger(), 1);
            }
            if (command == QLatin1String("CustAdjust"))
                QVERIFY(!screen->PCheque);
            voucher.db().cancel();
            screen->close();
            QTest::qWait(0);
        }
        QVERIFY2(prompts.requests.isEmpty(), qPrintable(prompts.texts().join('|')));
    }
};

} // namespace custlists_test

NV_TEST_MAIN(custlists_test::tst_custlists)
#include "tst_custlists.moc"
