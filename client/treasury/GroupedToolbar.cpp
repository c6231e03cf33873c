/*
 * Builds one row of data-bound buttons from a list of definitions, adds it to the caller's layout
 * and returns the buttons in list order.
 */
#include "client/treasury/GroupedToolbar.h"

#include "library/generations/data/grid/SkinnedDbButtons.h"

#include <QBoxLayout>

namespace norvane::treasury {

QList<n47::TsDBSpeedButtonMod *> buildToolbar(QWidget *owner, QBoxLayout *into,
                                              const QList<ToolButton> &buttons,
                                              data::DataSource *source)
{
    QList<n47::TsDBSpeedButtonMod *> made;
    auto *bar = new QHBoxLayout;
    into->addLayout(bar);
    for (const ToolButton &def : buttons) {
        auto *button = new n47::TsDBSpeedButtonMod(owner);
        button->setObjectName(QString::fromLatin1(def.name));
        button->setCaptionA(QString::fromUtf16(def.captionA));
        button->setCaptionE(QString::fromUtf16(def.captionE));
        button->Set_DataAction(def.action);
        button->Set_EnabledWhen(def.enabledWhen);
        button->Set_DataSource(source);
        bar->addWidget(button);
        made << button;
    }
    bar->addStretch();
    // Keys are hooked in a second pass, in list order, so a later button's key is hooked after an
    // earlier one's. made and buttons run in parallel, so index i is the same button in both.
    for (int i = 0; i < made.size(); ++i)
        made[i]->setHotKey(buttons[i].key);
    return made;
}

} // namespace norvane::treasury
