#pragma once
// The screens of what happens to an asset after the card, each a master card row over one
// table saving through AssetMoves: check-out (TAssetcheckout, "Assetcheckout") and check-in
// (TAssetcheckin, "Assetcheckin") of Trans_3, the location change (TLocChange, "LocChange"),
// the sale (TAssetsell, "Assetsell") on the asset's own row and the removal (TAssetRemove,
// "AssetRemove") of Trans_4. Each opens by its command, or for one asset from the asset card's
// operations, which refuse an asset in the wrong state ("Asset Not Avalable  :<state>").
#include "client/frames/card/MasterScreen.h"

namespace norvane::custody {

const frames::card::MasterScreen &TAssetcheckout();
const frames::card::MasterScreen &TAssetcheckin();
const frames::card::MasterScreen &TLocChange();
const frames::card::MasterScreen &TAssetsell();
const frames::card::MasterScreen &TAssetRemove();

// The asset a screen opened for one asset starts its new row with (0: none), taken by the next
// new row of the check-out and removal screens.
void setRequestedAsset(int assetId);

// Opens the screen of the command for one asset, after the state check; false when refused.
bool openForAsset(const QString &command, int assetId);

// Installs the openers under their commands and the asset card's operations
// (registerCustodyScreens()).
void installAssetMoveScreens();

} // namespace norvane::custody
