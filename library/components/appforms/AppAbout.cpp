/*
 * Builds a fixed-size modal about box in code, with each text given in Arabic and English, and
 * draws its logo instead of loading one. The constructor creates the form helper first, since the
 * caption bar reads its captions, and calls its Loaded() once all controls exist. The OK button
 * and plain Escape both end in accept(), so ShowAppAbout has no result to tell apart.
 */
#include "library/components/appforms/AppAbout.h"

#include "library/components/widgets/BiLang.h"
#include "library/components/widgets/NewControls.h"
#include "library/components/widgets/Tk47Buttons.h"
#include "library/components/widgets/Tk47Form.h"
#include "library/components/widgets/Tk47Labels.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>

namespace n47 {

// Everything scales with size, which must be at least 2, as the letter's pixel size would
// otherwise come out as 0. For 72 the margin is 2.25, the corner radius 14.4 and the letter 45
// pixels.
QPixmap NorvaneLogo(int size)
{
    QPixmap picture(size, size);
    // A new pixmap's content is undefined; the transparent fill keeps the corners outside the
    // rounded square clear.
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0x1f, 0x5f, 0x8b));
    p.setPen(Qt::NoPen);
    const qreal edge = size / 32.0;
    p.drawRoundedRect(QRectF(edge, edge, size - 2 * edge, size - 2 * edge), size / 5.0,
                      size / 5.0);
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(size * 5 / 8);
    p.setFont(font);
    // The pen was switched off so the square has no outline; text is drawn with the pen, so it has
    // to be set again.
    p.setPen(Qt::white);
    p.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("N"));
    return picture;
}

TAppAbout::TAppAbout(const QString &version, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("AppAbout"));
    setModal(true);
    setFixedSize(400, 250);
    // Must come before NewCaptionBar, which takes its two texts from Fx. The window is frameless,
    // so that bar is the only visible title.
    Fx = new Tk47Form(this);
    Fx->SetCapA(QStringLiteral("معلومات"));
    Fx->SetCapE(QStringLiteral("About"));

    PFCaption =
        NewCaptionBar(this, QStringLiteral("PFCaption"), 32, Fx->Caption_a(), Fx->Caption_e());

    Logo = new QLabel(this);
    Logo->setObjectName(QStringLiteral("Logo"));
    Logo->setGeometry(20, 50, 72, 72);
    Logo->setPixmap(NorvaneLogo(72));

    xappName =
        NewLabel(this, QStringLiteral("xappName"), QRect(108, 48, 276, 30),
                 QStringLiteral("نظام ادارة المستودعات"), QStringLiteral("Norvane  System"));
    xappName->setFontA(VclFont(QStringLiteral("Tahoma"), 14, true, true));
    xappName->setFontE(VclFont(QStringLiteral("Tahoma"), 13, false, true));
    // The version is joined to both texts here, so changing it later means setting both captions
    // again.
    LVer = NewLabel(this, QStringLiteral("LVer"), QRect(108, 80, 276, 22),
                    QStringLiteral("الإصدار: ") + version, QStringLiteral("Ver: ") + version);
    Info1 = NewLabel(this, QStringLiteral("Info1"), QRect(108, 104, 276, 22),
                     QStringLiteral("نظام ادارة المستودعات"), QStringLiteral("Norvane System"));
    LNotice = NewLabel(this, QStringLiteral("LNotice"), QRect(20, 136, 364, 22),
                       QStringLiteral("جميع الحقوق محفوظة © Norvane."),
                       QStringLiteral("© Norvane. All rights reserved."));
    LContact = NewLabel(this, QStringLiteral("LContact"), QRect(20, 160, 364, 22),
                        QStringLiteral("للدعم الفني اتصل بموزع Norvane المعتمد."),
                        QStringLiteral("For support, contact your Norvane dealer."));

    btnOk = NewButton(this, QStringLiteral("btnOk"), QRect(155, 202, 90, 30),
                      QStringLiteral("موافق"), QStringLiteral("Ok"), QKeySequence(Qt::Key_Return));
    btnOk->setHintA(QStringLiteral("Enter"));
    btnOk->setHintE(QStringLiteral("Enter"));
    connect(btnOk, &QAbstractButton::clicked, this, &QDialog::accept);
    // Stays last, after the captions and all the controls have been set up.
    Fx->Loaded();
}

void TAppAbout::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        // Escape closes only on its own; with Shift, Ctrl or Alt held it does nothing.
        if ((e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0)
            accept();
        // With a modifier held, the key is swallowed here and does not reach QDialog. Plain Escape
        // bypasses it too: QDialog would reject, while this box reports Accepted.
        return;
    }
    QDialog::keyPressEvent(e);
}

void ShowAppAbout(const QString &sVer, QWidget *parent)
{
    TAppAbout about(sVer, parent);
    // Blocks until the box is closed, so the dialog can live on the stack.
    about.exec();
}

} // namespace n47

#include "moc_AppAbout.cpp"
