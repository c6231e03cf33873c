#pragma once
// The document frame's header controls, under the names the purchasing screens use.
#include "client/frames/document/HeaderBoxes.h"

namespace norvane::purchasing {

using frames::document::addCaptioned;
using frames::document::caption;
using frames::document::fieldBox;

} // namespace norvane::purchasing
