#pragma once
// The item card's samples shared by its window tests: units 1 and 2, groups 4 (Food) with its
// sub-groups 5 (Dairy) and 7 (Sweets), AB-12X "Widget" in group 5 with two units, two barcodes,
// an alternative and a price row, and B1 "Bolt" in group 7.
#include "platform/db/Connection.h"

namespace norvane::test {

inline void seedItemCard(db::Connection &c)
{
    c.exec(QStringLiteral("INSERT INTO LUnit (Item_id, Name_a, Name_e) VALUES"
                          " (1, 'حبة', 'Piece'), (2, 'كرتون', 'Box')"));
    c.exec(QStringLiteral("INSERT INTO IGroups (Group_id, Group_name, Group_name_e, Parent_id,"
                          " Picture_NAme) VALUES (4, 'أغذية', 'Food', 0, '3'),"
                          " (5, 'ألبان', 'Dairy', 4, '2'), (7, 'حلويات', 'Sweets', 4, '')"));
    c.exec(QStringLiteral("INSERT INTO Items (Item_id, Name_a, Name_e, Unit_id, Group_id,"
                          " Picture_NAme) VALUES ('AB-12X', 'ودجت', 'Widget', 1, 5, '2'),"
                          " ('B1', 'مسمار', 'Bolt', 1, 7, '')"));
    c.exec(
        QStringLiteral("INSERT INTO Items_units (Item_id, Unit_id, Qty, Cost, Price) VALUES"
                       " ('AB-12X', 1, 1, 2, 3), ('AB-12X', 2, 12, 24, 36), ('B1', 1, 1, 0, 0)"));
    c.exec(QStringLiteral("INSERT INTO Items_Barcode (Item_ID, BarCode) VALUES"
                          " ('AB-12X', 'AB-12X'), ('AB-12X', '12345670')"));
    c.exec(QStringLiteral("INSERT INTO Items_alter (Item_id, Alter_id, Remarks) VALUES"
                          " ('AB-12X', 'B1', 'same size')"));
    c.exec(QStringLiteral("INSERT INTO Items_prices (Item_id, Unit_id, Batch_ID, Exp_Date,"
                          " Purch_Price, Sales_Price) VALUES ('AB-12X', 2, 0, 0, 24, 36)"));
}

} // namespace norvane::test
