#pragma once
// The about box of both programs: the system's title, the version, the maker's notice and the
// contact details under a caption bar, without a title bar. OK or Escape (without Shift, Ctrl or
// Alt) closes it. The client restyles it as it opens (its Fx BeforeOpen).
//
//   TAppAbout about(version, mainWindow);
//   about.exec();
#include <QDialog>
#include <QPixmap>

class QLabel;

namespace n47 {

class BiButton;
class Tk47Form;
class Tk47Label;
class Tk47Panel;

// The program's logo: a rounded square with an "N", size × size pixels.
QPixmap NorvaneLogo(int size);

class TAppAbout : public QDialog
{
    Q_OBJECT
public:
    // version: shown as "Ver: " + version ("الإصدار: " + version in Arabic).
    explicit TAppAbout(const QString &version, QWidget *parent = nullptr);

    Tk47Panel *PFCaption = nullptr;
    QLabel *Logo = nullptr;
    Tk47Label *xappName = nullptr;
    Tk47Label *LVer = nullptr;
    Tk47Label *Info1 = nullptr;
    Tk47Label *LNotice = nullptr;
    Tk47Label *LContact = nullptr;
    BiButton *btnOk = nullptr;
    Tk47Form *Fx = nullptr;

protected:
    void keyPressEvent(QKeyEvent *e) override;
};

// Shows the about box modally with the version text.
void ShowAppAbout(const QString &sVer, QWidget *parent = nullptr);

} // namespace n47
