/*
 * Loads, edits, checks, saves and deletes money vouchers of the kind a MoneyVoucherType describes,
 * with a VoucherRules object supplying what differs between screens. A save spans two data set
 * events: beforeSave checks, opens the transaction m_save and takes back what the stored voucher
 * posted, and afterSave writes the row, posts the new amounts and commits. A failure in the second
 * half goes to saveFailed, which rolls back and brings the typed values back into edit. Types with
 * a VoucherBox leave the cash check and the postings to it. m_quiet keeps the event handlers still
 * while the model moves through rows on its own.
 */
#include "client/frames/vouchers/MoneyVoucherModel.h"

#include "client/foundation/access/Hooks.h"
#include "client/foundation/access/Registries.h"
#include "client/foundation/access/ServerProxies.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/dataaccess/DocumentTransaction.h"
#include "client/foundation/dialogs/Pickers.h"
#include "client/foundation/dialogs/RecordLocate.h"
#include "client/foundation/stations/DocumentNumbers.h"
#include "client/foundation/ui/SaveNotices.h"
#include "client/foundation/ui/LikePatterns.h"
#include "client/foundation/ui/RightRefusals.h"
#include "common/settings/SetupRecord.h"
#include "common/shared/Criteria.h"
#include "common/shared/DateFormats.h"
#include "common/shared/FieldNames.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/Exceptions.h"
#include "library/components/dates/IntDates.h"
#include "library/components/widgets/N47Boxes.h"
#include "platform/ui/Prompt.h"

#include <QScopedValueRollback>

#include <algorithm>
#include <vector>

namespace norvane::frames::vouchers {

using data::DataSet;
using data::DataSetState;
using data::Field;

namespace {

// A party id held by a field or an old value: -1 when empty.
Currency partyOf(const QVariant &v)
{
    // Zero cannot stand for empty, because party 0 is a real customer. The checks treat a negative
    // id as no party.
    return v.isNull() || !v.isValid() ? Currency::fromUnits(-1) : currencyFromVariant(v);
}

// A statement through the server's execution service; a refusal throws the server's text.
void execOrThrow(const QString &sql)
{
    // The exception is what makes the transaction around the caller roll back, so a refused
    // statement cannot be passed over.
    QString error;
    if (!dataaccess::RemoteExecGetError(sql, error))
        throw n47::Exception(error);
}

} // namespace

// Changing a voucher takes two postings, the new one and the stored one with its amounts negated.
// They run in the order that keeps the balance between them as high as possible. The new side is
// posted whatever its exists flag says; the stored side only when it exists.
void postRaisingFirst(const VoucherSide &before, const VoucherSide &after,
                      const std::function<void(const VoucherSide &posting)> &post)
{
    std::vector<VoucherSide> steps{after};
    // The reversal keeps the old date, station, party and pay mode, so it lands where the first
    // posting did.
    if (before.exists)
        steps.push_back({true, before.date, before.station, -before.debits, -before.credits,
                         before.party, before.payMode});
    // Sorted by credits less debits, largest first. A debit of 100 changed to 60 gives -60 for the
    // new side and +100 for the reversal, so the reversal goes first; a credit of 100 changed to
    // 60 gives +60 and -100, so the new side does. On a tie the new side stays first.
    std::stable_sort(steps.begin(), steps.end(), [](const VoucherSide &a, const VoucherSide &b) {
        return a.credits - a.debits > b.credits - b.debits;
    });
    for (const VoucherSide &s : steps)
        post(s);
}

// A type without rules of its own gets the plain VoucherRules. addLookupFields asks the rules
// which columns to add, so they have to exist before the body runs.
MoneyVoucherModel::MoneyVoucherModel(MoneyVoucherType type, QObject *parent)
    : QObject(parent), m_type(std::move(type)), m_db(this), m_parties(this), m_banks(this),
      m_payModes(this), m_ds(&m_db, this),
      m_rules(m_type.rules ? m_type.rules(*this) : std::make_unique<VoucherRules>(*this))
{
    m_db.setObjectName(QStringLiteral("db"));
    m_ds.setObjectName(QStringLiteral("ds"));
    addLookupFields();
    wireEvents();
}

MoneyVoucherModel::~MoneyVoucherModel() = default;

// Only the Debits side answers Debits. OneOfBoth falls to Credits along with the Credits side.
QString MoneyVoucherModel::amountField() const
{
    return m_type.amount == AmountSide::Debits ? QStringLiteral("Debits")
                                               : QStringLiteral("Credits");
}

QString MoneyVoucherModel::textsName() const
{
    const QString own = m_rules->textsName();
    return own.isEmpty() ? m_type.screenKey : own;
}

const clientui::ScreenTexts &MoneyVoucherModel::screenTexts() const
{
    return clientui::ScreenTexts::of(textsName());
}

// A type can map a message to another number in its own texts; without a mapping the enum's value
// is the number.
QString MoneyVoucherModel::msg(MoneyVoucherMsg id) const
{
    return msg(m_type.messageIds.value(int(id), int(id)));
}

QString MoneyVoucherModel::msg(int id) const
{
    return screenTexts().message(id);
}

QString MoneyVoucherModel::sql(const QString &name, const clientui::SqlValues &values) const
{
    return screenTexts().sql(name, values);
}

void MoneyVoucherModel::requireRight(const QString &right) const
{
    // Rules with a task refusal answer a missing right with one general sentence, whichever right
    // it is.
    if (m_rules->taskRefusal()) {
        if (!access::HasRight(screenKey(), right))
            n47::RaiseError(
                n47::BiStr(QStringLiteral("ليس لديك الصلاحية لعمل هذه الوظيفة"),
                           QStringLiteral("You do not have permission to do this task")));
        return;
    }
    // A name other than Add or Edit is asked as the Delete right.
    if (right == u"Add")
        clientui::RequireAddRight(screenKey());
    else if (right == u"Edit")
        clientui::RequireEditRight(screenKey());
    else
        clientui::RequireDeleteRight(screenKey());
}

// Callers carry on as if this never returns, so it has to end in an exception. An empty "at"
// leaves the text as it stands, any @ included.
void MoneyVoucherModel::refuse(MoneyVoucherMsg id, const QString &at) const
{
    QString text = msg(id);
    if (!at.isEmpty())
        text.replace(u'@', at);
    n47::RaiseError(text);
}

// ---- the data set

void MoneyVoucherModel::addLookupFields()
{
    // The first party column doubles as the code box, so the order of partyLookupFields matters
    // and matches that of partyColumns.
    QStringList names = m_type.partyLookupFields;
    names << QStringLiteral("BankCode") << QStringLiteral("BankNameA")
          << QStringLiteral("BankNameE");
    if (m_rules->picksPayMode())
        names << QStringLiteral("PayNameA") << QStringLiteral("PayNameE");
    // The names are gathered first and made fields in one go, all calculated, which is why
    // saveFailed can leave them out when it restores values.
    names << m_rules->calcFields();
    for (const QString &name : names)
        m_db.addField(data::FieldType::String, name, 100, data::FieldKind::Calculated);
    // A code typed into the party's code box chooses the party of that code; the box shows the
    // chosen party's code again (or the one before, for a code no party has).
    if (!m_type.partyLookupFields.isEmpty() && !m_type.partyColumns.isEmpty())
        m_db.fieldByName(m_type.partyLookupFields.first())->onSetText =
            [this](data::Field &, const QString &text) { setPartyByCode(text.trimmed()); };
    // Each name column takes its value from the list's row of the voucher's key.
    m_db.onCalcFields = [this](DataSet &db) {
        const auto copy = [&db](const DataSet &list, const QString &key, const QString &field,
                                const QStringList &columns, const QStringList &targets) {
            const QVariant id = db.fieldByName(field)->value();
            // A closed list, an empty key or a key not found gives an empty row. Its missing
            // values then blank the targets, so no name of another voucher stays behind.
            const QVariantList row = list.isActive() && !id.isNull()
                                         ? list.lookup(key, {id}, columns.join(u';')).toList()
                                         : QVariantList();
            for (int i = 0; i < targets.size(); ++i)
                db.fieldByName(targets[i])->setValue(row.value(i));
        };
        if (!m_type.partyField.isEmpty())
            copy(m_parties, m_type.partyField, m_type.partyField, m_type.partyColumns,
                 m_type.partyLookupFields);
        // The rules compute their columns once the party's are filled and before the bank's are.
        m_rules->calc();
        copy(m_banks, QStringLiteral("Bank_id"), columns().bank,
             {QStringLiteral("Bank_Code"), QStringLiteral("Bank_name"),
              QStringLiteral("Bank_nameE")},
             {QStringLiteral("BankCode"), QStringLiteral("BankNameA"),
              QStringLiteral("BankNameE")});
        if (m_rules->picksPayMode())
            copy(m_payModes, QStringLiteral("Item_id"), columns().payMode,
                 {QStringLiteral("Name_a"), QStringLiteral("Name_e")},
                 {QStringLiteral("PayNameA"), QStringLiteral("PayNameE")});
    };
}

// Outside an edit, reading everything again brings the texts in the new language. During an edit
// refresh() would return at once, so the texts have to be recomputed without a read.
void MoneyVoucherModel::languageChanged()
{
    if (!m_db.isActive() || !hasVoucher())
        return;
    if (!m_db.isEditing()) {
        refresh();
        return;
    }
    // Typed values stay: the party given again computes its texts anew (a voucher without a
    // party computes none that a language changes).
    Field *party = m_type.partyField.isEmpty() ? nullptr : field(m_type.partyField);
    if (party && !party->isNull())
        party->setValue(party->value());
}

void MoneyVoucherModel::wireEvents()
{
    // The Add right is asked even while m_quiet is set, so load() has to expect a refusal from its
    // append.
    m_db.beforeInsert = [this](DataSet &) { requireRight(QStringLiteral("Add")); };
    m_db.onNewRecord = [this](DataSet &) { newVoucher(); };
    m_db.beforeEdit = [this](DataSet &) {
        // saveFailed reopens a voucher for editing under m_quiet. The voucher passed these tests
        // when its edit began, and a refusal now would lose what was typed.
        if (m_quiet)
            return;
        if (isDeleted())
            refuse(MoneyVoucherMsg::Deleted);
        if (isPosted())
            refuse(MoneyVoucherMsg::Posted);
        requireRight(QStringLiteral("Edit"));
    };
    m_db.beforePost = [this](DataSet &) { beforeSave(); };
    m_db.afterPost = [this](DataSet &) { afterSave(); };
    // Dropping m_save rolls back a transaction that is still open, so a cancelled voucher leaves
    // nothing half written.
    m_db.beforeCancel = [this](DataSet &) { m_save.reset(); };
    m_db.afterCancel = [this](DataSet &) { afterMove(); };
    m_db.afterScroll = [this](DataSet &) { afterMove(); };
    m_db.afterDelete = [this](DataSet &) { afterMove(); };
    // Each opening makes new fields: the layout follows the pay mode as it is chosen.
    m_db.afterOpen = [this](DataSet &db) {
        // Choosing a pay mode emits moved as a change of row does, so the view needs only one
        // signal to lay itself out again.
        db.fieldByName(columns().payMode)->onChange = [this](Field &) {
            if (!m_quiet)
                emit moved();
        };
        if (columns().hijriTwins)
            keepDateTwins(db);
        emit opened();
    };
}

// The id of 0 means not numbered yet; beforeSave replaces it. Both amounts start at zero, so the
// checks never meet an empty one on a new voucher.
void MoneyVoucherModel::newVoucher()
{
    auto set = [this](const QString &name, qint64 value) {
        m_db.fieldByName(name)->setAsInteger(value);
    };
    set(columns().type, voucherType());
    set(columns().id, 0);
    set(columns().date, shared::TodayInt());
    if (m_type.sourceType > 0)
        set(QStringLiteral("Source_type"), m_type.sourceType);
    set(QStringLiteral("Deleted"), 0);
    set(QStringLiteral("Posted"), 0);
    m_db.fieldByName(fld::Credits)->setAsCurrency(Currency());
    m_db.fieldByName(fld::Debits)->setAsCurrency(Currency());
    // The type's own values come after the general defaults and may replace them. The station and
    // the user are written later and win over both.
    for (auto it = m_type.newValues.cbegin(); it != m_type.newValues.cend(); ++it)
        set(it.key(), it.value().toLongLong());
    if (hasStation())
        set(m_type.stationField, m_type.box->station());
    set(QStringLiteral("User_id"), access::CurrentUser().User_ID);
    // Last, so the rules see a filled row and have the final word on it.
    m_rules->newVoucher();
}

// An open list without rows has nothing to show, so the window is asked to close once the view has
// been updated. While m_quiet is set neither signal goes out.
void MoneyVoucherModel::afterMove()
{
    if (m_quiet)
        return;
    emit moved();
    if (m_db.isActive() && m_db.isEmpty())
        emit closeRequested();
}

// ---- opening

void MoneyVoucherModel::openLists()
{
    // A list without a provider stays closed. Its readers test isActive() and then show no names.
    if (!m_type.partiesProvider.isEmpty())
        dataaccess::OpenQuery(m_parties, m_type.partiesProvider, sql(QStringLiteral("Parties")));
    if (!m_type.banksProvider.isEmpty())
        dataaccess::OpenQuery(m_banks, m_type.banksProvider, sql(QStringLiteral("Banks")));
    // The picked pay mode's name beside its box.
    if (m_rules->picksPayMode())
        dataaccess::OpenQuery(m_payModes, m_type.banksProvider, sql(QStringLiteral("PayModes")));
}

// A transId above 0 opens that voucher, and anything else starts a new one. The result is true
// only when the screen ends up on a voucher, stored or new.
bool MoneyVoucherModel::load(int transId)
{
    // An empty list closes the screen only when loading leaves it without a voucher.
    const QScopedValueRollback<bool> loaded(m_quiet, true);
    try {
        openLists();
        // The first opening uses the list provider; refresh() later switches m_provider to its
        // own. Provider and SQL are kept as members so that other methods can repeat the same
        // read.
        m_provider = m_type.listProvider;
        if (isSingle())
            m_listSql = voucherSql(transId, hasStation() ? m_type.box->station() : 0);
        else
            m_listSql =
                sql(shared::SetupData().Show_Del_Document ? QStringLiteral("VouchersWithDeleted")
                                                          : QStringLiteral("Vouchers"));
        if (!dataaccess::OpenQuery(m_db, m_provider, m_listSql))
            return false;
        if (transId > 0) {
            // A missing number is reported, but the opening goes on and the vouchers that were
            // read remain in view.
            if (!locateVoucher(transId))
                n47::ShowError(notFoundText(transId));
        } else {
            try {
                m_db.append();
            } catch (const n47::EAbort &) {
                // Without the Add right the screen shows the stored vouchers.
            }
        }
        if (!hasVoucher())
            return false;
        // The handlers were quiet throughout, so the view is told once by hand.
        emit moved();
        return true;
    } catch (const n47::EAbort &) {
        // An abort has no text to show, unlike the errors below.
        return false;
    } catch (const std::exception &e) {
        n47::ShowError(QString::fromUtf8(e.what()));
        return false;
    }
}

// The station goes into the statement only for types that have one; for others the argument has no
// effect.
QString MoneyVoucherModel::voucherSql(int transId, int station) const
{
    clientui::SqlValues values{{QStringLiteral("transId"), transId}};
    if (hasStation())
        values.append({QStringLiteral("station"), station});
    return sql(QStringLiteral("Voucher"), values);
}

// Voucher numbers repeat across stations, so with stations the cursor is placed by number and
// station together.
void MoneyVoucherModel::reopen(int transId, int station)
{
    // The single window reads only the voucher it stands on.
    if (isSingle())
        m_listSql = voucherSql(transId, station);
    if (hasStation())
        dialogs::OpenAndLocatePair(m_db, columns().id + u';' + m_type.stationField, transId,
                                   station, m_provider, m_listSql);
    else
        dialogs::OpenAndLocate(m_db, columns().id, transId, m_provider, m_listSql);
}

void MoneyVoucherModel::refresh()
{
    // A voucher being typed is kept: it is saved or cancelled first.
    if (m_db.isEditing())
        return;
    // Number and station are read before the reopening, which moves the cursor.
    const int id = currentId();
    const int station = voucherStation();
    openLists();
    // Refresh and activation read every voucher, deleted ones included.
    m_provider = m_type.refreshProvider;
    // The changed statement stays in m_listSql, so later reads of this list also include deleted
    // vouchers.
    if (!isSingle())
        m_listSql = sql(QStringLiteral("VouchersWithDeleted"));
    reopen(id, station);
}

// ---- state

int MoneyVoucherModel::currentId() const
{
    // Besides an empty list, a new voucher that has not been saved also gives 0.
    return hasVoucher() ? m_db.fieldByName(columns().id)->asInteger() : 0;
}

int MoneyVoucherModel::voucherStation() const
{
    return hasStation() && hasVoucher() ? m_db.fieldByName(m_type.stationField)->asInteger() : 0;
}

// Takes both a station column and a box, so code behind this test may use m_type.box without
// testing it.
bool MoneyVoucherModel::hasStation() const
{
    return !m_type.stationField.isEmpty() && m_type.box;
}

// A type without stations counts each voucher as its own.
bool MoneyVoucherModel::isOwnVoucher() const
{
    return !hasStation() || voucherStation() == m_type.box->station();
}

// The balance is that of the station at work on the voucher's date, not of the station that wrote
// the voucher. Without a voucher, a valid date or a box that shows its balance the answer is zero.
Currency MoneyVoucherModel::boxBalance() const
{
    if (!m_type.box || !m_type.box->showsBalance() || !hasVoucher())
        return Currency();
    const int date = m_db.fieldByName(columns().date)->asInteger();
    if (date < 1)
        return Currency();
    // A box overdrawn in the books shows as empty.
    const Currency cash = m_type.box->balance(date, m_type.box->station());
    // A book balance of -50 is given as 0.
    return cash < Currency() ? Currency() : cash;
}

// The gate in front of field reads: the state methods test it first, so they can be called while
// the list is closed or empty.
bool MoneyVoucherModel::hasVoucher() const
{
    return m_db.isActive() && !m_db.isEmpty();
}

bool MoneyVoucherModel::isDeleted() const
{
    return hasVoucher() && m_db.fieldByName(fld::Deleted)->asInteger() != 0;
}

bool MoneyVoucherModel::isPosted() const
{
    return hasVoucher() && m_db.fieldByName(fld::Posted)->asInteger() != 0;
}

// Code 1 is a cheque and 2 a card; other codes, an empty one included, are cash. side() maps the
// same codes for old values, so the two have to change together. A type without pay modes is cash
// throughout.
PayMode MoneyVoucherModel::payMode() const
{
    if (!hasVoucher() || m_type.payModes.isEmpty())
        return PayMode::Cash;
    switch (m_db.fieldByName(columns().payMode)->asInteger()) {
    case 1:
        return PayMode::Cheque;
    case 2:
        return PayMode::Card;
    default:
        return PayMode::Cash;
    }
}

Currency MoneyVoucherModel::partyId() const
{
    return hasVoucher() && !m_type.partyField.isEmpty()
               ? partyOf(m_db.fieldByName(m_type.partyField)->value())
               : Currency::fromUnits(-1);
}

// ---- pickers

void MoneyVoucherModel::guardChange() const
{
    // The pickers ask this before their dialog opens, so the user does not choose something only
    // to be refused by beforeEdit afterwards. The order of the refusals is the same there.
    if (isDeleted())
        refuse(MoneyVoucherMsg::Deleted);
    if (isPosted())
        refuse(MoneyVoucherMsg::Posted);
    requireRight(QStringLiteral("Edit"));
}

void MoneyVoucherModel::pickParty()
{
    guardChange();
    const Currency party = m_rules->pickParty();
    // The rules return -1 when nothing was chosen; 0 is a real party.
    if (party == Currency::fromUnits(-1))
        return;
    setParty(party);
    // A voucher against the opening balance starts with what is still open of it; one for an
    // invoice keeps the amount it was given.
    const Field *invoice = m_db.findField(fld::Source_id);
    // The invoice field may be missing from the table, and then the voucher counts as one without
    // an invoice.
    const OpeningRule opening = m_rules->opening();
    if (opening != OpeningRule::None && (!invoice || invoice->asInteger() < 1)) {
        // Under the Credits rule a party with opening debits of 500 and credits of 200 still owes
        // 300, and that becomes the amount. The other rule subtracts the other way round.
        const QString owed = dataaccess::RemoteDLookup(
            m_type.partyTable,
            opening == OpeningRule::Credits ? QStringLiteral("Acc_Debits-Acc_Credits")
                                            : QStringLiteral("Acc_Credits-Acc_Debits"),
            sql(QStringLiteral("PartyExists"),
                {{QStringLiteral("partyId"), QVariant::fromValue(party)}}));
        m_db.fieldByName(amountField())->setAsCurrency(Currency::fromString(owed));
    }
}

// The invoices offered are those of the party on the voucher, so a party has to be chosen first. A
// result of 0 leaves the voucher as it was.
void MoneyVoucherModel::pickInvoice()
{
    guardChange();
    const Currency party = partyId();
    if (party < Currency())
        refuse(MoneyVoucherMsg::BadParty);
    const int invoice =
        m_rules->pickInvoice(sql(QStringLiteral("PartyInvoices"),
                                 {{QStringLiteral("partyId"), QVariant::fromValue(party)}}));
    if (invoice != 0)
        setInvoice(invoice);
}

void MoneyVoucherModel::pickBank()
{
    guardChange();
    // A bank number of 0 means none was chosen.
    if (const short bank = m_rules->pickBank())
        setBank(bank);
}

void MoneyVoucherModel::pickPayMode()
{
    guardChange();
    const int mode = m_rules->pickPayMode();
    // Mode 0 is cash and a real choice, so only a negative result means that nothing was picked.
    if (mode >= 0)
        setPayMode(mode);
}

// Calling edit() first brings in the checks of beforeEdit. The write then fires the field's change
// handler, which emits moved.
void MoneyVoucherModel::setPayMode(int payMode)
{
    if (!m_db.isEditing())
        m_db.edit();
    m_db.fieldByName(columns().payMode)->setAsInteger(payMode);
}

void MoneyVoucherModel::pickDate()
{
    guardChange();
    // A picked date of 0 means the dialog was left without a choice.
    if (const int date = dialogs::PickDate(false, m_db.fieldByName(columns().date)->asInteger()))
        setDate(date);
}

void MoneyVoucherModel::setParty(Currency partyId)
{
    if (!m_db.isEditing())
        m_db.edit();
    m_db.fieldByName(m_type.partyField)->setAsCurrency(partyId);
}

// A code match comes first: "12" finds the party whose code is "12", and only when there is none
// the party numbered 12. An empty code, or a party list that is not open, changes nothing.
void MoneyVoucherModel::setPartyByCode(const QString &code)
{
    if (code.isEmpty() || !m_parties.isActive())
        return;
    QVariant id = m_parties.lookup(m_type.partyColumns.first(), {code}, m_type.partyField);
    // No party has that code: a whole number is the party's own number.
    bool number = false;
    const qlonglong typed = code.toLongLong(&number);
    if ((!id.isValid() || id.isNull()) && number)
        id = m_parties.lookup(m_type.partyField, {typed}, m_type.partyField);
    if (!id.isValid() || id.isNull()) {
        // The focus is moved before refuse(), because nothing after refuse() runs.
        focusField(m_type.partyLookupFields.first());
        refuse(MoneyVoucherMsg::BadParty);
    }
    // The key may come back as a money value or as an integer, depending on the table, and both
    // become a Currency.
    setParty(data::isCurrency(id) ? id.value<Currency>() : Currency::fromUnits(id.toLongLong()));
}

// An invoice is found by its type and number together, so both are written. Types that also keep
// the invoice's store look it up on the server.
void MoneyVoucherModel::setInvoice(int invoiceId)
{
    if (!m_db.isEditing())
        m_db.edit();
    m_db.fieldByName(fld::Source_id)->setAsInteger(invoiceId);
    m_db.fieldByName(fld::Source_type)->setAsInteger(m_type.sourceType);
    if (m_type.storesSourceStore)
        m_db.fieldByName(fld::Source_Store_id)
            ->setValue(dataaccess::RemoteDLookup(
                QStringLiteral("Trans_a"), QStringLiteral("Store_Id"),
                sql(QStringLiteral("InvoiceStore"), {{QStringLiteral("invoice"), invoiceId}})));
}

// With the banks list closed the name becomes empty, and checkAmounts then refuses a cheque until
// a bank name is there.
void MoneyVoucherModel::setBank(int bankId)
{
    if (!m_db.isEditing())
        m_db.edit();
    m_db.fieldByName(columns().bank)->setAsInteger(bankId);
    // The cheque keeps the bank's Arabic name as text.
    m_db.fieldByName(fld::Check_bank)
        ->setAsString(
            m_banks.isActive()
                ? m_banks.lookup(QStringLiteral("Bank_id"), {bankId}, QStringLiteral("Bank_name"))
                      .toString()
                : QString());
}

void MoneyVoucherModel::setDate(int date)
{
    if (!m_db.isEditing())
        m_db.edit();
    m_db.fieldByName(columns().date)->setAsInteger(date);
}

void MoneyVoucherModel::pickHintedDate(const QString &hint)
{
    guardChange();
    // The hint reads "flag|field": with "0|X" field X is picked in the Gregorian calendar, and
    // with any other flag in the Hijri one.
    const bool hijri = hint.section(u'|', 0, 0) != QLatin1String("0");
    qint32 today = 0;
    qint32 time = 0;
    // The picker starts from the server's day, not the workstation's, turned into Hijri when the
    // hint asks for it.
    access::MethodAdminClient().GetServerDateAndTime(today, time);
    if (const int date = dialogs::PickDate(hijri, hijri ? n47::ConvertDate(today) : today))
        setHintedDate(hint, date);
}

// The date arrives in the hint's calendar. The named field holds the Gregorian day, and a field of
// the same name with H added, if there is one, the Hijri day.
void MoneyVoucherModel::setHintedDate(const QString &hint, int date)
{
    const bool hijri = hint.section(u'|', 0, 0) != QLatin1String("0");
    const QString name = hint.section(u'|', 1);
    Field *gregorian = m_db.findField(name);
    Field *twin = m_db.findField(QString(name + u'H'));
    if (!gregorian)
        return;
    if (!m_db.isEditing())
        m_db.edit();
    // ConvertDate is used in both directions. For a Hijri hint the result goes to the named field
    // and the date itself to the twin; otherwise it is the other way round.
    const int converted = n47::ConvertDate(date);
    gregorian->setAsInteger(hijri ? converted : date);
    if (twin)
        twin->setAsInteger(hijri ? date : converted);
}

// A date typed into either box of a Hijri pair gives the other box the same day.
void MoneyVoucherModel::keepDateTwins(DataSet &db)
{
    // A table without both columns gets no link. The handlers hold pointers to these fields, so
    // they are attached again at each opening.
    Field *gregorian = db.findField(columns().date);
    Field *hijri = db.findField(QString(columns().date + u'H'));
    if (!gregorian || !hijri)
        return;
    const auto follow = [this](Field *other) {
        return [this, other](Field &typed) {
            // Writing the twin fires its own handler, and m_settingTwin stops it from writing
            // back. Clearing one box leaves the other as it is.
            if (m_settingTwin || typed.isNull())
                return;
            const int twin = n47::SwapCalendarDate(typed.asInteger());
            // A result of 0 is not written over the other box, and neither is a day that is
            // already there.
            if (twin == 0 || other->asInteger() == twin)
                return;
            const QScopedValueRollback<bool> done(m_settingTwin, true);
            other->setAsInteger(twin);
        };
    };
    gregorian->onChange = follow(hijri);
    hijri->onChange = follow(gregorian);
}

void MoneyVoucherModel::setTime(int hhmm)
{
    // A type without a time column ignores the call and does not start an edit.
    if (columns().time.isEmpty())
        return;
    if (!m_db.isEditing())
        m_db.edit();
    m_db.fieldByName(columns().time)->setAsInteger(hhmm);
}

// Bank 5 gives "5: " and its name in the interface language. An empty or zero bank, or a closed
// list, gives no text.
QString MoneyVoucherModel::bankText() const
{
    const QVariant id = hasVoucher() ? m_db.fieldByName(columns().bank)->value() : QVariant();
    if (id.isNull() || id.toInt() == 0 || !m_banks.isActive())
        return QString();
    const QString name = m_banks
                             .lookup(QStringLiteral("Bank_id"), {id},
                                     n47::IsRightToLeft() ? QStringLiteral("Bank_name")
                                                          : QStringLiteral("Bank_nameE"))
                             .toString();
    return QString::number(id.toInt()) + QStringLiteral(": ") + name;
}

// ---- saving

void MoneyVoucherModel::checkVoucher()
{
    // Checks run from the date through the party and invoice to the amounts, and the first failure
    // raises, so later ones may rely on what came before.
    const Field *date = m_db.fieldByName(columns().date);
    if (date->isNull() || !n47::IsDate(date->asInteger()))
        refuse(MoneyVoucherMsg::BadDate);
    // Without a party there is no invoice or opening balance to test, only the amounts.
    if (m_type.party == Party::None) {
        checkAmounts();
        return;
    }
    const Currency party = partyId();
    const QVariant partyValue = QVariant::fromValue(party);
    auto count = [this](const QString &name, const clientui::SqlValues &values) {
        // The table to count in is taken from the SQL item itself, so the screen's texts decide
        // both the table and the condition.
        return dataaccess::RemoteDCount(screenTexts().sqlItem(name).table, sql(name, values));
    };
    // A negative party is refused before the server is asked.
    if (party < Currency()
        || count(QStringLiteral("PartyExists"), {{QStringLiteral("partyId"), partyValue}}) == 0)
        refuse(MoneyVoucherMsg::BadParty);
    const int invoice = m_db.fieldByName(fld::Source_id)->asInteger();
    if (invoice < 1) {
        // Without an invoice the voucher is allowed only when the rules let it settle an opening
        // balance.
        const OpeningRule opening = m_rules->opening();
        if (opening == OpeningRule::None)
            refuse(MoneyVoucherMsg::BadInvoice);
        // Against the opening balance: some of it must be open, this voucher's own stored
        // amount counted back in.
        Currency open = Currency::fromString(dataaccess::RemoteDLookup(
            m_type.partyTable,
            opening == OpeningRule::Credits ? QStringLiteral("Acc_Debits-Acc_Credits")
                                            : QStringLiteral("Acc_Credits-Acc_Debits"),
            sql(QStringLiteral("PartyExists"), {{QStringLiteral("partyId"), partyValue}})));
        const Field *source = m_db.fieldByName(fld::Source_id);
        const Field *partyField = m_db.fieldByName(m_type.partyField);
        // An open balance of 0 that this voucher's stored 300 brought down counts as 300, so the
        // voucher can still be edited. This holds only if the stored voucher had no invoice and
        // the same party; otherwise its amount never touched this balance.
        if (m_db.state() == DataSetState::Edit && source->oldValue().toInt() < 1
            && partyOf(partyField->oldValue()) == party)
            open += currencyFromVariant(m_db.fieldByName(amountField())->oldValue());
        if (open <= Currency())
            refuse(MoneyVoucherMsg::BadInvoice);
    } else {
        // The invoice condition is built by TransCriteria and passed as a fragment of SQL, while
        // the party goes in as a value.
        const clientui::SqlValues ofParty{
            {QStringLiteral("invoice"), QVariant::fromValue(clientui::SqlFragment{
                                            shared::TransCriteria(m_type.sourceType, invoice)})},
            {QStringLiteral("partyId"), partyValue}};
        // Whose invoice it is comes before whether it is deleted, so a wrong number is reported as
        // not the party's.
        if (count(QStringLiteral("InvoiceOfParty"), ofParty) == 0)
            refuse(MoneyVoucherMsg::NotPartyInvoice, QString::number(invoice));
        if (count(QStringLiteral("InvoiceDeleted"), ofParty) > 0)
            refuse(MoneyVoucherMsg::InvoiceDeleted, QString::number(invoice));
    }
    checkAmounts();
}

// The amount is checked first, then the remark and last the fields of the chosen pay mode.
void MoneyVoucherModel::checkAmounts()
{
    const Currency debits = m_db.fieldByName(fld::Debits)->asCurrency();
    const Currency credits = m_db.fieldByName(fld::Credits)->asCurrency();
    switch (m_type.amount) {
    case AmountSide::OneOfBoth:
        // A debit or a credit, never both, and its reason.
        if (debits < Currency() || credits < Currency())
            refuse(MoneyVoucherMsg::BadAmount);
        // Equal answers mean that both amounts are above zero or neither is. 50 and 0 passes; 50
        // and 20 is refused, and so is 0 and 0.
        if ((debits > Currency()) == (credits > Currency()))
            refuse(MoneyVoucherMsg::OneAmount);
        break;
    case AmountSide::Credits:
        if (credits <= Currency())
            refuse(MoneyVoucherMsg::BadAmount);
        break;
    case AmountSide::Debits:
        if (debits <= Currency())
            refuse(MoneyVoucherMsg::BadAmount);
        break;
    }
    if (m_type.remarkRequired && m_db.fieldByName(fld::Remarks)->asString().trimmed().isEmpty())
        refuse(MoneyVoucherMsg::NoRemark);
    // Types without pay modes stop here, so the cheque and card fields are never asked for.
    if (m_type.payModes.isEmpty())
        return;
    const QString number = m_db.fieldByName(fld::Check_id)->asString().trimmed();
    const PayMode mode = payMode();
    // A mode the type does not list is refused with the card message.
    if (!m_type.payModes.contains(mode))
        refuse(MoneyVoucherMsg::BadCard);
    switch (mode) {
    case PayMode::Cheque:
        // A cheque needs its number, a valid date and the bank's name as text; setBank fills in
        // the name.
        if (number.isEmpty() || !n47::IsDate(m_db.fieldByName(fld::Check_date)->asInteger())
            || m_db.fieldByName(fld::Check_bank)->asString().trimmed().isEmpty())
            refuse(MoneyVoucherMsg::BadCheque);
        break;
    case PayMode::Card:
        // A card needs its type and a number, which is kept in the same field as a cheque's.
        if (m_db.fieldByName(fld::Card_type)->asInteger() == 0 || number.isEmpty())
            refuse(MoneyVoucherMsg::BadCard);
        break;
    case PayMode::Cash:
        break;
    }
}

// The cash check, before anything is written: the new amounts weighed against the stored ones
// (on deletion, the stored amounts taken out).
void MoneyVoucherModel::checkCash(bool onDelete)
{
    // Types without a cash box, or whose cashBox answers false at the moment, are not checked.
    if (!m_type.cashBox || !m_type.cashBox())
        return;
    const bool everyMode = m_rules->checksCashEveryMode();
    const Field *credits = m_db.fieldByName(fld::Credits);
    const Field *debits = m_db.fieldByName(fld::Debits);
    const int date = m_db.fieldByName(columns().date)->asInteger();
    const bool cash = payMode() == PayMode::Cash;
    auto &ledger = access::CashLedgerClient();
    if (onDelete) {
        // A deletion is weighed as the amounts negated with nothing stored: a credit of 200 counts
        // as -200. Cheques and cards pass unchecked unless the rules check every mode.
        if ((cash || everyMode)
            && !ledger.ValidateCashLedger(-credits->asCurrency(), -debits->asCurrency(),
                                          Currency(), Currency(), date, false, voucherType()))
            refuse(MoneyVoucherMsg::NegativeCash);
        return;
    }
    // Depends on m_wasInsert, which beforeSave sets before it calls this. A new voucher has no old
    // amounts, so they count as zero.
    const bool stored = !m_wasInsert && !m_db.fieldByName(columns().id)->oldValue().isNull();
    const Currency oldCredits = stored ? currencyFromVariant(credits->oldValue()) : Currency();
    const Currency oldDebits = stored ? currencyFromVariant(debits->oldValue()) : Currency();
    // Rules that check every mode weigh the full amounts here, whatever the mode, and the cash
    // part is still weighed below.
    if (everyMode
        && !ledger.ValidateCashLedger(credits->asCurrency(), debits->asCurrency(), oldCredits,
                                      oldDebits, date, true, voucherType()))
        refuse(MoneyVoucherMsg::NegativeCash);
    // What really passes through the box: a cheque or card never does, so a cash voucher
    // turned into a cheque takes its cash out.
    const bool wasCash = stored && m_db.fieldByName(columns().payMode)->oldValue().toInt() == 0;
    // A stored cash credit of 200 changed to a cheque is weighed as new 0 against old 200; a
    // cheque of 200 changed to cash as new 200 against old 0. A voucher that is and was not cash
    // skips the call.
    if ((cash || wasCash)
        && !ledger.ValidateCashLedger(cash ? credits->asCurrency() : Currency(),
                                      cash ? debits->asCurrency() : Currency(),
                                      wasCash ? oldCredits : Currency(),
                                      wasCash ? oldDebits : Currency(), date, true, voucherType()))
        refuse(MoneyVoucherMsg::NegativeCash);
}

// A sign of 1 posts the voucher's amount and -1 takes it back, against the invoice if there is one
// and otherwise against the party's opening balance.
void MoneyVoucherModel::settle(const QVariant &partyId, int invoice, Currency debits,
                               Currency credits, int sign)
{
    if (invoice > 0) {
        // With invoiceSign 1, a credit of 100 posts 100 and takes back -100, because a negative
        // product turns the subtraction round. A zero amount sends no statement.
        const Currency amount =
            m_type.invoiceSign * sign > 0 ? credits - debits : debits - credits;
        if (amount != Currency())
            execOrThrow(sql(QStringLiteral("SettleInvoice"),
                            {{QStringLiteral("amount"), QVariant::fromValue(amount)},
                             {QStringLiteral("invoice"),
                              QVariant::fromValue(clientui::SqlFragment{
                                  shared::TransCriteria(m_type.sourceType, invoice)})}}));
        return;
    }
    const OpeningRule opening = m_rules->opening();
    if (opening == OpeningRule::None)
        return;
    // The rule names the one amount that counts against the opening balance; the other is left
    // out.
    const Currency amount = opening == OpeningRule::Credits ? credits : debits;
    if (amount != Currency())
        execOrThrow(
            sql(QStringLiteral("Opening"),
                {{QStringLiteral("amount"), QVariant::fromValue(sign > 0 ? amount : -amount)},
                 {QStringLiteral("partyId"), partyId}}));
}

void MoneyVoucherModel::beforeSave()
{
    // Noted first, because the Insert state is gone after the post and checkCash, afterSave and
    // saveFailed still need to know.
    m_wasInsert = m_db.state() == DataSetState::Insert;
    // Rules and listeners have their say before the transaction opens, so a refusal from them
    // leaves nothing to roll back.
    m_rules->check();
    emit saveChecked();
    const VoucherBox *box = m_type.box.get();
    if (!box)
        checkCash(false);
    const Field *credits = m_db.fieldByName(fld::Credits);
    const Field *debits = m_db.fieldByName(fld::Debits);
    const Field *storedId = m_db.fieldByName(columns().id);
    // The old id tells whether the server already holds this voucher; only then is there something
    // to take back.
    const bool stored = !m_wasInsert && !storedId->oldValue().isNull();
    const bool cashBox = m_type.cashBox && m_type.cashBox();
    try {
        // The transaction outlives this method: it stays open in m_save through the post, and
        // afterSave commits it.
        m_save = std::make_unique<dataaccess::DocumentTransaction>();
        if (box) {
            // Checked once, inside the save: the box stays held until the commit. The refusal
            // is shown after the rollback.
            m_before = side(stored, true);
            // Both sides are kept as members, because afterSave posts them once the row is written
            // and the old values can no longer be relied on.
            m_after = side(true, false);
            if (!box->holds(voucherType(), m_before, m_after))
                throw n47::Exception(msg(MoneyVoucherMsg::NegativeCash));
        }
        // The number is taken inside the transaction, as late as possible. One that is already
        // set, as on a stored voucher, is kept.
        if (storedId->asInteger() == 0)
            m_db.fieldByName(columns().id)->setAsInteger(nextNumber());
        if (stored && !box) {
            // What the stored voucher posted is taken back in its own month.
            const Currency oldCredits = currencyFromVariant(credits->oldValue());
            const Currency oldDebits = currencyFromVariant(debits->oldValue());
            const QVariant oldParty = m_db.fieldByName(m_type.partyField)->oldValue();
            const int oldDate = m_db.fieldByName(columns().date)->oldValue().toInt();
            const bool wasCash = m_db.fieldByName(columns().payMode)->oldValue().toInt() == 0;
            // Uses old values throughout, so a changed party, date or amount is undone where it
            // was posted. The cash flag is set only if the stored voucher was cash and the type
            // has both a cash box and pay modes.
            reverseVoucherMoney({m_type.party, partyOf(oldParty), oldDate, oldDate, oldDebits,
                                 oldCredits, cashBox && wasCash && !m_type.payModes.isEmpty()});
            // The old invoice and old party are settled back here, and afterSave settles the new
            // ones, so moving a voucher to another invoice corrects both.
            settle(oldParty, m_db.fieldByName(fld::Source_id)->oldValue().toInt(), oldDebits,
                   oldCredits, -1);
        }
        // On a change of a stored voucher, rules that keep the creator leave the user as stored;
        // otherwise the last to save is written.
        if (m_wasInsert || !m_rules->keepsCreator())
            m_db.fieldByName(fld::User_id)->setAsInteger(access::CurrentUser().User_ID);
    } catch (const std::exception &e) {
        // Rolled back before the message, so the transaction is not held open while the user reads
        // it.
        m_save.reset();
        // The number taken was given up with the rollback, so the next attempt has to ask for a
        // new one.
        if (m_wasInsert)
            m_db.fieldByName(columns().id)->setAsInteger(0);
        if (!ui::isSilentAbort(e))
            n47::ShowError(QString::fromUtf8(e.what()));
        // The error has been shown; the abort only stops the post, and the voucher stays in edit.
        n47::Abort();
    }
    // A copy of each field by position, the new number included. saveFailed restores from it after
    // the rows have been read again.
    m_typed.clear();
    for (int i = 0; i < m_db.fieldCount(); ++i)
        m_typed << m_db.field(i)->value();
}

void MoneyVoucherModel::afterSave()
{
    try {
        // The row itself is written now, inside the transaction that beforeSave opened. One
        // rejected change is enough to throw.
        if (m_db.applyUpdates(0) != 0)
            throw n47::Exception(m_db.lastApplyErrors().value(0).message);
        const int date = m_db.fieldByName(columns().date)->asInteger();
        const Currency credits = m_db.fieldByName(fld::Credits)->asCurrency();
        const Currency debits = m_db.fieldByName(fld::Debits)->asCurrency();
        const bool cashBox = m_type.cashBox && m_type.cashBox() && !m_type.payModes.isEmpty();
        // A box receives the stored and the new side together and does the posting. Without one
        // the stored side was already reversed in beforeSave, so only the new amounts are posted
        // here.
        if (m_type.box) {
            m_type.box->post(voucherType(), m_before, m_after);
        } else {
            postVoucherMoney({m_type.party, partyId(), date, date, debits, credits,
                              cashBox && payMode() == PayMode::Cash});
            settle(m_db.fieldByName(m_type.partyField)->value(),
                   m_db.fieldByName(fld::Source_id)->asInteger(), debits, credits, 1);
        }
        m_save->commit();
        m_save.reset();
        // Announced only after the commit, so listeners that read again find the saved voucher.
        clientui::SaveNotices::instance().announce(this);
    } catch (const std::exception &e) {
        // saveFailed ends by throwing, so the steps below run only after a successful save.
        saveFailed(&e);
    }
    afterMove();
    m_rules->saved();
    if (m_rules->closesAfterSave())
        emit closeRequested();
}

void MoneyVoucherModel::saveFailed(const std::exception *error)
{
    // The text is taken before the rows are read again; a silent abort leaves it empty and nothing
    // is shown.
    const QString failure =
        error && !ui::isSilentAbort(*error) ? QString::fromUtf8(error->what()) : QString();
    m_save.reset(); // rolled back: the server holds what it held before the save
    const QVariantList typed = m_typed;
    // The key comes from the copy and not from the row, by the position its field had when the
    // copy was made.
    const int transId = typed.value(m_db.fieldByName(columns().id)->index()).toInt();
    const int station =
        hasStation() ? typed.value(m_db.fieldByName(m_type.stationField)->index()).toInt() : 0;
    // The vouchers are read again and the voucher comes back in edit as it was typed.
    m_quiet = true;
    try {
        // A new voucher has no row to return to, so it is appended again; a stored one is found
        // and put in edit. If the row is no longer there, the typed values are not restored.
        reopen(m_wasInsert ? 0 : transId, station);
        if (m_wasInsert)
            m_db.append();
        else if (locateRow(transId, station))
            m_db.edit();
        if (m_db.isEditing()) {
            for (int i = 0; i < m_db.fieldCount(); ++i) {
                Field *f = m_db.field(i);
                // Calculated columns follow from the restored keys and are not written.
                if (!f->isCalculated())
                    f->setValue(typed.value(i));
            }
            // The copy holds the number that was rolled back, and with 0 the next save takes a new
            // one.
            if (m_wasInsert)
                m_db.fieldByName(columns().id)->setAsInteger(0);
        }
    } catch (const std::exception &) {
        // Cleared on this path too, or the handlers would stay silent for the rest of the window's
        // life.
        m_quiet = false;
        throw;
    }
    m_quiet = false;
    emit moved();
    // Shown once the voucher is back in view, so the user reads the message with the typed values
    // behind it.
    if (!failure.isEmpty())
        n47::ShowError(failure);
    n47::Abort();
}

// ---- deleting

bool MoneyVoucherModel::deleteCurrent()
{
    // A voucher being typed has to be saved or cancelled first. Right, state and the user's
    // consent are settled in that order before the cash is checked.
    if (!hasVoucher() || m_db.isEditing())
        return false;
    requireRight(QStringLiteral("Delete"));
    if (isDeleted())
        refuse(MoneyVoucherMsg::Deleted);
    if (isPosted())
        refuse(MoneyVoucherMsg::Posted);
    const int id = currentId();
    if (!n47::Sure(msg(MoneyVoucherMsg::ConfirmDelete).replace(u'@', QString::number(id))))
        return false;
    const VoucherBox *box = m_type.box.get();
    // Only for types without a box; a box is checked inside the transaction below.
    if (!box)
        checkCash(true);
    const int station = voucherStation();
    // The values are read now, because after deleteRecord() the cursor stands on another row or on
    // none.
    const QVariant party =
        m_type.partyField.isEmpty() ? QVariant() : m_db.fieldByName(m_type.partyField)->value();
    const int date = m_db.fieldByName(columns().date)->asInteger();
    const Field *source = m_db.findField(fld::Source_id);
    const int invoice = source ? source->asInteger() : 0;
    const Currency debits = m_db.fieldByName(fld::Debits)->asCurrency();
    const Currency credits = m_db.fieldByName(fld::Credits)->asCurrency();
    // Everything the voucher posted is taken back and the voucher marked deleted (or removed),
    // all or nothing.
    const QString failure = dataaccess::inTransaction([&] {
        if (box) {
            // The voucher's own station's box, checked and emptied in the one transaction.
            if (!box->holds(voucherType(), side(true, false), VoucherSide{}))
                throw n47::Exception(msg(MoneyVoucherMsg::NegativeCash));
            // The box takes back the postings and the voucher in one call, so the steps below do
            // not apply.
            box->remove(voucherType(), id, station);
            return;
        }
        if (m_rules->serverDeletes()) {
            auto &ledger = access::CashLedgerClient();
            // The server removes the voucher and what it posted, and its refusal carries its own
            // text.
            if (!ledger.DeleteVoucher(voucherType(), id, n47::IsRightToLeft()))
                throw n47::Exception(ledger.ErrorMessage());
            // The server corrects the invoice; the opening balance is this screen's.
            if (invoice < 1)
                settle(party, 0, debits, credits, -1);
            return;
        }
        reverseVoucherMoney({m_type.party, partyOf(party), date, date, debits, credits, false});
        settle(party, invoice, debits, credits, -1);
        // Keeps afterDelete from telling the view, or closing an emptied window, before the
        // transaction is known to have succeeded.
        const QScopedValueRollback<bool> shown(m_quiet, true);
        m_db.deleteRecord();
        if (m_db.applyUpdates(0) != 0)
            throw n47::Exception(m_db.lastApplyErrors().value(0).message);
    });
    if (!failure.isEmpty()) {
        // Rolled back: the list is read again with the voucher in it.
        m_db.cancelUpdates();
        // The handlers stay quiet during the reopening, so the view gets one signal once the
        // voucher is back.
        m_quiet = true;
        reopen(id, station);
        m_quiet = false;
        emit moved();
        // An abort is not an error to show, but the deletion still counts as not done.
        if (failure != n47::AbortMessage())
            n47::ShowError(failure);
        return false;
    }
    if (!m_rules->serverDeletes()) {
        // The delete handler was held quiet, so the move is announced here, and a list left empty
        // asks the window to close.
        afterMove();
        return true;
    }
    // After a server deletion the row has to be read again. A single window reopens its voucher; a
    // list that shows deleted vouchers goes back to it by its key, with the station if there is
    // one; any other list is read anew.
    if (isSingle())
        reopen(id, station);
    else if (shared::SetupData().Show_Del_Document && hasStation())
        dialogs::LocateKeyPair(m_db, columns().id + u';' + m_type.stationField, id, station);
    else if (shared::SetupData().Show_Del_Document)
        dialogs::LocateKey(m_db, columns().id, id);
    else
        dataaccess::OpenQuery(m_db, m_provider, m_listSql);
    // Back on the same voucher the cursor does not move: the view shows it deleted now.
    emit moved();
    return true;
}

// ---- finding

bool MoneyVoucherModel::locateRow(int transId, int station)
{
    // With stations the number alone is ambiguous, so both columns form the key.
    if (hasStation())
        return m_db.locate(columns().id + u';' + m_type.stationField, {transId, station});
    return m_db.locate(columns().id, transId);
}

// With stations, the number means this station's voucher.
bool MoneyVoucherModel::locateVoucher(int transId)
{
    // Numbers below 1 are not searched for, so the 0 of an unsaved voucher never matches.
    return transId > 0 && locateRow(transId, hasStation() ? m_type.box->station() : 0);
}

// Only the Vouchers table without stations asks for its number by the type field. Other cases go
// through a condition: type 4 at station 2 gives "(T=4) and(S=2)" for columns T and S, so each
// station counts for itself.
int MoneyVoucherModel::nextNumber() const
{
    const Field *type = m_db.fieldByName(columns().type);
    if (!hasStation() && m_type.table == u"Vouchers")
        return access::NextTransIdByField(type, m_type.table);
    // Deleted vouchers keep their numbers: the next is above the type's highest.
    QString criteria = QStringLiteral("(%1=%2)").arg(columns().type).arg(type->asInteger());
    if (hasStation())
        criteria += QStringLiteral(" and(%1=%2)")
                        .arg(m_type.stationField)
                        .arg(m_db.fieldByName(m_type.stationField)->asInteger());
    return dataaccess::RemoteNextID(m_type.table, columns().id, criteria);
}

// Tests the current state and not m_wasInsert, which describes the last save. A new voucher gives
// an empty side.
VoucherSide MoneyVoucherModel::storedSide() const
{
    const bool stored = hasVoucher() && m_db.state() != DataSetState::Insert
                        && !m_db.fieldByName(columns().id)->oldValue().isNull();
    return side(stored, true);
}

VoucherSide MoneyVoucherModel::shownSide() const
{
    return side(hasVoucher(), false);
}

// The voucher as stored (old values) or as shown, for a box's check and postings.
VoucherSide MoneyVoucherModel::side(bool exists, bool old) const
{
    // An empty side has exists false, which is how postRaisingFirst knows there is nothing to
    // reverse.
    if (!exists)
        return {};
    // One reader for both cases, so the stored and the shown side are built from the same columns
    // and can be compared.
    const auto value = [&](const QString &name) {
        const Field *f = m_db.fieldByName(name);
        return old ? f->oldValue() : f->value();
    };
    // Type without pay modes reads as 0, which is cash. A missing station becomes 0 and a missing
    // party -1.
    const int mode = m_type.payModes.isEmpty() ? 0 : value(columns().payMode).toInt();
    return {true,
            value(columns().date).toInt(),
            hasStation() ? value(m_type.stationField).toInt() : 0,
            currencyFromVariant(value(QStringLiteral("Debits"))),
            currencyFromVariant(value(QStringLiteral("Credits"))),
            m_type.partyField.isEmpty() ? Currency::fromUnits(-1)
                                        : partyOf(value(m_type.partyField)),
            mode == 1   ? PayMode::Cheque
            : mode == 2 ? PayMode::Card
                        : PayMode::Cash,
            int(value(QStringLiteral("User_id")).toInt())};
}

bool MoneyVoucherModel::findById(int transId)
{
    // Refused without a message during an edit, because moving the cursor would disturb the
    // voucher being typed.
    if (m_db.isEditing())
        return false;
    if (locateVoucher(transId))
        return true;
    n47::ShowError(notFoundText(transId));
    return false;
}

// A NotFound mapped to 0 is what selects the general sentence; a type that maps nothing uses its
// texts' own message.
QString MoneyVoucherModel::notFoundText(int transId) const
{
    // A table without a message of its own for it (mapped to 0) names the number instead.
    if (m_type.messageIds.value(int(MoneyVoucherMsg::NotFound), -1) != 0)
        return msg(MoneyVoucherMsg::NotFound);
    return n47::BiStr(QStringLiteral("السند رقم (@) غير موجود."),
                      QStringLiteral("Voucher number (@) not found."))
        .replace(u'@', QString::number(transId));
}

// The first voucher under the criteria (with partyStep, the criteria pick the party first).
bool MoneyVoucherModel::findFirst(const QString &table, const QString &criteria, bool partyStep)
{
    if (m_db.isEditing())
        return false;
    // No party under the criteria: no voucher either (party 0 is a real customer).
    if (partyStep && dataaccess::RemoteDCount(table, criteria) == 0)
        return findById(0);
    // The minimum picks the lowest party under the criteria, or the lowest voucher when no party
    // step is asked.
    QString found =
        dataaccess::RemoteDMin(table, partyStep ? m_type.partyField : columns().id, criteria);
    // The second step finds that party's lowest voucher. If parties 3 and 8 match the text, the
    // search goes on with 3.
    if (partyStep)
        found = dataaccess::RemoteDMin(
            m_type.table, columns().id,
            sql(QStringLiteral("OfParty"),
                {{QStringLiteral("partyId"), QVariant::fromValue(Currency::fromString(found))}}));
    // An empty result turns into 0, which findById reports as not found.
    return findById(found.toInt());
}

bool MoneyVoucherModel::findByPartyCode(const QString &typed)
{
    // The typed text is turned into a LIKE pattern by escapedLikePattern before it goes into the
    // condition on the party table.
    return findFirst(m_type.partyTable,
                     sql(QStringLiteral("PartyCodeLike"),
                         {{QStringLiteral("pattern"), clientui::escapedLikePattern(typed)}}),
                     true);
}

bool MoneyVoucherModel::findByPartyName(const QString &typed)
{
    return findFirst(m_type.partyTable,
                     sql(QStringLiteral("PartyNameLike"),
                         {{QStringLiteral("pattern"), clientui::escapedLikePattern(typed)}}),
                     true);
}

bool MoneyVoucherModel::findByDate(int date)
{
    // The condition is on the voucher table itself, so no party step is needed and the lowest
    // number of that day is found.
    QString criteria = sql(QStringLiteral("OfDate"), {{QStringLiteral("date"), date}});
    // Numbers repeat across stations: the first of this station's.
    if (hasStation())
        criteria +=
            QStringLiteral(" And (%1=%2)").arg(m_type.stationField).arg(m_type.box->station());
    return findFirst(m_type.table, criteria, false);
}

void MoneyVoucherModel::print()
{
    // The print reads this station's voucher of the number.
    if (currentId() <= 0 || !isOwnVoucher())
        return;
    if (m_type.print)
        m_type.print(currentId());
    else
        access::ShowNotAvailableYet();
}

void MoneyVoucherModel::design()
{
    // Needs a saved voucher of this station, as print() does, and rules that offer a design.
    if (currentId() > 0 && isOwnVoucher() && m_rules->designs())
        m_rules->design(currentId());
}

} // namespace norvane::frames::vouchers

#include "moc_MoneyVoucherModel.cpp"
