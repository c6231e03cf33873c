#pragma once
// The GUI application of both programs: applies the theme, shows prompts as dialogs and keeps the
// silent abort (an exception whose text is "Operation aborted") from escaping the event loop.
#include <QApplication>

#include <functional>

namespace norvane::ui {

class Application : public QApplication
{
    Q_OBJECT
public:
    Application(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

// Makes prompts show as dialogs (MessageDialog, or the request's own dialog).
void installDialogPresenter();

// Runs fn and swallows a silent abort; true when fn ran to its end. For code outside the event
// loop (tests, start-up) that calls routines which may abort silently.
bool runAbortable(const std::function<void()> &fn);

} // namespace norvane::ui
