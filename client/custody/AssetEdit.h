#pragma once
// The asset card (TAssetEdit, command "AssetEdit", key "Asset_Edit"): the fixed-asset register
// on the card frame, location by location (the locations tree beside it), with the purchase
// data, the additional information rows and the depreciation terms of each asset. Every save
// of an asset computes its schedule again (Depreciation) and replaces the asset's Trans_1 rows
// in the save's own transaction: the card row and the whole schedule are saved together or not
// at all. An asset that is not available, or locked by a removal, is neither edited nor
// deleted; deleting one removes its information rows, schedule and row together. Its Documents
// page keeps the asset's files (assets/AssetDocumentsPage), and Find opens the assets preview.
#include "client/frames/card/MasterScreen.h"

#include <functional>

namespace norvane::frames::card {
class MasterCardModel;
}

namespace norvane::custody {

const frames::card::MasterScreen &TAssetEdit();

// The card's messages by their numbers in its texts.
enum class AssetMsg {
    BlankName = 2,
    BadSalvage = 3,
    InfoWithoutItem = 4,
    InfoWithoutText = 5,
    NotFound = 6,
    InUse = 8,
    ConfirmDelete = 9,
    GotoCaption = 10,
    GotoPrompt = 11,
    NoLocation = 12,
    NotEditable = 13,
    NotDeletable = 14,
    ScrapQuestion = 15,
    BadServiceDate = 16,
};

struct DepreciationTerms;

// The statements that replace the asset's schedule whole with the rows the terms give: one
// delete and one multi-row insert (none without rows).
QStringList scheduleStatements(int assetId, const DepreciationTerms &terms);
// Runs them as the last step of the save's transaction, whose commit their call carries. A
// refused statement throws with the server's text.
void rebuildSchedule(int assetId, const DepreciationTerms &terms);

// Whether the asset has a posted schedule row, a location change or a hand-over.
bool AssetHasTransactions(int assetId);

// Scrap out: an available asset, after the question, becomes suspended (status 3) and is saved,
// its schedule rebuilt. An asset in another state stays as it is. True when it was saved.
bool scrapOutAsset(frames::card::MasterCardModel &card);
// Select: the location of the asset of that number, then the asset; message 6 when either is
// missing.
bool selectAsset(frames::card::MasterCardModel &card, int assetId);

// The open asset card, not being edited, reads its asset again (a move of the asset saved in
// another window changed its quantity, values or state); nothing when none is open.
void refreshOpenAssetCard();

// The screens the card's operations open for the current asset, by their commands
// ("LocChange", "Assetcheckin", "Assetcheckout", "AssetRemove", "Assetsell"): each screen
// installs its own; until then the operation shows "This function is not available yet.". An
// empty function takes an installed one away.
void installAssetOperation(const QString &command, std::function<void(int assetId)> open);
void openAssetOperation(const QString &command, int assetId);

// Installs the card's opener under its command (registerCustodyScreens()).
void installAssetEditOpener();

} // namespace norvane::custody
