#pragma once
// The document frame's header controls, under the names the purchasing screens use.
#include "client/frames/document/HeaderBoxes.h"

namespace norvane::purchasing {

using stock::caption;
using stock::fieldBox;
using stock::addCaptioned;

} // namespace norvane::purchasing
