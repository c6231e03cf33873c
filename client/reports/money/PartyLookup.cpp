/*
 * Turns a picked or typed party into its id, and an id into the party's name or code, by
 * single-value queries on the table that a PartyKind describes. Ids are joined into the SQL
 * conditions as bare text, so both paths that take one from outside test it for a whole number
 * first; typed codes go in through sqlValue instead. Not found, not valid and cancelled all come
 * back as an empty string.
 */
#include "client/reports/money/PartyLookup.h"

#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/frames/criteria/CriteriaScreenModel.h"
#include "client/stock/pickers/ListPickers.h"
#include "common/shared/SharedText.h"

namespace norvane::reports {

using frames::criteria::CriteriaScreenModel;

const PartyKind &PartyKind::vendors()
{
    // The initialisers go by position, so they must keep the order of the fields in PartyKind.
    static const PartyKind kind{false,
                                QStringLiteral("Vendors"),
                                QStringLiteral("Vendor_id"),
                                QStringLiteral("Vendor_Code"),
                                QStringLiteral("Vendor_name"),
                                QStringLiteral("Vendor_nameE")};
    return kind;
}

const PartyKind &PartyKind::customers()
{
    static const PartyKind kind{true,
                                QStringLiteral("Customers"),
                                QStringLiteral("Cust_id"),
                                QStringLiteral("Cust_Code"),
                                QStringLiteral("Cust_name"),
                                QStringLiteral("Cust_nameE")};
    return kind;
}

namespace {

QString lookup(const PartyKind &kind, const QString &column, const QString &id)
{
    if (!shared::IsIntegerText(id))
        return QString();
    const QString found = dataaccess::RemoteDLookup(kind.table, column, kind.key + u'=' + id);
    // A result of "0" counts as nothing found, so callers need to test only for an empty string.
    return found == u"0" ? QString() : found;
}

} // namespace

QString PartyName(const PartyKind &kind, const QString &id)
{
    return lookup(kind, CriteriaScreenModel::arabic() ? kind.name : kind.nameE, id);
}

QString PartyCode(const PartyKind &kind, const QString &id)
{
    return lookup(kind, kind.code, id);
}

bool PartyExists(const PartyKind &kind, const QString &id)
{
    return shared::IsIntegerText(id)
           && dataaccess::RemoteDCount(kind.table, kind.key + u'=' + id) > 0;
}

QString PartyIdOfCode(const PartyKind &kind, const QString &code)
{
    const QString typed = code.trimmed();
    if (typed.isEmpty())
        return QString();
    const QString byCode = kind.code + u'=' + clientui::ScreenTexts::sqlValue(typed);
    // A code wins over a number: if one party has the code "12" and another the id 12, typing "12"
    // gives the first.
    if (dataaccess::RemoteDCount(kind.table, byCode) > 0)
        return dataaccess::RemoteDLookup(kind.table, kind.key, byCode);
    // The trip through a number drops leading zeros, so the id is kept in one form, "7" and not
    // "007".
    return PartyExists(kind, typed) ? QString::number(typed.toLongLong()) : QString();
}

QString PickParty(const PartyKind &kind, bool activeOnly)
{
    if (kind.customer) {
        const Currency picked = stock::PickCustomer(activeOnly);
        // -1 is a cancel.
        return picked > Currency() ? picked.toString(0) : QString();
    }
    const qint16 picked = stock::PickVendor(activeOnly);
    return picked > 0 ? QString::number(picked) : QString();
}

} // namespace norvane::reports
