/*
 * Filters typing in one cell of the sales grid and lets Space pick a stock row in the batch and
 * expiry cells, leaving other keys and cells to StockLineRules.
 */
#include "client/stock/lines/SalesLineKeys.h"

#include "client/frames/document/DocModel.h"
#include "client/frames/document/DocScreen.h"
#include "common/shared/FieldNames.h"

#include <QKeyEvent>

namespace norvane::sales {

bool isAmountKey(const QKeyEvent &event)
{
    const QString text = event.text();
    // Keys that type nothing or a control character pass, so moving and Enter keep working.
    if (event.key() == Qt::Key_Backspace || text.isEmpty() || !text.at(0).isPrint())
        return true;
    // "5" and "." are kept, "-" and "," are not; decimal digits of other scripts count as digits
    // too.
    return text.size() == 1 && (text.at(0).isDigit() || text.at(0) == u'.');
}

std::unique_ptr<frames::document::DocumentLines> SalesLineKeys::clone() const
{
    return std::make_unique<SalesLineKeys>(options());
}

bool SalesLineKeys::gridSpace(frames::document::DocScreen &screen)
{
    frames::document::DocModel &doc = screen.model();
    const int column = screen.selectedLineColumn();
    const bool batchCell = column == frames::document::DocColumn::Batch
                           || column == frames::document::DocColumn::ExpDate;
    if (batchCell && doc.useExpireDate()
        && itemUsesDate(doc, doc.db2.fieldByName(fld::Item_id)->asString())) {
        pickStockRow(doc, true, false);
        return true;
    }
    return StockLineRules::gridSpace(screen);
}

bool SalesLineKeys::gridKey(frames::document::DocScreen &screen, QKeyEvent *event)
{
    // Answering true here ends the handling, so the rejected key never reaches the base rules.
    if (screen.selectedLineColumn() == screen.model().UnitColumn + 2 && !isAmountKey(*event))
        return true;
    return StockLineRules::gridKey(screen, event);
}

} // namespace norvane::sales
