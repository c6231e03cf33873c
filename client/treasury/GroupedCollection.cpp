/*
 * Collects a customer's open invoices on construction, then lets the events of one GrVouchers
 * record in m_db drive the whole save. open() appends the record and newVoucher fills it. post()
 * runs beforeSave, which checks the entry and starts the transaction in m_save, then afterSave,
 * which writes the voucher, calls spread and commits. m_save therefore lives across two events,
 * and both must release it on failure. m_typed keeps the entered values for saveFailed, while
 * m_restoring silences the events as they are put back. m_bills and m_totalDues are read once, so
 * spread checks the stored amounts again before the commit.
 */
#include "client/treasury/GroupedCollection.h"

#include "client/foundation/access/Registries.h"
#include "client/foundation/access/ServerProxies.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/dataaccess/DocumentTransaction.h"
#include "client/foundation/dataaccess/LedgerWrappers.h"
#include "client/foundation/ui/RightRefusals.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/frames/card/CardLabels.h"
#include "client/frames/vouchers/VoucherMoney.h"
#include "client/treasury/GroupedReceiptPrint.h"
#include "common/shared/Criteria.h"
#include "common/shared/FieldNames.h"
#include "library/components/appforms/ProgressForms.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/Exceptions.h"
#include "library/components/dates/IntDates.h"
#include "library/components/widgets/N47Boxes.h"
#include "platform/ui/Prompt.h"

#include <QScopeGuard>
#include <QScopedValueRollback>

namespace norvane::treasury {

using clientui::SqlFragment;
using data::DataSetState;

namespace {

// Marks a text as a piece of SQL, used for conditions, Case lists and id lists. Entered values
// such as the cheque number are passed as plain strings instead and must not go through here.
QVariant fragment(const QString &text)
{
    return QVariant::fromValue(SqlFragment{text});
}

// Keeps the amount a Currency inside the QVariant, with no detour through a floating-point number.
QVariant money(Currency v)
{
    return QVariant::fromValue(v);
}

// A whole number written for SQL (customer numbers are kept as money).
qint64 whole(Currency v)
{
    // raw() counts in units of 1/Scale, so the division gives the whole part and drops any
    // fraction. With a Scale of 10000, for instance, a raw value of 1250000 becomes 125.
    return v.raw() / Currency::Scale;
}

void execOrThrow(const QString &script)
{
    QString error;
    // A refused statement becomes an exception, so that spread stops at once and afterSave rolls
    // the save back.
    if (!dataaccess::RemoteExecGetError(script, error))
        throw n47::Exception(error);
}

} // namespace

const clientui::ScreenTexts &GrVoucherCollectModel::texts()
{
    return clientui::ScreenTexts::of(ScreenKey);
}

QString GrVoucherCollectModel::msg(int id)
{
    return texts().message(id);
}

QString GrVoucherCollectModel::label(const QString &key)
{
    const auto &labels = frames::card::CardLabels::of(ScreenKey);
    return n47::BiStr(labels.arabic(key), labels.english(key));
}

GrVoucherCollectModel::GrVoucherCollectModel(const QString &criteria, Currency custId,
                                             bool showProgress, QObject *parent)
    : QObject(parent), m_criteria(criteria), m_custId(custId), m_db(this), m_ds(&m_db, this)
{
    m_db.setObjectName(QStringLiteral("db"));
    // The rights hang on the data set's own events, so they are checked however an insert, edit or
    // delete is started, including the append in open and the one in saveFailed.
    m_db.beforeInsert = [](data::DataSet &) { clientui::RequireAddRight(ScreenKey); };
    m_db.beforeEdit = [](data::DataSet &) { clientui::RequireEditRight(ScreenKey); };
    m_db.beforeDelete = [](data::DataSet &) { clientui::RequireDeleteRight(ScreenKey); };
    // While saveFailed restores a record the defaults are skipped; newVoucher would take another
    // voucher number for the same entry.
    m_db.onNewRecord = [this](data::DataSet &) {
        if (!m_restoring)
            newVoucher();
    };
    m_db.beforePost = [this](data::DataSet &) { beforeSave(); };
    m_db.afterPost = [this](data::DataSet &) { afterSave(); };
    // The handler is attached on opening, when the fields exist, and again when saveFailed reopens
    // the data set. Changes made by the restoring itself are not announced.
    m_db.afterOpen = [this](data::DataSet &db) {
        db.fieldByName(fld::Pay_method)->onChange = [this](data::Field &) {
            if (!m_restoring)
                emit changed();
        };
    };
    gather(showProgress);
}

// Defined here because the header only declares DocumentTransaction, and the unique_ptr needs the
// complete type to delete it.
GrVoucherCollectModel::~GrVoucherCollectModel() = default;

// The condition on Trans_a: the caller's criteria and the customer, among the live sales
// invoices only (the server's voucher deletion gives a paid amount back to those alone).
QString GrVoucherCollectModel::criteria() const
{
    QString criteria = m_criteria;
    // A customer number of 0 or less adds no condition. Otherwise criteria C and customer
    // condition K become "C and (K)", or just "(K)" when C is empty. C is joined as it stands, so
    // one containing "or" must bring its own parentheses.
    if (m_custId > Currency()) {
        const QString customer =
            texts().sql(QStringLiteral("OfCustomer"), {{QStringLiteral("cust"), money(m_custId)}});
        criteria = criteria.isEmpty()
                       ? QString(QStringLiteral(" (") + customer + u')')
                       : QString(criteria + QStringLiteral(" and (") + customer + u')');
    }
    // With neither criteria nor customer the result is empty, and gather then reads nothing rather
    // than every live invoice.
    if (criteria.trimmed().isEmpty())
        return {};
    return texts().sql(QStringLiteral("LiveInvoices"),
                       {{QStringLiteral("criteria"), fragment(u'(' + criteria + u')')}});
}

void GrVoucherCollectModel::gather(bool showProgress)
{
    // Cleared first, so each early return below leaves no bills and a total of zero, which open()
    // answers with the NoDues message.
    m_bills.clear();
    m_totalDues = Currency();
    const QString where = criteria();
    if (where.isEmpty())
        return;
    data::DataSet rows;
    if (!dataaccess::OpenQuery(rows, ScreenKey + QStringLiteral("dbBills"),
                               texts().sql(QStringLiteral("OpenBills"),
                                           {{QStringLiteral("criteria"), fragment(where)}})))
        return;
    n47::TProgressBarForm *progress = nullptr;
    if (showProgress) {
        const auto &labels = frames::card::CardLabels::of(ScreenKey);
        progress = n47::TProgressBarForm::CreateProgress(
            0, rows.recordCount(), labels.arabic(QStringLiteral("progress")),
            labels.english(QStringLiteral("progress")));
    }
    // The guard closes the progress window on every way out, including an exception while the rows
    // are read. It copies the pointer, so it has to stand after the window is created.
    const auto done = qScopeGuard([progress] {
        if (progress)
            progress->CloseProgressBar();
    });
    for (rows.first(); !rows.eof(); rows.next()) {
        TUnitSBills bill;
        bill.Store_id = rows.fieldByName(fld::Store_id)->asInteger();
        bill.Trans_type = rows.fieldByName(fld::Trans_type)->asInteger();
        bill.Trans_id = rows.fieldByName(fld::Trans_id)->asInteger();
        bill.Cust_id = rows.fieldByName(fld::Cust_id)->asCurrency();
        bill.Net_cost = rows.fieldByName(fld::Net_cost)->asCurrency();
        bill.Dues = rows.fieldByName(u"Due")->asCurrency();
        // Paid documents are left out, but negative dues are kept and lower the total: dues of
        // 300, -50 and 100 give 350. spread skips the negative one, so an amount within the total
        // always fits into the positive dues.
        if (bill.Dues != Currency()) {
            m_totalDues += bill.Dues;
            m_bills << bill;
        }
        // Counted for skipped rows as well, because the bar's maximum is the number of rows.
        if (progress)
            progress->IncreaseProgressBar(1);
    }
}

bool GrVoucherCollectModel::open()
{
    // Tested before the voucher is opened, so no voucher number is taken when there is nothing to
    // collect.
    if (m_bills.isEmpty()) {
        n47::ShowMsg(msg(GrVoucherMsg::NoDues));
        return false;
    }
    try {
        if (!dataaccess::OpenQuery(
                m_db, ScreenKey,
                texts().sql(QStringLiteral("Voucher"), {{QStringLiteral("id"), m_grVoucherId}})))
            return false;
        // -1 is the mark for a voucher not yet stored. Opening with it supplies the fields, and
        // append puts the record in insert and runs newVoucher. Once stored, the voucher is opened
        // by its number without an append.
        if (m_grVoucherId == -1)
            m_db.append();
        return true;
    } catch (const n47::EAbort &) {
        return false;
    } catch (const std::exception &e) {
        n47::ShowError(QString::fromUtf8(e.what()));
        return false;
    }
}

void GrVoucherCollectModel::newVoucher()
{
    const auto set = [this](const char16_t *name, const QVariant &value) {
        m_db.fieldByName(QStringView(name))->setValue(value);
    };
    qint32 today = 0;
    qint32 time = 0;
    // Date and time come from the server, so the clock of the workstation does not decide the
    // voucher's day.
    access::MethodAdminClient().GetServerDateAndTime(today, time);
    set(u"Cust_id", money(m_custId));
    set(u"User_id", access::CurrentUser().User_ID);
    set(u"Bill_id", money(Currency()));
    set(u"Voucher_date", today);
    set(u"Voucher_dateH", n47::ConvertDate(today));
    set(u"Voucher_time", time);
    set(u"GrVoucher_id", dataaccess::RemoteNextID(QStringLiteral("GrVouchers"),
                                                  QStringLiteral("GrVoucher_id"), QString()));
    set(u"Debits", money(Currency()));
    set(u"Credits", money(m_totalDues < Currency() ? Currency() : m_totalDues));
    set(u"Pay_method", 0);
    // These start at 0 instead of null. For Bank_id and Card_type, 0 means not chosen, and
    // beforeSave refuses it for a cheque or a card. Credits above is proposed as the full dues, or
    // as 0 when the total is negative.
    for (const char16_t *flag : {u"Deleted", u"Posted", u"Is_Transfer", u"Is_insTransfer",
                                 u"ExpenseType", u"Bank_id", u"Card_type"})
        set(flag, 0);
}

QString GrVoucherCollectModel::custName() const
{
    const QString name = dataaccess::RemoteDLookup(
        QStringLiteral("Customers"),
        n47::IsRightToLeft() ? QStringLiteral("Cust_name") : QStringLiteral("Cust_nameE"),
        texts().sql(QStringLiteral("OfCustomer"), {{QStringLiteral("cust"), money(m_custId)}}));
    // A lookup result of "0" is treated as no name and shown as empty text.
    return name == QLatin1String("0") ? QString() : name;
}

QString GrVoucherCollectModel::custBalance() const
{
    return dataaccess::CustBalanceText(0, 0, m_custId);
}

int GrVoucherCollectModel::payMethod() const
{
    // Can be called before the voucher is open, giving 0 then and for a null field. The checks and
    // the posting read 0 as cash, 1 as a cheque and 2 as a card.
    const data::Field *f = m_db.isActive() ? m_db.findField(fld::Pay_method) : nullptr;
    return f && !f->isNull() ? f->asInteger() : 0;
}

int GrVoucherCollectModel::hintStartDay(const QString &hint)
{
    qint32 today = 0;
    qint32 time = 0;
    access::MethodAdminClient().GetServerDateAndTime(today, time);
    return hint.section(u'|', 0, 0) == QLatin1String("1") ? n47::ConvertDate(today) : today;
}

void GrVoucherCollectModel::setHintedDay(const QString &hint, int day)
{
    if (day <= 0)
        return;
    const bool hijri = hint.section(u'|', 0, 0) == QLatin1String("1");
    const QString field = hint.section(u'|', 1, 1);
    // Only a browsing record has to be put in edit; a new voucher is already in insert and stays
    // there.
    if (m_db.state() == DataSetState::Browse)
        m_db.edit();
    // The picked day is stored as it is in the field of its own calendar and converted for the
    // other. With "1|Check_date" the day goes unchanged to Check_dateH and its Gregorian
    // equivalent to Check_date.
    const int gregorian = hijri ? n47::ConvertDate(day) : day;
    m_db.fieldByName(field)->setAsInteger(gregorian);
    m_db.fieldByName(QString(field + u'H'))->setAsInteger(hijri ? day : n47::ConvertDate(day));
}

void GrVoucherCollectModel::beforeSave()
{
    data::Field *credits = m_db.fieldByName(fld::Credits);
    // These checks come before the transaction is started, so a refusal has nothing to roll back
    // and the voucher stays in insert.
    if (credits->asCurrency() <= Currency())
        n47::RaiseError(msg(GrVoucherMsg::BadAmount));
    // The whole dues may be collected but no more: with 350 due, 350 passes and 350.01 is refused.
    if (credits->asCurrency() > m_totalDues)
        n47::RaiseError(label(QStringLiteral("overDues")));
    if (m_db.fieldByName(fld::Pay_method)->isNull())
        m_db.fieldByName(fld::Pay_method)->setAsInteger(0);
    const int method = payMethod();
    // Null, blanks and "0" all count as not filled in, the last because newVoucher starts Bank_id
    // at 0.
    const auto blank = [this](const char16_t *name) {
        const data::Field *f = m_db.fieldByName(QStringView(name));
        return f->isNull() || f->asString().trimmed().isEmpty()
               || f->asString() == QLatin1String("0");
    };
    if (method == 1
        && (blank(u"Check_id") || m_db.fieldByName(fld::Check_date)->asInteger() <= 0
            || blank(u"Bank_id")))
        n47::RaiseError(msg(GrVoucherMsg::BadCheque));
    if (method == 2 && m_db.fieldByName(fld::Card_type)->asInteger() == 0)
        n47::RaiseError(msg(GrVoucherMsg::BadCard));

    // The copy is taken before the number and the bank name are filled in below, so a restored
    // voucher shows what the user entered. Values are stored by field position, the order in which
    // saveFailed reads them back.
    m_typed.clear();
    for (int i = 0; i < m_db.fieldCount(); ++i)
        m_typed << m_db.field(i)->value();
    try {
        // Opened before the first write and left open when this method succeeds; afterSave commits
        // it.
        m_save = std::make_unique<dataaccess::DocumentTransaction>();
        // The number the new voucher was given is issued to it alone: it stays.
        if (m_db.fieldByName(fld::GrVoucher_id)->asInteger() <= 0)
            m_db.fieldByName(fld::GrVoucher_id)
                ->setAsInteger(dataaccess::RemoteNextID(
                    QStringLiteral("GrVouchers"), QStringLiteral("GrVoucher_id"), QString()));
        // The receipts keep the cheque's bank by name, as the receipt screen does.
        m_db.fieldByName(fld::Check_bank)
            ->setValue(method == 1 ? QVariant(dataaccess::RemoteDLookup(
                           QStringLiteral("Banks"), QStringLiteral("Bank_name"),
                           texts().sql(QStringLiteral("OfBank"),
                                       {{QStringLiteral("bank"),
                                         m_db.fieldByName(fld::Bank_id)->asInteger()}})))
                                   : QVariant());
        // Thrown as an exception rather than raised as a message, so the handler below drops the
        // transaction before the user sees the text.
        if (!access::CashLedgerClient().ValidateCashLedger(
                credits->asCurrency(), m_db.fieldByName(fld::Debits)->asCurrency(), Currency(),
                Currency(), m_db.fieldByName(fld::Voucher_date)->asInteger(), true, 0))
            throw n47::Exception(msg(GrVoucherMsg::NegativeCash));
    } catch (const std::exception &e) {
        // The transaction is released before the message box appears, so it is not held open while
        // the user reads. The voucher number then goes back to its value before this attempt, and
        // Abort stops the post, which keeps afterSave from running.
        m_save.reset();
        m_db.fieldByName(fld::GrVoucher_id)
            ->setValue(m_typed.value(m_db.fieldByName(fld::GrVoucher_id)->index()));
        if (!ui::isSilentAbort(e))
            n47::ShowError(dataaccess::errorText(e));
        n47::Abort();
    }
}

void GrVoucherCollectModel::afterSave()
{
    try {
        // No error is tolerated: if the voucher row itself is refused, its message is thrown
        // before any receipt is written.
        if (m_db.applyUpdates(0) != 0)
            throw n47::Exception(m_db.lastApplyErrors().value(0).message);
        // The voucher is written first because the receipts carry its number, and the commit comes
        // last, after the payments and the posting have succeeded.
        spread();
        m_save->commit();
        m_save.reset();
    } catch (const std::exception &e) {
        saveFailed(e);
    }
    // Reached only after a commit, since saveFailed ends in Abort. From here on print() has a
    // voucher to print.
    m_grVoucherId = m_db.fieldByName(fld::GrVoucher_id)->asInteger();
    emit changed();
}

// The amount over the documents in their order (type, then number), each paid up to its dues:
// the receipts in one statement, the paid amounts in another, then the check that no document is
// paid beyond its total, and the total posted once on the customer and, for cash, the box.
void GrVoucherCollectModel::spread()
{
    const auto value = [this](const char16_t *name) {
        return m_db.fieldByName(QStringView(name))->value();
    };
    const int grVoucher = value(u"GrVoucher_id").toInt();
    const int date = value(u"Voucher_date").toInt();
    const Currency credits = m_db.fieldByName(fld::Credits)->asCurrency();
    const int method = payMethod();
    // The "@" in the message text is the place for the voucher number: for voucher 57 it becomes
    // 57 in every receipt's remark.
    const QString remark = msg(GrVoucherMsg::Remark).replace(u'@', QString::number(grVoucher));
    const auto orZero = [&value](const char16_t *name) {
        const QVariant v = value(name);
        return v.isNull() ? QVariant(0) : v;
    };
    // The first free number is asked for once and counted up in the loop: starting at 901, three
    // receipts get 901, 902 and 903.
    int number = dataaccess::RemoteNextID(QStringLiteral("Vouchers"), QStringLiteral("Trans_id"),
                                          QStringLiteral(" ( Trans_type=0)"));
    Currency remaining = credits;
    QStringList receipts, payments, paid;
    for (const TUnitSBills &bill : m_bills) {
        if (remaining <= Currency())
            break;
        // With 350 collected on dues of 300, -50 and 100, the first document gets 300, the second
        // is passed over and the third gets the remaining 50. The loop ends as soon as nothing
        // remains, so no receipt of zero is written.
        if (bill.Dues < Currency())
            continue;
        const Currency pay = bill.Dues < remaining ? bill.Dues : remaining;
        remaining -= pay;
        receipts << texts().sql(QStringLiteral("Receipt"),
                                {{QStringLiteral("number"), number++},
                                 {QStringLiteral("date"), date},
                                 {QStringLiteral("cust"), whole(m_custId)},
                                 {QStringLiteral("invoice"), bill.Trans_id},
                                 {QStringLiteral("pay"), money(pay)},
                                 {QStringLiteral("payMethod"), method},
                                 {QStringLiteral("checkId"), value(u"Check_id").toString()},
                                 {QStringLiteral("checkDate"), orZero(u"Check_date")},
                                 {QStringLiteral("checkBank"), value(u"Check_bank").toString()},
                                 {QStringLiteral("cardType"), orZero(u"Card_type")},
                                 {QStringLiteral("remarks"), remark},
                                 {QStringLiteral("user"), orZero(u"User_id")},
                                 {QStringLiteral("grVoucher"), grVoucher},
                                 {QStringLiteral("bank"), orZero(u"Bank_id")},
                                 {QStringLiteral("store"), bill.Store_id},
                                 {QStringLiteral("sourceType"), bill.Trans_type},
                                 {QStringLiteral("collect"), orZero(u"Collect_id")}});
        // Each pair becomes one branch of the single update, for example "When 12 Then 300", and
        // the id list limits the update to the documents paid here.
        payments << QStringLiteral("When %1 Then %2")
                        .arg(bill.Trans_id)
                        .arg(clientui::ScreenTexts::sqlValue(money(pay)));
        paid << QString::number(bill.Trans_id);
    }
    // Also protects receipts.first() below, which needs at least one element.
    if (receipts.isEmpty())
        return;
    // One statement of every receipt: the column list once, then each receipt's values.
    const qsizetype values = receipts.first().indexOf(QStringLiteral(") Values (")) + 9;
    // The searched text is ten characters long, so adding 9 stops at its opening parenthesis.
    // Found at 120, it gives 129, and each later receipt loses its first 129 characters and begins
    // with "(". One offset serves all, so the Receipt text must not place a varying value ahead of
    // Values.
    for (qsizetype i = 1; i < receipts.size(); ++i)
        receipts[i].remove(0, values);
    execOrThrow(receipts.join(QStringLiteral(",\n")));
    execOrThrow(texts().sql(QStringLiteral("PayInvoices"),
                            {{QStringLiteral("cases"), fragment(payments.join(u' '))},
                             {QStringLiteral("ids"), fragment(paid.join(QStringLiteral(", ")))}}));
    // Another user's payment since the gathering leaves a document paid beyond its total.
    if (dataaccess::RemoteDCount(
            QStringLiteral("Trans_a"),
            texts().sql(QStringLiteral("OverPaid"),
                        {{QStringLiteral("ids"), fragment(paid.join(QStringLiteral(", ")))}}))
        > 0)
        throw n47::Exception(label(QStringLiteral("overDues")));
    // The amount posted is what was actually spread, credits less the remainder: 350 - 0 in the
    // example above. The last value tells the posting whether it was cash.
    frames::vouchers::postVoucherMoney({frames::vouchers::Party::Customer, m_custId, date, date,
                                        Currency(), credits - remaining, method == 0});
}

void GrVoucherCollectModel::saveFailed(const std::exception &error)
{
    // An empty text stands for a silent abort, for which no box is shown at the end.
    const QString failure = ui::isSilentAbort(error) ? QString() : dataaccess::errorText(error);
    m_save.reset(); // rolled back: nothing of the save stays
    const QScopedValueRollback<bool> restored(m_restoring, true);
    // The record has already been posted locally, so the data set is opened anew without a stored
    // voucher and a fresh insert takes the typed values.
    dataaccess::OpenQuery(m_db, ScreenKey,
                          texts().sql(QStringLiteral("Voucher"), {{QStringLiteral("id"), -1}}));
    m_db.append();
    // Calculated fields are passed over, as their values are derived and not entered. The voucher
    // number returns with the rest, so a second attempt uses the same one.
    for (int i = 0; i < m_db.fieldCount() && i < m_typed.size(); ++i)
        if (!m_db.field(i)->isCalculated())
            m_db.field(i)->setValue(m_typed.value(i));
    // Lowered before changed() is sent, so that the view reacts with the events working again. The
    // scoped rollback covers the case where the reopening itself throws.
    m_restoring = false;
    emit changed();
    if (!failure.isEmpty())
        n47::ShowError(failure);
    // Raised after the message, so afterSave does not go on to record the voucher as stored.
    n47::Abort();
}

void GrVoucherCollectModel::print() const
{
    // Until a voucher is stored the id is -1 and nothing is printed.
    if (m_grVoucherId > 0)
        PrintGroupedReceipt(m_grVoucherId, false);
}

} // namespace norvane::treasury

#include "moc_GroupedCollection.cpp"
