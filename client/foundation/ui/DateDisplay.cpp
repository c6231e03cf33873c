#include "client/foundation/ui/DateDisplay.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

namespace norvane::clientui {

void ShowAsDate(data::Field *f)
{
    if (!f)
        return;
    f->onGetText = [](const data::Field &field, QString &text, bool) {
        const int d = field.asInteger();
        text = d > 0 ? QStringLiteral("%1-%2-%3")
                           .arg(d / 10000, 4, 10, QLatin1Char('0'))
                           .arg(d / 100 % 100, 2, 10, QLatin1Char('0'))
                           .arg(d % 100, 2, 10, QLatin1Char('0'))
                     : QString();
    };
    f->onSetText = [](data::Field &field, const QString &text) {
        QString digits = text;
        digits.remove(u'-');
        field.setAsInteger(digits.trimmed().toInt());
    };
}

void ShowDatesAsDates(data::DataSet &ds)
{
    for (int i = 0; i < ds.fieldCount(); ++i) {
        data::Field *f = ds.field(i);
        if (f->fieldName().endsWith(QLatin1String("_date"), Qt::CaseInsensitive))
            ShowAsDate(f);
    }
}

} // namespace norvane::clientui
