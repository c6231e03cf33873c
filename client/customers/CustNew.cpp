/*
 * Runs the customer card inside a modal dialog and hands the current customer's number back to the
 * caller. EditCustomer() checks the right, opens the dialog on a new customer and waits; OkClick()
 * takes the number from the card's data set into m_result, and CancelClick() clears it. The answer
 * -1 is made in EditCustomer() alone, so a caller can tell a cancel from the 0 of an unsaved
 * customer.
 */
#include "client/customers/CustNew.h"

#include "client/foundation/access/Registries.h"
#include "client/foundation/dialogs/AskFor.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/foundation/ui/WindowFit.h"
#include "client/frames/card/CardLabels.h"
#include "client/frames/card/MasterCard.h"
#include "client/customers/CustEdit.h"
#include "library/components/core/BiDi.h"
#include "library/components/widgets/N47Boxes.h"
#include "library/components/widgets/Tk47Buttons.h"
#include "library/components/widgets/Tk47Form.h"

#include <QBoxLayout>
#include <QScrollArea>

namespace norvane::customers {

TCustNew::TCustNew(Currency custId, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CustNew"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    // The card is made as a window (its form component needs one) and then put into the dialog.
    Card = new frames::card::MasterCard(custNewScreen(), custNumber(custId));
    // Qt::Widget drops the window flags, so the card is shown within the dialog and is deleted by
    // its parent.
    Card->setParent(this, Qt::Widget);
    // Taller than a small screen: the card scrolls inside the dialog.
    layout->addWidget(clientui::ScrollingContent(Card), 1);
    // A card that could not load closes the dialog as a cancel.
    connect(Card, &QObject::destroyed, this, &TCustNew::CancelClick);

    // The panel's buttons are made after the card's toolbar, so F12 and Esc reach them first.
    const frames::card::CardLabels &texts =
        frames::card::CardLabels::of(QStringLiteral("Cust_New"));
    auto *panel = new QHBoxLayout;
    panel->addStretch();
    btnOk = dialogs::DialogButton(this, "btnOk", texts.arabic(QStringLiteral("btnOk")),
                                  texts.english(QStringLiteral("btnOk")));
    btnCancel = dialogs::DialogButton(this, "btnCancel", texts.arabic(QStringLiteral("btnCancel")),
                                      texts.english(QStringLiteral("btnCancel")));
    btnOk->setHotKey(QKeySequence(Qt::Key_F12));
    btnCancel->setHotKey(QKeySequence(Qt::Key_Escape));
    panel->addWidget(btnOk);
    panel->addWidget(btnCancel);
    layout->addLayout(panel);
    connect(btnOk, &QAbstractButton::clicked, this, &TCustNew::OkClick);
    connect(btnCancel, &QAbstractButton::clicked, this, &TCustNew::CancelClick);

    // The buttons exist before the texts are loaded, and Loaded() comes last, once texts, options
    // and size are set.
    Fx = new n47::Tk47Form(this);
    clientui::ScreenTexts::of(QStringLiteral("Cust_New")).loadInto(*Fx);
    Fx->SetOptions(n47::FoSavePosition);
    clientui::FitOnScreen(this);
    Fx->Loaded();
}

// The card is a child, so it is deleted by the QWidget destructor, after this class's own members
// are gone. Without the disconnect its destroyed signal would still be tied to CancelClick(),
// which writes m_result.
TCustNew::~TCustNew()
{
    // Card is null if the card went first; its connections went with it.
    if (Card)
        disconnect(Card, nullptr, this, nullptr);
}

void TCustNew::OkClick()
{
    // Zero stays the answer when the card is gone, the data set is closed or empty, or the number
    // is null. A new record also gives 0, since the rules start it with Cust_id 0; a stored
    // customer 40 gives 40.
    m_result = Currency();
    if (Card) {
        data::DataSet &db = Card->model().dataSet();
        const data::Field *id = Card->model().field(QStringLiteral("Cust_id"));
        if (id && db.isActive() && !db.isEmpty() && !id->isNull())
            m_result = id->asCurrency();
    }
    accept();
}

// Also reached when the card is destroyed while the dialog is open; reject() then ends exec(), and
// EditCustomer() answers -1.
void TCustNew::CancelClick()
{
    m_result = Currency();
    reject();
}

Currency EditCustomer()
{
    const Currency cancelled = Currency::fromUnits(-1);
    // Checked here because the dialog makes its card directly, without passing through
    // openCustEdit() and the check made there.
    if (!access::HasRight(custEditScreen().key, QStringLiteral("Edit"))) {
        n47::ShowError(n47::BiStr(QStringLiteral("ليس لديك الصلاحية لعمل هذه الوظيفة"),
                                  QStringLiteral("You do not have permission to do this task")));
        return cancelled;
    }
    TCustNew dialog;
    // The result is read while the dialog still exists; it is destroyed on return.
    return dialog.exec() == QDialog::Accepted ? dialog.Result() : cancelled;
}

} // namespace norvane::customers

#include "moc_CustNew.cpp"
