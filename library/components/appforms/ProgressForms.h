#pragma once
// The two modeless progress windows of long operations. Both show a bar from Min to Max and put
// the percentage done into their caption ("<caption>[25%]") in the application's language:
// TProgressBarForm is a small tool window, TProg a stay-on-top window with a captioned panel that
// repaints at every step (for work that keeps the event loop busy).
//
//   auto *progress = TProgressBarForm::CreateProgress(0, rows, captionA, captionE);
//   for (...) progress->IncreaseProgressBar(1);
//   progress->CloseProgressBar();
#include <QDialog>

class QProgressBar;
class QStatusBar;

namespace n47 {

class Tk47Form;
class Tk47Panel;

// The integer nearest to position × 100 / max, a half going to the even neighbour; 0 when max
// is 0.
int ProgressPercent(int position, int max);

// What both windows share: the bar, the captions and the step.
class TProgressWindow : public QDialog
{
    Q_OBJECT
public:
    // Advances the bar; the captions become the texts + "[" + percent + "%]".
    void IncreaseProgressBar(int increment);
    // Closes and frees the window.
    void CloseProgressBar();

    QProgressBar *ProgressBar1 = nullptr;
    Tk47Form *Fx = nullptr;
    QString CaptionA;
    QString CaptionE;

protected:
    // A window captioned "Please wait ............." that frees itself when closed.
    TProgressWindow(QWidget *parent, Qt::WindowFlags flags);
    // Keeps the texts, sets the range at position 0 and shows the window without waiting.
    void start(int min, int max, const QString &captionA, const QString &captionE);
    // The captions with the bar's percentage.
    void showPercent();
    // After each step.
    virtual void stepped() {}
};

class TProgressBarForm : public TProgressWindow
{
    Q_OBJECT
public:
    // Creates the window with the range and the two caption texts, position 0 and the caption
    // "<caption>[0%]", and shows it without waiting.
    static TProgressBarForm *CreateProgress(int min, int max, const QString &captionA,
                                            const QString &captionE, QWidget *parent = nullptr);

    QStatusBar *StatusBar1 = nullptr;

private:
    explicit TProgressBarForm(QWidget *parent);
};

class TProg : public TProgressWindow
{
    Q_OBJECT
public:
    // Creates the window owned by owner with the range and the two caption texts at position 0
    // and shows it without waiting; the caption keeps "Please wait ............." until the
    // first step.
    static TProg *CreateProgress(QWidget *owner, int min, int max, const QString &captionA,
                                 const QString &captionE);

    Tk47Panel *Panel1 = nullptr;

protected:
    bool event(QEvent *e) override;
    // The caller keeps the event loop busy: the window paints at once.
    void stepped() override;

private:
    explicit TProg(QWidget *owner);
};

} // namespace n47
