// The data set's change log: the delta of its changed rows (as a structure and in the binary
// wire form), merging or cancelling the changes, and applying them through the provider with
// the answered rows merged back.
#include "platform/data/DataSet.h"

#include "platform/data/PacketWriter.h"

namespace norvane::data {

// ---- change log

int DataSet::changeCount() const
{
    return int(m_changes.size());
}

// The listed flag keeps a record from entering the list twice, without a search. The list holds
// plain pointers to records owned by m_rows, in the order they were first listed.
void DataSet::listChange(Record *r)
{
    if (r->listed)
        return;
    r->listed = true;
    m_changes.push_back(r);
}

// Call this before the record leaves m_rows, as it writes to the record and removes the pointer to
// it. The flag and the list entry change together, so a listed record is found by the search.
void DataSet::unlistChange(Record *r)
{
    if (!r->listed)
        return;
    r->listed = false;
    r->sent = false;
    m_changes.erase(std::find(m_changes.begin(), m_changes.end(), r));
}

// Writes to each listed record, so it has to run while those records still exist.
void DataSet::clearChanges()
{
    for (Record *r : m_changes) {
        r->listed = false;
        r->sent = false;
    }
    m_changes.clear();
}

void DataSet::dropRows()
{
    // The change list points into m_rows and must be emptied first, or it would touch destroyed
    // records.
    clearChanges();
    m_rows.clear();
}

UpdateStatus DataSet::updateStatus() const
{
    // During an insert the answer doesn't depend on the row under the cursor. An edit asks the
    // record being edited, and with no current record the answer is Unmodified.
    if (m_state == DataSetState::Insert)
        return UpdateStatus::Inserted;
    const Record *r = m_state == DataSetState::Edit ? m_editRecord : currentRecord();
    return r ? r->status : UpdateStatus::Unmodified;
}

// Returns a copy in the order of the changes' numbers. m_changes itself keeps its listing order,
// which can differ once a listed record is changed again and takes a later number.
std::vector<DataSet::Record *> DataSet::changedRecords() const
{
    std::vector<Record *> rows = m_changes;
    // Every change takes the next number: no two records share one.
    const auto bySeq = [](const Record *a, const Record *b) { return a->seq < b->seq; };
    if (!std::is_sorted(rows.begin(), rows.end(), bySeq))
        std::sort(rows.begin(), rows.end(), bySeq);
    return rows;
}

// Rows follow changedRecords() and hold non-calculated fields, so the indexes in row.changed count
// those fields and not the places in a record.
Delta DataSet::delta() const
{
    Delta d;
    d.fields = fieldDefs();
    QList<int> idx;
    for (const auto &f : m_fields)
        if (!f->isCalculated())
            idx << f->m_index;
    const std::vector<Record *> changedRows = changedRecords();
    // Without calculated fields a record's values are the delta's row as they stand: shared,
    // not copied value by value.
    bool whole = true;
    // Stays true when the data fields sit at 0, 1, 2 and so on. With a calculated field at 1, idx
    // is 0, 2 and rows must be picked value by value.
    for (int i = 0; i < idx.size(); ++i)
        whole = whole && idx[i] == i;
    auto pick = [&idx, whole](const Row &values) {
        // The size test catches calculated fields placed after the data fields: idx is then 0, 1
        // and whole stays true, but the record has more values than the delta wants.
        if (whole && values.size() == idx.size())
            return values;
        Row out;
        out.reserve(idx.size());
        for (int i : idx)
            out << values[i];
        return out;
    };
    d.rows.reserve(qsizetype(changedRows.size()));
    for (const Record *r : changedRows) {
        DeltaRow row;
        row.rowId = r->id;
        switch (r->status) {
        case UpdateStatus::Inserted:
            row.kind = UpdateKind::Insert;
            row.current = pick(r->values);
            break;
        case UpdateStatus::Deleted:
            row.kind = UpdateKind::Delete;
            row.original = pick(r->original);
            break;
        case UpdateStatus::Modified:
            row.kind = UpdateKind::Modify;
            row.original = pick(r->original);
            row.current = pick(r->values);
            // Lists the positions that differ: original 7, "a", 3 against current 7, "b", 3 gives
            // just 1. A row edited back to its old values is sent with an empty list.
            for (int i = 0; i < idx.size(); ++i)
                if (!sameValue(row.original.at(i), row.current.at(i))) // no detach
                    row.changed << i;
            break;
        // The row is still appended below, so a row's position in the delta matches its position
        // in changedRecords().
        case UpdateStatus::Unmodified:
            break;
        }
        d.rows << std::move(row);
    }
    return d;
}

// Sets no sent flags, so building the bytes leaves the change log as it was.
QByteArray DataSet::deltaBinary() const
{
    return writeDelta(changedRecords());
}

QByteArray DataSet::writeDelta(const std::vector<Record *> &rows) const
{
    DeltaWriter w(fieldDefs(), qsizetype(rows.size()));
    // The data fields' places in a record; calculated fields are not sent.
    std::vector<int> columns;
    columns.reserve(m_fields.size());
    bool whole = true;
    for (const auto &f : m_fields) {
        if (f->isCalculated())
            continue;
        whole = whole && f->m_index == int(columns.size());
        columns.push_back(f->m_index);
    }
    // The writer needs the places only when they differ from 0, 1, 2 and so on, for example 0, 2,
    // 3.
    if (!whole)
        w.setColumns(columns);
    // Fills the side a row doesn't have: an insert has no original values and a delete no current
    // ones.
    static const Row none;
    for (const Record *r : rows) {
        switch (r->status) {
        case UpdateStatus::Inserted:
            w.addRow(UpdateKind::Insert, r->id, {}, none, r->values);
            break;
        case UpdateStatus::Deleted:
            w.addRow(UpdateKind::Delete, r->id, {}, r->original, none);
            break;
        case UpdateStatus::Modified:
            w.addModify(r->id, r->original, r->values);
            break;
        case UpdateStatus::Unmodified:
            break;
        }
    }
    return w.finish();
}

// Accepts the changes locally without asking the provider: deleted rows go for good and current
// values become the originals.
void DataSet::mergeChangeLog()
{
    checkActive();
    checkBrowseMode();
    // Taken before rows are erased, while the current record still exists.
    const quint64 keep = bookmark();
    // Must come before the erase below, since the list points at the records that are about to go.
    clearChanges();
    m_rows.erase(std::remove_if(m_rows.begin(), m_rows.end(),
                                [](const auto &r) { return r->status == UpdateStatus::Deleted; }),
                 m_rows.end());
    for (auto &r : m_rows) {
        r->original = r->values;
        r->status = UpdateStatus::Unmodified;
    }
    rebuildView(keep, m_cur);
    notifyDataSetChanged();
}

// Undoes the whole change log. Inserted rows vanish, while modified and deleted rows get their
// original values and become Unmodified, which brings deleted rows back into the view.
void DataSet::cancelUpdates()
{
    checkActive();
    // An open edit is dropped first, so its half-entered values don't mix with the restored ones.
    if (isEditing())
        cancel();
    const quint64 keep = bookmark();
    const int pos = m_cur;
    clearChanges();
    m_rows.erase(std::remove_if(m_rows.begin(), m_rows.end(),
                                [](const auto &r) { return r->status == UpdateStatus::Inserted; }),
                 m_rows.end());
    for (auto &r : m_rows) {
        if (r->status != UpdateStatus::Unmodified) {
            r->values = r->original;
            // Calculated fields are worked out again from the restored data values.
            calcRow(r->values);
            r->status = UpdateStatus::Unmodified;
        }
    }
    rebuildView(keep, pos);
    notifyDataSetChanged();
}

void DataSet::revertRecord()
{
    checkActive();
    if (isEditing())
        cancel();
    Record *r = currentRecord();
    if (!r || r->status == UpdateStatus::Unmodified)
        return;
    const int pos = m_cur;
    quint64 keep = r->id;
    // Done before the erase below; otherwise the list would keep a pointer to a destroyed record.
    unlistChange(r);
    if (r->status == UpdateStatus::Inserted) {
        m_rows.erase(std::find_if(m_rows.begin(), m_rows.end(),
                                  [r](const auto &p) { return p.get() == r; }));
        // The record is gone and r must not be used any more. With no id to return to,
        // rebuildView() has just the old position to go by.
        keep = 0;
    } else {
        r->values = r->original;
        calcRow(r->values);
        r->status = UpdateStatus::Unmodified;
    }
    rebuildView(keep, pos);
    notifyDataSetChanged();
}

// Returns 0 when there was nothing to send or the changes were merged, else the number of errors.
// A provider that refuses without listing errors still yields 1, so a caller can rely on non-zero
// meaning not applied.
int DataSet::applyUpdates(int maxErrors)
{
    checkActive();
    checkBrowseMode();
    if (!m_provider)
        throw DataError(biText(QStringLiteral("لا يوجد مزود بيانات لمجموعة البيانات"),
                               QStringLiteral("Missing data provider or data packet")));
    if (!m_provider->takesBinaryDelta()) {
        const Delta d = delta();
        if (d.isEmpty())
            return 0;
        const ApplyResult result = m_provider->applyUpdates(m_providerName, d, maxErrors);
        if (reconcile(d, result))
            return 0;
        return std::max<int>(1, int(result.errors.size()));
    }
    const std::vector<Record *> rows = changedRecords();
    if (rows.empty())
        return 0;
    const QByteArray bytes = writeDelta(rows);
    std::vector<quint64> ids;
    ids.reserve(rows.size());
    for (Record *r : rows) {
        // Marks what this delta carries. mergeApplied() merges marked records and leaves the
        // others in the change list.
        r->sent = true;
        // Same order as the rows written, because the provider answers by row number and
        // mergeApplied() turns that into an id.
        ids.push_back(r->id);
    }
    const ApplyResult result = m_provider->applyBinaryUpdates(m_providerName, bytes, maxErrors);
    if (mergeApplied(ids, result))
        return 0;
    return std::max<int>(1, int(result.errors.size()));
}

// Merges the answer to a delta built by delta(), possibly some time ago. Records are matched by
// id, so the sent flags are set anew here from the delta's rows.
bool DataSet::reconcile(const Delta &delta, const ApplyResult &result)
{
    checkActive();
    std::vector<quint64> ids;
    ids.reserve(size_t(delta.rows.size()));
    QSet<quint64> sent;
    sent.reserve(delta.rows.size());
    for (const DeltaRow &row : delta.rows) {
        ids.push_back(row.rowId);
        sent.insert(row.rowId);
    }
    // Only a changed record can have been in the delta.
    for (Record *r : m_changes)
        r->sent = sent.contains(r->id);
    return mergeApplied(ids, result);
}

bool DataSet::mergeApplied(const std::vector<quint64> &ids, const ApplyResult &result)
{
    // Kept whether the update succeeded or not, and replaced by each answer.
    m_lastErrors = result.errors;
    // Nothing was applied: the change list is left whole, so the same changes can be sent again.
    if (!result.applied)
        return false;
    checkBrowseMode();
    // The values the server set: only rows it answered for are looked up.
    if (!result.updatedValues.isEmpty()) {
        QHash<quint64, Record *> byId;
        byId.reserve(qsizetype(m_changes.size()));
        for (Record *r : m_changes)
            byId.insert(r->id, r);
        for (const ApplyResult::RowValues &rv : result.updatedValues) {
            // Answers with a row number outside the delta are skipped.
            if (rv.deltaRow < 0 || size_t(rv.deltaRow) >= ids.size())
                continue;
            // The record may have left the change list since the delta was built, for example
            // through revertRecord(); its values are then ignored.
            Record *r = byId.value(ids[size_t(rv.deltaRow)]);
            if (!r)
                continue;
            // Stops at the shorter list. Names that aren't found and calculated fields are
            // skipped, and values are brought to the field's stored type.
            for (int i = 0; i < rv.fields.size() && i < rv.values.size(); ++i) {
                if (Field *f = findField(rv.fields[i]); f && !f->isCalculated())
                    r->values[f->m_index] = f->convert(rv.values[i]);
            }
            // Runs before the merge below copies values into original, so the server's values and
            // what is calculated from them become the new baseline.
            calcRow(r->values);
        }
    }
    // Only the rows the delta carried are merged, in one pass: the deleted ones go, the others
    // take their values as the originals.
    const quint64 keep = bookmark();
    bool goneRows = false;
    std::vector<Record *> still;
    for (Record *r : m_changes) {
        // Not part of this delta, so it still waits for a later apply.
        if (!r->sent) {
            still.push_back(r);
            continue;
        }
        r->listed = false;
        r->sent = false;
        // A deleted record out of the change list is one whose deletion was applied.
        if (r->status == UpdateStatus::Deleted) {
            goneRows = true;
            continue;
        }
        r->original = r->values;
        r->status = UpdateStatus::Unmodified;
    }
    // Replaced before rows are erased, so no pointer to an erased record stays in the list.
    m_changes = std::move(still);
    // Rows are walked only when a deleted one has to go.
    if (goneRows)
        m_rows.erase(std::remove_if(m_rows.begin(), m_rows.end(),
                                    [](const auto &r) {
                                        // A deleted record that is still listed wasn't sent; it
                                        // must stay until its own deletion is applied.
                                        return r->status == UpdateStatus::Deleted && !r->listed;
                                    }),
                     m_rows.end());
    // The rows shown stay the same ones in the same order: deleted rows were not shown.
    if (viewIsStorageOrder())
        keepView(keep);
    else
        rebuildView(keep, m_cur);
    notifyDataSetChanged();
    return true;
}

} // namespace norvane::data
