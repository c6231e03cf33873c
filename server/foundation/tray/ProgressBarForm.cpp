/*
 * Shows a progress bar whose window title repeats the position as a percentage. The caller creates
 * the window, advances it step by step and closes it, which also ends the object's life.
 */
#include "ProgressBarForm.h"

#include "library/components/widgets/Tk47Form.h"

#include <QProgressBar>
#include <QVBoxLayout>

#include <cmath>

namespace norvane::server {

TProgressBarForm::TProgressBarForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("ProgressBarForm"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Please wait ............."));
    resize(420, 48);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(ProgressBar1);
    Fx = new n47::Tk47Form(this);
    Fx->SetCapE(QStringLiteral("Please wait ............."));
    Fx->SetOptions(n47::FoAutoCenter);
}

TProgressBarForm *TProgressBarForm::CreateProgress(int min, int max, const QString &captionA,
                                                   const QString &captionE, QWidget *parent)
{
    auto *form = new TProgressBarForm(parent);
    // The plain texts are kept so that each step appends its suffix afresh rather than to the
    // previous one.
    form->CaptionA = captionA;
    form->CaptionE = captionE;
    form->ProgressBar1->setRange(min, max);
    form->ProgressBar1->setValue(min);
    form->Fx->Loaded();
    form->show();
    return form;
}

void TProgressBarForm::IncreaseProgressBar(int increment)
{
    // QProgressBar ignores a value outside its range: at 90 of 100, a step of 20 leaves it at 90.
    ProgressBar1->setValue(ProgressBar1->value() + increment);
    const int max = ProgressBar1->maximum();
    // Value 50 with maximum 250 gives 20; a maximum of 0 gives 0 instead of a division by zero.
    const int percent = max == 0 ? 0 : int(std::lround(ProgressBar1->value() * 100.0 / max));
    const QString suffix = QStringLiteral("[%1%]").arg(percent);
    Fx->SetCapA(CaptionA + suffix);
    Fx->SetCapE(CaptionE + suffix);
}

void TProgressBarForm::CloseProgressBar()
{
    // WA_DeleteOnClose deletes the form, so the caller's pointer must not be used afterwards.
    close();
}

} // namespace norvane::server
