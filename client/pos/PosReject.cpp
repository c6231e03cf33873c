/*
 * Runs the window of a point-of-sale return: toolbar, find menu and window events are handed on to
 * the PosRejectRules inside the document model, which hold the business logic. A return is opened
 * either by the registered command, blank, or by OpenPOSReturn, already tied to a sale; both end
 * in CreateForm. Each entry checks the Open right itself before it builds a window and therefore
 * passes OpenRight::None to OpenScreen. Printing, searching and the closing checks run inside
 * ShowingErrors, because the rules and the dataset posts report refusals by throwing.
 */
#include "client/pos/PosReject.h"

#include "client/foundation/access/Registries.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/dialogs/AskFor.h"
#include "client/foundation/printing/PrintHooks.h"
#include "client/foundation/stations/POSStation.h"
#include "client/foundation/ui/RightRefusals.h"
#include "client/foundation/ui/ScreenOpener.h"
#include "common/shared/FieldNames.h"
#include "library/components/dates/IntDates.h"
#include "library/components/widgets/N47Boxes.h"
#include "library/components/widgets/Tk47Form.h"
#include "library/generations/data/grid/SkinnedDbButtons.h"
#include "platform/db/Dialect.h"

#include <QMenu>
#include <QPointer>

namespace norvane::pos {

namespace {

const frames::document::ReturnParty ReturnCustomer{"xCust_Code", "xCustName", "Customer",
                                                   "العميل"};

} // namespace

// Takes ownership of doc through the unique_ptr given to the base class. m_rules is a reference
// into that same model, so it must not be used once the base has released it.
TPOSReject::TPOSReject(frames::document::RuledDocModel<PosRejectRules> *doc)
    : InvoiceReturnScreen(std::unique_ptr<frames::document::DocModel>(doc), doc->rules,
                          ReturnCustomer),
      m_rules(doc->rules)
{
    setObjectName(QStringLiteral("POSReject"));
    applyZakateRestriction();
    data::DataSource *ds1 = &model().ds1;
    btnDesign =
        toolButton(Toolbar, "btnDesign", QStringLiteral("Design"), QStringLiteral("تصميم"),
                   QKeySequence(Qt::Key_F10), ds1, n47::atUserOnClick, n47::txBrowsingNotEmpty);
    btnDesign->SetOnClick([this] { print(true); });
    btnPrint->SetOnClick([this] { print(false); });
    buildFindMenu();
    Fx->OnLangChange = [this](n47::Tk47Form *) { showHeaderBoxes(); };
    // The rules emit this after a sale is taken or a return deleted, so the boxes follow changes
    // that did not start in the window.
    connect(&m_rules, &PosRejectRules::headerStateChanged, this, &TPOSReject::showHeaderBoxes);
    connect(&m_rules, &PosRejectRules::focusInvoice, this, [this] { xSerial_id->setFocus(); });
    // The rules are asked first; when they refuse, mayDropTyped is not called at all. An error
    // thrown by either leaves canClose as it came in.
    Fx->OnCloseQuery = [this](bool &canClose) {
        n47::ShowingErrors([&] { canClose = m_rules.mayClose() && mayDropTyped(true); });
    };
    // The frame's handler is captured before it is replaced and still runs first. Only then does
    // closed() release the POS station.
    Fx->OnClose = [this, frameClose = Fx->OnClose] {
        frameClose();
        n47::ShowingErrors([this] { m_rules.closed(); });
    };
}

TPOSReject *TPOSReject::CreateForm(int pTrans_id, int Serial_Id, int StoreID, int CashierId)
{
    auto *doc = new frames::document::RuledDocModel<PosRejectRules>(PosRejectType(), pTrans_id);
    // The rules read these three when they fill a new header, so they are set before the window
    // receives the model. With sale 5012, store 2 and station 3 the new return names that sale;
    // with Serial_Id 0 it starts without one.
    doc->rules.PSerial_Id = Serial_Id;
    doc->rules.PStoreID = StoreID;
    doc->rules.PCashierId = CashierId;
    return new TPOSReject(doc);
}

void TPOSReject::print(bool design)
{
    n47::ShowingErrors([&] {
        frames::document::DocModel &doc = model();
        if (!doc.hasHeader())
            return;
        // Lines go before the header, since saving a line can save the header with new totals. The
        // header's state is read only after the lines are posted, so a header already saved is not
        // posted again. A post that throws ends the printing.
        for (data::DataSet *ds : {&doc.db2, &doc.db1})
            if (ds->state() != data::DataSetState::Browse)
                ds->post();
        // The designer may open on a return without lines; a printout needs at least one.
        if (!design && !doc.hasLines())
            return;
        const data::DataSet &h = doc.db1;
        printing::PrintPOSReturnInvoice(h.fieldByName(fld::Store_id)->asInteger(),
                                        doc.currentTransId(), design,
                                        h.fieldByName(fld::Rej_Trans_id)->asInteger());
    });
}

void TPOSReject::buildFindMenu()
{
    // The return's own finding replaces the frame's.
    const QList<QAction *> own =
        addOwnFindEntries({QStringLiteral("mVID"), QStringLiteral("mVName")},
                          [this](QAction *action) { find(action); });
    mVID = own.at(0);
    mVName = own.at(1);
    setFindCaptions({{"Reject no.", "رقم المرتجع"},
                     {"Reject Date", "تاريخ المرتجع"},
                     {"Customer no.", "رقم العميل"},
                     {"Customer name", "اسم العميل"}});
}

void TPOSReject::find(QAction *action)
{
    frames::document::DocModel &doc = model();
    const QString title = m_rules.msg(PRejMsg::GoTo);
    // The first return the condition finds, shown (message 1 when there is none).
    const auto locateFirst = [&doc](const QString &sqlName, const clientui::SqlValues &values) {
        // The lowest matching number counts as the first return. An empty answer turns into 0 in
        // toInt, so the search below then looks for return 0.
        const QString id =
            dataaccess::RemoteDMin(QStringLiteral("Trans_pos_a"), QStringLiteral("Trans_id"),
                                   doc.sqlText(sqlName, values));
        doc.findById(id.toInt());
    };
    n47::ShowingErrors([&] {
        if (action == mID) {
            // The dialog starts from the return on screen and accepts 1 up to the largest 32-bit
            // integer; cancelling leaves the current return shown.
            int id = doc.currentTransId();
            if (dialogs::AskForInteger(title, m_rules.msg(PRejMsg::FindById), id, 1, 2147483647))
                doc.findById(id);
        } else if (action == mVID) {
            int cust = 0;
            if (dialogs::AskForInteger(title, m_rules.msg(PRejMsg::FindByCustId), cust, 1,
                                       2147483647))
                locateFirst(QStringLiteral("OfCustomer"), {{QStringLiteral("custId"), cust}});
        } else if (action == mVName) {
            QString text;
            if (dialogs::AskForText(title, m_rules.msg(PRejMsg::FindByCustName), text, false))
                locateFirst(QStringLiteral("OfCustomerName"),
                            {{QStringLiteral("pattern"), db::Dialect::likePattern(text + u'*')}});
        } else if (action == mDate) {
            int date = doc.hasHeader() ? doc.db1.fieldByName(fld::Trans_date)->asInteger() : 0;
            if (dialogs::AskForListedDate(title, m_rules.msg(PRejMsg::FindByDate), doc.db1,
                                          fld::Trans_date, date))
                doc.findByDate(date);
        }
    });
}

// The result is null when the right is refused or an error stops the opening, so callers must test
// it before use.
TPOSReject *OpenPOSReturn(int pTrans_id, int Serial_Id, int StoreID, short CashierId)
{
    QPointer<TPOSReject> opened;
    n47::ShowingErrors([&] {
        // Without this right a cashier could pay refunds out of the sales screens.
        if (!clientui::RequireOpenRight(PosRejectRules::ScreenKey))
            return;
        TPOSReject *form = TPOSReject::CreateForm(pTrans_id, Serial_Id, StoreID, CashierId);
        clientui::OpenScreen(QString(), PosRejectRules::ScreenKey, clientui::OpenRight::None,
                             [form] { return form; });
        opened = form;
    });
    return opened;
}

void registerPosReject()
{
    const frames::document::DocType t = PosRejectType();
    access::RegisterProc(t.commandName, [] {
        n47::ShowingErrors([] {
            if (!clientui::RequireOpenRight(PosRejectRules::ScreenKey))
                return;
            // The station is asked for only after the right is granted; without one, no window
            // opens.
            if (!access::EnsurePOSStation())
                return;
            clientui::OpenScreen(QStringLiteral("POSReject"), PosRejectRules::ScreenKey,
                                 clientui::OpenRight::None,
                                 [] { return TPOSReject::CreateForm(0); });
        });
    });
    access::RegisterScreen(t.screenKey, t.titleE, t.titleA);
}

} // namespace norvane::pos

#include "moc_PosReject.cpp"
