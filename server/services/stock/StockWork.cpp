/*
 * Answers the questions that stock postings ask about items, units and available quantities,
 * remembering some answers for the length of one call. Quantities of plain items come from the
 * position book; those of assembled items are worked out recursively from their components, with
 * ItemPath stopping cycles. The free functions at the end check store numbers and turn failed
 * statements into an ErrorMsg and a log entry.
 */
#include "server/services/stock/StockWork.h"

#include "platform/rpc/Value.h"
#include "server/foundation/kit/ServiceKit.h"
#include "server/services/stock/StockSql.h"
#include "server/services/stock/StockTexts.h"

#include <QRegularExpression>

namespace norvane::services::stock {

namespace {

// Deeper than any real bill of materials; a longer chain is taken for a cycle.
constexpr int MaxAssemblyDepth = 32;

} // namespace

bool ItemPath::enter(const QString &item)
{
    // Upper case makes "ab1" and "AB1" the same item, so a cycle is noticed even if the codes are
    // spelled differently.
    const QString key = item.toUpper();
    if (m_items.contains(key) || m_items.size() >= MaxAssemblyDepth)
        return false;
    m_items.insert(key);
    return true;
}

// Members are initialised in declaration order, so conn is bound before book is built on it. Both
// stockCall and AdaptStocktaking check for an open connection before they get here.
StockWork::StockWork(TTStock &s)
    : self(s), conn(*stockConnection(s)), book(conn, sql::itemsStock())
{}

bool StockWork::isAssembled(const QString &item)
{
    // An unknown item is remembered as not assembled, just like a plain one.
    if (const auto held = m_assembled.constFind(item); held != m_assembled.cend())
        return *held;
    const db::Result r = conn.query(sql::ItemIsAssembled, {item});
    const bool assembled = !r.isEmpty() && r.integer(0, 0) != 0;
    m_assembled.insert(item, assembled);
    return assembled;
}

bool StockWork::itemExists(const QString &item)
{
    if (m_items.contains(item))
        return true;
    const db::Result r = conn.query(sql::ItemIsAssembled, {item});
    // A miss is not remembered, so asking again about an unknown item reads the table again.
    if (r.isEmpty())
        return false;
    m_items.insert(item);
    m_assembled.insert(item, r.integer(0, 0) != 0);
    return true;
}

QList<Component> StockWork::components(const QString &item)
{
    const db::Result r = conn.query(sql::Components, {item});
    QList<Component> list;
    for (qsizetype row = 0; row < r.rowCount(); ++row)
        list.append({r.text(row, 0), r.money(row, 1)});
    return list;
}

std::optional<Currency> StockWork::unitSize(const QString &item, qint32 unit)
{
    const db::Result r = conn.query(sql::ItemUnitSize, {item, unit});
    // A size of zero or less counts as no unit, so a caller never gets a size it cannot divide by.
    if (r.isEmpty() || r.money(0, 0) <= Currency())
        return std::nullopt;
    return r.money(0, 0);
}

QString StockWork::unitText(const QString &item, qint32 unit) const
{
    return rpc::Session::text(
        arabic(),
        QStringLiteral("وحدة القياس غير صحيحة: الصنف %1 ليس له الوحدة %2.").arg(item).arg(unit),
        QStringLiteral("Incorrect measurement unit: item %1 has no unit %2.").arg(item).arg(unit));
}

QString StockWork::itemName(const QString &item)
{
    const db::Result r = conn.query(sql::ItemNames, {item});
    if (r.isEmpty())
        return {};
    return r.text(0, arabic() ? 0 : 1);
}

QString StockWork::balanceText(const QString &item, Currency balance)
{
    return stock::balanceText(arabic(), item, itemName(item), balance);
}

Currency StockWork::available(const Position &at)
{
    ItemPath path;
    return available(at, path);
}

Currency StockWork::available(const Position &at, ItemPath &path)
{
    // Returns without leave(), because the entry on the path belongs to an outer step that is
    // still running. The 0 makes the assembly that asked come out at 0 or less as well.
    if (!path.enter(at.item))
        return {};
    Currency result;
    if (!isAssembled(at.item)) {
        result = book.balance(at.key()).value_or(Currency());
    } else {
        bool first = true;
        // Components are looked up under the batch and expiry of the assembly. With balances of 7
        // and 10 and needs of 2 and 5, the units are 3.5, cut to 3, and 2, so 2 assemblies are
        // available.
        for (const Component &c : components(at.item)) {
            // A component without a quantity makes none of the assembly.
            Currency units = c.qty.isZero() ? Currency() : available(at.of(c.item), path) / c.qty;
            if (units > Currency())
                units = Currency::fromUnits(units.raw() / Currency::Scale);
            // Without the flag, the initial 0 of result would win over every positive quantity.
            if (first || units < result)
                result = units;
            first = false;
        }
    }
    // Only the current branch stays on the path, so two subassemblies may share a component
    // without being taken for a cycle.
    path.leave(at.item);
    return result;
}

db::Connection *stockConnection(TTStock &self)
{
    return openConnectionOf(self);
}

int storeNumber(bool arabic, const QString &text)
{
    // Five digits at most keep toInt within range, but the limits below are still needed: "40000"
    // matches here and is refused there.
    static const QRegularExpression whole(QStringLiteral("^\\s*-?[0-9]{1,5}\\s*$"));
    bool ok = whole.match(text).hasMatch();
    const int n = ok ? text.trimmed().toInt(&ok) : 0;
    if (!ok || n < -32768 || n > 32767)
        throw rpc::Error(notANumberText(arabic, text));
    return n;
}

void failedStatement(TTStock &self, const QString &tag, const db::Error &e)
{
    self.ErrorMsg = refusal(tag, e.message());
    logFailedStatement(e.message(), tag);
}

} // namespace norvane::services::stock
