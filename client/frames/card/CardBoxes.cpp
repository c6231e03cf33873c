/*
 * Restricts what can be typed into a line edit. installKeyFilter() hangs a KeyFilterObject on the
 * edit, which looks at each key press before the edit does and asks acceptsKey() about its
 * character.
 */
#include "client/frames/card/CardBoxes.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace norvane::frames::card {

bool acceptsKey(KeyFilter filter, QChar c)
{
    const char16_t u = c.unicode();
    const bool digit = u >= u'0' && u <= u'9';
    switch (filter) {
    case KeyFilter::None:
        return true;
    case KeyFilter::Phone:
        return digit || u == u'-' || u == u'\b';
    case KeyFilter::Digits:
        return digit || u == u'\b';
    case KeyFilter::Code:
        return digit || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z')
               || QStringView(u"\b()-/:_").contains(c) || (u >= 0x00C1 && u <= 0x00ED);
    }
    return true;
}

namespace {

class KeyFilterObject : public QObject
{
public:
    // The edit is the parent and so deletes the filter; nobody else has to keep the pointer.
    KeyFilterObject(QLineEdit *edit, KeyFilter filter) : QObject(edit), m_filter(filter)
    {
        edit->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() != QEvent::KeyPress)
            return false;
        const QString text = static_cast<QKeyEvent *>(e)->text();
        // Keys without a character (moves, Delete, shortcuts) pass; a refused character goes.
        if (text.size() != 1 || !text.at(0).isPrint())
            return false;
        // True ends the event here, so the edit never sees the refused key.
        return !acceptsKey(m_filter, text.at(0));
    }

private:
    KeyFilter m_filter;
};

} // namespace

void installKeyFilter(QLineEdit *edit, KeyFilter filter)
{
    if (filter != KeyFilter::None)
        new KeyFilterObject(edit, filter);
}

} // namespace norvane::frames::card
