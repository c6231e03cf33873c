#pragma once
// Table methods the server does not serve yet ("Class.Method"). The list may only shrink: the
// table check fails when a listed method is served, so remove a line when its service lands.
#include <QStringList>

namespace norvane::test {

inline const QStringList NotServedYet = {
    // The stock service.
    QStringLiteral("TTStock.SubGroups"),
    QStringLiteral("TTStock.ItemExists"),
    QStringLiteral("TTStock.CanBuyItem"),
    QStringLiteral("TTStock.CanSellItem"),
    QStringLiteral("TTStock.StockTransferTrans"),
    QStringLiteral("TTStock.OStockTransferTrans"),
    QStringLiteral("TTStock.DelTransaction"),
    QStringLiteral("TTStock.DelTransaction4"),
    QStringLiteral("TTStock.GetLastMonthItemConsumedQty"),
    QStringLiteral("TTStock.GetCurItemQty"),
    QStringLiteral("TTStock.GetCurrentQuantity"),
    QStringLiteral("TTStock.GetUnitPrices"),
    QStringLiteral("TTStock.GetItemPrices"),
    QStringLiteral("TTStock.UpdateItemSalesPrice"),
    QStringLiteral("TTStock.UpdateItemCost"),
    QStringLiteral("TTStock.UpdateItemUnitQty"),
    QStringLiteral("TTStock.FixMissedITemInItemsStock"),
    QStringLiteral("TTStock.RecalcItemStockAndLedger"),
    QStringLiteral("TTStock.AdaptStocktaking"),
    QStringLiteral("TTStock.ClacItemQty"),
    QStringLiteral("TTStock.Get_Item_Data"),
    QStringLiteral("TTStock.GetItemData"),
    // The custody service.
    QStringLiteral("TTCustody.CustodyExists"),
    QStringLiteral("TTCustody.ErrorMessage"),
    QStringLiteral("TTCustody.DoAddToStock"),
    QStringLiteral("TTCustody.StockTransferTrans"),
    QStringLiteral("TTCustody.DoUpdateCustodyLedger"),
};

} // namespace norvane::test
