#pragma once
// A refusal of the server's posting services (stock, custody, ledgers): the service's own text
// (its ErrorMessage, or the error of a commit that judged the save's postings on their net
// effect), in the interface language's form of the known bilingual errors. Whoever catches it
// shows it, after the document transaction was rolled back.
#include <QString>

#include <stdexcept>

namespace norvane::dataaccess {

class PostingRefusal : public std::runtime_error
{
public:
    explicit PostingRefusal(const QString &serverText);
    const QString &text() const { return m_text; }
    // The error box with the text.
    void show() const;

private:
    QString m_text;
};

} // namespace norvane::dataaccess
