/*
 * Builds the list of remote methods from RemoteMethods.def and answers questions about it: finding
 * a method, naming the parameter behind a caller's value, and comparing the table with what a
 * server registered. The list is built on first use and never changes afterwards, and the lookups
 * and the check all read that one copy. Text arguments are encoded and decoded separately, by the
 * Encoding the caller passes in.
 */
#include "common/remote/RemoteTable.h"

#include "common/remote/RemoteTypes.h"
#include "library/components/core/WireText.h"

namespace norvane::remote {

namespace {

// Each parameter in the table is a parenthesized group, and placing it after NV_TABLE_PARAM_ turns
// it into that macro's argument list. So (In, Integer, Count, Plain) becomes a RemoteParam named
// "Count" with the wire kind of qint32.
#define NV_TABLE_PARAM(p) NV_TABLE_PARAM_ p
#define NV_TABLE_PARAM_(Dir, Type, Name, Enc)                                                     \
    RemoteParam                                                                                   \
    {                                                                                             \
        QStringLiteral(#Name), types::Wire<types::Type>::kind, rpc::Direction::Dir, Encoding::Enc \
    }

template <class R>
std::optional<rpc::Kind> resultKind()
{
    // The branch must be decided at compile time, so that Wire is not instantiated for void.
    if constexpr (std::is_void_v<R>)
        return std::nullopt;
    else
        return types::Wire<R>::kind;
}

QList<RemoteMethod> buildTable()
{
    // The .def file is included inside the braces, where every NV_METHOD expands to one element
    // and its comma. The class markers are defined empty so that they leave nothing behind.
    // NV_REMOTE_MAP limits a method to 12 parameters.
    return {
#define NV_CLASS_BEGIN(Class)
#define NV_CLASS_END(Class)
#define NV_METHOD(Class, Method, Result, ...)                                                     \
    RemoteMethod{QStringLiteral(#Class),                                                          \
                 QStringLiteral(#Method),                                                         \
                 {NV_REMOTE_MAP(NV_TABLE_PARAM, __VA_ARGS__)},                                    \
                 resultKind<types::Result>()},
#include "common/remote/RemoteMethods.def"
#undef NV_METHOD
#undef NV_CLASS_END
#undef NV_CLASS_BEGIN
    };
}

QString kindText(std::optional<rpc::Kind> kind)
{
    return kind ? rpc::kindName(*kind) : QStringLiteral("none");
}

QString directionText(rpc::Direction d)
{
    switch (d) {
    case rpc::Direction::In:
        return QStringLiteral("in");
    case rpc::Direction::Var:
        return QStringLiteral("var");
    case rpc::Direction::Out:
        return QStringLiteral("out");
    }
    return QString();
}

QString signature(const QList<std::pair<rpc::Kind, rpc::Direction>> &params,
                  std::optional<rpc::Kind> result)
{
    QStringList parts;
    for (const auto &[kind, direction] : params)
        parts << directionText(direction) + u' ' + rpc::kindName(kind);
    return u'(' + parts.join(QStringLiteral(", ")) + QStringLiteral("): ") + kindText(result);
}

} // namespace

const QList<RemoteMethod> &RemoteMethods()
{
    // FindRemoteMethod hands out pointers into this list, which stay valid because it is const and
    // lives as long as the program.
    static const QList<RemoteMethod> table = buildTable();
    return table;
}

const RemoteMethod *FindRemoteMethod(QStringView className, QStringView method)
{
    for (const RemoteMethod &m : RemoteMethods()) {
        if (m.className.compare(className, Qt::CaseInsensitive) == 0
            && m.name.compare(method, Qt::CaseInsensitive) == 0)
            return &m;
    }
    return nullptr;
}

QString RemoteParameterName(QStringView className, QStringView method, int position)
{
    const RemoteMethod *m = FindRemoteMethod(className, method);
    if (!m)
        return {};
    // Out parameters do not advance the count, since the direction is tested before the increment.
    // With parameters out, in, var, position 1 is the in parameter and 2 the var one; position 0
    // matches nothing.
    int sent = 0;
    for (const RemoteParam &p : m->params) {
        if (p.direction != rpc::Direction::Out && ++sent == position)
            return p.name;
    }
    return {};
}

QString EncodeArgument(Encoding encoding, const QString &text)
{
    switch (encoding) {
    case Encoding::Plain:
        return text;
    case Encoding::E:
        return n47::EncryptStr(text);
    case Encoding::UE:
        return n47::FullEncode(text);
    }
    return text;
}

// Must mirror EncodeArgument case by case: a new Encoding needs its pair of calls in both
// switches.
QString DecodeArgument(Encoding encoding, const QString &text)
{
    switch (encoding) {
    case Encoding::Plain:
        return text;
    case Encoding::E:
        return n47::DecryptStr(text);
    case Encoding::UE:
        return n47::FullDecode(text);
    }
    return text;
}

QStringList CheckRegistrations(const rpc::Registry &registry, const QStringList &notServedYet)
{
    QStringList problems;
    for (const QString &name : notServedYet) {
        const QStringList parts = name.split(u'.');
        // The size test comes first, because parts[1] exists only when the name holds a dot.
        if (parts.size() != 2 || !FindRemoteMethod(parts[0], parts[1]))
            problems << name + QStringLiteral(": listed as not served but not in the table");
    }
    for (const RemoteMethod &m : RemoteMethods()) {
        const rpc::ClassInfo *cls = registry.findClass(m.className);
        // A class the registry does not know counts the same as a missing method.
        const rpc::MethodInfo *served = cls ? cls->find(m.name) : nullptr;
        const bool listed = notServedYet.contains(m.fullName(), Qt::CaseInsensitive);
        if (!served) {
            if (!listed)
                problems << m.fullName() + QStringLiteral(": not served by the server");
            continue;
        }
        // There is no `continue` here: the signature is still compared, so one method can give two
        // lines.
        if (listed) {
            problems << m.fullName()
                            + QStringLiteral(": served now, remove it from the not-served list");
        }
        // Only kinds and directions are compared, in order, along with the result. Parameter names
        // and text encodings take no part, so a difference in those gives no line.
        QList<std::pair<rpc::Kind, rpc::Direction>> want, have;
        for (const RemoteParam &p : m.params)
            want.append({p.kind, p.direction});
        for (const rpc::ParamInfo &p : served->params)
            have.append({p.kind, p.direction});
        if (want != have || m.result != served->result) {
            problems << m.fullName() + QStringLiteral(": the table has ")
                            + signature(want, m.result) + QStringLiteral(", the server ")
                            + signature(have, served->result);
        }
    }
    return problems;
}

} // namespace norvane::remote
