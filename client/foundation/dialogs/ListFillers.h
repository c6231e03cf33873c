#pragma once
// Key/name drop lists filled from an SQL text read through the server: each item shows the
// key, ": " and the name column of the interface language, and its value is the key's text.
// Afterwards nothing is selected.
#include <QString>

namespace n47 {
class Tk47CustomLookupCombo;
class Tk47FixedDropList;
class Tk47dbFixedDropList;
class Tk52ADOLookupCombo;
} // namespace n47
namespace n52 {
class Tk52LookupCombo;
}

namespace norvane::dialogs {

// addZero puts the item "0" (value "0") first.
void FillADOLookupCombo(n47::Tk52ADOLookupCombo &combo, const QString &sql,
                        const QString &keyField, const QString &nameFieldA,
                        const QString &nameFieldE, bool addZero);
void FillLookupCombo(n52::Tk52LookupCombo &combo, const QString &sql, const QString &keyField,
                     const QString &nameFieldA, const QString &nameFieldE);
void FillDropList(n47::Tk47FixedDropList &list, const QString &sql, const QString &keyField,
                  const QString &nameFieldA, const QString &nameFieldE);
void FillDbDropList(n47::Tk47dbFixedDropList &list, const QString &sql, const QString &keyField,
                    const QString &nameFieldA, const QString &nameFieldE);
// showCode false shows the names alone; addEmpty puts an empty item (value "0") first.
void FillDbDropListEx(n47::Tk47dbFixedDropList &list, const QString &sql, const QString &keyField,
                      const QString &nameFieldA, const QString &nameFieldE, bool showCode,
                      bool addEmpty);

} // namespace norvane::dialogs
