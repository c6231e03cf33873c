/*
 * Turns a party list, a status choice and either a month or a balance type into one query and
 * prints its rows. Vendor and customer reports run the same code; the PartyTables record given to
 * the constructor supplies the texts, template and field names that differ. The lists and criteria
 * are created in the constructors and looked up by name afterwards. Each run() refuses missing
 * choices, builds its where-clause and ends in the shared print(); a ledger also has the server
 * complete the month before it reads.
 */
#include "client/reports/parties/PartyLedgers.h"

#include "client/foundation/access/ServerProxies.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/printing/ReportOutput.h"
#include "common/shared/Criteria.h"
#include "common/shared/DateFormats.h"
#include "common/shared/FieldNames.h"
#include "common/shared/SharedText.h"
#include "common/shared/SharedTypes.h"
#include "library/components/widgets/N47Boxes.h"
#include "platform/core/Clock.h"

#include <QLocale>

namespace norvane::reports {

using printing::OutputReport;

using frames::criteria::CriteriaScreenModel;
using frames::criteria::Criterion;
using frames::criteria::CriterionKind;
using frames::criteria::DropList;
using frames::criteria::makeCriterion;
using frames::criteria::makeDropList;
using frames::criteria::makeOption;
using frames::criteria::Option;

namespace {

using clientui::SqlFragment;

// The caller passes the field and the message because they differ by report: a ledger filters on
// the qualified ledgerKey, a balance list on the bare partyKey.
QList<Criterion> partyCriteria(const PartyTables &t, const QString &field, int message)
{
    return {makeCriterion(
        t.codeEdit, QStringLiteral("C1"),
        t.vendors ? CriterionKind::Vendors : CriterionKind::Customers,
        t.vendors
            ? BiText{QStringLiteral("كود / أكواد الموردين"), QStringLiteral("Vendor code(s)")}
            : BiText{QStringLiteral("كود / أكواد العملاء"), QStringLiteral("Customer Code(s)")},
        message, field)};
}

// print() reads this option back by the name "CbDesign" and hands it to OutputReport().
QList<Option> designOnly()
{
    return {makeOption(QStringLiteral("CbDesign"),
                       {QStringLiteral("تصميم"), QStringLiteral("Design")})};
}

// Messages first to last as the items of a list, in both languages.
QList<BiText> messageItems(const clientui::ScreenTexts &texts, int first, int last)
{
    QList<BiText> items;
    // Both ends are included, and list indexes start at 0: messages 4 to 6 become items 0 to 2.
    for (int id = first; id <= last; ++id)
        items << BiText{texts.message(id, true), texts.message(id, false)};
    return items;
}

PartyTables vendorTables(const char *unit, const char *templateId)
{
    // The values fill PartyTables by position, so they must keep the order in which the struct
    // declares its fields.
    return {true,
            QString::fromLatin1(unit),
            QString::fromLatin1(templateId),
            QStringLiteral("VendorCode"),
            QStringLiteral("Vendors_ledger.Vendor_id"),
            QStringLiteral("Vendor_id"),
            QStringLiteral("Vendors.Is_active")};
}

PartyTables customerTables(const char *unit, const char *templateId)
{
    return {false,
            QString::fromLatin1(unit),
            QString::fromLatin1(templateId),
            QStringLiteral("CustCode"),
            QStringLiteral("Cust_ledger.Cust_id"),
            QStringLiteral("Cust_id"),
            QStringLiteral("Customers.Is_active")};
}

} // namespace

// ---- the shared part

TPartyListModel::TPartyListModel(PartyTables tables, const QString &partyField, int partyMessage)
    : CriteriaScreenModel(tables.unit, partyCriteria(tables, partyField, partyMessage),
                          designOnly()),
      m_tables(std::move(tables))
{}

// The order of the messages fixes the meaning of each index: statusCondition() and
// TPartyBalanceModel::run() test the index and not the text, so reordering messages would change
// what is selected.
void TPartyListModel::applyStatusAndBalanceLists(bool withBalance)
{
    const clientui::ScreenTexts &t = texts();
    addDropList(makeDropList(QStringLiteral("Status"),
                             {QStringLiteral("الحالة"), QStringLiteral("Status")},
                             messageItems(t, 1, 3)));
    // Ledgers pass false and have no list "Balance"; only the balance reports look it up.
    if (withBalance)
        addDropList(makeDropList(QStringLiteral("Balance"),
                                 {QStringLiteral("نوع الرصيد"), QStringLiteral("Balance type")},
                                 messageItems(t, 4, 6)));
}

QString TPartyListModel::statusCondition(const QString &field) const
{
    // Index 0 means all records and gives no condition. An unchosen list (-1) would end in the
    // same branch, which is why both run() methods refuse a negative index first.
    switch (dropList(QStringLiteral("Status")).index) {
    case 1:
        return field + QStringLiteral("<>0");
    case 2:
        return field + QStringLiteral("=0");
    default:
        return QString();
    }
}

void TPartyListModel::print(const QString &sql, const QString &dateName)
{
    // Stored before the query opens, so lastSql() shows the statement even when opening fails.
    m_sql = sql;
    dataaccess::OpenQuery(m_rows, provider(QStringLiteral("dbx")), sql);
    m_report.bindDataSet(QStringLiteral("dbx"), &m_rows);
    // The variable is set only once the template has loaded. Balance reports pass an empty
    // dateName and leave it untouched.
    if (printing::LoadReport(m_report, m_tables.templateId, -1) && !dateName.isEmpty())
        m_report.setVariableText(QStringLiteral("DateName"), dateName);
    OutputReport(m_report, isChecked(QStringLiteral("CbDesign")));
}

// ---- ledgers

TPartyLedgerModel::TPartyLedgerModel(PartyTables tables)
    : TPartyListModel(tables, tables.ledgerKey, LedgerMsg::BadParty)
{
    // The year is not optional: checkFirst() tests it every time and run() puts it in every ledger
    // condition.
    Criterion year =
        makeCriterion(QStringLiteral("Year_id"), QString(), CriterionKind::Number,
                      {QStringLiteral("السنة"), QStringLiteral("Year")}, LedgerMsg::BadYear);
    year.checkShown = false;
    criteria().append(year);
    // The list starts empty because its items come from the database; applyDefaults() fills it.
    addDropList(makeDropList(QStringLiteral("Month_id"),
                             {QStringLiteral("الشهر"), QStringLiteral("Month")}, {}));
    applyStatusAndBalanceLists(false);
}

void TPartyLedgerModel::applyDefaults()
{
    // The months as "4: April", valued by their number.
    DropList &months = dropList(QStringLiteral("Month_id"));
    // Only an empty list is read, so calling this again adds no month twice, and a failed read is
    // tried again at the next call.
    if (months.items.isEmpty()) {
        data::DataSet ds;
        if (dataaccess::OpenQuery(ds, provider(QStringLiteral("Month")),
                                  texts().sql(QStringLiteral("Months")))) {
            for (ds.first(); !ds.eof(); ds.next()) {
                const QString id = ds.fieldByName(fld::Item_id)->asString();
                months.items << BiText{
                    id + QStringLiteral(": ") + ds.fieldByName(u"Name_a")->asString(),
                    id + QStringLiteral(": ") + ds.fieldByName(u"Name_e")->asString()};
                // Items and values must grow together, since the chosen index selects from both:
                // with the months in order, index 3 shows "4: April" and stands for "4".
                months.values << id;
            }
        }
    }
    const QDate today = clock::today();
    Criterion &year = criterion(QStringLiteral("Year_id"));
    // Empty or non-numeric text converts to 0 and is replaced by the current year; a year already
    // entered, such as "2023", stays.
    if (year.text.toInt() == 0)
        year.text = QString::number(shared::DateYear(today));
    // An existing choice is kept. If the months could not be read, indexOf() gives -1 and the
    // month stays unchosen.
    if (months.index < 0)
        months.index = int(months.values.indexOf(QString::number(shared::DateMonth(today))));
    CriteriaScreenModel::applyDefaults();
}

// run() joins the year to its condition as plain text and narrows it to qint16, so it depends on
// this check: what passes is an integer of at most 2099. "1445" and "2024" pass, "1500" and "1979"
// do not, and a number too large for int converts to 0 and fails both ranges.
bool TPartyLedgerModel::yearAccepted(const QString &text)
{
    if (!shared::IsIntegerText(text))
        return false;
    const int year = text.toInt();
    return (year >= 1980 && year <= 2099) || (year >= 1400 && year <= 1499);
}

QString TPartyLedgerModel::dateName() const
{
    // The month list holds numbers, so the name comes from the locale: value "4" with year "2024"
    // gives "April 2024" on an English screen.
    const int month = dropList(QStringLiteral("Month_id")).value().toInt();
    const QLocale locale = arabic() ? QLocale(QLocale::Arabic, QLocale::SaudiArabia)
                                    : QLocale(QLocale::English, QLocale::UnitedStates);
    return locale.standaloneMonthName(month, QLocale::LongFormat) + u' '
           + criterion(QStringLiteral("Year_id")).text;
}

// The month and the year come before the id list.
void TPartyLedgerModel::checkFirst()
{
    const DropList &month = dropList(QStringLiteral("Month_id"));
    if (month.value().isEmpty())
        refuse(LedgerMsg::BadMonth, month.name);
    if (!yearAccepted(criterion(QStringLiteral("Year_id")).text.trimmed()))
        refuse(LedgerMsg::BadYear, QStringLiteral("Year_id"));
}

void TPartyLedgerModel::run()
{
    const DropList &month = dropList(QStringLiteral("Month_id"));
    const QString year = criterion(QStringLiteral("Year_id")).text.trimmed();
    if (dropList(QStringLiteral("Status")).index < 0)
        refuse(LedgerMsg::NoStatus, QStringLiteral("Status"));

    // Every party with earlier months gets its row of this month.
    access::TCashLedgerClient &ledger = access::CashLedgerClient();
    // The completion must come before the query below, or parties whose row for the month is still
    // to be added would be absent from the print.
    if (m_tables.vendors)
        ledger.UpdateVendorLedgerRep(qint16(year.toInt()), qint16(month.value().toInt()));
    else
        ledger.UpdateCustLedgerRep(qint16(year.toInt()), qint16(month.value().toInt()));
    // A refused completion answers like a done one and leaves its text: the month would list
    // without the parties it lacks.
    if (const QString refused = ledger.ErrorMessage(); !refused.isEmpty())
        n47::RaiseError(refused);

    // April 2024 starts the condition as "(Year_id=2024) And (Month_id=4)", to which the party and
    // status criteria are added.
    QString where = conditions(QStringLiteral("(Year_id=") + year
                               + QStringLiteral(") And (Month_id=") + month.value() + u')');
    shared::AddCriteria(statusCondition(m_tables.activeField), where);
    // The condition goes in as an SqlFragment because it is statement text and not a value.
    print(texts().sql(QStringLiteral("Ledger"),
                      {{QStringLiteral("criteria"), QVariant::fromValue(SqlFragment{where})}}),
          dateName());
}

// ---- balances

TPartyBalanceModel::TPartyBalanceModel(PartyTables tables)
    : TPartyListModel(tables, tables.partyKey, BalanceMsg::BadParty)
{
    applyStatusAndBalanceLists(true);
}

void TPartyBalanceModel::run()
{
    if (dropList(QStringLiteral("Status")).index < 0)
        refuse(BalanceMsg::NoStatus, QStringLiteral("Status"));
    const int balance = dropList(QStringLiteral("Balance")).index;
    if (balance < 0)
        refuse(BalanceMsg::NoBalanceType, QStringLiteral("Balance"));
    // Unlike a ledger, a balance list has no fixed condition to start from, so the where text can
    // still be empty after all choices are applied.
    QString where = conditions();
    shared::AddCriteria(statusCondition(QStringLiteral("Is_active")), where);
    if (balance == 1)
        shared::AddCriteria(QStringLiteral("Credits > 0"), where);
    else if (balance == 2)
        shared::AddCriteria(QStringLiteral("Debits > 0"), where);
    // No criteria: no where-clause at all.
    QString sql = texts().sql(QStringLiteral("Balances"));
    if (!where.isEmpty())
        sql += QStringLiteral(" Where ") + where;
    // The clauses are appended to the stored text, so "Balances" must end before any where or
    // order part. Vendors with credits and all statuses give " Where Credits > 0 order by
    // Vendor_ID ".
    sql += m_tables.vendors ? QStringLiteral(" order by Vendor_ID ")
                            : QStringLiteral(" order by Cust_id");
    print(sql, QString());
}

// ---- the four reports

TRep424Model::TRep424Model() : TPartyLedgerModel(vendorTables("Rep424_VendorsLedger", "424"))
{}

// TRep431Model and TRep433Model share the field names of customerTables(); unit, template and base
// class set them apart.
TRep431Model::TRep431Model() : TPartyLedgerModel(customerTables("Rep431_CustomersLedger", "431"))
{}

TRep425Model::TRep425Model() : TPartyBalanceModel(vendorTables("Rep425_VendorsBalance", "425"))
{}

TRep433Model::TRep433Model() : TPartyBalanceModel(customerTables("Rep433_CustomersBalance", "433"))
{}

} // namespace norvane::reports
