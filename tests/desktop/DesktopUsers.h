#pragma once
// Users and data for the tests that drive the real main window as a clerk does: a small shop
// in the database, a user written by the administrator as the users screen writes him (a row
// for every registered screen key, the rights held on the keys named, none elsewhere), and the
// main window logged in again as that user.
#include "platform/db/Connection.h"

#include <QMap>
#include <QString>

namespace norvane::mainwindow {
class TClientMainForm;
}

namespace norvane::test {

// Two stores, an item of two units with 100 in stock, customer 5 ("C5") with three unpaid sales
// invoices, customer 9 set as the cash customer, vendor 3 ("V3") and employee 12.
void seedShop(db::Connection &c);

// Writes the user through the server, as the administrator does: rights maps screen keys to the
// letters of the rights held ("O", "OAED"); every other registered key has none.
bool writeUser(int userId, const QString &name, const QString &password,
               const QMap<QString, QString> &rights);

// The main window logged in again as that user (nothing happens when he already is).
bool logInAs(mainwindow::TClientMainForm &form, const QString &user, const QString &password);

} // namespace norvane::test
