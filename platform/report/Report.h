#pragma once
// A report: a template (pages, bands, objects), its variables, the data sets bound to it under
// their user names, and the events through which the program answers values and adjusts objects
// before they print. prepare() lays the report out into a PreparedReport that the outputs draw.
#include "platform/report/PreparedReport.h"
#include "platform/report/Template.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

namespace norvane::data {
class DataSet;
}

namespace norvane::report {

// Rows counted by the program: the report calls onFirst, then onNext between rows, and never
// after the last row, so what is read after the band (a summary) is the last row. Its values
// come through the report's onGetValue.
class UserDataSet
{
public:
    int recordCount = 0;
    std::function<void()> onFirst;
    std::function<void()> onNext;
};

class Report
{
public:
    Report();
    ~Report();
    Report(const Report &) = delete;
    Report &operator=(const Report &) = delete;

    // Loads a template from a file or a Qt resource (":/..."). Layout and variables are replaced;
    // bound data sets and events stay. False with the reason in errorString().
    bool load(const QString &fileName);
    bool loadFromData(const QByteArray &xml);
    // Writes to a temporary file and renames it over the target, so a failed save leaves the old
    // file whole.
    bool save(const QString &fileName);
    const QString &errorString() const { return m_error; }
    const QString &fileName() const { return m_fileName; }
    // The file the report belongs to without reading it: the designer saves there, so a
    // missing template can be created from an empty report.
    void setFileName(const QString &fileName) { m_fileName = fileName; }
    // Empties layout and variables.
    void clear();

    // ---- variables: values are expressions; a text goes in quotes, a number as it stands.
    // Adds the variable when missing.
    void setVariable(const QString &name, const QString &expression);
    // Sets a text value; quotes inside are doubled, so the text never becomes an expression.
    void setVariableText(const QString &name, const QString &text);
    QString variable(const QString &name) const;
    bool hasVariable(const QString &name) const;
    static QString quoted(const QString &text);

    // ---- data: bound under the user name the template uses; binding again replaces.
    void bindDataSet(const QString &userName, data::DataSet *dataSet);
    void bindUserDataSet(const QString &userName, UserDataSet *dataSet);
    void unbind(const QString &userName);
    // The user names bound (in lower case, sorted) and the data set behind one (null for a
    // user data set or an unknown name).
    QStringList boundNames() const;
    data::DataSet *boundDataSet(const QString &userName) const;

    // ---- events
    // A name the data sets and system values do not know; a non-empty answer wins over the
    // report variables.
    std::function<QVariant(const QString &name)> onGetValue;
    // Called with the instance about to print (a copy: changes last for this print only).
    std::function<void(ReportObject &object)> onBeforePrint;
    // Pages laid out so far while preparing.
    std::function<void(int pages)> onProgress;

    // ---- object model
    Template &layout() { return m_template; }
    const Template &layout() const { return m_template; }
    ReportObject *findObject(const QString &name) const { return m_template.findObject(name); }
    Band *findBand(const QString &name) const { return m_template.findBand(name); }
    Page *page(int index) const;
    int pageCount() const { return int(m_template.pages.size()); }

    // ---- running: clears the last run. False with errorString() naming object and expression.
    // A run only written out as a sheet (XLSX, CSV) shapes no line for print: the sheet takes
    // the texts alone.
    enum class Use { Drawing, Sheet };
    bool prepare(Use use = Use::Drawing);
    const PreparedReport &prepared() const { return m_prepared; }
    // Names that nothing knew in the last run, one warning each.
    const QStringList &warnings() const { return m_warnings; }

private:
    friend class Engine;
    struct Binding {
        data::DataSet *dataSet = nullptr;
        UserDataSet *user = nullptr;
    };

    Template m_template;
    QHash<QString, Binding> m_bindings; // lower-case user name
    PreparedReport m_prepared;
    QString m_fileName;
    QString m_error;
    QStringList m_warnings;
};

} // namespace norvane::report
