#pragma once
// Exceptions that the library's routines raise, and the silent abort that ends the current
// operation without showing anything.
#include <QString>

#include <exception>

namespace n47 {

// Base of the library's exceptions: a message text in UTF-16.
class Exception : public std::exception
{
public:
    explicit Exception(QString message);
    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// The silent abort: whoever catches it shows nothing. Its text is "Operation aborted".
class EAbort : public Exception
{
public:
    EAbort();
};

// A file could not be opened, read or written.
class EInOutError : public Exception
{
public:
    using Exception::Exception;
};

// Ends the current operation silently (throws EAbort).
[[noreturn]] void Abort();

// The text of the silent abort.
QString AbortMessage();

} // namespace n47
