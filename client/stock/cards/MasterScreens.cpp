// The table of the master list screens: one row per list.
#include "client/stock/cards/MasterLists.h"

#include "client/foundation/printing/PrintHooks.h"
#include "client/foundation/access/Registries.h"
#include "client/frames/card/CodeListRules.h"

namespace norvane::stock::cards {

namespace {

using B = Button;

// The frame's toolbar; Close last, so Esc closes even while a record is being edited.
const QList<Button> CardToolbar{B::Save,    B::Cancel, B::Add,   B::Del,  B::Print, B::Goto,
                                B::Refresh, B::First,  B::Prior, B::Next, B::Last,  B::Close};

// The vendors' row, and also the starting point of banks(): a member set here reaches the bank row
// too unless banks() overwrites it.
MasterScreen vendors()
{
    MasterScreen s;
    s.command = QStringLiteral("VendorEdit");
    s.key = QStringLiteral("Vendor_Edit");
    s.formName = QStringLiteral("VendorEdit");
    s.texts = QStringLiteral("VendorEdit");
    s.family = Family::CodedCard;
    s.table = QStringLiteral("Vendors");
    s.keyField = QStringLiteral("Vendor_id");
    s.codeField = QStringLiteral("Vendor_Code");
    s.nameField = QStringLiteral("Vendor_name");
    s.nameFieldE = QStringLiteral("Vendor_nameE");
    s.inUse.tables = {QStringLiteral("Purchase_a"), QStringLiteral("Purchase_Offers_Vend_Req"),
                      QStringLiteral("Trans_a"), QStringLiteral("Vouchers")};
    s.inUse.field = QStringLiteral("Vendor_id");
    // Rules set here stay; masterScreens() fills in familyRules just for rows that leave this
    // empty.
    s.rules = vendorRules;
    s.toolbar = CardToolbar;
    s.msg.confirmDelete = 7;
    s.print = [](int id) { printing::PrintVendorDetails(qint16(id)); };
    s.cleanUpSql = QStringLiteral("cleanUp");
    return s;
}

// Starts as a copy of the vendors' row and replaces what differs. The family, the toolbar and the
// delete question (message 7) are kept from there, so changing them in vendors() changes banks as
// well.
MasterScreen banks()
{
    MasterScreen s = vendors();
    s.command = QStringLiteral("BankEdit");
    s.key = QStringLiteral("Bank_Edit");
    s.formName = QStringLiteral("BankEdit");
    s.texts = QStringLiteral("BankEdit");
    s.table = QStringLiteral("Banks");
    s.keyField = QStringLiteral("Bank_id");
    s.codeField = QStringLiteral("Bank_Code");
    s.nameField = QStringLiteral("Bank_name");
    s.nameFieldE = QStringLiteral("Bank_nameE");
    s.inUse.tables = {QStringLiteral("Vouchers")};
    s.inUse.field = QStringLiteral("Bank_id");
    s.rules = bankRules;
    s.afterCancel = AfterCancel::Last;
    // Must follow the assignment of nameField above; earlier it would still hold Vendor_name from
    // the copied row.
    s.activationFocus = s.nameField;
    s.print = [](int id) { printing::PrintBankDetails(qint16(id)); };
    // The copied row names a clean-up text; cleared so that the bank row carries none.
    s.cleanUpSql.clear();
    return s;
}

// Stores have no code field, so the search goes by number or name instead of by code.
MasterScreen stores()
{
    MasterScreen s;
    s.command = QStringLiteral("StoreEdit");
    s.key = QStringLiteral("Store_Edit");
    s.formName = QStringLiteral("StoreEdit");
    s.texts = QStringLiteral("StoreEdit");
    s.family = Family::StoreCard;
    s.table = QStringLiteral("Stores");
    s.keyField = QStringLiteral("Store_id");
    s.nameField = QStringLiteral("Store_name");
    s.nameFieldE = QStringLiteral("Store_nameE");
    s.inUse.tables = {QStringLiteral("Offers_a"), QStringLiteral("Trans_a")};
    s.inUse.field = QStringLiteral("Store_id");
    s.find = FindStyle::NumberOrName;
    s.toolbar = CardToolbar;
    s.print = [](int id) { printing::PrintStoreDetails(id); };
    // Message numbers within this screen's own texts; a failed search and a missing record share
    // number 1. Designated initializers must stay in the member order of the struct.
    s.msg = {.notFound = 1,
             .inUse = 8,
             .confirmDelete = 9,
             .findCaption = 6,
             .findCodePrompt = 7,
             .findNamePrompt = 77,
             .noMatch = 1};
    return s;
}

// Commission agents, drivers and terminals share one shape.
MasterScreen numbered(const char *command, const char *key, const char *table,
                      const char *keyField, const char *nameField)
{
    // The command name also serves as form name and texts name: "DriverEdit" gives all three.
    // Callers therefore pass one string for them, and a screen needing different names must
    // overwrite them afterwards. No English name field is set.
    MasterScreen s;
    s.command = QString::fromLatin1(command);
    s.key = QString::fromLatin1(key);
    s.formName = s.command;
    s.texts = s.command;
    s.family = Family::NumberedCard;
    s.table = QString::fromLatin1(table);
    s.keyField = QString::fromLatin1(keyField);
    s.nameField = QString::fromLatin1(nameField);
    s.afterCancel = AfterCancel::Last;
    s.find = FindStyle::NameOnly;
    s.toolbar = CardToolbar;
    // Shared by the screens built here, so the texts of each must hold these numbers unless its
    // own function replaces them, as terminals() does.
    s.msg = {.notFound = 14,
             .inUse = 13,
             .confirmDelete = 0,
             .findCaption = 1,
             .findCodePrompt = 0,
             .findNamePrompt = 2,
             .noMatch = 3};
    return s;
}

MasterScreen agents()
{
    MasterScreen s = numbered("CommEdit", "Comm_Edit", "Commissary", "Comm_id", "Comm_name");
    s.inUse.tables = {QStringLiteral("Offers_a"), QStringLiteral("Trans_a")};
    s.inUse.field = QStringLiteral("Comm_id");
    s.esc = Esc::CancelsFirst;
    // The record's id is ignored: printing runs a registered report command by name, and that
    // command is not told which record is current.
    s.print = [](int) { access::RunProc(QStringLiteral("PrintRep405")); };
    return s;
}

MasterScreen drivers()
{
    MasterScreen s = numbered("DriverEdit", "Driver_Edit", "Drivers", "Driver_id", "Driver_name");
    s.inUse.tables = {QStringLiteral("Trans_a")};
    s.inUse.field = QStringLiteral("Driver_id");
    s.rememberSize = false;
    s.print = [](int) { access::RunProc(QStringLiteral("PrintRep427")); };
    return s;
}

// Takes the numbered shape, then adds its own rules, a search by number as well as name, and a
// toolbar without Print; accordingly no print function is set.
MasterScreen terminals()
{
    MasterScreen s = numbered("POSEdit", "POS_Edit", "POS", "POS_id", "POS_name");
    s.inUse.tables = {QStringLiteral("Trans_Pos_b"), QStringLiteral("Trans_Pos_a")};
    // The column looked up in the using tables, which differs here from the card's own key,
    // POS_id.
    s.inUse.field = QStringLiteral("Cashier_id");
    s.rules = terminalRules;
    s.find = FindStyle::NumberOrName;
    s.toolbar.removeAll(B::Print);
    // Replaces four of the shared numbers. The row ends with 11 for the caption, 12 and 122 for
    // the prompts and 14 for no match, while notFound 14, inUse 13 and confirmDelete 0 stay from
    // numbered().
    s.msg.findCaption = 11;
    s.msg.findCodePrompt = 12;
    s.msg.findNamePrompt = 122;
    s.msg.noMatch = 14;
    return s;
}

// Begins with the code list's common row and sets what is particular to units; members not
// assigned here keep the values codeListScreen() gave them.
MasterScreen units()
{
    MasterScreen s = codeListScreen();
    s.command = QStringLiteral("ListUnits");
    s.key = QStringLiteral("List_Units");
    s.formName = QStringLiteral("ListUnits");
    s.texts = QStringLiteral("ListUnits");
    s.table = QStringLiteral("LUnit");
    s.keyField = QStringLiteral("Item_id");
    s.inUse.tables = {QStringLiteral("Items_units")};
    // The same unit is Item_id in its own table and Unit_id in Items_units, so keyField and
    // inUse.field must not be made equal.
    s.inUse.field = QStringLiteral("Unit_id");
    s.msg.inUse = 2;
    return s;
}

MasterScreen classes()
{
    MasterScreen s;
    s.command = QStringLiteral("CustClasses");
    s.key = QStringLiteral("Cust_Classes");
    s.formName = QStringLiteral("CustClasses");
    s.texts = QStringLiteral("CustClasses");
    s.family = Family::ClassesList;
    s.table = QStringLiteral("Cust_class");
    s.keyField = QStringLiteral("Class_id");
    s.nameField = QStringLiteral("Name_a");
    s.nameFieldE = QStringLiteral("Name_e");
    s.inUse.tables = {QStringLiteral("Customers")};
    s.inUse.field = QStringLiteral("Class_id");
    s.startsNew = false;
    s.find = FindStyle::None;
    // Written out rather than taken from CardToolbar: Print, Goto and Refresh are left out, and
    // Close stays last. With FindStyle::None the search messages below are 0.
    s.toolbar = {B::Save,  B::Cancel, B::Add,  B::Del,  B::First,
                 B::Prior, B::Next,   B::Last, B::Close};
    s.msg = {.notFound = 0,
             .inUse = 4,
             .confirmDelete = 0,
             .findCaption = 0,
             .findCodePrompt = 0,
             .findNamePrompt = 0,
             .noMatch = 0};
    return s;
}

// The command (LowItemCost) and the form name (LowestItemCost) differ: findMasterScreen() needs
// the first, the search for an open card the second. Opening asks for the Edit right, and no using
// tables are named.
MasterScreen lowestCost()
{
    MasterScreen s;
    s.command = QStringLiteral("LowItemCost");
    s.key = QStringLiteral("Lowest_Item_Cost");
    s.formName = QStringLiteral("LowestItemCost");
    s.texts = QStringLiteral("LowestItemCost");
    s.family = Family::LowestCost;
    s.table = QStringLiteral("LowestItemCost");
    s.keyField = QStringLiteral("Trans_ID");
    s.openRight = OpenRight::Edit;
    s.startsNew = false;
    s.afterCancel = AfterCancel::Reread;
    s.find = FindStyle::NumberOrName;
    s.activationFocus = QStringLiteral("ItemName");
    s.toolbar = CardToolbar;
    s.toolbar.removeAll(B::Print);
    s.msg = {.notFound = 1,
             .inUse = 0,
             .confirmDelete = 0,
             .findCaption = 6,
             .findCodePrompt = 7,
             .findNamePrompt = 77,
             .noMatch = 1};
    return s;
}

} // namespace

// Builds the table once, at the first call, and completes the rows before anyone sees them.
// Registered commands keep references to rows and findMasterScreen() returns pointers to them, so
// the list has to stay static and unchanged.
const QList<MasterScreen> &masterScreens()
{
    static const QList<MasterScreen> table = [] {
        QList<MasterScreen> rows{vendors(),   banks(), stores(),  agents(),    drivers(),
                                 terminals(), units(), classes(), lowestCost()};
        for (MasterScreen &s : rows) {
            if (!s.rules)
                s.rules = familyRules;
            // Captures a copy of the command name, not the row, so the function stays valid when
            // the row is copied or moved. The boxes are made when the function is called, not
            // while the table is built.
            s.boxes = [command = s.command] { return cardBoxes(command); };
        }
        return rows;
    }();
    return table;
}

// Compares without regard to case, so "vendoredit" finds VendorEdit. The first match wins, so
// command names must be unique. The pointer leads into the static table and must not be deleted.
const MasterScreen *findMasterScreen(const QString &command)
{
    for (const MasterScreen &s : masterScreens()) {
        if (s.command.compare(command, Qt::CaseInsensitive) == 0)
            return &s;
    }
    return nullptr;
}

} // namespace norvane::stock::cards
