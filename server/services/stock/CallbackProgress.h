#pragma once
// Progress of a long stock call through the client's callback: "Reset:<n>" starts a bar of n
// steps, "Update:<n>" advances it by n. A null callback sends nothing; a callback that fails is
// logged and the work goes on.
#include "platform/rpc/Value.h"

#include <QString>

namespace norvane::services::stock {

class CallbackProgress
{
public:
    explicit CallbackProgress(rpc::Callback callback) : m_callback(std::move(callback)) {}

    void reset(qint64 steps);
    void update(qint64 steps = 1);

    // A pass of `total` steps reported in `chunks` parts: step(i) after the i-th of them sends
    // what brings the bar to total * i / chunks; the updates add up to the total.
    class Pass
    {
    public:
        Pass(CallbackProgress &progress, qint64 total, int chunks);
        void step();

    private:
        CallbackProgress &m_progress;
        qint64 m_total;
        int m_chunks;
        int m_done = 0;
        qint64 m_sent = 0;
    };

private:
    void send(const QString &text);

    rpc::Callback m_callback;
};

} // namespace norvane::services::stock
