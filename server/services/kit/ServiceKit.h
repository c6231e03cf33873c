#pragma once
// What every server service uses: the session's connection and rights, the bindings of its
// methods (Call<>, Posting<>), the refusal texts and the reading of typed lists.
#include "server/services/kit/ListReading.h"
#include "server/services/kit/RefusalTexts.h"
#include "server/services/kit/ServiceCalls.h"
#include "server/services/kit/SessionAccess.h"
#include "server/services/kit/TillStation.h"
