/*
 * Books each voucher of a package as a new document, a header in Trans_a and its lines in trans_b,
 * under a number taken here and not the sender's. The read step checks the type text and parses
 * the package; the apply step then takes a number, writes the header and writes the lines, voucher
 * by voucher. IdList grows along the way and is put back if the run fails.
 */
#include "common/exchange/VoucherPackage.h"
#include "server/services/exchange/packages/PackageImportRun.h"
#include "server/services/exchange/packages/PackageRoutines.h"

#include <QRegularExpression>

namespace norvane::exchange {

bool ImportItemTransfers(TImportVoucher &imp, const PackageText &XmlStr, QString &IdList,
                         const QString &Trans_type)
{
    PackageImportRun run(imp, QStringLiteral("ItemTransfer_Import_Rec("),
                         QStringLiteral(") Error :"));
    VoucherPackage package;
    qint32 type = 0;
    const auto read = [&](QString &error) {
        // At most four digits keep toInt() from overflowing, and a sign or an empty text is
        // refused. " 12 " is trimmed and gives 12.
        static const QRegularExpression number(QStringLiteral("^[0-9]{1,4}$"));
        if (!number.match(Trans_type.trimmed()).hasMatch()) {
            error = QStringLiteral("The voucher type \"%1\" is not a number.").arg(Trans_type);
            return false;
        }
        type = Trans_type.trimmed().toInt();
        return ParseVoucherPackage(XmlStr, package, error);
    };
    // The apply step appends to what the caller passed in. With "7" on entry, vouchers 8 and 9
    // make it "7, 8, 9", and a failure restores "7".
    const QString before = IdList;
    const auto apply = [&] {
        // The type is an integer by now, so it can stand in the condition's text without being
        // bound.
        const QString series = QStringLiteral("(Trans_type=%1)").arg(type);
        for (const VoucherPackageHeader &v : std::as_const(package.vouchers)) {
            // A number handed out once is never handed out again, to no session.
            const QVariant next =
                run.ado().GetNextID(QStringLiteral("Trans_a"), QStringLiteral("Trans_id"), series);
            // An answer that is no number, or not above zero, throws, which rolls back the
            // vouchers already written in this run.
            bool ok = false;
            const qint64 n = next.toLongLong(&ok);
            if (!ok || n <= 0)
                throw db::Error(run.ado().ErrorMessage.isEmpty()
                                    ? QStringLiteral("No voucher number could be taken.")
                                    : run.ado().ErrorMessage);
            run.exec(QStringLiteral("Insert into Trans_a(Trans_ID,Trans_type,Store_id,TStore_Id,"
                                    "Trans_Date ,User_Id )  values (?,?,?,?,?,1)"),
                     {n, type, v.FromStock, v.ToStock, v.trans_date});
            IdList += (IdList.isEmpty() ? QString() : QStringLiteral(", "))
                      + QString::number(v.Trans_Id);
            // Lines carry the new number and take type, store and date from their header, so that
            // both tables agree.
            for (const VoucherPackageLine &l : v.lines) {
                run.exec(
                    QStringLiteral("Insert Into trans_b(trans_Id,Trans_type,Store_ID,Row_id,"
                                   "Item_id,Batch_ID,Exp_Date,Qty,Unit_id,Unit_qty,Cost,Price ,"
                                   "Trans_date)values (?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                    {n, type, v.FromStock, l.Row_id, l.Item_id, l.Batch_ID, l.Exp_Date,
                     QVariant::fromValue(l.Qty), l.Unit_id, QVariant::fromValue(l.Unit_qty),
                     QVariant::fromValue(l.Cost), QVariant::fromValue(l.Price), v.trans_date});
            }
        }
    };
    if (run.run(XmlStr, read, apply))
        return true;
    // Numbers of vouchers that were rolled back are no answer.
    IdList = before;
    return false;
}

} // namespace norvane::exchange
