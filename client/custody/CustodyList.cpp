/*
 * Runs the custody item catalogue by giving the general master card frame a screen description and
 * a set of rules. On a save the rules clean and check the fields, then write the item and, if
 * needed, its first barcode in one transaction. A flag set by that write tells the next move to
 * lock the code. Barcode rows are checked as they are saved, and a delete is refused while
 * requests, receipts, stock or ledger still name the item. The description is built once and
 * shared by each opening of the card.
 */
#include "client/custody/CustodyList.h"

#include "client/custody/CustodyPickers.h"
#include "client/custody/CustodyPosting.h"
#include "client/foundation/access/CommandOpeners.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/dataaccess/DocumentTransaction.h"
#include "client/frames/card/CardBoxes.h"
#include "client/frames/card/CardOpener.h"
#include "client/frames/card/FieldChecks.h"
#include "client/frames/card/MasterCardModel.h"
#include "client/frames/card/MasterRules.h"
#include "library/components/core/Exceptions.h"
#include "library/components/widgets/N47Boxes.h"

namespace norvane::custody {

using namespace frames::card;
using data::Field;

namespace {

// Message numbers in the screen's texts. The rules pass them to refuse and message, and the
// description hands some of them to the frame, so a number changed here must also change in the
// texts.
enum CatalogueMsg {
    NotFound = 5,
    BadCode = 16,
    CodeUsed = 17,
    NoName = 18,
    NoUnit = 19,
    ConfirmDelete = 20,
    Deployed = 21,
    BarcodeTwice = 146,
    BarcodeOfOther = 147,
    NameRepeated = 148,
};

const QString kCode = QStringLiteral("Custody_id");

class CustodyListRules : public MasterRules
{
public:
    using MasterRules::MasterRules;

    // The key is the custody code.
    bool textKey() const override { return true; }

    // Go to by name through the custody picker.
    bool picksByName() const override { return true; }
    QVariant pickByName() override { return SelectCustody(); }

    void newRecord() override
    {
        // The box may still be locked from the record shown before, and a new item needs its code
        // typed.
        code()->setReadOnly(false);
        f(QStringLiteral("Custody_Type_id"))->setAsInteger(0);
    }

    void beforeSave() override
    {
        Field *c = code();
        // The key the row was stored under ("" for a new item): other rows are those apart.
        const QString self = c->oldValue().toString();
        // A locked code cannot have been edited, so its checks are skipped and an item already in
        // use can still have its names or unit changed.
        if (!c->isReadOnly()) {
            // Typing "ab 12" gives "AB12": letters are raised and the space is dropped. Text with
            // no usable character at all ends up empty and is refused.
            const QString filtered = FilterCustodyCode(c->asString());
            if (filtered.isEmpty())
                m.refuse(BadCode);
            // The cleaned code goes back into the field before the tests below, so isNewOrChanged
            // compares what will really be stored.
            if (filtered != c->asString())
                c->setAsString(filtered);
            if (isNewOrChanged(c) && count(QStringLiteral("CodeUsed"), {{"code", filtered}}) > 0)
                m.refuse(CodeUsed);
            // A code that is already the barcode of another item is only questioned, not refused;
            // answering no aborts the save. The same clash on a barcode row is refused outright in
            // beforeDetailSave.
            if (isNewOrChanged(c)
                && count(QStringLiteral("BarcodeOfOther"), {{"code", filtered}, {"self", self}})
                       > 0
                && !n47::Sure(m.message(BarcodeOfOther)))
                n47::Abort();
        }
        Field *a = f(QStringLiteral("Name_a")), *e = f(QStringLiteral("Name_e"));
        if (isBlank(a) && isBlank(e))
            m.refuse(NoName);
        // Each name is looked up in its own language, trimmed, and only when new or changed. The
        // stored key goes along as self so that the item does not clash with its own row.
        for (const auto &[name, sql] : {std::pair(a, QStringLiteral("NameAUsed")),
                                        std::pair(e, QStringLiteral("NameEUsed"))}) {
            if (!isBlank(name) && isNewOrChanged(name)
                && count(sql, {{"name", name->asString().trimmed()}, {"self", self}}) > 0)
                m.refuse(NameRepeated);
        }
        if (count(QStringLiteral("UnitExists"),
                  {{"unit", f(QStringLiteral("Unit_id"))->asInteger()}})
            == 0)
            m.refuse(NoUnit);
        // At least one name is filled by now, so a blank one takes the other's text: with only
        // Name_e "Chair", Name_a becomes "Chair" too.
        if (isBlank(a))
            a->setAsString(e->asString());
        else if (isBlank(e))
            e->setAsString(a->asString());
    }

    // The item and, when it has no barcode yet, its code as one: saved together or not at
    // all. No box shows while the transaction is open.
    bool apply() override
    {
        const QString id = code()->asString();
        QString error;
        {
            // The inner block ends the transaction before the error is shown below. Commit is
            // reached in two ways: the item already has a barcode, so the insert is not run, or
            // the insert succeeds. Any failure fills error and leaves without a commit.
            dataaccess::DocumentTransaction transaction;
            if (!dataaccess::PostDataSet(m.dataSet(), m.screen().key, false)) {
                error = m.screen().formName + QStringLiteral(": ")
                        + access::MethodAdminClient().ErrorMessage();
            } else if (count(QStringLiteral("HasBarcode"), {{"code", id}}) > 0
                       || dataaccess::RemoteExecGetError(
                           m.sql(QStringLiteral("AddCodeBarcode"), {{"code", id}}), error)) {
                transaction.commit();
            }
        }
        if (!error.isEmpty()) {
            n47::ShowError(error);
            return false;
        }
        // Set only after a successful save; afterMove reads it.
        m_saved = true;
        return true;
    }

    void afterMove() override
    {
        // A code just saved stays as it is; one in use is locked by the frame.
        if (m_saved)
            code()->setReadOnly(true);
        // Cleared on every move, so the lock above applies to the first move after a save and not
        // to records visited later.
        m_saved = false;
    }

    void beforeDelete() override
    {
        // One row found by any of these four queries is enough to refuse. They reach further than
        // the two tables that lock the code, since stock and ledger rows count as well.
        for (const char *sql : {"RequestLines", "ReceiptLines", "StockRows", "LedgerRows"}) {
            if (count(QLatin1String(sql), {{"code", code()->asString()}}) > 0)
                m.refuse(Deployed);
        }
    }

    // A new barcode row takes the item's code; a barcode leads to one item, once.
    void newDetailRow(data::DataSet &) override {}

    void beforeDetailSave(data::DataSet &rows) override
    {
        Field *barcode = rows.fieldByName(QStringLiteral("BarCode"));
        if (!isNewOrChanged(barcode))
            return;
        const QString self = code()->asString();
        const clientui::SqlValues values{{"code", barcode->asString()}, {"self", self}};
        // Another item's barcode is tested first, then a repeat within this item, so each case
        // gets its own message.
        if (count(QStringLiteral("BarcodeOfOther"), values) > 0)
            m.refuse(BarcodeOfOther);
        if (count(QStringLiteral("BarcodeHere"), values) > 0)
            m.refuse(BarcodeTwice);
    }

    // Item Code: the first code like the text, else the item of the text as a barcode.
    QVariant keyOfCode(const QString &typed) const override
    {
        return CustodyFromBarcode(typed, true);
    }

private:
    Field *f(const QString &name) const { return m.dataSet().fieldByName(name); }
    Field *code() const { return f(kCode); }
    // Callers name a text, not a table: the table comes from that text's entry and the condition
    // is the same text with the values filled in. A new check therefore needs an entry in the
    // screen's texts.
    qint32 count(const QString &sql, const clientui::SqlValues &values) const
    {
        const clientui::ScreenTexts &t = clientui::ScreenTexts::of(m.screen().texts);
        return dataaccess::RemoteDCount(t.sqlItem(sql).table, m.sql(sql, values));
    }

    bool m_saved = false;
};

MasterScreen catalogue()
{
    using B = Button;
    MasterScreen s;
    s.command = QStringLiteral("CustodyLists");
    s.key = QStringLiteral("Custody_List");
    s.formName = QStringLiteral("CustodyList");
    s.texts = s.key;
    s.table = s.key;
    s.keyField = kCode;
    s.codeField = kCode;
    s.nameField = QStringLiteral("Name_a");
    s.nameFieldE = QStringLiteral("Name_e");
    // A code found in either of these tables is in use and stays locked.
    s.inUse.tables = {QStringLiteral("Custody_b_REQ"), QStringLiteral("Custody_Trans_b")};
    s.inUse.field = kCode;
    // The delete has its own wider test (beforeDelete).
    s.inUse.mayDelete = true;
    s.find = FindStyle::CodeOrName;
    s.toolbar = {B::Save, B::Cancel, B::Add,  B::Del,     B::First, B::Prior,
                 B::Next, B::Last,   B::Goto, B::Refresh, B::Close};
    s.esc = Esc::CancelsFirst;
    s.afterCancel = AfterCancel::Stay;
    s.cleanUpSql = QStringLiteral("DeleteBarcodes");
    s.refreshKeepsRecord = true;
    s.closesWhenEmpty = true;
    s.msg = {.notFound = NotFound,
             .inUse = Deployed,
             .confirmDelete = ConfirmDelete,
             .findCaption = 3,
             .findCodePrompt = 14,
             .findNamePrompt = 14,
             .noMatch = NotFound,
             .confirmNamesKey = true};
    s.detail = DetailGrid{.name = QStringLiteral("dbBrCode"),
                          .sql = QStringLiteral("barcodes"),
                          .keyField = kCode,
                          .field = QStringLiteral("BarCode"),
                          .gridName = QStringLiteral("GBrCode"),
                          .maxLength = 254};
    s.sideList = true;
    s.rules = [](MasterCardModel &model) { return std::make_unique<CustodyListRules>(model); };
    s.boxes = [] {
        return QList<CardBox>{
            {.field = kCode, .maxLength = 50, .filter = KeyFilter::Code, .capitals = true},
            {.field = QStringLiteral("Name_a"), .maxLength = 50},
            {.field = QStringLiteral("Name_e"), .maxLength = 50},
            {.field = QStringLiteral("Unit_id"),
             .kind = BoxKind::DropList,
             .numberBox = QStringLiteral("xUnit_id")},
            {.field = QStringLiteral("Custody_Type_id"),
             .kind = BoxKind::DropList,
             .numberBox = QStringLiteral("xCustody_Type_id")},
        };
    };
    return s;
}

} // namespace

const MasterScreen &TCustodyList()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid for callers that hold it.
    static const MasterScreen s = catalogue();
    return s;
}

QString FilterCustodyCode(const QString &typed)
{
    // Capitals come first, so a typed "a" is kept as "A". Backspace is excluded by hand because it
    // is a key press, not a character to store. The result may be empty, which beforeSave refuses.
    QString out;
    for (const QChar ch : typed.toUpper()) {
        if (acceptsKey(KeyFilter::Code, ch) && !(ch >= u'a' && ch <= u'z') && ch != u'\b')
            out += ch;
    }
    return out;
}

void CreateForm(const QString &pItem_id)
{
    openMasterCard(TCustodyList(), pItem_id);
}

void installCatalogueOpener()
{
    // The command passes no code, so the card opens at a new item.
    access::InstallOpener(TCustodyList().command, [] { CreateForm(); });
}

} // namespace norvane::custody
