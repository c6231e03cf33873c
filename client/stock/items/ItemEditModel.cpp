#include "client/stock/items/ItemEditModel.h"

#include "client/foundation/pictures/ListImage.h"
#include "client/foundation/access/Registries.h"
#include "client/foundation/access/ServerProxies.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/dataaccess/DocumentTransaction.h"
#include "client/frames/card/CardRights.h"
#include "client/stock/items/ItemCode.h"
#include "client/stock/items/ItemCodeChange.h"
#include "client/stock/items/ItemIconPicker.h"
#include "client/stock/pickers/ItemPickers.h"
#include "client/stock/pickers/ListPickers.h"
#include "common/settings/SetupRecord.h"
#include "common/shared/FieldNames.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/Exceptions.h"
#include "library/components/widgets/N47Boxes.h"
#include "platform/db/Dialect.h"
#include "platform/rpc/Value.h"

#include <QScopedValueRollback>

namespace norvane::stock::items {

using data::DataSet;
using data::DataSetState;
using namespace dataaccess;

namespace {

const QString ItemsTable = QStringLiteral("Items");

const auto guarded = frames::card::guardedCardEvent;

QString pick(const std::pair<QString, QString> &names)
{
    return n47::IsRightToLeft() ? names.first : names.second;
}

QString str(const data::Field *f)
{
    return f ? f->asString() : QString();
}

// The names of a list read into a hash: key column, Arabic and English names.
void readNames(const QString &provider, const QString &sql, const QString &key,
               const QString &nameA, const QString &nameE,
               QHash<int, std::pair<QString, QString>> &into)
{
    into.clear();
    DataSet list;
    if (!OpenQuery(list, provider, sql))
        return;
    for (list.first(); !list.eof(); list.next())
        into.insert(list.fieldByName(key)->asInteger(),
                    {list.fieldByName(nameA)->asString(), list.fieldByName(nameE)->asString()});
}

} // namespace

ItemEditModel::ItemEditModel(QObject *parent)
    : QObject(parent), m_db1(this), m_db2(this), m_dbBrCode(this), m_db3(this), m_db4(this),
      m_prices(this), m_ds1(&m_db1, this), m_ds2(&m_db2, this), m_dsBrCode(&m_dbBrCode, this),
      m_ds3(&m_db3, this), m_ds4(&m_db4, this), m_dsPrices(&m_prices, this),
      m_imgL(new access::TList_Image(this))
{
    m_db1.setObjectName(QStringLiteral("db1"));
    m_db2.setObjectName(QStringLiteral("db2"));
    m_dbBrCode.setObjectName(QStringLiteral("dbBrCode"));
    m_db3.setObjectName(QStringLiteral("db3"));
    m_db4.setObjectName(QStringLiteral("db4"));
    m_prices.setObjectName(QStringLiteral("DBItemsPrices"));
    wireItems();
    wireUnits();
    wireBarcodes();
    wireAlternatives();
    wireAssembly();
    wirePrices();
}

ItemEditModel::~ItemEditModel() = default;

QString ItemEditModel::message(int id) const
{
    return clientui::ScreenTexts::of(ScreenKey).message(id);
}

QString ItemEditModel::sql(const QString &name, const clientui::SqlValues &values) const
{
    return clientui::ScreenTexts::of(ScreenKey).sql(name, values);
}

qint32 ItemEditModel::count(const QString &condition, const clientui::SqlValues &values) const
{
    const auto &item = clientui::ScreenTexts::of(ScreenKey).sqlItem(condition);
    return RemoteDCount(item.table, sql(condition, values));
}

QString ItemEditModel::itemProvider(const char *suffix) const
{
    return QStringLiteral("Item_Edit") + QLatin1String(suffix);
}

void ItemEditModel::requireRight(const QString &right) const
{
    frames::card::requireCardRight(ScreenKey, right);
}

void ItemEditModel::refuse(int messageId) const
{
    n47::RaiseError(message(messageId));
}

QString ItemEditModel::unitName(int unit) const
{
    return pick(m_unitNames.value(unit));
}

QString ItemEditModel::groupName(int group) const
{
    return group < 1 ? QString() : pick(m_groupNames.value(group));
}

QString ItemEditModel::itemName(const QString &code) const
{
    if (code.isEmpty())
        return {};
    auto it = m_itemNames.constFind(code.toUpper());
    if (it == m_itemNames.constEnd()) {
        const QString criteria = sql(QStringLiteral("ItemNamed"), {{"code", code}});
        QString a = RemoteDLookup(ItemsTable, QStringLiteral("Name_a"), criteria);
        QString e = RemoteDLookup(ItemsTable, QStringLiteral("Name_e"), criteria);
        if (a == u"0" && e == u"0") // the not-found answer
            a.clear(), e.clear();
        it = m_itemNames.insert(code.toUpper(), {a, e});
    }
    return pick(*it);
}

// ---- opening

void ItemEditModel::openLists()
{
    readNames(itemProvider("Q1"), sql(QStringLiteral("UnitNames")), QStringLiteral("Item_id"),
              QStringLiteral("Name_a"), QStringLiteral("Name_e"), m_unitNames);
    readNames(itemProvider("Groups"), sql(QStringLiteral("GroupNames")),
              QStringLiteral("Group_id"), QStringLiteral("Group_name"),
              QStringLiteral("Group_name_e"), m_groupNames);
    m_vendorCodes.clear();
    DataSet vendors;
    if (OpenQuery(vendors, itemProvider("xAdoQuery1"), sql(QStringLiteral("VendorCodes")))) {
        for (vendors.first(); !vendors.eof(); vendors.next())
            m_vendorCodes.insert(vendors.fieldByName(fld::Vendor_id)->asInteger(),
                                 vendors.fieldByName(QStringLiteral("Vendor_Code"))->asString());
    }
    m_itemNames.clear();
}

bool ItemEditModel::load(const QString &itemId)
{
    pItem_id = itemId;
    try {
        // Detail rows of items that no longer exist.
        RemoteExec(sql(QStringLiteral("CleanUp")));
        reload();
        if (!m_db1.isActive())
            return false;
        if (!pItem_id.isEmpty() && currentCode().compare(pItem_id, Qt::CaseInsensitive) != 0) {
            n47::ShowError(message(5));
            return false;
        }
        return true;
    } catch (const n47::EAbort &) {
        return false;
    } catch (const std::exception &e) {
        n47::ShowError(QStringLiteral("ItemEdit: ") + QString::fromUtf8(e.what()));
        return false;
    }
}

void ItemEditModel::reload()
{
    bool opened = false;
    {
        const QScopedValueRollback<bool> loading(m_loading, true);
        openLists();
        opened = OpenQuery(m_db1, itemProvider("DB1"), sql(QStringLiteral("Items")));
    }
    if (!opened)
        return;
    if (pItem_id.isEmpty() || !m_db1.locate(QStringLiteral("Item_id"), pItem_id))
        m_db1.first();
    afterMove();
}

void ItemEditModel::refresh()
{
    pItem_id = currentCode();
    reload();
}

QString ItemEditModel::currentCode() const
{
    return m_db1.isActive() && !m_db1.isEmpty() ? str(field(QStringLiteral("Item_id")))
                                                : QString();
}

bool ItemEditModel::isStored() const
{
    return m_db1.isActive() && m_db1.state() == DataSetState::Browse && !m_db1.isEmpty();
}

bool ItemEditModel::locate(const QString &code)
{
    if (!m_db1.locate(QStringLiteral("Item_id"), code, data::LocateOption::CaseInsensitive)) {
        n47::ShowError(message(5));
        return false;
    }
    return true;
}

// ---- the item record's events

void ItemEditModel::wireItems()
{
    using data::FieldKind;
    using data::FieldType;
    m_db1.beforeOpen = [this](DataSet &db) {
        m_calc = {};
        if (!db.findField(QStringLiteral("GroupName"))) {
            db.addField(FieldType::String, QStringLiteral("GroupName"), 50, FieldKind::Calculated);
            db.addField(FieldType::String, QStringLiteral("dbVendor_code"), 15,
                        FieldKind::Calculated);
        }
    };
    // The calculated fields of every row read the field objects found once per opening (the
    // data fields are made anew by each opening).
    m_db1.onCalcFields = [this](DataSet &db) {
        if (!m_calc.groupName)
            m_calc = {db.findField(QStringLiteral("Group_id")), db.findField(fld::Vendor_id),
                      db.findField(QStringLiteral("GroupName")),
                      db.findField(QStringLiteral("dbVendor_code"))};
        if (m_calc.group)
            m_calc.groupName->setAsString(groupName(m_calc.group->asInteger()));
        if (m_calc.vendor)
            m_calc.vendorCode->setAsString(m_vendorCodes.value(m_calc.vendor->asInteger()));
    };
    m_db1.beforeInsert = [this](DataSet &) { requireRight(QStringLiteral("Add")); };
    m_db1.beforeEdit = [this](DataSet &) { requireRight(QStringLiteral("Edit")); };
    m_db1.beforeDelete = [this](DataSet &) { requireRight(QStringLiteral("Delete")); };
    m_db1.onNewRecord = [this](DataSet &db) {
        db.fieldByName(QStringLiteral("Use_date"))
            ->setAsBoolean(shared::SetupData().UseExpireDate);
        db.fieldByName(QStringLiteral("Default_Unit_id"))->setAsInteger(0);
        db.fieldByName(QStringLiteral("Is_asm"))->setAsBoolean(false);
        db.fieldByName(QStringLiteral("Can_buy"))->setAsBoolean(true);
        db.fieldByName(QStringLiteral("Can_sell"))->setAsBoolean(true);
        db.fieldByName(QStringLiteral("Has_VAT"))->setAsBoolean(true);
        db.fieldByName(fld::User_id)->setAsInteger(access::CurrentUser().User_ID);
        // Not on the card; the column's default, which the row needs to be applied.
        if (data::Field *web = db.findField(QStringLiteral("Visible_inWebPage")))
            web->setAsBoolean(true);
        // A new item's code is typed, whatever the item shown before (one in use keeps its code).
        m_codeReadOnly = false;
        db.fieldByName(fld::Item_id)->setReadOnly(false);
        emit moved();
    };
    m_db1.beforePost = guarded([this](DataSet &) { beforeSaveItem(); });
    m_db1.afterPost = guarded([this](DataSet &) { saveItem(); });
    m_db1.afterScroll = guarded([this](DataSet &) { afterMove(); });
    m_db1.afterCancel = [this](DataSet &) { afterMove(); };
}

bool ItemEditModel::checkCode()
{
    if (m_codeReadOnly && isStored())
        return true;
    data::Field *code = field(QStringLiteral("Item_id"));
    const QString reduced = reduceItemCode(code->asString());
    if (reduced.isEmpty()) {
        n47::ShowError(message(16));
        return false;
    }
    if (m_db1.isEditing()) {
        if (code->asString() != reduced)
            code->setAsString(reduced);
    }
    if (reduced.compare(code->oldValue().toString(), Qt::CaseInsensitive) == 0)
        return true;
    if (count(QStringLiteral("ItemNamed"), {{"code", reduced}}) > 0) {
        n47::ShowError(message(17));
        return false;
    }
    return true;
}

void ItemEditModel::beforeSaveItem()
{
    auto f = [this](const char *name) { return field(QString::fromLatin1(name)); };
    const QString oldCode =
        m_db1.state() == DataSetState::Insert ? QString() : f("Item_id")->oldValue().toString();
    if (!checkCode())
        n47::Abort();
    const QString code = f("Item_id")->asString();
    const bool codeChanged = code.compare(oldCode, Qt::CaseInsensitive) != 0;
    if (codeChanged && count(QStringLiteral("IsBarcode"), {{"code", code}}) > 0
        && !n47::Sure(message(147)))
        n47::Abort();

    const QString nameA = f("Name_a")->asString().trimmed();
    const QString nameE = f("Name_e")->asString().trimmed();
    if (nameA.isEmpty() && nameE.isEmpty())
        refuse(18);
    auto nameChanged = [](const data::Field *name, const QString &now) {
        return now != name->oldValue().toString().trimmed();
    };
    if (!nameA.isEmpty() && nameChanged(f("Name_a"), nameA)
        && count(QStringLiteral("NameA"), {{"name", nameA}}) > 0)
        refuse(148);
    if (!nameE.isEmpty() && nameChanged(f("Name_e"), nameE)
        && count(QStringLiteral("NameE"), {{"name", nameE}}) > 0)
        refuse(148);
    if (f("Unit_id")->isNull()
        || count(QStringLiteral("UnitExists"), {{"unit", f("Unit_id")->asInteger()}}) == 0)
        refuse(19);
    const int group = f("Group_id")->asInteger();
    if (group != 0) {
        if (count(QStringLiteral("GroupExists"), {{"group", group}}) == 0)
            refuse(20);
        if (count(QStringLiteral("GroupHasSubs"), {{"group", group}}) > 0)
            refuse(13);
    }
    const int vendor = f("Vendor_id")->asInteger();
    if (vendor != 0 && count(QStringLiteral("VendorExists"), {{"vendor", vendor}}) == 0)
        refuse(21);
    if (oldCode.isEmpty() && count(QStringLiteral("ItemNamed"), {{"code", code}}) > 0)
        refuse(17);
    if (f("Use_date")->oldValue().toBool() && !f("Use_date")->asBoolean() && !oldCode.isEmpty()
        && hasMovements(oldCode))
        refuse(145);

    if (nameA.isEmpty())
        f("Name_a")->setAsString(nameE);
    else if (nameA != f("Name_a")->asString())
        f("Name_a")->setAsString(nameA);
    if (nameE.isEmpty())
        f("Name_e")->setAsString(nameA);
    else if (nameE != f("Name_e")->asString())
        f("Name_e")->setAsString(nameE);
    if (!f("Vendor_code")->isNull())
        f("Vendor_code")->setAsString(reduceItemCode(f("Vendor_code")->asString()));
    for (const char *qty : {"Qty_order", "Qty_ask"}) {
        if (f(qty)->asCurrency() < Currency())
            f(qty)->setAsCurrency(Currency());
    }
    m_savingOldCode = oldCode;
}

// The item row, a changed code carried to the rows that name it, the main unit's row of size 1
// and the code barcode are written together or not at all.
void ItemEditModel::saveItem()
{
    const QString code = currentCode();
    const QString oldCode = m_savingOldCode;
    m_savingOldCode.clear();
    auto f = [this](const char *name) { return field(QString::fromLatin1(name)); };
    auto intOf = [&](const char *name) { return f(name)->asInteger(); };
    auto flag = [&](const char *name) { return f(name)->asBoolean() ? 1 : 0; };
    const int mainUnit = intOf("Unit_id");

    QString error;
    {
        DocumentTransaction transaction;
        if (!PostDataSet(m_db1, itemProvider("DB1"), false)) {
            error = QStringLiteral("Error: ") + access::MethodAdminClient().ErrorMessage();
        } else {
            if (count(QStringLiteral("ItemNamed"), {{"code", code}}) == 0) {
                QString ignored; // the explicit insert is silent
                RemoteExecGetError(
                    sql(QStringLiteral("InsertItem"),
                        {{"code", code},
                         {"nameA", str(f("Name_a"))},
                         {"nameE", str(f("Name_e"))},
                         {"group", intOf("Group_id")},
                         {"vendor", intOf("Vendor_id")},
                         {"vendorCode", str(f("Vendor_code"))},
                         {"unit", mainUnit},
                         {"stUnit", intOf("Stocktaking_Unit")},
                         {"photo", str(f("Photo"))},
                         {"useDate", flag("Use_date")},
                         {"isAsm", flag("Is_asm")},
                         {"canBuy", flag("Can_buy")},
                         {"canSell", flag("Can_sell")},
                         {"remarks", str(f("Remarks"))},
                         {"location", str(f("Location"))},
                         {"qtyOrder", QVariant::fromValue(f("Qty_order")->asCurrency())},
                         {"qtyAsk", QVariant::fromValue(f("Qty_ask")->asCurrency())},
                         {"user", intOf("User_id")},
                         {"country", intOf("Country_Of_Origin_id")},
                         {"hasVat", flag("Has_VAT")},
                         {"defaultUnit", intOf("Default_Unit_id")},
                         {"picture", str(f("Picture_NAme"))}}),
                    ignored);
            }
            if (!oldCode.isEmpty() && oldCode != code && !carryItemCode(oldCode, code, error))
                error = QStringLiteral("Error: ") + error;
            if (error.isEmpty()
                && count(QStringLiteral("UnitRow"), {{"item", code}, {"unit", mainUnit}}) == 0
                && !RemoteExecGetError(
                    sql(QStringLiteral("MainUnitRow"), {{"item", code}, {"unit", mainUnit}}),
                    error))
                error = QStringLiteral("Error: ") + error;
            // The code barcode, unless the item has one or the code is another item's barcode
            // (the barcode rules refuse a barcode of another item).
            if (error.isEmpty()
                && RemoteDCount(QStringLiteral("Items_Barcode"),
                                sql(QStringLiteral("ItemNamed"), {{"code", code}})
                                    .replace(QStringLiteral("Item_id"), QStringLiteral("Item_ID")))
                       == 0
                && count(QStringLiteral("IsBarcode"), {{"code", code}}) == 0
                && !RemoteExecGetError(sql(QStringLiteral("CodeBarcodeRow"), {{"item", code}}),
                                       error))
                error = QStringLiteral("Error: ") + error;
            if (error.isEmpty())
                transaction.commit();
        }
    }
    pItem_id = code;
    if (!error.isEmpty()) {
        reload(); // the rolled-back rows are read again
        n47::ShowError(error);
        n47::Abort();
    }
    m_db1.locate(QStringLiteral("Item_id"), code);
    afterMove();
}

// ---- moving

bool ItemEditModel::inUse(const QString &code) const
{
    for (const char *condition : {"AssembledOf", "TransLines", "PurchaseLines", "OfferLines"}) {
        if (count(QString::fromLatin1(condition), {{"code", code}}) > 0)
            return true;
    }
    return false;
}

bool ItemEditModel::hasMovements(const QString &code) const
{
    return count(QStringLiteral("TransLines"), {{"code", code}}) > 0
           || count(QStringLiteral("PosLines"), {{"code", code}}) > 0;
}

bool ItemEditModel::unitsEnabled() const
{
    const data::Field *asm_ = field(QStringLiteral("Is_asm"));
    return !(asm_ && asm_->asBoolean());
}

bool ItemEditModel::assemblyEnabled() const
{
    return !unitsEnabled();
}

bool ItemEditModel::expiryShown() const
{
    return shared::SetupData().UseExpireDate;
}

void ItemEditModel::afterMove()
{
    if (m_loading || !m_db1.isActive() || m_db1.state() != DataSetState::Browse)
        return;
    const QString code = currentCode();
    m_codeReadOnly = !code.isEmpty() && inUse(code);
    if (data::Field *f = field(QStringLiteral("Item_id")))
        f->setReadOnly(m_codeReadOnly);
    const data::Field *useDate = field(QStringLiteral("Use_date"));
    m_expiryEnabled = !(useDate && useDate->asBoolean() && hasMovements(code));
    openDetails();
    emit m_ds1.recordChanged(nullptr);
    emit moved();
}

void ItemEditModel::openDetails()
{
    const QString code = currentCode();
    const clientui::SqlValues item{{"item", code}};
    OpenQuery(m_db2, itemProvider("db2"), sql(QStringLiteral("Units"), item));
    OpenQuery(m_dbBrCode, itemProvider("dbBrCode"), sql(QStringLiteral("Barcodes"), item));
    // The names of the alternatives and components shown beside their codes.
    for (const char *names : {"AlternativeNames", "ComponentNames"}) {
        DataSet list;
        if (OpenQuery(list, itemProvider(names[0] == 'A' ? "Q2" : "Q4"),
                      sql(QString::fromLatin1(names), item))) {
            for (list.first(); !list.eof(); list.next())
                m_itemNames.insert(list.fieldByName(fld::Item_id)->asString().toUpper(),
                                   {list.fieldByName(QStringLiteral("Name_a"))->asString(),
                                    list.fieldByName(QStringLiteral("Name_e"))->asString()});
        }
    }
    OpenQuery(m_db3, itemProvider("db3"), sql(QStringLiteral("Alternatives"), item));
    OpenQuery(m_db4, itemProvider("db4"), sql(QStringLiteral("Assembly"), item));
    OpenQuery(m_prices, itemProvider("DBItemsPrices"), sql(QStringLiteral("Prices"), item));
}

// ---- deleting and finding

bool ItemEditModel::deleteCurrent()
{
    if (!isStored())
        return false;
    requireRight(QStringLiteral("Delete"));
    const QString code = currentCode();
    if (inUse(code))
        refuse(2);
    const QString name = n47::IsRightToLeft() ? str(field(QStringLiteral("Name_a")))
                                              : str(field(QStringLiteral("Name_e")));
    QString text = message(15);
    if (!n47::Sure(text.replace(u'@', code + QStringLiteral(": ") + name)))
        return false;
    const bool deleted = RemoteExec(sql(QStringLiteral("DeleteItem"), {{"code", code}}));
    pItem_id.clear();
    reload();
    return deleted;
}

bool ItemEditModel::findByCode(const QString &typed)
{
    const QString pattern = db::Dialect::likePattern(typed + u'*', db::Dialect::likeWildcards);
    const QString found = RemoteDLookup(ItemsTable, QStringLiteral("Item_id"),
                                        sql(QStringLiteral("CodeLike"), {{"pattern", pattern}}))
                              .trimmed();
    if (!found.isEmpty() && found != u"0")
        return locate(found);
    const QString item = ItemFromBarcode(typed, true);
    if (item.isEmpty())
        return false;
    return locate(item);
}

bool ItemEditModel::findByName()
{
    const QString item = PickItem(0);
    return !item.isEmpty() && locate(item);
}

// ---- group, vendor, icon and photo

void ItemEditModel::pickGroup()
{
    const int group = PickItemGroup(RefuseMain);
    if (group == 0)
        return;
    m_db1.edit();
    field(QStringLiteral("Group_id"))->setAsInteger(group);
}

void ItemEditModel::pickVendor()
{
    const qint16 vendor = PickVendor(false);
    if (vendor == -1)
        return;
    m_db1.edit();
    field(QStringLiteral("Vendor_id"))->setAsInteger(vendor);
}

void ItemEditModel::clearVendor()
{
    m_db1.edit();
    field(QStringLiteral("Vendor_id"))->setAsInteger(0);
}

bool ItemEditModel::pickIcon()
{
    int number = str(field(QStringLiteral("Picture_NAme"))).toInt();
    if (!PickItemIcon(number))
        return false;
    setIcon(number);
    return true;
}

void ItemEditModel::setIcon(int number)
{
    m_db1.edit();
    field(QStringLiteral("Picture_NAme"))->setAsString(QString::number(number));
    emit moved();
}

bool ItemEditModel::setPhoto(const QString &file, QProgressBar *progress)
{
    if (!checkCode())
        return false;
    // An unsaved item is saved first, so that the photo belongs to it.
    if (m_db1.state() != DataSetState::Browse) {
        try {
            m_db1.post();
        } catch (const n47::EAbort &) {
            return false;
        }
    }
    const QString stored = m_imgL->Upload_Non_Table_Image(progress, this, file, QString(),
                                                          QStringLiteral("Photo"), false);
    if (stored.isEmpty())
        return false; // the failure is in the daily log; the previous photo stays
    pItem_id = currentCode();
    reload();
    m_db1.edit();
    field(QStringLiteral("Photo"))->setAsString(stored);
    m_db1.post();
    emit moved();
    return true;
}

bool ItemEditModel::deletePhoto()
{
    if (str(field(QStringLiteral("Photo"))).isEmpty() || !n47::Sure(message(32)))
        return false;
    m_db1.edit();
    field(QStringLiteral("Photo"))->clear();
    n47::Sure(message(104)); // the shown picture goes with either answer: Photo is cleared
    emit moved();
    return true;
}

QString ItemEditModel::photoFile()
{
    const QString photo = str(field(QStringLiteral("Photo")));
    if (photo.isEmpty())
        return {};
    QString local;
    m_imgL->LoadImagesNonTable_1(QStringLiteral("Photo"), photo, local, QString());
    return local;
}

// ---- the detail grids

void ItemEditModel::wireDetailApply(DataSet &ds, const QString &provider)
{
    ds.beforeEdit = [this](DataSet &) { requireRight(QStringLiteral("Edit")); };
    ds.beforeDelete = [this](DataSet &) { requireRight(QStringLiteral("Delete")); };
    ds.afterPost = [this, &ds, provider](DataSet &) { PostDataSet(ds, provider, true); };
    ds.afterDelete = [this, &ds, provider](DataSet &) { PostDataSet(ds, provider, true); };
}

void ItemEditModel::wireUnits()
{
    wireDetailApply(m_db2, itemProvider("db2"));
    m_db2.beforeOpen = [](DataSet &db) {
        if (!db.findField(QStringLiteral("UnitName")))
            db.addField(data::FieldType::String, QStringLiteral("UnitName"), 30,
                        data::FieldKind::Calculated);
    };
    m_db2.onCalcFields = [this](DataSet &db) {
        db.fieldByName(QStringLiteral("UnitName"))
            ->setAsString(unitName(db.fieldByName(fld::Unit_id)->asInteger()));
    };
    m_db2.beforeInsert = [this](DataSet &db) {
        requireRight(QStringLiteral("Add"));
        if (!unitsEnabled() && !db.isEmpty())
            refuse(34);
    };
    m_db2.onNewRecord = [this](DataSet &db) {
        db.fieldByName(fld::Item_id)->setAsString(currentCode());
        db.fieldByName(fld::Qty)->setAsCurrency(Currency::fromUnits(1));
        db.fieldByName(fld::Cost)->setAsCurrency(Currency());
        db.fieldByName(fld::Price)->setAsCurrency(Currency());
    };
    m_db2.beforePost = guarded([this](DataSet &) { beforeSaveUnit(); });
}

void ItemEditModel::beforeSaveUnit()
{
    data::Field *unitF = m_db2.fieldByName(fld::Unit_id);
    data::Field *qtyF = m_db2.fieldByName(fld::Qty);
    const int unit = unitF->asInteger();
    if (unitF->isNull() || unit <= 0) {
        m_db2.cancel(); // the empty row goes without a message
        n47::Abort();
    }
    if (count(QStringLiteral("UnitExists"), {{"unit", unit}}) == 0)
        refuse(23);
    const int mainUnit = field(QStringLiteral("Unit_id"))->asInteger();
    const Currency one = Currency::fromUnits(1);
    if (unit == mainUnit || qtyF->asCurrency() < one)
        qtyF->setAsCurrency(one);
    const bool isNew = m_db2.state() == DataSetState::Insert;
    const QVariant oldUnit = unitF->oldValue();
    if (!isNew && oldUnit.isValid() && oldUnit.toInt() != unit && oldUnit.toInt() == mainUnit)
        refuse(26);
    if (isNew && count(QStringLiteral("UnitRow"), {{"item", currentCode()}, {"unit", unit}}) > 0)
        refuse(29);
    if (m_db2.fieldByName(fld::Cost)->asCurrency() < Currency())
        refuse(30);
    if (m_db2.fieldByName(fld::Price)->asCurrency() < Currency())
        refuse(31);
    const QVariant oldQty = qtyF->oldValue();
    if (!isNew && oldQty.isValid()) {
        const Currency before = currencyFromVariant(oldQty);
        if (before != Currency() && before != qtyF->asCurrency())
            changeUnitSize(unit, before, qtyF->asCurrency());
    }
}

// A new size rescales the document lines on the server first; the row is posted only after
// that succeeded, so a failed rescale leaves both unchanged.
void ItemEditModel::changeUnitSize(int unit, Currency oldSize, Currency newSize)
{
    const QString item = currentCode();
    if (count(QStringLiteral("UnitLines"), {{"item", item}, {"unit", unit}}) == 0)
        return;
    if (!n47::Sure(message(150)))
        n47::Abort();
    if (!access::StockClient().UpdateItemUnitQty(item, qint16(unit), oldSize, newSize))
        n47::Abort();
    n47::ShowMsg(message(149));
}

bool ItemEditModel::deleteUnit()
{
    if (!m_db2.isActive() || m_db2.isEmpty())
        return false;
    if (m_db2.fieldByName(fld::Unit_id)->asInteger()
        == field(QStringLiteral("Unit_id"))->asInteger())
        refuse(24);
    m_db2.deleteRecord();
    return true;
}

void ItemEditModel::wireBarcodes()
{
    wireDetailApply(m_dbBrCode, itemProvider("dbBrCode"));
    m_dbBrCode.beforeInsert = [this](DataSet &) { requireRight(QStringLiteral("Add")); };
    m_dbBrCode.onNewRecord = [this](DataSet &db) {
        db.fieldByName(fld::Item_ID)->setAsString(currentCode());
    };
    m_dbBrCode.beforePost = guarded([this](DataSet &db) {
        const data::Field *barcodeF = db.fieldByName(QStringLiteral("BarCode"));
        const QString barcode = barcodeF->asString();
        // A row posted again unchanged is not its own duplicate.
        if (barcode == barcodeF->oldValue().toString())
            return;
        const clientui::SqlValues values{{"item", currentCode()}, {"barcode", barcode}};
        if (count(QStringLiteral("BarcodeOfOther"), values) > 0)
            refuse(147);
        if (count(QStringLiteral("BarcodeOfItem"), values) > 0)
            refuse(146);
    });
}

void ItemEditModel::wireAlternatives()
{
    wireDetailApply(m_db3, itemProvider("db3"));
    m_db3.beforeOpen = [](DataSet &db) {
        if (!db.findField(QStringLiteral("AlterName")))
            db.addField(data::FieldType::String, QStringLiteral("AlterName"), 100,
                        data::FieldKind::Calculated);
    };
    m_db3.onCalcFields = [this](DataSet &db) {
        db.fieldByName(QStringLiteral("AlterName"))
            ->setAsString(itemName(db.fieldByName(QStringLiteral("Alter_id"))->asString()));
    };
    m_db3.beforeInsert = [this](DataSet &) {
        requireRight(QStringLiteral("Add"));
        if (!unitsEnabled())
            refuse(35);
    };
    m_db3.onNewRecord = [this](DataSet &db) {
        db.fieldByName(fld::Item_id)->setAsString(currentCode());
    };
    m_db3.beforePost = guarded([this](DataSet &db) {
        const QString alter = db.fieldByName(QStringLiteral("Alter_id"))->asString().trimmed();
        if (alter.isEmpty())
            refuse(25);
        if (alter.compare(currentCode(), Qt::CaseInsensitive) == 0)
            refuse(27);
        if (db.state() == DataSetState::Insert
            && count(QStringLiteral("AlternativeRow"), {{"item", currentCode()}, {"alter", alter}})
                   > 0)
            refuse(22);
    });
}

void ItemEditModel::wireAssembly()
{
    wireDetailApply(m_db4, itemProvider("db4"));
    m_db4.beforeOpen = [](DataSet &db) {
        if (!db.findField(QStringLiteral("AsmName")))
            db.addField(data::FieldType::String, QStringLiteral("AsmName"), 100,
                        data::FieldKind::Calculated);
    };
    m_db4.onCalcFields = [this](DataSet &db) {
        db.fieldByName(QStringLiteral("AsmName"))
            ->setAsString(itemName(db.fieldByName(QStringLiteral("Asm_id"))->asString()));
    };
    m_db4.beforeInsert = [this](DataSet &) { requireRight(QStringLiteral("Add")); };
    m_db4.onNewRecord = [this](DataSet &db) {
        db.fieldByName(fld::Item_id)->setAsString(currentCode());
        db.fieldByName(fld::Qty)->setAsCurrency(Currency::fromUnits(1));
    };
    m_db4.beforePost = guarded([this](DataSet &db) {
        if (db.fieldByName(fld::Qty)->asCurrency() <= Currency())
            refuse(39);
        const data::Field *asmF = db.fieldByName(QStringLiteral("Asm_id"));
        const QString component = asmF->asString();
        if (count(QStringLiteral("ItemNamed"), {{"code", component}}) == 0)
            refuse(36);
        if (count(QStringLiteral("AssembledItem"), {{"code", component}}) > 0)
            refuse(37);
        if (component.compare(asmF->oldValue().toString(), Qt::CaseInsensitive) != 0
            && count(QStringLiteral("ComponentRow"), {{"item", currentCode()}, {"asm", component}})
                   > 0)
            refuse(38);
    });
}

void ItemEditModel::wirePrices()
{
    wireDetailApply(m_prices, itemProvider("DBItemsPrices"));
    m_prices.beforeOpen = [](DataSet &db) {
        if (!db.findField(QStringLiteral("PriceUnit")))
            db.addField(data::FieldType::String, QStringLiteral("PriceUnit"), 30,
                        data::FieldKind::Calculated);
    };
    m_prices.onCalcFields = [this](DataSet &db) {
        db.fieldByName(QStringLiteral("PriceUnit"))
            ->setAsString(unitName(db.fieldByName(fld::Unit_id)->asInteger()));
    };
    // Price rows come from the documents: only their prices are edited here.
    m_prices.beforeInsert = [](DataSet &) { n47::Abort(); };
    m_prices.beforeDelete = [](DataSet &) { n47::Abort(); };
}

} // namespace norvane::stock::items

#include "moc_ItemEditModel.cpp"
