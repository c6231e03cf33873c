/*
 * Reads a station's cash and card vouchers for a range of dates, works out what is to be handed
 * over and carries out draws and hand-over marks. One condition from criteria() selects the
 * vouchers for the lists, the card total and the bulk mark, so the three agree as long as the
 * dates do not change. Steps that are refused throw; the public methods turn this into a message,
 * then read lists and totals again. A draw runs its steps inside inTransaction(), whose returned
 * text is empty on success.
 */
#include "client/pos/PosBoxCheckOutModel.h"

#include "client/foundation/access/Registries.h"
#include "client/foundation/access/ServerProxies.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/dataaccess/DocumentTransaction.h"
#include "client/foundation/printing/PrintHooks.h"
#include "client/foundation/stations/POSStation.h"
#include "client/frames/document/DocScreen.h"
#include "client/pos/POSAccounting.h"
#include "common/settings/SetupRecord.h"
#include "common/shared/Criteria.h"
#include "common/shared/DateFormats.h"
#include "common/shared/FieldNames.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/Exceptions.h"
#include "library/components/widgets/N47Boxes.h"

namespace norvane::pos {

const QString PosBoxCheckOutModel::ScreenKey = QStringLiteral("POS_BOX_CheckOut");

namespace {

// Turns a false answer into an exception carrying the server's text, so that the steps after a
// failed statement do not run.
void runCheckOutStatement(const QString &statement)
{
    QString error;
    if (!dataaccess::RemoteExecGetError(statement, error))
        throw n47::Exception(error);
}

} // namespace

PosBoxCheckOutModel::PosBoxCheckOutModel(QObject *parent)
    : QObject(parent), m_cash(this), m_credit(this)
{
    m_cash.setObjectName(QStringLiteral("db1"));
    m_credit.setObjectName(QStringLiteral("db2"));
    dateFrom = dateTo = dateText(shared::TodayInt());
}

// yyyymmdd in the settings' one date form ("dd/mm/yyyy" with "-": "14-03-2024").
QString PosBoxCheckOutModel::dateText(int date)
{
    return shared::DateIntToText(date);
}

QString PosBoxCheckOutModel::msg(int id) const
{
    return clientui::ScreenTexts::of(ScreenKey).message(id);
}

QString PosBoxCheckOutModel::sql(const QString &name, const clientui::SqlValues &values) const
{
    return clientui::ScreenTexts::of(ScreenKey).sql(name, values);
}

// Serves both the voucher conditions and the cash-ledger calls, which keeps lists and box on the
// same station.
QString PosBoxCheckOutModel::stationFilter() const
{
    return POSCriteria(access::CurrentPOSID());
}

// The list's vouchers of the station in the date range; throws when the dates cannot be read.
QString PosBoxCheckOutModel::criteria(bool cash) const
{
    // Cash is pay mode 0, the card list modes 1 and 2; the other conditions are shared. The parts
    // are joined by And alone, so a caller can append a further condition. For station 3 the text
    // ends in " And ((POS_ID=3))".
    QString where = cash
                        ? QStringLiteral("(POS_Vouchers.Trans_type In (0,1,3,4))and"
                                         "(POS_Vouchers.Deleted=0) And(POS_Vouchers.Pay_mode = 0)")
                        : QStringLiteral("(POS_Vouchers.Trans_type In (0,1,3,4))and"
                                         " (POS_Vouchers.Deleted=0) And(POS_Vouchers.Pay_mode"
                                         " in (1,2))");
    where += QStringLiteral(" And ")
             + shared::DateRangeCriteria(dateFrom + u' ' + dateTo,
                                         QStringLiteral("POS_Vouchers.Trans_date"));
    return where + QStringLiteral(" And (") + stationFilter() + u')';
}

void PosBoxCheckOutModel::openList(data::DataSet &list, bool cash)
{
    // Dates that cannot be read leave the list as it was.
    try {
        // Built before the query is touched: when the dates make criteria() throw, the rows
        // already loaded stay.
        const QString where = QStringLiteral("  where ") + criteria(cash);
        dataaccess::OpenQuery(
            list,
            cash ? QStringLiteral("POS_BOX_CheckOutdb1") : QStringLiteral("POS_BOX_CheckOutdb2"),
            sql(cash ? QStringLiteral("CashVouchers") : QStringLiteral("CreditVouchers"),
                {{QStringLiteral("where"), QVariant::fromValue(clientui::SqlFragment{where})}}));
        frames::document::showAsDate(list.findField(fld::Trans_date));
    } catch (const std::exception &) {
    }
}

void PosBoxCheckOutModel::open()
{
    // The lists come before the totals, because showTotals() asks the server for the card sum only
    // when m_credit has rows.
    openList(m_cash, true);
    openList(m_credit, false);
    showTotals();
}

void PosBoxCheckOutModel::prepare()
{
    showTotals();
    openList(m_cash, true);
    openList(m_credit, false);
}

void PosBoxCheckOutModel::showTotals()
{
    // The box is taken as of today, whatever range of dates is shown.
    m_cashInBox = POSCashAmountAt(shared::TodayInt(), stationFilter());
    m_totalAmount = m_cashInBox;
    if (m_credit.isActive() && !m_credit.isEmpty()) {
        try {
            // Adds the listed vouchers not yet handed over. With 500 in the box and cards of 120
            // and 80, of which the 80 is marked, the total is 620. If the sum cannot be had, the
            // total stays at the cash alone.
            m_totalAmount += dataaccess::RemoteDSum(
                QStringLiteral("POS_vouchers"), QStringLiteral("Credits-Debits"),
                criteria(false) + QStringLiteral("and (Out_Of_Box=0)"));
        } catch (const std::exception &) {
        }
    }
    emit totalsChanged();
}

// Has to run inside inTransaction(), since the posting and the voucher belong together. The box is
// checked first, so a refused draw takes no number and posts nothing.
void PosBoxCheckOutModel::drawSteps(Currency amount, const QString &remarks)
{
    const int today = shared::TodayInt();
    const short station = access::CurrentPOSID();
    if (!ValidatePOSCashLedger(Currency(), amount, Currency(), Currency(), today, false, 4,
                               stationFilter()))
        throw n47::Exception(msg(POSBoxCheckOutMsg::NegativeCash));
    // Draws of the check-out are numbered over every station's draws.
    const int number =
        dataaccess::RemoteNextID(QStringLiteral("POS_Vouchers"), QStringLiteral("Trans_id"),
                                 QStringLiteral("(Trans_type=4)"));
    auto &ledger = access::CashLedgerClient();
    // A draw is a debit of the voucher but a credit of the box, so the amount stands on the other
    // side than in the check above. For 20240314 the year is 2024 and the month 3.
    if (!ledger.POSDoUpdateCashLedger(qint16(today / 10000), qint16(today / 100 % 100), Currency(),
                                      amount, n47::IsRightToLeft(), stationFilter(), station))
        throw n47::Exception(ledger.ErrorMessage());
    runCheckOutStatement(
        sql(QStringLiteral("InsertDraw"), {{QStringLiteral("number"), number},
                                           {QStringLiteral("date"), today},
                                           {QStringLiteral("amount"), QVariant::fromValue(amount)},
                                           {QStringLiteral("remarks"), remarks},
                                           {QStringLiteral("user"), access::CurrentUser().User_ID},
                                           {QStringLiteral("station"), int(station)}}));
}

// The condition comes from the caller, so that fullCheckOut() can build it before its transaction
// begins.
void PosBoxCheckOutModel::markCreditsOut(const QString &where)
{
    runCheckOutStatement(
        sql(QStringLiteral("CheckOutAll"),
            {{QStringLiteral("where"), QVariant::fromValue(clientui::SqlFragment{where})}}));
}

void PosBoxCheckOutModel::reportFailure(const QString &failure)
{
    // An empty text means success, and the abort text means a deliberate stop that needs no
    // message.
    if (!failure.isEmpty() && failure != n47::AbortMessage())
        n47::ShowError(failure);
}

bool PosBoxCheckOutModel::cashDraw(Currency amount, const QString &remarks)
{
    const QString failure = dataaccess::inTransaction([&] { drawSteps(amount, remarks); });
    // Reported after the transaction has ended, so no message box holds it open. The refresh below
    // also follows a refusal.
    reportFailure(failure);
    showTotals();
    openList(m_cash, true);
    return failure.isEmpty();
}

bool PosBoxCheckOutModel::fullCheckOut()
{
    // The amount last worked out by showTotals(), not a new reading; if the box has since fallen
    // below it, the check in drawSteps() decides.
    const Currency cash = m_cashInBox;
    const QString remarks = n47::IsRightToLeft()
                                ? QStringLiteral("سحب كلى فى نهاية اليوم")
                                : QStringLiteral("Total Cash Draw at the end of day");
    QString failure;
    try {
        // The dates are read before the transaction: a box about them comes first.
        const QString where = criteria(false);
        failure = dataaccess::inTransaction([&] {
            // A box at zero or below has nothing to draw, and the cards are still marked.
            if (cash > Currency())
                drawSteps(cash, remarks);
            markCreditsOut(where);
        });
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    reportFailure(failure);
    openList(m_cash, true);
    openList(m_credit, false);
    showTotals();
    return failure.isEmpty();
}

void PosBoxCheckOutModel::checkOutAll()
{
    // One statement on its own, so no transaction is opened. An EAbort ends quietly, other
    // failures are shown, and the list is read again in each case.
    try {
        markCreditsOut(criteria(false));
    } catch (const n47::EAbort &) {
    } catch (const std::exception &e) {
        n47::ShowError(QString::fromUtf8(e.what()));
    }
    openList(m_credit, false);
    showTotals();
}

void PosBoxCheckOutModel::toggleOutOfBox()
{
    if (!m_credit.isActive() || m_credit.isEmpty())
        return;
    // Station, type and number together identify the voucher, since a number alone can recur under
    // another type.
    const int station = m_credit.fieldByName(fld::POS_id)->asInteger();
    const int type = m_credit.fieldByName(fld::Trans_type)->asInteger();
    const int id = m_credit.fieldByName(fld::Trans_id)->asInteger();
    const int mark = m_credit.fieldByName(fld::Out_Of_Box)->asInteger() != 0 ? 0 : 1;
    try {
        runCheckOutStatement(
            sql(QStringLiteral("MarkOutOfBox"), {{QStringLiteral("mark"), mark},
                                                 {QStringLiteral("station"), station},
                                                 {QStringLiteral("type"), type},
                                                 {QStringLiteral("id"), id}}));
    } catch (const std::exception &e) {
        n47::ShowError(QString::fromUtf8(e.what()));
        return;
    }
    // Reopening the list loses the current row, so its number is kept and set again; Space can
    // then be pressed on the following rows in turn.
    const int row = m_credit.recNo();
    openList(m_credit, false);
    m_credit.setRecNo(row);
    showTotals();
}

void PosBoxCheckOutModel::print()
{
    // Takes the dates as last stored, as text, so the window has to copy its edits in beforehand.
    printing::PrintPOSCashBook(dateFrom, dateTo);
}

} // namespace norvane::pos

#include "moc_PosBoxCheckOutModel.cpp"
