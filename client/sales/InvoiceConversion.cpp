/*
 * Turns a source document into a sales invoice by running caller-supplied steps in a fixed order.
 * run asks its questions and runs checks first, before its transaction begins; then one
 * DocumentTransaction covers the invoice number, writeLines, the header, markSource and the
 * customer's debit. A ConvertedInvoice carries number, book, dates and VAT percent through those
 * steps, and the items total that writeLines returns feeds the header. Refusals travel as
 * exceptions, which leave the transaction before its commit and end in a result of 0. writeLines
 * must be set before run; checks and markSource may stay empty.
 */
#include "client/sales/InvoiceConversion.h"

#include "client/foundation/access/Registries.h"
#include "client/foundation/access/ServerProxies.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/dataaccess/DocumentTransaction.h"
#include "client/foundation/dialogs/AskFor.h"
#include "client/foundation/stations/DocumentNumbers.h"
#include "client/frames/document/DocumentSteps.h"
#include "client/stock/lines/SalesLinePricing.h"
#include "common/settings/SetupRecord.h"
#include "library/components/core/Exceptions.h"
#include "library/components/dates/IntDates.h"
#include "library/components/widgets/N47Boxes.h"
#include "platform/core/Clock.h"

namespace norvane::sales {

namespace {

// The statements every conversion shares.
const clientui::ScreenTexts &conversionTexts()
{
    return clientui::ScreenTexts::of(QStringLiteral("Sales_Conversion"));
}

// Fills the first @ of a message: "Convert @?" with 15 gives "Convert 15?". A text without @ comes
// back unchanged.
QString withNumber(QString text, const QString &value)
{
    const qsizetype at = text.indexOf(u'@');
    return at < 0 ? text : text.replace(at, 1, value);
}

// Makes a failed statement an exception, so that run leaves the transaction without committing.
void convExec(const QString &sql)
{
    QString error;
    if (!dataaccess::RemoteExecGetError(sql, error))
        throw n47::Exception(error);
}

} // namespace

// The texts are kept by reference and must outlive this object, while the source is held as its
// own copy.
InvoiceConversion::InvoiceConversion(const clientui::ScreenTexts &texts, ConversionSource source)
    : m_texts(texts), m_source(source)
{
    askBookId = [this](double start) -> std::optional<double> {
        double value = start;
        if (!dialogs::AskForFloat(msg(ConvMsg::BookCaption), msg(ConvMsg::BookPrompt), value, 1,
                                  2147483647.0))
            return std::nullopt;
        return value;
    };
}

int InvoiceConversion::nextInvoiceNumber() const
{
    // The sales invoices' range: a number a postponed invoice holds is passed over.
    return frames::document::nextUnheldNumber(QStringLiteral("Trans_a"), 11, [] {
        return access::NextTransId(7, QStringLiteral("Trans_a"));
    });
}

int InvoiceConversion::run()
{
    if (!n47::SelectYes(withNumber(msg(ConvMsg::Confirm), QString::number(m_source.sourceId))))
        return 0;
    try {
        if (checks)
            checks();
    } catch (const n47::EAbort &) {
        // An abort ends the run without a box; other exceptions show their text first.
        return 0;
    } catch (const std::exception &e) {
        n47::ShowError(QString::fromUtf8(e.what()));
        return 0;
    }
    // The prompt starts at the number the invoice will likely get; the number itself is
    // taken inside the transaction.
    const std::optional<double> book =
        askBookId(dataaccess::RemoteNextID(QStringLiteral("Trans_a"), QStringLiteral("Trans_id"),
                                           conversionTexts().sql(QStringLiteral("InvoiceRange"))));
    if (!book)
        return 0;

    ConvertedInvoice inv;
    inv.bookId = *book;
    inv.date = n47::DateToInt(clock::today());
    inv.dateH = n47::ConvertDate(inv.date);
    inv.vatPercent = m_source.vat ? shared::SetupData().TaxPercent : Currency();
    try {
        dataaccess::DocumentTransaction save;
        // Counted inside the transaction rather than at the prompt, as the number could be used
        // elsewhere while the box stands open.
        if (dataaccess::RemoteDCount(
                QStringLiteral("Trans_a"),
                conversionTexts().sql(QStringLiteral("BookUsed"),
                                      {{QStringLiteral("bookId"), inv.bookId}}))
            > 0)
            throw n47::Exception(msg(ConvMsg::RepeatedBook));
        // The number has to exist before writeLines, which receives it in inv. The lines come
        // before the header because the header needs their items total.
        inv.transId = nextInvoiceNumber();
        const ConvertedLines lines = writeLines(inv);
        // The header's totals as a new invoice keeps them: VAT on the net amount at the
        // invoice's percent, and the rounded total.
        const DocumentTotals totals = documentTotals(
            lines.itemsCost, m_source.discA, m_source.extraCost, inv.vatPercent, Currency());
        // Net_cost was worked out from discA; discB is just stored beside it. The source's number
        // goes in as offerId for a booking as well.
        convExec(conversionTexts().sql(
            QStringLiteral("InsertHeader"),
            {{QStringLiteral("storeId"), m_source.storeId},
             {QStringLiteral("transId"), inv.transId},
             {QStringLiteral("bookId"), inv.bookId},
             {QStringLiteral("date"), inv.date},
             {QStringLiteral("dateH"), inv.dateH},
             {QStringLiteral("custId"), m_source.custId},
             {QStringLiteral("netCost"), QVariant::fromValue(totals.Net_cost)},
             {QStringLiteral("itemsCost"), QVariant::fromValue(lines.itemsCost)},
             {QStringLiteral("userId"), access::CurrentUser().User_ID},
             {QStringLiteral("commId"), m_source.commId},
             {QStringLiteral("extraCost"), QVariant::fromValue(m_source.extraCost)},
             {QStringLiteral("discA"), QVariant::fromValue(m_source.discA)},
             {QStringLiteral("discB"), QVariant::fromValue(m_source.discB)},
             {QStringLiteral("offerId"), m_source.sourceId},
             {QStringLiteral("taxAmount"), QVariant::fromValue(totals.TaxAmount)},
             {QStringLiteral("taxPercent"), QVariant::fromValue(inv.vatPercent)}}));
        if (markSource)
            markSource(inv);
        auto &ledger = access::CashLedgerClient();
        const Currency cust = Currency::fromUnits(m_source.custId);
        // The net total is the debit and the credit is zero. A false result throws, so the lines,
        // the header and the source's marks are undone along with it.
        if (!ledger.UpdateCustLedger(cust, cust, inv.date, inv.date, totals.Net_cost, Currency(),
                                     false))
            throw n47::Exception(ledger.ErrorMessage());
        save.commit();
    } catch (const n47::EAbort &) {
        return 0;
    } catch (const std::exception &e) {
        // The transaction is rolled back before the box shows.
        n47::ShowError(QString::fromUtf8(e.what()));
        return 0;
    }
    // Shown after the commit, with the number really taken, which can differ from the one the
    // prompt started at.
    n47::ShowMsg(withNumber(msg(ConvMsg::Converted), QString::number(inv.transId)));
    return inv.transId;
}

} // namespace norvane::sales
