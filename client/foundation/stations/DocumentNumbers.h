#pragma once
// Document numbers: the next Trans_id of a document type, and the renumbering of a saved
// document. Numbers run per document type across all stores.
#include <QString>

namespace norvane::data {
class Field;
}

namespace norvane::access {

// The next Trans_id of that type in that table, from the server.
int NextTransId(short transType, const QString &tableName);
// NextTransId of the field's value.
int NextTransIdByField(const data::Field *typeField, const QString &tableName);

// Asks the new number (newId is the suggestion and the answer), refuses one that the type
// already uses in Trans_a or Trans_b ("Duplicate Trans No", then a silent abort), asks for
// confirmation, then renumbers the lines, their serial numbers and the header in one server
// transaction. True whenever it returns normally; storeId does not restrict the renumbering.
bool ChangeTransId(int transId, int storeId, int transType, int &newId);

} // namespace norvane::access
