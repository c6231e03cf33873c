/*
 * Supplies the conversion list with what it needs to turn purchase offers into orders.
 * offerPostType describes the queries, columns and captions, and its convert callback leads to
 * postOffer, which checks the right, asks for confirmation and a store, and calls
 * postOfferToOrder. The window class only passes this description to its base. Rights and texts
 * both hang on the one screen key.
 */
#include "client/purchasing/OfferPostScreen.h"

#include "client/foundation/ui/RightRefusals.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/purchasing/OfferPost.h"
#include "client/stock/pickers/ListPickers.h"
#include "common/shared/FieldNames.h"
#include "library/components/widgets/N47Boxes.h"
#include "platform/data/DataSet.h"

namespace norvane::purchasing {

namespace {

namespace posting {
// The screen key that names the rights and the texts.
const QString ScreenKey = QStringLiteral("Purchase_Offer_Post");
} // namespace posting

namespace OfferPostMsg {
// Numbers of the screen's messages. The code replaces "@" in both: with the offer number in
// Confirm, with the order number in Posted.
enum : int { Posted = 1, Confirm = 3 };
}

const clientui::ScreenTexts &postScreenTexts()
{
    return clientui::ScreenTexts::of(posting::ScreenKey);
}

// Answers the new order's number, or 0 whenever the user stops or something fails.
int postOffer(int offer)
{
    // A missing right arrives as an exception; it is caught so that the list sees a plain 0. The
    // check comes before any question.
    try {
        clientui::RequireEditRight(posting::ScreenKey);
    } catch (const std::exception &) {
        return 0;
    }
    if (!n47::SelectYes(postScreenTexts()
                            .message(OfferPostMsg::Confirm)
                            .replace(u'@', QString::number(offer))))
        return 0;
    // The store is asked after the confirmation; 0 means none was picked and nothing has been
    // written yet.
    const qint16 store = stock::PickStore();
    if (store == 0)
        return 0;
    QString error;
    const std::optional<int> order = postOfferToOrder(offer, store, error);
    if (!order) {
        n47::ShowError(error);
        return 0;
    }
    n47::ShowMsg(
        postScreenTexts().message(OfferPostMsg::Posted).replace(u'@', QString::number(*order)));
    return *order;
}

frames::document::ConversionListType offerPostType()
{
    frames::document::ConversionListType t;
    t.objectName = QStringLiteral("PurchaseOfferPosttoOrder");
    t.screenKey = posting::ScreenKey;
    t.listProvider = QStringLiteral("POPostdb1");
    // Provider and text are the same as in postOfferToOrder, so the lines shown come from the
    // query that fills the order. Change them together.
    t.linesProvider = QStringLiteral("POPostdb2");
    t.listSql = QStringLiteral("Offers");
    t.linesSql = QStringLiteral("Lines");
    t.listValues = [] { return clientui::SqlValues{}; };
    t.listColumns = {{"Trans_id", "Trans_id", "رقم العرض", "Offer no.", 90},
                     {"Trans_date", "Trans_date", "التاريخ", "Date", 90},
                     {"Vendor_nameE", "Vendor_name", "المورد", "Vendor", 260}};
    t.listDates = {QStringLiteral("Trans_date")};
    t.convertOnDoubleClick = true;
    t.reloadOnActivation = true;
    t.convertCaptionE = QStringLiteral("Convert To Purchase order");
    t.convertCaptionA = QStringLiteral("تحويل الى طلب شراء");
    // With no list to read from, offer 0 is asked for in place of a null access.
    t.lineValues = [](const data::DataSet *offers) -> clientui::SqlValues {
        return {{QStringLiteral("offerId"),
                 offers ? offers->fieldByName(fld::Trans_id)->asInteger() : 0}};
    };
    // The book question is ignored: the order takes its number in postOfferToOrder.
    t.convert = [](int offer, const frames::document::BookIdQuestion &) {
        return postOffer(offer);
    };
    return t;
}

} // namespace

TPurchaseOfferPosttoOrder::TPurchaseOfferPosttoOrder(QWidget *parent)
    : TConversionList(offerPostType(), parent)
{}

void registerOfferPost()
{
    // The first name and the last are spelt differently ("Purch", "Purchase"). The last equals
    // objectName in offerPostType, so keep the two in step.
    frames::document::registerConversionList(
        QStringLiteral("PurchOfferPosttoOrder"), posting::ScreenKey,
        QStringLiteral("Purchase offer Post to order"),
        QStringLiteral("تحويل عرض سعر مشتريات الى طلب شراء"),
        [] { return new TPurchaseOfferPosttoOrder; }, QStringLiteral("PurchaseOfferPosttoOrder"));
}

} // namespace norvane::purchasing

#include "moc_OfferPostScreen.cpp"
