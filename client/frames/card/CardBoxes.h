#pragma once
// The boxes of a master card as data (field, kind, length, key filter, the check box that
// enables it) and the two controls the kit lacks: the key filter of code and phone boxes and a
// multi-line box bound to a field.
#include "library/components/dataaware/FieldLink.h"

#include <QList>
#include <QPlainTextEdit>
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

// A multi-line box bound to a text field: shows it, enters edit mode when the user types and
// writes the text back before a post.
class CardMemo : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit CardMemo(QWidget *parent = nullptr);
    void setDataSource(data::DataSource *source) { m_link.SetDataSource(source); }
    void setDataField(const QString &name) { m_link.SetFieldName(name); }
    // The most characters a user may type (0: no limit); a longer paste is cut.
    void setMaxLength(int length) { m_maxLength = length; }

private:
    void showField();
    void writeField();
    bool cutToMaxLength();
    n47::FieldDataLink m_link;
    bool m_showing = false;
    bool m_modified = false;
    int m_maxLength = 0;
};

} // namespace norvane::frames::card
