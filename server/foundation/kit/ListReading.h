#pragma once
// A typed list argument read as a service takes it: a list that is not one of the records fails
// the call with its message in the session's language before anything runs.
#include "common/remote/RecordList.h"
#include "platform/rpc/Session.h"

namespace norvane::services {

// Throws rpc::Error with the list's fault.
template <class R, class Service>
QList<R> readList(Service &self, const QJsonValue &list)
{
    return remote::ReadRecords<R>(list, self.session().clientIsArabic());
}

} // namespace norvane::services
