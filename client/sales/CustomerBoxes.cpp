/*
 * Puts a customer's code, name and commissary into row 4 of a document screen's header panel and
 * adds two customer finds to its menu. A typed code and a picked customer both end as a write to
 * the header's Cust_id; the change handler that CustomerDocument::wireHeader puts on that field
 * calls customerChanged, which leads back here to showCustomer. The code and name boxes are
 * therefore refilled from the header, while the commissary list is bound straight to the Comm_id
 * field. addFinds is a separate call that takes its message numbers and captions from the caller.
 */
#include "client/sales/CustomerBoxes.h"

#include "client/foundation/dialogs/AskFor.h"
#include "client/foundation/dialogs/ListFillers.h"
#include "client/frames/document/HeaderBoxes.h"
#include "client/sales/CustomerDocument.h"
#include "client/stock/pickers/ListPickers.h"
#include "common/shared/FieldNames.h"
#include "library/components/dataaware/DbControls.h"
#include "library/components/widgets/N47Boxes.h"
#include "library/components/widgets/Tk47Form.h"
#include "library/generations/data/grid/SkinnedDbButtons.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>

namespace norvane::sales {

// The panel's layout must already be a QGridLayout, as the cast does not check it. With the screen
// as QObject parent, this object is deleted together with it.
CustomerBoxes::CustomerBoxes(frames::document::DocScreen &screen, CustomerDocument &customer,
                             std::function<void()> checkPick)
    : QObject(&screen), m_screen(screen), m_customer(customer), m_checkPick(std::move(checkPick))
{
    QWidget *panel = screen.PA;
    auto *grid = static_cast<QGridLayout *>(panel->layout());
    xCust_Code = new QLineEdit(panel);
    xCust_Code->setObjectName(QStringLiteral("xCust_Code"));
    xCust_Code->setMaximumWidth(100);
    connect(xCust_Code, &QLineEdit::editingFinished, this, [this] {
        // Typing sets the modified flag and setText clears it, so leaving the box with the code it
        // already showed does not put the header into edit.
        if (xCust_Code->isModified())
            n47::ShowingErrors([this] { m_customer.setCustCode(xCust_Code->text()); });
        xCust_Code->setModified(false);
        showCustomer();
    });
    xCust_Code->installEventFilter(this);
    btnPickCustomer = new n47::TsDBSpeedButtonMod(panel);
    btnPickCustomer->setObjectName(QStringLiteral("btnPickCustomer"));
    btnPickCustomer->setCaptionE(QStringLiteral("...."));
    btnPickCustomer->setCaptionA(QStringLiteral("...."));
    btnPickCustomer->SetOnClick([this] { n47::ShowingErrors([this] { pickCustomer(); }); });
    xCustName = frames::document::readOnlyBox(panel, "xCustName");
    grid->addWidget(frames::document::caption(panel, "Customer", "العميل"), 4, 0);
    auto *row = new QHBoxLayout;
    row->addWidget(xCust_Code);
    row->addWidget(btnPickCustomer);
    row->addWidget(xCustName, 1);
    grid->addLayout(row, 4, 1, 1, 2);

    xComm_id = new n47::Tk47dbFixedDropList(panel);
    xComm_id->setObjectName(QStringLiteral("xComm_id"));
    xComm_id->Set_DataSource(&screen.model().ds1);
    xComm_id->Set_DataField(QStringLiteral("Comm_id"));
    dialogs::FillDbDropListEx(*xComm_id, screen.model().sqlText(QStringLiteral("CommissaryList")),
                              QStringLiteral("Comm_id"), QStringLiteral("NameA"),
                              QStringLiteral("NameE"), false, true);
    grid->addWidget(frames::document::caption(panel, "Commissary", "المندوب"), 4, 3);
    grid->addWidget(xComm_id, 4, 4);

    // customerName picks its column by the reading direction, so the name has to be looked up
    // again after a language switch.
    screen.Fx->OnLangChange = [this](n47::Tk47Form *) { showCustomer(); };
    connect(&screen.model(), &frames::document::DocModel::headerShown, this,
            &CustomerBoxes::showCustomer);
    m_customer.customerChanged = [this] { showCustomer(); };
}

void CustomerBoxes::addFinds(
    int goTo, int byCode, int byName,
    const std::vector<std::tuple<int, const char *, const char *>> &captions)
{
    QMenu *menu = m_screen.Menu;
    n47::Tk47Form *fx = m_screen.Fx;
    mCustCode = menu->addAction(QString());
    mCustCode->setObjectName(QStringLiteral("mCustCode"));
    mCustName = menu->addAction(QString());
    mCustName->setObjectName(QStringLiteral("mCustName"));
    fx->BiMenuItems().AddMenuItem(mCustCode);
    fx->BiMenuItems().AddMenuItem(mCustName);
    n47::TxMenuItemRec rec;
    for (const auto &[index, english, arabic] : captions) {
        // The record is read first so that the caption change keeps whatever else it holds.
        fx->BiMenuItems().GetMenuItemRec(index, rec);
        rec.CapE = QString::fromUtf8(english);
        rec.CapA = QString::fromUtf8(arabic);
        fx->BiMenuItems().SetMenuItemRec(index, rec);
    }
    // The signal comes for the whole menu, so actions other than the two finds must be passed
    // over.
    connect(menu, &QMenu::triggered, this, [this, goTo, byCode, byName](QAction *action) {
        if (action != mCustCode && action != mCustName)
            return;
        const bool named = action == mCustName;
        frames::document::DocModel &doc = m_screen.model();
        QString text;
        if (!dialogs::AskForText(doc.msg(goTo), doc.msg(named ? byName : byCode), text, false))
            return;
        m_customer.findByCustomer(text, named);
    });
}

void CustomerBoxes::pickCustomer()
{
    m_checkPick();
    // Currency holds a scaled integer: customer 12 arrives as 12 x Scale and the division gives 12
    // back. Zero or less means no customer to set, and the header stays as it was.
    const int cust = int(stock::PickCustomer(true).raw() / Currency::Scale);
    if (cust <= 0)
        return;
    data::DataSet &h = m_screen.model().db1;
    // A header already being edited or inserted keeps its state. The write to Cust_id then
    // refreshes the boxes through its change handler.
    if (h.state() == data::DataSetState::Browse)
        h.edit();
    h.fieldByName(fld::Cust_id)->setAsInteger(cust);
}

bool CustomerBoxes::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == xCust_Code && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // A plain Space opens the picker and is swallowed, so it does not land in the code; with a
        // modifier it reaches the box as usual.
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
            n47::ShowingErrors([this] { pickCustomer(); });
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void CustomerBoxes::showCustomer()
{
    xCust_Code->setText(m_customer.custCode());
    xCustName->setText(m_customer.customerName());
}

} // namespace norvane::sales

#include "moc_CustomerBoxes.cpp"
