#pragma once
// The asset card's Documents page: the attached-documents panel over the current asset's
// Asset_Docs rows, opened again whenever the card shows another asset. A card being edited or
// inserted is saved before a row is added or changed, so that the files belong to a stored
// asset.
class QWidget;

namespace norvane::frames::card {
class MasterCardModel;
}

namespace norvane::custody {

QWidget *buildAssetDocumentsPage(frames::card::MasterCardModel &card, QWidget *parent);

} // namespace norvane::custody
