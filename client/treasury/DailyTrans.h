#pragma once
// The day's money vouchers (every type of Vouchers, deleted ones too) with the day's totals of
// the live ones, moved from day to day; cash-box deposits and draws are added and edited in
// their small editors, any voucher deleted at the server under its own type's Delete right,
// and the day printed.
//
//   DailyTransModel day;
//   day.setDate(20240115);   // reads the day
//   day.deleteCurrent();     // the right, the question, the server's deletion, the day again
#include "platform/core/Currency.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"

#include <QWidget>

class QLabel;
class QMenu;

namespace n47 {
class Tk47Form;
class TsDBGridMod;
class TsDBSpeedButtonMod;
} // namespace n47

namespace norvane::treasury {

namespace DailyTransMsg {
enum : int { RecordCount = 1, ConfirmDelete = 2, Posted = 15 };
}

class DailyTransModel : public QObject
{
    Q_OBJECT
public:
    inline static const QString ScreenKey = QStringLiteral("Daily_Trans");

    explicit DailyTransModel(QObject *parent = nullptr);

    data::DataSet &db() { return m_db; }
    data::DataSource &source() { return m_ds; }
    int date() const { return m_date; }

    // Reads the day; false (after the error box) when it could not be read.
    bool setDate(int date);
    bool load();
    // Reads the day again and stands on the same voucher.
    void reload();
    // One day back or forward (a Hijri day with UseHijri on).
    void priorDay();
    void nextDay();

    // The live vouchers' totals and the number of rows, as last read.
    Currency debits() const { return m_debits; }
    Currency credits() const { return m_credits; }
    int count() const;

    bool hasVoucher() const;
    bool isDeleted() const;
    // The key whose Delete right deleting a voucher of that type needs.
    static QString deleteKey(int transType);
    // The deletion: nothing without the right or on a deleted voucher; a posted one refused;
    // the question; the server's deletion (its text when it refuses); the day read again.
    // True when the voucher was deleted.
    bool deleteCurrent();
    // A deposit or a draw opens in its editor; other types open nothing.
    void editCurrent();

signals:
    void loaded();
    // Another voucher became the current one.
    void moved();

private:
    data::DataSet m_db;
    data::DataSource m_ds;
    int m_date = 0;
    Currency m_debits, m_credits;
};

class TDailyTrans : public QWidget
{
    Q_OBJECT
public:
    inline static const QString FormName = QStringLiteral("DailyTrans");

    explicit TDailyTrans(QWidget *parent = nullptr);
    ~TDailyTrans() override;

    DailyTransModel &day() { return m_day; }

    n47::Tk47Form *Fx = nullptr;
    n47::TsDBGridMod *G = nullptr;
    QLabel *DateLine = nullptr, *DebitTotal = nullptr, *CreditTotal = nullptr,
           *CountLine = nullptr;
    QMenu *AddMenu = nullptr;
    n47::TsDBSpeedButtonMod *btnAdd = nullptr, *btnDel = nullptr;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showDay();
    void showCurrent();

    DailyTransModel m_day;
};

// Registers the command "DailyTrans" and the screen key "Daily_Trans".
void registerDailyTrans();

} // namespace norvane::treasury
