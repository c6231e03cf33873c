#pragma once
// The box of the six administration flags of the group and user editors. Ticking a flag needs
// the logged-in user's CanEditPerm; without it the box refuses and the flag stays.
#include "common/shared/SharedTypes.h"

#include "library/components/widgets/Tk47Choices.h"

#include <array>

namespace norvane::management {

class UserFlagsBox : public n47::Tk47GroupBox
{
    Q_OBJECT
public:
    UserFlagsBox(QWidget *parent, const QString &arabic, const QString &english);

    // The boxes from the flags of the bit set, and the bit set with the flags of the boxes
    // (bits above the six flags are kept from `bits`).
    void SetBits(int bits);
    int Bits(int bits) const;
    shared::TzSecUsersPreviliges Flags() const;

    // CanAddGroup, CanDelGroup, CanAddUser, CanDelUser, CanEditPerm, CanViewUserLog.
    std::array<n47::Tk47CheckBox *, 6> Boxes;
};

} // namespace norvane::management
