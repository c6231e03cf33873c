// Users, rights, settings, options and user-maintained lists.
#include "server/foundation/schema/SchemaBuilder.h"

namespace norvane::schema {

// Each b.table call opens a table and the calls chained to it add its columns and indexes. The
// second argument names the primary key constraint, with nullptr where no name is given, and the
// braced list holds the key columns in order.
void defineSecurityAndLists(SchemaBuilder &b)
{
    // A Parent_id of 0 marks a group and a positive one a user, which is how the checks in
    // SecUserCheck.cpp read it. Features is a bit mask whose default of 4095 sets the low twelve
    // bits, so an insert that omits it grants them all; checkSecUserDelta writes 0 instead.
    b.table("secUsers", nullptr, {"User_id"})
        .col("User_id", "INTEGER", NotNull)
        .col("Parent_id", "INTEGER", Nullable, "0")
        .col("User_name", "Varchar(50)", NotNull)
        .col("User_pass", "Varchar(255)")
        .col("Features", "INTEGER", Nullable, "4095")
        .col("Expires", "TINYINT", Nullable, "0")
        .col("Expire_date", "INTEGER", Nullable, "0")
        .col("Expired", "TINYINT", Nullable, "0")
        .col("Phone", "Varchar(15)")
        .col("Email", "Varchar(128)")
        .index("secUsers_K0", {"User_id"}, Unique)
        .index("secUsers_K1", {"User_name"}, Unique)
        .index("secUsers_K2", {"Parent_id", "User_id"}, Unique);

    // Features defaults to 0 here, unlike in secUsers, so a row inserted without it carries no
    // bits.
    b.table("secUsersList", nullptr, {"User_id", "Sec_ID"})
        .col("User_id", "INTEGER", NotNull)
        .col("Sec_ID", "SMALLINT", NotNull)
        .col("Sec_name", "Varchar(50)", NotNull)
        .col("Features", "INTEGER", Nullable, "0");

    // The key admits one entry per user for the same Log_date and Log_time values; a second one
    // with the same three is rejected.
    b.table("secLog", nullptr, {"Log_date", "Log_time", "User_id"})
        .col("Log_date", "INTEGER", NotNull)
        .col("Log_time", "INTEGER", NotNull)
        .col("User_id", "INTEGER", NotNull)
        .col("Sec_ID", "SMALLINT")
        .col("OP_Remarks", "Varchar(100)");

    // Dept_ID and User_ID are part of the key, so one Setting_id can have a row for each
    // department and user. A row that names neither is stored under 0 and 0.
    b.table("Settings", nullptr, {"Setting_id", "Dept_ID", "User_ID"})
        .col("Setting_id", "INTEGER", NotNull)
        .col("Setting_name", "Varchar(50)")
        .col("Setting_value", "Varchar(128)")
        // Footers, paths, the e-invoice key and stamp outgrow 128 characters.
        .widen(4000)
        .col("Dept_ID", "INTEGER", Nullable, "0")
        .col("User_ID", "INTEGER", Nullable, "0");

    b.table("sec_Functions", "PK_SEC_FUNCTIONS", {"Func_id"})
        .col("Func_id", "SMALLINT", NotNull)
        .col("Type_id", "SMALLINT")
        .col("Desc_a", "Varchar(100)")
        .col("Desc_e", "Varchar(100)")
        .col("Unit_name", "Varchar(50)");

    // The four flags default to 1, so a row inserted with its two key columns alone permits
    // opening, adding, editing and deleting.
    b.table("sec_Perm", "PK_SEC_PERM", {"User_id", "Func_id"})
        .col("User_id", "SMALLINT", NotNull)
        .col("Func_id", "SMALLINT", NotNull)
        .col("Can_open", "BIT", NotNull, "1")
        .col("Can_Add", "BIT", NotNull, "1")
        .col("Can_Edit", "BIT", NotNull, "1")
        .col("Can_Del", "BIT", NotNull, "1");

    // The key leads with User_id; Options_Key_2 lets an option be found by its name across users.
    b.table("Options", "PK_OPTIONS", {"User_id", "Option_name"})
        .col("User_id", "SMALLINT", NotNull)
        .col("Option_name", "Varchar(64)", NotNull)
        .col("Option_data", "TEXT")
        .index("Options_Key_1", {"User_id", "Option_name"})
        .index("Options_Key_2", {"Option_name"});

    b.table("DataVer", "PK_DATAVER", {"ID"})
        .col("ID", "SMALLINT", NotNull)
        .col("App_ver", "Varchar(20)")
        .col("Ver_date", "INTEGER");

    b.table("List_Names", nullptr, {"List_Id"})
        .col("List_Id", "INTEGER")
        .col("Name_a", "Varchar(50)")
        .col("Name_e", "Varchar(50)")
        .col("Is_system", "BIT", Nullable, "0")
        .col("Can_Add", "BIT", Nullable, "1");

    // Item ids are unique within their list: item 1 of list 2 and item 1 of list 5 are separate
    // rows.
    b.table("Lists", nullptr, {"List_id", "Item_id"})
        .col("List_Id", "INTEGER")
        .col("Item_Id", "INTEGER")
        .col("Name_a", "Varchar(50)")
        .col("Name_e", "Varchar(50)")
        .col("Can_Del", "BIT", Nullable, "1")
        .col("Can_Edit", "BIT", Nullable, "1");

    // Both columns form the key, so a user is linked to a store at most once, while a store may
    // have many users and a user many stores.
    b.table("Stores_user", nullptr, {"Store_id", "User_id"})
        .col("Store_id", "SMALLINT", NotNull)
        .col("User_id", "SMALLINT", NotNull);
}

} // namespace norvane::schema
