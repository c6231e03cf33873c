#pragma once
// Walks the lines of a saved document and posts each line's quantities to keyed positions and
// a monthly ledger, by a table of steps: deletion takes a line back out, a holder change moves
// it from one holder to another. Tables and keys are data, so the item stock (holder: store)
// and the custody stock (holder: store, department, employee) share one walker.
//
//   DocumentWalker walker(conn, tables, poster);
//   const QList<WalkStep> undoReceipt = {{Move::Receive, Quantity::Received, -1}};
//   if (!walker.walk({store, 1, id}, undoReceipt)) ... refused: the poster holds the reason
//   walker.markLines({store, 1, id});
//
// The walker writes as it goes and undoes nothing itself: a false answer belongs to a call that
// rolls its writes back. Lines already marked deleted are skipped, their effects being out.
// Database errors propagate as db::Error.
#include "platform/core/Currency.h"
#include "platform/db/Connection.h"
#include "server/services/engines/MonthlyLedger.h"
#include "server/services/engines/PositionBook.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace norvane::services::engines {

// The tables of one kind of document and how a line names its position and ledger key.
struct DocumentTables {
    QString header;        // header table, with a Deleted flag
    QString lines;         // line table
    QStringList document;  // line (and header) columns that pick one document
    QStringList position;  // line columns giving the stock key, in the stock table's key order
    QStringList ledger;    // line columns giving the ledger key, in the ledger's key order
    int holderColumns = 1; // the leading columns of both keys that name the holder
    QString date = QStringLiteral("Trans_date"); // integer yyyymmdd
    QString received = QStringLiteral("Qty_in");
    QString issued = QStringLiteral("Qty_out");
    QString deleted = QStringLiteral("Deleted");
    QString posted = QStringLiteral("Posted"); // header flag: posted to the accounts
    QString order = QStringLiteral("Row_id");
    PositionTable stock;
    LedgerTable ledgerTable;
};

// What a step does to a position; the ledger side follows: a receipt posts to the month's
// received quantity, an issue and a reservation to its issued quantity.
enum class Move { Receive, Issue, Reserve };
// Which quantity of the line a step posts.
enum class Quantity { Received, Issued };
// Whose position: the line's own holder, or the other holder the call names.
enum class Holder { Own, Other };

struct WalkStep {
    Move move;
    Quantity quantity;
    int sign = -1; // -1 takes the line's posting back
    Holder holder = Holder::Own;
    bool onlyPositive = false; // skip the step when the line's quantity is 0 or below
};

// Posts a quantity to a position. The stock service's poster handles assembled items and
// words its refusals; BookPoster posts straight to the positions.
class PositionPoster
{
public:
    virtual ~PositionPoster() = default;
    // False when the posting is refused; the poster keeps the reason.
    virtual bool post(Move move, const QVariantList &key, Currency qty) = 0;
};

class BookPoster : public PositionPoster
{
public:
    explicit BookPoster(PositionBook &book) : m_book(book) {}
    bool post(Move move, const QVariantList &key, Currency qty) override;
    // The answer of the last posting.
    PositionBook::Answer last;

private:
    PositionBook &m_book;
};

struct DocumentLine {
    QVariantList position;
    QVariantList ledger;
    qint32 date = 0;
    Currency received;
    Currency issued;
};

class DocumentWalker
{
public:
    DocumentWalker(db::Connection &conn, DocumentTables tables, PositionPoster &poster);

    // How a document's headers stood when claimed.
    enum class Claim { Claimed, AlreadyDeleted, NoHeader, Posted };
    // Marks the headers under `columns` = `values` deleted. AlreadyDeleted when they all were;
    // Posted, marking nothing, when a live one is posted to the accounts (its effects stay).
    Claim claimHeaders(const QStringList &columns, const QVariantList &values);

    // The document's lines not marked deleted, in line order.
    QList<DocumentLine> lines(const QVariantList &document);
    // Applies the steps to one line; false at the first refused posting.
    bool apply(const DocumentLine &line, const QList<WalkStep> &steps,
               const QVariantList &otherHolder = {});
    // Applies the steps to every line of the document; false at the first refused line.
    bool walk(const QVariantList &document, const QList<WalkStep> &steps,
              const QVariantList &otherHolder = {});
    // Marks every line of the document deleted.
    void markLines(const QVariantList &document);

    const DocumentTables &tables() const { return m_tables; }

private:
    QVariantList withHolder(const QVariantList &key, const QVariantList &holder) const;

    db::Connection &m_conn;
    DocumentTables m_tables;
    PositionPoster &m_poster;
    MonthlyLedger m_ledger;
};

} // namespace norvane::services::engines
