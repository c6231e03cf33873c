/*
 * Shows the progress of long operations in modeless windows whose captions carry the percentage
 * done. A CreateProgress function builds the window on the heap and calls start(), which sets the
 * range and shows it; each IncreaseProgressBar then moves the bar, rewrites both captions and
 * calls the stepped() hook. CloseProgressBar ends the window's life, so the caller's pointer must
 * not be used afterwards.
 */
#include "library/components/appforms/ProgressForms.h"

#include "library/components/widgets/BiLang.h"
#include "library/components/widgets/Tk47Form.h"
#include "library/components/widgets/Tk47Labels.h"

#include <QEvent>
#include <QProgressBar>
#include <QStatusBar>
#include <QVBoxLayout>

namespace n47 {

// Rounds half to even in whole numbers: 1 of 8 is 12 remainder 4, a tie on an even quotient, and
// stays 12; 3 of 8 is 37 remainder 4 and becomes 38.
int ProgressPercent(int position, int max)
{
    if (max == 0)
        return 0;
    // Exact: position × 100 = quotient × max + remainder, rounded on the remainder's double.
    qint64 num = qint64(position) * 100;
    qint64 den = max;
    // Moves the sign to the numerator so that the remainder can be compared with a positive
    // divisor.
    if (den < 0) {
        num = -num;
        den = -den;
    }
    qint64 q = num / den;
    qint64 r = num % den;
    // C++ division cuts toward zero; this makes it a floor with a remainder from 0 up. For -1 of
    // 8, -12 remainder -4 becomes -13 remainder 4, and the tie then rounds to -12.
    if (r < 0) {
        --q;
        r += den;
    }
    const qint64 twice = 2 * r;
    if (twice > den || (twice == den && (q % 2) != 0))
        ++q;
    return int(q);
}

TProgressWindow::TProgressWindow(QWidget *parent, Qt::WindowFlags flags)
    : QDialog(parent, flags | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    const QString waitE = QStringLiteral("Please wait .............");
    // Closing deletes the window, so it must be created with new, as both CreateProgress functions
    // do.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(waitE);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    Fx = new Tk47Form(this);
    Fx->SetCapA(QStringLiteral("من فضلك الانتظار..................."));
    Fx->SetCapE(waitE);
    Fx->SetOptions(FoAutoCenter);
}

void TProgressWindow::start(int min, int max, const QString &captionA, const QString &captionE)
{
    CaptionA = captionA;
    CaptionE = captionE;
    ProgressBar1->setRange(min, max);
    // Steps add to value(), which on a fresh bar lies below the minimum; without this the first
    // step would count from there.
    ProgressBar1->setValue(min);
    Fx->Loaded();
    show();
}

void TProgressWindow::showPercent()
{
    const QString suffix = QStringLiteral("[%1%]").arg(
        ProgressPercent(ProgressBar1->value(), ProgressBar1->maximum()));
    // Built from the stored text, not from the current caption, so the suffixes do not pile up.
    Fx->SetCapA(CaptionA + suffix);
    Fx->SetCapE(CaptionE + suffix);
}

void TProgressWindow::IncreaseProgressBar(int increment)
{
    // QProgressBar ignores a value outside its range: at 95 of 100, a step of 10 leaves the bar at
    // 95.
    ProgressBar1->setValue(ProgressBar1->value() + increment);
    showPercent();
    stepped();
}

void TProgressWindow::CloseProgressBar()
{
    close();
}

TProgressBarForm::TProgressBarForm(QWidget *parent) : TProgressWindow(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("ProgressBarForm"));
    resize(452, 50);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 0);
    layout->setSpacing(2);
    layout->addWidget(ProgressBar1);
    layout->addWidget(StatusBar1);
}

TProgressBarForm *TProgressBarForm::CreateProgress(int min, int max, const QString &captionA,
                                                   const QString &captionE, QWidget *parent)
{
    auto *form = new TProgressBarForm(parent);
    form->start(min, max, captionA, captionE);
    // start() leaves the "Please wait" caption in place; this call replaces it with the "[0%]"
    // one.
    form->showPercent();
    return form;
}

TProg::TProg(QWidget *owner) : TProgressWindow(owner, Qt::Dialog | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("Prog"));
    resize(462, 45);
    Panel1 = new Tk47Panel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGradFill(true);
    Panel1->setCaptionA(QStringLiteral("الرجاء الانتظار حتى يتم تحميل بيانات الغرف "));
    Panel1->setCaptionE(QStringLiteral("Please Wait Until Looding Rooms Data"));
    // The caption sits in the panel's upper part, the bar below it.
    Panel1->label()->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // The base class made the bar a child of the window; it moves into the panel, whose layout
    // places it under the caption by the top margin of 20.
    ProgressBar1->setParent(Panel1);
    auto *panelLayout = new QVBoxLayout(Panel1);
    panelLayout->setContentsMargins(6, 20, 6, 4);
    panelLayout->addWidget(ProgressBar1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Panel1);
}

TProg *TProg::CreateProgress(QWidget *owner, int min, int max, const QString &captionA,
                             const QString &captionE)
{
    auto *form = new TProg(owner);
    form->start(min, max, captionA, captionE);
    return form;
}

void TProg::stepped()
{
    // repaint() draws at once, whereas update() would wait for an event loop that the caller's
    // work is holding up.
    repaint();
    ProgressBar1->repaint();
}

bool TProg::event(QEvent *e)
{
    // The base class handles the event first and its answer is returned; the repaint on activation
    // is only an addition.
    const bool handled = QDialog::event(e);
    if (e->type() == QEvent::WindowActivate)
        repaint();
    return handled;
}

} // namespace n47

#include "moc_ProgressForms.cpp"
