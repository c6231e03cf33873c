#pragma once
// One save of a document, from its transaction's begin to its commit, and the steps it took:
//
//   header save:            [begin, number, post header, apply header, commit]
//   line save:              [begin, number, post line, apply line, line saved, commit]
//   line save with header:  [begin, number, post line, line saved: (number and post header,
//                            apply header and line in one call), commit]
//
// While a line's "saved" step runs (its totals), a header save it starts is a step of the line's
// save, inside its transaction, and the line's save commits both. A line the rules store or
// delete by a call of their own has no transaction here.
#include <memory>

namespace norvane::dataaccess {
class DocumentTransaction;
}

namespace norvane::frames::document {

class DocumentSave
{
public:
    enum class Kind {
        Header,         // the header alone
        Line,           // a line, or a line's deletion
        LineWithHeader, // a line whose saved step saved the header too
        Steps,          // the rules' own steps bracketed by one transaction
    };

    // Begins the session's document transaction (throws when the server refuses).
    // inserting: the saved row is a new one.
    DocumentSave(Kind kind, bool inserting);
    // A line the rules stored, or deleted, on the server by their own call.
    static std::unique_ptr<DocumentSave> storedByRules(bool inserting);
    // Rolls back unless committed.
    ~DocumentSave();
    DocumentSave(const DocumentSave &) = delete;
    DocumentSave &operator=(const DocumentSave &) = delete;

    Kind kind() const { return m_kind; }
    bool inserting() const { return m_inserting; }
    bool isStoredByRules() const { return !m_transaction; }

    // ---- the line's saved step
    // The step runs with the line's row applied, or with rowWaits its row waits for the apply
    // of the header the step saves.
    void startLineStep(bool rowWaits);
    void endLineStep();
    // A save begun now is a step of this one.
    bool takesSteps() const { return m_inLineStep; }
    // A header save (or the rules' steps) begun inside the line's saved step.
    void addStep(Kind kind, bool inserting);
    // The header's row was new (the header save, or the header step of a line save).
    bool headerInserted() const;
    // The line's row is not stored yet: it goes with the header's apply.
    bool rowWaits() const { return m_rowWaits; }
    void rowStored() { m_rowWaits = false; }

    // Ends a step: a step added to a line save leaves the commit to it (false); the save's own
    // end commits (true).
    bool finish();

private:
    explicit DocumentSave(bool inserting);

    Kind m_kind = Kind::Line;
    bool m_inserting = false;
    bool m_headerInserted = false;
    bool m_inLineStep = false;
    bool m_rowWaits = false;
    int m_openSteps = 0; // steps added and not finished
    std::unique_ptr<dataaccess::DocumentTransaction> m_transaction;
};

} // namespace norvane::frames::document
