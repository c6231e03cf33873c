#pragma once
// A row of data buttons for the grouped collection's windows, whose keys are their own (Save
// F2, Print Ctrl+P, Design F10): each button by name, data action, the state it is enabled in,
// hot key and captions. The form-key chain asks the button hooked last first, so an Esc button
// for editing goes after the Esc button for browsing.
#include "library/components/core/ActionType.h"
#include "library/components/dataaware/DbButtons.h"

#include <QKeySequence>
#include <QList>

class QBoxLayout;
class QWidget;

namespace n47 {
class TsDBSpeedButtonMod;
}
namespace norvane::data {
class DataSource;
}

namespace norvane::treasury {

struct ToolButton {
    const char *name;
    n47::TxActionType action;
    n47::TxEnabledWhenType enabledWhen;
    QKeySequence key;
    const char16_t *captionA;
    const char16_t *captionE;
};

QList<n47::TsDBSpeedButtonMod *> buildToolbar(QWidget *owner, QBoxLayout *into,
                                              const QList<ToolButton> &buttons,
                                              data::DataSource *source);

} // namespace norvane::treasury
