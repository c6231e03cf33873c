/*
 * Finds callable classes by name and, within each, its methods by name. Registration reports
 * mistakes by throwing std::logic_error, while a lookup of an unknown name answers null. The maps
 * are used without a lock here, so registration has to be over before several threads look things
 * up. The parameter naming function is apart from them, in an atomic pointer that may be replaced
 * at any time.
 */
#include "platform/rpc/Registry.h"

#include "platform/rpc/ArgumentError.h"

#include <atomic>
#include <stdexcept>

namespace norvane::rpc {

int MethodInfo::sentCount() const
{
    // Whatever is not purely Out counts: three parameters, one of them Out, give 2.
    int n = 0;
    for (const auto &p : params)
        n += p.direction != Direction::Out;
    return n;
}

const MethodInfo *ClassInfo::find(QStringView method) const
{
    const auto it = m_methods.find(method);
    return it == m_methods.end() ? nullptr : &it->second;
}

void ClassInfo::add(MethodInfo method)
{
    if (m_methods.count(method.name))
        throw std::logic_error(
            QStringLiteral("%1.%2 is registered twice").arg(name, method.name).toStdString());
    // Copied before the move, so the key does not depend on a moved-from object.
    const QString key = method.name;
    m_methods.emplace(key, std::move(method));
}

void detail::badArgument(const QString &method, int position, const Error &e)
{
    throw ArgumentError(method, position, e.message());
}

ArgumentError::ArgumentError(const QString &method, int position, const QString &reason)
    : Error(QStringLiteral("Parameter %1 of %2: %3").arg(position).arg(method, reason)),
      m_method(method), m_position(position), m_reason(reason)
{}

QString ArgumentError::named(const QString &name) const
{
    if (name.isEmpty())
        return message();
    // The three texts are filled in by one call, so a "%4" inside a name is not taken for a
    // placeholder.
    return QStringLiteral("Parameter %1 (%2) of %3: %4")
        .arg(m_position)
        .arg(name, m_method, m_reason);
}

namespace {

std::atomic<ParameterNames> g_parameterNames{nullptr};

} // namespace

void setParameterNames(ParameterNames names)
{
    g_parameterNames.store(names);
}

QString parameterName(QStringView className, QStringView method, int position)
{
    // Loaded once, so the null check and the call see the same pointer even if it is replaced in
    // between.
    const ParameterNames names = g_parameterNames.load();
    return names ? names(className, method, position) : QString();
}

Registry::Registry() = default;
Registry::~Registry() = default;

ClassInfo &Registry::addClassInfo(const QString &name, std::type_index type,
                                  std::function<std::unique_ptr<ServerObject>(Session &)> create)
{
    if (m_classes.count(name))
        throw std::logic_error(
            QStringLiteral("class %1 is registered twice").arg(name).toStdString());
    auto cls = std::make_unique<ClassInfo>();
    cls->name = name;
    cls->type = type;
    cls->create = std::move(create);
    // The object is owned through a pointer, so this reference stays good while further classes
    // are added.
    return *m_classes.emplace(name, std::move(cls)).first->second;
}

ClassInfo &Registry::existing(const QString &name, std::type_index type)
{
    const auto it = m_classes.find(name);
    // A known name with another type is refused just like an unknown name.
    if (it == m_classes.end() || it->second->type != type)
        throw std::logic_error(
            QStringLiteral("class %1 is not registered with this type").arg(name).toStdString());
    return *it->second;
}

const ClassInfo *Registry::findClass(QStringView name) const
{
    const auto it = m_classes.find(name);
    return it == m_classes.end() ? nullptr : it->second.get();
}

QStringList Registry::classNames() const
{
    QStringList r;
    for (const auto &[key, cls] : m_classes)
        r << cls->name;
    return r;
}

} // namespace norvane::rpc
