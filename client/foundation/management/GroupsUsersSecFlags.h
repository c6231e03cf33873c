#pragma once
// The box of the six administration flags of the group and user editors. Ticking a flag needs
// the logged-in user's CanEditPerm; without it the box refuses and the flag stays. A ticked flag
// puts the box in edit until the editor posts or cancels it.
#include "common/shared/SharedTypes.h"

#include "library/components/widgets/Tk47Choices.h"

#include <array>

namespace norvane::data {
class DataSet;
}

namespace norvane::management {

// What the editors' Save, OK and Cancel buttons act on: the row of secUsers, the flag box or the
// rights grid. Entering one of them points the buttons at it.
enum class ButtonTarget { Row, Flags, Grid };

class UserFlagsBox : public n47::Tk47GroupBox
{
    Q_OBJECT
public:
    UserFlagsBox(QWidget *parent, const QString &arabic, const QString &english);

    // The boxes from the flags of the bit set (leaving edit), and the bit set with the flags of
    // the boxes (bits above the six flags are kept from `bits`).
    void SetBits(int bits);
    int Bits(int bits) const;
    shared::TzSecUsersPreviliges Flags() const;

    // Whether a flag was ticked since the last SetBits, Post or Cancel.
    bool Editing() const { return m_editing; }
    // Keeps the ticked flags; Cancel puts back those of the last SetBits or Post.
    void Post();
    void Cancel();

    // CanAddGroup, CanDelGroup, CanAddUser, CanDelUser, CanEditPerm, CanViewUserLog.
    std::array<n47::Tk47CheckBox *, 6> Boxes;

signals:
    void editingChanged();

private:
    void setEditing(bool on);
    int m_bits = 0;
    bool m_editing = false;
};

} // namespace norvane::management
