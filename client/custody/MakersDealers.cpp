/*
 * Describes the makers and the dealers card as two MasterScreen values and supplies the rules
 * their records are saved under. card() fills in what both share, TMakersEdit() and TDealersEdit()
 * then change their own copy, and the installer ties each finished description to its command. On
 * a save the rules first complete and normalise the fields, then refuse what is blank or already
 * held.
 */
#include "client/custody/MakersDealers.h"

#include "client/foundation/access/CommandOpeners.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/printing/PrintHooks.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/frames/card/CardBoxes.h"
#include "client/frames/card/CardOpener.h"
#include "client/frames/card/FieldChecks.h"
#include "client/frames/card/MasterCardModel.h"
#include "client/frames/card/MasterRules.h"
#include "common/shared/SharedText.h"
#include "library/components/core/Exceptions.h"

namespace norvane::custody {

using namespace frames::card;
using data::DataSetState;
using data::Field;

namespace {

constexpr int msg(MakerMsg id)
{
    return int(id);
}

// A maker's or a dealer's number, name and contact: the number is given at the first save when
// left empty, the names are stored normalised, and a number or name another record holds is
// refused.
class TradePartnerRules : public MasterRules
{
public:
    using MasterRules::MasterRules;

    // An emptied key is what tells beforeSave() to draw the next number; a number typed here
    // instead is kept and checked for duplicates.
    void newRecord() override
    {
        key()->setReadOnly(false);
        key()->clear();
    }

    // The empty row of a table without records cannot be edited.
    void beforeEdit() override
    {
        if (key()->asInteger() == 0)
            n47::Abort();
    }

    // The order matters: the number and the normalised names are set first, so that the checks
    // below look at the values that will be stored.
    void beforeSave() override
    {
        const bool inserting = m.dataSet().state() == DataSetState::Insert;
        // An empty, zero or negative number counts as not given. The empty criteria make the next
        // number run over the whole table.
        if (inserting && key()->asInteger() <= 0)
            key()->setAsInteger(dataaccess::RemoteNextID(s().table, s().keyField, QString()));
        for (Field *f : {name(), f_(QStringLiteral("Contact_name"))}) {
            const QString normal = shared::NormalizeArabicName(f->asString());
            if (normal != f->asString())
                f->setAsString(normal);
        }
        if (isBlank(name()))
            m.refuse(msg(MakerMsg::BadName));
        // A stored record is counted only when its number was changed, since otherwise it would
        // find itself. Dealer 7 saved with a new phone is not looked up; renumbered to 9, it is
        // refused if a dealer 9 exists.
        if ((inserting || isNewOrChanged(key()))
            && exists(s().keyField + QStringLiteral(" = ") + QString::number(key()->asInteger())))
            m.refuse(msg(MakerMsg::DuplicatedNumber));
        // Likewise for the name, compared in its normalised form so that spellings which normalise
        // alike count as one.
        if ((inserting || isNewOrChanged(name()))
            && exists(s().nameField + QStringLiteral(" = ")
                      + clientui::ScreenTexts::sqlValue(name()->asString())))
            m.refuse(msg(MakerMsg::DuplicatedName));
    }

    // The number's text begins with the typed text ("1" finds 1, 10, 100 ...).
    QString codeCriteria(const QString &typed) const override
    {
        // The number is cast because LIKE works on text; ten characters hold the largest 32-bit
        // number, 2147483647. escapedLike() supplies the whole right side, so nothing is quoted
        // here.
        return QStringLiteral("CAST(") + s().keyField + QStringLiteral(" AS VARCHAR(10)) LIKE ")
               + escapedLike(typed);
    }

    QString nameCriteria(const QString &typed) const override
    {
        return s().nameField + QStringLiteral(" LIKE ") + escapedLike(typed);
    }

private:
    const MasterScreen &s() const { return m.screen(); }
    Field *f_(const QString &name) const { return m.dataSet().fieldByName(name); }
    Field *key() const { return f_(s().keyField); }
    Field *name() const { return f_(s().nameField); }
    // Counts in the table itself, not in the open data set. During beforeSave() the record in hand
    // is not stored yet, so a new one does not count itself.
    bool exists(const QString &criteria) const
    {
        return dataaccess::RemoteDCount(s().table, criteria) > 0;
    }
};

// The makers' card stays closed when the Add right is refused (it opens on a new record).
class MakerRules : public TradePartnerRules
{
public:
    using TradePartnerRules::TradePartnerRules;

    bool closedWithoutAdd() const override { return true; }
};

QList<CardBox> boxes(const QString &keyField, const QString &nameField)
{
    const auto edit = [](const QString &field, int length = 0) {
        return CardBox{.field = field, .maxLength = length};
    };
    const auto memo = [](const QString &field) {
        return CardBox{.field = field, .kind = BoxKind::Memo};
    };
    return {CardBox{.field = keyField, .maxLength = 5, .filter = KeyFilter::Phone},
            edit(nameField, 100),
            edit(QStringLiteral("Contact_name"), 100),
            edit(QStringLiteral("Title"), 50),
            edit(QStringLiteral("Phone"), 15),
            edit(QStringLiteral("Fax"), 15),
            memo(QStringLiteral("Address")),
            edit(QStringLiteral("WEB"), 100),
            edit(QStringLiteral("EMail"), 50),
            memo(QStringLiteral("Remarks"))};
}

MasterScreen card(const char *command, const char *key, const char *table, const char *keyField,
                  const char *nameField)
{
    using B = Button;
    MasterScreen s;
    s.command = QString::fromLatin1(command);
    s.key = QString::fromLatin1(key);
    s.formName = s.command;
    s.texts = s.key;
    s.family = Family::NumberedCard;
    s.table = QString::fromLatin1(table);
    s.keyField = QString::fromLatin1(keyField);
    s.nameField = QString::fromLatin1(nameField);
    // Assets names its maker and dealer in columns called like their own keys, so a maker is
    // looked for in Assets.Maker_id.
    s.inUse.tables = {QStringLiteral("Assets")};
    s.inUse.field = s.keyField;
    s.openRight = OpenRight::Open;
    s.afterCancel = AfterCancel::Last;
    s.find = FindStyle::CodeOrName;
    s.activationFocus = s.nameField;
    s.toolbar = {B::Save, B::Cancel, B::First, B::Prior, B::Next,    B::Last,
                 B::Add,  B::Del,    B::Goto,  B::Print, B::Refresh, B::Close};
    s.esc = Esc::CancelsFirst;
    s.msg = {.notFound = msg(MakerMsg::NotFound),
             .inUse = msg(MakerMsg::InUse),
             .confirmDelete = msg(MakerMsg::ConfirmDelete),
             .findCaption = msg(MakerMsg::GotoCaption),
             .findCodePrompt = msg(MakerMsg::GotoPrompt),
             .findNamePrompt = msg(MakerMsg::NamePrompt),
             .noMatch = msg(MakerMsg::NotFound)};
    s.rules = [](MasterCardModel &model) { return std::make_unique<TradePartnerRules>(model); };
    // Copied so that the lambda holds its own strings; a reference to s would dangle once this
    // function has returned.
    const QString k = s.keyField, n = s.nameField;
    s.boxes = [k, n] { return boxes(k, n); };
    return s;
}

} // namespace

// Built at the first call and kept until the program ends, so the pointer an opener holds and the
// references given out stay valid.
const MasterScreen &TMakersEdit()
{
    static const MasterScreen s = [] {
        MasterScreen c = card("MakersEdit", "Makers_Edit", "Makers", "Maker_id", "Maker_name");
        c.rules = [](MasterCardModel &model) { return std::make_unique<MakerRules>(model); };
        c.print = [](int id) { printing::PrintMakerCard(qint16(id)); };
        return c;
    }();
    return s;
}

const MasterScreen &TDealersEdit()
{
    static const MasterScreen s = [] {
        MasterScreen c =
            card("DealersEdit", "Dealers_Edit", "Dealers", "Dealer_id", "Dealer_name");
        c.closesWhenEmpty = true;
        // Go to takes the dealer's number as a whole, not as the start of one.
        c.find = FindStyle::Number;
        // The goto texts are set for the whole-number search, with the same messages card() gave
        // to findCaption and findCodePrompt.
        c.msg.gotoCaption = msg(MakerMsg::GotoCaption);
        c.msg.gotoPrompt = msg(MakerMsg::GotoPrompt);
        c.print = [](int id) { printing::PrintDealerCard(qint16(id)); };
        return c;
    }();
    return s;
}

void installMakersDealersOpeners()
{
    for (const MasterScreen *screen : {&TMakersEdit(), &TDealersEdit()})
        access::InstallOpener(screen->command, [screen] { openMasterCard(*screen); });
}

} // namespace norvane::custody
