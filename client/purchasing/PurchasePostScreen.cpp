/*
 * Sets up the conversion list window for posting purchase orders. postType() describes the two
 * lists, their query texts and captions to the TConversionList base, and the constructor lays a
 * PurchasePostModel over the base's own data sets. Converting therefore posts the order the user
 * has selected, with no second copy of the lists.
 */
#include "client/purchasing/PurchasePostScreen.h"

#include "platform/data/DataSet.h"

namespace norvane::purchasing {

namespace {

frames::document::ConversionListType postType(TPurchasePost *screen)
{
    frames::document::ConversionListType t;
    t.objectName = QStringLiteral("PurchasePost");
    t.screenKey = PurchasePostModel::screenKey();
    t.listProvider = QStringLiteral("PPostdb1");
    t.linesProvider = QStringLiteral("PPostdb2");
    t.listSql = QStringLiteral("Orders");
    t.linesSql = QStringLiteral("Lines");
    t.listValues = [] { return clientui::SqlValues{}; };
    t.listColumns = {{"Trans_id", "Trans_id", "رقم الطلب", "Order no.", 90},
                     {"Trans_date", "Trans_date", "التاريخ", "Date", 90},
                     {"Vendor_nameE", "Vendor_name", "المورد", "Vendor", 260}};
    // These captions are given Arabic first, then English, the reverse of the columns in
    // PurchaseOrderType().
    t.lineColumns = {{"Item_id", "Item_id", "رقم الصنف", "Item no.", 110},
                     {"Unit_id", "Unit_id", "الوحدة", "Unit", 60},
                     {"Qty", "Qty", "الكمية", "Qty", 80},
                     {"Cost", "Cost", "التكلفة", "Cost", 90},
                     {"Gross", "Gross", "القيمة", "Gross", 100}};
    t.reloadOnActivation = true;
    t.convertCaptionE = QStringLiteral("Post");
    t.closeCaptionE = QStringLiteral("Close");
    t.lineValues = &PurchasePostModel::lineKeys;
    // The model posts the order the list stands on.
    t.convert = [screen](int, const frames::document::BookIdQuestion &) {
        // The callback ignores its arguments because the model asks for the book id itself. It
        // reaches the model through the screen pointer, captured before m_model is constructed, so
        // it must not run until the constructor has finished.
        return screen->model().post();
    };
    return t;
}

} // namespace

TPurchasePost::TPurchasePost(QWidget *parent)
    : TConversionList(postType(this), parent), OrdersGrid(G), LinesGrid(G2),
      m_model(list(), lines())
{
    OrdersGrid->setObjectName(QStringLiteral("OrdersGrid"));
    LinesGrid->setObjectName(QStringLiteral("LinesGrid"));
}

} // namespace norvane::purchasing

#include "moc_PurchasePostScreen.cpp"
