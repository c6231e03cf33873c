#pragma once
// The asset picker (Asset_Select): the assets in one state (or any) meeting the caller's
// condition, narrowed by a part of the description typed anywhere in it; the chosen asset's
// number, 0 on cancel.
//
//   const int asset = custody::PickAsset(0, {});   // the available assets
//
// Scripted answers (ScopedPickerAnswers) are rows with the field "Asset_id".
#include <QString>

namespace norvane::custody {

// stateFilter: the Status_id listed, -1 for any; criteria: a further condition on Assets built
// from quoted values (may be empty).
int PickAsset(int stateFilter, const QString &criteria);

// The additional-information items of an asset class (Asset_InfoItem): the chosen Item_id, 0 on
// cancel or when the class has none. Scripted answers are rows with the field "Item_id".
int PickAssetInfoItem(int classId);

} // namespace norvane::custody
