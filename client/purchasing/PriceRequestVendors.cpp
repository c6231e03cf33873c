/*
 * Keeps the vendor rows of one price request beside its document model, which supplies the header,
 * the SQL texts and the providers. open reads the rows for the shown header; after that the work
 * hangs on db3's events: rights and the deleted or posted state are checked before a row changes,
 * the vendor before it is posted, and a post or delete is passed on to the provider straight away.
 * pickVendor only fills the current row and so passes through the same events. The header must
 * have a Trans_id before a vendor row can be added.
 */
#include "client/purchasing/PriceRequestVendors.h"

#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/ui/RightRefusals.h"
#include "client/purchasing/PriceRequestType.h"
#include "client/frames/document/DocModel.h"
#include "client/stock/pickers/ListPickers.h"
#include "common/shared/FieldNames.h"
#include "library/components/core/Exceptions.h"
#include "library/components/widgets/N47Boxes.h"

namespace norvane::purchasing {

using data::DataSetState;

PriceRequestVendors::PriceRequestVendors(frames::document::DocModel &doc, QObject *parent)
    : QObject(parent), ds3(&db3), m_doc(doc)
{
    db3.setObjectName(QStringLiteral("db3"));
    db3.addField(data::FieldType::String, QStringLiteral("VendorCode"), 100,
                 data::FieldKind::Calculated);
    db3.addField(data::FieldType::String, QStringLiteral("VendorNameA"), 100,
                 data::FieldKind::Calculated);
    db3.addField(data::FieldType::String, QStringLiteral("VendorNameE"), 100,
                 data::FieldKind::Calculated);
    wireEvents();
}

void PriceRequestVendors::open(bool always)
{
    // A header still being inserted counts as request 0, so the grid does not keep the vendors of
    // the request shown before. m_shownId starts at -1, so even 0 is read the first time.
    const int transId = m_doc.hasHeader() && m_doc.db1.state() != DataSetState::Insert
                            ? m_doc.currentTransId()
                            : 0;
    if (!always && transId == m_shownId && db3.isActive())
        return;
    // A row being typed is not thrown away by a reread.
    if (db3.isActive() && db3.state() != DataSetState::Browse)
        return;
    // Opened once and before db3, because onCalcFields takes the names from it while db3's rows
    // are calculated.
    if (!Q22_.isActive())
        dataaccess::OpenQuery(Q22_, m_doc.type().provider("Q22"),
                              m_doc.sqlText(QStringLiteral("VendorNames")));
    dataaccess::OpenQuery(
        db3, m_doc.type().provider("db3"),
        m_doc.sqlText(QStringLiteral("Vendors"), {{QStringLiteral("Trans_id"), transId}}));
    // Set only after the read: when a row in edit made open return early, the old id stays and the
    // next call still sees the difference.
    m_shownId = transId;
}

void PriceRequestVendors::refuseChange() const
{
    if (m_doc.isDeleted())
        n47::RaiseError(m_doc.msg(RequestMsg::AlreadyDeleted));
    if (m_doc.db1.fieldByName(fld::Posted)->asBoolean())
        n47::RaiseError(m_doc.msg(RequestMsg::Closed));
}

void PriceRequestVendors::wireEvents()
{
    const QString key = QStringLiteral("Purchase_Order_Price_Request");
    db3.beforeInsert = [this, key](data::DataSet &) {
        data::DataSet &h = m_doc.db1;
        // The header is posted first so that a new request has its Trans_id; without one the row
        // would have no key to its request, and the insert is stopped.
        if (h.isEditing())
            h.post();
        if (!m_doc.hasHeader() || m_doc.currentTransId() == 0)
            n47::Abort();
        refuseChange();
        if (!m_doc.pNewRecord)
            clientui::RequireEditRight(key);
        clientui::RequireAddRight(key);
    };
    db3.onNewRecord = [this](data::DataSet &ds) {
        ds.fieldByName(fld::Trans_id)->setAsInteger(m_doc.currentTransId());
        ds.fieldByName(fld::Store_id)->setValue(m_doc.db1.fieldByName(fld::Store_id)->value());
    };
    db3.beforeEdit = [this, key](data::DataSet &) {
        refuseChange();
        if (!m_doc.pNewRecord)
            clientui::RequireEditRight(key);
    };
    db3.beforePost = [this](data::DataSet &ds) {
        const int vendor = ds.fieldByName(fld::Vendor_id)->asInteger();
        // The row being saved is left out, so a stored row saves again with its own vendor.
        const QVariant stored = ds.fieldByName(fld::Vendor_id)->oldValue();
        // Runs against the stored rows: vendor 7 saved again on its own row passes 7 as both
        // vendorId and storedVendor. With no old value -1 is passed, which matches no row saved
        // here, as negative vendors are refused below.
        const QString duplicate = m_doc.sqlText(
            QStringLiteral("DuplicateVendor"),
            {{QStringLiteral("vendorId"), vendor},
             {QStringLiteral("transId"), m_doc.currentTransId()},
             {QStringLiteral("storeId"), m_doc.db1.fieldByName(fld::Store_id)->asInteger()},
             {QStringLiteral("storedVendor"), stored.isValid() ? stored.toInt() : -1}});
        if (dataaccess::RemoteDCount(QStringLiteral("Purchase_Offers_Vend_Req"), duplicate) > 0)
            n47::RaiseError(m_doc.msg(RequestMsg::DuplicateVendor));
        if (ds.fieldByName(fld::Store_id)->asInteger() == 0)
            ds.fieldByName(fld::Store_id)->setValue(m_doc.db1.fieldByName(fld::Store_id)->value());
        // Null and negative are refused but 0 is accepted, since it is the general vendor.
        if (ds.fieldByName(fld::Vendor_id)->isNull() || vendor < 0)
            n47::RaiseError(m_doc.msg(RequestMsg::InvalidVendor));
    };
    db3.afterPost = [this](data::DataSet &ds) {
        dataaccess::PostDataSet(ds, m_doc.type().provider("db3"), true);
    };
    db3.beforeDelete = [this, key](data::DataSet &) {
        refuseChange();
        clientui::RequireDeleteRight(key);
        clientui::RequireEditRight(key);
    };
    db3.afterDelete = [this](data::DataSet &ds) {
        dataaccess::PostDataSet(ds, m_doc.type().provider("db3"), true);
    };
    db3.onCalcFields = [this](data::DataSet &ds) {
        const QVariantList names =
            Q22_.isActive() ? Q22_.lookup(QStringLiteral("Vendor_id"),
                                          {ds.fieldByName(fld::Vendor_id)->value()},
                                          QStringLiteral("Vendor_Code;Vendor_name;Vendor_nameE"))
                                  .toList()
                            : QVariantList();
        // An empty list gives an invalid QVariant for each index, so an unknown vendor clears the
        // three fields.
        ds.fieldByName(u"VendorCode")->setValue(names.value(0));
        ds.fieldByName(u"VendorNameA")->setValue(names.value(1));
        ds.fieldByName(u"VendorNameE")->setValue(names.value(2));
    };
}

void PriceRequestVendors::pickVendor()
{
    if (!m_doc.hasHeader() || m_doc.isDeleted() || m_doc.db1.fieldByName(fld::Posted)->asBoolean())
        return;
    if (!m_doc.pNewRecord && !clientui::RequireEditRight(m_doc.type().screenKey))
        return;
    const qint16 vendor = stock::PickVendor(true);
    if (vendor == -1)
        return;
    // append and edit run beforeInsert and beforeEdit, so a refusal there leaves the vendor unset.
    // A row already being typed takes the vendor as it is; nothing is posted here.
    if (db3.state() == DataSetState::Browse) {
        if (db3.isEmpty())
            db3.append();
        else
            db3.edit();
    }
    db3.fieldByName(fld::Vendor_id)->setAsInteger(vendor);
}

} // namespace norvane::purchasing

#include "moc_PriceRequestVendors.cpp"
