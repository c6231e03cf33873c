#pragma once
// The pickers a criteria screen opens from "..." (or Space) and the scanned-code lookup of its
// item edits. The criteria frame links no business area: stock fills them when its pickers are
// registered at start-up (stock::registerStockPickers()). Until then each picker shows "This
// function is not available yet." and picks nothing, and a typed code is kept as typed.
//
//   CriteriaPickers p;
//   p.pickStore = [] { return stock::PickStore(); };
//   registerCriteriaPickers(std::move(p));      // stock's registration
//   const qint16 store = criteriaPickers().pickStore();   // the criteria model; 0 on cancel
#include <QString>

#include <functional>

namespace norvane::frames::criteria {

struct CriteriaPickers {
    std::function<qint16()> pickStore;    // a Store_id; 0 on cancel
    std::function<QString()> pickItem;    // an item code; empty on cancel
    std::function<int()> pickItemGroup;   // a Group_id; 0 on cancel
    std::function<qint64()> pickVendor;   // any vendor's Vendor_id; 0 or less on cancel
    std::function<qint64()> pickCustomer; // an active customer's Cust_id; 0 or less on cancel
    std::function<qint16()> pickCountry;  // a country's Item_id; 0 on cancel
    // A unit of the item (LUnit's Item_id); 0 on cancel.
    std::function<qint16(const QString &item)> pickItemUnit;
    // The item code a scanned barcode stands for (asking which when several share it); empty
    // when the text is no barcode.
    std::function<QString(const QString &text)> itemFromBarcode;
};

// Replaces the pickers; an empty member puts its "not available yet" entry back.
void registerCriteriaPickers(CriteriaPickers pickers);
// The pickers in force, every member callable.
const CriteriaPickers &criteriaPickers();

} // namespace norvane::frames::criteria
