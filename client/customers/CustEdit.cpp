/*
 * Describes the customer card to the master card frame as data rather than as code of its own: one
 * MasterScreen record names the table, fields, messages, toolbar, rules and boxes, and a second is
 * a copy of it adjusted for the modal card. Each record is built on first request and then handed
 * out by const reference. The card class and the opener both pass the first record to the frame
 * along with the customer number as an integer key.
 */
#include "client/customers/CustEdit.h"

#include "client/foundation/printing/PrintHooks.h"
#include "client/frames/card/CardBoxes.h"
#include "client/frames/card/CardOpener.h"
#include "client/customers/CustRules.h"

namespace norvane::customers {

namespace {

using frames::card::BoxKind;
using frames::card::Button;
using frames::card::CardBox;
using frames::card::KeyFilter;

// The defaults let a call name just its field: box("Max_credits") is an edit box with length 0 and
// no key filter.
CardBox box(const char *field, BoxKind kind = BoxKind::Edit, int maxLength = 0,
            KeyFilter filter = KeyFilter::None)
{
    return {QString::fromLatin1(field), kind, maxLength, filter, QString()};
}

// The boxes of both cards; the new-customer card's phone boxes take 254 characters (the
// columns hold 15, and the server refuses a longer one).
QList<CardBox> custBoxes(int phoneLength)
{
    // AreaName is a calculated field that the rules add in prepareDataSet(), so its box only shows
    // it, while the rules' pick() answers with an area number.
    QList<CardBox> boxes{
        box("Cust_id", BoxKind::Edit, 10),    box("Cust_Code", BoxKind::Edit, 100),
        box("Cust_name", BoxKind::Edit, 100), box("Cust_nameE", BoxKind::Edit, 100),
        box("Area_id", BoxKind::Picked, 5),   box("AreaName", BoxKind::Shown),
        box("Class_id", BoxKind::DropList),   box("Contact", BoxKind::Edit, 50)};
    // phoneLength reaches these four boxes alone, so the lists of the two cards differ in nothing
    // else.
    for (const char *phone : {"Phone_1", "Phone_2", "Fax", "Mobile"})
        boxes << box(phone, BoxKind::Edit, phoneLength, KeyFilter::Phone);
    // Acc_Debits and Acc_Credits hold the opening balance that the rules post to the ledger on a
    // save, so they can be edited; Debits and Credits are only shown.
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

// Returned by value, so that custNew() can change its copy without touching the customer card's
// record.
frames::card::MasterScreen custEdit()
{
    frames::card::MasterScreen s;
    s.command = QStringLiteral("CustEdit");
    s.key = QStringLiteral("Cust_Edit");
    s.formName = QStringLiteral("CustEdit");
    s.texts = QStringLiteral("Cust_Edit");
    s.family = frames::card::Family::CodedCard;
    s.table = QStringLiteral("Customers");
    s.keyField = QStringLiteral("Cust_id");
    s.codeField = QStringLiteral("Cust_Code");
    s.nameField = QStringLiteral("Cust_name");
    s.nameFieldE = QStringLiteral("Cust_nameE");
    // One field name serves the whole list, so a table added here needs a Cust_id column too.
    s.inUse.tables = {QStringLiteral("Offers_a"), QStringLiteral("Trans_a"),
                      QStringLiteral("Vouchers")};
    s.inUse.field = QStringLiteral("Cust_id");
    s.openRight = frames::card::OpenRight::Edit;
    s.afterCancel = frames::card::AfterCancel::Last;
    s.find = frames::card::FindStyle::CodeOrName;
    s.activationFocus = QStringLiteral("Cust_name");
    s.toolbar = {Button::Save,  Button::Cancel, Button::Add,     Button::Del,
                 Button::Print, Button::Goto,   Button::Refresh, Button::First,
                 Button::Prior, Button::Next,   Button::Last,    Button::Close};
    // These numbers belong to the texts named in s.texts and have to change together with them. A
    // search without a match reuses the NotFound message.
    s.msg = {.notFound = CustMsg::NotFound,
             .inUse = CustMsg::InUse,
             .confirmDelete = CustMsg::ConfirmDelete,
             .findCaption = CustMsg::FindCaption,
             .findCodePrompt = CustMsg::FindCodePrompt,
             .findNamePrompt = CustMsg::FindNamePrompt,
             .noMatch = CustMsg::NotFound,
             .confirmNamesKey = true};
    // The frame works with integer keys and the print routine with Currency, so key 40 is turned
    // back into the money value 40.
    s.print = [](int id) { printing::PrintCustomerDetails(Currency::fromUnits(id)); };
    s.cleanUpSql = QStringLiteral("cleanUp");
    // A factory, not an object: the rules keep the area names and the old opening balance of one
    // model, which two cards must not share.
    s.rules = makeCustRules;
    s.boxes = [] { return custBoxes(15); };
    return s;
}

frames::card::MasterScreen custNew()
{
    // Starting from the full record keeps the key, rules and messages the same on both cards, and
    // a later change in custEdit() reaches this one as well.
    frames::card::MasterScreen s = custEdit();
    s.formName = QStringLiteral("CustNew");
    s.rememberSize = false;
    // The dialog around this card is closed by its own OK and Cancel buttons.
    s.toolbar.removeAll(Button::Close);
    s.boxes = [] { return custBoxes(254); };
    return s;
}

} // namespace

const frames::card::MasterScreen &custEditScreen()
{
    // Built once, at the first call; the reference stays valid until the program ends, so a card
    // may keep it.
    static const frames::card::MasterScreen screen = custEdit();
    return screen;
}

const frames::card::MasterScreen &custNewScreen()
{
    static const frames::card::MasterScreen screen = custNew();
    return screen;
}

// custNumber() divides the raw value by Currency::Scale, so Currency::fromUnits(40) arrives as 40
// and a fraction would be cut off.
TCustEdit::TCustEdit(Currency custId, QWidget *parent)
    : frames::card::MasterCard(custEditScreen(), custNumber(custId), parent)
{}

frames::card::MasterCard *openCustEdit(Currency custId)
{
    return frames::card::openMasterCard(custEditScreen(), custNumber(custId));
}

} // namespace norvane::customers

#include "moc_CustEdit.cpp"
