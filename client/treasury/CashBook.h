#pragma once
// The cash book: the money vouchers of one day (Vouchers types 0, 1, 3 and 4, deleted ones
// too), for one user or all users, newest first, beside the cash, cheques and cards held
// before the day, the day's ins and outs and what remains. It only reads.
//
// CashBookModel reads the list and, in one grouped statement over the same vouchers (live
// ones, by pay mode: cash 0 or none, cheque 1, card 2), the figures; TCashBook shows them
// with the day line, the day moves and the user menu of CashDayPanel.
//
//   CashBookModel book;
//   book.load(20240115, 2);   // user 2's day
#include "client/treasury/employeecash/DayBookWindow.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"

#include <QWidget>

namespace n47 {
class TsDBSpeedButtonMod;
} // namespace n47

namespace norvane::treasury {

class CashBookModel : public QObject
{
    Q_OBJECT
public:
    inline static const QString ScreenKey = QStringLiteral("Cash_Book");

    explicit CashBookModel(QObject *parent = nullptr);

    data::DataSet &db() { return m_db; }
    data::DataSource &source() { return m_ds; }
    const CustodyBalances &balances() const { return m_balances; }

    // The day's vouchers of the user (0: all users) and the figures; a failure shows its text
    // and answers false.
    bool load(int date, qint32 userId);

    // The statements of a load.
    static QString listSql(int date, qint32 userId);
    static QString balancesSql(int date, qint32 userId);
    // The figures of a day as the grouped statement answers them.
    static CustodyBalances readBalances(int date, qint32 userId);

private:
    data::DataSet m_db;
    data::DataSource m_ds;
    CustodyBalances m_balances;
};

class TCashBook : public DayBookWindow
{
    Q_OBJECT
public:
    inline static const QString FormName = QStringLiteral("CashBook");

    explicit TCashBook(QWidget *parent = nullptr);
    ~TCashBook() override;

    CashBookModel &book() { return m_book; }
    void load() override;

    n47::TsDBSpeedButtonMod *btnUser = nullptr;

private:
    CashBookModel m_book;
};

// Opens the cash book, or brings it to the front; without the Open right of "Cash_Book" the
// refusal box and the silent abort.
void OpenCashBook();

// Registers the command "CashBook" and the screen key "Cash_Book".
void registerCashBook();

} // namespace norvane::treasury
