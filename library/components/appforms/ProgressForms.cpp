#include "library/components/appforms/ProgressForms.h"

#include "library/components/widgets/BiLang.h"
#include "library/components/widgets/Tk47Form.h"
#include "library/components/widgets/Tk47Labels.h"

#include <QEvent>
#include <QProgressBar>
#include <QStatusBar>
#include <QVBoxLayout>

namespace n47 {

namespace {

const QString waitA = QStringLiteral("من فضلك الانتظار...................");
const QString waitE = QStringLiteral("Please wait .............");

QProgressBar *newBar(QWidget *parent)
{
    auto *bar = new QProgressBar(parent);
    bar->setObjectName(QStringLiteral("ProgressBar1"));
    bar->setTextVisible(false);
    return bar;
}

// The captions with the percentage of the bar's position.
void showPercent(Tk47Form *fx, const QProgressBar *bar, const QString &captionA,
                 const QString &captionE)
{
    const QString suffix =
        QStringLiteral("[%1%]").arg(ProgressPercent(bar->value(), bar->maximum()));
    fx->SetCapA(captionA + suffix);
    fx->SetCapE(captionE + suffix);
}

} // namespace

int ProgressPercent(int position, int max)
{
    if (max == 0)
        return 0;
    // Exact: position × 100 = quotient × max + remainder, rounded on the remainder's double.
    qint64 num = qint64(position) * 100;
    qint64 den = max;
    if (den < 0) {
        num = -num;
        den = -den;
    }
    qint64 q = num / den;
    qint64 r = num % den;
    if (r < 0) {
        --q;
        r += den;
    }
    const qint64 twice = 2 * r;
    if (twice > den || (twice == den && (q % 2) != 0))
        ++q;
    return int(q);
}

TProgressBarForm::TProgressBarForm(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("ProgressBarForm"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(waitE);
    resize(452, 50);
    ProgressBar1 = newBar(this);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 0);
    layout->setSpacing(2);
    layout->addWidget(ProgressBar1);
    layout->addWidget(StatusBar1);
    Fx = new Tk47Form(this);
    Fx->SetCapA(waitA);
    Fx->SetCapE(waitE);
    Fx->SetOptions(FoAutoCenter);
}

TProgressBarForm *TProgressBarForm::CreateProgress(int min, int max, const QString &captionA,
                                                   const QString &captionE, QWidget *parent)
{
    auto *form = new TProgressBarForm(parent);
    form->CaptionA = captionA;
    form->CaptionE = captionE;
    form->ProgressBar1->setRange(min, max);
    form->ProgressBar1->setValue(min);
    showPercent(form->Fx, form->ProgressBar1, captionA, captionE);
    form->Fx->Loaded();
    form->show();
    return form;
}

void TProgressBarForm::IncreaseProgressBar(int increment)
{
    ProgressBar1->setValue(ProgressBar1->value() + increment);
    showPercent(Fx, ProgressBar1, CaptionA, CaptionE);
}

void TProgressBarForm::CloseProgressBar()
{
    close();
}

TProg::TProg(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                         | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("Prog"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(waitE);
    resize(462, 45);
    Panel1 = new Tk47Panel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGradFill(true);
    Panel1->setCaptionA(QStringLiteral("الرجاء الانتظار حتى يتم تحميل بيانات الغرف "));
    Panel1->setCaptionE(QStringLiteral("Please Wait Until Looding Rooms Data"));
    // The caption sits in the panel's upper half, the bar in the lower.
    Panel1->label()->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    ProgressBar1 = newBar(Panel1);
    auto *panelLayout = new QVBoxLayout(Panel1);
    panelLayout->setContentsMargins(6, 20, 6, 4);
    panelLayout->addWidget(ProgressBar1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Panel1);
    Fx = new Tk47Form(this);
    Fx->SetCapA(waitA);
    Fx->SetCapE(waitE);
    Fx->SetOptions(FoAutoCenter);
}

TProg *TProg::CreateProgress(QWidget *owner, int min, int max, const QString &captionA,
                             const QString &captionE)
{
    auto *form = new TProg(owner);
    form->CaptionA = captionA;
    form->CaptionE = captionE;
    form->ProgressBar1->setRange(min, max);
    form->ProgressBar1->setValue(min);
    form->Fx->Loaded();
    form->show();
    return form;
}

void TProg::IncreaseProgressBar(int increment)
{
    ProgressBar1->setValue(ProgressBar1->value() + increment);
    showPercent(Fx, ProgressBar1, CaptionA, CaptionE);
    // The caller keeps the event loop busy: paint now.
    repaint();
    ProgressBar1->repaint();
}

void TProg::CloseProgressBar()
{
    close();
}

bool TProg::event(QEvent *e)
{
    const bool handled = QDialog::event(e);
    if (e->type() == QEvent::WindowActivate)
        repaint();
    return handled;
}

} // namespace n47
