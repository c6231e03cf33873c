#pragma once
// The boxes of a master card as data (field, kind, length, key filter, the check box that
// enables it) and the key filter of code and phone boxes, which the kit lacks.
#include <QList>
#include <QString>

class QLineEdit;

namespace norvane::frames::card {

enum class BoxKind {
    Edit,
    Memo,
    Check,
    ReadOnlyCheck, // shown, never changed here
    HiddenCheck,   // kept and checked by the rules, not shown
    DropList,      // key/name drop list filled from the screen's SQL "<field>List"
    Shown,         // read-only text (calculated fields)
    Date,          // integer date with a "..." button opening the calendar
    Picked, // a key with a button (and Space) opening the screen's picker (MasterScreen::pick)
};

// Which characters a box accepts as they are typed; others are dropped.
enum class KeyFilter {
    None,
    Code,   // Backspace ( ) - / 0-9 : A-Z _ a-z and U+00C1..U+00ED
    Phone,  // Backspace - 0-9
    Digits, // Backspace 0-9
};
bool acceptsKey(KeyFilter filter, QChar c);
// Drops the keys the filter refuses before the edit sees them.
void installKeyFilter(QLineEdit *edit, KeyFilter filter);

struct CardBox {
    QString field{};
    BoxKind kind = BoxKind::Edit;
    int maxLength = 0; // 0: the field's
    KeyFilter filter = KeyFilter::None;
    QString enabledBy{}; // the check box's field that enables this box while ticked
    // Letters show and are typed in capitals.
    bool capitals = false;
    // A drop list's number edit beside it, by this object name (none when empty): it shows the
    // chosen entry's number, and a number typed there chooses the entry.
    QString numberBox{};
    // The page of the card's pages that holds the box, titled by the label "page.<page>"; empty:
    // above the pages.
    QString page{};
};

} // namespace norvane::frames::card
