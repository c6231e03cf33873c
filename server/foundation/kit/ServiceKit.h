#pragma once
// What every server service uses: the session's connection and rights, the bindings of its
// methods (Call<>, Posting<>), the refusal texts and the reading of typed lists.
#include "server/foundation/kit/ListReading.h"
#include "server/foundation/kit/RefusalTexts.h"
#include "server/foundation/kit/ServiceCalls.h"
#include "server/foundation/kit/SessionAccess.h"
#include "server/foundation/kit/TillStation.h"
