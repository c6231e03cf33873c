/*
 * Brings the receiver's Stores table up to date from a package, updating a store whose number
 * exists and inserting one whose number does not. Stores that the package does not name are left
 * alone.
 */
#include "common/exchange/StoresPackage.h"
#include "server/services/exchange/packages/PackageImportRun.h"
#include "server/services/exchange/packages/PackageRoutines.h"

namespace norvane::exchange {

bool ImportStores(TImportVoucher &imp, const PackageText &XmlStr)
{
    PackageImportRun run(imp, QStringLiteral("Stores_Data_Update ("), QStringLiteral(")Error:"));
    StoresPackage package;
    const auto apply = [&] {
        // The flags are bound as 1 or 0 in each statement's own column order: expiry before main
        // in the update, main before expiry in the insert.
        for (const PackageStore &s : std::as_const(package.stores)) {
            // The phone and the contact stay the receiver's own.
            const int main = s.Is_Main_store ? 1 : 0, expiry = s.Is_Expiry_store ? 1 : 0;
            // The test runs store by store on the same connection as the writes, so a number
            // listed twice would be inserted first and then updated, the later entry winning.
            if (run.exists(QStringLiteral("Select Count(Store_ID) From Stores Where Store_Id = ?"),
                           {s.Store_id}))
                run.exec(QStringLiteral("Update Stores set  Store_Name= ?,Store_namee=?,"
                                        "Address=? ,Is_Expiry_store=?,Is_Main_store=? "
                                        "where Store_ID = ?"),
                         {s.Store_name, s.Store_nameE, s.Address, expiry, main, s.Store_id});
            else
                run.exec(QStringLiteral("Insert into Stores(Store_Id,Store_Name,Store_namee,"
                                        "Address ,Is_Main_store,Is_Expiry_store) values (?,?,"
                                        "?,?,? ,? )"),
                         {s.Store_id, s.Store_name, s.Store_nameE, s.Address, main, expiry});
        }
    };
    return run.run(
        XmlStr, [&](QString &error) { return ParseStoresPackage(XmlStr, package, error); }, apply);
}

} // namespace norvane::exchange
