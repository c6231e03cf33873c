#pragma once
// The modeless progress window of long database operations; its caption carries the percentage.
#include <QDialog>

class QProgressBar;

namespace n47 {
class Tk47Form;
}

namespace norvane::server {

class TProgressBarForm : public QDialog
{
    Q_OBJECT
public:
    // Creates the window with the range and the two caption texts, position 0, and shows it
    // without waiting.
    static TProgressBarForm *CreateProgress(int min, int max, const QString &captionA,
                                            const QString &captionE, QWidget *parent = nullptr);

    // Advances the bar; the captions become the texts + "[" + percent + "%]".
    void IncreaseProgressBar(int increment);
    // Frees the window.
    void CloseProgressBar();

    QProgressBar *ProgressBar1 = nullptr;
    n47::Tk47Form *Fx = nullptr;
    QString CaptionA;
    QString CaptionE;

private:
    explicit TProgressBarForm(QWidget *parent);
};

} // namespace norvane::server
