/*
 * Builds the financial transactions report from parties, source bills, voucher numbers, dates,
 * status, type and payment mode. Picking a party and typing its code both end in setCustomerId or
 * setVendorId, which keep the hidden id and the shown name in step; the SQL uses the id alone. A
 * run checks the ticked choices, turns them into one condition and passes it to VouchersSql, the
 * statement shared with the cash book. The PurchaseAffectCashBox setting decides whether vendor
 * vouchers take part.
 */
#include "client/reports/money/Rep436_FinancialTrans.h"

#include "client/foundation/dataaccess/DataAccess.h"
#include "client/reports/money/PartyLookup.h"
#include "client/reports/money/Rep435_CashBook.h"
#include "common/settings/SetupRecord.h"
#include "common/shared/Criteria.h"
#include "common/shared/SharedText.h"
#include "common/shared/SharedTypes.h"
#include "platform/data/Field.h"

namespace norvane::reports {

using frames::criteria::CriteriaScreenModel;

TRep436Model::TRep436Model() : MoneyReportModel(QStringLiteral("Rep436_FinancialTrans"), {})
{}

void TRep436Model::applyDefaults()
{
    CriteriaScreenModel::applyDefaults();
    m_types = readList(QStringLiteral("VoucherTypes"));
    m_payModes = readList(QStringLiteral("PayModes"));
    // -1 means no choice, since 0 is itself a type and a payment mode that can be filtered on.
    voucherType = payMode = -1;
    m_dates.applyDefaults();
    // Unlike the type and mode, a status already in the range 0 to 2 is kept; another value falls
    // back to all records.
    if (status < 0 || status > 2)
        status = 0;
    m_vendorPanel = shared::SetupData().PurchaseAffectCashBox;
    if (!m_vendorPanel) {
        // Without vendor vouchers in the cash box: its own types, and no vendor criteria.
        m_types = readList(QStringLiteral("CashVoucherTypes"));
        // Unticking both keeps check and criteriaText from acting on vendor choices left from
        // before.
        m_vendor.ticked = false;
        m_purchases.ticked = false;
    }
}

QStringList TRep436Model::statusTexts() const
{
    // The order is the meaning of status: criteriaText reads 1 as deleted only and 2 as undeleted.
    return {message(Rep436Msg::AllRecords), message(Rep436Msg::DeletedOnly),
            message(Rep436Msg::Undeleted)};
}

// False means that nothing changed: the box is unticked or the picker was cancelled, and the
// former customer stays.
bool TRep436Model::pickCustomer()
{
    if (!m_cust.ticked)
        return false;
    const QString id = PickParty(PartyKind::customers(), false);
    if (id.isEmpty())
        return false;
    // The picker gives only an id, so the code to show is looked up from it.
    m_cust.code = PartyCode(PartyKind::customers(), id);
    setCustomerId(id);
    return true;
}

bool TRep436Model::pickVendor()
{
    if (!m_vendor.ticked)
        return false;
    const QString id = PickParty(PartyKind::vendors(), false);
    if (id.isEmpty())
        return false;
    m_vendor.code = PartyCode(PartyKind::vendors(), id);
    setVendorId(id);
    return true;
}

// Sets id and name together; an empty id also empties the name, so no former party's name stays on
// show.
void TRep436Model::setCustomerId(const QString &id)
{
    m_cust.id = id;
    m_cust.name = PartyName(PartyKind::customers(), id);
}

void TRep436Model::setVendorId(const QString &id)
{
    m_vendor.id = id;
    m_vendor.name = PartyName(PartyKind::vendors(), id);
}

// The typed text stays as entered even when it matches no party; the id is then empty, and check
// refuses it if the customer is ticked.
void TRep436Model::setCustomerCode(const QString &code)
{
    m_cust.code = code;
    setCustomerId(PartyIdOfCode(PartyKind::customers(), code));
}

void TRep436Model::setVendorCode(const QString &code)
{
    m_vendor.code = code;
    setVendorId(PartyIdOfCode(PartyKind::vendors(), code));
}

// Names depend on the language and are read again by id; the codes do not and are left alone.
void TRep436Model::languageChanged()
{
    setCustomerId(m_cust.id);
    setVendorId(m_vendor.id);
}

bool TRep436Model::acceptsListKey(QChar key)
{
    // Enough to type a list such as "3,5-9"; backspace has to be let through for corrections.
    return key.isDigit() || key == u'\b' || key == u',' || key == u'-';
}

void TRep436Model::check()
{
    // The test is on the hidden id and not the code, because the id is what goes into the SQL.
    if (m_cust.ticked && !PartyExists(PartyKind::customers(), m_cust.id))
        refuse(Rep436Msg::BadCustomer, QStringLiteral("CustCode"));
    if (m_vendor.ticked && !PartyExists(PartyKind::vendors(), m_vendor.id))
        refuse(Rep436Msg::BadVendor, QStringLiteral("VendorCode"));
    if (m_sales.ticked && m_sales.text.trimmed().isEmpty())
        refuse(Rep436Msg::NoSales, QStringLiteral("Sales"));
    if (m_purchases.ticked && m_purchases.text.trimmed().isEmpty())
        refuse(Rep436Msg::NoPurchases, QStringLiteral("Purchases"));
    if (m_transIds.ticked && m_transIds.text.trimmed().isEmpty())
        refuse(Rep436Msg::NoVouchers, QStringLiteral("Trans_id"));
}

QString TRep436Model::criteriaText() const
{
    QString where;
    shared::AddCriteria(m_dates.condition(QStringLiteral("Vouchers.Trans_date")), where);

    // Both conditions are built in any case but used only when ticked. The id is joined unquoted,
    // so check has to come first.
    const QString cust = QStringLiteral("Vouchers.Cust_id=") + m_cust.id;
    const QString vendor = QStringLiteral("Vouchers.Vendor_id=") + m_vendor.id;
    // With both ticked, a voucher of either party will do: customer 5 and vendor 9 give
    // "(Vouchers.Cust_id=5) Or (Vouchers.Vendor_id=9)". Joined by And, only vouchers naming both
    // would be left.
    if (m_cust.ticked && m_vendor.ticked)
        shared::AddCriteria(u'(' + cust + QStringLiteral(") Or (") + vendor + u')', where);
    else if (m_cust.ticked)
        shared::AddCriteria(cust, where);
    else if (m_vendor.ticked)
        shared::AddCriteria(vendor, where);

    // Source_id is matched together with Source_type, so that sales bill 12 is not confused with
    // purchase bill 12.
    const QString source = QStringLiteral("Vouchers.Source_id");
    const QString sales = m_sales.ticked ? QStringLiteral("(Vouchers.Source_type=7) And ")
                                               + shared::NumberInCriteria(m_sales.text, source)
                                         : QString();
    const QString purchases = m_purchases.ticked
                                  ? QStringLiteral("(Vouchers.Source_type=5) And ")
                                        + shared::NumberInCriteria(m_purchases.text, source)
                                  : QString();
    // In the other branch at most one of the two texts is filled, so joining them yields that one,
    // or nothing.
    if (!sales.isEmpty() && !purchases.isEmpty())
        shared::AddCriteria(u'(' + sales + QStringLiteral(") Or (") + purchases + u')', where);
    else
        shared::AddCriteria(sales + purchases, where);

    if (m_transIds.ticked)
        shared::AddCriteria(
            shared::NumberInCriteria(m_transIds.text, QStringLiteral("Vouchers.Trans_id")), where);

    if (status == 1)
        shared::AddCriteria(QStringLiteral("Vouchers.Deleted<>0"), where);
    else if (status == 2)
        shared::AddCriteria(QStringLiteral("Vouchers.Deleted=0"), where);

    // A chosen type is used as it is. With none chosen, the types are held to 0 to 4 while
    // purchases do not affect the cash box, and otherwise left open.
    if (voucherType >= 0)
        shared::AddCriteria(QStringLiteral("Vouchers.Trans_type=") + QString::number(voucherType),
                            where);
    else if (!shared::SetupData().PurchaseAffectCashBox)
        shared::AddCriteria(QStringLiteral("Vouchers.Trans_type in (0,1,2,3,4)"), where);

    // A voucher whose Pay_mode is null equals no chosen mode, not even 0; it is listed only when
    // no mode is chosen.
    if (payMode >= 0)
        shared::AddCriteria(QStringLiteral("Vouchers.Pay_mode=") + QString::number(payMode),
                            where);
    return where;
}

void TRep436Model::run()
{
    check();
    openAndOutput(VouchersSql(criteriaText()), QStringLiteral("436"));
}

} // namespace norvane::reports
