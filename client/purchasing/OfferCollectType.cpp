/*
 * Describes the offer collection to the document frame and holds the operations that change its
 * lines. The frame asks CollectRules before an action, and guardCollection() refuses line changes
 * and converted documents. Adding an offer and removing lines therefore do not go through the
 * frame's line editing: they test collectionOpen() and the user's rights, run the screen's own SQL
 * through runWhole(), and read the lines again with openLines() so that the view matches the
 * server.
 */
#include "client/purchasing/OfferCollectType.h"

#include "client/foundation/printing/PrintHooks.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/dataaccess/DocumentTransaction.h"
#include "client/foundation/ui/RightRefusals.h"
#include "client/purchasing/OfferCost.h"
#include "client/purchasing/PurchaseDocRules.h"
#include "client/frames/document/DocModel.h"
#include "client/frames/document/PostingPolicy.h"
#include "common/shared/FieldNames.h"
#include "library/components/core/Exceptions.h"
#include "library/components/widgets/N47Boxes.h"

namespace norvane::purchasing {

using frames::document::DocAction;
using frames::document::DocModel;

namespace {

namespace collection {
// The screen key that names the rights and the texts.
const QString ScreenKey = QStringLiteral("Purchase_Offer_Collect");
} // namespace collection

// Refuses by throwing; a plain return lets the action go on. Line actions end without a message of
// their own. Editing the header of a deleted collection reports AlreadyDeleted, even if it is
// posted as well, because that test comes first. Any other action on a posted collection reports
// Converted.
void guardCollection(DocModel &doc, DocAction change)
{
    if (!doc.hasHeader())
        return;
    const data::DataSet &h = doc.db1;
    // The lines are a view of the offers: they change only through the collection's own
    // operations.
    if (change == DocAction::LineInsert || change == DocAction::LineEdit
        || change == DocAction::LineDelete)
        n47::Abort();
    if (change == DocAction::HeaderEdit && h.fieldByName(fld::Deleted)->asBoolean())
        n47::RaiseError(doc.msg(CollectMsg::AlreadyDeleted));
    if (h.fieldByName(fld::Posted)->asBoolean())
        n47::RaiseError(doc.msg(CollectMsg::Converted));
}

// Runs statements of the screen's texts in one transaction; a refusal shows the server's text
// and leaves nothing written.
bool runWhole(DocModel &doc, const QStringList &names, const clientui::SqlValues &values)
{
    const QString failure = dataaccess::inTransaction([&] {
        for (const QString &name : names) {
            QString error;
            // The first refusal leaves the loop, so the statements after it are not sent, and its
            // text becomes the failure shown below.
            if (!dataaccess::RemoteExecGetError(doc.sqlText(name, values), error))
                throw n47::Exception(error);
        }
    });
    if (failure.isEmpty())
        return true;
    n47::ShowError(failure);
    return false;
}

} // namespace

// The header test comes first because the later ones read the header's fields. Id 0 means the
// collection has not been saved. Requiring the Browse state keeps the operations from writing
// while a header edit is still pending.
bool collectionOpen(const DocModel &doc)
{
    return doc.hasHeader() && doc.currentTransId() != 0
           && doc.db1.state() == data::DataSetState::Browse && !doc.isDeleted()
           && !doc.db1.fieldByName(fld::Posted)->asBoolean();
}

bool addOffer(DocModel &doc, int offerId)
{
    // The right is tested last, so a refusal about rights appears only when the offer could
    // otherwise be added.
    if (!collectionOpen(doc) || offerId == 0 || !clientui::RequireEditRight(collection::ScreenKey))
        return false;
    const clientui::SqlValues values{{QStringLiteral("collectionId"), doc.currentTransId()},
                                     {QStringLiteral("offerId"), offerId}};
    // One line of this offer in the collection is enough to refuse it, which keeps the same offer
    // from being added twice.
    if (dataaccess::RemoteDCount(QStringLiteral("Purchase_Offer_Collect_b"),
                                 doc.sqlText(QStringLiteral("OfferAdded"), values))
        > 0) {
        n47::ShowError(doc.msg(CollectMsg::OfferAdded));
        return false;
    }
    const bool added = runWhole(doc, {QStringLiteral("AddOffer")}, values);
    // Read again after a refusal too, so the grid shows what the server holds in either case.
    doc.openLines();
    return added;
}

// Collects the shown lines, lets dearerLines() pick the rows to drop, and removes them in one
// statement. The view's order by item, unit and cost matters, because the first line of each item
// and unit is the one the others are measured against: an item in one unit at 10, 12 and 15 keeps
// the 10 and gives up the other two.
int deleteHighestCost(DocModel &doc)
{
    if (!collectionOpen(doc) || !clientui::RequireEditRight(collection::ScreenKey)
        || !clientui::RequireDeleteRight(collection::ScreenKey))
        return 0;
    QList<CollectedLine> lines;
    data::DataSet &view = doc.db2;
    if (view.isActive()) {
        // The walk moves the current record of the same data set the grid shows, so the position
        // is noted here and put back afterwards. It is restored only when above 0, that is, when
        // there was a current line.
        const int at = view.recNo();
        view.first();
        while (!view.eof()) {
            lines.append({view.fieldByName(fld::Item_id)->asString(),
                          view.fieldByName(fld::Unit_id)->asInteger(),
                          view.fieldByName(fld::Item_Cost)->asCurrency(),
                          view.fieldByName(fld::Row_id)->asInteger()});
            view.next();
        }
        if (at > 0)
            view.setRecNo(at);
    }
    const QList<int> rows = dearerLines(lines);
    // With nothing to remove the statement is skipped, as its row list would be empty. Otherwise
    // rows 7 and 9 go in as the text "7,9".
    if (!rows.isEmpty()) {
        QStringList numbers;
        for (int row : rows)
            numbers << QString::number(row);
        runWhole(doc, {QStringLiteral("RemoveLines")},
                 {{QStringLiteral("collectionId"), doc.currentTransId()},
                  {QStringLiteral("rows"),
                   QVariant::fromValue(clientui::SqlFragment{numbers.join(u',')})}});
    }
    doc.openLines();
    return int(rows.size());
}

bool removeLine(DocModel &doc)
{
    // hasLines() is needed as well as an open collection, because the row number is read from the
    // current line.
    if (!collectionOpen(doc) || !doc.hasLines()
        || !clientui::RequireEditRight(collection::ScreenKey)
        || !clientui::RequireDeleteRight(collection::ScreenKey))
        return false;
    const bool removed = runWhole(
        doc, {QStringLiteral("RemoveLines")},
        {{QStringLiteral("collectionId"), doc.currentTransId()},
         {QStringLiteral("rows"), QVariant::fromValue(clientui::SqlFragment{QString::number(
                                      doc.db2.fieldByName(fld::Row_id)->asInteger())})}});
    doc.openLines();
    return removed;
}

namespace {

// A collection's own rules: a converted collection locked, soft deletion.
class CollectRules : public frames::document::DocumentRules
{
public:
    void refuse(DocModel &doc, frames::document::DocAction action) override
    {
        guardCollection(doc, action);
    }
    // Replaces the frame's own deletion with the shared purchase rule, which marks the document as
    // deleted.
    bool deleteOnServer(DocModel &doc) override { return markDeleted(doc); }
};

} // namespace

// Takes the common purchase document type and then overrides what is different for a collection,
// so the assignments have to follow that first call. The screen key also names the text table,
// from which doc.msg() and doc.sqlText() serve the operations above.
frames::document::DocType OfferCollectType()
{
    frames::document::DocType t = purchaseDocType(QStringLiteral("Purchase_Offer_Collect_a"),
                                                  QStringLiteral("Purchase_Offer_Collect_b"));
    t.commandName = QStringLiteral("PurchaseOfferCollectAndCompare");
    t.screenKey = collection::ScreenKey;
    t.titleE = QStringLiteral("Collecting purchase offers");
    t.titleA = QStringLiteral("تجميع عروض أسعار");
    t.textTable = collection::ScreenKey;
    // The printout needs only the document number; the first argument is ignored.
    t.print = [](int, int transId) { printing::PrintPurchaseOfferCollection(transId); };
    // The frame does no posting here. A collection becomes posted through Create Order, in the
    // same transaction as its orders.
    t.posting = std::make_shared<frames::document::NonePosting>();
    // Maps the frame's general messages to this screen's numbers: a record that is not found shows
    // message 1, the "go to" question message 111.
    t.messageIds = {{frames::document::DocMsg::RecordNotFound, CollectMsg::NotFound},
                    {frames::document::DocMsg::AlreadyDeleted, CollectMsg::AlreadyDeleted},
                    {frames::document::DocMsg::ConfirmDelete, CollectMsg::ConfirmDelete},
                    {frames::document::DocMsg::GoTo, CollectMsg::GoTo},
                    {frames::document::DocMsg::FindById, CollectMsg::FindById},
                    {frames::document::DocMsg::FindByDate, CollectMsg::FindByDate}};
    // A collection belongs to no store; one is chosen when its orders are made.
    t.hasStore = false;
    t.frameHeaderChecks = false;
    // CollectRules keeps no state, so each call can hand out a new object.
    t.rules = [](DocModel &) { return std::make_unique<CollectRules>(); };
    // The first two names are the Arabic and English fields. A column that reads the same in both
    // languages names one field twice, as Qty does, while the item and unit names switch between
    // two.
    auto col = [](const char *a, const char *e, const char *en, const char *ar) {
        return frames::document::DocGridColumn{a, e, en, ar, true};
    };
    t.columns = {col("Item_id", "Item_id", "Item code", "رقم الصنف"),
                 col("ItemName_a", "ItemName_e", "Item name", "اسم الصنف"),
                 col("UnitName_a", "UnitName_e", "Unit", "الوحدة"),
                 col("Unit_id", "Unit_id", "Unit No", "رقم الوحدة"),
                 col("Qty", "Qty", "Qty", "الكمية"),
                 col("Bonus_Qty", "Bonus_Qty", "Bonus", "البونص"),
                 col("Cost", "Cost", "Purchase Unit Price", "سعر الشراء للوحدة"),
                 col("Price", "Price", "Sales Unit Price", "سعر البيع للوحدة"),
                 col("Disc_a", "Disc_a", "Disc.A", "الخصم.م"),
                 col("Disc_b", "Disc_b", "Disc.%", "الخصم %"),
                 col("TotalPurch", "TotalPurch", "Gross", "القيمة"),
                 col("Item_Cost", "Item_Cost", "Cost", "التكلفة")};
    return t;
}

} // namespace norvane::purchasing
