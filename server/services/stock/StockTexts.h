#pragma once
// The refusal texts of the stock service, in Arabic and English. A refusal is an operation tag,
// CR LF and the message.
#include "platform/core/Currency.h"

#include <QString>
#include <QStringList>

namespace norvane::services::stock {

namespace tag {
inline const QString AddToStock = QStringLiteral("[AddToStock]");
inline const QString OutFromStock = QStringLiteral("[OuTfromStock]");         // no position
inline const QString OutFromStockBalance = QStringLiteral("[OuTfrxomStock]"); // balance
inline const QString ReserveStock = QStringLiteral("[ReserveStock]");
inline const QString UpdatePurchaseOrder = QStringLiteral("[UpdatePurchaseOrder]");
inline const QString ValidateStock = QStringLiteral("[Validate Stock]");
inline const QString StockTransfer = QStringLiteral("[StockTransferTrans]");
inline const QString DelTransaction = QStringLiteral("[DelTransaction]");
inline const QString AdaptStocktaking = QStringLiteral("[AdaptStocktaking]");
} // namespace tag

// A document type that DelTransaction does not delete (English only, without a tag).
inline const QString NotSupportedYet = QStringLiteral("Not Supported Yet.");

// What a failed rebuild leaves in ErrorMsg (English only, without a tag).
inline const QString FailedToFix = QStringLiteral("Failed to fix");

// tag + CR LF + text.
QString refusal(const QString &tag, const QString &text);

// "Balance of item (code - name ) is (balance) disallow operation to be completed. "
QString balanceText(bool arabic, const QString &code, const QString &name, Currency balance);
QString outOfStockText(bool arabic);
// The balance refusal of the base-unit reservation, followed by the balance.
QString reserveBalanceText(bool arabic, Currency balance);
// A document posted to the accounts, which the document methods leave as it is.
QString postedDocumentText(bool arabic);
// A stocktaking sheet adapted before.
QString sheetPostedText(bool arabic);
// A store number that is not a whole number.
QString notANumberText(bool arabic, const QString &value);

} // namespace norvane::services::stock
