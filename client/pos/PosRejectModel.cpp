#include "client/pos/PosRejectModel.h"

#include "client/foundation/access/Registries.h"
#include "client/foundation/access/ServerProxies.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/dataaccess/DocumentTransaction.h"
#include "client/foundation/stations/POSStation.h"
#include "client/foundation/ui/RightRefusals.h"
#include "client/pos/POSAccounting.h"
#include "common/shared/FieldNames.h"
#include "platform/data/FieldValues.h"
#include "client/pos/PosReturnLinePicker.h"
#include "client/pos/SearchPOSInvoice.h"
#include "client/stock/InPosting.h"
#include "client/stock/lines/StockLineRules.h"
#include "common/settings/SetupRecord.h"
#include "common/shared/BiErrorText.h"
#include "common/shared/Totals.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/Exceptions.h"
#include "library/components/widgets/N47Boxes.h"

namespace norvane::pos {

using data::DataSetState;

namespace {

// The rules post a line's goods back into stock with its sale line (ReturnPOSLineToStock); the
// policy moves the ledger months when the return's date changes.
class PosRejectPosting : public stock::InPosting
{
public:
    QString mainQtyField() const override { return QString(); }
};

stock::StockLineOptions posReturnLines()
{
    stock::StockLineOptions lines;
    lines.serials = false;
    return lines;
}

void run(const QString &script)
{
    QString error;
    if (!dataaccess::RemoteExecGetError(script, error))
        throw n47::Exception(error);
}

} // namespace

frames::document::DocType PosRejectType()
{
    frames::document::DocType t;
    t.transType = 8;
    t.commandName = QStringLiteral("POSReject");
    t.screenKey = PosRejectRules::ScreenKey;
    t.titleE = QStringLiteral("Returned POS");
    t.titleA = QStringLiteral("مرتجع نقاط البيع");
    t.textTable = PosRejectRules::ScreenKey;
    t.headerTable = QStringLiteral("Trans_pos_a");
    t.lineTable = QStringLiteral("Trans_pos_b");
    t.rights = frames::document::RightsStyle::Require;
    t.strictRights = true;
    // The totals step saves the header inside a line's save: the lines stay as they are.
    t.reopenLinesAfterHeaderSave = false;
    t.keepRefusedLines = true;
    t.lines = std::make_shared<stock::StockLineRules>(posReturnLines());
    // Items Q1, units Q2, stores Q3.
    t.lookupSets = {{QStringLiteral("Q21"), QStringLiteral("Q1")},
                    {QStringLiteral("Q22"), QStringLiteral("Q2")},
                    {QStringLiteral("Q23"), QStringLiteral("Q3")}};
    t.messageIds = {{frames::document::DocMsg::AlreadyDeleted, PRejMsg::Deleted},
                    {frames::document::DocMsg::ConfirmDelete, PRejMsg::ConfirmDelete},
                    {frames::document::DocMsg::RecordNotFound, PRejMsg::NotFound},
                    {frames::document::DocMsg::InvalidStore, PRejMsg::EnterStore},
                    {frames::document::DocMsg::InvalidDate, PRejMsg::BadDate},
                    {frames::document::DocMsg::GoTo, PRejMsg::GoTo},
                    {frames::document::DocMsg::FindById, PRejMsg::FindById},
                    {frames::document::DocMsg::FindByDate, PRejMsg::FindByDate}};
    // The price is the sale's, less its discount: a refund never exceeds what was paid.
    t.columns = {
        {"Item_id", "Item_id", "Item no.", "رقم الصنف", true},
        {"ItemName_a", "ItemName_e", "Item name", "اسم الصنف", true},
        {"Batch_id", "Batch_id", "batch", "التشغيلة", true},
        {"Exp_date", "Exp_date", "Expire date", "ت.الإنتهاء", true},
        {"UnitName_a", "UnitName_e", "Unit", "الوحدة", true},
        {"Qty", "Qty", "Qty", "الكمية"},
        {"Price", "Price", "Sales Price", "سعر البيع", true},
        {"Gross", "Gross", "Total", "الإجمالي", true},
    };
    t.posting = std::make_shared<PosRejectPosting>();
    return t;
}

const QString PosRejectRules::ScreenKey = QStringLiteral("Sales_POS_Reject");

PosRejectModel::PosRejectModel(int transId) : doc(PosRejectType(), transId), rules(doc.rules)
{}

PosRejectRules::PosRejectRules(frames::document::DocModel &model)
    : InvoiceReturnRules(model, {QStringLiteral("Cust_id"), 0, QStringLiteral("CustomerNames"),
                                 QStringLiteral("Cust_Code"), QStringLiteral("Cust_name"),
                                 QStringLiteral("Cust_nameE"), PRejMsg::BadInvoice,
                                 PRejMsg::Posted, QStringLiteral("DoSelectRecord"),
                                 PRejMsg::LineNotRead, QStringLiteral("Rej_Trans_id")})
{
    doc.db2.addField(data::FieldType::Currency, QStringLiteral("Gross"), 0,
                     data::FieldKind::Calculated);
}

void PosRejectRules::opening(frames::document::DocModel &)
{
    POS_Cri = POSCriteria(access::CurrentPOSID());
    dataaccess::RemoteExec(doc.sqlText(QStringLiteral("ZeroRejected")));
}

// ---- the sale

void PosRejectRules::takeSale(int storeId, int cashierId, int saleId)
{
    if (!doc.hasHeader() || invoiceFixed())
        return;
    editHeader();
    data::DataSet &h = doc.db1;
    h.fieldByName(fld::Rej_Trans_id)->setAsInteger(saleId);
    h.fieldByName(fld::Rej_Trans_type)->setAsInteger(7);
    h.fieldByName(fld::Rej_Cashier_id)->setAsInteger(cashierId);
    h.fieldByName(fld::Rej_Store_id)->setAsInteger(storeId);
    h.fieldByName(fld::Store_id)->setAsInteger(storeId);
    // The sale's VAT rate: a refund never returns more tax than the customer paid.
    data::DataSet sale;
    if (dataaccess::OpenQuery(sale, QStringLiteral("DoSelectRecord"),
                              doc.sqlText(QStringLiteral("SaleHeader"), invoiceValues()))
        && !sale.isEmpty())
        h.fieldByName(fld::TaxPercent)->setValue(sale.fieldByName(fld::TaxPercent)->value());
    emit headerStateChanged();
}

int PosRejectRules::chooseInvoice()
{
    return 0;
}

void PosRejectRules::pickInvoice()
{
    if (!doc.hasHeader() || invoiceFixed())
        return;
    editHeader();
    short store = 0;
    short station = 0;
    int sale = 0;
    SelectPOSInvoice(store, station, sale);
    if (sale == 0) {
        if (doc.db1.state() == DataSetState::Edit)
            doc.db1.cancel();
        return;
    }
    takeSale(store, station, sale);
}

void PosRejectRules::readInvoice(int invoiceId)
{
    // Only the store follows a typed number; the sale's station stays unknown, so that no line
    // of it is offered until the sale is chosen through the search.
    data::DataSet &h = doc.db1;
    int store = 0;
    data::DataSet sale;
    if (invoiceId > 0
        && dataaccess::OpenQuery(
            sale, QStringLiteral("DoSelectRecord"),
            doc.sqlText(QStringLiteral("LiveSale"), {{QStringLiteral("invoiceId"), invoiceId}}))
        && !sale.isEmpty())
        store = sale.fieldByName(fld::Store_id)->asInteger();
    h.fieldByName(fld::Rej_Trans_id)->setAsInteger(invoiceId);
    h.fieldByName(fld::Store_id)->setAsInteger(store);
}

clientui::SqlValues PosRejectRules::invoiceValues() const
{
    const data::DataSet &h = doc.db1;
    return {{QStringLiteral("storeId"), intOf(h, fld::Rej_Store_id)},
            {QStringLiteral("cashierId"), intOf(h, fld::Rej_Cashier_id)},
            {QStringLiteral("invoiceId"), intOf(h, fld::Rej_Trans_id)}};
}

// ---- the header

void PosRejectRules::newHeader(frames::document::DocModel &)
{
    data::DataSet &h = doc.db1;
    h.fieldByName(fld::Store_id)->setAsInteger(0);
    h.fieldByName(fld::Cashier_id)->setAsInteger(access::CurrentPOSID());
    h.fieldByName(fld::TaxAmount)->setAsCurrency(Currency());
    h.fieldByName(fld::TaxPercent)->setAsCurrency(shared::SetupData().TaxPercent);
    for (const char16_t *zero : {u"Items_cost", u"Extra_cost", u"Net_cost", u"Disc_a", u"Disc_b"})
        h.fieldByName(zero)->setAsCurrency(Currency());
    if (PSerial_Id <= 0)
        return;
    h.fieldByName(fld::Rej_Trans_id)->setAsInteger(PSerial_Id);
    h.fieldByName(fld::Rej_Trans_type)->setAsInteger(7);
    h.fieldByName(fld::Rej_Cashier_id)->setAsInteger(PCashierId);
    h.fieldByName(fld::Rej_Store_id)->setAsInteger(PStoreID);
    h.fieldByName(fld::Store_id)->setAsInteger(PStoreID);
    data::DataSet sale;
    if (dataaccess::OpenQuery(sale, QStringLiteral("DoSelectRecord"),
                              doc.sqlText(QStringLiteral("SaleHeader"), invoiceValues()))
        && !sale.isEmpty())
        h.fieldByName(fld::TaxPercent)->setValue(sale.fieldByName(fld::TaxPercent)->value());
}

void PosRejectRules::refuse(frames::document::DocModel &model, frames::document::DocAction action)
{
    // The store of the sale is the header's check (19); no sale means no line to pick.
    if (action == frames::document::DocAction::HeaderSave)
        return;
    InvoiceReturnRules::refuse(model, action);
}

void PosRejectRules::beforeHeaderPost(frames::document::DocModel &)
{
    data::DataSet &h = doc.db1;
    const shared::TillReturnTotals t = shared::tillReturnTotals(
        moneyOf(h, fld::Items_cost), moneyOf(h, fld::Extra_cost), moneyOf(h, fld::TaxPercent));
    h.fieldByName(fld::TaxAmount)->setAsCurrency(t.TaxAmount);
    h.fieldByName(fld::Net_cost)->setAsCurrency(t.Net_cost);
}

void PosRejectRules::checkHeader(frames::document::DocModel &)
{
    if (moneyOf(doc.db1, fld::Extra_cost) < Currency())
        doc.refuseHeader(PRejMsg::BadExtraCost, QStringLiteral("Extra_cost"));
}

void PosRejectRules::postHeader(frames::document::DocModel &)
{
    // The sale the stored return names, before this save writes the header: what it holds of
    // the return goes back to it when the return now names another.
    data::DataSet stored;
    QString error;
    if (!dataaccess::OpenQueryGetError(
            stored, QStringLiteral("DoSelectRecord"),
            doc.sqlText(QStringLiteral("StoredReturn"),
                        {{QStringLiteral("transId"), doc.currentTransId()}}),
            error))
        throw n47::Exception(error);
    m_earlierSale = {};
    if (!stored.isEmpty())
        m_earlierSale = {intOf(stored, fld::Rej_Store_id), intOf(stored, fld::Rej_Cashier_id),
                         intOf(stored, fld::Rej_Trans_id)};
}

void PosRejectRules::headerApplied(frames::document::DocModel &)
{
    settleRefund(false);
}

void PosRejectRules::settleRefund(bool dropping)
{
    // The server moves the stored return's net between the sale's cash and returned amounts
    // and keeps the refund voucher and the box in step with it.
    auto &ledger = access::CashLedgerClient();
    qint32 voucher = 0;
    qint16 station = 0;
    qint16 refusal = 0;
    const SaleKey earlier = std::exchange(m_earlierSale, {});
    if (!ledger.SettlePOSReturn(doc.currentTransId(), qint16(earlier.store),
                                qint16(earlier.station), earlier.sale, dropping, voucher, station,
                                refusal)) {
        if (refusal == PRejMsg::NegativeCash)
            throw n47::Exception(msg(PRejMsg::NegativeCash));
        throw n47::Exception(shared::BiErrorText(ledger.ErrorMessage()));
    }
    if (dropping)
        return;
    // The header shows the voucher the server keeps, without a save of its own.
    data::DataSet answer;
    for (const char16_t *name : {u"V_Cash_Id", u"V_Cash_Type", u"V_Cash_POS"})
        answer.addField(data::FieldType::Int32, QString::fromUtf16(name));
    answer.createDataSet();
    answer.append();
    if (voucher > 0) {
        answer.fieldByName(fld::V_Cash_Id)->setAsInteger(voucher);
        answer.fieldByName(fld::V_Cash_Type)->setAsInteger(1);
        answer.fieldByName(fld::V_Cash_POS)->setAsInteger(station);
    }
    answer.post();
    doc.db1.refreshRecord(answer);
}

// ---- the lines

Currency PosRejectRules::itemsCost()
{
    return dataaccess::RemoteDSum(
        QStringLiteral("Trans_pos_b"), QStringLiteral("Qty * Price"),
        doc.sqlText(QStringLiteral("ReturnLines"),
                    {{QStringLiteral("transId"), doc.currentTransId()}}));
}

void PosRejectRules::lineDefaults(frames::document::DocModel &)
{
    data::DataSet &l = doc.db2;
    const data::DataSet &h = doc.db1;
    l.fieldByName(fld::Trans_type)->setAsInteger(8);
    l.fieldByName(fld::Trans_date)->setValue(h.fieldByName(fld::Trans_date)->value());
    l.fieldByName(fld::Cashier_id)->setValue(h.fieldByName(fld::Cashier_id)->value());
    l.fieldByName(fld::Store_id)->setValue(h.fieldByName(fld::Store_id)->value());
    Row = 0;
    for (const char16_t *zero : {u"Row_id", u"Return_id", u"Batch_id", u"Exp_date"})
        l.fieldByName(zero)->setAsInteger(0);
    for (const char16_t *zero : {u"Unit_qty", u"Qty", u"Qty_in", u"Qty_out", u"Cost", u"Price",
                                 u"Disc_a", u"Disc_b", u"Profit", u"TaxPercent", u"TaxAmount"})
        l.fieldByName(zero)->setAsCurrency(Currency());
    l.fieldByName(fld::Deleted)->setAsBoolean(false);
}

int PosRejectRules::pickInvoiceLine(Currency &left)
{
    const data::DataSet &h = doc.db1;
    return PickReturnablePOSLine(intOf(h, fld::Rej_Store_id), intOf(h, fld::Rej_Cashier_id),
                                 intOf(h, fld::Rej_Trans_id), left);
}

void PosRejectRules::takeInvoiceLine(const data::DataSet &line, Currency left)
{
    // The sale's price less its line discount; what is still returnable, in the line's unit.
    data::DataSet &l = doc.db2;
    l.fieldByName(fld::Price)->setAsCurrency(moneyOf(line, u"NetCost"));
    const Currency unitQty = moneyOf(line, fld::Unit_qty);
    l.fieldByName(fld::Qty)->setAsCurrency(unitQty > Currency() ? left / unitQty : left);
}

void PosRejectRules::checkLine(frames::document::DocModel &)
{
    data::DataSet &l = doc.db2;
    const Currency qty = moneyOf(l, fld::Qty);
    if (qty < Currency::fromUnits(1))
        n47::RaiseError(msg(PRejMsg::BadQty));
    data::DataSet sold;
    if (!dataaccess::OpenQuery(sold, QStringLiteral("DoSelectRecord"),
                               invoiceLineSql(intOf(l, fld::Return_id)))
        || sold.isEmpty())
        n47::RaiseError(msg(PRejMsg::AboveSold));
    const Currency soldQty = moneyOf(sold, fld::Qty_out);
    const Currency returned = moneyOf(sold, fld::Qty_in);
    if (soldQty < Currency() || returned < Currency())
        n47::RaiseError(n47::IsRightToLeft() ? QStringLiteral("لايوجد رصيد للصنف.")
                                             : QStringLiteral("Out of stock for item."));
    const Currency qtyIn = qty * moneyOf(l, fld::Unit_qty);
    // Returned holds this line as last saved too.
    if (soldQty - returned + doc.Trans_b.Qty_in - qtyIn < Currency())
        n47::RaiseError(msg(PRejMsg::AboveSold));
    l.fieldByName(fld::Qty_in)->setAsCurrency(qtyIn);
}

void PosRejectRules::returnToSaleLine(int rowId, Currency qty)
{
    if (qty.isZero())
        return;
    const data::DataSet &h = doc.db1;
    auto &stock = access::StockClient();
    if (stock.ReturnPOSLineToStock(
            qint16(intOf(h, fld::Rej_Store_id)), qint16(intOf(h, fld::Rej_Cashier_id)),
            intOf(h, fld::Rej_Trans_id), qint16(rowId), qty, intOf(doc.db2, fld::Trans_date)))
        return;
    // Above what was sold is the screen's own message; any other refusal is the server's.
    const QString error = stock.ErrorMessage();
    if (error.contains(QStringLiteral("Returned quantity greater than selled quantity."))
        || error.contains(QStringLiteral("الكمية المرتجعة أكبر من الكمية المباعة.")))
        throw n47::Exception(msg(PRejMsg::AboveSold));
    throw n47::Exception(shared::BiErrorText(error));
}

// The goods come back into stock with the sale line's returned quantity, in one server call:
// the stock receipt is bound to what the sale line can give back.
void PosRejectRules::postLine(frames::document::DocModel &)
{
    const data::DataSet &l = doc.db2;
    // The snapshot is empty for a new line: its old quantity is 0.
    returnToSaleLine(intOf(l, fld::Return_id), moneyOf(l, fld::Qty_in) - doc.Trans_b.Qty_in);
}

void PosRejectRules::unpostLine(frames::document::DocModel &)
{
    returnToSaleLine(intOf(doc.db2, fld::Return_id), -moneyOf(doc.db2, fld::Qty_in));
}

void PosRejectRules::calcLine(frames::document::DocModel &)
{
    data::DataSet &l = doc.db2;
    l.fieldByName(u"Gross")->setAsCurrency(
        shared::LineTotalsOf(moneyOf(l, fld::Price), {}, moneyOf(l, fld::Qty)).net);
}

// ---- deletion and closing

bool PosRejectRules::deleteDocument(frames::document::DocModel &)
{
    deleteReturn();
    return true;
}

void PosRejectRules::deleteReturn()
{
    if (!doc.hasHeader())
        return;
    const data::DataSet &h = doc.db1;
    clientui::RequireDeleteRight(ScreenKey);
    clientui::RequireEditRight(ScreenKey);
    if (doc.isDeleted())
        n47::RaiseError(msg(PRejMsg::Deleted));
    if (h.fieldByName(fld::Posted)->asBoolean())
        n47::RaiseError(msg(PRejMsg::Posted));
    const int transId = doc.currentTransId();
    if (!n47::Sure(msg(PRejMsg::ConfirmDelete).replace(u'@', QString::number(transId))))
        return;
    const bool lines = doc.hasLines();
    // One server call: the sale lines released, the goods out of stock again with the return
    // marked deleted (or an empty return's header removed) and the refund given back.
    auto &stock = access::StockClient();
    if (!stock.DeletePOSReturn(transId)) {
        n47::ShowError(shared::BiErrorText(stock.ErrorMessage()));
        return;
    }
    doc.openData();
    if (lines)
        doc.db1.locate(QStringLiteral("Trans_id"), transId);
    emit headerStateChanged();
}

bool PosRejectRules::mayClose()
{
    // A new return with no sale typed holds nothing to keep: it is dropped.
    const data::DataSet &h = doc.db1;
    if (!h.isActive() || h.state() == DataSetState::Browse || doc.hasLines()
        || intOf(h, fld::Store_id) > 0 || intOf(h, fld::Rej_Trans_id) == 0)
        return true;
    emit doc.focusStore();
    n47::ShowError(msg(PRejMsg::EnterStore));
    return false;
}

void PosRejectRules::closed()
{
    access::ReleasePOSStation();
}

void PosRejectRules::closingEmpty(frames::document::DocModel &)
{
    // A header saved with an extra cost has paid it out: that goes with the header.
    const data::DataSet &h = doc.db1;
    const Currency net = moneyOf(h, fld::Net_cost);
    if (net.isZero())
        return;
    // Its refund goes back and the header goes in one save: a return is never left with a
    // net that nothing pays out.
    const QString failure = dataaccess::inTransaction([&] {
        settleRefund(true);
        run(doc.sqlText(QStringLiteral("DeleteEmpty"),
                        {{QStringLiteral("transId"), doc.currentTransId()}}));
    });
    if (!failure.isEmpty())
        n47::ShowError(failure);
}

} // namespace norvane::pos

#include "moc_PosRejectModel.cpp"
