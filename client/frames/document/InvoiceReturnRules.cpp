/*
 * Rules of a return bound to one invoice: they choose the invoice, copy its lines into the return
 * and keep the invoice's settled amount and the party's posting in step with the return's net.
 * Choosing an invoice edits the header; a new line is then filled from a picked invoice line. Each
 * line saved or removed recalculates the header's total and saves the header, whose posting step
 * replaces the old net with the new one. The terms given at construction name the fields, messages
 * and queries that differ between returns. Busy2 marks a header save started by the lines.
 */
#include "client/frames/document/InvoiceReturnRules.h"

#include "client/foundation/access/ServerProxies.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/dataaccess/DocumentTransaction.h"
#include "client/foundation/ui/RightRefusals.h"
#include "common/settings/SetupRecord.h"
#include "common/shared/FieldNames.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/Exceptions.h"
#include "library/components/widgets/N47Boxes.h"

#include <QScopedValueRollback>

namespace norvane::frames::document {

using data::DataSetState;

InvoiceReturnRules::InvoiceReturnRules(DocModel &model, ReturnTerms terms)
    : doc(model), m_terms(std::move(terms))
{
    Q2_.setObjectName(QStringLiteral("Q2_"));
    // The party list is opened when a header is first shown and kept for later headers, which only
    // signal the window to refresh. Until it is open, the party boxes answer empty texts.
    connect(&doc, &DocModel::headerShown, this, [this] {
        if (!Q2_.isActive())
            dataaccess::OpenQuery(Q2_, doc.type().provider("Q2"), doc.sqlText(m_terms.listSql));
        emit headerStateChanged();
    });
}

void InvoiceReturnRules::editHeader()
{
    if (!doc.db1.isEditing())
        doc.db1.edit();
}

// Turns a server error into an exception, so that a failed statement stops the steps after it and
// the surrounding transaction does not go on to commit.
void InvoiceReturnRules::exec(const QString &sql) const
{
    QString error;
    if (!dataaccess::RemoteExecGetError(sql, error))
        throw n47::Exception(error);
}

// ---- the invoice

void InvoiceReturnRules::setInvoiceNumber(int invoiceId)
{
    // Once invoiceFixed() answers true the number is ignored without a message; the same guard
    // stands in the picker and in clearing.
    if (!doc.hasHeader() || invoiceFixed())
        return;
    editHeader();
    readInvoice(invoiceId);
    emit headerStateChanged();
}

void InvoiceReturnRules::pickInvoice()
{
    if (!doc.hasHeader() || invoiceFixed())
        return;
    // The choice comes before the edit, so leaving the picker does not put a browsed header into
    // edit.
    const int invoiceId = chooseInvoice();
    if (invoiceId == 0) {
        // Giving up the choice drops an edit of a stored header, with whatever else was typed in
        // it. A new header is in Insert state and stays.
        if (doc.db1.state() == DataSetState::Edit)
            doc.db1.cancel();
        return;
    }
    editHeader();
    readInvoice(invoiceId);
    emit headerStateChanged();
}

void InvoiceReturnRules::clearInvoice()
{
    if (!doc.hasHeader() || invoiceFixed())
        return;
    editHeader();
    // The store goes with the invoice, since it is the invoice's store; the zeros make refuse()
    // stop a save until an invoice is chosen again.
    doc.db1.fieldByName(fld::Store_id)->setAsInteger(0);
    doc.db1.fieldByName(m_terms.invoiceField)->setAsInteger(0);
    doc.db1.fieldByName(m_terms.idField)->setAsInteger(m_terms.none);
    emit headerStateChanged();
}

int InvoiceReturnRules::invoiceNumber() const
{
    return doc.hasHeader() ? doc.db1.fieldByName(m_terms.invoiceField)->asInteger() : 0;
}

QString InvoiceReturnRules::partyCode() const
{
    if (!doc.hasHeader() || !Q2_.isActive())
        return QString();
    return Q2_
        .lookup(m_terms.idField, {doc.db1.fieldByName(m_terms.idField)->asInteger()},
                m_terms.codeField)
        .toString();
}

QString InvoiceReturnRules::partyName() const
{
    if (!doc.hasHeader() || !Q2_.isActive())
        return QString();
    // Only the name column follows the reading direction; the party is found by the same id as its
    // code.
    return Q2_
        .lookup(m_terms.idField, {doc.db1.fieldByName(m_terms.idField)->asInteger()},
                n47::IsRightToLeft() ? m_terms.nameFieldA : m_terms.nameFieldE)
        .toString();
}

// ---- the header

void InvoiceReturnRules::refuse(DocModel &, DocAction action)
{
    if (!doc.hasHeader())
        return;
    const data::DataSet &h = doc.db1;
    if (action == DocAction::HeaderSave) {
        // The invoice first: without it the store is unknown too.
        if (h.fieldByName(m_terms.invoiceField)->asInteger() <= 0
            || h.fieldByName(fld::Store_id)->asInteger() <= 0) {
            // The signal goes out before the raise because RaiseError throws and nothing after it
            // would run.
            emit focusInvoice();
            n47::RaiseError(msg(m_terms.badInvoiceMsg));
        }
        return;
    }
    // A header not yet stored can be neither posted nor deleted, so the checks below do not apply
    // to it.
    if (h.state() == DataSetState::Insert)
        return;
    if (action == DocAction::HeaderEdit || action == DocAction::DateChange) {
        if (doc.isDeleted())
            n47::RaiseError(doc.frameMsg(DocMsg::AlreadyDeleted));
    }
    if (h.fieldByName(fld::Posted)->asBoolean())
        n47::RaiseError(msg(m_terms.postedMsg));
}

// The amount is signed: a positive one adds to what the invoice has settled and a negative one
// takes it back. Zero sends nothing to the server.
void InvoiceReturnRules::settleInvoice(int invoiceId, Currency amount)
{
    if (amount.isZero())
        return;
    exec(doc.sqlText(QStringLiteral("SettleInvoice"),
                     {{QStringLiteral("amount"), QVariant::fromValue(amount)},
                      {QStringLiteral("invoiceId"), invoiceId}}));
}

void InvoiceReturnRules::postHeader(DocModel &)
{
    // The stored net is taken back from the old party, month and invoice, then the new one
    // posted: the party's posting and the invoice's Amount always hold the latest Net_cost.
    const data::DataSet &h = doc.db1;
    const data::Field *party = h.fieldByName(m_terms.idField);
    // A new header has no stored number and skips the reversal. For a stored net of 100 changed to
    // 130, -100 goes to the old party and invoice on the old date, then 130 to the current ones.
    // If the new net is 0, only the reversal is sent.
    if (doc.Trans_a.Trans_ID != 0 && !doc.Trans_a.Net_cost.isZero()) {
        const Currency old = doc.Trans_a.Net_cost;
        postParty(party->oldValue(), doc.Trans_a.Trans_Date, -old);
        settleInvoice(h.fieldByName(fld::Serial_id)->oldValue().toInt(), -old);
    }
    const Currency net = h.fieldByName(fld::Net_cost)->asCurrency();
    if (net.isZero())
        return;
    settleInvoice(h.fieldByName(fld::Serial_id)->asInteger(), net);
    postParty(party->value(), h.fieldByName(fld::Trans_date)->asInteger(), net);
}

void InvoiceReturnRules::afterHeaderPost(DocModel &)
{
    // A new date reached the stored lines: the shown lines read it again, so that an edit
    // reverses a line in the month it is booked in.
    if (!Busy2 && doc.hasLines()
        && doc.db2.fieldByName(fld::Trans_date)->asInteger()
               != doc.db1.fieldByName(fld::Trans_date)->asInteger())
        doc.openLines();
}

void InvoiceReturnRules::totalsStep()
{
    // The flag is restored even when post() throws; left set, it would stop later date changes
    // from reloading the lines.
    const QScopedValueRollback<bool> done(Busy2, true);
    editHeader();
    doc.db1.fieldByName(fld::Items_cost)->setAsCurrency(itemsCost());
    // This runs the full header save, including postHeader(), inside the line's save, so line,
    // total and postings are kept or undone together.
    doc.db1.post();
    emit headerStateChanged();
}

void InvoiceReturnRules::lineSaved(DocModel &)
{
    totalsStep();
}

void InvoiceReturnRules::lineRemoved(DocModel &)
{
    totalsStep();
}

// ---- deletion and closing

void InvoiceReturnRules::deleteReturn()
{
    if (!doc.hasHeader())
        return;
    const data::DataSet &h = doc.db1;
    const QString &key = doc.type().screenKey;
    // Deleting also changes the invoice, and both rights are required; each refusal comes before
    // the question is asked.
    clientui::RequireDeleteRight(key);
    clientui::RequireEditRight(key);
    if (doc.isDeleted())
        n47::RaiseError(doc.frameMsg(DocMsg::AlreadyDeleted));
    if (h.fieldByName(fld::Posted)->asBoolean())
        n47::RaiseError(msg(m_terms.postedMsg));
    const int transId = doc.currentTransId();
    if (!n47::Sure(doc.frameMsg(DocMsg::ConfirmDelete).replace(u'@', QString::number(transId))))
        return;
    const bool lines = doc.hasLines();
    // The store, invoice and net are read from the header now, because openData() below reopens
    // the list and may leave it on another document.
    const QString failure = removeReturn(h.fieldByName(fld::Store_id)->asInteger(), transId,
                                         h.fieldByName(fld::Serial_id)->asInteger(),
                                         h.fieldByName(fld::Net_cost)->asCurrency(), lines);
    if (!failure.isEmpty()) {
        n47::ShowError(failure);
        return;
    }
    doc.openData();
    // Only a return with lines remains as a deleted row that can be shown again; without lines its
    // header row is gone and there is nothing to find.
    if (lines && shared::SetupData().Show_Del_Document)
        doc.db1.locate(QStringLiteral("Trans_id"), transId);
    emit headerStateChanged();
}

// Answers an empty text on success and the failure's text otherwise; the steps share one
// transaction, so a failed one undoes those before it.
QString InvoiceReturnRules::removeReturn(int store, int transId, int invoice, Currency net,
                                         bool lines)
{
    return dataaccess::inTransaction([&] {
        if (lines) {
            // The returned quantities go back to the invoice lines, so they can be returned
            // again; the server takes back stock, item ledger and the party's posting.
            exec(doc.sqlText(QStringLiteral("ReleaseInvoiceLines"),
                             {{QStringLiteral("storeId"), store},
                              {QStringLiteral("transId"), transId},
                              {QStringLiteral("invoiceId"), invoice}}));
            if (!access::StockClient().DelTransaction(store, doc.type().transType, transId))
                throw n47::Exception(access::StockClient().ErrorMessage());
            // Only the invoice is settled here: the server call has already reversed the party,
            // and posting to it again would count the net twice.
            settleInvoice(invoice, -net);
        } else {
            dropEmptyHeader();
        }
    });
}

bool InvoiceReturnRules::deleteDocument(DocModel &)
{
    // True is answered even when the user declines or the server fails, so the frame's own
    // deletion does not run afterwards.
    deleteReturn();
    return true;
}

void InvoiceReturnRules::closingEmpty(DocModel &)
{
    // A header saved with an extra cost has posted it: that goes with the header.
    const data::DataSet &h = doc.db1;
    const Currency net = h.fieldByName(fld::Net_cost)->asCurrency();
    // With a net of 0 nothing was posted, and the header's removal is left to the frame.
    if (net.isZero())
        return;
    const QString failure = dataaccess::inTransaction([this] { dropEmptyHeader(); });
    if (!failure.isEmpty())
        n47::ShowError(failure);
}

// Posts nothing by default; an override receives a signed amount, negative for a reversal, with
// the party and the integer date it belongs to.
void InvoiceReturnRules::postParty(const QVariant &, int, Currency)
{}

// Must run inside a transaction, as both callers do, since the reversals and the header's deletion
// belong together. The postings are reversed first, while the header's values are still at hand.
void InvoiceReturnRules::dropEmptyHeader()
{
    const data::DataSet &h = doc.db1;
    const Currency net = h.fieldByName(fld::Net_cost)->asCurrency();
    if (!net.isZero())
        postParty(h.fieldByName(m_terms.idField)->value(),
                  h.fieldByName(fld::Trans_date)->asInteger(), -net);
    settleInvoice(h.fieldByName(fld::Serial_id)->asInteger(), -net);
    exec(doc.sqlText(QStringLiteral("DeleteHeader"),
                     {{QStringLiteral("transId"), doc.currentTransId()}}));
}

clientui::SqlValues InvoiceReturnRules::invoiceValues() const
{
    return {{QStringLiteral("storeId"), doc.db1.fieldByName(fld::Store_id)->asInteger()},
            {QStringLiteral("invoiceId"), doc.db1.fieldByName(m_terms.invoiceField)->asInteger()}};
}

// Store and invoice come from the header, so a row number is looked up only within the invoice the
// return is bound to.
QString InvoiceReturnRules::invoiceLineSql(int rowId) const
{
    clientui::SqlValues values = invoiceValues();
    values.append({QStringLiteral("rowId"), rowId});
    return doc.sqlText(QStringLiteral("InvoiceLine"), values);
}

void InvoiceReturnRules::lineInserted(DocModel &)
{
    data::DataSet &l = doc.db2;
    Currency left;
    // The picker answers the invoice line's row and fills left for takeInvoiceLine(). Row 0 means
    // no choice, and the new line is cancelled rather than left empty in the grid.
    Row = pickInvoiceLine(left);
    if (Row == 0) {
        l.cancel();
        return;
    }
    data::DataSet line;
    // A failed query and a row that is not found end alike: the line is cancelled first, then the
    // message is shown.
    if (!dataaccess::OpenQuery(line, m_terms.lineProvider, invoiceLineSql(Row))
        || line.isEmpty()) {
        l.cancel();
        n47::ShowError(msg(m_terms.lineNotReadMsg));
        return;
    }
    // The frame's item handler would propose a unit and clear the batch: kept quiet.
    const QScopedValueRollback<bool> quiet(doc.Bussy, true);
    takeInvoicePlace(line);
    takeInvoiceLine(line, left);
}

void InvoiceReturnRules::takeInvoicePlace(const data::DataSet &line)
{
    data::DataSet &l = doc.db2;
    // The invoice line's row is kept in the return line, which ties the two together.
    l.fieldByName(fld::Return_id)->setAsInteger(Row);
    // Fields are copied by name, so the query behind the line provider must return each of them
    // under the same name as the return's lines.
    for (const char16_t *name :
         {u"Store_id", u"Item_id", u"Batch_id", u"Exp_date", u"Unit_id", u"Unit_qty"})
        l.fieldByName(name)->setValue(line.fieldByName(name)->value());
}

} // namespace norvane::frames::document

#include "moc_InvoiceReturnRules.cpp"
