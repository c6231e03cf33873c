// Change logs for branch exchange: every change of the item master data and of the stock is
// written as an SQL statement that repeats it on another database, and the branch operations of
// each store are logged.
#include "server/foundation/schema/SchemaBuilder.h"

namespace norvane::schema {

// Declares which tables have their row changes logged, with the columns the statements carry, the
// key columns that find the row and the names of the three triggers. After the log tables are
// defined, a local helper fills one ChangeLog per call, works out the special cases from the table
// and log names, and hands it to the builder. Item master tables go to Items_Log, the stock table
// to Items_Stock_Log.
void defineChangeLogs(SchemaBuilder &b)
{
    defineChangeLogTables(b);

    // The trigger names come in the order insert, delete, update. They follow no single pattern
    // (LUnit_Delete_log, LUnit__update_log), so each is spelled out in full rather than built from
    // the table's name.
    const auto log = [&b](const char *table, const char *logTable, QStringList columns,
                          QStringList keys, const char *ins, const char *del, const char *upd) {
        ChangeLog l;
        l.table = QString::fromLatin1(table);
        l.logTable = QString::fromLatin1(logTable);
        l.columns = columns;
        l.keys = keys;
        l.insertTrigger = QString::fromLatin1(ins);
        l.deleteTrigger = QString::fromLatin1(del);
        l.updateTrigger = QString::fromLatin1(upd);
        // This and the two table tests below compare exactly, case included, so a call must spell
        // these names just as they stand here.
        l.perStore = l.logTable == QLatin1String("Items_Stock_Log");
        if (l.table == QLatin1String("Items")) {
            l.fixedColumn = QStringLiteral("User_Id");
            l.fixedValue = QStringLiteral("-1");
        }
        if (l.table == QLatin1String("Items_alter"))
            l.blankWhenNull = QStringLiteral("Remarks");
        b.changeLog(l);
    };
    const char *items = "Items_Log";
    log("LUnit", items, {"Item_id", "Name_e", "Name_a"}, {"Item_id"}, "LUnit_inserted_Log",
        "LUnit_Delete_log", "LUnit__update_log");
    log("Items", items,
        {"Item_id", "Name_a", "Name_e", "Group_id", "Unit_id", "Use_date", "Is_asm", "Can_buy",
         "Can_sell", "Country_Of_Origin_id", "User_Id"},
        {"Item_id"}, "Items_inserted_Log", "Items_Delete_log", "Items_update_Log");
    log("IGroups", items, {"Group_id", "Group_name", "Group_name_e", "Parent_id"}, {"Group_id"},
        "IGroup_inserted_Log", "IGroup_Delete_log", "IGroup_update_Log");
    log("Items_alter", items, {"Item_id", "Alter_id", "Remarks"}, {"Item_id", "Alter_id"},
        "Items_alter__inserted_Log", "Items_alter_Delete_log", "Items_alter__log_update");
    log("Items_asm", items, {"Item_id", "Asm_id", "Qty"}, {"Item_id", "Asm_id"},
        "Items_asm__inserted_Log", "Items_asm_Delete_log", "Items_asm__log_update");
    // Both columns form the key, as one item may have several barcodes.
    log("Items_Barcode", items, {"Item_ID", "BarCode"}, {"Item_ID", "BarCode"},
        "Items_Barcode__inserted_Log", "Items_Barcode_Delete_log", "Items_Barcode__log_update");
    log("Items_prices", items,
        {"Item_id", "Unit_id", "Batch_ID", "Exp_Date", "Purch_Price", "Sales_Price"},
        {"Item_id", "Unit_id", "Batch_ID", "Exp_Date"}, "Items_prices__inserted_Log",
        "Items_prices_Delete_log", "Items_prices__log_update");
    log("Items_units", items, {"Item_id", "Unit_id", "Qty", "Cost", "Price"},
        {"Item_id", "Unit_id"}, "Items_units__inserted_Log", "Items_units_Delete_log",
        "Items_units__log_update");
    // The one log marked per store; Store_id is therefore among its columns and its keys. The
    // three quantities are carried but do not help to find the row.
    log("Items_stock", "Items_Stock_Log",
        {"Item_id", "Store_id", "Batch_id", "Exp_date", "Qty_in", "Qty_out", "Qty_book"},
        {"Item_id", "Store_id", "Batch_id", "Exp_date"}, "Items_stock__inserted_Log",
        "Items_stock_Delete_log", "Items_stock__log_update");
}

} // namespace norvane::schema
