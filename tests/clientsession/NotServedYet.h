#pragma once
// Table methods the server does not serve yet ("Class.Method"). The list may only shrink: the
// table check fails when a listed method is served, so remove a line when its service lands.
#include <QStringList>

namespace norvane::test {

inline const QStringList NotServedYet = {
    // The administration class's cash and customer ledger methods.
    QStringLiteral("TMethodAdmin.ValidateCashLedger"),
    QStringLiteral("TMethodAdmin.CashAmount"),
    QStringLiteral("TMethodAdmin.PreviousCashAmount"),
    QStringLiteral("TMethodAdmin.PreviousCashAmountUser"),
    QStringLiteral("TMethodAdmin.CurrentCashAmount"),
    QStringLiteral("TMethodAdmin.CurrentCashAmountUser"),
    QStringLiteral("TMethodAdmin.PreviousCheckAmount"),
    QStringLiteral("TMethodAdmin.PreviousCheckAmountUser"),
    QStringLiteral("TMethodAdmin.CurrentCheckAmount"),
    QStringLiteral("TMethodAdmin.CurrentCheckAmountUser"),
    QStringLiteral("TMethodAdmin.CheckAmount"),
    QStringLiteral("TMethodAdmin.PreviousCreditCardAmount"),
    QStringLiteral("TMethodAdmin.PreviousCreditCardAmountUser"),
    QStringLiteral("TMethodAdmin.CurrentCreditCardAmount"),
    QStringLiteral("TMethodAdmin.CurrentCreditCardAmountUser"),
    QStringLiteral("TMethodAdmin.CreditCardAmount"),
    QStringLiteral("TMethodAdmin.DeleteVoucher"),
    QStringLiteral("TMethodAdmin.UpdateCashLedger"),
    QStringLiteral("TMethodAdmin.UpdateCustLedger"),
    // The stock service.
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
