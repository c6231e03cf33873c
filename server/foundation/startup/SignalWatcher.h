#pragma once
// Turns SIGTERM and SIGINT into a quit of the event loop. The handler only writes one byte to a
// pipe; the loop reads it through a socket notifier and quits, so no Qt call runs inside the
// signal handler.
#include <QObject>

class QSocketNotifier;

namespace norvane::server {

class SignalWatcher : public QObject
{
    Q_OBJECT
public:
    explicit SignalWatcher(QObject *parent = nullptr);
    ~SignalWatcher() override;

    // The signal that arrived last (0: none yet).
    int lastSignal() const { return m_lastSignal; }

signals:
    void terminateRequested(int signal);

private:
    void readSignal();

    QSocketNotifier *m_notifier = nullptr;
    int m_lastSignal = 0;
};

} // namespace norvane::server
