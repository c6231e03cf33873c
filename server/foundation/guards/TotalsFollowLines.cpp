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
        const Currency ofPercent = shared::headerDiscount(items, {s.discA, percent}, false).Disc_a;
        const Currency percentOfAmount =
            shared::headerDiscount(items, {s.discA, percent}, true).Disc_b;
        // The percent is kept to four decimals: one unit of the last is the pair agreeing. A
        // header with no percent keeps its amount up to the items (a booking converted).
        const bool pairHolds = same(s.discA, ofPercent)
                               || std::llabs((percentOfAmount - percent).raw()) <= 1
                               || (s.discB.isZero() && s.discA >= zero && s.discA <= items);
        if (!pairHolds)
            discA = ofPercent;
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
};

// Sales invoices and postponed ones (7, 11): the invoice's header call (SaveSalesHeader), the
// cash sale screen's header save (which computes with the shared code), the line calls
// (SaveSalesLine, DeleteSalesLine, DoSellLines) and the conversions of offers and bookings all
// store these figures. The families left out, and why, are in README.md.
const Family Families[] = {
    {"sales invoice", "Trans_a", "Trans_ID", "Trans_b", "Trans_id", "7, 11", SalesLineAmount,
     "Items_cost Disc_a Disc_b Extra_cost TaxPercent TaxAmount Net_cost Deleted",
     "Qty Price Disc_a Deleted", salesTotals, "sales invoice", "فاتورة المبيعات"},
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
            g.key = keyOf(i, number, row);
            g.columns = notedColumns(
                QStringLiteral("Store_id Trans_type %1").arg(QLatin1String(number)), columns);
            g.newRow = QLatin1String(row) == QLatin1String("NEW");
            g.note = QLatin1String(TotalsNote);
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

QString linesTotalsRefusal(db::Connection &conn, bool arabic)
{
    QList<qint64> notes = conn.touchedKeys(QLatin1String(TotalsNote));
    if (notes.isEmpty())
        return {};
    std::sort(notes.begin(), notes.end());
    for (const qint64 note : std::as_const(notes)) {
        const qint64 family = note / NumberStep / TypeStep / StoreStep - 1;
        if (note < 0 || family < 0 || family >= qint64(std::size(Families)))
            return arabic ? QStringLiteral("مجاميع مستند في هذا الحفظ لا تتبع سطوره.")
                          : QStringLiteral("The totals of a document of this save do not"
                                           " follow its lines.");
        const Family &f = Families[family];
        const qint64 store = note / NumberStep / TypeStep % StoreStep;
        const qint64 type = note / NumberStep % TypeStep;
        const qint64 number = note % NumberStep - NumberOffset;
        const QVariantList key{store, type, number};
        // The header and its live lines' items cost in one statement. The line's amount names
        // the line's own columns (the nearer table), as the lines' index keeps it; Deleted is
        // never null on lines: "Deleted = 0" is that index's own condition, so that the sum is
        // read from the index as the line calls read it.
        const db::Result h = conn.query(
            QStringLiteral("SELECT COALESCE(h.Items_cost, 0), COALESCE(h.Disc_a, 0),"
                           " COALESCE(h.Disc_b, 0), COALESCE(h.Extra_cost, 0),"
                           " COALESCE(h.TaxPercent, 0), COALESCE(h.TaxAmount, 0),"
                           " COALESCE(h.Net_cost, 0), (SELECT COALESCE(SUM(%1), 0) FROM %2 l"
                           " WHERE l.Store_id = h.Store_id AND l.Trans_type = h.Trans_type AND"
                           " l.%3 = h.%4 AND l.Deleted = 0) FROM %5 h WHERE h.Store_id = ? AND"
                           " h.Trans_type = ? AND h.%4 = ? AND COALESCE(h.Deleted, 0) = 0")
                .arg(QLatin1String(f.lineCost), QLatin1String(f.lines),
                     QLatin1String(f.lineNumber), QLatin1String(f.headerNumber),
                     QLatin1String(f.header)),
            key);
        // A document deleted (or gone) has no totals to hold.
        if (h.isEmpty())
            continue;
        const Stored s{h.money(0, 0), h.money(0, 1), h.money(0, 2), h.money(0, 3),
                       h.money(0, 4), h.money(0, 5), h.money(0, 6), h.money(0, 7)};
        const Judged j = f.judge(s);
        if (j.follows)
            continue;
        const QString document = QStringLiteral("%1/%2").arg(type).arg(number);
        return arabic
                   ? QStringLiteral("مجاميع %1 %2 لا تتبع سطورها: الصافي المخزن %3 وسطورها"
                                    " تعطي %4.")
                         .arg(QString::fromUtf8(f.arabic), document, shown(s.net), shown(j.net))
                   : QStringLiteral("The totals of %1 %2 do not follow its lines: stored net"
                                    " %3, its lines give %4.")
                         .arg(QString::fromUtf8(f.english), document, shown(s.net), shown(j.net));
    }
    return {};
}

QStringList linesTotalsRules()
{
    QStringList names;
    for (const Family &f : Families)
        names << QString::fromLatin1(f.name);
    return names;
}

} // namespace norvane::schema
