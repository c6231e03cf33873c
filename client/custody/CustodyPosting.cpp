/*
 * Turns what a custody screen holds, either its live fields or a line's snapshot, into calls on
 * the custody service, and looks up items and units. The checks answer true or false and may show
 * a box, while the stock and transfer postings throw when the service says no, so a caller need
 * not test their result. Holder numbers go through HolderText for the stock and ledger calls,
 * which gives both the same spelling of a holder.
 */
#include "client/custody/CustodyPosting.h"

#include "client/custody/CustodyPickers.h"
#include "client/foundation/access/ServerProxies.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "common/shared/FieldConvert.h"
#include "common/shared/FieldNames.h"
#include "library/components/core/Prompt.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

namespace norvane::custody {

using clientui::ScreenTexts;
using shared::FieldAsCurr;
using shared::FieldAsInt;
using shared::FieldText;

namespace {

// These values pick the messages of the CustodyPosting texts, so a number may change only together
// with those texts.
enum PostingMsg { UnknownItem = 1, UnknownUnit = 2, UnitNotOfItem = 3 };

const ScreenTexts &postingTexts()
{
    return ScreenTexts::of(QStringLiteral("CustodyPosting"));
}

// Answers false whatever happens, so a check can show its box and return its result in one
// statement.
bool fail(PostingMsg message, bool show)
{
    if (show)
        n47::PromptError(postingTexts().message(message));
    return false;
}

QString fieldHolderText(const Field *field)
{
    return HolderText(FieldAsCurr(field));
}

[[noreturn]] void refuse()
{
    throw CustodyRefusal(access::CustodyClient().ErrorMessage());
}

} // namespace

QString HolderText(Currency value)
{
    return value.toString(0);
}

QString CustodyFromBarcode(const QString &barcode, bool withPicker)
{
    const QString criteria = postingTexts().sql(QStringLiteral("Barcode"), {{"barcode", barcode}});
    if (!withPicker) {
        const QString item = dataaccess::RemoteDLookup(QStringLiteral("Custody_Barcode"),
                                                       QStringLiteral("Custody_ID"), criteria);
        // The lookup may answer "0", which is taken as no item, so callers have just the empty
        // text to test.
        return item == QLatin1String("0") ? QString() : item;
    }
    // The try covers the picker path alone; an exception from the lookup above reaches the caller.
    try {
        data::DataSet rows;
        const QString sql =
            postingTexts().sql(QStringLiteral("BarcodeRows"), {{"barcode", barcode}});
        if (!dataaccess::OpenQuery(rows, QStringLiteral("ProcCustodyOFBarcode"), sql))
            return QString();
        // The picker needs a condition on Custody_List, so the barcode goes into a different text
        // from the one that opened these rows.
        if (rows.recordCount() > 1)
            return SelectCustodyWhere(
                postingTexts().sql(QStringLiteral("BarcodeItems"), {{"barcode", barcode}}));
        if (rows.recordCount() == 1) {
            rows.first();
            const Field *item = rows.fieldByName(fld::Custody_ID);
            return item->isNull() ? QString() : item->asString();
        }
    } catch (const std::exception &) {
        // A failure on this path answers no item.
    }
    return QString();
}

bool CheckCustodyExists(const Field *, const Field *, const Field *custodyField, bool showMessage)
{
    if (access::CustodyClient().CustodyExists(FieldText(custodyField)))
        return true;
    return fail(UnknownItem, showMessage);
}

bool CheckCustodyUnit(const Field *, const Field *, const Field *custodyField, bool showMessage,
                      const Field *unitField)
{
    // The units list is asked first, so a unit missing there gets its own message and not the one
    // about the item.
    const qint32 unit = FieldAsInt(unitField);
    if (dataaccess::RemoteDCount(
            QStringLiteral("LUnit"),
            postingTexts().sql(QStringLiteral("UnitExists"), {{"unit", unit}}))
        <= 0)
        return fail(UnknownUnit, showMessage);
    const QString ofItem = postingTexts().sql(
        QStringLiteral("ItemUnit"), {{"custody", FieldText(custodyField)}, {"unit", unit}});
    if (dataaccess::RemoteDCount(QStringLiteral("Custody_List"), ofItem) <= 0)
        return fail(UnitNotOfItem, showMessage);
    return true;
}

bool AddCustodyStock(const Field *firmField, const Field *empField, const Field *storeField,
                     bool fromSnapshot, const TCustody_Trans_b &snapshot, Currency cost,
                     Currency qtyIn, Currency unitQty, const Field *unitField,
                     const Field *expDateField, const Field *batchField, const Field *custodyField)
{
    bool done = false;
    // One flag switches all the keys together, so old and new keys are not mixed in a call. The
    // amounts come from the arguments either way: to move a line of 5 to another store, the caller
    // posts -5 with the snapshot and then 5 with the fields.
    if (fromSnapshot)
        done = access::CustodyClient().DoAddToStock(
            HolderText(snapshot.Firm_id), HolderText(snapshot.Emp_id),
            QString::number(snapshot.Store_id), snapshot.Custody_id, snapshot.Batch_ID,
            snapshot.Exp_date, qint16(snapshot.Unit_id), unitQty, qtyIn, cost);
    else
        done = access::CustodyClient().DoAddToStock(
            fieldHolderText(firmField), fieldHolderText(empField),
            QString::number(FieldAsInt(storeField)), FieldText(custodyField),
            FieldAsInt(batchField), FieldAsInt(expDateField), qint16(FieldAsInt(unitField)),
            unitQty, qtyIn, cost);
    if (!done)
        refuse();
    return true;
}

void PostCustodyLedger(const Field *firmField, const Field *empField, const Field *storeField,
                       bool fromSnapshot, const TCustody_Trans_b &snapshot, Currency qtyIn,
                       Currency qtyOut, const Field *dateField, const Field *custodyField)
{
    const qint32 date = FieldAsInt(dateField, fromSnapshot);
    // The date is a number of the form yyyymmdd: 20240315 / 10000 gives the year 2024, 20240315 %
    // 10000 leaves 315, and 315 / 100 gives month 3. The day falls away, since the ledger is
    // posted by month.
    const qint16 year = qint16(date / 10000);
    const qint16 month = qint16((date % 10000) / 100);
    if (fromSnapshot)
        access::CustodyClient().DoUpdateCustodyLedger(
            HolderText(snapshot.Firm_id), HolderText(snapshot.Emp_id),
            QString::number(snapshot.Store_id), snapshot.Custody_id, year, month, qtyIn, qtyOut);
    else
        access::CustodyClient().DoUpdateCustodyLedger(
            fieldHolderText(firmField), fieldHolderText(empField),
            QString::number(FieldAsInt(storeField)), FieldText(custodyField), year, month, qtyIn,
            qtyOut);
}

bool TransferCustodyDocument(const Field *firmField, const Field *empField,
                             const Field *storeField, const TCustody_Trans_a &headerSnapshot,
                             qint32 transId, qint16 transType)
{
    // The old holder comes first and the new one second. Department and employee travel here as
    // Currency and the stores as 16-bit numbers, unlike the text used by the stock and ledger
    // calls.
    if (!access::CustodyClient().StockTransferTrans(
            headerSnapshot.Firm_id, headerSnapshot.Emp_id, FieldAsCurr(firmField),
            FieldAsCurr(empField), qint16(headerSnapshot.Store_id), qint16(FieldAsInt(storeField)),
            transType, transId))
        refuse();
    return true;
}

} // namespace norvane::custody
