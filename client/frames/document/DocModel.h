#pragma once
// The rules of a document screen without its window: a header list (db1) over the lines of the
// current header (db2), the lookups of item, unit and store names (Q21_, Q22_, Q23_), the
// snapshots of the header and of the line being edited, numbering, validation, and saves that
// run whole or not at all in the session's document transaction. The rules of the lines' own
// fields (items, units, batches for documents of goods) come with the type (DocumentLines).
//
// The model reacts to the data sets' own events, so a window, a test or a data-action button
// that appends, edits, posts or deletes on db1 or db2 gets the same rules:
//
//   DocModel doc(StockInType(), 0);
//   if (!doc.open()) return;                 // rights, data, a new header
//   doc.db1.fieldByName("Store_id")->setAsInteger(1);
//   doc.db2.append();                        // saves the header first
//   doc.db2.fieldByName("Item_id")->setAsString("AB-12X");
//   doc.db2.post();                          // validates, numbers, posts stock, applies
//
// A refusal shows its box and ends the operation with the silent abort (n47::EAbort); the data
// set stays in its edit state so the user can mend the value or cancel.
#include "client/foundation/ui/ScreenTexts.h"
#include "client/frames/document/DocType.h"
#include "client/frames/document/DocumentRules.h"
#include "client/frames/document/DocumentSave.h"
#include "common/shared/DocumentRecords.h"
#include "platform/core/Currency.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/FieldRef.h"

#include <QHash>
#include <QSet>
#include <QObject>
#include <QVariantMap>

#include <functional>
#include <memory>

namespace norvane::frames::document {

// Message numbers of the frame, kept as the screens' message tables number them.
namespace DocMsg {
enum : int {
    AlreadyDeleted = 1,
    ConfirmDelete = 2,
    RecordNotFound = 5,
    InvalidStore = 6,
    InvalidUnit = 23,
    AssembledItem = 37,
    InvalidQty = 39,
    InvalidBatch = 40,
    InvalidDate = 41,
    GoTo = 111,
    FindById = 112,
    FindByDate = 115,
    DropTyped = 138,
};
}

// Grid column indexes the rules select (the view maps them to its columns).
namespace DocColumn {
enum : int { Item = 0, ItemName = 1, Batch = 2, ExpDate = 3 };
}

class DocModel;

// A data set of the document frame. Its events are the frame's: the frame sets them and hands
// each moment to the rules (DocumentRules), so they are out of reach from outside the frame.
class DocDataSet : public data::DataSet
{
public:
    using data::DataSet::DataSet;

private:
    friend class DocModel;
    using data::DataSet::afterCancel;
    using data::DataSet::afterClose;
    using data::DataSet::afterDelete;
    using data::DataSet::afterEdit;
    using data::DataSet::afterInsert;
    using data::DataSet::afterOpen;
    using data::DataSet::afterPost;
    using data::DataSet::afterRefresh;
    using data::DataSet::afterScroll;
    using data::DataSet::beforeCancel;
    using data::DataSet::beforeClose;
    using data::DataSet::beforeDelete;
    using data::DataSet::beforeEdit;
    using data::DataSet::beforeInsert;
    using data::DataSet::beforeOpen;
    using data::DataSet::beforePost;
    using data::DataSet::beforeRefresh;
    using data::DataSet::beforeScroll;
    using data::DataSet::onCalcFields;
    using data::DataSet::onFilterRecord;
    using data::DataSet::onNewRecord;
};

class DocModel : public QObject
{
    Q_OBJECT
public:
    DocModel(DocType type, int transId, QObject *parent = nullptr);
    ~DocModel() override;

    const DocType &type() const { return m_type; }
    PostingPolicy &posting() const { return *m_type.posting; }
    // The rules of the lines' fields; null for a document of plain rows.
    DocumentLines *lines() const;
    // The document's own rules: made from the type, or set by the model's owner.
    DocumentRules &rules() const;

    // The screen's data sets, under the names its texts and providers use.
    DocDataSet db1;     // headers of this type
    DocDataSet db2;     // lines of the current header
    data::DataSet Q21_; // item names
    data::DataSet Q22_; // unit names
    data::DataSet Q23_; // store names
    data::DataSource ds1;
    data::DataSource ds2;

    // The screen's state.
    int pTrans_id = 0;        // the document to show on opening; 0 starts a new one
    bool pNewRecord = false;  // the header was created here and not left since
    bool Bussy = false;       // guard of the item column's handler
    int UnitColumn = 4;       // grid index of the unit number: 4, or 2 without batch columns
    shared::TTrans_b Trans_b; // the line before its current edit (empty for a new line)
    shared::TTrans_a Trans_a; // the header before its current edit

    // Texts of the screen's table: message n in the interface language, SQL text by name.
    QString msg(int id) const;
    // A frame message (DocMsg) under the screen's own number.
    QString frameMsg(int docMsg) const;
    QString sqlText(const QString &name, const clientui::SqlValues &values = {}) const;

    // ---- opening, finding, refreshing
    // The opening checks: the Open right, the data, then a new header (pTrans_id 0) or the
    // header pTrans_id. False: the screen does not open (the reason was shown).
    bool open();
    // Opens the lookups and the header list (deleted documents listed with
    // Show_Del_Document or listDeleted) and then the lines.
    void openData(bool listDeleted = false);
    // Reads the lines of the current header again.
    void openLines();
    bool useExpireDate() const;
    // Locates a header by number or by date; message 5 when there is none.
    bool findById(int transId);
    bool findByDate(int date);
    // Reopens the data and shows the same document again.
    void refresh(bool listDeleted = false);
    // Add: appends a new header.
    void addDocument();

    // ---- the header
    bool hasHeader() const { return db1.isActive() && !db1.isEmpty(); }
    bool isDeleted() const;
    // The header has a Posted field and it is set.
    bool isPosted() const;
    int currentTransId() const;
    bool hasLines() const;
    // The date button may change the date: a header created here or the Edit right, and the
    // header not deleted.
    bool canChangeDate() const;
    // Writes the date picked by the date button.
    void setDocumentDate(int date);
    // The document's own refusal of an operation (DocumentRules::refuse), raised as its box.
    void guard(DocAction action);
    // The Delete button: rights, message 1, question 2, then the server's soft delete.
    void deleteDocument();
    // The screen closes: a saved header without lines is removed.
    void closing();

    // ---- what the clerk typed
    // The document on screen is dropped by Cancel (a new one not yet saved) or, when closing,
    // by the screen's end (also a saved one without lines, which closing removes).
    bool dropsDocument(bool closing) const;
    // The clerk typed on that document: a header value a new header does not have, one he is
    // changing, or one a save of his stored on it here. Text still in a box is the window's.
    bool typedOn() const;
    // Before Cancel or closing drops a document the clerk typed on (boxTyped: a box of the
    // window holds typed text that no field has yet), message 138 asks; true: go on.
    bool mayDrop(bool closing, bool boxTyped = false);
    // Cancel of the header's edit, once the clerk agrees to lose what he typed.
    void cancelHeader(bool boxTyped = false);

    // ---- lines
    bool linesReadOnly() const;
    // The saved line's row is not stored yet: it goes with the header being saved
    // (DocType::lineAppliesWithHeader).
    bool lineApplyPending() const;
    // The last header save was applied and committed (for the rules' after-save steps).
    bool headerSaved() const { return m_headerSaved; }
    // The current line has an item and a unit: its totals are calculated.
    bool lineHasUnit() const;
    // Runs a step inside a save of its own: committed when the step ends, rolled back on any
    // refusal, whose text is then shown before the silent abort.
    void runSaved(const std::function<void()> &step);
    // Space in the item cell: a scanned text (a structured barcode) fills the line, saves it
    // and starts the next one (DocumentLines::fillFromScan). False: the text is no such code.
    bool fillFromBarcode(const QString &text);
    Currency totalPurch() const;
    Currency totalSales() const;

    // A header check refused: the box, with the focus on the control of that field first.
    [[noreturn]] void refuseHeader(int msgId, const QString &focusField);

    // The document's criteria on Store_id, Trans_type and Trans_id of the current header.
    QString documentCriteria() const;

signals:
    // Another header is shown (or the shown one changed its deleted state or totals).
    void headerShown();
    void totalsChanged();
    // A header save (with what it carries: lines, stock, ledgers, vouchers) was committed.
    void documentSaved();
    // The header list became empty or its new header was cancelled: the screen closes.
    void closeRequested();
    // The rules want this grid column selected (DocColumn or UnitColumn).
    void selectColumn(int column);
    // A new header was started (after the rules' own step, which may have saved it already).
    void headerStarted();
    // The store chooser should take the focus (message 6).
    void focusStore();
    // The control of that header field should take the focus (a further header check).
    void focusHeaderField(const QString &field);
    // Another line is current.
    void lineShown();
    // The current quantity label's text ("" clears it), from the lines' rules that show one.
    void currentQuantityChanged(const QString &text);

protected:
    // Gives the model rules of class R, made with the model and args, before it opens
    // (RuledDocModel); the model owns them.
    template <class R, class... Args>
    R &setRules(Args &&...args)
    {
        Q_ASSERT(!m_rules);
        auto rules = std::make_unique<R>(*this, std::forward<Args>(args)...);
        R &made = *rules;
        m_rules = std::move(rules);
        return made;
    }

private:
    // Names of every item by its code in capitals, read from Q21_ at each opening.
    void indexItemNames();
    // Opens the lookups and the header list, standing on its last header (readData), and shows
    // that header with its lines (showData).
    void readData(bool listDeleted);
    void showData();
    void wireHeaderEvents();
    void wireLineEvents();
    void wireLineFields();
    void addLineFields();
    // The texts holding the SQL text of that name: the screen's own, or else the frame's.
    const clientui::ScreenTexts &textsWith(const QString &name) const;
    void requireRight(const char *action) const;
    bool hasRight(const char *action) const;

    void readHeaderSnapshot(const data::DataSet &ds);
    void headerNewRecord();
    void checkHeaderStoreAndDate();
    void headerBeforePost();
    void headerAfterPost();
    void headerScrolled();
    void lineBeforeInsert();
    void lineNewRecord();
    void lineBeforeEdit();
    // The current line takes its stored values from the server (message 5 when it is gone).
    void rereadCurrentLine();
    // The "Lines" text for the current header.
    QString linesText() const;
    void numberHeader();
    void lineBeforePost();
    void lineAfterPost();
    // A row's field values, and the row (found by its key) put back into edit with them after a
    // refusal (a new row appended again); the line's own restore then aborts.
    static QVariantList rowValues(const data::DataSet &ds);
    void restoreRow(data::DataSet &ds, const QVariantList &typed, bool inserting,
                    const QString &key);
    void restoreLine(const QVariantList &typed, bool inserting);
    // The current header takes its stored values; false when it is not stored.
    bool rereadHeader();
    // Another screen saved: the stored document shown is read again.
    void followSaveElsewhere(const QObject *by);
    // The stored line of the typed one's row has its item (it is made current).
    bool storedItemIs(const QVariantList &typed);
    // The current line's rules and listeners are told it is shown.
    void showLine();
    void lineBeforeDelete();
    void lineAfterDelete();
    void lineCalcFields();

    // The one save under way (DocumentSave); a refusal inside rolls it back before its box. A
    // save begun by the saved step of a line's save is a step of that save, which commits.
    void beginSave(DocumentSave::Kind kind, bool inserting = false);
    void commitSave();
    void rollbackSave();
    // Runs a step of an open save: any exception rolls the save back, then shows its text
    // (unless it was the silent abort) and aborts.
    template <class Fn>
    void inSave(Fn &&step);
    // Applies the data set's changes inside the open save and commits; a refusal rolls back,
    // cancels the pending change and shows "Error: " with the server's text. A commit the
    // server refuses (its postings judged then) reads the stored header or lines again and
    // shows the server's text alone, as a posting refused on the way.
    // `applied` runs right after the apply, inside the save: a throw is a refusal at commit.
    bool applyAndCommit(data::DataSet &dataSet, const std::function<void()> &beforeCommit = {},
                        const std::function<void()> &applied = {});
    // A step between a line's apply (or, with rowWaits, before it) and the commit (lineSaved,
    // lineRemoved); a header saved by it is a step of the open save. A failure rolls everything
    // back and reads the lines again.
    bool runBeforeCommit(const std::function<void()> &step, bool rowWaits = false);
    // The line's save with its row applied in one call with the header its save step saves.
    bool applyLineWithHeader();
    // A save the server refused at its commit (the save still open here): rolled back, the
    // stored header (one saved by the save) or lines read again, and the server's text shown.
    void refusedAtCommit(const QString &failure, bool headerSaved);

    DocType m_type;
    std::unique_ptr<DocumentLines> m_lines;
    std::unique_ptr<DocumentRules> m_rules;
    std::unique_ptr<DocumentSave> m_save;
    bool m_headerSaved = false;
    // The header just posted was stored by the rules' own call (as a new one).
    bool m_headerStoredByRules = false;
    bool m_headerStoredAsNew = false;
    // A refused new row is being put back as typed: the line insert steps (pickers) do not run.
    bool m_restoringLine = false;
    // The header's values as a new header got them, as an edit found them, and whether the
    // header being saved holds what the clerk typed; the stored documents he typed on here.
    QVariantList m_freshHeader;
    QVariantList m_editedHeader;
    bool m_savingTyped = false;
    QSet<int> m_typedStored;
    // The header's data fields differ from those values.
    bool headerDiffersFrom(const QVariantList &values) const;
    // How the last header or line save was refused at its commit.
    enum class CommitRefusal { None, Refused, DocumentGone };
    CommitRefusal m_commitRefusal = CommitRefusal::None;
    QHash<QString, QVariantList> m_itemNames;
    // The line fields the calculated fields read and write, on every change of a line.
    struct LineCalcFields {
        LineCalcFields(const data::DataSet &l, const DocType &t)
            : item(l, t.itemField), unit(l, QStringLiteral("Unit_id")),
              itemNameA(l, QStringLiteral("ItemName_a")),
              itemNameE(l, QStringLiteral("ItemName_e")),
              unitNameA(l, QStringLiteral("UnitName_a")),
              unitNameE(l, QStringLiteral("UnitName_e")), store(l, QStringLiteral("Store_id")),
              storeName(l, QStringLiteral("Store_Name")), qty(l, QStringLiteral("Qty")),
              cost(l, QStringLiteral("Cost")), price(l, QStringLiteral("Price")),
              purchTotal(l, t.purchTotalField), salesTotal(l, t.salesTotalField)
        {}
        data::FieldRef item, unit, itemNameA, itemNameE, unitNameA, unitNameE, store, storeName,
            qty, cost, price, purchTotal, salesTotal;
    };
    LineCalcFields m_calc{db2, m_type};
};

// A document model with rules of class R (in place of those the type makes), which its users
// call by their class:
//
//   RuledDocModel<StockTakingRules> doc(StockTakingType(), 0);
//   doc.rules.adapt(&bar);
template <class R>
class RuledDocModel : public DocModel
{
public:
    template <class... Args>
    explicit RuledDocModel(DocType type, int transId, Args &&...args)
        : DocModel(withoutRules(std::move(type)), transId),
          rules(setRules<R>(std::forward<Args>(args)...))
    {}
    R &rules;

private:
    static DocType withoutRules(DocType type)
    {
        type.rules = nullptr;
        return type;
    }
};

} // namespace norvane::frames::document
