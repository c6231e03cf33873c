#pragma once
// The customer card's rules on the master card frame: a new customer's defaults, the refusals
// around the cash customer, the save steps with numbering and duplicate checks, and the save
// applied with the opening balance's ledger postings in one session transaction.
#include "client/frames/card/MasterRules.h"

namespace norvane::customers {

// The customer card's messages (texts "Cust_Edit").
namespace CustMsg {
enum : int {
    NotFound = 1,
    BadName = 2,
    DuplicatedNumber = 3,
    NameUsed = 4,
    BadArea = 5,
    FindCaption = 6,
    FindCodePrompt = 7,
    InUse = 8,
    ConfirmDelete = 9,
    FindNamePrompt = 77,
    DuplicatedCode = 78,
    NoCode = 79,
    CashCustomer = 80,
    NoVatNo = 81,
};
} // namespace CustMsg

std::unique_ptr<frames::card::MasterRules> makeCustRules(frames::card::MasterCardModel &model);

} // namespace norvane::customers
