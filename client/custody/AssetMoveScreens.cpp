/*
 * Builds the five screens that move an asset (hand-over out and back, change of location, sale,
 * removal) and opens them from a command or for one asset. A screen is a static MasterScreen
 * filled by moveScreen, with a rules class that turns the current record into a plain struct or
 * numbers, refuses bad input in beforeSave and writes in apply through the functions of
 * AssetMoves. Saves end in showSaved, which reloads the list and, on success, the open asset card.
 * openForAsset checks the asset's state before it opens a screen and leaves the asset's number in
 * requestedAsset, where newRecord of the check-out and removal rules takes it and sets it back to
 * 0.
 */
#include "client/custody/AssetMoveScreens.h"

#include "client/custody/AssetEdit.h"
#include "client/custody/AssetMoves.h"
#include "client/custody/AssetPicker.h"
#include "client/foundation/access/CommandOpeners.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/dialogs/Pickers.h"
#include "client/foundation/printing/PrintHooks.h"
#include "client/frames/card/CardBoxes.h"
#include "client/frames/card/CardOpener.h"
#include "client/frames/card/MasterCard.h"
#include "client/frames/card/MasterCardModel.h"
#include "client/frames/card/MasterRules.h"
#include "common/shared/FieldNames.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/Exceptions.h"
#include "library/components/widgets/N47Boxes.h"
#include "platform/core/Clock.h"

#include <QHash>

namespace norvane::custody {

using namespace frames::card;
using data::DataSet;
using data::Field;

namespace {

// The asset the next new hand-over or removal starts with, 0 for none. One value serves both
// screens, so it must be set just before opening and cleared afterwards.
int requestedAsset = 0;

// The asset (or employee) names a screen shows beside the numbers, read as the list opens.
class MoveNames
{
public:
    // Both maps are emptied first, so a failed query leaves no names from an earlier load: the
    // lookups then give an empty name and a default amount. nameE is the column for a
    // left-to-right interface; without it, name serves both directions.
    void load(const QString &provider, const QString &sql, const char *key, const char *name,
              const char *nameE = nullptr, const char *extra = nullptr)
    {
        m_names.clear();
        m_extra.clear();
        DataSet ds;
        QString error;
        if (!dataaccess::OpenQueryGetError(ds, provider, sql, error))
            return;
        const bool arabic = n47::IsRightToLeft();
        const auto field = [&ds](const char *n) { return ds.fieldByName(QString::fromLatin1(n)); };
        for (ds.first(); !ds.eof(); ds.next()) {
            // The id column is read as Currency, whose raw value is the number times Scale.
            // Dividing by Scale gives the number back (57 * Scale gives 57) and drops any
            // fraction. If an id comes twice, the later row replaces the earlier one.
            const int id = int(field(key)->asCurrency().raw() / Currency::Scale);
            m_names.insert(id, field(nameE && !arabic ? nameE : name)->asString());
            if (extra)
                m_extra.insert(id, field(extra)->asCurrency());
        }
    }
    // An unknown id gives an empty string, so a new record with asset 0 shows no name unless the
    // query returned a row for 0.
    QString name(int id) const { return m_names.value(id); }
    Currency extra(int id) const { return m_extra.value(id); }

private:
    QHash<int, QString> m_names;
    QHash<int, Currency> m_extra;
};

// Leaves through Abort and does not return, so a caller's later steps, such as a confirmation
// question, are not reached after a refusal.
[[noreturn]] void refuseText(const QString &text)
{
    n47::ShowError(text);
    n47::Abort();
}

// After a save through AssetMoves: the stored rows again, standing on the saved one; a failure
// is shown once the list shows what is stored.
bool showSaved(MasterCardModel &m, const QString &error, const QVariant &key)
{
    m.refresh();
    // Must follow the refresh, since the row is looked up among the records just read. Check-out
    // and removal pass 0 as the key after a failed save; the other screens pass the number of the
    // record they stand on.
    m.locateKey(key);
    if (error.isEmpty()) {
        // Only a stored move can have changed the asset, so the asset card is reread on this path
        // alone.
        refreshOpenAssetCard();
        return true;
    }
    n47::ShowError(error);
    return false;
}

// For numbers kept in Currency columns, such as Emp_id; the same conversion as in MoveNames::load,
// with any fraction dropped.
int wholeNumber(const Field *f)
{
    return int(f->asCurrency().raw() / Currency::Scale);
}

// What the hand-over screens share: the asset's and the employee's names beside the numbers,
// the employee's in the language of the interface.
class HandOverRules : public MasterRules
{
public:
    using MasterRules::MasterRules;

    void prepareDataSet() override
    {
        DataSet &db = m.dataSet();
        db.addField(data::FieldType::String, AssetName, 100, data::FieldKind::Calculated);
        db.addField(data::FieldType::String, EmpName, 50, data::FieldKind::Calculated);
        // The names come from the maps filled in beforeOpen, so calculating a row sends no query.
        // The handler holds this, so the rules object must live as long as the data set can still
        // calculate.
        db.onCalcFields = [this](DataSet &ds) {
            ds.fieldByName(AssetName)->setAsString(
                m_assets.name(ds.fieldByName(u"Asset_id")->asInteger()));
            ds.fieldByName(EmpName)->setAsString(
                m_employees.name(wholeNumber(ds.fieldByName(fld::Emp_id))));
        };
    }

    void beforeOpen() override
    {
        // The provider name is made from the screen's key, so check-out uses Asset_checkoutQ1 and
        // check-in Asset_checkinQ1, and each takes the assetNames statement from its own texts.
        m_assets.load(m.screen().key + QStringLiteral("Q1"), m.sql(QStringLiteral("assetNames")),
                      "Asset_id", "Asset_name");
        m_employees.load(m.screen().key + QStringLiteral("db3"),
                         m.sql(QStringLiteral("employeeNames")), "Emp_id", "Name_a", "Name_e");
    }

protected:
    static inline const QString AssetName = QStringLiteral("Asset_N");
    static inline const QString EmpName = QStringLiteral("EmpName");

    Field *f(QStringView name) const { return m.dataSet().fieldByName(name); }

    // Read anew from the current record at each call. beforeSave and apply both go through it, so
    // the check and the write take their values from the same fields.
    HandOver handOver() const
    {
        return {.assetId = f(u"Asset_id")->asInteger(),
                .transId = f(u"Trans_id")->asInteger(),
                .empId = wholeNumber(f(u"Emp_id")),
                .dateOut = f(u"Date_out")->asInteger(),
                .dateIn = f(u"Date_in")->asInteger()};
    }

    MoveNames m_assets;
    MoveNames m_employees;
};

// Makes and changes hand-overs. A record whose Date_in is above 0 counts as closed; 0 means the
// asset is still out.
class CheckOutRules : public HandOverRules
{
public:
    using HandOverRules::HandOverRules;

    void newRecord() override
    {
        // A new record has no stored asset, and 0 says so to saveCheckOut.
        m_storedAsset = 0;
        f(u"Trans_id")
            ->setAsInteger(dataaccess::RemoteNextID(QStringLiteral("Trans_3"),
                                                    QStringLiteral("Trans_id"), {}));
        f(u"Asset_id")->setAsInteger(requestedAsset);
        // Taken once: a second new record on the same screen starts without an asset instead of
        // repeating the first one.
        requestedAsset = 0;
        f(u"Emp_id")->setAsCurrency({});
        f(u"Date_out")->setAsInteger(0);
        f(u"Date_in")->setAsInteger(0);
    }

    // A closed hand-over is neither changed nor deleted here.
    void beforeEdit() override
    {
        if (f(u"Date_in")->asInteger() > 0)
            m.refuse(int(CheckOutMsg::Closed));
    }
    void beforeDelete() override { beforeEdit(); }

    void beforeSave() override
    {
        if (const QString refusal = checkOutRefusal(handOver()); !refusal.isEmpty())
            refuseText(refusal);
    }

    bool apply() override
    {
        // h is a variable and its number is read after the call, so the record looked for is the
        // one h names once saveCheckOut is done.
        HandOver h = handOver();
        const QString error = saveCheckOut(h, m_storedAsset);
        return showSaved(m, error, error.isEmpty() ? h.transId : 0);
    }

    // Remembers the asset of the stored record before the user can pick another. If the record was
    // stored with asset 12 and the user picks 15, apply passes 15 in the hand-over and 12 as the
    // stored asset. A record not yet stored gives 0.
    void afterMove() override { m_storedAsset = m.isStored() ? f(u"Asset_id")->asInteger() : 0; }

    // An available asset, or an employee.
    int pick(const QString &field) override
    {
        // The screen has two picked boxes, Asset_id and Emp_id, so any field other than Asset_id
        // means the employee. A further picked box would need its own branch here.
        if (field == u"Asset_id")
            return PickAsset(int(AssetState::Available), QString());
        return int(dialogs::PickEmployee().raw() / Currency::Scale);
    }

private:
    int m_storedAsset = 0;
};

// Closes hand-overs that already exist: newRecord does nothing, the toolbar has no Add, and
// Date_in is the one box that is not just shown.
class CheckInRules : public HandOverRules
{
public:
    using HandOverRules::HandOverRules;

    void newRecord() override {}

    void beforeEdit() override
    {
        if (f(u"Date_in")->asInteger() > 0)
            m.refuse(int(CheckInMsg::CheckedIn));
    }

    void beforeSave() override
    {
        // The refusal comes before the question, so the user is not asked to confirm a check-in
        // that cannot be saved.
        if (const QString refusal = checkInRefusal(handOver()); !refusal.isEmpty())
            refuseText(refusal);
        // The message text carries an @ where the asset's name goes. replace() changes the string
        // in place, which is why question is a local copy that is not const. Answering no ends the
        // save through Abort.
        QString question = m.message(int(CheckInMsg::Confirm));
        if (!n47::SelectYes(question.replace(u'@', f(AssetName)->asString())))
            n47::Abort();
    }

    bool apply() override
    {
        const HandOver h = handOver();
        // The hand-over was stored before this save, so its number is a usable key whether or not
        // the check-in succeeds.
        return showSaved(m, saveCheckIn(h), h.transId);
    }

    // The date in (and its calendar) only while the hand-over is open.
    void afterMove() override
    {
        // Reads the stored date after each move: 0 leaves the box open, while a date such as
        // 20240307 closes it.
        m.setBoxEnabled(QStringLiteral("Date_in"), m.isStored() && f(u"Date_in")->asInteger() < 1);
    }
};

// Works on the asset rows themselves, so the record's key is the asset number. beforeSave asks
// nothing; a refusal arrives as the text changeLocation returns, and showSaved displays it.
class LocationRules : public MasterRules
{
public:
    using MasterRules::MasterRules;

    void newRecord() override {}
    void beforeSave() override {}

    bool apply() override
    {
        const int id = m.field(QStringLiteral("Asset_id"))->asInteger();
        return showSaved(
            m, changeLocation(id, m.field(QStringLiteral("Location_id"))->asInteger()), id);
    }
};

// Like LocationRules, stands on asset rows and adds none. The sale is an edit of the asset's own
// sale fields, handed to sellAsset as one AssetSale.
class SaleRules : public MasterRules
{
public:
    using MasterRules::MasterRules;

    // Find: the asset picker over the assets the screen lists moves to the chosen one.
    bool picksByName() const override { return true; }
    QVariant pickByName() override
    {
        const int id = PickAsset(-1, m.sql(QStringLiteral("pickable")));
        // Only a number above 0 is a choice; anything else becomes an invalid QVariant, which
        // stands for nothing picked.
        return id > 0 ? QVariant(id) : QVariant();
    }

    void newRecord() override {}

    void beforeSave() override
    {
        if (const QString refusal = saleRefusal(sale()); !refusal.isEmpty())
            refuseText(refusal);
    }

    bool apply() override
    {
        // Read once into s, before showSaved refreshes the list, so the written sale and the key
        // to return to belong to the same asset.
        const AssetSale s = sale();
        return showSaved(m, sellAsset(s), s.assetId);
    }

private:
    AssetSale sale() const
    {
        const auto f = [this](const char *name) { return m.field(QString::fromLatin1(name)); };
        return {.assetId = f("Asset_id")->asInteger(),
                .sellDate = f("Sell_date")->asInteger(),
                .invoice = f("Invoice_2")->asInteger(),
                .custId = f("Cust_id")->asInteger(),
                .price = f("Price")->asCurrency()};
    }
};

// Makes removal documents in Trans_4. A record with a Locked value other than 0 cannot be edited;
// the asset's name and current quantity are calculated beside it.
class RemovalRules : public MasterRules
{
public:
    using MasterRules::MasterRules;

    // Asset_id is the one picked box of this screen, so the field name is not looked at.
    int pick(const QString &) override { return PickAsset(int(AssetState::Available), QString()); }

    void prepareDataSet() override
    {
        DataSet &db = m.dataSet();
        db.addField(data::FieldType::String, AssetName, 100, data::FieldKind::Calculated);
        db.addField(data::FieldType::Currency, CurrentQty, 0, data::FieldKind::Calculated);
        db.onCalcFields = [this](DataSet &ds) {
            const int id = ds.fieldByName(u"Asset_id")->asInteger();
            ds.fieldByName(AssetName)->setAsString(m_assets.name(id));
            // The quantity as it was when the names were last loaded, not a fresh reading from the
            // server.
            ds.fieldByName(CurrentQty)->setAsCurrency(m_assets.extra(id));
        };
    }

    void beforeOpen() override
    {
        // The fourth name is nullptr, so Asset_name is shown in either language, and Qty is kept
        // as the extra amount for CurrentQty.
        m_assets.load(m.screen().key + QStringLiteral("db2"), m.sql(QStringLiteral("assetNames")),
                      "Asset_id", "Asset_name", nullptr, "Qty");
    }

    void newRecord() override
    {
        f(u"Trans_id")
            ->setAsInteger(dataaccess::RemoteNextID(QStringLiteral("Trans_4"),
                                                    QStringLiteral("Trans_id"), {}));
        f(u"Asset_id")->setAsInteger(requestedAsset);
        requestedAsset = 0;
        const QDate today = clock::today();
        // Dates are whole numbers in the form yyyymmdd: 7 March 2024 gives 2024 * 10000 + 3 * 100
        // + 7 = 20240307. Such numbers sort in date order.
        f(u"Trans_date")->setAsInteger(today.year() * 10000 + today.month() * 100 + today.day());
        f(u"Removed_Qty")->setAsCurrency({});
        f(u"Trans_Pos")->setAsInteger(0);
        // Starts at 0, the one value beforeEdit lets through.
        f(u"Locked")->setAsInteger(0);
    }

    void beforeEdit() override
    {
        if (f(u"Locked")->asInteger() != 0)
            m.refuse(int(RemovalMsg::Locked));
    }

    void beforeSave() override
    {
        if (const QString refusal = removalRefusal(removal()); !refusal.isEmpty())
            refuseText(refusal);
        // Asked only after removalRefusal has found nothing to refuse; a no leaves through Abort
        // before anything is written.
        if (!n47::Sure(m.message(int(RemovalMsg::Confirm))))
            n47::Abort();
    }

    bool apply() override
    {
        AssetRemoval r = removal();
        const QString error = saveRemoval(r);
        return showSaved(m, error, error.isEmpty() ? r.transId : 0);
    }

private:
    static inline const QString AssetName = QStringLiteral("AssetN");
    static inline const QString CurrentQty = QStringLiteral("Cqty");

    Field *f(QStringView name) const { return m.dataSet().fieldByName(name); }

    AssetRemoval removal() const
    {
        return {.assetId = f(u"Asset_id")->asInteger(),
                .transId = f(u"Trans_id")->asInteger(),
                .date = f(u"Trans_date")->asInteger(),
                .removedQty = f(u"Removed_Qty")->asCurrency()};
    }

    MoveNames m_assets;
};

// A row of a screen's table of boxes, in layout order: the field, its kind and the length a
// typed box takes.
struct MoveBox {
    const char *field;
    BoxKind kind;
    // Stays 0 where the table gives no length, as for the shown, date and list boxes and for the
    // typed amounts Price and Removed_Qty.
    int length = 0;
};

// One message for an absent record, for a record in use and for no match.
FrameMessages sameMessages(int absent, int inUse)
{
    return {.notFound = absent, .inUse = inUse, .noMatch = absent};
}

// The row every screen of this file starts from: its table, key, toolbar, boxes and rules.
template <class Rules>
MasterScreen moveScreen(const char *command, const char *key, const char *table,
                        const char *keyField, QList<Button> toolbar,
                        std::initializer_list<MoveBox> boxes)
{
    MasterScreen c;
    c.command = QString::fromLatin1(command);
    c.key = QString::fromLatin1(key);
    c.formName = c.command;
    // The key also names the screen's texts, so messages and SQL statements are looked up under
    // it.
    c.texts = c.key;
    c.family = Family::NumberedCard;
    c.table = QString::fromLatin1(table);
    c.keyField = QString::fromLatin1(keyField);
    // The name field is the key field unless the screen sets another: the two screens over Assets
    // replace it with Asset_name.
    c.nameField = c.keyField;
    c.inUse.mayDelete = true;
    c.openRight = OpenRight::Open;
    // Check-out and removal turn this on afterwards; the other three screens work on records that
    // already exist.
    c.startsNew = false;
    c.find = FindStyle::None;
    c.toolbar = std::move(toolbar);
    c.esc = Esc::CancelsFirst;
    QList<CardBox> list;
    for (const MoveBox &b : boxes)
        list << CardBox{
            .field = QString::fromLatin1(b.field), .kind = b.kind, .maxLength = b.length};
    // The boxes are copied into a list that the function keeps by value. The initializer list
    // lives only for the call, while the static screens use their boxes long after it.
    c.boxes = [list] { return list; };
    // Each model gets its own rules object, so loaded names and the remembered stored asset are
    // not shared between cards.
    c.rules = [](MasterCardModel &m) { return std::make_unique<Rules>(m); };
    return c;
}

// The toolbar of the screens that make documents (hand-overs, removals).
QList<Button> documentToolbar()
{
    using B = Button;
    return {B::Save,  B::Cancel, B::Add,  B::Del,  B::Print,
            B::First, B::Prior,  B::Next, B::Last, B::Close};
}

} // namespace

// Only newRecord of the check-out and removal rules reads this value. Passing 0 withdraws a
// request that was not used.
void setRequestedAsset(int assetId)
{
    requestedAsset = assetId;
}

const MasterScreen &TAssetcheckout()
{
    // Built at the first call and kept, so the reference stays valid and is the same object each
    // time. installAssetMoveScreens relies on both.
    static const MasterScreen s = [] {
        MasterScreen c = moveScreen<CheckOutRules>("Assetcheckout", "Asset_checkout", "Trans_3",
                                                   "Trans_id", documentToolbar(),
                                                   {{"Trans_id", BoxKind::Shown},
                                                    {"Asset_id", BoxKind::Picked, 5},
                                                    {"Asset_N", BoxKind::Shown},
                                                    {"Date_out", BoxKind::Date},
                                                    {"Emp_id", BoxKind::Picked, 5},
                                                    {"EmpName", BoxKind::Shown}});
        c.startsNew = true;
        c.closesWhenEmpty = true;
        // The same text, BadAsset, answers for an absent record and for no match; Closed answers
        // for a record in use.
        c.msg = sameMessages(int(CheckOutMsg::BadAsset), int(CheckOutMsg::Closed));
        c.print = [](int id) { printing::PrintAssetCheckOutIn(id); };
        c.cleanUpSql = QStringLiteral("cleanUp");
        return c;
    }();
    return s;
}

const MasterScreen &TAssetcheckin()
{
    static const MasterScreen s = [] {
        using B = Button;
        // The toolbar is written out because documentToolbar() includes Add, and a check-in starts
        // from an existing hand-over.
        MasterScreen c = moveScreen<CheckInRules>(
            "Assetcheckin", "Asset_checkin", "Trans_3", "Trans_id",
            {B::Save, B::Cancel, B::Del, B::Print, B::First, B::Prior, B::Next, B::Last, B::Close},
            {{"Trans_id", BoxKind::Shown},
             {"Asset_id", BoxKind::Shown},
             {"Asset_N", BoxKind::Shown},
             {"Emp_id", BoxKind::Shown},
             {"EmpName", BoxKind::Shown},
             {"Date_out", BoxKind::Shown},
             {"Date_in", BoxKind::Date}});
        c.msg = sameMessages(int(CheckInMsg::NoneOut), int(CheckInMsg::CheckedIn));
        // Prints through the same call as check-out, as both screens are keyed by the hand-over's
        // Trans_id.
        c.print = [](int id) { printing::PrintAssetCheckOutIn(id); };
        c.cleanUpSql = QStringLiteral("cleanUp");
        return c;
    }();
    return s;
}

const MasterScreen &TLocChange()
{
    static const MasterScreen s = [] {
        using B = Button;
        // Location_id is the only box open to change, and it is the only value apply sends along
        // with the asset number.
        MasterScreen c =
            moveScreen<LocationRules>("LocChange", "Loc_change", "Assets", "Asset_id",
                                      {B::Save, B::Cancel, B::Goto, B::Refresh, B::First, B::Prior,
                                       B::Next, B::Last, B::Close},
                                      {{"Asset_id", BoxKind::Shown},
                                       {"Asset_name", BoxKind::Shown},
                                       {"Location_id", BoxKind::DropList}});
        c.nameField = QStringLiteral("Asset_name");
        c.refreshKeepsRecord = true;
        // Message 3 serves for an absent asset, one in use and no match, and below also for a
        // number that Goto does not find.
        c.msg = sameMessages(3, 3);
        c.msg.gotoCaption = 1;
        c.msg.gotoPrompt = 2;
        c.msg.numberNotFound = 3;
        return c;
    }();
    return s;
}

const MasterScreen &TAssetsell()
{
    static const MasterScreen s = [] {
        using B = Button;
        // Invoice_2 takes at most nine characters, so a typed number reaches 999999999 at the
        // highest, which still fits the 32-bit integer it is read into.
        MasterScreen c = moveScreen<SaleRules>(
            "Assetsell", "Asset_sell", "Assets", "Asset_id",
            {B::Save, B::Cancel, B::Find, B::First, B::Prior, B::Next, B::Last, B::Close},
            {{"Asset_id", BoxKind::Shown},
             {"Asset_name", BoxKind::Shown},
             {"Sell_date", BoxKind::Date},
             {"Invoice_2", BoxKind::Edit, 9},
             {"Cust_id", BoxKind::DropList},
             {"Price", BoxKind::Edit}});
        c.nameField = QStringLiteral("Asset_name");
        c.msg = sameMessages(10, 10);
        return c;
    }();
    return s;
}

const MasterScreen &TAssetRemove()
{
    static const MasterScreen s = [] {
        // Asset_N of the hand-over screens is AssetN here. The names AssetN and Cqty must match
        // the calculated fields RemovalRules adds, or their boxes have no field to show.
        MasterScreen c = moveScreen<RemovalRules>("AssetRemove", "Asset_Remove", "Trans_4",
                                                  "Trans_id", documentToolbar(),
                                                  {{"Trans_id", BoxKind::Shown},
                                                   {"Asset_id", BoxKind::Picked, 5},
                                                   {"AssetN", BoxKind::Shown},
                                                   {"Cqty", BoxKind::Shown},
                                                   {"Trans_date", BoxKind::Date},
                                                   {"Removed_Qty", BoxKind::Edit},
                                                   {"Trans_Pos", BoxKind::Shown}});
        c.startsNew = true;
        c.closesWhenEmpty = true;
        c.msg = sameMessages(int(RemovalMsg::BadAsset), int(RemovalMsg::Locked));
        c.print = [](int id) { printing::PrintAssetRemoval(id); };
        return c;
    }();
    return s;
}

// Opens the screen of that command for one asset; true when a card was opened. An asset in the
// wrong state gets a message and no screen.
bool openForAsset(const QString &command, int assetId)
{
    // Lower case lets the comparisons below ignore how the command was written.
    const QString name = command.toLower();
    const int state = assetState(assetId);
    // Only a check-in needs an asset that is out; the other moves need an available one. So an
    // asset that is checked out can be checked in, but is refused for sale.
    const int needed =
        name == u"assetcheckin" ? int(AssetState::CheckedOut) : int(AssetState::Available);
    if (state != needed) {
        n47::ShowError(assetNotAvailable(state));
        return false;
    }
    if (name == u"assetcheckout" || name == u"assetremove") {
        setRequestedAsset(assetId);
        const bool opened =
            openMasterCard(name == u"assetcheckout" ? TAssetcheckout() : TAssetRemove());
        // Clears the request if the screen opened without starting a new record; otherwise the
        // next Add would begin with this asset.
        setRequestedAsset(0);
        return opened;
    }
    if (name == u"assetcheckin") {
        const clientui::ScreenTexts &t = clientui::ScreenTexts::of(TAssetcheckin().texts);
        // The check-in screen is keyed by hand-over, not by asset, so the asset's open hand-over
        // is looked up first. An empty answer becomes 0 through toInt.
        const int handOver =
            dataaccess::RemoteDLookup(
                QStringLiteral("Trans_3"), QStringLiteral("Trans_id"),
                t.sql(QStringLiteral("openHandOver"), {{QStringLiteral("asset"), assetId}}))
                .toInt();
        return openMasterCard(TAssetcheckin(), handOver);
    }
    // Both screens are keyed by Asset_id, so the asset number itself is the key to open on. Any
    // command not handled so far, other than locchange, ends at the sale screen.
    MasterCard *card = openMasterCard(name == u"locchange" ? TLocChange() : TAssetsell(), assetId);
    // A sale opened for an asset is ready for typing at once. The state test keeps edit() from
    // being called on a data set that is already editing or not open.
    if (card && name == u"assetsell"
        && card->model().dataSet().state() == data::DataSetState::Browse)
        card->model().dataSet().edit();
    return card;
}

// Registers each screen twice: as a command that opens the whole list, and as an operation that
// opens it for the asset card's current asset.
void installAssetMoveScreens()
{
    for (const MasterScreen *screen :
         {&TAssetcheckout(), &TAssetcheckin(), &TLocChange(), &TAssetsell(), &TAssetRemove()}) {
        const QString command = screen->command;
        // Comparing addresses works because TAssetcheckin() returns the same static object at each
        // call.
        if (screen == &TAssetcheckin()) {
            access::InstallOpener(command, [] {
                const clientui::ScreenTexts &t = clientui::ScreenTexts::of(TAssetcheckin().texts);
                // Counted at the moment the command is used, so with no matching hand-over the
                // user gets a message instead of an empty screen.
                if (dataaccess::RemoteDCount(QStringLiteral("Trans_3"),
                                             t.sql(QStringLiteral("any")))
                    < 1) {
                    n47::ShowError(t.message(int(CheckInMsg::NoneOut)));
                    return;
                }
                openMasterCard(TAssetcheckin());
            });
        } else {
            // The pointer may be kept because it points to a static screen, not to something local
            // to this loop.
            access::InstallOpener(command, [screen] { openMasterCard(*screen); });
        }
        // The command is captured by value, since the local string is gone when the operation is
        // used.
        installAssetOperation(command, [command](int assetId) { openForAsset(command, assetId); });
    }
}

} // namespace norvane::custody
