/*
 * Prepares a test database and the users who work in it, then switches the running main window
 * from one user to another. The shop rows go in as plain SQL, while a user goes through the
 * management calls, rights first and password second. Switching closes the current connection and
 * runs the form's startup again, with a timer-driven helper filling in the login box that appears
 * meanwhile. A user must therefore have been written with his password before the window can be
 * logged in as him.
 */
#include "tests/desktop/DesktopUsers.h"

#include "client/foundation/access/Registries.h"
#include "client/foundation/mainwindow/ClientMainForm.h"
#include "client/foundation/management/GroupsUsersSecData.h"
#include "client/foundation/startup/LoginDialog.h"
#include "client/foundation/startup/TDM.h"
#include "tests/desktop/DesktopClient.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>

namespace norvane::test {

namespace {

// Answers the main window's login box with that user's name and password.
class LoginAs : public QObject
{
public:
    LoginAs(const QString &user, const QString &password) : m_user(user), m_password(password)
    {
        // The box does not exist yet, so the first look is left to the event loop that runs during
        // the startup. With this object as context, a pending look dies with it.
        QTimer::singleShot(20, this, [this] { poll(); });
    }

private:
    void poll()
    {
        // Another modal widget, or none, fails the cast and is left alone; the next look comes 20
        // ms later.
        if (auto *login = qobject_cast<startup::TSecLogin *>(QApplication::activeModalWidget())) {
            login->XUserName->setText(m_user);
            login->XPassword->setText(m_password);
            login->btnOk->click();
            // No new timer is set here, so one object answers one login box.
            return;
        }
        QTimer::singleShot(20, this, [this] { poll(); });
    }
    QString m_user;
    QString m_password;
};

} // namespace

void seedShop(db::Connection &c)
{
    c.exec(QStringLiteral("INSERT INTO Stores (Store_id, Store_name, Store_nameE) VALUES"
                          " (1, 'المخزن الرئيسي', 'Main store'), (2, 'مخزن الفرع', 'Branch')"));
    c.exec(QStringLiteral("INSERT INTO LUnit (Item_id, Name_a, Name_e) VALUES"
                          " (1, 'حبة', 'Piece'), (2, 'كرتون', 'Box')"));
    c.exec(QStringLiteral("INSERT INTO Items (Item_id, Name_a, Name_e, Unit_id, Can_buy, Can_sell)"
                          " VALUES ('1001', 'ودجت', 'Widget', 1, 1, 1)"));
    // The box of 12 has its own price: 200, not 12 x 20 = 240, so the two units give different
    // amounts.
    c.exec(QStringLiteral("INSERT INTO Items_units (Item_id, Unit_id, Qty, Cost, Price) VALUES"
                          " ('1001', 1, 1, 12, 20), ('1001', 2, 12, 140, 200)"));
    c.exec(QStringLiteral(
        "INSERT INTO Customers (Cust_id, Cust_Code, Cust_name, Cust_nameE, Is_active) VALUES"
        " (5, 'C5', 'العميل خمسة', 'Customer five', 1),"
        " (9, 'C9', 'عميل نقدي', 'Cash customer', 1)"));
    // Clears an existing row of this name first, so that the value 9, the Cust_id inserted above,
    // is the one left.
    c.exec(QStringLiteral("DELETE FROM Settings WHERE Setting_name = 'CASHCUSTOMER'"));
    c.exec(QStringLiteral("INSERT INTO Settings (Setting_id, Setting_name, Setting_value, Dept_ID,"
                          " User_ID) VALUES (9001, 'CASHCUSTOMER', '9', 0, -1)"));
    c.exec(QStringLiteral("INSERT INTO Vendors (Vendor_id, Vendor_Code, Vendor_name,"
                          " Vendor_nameE, Is_active) VALUES (3, 'V3', 'المورد', 'Vendor', 1)"));
    c.exec(QStringLiteral("INSERT INTO Employees (Emp_id, Emp_Code, Name_a, Name_e) VALUES"
                          " (12, 'E12', 'موظف', 'Employee')"));
    c.exec(QStringLiteral("INSERT INTO Trans_a (Store_id, Trans_type, Trans_ID, Trans_date,"
                          " Deleted, Posted, Postponed, User_id) VALUES"
                          " (1, 1, 1, 20240110, 0, 0, 0, 2)"));
    c.exec(QStringLiteral(
        "INSERT INTO Trans_b (Store_id, Trans_type, Trans_id, Row_id, Item_id, Batch_id,"
        " Trans_date, Exp_date, Unit_id, Unit_qty, Qty, Qty_in, Qty_out, Cost, Price, Deleted)"
        " VALUES (1, 1, 1, 1, '1001', 0, 20240110, 0, 1, 1, 100, 100, 0, 12, 0, 0)"));
    // The three net costs, 100 + 60 + 40, come to 200 for customer 5.
    c.exec(QStringLiteral("INSERT INTO Trans_a (Store_id, Trans_type, Trans_ID, Trans_date,"
                          " Deleted, Posted, Postponed, User_id, Cust_id, Items_cost, Net_cost,"
                          " Amount) VALUES (1, 7, 1, 20240112, 0, 0, 0, 2, 5, 100, 100, 0),"
                          " (1, 7, 2, 20240113, 0, 0, 0, 2, 5, 60, 60, 0),"
                          " (1, 7, 3, 20240114, 0, 0, 0, 2, 5, 40, 40, 0)"));
    // Only invoice 1 gets a line: 5 pieces at 20 make the 100 of its header.
    c.exec(QStringLiteral(
        "INSERT INTO Trans_b (Store_id, Trans_type, Trans_id, Row_id, Item_id, Batch_id,"
        " Trans_date, Exp_date, Unit_id, Unit_qty, Qty, Qty_in, Qty_out, Cost, Price, Disc_a,"
        " Deleted) VALUES (1, 7, 1, 1, '1001', 0, 20240112, 0, 1, 1, 5, 0, 5, 12, 20, 0, 0)"));
    c.exec(QStringLiteral("INSERT INTO Items_stock (Store_id, Item_id, Batch_id, Exp_date,"
                          " Qty_in, Qty_out, Qty_book) VALUES (1, '1001', 0, 0, 100, 0, 0)"));
    // Agrees with the receipt of 20240110 above: year 2024, month 1, and 0 + 100 - 0 = 100 at the
    // end.
    c.exec(QStringLiteral("INSERT INTO Items_ledger (Store_id, Item_id, Year_id, Month_id,"
                          " Qty_start, Qty_in, Qty_out, Qty_end) VALUES"
                          " (1, '1001', 2024, 1, 0, 100, 0, 100)"));
}

bool writeUser(int userId, const QString &name, const QString &password,
               const QMap<QString, QString> &rights)
{
    shared::TzSecUserInfo info;
    info.User_ID = userId;
    info.User_name = name;
    info.Parent_ID = 1;
    std::vector<shared::TzSecUsersFormPreviliges> rows;
    for (const access::TScreen_List &s : access::ScreenList()) {
        shared::TzSecUsersFormPreviliges r{s.Key, s.ScreenNameA, s.ScreenNameE};
        // A key missing from the map gives an empty string, so its row is still written with all
        // four rights false. "OA" sets CanOperate and CanAdd only; lower-case letters grant
        // nothing.
        const QString letters = rights.value(s.Key);
        r.CanOperate = letters.contains(u'O');
        r.CanAdd = letters.contains(u'A');
        r.CanEdit = letters.contains(u'E');
        r.CanDel = letters.contains(u'D');
        rows.push_back(r);
    }
    // The password is set only when the rights were written; if setting it fails, the result is
    // false but the rights are not taken back here.
    return management::WriteUserRights(info, &rows)
           && management::SetUserPassword(info.User_ID, password);
}

bool logInAs(mainwindow::TClientMainForm &form, const QString &user, const QString &password)
{
    // Returns before the connection or the window's size is touched.
    if (access::CurrentUser().User_name == user)
        return true;
    startup::DM().CloseConnection();
    // Must exist before RunStartup, which does not return until the login is over, and must
    // outlive that call.
    LoginAs answer(user, password);
    if (form.RunStartup() != mainwindow::StartupResult::Running)
        return false;
    // Maximised on the test platform's smaller screen: put back to the desktop's size.
    form.showNormal();
    form.setGeometry(Desktop);
    // False too when the window is not exposed within Qt's default wait, even though the login
    // succeeded.
    return QTest::qWaitForWindowExposed(&form);
}

} // namespace norvane::test
