#pragma once
// Drives modal dialogs from inside their event loops: each queued action runs, in order, on
// the next tick that finds a modal dialog of the type showing. An action that closes the
// dialog lets the next one wait for the dialog to show again.
#include <QApplication>
#include <QPointer>
#include <QTimer>

#include <deque>
#include <functional>

namespace norvane::test {

template <typename Dialog>
class DialogDriver
{
public:
    DialogDriver()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_timer.start();
    }
    void then(std::function<void(Dialog *)> action) { m_actions.push_back(std::move(action)); }
    bool finished() const { return m_actions.empty(); }

private:
    void tick()
    {
        if (m_actions.empty())
            return;
        auto *dlg = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        if (!dlg || !dlg->isVisible())
            return;
        auto action = std::move(m_actions.front());
        m_actions.pop_front();
        action(dlg);
    }

    QTimer m_timer;
    std::deque<std::function<void(Dialog *)>> m_actions;
};

} // namespace norvane::test
