/*
 * Ties a template, the data sets bound to it and the results of the last run together. Loading
 * fills the template, the variable and bind calls adjust what it will print, and prepare() runs an
 * Engine over the whole. Names ignore case throughout: variables are compared one by one in list
 * order, bindings are found by a lower-case key.
 */
#include "platform/report/Report.h"

#include "platform/report/Engine.h"

#include <QFile>
#include <QSaveFile>

namespace norvane::report {

Report::Report() = default;
Report::~Report() = default;

void Report::clear()
{
    m_template.clear();
    m_prepared.clear();
    m_warnings.clear();
}

bool Report::load(const QString &fileName)
{
    // Emptied before the file is opened, so a failed open leaves an empty report that already
    // carries the new file name. clear() leaves the name alone, so it survives the second call in
    // loadFromData().
    clear();
    m_fileName = fileName;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = file.errorString();
        return false;
    }
    return loadFromData(file.readAll());
}

bool Report::loadFromData(const QByteArray &xml)
{
    clear();
    m_error.clear();
    return m_template.read(xml, &m_error);
}

bool Report::save(const QString &fileName)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        m_error = file.errorString();
        return false;
    }
    file.write(m_template.write());
    if (!file.commit()) {
        m_error = file.errorString();
        return false;
    }
    // Taken over only after the commit, so a failed save keeps the old name.
    m_fileName = fileName;
    return true;
}

QString Report::quoted(const QString &text)
{
    QString t = text;
    // O'Brien becomes 'O''Brien'.
    return u'\'' + t.replace(u'\'', QLatin1String("''")) + u'\'';
}

void Report::setVariable(const QString &name, const QString &expression)
{
    for (auto &v : m_template.variables) {
        if (v.name.compare(name, Qt::CaseInsensitive) == 0) {
            // The entry keeps its place and the spelling of its name; only the expression changes.
            v.expression = expression;
            return;
        }
    }
    m_template.variables.push_back({name, expression});
}

void Report::setVariableText(const QString &name, const QString &text)
{
    setVariable(name, quoted(text));
}

QString Report::variable(const QString &name) const
{
    for (const auto &v : m_template.variables) {
        if (v.name.compare(name, Qt::CaseInsensitive) == 0)
            return v.expression;
    }
    return QString();
}

bool Report::hasVariable(const QString &name) const
{
    for (const auto &v : m_template.variables) {
        if (v.name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void Report::bindDataSet(const QString &userName, data::DataSet *dataSet)
{
    // One of the two pointers is set and the other null, so binding a name again also switches its
    // kind. The hash holds plain pointers and does not own the data sets.
    m_bindings.insert(userName.toLower(), Binding{dataSet, nullptr});
}

void Report::bindUserDataSet(const QString &userName, UserDataSet *dataSet)
{
    m_bindings.insert(userName.toLower(), Binding{nullptr, dataSet});
}

void Report::unbind(const QString &userName)
{
    m_bindings.remove(userName.toLower());
}

QStringList Report::boundNames() const
{
    QStringList names = m_bindings.keys();
    names.sort();
    return names;
}

data::DataSet *Report::boundDataSet(const QString &userName) const
{
    // An unknown name yields a default Binding, whose pointers are null.
    return m_bindings.value(userName.toLower()).dataSet;
}

Page *Report::page(int index) const
{
    return index >= 0 && index < pageCount() ? m_template.pages[size_t(index)].get() : nullptr;
}

bool Report::prepare(Use use)
{
    m_prepared.clear();
    m_warnings.clear();
    m_error.clear();
    Engine engine(*this, use == Use::Drawing);
    return engine.run();
}

} // namespace norvane::report
