/*
 * Builds the asset card: its screen description, the rules run around opening, editing, saving and
 * deleting, and helpers for scrapping, finding and refreshing an asset. A save passes through
 * beforeSave, which checks the fields and derives the depreciation values, and then apply, which
 * posts the row and replaces its whole schedule in one transaction. Counts of the asset's
 * transactions decide which fields are read-only and whether a deletion is refused. The operations
 * menu reaches other screens through a table of openers keyed by command, which must be installed
 * beforehand. TAssetEdit ties the rules, boxes, grids and side tree together.
 */
#include "client/custody/AssetEdit.h"

#include "client/custody/AssetPicker.h"
#include "client/custody/assets/AssetDocumentsPage.h"
#include "client/custody/assets/AssetsPreview.h"
#include "client/custody/Depreciation.h"
#include "client/foundation/access/CommandOpeners.h"
#include "client/foundation/access/Hooks.h"
#include "client/foundation/access/ServerProxies.h"
#include "client/foundation/access/Registries.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/dataaccess/DocumentTransaction.h"
#include "client/foundation/printing/PrintHooks.h"
#include "client/foundation/ui/ScreenOpener.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/frames/card/CardBoxes.h"
#include "client/frames/card/CardOpener.h"
#include "client/frames/card/MasterCard.h"
#include "client/frames/card/MasterCardModel.h"
#include "client/frames/card/MasterRules.h"
#include "common/shared/FieldNames.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/Exceptions.h"
#include "library/components/widgets/N47Boxes.h"
#include "platform/db/Dialect.h"

#include <QHash>
#include <QScopeGuard>

#include <stdexcept>

namespace norvane::custody {

using namespace frames::card;
using data::DataSet;
using data::DataSetState;
using data::Field;

namespace {

// Names the screen, its texts and SQL items, and the provider of the save. The small queries of
// the rules append a suffix to it, such as L03 for the status names.
const QString AssetKey = QStringLiteral("Asset_Edit");

constexpr int msg(AssetMsg id)
{
    return int(id);
}

const clientui::ScreenTexts &assetTexts()
{
    return clientui::ScreenTexts::of(AssetKey);
}

// The number of rows the condition item finds for the asset.
int countOf(const QString &item, int assetId)
{
    // The SQL item supplies both the table to count in and the condition, so the two cannot drift
    // apart here.
    return dataaccess::RemoteDCount(assetTexts().sqlItem(item).table,
                                    assetTexts().sql(item, {{QStringLiteral("id"), assetId}}));
}

// The fields a user may not change once the asset has transactions.
const QStringList FixedFields = {
    QStringLiteral("Asset_id"),    QStringLiteral("Asset_name"),   QStringLiteral("Bar_code"),
    QStringLiteral("Serial_id"),   QStringLiteral("Model_id"),     QStringLiteral("Qty"),
    QStringLiteral("Invoice_1"),   QStringLiteral("Value_start"),  QStringLiteral("Life_count"),
    QStringLiteral("Dep_percent"), QStringLiteral("Value_salvage")};

// The rows of the schedule as one multi-row insert, numbers through the literal helper (whose
// quoting is the same on both engines), written straight into one text.
QString scheduleInsert(int assetId, const QList<ScheduleRow> &rows)
{
    // The rows' values written straight into one text: numbers and amounts need no quoting.
    const QString id = QString::number(assetId);
    QString values;
    // 64 characters a row is only an estimate to avoid repeated growth; longer rows still fit, as
    // the string grows when needed.
    values.reserve(rows.size() * 64);
    for (const ScheduleRow &r : rows) {
        if (!values.isEmpty())
            values += QLatin1String(", ");
        // The order is asset, period, date, amount, total, current value and a literal 0. It has
        // to agree with what the scheduleInsert item expects, since nothing here names the
        // columns.
        values += u'(';
        values += id;
        values += QLatin1String(", ");
        values += QString::number(r.period);
        values += QLatin1String(", ");
        values += QString::number(r.date);
        values += QLatin1String(", ");
        values += r.amount.toString();
        values += QLatin1String(", ");
        values += r.total.toString();
        values += QLatin1String(", ");
        values += r.curValue.toString();
        values += QLatin1String(", 0)");
    }
    // Passed as a SqlFragment because the tuples are SQL text themselves and must not end up as
    // one quoted string.
    return assetTexts().sql(
        QStringLiteral("scheduleInsert"),
        {{QStringLiteral("rows"), QVariant::fromValue(clientui::SqlFragment{values})}});
}

// A statement of the save that fails ends the transaction with the server's text.
void exec(const QString &sql)
{
    // The throw is what makes a failed schedule statement visible to inTransaction in apply; a
    // mere return would let the save count as done.
    QString error;
    if (!dataaccess::RemoteExecGetError(sql, error))
        throw std::runtime_error(error.toStdString());
}

// The rules work on the current row of the model m, mostly through f(). The checks have no return
// after m.refuse, so they depend on a refusal leaving the method.
class AssetRules : public MasterRules
{
public:
    using MasterRules::MasterRules;

    // The status names in both languages, read once per opening of the list; each row shows
    // the name in the language of the moment.
    void prepareDataSet() override
    {
        m.dataSet().addField(data::FieldType::String, StatusName, 50, data::FieldKind::Calculated);
        m.dataSet().onCalcFields = [this](DataSet &ds) {
            // A status missing from the hash yields a pair of empty strings, so the row shows a
            // blank name rather than failing.
            const auto names = m_statusNames.value(ds.fieldByName(u"Status_id")->asInteger());
            const QString &name = n47::IsRightToLeft() ? names.first : names.second;
            ds.fieldByName(StatusName)->setAsString(name);
        };
    }

    // The rows are read again, so their status names are given in the new language; rows being
    // edited keep theirs until saved.
    void languageChanged() override
    {
        DataSet &rows = m.dataSet();
        // With no status names loaded every name is blank in either language, so a refresh would
        // gain nothing.
        if (rows.isActive() && rows.state() == DataSetState::Browse && !m_statusNames.isEmpty())
            rows.refresh();
    }

    void beforeOpen() override
    {
        // Cleared before the query, so a failed read leaves blank names instead of those of an
        // earlier opening.
        m_statusNames.clear();
        DataSet names;
        if (!dataaccess::OpenQuery(names, AssetKey + QStringLiteral("L03"),
                                   assetTexts().sql(QStringLiteral("statusNames"))))
            return;
        for (names.first(); !names.eof(); names.next())
            m_statusNames.insert(names.fieldByName(fld::Item_id)->asInteger(),
                                 {names.fieldByName(u"Name_a")->asString(),
                                  names.fieldByName(u"Name_e")->asString()});
    }

    void newRecord() override
    {
        // The read-only flag belongs to the field and not to the row, so it may still be set from
        // the card shown before. It has to go before the new number is written.
        f(u"Asset_id")->setReadOnly(false);
        f(u"Asset_id")
            ->setAsInteger(dataaccess::RemoteNextID(QStringLiteral("Assets"),
                                                    QStringLiteral("Asset_id"), {}));
        f(u"Qty")->setAsCurrency(Currency::fromUnits(1));
        // A starting value only: with the constant percentage method set below, beforeSave
        // replaces it by the life worked out from the percentage.
        f(u"Life_count")->setAsInteger(1);
        f(u"Life_unit")->setAsInteger(int(LifeUnit::Year));
        f(u"Dep_method")->setAsInteger(int(DepreciationMethod::ConstantPercentage));
        f(u"Status_id")->setAsInteger(0);
        // Releases what afterMove locked for the previous asset. afterMove leaves unstored records
        // alone, so a new card would otherwise keep those locks.
        for (const QString &name : FixedFields)
            f(name)->setReadOnly(false);
        m.setBoxEnabled(QStringLiteral("Location_id"), true);
    }

    // An asset out of service, or locked by a removal, is not edited.
    void beforeEdit() override
    {
        const int id = f(u"Asset_id")->asInteger();
        bool locked = false;
        if (id >= 1) {
            const QString value = dataaccess::RemoteDLookup(
                QStringLiteral("Assets"), QStringLiteral("Locked"),
                assetTexts().sql(QStringLiteral("locked"), {{QStringLiteral("id"), id}}));
            // The lookup returns text, so 1, -1 and true in any letter case all count as locked.
            // Any other text, an empty one included, counts as not locked.
            locked = value == u"1" || value.compare(u"true", Qt::CaseInsensitive) == 0
                     || value == u"-1";
        }
        if (f(u"Status_id")->asInteger() != 0 || locked)
            m.refuse(msg(AssetMsg::NotEditable));
    }

    void beforeSave() override
    {
        if (f(u"Asset_name")->asString().trimmed().isEmpty())
            m.refuse(msg(AssetMsg::BlankName));
        if (f(u"Location_id")->asInteger() <= 0)
            m.refuse(msg(AssetMsg::NoLocation));
        if (!isCalendarDate(f(u"Dep_date")->asInteger()))
            m.refuse(msg(AssetMsg::BadServiceDate));
        const Currency one = Currency::fromUnits(1);
        // A quantity below one is raised to one rather than refused, so 0 is saved as 1.
        if (f(u"Qty")->asCurrency() < one)
            derive(u"Qty", QVariant::fromValue(one));
        // Must come before the salvage check, which compares with the raised value. A start value
        // of 0 becomes 1, after which a salvage of 0.5 passes and a salvage of 1 is refused.
        if (f(u"Value_start")->asCurrency() < one)
            derive(u"Value_start", QVariant::fromValue(one));
        const Currency value = f(u"Value_start")->asCurrency();
        if (f(u"Value_salvage")->asCurrency() >= value)
            m.refuse(msg(AssetMsg::BadSalvage));
        if (f(u"Life_count")->asInteger() < 1)
            derive(u"Life_count", 1);
        // Under this method the percentage is the input, while life and salvage are results:
        // whatever the user typed for those two is overwritten. The other methods keep the typed
        // terms.
        if (f(u"Dep_method")->asInteger() == int(DepreciationMethod::ConstantPercentage)) {
            const ConstantPercentageTerms t =
                constantPercentageTerms(value, f(u"Dep_percent")->asCurrency());
            derive(u"Dep_percent", QVariant::fromValue(t.percent));
            derive(u"Life_count", t.life);
            derive(u"Value_salvage", QVariant::fromValue(t.salvage));
        }
        f(u"User_id")->setAsInteger(access::CurrentUser().User_ID);
    }

    // The row and its whole new schedule in one transaction; a failure leaves the stored card
    // and schedule as they were and shows the server's text once rolled back.
    bool apply() override
    {
        DataSet &db = m.dataSet();
        // Taken before anything is posted, because the failure path refreshes the rows and then
        // needs the number to find the asset again.
        const int id = f(u"Asset_id")->asInteger();
        const QString error = dataaccess::inTransaction([&] {
            // A failed post is turned into an exception so that the schedule is left alone and the
            // client's error text becomes the result of inTransaction.
            if (!dataaccess::PostDataSet(db, AssetKey, false))
                throw std::runtime_error(access::MethodAdminClient().ErrorMessage().toStdString());
            // terms() reads the row after the post, so the schedule is built from the values
            // beforeSave derived. This has to stay the last step, as its call carries the commit.
            rebuildSchedule(id, terms());
        });
        if (error.isEmpty())
            return true;
        // The stored row is what the user sees again.
        m.refresh();
        m.locateId(id);
        // Shown only now, after the rollback and the refresh, so no transaction stays open while
        // the message waits for the user.
        n47::ShowError(error);
        return false;
    }

    // Status 14, transactions 8, then the question with the asset's number.
    void beforeDelete() override
    {
        if (f(u"Status_id")->asInteger() != 0)
            m.refuse(msg(AssetMsg::NotDeletable));
        const int id = f(u"Asset_id")->asInteger();
        if (AssetHasTransactions(id))
            m.refuse(msg(AssetMsg::InUse));
        // The @ in the message stands for the asset number: for asset 42 it is replaced by 42.
        QString question = m.message(msg(AssetMsg::ConfirmDelete));
        if (!n47::Sure(question.replace(u'@', QString::number(id))))
            n47::Abort();
    }

    // Fixed fields stay as they are once the asset has transactions; its location changes only
    // through a location change once it was handed over or moved.
    void afterMove() override
    {
        // A record not yet stored keeps the open fields that newRecord gave it.
        if (!m.isStored())
            return;
        const int id = f(u"Asset_id")->asInteger();
        // Each count asks the server, and the || skips the second one when the first already finds
        // a row.
        const bool moved = countOf(QStringLiteral("assetRows"), id) > 0
                           || countOf(QStringLiteral("handOvers"), id) > 0;
        // Being moved implies being fixed, but not the reverse. An asset with posted rows only has
        // its FixedFields locked while its location can still be changed on the card.
        const bool fixed = moved || countOf(QStringLiteral("postedRows"), id) > 0;
        for (const QString &name : FixedFields)
            f(name)->setReadOnly(fixed);
        m.setBoxEnabled(QStringLiteral("Location_id"), id == 0 || !moved);
    }

    // Empty because afterMove does the locking itself, with separate conditions for the fixed
    // fields and the location.
    QStringList lockedWhenInUse() const override { return {}; }

    // Find opens the assets preview; Go to finds an asset in whatever location holds it.
    bool findOpensScreen() const override { return true; }
    void openFindScreen() override { OpenAssetsPreview(); }
    std::optional<bool> gotoNumber(int number) override { return selectAsset(m, number); }

    // The depreciation schedule of the asset.
    QList<ShownGrid> shownGrids() const override
    {
        return {ShownGrid{.name = QStringLiteral("db3"),
                          .sql = QStringLiteral("schedule"),
                          .fields = {QStringLiteral("Trans_id"), QStringLiteral("Trans_date"),
                                     QStringLiteral("Amount"), QStringLiteral("Total"),
                                     QStringLiteral("Cur_Val")},
                          .gridName = QStringLiteral("G3"),
                          .page = QStringLiteral("Depreciation")}};
    }

    // The operations menu: the other screens of the asset (by their commands), then Scrap out.
    QStringList operations() const override
    {
        QStringList names;
        for (const auto &[name, command] : OperationCommands)
            names << QString::fromLatin1(name);
        // Scrap is added by hand since it has no command: runOperation carries it out on this card
        // instead of opening a screen.
        return names << ScrapOperation;
    }

    void runOperation(const QString &name) override
    {
        if (name == ScrapOperation) {
            scrapOutAsset(m);
            return;
        }
        // A name that matches no pair falls through and does nothing.
        for (const auto &[operation, command] : OperationCommands)
            if (name == QLatin1String(operation))
                openAssetOperation(QString::fromLatin1(command), m.currentId());
    }

    // The asset's files on a page of their own; the card opens on its purchase data.
    QStringList ownPages() const override { return {DocumentsPage}; }
    QWidget *buildPage(const QString &name, QWidget *parent) override
    {
        return name == DocumentsPage ? buildAssetDocumentsPage(m, parent) : nullptr;
    }
    QString firstPage() const override { return QStringLiteral("Purchase"); }

    // A new information row gets no defaults. The user has to choose its item, and
    // beforeDetailSave refuses the row without one.
    void newDetailRow(DataSet &rows) override { Q_UNUSED(rows) }

    // The information items of the asset's class name each row, and the grid's picker offers
    // them.
    void prepareDetail(DataSet &rows) override
    {
        // Filled by calcDetail and not stored. TAssetEdit repeats both names as literals for the
        // picker columns, so a rename must be made there too.
        for (const QString &name : {ItemNameA, ItemNameE})
            rows.addField(data::FieldType::String, name, 100, data::FieldKind::Calculated);
    }

    void detailOpening() override
    {
        // The items depend on the asset's class, so they are read anew at each opening. Closing
        // first means a failed query leaves the set inactive, and calcDetail then gives blank
        // names instead of another class's.
        m_classItems.close();
        dataaccess::OpenQuery(m_classItems, AssetKey + QStringLiteral("tQ1"),
                              assetTexts().sql(QStringLiteral("classItems"),
                                               {{QStringLiteral("classId"), classId()}}));
    }

    void calcDetail(DataSet &rows) override
    {
        // When the item is not found the lookup converts to an empty list, and value(0) and
        // value(1) then return invalid variants instead of reading past its end.
        const QVariantList names =
            m_classItems.isActive()
                ? m_classItems
                      .lookup(QStringLiteral("Item_id"), {rows.fieldByName(fld::Item_id)->value()},
                              QStringLiteral("Name_a;Name_e"))
                      .toList()
                : QVariantList();
        rows.fieldByName(ItemNameA)->setValue(names.value(0));
        rows.fieldByName(ItemNameE)->setValue(names.value(1));
    }

    bool pickDetail(DataSet &rows) override
    {
        const int item = PickAssetInfoItem(classId());
        // Zero means that nothing was picked; the row is left untouched.
        if (item == 0)
            return false;
        rows.fieldByName(fld::Item_id)->setAsInteger(item);
        return true;
    }

    void beforeDetailSave(DataSet &rows) override
    {
        if (rows.fieldByName(fld::Item_id)->asInteger() == 0)
            m.refuse(msg(AssetMsg::InfoWithoutItem));
        // Text of spaces only counts as missing, because it is trimmed before the test.
        if (rows.fieldByName(u"Info")->asString().trimmed().isEmpty())
            m.refuse(msg(AssetMsg::InfoWithoutText));
    }

private:
    // The first name is the menu entry, the second the command looked up among the installed
    // openers; they differ, as Checkin leads to Assetcheckin. A pair added here appears in the
    // menu and is handled by runOperation, but needs an opener installed under its command.
    static constexpr std::pair<const char *, const char *> OperationCommands[] = {
        {"ChangeLocation", "LocChange"},
        {"Checkin", "Assetcheckin"},
        {"Checkout", "Assetcheckout"},
        {"Remove", "AssetRemove"},
        {"Sell", "Assetsell"}};
    static inline const QString ScrapOperation = QStringLiteral("Scrap");
    static inline const QString DocumentsPage = QStringLiteral("Documents");
    static inline const QString StatusName = QStringLiteral("StatusName");
    static inline const QString ItemNameA = QStringLiteral("ItemNameA");
    static inline const QString ItemNameE = QStringLiteral("ItemNameE");

    int classId() const { return f(u"Class_id")->asInteger(); }

    Field *f(QStringView name) const { return m.dataSet().fieldByName(name); }

    // A value the save works out itself. The fixed fields are read-only for the user once the
    // asset has transactions, yet the save still derives them from the other terms.
    void derive(QStringView name, const QVariant &value) const
    {
        Field *field = f(name);
        const bool fixed = field->isReadOnly();
        field->setReadOnly(false);
        // The guard restores the flag on every way out, also when setValue throws, so a failed
        // save does not leave a fixed field open to the user.
        const auto restore = qScopeGuard([field, fixed] { field->setReadOnly(fixed); });
        field->setValue(value);
    }

    // Collects the current row's depreciation fields as they stand, so it gives the derived values
    // only after beforeSave has run.
    DepreciationTerms terms() const
    {
        return {.value = f(u"Value_start")->asCurrency(),
                .salvage = f(u"Value_salvage")->asCurrency(),
                .life = f(u"Life_count")->asInteger(),
                .percent = f(u"Dep_percent")->asCurrency(),
                .method = DepreciationMethod(f(u"Dep_method")->asInteger()),
                .unit = f(u"Life_unit")->asInteger(),
                .startDate = f(u"Dep_date")->asInteger()};
    }

    QHash<int, std::pair<QString, QString>> m_statusNames; // Arabic, English
    DataSet m_classItems;                                  // Q1: the class's items
};

// The page names must agree with those used in firstPage, shownGrids and the detail grid. The
// status is shown through the calculated StatusName field, so the user sees a name and cannot type
// a status number.
QList<CardBox> assetBoxes()
{
    const auto box = [](const char *field, BoxKind k, const char *page = "", int length = 0) {
        return CardBox{.field = QString::fromLatin1(field),
                       .kind = k,
                       .maxLength = length,
                       .page = QString::fromLatin1(page)};
    };
    using K = BoxKind;
    return {box("Asset_id", K::Edit, "", 5),
            box("Asset_name", K::Edit, "", 100),
            box("Location_id", K::DropList),
            box("Class_id", K::DropList),
            box("Bar_code", K::Edit, "", 30),
            box("Serial_id", K::Edit, "", 30),
            box("Model_id", K::Edit, "", 30),
            box("StatusName", K::Shown),
            box("Remarks", K::Memo, "Additional"),
            box("Qty", K::Edit, "Purchase"),
            box("Dealer_id", K::DropList, "Purchase"),
            box("Maker_id", K::DropList, "Purchase"),
            box("Purchase_date", K::Date, "Purchase"),
            box("Invoice_1", K::Edit, "Purchase"),
            box("Value_start", K::Edit, "Depreciation"),
            box("Life_count", K::Edit, "Depreciation"),
            box("Dep_method", K::DropList, "Depreciation"),
            box("Dep_percent", K::Edit, "Depreciation"),
            box("Dep_date", K::Date, "Depreciation"),
            box("Life_unit", K::DropList, "Depreciation"),
            box("Value_salvage", K::Edit, "Depreciation")};
}

QHash<QString, std::function<void(int)>> &assetOperations()
{
    // A local static is built on first use, so openers can be installed from other files' start-up
    // code whatever the order of static initialization.
    static QHash<QString, std::function<void(int)>> table;
    return table;
}

} // namespace

// An empty function removes the entry, and installing a command again replaces its opener. Keys
// are lower-cased here and in openAssetOperation, so AssetSell and Assetsell mean the same entry.
void installAssetOperation(const QString &command, std::function<void(int assetId)> open)
{
    if (open)
        assetOperations().insert(command.toLower(), std::move(open));
    else
        assetOperations().remove(command.toLower());
}

void openAssetOperation(const QString &command, int assetId)
{
    // Takes a copy of the function, so the opener may change the table while it runs. An unknown
    // command gives an empty function and ends in the notice below.
    const auto open = assetOperations().value(command.toLower());
    if (open)
        open(assetId);
    else
        access::ShowNotAvailableYet();
}

// The delete is always first, so the new rows replace the old ones instead of joining them.
QStringList scheduleStatements(int assetId, const DepreciationTerms &terms)
{
    QStringList statements{
        assetTexts().sql(QStringLiteral("scheduleDelete"), {{QStringLiteral("id"), assetId}})};
    const QList<ScheduleRow> rows = depreciationSchedule(terms);
    // An INSERT without any tuple is not valid SQL. Terms that give no rows therefore produce the
    // delete alone and leave the asset without a schedule.
    if (!rows.isEmpty())
        statements << scheduleInsert(assetId, rows);
    return statements;
}

// Has to be the last server work of a transaction, since whatever is sent after this script would
// fall outside it.
void rebuildSchedule(int assetId, const DepreciationTerms &terms)
{
    // The delete and the insert travel as one script: one call, which carries the commit of
    // the card's save.
    dataaccess::DocumentTransaction::commitWithNextCall();
    exec(scheduleStatements(assetId, terms).join(u';'));
}

// True as soon as one of the three counts finds a row; the later counts are then not asked for.
// beforeDelete relies on it to refuse deleting an asset in use.
bool AssetHasTransactions(int assetId)
{
    return countOf(QStringLiteral("postedRows"), assetId) > 0
           || countOf(QStringLiteral("assetRows"), assetId) > 0
           || countOf(QStringLiteral("handOvers"), assetId) > 0;
}

bool scrapOutAsset(MasterCardModel &card)
{
    DataSet &db = card.dataSet();
    // A new record or an asset already out of service is turned away before the question is asked.
    if (!card.isStored() || db.fieldByName(u"Status_id")->asInteger() != 0)
        return false;
    if (!n47::SelectYes(card.message(msg(AssetMsg::ScrapQuestion))))
        return false;
    db.edit();
    // Any status other than 0 is refused by beforeEdit and beforeDelete, so a scrapped asset can
    // no longer be edited or deleted from this card.
    db.fieldByName(u"Status_id")->setAsInteger(3);
    db.post();
    // The state tells whether the post went through: a data set still in an editing state means
    // the change was not saved.
    return db.state() == DataSetState::Browse;
}

bool selectAsset(MasterCardModel &card, int assetId)
{
    const QString location = dataaccess::RemoteDLookup(
        QStringLiteral("Assets"), QStringLiteral("Location_id"),
        assetTexts().sql(QStringLiteral("locationOf"), {{QStringLiteral("id"), assetId}}));
    // The location node has to be selected before the asset can be located in its list. An empty
    // lookup converts to 0, so an unknown number stops at the first test and the selected node
    // stays as it was.
    if (location.toInt() <= 0 || !card.selectNode(location.toInt()) || !card.locateId(assetId)) {
        n47::ShowError(card.message(msg(AssetMsg::NotFound)));
        return false;
    }
    return true;
}

void refreshOpenAssetCard()
{
    // The cast gives null when the card is not open, and the call then does nothing. A card being
    // edited is skipped too, so that a refresh does not disturb unsaved input.
    auto *card = qobject_cast<MasterCard *>(clientui::FindOpenForm(TAssetEdit().formName));
    if (card && card->model().dataSet().state() == DataSetState::Browse)
        card->model().refresh();
}

// Built once, on the first call, and kept for the rest of the run, so callers may hold the
// reference.
const MasterScreen &TAssetEdit()
{
    static const MasterScreen s = [] {
        using B = Button;
        MasterScreen c;
        c.command = QStringLiteral("AssetEdit");
        c.key = AssetKey;
        c.formName = c.command;
        c.texts = AssetKey;
        c.family = Family::NumberedCard;
        c.table = QStringLiteral("Assets");
        c.keyField = QStringLiteral("Asset_id");
        c.nameField = QStringLiteral("Asset_name");
        c.inUse.mayDelete = true; // the card's own checks refuse a deletion
        c.openRight = OpenRight::Open;
        c.startsNew = false;
        c.afterCancel = AfterCancel::Stay;
        c.refreshKeepsRecord = true;
        c.find = FindStyle::NameAnyLang;
        c.toolbar = {B::Save,  B::Cancel, B::Add,  B::Del,  B::Print,   B::Goto, B::Find,
                     B::First, B::Prior,  B::Next, B::Last, B::Refresh, B::Close};
        c.esc = Esc::CancelsFirst;
        // confirmDelete is 0 because beforeDelete puts its own question, with the asset's number
        // in it.
        c.msg = {.notFound = msg(AssetMsg::NotFound),
                 .inUse = msg(AssetMsg::InUse),
                 .confirmDelete = 0,
                 .findCaption = msg(AssetMsg::GotoCaption),
                 .findCodePrompt = msg(AssetMsg::GotoPrompt),
                 .findNamePrompt = msg(AssetMsg::GotoPrompt),
                 .noMatch = msg(AssetMsg::NotFound),
                 .gotoCaption = msg(AssetMsg::GotoCaption),
                 .gotoPrompt = msg(AssetMsg::GotoPrompt)};
        c.print = [](int id) { printing::PrintAssetCard(qint16(id)); };
        c.cleanUpSql = QStringLiteral("cleanUp");
        // Every model gets its own AssetRules, so the loaded status names and class items are not
        // shared between cards.
        c.rules = [](MasterCardModel &m) { return std::make_unique<AssetRules>(m); };
        c.boxes = assetBoxes;
        c.detail = DetailGrid{.name = QStringLiteral("db2"),
                              .sql = QStringLiteral("info"),
                              .keyField = QStringLiteral("Asset_id"),
                              .field = QStringLiteral("Info"),
                              .gridName = QStringLiteral("G2"),
                              .maxLength = 100,
                              .page = QStringLiteral("Additional"),
                              .pickNameA = QStringLiteral("ItemNameA"),
                              .pickNameE = QStringLiteral("ItemNameE")};
        c.sideList = true;
        // Despite its name the tree holds locations: rowField matches a node's Item_id to the
        // Location_id of the assets. selectAsset depends on this when it selects a node by
        // location number.
        c.sideTree = SideTree{.name = QStringLiteral("dbFirms"),
                              .provider = QStringLiteral("Asset_EditFirms"),
                              .sql = QStringLiteral("tree"),
                              .nodeField = QStringLiteral("Item_id"),
                              .parentField = QStringLiteral("Parent_id"),
                              .nameField = QStringLiteral("Name_a"),
                              .nameFieldE = QStringLiteral("Name_e"),
                              .rowField = QStringLiteral("Location_id")};
        return c;
    }();
    return s;
}

void installAssetEditOpener()
{
    // Only registers the opener; the screen description is passed on when the command is run.
    access::InstallOpener(TAssetEdit().command, [] { openMasterCard(TAssetEdit()); });
}

} // namespace norvane::custody
