/*
 * Tracks one save and decides which call to finish() commits it. A line save opens its step with
 * startLineStep(), header saves begun meanwhile register through addStep(), and each of them ends
 * with a finish() that only counts down. The transaction is held by this object, so an exception
 * that destroys it before the commit undoes the whole save.
 */
#include "client/frames/document/DocumentSave.h"

#include "client/foundation/dataaccess/DocumentTransaction.h"

namespace norvane::frames::document {

// The transaction begins while the object is being built, so a refusal throws before any save
// object exists.
DocumentSave::DocumentSave(Kind kind, bool inserting)
    : m_kind(kind), m_inserting(inserting),
      m_transaction(std::make_unique<dataaccess::DocumentTransaction>())
{}

DocumentSave::DocumentSave(bool inserting) : m_inserting(inserting)
{}

std::unique_ptr<DocumentSave> DocumentSave::storedByRules(bool inserting)
{
    return std::unique_ptr<DocumentSave>(new DocumentSave(inserting));
}

// Destroying an uncommitted transaction rolls it back.
DocumentSave::~DocumentSave() = default;

void DocumentSave::startLineStep(bool rowWaits)
{
    m_inLineStep = true;
    m_rowWaits = rowWaits;
}

void DocumentSave::endLineStep()
{
    m_inLineStep = false;
}

void DocumentSave::addStep(Kind kind, bool inserting)
{
    ++m_openSteps;
    // Rules' own steps are counted but leave the kind as it was; m_inserting keeps describing the
    // line.
    if (kind != Kind::Header)
        return;
    m_kind = Kind::LineWithHeader;
    m_headerInserted = inserting;
}

bool DocumentSave::headerInserted() const
{
    if (m_kind == Kind::Header)
        return m_inserting;
    return m_kind == Kind::LineWithHeader && m_headerInserted;
}

bool DocumentSave::finish()
{
    // With one header step added, the first finish() takes the count from 1 to 0 and answers
    // false; the second finds 0 and commits.
    if (m_openSteps > 0) {
        --m_openSteps;
        return false;
    }
    if (m_transaction)
        m_transaction->commit();
    return true;
}

} // namespace norvane::frames::document
