#pragma once
// The log rows of one user (table secLog), limited to dates, printed, and cleared for a range.
#include <QDialog>

#include <memory>

namespace n47 {
class Tk47Form;
class Tk47Label;
class Tk47SpeedButton;
class TsDBGridMod;
} // namespace n47
namespace norvane::data {
class DataSet;
class DataSource;
} // namespace norvane::data

namespace norvane::management {

class DateBox;

class TUserLog : public QDialog
{
    Q_OBJECT
public:
    explicit TUserLog(QWidget *parent = nullptr);
    ~TUserLog() override;

    // Shows the user's rows (before the window shows).
    void Open(int userId);
    // Reads the rows of the user within the dates set (0: no bound).
    void Search();
    // Asks a date range and clears the user's rows in it (the Delete right of "User_Log").
    void ClearLog();
    // Previews the template "UserLog" ("eUserLog" in English) over the rows.
    void Print();
    // The statement of a search.
    QString SearchSql() const;

    int iUser_ID = 0;
    int iStartdate = 0;
    int iEndDate = 0;

    data::DataSet *db() const { return m_db.get(); }
    DateBox *xDateFrom;
    DateBox *xDateTo;
    n47::Tk47Label *UserName;
    n47::TsDBGridMod *Grid;
    n47::Tk47SpeedButton *btnSearch;
    n47::Tk47SpeedButton *btnOk;
    n47::Tk47SpeedButton *btnClear;
    n47::Tk47SpeedButton *btnPrint;
    n47::Tk47Form *Fx;

private:
    std::unique_ptr<data::DataSet> m_db;
    data::DataSource *m_source;
};

// Shows the log of the user when the logged-in user may open "User_Log".
void ShowUserLog(int userId);

} // namespace norvane::management
