/*
 * Carries the transfer voucher, which moves goods between two stores. TransferRules checks the
 * header, refusing a change of date or store once lines exist, and deletes through a server call
 * that names both stores. The screen makes the model together with these rules, adds the receiving
 * store and a print option below the header fields, and prints through its own handler. When a new
 * header starts, the rules tell the screen by a signal, which clears the option.
 */
#include "client/stock/vouchers/StockTransfer.h"

#include "client/foundation/printing/PrintHooks.h"
#include "client/foundation/access/Registries.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/dataaccess/LedgerWrappers.h"
#include "client/foundation/dialogs/ListFillers.h"
#include "client/foundation/theme/FormRestyle.h"
#include "client/foundation/ui/ScreenOpener.h"
#include "client/stock/TransferPosting.h"
#include "client/stock/lines/StockLineRules.h"
#include "common/shared/FieldNames.h"
#include "library/components/core/Exceptions.h"
#include "library/components/dates/IntDates.h"
#include "library/components/dataaware/DbControls.h"
#include "library/components/widgets/N47Boxes.h"
#include "library/components/widgets/Tk47Choices.h"
#include "library/components/widgets/Tk47Labels.h"
#include "library/generations/data/grid/N52Grids.h"
#include "library/generations/data/grid/SkinnedDbButtons.h"

#include <QGridLayout>

namespace norvane::stock {

namespace {

// A null field is refused without a server call, since && stops there; otherwise the store counts
// as existing when the server finds at least one row.
bool storeExists(const frames::document::DocModel &doc, const data::Field *store)
{
    return !store->isNull()
           && dataaccess::RemoteDCount(
                  QStringLiteral("Stores"),
                  doc.sqlText(QStringLiteral("StoreExists"),
                              {{QStringLiteral("storeId"), store->asInteger()}}))
                  > 0;
}

} // namespace

TransferRules::TransferRules(frames::document::DocModel &)
{
    sendingStores.setObjectName(QStringLiteral("Q4_"));
}

// The date and store checks hold for new and saved headers alike; the change checks at the end
// concern a saved header that has lines.
void TransferRules::checkHeader(frames::document::DocModel &doc)
{
    // The date must be a calendar date, not only a positive number.
    if (!n47::IsDate(doc.db1.fieldByName(fld::Trans_date)->asInteger()))
        n47::RaiseError(doc.frameMsg(frames::document::DocMsg::InvalidDate));
    const data::Field *sending = doc.db1.fieldByName(fld::Store_id);
    const data::Field *receiving = doc.db1.fieldByName(fld::TStore_id);
    if (!storeExists(doc, receiving))
        doc.refuseHeader(TransferMsg::InvalidDestinationStore, QStringLiteral("TStore_id"));
    if (sending->asInteger() == receiving->asInteger())
        n47::RaiseError(doc.msg(TransferMsg::SameStore));
    if (doc.db1.state() == data::DataSetState::Insert || !doc.hasLines())
        return;
    // A date changed from 45000 to 45001 gives the date message even if store 3 became 5 in the
    // same edit, because the store test is the else branch.
    const shared::TTrans_a &before = doc.Trans_a;
    int refusal = 0;
    if (doc.db1.fieldByName(fld::Trans_date)->asInteger() != before.Trans_Date)
        refusal = TransferMsg::DateChangeWithLines;
    // The header snapshot does not carry TStore_id: the field's value before the edit does.
    else if (sending->asInteger() != before.Store_id
             || receiving->asInteger() != receiving->oldValue().toInt())
        refusal = TransferMsg::StoreChangeWithLines;
    if (refusal == 0)
        return;
    // The edit is cancelled before the error is raised, so the header goes back to its stored
    // values; raising first would leave the method with the refused edit still open.
    const QString text = doc.msg(refusal);
    doc.db1.cancel();
    n47::RaiseError(text);
}

void TransferRules::dataOpened(frames::document::DocModel &doc)
{
    dataaccess::OpenQuery(sendingStores, doc.type().provider("Q4"),
                          doc.sqlText(QStringLiteral("SendingStores")));
}

void TransferRules::newHeader(frames::document::DocModel &)
{
    emit newVoucher();
}

// Passes the fields of the current header row, so db1 must still stand on the voucher to be
// deleted. The server call's result goes back to the caller unchanged.
bool TransferRules::deleteOnServer(frames::document::DocModel &doc)
{
    const data::DataSet &h = doc.db1;
    return dataaccess::DeleteTransferTrans(
        h.fieldByName(fld::Store_id), h.fieldByName(fld::TStore_id),
        h.fieldByName(fld::Trans_type), h.fieldByName(fld::Trans_id));
}

// No print function is set here: that hook gets just a store and the voucher number, while the
// transfer printout also needs the receiving store and the tick in C1, which the screen's print
// button supplies.
frames::document::DocType StockTransferType()
{
    frames::document::DocType t;
    t.transType = 4;
    t.commandName = QStringLiteral("StockTransfer");
    t.screenKey = QStringLiteral("Stock_Transfer");
    t.titleE = QStringLiteral("Transfer voucher");
    t.titleA = QStringLiteral("سند تحويل");
    t.textTable = QStringLiteral("Stock_Transfer");
    t.rights = frames::document::RightsStyle::Require;
    t.strictRights = true;
    t.rereadLineBeforeEdit = true;
    t.headerChangesWithLines = false;
    t.reopenLinesAfterHeaderSave = false;
    t.posting = std::make_shared<TransferPosting>();
    t.lookupSets = {{QStringLiteral("Q21"), QStringLiteral("Q2")},
                    {QStringLiteral("Q22"), QStringLiteral("Q1")},
                    {QStringLiteral("Q23"), QStringLiteral("Q3")}};
    t.purchTotalField = QStringLiteral("Total_Purchase_price");
    t.salesTotalField = QStringLiteral("Total_Sales_Price");
    // checkHeader asks for the date text by the frame's id; this entry leads that id to the
    // transfer's own message.
    t.messageIds = {{frames::document::DocMsg::InvalidDate, TransferMsg::InvalidDate}};
    StockLineOptions lines;
    lines.keepPricesOnNewLine = true;
    lines.showCurrentQuantity = true;
    lines.proposePrices = true;
    lines.unitProposesPrices = true;
    lines.pickStockRows = true;
    lines.stockPickNeedsBatch = true;
    t.lines = std::make_shared<StockLineRules>(lines);
    t.rules = [](frames::document::DocModel &doc) { return std::make_unique<TransferRules>(doc); };
    return t;
}

// Hands over a model whose rules keep their own type, so the next constructor can reach
// sendingStores and newVoucher without a cast.
TStockTransfer::TStockTransfer(int transId)
    : TStockTransfer(
        new frames::document::RuledDocModel<TransferRules>(StockTransferType(), transId))
{}

TStockTransfer::TStockTransfer(frames::document::RuledDocModel<TransferRules> *doc)
    : frames::document::DocScreen(std::unique_ptr<frames::document::DocModel>(doc))
{
    buildReceivingStore();
    Q4_ = &doc->rules.sendingStores;
    // Transfer lines carry no serial numbers.
    k47dbSpeedButton1->hide();
    const struct {
        const char *field, *english, *arabic;
        bool readOnly;
    } titles[] = {
        {"Batch_id", "Batch no.", "رقم الشحنة", true},
        {"Exp_date", "Exp. date", "تاريخ الصلاحية", true},
        {"Cost", "Cost", "التكلفة", true},
        {"Price", "Price", "السعر", true},
        {"Total_Purchase_price", "Total Cost", "اجمالى التكلفة", true},
        {"Total_Sales_Price", "Total price", "اجمالى السعر", true},
    };
    // A field without a grid column is passed over. The captions go through fromUtf8 because they
    // hold Arabic; the field names are plain ASCII, so Latin-1 is enough.
    for (const auto &title : titles) {
        if (n47::Tk47Column *c = lineColumn(QLatin1String(title.field))) {
            c->Title()->SetCaption_e(QString::fromUtf8(title.english));
            c->Title()->SetCaption_a(QString::fromUtf8(title.arabic));
            c->SetReadonly(title.readOnly);
        }
    }
    // The stores, number and tick are read at the click, so the printout follows the voucher then
    // on screen; without a header nothing is printed.
    btnPrint->SetOnClick([this] {
        frames::document::DocModel &doc = model();
        if (!doc.hasHeader())
            return;
        printing::PrintTransferVoucher(doc.db1.fieldByName(fld::Store_id)->asInteger(),
                                       doc.db1.fieldByName(fld::TStore_id)->asInteger(),
                                       doc.currentTransId(), C1->Checked());
    });
    // A new voucher starts without purchase prices on its printout.
    connect(&doc->rules, &TransferRules::newVoucher, this, [this] { C1->SetChecked(false); });
}

void TStockTransfer::buildReceivingStore()
{
    if (n47::Tk47Label *from = headerLabel(QStringLiteral("Store"))) {
        from->setCaptionE(QStringLiteral("From Store"));
        from->setCaptionA(QStringLiteral("من مستودع"));
    }
    auto *grid = qobject_cast<QGridLayout *>(PA->layout());
    data::DataSource *ds1 = &model().ds1;
    auto *to = new n47::Tk47Label(PA);
    to->setCaptionE(QStringLiteral("To Store "));
    to->setCaptionA(QStringLiteral("  إلى مستودع "));
    // The edit and the drop list are bound to the same field through ds1, so typing a store number
    // and picking a name set one value.
    xTStore_id = new n47::Tk47dbEdit(PA);
    xTStore_id->setObjectName(QStringLiteral("xTStore_id"));
    xTStore_id->SetDataSource(ds1);
    xTStore_id->SetDataField(QStringLiteral("TStore_id"));
    xTStore_id->setMaxLength(4);
    xTStore_id->setMaximumWidth(60);
    xStoreName2_ = new n47::Tk47dbFixedDropList(PA);
    xStoreName2_->setObjectName(QStringLiteral("xStoreName2_"));
    xStoreName2_->Set_DataSource(ds1);
    xStoreName2_->Set_DataField(QStringLiteral("TStore_id"));
    xStoreName2_->setMinimumWidth(180);
    dialogs::FillDbDropList(*xStoreName2_, model().sqlText(QStringLiteral("StoreList")),
                            QStringLiteral("Store_id"), QStringLiteral("NameA"),
                            QStringLiteral("NameE"));
    C1 = new n47::Tk47CheckBox(PA);
    C1->setObjectName(QStringLiteral("C1"));
    C1->setCaptionE(QStringLiteral("Print purchase price."));
    C1->setCaptionA(QStringLiteral("ظهور سعر الشراء في الطباعة"));
    // rowCount is one past the last row index, so a header with rows 0 to 4 gives 5 and the new
    // widgets go below what is there.
    const int row = grid->rowCount();
    grid->addWidget(to, row, 0);
    grid->addWidget(xTStore_id, row, 1);
    grid->addWidget(xStoreName2_, row, 2, 1, 2);
    grid->addWidget(C1, row, 4, 1, 2);
    // Runs after the new widgets are in place so they are restyled with the rest, and before the
    // label is measured, as restyling may change its font. A caption 80 pixels wide then gets 80 *
    // 3 / 2 + 8 = 128.
    theme::RestyleForm(this, true);
    // Wide enough for the Arabic caption, whose font runs wider than the English one.
    to->setMinimumWidth(to->fontMetrics().horizontalAdvance(to->captionA()) * 3 / 2 + 8);
}

TStockTransfer *TStockTransfer::CreateForm(int transId)
{
    return new TStockTransfer(transId);
}

void registerStockTransfer()
{
    const frames::document::DocType t = StockTransferType();
    // Both keys are repeated in this opener and must match StockTransferType.
    access::RegisterProc(t.commandName, [] {
        clientui::OpenScreen(QStringLiteral("StockTransfer"), QStringLiteral("Stock_Transfer"),
                             clientui::OpenRight::None,
                             [] { return TStockTransfer::CreateForm(0); });
    });
    access::RegisterScreen(t.screenKey, t.titleE, t.titleA);
}

} // namespace norvane::stock

#include "moc_StockTransfer.cpp"
