#pragma once
// The user editor: name, password, contact, expiry, the six administration flags and the grid
// of rights per registered screen. The row goes to the server's checked provider, the password
// to TUserSecurity.SetUserPassword (which stores only its hash) and the rights to
// TUserSecurity.UpdateAccountInfo. Save, OK and Cancel act on the user row, the flag box or the
// grid, whichever was entered last: Save is enabled while that one is being edited, OK while it
// browses a row.
#include "GroupsUsersSecFlags.h"

#include "common/shared/SharedTypes.h"

#include <QDialog>

#include <memory>
#include <vector>

namespace n47 {
class Tk47CheckBox;
class Tk47Edit;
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

// Ids of the editor's message table.
namespace UserMsg {
enum : int { PasswordDiffers = 1, PasswordEmpty = 2, InvalidName = 3, NameExists = 4 };
}

class TUserDetails : public QDialog
{
    Q_OBJECT
public:
    explicit TUserDetails(QWidget *parent = nullptr);
    ~TUserDetails() override;

    // Reads user userId of group parentId with its rights, or appends a new user (userId 0)
    // that starts with the group's screen rights and the flags of `features`. False when the
    // row cannot be read or the screen right is missing (after the error box).
    bool Open(int userId, int parentId, int features);
    // Save and OK: checks, writes the row, the password when one was typed (always for a new
    // user) and the rights, then closes with OK. False (the editor stays open) on a refusal.
    bool Save();
    // Cancel: cancels what the buttons point at and closes with Cancel.
    void Cancel();
    ButtonTarget Target() const { return m_target; }

    // The grid from the working rights: every registered screen the rights do not list with
    // all four rights, then the listed screens that are still registered.
    void BuildGrid();
    // The rights of the grid, in its order.
    std::vector<shared::TzSecUsersFormPreviliges> GridRights() const;
    // Toggles one right ("CanOperate", "CanAdd", "CanEdit", "CanDelete") of the current row.
    void ToggleRight(const QString &field);
    // Sets one right in every row.
    void SetAll(const QString &field, bool on);
    // Sorts by a column; the same column again reverses the order.
    void SortBy(const QString &field);
    // "Account Expire": switches Expires and the date button.
    void SwitchExpiry();
    // The calendar from today; the chosen day becomes Expire_date.
    void ChooseExpiry();

    data::DataSet *db() const { return m_db.get(); }
    data::DataSet *scr() const { return m_scr.get(); }

    shared::TzSecUserInfo WorkInfo;
    std::vector<shared::TzSecUsersFormPreviliges> WorkRights;

    n47::Tk47Edit *edtUserName;
    n47::Tk47Edit *edtPassword;
    n47::Tk47Edit *edtConfirm;
    n47::Tk47Edit *edtPhone;
    n47::Tk47Edit *edtEmail;
    n47::Tk47CheckBox *chkExpires;
    n47::Tk47Label *lblExpireDate;
    n47::Tk47SpeedButton *btnExpireDate;
    n47::Tk47Label *lblGroup;
    UserFlagsBox *Flags;
    n47::Tk47CheckBox *chkOperateAll;
    n47::Tk47CheckBox *chkAddAll;
    n47::Tk47CheckBox *chkEditAll;
    n47::Tk47CheckBox *chkDeleteAll;
    n47::TsDBGridMod *Grid;
    n47::Tk47SpeedButton *btnSave;
    n47::Tk47SpeedButton *btnCancel;
    n47::Tk47SpeedButton *btnOk;
    n47::Tk47Form *Fx;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showExpiry();
    bool mayEdit() const;
    QString fieldOfColumn(int dataColumn) const;
    void restoreRow(bool isNew, int id);
    void editRow();
    void pointAt(const QWidget *focus);
    void updateButtons();

    std::unique_ptr<data::DataSet> m_db;
    std::unique_ptr<data::DataSet> m_scr;
    data::DataSource *m_scrSource;
    data::DataSource *m_source;
    ButtonTarget m_target = ButtonTarget::Row;
    bool m_loading = false;
    QString m_sortField;
    bool m_sortDescending = false;
};

// The user editor for user userId of group parentId (0: a new user with the flags of
// `features`) when the logged-in user may open "User_Details"; true when it closed with OK.
bool EditUserDetails(int userId, int parentId, int features);

} // namespace norvane::management
