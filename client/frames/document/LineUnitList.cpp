#include "client/frames/document/LineUnitList.h"

#include "client/foundation/dialogs/ListFillers.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/frames/document/DocModel.h"
#include "common/shared/Criteria.h"
#include "common/shared/FieldNames.h"

#include <QSignalBlocker>

namespace norvane::frames::document {

LineUnitList::LineUnitList(QWidget *parent, DocModel &doc, QString itemUnitsSql)
    : n47::Tk47dbFixedDropList(parent), m_doc(doc), m_itemUnitsSql(std::move(itemUnitsSql))
{
    Set_DataSource(&doc.ds2);
    Set_DataField(QStringLiteral("Unit_id"));
    connect(&doc.ds2, &data::DataSource::scrolled, this, &LineUnitList::refill);
    connect(&doc.ds2, &data::DataSource::dataSetChanged, this, &LineUnitList::refill);
    connect(&doc.ds2, &data::DataSource::recordChanged, this, [this](data::Field *field) {
        if (field && field->fieldName().compare(u"Item_id", Qt::CaseInsensitive) == 0)
            refill();
    });
}

void LineUnitList::refill()
{
    data::Field *item = m_doc.db2.isActive() ? m_doc.db2.findField(fld::Item_id) : nullptr;
    data::Field *unit = item ? m_doc.db2.findField(fld::Unit_id) : nullptr;
    if (!unit)
        return;
    m_filledFor = item->asString();
    // Filling selects nothing; the line keeps its unit, which the list shows again.
    const QSignalBlocker block(this);
    try {
        const clientui::SqlFragment criteria{shared::ItemFieldCriteria(item)};
        const QString sql = m_doc.sqlText(
            m_itemUnitsSql, {{QStringLiteral("item"), QVariant::fromValue(criteria)}});
        dialogs::FillDbDropList(*this, sql, QStringLiteral("Item_id"), QStringLiteral("NameA"),
                                QStringLiteral("NameE"));
    } catch (const std::exception &) {
        // A list that cannot be read keeps its units; the line's unit is checked on saving.
    }
    SetData(unit->text());
}

void LineUnitList::focusInEvent(QFocusEvent *event)
{
    // Entered for the line's item it already offers, the list stays as it is: refilled, it
    // would lose the unit being chosen from it (its list closing gives the focus back first).
    const data::Field *item = m_doc.db2.isActive() ? m_doc.db2.findField(fld::Item_id) : nullptr;
    if (!item || item->asString() != m_filledFor)
        refill();
    n47::Tk47dbFixedDropList::focusInEvent(event);
}

} // namespace norvane::frames::document

#include "moc_LineUnitList.cpp"
