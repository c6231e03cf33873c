/*
 * Builds small header controls for document screens and places them in a grid. Each control is
 * created with the given parent, which owns it under Qt's rules, so callers do not delete it. The
 * object names given to the boxes let them be found by name later.
 */
#include "client/frames/document/HeaderBoxes.h"

#include "library/components/dataaware/DbControls.h"
#include "library/components/widgets/Tk47Labels.h"

#include <QGridLayout>
#include <QLineEdit>

namespace norvane::frames::document {

n47::Tk47Label *caption(QWidget *parent, const char *english, const char *arabic)
{
    auto *l = new n47::Tk47Label(parent);
    // Both texts are read as UTF-8, so the Arabic literals must be stored in that encoding.
    l->setCaptionE(QString::fromUtf8(english));
    l->setCaptionA(QString::fromUtf8(arabic));
    return l;
}

n47::Tk47dbEdit *fieldBox(QWidget *parent, const char *name, data::DataSource *source,
                          const char *field, int maxLength, bool readOnly)
{
    auto *e = new n47::Tk47dbEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->SetDataSource(source);
    e->SetDataField(QLatin1String(field));
    // A limit is set only for a positive length; 0 or less leaves the box as it was built.
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    if (readOnly) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    return e;
}

// The column is the caller's own counter and moves on by one: called with 2, it puts caption and
// box in column 2 and leaves 3 for the next call.
void addCaptioned(QGridLayout *grid, int &column, QWidget *parent, const char *english,
                  const char *arabic, QWidget *box)
{
    grid->addWidget(caption(parent, english, arabic), 0, column);
    grid->addWidget(box, 1, column++);
}

QLineEdit *readOnlyBox(QWidget *parent, const char *name)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setReadOnly(true);
    // Read-only alone would still let Tab and clicks stop in the box.
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

} // namespace norvane::frames::document
