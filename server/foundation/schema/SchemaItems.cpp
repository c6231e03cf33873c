// Item groups, items, barcodes, alternatives, components, units, prices, stock and the item
// ledger.
#include "server/foundation/schema/SchemaBuilder.h"

namespace norvane::schema {

// Registers the tables for item groups, items and what hangs on an item: photos, barcodes,
// alternatives, components, units, prices, stock and monthly totals. The item code ties them
// together, declared as Varchar(15) and followed by widen() wherever it appears, so a new table
// holding an item code needs the same pair of calls. widen() and startup() name no column; they
// depend on standing straight after the column they belong to, and moving one changes which column
// it follows.
void defineItems(SchemaBuilder &b)
{
    // Group_name is unique across the table whatever the Parent_id, so two parent groups cannot
    // both have a child "Spare parts". Group_name_e has no such index and may repeat.
    b.table("IGroups", "PK_IGROUPS", {"Group_id"})
        .col("Group_id", "SMALLINT", NotNull)
        .col("Group_name", "Varchar(100)", NotNull)
        .col("Group_name_e", "Varchar(100)", NotNull)
        .col("Parent_id", "SMALLINT")
        .col("Picture_NAme", "Varchar(200)")
        .startup()
        .index("IGroups_Key_1", {"Group_name"}, Unique);

    // Item_id, both names and Unit_id have to be supplied, and each name is unique in its
    // language. The defaults make a bare item buyable, sellable and visible on the web page with
    // WebSitePrice 0, so a caller that wants it hidden must set Visible_inWebPage to 0.
    b.table("Items", "PK_ITEMS", {"Item_id"})
        .col("Item_id", "Varchar(15)", NotNull)
        .widen()
        .col("Name_a", "Varchar(100)", NotNull)
        .widen()
        .col("Name_e", "Varchar(100)", NotNull)
        .widen()
        .col("Group_id", "SMALLINT")
        .col("Vendor_id", "SMALLINT")
        .col("Vendor_code", "Varchar(15)")
        .col("Unit_id", "SMALLINT", NotNull)
        .col("Stocktaking_Unit", "SMALLINT", Nullable, "0")
        .col("Photo", "Varchar(250)")
        .col("Use_date", "BIT", NotNull, "0")
        .col("Is_asm", "BIT", NotNull, "0")
        .col("Can_buy", "BIT", NotNull, "1")
        .col("Can_sell", "BIT", NotNull, "1")
        .col("Remarks", "TEXT")
        .col("Location", "Varchar(50)")
        .col("Qty_order", "MONEY", Nullable, "0")
        .col("Qty_ask", "MONEY", Nullable, "0")
        .col("User_id", "SMALLINT")
        .col("Visible_inWebPage", "BIT", NotNull, "1")
        .col("WebSitePrice", "MONEY", Nullable, "0")
        .col("WebSiteShotDesc", "TEXT")
        .col("WebSiteDescription", "TEXT")
        .col("Country_Of_Origin_id", "SMALLINT")
        .col("Has_VAT", "BIT", Nullable, "1")
        .col("Picture_NAme", "Varchar(200)")
        .startup()
        .col("Default_Unit_id", "SMALLINT", Nullable, "0")
        .startup("0")
        .index("Items_Key_1", {"Name_a"}, Unique)
        .index("Items_Key_2", {"Name_e"}, Unique)
        .index("Items_Key_3", {"Group_id"})
        .index("Items_Key_4", {"Vendor_id"})
        .index("Items_Key_5", {"Vendor_code"})
        .index("Items_Key_6", {"User_id"});

    // No key or index limits an item to one row with IMainPhoto set, so code that marks a new main
    // photo has to clear the old one.
    b.table("Items_Photos", "PK_Items_Photos", {"Item_ID", "Row_ID"})
        .col("Item_ID", "Varchar(15)", NotNull)
        .widen()
        .col("Row_ID", "SMALLINT")
        .col("Photo", "Varchar(250)")
        .col("IMainPhoto", "BIT", NotNull, "0");

    // An item may have many barcodes, but the unique index on BarCode gives a code to one item
    // only: once "123" belongs to item A, adding it to item B fails.
    b.table("Items_Barcode", "PK_ITEMS_BARCODE", {"Item_ID", "BarCode"})
        .col("Item_ID", "Varchar(15)", NotNull)
        .widen()
        .col("BarCode", "Varchar(15)", NotNull)
        .widen()
        .index("Item_barcode_Key_1", {"Item_ID", "BarCode"})
        .index("Item_barcode_Key_2", {"BarCode"}, Unique);

    // Pairs have a direction: (A, B) does not store (B, A). The index on Alter_id allows the
    // search from the other side, which the key, starting with Item_id, does not help.
    b.table("Items_alter", "PK_ITEMS_ALTER", {"Item_id", "Alter_id"})
        .col("Item_id", "Varchar(15)", NotNull)
        .widen()
        .col("Alter_id", "Varchar(15)", NotNull)
        .widen()
        .col("Remarks", "Varchar(50)")
        .index("Items_alter_Key_2", {"Alter_id"});

    // A pair can be stored once, so a component used three times is one row with Qty 3.
    b.table("Items_asm", "PK_ITEMS_ASM", {"Item_id", "Asm_id"})
        .col("Item_id", "Varchar(15)", NotNull)
        .widen()
        .col("Asm_id", "Varchar(15)", NotNull)
        .widen()
        .col("Qty", "MONEY", Nullable, "0")
        .index("Items_asm_Key_2", {"Asm_id"});

    // Qty defaults to 1, unlike the 0 in Items_asm, so a unit added without a quantity counts as
    // one and not as nothing.
    b.table("Items_units", "PK_ITEMS_UNITS", {"Item_id", "Unit_id"})
        .col("Item_id", "Varchar(15)", NotNull)
        .widen()
        .col("Unit_id", "SMALLINT", NotNull)
        .col("Qty", "MONEY", Nullable, "1")
        .col("Cost", "MONEY", Nullable, "0")
        .col("Price", "MONEY", Nullable, "0")
        .index("Items_units_Key_2", {"Unit_id"});

    // There is no Store_id, so a price holds for all stores. Batch 0 with expiry 0 is the key of a
    // price given without either.
    b.table("Items_prices", "PK_ITEMS_PRICES", {"Item_id", "Unit_id", "Batch_ID", "Exp_Date"})
        .col("Item_id", "Varchar(15)", NotNull)
        .widen()
        .col("Unit_id", "SMALLINT", NotNull)
        .col("Batch_ID", "INTEGER", NotNull, "0")
        .col("Exp_Date", "INTEGER", NotNull, "0")
        .col("Purch_Price", "MONEY", Nullable, "0")
        .col("Sales_Price", "MONEY", Nullable, "0")
        .index("Index_1", {"Item_id", "Unit_id"})
        .index("Index_2", {"Item_id"});

    // Two batches of an item in one store are two rows, so the store's total is a sum over them.
    b.table("Items_stock", "PK_ITEMS_STOCK", {"Store_id", "Item_id", "Batch_id", "Exp_date"})
        .col("Store_id", "SMALLINT", NotNull)
        .col("Item_id", "Varchar(15)", NotNull)
        .widen()
        .col("Batch_id", "INTEGER", NotNull, "0")
        .col("Exp_date", "INTEGER", NotNull, "0")
        .col("Qty_in", "MONEY", Nullable, "0")
        .col("Qty_out", "MONEY", Nullable, "0")
        .col("Qty_book", "MONEY", Nullable, "0")
        .index("Items_stock_Key_4", {"Batch_id"})
        .index("Items_stock_Key_5", {"Exp_date"});

    // Has no batch or expiry, so a store and item need at most twelve rows a year.
    b.table("Items_ledger", "PK_ITEMS_LEDGER", {"Store_id", "Item_id", "Year_id", "Month_id"})
        .col("Store_id", "SMALLINT", NotNull)
        .col("Item_id", "Varchar(15)", NotNull)
        .widen()
        .col("Year_id", "SMALLINT", NotNull)
        .col("Month_id", "SMALLINT", NotNull)
        .col("Qty_start", "MONEY", Nullable, "0")
        .col("Qty_in", "MONEY", Nullable, "0")
        .col("Qty_out", "MONEY", Nullable, "0")
        .col("Qty_end", "MONEY", Nullable, "0")
        .index("Items_ledger_Key_4", {"Year_id"})
        .index("Items_ledger_Key_5", {"Month_id"});

    // Keyed by Trans_ID and not by item, so one item can have several rows.
    b.table("LowestItemCost", "PK_LOWESTITEMCOST", {"Trans_ID"})
        .col("Trans_ID", "INTEGER", NotNull)
        .col("Item_id", "Varchar(15)")
        .widen()
        .col("Cost", "MONEY", Nullable, "0")
        .col("Price", "MONEY", Nullable, "0")
        .col("Mod_Date", "INTEGER");

    // Item_id is a SMALLINT unit number here, not an item code; it fits the Unit_id columns above.
    b.table("LUnit", "PK_LUNIT", {"Item_id"})
        .col("Item_id", "SMALLINT", NotNull)
        .col("Name_a", "Varchar(30)", NotNull)
        .col("Name_e", "Varchar(30)", NotNull)
        .index("LUnit_Key_1", {"Item_id"})
        .index("LUnit_Key_2", {"Name_a"})
        .index("LUnit_Key_3", {"Name_e"});
}

} // namespace norvane::schema
