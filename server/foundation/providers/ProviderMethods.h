#pragma once
// The provider methods of a server class, through which client data sets open and save:
//   AS_GetRecords(ProviderName): the provider's rows with their field definitions
//   AS_ApplyUpdates(ProviderName, Delta, MaxErrors; out ErrorCount): the apply result
//   AS_ApplyUpdatesList(ProviderNames, Deltas, MaxErrors; out ErrorCount): the deltas of several
//     providers (names separated by ',') applied in order in one transaction, all or none; one
//     result each, none of them applied when one is refused
// and, on a class that gives the hooks (a class holding the server browser):
//   AS_GetCommandRecords(ProviderName, CommandText): the rows of the client's command text, for
//     the providers that take one (hook commandRecords); the others refuse it
//   AS_DataRequest(ProviderName, Data): the provider's answer to a client's request (hook
//     dataRequest); a provider without a handler answers null
// Packets travel as binary streams on TCP and as JSON on HTTP.
//
//   registerProviderMethods(registry.bind<TMethodAdmin>("TMethodAdmin"), {
//       [](TMethodAdmin &self, const QString &name) { return self.Provs.find(name); },
//       [](TMethodAdmin &self, const data::ApplyResult::RowError &e) { ... ErrorMsg ... }});
#include "platform/remotedata/ProviderWire.h"
#include "platform/rpc/Registry.h"
#include "server/foundation/providers/SqlProvider.h"

#include <functional>
#include <optional>

namespace norvane::providers {

template <class C>
struct ProviderHooks {
    // The provider of that name (compared without regard to case), or nullptr.
    std::function<SqlProvider *(C &self, const QString &name)> find;
    // Called for every row error of a refused apply: the class keeps the text and code and logs.
    std::function<void(C &self, const data::ApplyResult::RowError &error)> onUpdateError;
    // Optional. The rows of a client's command text from the provider of that name that takes
    // one; nullopt when the class has no such provider. Throws data::DataError or db::Error to
    // refuse the text.
    std::function<std::optional<data::DataPacket>(C &self, const QString &name,
                                                  const QString &commandText)>
        commandRecords{};
    // Optional. The answer of the provider of that name to a data request; nullopt when it has
    // no handler.
    std::function<std::optional<rpc::Value>(C &self, const QString &name, const rpc::Value &data)>
        dataRequest{};
};

namespace detail {

template <class C>
SqlProvider &providerOrThrow(const ProviderHooks<C> &hooks, C &self, const QString &name)
{
    SqlProvider *p = hooks.find ? hooks.find(self, name) : nullptr;
    if (!p)
        throw rpc::Error(self.session().text(QStringLiteral("المزود '%1' غير موجود").arg(name),
                                             QStringLiteral("Provider '%1' not found").arg(name)));
    return *p;
}

// A delta argument as the resolver reads it: a TCP stream indexed where it lies, JSON read
// into values and packed. Throws data::DataError.
inline data::PackedDelta packedDelta(const rpc::Value &value)
{
    if (value.kind() == rpc::Kind::Stream)
        return data::PackedDelta::fromBinary(value.toStream().data());
    return data::PackedDelta::of(remotedata::deltaFromValue(value));
}

} // namespace detail

template <class C>
void registerProviderMethods(rpc::ClassBinding<C> cls, ProviderHooks<C> hooks)
{
    cls.method(QStringLiteral("AS_GetRecords"), [hooks](C &self, const QString &name) {
        SqlProvider &p = detail::providerOrThrow(hooks, self, name);
        try {
            if (self.session().transport() == rpc::Transport::Tcp)
                return rpc::Value::stream(p.getRecordsBinary());
            return remotedata::packetValue(p.getRecords(), rpc::Transport::Http);
        } catch (const db::Error &e) {
            throw rpc::Error(e.message());
        }
    });
    cls.method(QStringLiteral("AS_ApplyUpdates"),
               [hooks](C &self, const QString &name, const rpc::Value &delta, qint32 maxErrors,
                       rpc::Out<qint32> &errorCount) {
                   SqlProvider &p = detail::providerOrThrow(hooks, self, name);
                   data::ApplyResult r;
                   try {
                       r = p.applyUpdates(detail::packedDelta(delta),
                                          {maxErrors, self.session().clientIsArabic()});
                   } catch (const data::DataError &e) {
                       throw rpc::Error(e.message());
                   }
                   errorCount = qint32(r.errors.size());
                   if (hooks.onUpdateError)
                       for (const auto &e : r.errors)
                           hooks.onUpdateError(self, e);
                   return remotedata::applyResultValue(r, self.session().transport());
               });
    cls.method(QStringLiteral("AS_ApplyUpdatesList"),
               [hooks](C &self, const QString &names, const rpc::Value &deltas, qint32 maxErrors,
                       rpc::Out<qint32> &errorCount) {
                   // Each delta is read where it lies, as AS_ApplyUpdates reads one; one the
                   // packed reader refuses is read as values, which fails the call or has its
                   // provider refuse it.
                   QList<data::PackedDelta> list;
                   QList<std::optional<data::Delta>> unpacked;
                   try {
                       for (const QByteArray &bytes : remotedata::deltaListBytes(deltas)) {
                           try {
                               list << data::PackedDelta::fromBinary(bytes);
                               unpacked << std::nullopt;
                           } catch (const data::DataError &) {
                               unpacked << data::Delta::fromBinary(bytes);
                               list << data::PackedDelta();
                           }
                       }
                   } catch (const data::DataError &e) {
                       throw rpc::Error(e.message());
                   }
                   const QStringList providerNames = names.split(u',');
                   if (list.isEmpty() || list.size() != providerNames.size())
                       throw rpc::Error(self.session().text(
                           QStringLiteral("عدد المزودين لا يطابق عدد التغييرات"),
                           QStringLiteral("The providers do not match the deltas")));
                   QList<SqlProvider *> providers;
                   for (const QString &name : providerNames)
                       providers << &detail::providerOrThrow(hooks, self, name.trimmed());
                   const ResolveOptions options{maxErrors, self.session().clientIsArabic()};
                   QList<data::ApplyResult> results;
                   bool applied = true;
                   try {
                       db::Transaction tx(providers.first()->connection());
                       for (qsizetype i = 0; i < list.size() && applied; ++i) {
                           results
                               << (unpacked.at(i)
                                       ? providers.at(i)->applyUpdates(*unpacked.at(i), options)
                                       : providers.at(i)->applyUpdates(list.at(i), options));
                           applied = results.last().applied;
                       }
                       if (applied)
                           tx.commit();
                   } catch (const data::DataError &e) {
                       throw rpc::Error(e.message());
                   } catch (const db::Error &e) {
                       throw rpc::Error(e.message());
                   }
                   // A refusal undid the deltas applied before it.
                   while (results.size() < list.size())
                       results << data::ApplyResult();
                   qint32 errors = 0;
                   for (data::ApplyResult &r : results) {
                       if (!applied) {
                           r.applied = false;
                           r.updatedValues.clear();
                       }
                       errors += qint32(r.errors.size());
                       if (hooks.onUpdateError)
                           for (const auto &e : r.errors)
                               hooks.onUpdateError(self, e);
                   }
                   errorCount = errors;
                   return remotedata::applyResultListValue(results, self.session().transport());
               });
    if (hooks.commandRecords) {
        cls.method(QStringLiteral("AS_GetCommandRecords"), [hooks](C &self, const QString &name,
                                                                   const QString &commandText) {
            std::optional<data::DataPacket> packet;
            try {
                packet = hooks.commandRecords(self, name, commandText);
            } catch (const data::DataError &e) {
                throw rpc::Error(e.message()); // a refused or failing statement
            } catch (const db::Error &e) {
                throw rpc::Error(e.message());
            }
            if (!packet) {
                detail::providerOrThrow(hooks, self, name);
                throw rpc::Error(self.session().text(
                    QStringLiteral("المزود '%1' لا يقبل نص الأوامر").arg(name),
                    QStringLiteral("Provider '%1' does not accept command text").arg(name)));
            }
            return remotedata::packetValue(*packet, self.session().transport());
        });
    }
    if (hooks.dataRequest) {
        cls.method(QStringLiteral("AS_DataRequest"), [hooks](C &self, const QString &name,
                                                             const rpc::Value &data) {
            const std::optional<rpc::Value> answer = hooks.dataRequest(self, name, data);
            if (!answer)
                detail::providerOrThrow(hooks, self, name);
            return answer.value_or(rpc::Value());
        });
    }
}

} // namespace norvane::providers
