#pragma once
// What the cash book and the custody cash book share: the day they show and the user whose
// vouchers they show (0: all users), the moves between days, the user menu, the day line (the
// day in words, then in the other calendar) with the chosen user, and the balance panel of
// sixteen figures: cash, cheques, cards and their total, each before the day, the day's
// credits and debits, and after it. Each book reads its own figures and vouchers; the panel
// says when the day or the user changed.
//
//   auto *panel = new CashDayPanel(this);
//   panel->setDate(serverDate);
//   connect(panel, &CashDayPanel::dayChanged, this, &Book::load);
//   panel->showBalances(figures);
#include "client/treasury/employeecash/EmployeeCashBalances.h"

#include <QKeySequence>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <initializer_list>

class QLabel;
class QMenu;

class QBoxLayout;

namespace n47 {
class TsDBGridMod;
class TsDBSpeedButtonMod;
} // namespace n47
namespace norvane::data {
class DataSet;
class DataSource;
} // namespace norvane::data

namespace norvane::treasury {

// An amount with its decimals ("#,##0.####", or the totals format when the options set one),
// a minus when negative; empty for 0.
QString DayFigureText(Currency amount);
// The pay mode of a voucher as its books name it: "Cash", "Check", "Credit Card"; empty when
// the voucher has none.
QString PaymentText(const QVariant &payMode);

// Fills a users' menu again: "All users", a separator, then every user; each action carries
// its user id (0: all users).
void FillUserMenu(QMenu *menu);

// The condition of a day book's list (statement alias V): the types 0, 1, 3, 4, 9 and 10 in
// `typeColumn`, the day in `dateColumn`, and the user unless 0.
QString DayListCriteria(const QString &typeColumn, const QString &dateColumn, int date,
                        qint32 userId);
// A day book's list data set: the calculated "PaymentMethodName" from `payField`, the date
// field shown as a date, "Credits" and "Debits" as DayFigureText shows them.
void SetUpDayList(data::DataSet &db, const QString &dateField, const QString &payField);

// A toolbar button of the day books, added to the bar's layout: its name, captions and hot key;
// a click runs `click`, a refusal having shown its box.
n47::TsDBSpeedButtonMod *DayButton(QWidget *bar, const char *name, const QString &english,
                                   const QString &arabic, const QKeySequence &key,
                                   const std::function<void()> &click);

// A column of a day book's list: the key of its title (label "column.<key>" of the book's
// texts), the field shown in English and in Arabic, the width.
struct DayColumn {
    const char *key;
    const char *fieldE;
    const char *fieldA;
    int width;
};

// The day book's read-only list over `source`, its columns titled from the texts `screen`.
n47::TsDBGridMod *DayGrid(QWidget *parent, data::DataSource *source, const QString &screen,
                          std::initializer_list<DayColumn> columns);
// The caption band of the texts `screen` and an empty toolbar under it, added to `layout`;
// answers the toolbar, which lays its buttons out in a row.
QWidget *DayBookTop(QWidget *book, QBoxLayout *layout, const QString &screen);

class CashDayPanel : public QWidget
{
    Q_OBJECT
public:
    // The panel with no day yet and the logged-in user chosen.
    explicit CashDayPanel(QWidget *parent = nullptr);

    int date() const { return m_date; }
    // The day shown, without a signal.
    void setDate(int date);
    qint32 userId() const { return m_userId; }

    // One day back or forward through the calendar, then dayChanged.
    void priorDay();
    void nextDay();
    // The month calendar from startDate; a chosen day becomes the day. dayChanged either way.
    void pickDay(int startDate);
    // Fills the user menu again ("All users", then every user) and drops it under `under`.
    void popUserMenu(QWidget *under);
    // Fills the user menu again: its actions carry the user ids (0: all users).
    QMenu *buildUserMenu();
    // Chooses the user (0: all users) under that caption, then dayChanged.
    void selectUser(qint32 userId, const QString &caption);

    // The sixteen figures.
    void showBalances(const CustodyBalances &balances);
    // The figure of a row (0 cash, 1 cheques, 2 cards, 3 total) and a column (0 before the day,
    // 1 credits, 2 debits, 3 after it) as shown.
    QString figure(int row, int column) const;
    QString dayLine() const;
    QString userCaption() const;

signals:
    void dayChanged();

protected:
    void changeEvent(QEvent *event) override;

private:
    void showDay();

    int m_date = 0;
    qint32 m_userId = 0;
    QString m_userCaption; // empty: "All users" in the interface's language
    QLabel *m_dayLine = nullptr;
    QLabel *m_user = nullptr;
    QLabel *m_figures[4][4] = {};
    QMenu *m_menu = nullptr;
};

} // namespace norvane::treasury
