/*
 * Runs the statement of account of one vendor or one customer, with a StatementSide holding what
 * differs between them. run() checks the party, reads the dates, lets m_builder work out the rows,
 * then loads the template and sends the report to output. The report steps through m_rows, which
 * moves m_cur, and asks value() for each name it needs. The builder's rows, recordCount and m_cur
 * describe the same statement and must change together.
 */
#include "client/reports/parties/PartyStatement.h"

#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/printing/ReportOutput.h"
#include "common/shared/Criteria.h"
#include "common/shared/DateFormats.h"
#include "common/shared/SharedText.h"

namespace norvane::reports {

using printing::OutputReport;

using frames::criteria::CriteriaScreenModel;
using frames::criteria::Criterion;
using frames::criteria::CriterionKind;
using frames::criteria::makeCriterion;
using frames::criteria::makeOption;

namespace {

QList<Criterion> statementCriteria(const StatementSide &side)
{
    const bool vendor = side.party == StatementParty::Vendor;
    Criterion party = makeCriterion(
        side.codeEdit, QStringLiteral("C1"),
        vendor ? CriterionKind::Vendors : CriterionKind::Customers,
        vendor ? BiText{QStringLiteral("كود المورد"), QStringLiteral("Vendor code")}
               : BiText{QStringLiteral("كود العميل"), QStringLiteral("Customer code")},
        StatementMsg::BadParty);
    // The party is compulsory: ticked from the start, with no check box to clear it. It is single
    // because run() puts one number into its query.
    party.single = true;
    party.ticked = true;
    party.checkShown = false;
    Criterion from = makeCriterion(QStringLiteral("DateRange_a"), QString(), CriterionKind::Date,
                                   {QStringLiteral("من تاريخ"), QStringLiteral("From date")}, 0);
    from.checkShown = false;
    Criterion to = makeCriterion(QStringLiteral("DateRange_b"), QString(), CriterionKind::Date,
                                 {QStringLiteral("إلى تاريخ"), QStringLiteral("To date")}, 0);
    to.checkShown = false;
    return {party, from, to};
}

} // namespace

// The order of initialisation matters. The base reads side before it is moved into m_side, and
// m_builder reads m_side, which must therefore stay declared ahead of it in the class.
TPartyStatementModel::TPartyStatementModel(StatementSide side)
    : CriteriaScreenModel(side.unit, statementCriteria(side),
                          {makeOption(QStringLiteral("CbDesign"),
                                      {QStringLiteral("تصميم"), QStringLiteral("Design")})}),
      m_side(std::move(side)), m_builder(m_side.party)
{
    // These callbacks hold this, so the model must stay at one address while the report can call
    // them.
    m_rows.onFirst = [this] { m_cur = 0; };
    m_rows.onNext = [this] { ++m_cur; };
    m_report.bindUserDataSet(QStringLiteral("db1"), &m_rows);
    m_report.onGetValue = [this](const QString &name) { return value(name); };
}

const QString &TPartyStatementModel::partyId() const
{
    return criterion(m_side.codeEdit).numbers;
}

const QString &TPartyStatementModel::partyName() const
{
    return criterion(m_side.codeEdit).echo;
}

void TPartyStatementModel::cancel()
{
    // Rows and count go together: a count left above 0 would let the report step through rows that
    // are gone.
    m_builder.clear();
    m_rows.recordCount = 0;
}

void TPartyStatementModel::run()
{
    const bool vendor = m_side.party == StatementParty::Vendor;
    const QString id = partyId().trimmed();
    // Only a whole number reaches the count, and only an existing party the queries.
    if (!shared::IsIntegerText(id)
        || dataaccess::RemoteDCount(
               vendor ? QStringLiteral("Vendors") : QStringLiteral("Customers"),
               (vendor ? QStringLiteral("Vendor_id=") : QStringLiteral("Cust_id=")) + id)
               <= 0)
        refuse(StatementMsg::BadParty, m_side.codeEdit);
    // Joins the two boxes into one range text, such as "01/03/2024 31/03/2024", from which m_d1
    // and m_d2 are set.
    shared::ParseDateRange(criterion(QStringLiteral("DateRange_a")).text + u' '
                               + criterion(QStringLiteral("DateRange_b")).text,
                           m_d1, m_d2);

    // Set to 0 before the build, so that if it throws the data set already reports no rows.
    m_rows.recordCount = 0;
    try {
        m_builder.build(texts(), m_side.providerPrefix, id.toInt(), m_d1, m_d2);
    } catch (...) {
        // A failed opening balance leaves no half statement for the next reader.
        m_builder.clear();
        throw;
    }
    // The count is set only after a complete build, and the position goes back to the first row
    // because an earlier run may have left it at the end.
    m_rows.recordCount = int(m_builder.rows().size());
    m_cur = 0;
    // value() does not answer "VendorCode", so the report finds it among its variables, where the
    // code is put as typed. The customer statement sets no such variable.
    if (printing::LoadReport(m_report, m_side.templateId, -1) && vendor)
        m_report.setVariableText(QStringLiteral("VendorCode"), criterion(m_side.codeEdit).text);
    OutputReport(m_report, isChecked(QStringLiteral("CbDesign")));
}

// Answers in three steps: names that belong to the whole statement, then an invalid value for
// unknown names, then the fields of the current row. The first group does not depend on there
// being rows.
QVariant TPartyStatementModel::value(const QString &name) const
{
    const auto is = [&](const QString &n) { return name.compare(n, Qt::CaseInsensitive) == 0; };
    const auto isAny = [&](std::initializer_list<const char *> names) {
        for (const char *n : names)
            if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    if (is(m_side.idName))
        return partyId();
    if (is(m_side.nameName))
        return partyName();
    if (is(QStringLiteral("DateName")))
        return QString(message(StatementMsg::From) + QStringLiteral(" (")
                       + shared::DateIntToText(m_d1) + QStringLiteral(") ")
                       + message(StatementMsg::To) + QStringLiteral(" (")
                       + shared::DateIntToText(m_d2) + u')');
    if (is(QStringLiteral("StartDebits")))
        return QVariant::fromValue(m_builder.startDebits());
    if (is(QStringLiteral("StartCredits")))
        return QVariant::fromValue(m_builder.startCredits());
    // A new row field needs both an entry here and its own test below. Without the entry it comes
    // back invalid; without the test it falls through to the last return and shows the credit
    // balance.
    if (!isAny({"Trans_date", "Trans_type", "Pay_mode", "Pay_Method", "Trans_id", "Net_cost",
                "Debits", "Credits", "CurD", "CurC", "FDebits", "FCredits"}))
        return QVariant();
    const QList<DataRecType> &rows = m_builder.rows();
    // With no rows the known fields give 0, a valid value, so the report does not go on to look
    // for a variable of that name.
    if (rows.isEmpty())
        return 0;
    // onNext can carry m_cur past the end: with 3 rows it reaches 3 and is held at index 2. A
    // summary read then still gets the last row, whose ED and EC are the closing balance.
    const DataRecType &r = rows.at(qBound(0, m_cur, int(rows.size()) - 1));
    if (is(QStringLiteral("Trans_date")))
        return r.Trans_date;
    if (is(QStringLiteral("Trans_type")))
        return r.Trans_type;
    if (is(QStringLiteral("Pay_mode")))
        return r.Pay_mode;
    if (is(QStringLiteral("Pay_Method")))
        return r.Pay_Method;
    if (is(QStringLiteral("Trans_id")))
        return r.Trans_id;
    if (is(QStringLiteral("Net_cost")))
        return QVariant::fromValue(r.Net_cost);
    if (is(QStringLiteral("Debits")))
        return QVariant::fromValue(r.Debits);
    if (is(QStringLiteral("Credits")))
        return QVariant::fromValue(r.Credits);
    if (isAny({"CurD", "FDebits"}))
        return QVariant::fromValue(r.ED);
    // Only CurC and FCredits are left at this point.
    return QVariant::fromValue(r.EC);
}

// The values follow the field order of StatementSide. All but the first are strings, so two in the
// wrong order would still compile.
TRep423Model::TRep423Model()
    : TPartyStatementModel({StatementParty::Vendor, QStringLiteral("Rep423_VendorsTrans"),
                            QStringLiteral("Rep423_VendorsTrans"), QStringLiteral("423"),
                            QStringLiteral("VendorCode"), QStringLiteral("Vendor_id"),
                            QStringLiteral("VendorName")})
{}

// Unit and provider prefix differ here: the texts come from Rep430_CustomerTrans, the queries from
// Rep429_SalesOffers.
TRep430Model::TRep430Model()
    : TPartyStatementModel({StatementParty::Customer, QStringLiteral("Rep430_CustomerTrans"),
                            QStringLiteral("Rep429_SalesOffers"), QStringLiteral("430"),
                            QStringLiteral("CustCode"), QStringLiteral("Cust_id"),
                            QStringLiteral("CustName")})
{}

} // namespace norvane::reports
