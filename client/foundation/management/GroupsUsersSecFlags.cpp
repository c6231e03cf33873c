/*
 * Shows six administration flags as check boxes and converts them to and from the low bits of a
 * Features number. SetBits loads the boxes and remembers the number, a permitted click starts an
 * edit, and Post or Cancel ends it by keeping the new state or reloading the remembered one. The
 * owning editor follows editingChanged to enable its buttons.
 */
#include "GroupsUsersSecFlags.h"

#include "AskForRange.h"
#include "GroupsUsersSecData.h"

#include "client/foundation/access/Registries.h"
#include "library/components/widgets/N47Boxes.h"
#include "platform/data/DataSet.h"

#include <QGridLayout>

namespace norvane::management {

namespace {

struct UserFlagCaption {
    const char *name;
    const char16_t *arabic;
    const char *english;
};

// The order is shared with Boxes and with the flag arrays in SetBits and Flags; moving an entry in
// one place alone would tie a caption to another right.
constexpr UserFlagCaption kUserFlagCaptions[] = {
    {"GGAdd", u"اضافة / تعديل  مجموعة", "Add/edit group"},
    {"GGDelete", u"حذف مجموعة", "Delete group"},
    {"GAddUser", u"اضافة / تعديل مستخدم", "Add/edit user"},
    {"GDeleteUser", u"حذف مستخدم", "Delete user"},
    {"GEditPerm", u"تعديل الصلاحيات", "Edit permissions"},
    {"GViewUserLog", u"رؤية سجل مستخدم", "View user log"},
};

} // namespace

UserFlagsBox::UserFlagsBox(QWidget *parent, const QString &arabic, const QString &english)
    : n47::Tk47GroupBox(parent)
{
    setObjectName(QStringLiteral("gbPermissions"));
    setCaptionA(arabic);
    setCaptionE(english);
    auto *grid = new QGridLayout(this);
    for (size_t i = 0; i < Boxes.size(); ++i) {
        auto *box = BiCheckBox(this, kUserFlagCaptions[i].name,
                               QString::fromUtf16(kUserFlagCaptions[i].arabic),
                               QLatin1String(kUserFlagCaptions[i].english));
        // The box has already changed when clicked arrives, so a refusal has to flip it back. The
        // blocker keeps that flip from sending signals of its own.
        connect(box, &n47::Tk47CheckBox::clicked, this, [this, box] {
            if (access::CurrentUser().secUser.CanEditPerm) {
                setEditing(true);
                return;
            }
            const QSignalBlocker block(box);
            box->SetChecked(!box->Checked());
            n47::ShowError(NoEditPermText());
        });
        Boxes[i] = box;
        // Two columns, filled row by row: box 3 goes to row 1, column 1.
        grid->addWidget(box, int(i / 2), int(i % 2));
    }
}

void UserFlagsBox::SetBits(int bits)
{
    shared::TzSecUserInfo info;
    shared::UserFlagsFromBits(bits, info);
    const shared::TzSecUsersPreviliges &u = info.secUser;
    const bool flags[] = {u.CanAddGroup, u.CanDelGroup, u.CanAddUser,
                          u.CanDelUser,  u.CanEditPerm, u.CanViewUserLog};
    for (size_t i = 0; i < Boxes.size(); ++i)
        Boxes[i]->SetChecked(flags[i]);
    m_bits = bits;
    setEditing(false);
}

void UserFlagsBox::Post()
{
    // The new number becomes the one that a later Cancel restores.
    m_bits = Bits(m_bits);
    setEditing(false);
}

void UserFlagsBox::Cancel()
{
    SetBits(m_bits);
}

void UserFlagsBox::setEditing(bool on)
{
    // Listeners hear only real changes, so loading flags into a box that is not in edit sends no
    // signal.
    if (m_editing == on)
        return;
    m_editing = on;
    emit editingChanged();
}

shared::TzSecUsersPreviliges UserFlagsBox::Flags() const
{
    shared::TzSecUsersPreviliges u;
    bool *flags[] = {&u.CanAddGroup, &u.CanDelGroup, &u.CanAddUser,
                     &u.CanDelUser,  &u.CanEditPerm, &u.CanViewUserLog};
    for (size_t i = 0; i < Boxes.size(); ++i)
        *flags[i] = Boxes[i]->Checked();
    return u;
}

int UserFlagsBox::Bits(int bits) const
{
    shared::TzSecUserInfo info;
    info.secUser = Flags();
    // The mask clears the six low bits and keeps the rest: from 0xFFF it leaves 0xFC0, to which
    // the ticked flags are added.
    return (bits & ~0x3F) | shared::UserFlagsToBits(info);
}

} // namespace norvane::management

#include "moc_GroupsUsersSecFlags.cpp"
