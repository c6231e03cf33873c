/*
 * Builds the sales return window on top of the frame's invoice-return screen and turns clicks and
 * menu choices into calls on the return's rules. The constructor hands the document to the frame
 * and keeps a reference to its rules, then adds the VAT box, the buttons and the find menu. The
 * rules answer by signals, which refresh the header boxes, move the focus or report the repair's
 * progress. User actions run inside ShowingErrors, so that an error raised by a rule is shown.
 * ReturnLineRules decides what Enter does in the line grid.
 */
#include "client/sales/SalesReject.h"

#include "client/foundation/access/Registries.h"
#include "client/foundation/dialogs/AskFor.h"
#include "client/foundation/dialogs/Pickers.h"
#include "client/foundation/management/AskForRange.h"
#include "client/foundation/ui/ScreenOpener.h"
#include "client/frames/document/HeaderBoxes.h"
#include "common/shared/FieldNames.h"
#include "library/components/dataaware/DbControls.h"
#include "library/components/dates/IntDates.h"
#include "library/components/widgets/N47Boxes.h"
#include "library/components/widgets/Tk47Choices.h"
#include "library/components/widgets/Tk47Form.h"
#include "library/generations/data/grid/N52Grids.h"
#include "library/generations/data/grid/SkinnedDbButtons.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>

namespace norvane::sales {

namespace {

const frames::document::ReturnParty Customer{"xCust_Code", "xCustName", "Customer", "العميل"};

} // namespace

// The frame takes ownership of doc, and m_rules refers to an object inside it, so the reference
// must not be used after the frame has let the document go.
TSalesReject::TSalesReject(frames::document::RuledDocModel<SalesRejectRules> *doc)
    : InvoiceReturnScreen(std::unique_ptr<frames::document::DocModel>(doc), doc->rules, Customer),
      m_rules(doc->rules)
{
    setObjectName(QStringLiteral("SalesReject"));
    // The return's VAT, which its net includes.
    xTaxAmount = frames::document::fieldBox(PA, "xTaxAmount", &model().ds1, "TaxAmount", 0, true);
    insertAmountBox(xTaxAmount, "VAT", "الضريبة", xNet_cost);
    buildButtons();
    buildFindMenu();
    applyZakateRestriction();
    Fx->OnLangChange = [this](n47::Tk47Form *) { showHeaderBoxes(); };
    connect(&m_rules, &SalesRejectRules::headerStateChanged, this, &TSalesReject::showHeaderBoxes);
    // The rules know no widgets: they emit a focus signal and the screen moves the cursor to the
    // box.
    connect(&m_rules, &SalesRejectRules::focusInvoice, this, [this] { xSerial_id->setFocus(); });
    connect(&m_rules, &SalesRejectRules::focusExtraCost, this,
            [this] { xExtra_cost->setFocus(); });
}

TSalesReject *TSalesReject::CreateForm(int pTrans_id)
{
    return new TSalesReject(
        new frames::document::RuledDocModel<SalesRejectRules>(SalesRejectType(), pTrans_id));
}

void TSalesReject::buildButtons()
{
    data::DataSource *ds1 = &model().ds1;
    btnFill = toolButton(Toolbar2, "btnFill", QStringLiteral("Fill"), QStringLiteral("تعبئة"),
                         QKeySequence(), ds1, n47::atUserOnClick, n47::txBrowsingNotEmpty);
    btnFill->SetOnClick([this] { n47::ShowingErrors([this] { m_rules.fill(); }); });
    btnDesign = toolButton(Toolbar, "btnDesign", QStringLiteral("Design"), QStringLiteral("تصميم"),
                           QKeySequence(), ds1, n47::atUserOnClick, n47::txBrowsingNotEmpty);
    btnDesign->SetOnClick(
        [this] { n47::ShowingErrors([this] { m_rules.print(true, chSimple->Checked()); }); });
    btnPrint->SetOnClick(
        [this] { n47::ShowingErrors([this] { m_rules.print(false, chSimple->Checked()); }); });
    btnfixRejected = toolButton(Toolbar, "btnfixRejected", QStringLiteral("Fix Data"),
                                QStringLiteral("إصلاح البيانات"), QKeySequence(), ds1,
                                n47::atUserOnClick, n47::txAllways);
    // The bar shows only while the repair runs. A refused right or other raised error is shown by
    // ShowingErrors, after which the bar is hidden again.
    btnfixRejected->SetOnClick([this] {
        bar->setVisible(true);
        n47::ShowingErrors([this] { m_rules.fixData(); });
        bar->setVisible(false);
    });
    bar = new QProgressBar(Toolbar2);
    bar->setObjectName(QStringLiteral("bar"));
    bar->setVisible(false);
    bar->setMaximumWidth(160);
    placeBeforeStretch(Toolbar2, bar);
    connect(&m_rules, &SalesRejectRules::fixProgress, this, [this](int, int done, int total) {
        // The range is set before the value, which Qt ignores when it lies outside the range. A
        // total of 0 becomes 1, because a range of 0 to 0 would turn the bar into a busy
        // indicator.
        bar->setRange(0, qMax(total, 1));
        bar->setValue(done);
    });
    chSimple = management::BiCheckBox(Toolbar2, "chSimple", QStringLiteral("مبسطة"),
                                      QStringLiteral("Simple"), false);
    placeBeforeStretch(Toolbar2, chSimple);

    // The Hijri date button beside the date's own.
    btn_Date_inH = new n47::TsDBSpeedButtonMod(PA);
    btn_Date_inH->setObjectName(QStringLiteral("btn_Date_inH"));
    btn_Date_inH->setCaptionE(QStringLiteral("H"));
    btn_Date_inH->setCaptionA(QStringLiteral("هـ"));
    btn_Date_inH->setHintE(QStringLiteral("1|Trans_date"));
    btn_Date_inH->setHintA(QStringLiteral("1|Trans_date"));
    btn_Date_inH->setMaximumWidth(40);
    // The dialog is passed in as a callback, so the rules check the return before PickDate can
    // open.
    btn_Date_inH->SetOnClick([this] {
        n47::ShowingErrors([this] {
            m_rules.pickHijriDate(
                [](bool hijri, int start) { return dialogs::PickDate(hijri, start); });
        });
    });
    // Looks through the header grid for the row layout that holds btnPickDate and inserts the
    // button just after it. The cast relies on the header panel having a grid layout; an entry
    // that is a plain widget gives a null layout and is passed over.
    auto *grid = static_cast<QGridLayout *>(PA->layout());
    for (int i = 0; i < grid->count(); ++i)
        if (auto *row = qobject_cast<QBoxLayout *>(grid->itemAt(i)->layout());
            row && row->indexOf(btnPickDate) >= 0)
            row->insertWidget(row->indexOf(btnPickDate) + 1, btn_Date_inH);
}

void TSalesReject::buildFindMenu()
{
    // The return's own finding replaces the frame's.
    const QList<QAction *> own = addOwnFindEntries(
        {QStringLiteral("mRejInvoiceNo"), QStringLiteral("mVID"), QStringLiteral("mVName")},
        [this](QAction *action) { find(action); });
    // The actions come back in the order of the names above, and the captions below follow it
    // after the frame's number and date entries.
    mRejInvoiceNo = own.at(0);
    mVID = own.at(1);
    mVName = own.at(2);
    setFindCaptions({{"Reject no.", "رقم المرتجع"},
                     {"Reject Date", "تاريخ المرتجع"},
                     {"Rej Invoice No", "رقم فاتورة المرتجع"},
                     {"Customer Code", "كود العميل"},
                     {"Customer name", "اسم العميل"}});
}

// Each entry asks for its value first and searches only when the dialog is confirmed, so
// cancelling leaves the current return in place.
void TSalesReject::find(QAction *action)
{
    frames::document::DocModel &doc = model();
    const QString title = m_rules.msg(SRejMsg::GoTo);
    n47::ShowingErrors([&] {
        if (action == mID) {
            int id = doc.currentTransId();
            if (dialogs::AskForInteger(title, m_rules.msg(SRejMsg::FindById), id, 1, 2147483647))
                doc.findById(id);
        } else if (action == mRejInvoiceNo) {
            int id = 0;
            if (dialogs::AskForInteger(m_rules.msg(SRejMsg::FindByInvoice),
                                       m_rules.msg(SRejMsg::FindByInvoice), id, 1, 2147483647))
                m_rules.findByInvoice(id);
        } else if (action == mVID || action == mVName) {
            const bool byCode = action == mVID;
            QString text;
            if (dialogs::AskForText(
                    title, m_rules.msg(byCode ? SRejMsg::FindByCustCode : SRejMsg::FindByCustName),
                    text, false)) {
                if (byCode)
                    m_rules.findByCustCode(text);
                else
                    m_rules.findByCustName(text);
            }
        } else if (action == mDate) {
            // Without a header the dialog starts from 0 rather than reading a field of no record.
            int date = doc.hasHeader() ? doc.db1.fieldByName(fld::Trans_date)->asInteger() : 0;
            if (dialogs::AskForListedDate(title, m_rules.msg(SRejMsg::FindByDate), doc.db1,
                                          fld::Trans_date, date))
                doc.findByDate(date);
        }
    });
}

// Returns true when Enter was handled here; false leaves the key to the caller.
bool ReturnLineRules::gridEnter(frames::document::DocScreen &screen)
{
    const int column = screen.selectedLineColumn();
    if (column == frames::document::DocColumn::Item
        || column == frames::document::DocColumn::ItemName) {
        screen.selectLineColumn(2);
        return true;
    }
    data::DataSet &lines = screen.model().db2;
    // Enter on the last column saves a line being edited; a refused post is shown and still counts
    // as handled.
    if (column == screen.G->Columns().Count() - 1 && lines.isEditing()) {
        n47::ShowingErrors([&lines] { lines.post(); });
        return true;
    }
    return false;
}

void registerSalesReject()
{
    const frames::document::DocType t = SalesRejectType();
    access::RegisterProc(t.commandName, [] {
        clientui::OpenScreen(QStringLiteral("SalesReject"), QStringLiteral("Sales_Reject"),
                             clientui::OpenRight::None,
                             [] { return TSalesReject::CreateForm(0); });
    });
    access::RegisterScreen(t.screenKey, t.titleE, t.titleA);
}

} // namespace norvane::sales

#include "moc_SalesReject.cpp"
