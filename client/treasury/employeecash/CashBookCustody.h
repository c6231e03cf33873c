#pragma once
// The custody cash book: one day's custody vouchers (cVouchers types 0, 1, 3, 4, 9 and 10,
// deleted ones too), for one user or all users, newest first, beside the custody cash, cheques
// and cards held before the day, the day's ins and outs and what remains (the server's custody
// amount calls). It is the hub of the custody money screens: it opens each of them on a new
// voucher, opens the current voucher in its screen, deletes it (the server takes its amounts
// back out of the ledgers), prints it or the day, and opens the voucher preview.
//
//   CustodyCashBookModel book;
//   book.load(20240115, 2);        // user 2's day
//   book.deleteCurrent();          // asks, then the server's deletion
#include "client/treasury/employeecash/EmployeeCashBalances.h"
#include "client/treasury/employeecash/DayBookWindow.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"

namespace n47 {
class TsDBSpeedButtonMod;
}

namespace norvane::treasury {

namespace CashBookCustodyMsg {
enum : int { ConfirmDelete = 2, AllUsers = 3, Transfer = 8 };
}

class CustodyCashBookModel : public QObject
{
    Q_OBJECT
public:
    inline static const QString ScreenKey = QStringLiteral("CL_Cash_Book");

    explicit CustodyCashBookModel(QObject *parent = nullptr);

    data::DataSet &db() { return m_db; }
    data::DataSource &source() { return m_ds; }
    const CustodyBalances &balances() const { return m_balances; }

    // The day's vouchers of the user (0: all users), then the figures. A refused statement
    // leaves the list empty (its text shown) and the figures are still read; another failure
    // shows its text and answers false.
    bool load(int date, qint32 userId);
    // The figures of the day again, the list as it stands.
    void loadBalances();

    static QString listSql(int date, qint32 userId);

    bool hasVoucher() const;
    bool isDeleted() const;

    // The current voucher in its screen (Edit right; not a transfer): collect, outlay,
    // deposit or draw; other types open nothing.
    void editCurrent();
    // The current voucher soft-deleted (Delete right; not a transfer; asked first): types 0 to
    // 4 through the server's deletion, cheque and card draws marked here. A refusal shows the
    // server's text and changes nothing. The figures are read again; true when deleted.
    bool deleteCurrent();
    // The current voucher's print by its type.
    void printCurrent();

private:
    data::DataSet m_db;
    data::DataSource m_ds;
    CustodyBalances m_balances;
    int m_date = 0;
    qint32 m_userId = 0;
};

class TCashBookCustody : public DayBookWindow
{
    Q_OBJECT
public:
    inline static const QString FormName = QStringLiteral("CashBookCustody");

    explicit TCashBookCustody(QWidget *parent = nullptr);
    ~TCashBookCustody() override;

    CustodyCashBookModel &book() { return m_book; }
    void load() override;
    // The button of that object name.
    n47::TsDBSpeedButtonMod *button(const QString &name) const;

    n47::TsDBSpeedButtonMod *btnPrintV = nullptr;
    n47::TsDBSpeedButtonMod *btnPrint = nullptr;
    n47::TsDBSpeedButtonMod *btnUser = nullptr;
    n47::TsDBSpeedButtonMod *btnDel = nullptr;
    n47::TsDBSpeedButtonMod *btnEdit = nullptr;

protected:
    // The labels, then the button states.
    void showRow() override;

private:
    CustodyCashBookModel m_book;
};

// With the Open right of "CL_Cash_Book", the custody cash book (an open one to the front);
// without it nothing happens.
QWidget *OpenCustodyCashBook();

// Installs the opener of the command "CashBookCustody".
void installCustodyCashBook();

} // namespace norvane::treasury
