#include "server/foundation/guards/TotalsFollowLines.h"

#include "server/foundation/guards/LedgerMovements.h"

#include "common/settings/SetupRecord.h"
#include "common/shared/Totals.h"
#include "platform/core/NumberFormat.h"
#include "server/foundation/schema/LineAmounts.h"

#include <cstdlib>
#include <iterator>
#include <mutex>
#include <shared_mutex>

namespace norvane::schema {

namespace {

// A header's judged columns as stored, and its live lines' items cost.
struct Stored {
    Currency items, discA, discB, extra, vatPercent, tax, net;
    Currency linesCost;
    Currency linesVat; // the live lines' own VAT (the families whose lines carry it)
};

// What the header's judged columns must hold, and whether they do.
struct Judged {
    Currency net; // the net its lines give
    bool follows = false;
};

// Amounts closer than half a cent agree, as the ledger rule compares.
bool same(Currency a, Currency b)
{
    return withinHalfCent(a - b);
}

Currency clamped(Currency v, Currency low, Currency high)
{
    return v < low ? low : v > high ? high : v;
}

// The discount pair holds against the items total: the amount is the percent's share of the
// items, or the percent the amount's share (kept to four decimals: one unit of the last is the
// pair agreeing), as the header screens keep the pair after either is typed.
bool discountPairHolds(Currency items, Currency discA, Currency discB)
{
    const Currency ofPercent = shared::headerDiscount(items, {discA, discB}, false).Disc_a;
    const Currency percentOfAmount = shared::headerDiscount(items, {discA, discB}, true).Disc_b;
    return same(discA, ofPercent) || std::llabs((percentOfAmount - discB).raw()) <= 1;
}

// A sales document's totals as the server's line calls store them (SaveSalesLine): the items
// cost is its live lines' Qty x (Price - Disc_a); the discount amount follows the percent (or
// the percent the amount, as the header screen keeps the pair after the amount is typed; with
// no percent, an amount up to the items, as a booking's conversion stores it); VAT
// at the header's percent on the items less the discount plus the extra cost; the net is that
// with its VAT, rounded by the installation's total rounding (the cash sale screen stores it
// unrounded: either holds). A negative net takes no discount. The header's inputs hold within
// their bounds (percents 0 to 100, no negative extra cost): the net its lines give is worked
// out with them held there. No live line: no items cost; the extra cost and its VAT remain.
Judged salesTotals(const Stored &s)
{
    const Currency zero;
    const Currency hundred = Currency::fromUnits(100);
    const Currency items = s.linesCost;
    const Currency percent = clamped(s.discB, zero, hundred);
    const Currency extra = s.extra < zero ? zero : s.extra;
    const Currency vat = clamped(s.vatPercent, zero, hundred);
    const bool inputsHold = percent == s.discB && extra == s.extra && vat == s.vatPercent;
    Currency discA = s.discA;
    if (items > zero) {
        // A header with no percent keeps its amount up to the items (a booking converted).
        const bool pairHolds = discountPairHolds(items, s.discA, percent)
                               || (s.discB.isZero() && s.discA >= zero && s.discA <= items);
        if (!pairHolds)
            discA = shared::headerDiscount(items, {s.discA, percent}, false).Disc_a;
    }
    shared::DocumentTotals t;
    {
        std::shared_lock lock(shared::SetupDataLock());
        t = shared::documentTotals(items, discA, extra, vat, zero);
        if (t.Net_cost < zero) {
            discA = zero;
            t = shared::documentTotals(items, discA, extra, vat, zero);
        }
    }
    const Currency unrounded = t.Gross2 + t.TaxAmount;
    const bool follows = inputsHold && same(s.items, items) && same(s.discA, discA)
                         && same(s.tax, t.TaxAmount)
                         && (same(s.net, t.Net_cost) || same(s.net, unrounded));
    return {t.Net_cost, follows};
}

// A sales return's totals as its header call stores them (SaveSalesReturnHeader): the items
// cost is its live lines' Qty x Price; no discount, whatever its discount columns hold; VAT at
// the header's percent on the items and the extra cost; the net with its VAT after the total
// rounding. A return without live lines keeps its extra cost and that VAT in its net.
Judged returnTotals(const Stored &s)
{
    const Currency zero;
    const Currency extra = s.extra < zero ? zero : s.extra;
    const Currency vat = clamped(s.vatPercent, zero, Currency::fromUnits(100));
    const bool inputsHold = extra == s.extra && vat == s.vatPercent;
    const Currency tax = (s.linesCost + extra) * vat / 100;
    Currency net;
    {
        std::shared_lock lock(shared::SetupDataLock());
        net = shared::RoundTotal(s.linesCost + extra + tax);
    }
    return {net, inputsHold && same(s.items, s.linesCost) && same(s.tax, tax) && same(s.net, net)};
}

// A till ticket's totals as its line calls (SavePOSLine, DeletePOSLine) and its header's save
// store them (shared::ticketTotals): the items cost is its live lines' Qty x (Price - Disc_a);
// the discount pair holds (or, with no percent, an amount not below 0 stays, as one typed
// before the first line); VAT at the ticket's percent on the items less the discount plus the
// extra cost; the net with its VAT, unrounded; a discount leaving less than nothing due is
// cleared. The extra cost is not below 0, the VAT percent 0 to 100, the percent not below 0.
Judged ticketTotals(const Stored &s)
{
    const Currency zero;
    const Currency hundred = Currency::fromUnits(100);
    const Currency items = s.linesCost;
    const shared::TicketTotals t =
        shared::ticketTotals(items, {s.discA, s.discB}, s.extra < zero ? zero : s.extra,
                             clamped(s.vatPercent, zero, hundred));
    const bool inputsHold = s.extra >= zero && s.vatPercent >= zero && s.vatPercent <= hundred
                            && s.discB >= zero && s.discA >= zero;
    const bool pairHolds = (items > zero && discountPairHolds(items, s.discA, s.discB))
                           || (s.discB.isZero() && s.discA >= zero)
                           || (items <= zero && s.discA.isZero());
    const bool follows = inputsHold && pairHolds && same(s.items, items)
                         && same(s.discA, t.discount.Disc_a) && same(s.discB, t.discount.Disc_b)
                         && same(s.tax, t.TaxAmount) && same(s.net, t.Net_cost);
    return {t.Net_cost, follows};
}

// A till return's totals as its screen's totals step and header save store them
// (shared::tillReturnTotals): the items cost is its live lines' Qty x Price; no discount,
// whatever its discount columns hold; VAT at the return's percent on the items and the extra
// cost; the net with its VAT, unrounded. The extra cost is not below 0, the VAT percent 0 to
// 100. A return without live lines holds its extra cost and that VAT (its header is saved
// before its first line).
Judged tillReturnTotals(const Stored &s)
{
    const Currency zero;
    const Currency extra = s.extra < zero ? zero : s.extra;
    const Currency vat = clamped(s.vatPercent, zero, Currency::fromUnits(100));
    const bool inputsHold = extra == s.extra && vat == s.vatPercent;
    const shared::TillReturnTotals t = shared::tillReturnTotals(s.linesCost, extra, vat);
    const bool follows = inputsHold && same(s.items, s.linesCost) && same(s.tax, t.TaxAmount)
                         && same(s.net, t.Net_cost);
    return {t.Net_cost, follows};
}

// A purchase invoice's totals as its screen's totals step stores them: the items cost is its
// live lines' (Cost + VAT per unit) x Qty; its VAT the lines' Qty x VAT per unit; the discount
// pair holds while there are items (with none, an amount of 0 to 1 is let through, as the
// screen does); the net is items + extra cost - discount through the total rounding (or
// unrounded, as a purchase order posted to an invoice stores it). The percent is 0 to 100 and
// the extra cost not below 0.
Judged purchaseInvoiceTotals(const Stored &s)
{
    const Currency zero;
    const Currency hundred = Currency::fromUnits(100);
    const Currency items = s.linesCost;
    const bool inputsHold = s.extra >= zero && s.discB >= zero && s.discB <= hundred;
    const bool pairHolds = items > zero ? discountPairHolds(items, s.discA, s.discB)
                                        : s.discA >= zero && s.discA <= Currency::fromUnits(1);
    Currency net;
    {
        std::shared_lock lock(shared::SetupDataLock());
        net = shared::purchaseNet(items, s.discA, s.extra);
    }
    const Currency unrounded = items + s.extra - s.discA;
    const bool follows = inputsHold && pairHolds && same(s.items, items) && same(s.tax, s.linesVat)
                         && (same(s.net, net) || same(s.net, unrounded));
    return {net, follows};
}

// A purchase return's totals as its screen stores them: the items cost is its live lines'
// Qty x Cost (the bonus not valued); no discount and no VAT; the net is items + extra cost
// through the total rounding. A header saved before its lines holds its extra cost alone.
Judged purchaseReturnTotals(const Stored &s)
{
    const Currency zero;
    const Currency items = s.linesCost;
    Currency net;
    {
        std::shared_lock lock(shared::SetupDataLock());
        net = shared::purchaseNet(items, zero, s.extra);
    }
    const bool follows = s.extra >= zero && same(s.items, items) && same(s.net, net);
    return {net, follows};
}

// One family of documents: headers of `header` and lines of `lines`, keyed by Store_id,
// Trans_type and the number (`headerNumber`, `lineNumber`), of the types `types`; `lineCost`
// is a line's share of the items cost (SQL over the line's columns); `judge` works out what
// the header's judged columns hold. `judged` names the columns a header write is noted by
// (and `lineColumns` a line write), besides the key's.
struct Family {
    const char *name;
    const char *header;
    const char *headerNumber;
    const char *lines;
    const char *lineNumber;
    const char *types;
    const char *lineCost;
    const char *judged;
    const char *lineColumns;
    Judged (*judge)(const Stored &);
    const char *english;
    const char *arabic;
    // Lines that carry their own VAT: a line's share of it (SQL over the line's columns).
    const char *lineVat = "0";
    // A family keyed by a station besides its store (the till's tickets): the column, and the
    // note its documents are noted under (one type per such family; see stationKeyOf).
    const char *station = nullptr;
    const char *note = nullptr;
};

// Sales invoices and postponed ones (7, 11): the invoice's header calls (SaveSalesHeader and the
// cash sale's SaveCashSalesHeader, both with the shared code), the line calls
// (SaveSalesLine, DeleteSalesLine, DoSellLines) and the conversions of offers and bookings all
// store these figures. The families left out, and why, are in README.md.
const Family Families[] = {
    // Sales returns (8): their header call and the line saves whose totals step is that call.
    {"sales return", "Trans_a", "Trans_ID", "Trans_b", "Trans_id", "8",
     "COALESCE(Qty, 0) * COALESCE(Price, 0)",
     "Items_cost Extra_cost TaxPercent TaxAmount Net_cost Deleted", "Qty Price Deleted",
     returnTotals, "sales return", "مرتجع المبيعات"},
    {"sales invoice", "Trans_a", "Trans_ID", "Trans_b", "Trans_id", "7, 11", SalesLineAmount,
     "Items_cost Disc_a Disc_b Extra_cost TaxPercent TaxAmount Net_cost Deleted",
     "Qty Price Disc_a Deleted", salesTotals, "sales invoice", "فاتورة المبيعات"},
    // The till's sale tickets: the line calls (SavePOSLine, DeletePOSLine) and the ticket's
    // header save, both through shared::ticketTotals; DelPOSTransaction deletes the ticket.
    {"till ticket", "Trans_pos_a", "Trans_id", "Trans_pos_b", "Trans_id", "7", TicketLineAmount,
     "Items_cost Disc_a Disc_b Extra_cost TaxPercent TaxAmount Net_cost Deleted",
     "Qty Price Disc_a Deleted", ticketTotals, "ticket", "الفاتورة", "0", "Cashier_id",
     "ticket_totals"},
    // The till's returns: the return screen's totals step and header save (through
    // shared::tillReturnTotals); DelPOSTransaction deletes a return with its lines.
    {"till return", "Trans_pos_a", "Trans_id", "Trans_pos_b", "Trans_id", "8",
     TillReturnLineAmount, "Items_cost Extra_cost TaxPercent TaxAmount Net_cost Deleted",
     "Qty Price Deleted", tillReturnTotals, "till return", "مرتجع نقاط البيع", "0", "Cashier_id",
     "till_return_totals"},
    // Purchase invoices and postponed ones (5, 10): the invoice screen's totals step and header
    // save, the release of a postponed invoice, a purchase order posted to an invoice.
    {"purchase invoice", "Trans_a", "Trans_ID", "Trans_b", "Trans_id", "5, 10", PurchaseLineAmount,
     "Items_cost Disc_a Disc_b Extra_cost TaxAmount Net_cost Deleted",
     "Qty Cost TaxAmount Deleted", purchaseInvoiceTotals, "purchase invoice", "فاتورة المشتريات",
     PurchaseLineVat},
    // Purchase returns (6): the return screen's totals step and header save.
    {"purchase return", "Trans_a", "Trans_ID", "Trans_b", "Trans_id", "6", ReturnLineAmount,
     "Items_cost Extra_cost Net_cost Deleted", "Qty Cost Deleted", purchaseReturnTotals,
     "purchase return", "مرتجع المشتريات"},
};

const char *const TotalsNote = "lines_totals";

// A noted document: (family + 1, store, type) above the number (offset to stay above 0).
constexpr qint64 NumberStep = 10000000000LL;
constexpr qint64 NumberOffset = 2147483648LL;
constexpr qint64 TypeStep = 100;
constexpr qint64 StoreStep = 100000;

QString keyOf(qsizetype family, const char *number, const char *row)
{
    const auto whole = [row](const char *column) {
        return QStringLiteral("CAST(COALESCE(%1.%2, 0) AS BIGINT)")
            .arg(QLatin1String(row), QLatin1String(column));
    };
    return QStringLiteral("((%1 + %2) * %3 + %4) * %5 + %6 + %7")
        .arg((family + 1) * StoreStep)
        .arg(whole("Store_id"))
        .arg(TypeStep)
        .arg(whole("Trans_type"))
        .arg(NumberStep)
        .arg(whole(number))
        .arg(NumberOffset);
}

// A noted document of a family keyed by a station: (store x 2^15 + station) x 2^31 + number,
// each of them 0 to its column's highest value; any other row notes -1, which no document has
// and whose save is refused.
constexpr qint64 StationSpan = 32768;
constexpr qint64 TicketSpan = 2147483648LL;

QString stationKeyOf(const Family &f, const char *number, const char *row)
{
    const auto whole = [row](const char *column) {
        return QStringLiteral("CAST(COALESCE(%1.%2, -1) AS BIGINT)")
            .arg(QLatin1String(row), QLatin1String(column));
    };
    const QString store = whole("Store_id");
    const QString station = whole(f.station);
    const QString ticket = whole(number);
    return QStringLiteral("(CASE WHEN %1 BETWEEN 0 AND %4 AND %2 BETWEEN 0 AND %4 AND %3 BETWEEN"
                          " 0 AND %5 THEN (%1 * %6 + %2) * %7 + %3 ELSE -1 END)")
        .arg(store, station, ticket)
        .arg(StationSpan - 1)
        .arg(TicketSpan - 1)
        .arg(StationSpan)
        .arg(TicketSpan);
}

QStringList notedColumns(const QString &key, const char *text)
{
    QStringList names = key.split(u' ', Qt::SkipEmptyParts);
    names += QString::fromUtf8(text).split(u' ', Qt::SkipEmptyParts);
    return names;
}

QString shown(Currency c)
{
    return n47::FormatNumber(c, QStringLiteral("#,##0.00"));
}

} // namespace

QHash<QString, QList<db::ClientRules::GuardedRows>> linesTotalsNotes()
{
    QHash<QString, QList<db::ClientRules::GuardedRows>> rows;
    for (qsizetype i = 0; i < qsizetype(std::size(Families)); ++i) {
        const Family &f = Families[i];
        const auto noted = [&](const char *table, const char *number, const char *columns,
                               const char *row) {
            db::ClientRules::GuardedRows g;
            g.test = QStringLiteral("%1.Trans_type IN (%2)")
                         .arg(QLatin1String(row), QLatin1String(f.types));
            g.key = f.station ? stationKeyOf(f, number, row) : keyOf(i, number, row);
            g.columns = notedColumns(
                QStringLiteral("Store_id Trans_type %1 %2")
                    .arg(QLatin1String(number), QLatin1String(f.station ? f.station : "")),
                columns);
            g.newRow = QLatin1String(row) == QLatin1String("NEW");
            g.note = QLatin1String(f.note ? f.note : TotalsNote);
            rows[QString::fromLatin1(table).toLower()].append(g);
        };
        // A header as written; a line as written and as it was (a line deleted or moved to
        // another document changes the one it left).
        noted(f.header, f.headerNumber, f.judged, "NEW");
        noted(f.lines, f.lineNumber, f.lineColumns, "NEW");
        noted(f.lines, f.lineNumber, f.lineColumns, "OLD");
    }
    return rows;
}

namespace {

QString unreadableNote(bool arabic)
{
    return arabic ? QStringLiteral("مجاميع مستند في هذا الحفظ لا تتبع سطوره.")
                  : QStringLiteral("The totals of a document of this save do not follow its"
                                   " lines.");
}

// A noted document: its family and key, the station's column (if any) after the store.
struct NotedDocument {
    const Family *family;
    qint64 store, type, station, number;
};

// The header's judged columns and its live lines' sums, in one statement that reads the lines
// once: both sums in one pass over them (the header's key twice among the values). A line's
// amount names the line's own columns, as the lines' index keeps it; Deleted is never null on
// lines: "Deleted = 0" and the family's types are the conditions of the lines' indexes
// (Trans_b_Key_8, Trans_b_Key_9), so that the sums are read from an index alone.
db::Connection::KeptRead totalsRead(const NotedDocument &d)
{
    const Family &f = *d.family;
    QVariantList key{d.store, d.type};
    QString where = QStringLiteral("Store_id = ? AND Trans_type = ?");
    if (f.station) {
        key << d.station;
        where += QStringLiteral(" AND %1 = ?").arg(QLatin1String(f.station));
    }
    key << d.number;
    const QString header =
        QStringLiteral("h.")
        + QString(where).replace(QStringLiteral(" AND "), QStringLiteral(" AND h."));
    const QString lines = where
                          + QStringLiteral(" AND %1 = ? AND Deleted = 0 AND Trans_type IN (%2)")
                                .arg(QLatin1String(f.lineNumber), QLatin1String(f.types));
    // Lines without their own VAT add nothing per line for it.
    const QString vat = QLatin1String(f.lineVat) == QLatin1String("0")
                            ? QStringLiteral("0")
                            : QStringLiteral("SUM(%1)").arg(QLatin1String(f.lineVat));
    return {QStringLiteral("SELECT COALESCE(h.Items_cost, 0), COALESCE(h.Disc_a, 0),"
                           " COALESCE(h.Disc_b, 0), COALESCE(h.Extra_cost, 0),"
                           " COALESCE(h.TaxPercent, 0), COALESCE(h.TaxAmount, 0),"
                           " COALESCE(h.Net_cost, 0), COALESCE(s.Amount, 0), COALESCE(s.Vat, 0)"
                           " FROM %1 h, (SELECT SUM(%2) AS Amount, %3 AS Vat FROM %4 WHERE"
                           " %5) s WHERE %6 AND h.%7 = ? AND COALESCE(h.Deleted, 0) = 0")
                .arg(QLatin1String(f.header), QLatin1String(f.lineCost), vat,
                     QLatin1String(f.lines), lines, header, QLatin1String(f.headerNumber)),
            key + key};
}

// The refusal for the document when its stored totals do not follow its stored lines.
QString judged(db::Connection &conn, const NotedDocument &d, bool arabic)
{
    const Family &f = *d.family;
    const db::Connection::KeptRead read = totalsRead(d);
    const db::Result h = conn.queryKeptPlan(read.sql, read.params);
    // A document deleted (or gone) has no totals to hold.
    if (h.isEmpty())
        return {};
    const Stored s{h.money(0, 0), h.money(0, 1), h.money(0, 2), h.money(0, 3), h.money(0, 4),
                   h.money(0, 5), h.money(0, 6), h.money(0, 7), h.money(0, 8)};
    const Judged j = f.judge(s);
    if (j.follows)
        return {};
    QString document = QStringLiteral("%1/%2").arg(d.type).arg(d.number);
    if (f.station)
        document += arabic ? QStringLiteral(" لنقطة البيع %1").arg(d.station)
                           : QStringLiteral(" of station %1").arg(d.station);
    return arabic ? QStringLiteral("مجاميع %1 %2 لا تتبع سطورها: الصافي المخزن %3 وسطورها"
                                   " تعطي %4.")
                        .arg(QString::fromUtf8(f.arabic), document, shown(s.net), shown(j.net))
                  : QStringLiteral("The totals of %1 %2 do not follow its lines: stored net"
                                   " %3, its lines give %4.")
                        .arg(QString::fromUtf8(f.english), document, shown(s.net), shown(j.net));
}

// The documents the open transaction noted, in order; false when a note names none.
bool notedDocuments(db::Connection &conn, QList<NotedDocument> &documents)
{
    QList<qint64> notes = conn.touchedKeys(QLatin1String(TotalsNote));
    std::sort(notes.begin(), notes.end());
    for (const qint64 note : std::as_const(notes)) {
        const qint64 family = note / NumberStep / TypeStep / StoreStep - 1;
        if (note < 0 || family < 0 || family >= qint64(std::size(Families))
            || Families[family].station)
            return false;
        documents.append({&Families[family], note / NumberStep / TypeStep % StoreStep,
                          note / NumberStep % TypeStep, 0, note % NumberStep - NumberOffset});
    }
    // The families keyed by a station, each under its own note.
    for (const Family &f : Families) {
        if (!f.station)
            continue;
        QList<qint64> keys = conn.touchedKeys(QLatin1String(f.note));
        std::sort(keys.begin(), keys.end());
        for (const qint64 key : std::as_const(keys)) {
            if (key < 0)
                return false;
            documents.append({&f, key / TicketSpan / StationSpan, QByteArray(f.types).toLongLong(),
                              key / TicketSpan % StationSpan, key % TicketSpan});
        }
    }
    return true;
}

} // namespace

QString linesTotalsRefusal(db::Connection &conn, bool arabic)
{
    QList<NotedDocument> documents;
    const bool readable = notedDocuments(conn, documents);
    // The documents noted before an unreadable note are judged first, as they come.
    for (const NotedDocument &d : std::as_const(documents)) {
        if (const QString no = judged(conn, d, arabic); !no.isEmpty())
            return no;
    }
    return readable ? QString() : unreadableNote(arabic);
}

QList<db::Connection::KeptRead> linesTotalsReads(db::Connection &conn)
{
    QList<NotedDocument> documents;
    notedDocuments(conn, documents);
    QList<db::Connection::KeptRead> reads;
    for (const NotedDocument &d : std::as_const(documents))
        reads << totalsRead(d);
    return reads;
}

QStringList linesTotalsRules()
{
    QStringList names;
    for (const Family &f : Families)
        names << QString::fromLatin1(f.name);
    return names;
}

} // namespace norvane::schema
