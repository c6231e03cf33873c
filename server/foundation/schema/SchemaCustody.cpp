// Firms, employees, custody items and documents, and the fixed-asset register.
#include "server/foundation/schema/SchemaBuilder.h"

namespace norvane::schema {

// Registers on the shared SchemaBuilder the tables for firms, employees, custody items with their
// stock and documents, and fixed assets with their history. A table call gives the table name, a
// name for the key or nullptr, and the key columns; the chained calls then add columns and indexes
// to that same table. Documents are split into a header table and a line table that share Store_id
// and Trans_id. The calls written out here state no foreign keys, so tables are tied only by
// columns of matching type, and a type changed in one place has to be changed in its partners too.
void defineCustody(SchemaBuilder &b)
{
    // The key is spelt Firm_id and the column Firm_ID, so the two match only where names are
    // compared without regard to case. A firm inserted without a parent gets Parent_id 0, not
    // null, so a search for firms with no parent has to look for 0; Firms_4 serves the opposite
    // search, from a parent to its children.
    b.table("Firms", nullptr, {"Firm_id"})
        .col("Firm_ID", "MONEY", NotNull)
        .col("Firm_Code", "Varchar(100)")
        .col("Parent_id", "MONEY", Nullable, "0")
        .col("Desc_Name_a", "Varchar(50)")
        .col("Desc_Name_e", "Varchar(50)")
        .col("Address", "Varchar(80)")
        .col("Phone", "Varchar(50)")
        .col("Fax", "Varchar(50)")
        .col("ManagerName", "Varchar(50)")
        .col("User_id", "SMALLINT", Nullable, "0")
        .index("Firms_1", {"Desc_Name_a"})
        .index("Firms_2", {"Desc_Name_e"})
        .index("Firms_4", {"Parent_id"});

    // Employees.Group_id has the same SMALLINT type and the same default 0. No row is added here
    // for group 0, so a join from an employee left at the default may find nothing.
    b.table("Table_02", nullptr, {"Group_id"})
        .col("Group_id", "SMALLINT", Nullable, "0")
        .col("Name_a", "Varchar(50)")
        .col("Name_e", "Varchar(50)");

    // Is_Active and AllowLogin default to 1 while IsManager and AutoCheckOut default to 0: an
    // employee inserted without these flags is active and may log in, but is not a manager.
    // Emp_Code must be given, yet only Emp_id is in the key and no unique index covers the code,
    // so code that needs distinct codes has to check for them itself. Firm_id keeps the MONEY type
    // of Firms.Firm_ID so that the two compare without conversion.
    b.table("Employees", nullptr, {"Emp_id"})
        .col("Emp_id", "MONEY", Nullable, "0")
        .col("Emp_Code", "Varchar(50)", NotNull)
        .col("Firm_id", "MONEY", Nullable, "0")
        .col("Dur_id", "SMALLINT", Nullable, "0")
        .col("Name_a", "Varchar(50)")
        .col("Name_e", "Varchar(50)")
        .col("Group_id", "SMALLINT", Nullable, "0")
        .col("AutoCheckOut", "BIT", Nullable, "0")
        .col("Job_id", "SMALLINT", Nullable, "0")
        .col("Task_id", "SMALLINT", Nullable, "0")
        .col("National_id", "SMALLINT")
        .col("Iqama_id", "Varchar(15)")
        .col("Email", "Varchar(200)")
        .col("Password", "Varchar(255)")
        .col("IsManager", "BIT", Nullable, "0")
        .col("AllowLogin", "BIT", Nullable, "1")
        .col("Manage_Dept_ID", "MONEY", Nullable, "0")
        .col("Manage_Group_ID", "SMALLINT", Nullable, "0")
        .col("Phone_No", "Varchar(15)")
        .col("Ext", "INTEGER")
        .col("Mobile", "Varchar(15)")
        .col("Is_Active", "BIT", Nullable, "1")
        .col("Address", "TEXT")
        .col("Title", "Varchar(50)")
        .col("Location_id", "SMALLINT")
        .col("Remarks", "TEXT")
        .col("Debits", "MONEY", Nullable, "0")
        .col("Credits", "MONEY", Nullable, "0");

    // Custody_List.Custody_Type_id refers to these rows by number and defaults to 0, as the key
    // here does.
    b.table("Custody_Type", nullptr, {"Custody_Type_id"})
        .col("Custody_Type_id", "SMALLINT", Nullable, "0")
        .col("Name_a", "Varchar(50)")
        .col("Name_e", "Varchar(50)");

    // Request lines carry this number in Custody_b_REQ.Custody_status_id, so the status belongs to
    // a requested line and not to the item in Custody_List.
    b.table("Custody_status", nullptr, {"Custody_status_id"})
        .col("Custody_status_id", "SMALLINT", Nullable, "0")
        .col("Name_a", "Varchar(50)")
        .col("Name_e", "Varchar(50)");

    // Items are keyed by text of up to 50 characters, and the custody tables that hold a
    // Custody_id repeat that width; a wider key here would no longer fit in them. Unit_id has no
    // default and must be supplied with the item.
    b.table("Custody_List", nullptr, {"Custody_id"})
        .col("Custody_id", "Varchar(50)")
        .col("Custody_Type_id", "SMALLINT", Nullable, "0")
        .col("Custody_BarCode", "Varchar(200)")
        .col("Unit_id", "SMALLINT", NotNull)
        .col("Name_a", "Varchar(50)")
        .col("Name_e", "Varchar(50)");

    // Holds further barcodes, one row for each pair of item and code. The key stops the same pair
    // from being stored twice but lets two items share a code: ("A", "123") and ("B", "123") can
    // both exist. A lookup by barcode alone must therefore expect more than one item.
    b.table("Custody_Barcode", "PK_Custody_Barcode", {"Custody_id", "BarCode"})
        .col("Custody_id", "Varchar(50)", NotNull)
        .col("BarCode", "Varchar(200)", NotNull);

    // Prices of a custody item per unit, batch and expiry, and each unit's default prices.
    b.table("Custodys_prices", nullptr, {"Custody_ID", "Unit_Id", "Batch_Id", "Exp_date"},
            Origin::Startup)
        .col("Custody_ID", "Varchar(50)", NotNull)
        .col("Unit_Id", "SMALLINT", NotNull)
        .col("Batch_Id", "INTEGER", NotNull, "0")
        .col("Exp_date", "INTEGER", NotNull, "0")
        .col("Purch_Price", "MONEY", Nullable, "0")
        .col("Sales_Price", "MONEY", Nullable, "0");

    // Batch and expiry are left out of the key, so an item has one Cost and one Price per unit
    // here, while Custodys_prices can hold several rows for that same unit.
    b.table("Custodys_units", nullptr, {"Custody_ID", "Unit_id"}, Origin::Startup)
        .col("Custody_ID", "Varchar(50)", NotNull)
        .col("Unit_id", "SMALLINT", NotNull)
        .col("Cost", "MONEY", Nullable, "0")
        .col("Price", "MONEY", Nullable, "0");

    // Keeps one row per store, firm, employee, item and month. Batch and expiry are not part of
    // the key, so movements of different batches in one month have to be added into the same row.
    // Qty_end is a stored column with its own default of 0, and nothing in the definition derives
    // it from the other three quantities; the code that writes the row must keep them in step.
    b.table("Custody_ledger", "PK_Custody_LEDGER",
            {"Store_id", "Firm_id", "Emp_id", "Custody_id", "Year_id", "Month_id"})
        .col("Store_id", "SMALLINT", NotNull)
        .col("Firm_id", "MONEY", Nullable, "0")
        .col("Emp_id", "MONEY", Nullable, "0")
        .col("Custody_id", "Varchar(50)", NotNull)
        .col("Year_id", "SMALLINT", NotNull)
        .col("Month_id", "SMALLINT", NotNull)
        .col("Qty_start", "MONEY", Nullable, "0")
        .col("Qty_in", "MONEY", Nullable, "0")
        .col("Qty_out", "MONEY", Nullable, "0")
        .col("Qty_end", "MONEY", Nullable, "0");

    // Splits quantities by batch and expiry, where Custody_ledger splits them by month. Batch_id
    // and Exp_date are NotNull with default 0, so stock without a batch still has a definite key:
    // store 1, firm 0, employee 12, item "A", batch 0, expiry 0 is one row, and batch 7 of the
    // same item is another.
    b.table("Custody_stock", "PK_Custody_stock",
            {"Store_id", "Firm_id", "Emp_id", "Custody_id", "Batch_id", "Exp_date"})
        .col("Store_id", "SMALLINT", NotNull)
        .col("Firm_id", "MONEY", Nullable, "0")
        .col("Emp_id", "MONEY", Nullable, "0")
        .col("Custody_id", "Varchar(50)", NotNull)
        .col("Batch_id", "INTEGER", NotNull, "0")
        .col("Exp_date", "INTEGER", NotNull, "0")
        .col("Qty_in", "MONEY", Nullable, "0")
        .col("Qty_out", "MONEY", Nullable, "0")
        .col("Qty_book", "MONEY", Nullable, "0");

    // Header of a request, with lines in Custody_b_REQ. Two approvals are kept apart, each with a
    // flag and a name column, and both flags start at 0, so a new request is approved by neither.
    // Queries must use the column names as spelt here, such as AppovedBy and AppoveManager.
    // Deleted lets a request be marked as removed while its row and number stay in place.
    b.table("Custody_Request_a", "PK_Custody_Request_a", {"Store_id", "Trans_id"})
        .col("Store_id", "SMALLINT", NotNull)
        .col("Trans_id", "INTEGER", NotNull)
        .col("Trans_date", "INTEGER", NotNull)
        .col("Trans_dateH", "INTEGER")
        .col("Firm_id", "MONEY", Nullable, "0")
        .col("Emp_id", "MONEY", Nullable, "0")
        .col("Place", "Varchar(200)")
        .col("Is_approved", "BIT", NotNull, "0")
        .col("AppovedBy", "Varchar(200)")
        .col("Is_AppoveManager", "BIT", NotNull, "0")
        .col("AppoveManager", "Varchar(200)")
        .col("Remarks", "TEXT")
        .col("User_id", "SMALLINT")
        .col("Deleted", "BIT", NotNull, "0")
        .col("Posted", "BIT", NotNull, "0");

    // Row_id is in the key and Custody_id is not, so one request may list the same item on several
    // lines. Qty and Appoved_Qty are separate columns, which lets a line be approved for less than
    // was asked without losing the first figure. Firm_id and Emp_id repeat those of the header and
    // have to be written to both.
    b.table("Custody_b_REQ", "PK_Custody_b_REQ", {"Store_id", "Trans_id", "Row_id"})
        .col("Store_id", "SMALLINT", NotNull)
        .col("Trans_id", "INTEGER", NotNull)
        .col("Firm_id", "MONEY", Nullable, "0")
        .col("Emp_id", "MONEY", Nullable, "0")
        .col("Row_id", "SMALLINT", NotNull)
        .col("Custody_id", "Varchar(50)", NotNull)
        .col("Custody_status_id", "SMALLINT", Nullable, "0")
        .col("Qty", "MONEY")
        .col("Appoved_Qty", "MONEY")
        .col("Unit_id", "SMALLINT", NotNull)
        .col("Unit_qty", "MONEY")
        .col("Posted", "BIT", NotNull, "0")
        .col("CurrentItemQty", "MONEY", Nullable, "0")
        .col("LastMonthSoldItemQty", "MONEY", Nullable, "0");

    // Trans_id is SMALLINT here, unlike the INTEGER in Custody_Request_a, so numbers end at 32767;
    // as the key starts with Store_id, each store has that range to itself. The same order is why
    // Trans_id has an index of its own: the key does not help a search by number alone.
    b.table("CustodyStock_a", "PK_CustodyStock_a", {"Store_id", "Trans_id"})
        .col("Store_id", "SMALLINT", NotNull)
        .col("Trans_id", "SMALLINT", NotNull)
        .col("Firm_id", "MONEY", Nullable, "0")
        .col("Emp_id", "MONEY", Nullable, "0")
        .col("V_Store_id", "SMALLINT")
        .col("V_Trans_type", "SMALLINT")
        .col("Trans_date", "INTEGER")
        .col("Trans_dateH", "INTEGER")
        .col("V_Serial_id", "INTEGER")
        .col("Posted", "BIT", NotNull, "0")
        .col("Remarks", "TEXT")
        .col("Total_cost", "MONEY", Nullable, "0")
        .col("Total_Difference", "MONEY", Nullable, "0")
        .col("User_id", "SMALLINT")
        .index("CustodyStock_a_Key_1", {"Trans_date"})
        .index("CustodyStock_a_Key_2", {"User_id"})
        .index("CustodyStock_a_Key_4", {"Trans_id"});

    // Lines have no row number. The key is the item with its unit, batch and expiry, so counting
    // one item in two units gives two rows, while a second entry with the same unit, batch and
    // expiry collides with the first and must be merged into it. Trans_id has to stay SMALLINT as
    // in CustodyStock_a. The item column is Item_id, of the width used by the Items tables, and
    // not the longer Custody_id. widen() names no column, so its place straight after Item_id is
    // what ties it to that column.
    b.table("CustodyStock_b", "PK_CustodyStock_b",
            {"Store_id", "Trans_id", "Item_id", "Unit_id", "Batch_id", "Exp_date"})
        .col("Store_id", "SMALLINT", NotNull)
        .col("Trans_id", "SMALLINT", NotNull)
        .col("Firm_id", "MONEY", Nullable, "0")
        .col("Emp_id", "MONEY", Nullable, "0")
        .col("Item_id", "Varchar(15)", NotNull)
        .widen()
        .col("Batch_id", "INTEGER", NotNull, "0")
        .col("Exp_date", "INTEGER", NotNull, "0")
        .col("Qty", "MONEY", Nullable, "0")
        .col("Unit_id", "SMALLINT", NotNull)
        .col("Unit_qty", "MONEY", Nullable, "0")
        .col("Difference", "MONEY", Nullable, "0")
        .col("Qty_Stock", "MONEY", Nullable, "0")
        .col("Unit_Cost", "MONEY", Nullable, "0")
        .col("Remarks", "Varchar(50)")
        .col("cost", "MONEY", Nullable, "0")
        .col("Price", "MONEY", Nullable, "0")
        .index("CustodyStock_b_Key_1", {"Item_id"})
        .index("CustodyStock_b_Key_3", {"Trans_id"});

    // Header and line definitions are delegated to two functions that receive the same builder, so
    // they add to the one schema being built here.
    defineTableCustody_Trans_a(b);

    defineTableCustody_Trans_b(b);

    // Doc_id counts within one transaction of one employee, since the key holds store, firm,
    // employee, transaction type and number before it. Document 1 can therefore exist under many
    // transactions, and a lookup needs the whole key. Trans_type is in the key because numbers may
    // repeat between types.
    b.table("Emp_Docs", nullptr,
            {"Store_id", "Firm_id", "Emp_id", "Trans_type", "Trans_id", "Doc_id"})
        .col("Store_id", "SMALLINT", NotNull)
        .col("Trans_type", "SMALLINT", NotNull)
        .col("Trans_id", "INTEGER", NotNull)
        .col("Firm_id", "MONEY", Nullable, "0")
        .col("Emp_id", "MONEY", Nullable, "0")
        .col("Doc_id", "SMALLINT")
        .col("Doc_type", "SMALLINT", Nullable, "0")
        .col("Doc_name", "NVarchar(256)")
        .col("Doc_Extention", "NVarchar(10)")
        .col("Doc_path", "Varchar(2048)")
        .col("Taker", "Varchar(50)")
        .col("User_id", "SMALLINT", Nullable, "0")
        .col("Doc_Data", "Varchar(200)")
        .col("DocAdd_date", "INTEGER")
        .col("DocAdd_dateH", "INTEGER");

    // Only Class_id is indexed and the names are not unique, so the same name may appear under two
    // classes.
    b.table("L02", nullptr, {"Item_id"})
        .col("Item_id", "SMALLINT", NotNull)
        .col("Name_a", "Varchar(50)", NotNull)
        .col("Name_e", "Varchar(50)", NotNull)
        .col("Class_id", "SMALLINT")
        .index("L02_Key_1", {"Class_id"});

    // Names are unique over the whole table in both languages, regardless of Parent_id, so two
    // parents cannot each have a child called "Store room". The index names call these rows
    // locations, and Assets.Location_id has the same type as the key.
    b.table("L04", nullptr, {"Item_id"})
        .col("Item_id", "SMALLINT", NotNull)
        .col("Name_a", "Varchar(50)", NotNull)
        .col("Name_e", "Varchar(50)", NotNull)
        .col("Parent_id", "SMALLINT", Nullable, "0")
        .index("Location_Namea_1", {"Name_a"}, Unique)
        .index("Location_Namee_1", {"Name_e"}, Unique);

    // Both names are unique, so a new class needs an unused name in each language. Assets.Class_id
    // and L02.Class_id share the key's type.
    b.table("L05", nullptr, {"Item_id"})
        .col("Item_id", "SMALLINT", NotNull)
        .col("Name_a", "Varchar(50)", NotNull)
        .col("Name_e", "Varchar(50)", NotNull)
        .index("Class_Namea_1", {"Name_a"}, Unique)
        .index("Class_Namee_1", {"Name_e"}, Unique);

    // supplierContactColumns() has to come before the indexes, because Makers_Key_2 uses
    // Contact_name, which is not among the columns written out here.
    b.table("Makers", nullptr, {"Maker_id"})
        .col("Maker_id", "SMALLINT", NotNull)
        .col("Maker_name", "Varchar(100)")
        .supplierContactColumns()
        .index("Makers_Key_1", {"Maker_name"}, Unique)
        .index("Makers_Key_2", {"Contact_name"});

    // Built like Makers, and Contact_name again comes from the shared helper, so a change to that
    // helper alters both tables.
    b.table("Dealers", nullptr, {"Dealer_id"})
        .col("Dealer_id", "SMALLINT", NotNull)
        .col("Dealer_name", "Varchar(100)")
        .supplierContactColumns()
        .index("Dealers_Key_1", {"Dealer_name"}, Unique)
        .index("Dealers_Key_2", {"Contact_name"});

    // Defaults are codes, to be read against the rows seeded in the lookup tables: Dep_method 0 is
    // "Constant percentage" in L00, Life_unit 0 is "Day" in L01 and Status_id 0 is "Available" in
    // L03. With Life_count defaulting to 1, an asset inserted without these values has a life of
    // one day, so real lives must be given. Asset_id is SMALLINT, which caps the register at
    // number 32767 and sets the type for the asset tables below. customerToMoney() names Cust_id,
    // the column that Assets_Key_7 indexes, so a rename has to reach both.
    b.table("Assets", nullptr, {"Asset_id"})
        .col("Asset_id", "SMALLINT", NotNull)
        .col("Asset_name", "Varchar(100)", NotNull)
        .col("Location_id", "SMALLINT")
        .col("Class_id", "SMALLINT")
        .col("Bar_code", "Varchar(50)")
        .col("Serial_id", "Varchar(50)")
        .col("Model_id", "Varchar(50)")
        .col("Maker_id", "SMALLINT", Nullable, "0")
        .col("Purchase_date", "INTEGER", Nullable, "0")
        .col("Purchase_dateH", "INTEGER")
        .col("Sell_date", "INTEGER", Nullable, "0")
        .col("Sell_dateH", "INTEGER")
        .col("Invoice_1", "INTEGER", Nullable, "0")
        .col("Invoice_2", "INTEGER", Nullable, "0")
        .col("Price", "MONEY", Nullable, "0")
        .col("Dealer_id", "SMALLINT", Nullable, "0")
        .col("Cust_id", "SMALLINT", Nullable, "0")
        .col("Qty", "MONEY", Nullable, "0")
        .col("Value_start", "MONEY", Nullable, "0")
        .col("Value_salvage", "MONEY", Nullable, "0")
        .col("Life_count", "SMALLINT", Nullable, "1")
        .col("Life_unit", "SMALLINT", Nullable, "0")
        .col("Dep_method", "SMALLINT", Nullable, "0")
        .col("Dep_date", "INTEGER", Nullable, "0")
        .col("Dep_dateH", "INTEGER")
        .col("Dep_percent", "MONEY", Nullable, "0")
        .col("Photo", "Varchar(30)")
        .col("Remarks", "TEXT")
        .col("Status_id", "SMALLINT", Nullable, "0")
        .col("User_id", "SMALLINT", Nullable, "0")
        .col("Locked", "BIT", Nullable, "0")
        .index("Assets_Key_1", {"Asset_name"})
        .index("Assets_Key_2", {"Location_id"})
        .index("Assets_Key_3", {"Class_id"})
        .index("Assets_Key_4", {"Bar_code"})
        .index("Assets_Key_5", {"Serial_id"})
        .index("Assets_Key_6", {"Dealer_id"})
        .index("Assets_Key_7", {"Cust_id"})
        .customerToMoney("Assets_Key_7Curr", {"Cust_id"}, false, false);

    // Stores free text per asset and Item_id, one row for each pair, so a second value for the
    // same pair must replace the first.
    b.table("Assets_info", nullptr, {"Asset_id", "Item_id"})
        .col("Asset_id", "SMALLINT", NotNull)
        .col("Item_id", "SMALLINT", NotNull)
        .col("Info", "Varchar(100)");

    // Trans_id counts within an asset: assets 5 and 6 can both have a transaction 1. Total and
    // Cur_Val are stored beside Amount, so correcting an earlier row does not adjust the later
    // ones.
    b.table("Trans_1", nullptr, {"Asset_id", "Trans_id"})
        .col("Asset_id", "SMALLINT", NotNull)
        .col("Trans_id", "SMALLINT", NotNull)
        .col("Trans_date", "INTEGER")
        .col("Trans_dateH", "INTEGER")
        .col("Amount", "MONEY", Nullable, "0")
        .col("Total", "MONEY", Nullable, "0")
        .col("Cur_Val", "MONEY", Nullable, "0")
        .col("Posted", "BIT", Nullable, "0");

    // Records two locations per row, both of the same type as Assets.Location_id. The asset's own
    // location is a separate column, and nothing here updates it when a row is added.
    b.table("Trans_2", nullptr, {"Asset_id", "Trans_id"})
        .col("Asset_id", "SMALLINT", NotNull)
        .col("Trans_id", "SMALLINT", NotNull)
        .col("Trans_date", "INTEGER")
        .col("Trans_dateH", "INTEGER")
        .col("Location_1", "SMALLINT")
        .col("Location_2", "SMALLINT");

    // Date_in defaults to 0, so a row written when the asset goes out, with no return date given,
    // holds 0 there and not null. A search for assets still out has to test for 0, and
    // Trans_3_Key_2 supports it. Date_outH and Date_inH have no such default.
    b.table("Trans_3", nullptr, {"Asset_id", "Trans_id"})
        .col("Asset_id", "SMALLINT", NotNull)
        .col("Trans_id", "SMALLINT", NotNull)
        .col("Emp_id", "MONEY", Nullable, "0")
        .col("Date_out", "INTEGER", Nullable, "0")
        .col("Date_in", "INTEGER", Nullable, "0")
        .col("Date_outH", "INTEGER")
        .col("Date_inH", "INTEGER")
        .index("Trans_3_Key_1", {"Date_out"})
        .index("Trans_3_Key_2", {"Date_in"});

    // Removed_Qty is kept per transaction, apart from Assets.Qty, so the quantity left is not
    // recorded in this table.
    b.table("Trans_4", nullptr, {"Asset_id", "Trans_id"})
        .col("Asset_id", "SMALLINT", NotNull)
        .col("Trans_id", "SMALLINT", NotNull)
        .col("Trans_Date", "INTEGER", Nullable, "0")
        .col("Trans_DateH", "INTEGER")
        .col("Trans_Pos", "INTEGER", Nullable, "0")
        .col("Removed_Qty", "MONEY", Nullable, "0")
        .col("Locked", "BIT", Nullable, "0");

    // Row_ID in the key lets one document of an asset have several rows, which Emp_Docs does not
    // allow. Follow_up and Is_Out start at 0, so a newly added document is neither followed up nor
    // handed out until a writer sets the flag.
    b.table("Asset_Docs", nullptr, {"Asset_id", "Doc_id", "Row_ID"})
        .col("Asset_id", "SMALLINT")
        .col("Doc_id", "SMALLINT")
        .col("Row_ID", "SMALLINT")
        .col("DocAdd_date", "INTEGER")
        .col("DocAdd_dateH", "INTEGER")
        .col("Doc_name", "NVarchar(256)")
        .col("Doc_Extention", "NVarchar(10)")
        .col("Doc_path", "Varchar(2048)")
        .col("Initialize_date", "INTEGER")
        .col("Initialize_dateH", "INTEGER")
        .col("Exp_Date", "INTEGER")
        .col("Exp_Date_G", "INTEGER")
        .col("Follow_up", "BIT", Nullable, "0")
        .col("Is_Out", "BIT", Nullable, "0")
        .col("Date_Out", "INTEGER")
        .col("Date_OutH", "INTEGER")
        .col("Taker", "Varchar(50)")
        .col("User_id", "SMALLINT", Nullable, "0")
        .col("Doc_Data", "Varchar(200)");
}

} // namespace norvane::schema
