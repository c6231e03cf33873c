#pragma once
// Drives modal dialogs from inside their event loops: each queued action runs, in order, on
// the next tick that finds a modal dialog of the type showing. An action that closes the
// dialog lets the next one wait for the dialog to show again; a failed check closes it.
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>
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
        // A failed check inside the action: close the dialog so the test can end.
        if (QTest::currentTestFailed() && dlg->isVisible()) {
            m_actions.clear();
            dlg->done(QDialog::Rejected);
        }
    }

    QTimer m_timer;
    std::deque<std::function<void(Dialog *)>> m_actions;
};

} // namespace norvane::test
