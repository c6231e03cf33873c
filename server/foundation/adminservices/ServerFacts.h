#pragma once
// What a client needs to know about the server: its date and time, the database server's date
// and time, the kind of database; and the repair that refills the bilingual lookup tables and
// re-creates the date and time functions.
#include "platform/rpc/Registry.h"
#include "server/foundation/container/MethodAdmin.h"

namespace norvane::services {

void GetServerDateAndTime(TMethodAdmin &self, rpc::Out<qint32> &ADate, rpc::Out<qint32> &ATime);
rpc::DateTime GetCurrentSQLServerDateTime(TMethodAdmin &self);
bool GetConnectionType(TMethodAdmin &self, rpc::Out<bool> &ISAccess);
// Checks that the session's data source answers its engine; the engine itself is always read
// from the session's connection (engine()), never kept process-wide.
bool GetConnectionType2(TMethodAdmin &self);
void DoUpgrade(TMethodAdmin &self);
// Administrators only. Refills LCCard, LDealType, LMonth, LPayMethod, LPurchaseTypes, LTType,
// LVType, POS_LVType, Payment_methods and LCountry with their seed rows and re-creates the
// functions DayName, sp_IntToTimeStr (a time hhmm: 905 is "09:05") and DateDayName. Answers
// false, as the client expects; a failure leaves everything as it was and its text in ErrorMsg.
bool FixArabicInDB(TMethodAdmin &self);

void registerServerFacts(rpc::ClassBinding<TMethodAdmin> cls);

} // namespace norvane::services
