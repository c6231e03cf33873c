#pragma once
// The remote-method table at run time: class, method, parameters with their kinds, directions
// and text encodings, and the result, read from RemoteMethods.def. Both programs link it: the
// client's proxies are made from the same file, and the server's registrations are checked
// against it.
#include "platform/rpc/Registry.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace norvane::remote {

// How a text argument travels: as it is, letter-encoded, or URL-encoded then letter-encoded.
enum class Encoding { Plain, E, UE };

struct RemoteParam {
    QString name;
    rpc::Kind kind;
    rpc::Direction direction;
    Encoding encoding;
};

struct RemoteMethod {
    QString className;
    QString name;
    QList<RemoteParam> params;
    std::optional<rpc::Kind> result; // none for a procedure

    QString fullName() const { return className + u'.' + name; }
};

// Every method of the table, in table order.
const QList<RemoteMethod> &RemoteMethods();
// The method of that class, names compared without regard to case; null when not in the table.
const RemoteMethod *FindRemoteMethod(QStringView className, QStringView method);

// The name of the parameter that takes the caller's `position`-th value (from 1: in and var
// parameters in order); empty when the method or the position is not in the table.
QString RemoteParameterName(QStringView className, QStringView method, int position);

// A text as the argument's encoding sends it, and back.
QString EncodeArgument(Encoding encoding, const QString &text);
QString DecodeArgument(Encoding encoding, const QString &text);

// Holds a server's registrations to the table. Each table method the registry serves must have
// the table's parameter kinds and directions and its result; each one it does not serve must be
// named ("Class.Method") in notServedYet, and nothing served may stay in that list. Answers one
// line per disagreement; empty when the registry agrees.
QStringList CheckRegistrations(const rpc::Registry &registry, const QStringList &notServedYet);

} // namespace norvane::remote
