/*
 * Builds the sales offer screen on top of the document frame and registers the command that opens
 * it. The constructor hands the model and the view options to the frame, then fills the header
 * panel with customer boxes, validity date and amounts. Most boxes are bound to the model's ds1,
 * so values pass between screen and header record without code here. Checks on header changes are
 * left to the offer's rules, reached through m_rules.
 */
#include "client/sales/OfferEdit.h"

#include "client/foundation/access/Registries.h"
#include "client/foundation/dialogs/AskFor.h"
#include "client/foundation/dialogs/ListFillers.h"
#include "client/foundation/dialogs/Pickers.h"
#include "client/foundation/printing/PrintHooks.h"
#include "client/foundation/ui/ScreenOpener.h"
#include "client/frames/document/HeaderBoxes.h"
#include "client/sales/CustomerBoxes.h"
#include "client/stock/pickers/ListPickers.h"
#include "common/shared/FieldNames.h"
#include "library/components/dataaware/DbControls.h"
#include "library/components/widgets/N47Boxes.h"
#include "library/components/widgets/Tk47Form.h"
#include "library/components/widgets/Tk47Labels.h"
#include "library/generations/data/grid/SkinnedDbButtons.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>

namespace norvane::sales {

namespace {

// Add only after lines; a converted offer takes no picks in its lines.
frames::document::DocView offerView()
{
    frames::document::DocView v;
    v.addNeedsLines = true;
    v.postedLocksLines = true;
    v.postedDisablesLineToolbar = true;
    v.clearZeroStoreOnActivation = true;
    // Valid_end is kept as an integer, as the pick button below shows, so the frame is told by
    // name that it is a date.
    v.headerDates = {QStringLiteral("Valid_end")};
    return v;
}

} // namespace

// The screen takes ownership of doc. m_rules refers to a member inside that model, so it is valid
// only while the frame keeps the model, and buildHeaderBoxes can use it because members are set
// before the body runs.
TOfferEdit::TOfferEdit(frames::document::RuledDocModel<SalesOfferRules> *doc)
    : DocScreen(std::unique_ptr<frames::document::DocModel>(doc), offerView()), m_rules(doc->rules)
{
    setObjectName(QStringLiteral("OfferEdit"));
    buildHeaderBoxes();
}

TOfferEdit *TOfferEdit::CreateForm(int transId)
{
    return new TOfferEdit(
        new frames::document::RuledDocModel<SalesOfferRules>(SalesOfferType(), transId));
}

void TOfferEdit::buildHeaderBoxes()
{
    // A panel of boxes, not a caption.
    PA->setCaptionA(QString());
    PA->setCaptionE(QString());
    // The callback runs the same header check as the date button below, so both kinds of pick obey
    // one rule.
    customer = new CustomerBoxes(*this, m_rules.customer, [this] { m_rules.checkHeaderPick(); });
    customer->addFinds(SOfferMsg::GoTo, SOfferMsg::FindByCustCode, SOfferMsg::FindByCustName,
                       {{0, "Offer no.", "رقم العرض"},
                        {1, "Offer Date", "تاريخ العرض"},
                        {2, "Customer Code", "كود العميل"},
                        {3, "Customer name", "اسم العميل"}});
    // These point to the same widgets that CustomerBoxes made, not to copies.
    xCust_Code = customer->xCust_Code;
    xCustName = customer->xCustName;
    // The offer's own amounts, its gross first, in place of the frame's totals row.
    hideTotalsRow();
    // The cast relies on the frame having laid PA out as a QGridLayout; the cells used below are
    // positions in that grid.
    auto *grid = static_cast<QGridLayout *>(PA->layout());
    data::DataSource *ds1 = &model().ds1;
    xValid_end = frames::document::fieldBox(PA, "xValid_end", ds1, "Valid_end");
    xInvoice_id = frames::document::fieldBox(PA, "xInvoice_id", ds1, "Invoice_id", 0, true);
    grid->addWidget(frames::document::caption(PA, "Valid to", "صالح حتى"), 1, 3);
    btnPickValidEnd = new n47::TsDBSpeedButtonMod(PA);
    btnPickValidEnd->setObjectName(QStringLiteral("btnPickValidEnd"));
    btnPickValidEnd->setCaptionE(QStringLiteral("...."));
    btnPickValidEnd->setCaptionA(QStringLiteral("...."));
    // The check comes before the picker, so an exception from it ends the click with the date
    // unchanged.
    btnPickValidEnd->SetOnClick([this] {
        n47::ShowingErrors([this] {
            m_rules.checkHeaderPick();
            data::DataSet &h = model().db1;
            // Passed to the picker as the starting date and overwritten by it with the chosen one.
            int date = h.fieldByName(fld::Valid_end)->asInteger();
            if (!dialogs::PickDate(date, false))
                return;
            // Done only after a date was chosen, so a cancelled pick does not put the header into
            // edit. A header already being edited or inserted is left in its state.
            if (h.state() == data::DataSetState::Browse)
                h.edit();
            h.fieldByName(fld::Valid_end)->setAsInteger(date);
        });
    });
    auto *validity = new QHBoxLayout;
    validity->addWidget(xValid_end);
    validity->addWidget(btnPickValidEnd);
    grid->addLayout(validity, 1, 4);

    xItems_cost = frames::document::fieldBox(PA, "xItems_cost", ds1, "Items_cost", 0, true);
    xDisc_a = frames::document::fieldBox(PA, "xDisc_a", ds1, "Disc_a");
    xDisc_b = frames::document::fieldBox(PA, "xDisc_b", ds1, "Disc_b");
    xExtra_cost = frames::document::fieldBox(PA, "xExtra_cost", ds1, "Extra_cost");
    xTaxAmount = frames::document::fieldBox(PA, "xTaxAmount", ds1, "TaxAmount", 0, true);
    xNet_cost = frames::document::fieldBox(PA, "xNet_cost", ds1, "Net_cost", 0, true);
    // The amounts get a grid of their own, so their column widths do not disturb the boxes above.
    auto *amounts = new QGridLayout;
    int column = 0;
    frames::document::addCaptioned(amounts, column, PA, "Gross", "الإجمالي", xItems_cost);
    frames::document::addCaptioned(amounts, column, PA, "Disc.A", "الخصم.م", xDisc_a);
    frames::document::addCaptioned(amounts, column, PA, "Disc.%", "الخصم %", xDisc_b);
    frames::document::addCaptioned(amounts, column, PA, "Extra cost", "تكلفة إضافية", xExtra_cost);
    frames::document::addCaptioned(amounts, column, PA, "Net cost", "الصافي", xNet_cost);
    frames::document::addCaptioned(amounts, column, PA, "VAT", "الضريبة", xTaxAmount);
    frames::document::addCaptioned(amounts, column, PA, "Invoice no.", "رقم الفاتورة",
                                   xInvoice_id);
    // After the last box, column names the next free column; giving it the stretch lets it take
    // the spare width instead of the boxes.
    amounts->setColumnStretch(column, 1);
    grid->addLayout(amounts, 5, 0, 1, 6);

    btnDesign = toolButton(Toolbar, "btnDesign", QStringLiteral("Design"), QStringLiteral("تصميم"),
                           QKeySequence(), ds1, n47::atUserOnClick, n47::txBrowsingNotEmpty);
    // The store and offer number are read at the click, so the button follows the offer then on
    // screen.
    btnDesign->SetOnClick([this] {
        const data::DataSet &h = model().db1;
        printing::PrintSalesOffer(h.fieldByName(fld::Store_id)->asInteger(),
                                  h.fieldByName(fld::Trans_id)->asInteger(), true);
    });
}

// Nothing is built at registration: the inner function makes the form when OpenScreen calls for
// it, and the 0 it passes opens the screen on a new offer.
void registerSalesOffer()
{
    const frames::document::DocType t = SalesOfferType();
    access::RegisterProc(t.commandName, [] {
        clientui::OpenScreen(QStringLiteral("OfferEdit"), QStringLiteral("Offer_Edit"),
                             clientui::OpenRight::Refusal,
                             [] { return TOfferEdit::CreateForm(0); });
    });
    access::RegisterScreen(t.screenKey, t.titleE, t.titleA);
}

} // namespace norvane::sales

#include "moc_OfferEdit.cpp"
