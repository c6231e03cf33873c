#pragma once
// The small header controls the document screens build beside the frame's: a two-language
// caption, a box bound to a header field and a read-only box the screen fills.
class QGridLayout;
class QLineEdit;
class QWidget;

namespace n47 {
class Tk47Label;
class Tk47dbEdit;
} // namespace n47

namespace norvane::data {
class DataSource;
}

namespace norvane::frames::document {

n47::Tk47Label *caption(QWidget *parent, const char *english, const char *arabic);

// A read-only box takes no focus; maxLength 0 leaves the field's own length.
n47::Tk47dbEdit *fieldBox(QWidget *parent, const char *name, data::DataSource *source,
                          const char *field, int maxLength = 0, bool readOnly = false);

// A box that shows what the screen writes into it (a looked-up name), read-only and without focus.
QLineEdit *readOnlyBox(QWidget *parent, const char *name);

// Puts a caption over a box in the next column of a two-row grid (captions on row 0).
void addCaptioned(QGridLayout *grid, int &column, QWidget *parent, const char *english,
                  const char *arabic, QWidget *box);

} // namespace norvane::frames::document
