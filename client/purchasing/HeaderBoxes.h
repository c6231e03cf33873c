#pragma once
// The document frame's header controls, under the names the purchasing screens use.
#include "client/frames/document/HeaderBoxes.h"

namespace norvane::purchasing {

using frames::document::caption;
using frames::document::fieldBox;
using frames::document::addCaptioned;

} // namespace norvane::purchasing
