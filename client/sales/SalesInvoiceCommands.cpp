/*
 * Carries out what the user asks of an open sales invoice outside its ordinary saves. Each
 * function works on the header (db1) and lines (db2) of the document behind the rules object it is
 * given and keeps no state of its own. Printing posts pending edits first. The customer and date
 * commands instead leave the header in editing, so validateHeader judges their values at a later
 * save. The pickers check that the invoice may change before they ask, and touch the header only
 * once there is an answer.
 */
#include "client/sales/SalesInvoiceCommands.h"

#include "client/foundation/access/ServerProxies.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/dialogs/AskFor.h"
#include "client/foundation/printing/PrintHooks.h"
#include "client/stock/pickers/ListPickers.h"
#include "common/shared/FieldNames.h"
#include "library/components/core/Exceptions.h"
#include "library/components/dates/IntDates.h"
#include "library/components/widgets/N47Boxes.h"
#include "platform/db/Dialect.h"

namespace norvane::sales {

using data::DataSetState;

namespace {

enum : int { FindByCustCode = 113, FindByCustName = 114 };

// The pending edits of the lines and the header saved; false when there is nothing to print.
bool readyToPrint(SalesInvoiceRules &rules)
{
    // The line goes before the header because saving a line brings new totals into the header
    // (mergeTotals). A refused post raises an error, so nothing is printed.
    frames::document::DocModel &doc = rules.doc;
    if (doc.db2.isEditing())
        doc.db2.post();
    if (doc.db1.isEditing())
        doc.db1.post();
    return doc.hasHeader() && doc.hasLines();
}

// The header's customer and date change only while the invoice has no lines.
bool headerOpen(SalesInvoiceRules &rules)
{
    return rules.doc.hasHeader() && !rules.doc.hasLines();
}

void editHeader(frames::document::DocModel &doc)
{
    // A header already in editing stays as it is; calling edit() otherwise lets headerEditing run
    // its checks, which can raise.
    if (!doc.db1.isEditing())
        doc.db1.edit();
}

} // namespace

void printInvoice(SalesInvoiceRules &rules, bool simple)
{
    if (!readyToPrint(rules))
        return;
    // Store and number are read only after the posts: a new invoice gets its Trans_id from the
    // server in saveHeaderItself.
    const frames::document::DocModel &doc = rules.doc;
    printing::PrintSalesInvoice(doc.db1.fieldByName(fld::Store_id)->asInteger(),
                                doc.currentTransId(), simple);
}

void designInvoice(SalesInvoiceRules &rules, bool simple)
{
    if (!readyToPrint(rules))
        return;
    const frames::document::DocModel &doc = rules.doc;
    printing::DesignSalesInvoice(doc.db1.fieldByName(fld::Store_id)->asInteger(),
                                 doc.currentTransId(), simple);
}

bool findByCustomer(SalesInvoiceRules &rules, const QString &text, bool byName)
{
    frames::document::DocModel &doc = rules.doc;
    // The added "*" allows any ending; an empty text leaves "*" alone as the pattern.
    const QString pattern = db::Dialect::likePattern(text + u'*', db::Dialect::likeWildcards);
    const QString customers =
        doc.sqlText(byName ? QStringLiteral("CustNameLike") : QStringLiteral("CustCodeLike"),
                    {{QStringLiteral("pattern"), pattern}});
    int invoice = 0;
    // The count comes first because a lookup answers "0" for no row, and 0 is also the cash
    // customer's id: without it an unknown code would find the cash customer's invoices.
    if (dataaccess::RemoteDCount(QStringLiteral("Customers"), customers) > 0) {
        const int cust = dataaccess::RemoteDLookup(QStringLiteral("Customers"),
                                                   QStringLiteral("Min(Cust_id)"), customers)
                             .toInt();
        invoice =
            dataaccess::RemoteDLookup(QStringLiteral("Trans_a"), QStringLiteral("Min(Trans_id)"),
                                      doc.sqlText(QStringLiteral("CustomerInvoices"),
                                                  {{QStringLiteral("custId"), cust}}))
                .toInt();
    }
    // An invoice that exists but is not among the header rows now open fails here too, with the
    // same message.
    if (invoice > 0 && doc.db1.locate(QStringLiteral("Trans_id"), invoice))
        return true;
    n47::ShowError(rules.msg(SInvMsg::NotFound));
    return false;
}

void askFindByCustomer(SalesInvoiceRules &rules, bool byName)
{
    QString text;
    if (dialogs::AskForText(rules.msg(SInvMsg::GoTo),
                            rules.msg(byName ? FindByCustName : FindByCustCode), text, false))
        findByCustomer(rules, text, byName);
}

bool isCustCodeChar(QChar c)
{
    // The range from '0' to ':' takes the ten digits and the colon that follows '9'. Backspace is
    // let through as a key; a space or "*" is not.
    const char16_t u = c.unicode();
    return u == u'\b' || u == u'(' || u == u')' || u == u'-' || u == u'/'
           || (u >= u'0' && u <= u':') || (u >= u'A' && u <= u'Z') || u == u'_'
           || (u >= u'a' && u <= u'z') || (u >= 0x00C1 && u <= 0x00ED);
}

void typeCustomerCode(SalesInvoiceRules &rules, const QString &code)
{
    frames::document::DocModel &doc = rules.doc;
    if (!headerOpen(rules))
        return;
    const QString trimmed = code.trimmed();
    int cust = 0;
    if (!trimmed.isEmpty()) {
        const QString criteria =
            doc.sqlText(QStringLiteral("CustCode"), {{QStringLiteral("code"), trimmed}});
        // Several customers sharing the code pass here, while resolveCustCode demands exactly one
        // when the header is saved.
        if (dataaccess::RemoteDCount(QStringLiteral("Customers"), criteria) == 0)
            return; // no such customer: the header checks refuse the invoice on save
        cust = dataaccess::RemoteDLookup(QStringLiteral("Customers"), QStringLiteral("Cust_id"),
                                         criteria)
                   .toInt();
    }
    // Editing starts only after the lookup, so an unknown code leaves the header untouched.
    editHeader(doc);
    doc.db1.fieldByName(fld::Cust_id)->setAsInteger(cust);
    rules.setCustCodeText(trimmed);
    emit rules.headerStateChanged();
}

void chooseCustomer(SalesInvoiceRules &rules, int custId)
{
    frames::document::DocModel &doc = rules.doc;
    editHeader(doc);
    doc.db1.fieldByName(fld::Cust_id)->setAsInteger(custId);
    // The code text must change with Cust_id: on save resolveCustCode turns the text back into an
    // id, and a stale code would restore the previous customer.
    rules.setCustCodeText(dataaccess::RemoteDLookup(
        QStringLiteral("Customers"), QStringLiteral("Cust_Code"),
        doc.sqlText(QStringLiteral("CustId"), {{QStringLiteral("custId"), custId}})));
    // "0" is the lookup's answer for no row. With the text emptied, resolveCustCode returns early
    // and the chosen Cust_id stands.
    if (rules.custCode() == QLatin1String("0"))
        rules.setCustCodeText(QString());
    emit rules.headerStateChanged();
}

void pickCustomer(SalesInvoiceRules &rules)
{
    if (!headerOpen(rules))
        return;
    // Raises before the picker opens, so nobody chooses a customer for an invoice that is locked.
    rules.checkInvoiceEditable();
    const Currency chosen = stock::PickCustomer(true);
    // Only -1 means nothing was chosen; 0 passes as a customer id.
    if (chosen == Currency::fromUnits(-1))
        return;
    // Currency keeps a scaled integer, so customer 6 is held as 6 x Scale and the division gives 6
    // back.
    chooseCustomer(rules, int(chosen.raw() / Currency::Scale));
}

void newCustomer(SalesInvoiceRules &rules)
{
    if (!headerOpen(rules))
        return;
    rules.checkInvoiceEditable();
    const Currency made = stock::EditCustomer();
    if (made == Currency::fromUnits(-1))
        return;
    // The new customer joins the list the name box reads.
    dataaccess::OpenQuery(rules.Q2_, rules.doc.type().provider("Q2"),
                          rules.doc.sqlText(QStringLiteral("CustomerNames")));
    // This follows the reread because customerName looks the name up in Q2_, which must hold the
    // new customer when headerStateChanged is sent.
    chooseCustomer(rules, int(made.raw() / Currency::Scale));
}

void pickInvoiceDate(SalesInvoiceRules &rules, const DatePick &pick)
{
    if (!headerOpen(rules))
        return;
    rules.checkInvoiceEditable();
    frames::document::DocModel &doc = rules.doc;
    const int date = pick(false, doc.db1.fieldByName(fld::Trans_date)->asInteger());
    if (date <= 0)
        return;
    editHeader(doc);
    // Trans_dateH is not set here; the change rules attached by wireDates keep it in step.
    doc.db1.fieldByName(fld::Trans_date)->setAsInteger(date);
}

void pickHintedDate(SalesInvoiceRules &rules, const QString &hint, const DatePick &pick)
{
    if (!headerOpen(rules))
        return;
    rules.checkInvoiceEditable();
    frames::document::DocModel &doc = rules.doc;
    // The answer names the field to write as well as the day, since the hint decides which
    // calendar's field receives it.
    const HintedDay picked = pickHintedDay(doc.db1, hint, pick);
    if (picked.day <= 0)
        return;
    editHeader(doc);
    // The twin calendar's field follows through the header's date rules.
    if (data::Field *f = doc.db1.findField(picked.field))
        f->setAsInteger(picked.day);
}

} // namespace norvane::sales
