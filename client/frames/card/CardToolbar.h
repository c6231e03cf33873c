#pragma once
// The master card frame's toolbar and click guard, for the frame and for the cards that sit on
// the frame's toolbar with a body of their own (the item card).
//
//   auto buttons = buildCardToolbar(this, layout, {Button::Save, Button::Close}, Esc::Closes,
//                                   &source);
//   buttons.value(int(Button::Del))->SetOnClick([this] { runCardStep([&] { ... }); });
#include "client/frames/card/MasterScreen.h"

#include "library/components/core/ActionType.h"
#include "library/components/dataaware/DbButtons.h"

#include <QHash>
#include <QKeySequence>
#include <QList>

#include <functional>

class QBoxLayout;
class QWidget;

namespace n47 {
class TsDBSpeedButtonMod;
}
namespace norvane::data {
class DataSource;
}

namespace norvane::frames::card {

// One button of a row: its name, data action, the state it is enabled in, hot key and
// captions.
struct ToolButtonDef {
    const char *name;
    n47::TxActionType action;
    n47::TxEnabledWhenType enabledWhen;
    QKeySequence key;
    const char16_t *captionA;
    const char16_t *captionE;
};

// A row of data buttons over source, in the order given, for a window whose buttons and keys
// are its own. Hot keys are hooked in hookOrder (indexes into defs; empty: the order given);
// the form-key chain asks the button hooked last first.
QList<n47::TsDBSpeedButtonMod *> buildButtonRow(QWidget *owner, QBoxLayout *into,
                                                const QList<ToolButtonDef> &defs,
                                                data::DataSource *source,
                                                const QList<int> &hookOrder = {});

// The buttons in that order over source, their captions, actions and hot keys; the form-key
// chain asks the button hooked last first, so with Esc::CancelsFirst Close is hooked first and
// Cancel answers Esc while a record is edited. Answers the buttons keyed by int(Button).
QHash<int, n47::TsDBSpeedButtonMod *> buildCardToolbar(QWidget *owner, QBoxLayout *into,
                                                       const QList<Button> &buttons, Esc esc,
                                                       data::DataSource *source);

// Runs a click's work; a refusal was shown already, other errors are shown here.
void runCardStep(const std::function<void()> &work);

} // namespace norvane::frames::card
