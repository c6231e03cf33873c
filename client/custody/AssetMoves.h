#pragma once
// What happens to a fixed asset after the card: hand-overs to employees and their return,
// location changes, the sale and the removal of part of its quantity. Each save is one session
// transaction that first holds the asset's row, then checks the asset's state and writes the
// row with the state change (and, for a removal, the cut schedule) together: of two clerks
// handing out one asset, the second one waits for the first and is then refused, writing
// nothing. A refusal or failure answers the text to show, empty once saved; nothing is shown
// while the transaction is open.
//
//   HandOver h{.assetId = 1, .empId = 12, .dateOut = 20250601};
//   if (const QString e = saveCheckOut(h, 0); !e.isEmpty()) n47::ShowError(e);
#include "platform/core/Currency.h"

#include <QString>

namespace norvane::custody {

// AssetStatus (list L03).
enum class AssetState { Available = 0, CheckedOut = 1, Sold = 2, Suspended = 3 };

// The check-out screen's messages.
enum class CheckOutMsg {
    Closed = 1,
    BadDate = 2,
    BadEmployee = 3,
    BadAsset = 4,
    NotAvailable = 5
};
// The check-in screen's messages.
enum class CheckInMsg { Confirm = 3, BeforeOut = 4, NoneOut = 5, CheckedIn = 6 };
// The sale screen's messages.
enum class SaleMsg { BadDate = 1, BadInvoice = 2, NoCustomer = 3, BadPrice = 4 };
// The removal screen's messages.
enum class RemovalMsg {
    BadAsset = 1,
    NotAvailable = 2,
    SingleUnit = 3,
    BadQty = 4,
    Confirm = 5,
    BadDate = 6,
    Locked = 7,
    BeforeSchedule = 8,
    LaterRemoval = 9
};

// "Asset Not Avalable  :<state>" with the state's name in the application's language.
QString assetNotAvailable(int state);
// The asset's state, -1 when there is no such asset.
int assetState(int assetId);

// A hand-over (Trans_3): open while dateIn is 0.
struct HandOver {
    int assetId = 0;
    int transId = 0; // a new one's issued number, or 0: issued over the whole table when saved
    int empId = 0;
    int dateOut = 0;
    int dateIn = 0;
};

// The refusal of a check-out before its transaction: a date, an existing employee and asset.
QString checkOutRefusal(const HandOver &handOver);
// Saves a check-out: a date, an existing employee and asset, and the asset available; a stored
// hand-over moved to another asset (storedAssetId its asset before, 0 for a new one) gives the
// first asset back. The asset is then checked out. A new hand-over gets its number.
QString saveCheckOut(HandOver &handOver, int storedAssetId);
// The refusal of a check-in before the question: a date in before the date out.
QString checkInRefusal(const HandOver &handOver);
// Saves the check-in of an open hand-over and makes its asset available again; a closed one
// is refused (CheckedIn).
QString saveCheckIn(const HandOver &handOver);

// Moves an available asset: the asset's one Trans_2 record is written (numbered after its
// hand-overs, dated today) or has its locations replaced, with the asset's location. The same
// location writes nothing.
QString changeLocation(int assetId, int location);

struct AssetSale {
    int assetId = 0;
    int sellDate = 0;
    int invoice = 0;
    int custId = 0;
    Currency price;
};
// The refusal of a sale before its transaction: date, invoice, an existing customer, price.
QString saleRefusal(const AssetSale &sale);
// Records the sale of an available (or already sold) asset and marks it sold.
QString sellAsset(const AssetSale &sale);

// A removal (Trans_4) of part of an asset's quantity.
struct AssetRemoval {
    int assetId = 0;
    int transId = 0; // a new one's issued number, or 0: issued over the whole table when saved
    int date = 0;
    Currency removedQty;
    int position = 0; // Trans_Pos once saved: the period after which the schedule was cut
};
// The refusal of a removal before its question (the removal screen's order of checks).
QString removalRefusal(const AssetRemoval &removal);
// Saves a removal (checked again under the held row): the schedule after the removal's period
// is computed again for the remaining quantity from that period's value, the salvage value
// scaled to it, and the asset locked with its lower quantity.
QString saveRemoval(AssetRemoval &removal);

} // namespace norvane::custody
