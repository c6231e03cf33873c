/*
 * Turns a hand-over, return, move, sale or partial removal into database statements, looking up
 * both the message wording and the SQL by screen key. A MoveScreen built per call binds one key to
 * that lookup and gives the saves their hold, count, lookup and exec steps. Check-out, check-in
 * and sale test plain input before opening a transaction, while the removal runs its whole check
 * inside. Within the transaction a save holds the asset's row before reading any state, and
 * refuses by throwing. dataaccess::inTransaction hands the thrown text back as the result, so a
 * caller's struct takes its issued number only after an empty answer.
 */
#include "client/custody/AssetMoves.h"

#include "client/custody/Depreciation.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/dataaccess/DocumentTransaction.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "common/shared/FieldNames.h"
#include "library/components/core/BiDi.h"
#include "platform/core/Clock.h"
#include "platform/core/CurrencyRounding.h"

#include <stdexcept>

namespace norvane::custody {

using clientui::ScreenTexts;
using clientui::SqlValues;
using data::DataSet;

namespace {

// These keys must match the entries ScreenTexts holds, since one key finds a screen's messages and
// its SQL. RemovalKey is also the prefix of the data set names in readAsset and readSchedule.
const QString CheckOutKey = QStringLiteral("Asset_checkout");
const QString CheckInKey = QStringLiteral("Asset_checkin");
const QString LocationKey = QStringLiteral("Loc_change");
const QString SaleKey = QStringLiteral("Asset_sell");
const QString RemovalKey = QStringLiteral("Asset_Remove");

// Ties go to the even neighbour, so 2.5 becomes 2 and 3.5 becomes 4; repeated scaling then does
// not drift in one direction.
constexpr Rounding HalfEven = Rounding::HalfToEven;

// Keeps the amount typed as Currency inside the QVariant, so it reaches the SQL rendering without
// passing through a floating-point number.
QVariant moneyValue(Currency c)
{
    return QVariant::fromValue(c);
}

// A statement of a save; a failure ends the transaction with the server's text.
void runStatement(const QString &sql)
{
    QString error;
    if (!dataaccess::RemoteExecGetError(sql, error))
        throw std::runtime_error(error.toStdString());
}

// One screen's texts and statements.
class MoveScreen
{
public:
    explicit MoveScreen(const QString &key) : m_texts(ScreenTexts::of(key)) {}

    QString message(int id) const { return m_texts.message(id); }
    QString sql(const char *name, const SqlValues &values) const
    {
        return m_texts.sql(QString::fromLatin1(name), values);
    }
    // The named item supplies both the table to count in and the condition, so an item used here
    // or in lookup() needs its table set as well as its SQL.
    int count(const char *name, const SqlValues &values) const
    {
        const QString item = QString::fromLatin1(name);
        return dataaccess::RemoteDCount(m_texts.sqlItem(item).table, m_texts.sql(item, values));
    }
    QString lookup(const char *name, const QString &field, const SqlValues &values) const
    {
        const QString item = QString::fromLatin1(name);
        return dataaccess::RemoteDLookup(m_texts.sqlItem(item).table, field,
                                         m_texts.sql(item, values));
    }

    void exec(const char *name, const SqlValues &values) const { runStatement(sql(name, values)); }

    // Holds the asset's row until the transaction ends (a second writer waits for it), then
    // reads its state as the first one left it: -1 when there is no such asset.
    int holdAsset(int assetId) const
    {
        exec("hold", {{QStringLiteral("id"), assetId}});
        return assetState(assetId);
    }

    // Leaves the enclosing transaction body by exception, so no later statement of the save runs.
    // Being [[noreturn]], it lets callers use the checked value straight afterwards without a
    // return.
    [[noreturn]] void refuse(int id) const { throw std::runtime_error(message(id).toStdString()); }

private:
    // Bound by reference and not copied, so the texts must outlive the MoveScreen; the saves build
    // one on the stack for the length of a call.
    const ScreenTexts &m_texts;
};

// The asset card's texts, used by assetState() and assetNotAvailable() whichever screen is saving,
// so state reading and its refusal wording are the same for them all.
const ScreenTexts &cardTexts()
{
    return ScreenTexts::of(QStringLiteral("Asset_Edit"));
}

// The hand-over's date in, -1 when there is no such hand-over.
int storedDateIn(const MoveScreen &s, const HandOver &h)
{
    const SqlValues key = {{QStringLiteral("asset"), h.assetId},
                           {QStringLiteral("trans"), h.transId}};
    // Without this count a missing hand-over would look open: an empty lookup converts to 0, and 0
    // is the value of an open one. Callers compare the result with 0, so -1 is refused together
    // with a closed hand-over.
    if (s.count("handOver", key) < 1)
        return -1;
    return s.lookup("handOver", QStringLiteral("Date_in"), key).toInt();
}

void setAssetState(const MoveScreen &s, int assetId, AssetState state)
{
    s.exec("setStatus", {{QStringLiteral("status"), int(state)}, {QStringLiteral("id"), assetId}});
}

// The asset's terms and state for a removal (the asset's data set of the removal screen).
struct RemovalAsset {
    bool found = false;
    // The default 0 equals AssetState::Available, so found has to be tested before this field
    // means anything.
    int state = 0;
    Currency qty;
    Currency salvage;
    DepreciationTerms terms;
};

RemovalAsset readAsset(const MoveScreen &s, int assetId)
{
    RemovalAsset a;
    DataSet ds;
    QString error;
    if (!dataaccess::OpenQueryGetError(ds, RemovalKey + QStringLiteral("db2"),
                                       s.sql("asset", {{QStringLiteral("id"), assetId}}), error))
        throw std::runtime_error(error.toStdString());
    // A missing asset is no exception here; found stays false and removalCheck() turns that into
    // the BadAsset message.
    if (ds.isEmpty())
        return a;
    const auto f = [&ds](const char *name) { return ds.fieldByName(QString::fromLatin1(name)); };
    a.found = true;
    a.state = f("Status_id")->asInteger();
    a.qty = f("Qty")->asCurrency();
    a.salvage = f("Value_salvage")->asCurrency();
    // The terms as stored, for the whole current quantity. saveRemoval() copies them and replaces
    // value and salvage with the remaining part's share.
    a.terms = {.value = f("Value_start")->asCurrency(),
               .salvage = a.salvage,
               .life = f("Life_count")->asInteger(),
               .percent = f("Dep_percent")->asCurrency(),
               .method = DepreciationMethod(f("Dep_method")->asInteger()),
               .unit = f("Life_unit")->asInteger(),
               .startDate = f("Dep_date")->asInteger()};
    return a;
}

// Rows are kept in the order the query gives them. removalCheck() takes the first as the earliest
// and saveRemoval() stops at the first later date, so the statement has to deliver them by
// ascending date.
QList<ScheduleRow> readSchedule(const MoveScreen &s, int assetId)
{
    DataSet ds;
    QString error;
    if (!dataaccess::OpenQueryGetError(ds, RemovalKey + QStringLiteral("db3"),
                                       s.sql("schedule", {{QStringLiteral("id"), assetId}}),
                                       error))
        throw std::runtime_error(error.toStdString());
    QList<ScheduleRow> rows;
    for (ds.first(); !ds.eof(); ds.next())
        rows.append({ds.fieldByName(fld::Trans_id)->asInteger(),
                     ds.fieldByName(fld::Trans_date)->asInteger(),
                     ds.fieldByName(fld::Amount)->asCurrency(),
                     ds.fieldByName(u"Total")->asCurrency(),
                     ds.fieldByName(u"Cur_Val")->asCurrency()});
    return rows;
}

// The removal screen's checks against the asset as read: 0 when none refuses.
int removalCheck(const MoveScreen &s, const AssetRemoval &r, const RemovalAsset &a,
                 const QList<ScheduleRow> &schedule)
{
    // Dates are whole numbers of the form yyyymmdd, 0 meaning none, so they compare as plain
    // integers once the calendar check has passed.
    if (r.date < 1 || !isCalendarDate(r.date))
        return int(RemovalMsg::BadDate);
    // A later removal has already cut the schedule from its own date.
    if (s.count("later", {{QStringLiteral("id"), r.assetId}, {QStringLiteral("date"), r.date}})
        > 0)
        return int(RemovalMsg::LaterRemoval);
    if (r.assetId < 0 || !a.found)
        return int(RemovalMsg::BadAsset);
    if (a.state != int(AssetState::Available))
        return int(RemovalMsg::NotAvailable);
    // A part can be removed only if something is left, so a quantity below 2 is refused before the
    // removed quantity is looked at.
    if (a.qty < Currency::fromUnits(2))
        return int(RemovalMsg::SingleUnit);
    // Both the removed and the remaining quantity must be above zero. With 5 in stock, 0 and 5 are
    // refused, while 4 passes and leaves 1.
    if (r.removedQty <= Currency() || a.qty - r.removedQty <= Currency())
        return int(RemovalMsg::BadQty);
    // Guarantees saveRemoval() at least one period on or before the removal whenever a schedule
    // exists. An asset without a schedule passes.
    if (!schedule.isEmpty() && schedule.first().date > r.date)
        return int(RemovalMsg::BeforeSchedule);
    return 0;
}

// The schedule rows after period q for the remaining part, as one multi-row insert.
QString remainingRows(const MoveScreen &s, int assetId, const QList<ScheduleRow> &rows)
{
    QStringList values;
    values.reserve(rows.size());
    // Values are rendered as SQL literals here, because the finished list goes into the statement
    // as raw text.
    const auto lit = [](const QVariant &v) { return ScreenTexts::sqlValue(v); };
    for (const ScheduleRow &r : rows)
        values << QStringLiteral("(%1, %2, %3, %4, %5, %6, 0)")
                      .arg(lit(assetId), lit(r.period), lit(r.date), lit(moneyValue(r.amount)),
                           lit(moneyValue(r.total)), lit(moneyValue(r.curValue)));
    // SqlFragment marks the list as SQL, so it is inserted as it stands and not quoted as one
    // string. The caller must not pass an empty list, which would leave the insert without any
    // rows.
    return s.sql("scheduleInsert",
                 {{QStringLiteral("rows"),
                   QVariant::fromValue(clientui::SqlFragment{values.join(u", ")})}});
}

} // namespace

QString assetNotAvailable(int state)
{
    // The state's name is read from the list in the language of the current layout direction:
    // Name_a for right-to-left, Name_e otherwise.
    const QString name = dataaccess::RemoteDLookup(
        QStringLiteral("L03"),
        n47::IsRightToLeft() ? QStringLiteral("Name_a") : QStringLiteral("Name_e"),
        cardTexts().sql(QStringLiteral("statusName"), {{QStringLiteral("id"), state}}));
    return cardTexts().message(17) + QStringLiteral(" :") + name;
}

int assetState(int assetId)
{
    const QString criteria =
        cardTexts().sql(QStringLiteral("locationOf"), {{QStringLiteral("id"), assetId}});
    // The count comes first because a missing row would otherwise convert to 0, which is
    // Available, and a nonexistent asset could be handed out.
    if (dataaccess::RemoteDCount(QStringLiteral("Assets"), criteria) < 1)
        return -1;
    return dataaccess::RemoteDLookup(QStringLiteral("Assets"), QStringLiteral("Status_id"),
                                     criteria)
        .toInt();
}

// Tests in the order date, employee, asset and answers the first failure. Availability is left to
// saveCheckOut(), because without the row held another clerk could change it before the save.
QString checkOutRefusal(const HandOver &h)
{
    const MoveScreen s(CheckOutKey);
    if (h.dateOut < 1 || !isCalendarDate(h.dateOut))
        return s.message(int(CheckOutMsg::BadDate));
    if (h.empId < 1 || s.count("employee", {{QStringLiteral("id"), h.empId}}) < 1)
        return s.message(int(CheckOutMsg::BadEmployee));
    if (h.assetId < 1 || assetState(h.assetId) < 0)
        return s.message(int(CheckOutMsg::BadAsset));
    return {};
}

QString saveCheckOut(HandOver &h, int storedAssetId)
{
    const MoveScreen s(CheckOutKey);
    if (const QString refusal = checkOutRefusal(h); !refusal.isEmpty())
        return refusal;
    // The work is done on a copy so that a number issued in a transaction that then fails never
    // reaches the caller's hand-over.
    HandOver saved = h;
    const QString error = dataaccess::inTransaction([&] {
        const bool moved = storedAssetId > 0 && storedAssetId != h.assetId;
        if (storedAssetId > 0) {
            // The stored hand-over's asset first, so that two saves hold rows in one order.
            s.holdAsset(storedAssetId);
            // The hand-over is looked up under the asset it was stored with, not the one now
            // chosen. Both a returned hand-over and a missing one (-1) are refused.
            if (storedDateIn(s, {.assetId = storedAssetId, .transId = h.transId}) != 0)
                s.refuse(int(CheckOutMsg::Closed));
        }
        const int state = s.holdAsset(h.assetId);
        if (state < 0)
            s.refuse(int(CheckOutMsg::BadAsset));
        // An edit that keeps its asset skips this test, since its own hand-over has already made
        // the asset CheckedOut. A new hand-over, or one moved to another asset, needs that asset
        // free.
        if ((storedAssetId <= 0 || moved) && state != int(AssetState::Available))
            s.refuse(int(CheckOutMsg::NotAvailable));
        const SqlValues row = {{QStringLiteral("asset"), h.assetId},
                               {QStringLiteral("emp"), h.empId},
                               {QStringLiteral("dateOut"), h.dateOut}};
        if (storedAssetId <= 0) {
            // The number issued to the screen's new row, else one issued now.
            if (saved.transId < 1)
                saved.transId = dataaccess::RemoteNextID(QStringLiteral("Trans_3"),
                                                         QStringLiteral("Trans_id"), {});
            s.exec("insert", SqlValues(row)
                                 << std::pair{QStringLiteral("trans"), QVariant(saved.transId)});
        } else {
            // Two asset numbers are passed: storedAsset finds the row as it was, asset is the
            // value it gets. They are equal unless the hand-over moved.
            s.exec(
                "update", SqlValues(row)
                              << std::pair{QStringLiteral("storedAsset"), QVariant(storedAssetId)}
                              << std::pair{QStringLiteral("trans"), QVariant(h.transId)});
            // Moving a hand-over from asset 1 to asset 2 sets asset 1 to Available here and asset
            // 2 to CheckedOut below, both in the same transaction as the row.
            if (moved)
                setAssetState(s, storedAssetId, AssetState::Available);
        }
        setAssetState(s, h.assetId, AssetState::CheckedOut);
    });
    if (error.isEmpty())
        h = saved;
    return error;
}

QString checkInRefusal(const HandOver &h)
{
    const MoveScreen s(CheckInKey);
    // A return on the day of the check-out is accepted: out 20250601 and in 20250601 passes, in
    // 20250531 is refused. The test below 1 catches the case where both dates are still 0.
    if (h.dateIn < h.dateOut || h.dateIn < 1 || !isCalendarDate(h.dateIn))
        return s.message(int(CheckInMsg::BeforeOut));
    return {};
}

QString saveCheckIn(const HandOver &h)
{
    const MoveScreen s(CheckInKey);
    if (const QString refusal = checkInRefusal(h); !refusal.isEmpty())
        return refusal;
    return dataaccess::inTransaction([&] {
        // The returned state is not needed; the call is made for the hold, so that of two clerks
        // returning one asset the second reads the date the first has written and is refused.
        s.holdAsset(h.assetId);
        if (storedDateIn(s, h) != 0)
            s.refuse(int(CheckInMsg::CheckedIn));
        s.exec("checkIn", {{QStringLiteral("dateIn"), h.dateIn},
                           {QStringLiteral("asset"), h.assetId},
                           {QStringLiteral("trans"), h.transId}});
        setAssetState(s, h.assetId, AssetState::Available);
    });
}

QString changeLocation(int assetId, int location)
{
    const MoveScreen s(LocationKey);
    return dataaccess::inTransaction([&] {
        const int state = s.holdAsset(assetId);
        if (state < 0)
            s.refuse(3);
        if (state != int(AssetState::Available))
            throw std::runtime_error(assetNotAvailable(state).toStdString());
        const SqlValues id = {{QStringLiteral("id"), assetId}};
        const int from = s.lookup("status", QStringLiteral("Location_id"), id).toInt();
        // Returns from the transaction body only, so the transaction ends normally with nothing
        // written and the caller gets the empty text of a success.
        if (from == location)
            return;
        const SqlValues move = {{QStringLiteral("id"), assetId},
                                {QStringLiteral("from"), from},
                                {QStringLiteral("to"), location}};
        if (s.count("moves", id) < 1) {
            // The number is counted over this asset's hand-overs in Trans_3, unlike
            // saveCheckOut(), which passes no condition and numbers over the whole table.
            const int number = dataaccess::RemoteNextID(
                QStringLiteral("Trans_3"), QStringLiteral("Trans_id"), s.sql("handOvers", id));
            const QDate today = clock::today();
            // The date is packed as yyyymmdd: 1 June 2025 gives 2025 * 10000 + 6 * 100 + 1 =
            // 20250601.
            s.exec("insert", SqlValues(move)
                                 << std::pair{QStringLiteral("trans"), QVariant(number)}
                                 << std::pair{QStringLiteral("date"),
                                              QVariant(today.year() * 10000 + today.month() * 100
                                                       + today.day())});
        } else {
            // Neither number nor date is passed, just the two locations, with from being where the
            // asset stood before this move.
            s.exec("update", move);
        }
        s.exec("setLocation", {{QStringLiteral("to"), location}, {QStringLiteral("id"), assetId}});
    });
}

QString saleRefusal(const AssetSale &sale)
{
    const MoveScreen s(SaleKey);
    if (sale.sellDate < 1 || !isCalendarDate(sale.sellDate))
        return s.message(int(SaleMsg::BadDate));
    if (sale.invoice < 1)
        return s.message(int(SaleMsg::BadInvoice));
    if (sale.custId < 1 || s.count("customer", {{QStringLiteral("id"), sale.custId}}) < 1)
        return s.message(int(SaleMsg::NoCustomer));
    if (sale.price <= Currency())
        return s.message(int(SaleMsg::BadPrice));
    return {};
}

QString sellAsset(const AssetSale &sale)
{
    const MoveScreen s(SaleKey);
    if (const QString refusal = saleRefusal(sale); !refusal.isEmpty())
        return refusal;
    return dataaccess::inTransaction([&] {
        const int state = s.holdAsset(sale.assetId);
        // The sale's own messages have none for a missing asset, so the removal screen's text is
        // borrowed.
        if (state < 0)
            throw std::runtime_error(
                ScreenTexts::of(RemovalKey).message(int(RemovalMsg::BadAsset)).toStdString());
        // Sold is let through so that the details of a recorded sale can be saved again;
        // CheckedOut and Suspended are refused by name.
        if (state != int(AssetState::Available) && state != int(AssetState::Sold))
            throw std::runtime_error(assetNotAvailable(state).toStdString());
        s.exec("sell", {{QStringLiteral("date"), sale.sellDate},
                        {QStringLiteral("invoice"), sale.invoice},
                        {QStringLiteral("cust"), sale.custId},
                        {QStringLiteral("price"), moneyValue(sale.price)},
                        {QStringLiteral("id"), sale.assetId}});
    });
}

// Runs without holding the row, so its answer can be out of date by the time the user confirms;
// saveRemoval() therefore repeats the same check on fresh data.
QString removalRefusal(const AssetRemoval &r)
{
    const MoveScreen s(RemovalKey);
    const RemovalAsset a = readAsset(s, r.assetId);
    const int refusal = removalCheck(s, r, a, readSchedule(s, r.assetId));
    return refusal ? s.message(refusal) : QString();
}

QString saveRemoval(AssetRemoval &r)
{
    const MoveScreen s(RemovalKey);
    AssetRemoval saved = r;
    const QString error = dataaccess::inTransaction([&] {
        s.holdAsset(r.assetId);
        const RemovalAsset a = readAsset(s, r.assetId);
        const QList<ScheduleRow> schedule = readSchedule(s, r.assetId);
        if (const int refusal = removalCheck(s, r, a, schedule))
            s.refuse(refusal);
        const SqlValues id = {{QStringLiteral("id"), r.assetId}};
        // q: the last period dated on or before the removal.
        qsizetype q = 0;
        // With periods dated 20240131, 20240229 and 20240331, a removal on 20240315 gives q = 2,
        // and schedule.at(1) is the last period kept.
        while (q < schedule.size() && schedule.at(q).date <= r.date)
            ++q;
        saved.position = 0;
        const Currency remaining = a.qty - r.removedQty;
        // With no schedule, or a removal on or after the last period, there is nothing to
        // recompute: the position stays 0 and the salvage value is left alone.
        if (q > 0 && q < schedule.size()) {
            const ScheduleRow &row = schedule.at(q - 1);
            saved.position = row.period;
            const SqlValues at = SqlValues(id)
                                 << std::pair{QStringLiteral("pos"), QVariant(row.period)};
            s.exec("cut", at);
            // The quantity row q stood for: the current one and what earlier removals at the
            // same period took.
            const Currency before =
                dataaccess::RemoteDSum(QStringLiteral("Trans_4"), QStringLiteral("Removed_Qty"),
                                       s.sql("samePosition", at));
            // Row q still carries the value for the quantity before any removal at this period, so
            // the share is taken of that quantity. With 8 left after an earlier removal of 2,
            // removing 3 more gives 5 / (8 + 2) = 0.5, and a value of 600 becomes 300.
            const Currency share = quotient(remaining, a.qty + before, HalfEven);
            DepreciationTerms rest = a.terms;
            rest.value =
                fromRatio(__int128(row.curValue.raw()) * share.raw(), Currency::Scale, HalfEven);
            // The stored salvage was already scaled by earlier removals, so it is divided by the
            // current quantity without them: 80 for 8 units becomes 50 for 5. The 128-bit product
            // keeps the multiplication from overflowing before the division.
            rest.salvage =
                fromRatio(__int128(a.salvage.raw()) * remaining.raw(), a.qty.raw(), HalfEven);
            QList<ScheduleRow> rows;
            // total runs on from row q's accumulated figure, while sum starts at zero and covers
            // the new periods alone. From a value of 300, amounts of 50 give current values of
            // 250, 200 and so on.
            Currency total = row.total, sum;
            int date = row.date;
            // Period numbers continue after the kept row up to the unchanged life, so a cut after
            // period 2 of 12 rebuilds periods 3 to 12.
            for (int k = row.period + 1; k <= rest.life; ++k) {
                const Currency amount = depreciationAmount(rest, k);
                total += amount;
                sum += amount;
                date = nextPeriodDate(date, rest.unit);
                rows.append({k, date, amount, total, rest.value - sum});
            }
            if (!rows.isEmpty())
                runStatement(remainingRows(s, r.assetId, rows));
            s.exec("salvage", SqlValues(id) << std::pair{QStringLiteral("salvage"),
                                                         moneyValue(rest.salvage)});
        }
        // Comes after the reads and the share calculation, which need the old quantity, and runs
        // whether or not the schedule was cut.
        s.exec("lock", SqlValues(id) << std::pair{QStringLiteral("qty"), moneyValue(remaining)});
        if (saved.transId < 1)
            saved.transId = dataaccess::RemoteNextID(QStringLiteral("Trans_4"),
                                                     QStringLiteral("Trans_id"), {});
        s.exec("insert", SqlValues(id)
                             << std::pair{QStringLiteral("trans"), QVariant(saved.transId)}
                             << std::pair{QStringLiteral("date"), QVariant(r.date)}
                             << std::pair{QStringLiteral("pos"), QVariant(saved.position)}
                             << std::pair{QStringLiteral("qty"), moneyValue(r.removedQty)});
    });
    if (error.isEmpty())
        r = saved;
    return error;
}

} // namespace norvane::custody
