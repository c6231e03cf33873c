/*
 * Runs adjustment documents: a description of the document type, the rules the document frame
 * calls at its fixed points, and the window around them. On opening, the rules read a list linking
 * adjustments to stocktaking sheets; the sheet number found there decides which changes are
 * refused. Lines are normally entered one by one and checked on saving, but a fill can write one
 * line per queried stock row straight to the server, then reopen the lines and have stock
 * recalculated. The window supplies the quantity question and the progress displays, and follows
 * the rules' signal for the current stock.
 */
#include "client/stock/vouchers/StockAdjust.h"

#include "client/foundation/printing/PrintHooks.h"
#include "client/foundation/access/Registries.h"
#include "client/foundation/access/ServerProxies.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/dataaccess/DocumentTransaction.h"
#include "client/foundation/dialogs/AskFor.h"
#include "client/foundation/ui/ProgressBarTarget.h"
#include "client/foundation/ui/RightRefusals.h"
#include "client/foundation/ui/ScreenOpener.h"
#include "client/stock/StockPosting.h"
#include "client/frames/document/DocModel.h"
#include "client/stock/lines/StockLineRules.h"
#include "common/settings/SetupRecord.h"
#include "common/shared/Criteria.h"
#include "common/shared/FieldNames.h"
#include "common/shared/SharedTypes.h"
#include "library/components/appforms/ProgressForms.h"
#include "library/components/core/Exceptions.h"
#include "library/components/widgets/N47Boxes.h"
#include "library/components/widgets/Tk47Labels.h"
#include "library/generations/data/grid/N52Grids.h"
#include "library/generations/data/grid/SkinnedDbButtons.h"
#include "platform/rpc/Value.h"
#include "platform/ui/Prompt.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>

namespace norvane::stock {

using data::DataSetState;

namespace {

// The rights key and the text table of the screen.
const QString ScreenKey = QStringLiteral("Stock_Adjust");

} // namespace

// The type number 3 is repeated in lineDefaults and in the criteria of fillFromNegativeStock; all
// three must agree, or lines would be stored or numbered under another document type.
frames::document::DocType StockAdjustType()
{
    frames::document::DocType t;
    t.transType = 3;
    t.commandName = QStringLiteral("StockAdjust");
    t.screenKey = ScreenKey;
    t.titleE = QStringLiteral("Adjustment transaction");
    t.titleA = QStringLiteral("بيانات سند تسوية");
    t.textTable = ScreenKey;
    t.rights = frames::document::RightsStyle::Require;
    // Goes with the HeaderSave test in StockAdjustRules::refuse, which enforces the same rule
    // against the server's line count.
    t.headerChangesWithLines = false;
    t.reopenLinesAfterHeaderSave = true;
    t.print = [](int, int transId) { printing::PrintStockAdjustVoucher(transId); };
    t.posting = std::make_shared<AdjustPosting>();
    // Each call makes a new rules object bound to the model it is given, so documents share no
    // state through the type.
    t.rules = [](frames::document::DocModel &doc) {
        return std::make_unique<StockAdjustRules>(doc);
    };
    t.columns = {{"Item_id", "Item_id", "Item code", "كود الصنف"},
                 {"ItemName_a", "ItemName_e", "Item name", "اسم الصنف", true},
                 {"Batch_id", "Batch_id", "Batch no.", "رقم التشغيلة"},
                 {"Exp_date", "Exp_date", "Exp. date", "ت.الصلاحية"},
                 {"UnitName_a", "UnitName_e", "Unit", "الوحدة", true},
                 {"Qty_in", "Qty_in", "IN", "وارد"},
                 {"Qty_out", "Qty_out", "OUT", "منصرف"},
                 {"Cost", "Cost", "cost", "التكلفة"},
                 {"Price", "Price", "Price", "سعر البيع"},
                 {"TotalPurch", "TotalPurch", "Total Purch.", "اجمالى التكلفة", true},
                 {"TotalSales", "TotalSales", "Total Sales", "إجمالى البيع", true}};
    return t;
}

// ---- the adjustment's rules

namespace {

// Runs while the rules object is still being constructed, so it may only keep the reference and
// must not read from it. The handler ends up in m_lines, a member of that same object, and so the
// reference stays valid as long as the handler is held there.
StockLineOptions adjustLines(StockAdjustRules &state)
{
    StockLineOptions lines;
    lines.serials = false;
    // Unit_qty is set to 1 by lineDefaults and again by itemChosen.
    lines.unitSetsUnitQty = false;
    lines.spaceListsStockRows = true;
    lines.readsCurrentQuantity = true;
    lines.itemChosen = [&state](frames::document::DocModel &) { state.itemChosen(); };
    return lines;
}

} // namespace

StockAdjustRules::StockAdjustRules(frames::document::DocModel &doc)
    : m_doc(doc), m_lines(adjustLines(*this))
{}

// serialId answers from this list alone, so a link created later on the server is seen only after
// the next opening.
void StockAdjustRules::dataOpened(frames::document::DocModel &)
{
    // The sheets' links are read again with the header list.
    dataaccess::OpenQuery(m_sheets, QStringLiteral("Stock_AdjustSheets"),
                          m_doc.sqlText(QStringLiteral("SheetLinks")));
}

// Sorts the actions into three groups: line edits and document deletion pass here, a header save
// depends on whether lines exist, and whatever remains is refused when the document came from a
// stocktaking sheet.
void StockAdjustRules::refuse(frames::document::DocModel &doc, frames::document::DocAction action)
{
    // A stocktaking adjustment's lines stay editable; deletion has its own checks.
    if (action == frames::document::DocAction::LineEdit
        || action == frames::document::DocAction::DocumentDelete)
        return;
    // Lines are counted on the server and not in the loaded dataset, so lines stored from
    // elsewhere count as well. A header still being inserted skips the query. This branch returns
    // without the stocktaking test below.
    if (action == frames::document::DocAction::HeaderSave) {
        // A header can change only while its document has no lines.
        if (doc.db1.state() != DataSetState::Insert
            && dataaccess::RemoteDCount(
                   QStringLiteral("Trans_b"),
                   doc.sqlText(QStringLiteral("HasLines"),
                               {{QStringLiteral("transId"), doc.currentTransId()}}))
                   > 0)
            n47::RaiseError(doc.msg(AdjustMsg::LinkedLines));
        return;
    }
    if (serialId() > 0)
        n47::RaiseError(doc.msg(AdjustMsg::Stocktaking));
}

// Gives a new line its starting values. Batch and expiry 0 stand for an item without them, the
// same values checkLine writes for items that use no dates. Both quantities start at 0, so
// checkLine refuses the line until one of them is entered.
void StockAdjustRules::lineDefaults(frames::document::DocModel &doc)
{
    data::DataSet &l = doc.db2;
    l.fieldByName(fld::Trans_date)->setValue(doc.db1.fieldByName(fld::Trans_date)->value());
    l.fieldByName(fld::Trans_type)->setAsInteger(3);
    for (const char *zero : {"Row_id", "Batch_id", "Exp_date"})
        l.fieldByName(QString::fromLatin1(zero))->setAsInteger(0);
    for (const char *zero : {"Qty", "Qty_in", "Qty_out", "Cost", "Price"})
        l.fieldByName(QString::fromLatin1(zero))->setAsCurrency(Currency());
    l.fieldByName(fld::Unit_qty)->setAsCurrency(Currency::fromUnits(1));
    l.fieldByName(fld::Deleted)->setAsBoolean(false);
    setCurrentStock(QString());
}

void StockAdjustRules::checkLine(frames::document::DocModel &doc)
{
    data::DataSet &l = doc.db2;
    const QString item = l.fieldByName(fld::Item_id)->asString();
    if (!m_lines.checkLineItem(doc, item)) {
        // The item column is selected before the abort, so the user lands on the cell to correct.
        emit doc.selectColumn(frames::document::DocColumn::Item);
        n47::Abort();
    }
    if (m_lines.itemIsAssembled(doc, item))
        n47::RaiseError(doc.msg(AdjustMsg::Assembled));
    const Currency in = l.fieldByName(fld::Qty_in)->asCurrency();
    const Currency out = l.fieldByName(fld::Qty_out)->asCurrency();
    // Exactly one side must be filled: in 5 and out 0 passes, while 0 and 0 or 5 and 5 are refused
    // because both comparisons give the same answer.
    if ((in == Currency()) == (out == Currency()))
        n47::RaiseError(doc.msg(AdjustMsg::NoQuantity));
    // A negative amount gets past the test above, as in -5 with out 0, and is stopped here.
    if (in < Currency() || out < Currency())
        n47::RaiseError(doc.msg(frames::document::DocMsg::InvalidQty));
    if (!doc.useExpireDate())
        return;
    data::Field *batch = l.fieldByName(fld::Batch_id);
    data::Field *expiry = l.fieldByName(fld::Exp_date);
    // Whatever was typed for an item without dates is overwritten with 0, so its stock is not
    // split over batches. For an item with dates only negative numbers are refused; 0 is accepted.
    if (!m_lines.itemUsesDate(doc, item)) {
        batch->setAsInteger(0);
        expiry->setAsInteger(0);
    } else if (batch->asInteger() < 0 || expiry->asInteger() < 0) {
        n47::RaiseError(doc.msg(frames::document::DocMsg::InvalidBatch));
    }
}

// Called by the line rules through the handler set in adjustLines. It reads item and unit from the
// current line, so both fields must be set by then. Cost and price typed earlier are replaced by
// those of the unit.
void StockAdjustRules::itemChosen()
{
    data::DataSet &l = m_doc.db2;
    // The unit's prices came with the item's facts.
    const LineUnitFacts &unit = m_lines.lineUnitFacts(
        m_doc, l.fieldByName(fld::Item_id)->asString(), l.fieldByName(fld::Unit_id)->asInteger());
    l.fieldByName(fld::Cost)->setAsCurrency(unit.cost);
    l.fieldByName(fld::Price)->setAsCurrency(unit.price);
    l.fieldByName(fld::Unit_qty)->setAsCurrency(Currency::fromUnits(1));
    setCurrentStock(m_lines.currentQuantity(m_doc).toString());
}

void StockAdjustRules::lineShown(frames::document::DocModel &)
{
    // Another line, or a cancelled edit: the label no longer describes the line.
    setCurrentStock(QString());
}

void StockAdjustRules::lineGone(frames::document::DocModel &)
{
    setCurrentStock(QString());
}

// Acts only for an adjustment that came from a sheet. The statement gets the sheet's number, not
// the adjustment's; m_sheets is not read again here.
void StockAdjustRules::closingEmpty(frames::document::DocModel &doc)
{
    const int sheet = serialId();
    if (sheet > 0)
        dataaccess::RemoteExec(
            doc.sqlText(QStringLiteral("UnlinkSheet"), {{QStringLiteral("sheetId"), sheet}}));
}

// Finds the sheet behind the current adjustment by store, type and number together, since the
// number alone does not identify a document. Without a header, a loaded list or positive key
// values the answer is 0, and callers take only a result above 0 as a link.
int StockAdjustRules::serialId() const
{
    if (!m_doc.hasHeader() || !m_sheets.isActive() || m_sheets.isEmpty())
        return 0;
    const data::DataSet &h = m_doc.db1;
    const int transId = h.fieldByName(fld::Trans_id)->asInteger();
    const int store = h.fieldByName(fld::Store_id)->asInteger();
    const int type = h.fieldByName(fld::Trans_type)->asInteger();
    if (transId <= 0 || store <= 0 || type <= 0)
        return 0;
    // Trans_id has two meanings here: in the header it is the adjustment's number, in the list the
    // sheet's. For store 2, type 3 and adjustment 15, the row with those V_ values yields the
    // sheet's number.
    return m_sheets
        .lookup(QStringLiteral("V_Store_id;V_Trans_type;V_Serial_id"), {store, type, transId},
                QStringLiteral("Trans_id"))
        .toInt();
}

void StockAdjustRules::setCurrentStock(const QString &text)
{
    // Moving between lines clears the text again and again; the signal goes out only when it
    // really changes.
    if (text == m_currentStock)
        return;
    m_currentStock = text;
    emit currentStockChanged(text);
}

// Adds one incoming line per row of the NegativeStock query to a document that has a header but no
// lines yet. The rights, the stocktaking link and the user's consent are checked before anything
// is inserted. The inserts share one transaction; reopening the lines and recalculating stock
// follow after it. The quantity question and the window are passed in, so the rules need no
// widgets for them.
void StockAdjustRules::fillFromNegativeStock(const std::function<bool(int &)> &askQty,
                                             FillProgress &window, access::ProgressTarget *bar)
{
    frames::document::DocModel &doc = m_doc;
    access::StockClient().FixMissedITemInItemsStock();
    // Both datasets are brought out of editing before the tests below look at the header and its
    // lines.
    doc.db1.checkBrowseMode();
    doc.db2.checkBrowseMode();
    // Ends without a message: a document with lines is not filled a second time, and one without a
    // number has nothing to attach lines to.
    if (doc.hasLines() || !doc.hasHeader() || doc.currentTransId() == 0)
        return;
    clientui::RequireEditRight(doc.type().screenKey);
    clientui::RequireAddRight(doc.type().screenKey);
    if (serialId() > 0)
        n47::RaiseError(doc.msg(AdjustMsg::Stocktaking));
    if (!n47::Sure(doc.msg(AdjustMsg::FillQuestion)))
        return;

    const data::DataSet &h = doc.db1;
    const int store = h.fieldByName(fld::Store_id)->asInteger();
    const int transId = doc.currentTransId();
    const int date = h.fieldByName(fld::Trans_date)->asInteger();
    data::DataSet rows;
    int filled = 0;
    try {
        dataaccess::OpenQuery(
            rows, QStringLiteral("FillItemsWithNegativeStockdb3"),
            doc.sqlText(QStringLiteral("NegativeStock"), {{QStringLiteral("storeId"), store}}));
        if (rows.isActive() && !rows.isEmpty()) {
            // Declining the question does not cancel the fill; n is put back to 0, which means
            // that each row uses its own quantity.
            int n = 0;
            if (!askQty(n))
                n = 0;
            window.start(rows.recordCount());
            // The lines go in whole or not at all.
            const QString failure = dataaccess::inTransaction([&] {
                // The next Row_id is asked for once and then counted up locally: if the answer is
                // 4, three rows get 4, 5 and 6. Asking inside the transaction keeps the number and
                // the inserts together.
                int row =
                    dataaccess::RemoteNextID(QStringLiteral("Trans_b"), QStringLiteral("Row_id"),
                                             shared::DocCriteria(store, 3, transId));
                for (rows.first(); !rows.eof(); rows.next()) {
                    const QString item = rows.fieldByName(fld::Item_id)->asString();
                    const Currency stockQty = rows.fieldByName(u"ItemStockQty")->asCurrency();
                    // A positive n applies to every row alike. Otherwise the row's own quantity is
                    // used without its sign: a stock of -7 gives 7, which brings the balance to 0.
                    // An entered n of 0 or less also takes this second way.
                    const Currency q = n > 0 ? Currency::fromUnits(n)
                                             : (stockQty < Currency() ? -stockQty : stockQty);
                    QString error;
                    const QString insert = doc.sqlText(
                        QStringLiteral("FilledLine"),
                        {{QStringLiteral("storeId"), store},
                         {QStringLiteral("transId"), transId},
                         {QStringLiteral("date"), date},
                         {QStringLiteral("rowId"), row++},
                         {QStringLiteral("item"), item},
                         {QStringLiteral("unitId"), DefaultItemUnit(item)},
                         {QStringLiteral("qty"), QVariant::fromValue(q)},
                         {QStringLiteral("qtyIn"), QVariant::fromValue(q)},
                         {QStringLiteral("batch"), rows.fieldByName(fld::Batch_id)->asInteger()},
                         {QStringLiteral("expiry"),
                          rows.fieldByName(fld::Exp_date)->asInteger()}});
                    // Throwing leaves the transaction's body at the first refused row, so that the
                    // rows before it are not kept.
                    if (!dataaccess::RemoteExecGetError(insert, error))
                        throw n47::Exception(error);
                    ++filled;
                    window.step();
                }
            });
            // The transaction reports its failure as text; throwing it again leads to the one
            // handler below.
            if (!failure.isEmpty())
                throw n47::Exception(failure);
            window.finish();
        }
    } catch (const std::exception &e) {
        // The window may not have been started yet, as when the query fails, so finish must cope
        // with having nothing to close.
        window.finish();
        shared::WriteDailyLog(QString::fromUtf8(e.what()));
        // The detailed reason goes to the daily log only; the user gets the general message.
        n47::RaiseError(doc.msg(AdjustMsg::FillFailed));
    }
    // No row was found, so there is nothing to announce, reopen or recalculate.
    if (filled == 0)
        return;
    n47::ShowMsg(doc.msg(AdjustMsg::Adjusted) + u' ' + QString::number(filled));
    doc.openLines();
    access::TMyCallBack_ progress(bar);
    bool done = false;
    try {
        // Runs after the lines are stored and outside their transaction. A false answer and an
        // rpc::Error lead to the same message, and neither takes the lines back.
        done = access::StockClient().RecalcItemStockAndLedger(true, progress);
    } catch (const rpc::Error &) {
        done = false;
    }
    if (!done)
        n47::RaiseError(doc.msg(AdjustMsg::FillFailed));
}

// ---- the window

namespace {

// The progress window of the fill.
class FillWindow : public FillProgress
{
public:
    explicit FillWindow(QWidget *owner) : m_owner(owner) {}
    void start(int rows) override
    {
        m_window = n47::TProg::CreateProgress(
            m_owner, 0, rows, QStringLiteral("من فضلك الانتظار حتى يتم تعبئة الجدول"),
            QStringLiteral("Please wait untill filling grid."));
    }
    void step() override
    {
        if (m_window)
            m_window->IncreaseProgressBar(1);
    }
    void finish() override
    {
        if (m_window)
            m_window->CloseProgressBar();
        // Cleared so that a second finish, or one without a start, has no effect.
        m_window = nullptr;
    }

private:
    QWidget *m_owner;
    QPointer<n47::TProg> m_window;
};

} // namespace

TStockAdjust::TStockAdjust(int transId)
    : TStockAdjust(new StockAdjustDoc(StockAdjustType(), transId))
{}

// Takes the concrete model so that m_state can refer to its rules before it is known only as a
// DocModel. The base class owns the model from here on; m_state stays valid because the base, and
// the model with it, is destroyed after this class's own members.
TStockAdjust::TStockAdjust(StockAdjustDoc *made)
    : frames::document::DocScreen(std::unique_ptr<frames::document::DocModel>(made)),
      m_state(made->rules)
{
    frames::document::DocModel &doc = model();
    btnfill =
        toolButton(Toolbar, "btnfill", QStringLiteral("Fill Grid"), QStringLiteral("تعبئة الجدول"),
                   QKeySequence(), &doc.ds1, n47::atUserOnClick, n47::txAllways);
    placeBeforeStretch(Toolbar, btnfill);
    btnfill->setToolTip(QStringLiteral("تعبئة الجدول بالاصناف التى لها رصيد سالب"));
    btnfill->SetOnClick([this] { fillGrid(); });

    // The cast is unchecked: PA must have a grid layout, as Toolbar2 below must have a box layout.
    auto *grid = static_cast<QGridLayout *>(PA->layout());
    auto *caption = new n47::Tk47Label(PA);
    caption->setCaptionE(QStringLiteral("Stocktaking"));
    caption->setCaptionA(QStringLiteral("حركة الجرد"));
    xSerial_id = new QLineEdit(PA);
    xSerial_id->setObjectName(QStringLiteral("xSerial_id"));
    xSerial_id->setReadOnly(true);
    // Keeps the box out of the tab order, since its text is only ever set by showSerial.
    xSerial_id->setFocusPolicy(Qt::NoFocus);
    xSerial_id->setMaximumWidth(80);
    grid->addWidget(caption, 1, 4);
    grid->addWidget(xSerial_id, 1, 5);

    auto *stockCaption = new n47::Tk47Label(Toolbar2);
    stockCaption->setCaptionE(QStringLiteral("Current Item Ledger"));
    stockCaption->setCaptionA(QStringLiteral("رصيد الصنف الحالى"));
    lblCurItemLedger = new QLabel(Toolbar2);
    lblCurItemLedger->setObjectName(QStringLiteral("lblCurItemLedger"));
    lblCurItemLedger->setMinimumWidth(80);
    auto *bar = static_cast<QBoxLayout *>(Toolbar2->layout());
    bar->addWidget(stockCaption);
    bar->addWidget(lblCurItemLedger);

    Bar = new QProgressBar(this);
    Bar->setObjectName(QStringLiteral("Bar"));
    Bar->setMaximumHeight(8);
    Bar->setTextVisible(false);
    layout()->addWidget(Bar);

    connect(&m_state, &StockAdjustRules::currentStockChanged, lblCurItemLedger, &QLabel::setText);
    connect(&doc, &frames::document::DocModel::headerShown, this, &TStockAdjust::showSerial);
    // Fills the box for the state at construction; later headers arrive through the signal
    // connected above.
    showSerial();
}

TStockAdjust *TStockAdjust::CreateForm(int transId)
{
    return new TStockAdjust(transId);
}

void TStockAdjust::showSerial()
{
    // The stocktaking sheet the adjustment came from; blank for a hand-made one.
    const int serial = m_state.serialId();
    xSerial_id->setText(serial > 0 ? QString::number(serial) : QString());
}

// Runs the fill with the window's own question and progress displays, and is where its exceptions
// end. Painting of the grid is off meanwhile, so both ways out must turn it on again, the failing
// one before the error box appears.
void TStockAdjust::fillGrid()
{
    frames::document::DocModel &doc = model();
    clientui::ProgressBarTarget bar(Bar);
    FillWindow window(this);
    G->setUpdatesEnabled(false);
    try {
        m_state.fillFromNegativeStock(
            [&doc](int &n) {
                // The limits admit negative numbers too; fillFromNegativeStock treats these like
                // 0, so each row then uses its own quantity.
                return dialogs::AskForInteger(doc.msg(AdjustMsg::InitialQty),
                                              doc.msg(AdjustMsg::InitialQty), n, -2147483647,
                                              2147483647);
            },
            window, &bar);
    } catch (const std::exception &e) {
        G->setUpdatesEnabled(true);
        // A silent abort has either shown its message already or needs none, so a second box is
        // left out.
        if (!ui::isSilentAbort(e))
            n47::ShowError(QString::fromUtf8(e.what()));
        return;
    }
    G->setUpdatesEnabled(true);
}

void registerStockAdjust()
{
    const frames::document::DocType t = StockAdjustType();
    // The stored opener captures nothing, so it does not depend on the local t, which is gone once
    // this function returns. Screens opened this way start with document number 0.
    access::RegisterProc(t.commandName, [] {
        clientui::OpenScreen(QStringLiteral("StockAdjust"), QStringLiteral("Stock_Adjust"),
                             clientui::OpenRight::None,
                             [] { return TStockAdjust::CreateForm(0); });
    });
    access::RegisterScreen(t.screenKey, t.titleE, t.titleA);
}

} // namespace norvane::stock

#include "moc_StockAdjust.cpp"
