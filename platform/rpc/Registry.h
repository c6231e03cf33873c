#pragma once
// The server classes and their remote methods. A class is registered once with its name; each
// method is one call that names it and gives its handler, whose C++ signature declares the
// parameters:
//
//   void registerMethodAdminCore(rpc::ClassBinding<TMethodAdmin> c)
//   {
//       c.method("GetVersion", &TMethodAdmin::GetVersion);             // QString GetVersion()
//       c.method("SaveDoc", &TMethodAdmin::SaveDoc, rpc::Writes);      // runs in a transaction
//       c.method("Sum", [](TMethodAdmin &self, qint32 a, qint32 &b, rpc::Out<Currency> &c) {...});
//   }
//
// Parameter types: QString, qint16, qint32, qint64, bool, Currency, double, rpc::DateTime,
// rpc::Stream, QJsonValue, rpc::Value (a variant, null allowed), rpc::Callback. Taken by value
// or const reference: an in parameter; by non-const reference: a var parameter (sent and
// answered); rpc::Out<T>&: an out parameter (answered only). The answer holds the var and out
// values in parameter order, then the function result unless it returns void.
#include "platform/rpc/Value.h"

#include <QList>
#include <QString>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <tuple>
#include <typeindex>
#include <utility>

namespace norvane::rpc {

class ServerObject;
class Session;

enum class Direction : quint8 { In, Var, Out };

struct ParamInfo {
    Kind kind;
    Direction direction;
};

struct MethodFlags {
    bool writes = false;
};
// The method writes to the database: it runs in one transaction.
inline constexpr MethodFlags Writes{true};

struct MethodInfo {
    QString name;
    QList<ParamInfo> params;
    std::optional<Kind> result;
    MethodFlags flags;
    // Takes the in and var values in parameter order, answers var and out values, then result.
    std::function<QList<Value>(ServerObject &, const QList<Value> &)> invoke;

    // Number of values a caller sends: the in and var parameters.
    int sentCount() const;
};

// Orders names without regard to case; finds them by a view, without a copy.
struct NameLess {
    using is_transparent = void;
    bool operator()(QStringView a, QStringView b) const
    {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    }
};

class ClassInfo
{
public:
    QString name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<ServerObject>(Session &)> create;

    const MethodInfo *find(QStringView method) const;
    const std::map<QString, MethodInfo, NameLess> &methods() const { return m_methods; }
    void add(MethodInfo method);

private:
    std::map<QString, MethodInfo, NameLess> m_methods;
};

namespace detail {

template <class T>
struct WireType;

#define NV_RPC_WIRE(Type, K, getter)                                                              \
    template <>                                                                                   \
    struct WireType<Type> {                                                                       \
        static constexpr Kind kind = Kind::K;                                                     \
        static Type from(const Value &v) { return v.getter(); }                                   \
        static Value to(const Type &v) { return Value(v); }                                       \
    };
NV_RPC_WIRE(QString, String, toString)
NV_RPC_WIRE(qint16, Int16, toInt16)
NV_RPC_WIRE(qint32, Int32, toInt32)
NV_RPC_WIRE(qint64, Int64, toInt64)
NV_RPC_WIRE(bool, Boolean, toBool)
NV_RPC_WIRE(Currency, Currency, toCurrency)
NV_RPC_WIRE(double, Double, toDouble)
NV_RPC_WIRE(DateTime, DateTime, toDateTime)
NV_RPC_WIRE(Stream, Stream, toStream)
NV_RPC_WIRE(QJsonValue, Json, toJson)
NV_RPC_WIRE(Callback, Callback, toCallback)
#undef NV_RPC_WIRE

template <>
struct WireType<Value> {
    static constexpr Kind kind = Kind::Variant;
    static Value from(const Value &v) { return v; }
    static Value to(const Value &v) { return v; }
};

template <class T>
struct IsOut : std::false_type {
    using type = T;
};
template <class T>
struct IsOut<Out<T>> : std::true_type {
    using type = T;
};

template <class P>
struct Param {
    using Storage = std::remove_cvref_t<P>;
    using Type = typename IsOut<Storage>::type;
    static constexpr Direction direction =
        IsOut<Storage>::value ? Direction::Out
        : (std::is_lvalue_reference_v<P> && !std::is_const_v<std::remove_reference_t<P>>)
            ? Direction::Var
            : Direction::In;
    static_assert(direction == Direction::In || !std::is_same_v<Type, Callback>,
                  "a callback is an in parameter");
};

// Wraps a conversion failure with the parameter's position and the method's name.
[[noreturn]] void badArgument(const QString &method, int position, const Error &e);

template <class P>
typename Param<P>::Storage load(const QList<Value> &in, int index, const QString &method)
{
    using Pm = Param<P>;
    if constexpr (Pm::direction == Direction::Out) {
        return {};
    } else {
        try {
            return WireType<typename Pm::Type>::from(in.at(index));
        } catch (const Error &e) {
            badArgument(method, index + 1, e);
        }
    }
}

template <class P>
void collect(QList<Value> &out, const typename Param<P>::Storage &v)
{
    using Pm = Param<P>;
    if constexpr (Pm::direction == Direction::Out)
        out.append(WireType<typename Pm::Type>::to(v.value));
    else if constexpr (Pm::direction == Direction::Var)
        out.append(WireType<typename Pm::Type>::to(v));
}

template <class... A>
constexpr std::array<int, sizeof...(A)> sentIndexes()
{
    std::array<int, sizeof...(A)> r{};
    const bool sent[] = {(Param<A>::direction != Direction::Out)..., false};
    int next = 0;
    for (size_t i = 0; i < sizeof...(A); ++i)
        r[i] = sent[i] ? next++ : -1;
    return r;
}

template <class C, class R, class... A, size_t... I>
QList<Value> invoke(const std::function<R(C &, A...)> &fn, C &self, const QList<Value> &in,
                    const QString &method, std::index_sequence<I...>)
{
    [[maybe_unused]] static constexpr auto idx = sentIndexes<A...>();
    std::tuple<typename Param<A>::Storage...> args{load<A>(in, idx[I], method)...};
    QList<Value> out;
    if constexpr (std::is_void_v<R>) {
        fn(self, std::get<I>(args)...);
        (collect<A>(out, std::get<I>(args)), ...);
    } else {
        auto result = fn(self, std::get<I>(args)...);
        (collect<A>(out, std::get<I>(args)), ...);
        out.append(WireType<std::remove_cvref_t<R>>::to(result));
    }
    return out;
}

template <class C, class R, class... A>
MethodInfo makeMethod(const QString &className, const QString &name,
                      std::function<R(C &, A...)> fn, MethodFlags flags)
{
    MethodInfo m;
    m.name = name;
    m.params = {ParamInfo{WireType<typename Param<A>::Type>::kind, Param<A>::direction}...};
    if constexpr (!std::is_void_v<R>)
        m.result = WireType<std::remove_cvref_t<R>>::kind;
    m.flags = flags;
    const QString full = className + u'.' + name;
    m.invoke = [fn = std::move(fn), full](ServerObject &self, const QList<Value> &in) {
        return invoke<C, R, A...>(fn, static_cast<C &>(self), in, full,
                                  std::index_sequence_for<A...>{});
    };
    return m;
}

} // namespace detail

// Adds methods to one registered server class C (a ServerObject constructible from Session&).
template <class C>
class ClassBinding
{
public:
    explicit ClassBinding(ClassInfo &cls) : m_class(&cls) {}

    // A member function of C.
    template <class R, class... A>
    ClassBinding &method(const QString &name, R (C::*fn)(A...), MethodFlags flags = {})
    {
        return add<R, A...>(
            name, [fn](C &self, A... a) -> R { return (self.*fn)(std::forward<A>(a)...); }, flags);
    }
    template <class R, class... A>
    ClassBinding &method(const QString &name, R (C::*fn)(A...) const, MethodFlags flags = {})
    {
        return add<R, A...>(
            name, [fn](C &self, A... a) -> R { return (self.*fn)(std::forward<A>(a)...); }, flags);
    }
    // A lambda or function object whose first parameter is C&.
    template <class F>
    ClassBinding &method(const QString &name, F fn, MethodFlags flags = {})
    {
        return fromCallable(name, std::move(fn), flags, &F::operator());
    }

    // A method described at run time: its parameters, result and a handler over values.
    ClassBinding &method(MethodInfo method)
    {
        m_class->add(std::move(method));
        return *this;
    }

    const ClassInfo &info() const { return *m_class; }

private:
    template <class R, class... A, class F>
    ClassBinding &add(const QString &name, F &&fn, MethodFlags flags)
    {
        m_class->add(detail::makeMethod<C, R, A...>(
            m_class->name, name, std::function<R(C &, A...)>(std::move(fn)), flags));
        return *this;
    }
    template <class F, class R, class... A>
    ClassBinding &fromCallable(const QString &name, F fn, MethodFlags flags,
                               R (F::*)(C &, A...) const)
    {
        return add<R, A...>(name, std::move(fn), flags);
    }
    template <class F, class R, class... A>
    ClassBinding &fromCallable(const QString &name, F fn, MethodFlags flags, R (F::*)(C &, A...))
    {
        return add<R, A...>(name, std::move(fn), flags);
    }

    ClassInfo *m_class;
};

// All server classes of one server.
class Registry
{
public:
    Registry();
    ~Registry();
    Registry(const Registry &) = delete;
    Registry &operator=(const Registry &) = delete;

    // Registers class C under its wire name ("TMethodAdmin"); throws std::logic_error when taken.
    template <class C>
    ClassBinding<C> addClass(const QString &name)
    {
        return ClassBinding<C>(addClassInfo(name, typeid(C), [](Session &s) {
            return std::unique_ptr<ServerObject>(std::make_unique<C>(s));
        }));
    }
    // A class registered before, to add methods from another source file.
    template <class C>
    ClassBinding<C> bind(const QString &name)
    {
        return ClassBinding<C>(existing(name, typeid(C)));
    }

    const ClassInfo *findClass(QStringView name) const;
    QStringList classNames() const;

private:
    ClassInfo &addClassInfo(const QString &name, std::type_index type,
                            std::function<std::unique_ptr<ServerObject>(Session &)> create);
    ClassInfo &existing(const QString &name, std::type_index type);

    std::map<QString, std::unique_ptr<ClassInfo>, NameLess> m_classes;
};

} // namespace norvane::rpc
