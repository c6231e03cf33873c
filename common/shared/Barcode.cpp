/*
 * Splits a scanned code into item, batch, expiry date, quantity and price. The settings choose one
 * of two layouts, and a code that fails in the chosen one is not tried in the other. Both parsers
 * fill the caller's tokens as they go, so a false result can leave some of them set.
 */
#include "Barcode.h"

#include "common/settings/AppSettings.h"
#include "library/components/core/Convert.h"

namespace norvane::shared {

namespace {

// On failure value becomes 0, since toInt returns 0 for text it cannot convert.
bool readInt(const QString &text, int &value)
{
    bool ok = false;
    value = text.toInt(&ok);
    return ok;
}

// With fields "item_code+qty" and widths "6+5", the code "00012300250" gives item "123" and
// quantity 250.
bool parseCustom(const QString &code, TBarcodeTokens &tokens)
{
    const TAppSetupDataRec &setup = SetupData();
    const QStringList &names = setup.Barcode_FieldList;
    const QStringList &widths = setup.Barcode_DegitsCountList;
    qsizetype total = 0;
    for (const QString &w : widths)
        total += qMax(0, n47::AsInteger(w));
    // Every width counts towards the total, even one without a matching field name.
    if (total != code.size() || setup.BarcodeFieldListStr.isEmpty())
        return false;
    qsizetype at = 0;
    for (qsizetype i = 0; i < names.size() && i < widths.size(); ++i) {
        // Negative widths count as zero, as in the total above, so the cuts stay in step with it.
        const int width = qMax(0, n47::AsInteger(widths.at(i)));
        const QString segment = code.mid(at, width);
        at += width;
        const QString name = names.at(i).trimmed().toLower();
        if (name == u"item_code") {
            qsizetype zeros = 0;
            while (zeros < segment.size() && segment.at(zeros) == u'0')
                ++zeros;
            tokens.Item_code = segment.mid(zeros);
        } else if (name == u"batch_id") {
            tokens.Batch_ID = n47::AsInteger(segment);
        } else if (name == u"expire_date") {
            tokens.Expire_Date = n47::AsInteger(segment);
        } else if (name == u"qty" || name == u"weight") {
            // Both names fill Qty; if the layout has both, the later segment wins.
            tokens.Qty = Currency::fromString(segment);
        } else if (name == u"price") {
            tokens.Price = Currency::fromString(segment);
        }
    }
    // An item segment of zeros alone ends up empty and so fails.
    return !tokens.Item_code.isEmpty();
}

// "A1$7$250131" gives item "A1", batch 7 and expiry date 20250131. Leading zeros of the item stay,
// unlike in the custom layout.
bool parseThreePart(const QString &code, TBarcodeTokens &tokens)
{
    const QStringList parts = code.split(u'$');
    if (parts.size() != 3)
        return false;
    // split keeps empty parts, so "A1$$250131" also has three and must be turned down here.
    for (const QString &p : parts)
        if (p.isEmpty())
            return false;
    tokens.Item_code = parts.at(0);
    if (!readInt(parts.at(1).trimmed(), tokens.Batch_ID))
        return false;
    // "20" goes in front first: a blank at the start of the date part stays inside the number.
    return readInt(QString(QStringLiteral("20") + parts.at(2)).trimmed(), tokens.Expire_Date);
}

} // namespace

bool ParseBarcode(const QString &code, TBarcodeTokens &tokens)
{
    // Clears what an earlier scan left in the caller's tokens.
    tokens = TBarcodeTokens();
    if (SetupData().UseCustomBarcodeSetting)
        return parseCustom(code, tokens);
    return parseThreePart(code, tokens);
}

} // namespace norvane::shared
