/*
 * Carries one printout from the rights check to the output, with a header dataset db1, an optional
 * lines dataset db2 that follows it, and the report rep that both are bound to. The parts fit
 * together as allowed(), the added fields, open() with the SQL, then print() or printWithSetup().
 * The calculated-field handlers capture this, so the object must stay in place while its datasets
 * are in use.
 */
#include "client/foundation/printing/PrintProcedure.h"

#include "client/foundation/access/Registries.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/printing/ReportOutput.h"
#include "client/foundation/ui/RightRefusals.h"
#include "library/components/core/BiDi.h"
#include "library/components/widgets/N47Boxes.h"
#include "platform/data/Field.h"
#include "platform/ui/Prompt.h"

namespace norvane::printing {

PrintProcedure::PrintProcedure(const QString &unitName, PrintRights rights,
                               const QString &screenKey)
    : ds1(&db1), m_unit(unitName), m_screen(screenKey.isEmpty() ? unitName : screenKey),
      m_rights(rights)
{
    rep.bindDataSet(QStringLiteral("db1"), &db1);
    rep.bindDataSet(QStringLiteral("db2"), &db2);
}

PrintProcedure::~PrintProcedure()
{
    rep.unbind(QStringLiteral("db1"));
    rep.unbind(QStringLiteral("db2"));
    if (!m_headerName.isEmpty())
        rep.unbind(m_headerName);
}

bool PrintProcedure::allowed() const
{
    if (access::HasRight(m_screen, QStringLiteral("Open")))
        return true;
    try {
        switch (m_rights) {
        case PrintRights::Silent:
            break;
        case PrintRights::Refusal:
            clientui::RequireOpenRight(m_screen);
            break;
        case PrintRights::Raise:
            n47::RaiseError(
                n47::BiStr(QStringLiteral("ليس لديك الصلاحية لعمل هذه الوظيفة"),
                           QStringLiteral("You do not have permission to do this task")));
        }
    } catch (const std::exception &e) {
        // A refusal can arrive as an exception. A silent abort ends here and becomes false; any
        // other goes on to the caller.
        if (!ui::isSilentAbort(e))
            throw;
    }
    return false;
}

void PrintProcedure::addLineField(const QString &name, data::FieldType type, LineValue value)
{
    db2.addField(type, name, 0, data::FieldKind::Calculated);
    m_lineFields.append({name, std::move(value)});
    // One handler serves all added fields: it walks the list at each calculation, in the order of
    // adding, so assigning it again with each call loses none.
    db2.onCalcFields = [this](data::DataSet &lines) {
        for (const auto &[field, compute] : m_lineFields)
            lines.fieldByName(field)->setValue(compute(lines));
    };
}

void PrintProcedure::addHeaderField(const QString &name, data::FieldType type, int size,
                                    HeaderValue value)
{
    db1.addField(type, name, size, data::FieldKind::Calculated);
    m_headerFields.append({name, std::move(value)});
    db1.onCalcFields = [this](data::DataSet &header) {
        for (const auto &[field, compute] : m_headerFields)
            header.fieldByName(field)->setValue(compute(header));
    };
}

void PrintProcedure::addStoreName(const QString &name, const QString &storeField)
{
    // storeField is captured by value because the lambda runs later, when the header row is
    // calculated. A missing field or store 0 gives an empty name without a lookup.
    addHeaderField(name, data::FieldType::String, 100, [storeField](data::DataSet &header) {
        const data::Field *field = header.fieldByName(storeField);
        const qint64 store = field ? field->asInteger() : 0;
        if (store == 0)
            return QVariant(QString());
        const QString text = dataaccess::RemoteDLookup(
            QStringLiteral("Stores"),
            n47::IsRightToLeft() ? QStringLiteral("Store_name") : QStringLiteral("Store_nameE"),
            QStringLiteral("Store_id = ") + QString::number(store));
        // The answer "0" is taken as no name, so the report shows a blank instead of a zero.
        return QVariant(text == u"0" ? QString() : text);
    });
}

void PrintProcedure::nameHeader(const QString &templateName)
{
    // One extra name is remembered, and the destructor unbinds that one.
    m_headerName = templateName;
    rep.bindDataSet(templateName, &db1);
}

bool PrintProcedure::open(const QString &headerSql, const QString &linesSql,
                          const QString &linkFields)
{
    // Only a header failure answers false; when the lines query fails the answer is still true,
    // with the lines left unlinked.
    if (!dataaccess::OpenQuery(db1, m_unit + QStringLiteral("db1"), headerSql))
        return false;
    if (linesSql.isEmpty())
        return true;
    // Drops the link of an earlier open() so that the new query does not open under the old
    // master.
    db2.setMasterSource(nullptr);
    if (!dataaccess::OpenQuery(db2, m_unit + QStringLiteral("db2"), linesSql))
        return true;
    // The lines follow the header row the report is on.
    db2.setMasterFields(linkFields);
    db2.setMasterSource(&ds1);
    return true;
}

void PrintProcedure::print(const QString &templateId,
                           const std::function<void(report::Report &)> &variables, bool design)
{
    // The variables callback runs only after the template has loaded, while OutputReport is called
    // in both cases.
    if (printing::LoadReport(rep, templateId, -1) && variables)
        variables(rep);
    OutputReport(rep, design);
}

bool PrintProcedure::printWithSetup(const QString &templateId, int mode,
                                    const shared::TVarRec &vars, bool &allowFlip,
                                    const std::function<void(report::Report &)> &variables,
                                    bool design)
{
    // Unlike in print(), a failed load stops here: no variables, no output, and the caller gets
    // false.
    if (!printing::LoadReportWithSetup(shared::SetupData(), rep, templateId, mode, allowFlip,
                                       vars))
        return false;
    if (variables)
        variables(rep);
    OutputReport(rep, design);
    return true;
}

} // namespace norvane::printing
