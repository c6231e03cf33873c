#include "client/frames/card/CardBoxes.h"

#include "platform/data/DataSet.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTextCursor>

#include <algorithm>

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

// ---- the multi-line box

CardMemo::CardMemo(QWidget *parent) : QPlainTextEdit(parent), m_link(this)
{
    setTabChangesFocus(true);
    connect(&m_link, &n47::FieldDataLink::dataChange, this, &CardMemo::showField);
    connect(&m_link, &n47::DataLink::updateData, this, &CardMemo::writeField);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (m_showing || cutToMaxLength())
            return;
        m_modified = true;
        try {
            if (!m_link.Field() || !m_link.Edit()) {
                m_modified = false;
                showField();
            }
        } catch (const std::exception &) {
            m_modified = false;
            showField();
        }
    });
}

// Cutting changes the text again, which runs the text change a second time.
bool CardMemo::cutToMaxLength()
{
    if (m_maxLength <= 0 || toPlainText().size() <= m_maxLength)
        return false;
    const int at = std::min(textCursor().position(), m_maxLength);
    setPlainText(toPlainText().left(m_maxLength));
    QTextCursor cursor = textCursor();
    cursor.setPosition(at);
    setTextCursor(cursor);
    return true;
}

void CardMemo::showField()
{
    if (m_modified && m_link.Editing())
        return;
    m_modified = false;
    const data::Field *f = m_link.Active() ? m_link.Field() : nullptr;
    m_showing = true;
    setPlainText(f ? f->asString() : QString());
    setReadOnly(!f || f->isReadOnly());
    m_showing = false;
}

void CardMemo::writeField()
{
    if (!m_modified)
        return;
    if (data::Field *f = m_link.Field(); f && m_link.Editing())
        f->setAsString(toPlainText());
    m_modified = false;
}

} // namespace norvane::frames::card

#include "moc_CardBoxes.cpp"
