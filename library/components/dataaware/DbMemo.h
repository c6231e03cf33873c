#pragma once
// A multi-line box bound to a text field: shows it, enters edit mode when the user types and
// writes the text back before a post. A record that may not change keeps nothing typed: the
// box shows the stored text again.
#include "library/components/dataaware/FieldLink.h"

#include <QPlainTextEdit>

namespace n47 {

class Tk47dbMemo : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit Tk47dbMemo(QWidget *parent = nullptr);
    void SetDataSource(norvane::data::DataSource *source) { m_link.SetDataSource(source); }
    void SetDataField(const QString &name) { m_link.SetFieldName(name); }
    // The most characters a user may type (0: no limit); a longer paste is cut.
    void SetMaxLength(int length) { m_maxLength = length; }

private:
    void userTyped();
    void showField();
    void writeField();
    bool cutToMaxLength();
    FieldDataLink m_link;
    bool m_showing = false;
    bool m_modified = false;
    int m_maxLength = 0;
};

} // namespace n47
