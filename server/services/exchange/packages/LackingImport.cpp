/*
 * Stores one lacking request as a header row in Rec_Lack_item_A and a row per line in
 * Rec_Lack_item_B. The run calls the parser first and the inserts only after it succeeds, so both
 * tables take the whole request or nothing.
 */
#include "common/exchange/LackingPackage.h"
#include "server/services/exchange/packages/PackageImportRun.h"
#include "server/services/exchange/packages/PackageRoutines.h"

namespace norvane::exchange {

bool ImportItemLacking(TImportVoucher &imp, const PackageText &XmlStr, qint16)
{
    PackageImportRun run(imp, QStringLiteral("ItemLacking_Import Error ("), QStringLiteral("):"));
    LackingPackage p;
    const auto apply = [&] {
        // The request keeps the sender's number; its user is always 1.
        run.exec(QStringLiteral("Insert into Rec_Lack_item_A( Store_id ,Trans_id ,Trans_Date ,"
                                "User_Id )  values (?,?,?,1)"),
                 {p.StoreId, p.Trans_Id, p.Trans_date});
        // The lines repeat the header's Store_id and Trans_id, which tie the two tables together.
        // An optional amount or unit without a value is bound as NULL, not as zero.
        for (const PackageLackingLine &l : std::as_const(p.lines))
            run.exec(QStringLiteral("insert into Rec_Lack_item_B( Store_id ,Trans_id ,Row_id ,"
                                    "Item_id ,  Qty ,Unit_id ,Unit_qty ,CurrentItemQty,"
                                    "LastMonthSoldItemQty) values (?,?,?,?,?,?,?,?,?)"),
                     {p.StoreId, p.Trans_Id, l.Row_id, l.Item_id, boundMoney(l.Qty),
                      boundInteger(l.Unit_id), boundMoney(l.Unit_qty),
                      boundMoney(l.CurrentItemQty), boundMoney(l.LastMonthSoldItemQty)});
    };
    return run.run(
        XmlStr, [&](QString &error) { return ParseLackingPackage(XmlStr, p, error); }, apply);
}

} // namespace norvane::exchange
