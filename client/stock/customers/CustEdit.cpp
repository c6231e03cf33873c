/*
 * Describes the customer card and its new-customer variant as rows for the shared card frame, and
 * opens the first of them. custEdit() fills the full row, custNew() copies it and changes a few
 * members, and two accessors keep one static instance of each. TCustEdit and openCustEdit() both
 * turn the customer id into the frame's integer key with custNumber() before handing over the row.
 */
#include "client/stock/customers/CustEdit.h"

#include "client/foundation/access/PrintHooks.h"
#include "client/stock/cards/CardBoxes.h"
#include "client/stock/cards/MasterCards.h"
#include "client/stock/customers/CustRules.h"
#include "client/stock/pickers/ListPickers.h"

namespace norvane::stock::customers {

namespace {

using cards::BoxKind;
using cards::Button;
using cards::CardBox;
using cards::KeyFilter;

// The defaults describe a plain edit box: box("Max_credits") gives Edit, length 0 and no key
// filter, while a phone box names its length and KeyFilter::Phone.
CardBox box(const char *field, BoxKind kind = BoxKind::Edit, int maxLength = 0,
            KeyFilter filter = KeyFilter::None)
{
    return {QString::fromLatin1(field), kind, maxLength, filter, QString()};
}

// The boxes of both cards; the new-customer card's phone boxes take 254 characters (the
// columns hold 15, and the server refuses a longer one).
QList<CardBox> custBoxes(int phoneLength)
{
    QList<CardBox> boxes{
        box("Cust_id", BoxKind::Edit, 10),    box("Cust_Code", BoxKind::Edit, 100),
        box("Cust_name", BoxKind::Edit, 100), box("Cust_nameE", BoxKind::Edit, 100),
        box("Area_id", BoxKind::Picked, 5),   box("AreaName", BoxKind::Shown),
        box("Class_id", BoxKind::DropList),   box("Contact", BoxKind::Edit, 50)};
    // Both cards share this list, and phoneLength is the one thing that differs: 15 gives the edit
    // card's boxes, 254 the new-customer card's.
    for (const char *phone : {"Phone_1", "Phone_2", "Fax", "Mobile"})
        boxes << box(phone, BoxKind::Edit, phoneLength, KeyFilter::Phone);
    boxes << box("EMail", BoxKind::Edit, 50) << box("WEB", BoxKind::Edit, 100)
          << box("Address", BoxKind::Memo, 150) << box("Remarks", BoxKind::Memo, 300)
          << box("Max_credits") << box("Max_period", BoxKind::Edit, 5) << box("Acc_Debits")
          << box("Acc_Credits") << box("Debits", BoxKind::Shown) << box("Credits", BoxKind::Shown)
          << box("VAT_NO", BoxKind::Edit, 50) << box("RegistrationName", BoxKind::Edit, 254)
          << box("Build_No", BoxKind::Edit, 50);
    for (const char *address :
         {"street_Name", "District", "City", "Postal_code", "Aditional_No", "Country"})
        boxes << box(address, BoxKind::Edit, 250);
    boxes << box("Is_active", BoxKind::Check);
    return boxes;
}

cards::MasterScreen custEdit()
{
    cards::MasterScreen s;
    s.command = QStringLiteral("CustEdit");
    s.key = QStringLiteral("Cust_Edit");
    s.formName = QStringLiteral("CustEdit");
    s.texts = QStringLiteral("Cust_Edit");
    s.family = cards::Family::CodedCard;
    s.table = QStringLiteral("Customers");
    s.keyField = QStringLiteral("Cust_id");
    s.codeField = QStringLiteral("Cust_Code");
    s.nameField = QStringLiteral("Cust_name");
    s.nameFieldE = QStringLiteral("Cust_nameE");
    s.inUseTables = {QStringLiteral("Offers_a"), QStringLiteral("Trans_a"),
                     QStringLiteral("Vouchers")};
    s.inUseField = QStringLiteral("Cust_id");
    // With this, openMasterCard() asks for the "Edit" right on the key Cust_Edit instead of
    // "Open".
    s.openRight = cards::OpenRight::Edit;
    s.afterCancel = cards::AfterCancel::Last;
    s.find = cards::FindStyle::CodeOrName;
    s.activeField = QStringLiteral("Is_active");
    s.activationFocus = QStringLiteral("Cust_name");
    s.toolbar = {Button::Save,  Button::Cancel, Button::Add,     Button::Del,
                 Button::Print, Button::Goto,   Button::Refresh, Button::First,
                 Button::Prior, Button::Next,   Button::Last,    Button::Close};
    // A search without a match shows the same message as a missing record, CustMsg::NotFound.
    s.msg = {.notFound = CustMsg::NotFound,
             .inUse = CustMsg::InUse,
             .confirmDelete = CustMsg::ConfirmDelete,
             .findCaption = CustMsg::FindCaption,
             .findCodePrompt = CustMsg::FindCodePrompt,
             .findNamePrompt = CustMsg::FindNamePrompt,
             .noMatch = CustMsg::NotFound,
             .confirmNamesKey = true};
    s.print = [](int id) { access::PrintCustomerDetails(Currency::fromUnits(id)); };
    s.cleanUpSql = QStringLiteral("cleanUp");
    s.rules = makeCustRules;
    s.boxes = [] { return custBoxes(15); };
    // Only an area without sub-areas is a customer's area.
    s.pick = [](const QString &) { return PickArea(RefuseMain); };
    return s;
}

// Command, key, rules and messages stay those of the edit card, so both answer to the same screen
// key. The separate form name keeps an open edit card from being taken for this one when cards are
// looked up by name.
cards::MasterScreen custNew()
{
    cards::MasterScreen s = custEdit();
    s.formName = QStringLiteral("CustNew");
    s.rememberSize = false;
    s.toolbar.removeAll(Button::Close);
    s.boxes = [] { return custBoxes(254); };
    return s;
}

} // namespace

// Built at the first call and kept until the program ends, so cards and commands may hold the
// reference.
const cards::MasterScreen &custEditScreen()
{
    static const cards::MasterScreen screen = custEdit();
    return screen;
}

const cards::MasterScreen &custNewScreen()
{
    static const cards::MasterScreen screen = custNew();
    return screen;
}

// Building the card directly bypasses openMasterCard(), and with it that function's right check
// and its search for an open card.
TCustEdit::TCustEdit(Currency custId, QWidget *parent)
    : cards::MasterCard(custEditScreen(), custNumber(custId), parent)
{}

// The result can be null, as when the Edit right is refused, so callers must test it.
cards::MasterCard *openCustEdit(Currency custId)
{
    return cards::openMasterCard(custEditScreen(), custNumber(custId));
}

} // namespace norvane::stock::customers
