#include "client/purchasing/VendorPayModel.h"

#include "client/foundation/stations/DocumentNumbers.h"
#include "client/foundation/printing/PrintHooks.h"
#include "client/foundation/access/Registries.h"
#include "client/foundation/access/ServerProxies.h"
#include "client/foundation/access/TreasuryHooks.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/dataaccess/DocumentTransaction.h"
#include "client/foundation/dataaccess/LedgerWrappers.h"
#include "client/foundation/dialogs/Pickers.h"
#include "client/foundation/dialogs/RecordLocate.h"
#include "client/foundation/ui/RightRefusals.h"
#include "client/purchasing/InvoicePickers.h"
#include "client/purchasing/PostingSteps.h"
#include "client/purchasing/VendorPayPosting.h"
#include "client/frames/card/MasterCardModel.h"
#include "client/stock/pickers/ListPickers.h"
#include "common/settings/SetupRecord.h"
#include "common/shared/Criteria.h"
#include "common/shared/DateFormats.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/Exceptions.h"
#include "library/components/dates/IntDates.h"
#include "library/components/widgets/N47Boxes.h"
#include "platform/ui/Prompt.h"

#include <QScopeGuard>

namespace norvane::purchasing {

using data::DataSet;
using data::DataSetState;
using data::Field;

namespace {

bool cashBoxOn()
{
    return shared::SetupData().PurchaseAffectCashBox;
}

clientui::SqlFragment invoiceCriteria(int invoiceId)
{
    return {shared::TransCriteria(5, invoiceId)};
}

bool isEditing(const DataSet &ds)
{
    return ds.state() == DataSetState::Edit || ds.state() == DataSetState::Insert;
}

} // namespace

VendorPayModel::VendorPayModel(QObject *parent) : VendorPayModel(VendorVoucher::Payment, parent)
{}

VendorPayModel::VendorPayModel(VendorVoucher kind, QObject *parent)
    : QObject(parent), m_kind(kind), m_db(this), m_vendors(this), m_banks(this), m_ds(&m_db, this)
{
    m_db.setObjectName(QStringLiteral("db"));
    m_ds.setObjectName(QStringLiteral("ds"));
    addLookupFields();
    wireEvents();
}

VendorPayModel::~VendorPayModel() = default;

const QString &VendorPayModel::screenKey() const
{
    return isAdjustment() ? AdjustScreenKey : ScreenKey;
}

int VendorPayModel::voucherType() const
{
    return isAdjustment() ? AdjustVoucherType : VoucherType;
}

const clientui::ScreenTexts &VendorPayModel::screenTexts() const
{
    return clientui::ScreenTexts::of(screenKey());
}

// The server's names of the lists: "VendorPayQ1", "VendorAdjustdb1" and so on.
QString VendorPayModel::provider(const char *suffix) const
{
    return (isAdjustment() ? QStringLiteral("VendorAdjust") : QStringLiteral("VendorPay"))
           + QLatin1String(suffix);
}

QString VendorPayModel::msg(VendorPayMsg id) const
{
    return screenTexts().message(int(id));
}

QString VendorPayModel::sql(const QString &name, const clientui::SqlValues &values) const
{
    return screenTexts().sql(name, values);
}

void VendorPayModel::refuse(VendorPayMsg id, const QString &at) const
{
    QString text = msg(id);
    if (!at.isEmpty())
        text.replace(u'@', at);
    n47::RaiseError(text);
}

// ---- the data set

void VendorPayModel::addLookupFields()
{
    for (const char *name :
         {"Vendor_nameA", "Vendor_nameE", "Vendor_code", "BankCode", "BankNameA", "BankNameE"})
        m_db.addField(data::FieldType::String, QString::fromLatin1(name), 100,
                      data::FieldKind::Calculated);
    // Each name column takes its value from the list's row of the voucher's key.
    m_db.onCalcFields = [this](DataSet &db) {
        const auto copy = [&db](const DataSet &list, const char16_t *key, const char16_t *field,
                                const QStringList &columns, const QStringList &names) {
            const QVariantList row =
                list.isActive() ? list.lookup(QString::fromUtf16(key),
                                              {db.fieldByName(field)->value()}, columns.join(u';'))
                                      .toList()
                                : QVariantList();
            for (int i = 0; i < names.size(); ++i)
                db.fieldByName(names[i])->setValue(row.value(i));
        };
        copy(m_vendors, u"Vendor_id", u"Vendor_id", {"Vendor_name", "Vendor_nameE", "Vendor_Code"},
             {"Vendor_nameA", "Vendor_nameE", "Vendor_code"});
        copy(m_banks, u"Bank_id", u"Bank_ID", {"Bank_Code", "Bank_name", "Bank_nameE"},
             {"BankCode", "BankNameA", "BankNameE"});
    };
}

void VendorPayModel::wireEvents()
{
    m_db.beforeInsert = [this](DataSet &) { clientui::RequireAddRight(screenKey()); };
    m_db.onNewRecord = [this](DataSet &) { newVoucher(); };
    m_db.beforeEdit = [this](DataSet &) {
        if (m_quiet)
            return;
        if (isDeleted())
            refuse(VendorPayMsg::Deleted);
        if (isPosted())
            refuse(VendorPayMsg::Posted);
        clientui::RequireEditRight(screenKey());
    };
    m_db.beforePost = [this](DataSet &) { beforeSave(); };
    m_db.afterPost = [this](DataSet &) { afterSave(); };
    m_db.beforeCancel = [this](DataSet &) { m_save.reset(); };
    m_db.afterCancel = [this](DataSet &) { afterMove(); };
    m_db.afterScroll = [this](DataSet &) { afterMove(); };
    m_db.afterDelete = [this](DataSet &) { afterMove(); };
    // Each opening makes new fields: the layout follows the pay mode as it is chosen.
    m_db.afterOpen = [this](DataSet &db) {
        db.fieldByName(u"Pay_mode")->onChange = [this](Field &) {
            if (!m_quiet)
                emit moved();
        };
    };
}

void VendorPayModel::newVoucher()
{
    auto set = [this](const char16_t *name, qint64 value) {
        m_db.fieldByName(name)->setAsInteger(value);
    };
    set(u"Trans_type", voucherType());
    set(u"Trans_id", 0);
    set(u"Trans_Date", shared::TodayInt());
    set(u"Source_type", 5);
    set(u"Pay_mode", int(PayMode::Cash));
    set(u"Deleted", 0);
    set(u"Posted", 0);
    set(u"Vendor_id", -1);
    set(u"Cust_id", -1);
    m_db.fieldByName(u"Credits")->setAsCurrency(Currency());
    m_db.fieldByName(u"Debits")->setAsCurrency(Currency());
    set(u"User_id", access::CurrentUser().User_ID);
}

void VendorPayModel::afterMove()
{
    if (m_quiet)
        return;
    emit moved();
    if (m_db.isActive() && m_db.isEmpty())
        emit closeRequested();
}

// ---- opening

bool VendorPayModel::load(int transId)
{
    // An empty list closes the screen only when loading leaves it without a voucher.
    m_quiet = true;
    const auto loaded = qScopeGuard([this] { m_quiet = false; });
    try {
        dataaccess::OpenQuery(m_vendors, provider("Q1"), screenTexts().msg1(2));
        if (!isAdjustment())
            dataaccess::OpenQuery(m_banks, provider("Q2"), screenTexts().msg1(3));
        m_provider = provider("db1");
        m_listSql = shared::SetupData().Show_Del_Document ? screenTexts().msg1(1)
                                                          : sql(QStringLiteral("Vouchers"));
        if (!dataaccess::OpenQuery(m_db, m_provider, m_listSql))
            return false;
        if (transId > 0) {
            if (!locateVoucher(transId))
                n47::ShowError(msg(VendorPayMsg::NotFound));
        } else {
            try {
                m_db.append();
            } catch (const n47::EAbort &) {
                // Without the Add right the screen shows the stored vouchers.
            }
        }
        if (!hasVoucher())
            return false;
        emit moved();
        return true;
    } catch (const n47::EAbort &) {
        return false;
    } catch (const std::exception &e) {
        n47::ShowError(QString::fromUtf8(e.what()));
        return false;
    }
}

void VendorPayModel::reopen(int transId)
{
    dialogs::OpenAndLocate(m_db, QStringLiteral("Trans_id"), transId, m_provider, m_listSql);
}

void VendorPayModel::refresh()
{
    // A voucher being typed is kept: it is saved or cancelled first.
    if (isEditing(m_db))
        return;
    const int id = currentId();
    dataaccess::OpenQuery(m_vendors, provider("Q1"), screenTexts().msg1(2));
    if (!isAdjustment())
        dataaccess::OpenQuery(m_banks, provider("Q2"), screenTexts().msg1(3));
    // Refresh and activation read the vouchers under the screen key.
    m_provider = screenKey();
    m_listSql = screenTexts().msg1(1);
    reopen(id);
}

// ---- state

int VendorPayModel::currentId() const
{
    return hasVoucher() ? m_db.fieldByName(u"Trans_id")->asInteger() : 0;
}

bool VendorPayModel::hasVoucher() const
{
    return m_db.isActive() && !m_db.isEmpty();
}

bool VendorPayModel::isDeleted() const
{
    return hasVoucher() && m_db.fieldByName(u"Deleted")->asInteger() != 0;
}

bool VendorPayModel::isPosted() const
{
    return hasVoucher() && m_db.fieldByName(u"Posted")->asInteger() != 0;
}

PayMode VendorPayModel::payMode() const
{
    if (!hasVoucher())
        return PayMode::Cash;
    switch (m_db.fieldByName(u"Pay_mode")->asInteger()) {
    case 1:
        return PayMode::Cheque;
    case 2:
        return PayMode::Card;
    default:
        return PayMode::Cash;
    }
}

// ---- pickers

void VendorPayModel::guardChange() const
{
    if (isDeleted())
        refuse(VendorPayMsg::Deleted);
    if (isPosted())
        refuse(VendorPayMsg::Posted);
    clientui::RequireEditRight(screenKey());
}

void VendorPayModel::pickVendor()
{
    guardChange();
    const int vendor = stock::PickVendor(false);
    if (vendor != -1)
        setVendor(vendor);
}

void VendorPayModel::pickInvoice()
{
    guardChange();
    const int vendor = m_db.fieldByName(u"Vendor_id")->isNull()
                           ? -1
                           : m_db.fieldByName(u"Vendor_id")->asInteger();
    if (vendor < 0)
        refuse(VendorPayMsg::BadVendor);
    const int invoice = PickVendorInvoice(
        sql(QStringLiteral("VendorInvoices"), {{QStringLiteral("vendorId"), vendor}}));
    if (invoice != 0)
        setInvoice(invoice);
}

void VendorPayModel::pickBank()
{
    guardChange();
    if (const short bank = access::PickBank(false))
        setBank(bank);
}

void VendorPayModel::pickDate()
{
    guardChange();
    if (const int date = dialogs::PickDate(false, m_db.fieldByName(u"Trans_Date")->asInteger()))
        setDate(date);
}

void VendorPayModel::setVendor(int vendorId)
{
    if (!isEditing(m_db))
        m_db.edit();
    m_db.fieldByName(u"Vendor_id")->setAsInteger(vendorId);
}

void VendorPayModel::setInvoice(int invoiceId)
{
    if (!isEditing(m_db))
        m_db.edit();
    m_db.fieldByName(u"Source_id")->setAsInteger(invoiceId);
}

void VendorPayModel::setBank(int bankId)
{
    if (!isEditing(m_db))
        m_db.edit();
    m_db.fieldByName(u"Bank_ID")->setAsInteger(bankId);
    // The cheque keeps the bank's Arabic name as text.
    m_db.fieldByName(u"Check_bank")
        ->setAsString(
            m_banks.isActive()
                ? m_banks.lookup(QStringLiteral("Bank_id"), {bankId}, QStringLiteral("Bank_name"))
                      .toString()
                : QString());
}

void VendorPayModel::setDate(int date)
{
    if (!isEditing(m_db))
        m_db.edit();
    m_db.fieldByName(u"Trans_Date")->setAsInteger(date);
}

// ---- saving

void VendorPayModel::checkVoucher()
{
    const Field *date = m_db.fieldByName(u"Trans_Date");
    if (date->isNull() || !n47::IsDate(date->asInteger()))
        refuse(VendorPayMsg::BadDate);
    const Field *vendorField = m_db.fieldByName(u"Vendor_id");
    const int vendor = vendorField->isNull() ? -1 : vendorField->asInteger();
    auto count = [this](const QString &name, const clientui::SqlValues &values) {
        return dataaccess::RemoteDCount(screenTexts().sqlItem(name).table, sql(name, values));
    };
    if (vendor < 0
        || count(QStringLiteral("VendorExists"), {{QStringLiteral("vendorId"), vendor}}) == 0)
        refuse(VendorPayMsg::BadVendor);
    const int invoice = m_db.fieldByName(u"Source_id")->asInteger();
    if (invoice < 1)
        refuse(VendorPayMsg::BadInvoice);
    const clientui::SqlValues ofVendor{
        {QStringLiteral("invoice"), QVariant::fromValue(invoiceCriteria(invoice))},
        {QStringLiteral("vendorId"), vendor}};
    if (count(QStringLiteral("InvoiceOfVendor"), ofVendor) == 0)
        refuse(VendorPayMsg::NotVendorInvoice, QString::number(invoice));
    if (count(QStringLiteral("InvoiceDeleted"), ofVendor) > 0)
        refuse(VendorPayMsg::InvoiceDeleted, QString::number(invoice));
    if (isAdjustment()) {
        // A debit or a credit, never both, and its reason.
        const Currency debits = m_db.fieldByName(u"Debits")->asCurrency();
        const Currency credits = m_db.fieldByName(u"Credits")->asCurrency();
        if (debits < Currency() || credits < Currency())
            refuse(VendorPayMsg::BadAmount);
        if ((debits > Currency()) == (credits > Currency()))
            refuse(VendorPayMsg::OneAmount);
        if (m_db.fieldByName(u"Remarks")->asString().trimmed().isEmpty())
            refuse(VendorPayMsg::NoRemark);
        return;
    }
    if (m_db.fieldByName(u"Credits")->asCurrency() <= Currency())
        refuse(VendorPayMsg::BadAmount);
    const QString number = m_db.fieldByName(u"Check_id")->asString().trimmed();
    switch (payMode()) {
    case PayMode::Cheque:
        if (number.isEmpty() || !n47::IsDate(m_db.fieldByName(u"Check_date")->asInteger())
            || m_db.fieldByName(u"Check_bank")->asString().trimmed().isEmpty())
            refuse(VendorPayMsg::BadCheque);
        break;
    case PayMode::Card:
        if (m_db.fieldByName(u"Card_type")->asInteger() == 0 || number.isEmpty())
            refuse(VendorPayMsg::BadCard);
        break;
    case PayMode::Cash:
        break;
    }
}

void VendorPayModel::beforeSave()
{
    m_wasInsert = m_db.state() == DataSetState::Insert;
    checkVoucher();
    const Field *credits = m_db.fieldByName(u"Credits");
    const Field *debits = m_db.fieldByName(u"Debits");
    const Field *storedId = m_db.fieldByName(u"Trans_id");
    const bool stored = !m_wasInsert && !storedId->oldValue().isNull();
    const Currency oldCredits = stored ? credits->oldValue().value<Currency>() : Currency();
    const Currency oldDebits = stored ? debits->oldValue().value<Currency>() : Currency();
    // The cash check weighs the new cash amounts against the stored ones, before anything is
    // written; a cheque or card never passes through the box, so it is not weighed.
    // An adjustment never passes through the box.
    const bool cashBox = cashBoxOn() && !isAdjustment();
    const bool cash = payMode() == PayMode::Cash;
    const bool wasCash = stored && m_db.fieldByName(u"Pay_mode")->oldValue().toInt() == 0;
    if (cashBox && (cash || wasCash)
        && !access::CashLedgerClient().ValidateCashLedger(
            cash ? credits->asCurrency() : Currency(), cash ? debits->asCurrency() : Currency(),
            wasCash ? oldCredits : Currency(), wasCash ? oldDebits : Currency(),
            m_db.fieldByName(u"Trans_Date")->asInteger(), true, voucherType()))
        refuse(VendorPayMsg::NegativeCash);

    try {
        m_save = std::make_unique<dataaccess::DocumentTransaction>();
        if (storedId->asInteger() == 0)
            m_db.fieldByName(u"Trans_id")
                ->setAsInteger(access::NextTransIdByField(m_db.fieldByName(u"Trans_type"),
                                                          QStringLiteral("Vouchers")));
        if (stored) {
            // What the stored voucher posted is taken back in its own month.
            const Field *vendor = m_db.fieldByName(u"Vendor_id");
            const Field *date = m_db.fieldByName(u"Trans_Date");
            const Field *source = m_db.fieldByName(u"Source_id");
            reverseVoucherMoney({vendor->oldValue().toInt(), date->oldValue().toInt(),
                                 date->oldValue().toInt(), oldDebits, oldCredits,
                                 cashBox && wasCash});
            // The invoice gets back what the stored voucher settled: its credit less its debit.
            if (source->oldValue().toInt() > 0 && oldCredits != oldDebits)
                execOrThrow(
                    sql(QStringLiteral("SettleInvoice"),
                        {{QStringLiteral("amount"), QVariant::fromValue(oldCredits - oldDebits)},
                         {QStringLiteral("invoice"),
                          QVariant::fromValue(clientui::SqlFragment{shared::TransCriteriaCurr(
                              5, Currency::fromUnits(source->oldValue().toInt()))})}}));
        }
        m_db.fieldByName(u"User_id")->setAsInteger(access::CurrentUser().User_ID);
    } catch (const std::exception &e) {
        m_save.reset();
        if (m_wasInsert)
            m_db.fieldByName(u"Trans_id")->setAsInteger(0);
        if (!ui::isSilentAbort(e))
            n47::ShowError(QString::fromUtf8(e.what()));
        n47::Abort();
    }
    m_typed.clear();
    for (int i = 0; i < m_db.fieldCount(); ++i)
        m_typed << m_db.field(i)->value();
}

void VendorPayModel::afterSave()
{
    try {
        if (m_db.applyUpdates(0) != 0)
            throw n47::Exception(m_db.lastApplyErrors().value(0).message);
        const int invoice = m_db.fieldByName(u"Source_id")->asInteger();
        const int date = m_db.fieldByName(u"Trans_Date")->asInteger();
        const Currency credits = m_db.fieldByName(u"Credits")->asCurrency();
        const Currency debits = m_db.fieldByName(u"Debits")->asCurrency();
        postVoucherMoney({m_db.fieldByName(u"Vendor_id")->asInteger(), date, date, debits, credits,
                          cashBoxOn() && !isAdjustment() && payMode() == PayMode::Cash});
        // A credit lowers the invoice's settled amount, a debit raises it.
        if (invoice > 0 && credits != debits)
            execOrThrow(
                sql(QStringLiteral("SettleInvoice"),
                    {{QStringLiteral("amount"), QVariant::fromValue(debits - credits)},
                     {QStringLiteral("invoice"), QVariant::fromValue(invoiceCriteria(invoice))}}));
        m_save->commit();
        m_save.reset();
    } catch (const std::exception &e) {
        saveFailed(&e);
    }
    afterMove();
}

void VendorPayModel::saveFailed(const std::exception *error)
{
    const QString failure =
        error && !ui::isSilentAbort(*error) ? QString::fromUtf8(error->what()) : QString();
    m_save.reset(); // rolled back: the server holds what it held before the save
    const QVariantList typed = m_typed;
    const int transId = typed.value(m_db.fieldByName(u"Trans_id")->index()).toInt();
    // The vouchers are read again and the voucher comes back in edit as it was typed.
    m_quiet = true;
    try {
        reopen(m_wasInsert ? 0 : transId);
        if (m_wasInsert)
            m_db.append();
        else if (m_db.locate(QStringLiteral("Trans_id"), transId))
            m_db.edit();
        if (isEditing(m_db)) {
            for (int i = 0; i < m_db.fieldCount(); ++i) {
                Field *f = m_db.field(i);
                if (!f->isCalculated())
                    f->setValue(typed.value(i));
            }
            if (m_wasInsert)
                m_db.fieldByName(u"Trans_id")->setAsInteger(0);
        }
    } catch (const std::exception &) {
        m_quiet = false;
        throw;
    }
    m_quiet = false;
    emit moved();
    if (!failure.isEmpty())
        n47::ShowError(failure);
    n47::Abort();
}

// ---- deleting

bool VendorPayModel::deleteCurrent()
{
    if (!hasVoucher() || isEditing(m_db))
        return false;
    clientui::RequireDeleteRight(screenKey());
    if (isDeleted())
        refuse(VendorPayMsg::Deleted);
    if (isPosted())
        refuse(VendorPayMsg::Posted);
    const int id = currentId();
    if (!n47::Sure(msg(VendorPayMsg::ConfirmDelete).replace(u'@', QString::number(id))))
        return false;
    if (isAdjustment())
        return deleteAdjustment();
    if (cashBoxOn() && payMode() == PayMode::Cash
        && !access::CashLedgerClient().ValidateCashLedger(
            -m_db.fieldByName(u"Credits")->asCurrency(),
            -m_db.fieldByName(u"Debits")->asCurrency(), Currency(), Currency(),
            m_db.fieldByName(u"Trans_Date")->asInteger(), false, voucherType()))
        refuse(VendorPayMsg::NegativeCash);
    // The server takes back the vendor credit, the invoice settlement and the cash-box debit
    // and marks the voucher deleted, all or nothing.
    if (!dataaccess::DeleteCashVoucher(m_db.fieldByName(u"Trans_type"),
                                       m_db.fieldByName(u"Trans_id")))
        return false;
    if (shared::SetupData().Show_Del_Document)
        dialogs::LocateKey(m_db, QStringLiteral("Trans_id"), id);
    else
        dataaccess::OpenQuery(m_db, m_provider, m_listSql);
    return true;
}

// Takes the adjustment's postings back and removes its row, all in one session transaction.
bool VendorPayModel::deleteAdjustment()
{
    const int id = currentId();
    const int vendor = m_db.fieldByName(u"Vendor_id")->asInteger();
    const int date = m_db.fieldByName(u"Trans_Date")->asInteger();
    const int invoice = m_db.fieldByName(u"Source_id")->asInteger();
    const Currency debits = m_db.fieldByName(u"Debits")->asCurrency();
    const Currency credits = m_db.fieldByName(u"Credits")->asCurrency();
    const QString failure = dataaccess::inTransaction([&] {
        reverseVoucherMoney({vendor, date, date, debits, credits, false});
        if (invoice > 0 && credits != debits)
            execOrThrow(
                sql(QStringLiteral("SettleInvoice"),
                    {{QStringLiteral("amount"), QVariant::fromValue(credits - debits)},
                     {QStringLiteral("invoice"), QVariant::fromValue(invoiceCriteria(invoice))}}));
        m_quiet = true;
        const auto shown = qScopeGuard([this] { m_quiet = false; });
        m_db.deleteRecord();
        if (m_db.applyUpdates(0) != 0)
            throw n47::Exception(m_db.lastApplyErrors().value(0).message);
    });
    if (!failure.isEmpty()) {
        // Rolled back: the list is read again with the voucher in it.
        m_db.cancelUpdates();
        m_quiet = true;
        reopen(id);
        m_quiet = false;
        emit moved();
        if (failure != n47::AbortMessage())
            n47::ShowError(failure);
        return false;
    }
    afterMove();
    return true;
}

// ---- finding

bool VendorPayModel::locateVoucher(int transId)
{
    return transId > 0 && m_db.locate(QStringLiteral("Trans_id"), transId);
}

bool VendorPayModel::findById(int transId)
{
    if (isEditing(m_db))
        return false;
    if (locateVoucher(transId))
        return true;
    n47::ShowError(msg(VendorPayMsg::NotFound));
    return false;
}

// The first voucher under the criteria (with vendorStep, the criteria pick the vendor first).
bool VendorPayModel::findFirst(const QString &table, const QString &criteria, bool vendorStep)
{
    if (isEditing(m_db))
        return false;
    QString found = dataaccess::RemoteDMin(
        table, vendorStep ? QStringLiteral("Vendor_id") : QStringLiteral("Trans_id"), criteria);
    if (vendorStep)
        found = dataaccess::RemoteDMin(
            QStringLiteral("Vouchers"), QStringLiteral("Trans_id"),
            sql(QStringLiteral("OfVendor"), {{QStringLiteral("vendorId"), found.toInt()}}));
    return findById(found.toInt());
}

bool VendorPayModel::findByVendorCode(const QString &typed)
{
    return findFirst(
        QStringLiteral("Vendors"),
        sql(QStringLiteral("VendorCodeLike"),
            {{QStringLiteral("pattern"), frames::card::MasterCardModel::likePattern(typed)}}),
        true);
}

bool VendorPayModel::findByVendorName(const QString &typed)
{
    return findFirst(
        QStringLiteral("Vendors"),
        sql(QStringLiteral("VendorNameLike"),
            {{QStringLiteral("pattern"), frames::card::MasterCardModel::likePattern(typed)}}),
        true);
}

bool VendorPayModel::findByDate(int date)
{
    return findFirst(QStringLiteral("Vouchers"),
                     sql(QStringLiteral("OfDate"), {{QStringLiteral("date"), date}}), false);
}

void VendorPayModel::print()
{
    if (currentId() <= 0)
        return;
    if (isAdjustment())
        access::PrintVendorAdjustVoucher(currentId());
    else
        access::PrintCollectingReceipt(currentId(), VoucherType);
}

} // namespace norvane::purchasing
