#pragma once
// Remembers chosen properties of chosen controls of a form in the program's ini file, one section
// per store, the control's name as the key.
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVariant>

namespace n52 {

class Tk52DataStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString SectionName READ SectionName WRITE setSectionName)
public:
    // The kinds of property a store accepts.
    enum class Kind { Integer, Text, Enumeration, Float };

    // The owner (the form) is required; SectionName starts as the owner's name.
    explicit Tk52DataStore(QObject *owner);

    QString SectionName() const { return m_sectionName; }
    // A blank name sets the owner's name instead.
    void setSectionName(const QString &name);

    // Registers a property of a control (integer, text, enumeration or Boolean, floating point);
    // any other kind: the error box and the silent abort. A control that is destroyed is dropped.
    void AddControl(QObject *control, const QString &propName);
    void DeleteControl(QObject *control);
    // Removes the first registration whose control's name equals controlName ignoring case.
    void DeleteControl(const QString &controlName);
    // Restores every registered property from the ini file; a registration that fails is reported
    // with the error box and the next one is processed.
    void DataRead();
    // Stores every registered property into the ini file.
    void DataWrite();
    // The stored value of a registered control: an int for integers, a string for texts and
    // enumerations, a double for floats.
    QVariant ReadItemData(const QString &controlName) const;
    // Sets the registered property of that control from the value.
    void SetData(const QString &controlName, const QVariant &data);

    int registrationCount() const { return int(m_regs.size()); }

private:
    struct Registration {
        QObject *control;
        QString propName;
        Kind kind;
    };
    const Registration *find(const QString &controlName) const;
    [[noreturn]] void controlNotFound(const char *routine, const QString &name) const;

    QString m_sectionName;
    QList<Registration> m_regs;
};

} // namespace n52
