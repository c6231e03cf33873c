#include "client/purchasing/PurchaseReject.h"

#include "client/foundation/access/Registries.h"
#include "client/foundation/dialogs/AskFor.h"
#include "client/foundation/ui/ScreenOpener.h"
#include "library/components/dataaware/DbControls.h"
#include "library/components/dates/IntDates.h"
#include "library/components/widgets/N47Boxes.h"
#include "library/components/widgets/Tk47Form.h"

#include <QLineEdit>
#include <QMenu>

namespace norvane::purchasing {

namespace {

const stock::ReturnParty Vendor{"xVendor_Code", "xVendorName", "Vendor", "المورد"};

} // namespace

TPurchaseReject::TPurchaseReject(stock::RuledDocModel<PurchaseRejectRules> *doc)
    : InvoiceReturnScreen(std::unique_ptr<stock::DocModel>(doc), doc->rules, Vendor),
      m_rules(doc->rules)
{
    setObjectName(QStringLiteral("PurchaseReject"));
    xVendor_Code = xPartyCode;
    xVendorName = xPartyName;
    buildFindMenu();
    Fx->OnLangChange = [this](n47::Tk47Form *) { showHeaderBoxes(); };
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
        new stock::RuledDocModel<PurchaseRejectRules>(PurchaseRejectType(), pTrans_id));
}

void TPurchaseReject::buildFindMenu()
{
    mVID = new QAction(Menu);
    mVID->setObjectName(QStringLiteral("mVID"));
    mVName = new QAction(Menu);
    mVName->setObjectName(QStringLiteral("mVName"));
    Menu->insertActions(mDate, {mVID, mVName});
    for (QAction *a : {mVID, mVName})
        Fx->BiMenuItems().AddMenuItem(a);
    n47::TxMenuItemRec rec;
    for (auto [index, english, arabic] : {std::tuple{0, "Reject no.", "رقم المرتجع"},
                                          std::tuple{1, "Reject Date", "تاريخ المرتجع"},
                                          std::tuple{2, "Vendor Code.", "كود المورد"},
                                          std::tuple{3, "Vendor name", "اسم المورد"}}) {
        Fx->BiMenuItems().GetMenuItemRec(index, rec);
        rec.CapE = QString::fromUtf8(english);
        rec.CapA = QString::fromUtf8(arabic);
        Fx->BiMenuItems().SetMenuItemRec(index, rec);
    }
    // The return's own finding replaces the frame's.
    Menu->disconnect(this);
    connect(Menu, &QMenu::triggered, this, &TPurchaseReject::find);
}

void TPurchaseReject::find(QAction *action)
{
    stock::DocModel &doc = model();
    const QString title = m_rules.msg(PRejMsg::GoTo);
    n47::ShowingErrors([&] {
        if (action == mID) {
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
            QDate date = n47::IntToDate(
                doc.hasHeader() ? doc.db1.fieldByName(u"Trans_date")->asInteger() : 0);
            if (dialogs::AskForDate(title, m_rules.msg(PRejMsg::FindByDate), date, QDate(),
                                    QDate()))
                doc.findByDate(n47::DateToInt(date));
        }
    });
}

void registerPurchaseReject()
{
    const stock::DocType t = PurchaseRejectType();
    access::RegisterProc(t.commandName, [] {
        clientui::OpenScreen(QStringLiteral("PurchaseReject"), QStringLiteral("Purchase_Reject"),
                             clientui::OpenRight::None,
                             [] { return TPurchaseReject::CreateForm(0); });
    });
    access::RegisterScreen(t.screenKey, t.titleE, t.titleA);
}

} // namespace norvane::purchasing
