/*
 * Builds the cash invoice's window on the document screen and leaves the business steps to the
 * rules object inside the document model. Add and Pay are redirected to those rules, the amount
 * boxes and the commissary list are bound to the header's data source, and state changes of header
 * and lines decide whether the store may still be changed. Opening goes through a factory that
 * first checks the cash customer.
 */
#include "client/sales/SalesCashInvoice.h"

#include "client/foundation/access/Registries.h"
#include "client/foundation/dialogs/ListFillers.h"
#include "client/foundation/ui/ScreenOpener.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/frames/document/HeaderBoxes.h"
#include "library/components/dataaware/DbControls.h"
#include "library/components/widgets/Tk47Labels.h"
#include "common/settings/SetupRecord.h"
#include "library/components/widgets/N47Boxes.h"
#include "library/generations/data/grid/SkinnedDbButtons.h"
#include "platform/data/DataSource.h"

#include <QGridLayout>

namespace norvane::sales {

namespace {

frames::document::DocType screenType()
{
    // The grid's columns are added here on top of the model's type, so the rules can be used
    // without the screen's captions.
    frames::document::DocType t = SalesCashInvoiceType();
    t.columns = {
        {"Item_id", "Item_id", "Item code", "كود الصنف"},
        {"ItemName_a", "ItemName_e", "Item name", "اسم الصنف", true},
        {"Batch_id", "Batch_id", "Batch", "الشحنة"},
        {"Exp_date", "Exp_date", "Exp. date", "ت.الصلاحية"},
        {"UnitName_a", "UnitName_e", "Unit", "الوحدة", true},
        {"Qty", "Qty", "Qty", "الكمية"},
        {"Price", "Price", "Price", "السعر"},
        {"Disc_a", "Disc_a", "Discount", "الخصم"},
        {"Disc_b", "Disc_b", "Percent", "النسبة"},
        {"Gross", "Gross", "Total", "القيمة", true},
    };
    return t;
}

frames::document::DocView cashView()
{
    frames::document::DocView v;
    v.addNeedsLines = true;
    v.postedDisablesLineToolbar = true;
    v.clearZeroStoreOnActivation = true;
    v.serialDisablesLineToolbar = true;
    v.totalCaptionE = QStringLiteral("Total");
    v.totalCaptionA = QStringLiteral("الاجمالى");
    return v;
}

} // namespace

// Takes ownership of the model. The base class is built first and holds it, so the rules
// reference, read through the same pointer, stays valid for the screen's life.
TSalesCashInvoice::TSalesCashInvoice(frames::document::RuledDocModel<SalesCashInvoiceRules> *doc)
    : DocScreen(std::unique_ptr<frames::document::DocModel>(doc), cashView()), m_rules(doc->rules)
{
    setObjectName(QStringLiteral("SalesCashInvoice"));
    // Add runs the rules' addInvoice instead of the button's built-in insert, because the rules
    // may decide that the empty invoice on screen is to be used first.
    btnAdd->Set_DataAction(n47::atUserOnClick);
    btnAdd->SetOnClick([this] { n47::ShowingErrors([this] { m_rules.addInvoice(); }); });
    btnPay = toolButton(Toolbar, "btnPay", QStringLiteral("Pay"), QStringLiteral("تسديد"),
                        QKeySequence(Qt::Key_F9), &model().ds1, n47::atUserOnClick,
                        n47::txBrowsingNotEmpty);
    // Errors raised while paying are shown at the click and do not travel on into the event loop.
    btnPay->SetOnClick([this] { n47::ShowingErrors([this] { m_rules.pay(); }); });
    placeBeforeStretch(Toolbar, btnPay);
    setFindCaptions({{"Invoice no", "رقم الفاتورة"}, {"Invoice Date", "تاريخ الفاتورة"}});
    // The invoice's own amounts in place of the frame's totals row.
    hideTotalsRow();
    auto *grid = static_cast<QGridLayout *>(PA->layout());
    data::DataSource *ds1 = &model().ds1;
    int row = 4;
    for (auto [name, field, english, arabic, readOnly] :
         {std::tuple{"xItems_cost", "Items_cost", "Gross", "الاجمالى", true},
          std::tuple{"xDisc_a", "Disc_a", "Discount", "الخصم", false},
          std::tuple{"xDisc_b", "Disc_b", "Percent", "النسبة", false},
          std::tuple{"xNet_cost", "Net_cost", "Net", "الصافي", true}}) {
        // The counter starts at 4 and fills two fields to a grid row: counters 4 and 5 give row 4
        // at columns 0 and 3, counters 6 and 7 give row 5 at the same columns. Each box stands one
        // column right of its caption.
        const int col = (row - 4) % 2 == 0 ? 0 : 3;
        grid->addWidget(frames::document::caption(PA, english, arabic), 4 + (row - 4) / 2, col);
        grid->addWidget(frames::document::fieldBox(PA, name, ds1, field, 14, readOnly),
                        4 + (row - 4) / 2, col + 1);
        ++row;
    }
    // The active commissaries, an empty item first (none).
    xComm_id = new n47::Tk47dbFixedDropList(PA);
    xComm_id->setObjectName(QStringLiteral("xComm_id"));
    xComm_id->Set_DataSource(ds1);
    xComm_id->Set_DataField(QStringLiteral("Comm_id"));
    dialogs::FillDbDropListEx(*xComm_id, model().sqlText(QStringLiteral("CommissaryList")),
                              QStringLiteral("Comm_id"), QStringLiteral("NameA"),
                              QStringLiteral("NameE"), false, true);
    // Row 6 is the first one below the four amounts; another pair of amounts in the loop above
    // would land on it.
    grid->addWidget(frames::document::caption(PA, "Commissary", "المندوب"), 6, 0);
    grid->addWidget(xComm_id, 6, 1);

    // The presses on these buttons are caught in eventFilter, which locks the store before the
    // button acts.
    for (QWidget *w : {btnCancel, btnPrior, btnFirst})
        w->installEventFilter(this);
    // Insert is the one state that opens the store again; the other states leave the lock as it
    // stands.
    connect(&model().ds1, &data::DataSource::stateChanged, this, [this] {
        if (model().db1.state() == data::DataSetState::Insert)
            lockStore(false);
    });
    // This step only ever locks. An invoice without lines keeps whatever lock it had, so one
    // locked by a button press is not opened here.
    auto lockWithLines = [this] {
        if (model().db1.state() != data::DataSetState::Insert && model().hasLines())
            lockStore(true);
    };
    // Two signals are needed: the lines' state changes when a line is saved, while headerShown
    // covers moving to another invoice that already has lines.
    connect(&model().ds2, &data::DataSource::stateChanged, this, lockWithLines);
    connect(&model(), &frames::document::DocModel::headerShown, this, lockWithLines);
}

void TSalesCashInvoice::lockStore(bool locked)
{
    xStore_id->setReadOnly(locked);
    xStoreName_->setEnabled(!locked);
}

bool TSalesCashInvoice::eventFilter(QObject *watched, QEvent *event)
{
    // The lock falls at the press, ahead of the click that follows on release, and the event is
    // still passed on so that the button works as usual.
    if (event->type() == QEvent::MouseButtonPress
        && (watched == btnCancel || watched == btnPrior || watched == btnFirst))
        lockStore(true);
    return DocScreen::eventFilter(watched, event);
}

TSalesCashInvoice *TSalesCashInvoice::CreateForm(int pTrans_id)
{
    // The raw pointer is handed straight to the constructor, which owns it from there; the caller
    // owns only the screen.
    return new TSalesCashInvoice(
        new frames::document::RuledDocModel<SalesCashInvoiceRules>(screenType(), pTrans_id));
}

void OpenSalesCashInvoice()
{
    clientui::OpenScreen(
        QStringLiteral("SalesCashInvoice"), QStringLiteral("Sales_Cash_Invoice"),
        clientui::OpenRight::None, []() -> QWidget * {
            // New invoices take this customer from the setup, so without one an invoice would
            // belong to nobody. The test sits in the factory, and a null result means that there
            // is no screen to show.
            if (shared::SetupData().CashCustomer == 0) {
                n47::ShowError(clientui::ScreenTexts::of(QStringLiteral("Sales_Cash_Invoice"))
                                   .message(SCashMsg::NoCashCustomer));
                return nullptr;
            }
            return TSalesCashInvoice::CreateForm(0);
        });
}

void registerSalesCashInvoice()
{
    // Command, screen key and titles come from the same type the screen uses, so the registered
    // names cannot drift from it.
    const frames::document::DocType t = SalesCashInvoiceType();
    access::RegisterProc(t.commandName, [] { OpenSalesCashInvoice(); });
    access::RegisterScreen(t.screenKey, t.titleE, t.titleA);
}

} // namespace norvane::sales

#include "moc_SalesCashInvoice.cpp"
