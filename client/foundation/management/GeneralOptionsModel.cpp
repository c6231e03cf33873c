/*
 * Holds the screen's rules and its server queries, apart from the controls. Row counts decide
 * which options are locked on opening and whether Ok is refused; after the rules pass, the rows
 * with key 0 for the cash customer and general vendor are added or switched on or off. The barcode
 * layout keeps its entries both as lists and as "+"-joined texts, which have to change together.
 */
#include "GeneralOptionsModel.h"

#include "client/foundation/dataaccess/DataAccess.h"
#include "common/settings/AppSettings.h"
#include "library/components/core/BiStrings.h"

namespace norvane::management {

namespace {

// The statements of the screen, in one place.
namespace sql {
const QString Trans_a = QStringLiteral("Trans_a");
const QString PurchaseInvoices = QStringLiteral("Trans_Type in (5,10)");
// Deleted rows don't count here, so a postponed invoice that was deleted doesn't lock the option.
const QString PostponedInvoices = QStringLiteral("(Postponed<>0) and (Deleted=0)");
const QString Trans_b = QStringLiteral("Trans_b");
const QString LinesWithExpiry = QStringLiteral("(Trans_b.Exp_date>0) or (Trans_b.Batch_id>0)");
const QString Trans_pos_b = QStringLiteral("Trans_pos_b");
const QString PosLinesWithExpiry =
    QStringLiteral("(Trans_pos_b.Exp_date>0) or (Trans_pos_b.Batch_id>0)");
const QString Items_stock = QStringLiteral("Items_stock");
const QString StockWithBatches = QStringLiteral("Batch_id<>0");
const QString Customers = QStringLiteral("Customers");
const QString Vendors = QStringLiteral("Vendors");
const QString Stores = QStringLiteral("Stores");

// The truth literal comes from the shared helpers instead of being written into the SQL text.
QString activeCashCustomer(bool on)
{
    return QStringLiteral(" Update Customers set IS_Active = %1 where Cust_id=0 ")
        .arg(on ? shared::TrueValue() : shared::FalseValue());
}

// %1 takes the active flag. arg() returns a new string, so the constant keeps its placeholder for
// the next use.
const QString InsertCashCustomer = QStringLiteral(
    " Insert into Customers (Cust_id, Cust_name, Cust_nameE, User_id, Cust_Code, IS_Active)"
    " values (0, 'عميل مبيعات نقدى', 'Sales Cash Customer', -1, '0', %1)");

QString activeGeneralVendor(bool on)
{
    return QStringLiteral(" Update Vendors set Is_active = %1 where Vendor_Id=0 ")
        .arg(on ? shared::TrueValue() : shared::FalseValue());
}

const QString InsertGeneralVendor = QStringLiteral(
    " Insert into Vendors (Vendor_id, Vendor_Code, Vendor_name, Vendor_nameE, User_id,"
    " Is_active) values (0, '0', 'مورد عام', 'General Vendor', -1, %1)");
} // namespace sql

// Runs a statement whose failure the screen ignores (RemoteExec already showed it).
void runIgnoringFailure(const QString &statement)
{
    try {
        // The error text is dropped on purpose and exceptions stop here, so a failed statement
        // doesn't keep Ok() from saving.
        QString error;
        dataaccess::RemoteExecGetError(statement, error);
    } catch (const std::exception &) {
    }
}

// Makes the row with key 0 active or inactive; adds it (active) when it is needed and missing.
void ensureZeroRow(bool use, const QString &table, const QString &keyCriteria,
                   const QString &activeStatement, const QString &inactiveStatement,
                   const QString &insertStatement)
{
    // Four cases: wanted and present activates the row, wanted and missing inserts it, unwanted
    // and present deactivates it, unwanted and missing does nothing. The row is never deleted, so
    // records that refer to key 0 keep their target. A failing count isn't caught here.
    const bool exists = dataaccess::RemoteDCount(table, keyCriteria) > 0;
    if (use)
        runIgnoringFailure(exists ? activeStatement : insertStatement);
    else if (exists)
        runIgnoringFailure(inactiveStatement);
}

} // namespace

void AddOptionsMessages(n47::TxBiStrings &table)
{
    table.Add(OptionsMsg::IncorrectCashCustomer,
              QStringLiteral("رقم عميل المبيعات النقدية غير صحيح."),
              QStringLiteral("Incorrect cash customer number."));
    table.Add(OptionsMsg::IncorrectDefaultStore,
              QStringLiteral("رقم المستودع الإفتراضي غير صحيح."),
              QStringLiteral("Incorrect default Store number."));
    table.Add(OptionsMsg::ExpireDateInUse,
              QStringLiteral("لايمكن عدم استخدام [تاريخ إنتهاء الصلاحية] بسبب وجود أرصدة لبعض "
                             "الأصناف لها تاريخ إنتهاء صلاحية."),
              QStringLiteral("Can't disable [Use expire date] because some items has multiple "
                             "stocks using expire date."));
}

void AddLogoMessages(n47::TxBiStrings &table)
{
    table.Add(LogoMsg::LogoWillBeDeleted, QStringLiteral("سيتم إلغاء شعار الشركة."),
              QStringLiteral("The Logo Will be Deleted"));
}

// "Prefix+Qty" becomes the two entries "Prefix" and "Qty". The empty test is needed because
// splitting an empty string yields one empty entry instead of none.
TBarcodeLayout TBarcodeLayout::fromTexts(const QString &fieldsText, const QString &digitsText)
{
    TBarcodeLayout layout;
    layout.fieldsText = fieldsText;
    layout.digitsText = digitsText;
    if (!fieldsText.isEmpty())
        layout.fields = fieldsText.split(QLatin1Char('+'));
    if (!digitsText.isEmpty())
        layout.digits = digitsText.split(QLatin1Char('+'));
    return layout;
}

void TBarcodeLayout::add(const QString &field, const QString &digitCount)
{
    fields << field;
    digits << digitCount;
    // The first entry goes in without a separator: "" plus "Qty" gives "Qty", and adding "Price"
    // gives "Qty+Price". A field containing "+" would be split in two by fromTexts().
    const auto append = [](QString &text, const QString &entry) {
        text += text.isEmpty() ? entry : QLatin1Char('+') + entry;
    };
    append(fieldsText, field);
    append(digitsText, digitCount);
}

void TBarcodeLayout::clear()
{
    *this = TBarcodeLayout();
}

QStringList BarcodeFieldNames()
{
    return {QStringLiteral("Prefix"),      QStringLiteral("Item_code"), QStringLiteral("Qty"),
            QStringLiteral("Weight"),      QStringLiteral("Price"),     QStringLiteral("Batch_ID"),
            QStringLiteral("Expire_Date"), QStringLiteral("CheckDigit")};
}

// Each lock is true as soon as one matching row exists. The point-of-sale lines are counted only
// when the ordinary lines show no expiry date or batch.
TOptionLocks TGeneralOptionsModel::ReadLocks()
{
    using dataaccess::RemoteDCount;
    TOptionLocks locks;
    locks.purchaseInvoices = RemoteDCount(sql::Trans_a, sql::PurchaseInvoices) > 0;
    locks.postponedInvoices = RemoteDCount(sql::Trans_a, sql::PostponedInvoices) > 0;
    locks.expiryLines = RemoteDCount(sql::Trans_b, sql::LinesWithExpiry) > 0
                        || RemoteDCount(sql::Trans_pos_b, sql::PosLinesWithExpiry) > 0;
    return locks;
}

// Reports the first rule that fails, so the user sees one message at a time. Switching expiry
// dates off is tested against stock that has a batch, whereas the lock on opening looks at
// transaction lines.
TOptionsRefusal TGeneralOptionsModel::CheckOk(const TOptionsOkInput &input)
{
    using dataaccess::RemoteDCount;
    if (!input.useExpireDate && RemoteDCount(sql::Items_stock, sql::StockWithBatches) > 0)
        return TOptionsRefusal::ExpireDateInUse;
    if (input.cashCustomer != 0
        && RemoteDCount(sql::Customers, QStringLiteral("Cust_id=%1").arg(input.cashCustomer)) == 0)
        return TOptionsRefusal::IncorrectCashCustomer;
    // Blank is the one store text refused here, and only while a default store is in use; the
    // number isn't looked up.
    if (input.useDefaultStore && input.storeNo.trimmed().isEmpty())
        return TOptionsRefusal::IncorrectDefaultStore;
    return TOptionsRefusal::None;
}

QString TGeneralOptionsModel::StoreName(const QString &storeNo, bool arabic)
{
    bool isNumber = false;
    // Only a single whole number goes into the criteria: "3" becomes "Store_id=3", while "1,2"
    // fails to convert and gives an empty name.
    const int id = storeNo.trimmed().toInt(&isNumber);
    if (!isNumber)
        return QString();
    try {
        const QString criteria = QStringLiteral("Store_id=%1").arg(id);
        if (dataaccess::RemoteDCount(sql::Stores, criteria) == 0)
            return QString();
        return dataaccess::RemoteDLookup(
            sql::Stores, arabic ? QStringLiteral("Store_name") : QStringLiteral("Store_nameE"),
            criteria);
    } catch (const std::exception &) {
        // The lookup runs while the user types, so a server failure just leaves the name blank.
        return QString();
    }
}

// Cust_id 0 is the row kept for cash sales. Turning the option off makes it inactive, and turning
// it on again reactivates the same row.
void TGeneralOptionsModel::UseCashCustomer(bool use)
{
    ensureZeroRow(use, sql::Customers, QStringLiteral("Cust_Id=0"), sql::activeCashCustomer(true),
                  sql::activeCashCustomer(false),
                  sql::InsertCashCustomer.arg(shared::TrueValue()));
}

void TGeneralOptionsModel::UseGeneralVendor(bool use)
{
    ensureZeroRow(use, sql::Vendors, QStringLiteral("Vendor_id=0"), sql::activeGeneralVendor(true),
                  sql::activeGeneralVendor(false),
                  sql::InsertGeneralVendor.arg(shared::TrueValue()));
}

} // namespace norvane::management
