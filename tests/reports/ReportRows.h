#pragma once
// What the report tests read back: the settings restored after a test, the rows of a data set
// as texts, and a shipped template prepared on rows bound by the caller.
//
//   test::SettingsGuard guard;               // the settings come back at the end
//   test::documents(m.rows());               // {"5/30", "6/31"}
//   QCOMPARE(test::prepareShipped(rep, "426_e.fr3"), QString());
#include "client/reports/templates/TemplateInstall.h"
#include "common/settings/SetupRecord.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/report/Report.h"

#include <QMap>
#include <QStringList>

namespace norvane::test {

struct SettingsGuard {
    shared::TAppSetupDataRec saved = shared::SetupData();
    ~SettingsGuard() { shared::SetupData() = saved; }
};

// The values of a column, row by row.
inline QStringList column(data::DataSet &rows, const QString &field)
{
    QStringList out;
    for (rows.first(); !rows.eof(); rows.next())
        out << rows.fieldByName(field)->asString();
    return out;
}

// The rows of a voucher or document data set as "type/number".
inline QStringList documents(data::DataSet &rows)
{
    QStringList out;
    for (rows.first(); !rows.eof(); rows.next())
        out << rows.fieldByName(QStringLiteral("Trans_type"))->asString() + u'/'
                   + rows.fieldByName(QStringLiteral("Trans_id"))->asString();
    return out;
}

// Loads a shipped template into the report (its data sets bound by the caller), sets the
// firm's variables, then the report's own expressions, and prepares it; the fault as a text,
// empty when it prepared at least one page with nothing unknown to it.
inline QString prepareShipped(report::Report &rep, const QString &file,
                              const QMap<QString, QString> &expressions = {})
{
    if (!rep.loadFromData(reports::shippedTemplate(file)))
        return QStringLiteral("not loaded: ") + file;
    rep.setVariableText(QStringLiteral("_FirmName"), QStringLiteral("Firm"));
    for (const char *name : {"_Address", "_Phone", "VatNo", "PrintDate"})
        rep.setVariableText(QString::fromLatin1(name), QString());
    for (auto it = expressions.begin(); it != expressions.end(); ++it)
        rep.setVariable(it.key(), it.value());
    if (!rep.prepare())
        return rep.errorString();
    if (!rep.warnings().isEmpty())
        return rep.warnings().join(u'\n');
    return rep.prepared().pageCount() > 0 ? QString() : QStringLiteral("no pages");
}

} // namespace norvane::test
