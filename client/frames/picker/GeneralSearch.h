#pragma once
// The general search dialog: one row of a small list (employees, payment methods, voucher
// types, users) picked by typing part of a name. Each change of the search box lists again,
// from the server, the rows in which any search column contains the typed text; OK answers the
// key and the display text of the current row.
//
//   QVariant key;
//   QString name;
//   if (GeneralSearch(sql, "Emp_id", "Name_e", key, name, "Name_a|Name_e", true)) ...
//   if (GeneralSearchList(SearchList::Employees, key, name)) ...   // the callers' lists
//
// Tests answer it through ScopedPickerAnswers (window "CLGeneralSearch"; arguments: the
// statement, key field, display field, search fields, search first): a pushed row gives the
// key and display fields by name.
#include "library/components/core/BiDi.h"

#include <QString>
#include <QStringList>
#include <QVariant>

namespace norvane::frames::picker {

// searchFields: column names joined by "|". searchFirst: the list stays empty until the user
// types. On OK true with the key (0 when null) and the display text ("0" when null); on Cancel
// false with both left as they were.
bool GeneralSearch(const QString &sql, const QString &keyField, const QString &displayField,
                   QVariant &keyValue, QString &displayText, const QString &searchFields,
                   bool searchFirst);

// The lists the custody screens search, each with its statement, key, display column (by the
// language), search columns and whether it waits for typing.
enum class SearchList { Employees, PayMethods, VoucherTypes, Users };
bool GeneralSearchList(SearchList list, QVariant &keyValue, QString &displayText,
                       bool arabic = n47::IsRightToLeft());

// The condition of a typed text: any of the columns contains it, its quotes and LIKE wildcards
// matching themselves.
QString BuildSearchCriteria(const QStringList &fields, const QString &typed);
// The statement a search sends: the condition joined to the statement's own "where", or
// after a new one.
QString SearchStatement(const QString &baseSql, const QString &condition);

} // namespace norvane::frames::picker
