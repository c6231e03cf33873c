/*
 * Holds the serial number rows of one document line and guards each change to them. The
 * constructor hangs the rules on the dataset's events, so they apply whether a change comes from
 * the grid, a button or code. A change passes the rights check, then for a save the empty-serial
 * check, and is then applied and followed by countChanged. The five values given to the
 * constructor both select the rows in open() and fill in new ones.
 */
#include "client/stock/serials/SerialList.h"

#include "client/foundation/access/Registries.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "common/shared/FieldNames.h"
#include "common/shared/SharedText.h"
#include "library/components/widgets/N47Boxes.h"

namespace norvane::stock {

const QString SerialList::ScreenKey = QStringLiteral("Serial_No_List");

namespace {

void requireRight(const char *action)
{
    if (!access::HasRight(SerialList::ScreenKey, QLatin1String(action)))
        shared::RaiseBiError(QStringLiteral("You do not have permission to do this task"));
}

} // namespace

SerialList::SerialList(int storeId, int transType, int transId, const QString &itemId, int rowId,
                       QObject *parent)
    : QObject(parent), ds(&db_), m_storeId(storeId), m_transType(transType), m_transId(transId),
      m_itemId(itemId), m_rowId(rowId)
{
    // The rights are checked in the before events, ahead of the change itself, so a refusal raised
    // there comes before any row is touched.
    db_.beforeInsert = [](data::DataSet &) { requireRight("Add"); };
    db_.beforeEdit = [](data::DataSet &) { requireRight("Edit"); };
    db_.beforeDelete = [](data::DataSet &) { requireRight("Delete"); };
    // A new row gets the same five values that open() selects by; without them it would not belong
    // to this line and would be missing after a refresh.
    db_.onNewRecord = [this](data::DataSet &ds) {
        ds.fieldByName(fld::Store_id)->setAsInteger(m_storeId);
        ds.fieldByName(fld::Trans_type)->setAsInteger(m_transType);
        ds.fieldByName(fld::Trans_id)->setAsInteger(m_transId);
        ds.fieldByName(fld::Row_id)->setAsInteger(m_rowId);
        ds.fieldByName(fld::Item_id)->setAsString(m_itemId);
    };
    db_.beforePost = [this](data::DataSet &ds) {
        // Trimming serves the test alone: a serial of blanks is refused, but an accepted one keeps
        // the spaces typed around it.
        if (ds.fieldByName(fld::SerialN0)->asString().trimmed().isEmpty())
            n47::RaiseError(msg(SerialMsg::EnterSerial));
    };
    // Shared by save and delete. The count is sent after the apply call, so listeners get the
    // number of rows left by the change.
    auto apply = [this](data::DataSet &ds) {
        dataaccess::PostDataSet(ds, ScreenKey, true);
        emit countChanged(count());
    };
    db_.afterPost = apply;
    db_.afterDelete = apply;
}

QString SerialList::msg(int id) const
{
    return clientui::ScreenTexts::of(ScreenKey).message(id);
}

bool SerialList::open()
{
    const QString sql = clientui::ScreenTexts::of(ScreenKey).sql(
        QStringLiteral("LineSerials"), {{QStringLiteral("storeId"), m_storeId},
                                        {QStringLiteral("transType"), m_transType},
                                        {QStringLiteral("transId"), m_transId},
                                        {QStringLiteral("rowId"), m_rowId},
                                        {QStringLiteral("itemId"), m_itemId}});
    const bool ok = dataaccess::OpenQuery(db_, ScreenKey, sql);
    // Sent after a failed read too; count() is 0 while the dataset is not active.
    emit countChanged(count());
    return ok;
}

void SerialList::refresh()
{
    // The result is dropped, as open() has already shown the error.
    open();
}

bool SerialList::find(const QString &serial)
{
    if (db_.locate(QStringLiteral("SerialN0"), serial))
        return true;
    n47::ShowError(msg(SerialMsg::NotFound));
    return false;
}

} // namespace norvane::stock

#include "moc_SerialList.cpp"
