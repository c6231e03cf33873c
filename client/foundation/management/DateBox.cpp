#include "DateBox.h"

#include "client/foundation/dialogs/Pickers.h"
#include "common/shared/DateFormats.h"
#include "library/components/core/BiDi.h"
#include "library/components/dates/IntDates.h"

#include <QKeyEvent>

namespace norvane::management {

QString DateBoxText(int date)
{
    return shared::DateIntToText(date);
}

DateBox::DateBox(QWidget *parent) : n47::Tk47EditButton(parent)
{
    setReadOnly(true);
    // The layout gives the width, not the kit's fixed size steps.
    setFixedSizeStep(0);
    connect(this, &n47::Tk47EditButton::buttonClicked, this, &DateBox::Pick);
}

void DateBox::SetDate(int date)
{
    m_date = date;
    setText(TextOf(date));
    emit dateChanged(date);
}

void DateBox::Pick()
{
    // The calendar opens on the box's date, or on today.
    int date = m_date != 0 ? m_date : shared::TodayInt();
    if (dialogs::PickDate(date, false))
        SetDate(date);
}

void DateBox::keyPressEvent(QKeyEvent *e)
{
    if (clearsOnBackspace && e->key() == Qt::Key_Backspace && e->modifiers() == Qt::NoModifier) {
        SetDate(0);
        return;
    }
    n47::Tk47EditButton::keyPressEvent(e);
}

} // namespace norvane::management

#include "moc_DateBox.cpp"
