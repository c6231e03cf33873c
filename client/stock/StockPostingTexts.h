#pragma once
// The message numbers and SQL names of the stock posting routines (texts/StockPosting.json).
#include "client/foundation/ui/ScreenTexts.h"

namespace norvane::stock {

namespace StockPostingMsg {
enum : int {
    IncorrectItem = 1,
    IncorrectUnit = 2,
    UnitNotForItem = 3,
    NotToBuy = 4,
    NotToSell = 5,
    FixPurchasePrice = 6,
    FixSalesPrice = 7,
};
} // namespace StockPostingMsg

inline const clientui::ScreenTexts &stockPostingTexts()
{
    return clientui::ScreenTexts::of(QStringLiteral("StockPosting"));
}

} // namespace norvane::stock
