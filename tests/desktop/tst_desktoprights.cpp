// The screens that save, each used by a clerk who holds exactly that screen's rights: the real
// main window at 1366x768 against the real server program on the engine of the program. For
// each screen the administrator writes a user through the server as the users screen writes
// him (a row for every screen key the client registers: Open, Add, Edit and Delete on the
// screen's key, and on the second key a screen legitimately needs, every other key false); the
// client logs in as that user, opens the screen from the side menu, types a new record into it
// and saves it with the screen's own keys. The record must reach the database and no box may
// show on the way (above all no refusal of a right).
#include "client/foundation/access/Registries.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/mainwindow/ClientMainForm.h"
#include "client/foundation/management/GroupsUsersSecData.h"
#include "client/foundation/ui/MainArea.h"
#include "client/frames/card/MasterCard.h"
#include "client/frames/document/DocScreen.h"
#include "client/frames/picker/Picker.h"
#include "library/components/dataaware/DbLists.h"
#include "library/generations/data/grid/N52Grids.h"
#include "tests/desktop/DesktopClient.h"
#include "tests/desktop/DesktopUsers.h"
#include "tests/support/PromptRecorder.h"
#include "tests/support/ReportSink.h"
#include "tests/support/TestMain.h"

#include <QAbstractButton>
#include <QDialog>
#include <QApplication>
#include <QDir>
#include <QKeySequence>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <map>
#include <memory>

namespace desktoprights_test {

using namespace norvane;
using namespace norvane::mainwindow;

namespace {

const QString Password = QStringLiteral("clerk-pw");
// The user number of the first case's clerk; the others follow.
constexpr int FirstClerk = 101;

// One screen as its clerk uses it.
struct ScreenCase {
    const char *button; // the side menu's item, or else the command that opens the screen
    const char *key;    // the screen key whose four rights the clerk holds
    // Other keys the screen needs, blank-separated, each with its rights "Key:LETTERS"; or null
    const char *also;
    // What the clerk does, in order: "pick:Field=number" answers a list the screen shows with
    // the row of that number (a list shown as the screen opens too); "confirm:Class" confirms
    // with Enter a dialog of that class the screen shows; "click:Name" presses the
    // screen's button of that name, and the steps after it go to the window it opens;
    // "press:Name" presses the screen's button of that name (a list answered by a "pick:");
    // "Box=text" types into the screen's box of that name (a card's "x" + field) and leaves it
    // with Tab; "tree" puts the focus in the card's tree; "grid" puts the focus in the line
    // grid; "cell:Field=text" types into the grid's cell of that field and confirms it with
    // Enter; any other word is a key pressed where the focus stands.
    const char *steps; // one after the other, separated by blanks
    // A count that the save makes grow.
    const char *count;
};

// The clerks' screens. The document screens save a header and one line; the vouchers and cards
// one record.
const QList<ScreenCase> &cases()
{
    static const QList<ScreenCase> list = {
        // The documents: a header and one line.
        {"btn_Receivingvouchers", "Stock_In", nullptr,
         "xStore_id=1 F12 grid F4 cell:Item_id=1001 cell:Qty=3 F12",
         "SELECT COUNT(*) FROM Trans_b WHERE Trans_type = 1"},
        {"btn_Outlayvouchers", "Stock_Out", nullptr,
         "xStore_id=1 F12 grid F4 cell:Item_id=1001 cell:Qty=3 F12",
         "SELECT COUNT(*) FROM Trans_b WHERE Trans_type = 2"},
        {"btn_Transfervouchers", "Stock_Transfer", nullptr,
         "xStore_id=1 xTStore_id=2 F12 grid F4 cell:Item_id=1001 cell:Qty=3 F12",
         "SELECT COUNT(*) FROM Trans_b WHERE Trans_type = 4"},
        {"btn_Salesinvoices", "Sales_Invoice", nullptr,
         "xStore_id=1 xCust_Code=C5 F12 grid F4 cell:Item_id=1001 cell:Qty=3 F12",
         "SELECT COUNT(*) FROM Trans_b WHERE Trans_type = 7"},
        {"SalesCashInvoice", "Sales_Cash_Invoice", nullptr,
         "xStore_id=1 F12 grid F4 cell:Item_id=1001 cell:Qty=3 F12",
         "SELECT COUNT(*) FROM Trans_b WHERE Trans_type = 7"},
        {"btn_Rejectedsales", "Sales_Reject", nullptr,
         "confirm:TSalesSelectItem xSerial_id=1 grid F4 F12",
         "SELECT COUNT(*) FROM Trans_b WHERE Trans_type = 8"},
        {"btn_Salesoffers", "Offer_Edit", nullptr,
         "xStore_id=1 xCust_Code=C5 F12 grid F4 cell:Item_id=1001 cell:Qty=3 F12",
         "SELECT COUNT(*) FROM Offers_b"},
        {"btn_Booking", "Book_Edit", nullptr,
         "xStore_id=1 xCust_Code=C5 F12 grid F4 cell:Item_id=1001 cell:Qty=3 F12",
         "SELECT COUNT(*) FROM Trans_b WHERE Trans_type = 9"},
        {"btn_Purchaseinvoices", "Purchase_Invoice", nullptr,
         "xStore_id=1 xVendor_code=V3 F12 grid F4 cell:Item_id=1001 cell:Qty=3 F12",
         "SELECT COUNT(*) FROM Trans_b WHERE Trans_type = 5"},
        // The purchase return takes a line of the invoice through its line list, confirmed
        // with Enter, and the returned quantity typed into the line.
        {"btn_Rejectedpurchases", "Purchase_Reject", nullptr,
         "confirm:TPurchaseSelectItem xSerial_id=1 grid F4 cell:Qty=2 F12",
         "SELECT COUNT(*) FROM Trans_b WHERE Trans_type = 6"},
        {"btn_PosInvoice1", "Pos_Invoice", nullptr,
         "pick:Store_id=1 grid F4 cell:Item_id=1001 cell:Qty=1 F12",
         "SELECT COUNT(*) FROM Trans_pos_b"},
        // The money vouchers: one voucher. The cash box pays out what the deposit put in.
        {"btn_CashDeposit", "Cash_Deposit", nullptr, "xCredits=250 F12",
         "SELECT COUNT(*) FROM Vouchers"},
        {"btn_CashDraw", "Cash_Draw", nullptr, "xDebits=25 F12", "SELECT COUNT(*) FROM Vouchers"},
        {"btn_CustPay", "Cust_Pay", nullptr, "xCust_Code=C5 xSource_id=1 xCredits=40 F12",
         "SELECT COUNT(*) FROM Vouchers"},
        {"btn_CustOutlay", "Cust_Outlay", nullptr, "xCust_Code=C5 xSource_id=1 xDebits=15 F12",
         "SELECT COUNT(*) FROM Vouchers"},
        {"btn_Payments", "Vendor_Pay", nullptr, "xVendor_code=V3 xSource_id=1 xCredits=30 F12",
         "SELECT COUNT(*) FROM Vouchers"},
        {"btn_CustAdjust", "Cust_Adjust", nullptr,
         "xCust_Code=C5 xSource_id=1 xDebits=5 xRemarks=Settled F12",
         "SELECT COUNT(*) FROM Vouchers"},
        {"btn_Outlays", "Vendor_Outlay", nullptr, "xVendor_code=V3 xSource_id=1 xDebits=10 F12",
         "SELECT COUNT(*) FROM Vouchers"},
        {"btn_Adjustments1", "Vendor_Adjust", nullptr,
         "xVendor_code=V3 xSource_id=1 xDebits=5 xRemarks=Settled F12",
         "SELECT COUNT(*) FROM Vouchers"},
        {"btn_POS_CashDeposit", "POS_Cash_Deposit", nullptr, "xCredits=20 F12",
         "SELECT COUNT(*) FROM POS_Vouchers"},
        {"btn_POS_CashDraw", "POS_Cash_Draw", nullptr, "xDebits=5 F12",
         "SELECT COUNT(*) FROM POS_Vouchers"},
        // The till's check-out draws from the station's box what the deposit left (F9).
        {"btn_POS_BoxCheckOut", "POS_BOX_CheckOut", nullptr, "txtDebits=5 F9",
         "SELECT COUNT(*) FROM POS_Vouchers"},
        // The custody box's deposit and draw, opened from the custody cash book.
        {"CashBookCustody", "CL_Cash_Deposit", "CL_Cash_Book:OA",
         "click:BtnDeposit xCredits=70 F12", "SELECT COUNT(*) FROM cVouchers"},
        {"CashBookCustody", "CL_Cash_Deposit", "CL_Cash_Book:OA", "click:BtnDraw xDebits=20 F12",
         "SELECT COUNT(*) FROM cVouchers"},
        // The employee's check-in of custody, the employee picked from the search list.
        {"CashBookCustody", "CLVoucher_Collect", "CL_Cash_Book:OA",
         "click:BtnEmpDeposit pick:Emp_id=12 press:btnParty xCredits=4 F12",
         "SELECT COUNT(*) FROM cVouchers"},
        // The employee's check-out of custody, paid from the clerk's custody box.
        {"CashBookCustody", "CLVoucher_Outlay", "CL_Cash_Book:OA",
         "click:BtnEmpDraw pick:Emp_id=12 press:btnParty xDebits=4 F12",
         "SELECT COUNT(*) FROM cVouchers"},
        // The employee's custody adjustment, its slip printed under the slip's own right.
        {"CashBookCustody", "CLVoucher_Adjust", "CL_Cash_Book:OA Rep_406:O",
         "click:btnEmpAdjust pick:Emp_id=12 press:btnParty xDebits=4 F12",
         "SELECT COUNT(*) FROM cVouchers"},
        // The cards: one new card.
        {"btn_Customers", "Cust_Edit", nullptr,
         "F4 xCust_Code=C7 xCust_name=Client xCust_nameE=Client F12",
         "SELECT COUNT(*) FROM Customers"},
        {"btn_Items1", "Item_Edit", nullptr,
         "F4 edItem_id=2002 edName_a=Nut edName_e=Nut edUnit_id=1 F12",
         "SELECT COUNT(*) FROM Items"},
        {"k52ColorButton6", "Asset_Edit", nullptr,
         "tree Down F4 xAsset_name=Desk Ctrl+Tab xDep_date=20240101 F12",
         "SELECT COUNT(*) FROM Assets"},
        {"btn_Vendors", "Vendor_Edit", nullptr,
         "F4 xVendor_Code=V8 xVendor_name=Supplier xVendor_nameE=Supplier F12",
         "SELECT COUNT(*) FROM Vendors"},
    };
    return list;
}

// The modal dialogs a screen shows on the way: those of the classes named are confirmed with
// Enter, as the user confirms a list; any other is recorded and cancelled, so that the case
// ends.
class DialogAnswers : public QObject
{
public:
    explicit DialogAnswers(const QStringList &confirmed) : m_confirmed(confirmed)
    {
        QTimer::singleShot(20, this, [this] { poll(); });
    }
    QStringList unexpected;

private:
    void poll()
    {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (dialog && dialog->isVisible() && !m_seen.contains(dialog)) {
            m_seen << dialog;
            const QString name = QString::fromLatin1(dialog->metaObject()->className());
            if (m_confirmed.contains(name.section(QLatin1String("::"), -1))) {
                QTest::keyClick(dialog, Qt::Key_Return);
            } else {
                unexpected << name;
                dialog->reject();
            }
        }
        QTimer::singleShot(20, this, [this] { poll(); });
    }
    QStringList m_confirmed;
    QList<QPointer<QDialog>> m_seen;
};

// The clerk of the case of that number.
QString userName(int index)
{
    return QStringLiteral("clerk%1_").arg(index)
           + QString::fromLatin1(cases().at(index).key).toLower();
}

// The rights rows as the users screen writes them: every registered screen key, all four rights
// on the case's keys, none elsewhere.
std::vector<shared::TzSecUsersFormPreviliges> rightsOf(const ScreenCase &c)
{
    std::map<QString, QString> held{{QString::fromLatin1(c.key), QStringLiteral("OAED")}};
    const QStringList others = QString::fromLatin1(c.also).split(u' ', Qt::SkipEmptyParts);
    for (const QString &other : others)
        held[other.section(u':', 0, 0)] = other.section(u':', 1);
    std::vector<shared::TzSecUsersFormPreviliges> rights;
    for (const access::TScreen_List &s : access::ScreenList()) {
        shared::TzSecUsersFormPreviliges r{s.Key, s.ScreenNameA, s.ScreenNameE};
        const auto found = held.find(s.Key);
        const QString letters = found == held.end() ? QString() : found->second;
        r.CanOperate = letters.contains(u'O');
        r.CanAdd = letters.contains(u'A');
        r.CanEdit = letters.contains(u'E');
        r.CanDel = letters.contains(u'D');
        rights.push_back(r);
    }
    return rights;
}

// What the clerks' screens need in the database: two stores, an item of two units in stock, a
// customer, the cash customer, a vendor, an employee and an assets' location.
void seed(db::Connection &c)
{
    c.exec(QStringLiteral("INSERT INTO Stores (Store_id, Store_name, Store_nameE) VALUES"
                          " (1, 'المخزن الرئيسي', 'Main store'), (2, 'مخزن الفرع', 'Branch')"));
    c.exec(QStringLiteral("INSERT INTO LUnit (Item_id, Name_a, Name_e) VALUES"
                          " (1, 'حبة', 'Piece'), (2, 'كرتون', 'Box')"));
    c.exec(QStringLiteral("INSERT INTO Items (Item_id, Name_a, Name_e, Unit_id, Can_buy, Can_sell)"
                          " VALUES ('1001', 'ودجت', 'Widget', 1, 1, 1)"));
    c.exec(QStringLiteral("INSERT INTO Items_units (Item_id, Unit_id, Qty, Cost, Price) VALUES"
                          " ('1001', 1, 1, 12, 20), ('1001', 2, 12, 140, 200)"));
    c.exec(QStringLiteral(
        "INSERT INTO Customers (Cust_id, Cust_Code, Cust_name, Cust_nameE, Is_active) VALUES"
        " (5, 'C5', 'العميل خمسة', 'Customer five', 1),"
        " (9, 'C9', 'عميل نقدي', 'Cash customer', 1)"));
    // Customer 9 takes the cash invoices.
    c.exec(QStringLiteral("DELETE FROM Settings WHERE Setting_name = 'CASHCUSTOMER'"));
    c.exec(QStringLiteral("INSERT INTO Settings (Setting_id, Setting_name, Setting_value, Dept_ID,"
                          " User_ID) VALUES (9001, 'CASHCUSTOMER', '9', 0, -1)"));
    c.exec(QStringLiteral("INSERT INTO L04 (Item_id, Name_a, Name_e, Parent_id) VALUES"
                          " (1, 'الإدارة', 'Head office', 0)"));
    c.exec(QStringLiteral("INSERT INTO Vendors (Vendor_id, Vendor_Code, Vendor_name,"
                          " Vendor_nameE, Is_active) VALUES (3, 'V3', 'المورد', 'Vendor', 1)"));
    c.exec(QStringLiteral("INSERT INTO Employees (Emp_id, Emp_Code, Name_a, Name_e) VALUES"
                          " (12, 'E12', 'موظف', 'Employee')"));
    // The employee holds 10 in custody, handed to him by the administrator: his check-in gives
    // part of it back.
    c.exec(QStringLiteral("INSERT INTO cVouchers (Voucher_type, Voucher_id, Voucher_date,"
                          " Cust_id, Debits, Credits, Pay_method, User_id, Deleted) VALUES"
                          " (1, 1, 20240112, 12, 10, 0, 0, 2, 0)"));
    // The custody box of the clerk who checks custody out holds 50 in cash.
    for (int i = 0; i < cases().size(); ++i)
        if (qstrcmp(cases().at(i).key, "CLVoucher_Outlay") == 0)
            c.exec(QStringLiteral("INSERT INTO cVouchers (Voucher_type, Voucher_id, Voucher_date,"
                                  " Cust_id, Debits, Credits, Pay_method, User_id, Deleted) VALUES"
                                  " (3, 1, 20240112, 0, 0, 50, 0, ?, 0)"),
                   {FirstClerk + i});
    c.exec(QStringLiteral("INSERT INTO Trans_a (Store_id, Trans_type, Trans_ID, Trans_date,"
                          " Deleted, Posted, Postponed, User_id) VALUES"
                          " (1, 1, 1, 20240110, 0, 0, 0, 2)"));
    c.exec(QStringLiteral(
        "INSERT INTO Trans_b (Store_id, Trans_type, Trans_id, Row_id, Item_id, Batch_id,"
        " Trans_date, Exp_date, Unit_id, Unit_qty, Qty, Qty_in, Qty_out, Cost, Price, Deleted)"
        " VALUES (1, 1, 1, 1, '1001', 0, 20240110, 0, 1, 1, 100, 100, 0, 12, 0, 0)"));
    // A sales invoice of customer 5 and a purchase invoice of vendor 3, each of 100, unpaid: the
    // payments and outlays are made against them.
    c.exec(QStringLiteral("INSERT INTO Trans_a (Store_id, Trans_type, Trans_ID, Trans_date,"
                          " Deleted, Posted, Postponed, User_id, Cust_id, Vendor_id, Items_cost,"
                          " Net_cost, Amount) VALUES (1, 7, 1, 20240112, 0, 0, 0, 2, 5, NULL, 100,"
                          " 100, 0), (1, 5, 1, 20240112, 0, 0, 0, 2, NULL, 3, 100, 100, 0)"));
    // The sales invoice's line: 5 pieces, which the return takes back.
    c.exec(QStringLiteral(
        "INSERT INTO Trans_b (Store_id, Trans_type, Trans_id, Row_id, Item_id, Batch_id,"
        " Trans_date, Exp_date, Unit_id, Unit_qty, Qty, Qty_in, Qty_out, Cost, Price, Disc_a,"
        " Deleted) VALUES (1, 7, 1, 1, '1001', 0, 20240112, 0, 1, 1, 5, 0, 5, 12, 20, 0, 0)"));
    // The purchase invoice's line: 10 pieces bought at 10, which the purchase return takes back.
    c.exec(QStringLiteral(
        "INSERT INTO Trans_b (Store_id, Trans_type, Trans_id, Row_id, Item_id, Batch_id,"
        " Trans_date, Exp_date, Unit_id, Unit_qty, Qty, Qty_in, Qty_out, Cost, Price, Disc_a,"
        " Deleted) VALUES (1, 5, 1, 1, '1001', 0, 20240112, 0, 1, 1, 10, 10, 0, 10, 0, 0, 0)"));
    c.exec(QStringLiteral("INSERT INTO Items_stock (Store_id, Item_id, Batch_id, Exp_date,"
                          " Qty_in, Qty_out, Qty_book) VALUES (1, '1001', 0, 0, 100, 0, 0)"));
    c.exec(QStringLiteral("INSERT INTO Items_ledger (Store_id, Item_id, Year_id, Month_id,"
                          " Qty_start, Qty_in, Qty_out, Qty_end) VALUES"
                          " (1, '1001', 2024, 1, 0, 100, 0, 100)"));
}

// The screen shown in the main window's area, or a window of its own that opened.
QWidget *shownScreen(QMdiArea *area, const QSet<QWidget *> &before)
{
    for (QMdiSubWindow *sub : area->subWindowList())
        if (QWidget *screen = clientui::ScreenIn(sub))
            return screen;
    for (QWidget *w : test::topWindows() - before)
        return w;
    return nullptr;
}

// The names of the screen's visible boxes, for the message of a step that found no box.
QString boxesOf(QWidget *screen)
{
    QStringList names;
    if (!screen)
        return QStringLiteral("(the screen closed)");
    for (QLineEdit *box : screen->findChildren<QLineEdit *>())
        if (box->isVisibleTo(screen) && !box->objectName().isEmpty())
            names << box->objectName();
    return names.join(u' ');
}

// Presses one key where the focus stands in the screen (on the screen when nothing in it has
// the focus).
void press(QWidget *screen, const QKeyCombination &key)
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus || (focus != screen && !screen->isAncestorOf(focus)))
        focus = screen;
    QTest::keyClick(focus, key.key(), key.keyboardModifiers());
}

} // namespace

class tst_desktoprights : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QApplication::setApplicationDisplayName(QStringLiteral("Norvane  System"));
        test::registerClientScreens();
    }
    void cleanupTestCase()
    {
        m_client.reset();
        m_servers.clear();
    }

    void screenSavesWithItsOwnRights_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<int>("index");
        for (const auto &[tag, engine] : test::engines())
            for (int i = 0; i < cases().size(); ++i)
                QTest::addRow("%s %02d %s", tag, i, cases().at(i).key) << int(engine) << i;
    }
    void screenSavesWithItsOwnRights()
    {
        QFETCH(int, engine);
        QFETCH(int, index);
        const ScreenCase &c = cases().at(index);
        TClientMainForm *form = client(db::Engine(engine));
        if (!form)
            return;
        QVERIFY2(logIn(userName(index), Password), "the clerk's login failed");
        QCOMPARE(access::CurrentUser().User_name, userName(index));
        db::Connection &conn = connection(db::Engine(engine));
        const QString countSql = QString::fromLatin1(c.count);
        const qint64 before = conn.query(countSql).integer(0, 0);

        QApplication::setActiveWindow(form);
        QMdiArea *area = form->MdiArea;
        const QSet<QWidget *> tops = test::topWindows();
        const auto leftovers = qScopeGuard([area, tops] {
            for (QMdiSubWindow *sub : area->subWindowList())
                delete sub;
            for (QWidget *w : test::topWindows() - tops)
                delete w;
        });
        test::PromptRecorder prompts;
        // What the screen prints goes to a folder.
        test::ReportSink printed;
        // The rows the case picks from lists, in turn.
        frames::picker::ScopedPickerAnswers picks;
        const QStringList steps = QString::fromUtf8(c.steps).split(u' ', Qt::SkipEmptyParts);
        for (const QString &step : steps)
            if (step.startsWith(QLatin1String("pick:")))
                picks.push({{step.mid(5).section(u'=', 0, 0), step.section(u'=', 1).toInt()}});
        QStringList confirmed;
        for (const QString &step : steps)
            if (step.startsWith(QLatin1String("confirm:")))
                confirmed << step.mid(8);
        DialogAnswers dialogs(confirmed);
        try {
            // An item of the side menu, or a command a screen's button runs.
            const QString opener = QString::fromLatin1(c.button);
            if (FindMainMenuButton(opener))
                form->ClickMenuButton(opener);
            else
                access::RunProc(opener);
        } catch (...) {
            // A refusal ends the click here, as from the menu; the box was recorded.
        }
        QTest::qWait(50);
        QPointer<QWidget> screen = shownScreen(area, tops);
        QVERIFY2(screen, qPrintable(QStringLiteral("no screen: ") + prompts.texts().join(u'|')));
        QApplication::setActiveWindow(screen->window());
        for (const QString &step : steps) {
            if (step.startsWith(QLatin1String("pick:"))
                || step.startsWith(QLatin1String("confirm:")))
                continue;
            // A button that opens another window: the steps after it go to that window.
            if (step.startsWith(QLatin1String("click:"))) {
                auto *button = screen->findChild<QAbstractButton *>(step.mid(6));
                QVERIFY2(button && button->isEnabled(), qPrintable(step));
                const QList<QMdiSubWindow *> subs = area->subWindowList();
                const QSet<QWidget *> shown = test::topWindows();
                button->click();
                QTest::qWait(50);
                QWidget *opened = nullptr;
                for (QMdiSubWindow *sub : area->subWindowList())
                    if (!subs.contains(sub))
                        opened = clientui::ScreenIn(sub);
                for (QWidget *w : test::topWindows() - shown)
                    opened = w;
                QVERIFY2(opened, qPrintable(step + QStringLiteral(" opened nothing ")
                                            + prompts.texts().join(u'|')));
                screen = opened;
                QApplication::setActiveWindow(screen->window());
                continue;
            }
            QVERIFY2(screen, qPrintable(step + QStringLiteral(": the screen closed ")
                                        + prompts.texts().join(u'|')));
            QVERIFY2(act(screen, step), qPrintable(step + u' ' + prompts.texts().join(u'|')
                                                   + QStringLiteral(" in ") + boxesOf(screen)));
            QVERIFY2(prompts.requests.isEmpty(),
                     qPrintable(step + QStringLiteral(": ") + prompts.texts().join(u'|')
                                + refused(db::Engine(engine))));
        }
        QTRY_VERIFY2(conn.query(countSql).integer(0, 0) > before,
                     qPrintable(QStringLiteral("nothing saved: ") + prompts.texts().join(u'|')
                                + dialogs.unexpected.join(u' ') + refused(db::Engine(engine))));
        QVERIFY2(prompts.requests.isEmpty(),
                 qPrintable(prompts.texts().join(u'|') + refused(db::Engine(engine))));
        QVERIFY2(dialogs.unexpected.isEmpty(), qPrintable(dialogs.unexpected.join(u' ')));
        // A screen whose print right the clerk holds printed its slip after the save.
        if (QString::fromLatin1(c.also).contains(QLatin1String("Rep_")))
            QTRY_VERIFY(!printed.jobs(QString()).isEmpty());
        QCOMPARE(picks.pending(), 0);
    }

private:
    // One step of a case on the screen; false when its control is not there.
    bool act(QWidget *screen, const QString &step)
    {
        if (step.contains(u'=') && !step.startsWith(QLatin1String("cell:"))) {
            const QString name = step.section(u'=', 0, 0);
            QWidget *box = screen->findChild<QWidget *>(name);
            // A card's boxes are found by their fields ("x" + field).
            if (auto *card = qobject_cast<frames::card::MasterCard *>(screen); card && !box)
                box = card->box(name.mid(1));
            if (!box || !box->isVisible())
                return false;
            box->setFocus(Qt::TabFocusReason);
            if (QApplication::focusWidget() != box)
                return false;
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(box, step.section(u'=', 1));
            QTest::keyClick(box, Qt::Key_Tab);
            return true;
        }
        if (step.startsWith(QLatin1String("press:"))) {
            auto *button = screen->findChild<QAbstractButton *>(step.mid(6));
            if (!button || !button->isEnabled())
                return false;
            button->click();
            return true;
        }
        if (step == u"tree") {
            auto *card = qobject_cast<frames::card::MasterCard *>(screen);
            if (!card || !card->tree())
                return false;
            QWidget *tree = card->tree();
            tree->setFocus(Qt::MouseFocusReason);
            return QApplication::focusWidget() == tree;
        }
        if (step == u"grid") {
            auto *doc = qobject_cast<frames::document::DocScreen *>(screen);
            if (!doc)
                return false;
            doc->G->setFocus(Qt::MouseFocusReason);
            return QApplication::focusWidget() == doc->G;
        }
        if (step.startsWith(QLatin1String("cell:"))) {
            auto *doc = qobject_cast<frames::document::DocScreen *>(screen);
            const QString field = step.mid(5).section(u'=', 0, 0);
            n47::Tk47Column *column = doc ? doc->lineColumn(field) : nullptr;
            if (!column)
                return false;
            n47::TsDBGridMod *grid = doc->G;
            const int want = grid->ModelColumn(column->Index());
            // A list the line took its item from has closed: the keys go to the grid again, as
            // after the user's click into it.
            if (!grid->hasFocus() && !grid->isAncestorOf(QApplication::focusWidget())) {
                QApplication::setActiveWindow(screen->window());
                grid->setFocus(Qt::MouseFocusReason);
            }
            press(screen, Qt::Key_Home);
            for (int i = 0; i < 30 && grid->currentIndex().column() < want; ++i)
                press(screen, Qt::Key_Right);
            if (grid->currentIndex().column() != want)
                return false;
            const QString text = step.section(u'=', 1);
            // The first key opens the cell's editor, which takes the rest.
            QTest::keyClicks(grid, text.left(1));
            QTest::keyClicks(QApplication::focusWidget(), text.mid(1));
            press(screen, Qt::Key_Return);
            return QApplication::focusWidget() == grid;
        }
        const QKeySequence key = QKeySequence::fromString(step);
        if (key.isEmpty())
            return false;
        press(screen, key[0]);
        QTest::qWait(20);
        return true;
    }

    // The main window on that engine logged in as the administrator, who has written every
    // case's clerk; null when the engine is not here (the case is skipped).
    TClientMainForm *client(db::Engine engine)
    {
        std::unique_ptr<test::DesktopServer> &server = m_servers[int(engine)];
        if (!server) {
            server = std::make_unique<test::DesktopServer>();
            if (!server->start(engine) && !(server->database && server->database->shouldSkip()))
                qFatal("%s", qPrintable(server->problem()));
            if (server->server)
                seed(connection(engine));
        }
        if (!server->server) {
            QTest::qSkip(qPrintable(server->problem()), __FILE__, __LINE__);
            return nullptr;
        }
        if (!m_client || m_engine != engine) {
            m_client.reset();
            m_client = std::make_unique<test::DesktopClient>(false, server->tcp);
            m_engine = engine;
            if (m_client->started && !writeClerks()) {
                QTest::qFail("the clerks were not written", __FILE__, __LINE__);
                return nullptr;
            }
        }
        if (!m_client->started) {
            QTest::qFail("the client did not start", __FILE__, __LINE__);
            return nullptr;
        }
        return m_client->form.get();
    }

    // Every case's clerk, written by the administrator as the users screen writes a new user:
    // his row and rights rows, then his password.
    bool writeClerks()
    {
        for (int i = 0; i < cases().size(); ++i) {
            shared::TzSecUserInfo info;
            info.User_ID = FirstClerk + i;
            info.User_name = userName(i);
            info.Parent_ID = 1;
            const std::vector<shared::TzSecUsersFormPreviliges> rights = rightsOf(cases().at(i));
            if (!management::WriteUserRights(info, &rights)
                || !management::SetUserPassword(info.User_ID, Password))
                return false;
        }
        return true;
    }

    // The calls the server refused, from its log: what a failed case was refused and which
    // screens' rights would have allowed it.
    QString refused(db::Engine engine) const
    {
        QStringList lines;
        for (const QString &line : m_servers.at(int(engine))->server->log().split(u'\n'))
            if (line.contains(QLatin1String("Refused to user")))
                lines << line.trimmed();
        return lines.isEmpty() ? QString() : u'\n' + lines.join(u'\n');
    }

    // The main window logged in again, as that user.
    bool logIn(const QString &user, const QString &password)
    {
        return test::logInAs(*m_client->form, user, password);
    }

    // A connection of the test's own to the engine's database.
    db::Connection &connection(db::Engine engine)
    {
        test::DesktopServer &server = *m_servers.at(int(engine));
        if (server.database)
            return server.database->connection();
        std::unique_ptr<db::Connection> &own = m_sqlite;
        if (!own) {
            const QFileInfoList files = QDir(server.sqliteHome.file(QStringLiteral("Data")))
                                            .entryInfoList({QStringLiteral("*.db")});
            db::ConnectParams sqlite;
            sqlite.path = files.value(0).filePath();
            own = db::Connection::open(sqlite);
        }
        return *own;
    }

    std::map<int, std::unique_ptr<test::DesktopServer>> m_servers;
    std::unique_ptr<db::Connection> m_sqlite;
    std::unique_ptr<test::DesktopClient> m_client;
    db::Engine m_engine = db::Engine::SQLite;
};

} // namespace desktoprights_test

NV_TEST_MAIN(desktoprights_test::tst_desktoprights)
#include "tst_desktoprights.moc"
