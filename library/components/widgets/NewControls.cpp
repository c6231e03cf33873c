/*
 * Builds the kit's controls for forms laid out by coordinates: each helper creates its control as
 * a child of the widget passed in, names and places it, and returns it for further setup. The
 * parent owns the result, so callers do not delete it. NewCaptionBar differs in making two widgets
 * and in taking their width from the dialog.
 */
#include "library/components/widgets/NewControls.h"

#include "library/components/widgets/BiLang.h"
#include "library/components/widgets/Tk47Buttons.h"
#include "library/components/widgets/Tk47Choices.h"
#include "library/components/widgets/Tk47Edits.h"
#include "library/components/widgets/Tk47Labels.h"

#include <QFrame>

namespace n47 {

Tk47Label *NewLabel(QWidget *parent, const QString &name, const QRect &geometry,
                    const QString &captionA, const QString &captionE)
{
    auto *l = new Tk47Label(parent);
    l->setObjectName(name);
    l->setGeometry(geometry);
    l->setCaptionA(captionA);
    l->setCaptionE(captionE);
    return l;
}

BiButton *NewButton(QWidget *parent, const QString &name, const QRect &geometry,
                    const QString &captionA, const QString &captionE, const QKeySequence &hotKey)
{
    auto *b = new Tk47BitBtn(parent);
    b->setObjectName(name);
    b->setGeometry(geometry);
    b->setCaptionA(captionA);
    b->setCaptionE(captionE);
    if (!hotKey.isEmpty())
        b->setHotKey(hotKey);
    return b;
}

Tk47Edit *NewEdit(QWidget *parent, const QString &name, const QRect &geometry, bool integer)
{
    auto *e = new Tk47Edit(parent);
    e->setObjectName(name);
    e->setGeometry(geometry);
    if (integer)
        e->setDataEntry(DeInteger);
    return e;
}

Tk47RadioButton *NewRadioButton(QWidget *parent, const QString &name, const QRect &geometry,
                                const QString &captionA, const QString &captionE)
{
    auto *r = new Tk47RadioButton(parent);
    r->setObjectName(name);
    r->setGeometry(geometry);
    r->setCaptionA(captionA);
    r->setCaptionE(captionE);
    return r;
}

Tk47Panel *NewCaptionBar(QWidget *dialog, const QString &name, int height, const QString &captionA,
                         const QString &captionE)
{
    // Made before the bar, so the bar is stacked above it. Controls already on the dialog would
    // end up beneath this frame, which spans the whole dialog and would take their mouse events,
    // so they have to be added after this call.
    auto *frame = new QFrame(dialog);
    // The size is read once, so the dialog needs its final size by now.
    frame->setGeometry(0, 0, dialog->width(), dialog->height());
    frame->setFrameShape(QFrame::Box);
    auto *bar = new Tk47Panel(dialog);
    bar->setObjectName(name);
    // Keeps the frame's outer line visible: on a dialog 300 wide the bar covers x 1 to 298.
    bar->setGeometry(1, 1, dialog->width() - 2, height);
    bar->setGradFill(true);
    bar->setMovable(true);
    bar->setCaptionA(captionA);
    bar->setCaptionE(captionE);
    bar->setFontA(VclFont(QStringLiteral("Tahoma"), 12, true, true));
    bar->setFontE(VclFont(QStringLiteral("Tahoma"), 11, false, true));
    return bar;
}

} // namespace n47
