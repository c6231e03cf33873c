// The rules of the master list families: numbering, duplicates, in-use locks and finds.
#include "client/stock/cards/MasterLists.h"

#include "client/foundation/access/Registries.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/frames/card/CodeListRules.h"
#include "client/frames/card/FieldChecks.h"
#include "client/frames/card/MasterCardModel.h"
#include "common/shared/Criteria.h"
#include "common/shared/SharedText.h"
#include "library/components/core/BiDi.h"
#include "library/components/widgets/N47Boxes.h"

#include <QHash>

namespace norvane::stock::cards {

using data::DataSetState;
using data::Field;
using frames::card::isBlank;
using frames::card::isNewOrChanged;
using namespace dataaccess;

// ---- what every family shares

namespace {

// A typed text as an SQL literal.
QString quoted(const QString &text)
{
    return clientui::ScreenTexts::sqlValue(text);
}

// The helpers of the family classes over the model's current record.
class FamilyRules : public MasterRules
{
public:
    using MasterRules::MasterRules;

protected:
    const MasterScreen &s() const { return m.screen(); }
    Field *f(const QString &name) const { return m.dataSet().fieldByName(name); }
    Field *key() const { return f(s().keyField); }
    bool inserting() const { return m.dataSet().state() == DataSetState::Insert; }
    // Some row of the list's table holds the criteria.
    bool exists(const QString &criteria) const { return RemoteDCount(s().table, criteria) > 0; }
    bool keyExists(const Field *number) const
    {
        return exists(s().keyField + QStringLiteral("=") + QString::number(number->asInteger()));
    }
    bool nameExists(const QString &column, const Field *name) const
    {
        return exists(column + QStringLiteral("=") + quoted(name->asString()));
    }
    int nextId() const { return RemoteNextID(s().table, s().keyField, QString()); }
    void clearKey() const
    {
        key()->setReadOnly(false);
        key()->clear();
    }
    // A new record's active mark.
    void setActive() const { f(QStringLiteral("Is_active"))->setAsInteger(newActive() ? 1 : 0); }
    virtual bool newActive() const { return true; }
    bool bothNamesBlank() const { return isBlank(f(s().nameField)) && isBlank(f(s().nameFieldE)); }
    // A blank name takes the other one.
    void fillNames() const
    {
        Field *a = f(s().nameField), *e = f(s().nameFieldE);
        if (isBlank(a))
            a->setAsString(e->asString());
        else if (isBlank(e))
            e->setAsString(a->asString());
    }
};

} // namespace

namespace {

// ---- vendors and banks: a code beside the internal number

enum CodedMsg {
    BadName = 2,
    BadCode = 3,
    Duplicated = 4,
    DuplicatedCode = 11,
    NoCode = 12,
    GeneralVendor = 14
};

class CodedCardRules : public FamilyRules
{
public:
    using FamilyRules::FamilyRules;

    void newRecord() override
    {
        clearKey();
        f(s().codeField)->setAsString(QString::number(key()->asInteger()));
        setActive();
    }

    void beforeSave() override
    {
        Field *id = key(), *code = f(s().codeField), *name = f(s().nameField);
        const bool typedCode = codeAsTyped();
        if (bothNamesBlank())
            m.refuse(BadName);
        if (typedCode && id->asInteger() < 0)
            m.refuse(BadCode);
        if (inserting() && (!typedCode || isBlank(code))) {
            id->setAsInteger(nextId());
            code->setAsString(QString::number(id->asInteger()));
        } else if (!inserting() && isBlank(code)) {
            code->setValue(code->oldValue());
            m.refuse(NoCode);
        }
        if (isNewOrChanged(code) && nameExists(s().codeField, code))
            m.refuse(DuplicatedCode);
        fillNames();
        if (!id->isNull() && isNewOrChanged(id) && keyExists(id))
            m.refuse(Duplicated);
        if (isNewOrChanged(name) && nameExists(s().nameField, name))
            n47::ShowMsg(m.message(Duplicated));
        if (typedCode && id->asInteger() == 0) {
            id->setAsInteger(nextId());
            if (code->asString().trimmed() == u"0")
                code->setAsString(QString::number(id->asInteger()));
        }
    }

protected:
    // A new record's code on its first save: as typed, blank or "0" becoming the new id
    // (banks); or always the new id, whatever was typed (vendors).
    virtual bool codeAsTyped() const { return false; }
};

// A new vendor owes and is owed nothing and names its user; the general vendor (0) is kept
// by the general options, never here.
class VendorRules : public CodedCardRules
{
public:
    using CodedCardRules::CodedCardRules;

    void newRecord() override
    {
        CodedCardRules::newRecord();
        f(QStringLiteral("Debits"))->setAsCurrency(Currency());
        f(QStringLiteral("Credits"))->setAsCurrency(Currency());
        f(QStringLiteral("User_id"))->setAsInteger(access::CurrentUser().User_ID);
    }

    void beforeEdit() override
    {
        if (key()->asInteger() == 0)
            m.refuse(GeneralVendor);
    }
};

class BankRules : public CodedCardRules
{
public:
    using CodedCardRules::CodedCardRules;

protected:
    bool codeAsTyped() const override { return true; }
};

// ---- stores: a typed number and the main and expiry store roles

enum StoreMsg { BadStoreName = 2, DuplicatedStore = 3, StoreNameUsed = 4, BothRoles = 78 };

const QString MainRole = QStringLiteral("Is_Main_store");
const QString ExpiryRole = QStringLiteral("Is_Expiry_store");

class StoreRules : public FamilyRules
{
public:
    using FamilyRules::FamilyRules;

    void newRecord() override
    {
        key()->setReadOnly(false);
        key()->setAsInteger(0);
        f(MainRole)->setAsInteger(0);
        f(ExpiryRole)->setAsInteger(0);
    }

    void beforeSave() override
    {
        Field *number = key(), *name = f(s().nameField);
        if (bothNamesBlank())
            m.refuse(BadStoreName);
        fillNames();
        // Rows received from branches may carry both roles; the card does not save them so.
        if (f(MainRole)->asInteger() != 0 && f(ExpiryRole)->asInteger() != 0)
            m.refuse(BothRoles);
        if (number->asInteger() <= 0)
            number->setAsInteger(nextId());
        if (isNewOrChanged(number) && keyExists(number))
            m.refuse(DuplicatedStore);
        if (isNewOrChanged(name) && nameExists(s().nameField, name))
            n47::ShowMsg(m.message(StoreNameUsed));
    }

    // One main store and one expiry store: a role's box is disabled on the other stores while
    // some store holds it (with no holder the box keeps its state).
    void afterMove() override
    {
        roleBox(MainRole, QStringLiteral("Is_Main_store<>0"));
        roleBox(ExpiryRole, QStringLiteral("Is_Expiry_store <>0"));
    }

private:
    void roleBox(const QString &role, const QString &criteria)
    {
        if (f(role)->asInteger() != 0) {
            m.setBoxEnabled(role, true);
            return;
        }
        const int holder = RemoteDLookup(s().table, QStringLiteral("Store_Id"), criteria).toInt();
        if (holder != 0 && holder != key()->asInteger())
            m.setBoxEnabled(role, false);
    }
};

// ---- commission agents, drivers and terminals: the number is the key

enum NumberedMsg {
    BadNumber = 4,
    BadNumberName = 5,
    DuplicatedNumber = 6,
    DuplicatedName = 7,
    BadAmount = 8,
    BadRate = 9,
    BadDealType = 10
};

class NumberedCardRules : public FamilyRules
{
public:
    using FamilyRules::FamilyRules;

    void newRecord() override
    {
        clearKey();
        setActive();
        if (Field *collect = m.field(QStringLiteral("Collect"))) {
            collect->setAsInteger(0);
            f(QStringLiteral("Amount"))->setAsCurrency(Currency());
            f(QStringLiteral("Rate"))->setAsCurrency(Currency());
        }
    }

    void beforeSave() override
    {
        Field *number = key(), *name = f(s().nameField);
        if (number->asInteger() < 0)
            m.refuse(BadNumber);
        if (isBlank(name))
            m.refuse(BadNumberName);
        // An empty number or 0 is given the next one below, so it cannot be taken.
        if (number->asInteger() != 0 && isNewOrChanged(number) && keyExists(number))
            m.refuse(DuplicatedNumber);
        if (isNewOrChanged(name) && nameExists(s().nameField, name))
            n47::ShowMsg(m.message(DuplicatedName));
        if (m.field(QStringLiteral("Deal_type")))
            checkTerms();
        if (number->asInteger() == 0)
            number->setAsInteger(nextId());
    }

private:
    // The commission agents' goal, rate and deal type.
    void checkTerms() const
    {
        if (f(QStringLiteral("Amount"))->asCurrency() < Currency())
            m.refuse(BadAmount);
        const Currency rate = f(QStringLiteral("Rate"))->asCurrency();
        if (rate < Currency() || rate > Currency::fromUnits(1000000))
            m.refuse(BadRate);
        if (f(QStringLiteral("Deal_type"))->asInteger() < 0)
            m.refuse(BadDealType);
    }
};

// A terminal is bound to its cashier machine by the point of sale, never here: a new one is
// inactive.
class TerminalRules : public NumberedCardRules
{
public:
    using NumberedCardRules::NumberedCardRules;

protected:
    bool newActive() const override { return false; }
};

// ---- measurement units: the code list rules of the card frame (CodeListRules)

// ---- customer classes: grid beside the detail panel

enum ClassMsg { DuplicatedClass = 1, BadDiscount = 2, BadClassNames = 3 };

class ClassesRules : public FamilyRules
{
public:
    using FamilyRules::FamilyRules;

    void newRecord() override
    {
        clearKey();
        f(QStringLiteral("Calss_Active"))->setAsInteger(1);
        for (const char *flag :
             {"AffectAll", "ISPointDisc", "IScoupon", "ISEmployeeMeal", "ISEmployeeMealCount"})
            f(QString::fromLatin1(flag))->setAsInteger(0);
        for (const char *amount : {"Disc", "Calss_UsedCount", "Class_Max_Used", "Disc_Amount",
                                   "Disc_AfterLimit", "StartPoint", "EndPoint", "couponNo",
                                   "startCopon", "EndCopon", "MealCount", "MaxCoverage"})
            f(QString::fromLatin1(amount))->setAsCurrency(Currency());
        f(QStringLiteral("Calss_ExpireDate"))->clear();
    }

    void beforeSave() override
    {
        Field *number = key();
        if (number->asInteger() < 0)
            number->setAsInteger(nextId());
        if (!number->isNull() && isNewOrChanged(number) && keyExists(number))
            m.refuse(DuplicatedClass);
        const Currency disc = f(QStringLiteral("Disc"))->asCurrency();
        if (disc < Currency() || disc > Currency::fromUnits(100))
            m.refuse(BadDiscount);
        if (bothNamesBlank())
            m.refuse(BadClassNames);
        if (number->asInteger() == 0)
            number->setAsInteger(nextId());
        fillNames();
    }
};

// ---- lowest item cost: item and price pairs

enum LowestCostMsg { BadItem = 78 };

const QString ItemIdField = QStringLiteral("Item_id");
const QString ItemNameField = QStringLiteral("ItemName");

class LowestCostRules : public FamilyRules
{
public:
    using FamilyRules::FamilyRules;

    QStringList lockedWhenInUse() const override { return {}; }

    // The item's name shows beside its code, from one read of the listed items' names.
    void prepareDataSet() override
    {
        m.dataSet().addField(data::FieldType::String, ItemNameField, 254,
                             data::FieldKind::Calculated);
        m.dataSet().onCalcFields = [this](data::DataSet &ds) {
            ds.fieldByName(ItemNameField)->setAsString(itemName(ds.fieldByName(ItemIdField)));
        };
    }

    void beforeOpen() override
    {
        m_names.clear();
        data::DataSet names;
        if (!OpenQuery(names, s().key + QStringLiteral("QNames"), m.sql(CardSql::ItemNames)))
            return;
        for (names.first(); !names.eof(); names.next())
            m_names.insert(names.fieldByName(ItemIdField)->asString(),
                           {names.fieldByName(QStringLiteral("Name_a"))->asString(),
                            names.fieldByName(QStringLiteral("Name_e"))->asString()});
    }

    void newRecord() override { key()->setAsInteger(0); }

    void beforeSave() override
    {
        if (RemoteDCount(QStringLiteral("Items"), shared::ItemFieldCriteria(f(ItemIdField))) == 0)
            m.refuse(BadItem);
        if (key()->asInteger() == 0)
            key()->setAsInteger(nextId());
    }

    QString nameCriteria(const QString &typed) const override
    {
        const QString column =
            n47::IsRightToLeft() ? QStringLiteral("Name_a") : QStringLiteral("Name_e");
        return QStringLiteral("Item_id In (Select Item_id From Items Where ") + column
               + QStringLiteral(" LIKE ") + frames::card::wildLike(typed) + u')';
    }

private:
    struct Names {
        QString a, e;
    };

    // A code typed since the list opened is looked up once; an unknown code has no name.
    QString itemName(const Field *item)
    {
        const QString code = item->asString();
        if (code.isEmpty())
            return {};
        auto it = m_names.constFind(code);
        if (it == m_names.constEnd()) {
            const QString criteria = shared::ItemCriteria(code);
            Names n;
            if (RemoteDCount(QStringLiteral("Items"), criteria) > 0) {
                n.a = RemoteDLookup(QStringLiteral("Items"), QStringLiteral("Name_a"), criteria);
                n.e = RemoteDLookup(QStringLiteral("Items"), QStringLiteral("Name_e"), criteria);
            }
            it = m_names.insert(code, n);
        }
        return n47::IsRightToLeft() ? it->a : it->e;
    }

    QHash<QString, Names> m_names;
};

} // namespace

QList<int> familyMessages(Family family)
{
    switch (family) {
    case Family::CodedCard:
        return {BadName, Duplicated, DuplicatedCode,
                NoCode}; // BadCode banks, GeneralVendor vendors
    case Family::StoreCard:
        return {BadStoreName, DuplicatedStore, StoreNameUsed, BothRoles};
    case Family::NumberedCard:
        return {BadNumber, BadNumberName, DuplicatedNumber, DuplicatedName};
    case Family::UnitsList:
        return {CodeListRules::NoNames};
    case Family::ClassesList:
        return {DuplicatedClass, BadDiscount, BadClassNames};
    case Family::LowestCost:
        return {BadItem};
    }
    return {};
}

std::unique_ptr<MasterRules> familyRules(MasterCardModel &model)
{
    switch (model.screen().family) {
    case Family::CodedCard:
        return std::make_unique<CodedCardRules>(model);
    case Family::StoreCard:
        return std::make_unique<StoreRules>(model);
    case Family::NumberedCard:
        return std::make_unique<NumberedCardRules>(model);
    case Family::UnitsList:
        return std::make_unique<CodeListRules>(model);
    case Family::ClassesList:
        return std::make_unique<ClassesRules>(model);
    case Family::LowestCost:
        return std::make_unique<LowestCostRules>(model);
    }
    return nullptr;
}

std::unique_ptr<MasterRules> vendorRules(MasterCardModel &model)
{
    return std::make_unique<VendorRules>(model);
}

std::unique_ptr<MasterRules> bankRules(MasterCardModel &model)
{
    return std::make_unique<BankRules>(model);
}

std::unique_ptr<MasterRules> terminalRules(MasterCardModel &model)
{
    return std::make_unique<TerminalRules>(model);
}

} // namespace norvane::stock::cards
