/*
 * Turns progress calls made on a working thread into steps queued to the application's thread,
 * where the progress form is created, advanced and closed. The steps share one guarded form
 * pointer and run in the order they were posted. Registration hands out a new object for each
 * progress the factory is asked for.
 */
#include "server/services/exchange/ui/ImportProgressWindow.h"

#include "library/components/appforms/ProgressForms.h"
#include "server/services/exchange/ImportProgress.h"

#include <QCoreApplication>
#include <QPointer>

#include <memory>

namespace norvane::exchange {

namespace {

class WindowProgress : public ImportProgress
{
public:
    void CreateProgress(int min, int max, const QString &captionA,
                        const QString &captionE) override
    {
        post([min, max, captionA, captionE](Form &form) {
            // A second start closes the form still open, so that it is not left behind without a
            // pointer to it.
            if (form)
                form->CloseProgressBar();
            form = n47::TProgressBarForm::CreateProgress(min, max, captionA, captionE);
        });
    }
    void IncreaseProgressBar(int increment) override
    {
        post([increment](Form &form) {
            if (form)
                form->IncreaseProgressBar(increment);
        });
    }
    void CloseProgressBar() override
    {
        post([](Form &form) {
            if (form)
                form->CloseProgressBar();
            form.clear();
        });
    }
    // Closes the form even when the work ends early; the queued step holds its own share of m_form
    // and can run after this object is gone.
    ~WindowProgress() override { CloseProgressBar(); }

private:
    using Form = QPointer<n47::TProgressBarForm>;

    // Runs the step on the user-interface thread, after the steps posted before it.
    template <class Step>
    void post(Step &&step)
    {
        // Without an application object there is no thread to show a form on, so the step is
        // dropped.
        QCoreApplication *app = QCoreApplication::instance();
        if (!app)
            return;
        QMetaObject::invokeMethod(
            app, [form = m_form, step = std::forward<Step>(step)] { step(*form); },
            Qt::QueuedConnection);
    }

    // Touched only on the user-interface thread.
    std::shared_ptr<Form> m_form = std::make_shared<Form>();
};

} // namespace

void registerImportProgressWindow()
{
    setImportProgressFactory([] { return std::make_unique<WindowProgress>(); });
}

} // namespace norvane::exchange
