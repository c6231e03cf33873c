#pragma once
// The edit of a new database's name: only ASCII letters, digits, '_', '-' and the accented
// Latin letters (codes 193 to 237, '×' excepted) can be typed; every other typed character is
// discarded. The name still goes through the database-name check before it is used (a pasted
// text is not filtered here).
#include "library/components/widgets/Tk47Edits.h"

namespace norvane::server {

class DatabaseNameEdit : public n47::Tk47Edit
{
    Q_OBJECT
public:
    explicit DatabaseNameEdit(QWidget *parent = nullptr) : n47::Tk47Edit(parent) {}

    static bool IsNameChar(QChar c);
    bool AcceptsChar(QChar c) const override { return IsNameChar(c); }
};

} // namespace norvane::server
