#pragma once
// The master card frame's toolbar and click guard, for the frame and for the cards that sit on
// the frame's toolbar with a body of their own (the item card).
//
//   auto buttons = buildCardToolbar(this, layout, {Button::Save, Button::Close}, Esc::Closes,
//                                   &source);
//   buttons.value(int(Button::Del))->SetOnClick([this] { runCardStep([&] { ... }); });
#include "client/frames/card/MasterScreen.h"

#include <QHash>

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

// The buttons in that order over source, their captions, actions and hot keys; the form-key
// chain asks the button hooked last first, so with Esc::CancelsFirst Close is hooked first and
// Cancel answers Esc while a record is edited. Answers the buttons keyed by int(Button).
QHash<int, n47::TsDBSpeedButtonMod *> buildCardToolbar(QWidget *owner, QBoxLayout *into,
                                                       const QList<Button> &buttons, Esc esc,
                                                       data::DataSource *source);

// Runs a click's work; a refusal was shown already, other errors are shown here.
void runCardStep(const std::function<void()> &work);

} // namespace norvane::frames::card
