#include "library/components/widgets/NewControls.h"

#include "library/components/widgets/Tk47Buttons.h"
#include "library/components/widgets/Tk47Edits.h"
#include "library/components/widgets/Tk47Labels.h"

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

} // namespace n47
