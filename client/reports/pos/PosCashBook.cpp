/*
 * Computes the money held in the point-of-sale box and prints its vouchers and cash book. The book
 * is reached in two ways: run() takes the stations and dates chosen on a criteria screen, while
 * printStation() takes two dates and the current station and prints at once. Both build a
 * condition text, hand it to openBook() for the rows, then fill the template's DateName and
 * TotalAmount. The total comes from separate sums in POSBoxBalance(), not from the rows, so the
 * conditions of the two must be kept in step.
 */
#include "client/reports/pos/PosCashBook.h"

#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/printing/PrintProcedure.h"
#include "client/foundation/printing/ReportOutput.h"
#include "client/foundation/stations/POSStation.h"
#include "client/foundation/ui/FormRoutines.h"
#include "client/foundation/ui/RightRefusals.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/frames/criteria/CriteriaScreen.h"
#include "common/settings/SetupRecord.h"
#include "common/shared/Criteria.h"
#include "common/shared/DateFormats.h"
#include "library/components/widgets/N47Boxes.h"

#include <QApplication>
#include <QWidget>

namespace norvane::reports {

using printing::OutputReport;
using printing::PrintProcedure;
using printing::PrintRights;

using frames::criteria::CriteriaScreen;
using frames::criteria::Criterion;
using frames::criteria::CriterionKind;
using frames::criteria::makeCriterion;

namespace {

using clientui::SqlFragment;

const QString Unit = QStringLiteral("Rep470_POS_CashBook");
// Name of the criterion that run() looks up. Inside POSBoxBalance() the parameter of the same name
// hides it and means the list of station numbers.
const QString Cashiers = QStringLiteral("Cashier");

QString stationCondition()
{
    return QStringLiteral("POS_Vouchers.POS_ID=") + QString::number(access::CurrentPOSID());
}

// The voucher of this station: the numbers repeat from one station to the next.
void printVoucher(const QString &unit, int type, qint32 transId, const QString &templateId)
{
    // The right is settled before the query, so a refused print reads no data.
    PrintProcedure p(unit, PrintRights::Refusal);
    if (!p.allowed())
        return;
    // Deposits and draws share the one "Voucher" query kept under Rep468, also when unit is
    // Rep469; the type value tells them apart.
    const QString sql = clientui::ScreenTexts::of(QStringLiteral("Rep468_POS_CashDeposit"))
                            .sql(QStringLiteral("Voucher"),
                                 {{QStringLiteral("type"), type},
                                  {QStringLiteral("id"), transId},
                                  {QStringLiteral("station"), int(access::CurrentPOSID())}});
    if (!p.open(sql))
        return;
    // The data set belongs to p and is attached to its report under the name "db" just for the
    // print.
    p.rep.bindDataSet(QStringLiteral("db"), &p.db1);
    p.print(templateId);
    p.rep.unbind(QStringLiteral("db"));
}

} // namespace

// The station and date filters are built once and shared by two nets, each a credit sum less a
// debit sum, so one call makes four remote sums. ThisPOS outranks the number list, which is then
// ignored. Pay mode 0 counts whatever its Out_Of_Box value, modes 1 and 2 only while it is 0: a
// net of 380 in mode 0, with card credits of 100 inside and 50 out of the box, gives 480.
Currency POSBoxBalance(const QString &FromDate, const QString &ToDate, bool ThisPOS,
                       const QString &Cashiers)
{
    QString filters;
    if (ThisPOS)
        shared::AddCriteria(QStringLiteral("POS_Vouchers.pos_id=")
                                + QString::number(access::CurrentPOSID()),
                            filters);
    else if (!Cashiers.trimmed().isEmpty())
        shared::AddCriteria(
            shared::NumberInCriteria(Cashiers, QStringLiteral("POS_Vouchers.pos_iD")), filters);
    // FromDate alone decides whether dates are filtered at all. When it is given, both texts are
    // joined by a space into one range text.
    if (!FromDate.trimmed().isEmpty())
        shared::AddCriteria(shared::DateRangeCriteria(FromDate.trimmed() + u' ' + ToDate.trimmed(),
                                                      QStringLiteral("POS_Vouchers.Trans_date")),
                            filters);
    // Net of credits over debits of the live vouchers of the four kinds under one more condition.
    const auto net = [&filters](const QString &payModes) {
        // The fixed conditions come first because filters may still be empty here, when neither a
        // station nor a date was chosen.
        QString where = QStringLiteral("(POS_Vouchers.Trans_type In (0,1,3,4))");
        shared::AddCriteria(QStringLiteral("POS_Vouchers.Deleted=0"), where);
        shared::AddCriteria(payModes, where);
        shared::AddCriteria(filters, where);
        return dataaccess::RemoteDSum(QStringLiteral("POS_vouchers"), QStringLiteral("Credits"),
                                      where)
               - dataaccess::RemoteDSum(QStringLiteral("POS_vouchers"), QStringLiteral("Debits"),
                                        where);
    };
    // Cheques and cards count while they are in the box.
    return net(QStringLiteral("POS_Vouchers.Pay_mode = 0"))
           + net(
               QStringLiteral("(POS_Vouchers.Pay_mode in (1,2)) And (POS_Vouchers.Out_Of_Box=0)"));
}

TRep470Model::TRep470Model()
    : StockReportModel(
        Unit,
        {makeCriterion(Cashiers, QStringLiteral("cCashier"), CriterionKind::Numbers,
                       utf8Text("ارقام الكاشير", "Cashier number(s)"), Rep470Msg::NoCashiers,
                       QStringLiteral("POS_Vouchers.POS_ID"))},
        {})
{
    // The date range is a member of its own rather than one of the criteria passed to the base,
    // which is why run() adds its condition itself.
    dates.check = QStringLiteral("cDateRange");
    dates.caption = utf8Text("خلال فترة", "Date range");
}

void TRep470Model::applyDefaults()
{
    // The base defaults run first, then each blank edge is filled on its own: a from date already
    // present stays while an empty to date becomes today.
    StockReportModel::applyDefaults();
    if (dates.from.trimmed().isEmpty())
        dates.from = dateEditText(shared::TodayInt());
    if (dates.to.trimmed().isEmpty())
        dates.to = dateEditText(shared::TodayInt());
}

void TRep470Model::openBook(const QString &where)
{
    // The where text must not be empty, since the word Where is put in front of it
    // unconditionally. Both callers meet this by starting from conditions of their own.
    m_report.bindDataSet(QStringLiteral("dbx"), &m_dbx);
    open(m_dbx, QStringLiteral("db1"),
         texts().sql(QStringLiteral("CashBook"),
                     {{QStringLiteral("where"),
                       QVariant::fromValue(SqlFragment{QStringLiteral(" Where ") + where})}}));
}

void TRep470Model::run()
{
    // One filled edge is enough to pass; the refusal is for a ticked range with both edges blank.
    if (dates.ticked && dates.from.trimmed().isEmpty() && dates.to.trimmed().isEmpty())
        refuse(Rep470Msg::NoDates, QStringLiteral("DateRange_a"));
    QString where = QStringLiteral("(POS_Vouchers.Deleted=0)");
    shared::AddCriteria(QStringLiteral("POS_Vouchers.Trans_type In(0,1,3,4)"), where);
    if (dates.ticked)
        shared::AddCriteria(
            shared::DateRangeCriteria(dates.text(), QStringLiteral("POS_Vouchers.Trans_date")),
            where);
    openBook(conditions(where));
    const Criterion &cashiers = criterion(Cashiers);
    // The total has to cover the same stations as the rows. Text left in an unticked box is
    // dropped, and the empty list then means every station.
    const QString stations = cashiers.ticked ? cashiers.text : QString();
    // A template that did not load ends the action.
    output(QStringLiteral("470"), false, [&] {
        // The balance gets the dates only while the range is ticked, as the query does. Otherwise
        // blank dates lift its date filter and DateName is not set.
        if (dates.ticked) {
            int first = 0, last = 0;
            shared::ParseDateRange(dates.text(), first, last);
            setVariableText(QStringLiteral("DateName"), u'(' + shared::DateIntToText(first)
                                                            + QStringLiteral(")  -  (")
                                                            + shared::DateIntToText(last) + u')');
            setVariableText(QStringLiteral("TotalAmount"),
                            POSBoxBalance(dates.from, dates.to, false, stations).toString());
        } else {
            setVariableText(QStringLiteral("TotalAmount"),
                            POSBoxBalance(QString(), QString(), false, stations).toString());
        }
    });
}

void TRep470Model::printStation(const QString &from, const QString &to)
{
    // Asked before any query, because this path prints without going through a window that has
    // checked the right.
    clientui::RequireOpenRight(Unit);
    const QString range = from.trimmed() + u' ' + to.trimmed();
    QString where = shared::DateRangeCriteria(range, QStringLiteral("POS_Vouchers.Trans_date"));
    shared::AddCriteria(QStringLiteral("POS_Vouchers.Deleted=0"), where);
    shared::AddCriteria(QStringLiteral("POS_Vouchers.Trans_type In(0,1,3,4)"), where);
    shared::AddCriteria(stationCondition(), where);
    openBook(where);

    const shared::TAppSetupDataRec &s = shared::SetupData();
    // This one flag picks the template, the page size and the printer, which have to match. The
    // receipt's page width is derived from rWidth: 8 gives 8 * 10 * 1.0625 = 85, with a fixed
    // length of 450.
    const bool receipt = s.UseReceiptinPOSEndOfDayRep;
    m_choice.templateId = receipt ? QStringLiteral("470_1") : QStringLiteral("470");
    // Values from an earlier output are dropped, and output stays false until the layout is loaded
    // and its variables are filled.
    m_choice.variables.clear();
    m_choice.output = false;
    // The receipt is as wide as the receipt printer's paper and long enough for a shift.
    const bool loaded =
        receipt ? printing::LoadReportPage(m_report, m_choice.templateId, false,
                                           qRound(s.RecieptInfoinv.rWidth * 10 * 1.0625), 450, -1)
                : printing::LoadReport(m_report, m_choice.templateId, -1);
    if (!loaded) {
        // openBook() has already bound the data set, so the report is cleared on this way out too.
        m_report.clear();
        return;
    }
    int first = 0, last = 0;
    shared::ParseDateRange(range, first, last);
    setVariableText(QStringLiteral("DateName"), u'(' + shared::DateIntToText(first)
                                                    + QStringLiteral(")  -  (")
                                                    + shared::DateIntToText(last) + u')');
    // ThisPOS is true to match the station condition given to the rows above.
    setVariableText(QStringLiteral("TotalAmount"), POSBoxBalance(from, to, true).toString());
    // The names must be taken before the report is cleared below.
    m_choice.bound = m_report.boundNames();
    m_choice.output = true;
    OutputReport(m_report, false, nullptr, receipt ? s.ReceiptPrinter : s.DefaultPrinter);
    m_report.clear();
}

void PrintPOSCashDepositDoc(qint32 transId)
{
    // Type 3 selects a deposit in the shared voucher query; the draw below passes 4.
    printVoucher(QStringLiteral("Rep468_POS_CashDeposit"), 3, transId, QStringLiteral("468"));
}

void PrintPOSCashDrawDoc(qint32 transId)
{
    printVoucher(QStringLiteral("Rep469_POS_CashDraw"), 4, transId, QStringLiteral("469"));
}

void PrintPOSCashBookDoc(const QString &from, const QString &to)
{
    n47::ShowingErrors([&] {
        TRep470Model book;
        // printStation() works from its two arguments and not from the model's own dates, so these
        // defaults do not affect the printed period.
        book.applyDefaults();
        book.printStation(from, to);
    });
}

void OpenRep470Window()
{
    const QString name = QStringLiteral("Rep470");
    // A hidden window does not count as open, so a new one is made beside it.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName().compare(name, Qt::CaseInsensitive) == 0 && !w->isHidden()) {
            clientui::BringFormToFront(name);
            return;
        }
    n47::ShowingErrors([&] {
        // Only a new window asks for the right; bringing an open one forward returns before this.
        clientui::RequireOpenRight(Unit);
        auto *window = new frames::criteria::TypedCriteriaScreen<TRep470Model>(
            std::make_unique<TRep470Model>());
        // The search above finds the window by this name; without it each call would open another
        // one.
        window->setObjectName(name);
        for (DateRangeInput *range : window->model().dateRanges())
            addDateRangeRow(*window, *range, true);
        window->show();
    });
}

} // namespace norvane::reports
