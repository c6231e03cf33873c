/*
 * Writes and reads vouchers as a three-level document: root, voucher headers, and lines within
 * each header. The parser relies on document order, adding each line to the header read last.
 * Beyond the form of each value, it also refuses a unit quantity or a source store that is not
 * above zero.
 */
#include "common/exchange/VoucherPackage.h"

#include "common/exchange/PackageReader.h"
#include "common/exchange/PackageWriter.h"

namespace norvane::exchange {

namespace {

const QString VoucherRoot = QStringLiteral("ItemTransfer");
const QString VoucherName = QStringLiteral("Transfer");

VoucherPackageLine readLine(PackageAttributes &a)
{
    VoucherPackageLine l;
    l.Row_id = a.integer("Row_id");
    l.Item_id = a.itemCode("Item_id");
    l.Batch_ID = a.integer("Batch_ID");
    l.Exp_Date = a.date("Exp_Date", true);
    l.Qty = a.money("Qty");
    l.Unit_id = a.integer("Unit_id");
    l.Unit_qty = a.money("Unit_qty");
    // A Unit_qty of "0" is well-formed money and gets past money(), so it is refused here. The
    // test waits for ok() because a value from a failed reading means nothing.
    if (a.ok() && l.Unit_qty <= Currency())
        a.fail("Unit_qty", a.text("Unit_qty"));
    l.Cost = a.money("Cost");
    l.Price = a.money("Price");
    return l;
}

VoucherPackageHeader readHeader(PackageAttributes &a)
{
    VoucherPackageHeader h;
    h.FromStock = a.integer("FromStock");
    // Passing false lets an empty or missing value read as 0, so a document written without
    // Trans_type still parses.
    h.ToStock = a.integer("ToStock", false);
    h.Trans_type = a.integer("Trans_type", false);
    // A voucher must have a real date, while a line's Exp_Date may be 0.
    h.trans_date = a.date("trans_date", false);
    h.Remarks = a.text("Remarks");
    h.Trans_Id = a.integer("Trans_Id");
    if (a.ok() && h.FromStock <= 0)
        a.fail("FromStock", a.text("FromStock"));
    return h;
}

} // namespace

QString VoucherPackageXml(const VoucherPackage &package, QString &error)
{
    error.clear();
    if (package.vouchers.isEmpty())
        return QString();
    PackageWriter w;
    w.start(VoucherRoot);
    for (const VoucherPackageHeader &h : package.vouchers) {
        w.start(VoucherName);
        w.integer("FromStock", h.FromStock);
        w.integer("ToStock", h.ToStock);
        // Left out when writeType is off; reading such a document back gives a Trans_type of 0.
        if (package.writeType)
            w.integer("Trans_type", h.Trans_type);
        w.integer("trans_date", h.trans_date);
        w.text("Remarks", h.Remarks);
        w.integer("Trans_Id", h.Trans_Id);
        for (const VoucherPackageLine &l : h.lines) {
            w.start(PackageRowName);
            w.integer("Row_id", l.Row_id);
            w.text("Item_id", l.Item_id);
            w.integer("Batch_ID", l.Batch_ID);
            w.integer("Exp_Date", l.Exp_Date);
            w.money("Qty", l.Qty);
            w.integer("Unit_id", l.Unit_id);
            w.money("Unit_qty", l.Unit_qty);
            w.money("Cost", l.Cost);
            w.money("Price", l.Price);
            w.end();
        }
        w.end();
    }
    w.end();
    return w.result(error);
}

bool ParseVoucherPackage(const PackageText &xml, VoucherPackage &package, QString &error)
{
    const auto element = [&](int depth, const QString &name, PackageAttributes &a) {
        if (depth == 0)
            return PackageElement::Take;
        // Anything but a voucher is refused at depth 1, so a line at depth 2 always has a voucher
        // before it and last() is never called on an empty list.
        if (depth == 1 && name == VoucherName)
            package.vouchers.append(readHeader(a));
        else if (depth == 2 && name == PackageRowName)
            package.vouchers.last().lines.append(readLine(a));
        else
            return PackageElement::Refuse;
        return a.ok() ? PackageElement::Take : PackageElement::Refuse;
    };
    // ReadPackage first resets the whole package, so writeType returns to true whatever the caller
    // had set.
    return ReadPackage(xml, VoucherRoot, package, element, error);
}

} // namespace norvane::exchange
