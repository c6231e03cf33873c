/*
 * Settles a stocktaking sheet against the books and answers the quantity questions asked while
 * counting. AdaptStocktaking opens the transaction, draws a document number and hands the work to
 * adaptSheet, which writes an adjustment document, corrects positions and the monthly ledger line
 * by line, and finally marks the sheet as posted. Everything is committed together or not at all.
 * The lookups compare the book balance with the counted quantity, by batch and expiry only if the
 * setup asks for it, and give zero when the read fails.
 */
#include "server/services/stock/Stocktaking.h"

#include "common/settings/SetupRecord.h"
#include "library/components/core/Exceptions.h"
#include "platform/core/Clock.h"
#include "platform/db/ClientRules.h"
#include "server/foundation/kit/ServiceKit.h"
#include "server/services/engines/EngineSql.h"
#include "server/services/stock/StockPostings.h"
#include "server/services/stock/StockSql.h"
#include "server/services/stock/StockTexts.h"
#include "server/services/stock/StockWork.h"

namespace norvane::services {

using namespace stock;

namespace stock {

namespace {

// Names the columns in the order in which adaptSheet builds a position key: holder, item, batch,
// expiry. ledgerKey pairs names and values by index, so the two must change together.
QStringList positionColumns(const StocktakingTables &t)
{
    QStringList columns = t.holder;
    columns << t.item << QStringLiteral("Batch_id") << QStringLiteral("Exp_date");
    return columns;
}

// Picks the ledger's key values out of a position key, in the ledger's own order. With Store_id
// and Item_id as ledger keys, the position (1, "A", 5, 20251231) gives (1, "A"). A ledger column
// that matches no position column adds nothing, leaving the key too short.
QVariantList ledgerKey(const StocktakingTables &t, const QVariantList &position)
{
    const QStringList columns = positionColumns(t);
    QVariantList key;
    for (const QString &k : t.ledger.keys) {
        for (qsizetype i = 0; i < columns.size(); ++i) {
            if (columns.at(i).compare(k, Qt::CaseInsensitive) == 0)
                key << position.value(i);
        }
    }
    return key;
}

} // namespace

// Expects to run inside the caller's transaction, which may be committed only on Done: a Refused
// return leaves the document header and the lines handled so far already written.
AdaptOutcome adaptSheet(db::Connection &conn, const StocktakingTables &t,
                        engines::PositionPoster &poster, const Adaptation &a,
                        CallbackProgress &progress)
{
    using engines::columnList;
    using engines::keyCondition;
    using engines::placeholders;
    const QStringList sheetColumns{QStringLiteral("Store_id"), QStringLiteral("Trans_id")};
    // Only the first holder value identifies the sheet, even where the holder consists of several
    // columns.
    const QVariantList sheetKey{a.holder.value(0), a.sheet};
    const db::Result posted =
        conn.query(QStringLiteral("SELECT Posted FROM ") + t.sheetHeader
                       + QStringLiteral(" WHERE ") + keyCondition(sheetColumns),
                   sheetKey);
    // Has to stand before the first insert, so that a repeated call writes nothing. The Posted
    // flag set at the end is what makes this test work.
    if (!posted.isEmpty() && posted.integer(0, 0) == 1)
        return AdaptOutcome::AlreadyPosted;

    QStringList headerColumns{QStringLiteral("Trans_type")};
    headerColumns << t.holder << QStringLiteral("Trans_id") << QStringLiteral("Trans_date")
                  << QStringLiteral("User_id");
    conn.exec(QStringLiteral("INSERT INTO ") + t.documentHeader + QStringLiteral(" (")
                  + columnList(headerColumns) + QStringLiteral(") VALUES (")
                  + placeholders(headerColumns.size()) + u')',
              QVariantList{t.adjustmentType} << a.holder << a.number << a.today << a.user);

    // Identical lines count once; lines of unknown items are left out.
    const QStringList lineColumns{t.sheetItem, QStringLiteral("Batch_id"),
                                  QStringLiteral("Exp_date")};
    // The order fixes the indexes used below: item, batch and expiry at 0 to 2, then with n = 3
    // Difference at 3, Cost at 4, Price at 5 and the item's Unit_id at 6.
    QStringList picked = lineColumns;
    picked << QStringLiteral("Difference") << QStringLiteral("Cost") << QStringLiteral("Price");
    // The same list serves SELECT and GROUP BY, so lines merge only if every column agrees. Two
    // lines for one position with different differences are both posted.
    const QString grouped =
        columnList(picked, QStringLiteral("b")) + QStringLiteral(", i.Unit_id");
    const db::Result lines =
        conn.query(QStringLiteral("SELECT ") + grouped + QStringLiteral(" FROM ") + t.sheetLines
                       + QStringLiteral(" b JOIN ") + t.items + QStringLiteral(" i ON i.") + t.item
                       + QStringLiteral(" = b.") + t.sheetItem + QStringLiteral(" WHERE ")
                       + keyCondition(sheetColumns, QStringLiteral("b"))
                       + QStringLiteral(" GROUP BY ") + grouped + QStringLiteral(" ORDER BY ")
                       + columnList(lineColumns, QStringLiteral("b")),
                   sheetKey);
    progress.reset(lines.rowCount());

    engines::MonthlyLedger ledger(conn, t.ledger);
    // A sheet date of 20240315 gives year 2024 and month 3. The ledger is posted in the month of
    // the sheet, while the document itself carries today's date.
    const auto year = qint16(a.sheetDate / 10000);
    const auto month = qint16(a.sheetDate / 100 % 100);
    const int n = int(lineColumns.size());
    qint32 row = 0;
    for (qsizetype r = 0; r < lines.rowCount(); ++r) {
        QVariantList key = a.holder;
        for (int c = 0; c < n; ++c)
            key << lines.value(r, c);
        const Currency difference = lines.money(r, n);
        if (!difference.isZero()) {
            // A positive difference means goods are missing: 3 issues 3 and fills Qty_out, while
            // -2 receives 2 and fills Qty_IN. qty is positive either way, and the direction lies
            // in the move and the column.
            const bool shortage = difference > Currency();
            const Currency qty = shortage ? difference : -difference;
            if (shortage) {
                // An issue that is refused ends the whole adaptation, before this line reaches the
                // ledger or the document.
                if (!poster.post(engines::Move::Issue, key, qty))
                    return AdaptOutcome::Refused;
                ledger.post(ledgerKey(t, key), year, month, Currency(), qty);
            } else {
                // A refused receipt leaves the line standing, as the count found the goods.
                poster.post(engines::Move::Receive, key, qty);
                ledger.post(ledgerKey(t, key), year, month, qty, Currency());
            }
            // Column names and values are two parallel lists, so an entry added to one needs its
            // partner at the same place in the other.
            QStringList columns{QStringLiteral("Trans_type")};
            columns << t.holder << QStringLiteral("Trans_id") << QStringLiteral("Trans_date")
                    << QStringLiteral("Row_id") << t.item << QStringLiteral("Unit_id")
                    << QStringLiteral("Unit_Qty") << QStringLiteral("Qty")
                    << (shortage ? QStringLiteral("Qty_out") : QStringLiteral("Qty_IN"))
                    << QStringLiteral("Batch_id") << QStringLiteral("Exp_Date")
                    << QStringLiteral("Cost") << QStringLiteral("Price");
            const QVariant q = QVariant::fromValue(qty);
            QVariantList values{t.adjustmentType};
            // Row_id rises only for lines that are written, so skipped zero differences leave no
            // gaps. Unit_Qty is 1, which makes Qty and the moved quantity the same number.
            values << a.holder << a.number << a.today << ++row << lines.value(r, 0)
                   << lines.value(r, n + 3) << QVariant::fromValue(Currency::fromUnits(1)) << q
                   << q << lines.value(r, 1) << lines.value(r, 2)
                   << QVariant::fromValue(lines.money(r, n + 1))
                   << QVariant::fromValue(lines.money(r, n + 2));
            conn.exec(QStringLiteral("INSERT INTO ") + t.documentLines + QStringLiteral(" (")
                          + columnList(columns) + QStringLiteral(") VALUES (")
                          + placeholders(columns.size()) + u')',
                      values);
        }
        // Also counts lines without a difference, since the total was set from all the rows read.
        progress.update();
    }
    // Links the sheet to its adjustment by number, type and store. Coming last, it is reached only
    // when no line was refused.
    conn.exec(QStringLiteral("UPDATE ") + t.sheetHeader
                  + QStringLiteral(" SET Posted = 1, V_Serial_id = ?, V_Trans_type = ?,"
                                   " V_Store_Id = ? WHERE ")
                  + keyCondition(sheetColumns),
              QVariantList{a.number, t.adjustmentType, a.holder.value(0)} << sheetKey);
    return AdaptOutcome::Done;
}

} // namespace stock

namespace {

// Packs a date into a number such as 20240315 for 15 March 2024, the form that adaptSheet takes
// apart for the ledger.
qint32 dateNumber(const QDate &d)
{
    return d.year() * 10000 + d.month() * 100 + d.day();
}

bool byExpiry()
{
    return shared::SetupData().UseExpireDate;
}

Currency bookQuantity(TTStock &self, int store, const QString &item, qint32 batch, qint32 expiry)
{
    // One flag drives both the conditions in the statement and the values bound to them, so their
    // numbers agree. With it off, the batch and expiry arguments are ignored and the balance
    // covers all batches of the item in the store.
    return stockLookup(self, QStringLiteral("Get_Item_Data"), Currency(), [&](db::Connection &c) {
        const bool exact = byExpiry();
        QVariantList params{store, item};
        if (exact)
            params << batch << expiry;
        return c.guardedQuery(sql::storeItemBalance(exact, exact), params).money(0, 0);
    });
}

} // namespace

qint32 AdaptStocktaking(TTStock &self, qint32 Store_id, qint32 Trans_id, qint32 User_id,
                        qint32 Trans_date, const rpc::Callback &pCallBack)
{
    n47::Tk47AdoConnection *ado = connectionOf(self);
    // Both handles are needed, ado for the next number and conn for the statements, so a missing
    // one ends the call with the reason held in ErrorMsg.
    db::Connection *conn = ado ? openConnectionOf(self) : nullptr;
    if (!conn)
        throw rpc::Error(self.ErrorMsg);
    CallbackProgress progress(pCallBack);
    AdaptOutcome outcome = AdaptOutcome::Done;
    qint32 number = 0;
    try {
        // Declared before the transaction and therefore destroyed after it, so the scope still
        // holds while the transaction ends.
        const db::ServerAuthorityScope own(*conn);
        db::Transaction whole(*conn);
        // Drawn inside the transaction that also inserts the header. The type in the filter has to
        // agree with the adjustmentType that adaptSheet writes, or the number would come from
        // another series.
        number = ado->GetNextID(QStringLiteral("Trans_a"), QStringLiteral("Trans_id"),
                                QStringLiteral("(Trans_type=3)"))
                     .toInt();
        StockWork w(self);
        StockPoster poster(w);
        StocktakingTables tables;
        tables.ledger = sql::itemsLedger();
        // The whole numbers are matched by position alone, so two of them swapped would still
        // compile.
        const Adaptation a{{Store_id}, Trans_id,   number,
                           User_id,    Trans_date, dateNumber(clock::today())};
        outcome = adaptSheet(*conn, tables, poster, a, progress);
        // Any other outcome leaves the block without a commit, which drops the header and the
        // lines written so far.
        if (outcome == AdaptOutcome::Done)
            whole.commit();
    } catch (const db::Error &e) {
        logFailedStatement(e.message(), QStringLiteral("AdaptStocktaking"));
        throw rpc::Error(e.message());
    }
    // Only this outcome gets its text here; for a refused line, no message is set at this point.
    if (outcome == AdaptOutcome::AlreadyPosted)
        self.ErrorMsg =
            refusal(tag::AdaptStocktaking, sheetPostedText(self.session().clientIsArabic()));
    if (outcome != AdaptOutcome::Done)
        n47::Abort();
    return number;
}

Currency Get_Item_Data(TTStock &self, qint16 StoreID, qint32, const QString &ItemId,
                       qint32 batchid, qint32 ExpDate)
{
    return bookQuantity(self, StoreID, ItemId, batchid, ExpDate);
}

Currency ClacItemQty(TTStock &self, qint32 TransId, qint32 StoreID, const QString &ItemId,
                     qint32 batchid, qint32 Exp_date)
{
    return stockLookup(self, QStringLiteral("ClacItemQty"), Currency(), [&](db::Connection &c) {
        // Read once, so the statement and the parameter list follow the same setting.
        const bool exact = byExpiry();
        QVariantList params{TransId, StoreID, ItemId};
        if (exact)
            params << batchid << Exp_date;
        return c.guardedQuery(sql::countedQuantity(db::Dialect(c.engine()), exact), params)
            .money(0, 0);
    });
}

void GetItemData(TTStock &self, qint16 Store_id, qint32 Trans_id, const QString &Item_id,
                 qint32 Batch_id, qint32 Exp_date, Currency &Qty_Stock, Currency &Qty,
                 Currency &Difference)
{
    Qty_Stock = bookQuantity(self, Store_id, Item_id, Batch_id, Exp_date);
    // A book balance of 10 with 7 counted gives 3, the same sign that adaptSheet treats as a
    // shortage.
    Qty = Qty_Stock - ClacItemQty(self, Trans_id, Store_id, Item_id, Batch_id, Exp_date);
    Difference = Currency();
}

} // namespace norvane::services
