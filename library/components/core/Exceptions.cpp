/*
 * Stores each message beside a UTF-8 copy, so what() can return a pointer without converting.
 */
#include "Exceptions.h"

namespace n47 {

Exception::Exception(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8())
{}

EAbort::EAbort() : Exception(AbortMessage())
{}

void Abort()
{
    throw EAbort();
}

QString AbortMessage()
{
    return QStringLiteral("Operation aborted");
}

} // namespace n47
