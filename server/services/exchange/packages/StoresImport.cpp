#include "common/exchange/StoresPackage.h"
#include "server/services/exchange/packages/PackageImportRun.h"
#include "server/services/exchange/packages/PackageRoutines.h"

namespace norvane::exchange {

bool ImportStores(TImportVoucher &imp, const PackageText &XmlStr)
{
    PackageImportRun run(imp, QStringLiteral("Stores_Data_Update ("), QStringLiteral(")Error:"));
    StoresPackage package;
    const auto apply = [&] {
        for (const PackageStore &s : std::as_const(package.stores)) {
            const QString id = shownNumber(s.Store_id), expiry = shownNumber(s.Is_Expiry_store),
                          main = shownNumber(s.Is_Main_store);
            // The phone and the contact stay the receiver's own.
            const QVariantList values = {s.Store_name,
                                         s.Store_nameE,
                                         s.Address,
                                         s.Is_Main_store ? 1 : 0,
                                         s.Is_Expiry_store ? 1 : 0,
                                         s.Store_id};
            if (run.exists(QStringLiteral("Select Count(Store_ID) From Stores Where Store_Id = ?"),
                           {s.Store_id}))
                run.exec(QStringLiteral("Update Stores set  Store_Name= '%1',Store_namee='%2',"
                                        "Address='%3' ,Is_Expiry_store=%4,Is_Main_store=%5 "
                                        "where Store_ID = %6")
                             .arg(s.Store_name, s.Store_nameE, s.Address, expiry, main, id),
                         QStringLiteral("Update Stores Set Store_name = ?, Store_nameE = ?, "
                                        "Address = ?, Is_Main_store = ?, Is_Expiry_store = ? "
                                        "Where Store_id = ?"),
                         values);
            else
                run.exec(QStringLiteral("Insert into Stores(Store_Id,Store_Name,Store_namee,"
                                        "Address ,Is_Main_store,Is_Expiry_store) values (%1,'%2',"
                                        "'%3','%4',%5 ,%6 )")
                             .arg(id, s.Store_name, s.Store_nameE, s.Address, main, expiry),
                         QStringLiteral("Insert Into Stores (Store_name, Store_nameE, Address, "
                                        "Is_Main_store, Is_Expiry_store, Store_id) Values (?, ?, "
                                        "?, ?, ?, ?)"),
                         values);
        }
    };
    return run.run(
        XmlStr, [&](QString &error) { return ParseStoresPackage(XmlStr, package, error); }, apply);
}

} // namespace norvane::exchange
