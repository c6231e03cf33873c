/*
 * Puts together the edit screen of a sales booking and registers the command that opens it.
 * CreateForm makes a document model with the booking's rules, the constructor hands it to
 * DocScreen, and the amount boxes then bind to that model's ds1. The date button and the customer
 * boxes are given the same check, m_rules.checkHeaderPick().
 */
#include "client/sales/BookEdit.h"

#include "client/foundation/access/Registries.h"
#include "client/foundation/dialogs/Pickers.h"
#include "client/foundation/ui/ScreenOpener.h"
#include "client/frames/document/HeaderBoxes.h"
#include "client/sales/CustomerBoxes.h"
#include "common/shared/FieldNames.h"
#include "library/components/widgets/N47Boxes.h"
#include "library/generations/data/grid/SkinnedDbButtons.h"

#include <QGridLayout>

namespace norvane::sales {

namespace {

// Add only after lines; a converted booking takes no picks in its lines.
frames::document::DocView bookingView()
{
    // Runs while the base class is being constructed, before the screen's own members exist, so it
    // can use none of them.
    frames::document::DocView v;
    v.addNeedsLines = true;
    v.postedLocksLines = true;
    v.postedDisablesLineToolbar = true;
    v.clearZeroStoreOnActivation = true;
    return v;
}

} // namespace

// doc must come from new and passes to the base class here; the caller must not delete it.
TBookEdit::TBookEdit(frames::document::RuledDocModel<SalesBookingRules> *doc)
    : DocScreen(std::unique_ptr<frames::document::DocModel>(doc), bookingView()),
      m_rules(doc->rules)
{
    setObjectName(QStringLiteral("BookEdit"));
    // The date picker refuses a converted (15) or deleted (4) booking with its message.
    btnPickDate->SetOnClick([this] {
        n47::ShowingErrors([this] {
            // No result is tested, so a refusal has to throw to keep the picker from opening;
            // ShowingErrors wraps both steps for that.
            m_rules.checkHeaderPick();
            // The picker starts from the booking's own date; when it returns false, the document's
            // date is not set.
            int date = model().db1.fieldByName(fld::Trans_date)->asInteger();
            if (dialogs::PickDate(date, false))
                model().setDocumentDate(date);
        });
    });
    buildHeaderBoxes();
}

TBookEdit *TBookEdit::CreateForm(int transId)
{
    return new TBookEdit(
        new frames::document::RuledDocModel<SalesBookingRules>(SalesBookingType(), transId));
}

void TBookEdit::buildHeaderBoxes()
{
    PA->setCaptionA(QString());
    PA->setCaptionE(QString());
    customer = new CustomerBoxes(*this, m_rules.customer, [this] { m_rules.checkHeaderPick(); });
    customer->addFinds(BookMsg::GoTo, BookMsg::FindByCustCode, BookMsg::FindByCustName,
                       {{0, "Book no.", "رقم الحجز"},
                        {1, "Book Date", "تاريخ الحجز"},
                        {2, "Customer code", "كود العميل"},
                        {3, "Customer name", "اسم العميل"}});
    xCust_Code = customer->xCust_Code;
    xCustName = customer->xCustName;

    // The booking's own amounts, its gross first, in place of the frame's totals row.
    hideTotalsRow();
    // The cast is unchecked: PA's layout must already be a QGridLayout.
    auto *grid = static_cast<QGridLayout *>(PA->layout());
    data::DataSource *ds1 = &model().ds1;
    xItems_cost = frames::document::fieldBox(PA, "xItems_cost", ds1, "Items_cost", 0, true);
    xDisc_a = frames::document::fieldBox(PA, "xDisc_a", ds1, "Disc_a");
    xDisc_b = frames::document::fieldBox(PA, "xDisc_b", ds1, "Disc_b");
    xExtra_cost = frames::document::fieldBox(PA, "xExtra_cost", ds1, "Extra_cost");
    xNet_cost = frames::document::fieldBox(PA, "xNet_cost", ds1, "Net_cost", 0, true);
    xSerial_id = frames::document::fieldBox(PA, "xSerial_id", ds1, "Serial_id", 0, true);
    auto *amounts = new QGridLayout;
    // One counter serves the six calls below, so their order is the order of the boxes across the
    // row.
    int column = 0;
    frames::document::addCaptioned(amounts, column, PA, "Gross", "الإجمالي", xItems_cost);
    frames::document::addCaptioned(amounts, column, PA, "Disc.A", "الخصم.م", xDisc_a);
    frames::document::addCaptioned(amounts, column, PA, "Disc.%", "الخصم %", xDisc_b);
    frames::document::addCaptioned(amounts, column, PA, "Extra cost", "تكلفة إضافية", xExtra_cost);
    frames::document::addCaptioned(amounts, column, PA, "Net cost", "الصافي", xNet_cost);
    frames::document::addCaptioned(amounts, column, PA, "Invoice no.", "رقم الفاتورة", xSerial_id);
    amounts->setColumnStretch(column, 1);
    // Rows count from 0, so 5 is the sixth row. The amounts span six columns of PA's grid but, as
    // a nested grid, keep column widths of their own.
    grid->addLayout(amounts, 5, 0, 1, 6);
}

void registerBookEdit()
{
    const frames::document::DocType t = SalesBookingType();
    access::RegisterProc(t.commandName, [] {
        // OpenScreen is given a function that makes the form, so registration itself builds no
        // screen or model.
        clientui::OpenScreen(QStringLiteral("BookEdit"), QStringLiteral("Book_Edit"),
                             clientui::OpenRight::Refusal,
                             [] { return TBookEdit::CreateForm(0); });
    });
    access::RegisterScreen(t.screenKey, t.titleE, t.titleA);
}

} // namespace norvane::sales

#include "moc_BookEdit.cpp"
