#pragma once
// The group editor: the group's name and its six administration flags. Saving a group gives
// every user of the group the group's flags. OK and Cancel act on the group row or the flag box,
// whichever was entered last; OK is enabled while that one is being edited.
#include "GroupsUsersSecFlags.h"

#include <QDialog>

#include <memory>

namespace n47 {
class Tk47Edit;
class Tk47Form;
class Tk47SpeedButton;
} // namespace n47
namespace norvane::data {
class DataSet;
class DataSource;
} // namespace norvane::data

namespace norvane::management {

// Ids of the editor's message table.
namespace GroupMsg {
enum : int { NameExists = 1, InvalidName = 2 };
}

class TGroupDetails : public QDialog
{
    Q_OBJECT
public:
    explicit TGroupDetails(QWidget *parent = nullptr);
    ~TGroupDetails() override;

    // Reads group userId, or appends a new group for 0 (Features 4095, Parent_id 0). False when
    // the row cannot be read or the screen right is missing (after the error box).
    bool Open(int userId);
    // OK: checks the name and the logged-in user's CanEditPerm, saves the row and the users'
    // flags, and closes with OK. False (the dialog stays open) on a refusal.
    bool Ok();
    // Cancel: cancels what the buttons point at and closes with Cancel.
    void Cancel();
    ButtonTarget Target() const { return m_target; }

    data::DataSet *db() const { return m_db.get(); }
    n47::Tk47Edit *edtName;
    UserFlagsBox *Flags;
    n47::Tk47SpeedButton *btnOk;
    n47::Tk47SpeedButton *btnCancel;
    n47::Tk47Form *Fx;

private:
    // The row by one statement, when the provider could not apply it.
    bool writeDirectly(bool isNew, int id, int parent, const QString &name, int features);
    void pointAt(const QWidget *focus);
    void updateButtons();

    std::unique_ptr<data::DataSet> m_db;
    data::DataSource *m_source;
    ButtonTarget m_target = ButtonTarget::Row;
    bool m_loading = false;
};

// The group editor for group userId (0: a new group) when the logged-in user may open
// "Group_Details"; true when it closed with OK.
bool EditGroupDetails(int userId);

} // namespace norvane::management
