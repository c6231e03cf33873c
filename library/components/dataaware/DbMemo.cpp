#include "library/components/dataaware/DbMemo.h"

#include "library/components/core/Exceptions.h"
#include "platform/data/DataSet.h"

#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace n47 {

Tk47dbMemo::Tk47dbMemo(QWidget *parent) : QPlainTextEdit(parent), m_link(this)
{
    setTabChangesFocus(true);
    connect(&m_link, &FieldDataLink::dataChange, this, &Tk47dbMemo::showField);
    connect(&m_link, &DataLink::updateData, this, &Tk47dbMemo::writeField);
    connect(this, &QPlainTextEdit::textChanged, this, &Tk47dbMemo::userTyped);
}

void Tk47dbMemo::userTyped()
{
    if (m_showing || cutToMaxLength())
        return;
    // Marked first: entering edit mode shows the record again, which must keep the typed text
    // and the cursor where they are.
    m_modified = true;
    if (!m_link.WriteByUser(this)) {
        m_modified = false;
        showField();
    }
}

// Cutting changes the text again, which runs the text change a second time.
bool Tk47dbMemo::cutToMaxLength()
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

void Tk47dbMemo::showField()
{
    if (m_modified && m_link.Editing())
        return; // keep what the user is typing
    m_modified = false;
    const norvane::data::Field *f = m_link.Active() ? m_link.Field() : nullptr;
    const QString text = f ? f->asString() : QString();
    m_showing = true;
    // The same text again (a layout change, another field's change) keeps the cursor.
    if (toPlainText() != text)
        setPlainText(text);
    document()->setModified(false); // nothing typed over the shown text yet
    setReadOnly(!f || f->isReadOnly());
    m_showing = false;
}

void Tk47dbMemo::writeField()
{
    if (!m_modified)
        return;
    m_modified = false;
    if (!m_link.Editing())
        return;
    const QString text = toPlainText();
    const bool written =
        m_link.WriteByUser(this, [&text](norvane::data::Field &f) { f.setAsString(text); });
    if (!written) {
        // A refused text stops the post: the record is not saved without it.
        showField();
        Abort();
    }
}

} // namespace n47

#include "moc_DbMemo.cpp"
