/*
 * Builds the purchase return window and registers the command that opens it. The window joins a
 * document model, which carries the PurchaseRejectRules, to the boxes of InvoiceReturnScreen:
 * signals from the rules refresh or focus boxes, and the find menu passes the user's input back to
 * the model or the rules. Rules and window share one document, owned through the base class.
 */
#include "client/purchasing/PurchaseReject.h"

#include "client/foundation/access/Registries.h"
#include "client/foundation/dialogs/AskFor.h"
#include "client/foundation/ui/ScreenOpener.h"
#include "common/shared/FieldNames.h"
#include "library/components/dataaware/DbControls.h"
#include "library/components/dates/IntDates.h"
#include "library/components/widgets/N47Boxes.h"
#include "library/components/widgets/Tk47Form.h"

#include <QLineEdit>
#include <QMenu>

namespace norvane::purchasing {

namespace {

const frames::document::ReturnParty Vendor{"xVendor_Code", "xVendorName", "Vendor", "المورد"};

} // namespace

// The raw pointer is taken over by the unique_ptr passed to the base. The rules live inside that
// document, so m_rules stays valid for as long as the base keeps it.
TPurchaseReject::TPurchaseReject(frames::document::RuledDocModel<PurchaseRejectRules> *doc)
    : InvoiceReturnScreen(std::unique_ptr<frames::document::DocModel>(doc), doc->rules, Vendor),
      m_rules(doc->rules)
{
    setObjectName(QStringLiteral("PurchaseReject"));
    // These are second names for the base's party boxes, not new widgets, so a change through
    // either name shows in both.
    xVendor_Code = xPartyCode;
    xVendorName = xPartyName;
    buildFindMenu();
    Fx->OnLangChange = [this](n47::Tk47Form *) { showHeaderBoxes(); };
    // The rules know nothing of the window: they emit a signal and the window moves the focus. A
    // negative extra cost, for instance, emits focusExtraCost just before its error is raised.
    connect(&m_rules, &PurchaseRejectRules::headerStateChanged, this,
            &TPurchaseReject::showHeaderBoxes);
    connect(&m_rules, &PurchaseRejectRules::focusInvoice, this,
            [this] { xSerial_id->setFocus(); });
    connect(&m_rules, &PurchaseRejectRules::focusExtraCost, this,
            [this] { xExtra_cost->setFocus(); });
}

TPurchaseReject *TPurchaseReject::CreateForm(int pTrans_id)
{
    return new TPurchaseReject(
        new frames::document::RuledDocModel<PurchaseRejectRules>(PurchaseRejectType(), pTrans_id));
}

void TPurchaseReject::buildFindMenu()
{
    // The return's own finding replaces the frame's.
    const QList<QAction *> own =
        addOwnFindEntries({QStringLiteral("mVID"), QStringLiteral("mVName")},
                          [this](QAction *action) { find(action); });
    // The entries are picked by position, so the order of the names passed above decides which
    // action means code and which means name; find() compares against these pointers.
    mVID = own.at(0);
    mVName = own.at(1);
    setFindCaptions({{"Reject no.", "رقم المرتجع"},
                     {"Reject Date", "تاريخ المرتجع"},
                     {"Vendor Code.", "كود المورد"},
                     {"Vendor name", "اسم المورد"}});
}

void TPurchaseReject::find(QAction *action)
{
    frames::document::DocModel &doc = model();
    const QString title = m_rules.msg(PRejMsg::GoTo);
    n47::ShowingErrors([&] {
        if (action == mID) {
            // The dialog starts from the current return's number and accepts 1 to 2147483647, the
            // largest int. Cancelling leaves the window on the return it shows.
            int id = doc.currentTransId();
            if (dialogs::AskForInteger(title, m_rules.msg(PRejMsg::FindById), id, 1, 2147483647))
                doc.findById(id);
        } else if (action == mVID || action == mVName) {
            const bool byCode = action == mVID;
            QString text;
            if (dialogs::AskForText(
                    title,
                    m_rules.msg(byCode ? PRejMsg::FindByVendorCode : PRejMsg::FindByVendorName),
                    text, false)) {
                if (byCode)
                    m_rules.findByVendorCode(text);
                else
                    m_rules.findByVendorName(text);
            }
        } else if (action == mDate) {
            // Without a header there is no date to suggest, so the dialog starts from 0.
            int date = doc.hasHeader() ? doc.db1.fieldByName(fld::Trans_date)->asInteger() : 0;
            if (dialogs::AskForListedDate(title, m_rules.msg(PRejMsg::FindByDate), doc.db1,
                                          fld::Trans_date, date))
                doc.findByDate(date);
        }
    });
}

void registerPurchaseReject()
{
    const frames::document::DocType t = PurchaseRejectType();
    // The command captures nothing from t, which is gone by the time it runs. Each run of the
    // factory makes a window on a new return, since CreateForm gets 0.
    access::RegisterProc(t.commandName, [] {
        clientui::OpenScreen(QStringLiteral("PurchaseReject"), QStringLiteral("Purchase_Reject"),
                             clientui::OpenRight::None,
                             [] { return TPurchaseReject::CreateForm(0); });
    });
    access::RegisterScreen(t.screenKey, t.titleE, t.titleA);
}

} // namespace norvane::purchasing

#include "moc_PurchaseReject.cpp"
