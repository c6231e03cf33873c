#pragma once
// The window of a day book (the cash book, the custody cash book): the caption band and the
// toolbar, the day's list, the current voucher's user and remarks under it, and the day panel
// (the day line, the chosen user and the sixteen figures). It opens on the server's day, sits
// in the main window at (34, 31) and reads the day again whenever it is activated (coming back
// from a voucher screen shows what changed). A book adds its buttons, then calls finish() with
// its list and columns; load() reads the day of the panel's date and user.
//
//   Book::Book() : DayBookWindow(FormName, ScreenKey) {
//       DayButton(toolBar(), "btnRefresh", ..., [this] { load(); });
//       finish(&m_book.source(), {{"Voucher_id", "Voucher_id", "Voucher_id", 50}});
//   }
#include "client/treasury/employeecash/CashDayPanel.h"

#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace n47 {
class Tk47Form;
class TsDBGridMod;
} // namespace n47
namespace norvane::data {
class DataSet;
class DataSource;
} // namespace norvane::data

namespace norvane::treasury {

class DayBookWindow : public QWidget
{
    Q_OBJECT
public:
    CashDayPanel *panel() const { return m_panel; }
    // Reads the day of the panel's date and user again (nothing before the day is known).
    virtual void load() = 0;

    n47::Tk47Form *Fx = nullptr;
    n47::TsDBGridMod *G = nullptr;
    QLabel *UserName = nullptr;
    QLabel *Remarks = nullptr;

protected:
    DayBookWindow(const QString &formName, const QString &screenKey, QWidget *parent);
    // A book's destructor lets the list go before its data set goes.
    void releaseList();

    QWidget *toolBar() const { return m_bar; }
    // The list over `source` with its columns, the labels and the panel under it, the texts
    // of the screen; then the form opens on the server's day and joins the main window.
    void finish(data::DataSource *source, std::initializer_list<DayColumn> columns);
    // After every load and every move of the list: the current voucher's user and remarks.
    virtual void showRow();

    bool event(QEvent *event) override;

private:
    QString m_screenKey;
    data::DataSource *m_source = nullptr;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_bar = nullptr;
    CashDayPanel *m_panel = nullptr;
};

// The server's date (yyyymmdd).
int ServerDay();

} // namespace norvane::treasury
