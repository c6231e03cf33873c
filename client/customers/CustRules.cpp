#include "client/customers/CustRules.h"

#include "client/foundation/access/Registries.h"
#include "client/foundation/access/ServerProxies.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/dataaccess/DocumentTransaction.h"
#include "client/foundation/dataaccess/LedgerWrappers.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/frames/card/FieldChecks.h"
#include "client/frames/card/MasterCardModel.h"
#include "client/customers/CustEdit.h"
#include "client/stock/pickers/ListPickers.h"
#include "common/settings/SetupRecord.h"
#include "common/shared/DateFormats.h"
#include "library/components/widgets/N47Boxes.h"
#include "platform/data/DataSource.h"
#include "platform/rpc/Value.h"

#include <QHash>

#include <stdexcept>

namespace norvane::customers {

namespace {

using data::DataSetState;
using data::Field;
using frames::card::isBlank;
using frames::card::isNewOrChanged;
using namespace dataaccess;

const QString CustId = QStringLiteral("Cust_id");
const QString CustCode = QStringLiteral("Cust_Code");
const QString NameA = QStringLiteral("Cust_name");
const QString NameE = QStringLiteral("Cust_nameE");
const QString AreaId = QStringLiteral("Area_id");
const QString AreaName = QStringLiteral("AreaName");
const QString AccDebits = QStringLiteral("Acc_Debits");
const QString AccCredits = QStringLiteral("Acc_Credits");
const QString Customers = QStringLiteral("Customers");

QString quoted(const QString &text)
{
    return clientui::ScreenTexts::sqlValue(text);
}

// A refused ledger posting or apply inside the save's transaction.
struct SaveRefused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class CustRules : public frames::card::MasterRules
{
public:
    using MasterRules::MasterRules;

    // Only an area without sub-areas is a customer's area.
    int pick(const QString &) override { return stock::PickArea(stock::RefuseMain); }

    // The area's name beside its number, from the areas read when the list opened.
    void prepareDataSet() override
    {
        m.dataSet().addField(data::FieldType::String, AreaName, 50, data::FieldKind::Calculated);
        m.dataSet().onCalcFields = [this](data::DataSet &ds) {
            const Field *area = ds.fieldByName(AreaId);
            ds.fieldByName(AreaName)->setAsString(
                area->isNull() ? QString() : m_areas.value(area->asInteger()));
        };
        // The name's box shows the new name as soon as the area number changes.
        QObject::connect(&m.source(), &data::DataSource::recordChanged, &m, [this](Field *f) {
            if (f && f->fieldName().compare(AreaId, Qt::CaseInsensitive) == 0)
                emit m.source().recordChanged(m.dataSet().fieldByName(AreaName));
        });
    }

    // Q_: the rows of Areas, opened before the customers.
    void beforeOpen() override
    {
        m_areas.clear();
        data::DataSet areas;
        const auto &texts = clientui::ScreenTexts::of(QStringLiteral("Cust_Edit"));
        if (!OpenQuery(areas, m.screen().key, texts.sql(QStringLiteral("areas"))))
            return;
        for (areas.first(); !areas.eof(); areas.next())
            m_areas.insert(areas.fieldByName(AreaId)->asInteger(),
                           areas.fieldByName(QStringLiteral("Area_name"))->asString());
    }

    void newRecord() override
    {
        Field *id = f(CustId);
        id->setReadOnly(false);
        id->setAsCurrency(Currency());
        f(CustCode)->setAsString(QStringLiteral("0"));
        f(QStringLiteral("Is_active"))->setAsInteger(1);
        f(QStringLiteral("Max_credits"))->setAsCurrency(Currency());
        f(QStringLiteral("Max_period"))->clear();
        f(QStringLiteral("User_id"))->setAsInteger(access::CurrentUser().User_ID);
        for (const QString &money :
             {QStringLiteral("Debits"), QStringLiteral("Credits"), AccDebits, AccCredits})
            f(money)->setAsCurrency(Currency());
        f(QStringLiteral("Country"))->setAsString(QStringLiteral("SA"));
        m_oldDebits = m_oldCredits = Currency();
    }

    void beforeEdit() override
    {
        if (isCashCustomer())
            m.refuse(CustMsg::CashCustomer);
        m_oldDebits = f(AccDebits)->asCurrency();
        m_oldCredits = f(AccCredits)->asCurrency();
    }

    void beforeDelete() override
    {
        if (isCashCustomer())
            m.refuse(CustMsg::CashCustomer);
    }

    void beforeSave() override
    {
        Field *id = f(CustId), *code = f(CustCode), *name = f(NameA);
        const bool inserting = m.dataSet().state() == DataSetState::Insert;
        if (isBlank(f(QStringLiteral("VAT_NO"))) && shared::SetupData().AddTaxNoForCustomer)
            m.refuse(CustMsg::NoVatNo);
        if (isBlank(name) && isBlank(f(NameE)))
            m.refuse(CustMsg::BadName);
        if (isBlank(name))
            name->setAsString(f(NameE)->asString());
        else if (isBlank(f(NameE)))
            f(NameE)->setAsString(name->asString());

        // Numbering: a typed number with a code stays; a new customer otherwise takes the
        // next number as number and code; a stored customer keeps its code.
        if (!(id->asCurrency() > Currency() && !isBlank(code))) {
            if (inserting) {
                id->setAsCurrency(nextId());
                code->setAsString(numberText(id));
            } else if (isBlank(code)) {
                code->setValue(code->oldValue());
                m.refuse(CustMsg::NoCode);
            }
        }
        if (isBlank(code) || code->asString().trimmed() == u"0")
            code->setAsString(numberText(id));
        if (isNewOrChanged(id) && exists(Customers, CustId + u'=' + numberText(id)))
            m.refuse(CustMsg::DuplicatedNumber);
        if (isNewOrChanged(code) && exists(Customers, CustCode + u'=' + quoted(code->asString())))
            m.refuse(CustMsg::DuplicatedCode);
        if (isNewOrChanged(name) && exists(Customers, NameA + u'=' + quoted(name->asString())))
            n47::ShowMsg(m.message(CustMsg::NameUsed));
        const Field *area = f(AreaId);
        if (area->asInteger() > 0
            && !exists(QStringLiteral("Areas"),
                       AreaId + u'=' + QString::number(area->asInteger())))
            m.refuse(CustMsg::BadArea);
        if (id->asCurrency().isZero()) {
            id->setAsCurrency(nextId());
            if (code->asString().trimmed() == u"0")
                code->setAsString(numberText(id));
        }
        Field *credits = f(QStringLiteral("Max_credits")),
              *period = f(QStringLiteral("Max_period"));
        if (credits->asCurrency() < Currency())
            credits->setAsCurrency(Currency());
        if (!period->isNull() && period->asInteger() < 0)
            period->clear();
        f(QStringLiteral("User_id"))->setAsInteger(access::CurrentUser().User_ID);
    }

    // The row applied, the opening balance read when the edit began taken back and the saved
    // one posted, all in one session transaction: a refusal of any step leaves the ledger and
    // the row as they were and is shown once the transaction is rolled back.
    bool apply() override
    {
        data::DataSet &db = m.dataSet();
        const Currency id = f(CustId)->asCurrency();
        const Currency debits = f(AccDebits)->asCurrency();
        const Currency credits = f(AccCredits)->asCurrency();
        const qint32 today = shared::TodayInt();
        QString error;
        bool applied = false;
        try {
            // The row first: the postings move its running totals, by which the server finds it.
            DocumentTransaction transaction;
            if (!PostDataSet(db, m.screen().key, false))
                throw SaveRefused(applyError(db).toStdString());
            applied = true;
            post(today, id, m_oldDebits, m_oldCredits, true);
            post(today, id, debits, credits, false);
            transaction.commit();
        } catch (const std::exception &e) {
            error = QString::fromUtf8(e.what());
        }
        // Customers has no primary key (its number became money), so the server finds a row by
        // all its columns: the list is read again after a save for the defaults the server gave
        // and the running totals the postings moved; after a rollback, for what it holds.
        if (applied) {
            m.refresh();
            m.locateId(custNumber(id));
        }
        if (error.isEmpty()) {
            m_oldDebits = debits;
            m_oldCredits = credits;
            return true;
        }
        n47::ShowError(error);
        return false;
    }

private:
    Field *f(const QString &name) const { return m.dataSet().fieldByName(name); }
    bool isCashCustomer() const { return f(CustId)->asCurrency().isZero(); }
    static QString numberText(const Field *id) { return QString::number(id->asInteger()); }
    static bool exists(const QString &table, const QString &criteria)
    {
        return RemoteDCount(table, criteria) > 0;
    }
    Currency nextId() const
    {
        return Currency::fromUnits(RemoteNextID(Customers, CustId, QString()));
    }
    // The server's text of a refused apply, as the frame's apply shows it.
    static QString applyError(const data::DataSet &db)
    {
        QString text = access::MethodAdminClient().ErrorMessage();
        if (text.isEmpty())
            text = db.lastApplyErrors().value(0).message;
        return QStringLiteral("Error: ") + text;
    }
    static QString ledgerError() { return access::CashLedgerClient().ErrorMessage(); }

    // One half of the opening balance's posting: an amount of 0 or below is never posted.
    static void post(qint32 today, Currency id, Currency debits, Currency credits, bool reverse)
    {
        const Currency sign = Currency::fromUnits(reverse ? -1 : 1);
        if (debits > Currency() && !PostCustLedgerEntry(today, false, id, debits * sign, {}))
            throw SaveRefused(ledgerError().toStdString());
        if (credits > Currency() && !PostCustLedgerEntry(today, false, id, {}, credits * sign))
            throw SaveRefused(ledgerError().toStdString());
    }

    QHash<int, QString> m_areas;
    // The opening balance when the current edit began (0 for a new customer).
    Currency m_oldDebits;
    Currency m_oldCredits;
};

} // namespace

std::unique_ptr<frames::card::MasterRules> makeCustRules(frames::card::MasterCardModel &model)
{
    return std::make_unique<CustRules>(model);
}

} // namespace norvane::customers
