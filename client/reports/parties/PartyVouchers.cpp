/*
 * Turns the choices of the voucher screen into one SQL condition and runs the voucher report of
 * vendors or customers with it. The party setters keep id and name in step as a code is typed or a
 * party picked. run() calls check() first, because criteriaText() puts the party's id into the SQL
 * just as it stands.
 */
#include "client/reports/parties/PartyVouchers.h"

#include "client/foundation/dataaccess/DataAccess.h"
#include "common/shared/Criteria.h"
#include "common/shared/SharedTypes.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

namespace norvane::reports {

using frames::criteria::CriteriaScreenModel;

// Only a reference to kind is kept, so it must outlive the model.
TRepPartyVouchersModel::TRepPartyVouchersModel(const QString &unitName, const PartyKind &kind)
    : MoneyReportModel(unitName, {}), m_kind(kind)
{}

TRep426Model::TRep426Model()
    : TRepPartyVouchersModel(QStringLiteral("Rep426_VendorsVouchers"), PartyKind::vendors())
{}

TRep434Model::TRep434Model()
    : TRepPartyVouchersModel(QStringLiteral("Rep434_CustomersVouchers"), PartyKind::customers())
{}

void TRepPartyVouchersModel::applyDefaults()
{
    CriteriaScreenModel::applyDefaults();
    m_types = readList(QStringLiteral("VoucherTypes"));
    m_payModes = readList(QStringLiteral("PayModes"));
    // -1 fails the tests for 0 and above in criteriaText(), so neither list narrows the query
    // until something is chosen; 0 counts as a real choice.
    voucherType = payMode = -1;
    m_dates.applyDefaults();
    status = 0;
}

QStringList TRepPartyVouchersModel::statusTexts() const
{
    return {message(PartyVoucherMsg::AllRecords), message(PartyVoucherMsg::DeletedOnly),
            message(PartyVoucherMsg::Undeleted)};
}

bool TRepPartyVouchersModel::pickParty()
{
    if (!m_party.ticked)
        return false;
    // Every vendor, but only active customers.
    const QString id = PickParty(m_kind, m_kind.customer);
    // Nothing picked leaves the earlier party as it was.
    if (id.isEmpty())
        return false;
    // The code is set directly rather than through setPartyCode(), which would look the id up
    // again from the code; the picked id stands.
    m_party.code = PartyCode(m_kind, id);
    setPartyId(id);
    return true;
}

void TRepPartyVouchersModel::setPartyId(const QString &id)
{
    m_party.id = id;
    m_party.name = PartyName(m_kind, id);
}

void TRepPartyVouchersModel::setPartyCode(const QString &code)
{
    m_party.code = code;
    setPartyId(PartyIdOfCode(m_kind, code));
}

void TRepPartyVouchersModel::languageChanged()
{
    setPartyId(m_party.id);
}

void TRepPartyVouchersModel::check()
{
    // A ticked list with only spaces is refused; an unticked one is not looked at, even if it
    // still holds text.
    if (m_invoices.ticked && m_invoices.text.trimmed().isEmpty())
        refuse(PartyVoucherMsg::NoInvoices, QStringLiteral("F2"));
    if (m_numbers.ticked && m_numbers.text.trimmed().isEmpty())
        refuse(PartyVoucherMsg::NoVouchers, QStringLiteral("F3"));
    // A typed code that names no party leaves no id: no valid party.
    if (m_party.ticked && !PartyExists(m_kind, m_party.id))
        refuse(PartyVoucherMsg::BadParty, QStringLiteral("F4"));
    if (status < 0 || status > 2)
        refuse(PartyVoucherMsg::NoStatus, QStringLiteral("Status"));
}

// Joins a condition for each choice made. With party id 5 ticked, status 2, both lists at -1 and
// no numbers ticked, these are the party column above 0, the date range, the party column equal to
// 5 and Deleted=0.
QString TRepPartyVouchersModel::criteriaText() const
{
    const QString partyColumn = QStringLiteral("Vouchers.") + m_kind.key;
    QString where;
    // Keeps to vouchers that carry a party of this kind, even when no single party is ticked.
    shared::AddCriteria(partyColumn + QStringLiteral(" > 0"), where);
    shared::AddCriteria(m_dates.condition(QStringLiteral("Vouchers.Trans_date")), where);
    if (m_invoices.ticked)
        shared::AddCriteria(
            shared::NumberInCriteria(m_invoices.text, QStringLiteral("Vouchers.Source_id")),
            where);
    if (m_numbers.ticked)
        shared::AddCriteria(
            shared::NumberInCriteria(m_numbers.text, QStringLiteral("Vouchers.Trans_id")), where);
    // check() let only an existing whole-number id through.
    if (m_party.ticked)
        shared::AddCriteria(partyColumn + QStringLiteral(" = ") + m_party.id, where);
    // Status 0 adds nothing, so deleted and live vouchers both come through.
    if (status == 1)
        shared::AddCriteria(QStringLiteral("Vouchers.Deleted<>0"), where);
    else if (status == 2)
        shared::AddCriteria(QStringLiteral("Vouchers.Deleted=0"), where);
    if (voucherType >= 0)
        shared::AddCriteria(QStringLiteral("Vouchers.Trans_type=") + QString::number(voucherType),
                            where);
    if (payMode >= 0)
        shared::AddCriteria(QStringLiteral("Vouchers.Pay_mode=") + QString::number(payMode),
                            where);
    return where;
}

void TRepPartyVouchersModel::run()
{
    check();
    // The condition goes in as an SqlFragment because it is a piece of SQL, not a value.
    const QString sql = texts().sql(
        QStringLiteral("Vouchers"),
        {{QStringLiteral("where"), QVariant::fromValue(clientui::SqlFragment{criteriaText()})}});
    openAndOutput(sql, m_kind.customer ? QStringLiteral("434") : QStringLiteral("426"));
}

} // namespace norvane::reports
