#pragma once
// The purchasing screens take the document frame's header controls under their own names.
#include "client/frames/document/HeaderBoxes.h"

namespace norvane::purchasing {

using stock::caption;
using stock::fieldBox;

} // namespace norvane::purchasing
