/*
 * Turns progress counts into text messages for the client's callback, with Pass spreading a total
 * over a fixed number of chunks.
 */
#include "server/services/stock/CallbackProgress.h"

#include "server/foundation/kit/ServiceKit.h"

#include <QJsonValue>

#include <algorithm>

namespace norvane::services::stock {

void CallbackProgress::reset(qint64 steps)
{
    send(QStringLiteral("Reset:") + QString::number(steps));
}

void CallbackProgress::update(qint64 steps)
{
    send(QStringLiteral("Update:") + QString::number(steps));
}

void CallbackProgress::send(const QString &text)
{
    if (m_callback.isNull())
        return;
    try {
        m_callback(QJsonValue(text));
    } catch (const std::exception &e) {
        logFailedStatement(QString::fromUtf8(e.what()), QStringLiteral("progress ") + text);
    }
}

// At least one chunk, since step() divides by the count.
CallbackProgress::Pass::Pass(CallbackProgress &progress, qint64 total, int chunks)
    : m_progress(progress), m_total(total), m_chunks(std::max(chunks, 1))
{
    m_progress.reset(total);
}

void CallbackProgress::Pass::step()
{
    if (m_done >= m_chunks)
        return;
    ++m_done;
    // Working from the running target loses nothing to rounding: a total of 10 in 3 chunks sends
    // 3, 3 and 4.
    const qint64 target = m_total * m_done / m_chunks;
    if (target > m_sent) {
        m_progress.update(target - m_sent);
        m_sent = target;
    }
}

} // namespace norvane::services::stock
