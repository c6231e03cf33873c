#pragma once
// A document line as a screen holds it after an edit: a one-row data set whose loaded values
// (the fields' old values) differ from its current ones, for the routines that take an old
// posting back from the loaded values and post the edited ones.
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

#include <QString>

#include <functional>
#include <initializer_list>
#include <utility>

namespace norvane::test {

class EditedLine
{
public:
    using Fields = std::initializer_list<std::pair<data::FieldType, QString>>;

    // The fields (text fields of textSize characters); fill(line, false) writes the loaded
    // values, fill(line, true) the edited ones.
    EditedLine(Fields fields, int textSize,
               const std::function<void(EditedLine &, bool edited)> &fill)
    {
        for (const auto &[type, name] : fields)
            lines.addField(type, name, type == data::FieldType::String ? textSize : 0);
        lines.createDataSet();
        lines.append();
        fill(*this, false);
        lines.post();
        lines.mergeChangeLog();
        lines.edit();
        fill(*this, true);
        lines.post();
    }

    data::Field &f(const char *name) { return *lines.fieldByName(QString::fromLatin1(name)); }

    data::DataSet lines;
};

} // namespace norvane::test
