/*
 * Builds the documents panel of the asset card and keeps it on the card's current asset. The
 * card's signals lead to follow(), and prepareOwner saves a card in edit before naming the owner
 * of a row.
 */
#include "client/custody/assets/AssetDocumentsPage.h"

#include "client/custody/AttachedDocuments.h"
#include "client/custody/AttachedDocumentsPanel.h"
#include "client/frames/card/MasterCardModel.h"

namespace norvane::custody {

using frames::card::MasterCardModel;

namespace {

DocumentOwner assetOwnerOf(MasterCardModel &card)
{
    return DocumentOwner::asset(card.currentId(), card.isStored());
}

} // namespace

QWidget *buildAssetDocumentsPage(MasterCardModel &card, QWidget *parent)
{
    auto *docs = new AttachedDocuments(AttachedDocuments::asset());
    auto *page = new AttachedDocumentsPanel(*docs, parent);
    // The panel needs docs when it is made, so the page becomes its owner only afterwards and
    // deletes it at the end.
    docs->setParent(page);
    docs->prepareOwner = [&card] {
        if (card.dataSet().isEditing())
            card.dataSet().post(); // a refused save aborts the row's step
        return assetOwnerOf(card);
    };
    const auto follow = [&card, docs] { docs->follow(assetOwnerOf(card)); };
    QObject::connect(&card, &MasterCardModel::boxesChanged, page, follow);
    // A new asset's number comes with its first fields, before it is stored.
    for (auto signal : {&data::DataSource::stateChanged, &data::DataSource::dataSetChanged})
        QObject::connect(&card.source(), signal, page, follow);
    QObject::connect(&card.source(), &data::DataSource::recordChanged, page, follow);
    // The signals report later changes only; the asset already shown is taken up here.
    follow();
    return page;
}

} // namespace norvane::custody
