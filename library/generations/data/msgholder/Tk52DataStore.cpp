#include "Tk52DataStore.h"

#include "library/components/core/Exceptions.h"
#include "library/components/core/IniFile.h"
#include "library/components/core/ProgramPaths.h"
#include "library/generations/controls/base/N52Base.h"

#include <QMetaEnum>
#include <QMetaProperty>

#include <optional>

namespace n52 {

namespace {

const QString kLineBreak = QStringLiteral("\r\n");

QMetaProperty findProperty(const QObject *control, const QString &propName)
{
    const QMetaObject *mo = control->metaObject();
    for (int i = 0; i < mo->propertyCount(); ++i) {
        const QMetaProperty p = mo->property(i);
        if (QString::fromLatin1(p.name()).compare(propName, Qt::CaseInsensitive) == 0)
            return p;
    }
    return QMetaProperty();
}

std::optional<Tk52DataStore::Kind> kindOf(const QMetaProperty &p)
{
    using K = Tk52DataStore::Kind;
    if (!p.isValid())
        return std::nullopt;
    if (p.isEnumType())
        return K::Enumeration;
    switch (p.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return K::Integer;
    case QMetaType::QString:
    case QMetaType::QChar:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Char16:
    case QMetaType::QByteArray:
        return K::Text;
    case QMetaType::Bool:
        return K::Enumeration;
    case QMetaType::Double:
    case QMetaType::Float:
        return K::Float;
    default:
        return std::nullopt;
    }
}

// The ini text of a property's value.
QString iniText(const QObject *control, const QMetaProperty &p, Tk52DataStore::Kind kind)
{
    const QVariant v = p.read(control);
    switch (kind) {
    case Tk52DataStore::Kind::Integer:
        return QString::number(v.toLongLong());
    case Tk52DataStore::Kind::Text:
        return v.toString();
    case Tk52DataStore::Kind::Float:
        return QString::number(v.toDouble(), 'g', 15);
    case Tk52DataStore::Kind::Enumeration:
        if (p.metaType().id() == QMetaType::Bool)
            return BoolToStr(v.toBool());
        return QString::fromLatin1(p.enumerator().valueToKey(v.toInt()));
    }
    return QString();
}

QVariant storedValue(const n47::IniFile &ini, const QString &section, const QString &key,
                     Tk52DataStore::Kind kind)
{
    const QString text = ini.readString(section, key);
    switch (kind) {
    case Tk52DataStore::Kind::Integer: {
        bool ok = false;
        const qlonglong n = text.trimmed().toLongLong(&ok);
        return ok ? n : 0LL;
    }
    case Tk52DataStore::Kind::Float: {
        bool ok = false;
        const double d = text.trimmed().toDouble(&ok);
        return ok ? d : 0.0;
    }
    case Tk52DataStore::Kind::Text:
    case Tk52DataStore::Kind::Enumeration:
        return text;
    }
    return QVariant();
}

void setFromStored(QObject *control, const QMetaProperty &p, Tk52DataStore::Kind kind,
                   const QVariant &value)
{
    QVariant v = value;
    if (kind == Tk52DataStore::Kind::Enumeration) {
        const QString name = value.toString().trimmed();
        if (p.metaType().id() == QMetaType::Bool) {
            if (name.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
                v = true;
            else if (name.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
                v = false;
            else
                throw n47::Exception(QStringLiteral("Invalid property value \"") + name
                                     + QLatin1Char('"'));
        } else {
            bool ok = false;
            const int n = p.enumerator().keyToValue(name.toLatin1().constData(), &ok);
            if (!ok || name.isEmpty())
                throw n47::Exception(QStringLiteral("Invalid property value \"") + name
                                     + QLatin1Char('"'));
            v = n;
        }
    }
    if (!p.write(control, v))
        throw n47::Exception(QStringLiteral("Invalid property value \"") + value.toString()
                             + QLatin1Char('"'));
}

} // namespace

Tk52DataStore::Tk52DataStore(QObject *owner) : QObject(owner)
{
    Q_ASSERT(owner);
    m_sectionName = owner ? owner->objectName() : QString();
}

void Tk52DataStore::setSectionName(const QString &name)
{
    m_sectionName = name.trimmed().isEmpty() && parent() ? parent()->objectName() : name;
}

void Tk52DataStore::AddControl(QObject *control, const QString &propName)
{
    const QMetaProperty p = control ? findProperty(control, propName) : QMetaProperty();
    const auto kind = kindOf(p);
    if (!kind)
        RaiseError(objectName() + QStringLiteral(".AddControl ()") + kLineBreak
                   + (control ? control->objectName() : QString()) + QLatin1Char('.') + propName
                   + QStringLiteral(": not of accepted data type."));
    m_regs.append({control, QString::fromLatin1(p.name()), *kind});
    connect(control, &QObject::destroyed, this, [this](QObject *gone) {
        m_regs.removeIf([gone](const Registration &r) { return r.control == gone; });
    });
}

void Tk52DataStore::DeleteControl(QObject *control)
{
    if (control)
        DeleteControl(control->objectName());
}

void Tk52DataStore::DeleteControl(const QString &controlName)
{
    for (int i = 0; i < m_regs.size(); ++i) {
        if (m_regs.at(i).control->objectName().compare(controlName, Qt::CaseInsensitive) == 0) {
            m_regs.removeAt(i);
            return;
        }
    }
}

void Tk52DataStore::DataRead()
{
    if (m_regs.isEmpty())
        return;
    const n47::IniFile ini(n47::ConfigFile());
    const QList<Registration> regs = m_regs;
    for (const Registration &r : regs) {
        try {
            const QMetaProperty p = findProperty(r.control, r.propName);
            setFromStored(r.control, p, r.kind,
                          storedValue(ini, m_sectionName, r.control->objectName(), r.kind));
        } catch (const n47::EAbort &) {
            throw;
        } catch (const n47::Exception &e) {
            ShowError(objectName() + QStringLiteral(".DataRead:") + kLineBreak + e.message()
                      + kLineBreak + QStringLiteral("Property: ") + r.control->objectName()
                      + QLatin1Char('.') + r.propName);
        }
    }
}

void Tk52DataStore::DataWrite()
{
    n47::IniFile ini(n47::ConfigFile());
    for (const Registration &r : m_regs)
        ini.writeString(m_sectionName, r.control->objectName(),
                        iniText(r.control, findProperty(r.control, r.propName), r.kind));
    if (ini.modified() && !ini.save())
        ShowError(objectName() + QStringLiteral(".DataWrite:") + kLineBreak + n47::ConfigFile());
}

const Tk52DataStore::Registration *Tk52DataStore::find(const QString &controlName) const
{
    for (const Registration &r : m_regs)
        if (r.control->objectName().compare(controlName, Qt::CaseInsensitive) == 0)
            return &r;
    return nullptr;
}

void Tk52DataStore::controlNotFound(const char *routine, const QString &name) const
{
    RaiseError(objectName() + QLatin1String(routine) + kLineBreak + QStringLiteral("The control [")
               + name + QStringLiteral("] not found."));
}

QVariant Tk52DataStore::ReadItemData(const QString &controlName) const
{
    const Registration *r = find(controlName);
    if (!r)
        controlNotFound(".ReadItemData", controlName);
    const n47::IniFile ini(n47::ConfigFile());
    const QVariant v = storedValue(ini, m_sectionName, r->control->objectName(), r->kind);
    return r->kind == Kind::Integer ? QVariant(int(v.toLongLong())) : v;
}

void Tk52DataStore::SetData(const QString &controlName, const QVariant &data)
{
    const Registration *r = find(controlName);
    if (!r)
        controlNotFound(".SetControl", controlName);
    r->control->setProperty(r->propName.toLatin1().constData(), data);
}

} // namespace n52

#include "moc_Tk52DataStore.cpp"
