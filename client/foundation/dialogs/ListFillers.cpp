/*
 * Fills the library's drop lists with key and name pairs read by an SQL text. Each public function
 * only decides whether the key is shown and whether a fixed first item is added, then hands over
 * to fillList. That helper runs the query, builds parallel lists of Arabic texts, English texts
 * and values, and puts them into the control together. A query that cannot be opened leaves the
 * control as it was.
 */
#include "ListFillers.h"

#include "client/foundation/dataaccess/DataAccess.h"
#include "library/components/core/BiDi.h"
#include "library/components/dataaware/DbControls.h"
#include "library/generations/controls/lookup/AdoLists.h"
#include "library/generations/controls/ui/N52Ctrls.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

#include <optional>

namespace norvane::dialogs {

namespace {

// An item put ahead of the rows. Its text is the same in both languages and gets no key prefix,
// even when the rows show their codes.
struct FirstItem {
    QString text;
    QString value;
};

// Position i in itemsA, itemsE and values must describe the same row, so anything added to one
// list has to be added to all three.
void fillList(n47::Tk47CustomLookupCombo &list, const QString &sql, const QString &keyField,
              const QString &nameFieldA, const QString &nameFieldE, bool showCode,
              const std::optional<FirstItem> &first)
{
    data::DataSet ds;
    if (!dataaccess::OpenQuery(ds, QStringLiteral("ProvNameQ12sd"), sql))
        return;
    // Cleared only after the query has opened, so a failed read keeps the old items.
    list.Clear();
    QStringList itemsA, itemsE, values;
    if (first) {
        itemsA << first->text;
        itemsE << first->text;
        values << first->value;
    }
    // The key column is required, while a missing name column is tolerated through a null field.
    // Key 7 then shows as "7: " with codes on, or as an empty text with codes off.
    data::Field *key = ds.fieldByName(keyField);
    data::Field *nameA = ds.findField(nameFieldA);
    data::Field *nameE = ds.findField(nameFieldE);
    for (ds.first(); !ds.eof(); ds.next()) {
        const QString code = key->asString();
        const QString prefix = showCode ? code + QStringLiteral(": ") : QString();
        itemsA << prefix + (nameA ? nameA->asString() : QString());
        itemsE << prefix + (nameE ? nameE->asString() : QString());
        values << code;
    }
    ds.close();
    // Both languages are kept, so a later switch of language shows the other names.
    list.setValues(values);
    list.setItemsA(itemsA);
    list.setItemsE(itemsE);
    // The visible texts are chosen from the interface direction at the moment of filling.
    list.setItems(n47::IsRightToLeft() ? itemsA : itemsE);
    // Selection goes by value, not by position, so it has to follow setValues and setItems.
    list.SetData(QStringLiteral("-1"));
}

} // namespace

void FillADOLookupCombo(n47::Tk52ADOLookupCombo &combo, const QString &sql,
                        const QString &keyField, const QString &nameFieldA,
                        const QString &nameFieldE, bool addZero)
{
    std::optional<FirstItem> zero;
    // The row shows a bare "0", without the ": " that the queried rows carry.
    if (addZero)
        zero = FirstItem{QStringLiteral("0"), QStringLiteral("0")};
    fillList(combo, sql, keyField, nameFieldA, nameFieldE, true, zero);
}

void FillLookupCombo(n52::Tk52LookupCombo &combo, const QString &sql, const QString &keyField,
                     const QString &nameFieldA, const QString &nameFieldE)
{
    fillList(combo, sql, keyField, nameFieldA, nameFieldE, true, std::nullopt);
}

void FillDropList(n47::Tk47FixedDropList &list, const QString &sql, const QString &keyField,
                  const QString &nameFieldA, const QString &nameFieldE)
{
    fillList(list, sql, keyField, nameFieldA, nameFieldE, true, std::nullopt);
}

void FillDbDropList(n47::Tk47dbFixedDropList &list, const QString &sql, const QString &keyField,
                    const QString &nameFieldA, const QString &nameFieldE)
{
    fillList(list, sql, keyField, nameFieldA, nameFieldE, true, std::nullopt);
}

void FillDbDropListEx(n47::Tk47dbFixedDropList &list, const QString &sql, const QString &keyField,
                      const QString &nameFieldA, const QString &nameFieldE, bool showCode,
                      bool addEmpty)
{
    std::optional<FirstItem> empty;
    if (addEmpty)
        empty = FirstItem{QString(), QStringLiteral("0")};
    fillList(list, sql, keyField, nameFieldA, nameFieldE, showCode, empty);
}

} // namespace norvane::dialogs
