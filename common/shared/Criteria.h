#pragma once
// WHERE parts of the SQL texts of screens, reports and the server's services: fixed-shape keys
// of documents, items, custody items and groups, and parsers of what users type into a filter.
// Text values are quoted by the one SQL literal rule, so a quote typed inside stays a quote.
// AddCriteria, StripSqlComments and IsSafeSqlText live in SharedTypes.h.
#include "common/shared/SharedTypes.h"
#include "platform/core/Currency.h"

#include <QString>

namespace norvane::data {
class Field;
}

namespace norvane::shared {

// ((Trans_type=7) And (Serial_id=2))
QString TransSerialCriteria(int transType, int serialId);
// ((Trans_type=7) And (Trans_id=15))
QString TransCriteria(int transType, int transId);
// The same with the number written from the amount (an integral amount without decimals).
QString TransCriteriaCurr(int transType, Currency transId);
// ((Store_id=1) And (Trans_type=7) And (Trans_id=15))
QString DocCriteria(int storeId, int transType, int transId);
// DocCriteria of the three fields' integer values.
QString DocFieldsCriteria(const data::Field *storeField, const data::Field *typeField,
                          const data::Field *idField);
// (Trans_id=15)
QString TransIdCriteria(int transId);
QString TransIdFieldCriteria(const data::Field *field);
// (b.Item_id = '1001'), the alias and its dot only when the alias is not empty.
QString ItemCriteria(const QString &itemId, const QString &alias = QString());
QString ItemFieldCriteria(const data::Field *field, const QString &alias = QString());
// (b.Custody_id = 'C7')
QString CustodyCriteria(const QString &custodyId, const QString &alias = QString());
QString CustodyFieldCriteria(const data::Field *field, const QString &alias = QString());
// (b.Group_id = 3)
QString GroupCriteria(qint16 groupId, const QString &alias = QString());

// The parsers refuse bad input with a bilingual error box and a silent abort (RaiseBiError).

// "1 3,5-9" -> (f = 1) Or (f = 3) Or (f Between 5 And 9); numbers only, empty tokens skipped.
QString NumberListCriteria(const QString &input, const QString &fieldName);
// "a,b-c" (blanks dropped) -> (f = 'a') Or ((f >= 'b') And (f <= 'c')).
QString TextListCriteria(const QString &input, const QString &fieldName);
// "1 2,3" -> (f In (1,2,3)); the empty text gives the empty text.
QString NumberInCriteria(const QString &input, const QString &fieldName);
// One date -> "f = 20240201", two dates -> "f Between 20240201 And 20240205", read in the
// settings' date format.
QString DateRangeCriteria(const QString &input, const QString &fieldName);
// The first date and the second (or the first again).
void ParseDateRange(const QString &input, int &fromDate, int &toDate);

} // namespace norvane::shared
