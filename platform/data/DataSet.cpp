/*
 * Keeps a table of typed rows in memory with a cursor, an edit buffer, filtering, sorting,
 * master-detail links and a change status per record. Rows arrive through fillRows and live in
 * m_rows as owned records; m_view holds plain pointers to the shown ones in shown order, and m_cur
 * indexes m_view. Field reads go through readRow, which picks the row from a read override or the
 * state, while user writes stay in m_buffer until post copies them into a record. Navigation,
 * locate and refresh first end an open edit with checkBrowseMode. After rows, filter, sort keys or
 * links change, rebuildView must run before m_view is read again.
 */
#include "platform/data/DataSet.h"

#include "platform/core/LowerName.h"
#include "platform/data/DataSource.h"
#include "platform/data/FilterExpression.h"
#include "platform/data/PacketWriter.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QVarLengthArray>
#include <algorithm>
#include <cstddef>
#include <new>
#include <utility>

namespace norvane::data {

namespace {

QString notFound(QStringView name)
{
    return biText(QStringLiteral("الحقل '%1' غير موجود").arg(name),
                  QStringLiteral("Field '%1' not found").arg(name));
}

QString notEditing()
{
    return biText(QStringLiteral("مجموعة البيانات ليست في حالة التعديل أو الإضافة"),
                  QStringLiteral("Dataset not in edit or insert mode"));
}

QString inactive()
{
    return biText(QStringLiteral("لا يمكن إجراء هذه العملية على مجموعة بيانات مغلقة"),
                  QStringLiteral("Cannot perform this operation on a closed dataset"));
}

QString emptySet()
{
    return biText(QStringLiteral("لا يمكن إجراء هذه العملية على مجموعة بيانات فارغة"),
                  QStringLiteral("Cannot perform this operation on an empty dataset"));
}

QString mustHaveValue(const Field &f)
{
    return biText(QStringLiteral("يجب إدخال قيمة للحقل '%1'").arg(f.displayLabel()),
                  QStringLiteral("Field '%1' must have a value").arg(f.displayLabel()));
}

QString cannotModify(const Field &f)
{
    return biText(QStringLiteral("لا يمكن تعديل الحقل '%1'").arg(f.displayLabel()),
                  QStringLiteral("Field '%1' cannot be modified").arg(f.displayLabel()));
}

// Cuts a semicolon list into trimmed names and drops the blank parts: "A; ;B" gives A and B.
QStringList splitNames(const QString &names)
{
    QStringList out;
    for (const QString &n : names.split(u';', Qt::SkipEmptyParts)) {
        const QString t = n.trimmed();
        if (!t.isEmpty())
            out << t;
    }
    return out;
}

// An unset event is skipped, so callers need no test. What a handler throws passes on to the
// caller, which lets a "before" event stop the operation it precedes.
void call(const DataSet::Event &e, DataSet &ds)
{
    if (e)
        e(ds);
}

// Points the data set's field reads (its read override) at other values until the guard ends;
// the previous target comes back even when the reader throws.
[[nodiscard]] auto readFrom(const Row *&readOverride, const Row *values)
{
    // The old target is kept in the guard, so nested overrides unwind in reverse order. The guard
    // holds a reference to the data set's pointer and must not outlive the data set.
    const Row *saved = std::exchange(readOverride, values);
    return qScopeGuard([&readOverride, saved] { readOverride = saved; });
}

} // namespace

// ---- DataSet: fields

DataSet::DataSet(QObject *parent) : QObject(parent)
{}

DataSet::~DataSet()
{
    // Each attached source points back at this data set; without this it would keep a pointer to a
    // destroyed object.
    for (DataSource *ds : std::as_const(m_dataSources))
        ds->m_dataSet = nullptr;
    // Cut before the rows go, so that no signal from the master can reach a half-destroyed data
    // set.
    for (auto &c : m_masterConnections)
        disconnect(c);
    dropRows();
    // Gives up the data set's own hold on the block it was filling; the memory goes when no record
    // holds it either.
    releaseBlock(m_block);
}

// ---- record storage

// A block's records follow it in the same allocation. The first block of a data set is small
// and each next one is twice as big, up to 256 records, so a short list stays small.
struct DataSet::RecordBlock {
    static constexpr int MaxCapacity = 256;
    alignas(Record) int capacity; // the records after it stay aligned
    // Slots handed out so far. It only grows: the slot of a destroyed record is not used again.
    int used = 0;
    int live = 1; // its records, and the data set's hold while it makes records in it
    explicit RecordBlock(int n) : capacity(n) {}
    // this + 1 is the first byte after the header, and slot i lies i records further on. There is
    // no bounds test here; newRecord keeps i below capacity.
    void *slot(int i) { return reinterpret_cast<std::byte *>(this + 1) + sizeof(Record) * i; }
};

// Drops one hold on a block, and the last hold frees header and record storage in one piece. Null
// is accepted, since a data set that never made a record has no block.
void DataSet::releaseBlock(RecordBlock *block)
{
    if (block && --block->live == 0) {
        block->~RecordBlock();
        ::operator delete(block);
    }
}

void DataSet::RecordRelease::operator()(Record *r) const
{
    // Read before the destructor runs: afterwards the record's members are gone, and the block may
    // be freed by the release below.
    RecordBlock *block = r->block;
    r->~Record();
    releaseBlock(block);
}

// Builds a record in the next slot of the current block, and starts a new block when there is none
// or it is full. The record raises the block's live count, which RecordRelease lowers again.
DataSet::RecordPtr DataSet::newRecord()
{
    if (!m_block || m_block->used == m_block->capacity) {
        // Capacities run 8, 16, 32, 64, 128, 256 and then stay at 256.
        const int capacity =
            m_block ? std::min(2 * m_block->capacity, int(RecordBlock::MaxCapacity)) : 8;
        // Gives up only the data set's hold; records still in the full block keep it allocated.
        releaseBlock(m_block);
        void *raw = ::operator new(sizeof(RecordBlock) + sizeof(Record) * size_t(capacity));
        m_block = new (raw) RecordBlock(capacity);
    }
    Record *r = new (m_block->slot(m_block->used++)) Record;
    // The deleter finds the block through this pointer and lowers its count, so both must be set
    // before the record is handed out.
    r->block = m_block;
    ++m_block->live;
    return RecordPtr(r);
}

// Takes ownership of a field and gives it the next index, which is also its position in every row.
// Rows of an open data set are already laid out, hence the refusal. Names are keyed in lower case,
// so two that differ only in case are duplicates.
void DataSet::registerField(Field *field)
{
    if (isActive())
        throw DataError(biText(QStringLiteral("لا يمكن إضافة حقل إلى مجموعة بيانات مفتوحة"),
                               QStringLiteral("Cannot add a field to an open dataset")));
    const QString key = field->fieldName().toLower();
    if (m_fieldsByName.contains(key))
        throw DataError(
            biText(QStringLiteral("اسم الحقل مكرر: %1").arg(field->fieldName()),
                   QStringLiteral("Duplicate field name '%1'").arg(field->fieldName())));
    field->m_index = int(m_fields.size());
    m_fields.emplace_back(field);
    m_fieldsByName.insert(key, field);
    fieldsChanged();
}

// Dates and times have field classes of their own; the other types share Field, the only one here
// that is given the size.
Field *DataSet::addField(FieldType type, const QString &name, int size, FieldKind kind)
{
    switch (type) {
    case FieldType::Date:
        return new DateField(this, name, kind);
    case FieldType::Time:
        return new TimeField(this, name, kind);
    default:
        return new Field(this, type, name, size, kind);
    }
}

// Blanks around the name are ignored and an unknown name gives nullptr; fieldByName is the form
// that throws instead.
Field *DataSet::findField(QStringView name) const
{
    const core::LowerName key(name.trimmed());
    return m_fieldsByName.value(key.text(), nullptr);
}

Field *DataSet::fieldByName(QStringView name) const
{
    Field *f = findField(name);
    if (!f)
        throw DataError(notFound(name));
    return f;
}

// Describes the stored columns in field order, leaving out calculated fields. toPacket writes its
// row values by the same rule, so the two must go on skipping the same fields.
QList<FieldDef> DataSet::fieldDefs() const
{
    QList<FieldDef> defs;
    for (const auto &f : m_fields) {
        if (f->isCalculated())
            continue;
        FieldDef d;
        d.name = f->fieldName();
        d.type = f->dataType();
        d.size = f->size();
        d.required = f->isRequired();
        d.key = f->isKey();
        d.readOnly = f->isReadOnly();
        d.table = f->baseTable();
        d.column = f->baseColumn();
        defs << d;
    }
    return defs;
}

// Resolves a semicolon list to fields in the order listed. An unknown name throws and leaves
// nothing in the cache. The key is the exact text, so "A;B" and "A; B" are two entries; the lists
// hold plain pointers, which is why fieldsChanged empties the cache.
QList<Field *> DataSet::fieldList(const QString &names) const
{
    // A lookup names the same fields on every call (a calculated field's, on every change of a
    // row): each list is read once per set of fields.
    if (const auto found = m_fieldLists.constFind(names); found != m_fieldLists.cend())
        return *found;
    QList<Field *> out;
    for (const QStringView n : QStringView(names).split(u';', Qt::SkipEmptyParts)) {
        if (const QStringView name = n.trimmed(); !name.isEmpty())
            out << fieldByName(name);
    }
    m_fieldLists.insert(names, out);
    return out;
}

// Fields the data set made for itself on open are dropped on close; persistent ones stay.
void DataSet::removeDefaultFields()
{
    std::vector<std::unique_ptr<Field>> kept;
    m_fieldsByName.clear();
    for (auto &f : m_fields) {
        if (f->m_default)
            continue;
        // Indexes close up over the dropped fields: with a default field at 0 and kept ones at 1
        // and 2, the kept ones become 0 and 1. Rows laid out by the old indexes no longer fit, so
        // they have to be dropped as well.
        f->m_index = int(kept.size());
        m_fieldsByName.insert(f->fieldName().toLower(), f.get());
        kept.push_back(std::move(f));
    }
    m_fields = std::move(kept);
    fieldsChanged();
}

// ---- reading and writing values

const Row *DataSet::readRow() const
{
    // The override comes before the state, so a filter handler or withRow reads its own row even
    // while another record is being edited.
    if (m_readOverride)
        return m_readOverride;
    switch (m_state) {
    case DataSetState::CalcFields:
        return m_calcTarget;
    case DataSetState::Edit:
    case DataSetState::Insert:
        // What was typed is read back from the buffer at once; the record keeps its posted values
        // until post.
        return &m_buffer;
    case DataSetState::Browse: {
        const Record *r = currentRecord();
        return r ? &r->values : nullptr;
    }
    case DataSetState::Inactive:
        break;
    }
    return nullptr;
}

// Gives an invalid value when there is no row to read or the row is too short for the field's
// index.
QVariant DataSet::fieldValue(const Field *field) const
{
    const Row *row = readRow();
    return row && field->m_index < row->size() ? row->at(field->m_index) : QVariant();
}

// Returns the value from before the changes. Posting an edit leaves original alone, so this looks
// back past earlier posted edits too, not just the current one.
QVariant DataSet::fieldOldValue(const Field *field) const
{
    // No old value is kept apart for a calculated field, so its present one stands in.
    if (field->isCalculated())
        return fieldValue(field);
    const Record *r = nullptr;
    if (m_state == DataSetState::Edit)
        r = m_editRecord;
    else if (m_state == DataSetState::Browse)
        r = currentRecord();
    // An inserted record has no earlier values, and neither has a row that is still being
    // inserted, for which r stays null.
    if (!r || r->status == UpdateStatus::Inserted)
        return QVariant();
    return r->original.value(field->m_index);
}

void DataSet::setFieldValue(Field *field, const QVariant &value)
{
    // Inside the calculation event only calculated fields can be written, straight into the row
    // being calculated, with no validation and no notification.
    if (m_state == DataSetState::CalcFields) {
        if (!field->isCalculated())
            throw DataError(cannotModify(*field));
        (*m_calcTarget)[field->m_index] = field->convert(value);
        return;
    }
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        throw DataError(notEditing());
    if (field->isReadOnly() || field->isCalculated())
        throw DataError(cannotModify(*field));
    // Converted before the buffer is touched, so a value the field refuses leaves the row as it
    // was.
    const QVariant converted = field->convert(value);
    const QVariant previous = m_buffer[field->m_index];
    m_buffer[field->m_index] = converted;
    // The handler reads the field through the data set and must find the new value there, so the
    // buffer is written first and put back if the handler throws.
    if (field->onValidate) {
        try {
            field->onValidate(*field);
        } catch (...) {
            m_buffer[field->m_index] = previous;
            throw;
        }
    }
    // Set only once validation has passed. checkBrowseMode looks at it to decide between posting
    // and cancelling.
    m_modified = true;
    // Runs before the calculation, so other fields that the handler sets are already in the buffer
    // when calculated values are worked out.
    if (field->onChange)
        field->onChange(*field);
    // Controls showing a calculated field follow what the change made of it: the calculated
    // values are kept aside, not the whole record.
    QVarLengthArray<std::pair<int, QVariant>, 16> beforeCalc;
    // With no calculation handler the calculated values stay as they are, and there is nothing to
    // compare later.
    if (onCalcFields)
        for (const int index : m_calculated)
            beforeCalc.append({index, m_buffer.value(index)});
    calcRow(m_buffer);
    notifyRecordChanged(field);
    // Listeners have run in between and may have closed the data set, which shrinks m_fields and
    // clears the buffer. Hence the test of the index, and value(), which gives an invalid value
    // when out of range.
    for (const auto &[index, before] : beforeCalc)
        if (size_t(index) < m_fields.size() && before != m_buffer.value(index))
            notifyRecordChanged(m_fields[size_t(index)].get());
}

// Must follow every change of the field list: cached lists hold field pointers and m_calculated
// holds indexes, and both go stale when fields come, go or move.
void DataSet::fieldsChanged()
{
    ++m_fieldsVersion;
    m_fieldLists.clear();
    m_calculated.clear();
    for (const auto &f : m_fields)
        if (f->isCalculated())
            m_calculated.push_back(f->m_index);
}

// Calculates every record after a load. It overwrites original, so it suits only freshly filled
// rows; on a changed record it would wipe out the old values.
void DataSet::calcRows()
{
    if (!onCalcFields)
        return;
    for (auto &r : m_rows) {
        calcRow(r->values);
        r->original = r->values;
    }
}

void DataSet::calcRow(Row &values)
{
    if (!onCalcFields)
        return;
    if (m_calculated.empty())
        return;
    // Cleared first, so a field the handler does not set this time ends up empty instead of
    // keeping the last result.
    for (const int index : m_calculated)
        values[index] = QVariant();
    // An override still in force would win in readRow, and the handler would read some other row
    // than the one it calculates.
    const auto currentReads = readFrom(m_readOverride, nullptr);
    // Calculation can start from any state, closed included, since openCommon calls it before the
    // data set is open. State and target go back even when the handler throws.
    const DataSetState saved = m_state;
    Row *savedTarget = m_calcTarget;
    m_calcTarget = &values;
    // Written directly, not through setState, so that sources hear nothing of this passing state.
    m_state = DataSetState::CalcFields;
    const auto restore = qScopeGuard([&] {
        m_state = saved;
        m_calcTarget = savedTarget;
    });
    onCalcFields(*this);
}

void DataSet::checkActive() const
{
    if (!isActive())
        throw DataError(inactive());
}

// Notifies only on a real change of state. Code that assigns m_state directly has to send the
// notification itself once cursor and view are in order.
void DataSet::setState(DataSetState state)
{
    if (m_state == state)
        return;
    m_state = state;
    notifyStateChanged();
}

// ---- opening

void DataSet::open()
{
    if (isActive())
        return;
    // createDataSet fires beforeOpen itself, so this branch leaves before the call below and the
    // event comes once.
    if (!m_provider) {
        createDataSet();
        return;
    }
    call(beforeOpen, *this);
    // Fetched before any row or field is touched: if the provider throws, the data set simply
    // stays closed.
    DataPacket packet = m_provider->getRecords(m_providerName);
    fillRows(packet, mapPacket(packet, true));
    openCommon();
}

// Opens without rows on the fields already defined; with no field at all there is nothing to lay a
// row out by, and it throws.
void DataSet::createDataSet()
{
    close();
    call(beforeOpen, *this);
    if (m_fields.empty())
        throw DataError(biText(QStringLiteral("لا توجد حقول معرفة لمجموعة البيانات"),
                               QStringLiteral("Missing data provider or data packet")));
    dropRows();
    openCommon();
}

void DataSet::loadPacket(const DataPacket &packet)
{
    loadPacket(DataPacket(packet)); // a shallow copy: rows are shared until written
}

void DataSet::loadPacket(DataPacket &&packet)
{
    // Closing discards the old rows, including a pending edit and unsaved changes. It comes first
    // because fields cannot be added to an open data set.
    close();
    call(beforeOpen, *this);
    fillRows(packet, mapPacket(packet, true));
    // The records have taken what they need; the rest of the list is freed before the open events
    // run.
    packet.rows.clear();
    openCommon();
}

// Pairs each packet column with a field by name. With createFields, a column without a field gets
// a default one; otherwise it maps to nullptr and its values are skipped. Either way, each field
// that is not calculated must have a column, or this throws.
QList<Field *> DataSet::mapPacket(const DataPacket &packet, bool createFields)
{
    // Once data fields were defined beforehand, the fields made here for extra columns start
    // hidden; with none defined they are all visible.
    bool havePersistent = false;
    for (const auto &f : m_fields)
        havePersistent = havePersistent || !f->isCalculated();
    // Column i of the packet goes to field map[i] (nullptr: not kept).
    QList<Field *> map;
    map.reserve(packet.fields.size());
    try {
        for (const FieldDef &d : packet.fields) {
            Field *f = findField(d.name);
            if (!f && createFields) {
                f = addField(d.type == FieldType::Unknown ? FieldType::String : d.type, d.name,
                             d.size);
                // Marks the field for removeDefaultFields, so that it goes again on close.
                f->m_default = true;
                f->setVisible(!havePersistent);
                f->setRequired(d.required);
                f->setReadOnly(d.readOnly);
            } else if (f && f->isCalculated()) {
                // A calculated field is written by its handler only, so a packet column of the
                // same name cannot feed it.
                throw DataError(notFound(d.name));
            }
            if (f) {
                // Key flag and origin follow the packet for persistent fields too, while the size
                // is taken over only by default ones.
                f->setKey(d.key);
                f->setOrigin(d.table, d.column);
                if (f->m_default)
                    f->setSize(d.size);
            }
            map << f;
        }
        // The opposite check: a data field that no column feeds would stay empty in each row
        // without any sign of it.
        for (const auto &f : m_fields) {
            if (!f->isCalculated() && !map.contains(f.get()))
                throw DataError(notFound(f->fieldName()));
        }
    } catch (...) {
        // Undoes the fields made so far. On a refresh they must stay, because the rows still held
        // are laid out by them.
        if (createFields)
            removeDefaultFields();
        throw;
    }
    return map;
}

// Replaces the records by the packet's rows, one value per field index, with original equal to
// values. m_view is not touched here, so the caller has to rebuild it before reading it.
void DataSet::fillRows(DataPacket &packet, const QList<Field *> &map)
{
    const int n = int(m_fields.size());
    dropRows();
    m_rows.reserve(size_t(packet.rows.size()));
    // Maps a type to the one whose representation it shares: a Date column can feed an Int32
    // field, or a Time column an Int16 one, without conversion.
    auto storage = [](FieldType t) {
        switch (t) {
        case FieldType::Date:
            return FieldType::Int32;
        case FieldType::Time:
            return FieldType::Int16;
        case FieldType::Memo:
            return FieldType::String;
        default:
            return t;
        }
    };
    // Values whose representation already fits the field are taken as they are; a text is
    // checked one by one, as it may be longer than its field.
    QList<bool> direct, texts;
    // Sorts the columns into direct, checked text and, when neither flag is set, converted. A
    // String column feeding a Memo field is direct; a Memo column feeding a String field is a text
    // whose length must be checked.
    for (int i = 0; i < map.size(); ++i) {
        const FieldType want = map[i] ? map[i]->dataType() : FieldType::Unknown;
        const bool same = map[i] && storage(packet.fields[i].type) == storage(want);
        direct << (same && want != FieldType::String);
        texts << (same && want == FieldType::String);
    }
    // A size of 0 or less sets no limit. With size 10, a text of 12 characters does not fit and
    // goes through convert.
    const auto fits = [](const Field *f, const QVariant &v) {
        return v.typeId() == QMetaType::QString
               && (f->size() <= 0
                   || static_cast<const QString *>(v.constData())->size() <= f->size());
    };
    // Columns in field order and in the fields' representation: the rows are taken over, and
    // only texts that do not fit their field are converted. A row the packet shares with
    // another owner stays shared until one of them writes it.
    bool asIs = map.size() == n;
    for (int i = 0; asIs && i < map.size(); ++i)
        asIs = map[i] && map[i]->m_index == i && (direct[i] || texts[i]);
    if (asIs) {
        for (Row &src : packet.rows) { // detaches a list shared with the caller
            auto rec = newRecord();
            rec->id = m_nextId++;
            rec->values = std::move(src);
            // A short row is filled up with invalid values and a long one cut, so that any field
            // index can be read later.
            if (rec->values.size() != n)
                rec->values.resize(n);
            for (int i = 0; i < n; ++i) {
                const Field *f = map[i];
                // Read through a const reference, because the plain [] would detach a row that is
                // still shared and copy it for nothing.
                const QVariant &v = std::as_const(rec->values)[i];
                if (!texts[i] || !v.isValid())
                    continue;
                if (!fits(f, v)) {
                    // v refers into this very row, so the conversion is finished before the
                    // non-const [] may detach the row.
                    QVariant converted = f->convert(v);
                    rec->values[i] = std::move(converted);
                }
            }
            // Both share the same data until one of them is written, so an untouched record costs
            // one row, not two.
            rec->original = rec->values;
            m_rows.push_back(std::move(rec));
        }
        return;
    }
    // Other columns or another order (calculated fields among them): each row is made anew, its
    // values moved out of the packet's row when the packet alone holds it.
    const bool ownRows = packet.rows.isDetached();
    for (qsizetype r = 0; r < packet.rows.size(); ++r) {
        const Row &src = std::as_const(packet.rows)[r];
        // Moving values out of a row that someone else holds too would empty their copy. It is
        // done only when the list and the row each have a single owner; otherwise values are
        // copied.
        QVariant *from = ownRows && src.isDetached() ? packet.rows[r].data() : nullptr;
        auto rec = newRecord();
        rec->id = m_nextId++;
        rec->values.resize(n);
        QVariant *to = rec->values.data();
        // A row shorter than the column list leaves the remaining fields invalid.
        const qsizetype columns = std::min(map.size(), src.size());
        for (qsizetype i = 0; i < columns; ++i) {
            const Field *f = map[i];
            if (!f)
                continue;
            const QVariant &v = src[i];
            // An invalid value means "no value" and is passed on as it is, without conversion.
            if (!v.isValid() || direct[i] || (texts[i] && fits(f, v)))
                to[f->m_index] = from ? std::move(from[i]) : v;
            else
                to[f->m_index] = f->convert(v);
        }
        rec->original = rec->values;
        m_rows.push_back(std::move(rec));
    }
}

// The last stage of each way to open, run once fields and rows are in place. The state stays
// Inactive until calculation, filter binding and sort keys have all succeeded, so a throw leaves
// the data set closed, without rows and default fields.
void DataSet::openCommon()
{
    try {
        calcRows();
        // A filter or index set before opening is bound to the fields now.
        if (m_filterExpr)
            m_filterExpr->bind([this](const QString &name) { return fieldByName(name)->index(); });
        // A named index wins over a plain list of field names; with neither there are no keys and
        // rows show in storage order.
        m_sortKeys = m_indexName.isEmpty() ? sortKeysFor(m_indexFieldNames, nullptr)
                                           : sortKeysFor(QString(), indexDef(m_indexName));
    } catch (...) {
        dropRows();
        removeDefaultFields();
        throw;
    }
    // Set before the view is built, but announced only further down, when cursor and flags can be
    // relied on by listeners.
    m_state = DataSetState::Browse;
    m_modified = false;
    m_lastErrors.clear();
    rebuildView(0, 0);
    // rebuildView clears both flags when rows show, but a data set just opened stands at its
    // beginning.
    m_bof = true;
    m_eof = m_view.empty();
    notifyStateChanged();
    notifyDataSetChanged();
    call(afterOpen, *this);
    call(afterScroll, *this);
}

// Drops rows without posting them: a pending edit and unsaved changes are lost unless a
// beforeClose handler deals with them. Closing a closed data set does nothing.
void DataSet::close()
{
    if (!isActive())
        return;
    call(beforeClose, *this);
    m_state = DataSetState::Inactive;
    m_buffer.clear();
    m_editRecord = nullptr;
    dropRows();
    // The view holds plain pointers to the records just dropped.
    m_view.clear();
    m_cur = -1;
    m_bof = m_eof = true;
    // The expression is bound to field indexes, which may shift when the default fields go.
    m_filterExpr.reset();
    removeDefaultFields();
    changed();
    notifyStateChanged();
    notifyDataSetChanged();
    call(afterClose, *this);
}

// With allRows, takes each record that is not deleted, in storage order and whether it passes the
// filter or not; otherwise takes the shown rows in shown order. Values come from the records, so a
// pending edit still in m_buffer is not included.
DataPacket DataSet::toPacket(bool allRows) const
{
    DataPacket p;
    p.fields = fieldDefs();
    QList<int> idx;
    for (const auto &f : m_fields)
        if (!f->isCalculated())
            idx << f->m_index;
    auto add = [&](const Record *r) {
        Row row;
        row.reserve(idx.size());
        for (int i : idx)
            row << r->values[i];
        p.rows << row;
    };
    if (allRows) {
        for (const auto &r : m_rows)
            if (r->status != UpdateStatus::Deleted)
                add(r.get());
    } else {
        for (const Record *r : m_view)
            add(r);
    }
    return p;
}

void DataSet::refresh()
{
    checkActive();
    checkBrowseMode();
    // Reloading replaces the records, and unsaved changes would vanish with them.
    if (changeCount() > 0)
        throw DataError(biText(QStringLiteral("يجب حفظ التعديلات قبل تحديث البيانات"),
                               QStringLiteral("Must apply updates before refreshing data")));
    call(beforeRefresh, *this);
    if (m_provider) {
        // The fields stay; the cursor stays on the same key when the row comes back.
        QList<Field *> keys;
        for (const auto &f : m_fields)
            if (f->isKey())
                keys << f.get();
        // Read while the old current row still exists. Reloaded records get new ids, so the row
        // can be found again only by its key.
        QVariantList keyValues;
        for (Field *k : keys)
            keyValues << k->value();
        const int pos = std::max(m_cur, 0);
        DataPacket packet = m_provider->getRecords(m_providerName);
        // mapPacket runs before fillRows drops anything, so a packet that lacks a field throws
        // with the old rows still in place.
        fillRows(packet, mapPacket(packet, false));
        calcRows();
        rebuildView(0, pos);
        // Without key fields, or with no match, the cursor stays at its old position, moved back
        // if fewer rows show now.
        const auto wanted = keys.isEmpty() ? std::nullopt : sought(keys, keyValues);
        if (wanted) {
            for (int i = 0; i < int(m_view.size()); ++i) {
                if (rowMatches(*m_view[size_t(i)], *wanted, {})) {
                    m_cur = i;
                    break;
                }
            }
        }
        notifyDataSetChanged();
    } else {
        // With no provider there is nothing to fetch: the view is built again and the cursor stays
        // on its record.
        rebuildView(bookmark(), m_cur);
        notifyDataSetChanged();
    }
    call(afterRefresh, *this);
}

// Copies the source's current row into the current record, matching fields by name; fields the
// source lacks keep their values. A changed record is left alone, as its edits would be
// overwritten. The view is not rebuilt, so the row keeps its place.
void DataSet::refreshRecord(const DataSet &source)
{
    checkActive();
    checkBrowseMode();
    Record *r = currentRecord();
    if (!r || r->status != UpdateStatus::Unmodified)
        return;
    for (const auto &f : m_fields) {
        if (f->isCalculated())
            continue;
        if (const Field *from = source.findField(f->fieldName()))
            r->values[f->m_index] = f->convert(from->value());
    }
    calcRow(r->values);
    // The fetched values become the reference for later comparisons, so the record goes on
    // counting as unmodified.
    r->original = r->values;
    changed();
    notifyRecordChanged(nullptr);
}

// ---- the shown rows

// The detail field index and the master's value of each link; ok is false when the master
// is closed or a link field is missing (no row shows then).
QList<std::pair<int, QVariant>> DataSet::masterLinks(bool *ok) const
{
    QList<std::pair<int, QVariant>> links;
    *ok = true;
    if (!m_masterSource)
        return links;
    DataSet *master = m_masterSource->dataSet();
    if (!master || !master->isActive()) {
        *ok = false;
        return links;
    }
    const QStringList mf = splitNames(m_masterFields);
    QStringList df = splitNames(m_indexFieldNames);
    // The detail fields come from the index fields. If those are too few, the master's names serve
    // for both sides: master "ID;YEAR" with index "ID" links ID to ID and YEAR to YEAR.
    if (df.size() < mf.size())
        df = mf;
    for (int i = 0; i < mf.size(); ++i) {
        const Field *mfield = master->findField(mf[i]);
        const Field *dfield = findField(df[i]);
        if (!mfield || !dfield) {
            *ok = false;
            return links;
        }
        // The master's value is taken as it is now, so the view has to be rebuilt when the master
        // moves; masterChanged sees to that.
        links.append({dfield->m_index, mfield->value()});
    }
    return links;
}

// A row shows when it is not deleted, matches each master link and, while filtering is on, passes
// both the expression and the handler. The cheap tests come first.
bool DataSet::rowVisible(const Record &r, const QList<std::pair<int, QVariant>> &links) const
{
    if (r.status == UpdateStatus::Deleted)
        return false;
    for (const auto &[index, masterValue] : links) {
        const QVariant &dv = r.values[index];
        // A missing value matches nothing, not even another missing one, so a master row without a
        // link value shows no details.
        if (!masterValue.isValid() || !dv.isValid() || compareValues(masterValue, dv) != 0)
            return false;
    }
    if (m_filtered) {
        if (m_filterExpr) {
            FilterExpression::Options o;
            o.caseInsensitive = m_filterOptions.testFlag(FilterOption::CaseInsensitive);
            o.partialCompare = !m_filterOptions.testFlag(FilterOption::NoPartialCompare);
            if (!m_filterExpr->matches(r.values, o))
                return false;
        }
        if (onFilterRecord) {
            bool accept = true;
            {
                // The handler reads fields through the data set; the override makes those reads
                // see the row under test and not the cursor's row.
                const auto rowReads = readFrom(m_readOverride, &r.values);
                onFilterRecord(const_cast<DataSet &>(*this), accept);
            }
            if (!accept)
                return false;
        }
    }
    return true;
}

void DataSet::sortView()
{
    if (m_sortKeys.isEmpty())
        return;
    // The sort is stable: rows equal in all keys keep their storage order. The first key that
    // differs decides; with keys A ascending and B descending, rows (1,2) and (1,5) tie on A, and
    // B puts (1,5) first.
    std::stable_sort(m_view.begin(), m_view.end(), [this](const Record *a, const Record *b) {
        for (const SortKey &k : m_sortKeys) {
            int c = compareValues(a->values[k.field], b->values[k.field], k.caseIns);
            if (c != 0)
                return k.desc ? c > 0 : c < 0;
        }
        return false;
    });
}

// Builds the view from the records: links and filter choose the rows, the sort keys order them,
// then the cursor is placed. It goes to keepId if that record still shows, else to fallbackPos,
// brought into range: with 5 rows, 7 becomes 4. A keepId of 0 means no record to keep.
void DataSet::rebuildView(quint64 keepId, int fallbackPos)
{
    m_view.clear();
    m_view.reserve(m_rows.size());
    bool linked = true;
    const auto links = masterLinks(&linked);
    if (linked) {
        for (const auto &r : m_rows)
            if (rowVisible(*r, links))
                m_view.push_back(r.get());
    }
    sortView();
    changed();
    int pos = keepId ? positionOf(keepId) : -1;
    if (pos < 0)
        pos = std::clamp(fallbackPos, 0, int(m_view.size()) - 1);
    // -1 marks the lack of a current row; currentRecord gives null for it.
    m_cur = m_view.empty() ? -1 : pos;
    if (m_view.empty())
        m_bof = m_eof = true;
    else
        m_bof = m_eof = false;
}

// True when the view is simply m_rows without the deleted records. A record's values then have no
// say in whether or where it shows, which is what lets post skip rebuildView.
bool DataSet::viewIsStorageOrder() const
{
    return !m_masterSource && !m_filtered && m_sortKeys.isEmpty();
}

// What rebuildView leaves when no row can have come, gone or moved: posting an edit
// would otherwise walk every row of a large data set.
void DataSet::keepView(quint64 keepId)
{
    changed();
    // After most posts the cursor is on the record already, and the search through the view is
    // saved.
    if (m_cur < 0 || m_cur >= int(m_view.size()) || m_view[size_t(m_cur)]->id != keepId) {
        const int pos = positionOf(keepId);
        if (pos >= 0)
            m_cur = pos;
    }
    m_bof = m_eof = m_view.empty();
}

// Walks the shown rows one by one, so the cost grows with the view. A deleted or filtered-out
// record gives -1.
int DataSet::positionOf(quint64 id) const
{
    for (size_t i = 0; i < m_view.size(); ++i)
        if (m_view[i]->id == id)
            return int(i);
    return -1;
}

DataSet::Record *DataSet::currentRecord() const
{
    return m_cur >= 0 && m_cur < int(m_view.size()) ? m_view[size_t(m_cur)] : nullptr;
}

void DataSet::changed()
{
    ++m_version;
}

// ---- editing

void DataSet::updateRecord()
{
    if (isEditing())
        notifyUpdateRecord();
}

// Ends an open edit. Controls write their text first, as that may set m_modified; then a changed
// buffer is posted and an untouched one cancelled. If post throws, say for a missing required
// value, the caller's operation stops with the edit still open.
void DataSet::checkBrowseMode()
{
    checkActive();
    if (isEditing()) {
        updateRecord();
        if (m_modified)
            post();
        else
            cancel();
    }
}

void DataSet::edit()
{
    checkActive();
    if (isEditing())
        return;
    // There is no row to edit, so the user gets a new one instead.
    if (m_view.empty()) {
        insert();
        return;
    }
    call(beforeEdit, *this);
    // Remembered apart from the cursor, so that post, shownRow and bookmark keep to this record
    // while the edit lasts.
    m_editRecord = currentRecord();
    // The edit works on a copy; the record is not written before post, which is why cancel has
    // only to drop the buffer.
    m_buffer = m_editRecord->values;
    m_modified = false;
    setState(DataSetState::Edit);
    notifyRecordChanged(nullptr);
    call(afterEdit, *this);
}

void DataSet::insert()
{
    beginInsert(false);
}

void DataSet::append()
{
    beginInsert(true);
}

void DataSet::beginInsert(bool append)
{
    checkBrowseMode();
    call(beforeInsert, *this);
    call(beforeScroll, *this);
    // One invalid value for each field, calculated ones included.
    m_buffer = Row(int(m_fields.size()));
    m_editRecord = nullptr;
    m_insertAppend = append || m_view.empty();
    // The new row goes before the current one. With 5 rows and the cursor at 2, insert takes
    // position 2 and append position 5.
    m_insertPos = m_insertAppend ? int(m_view.size()) : std::max(m_cur, 0);
    // Set early and without notice, because setFieldValue, used by an onNewRecord handler, refuses
    // to write in Browse state.
    m_state = DataSetState::Insert;
    try {
        // A detail row starts with its master's link values.
        if (m_masterSource && m_masterSource->dataSet()) {
            const QStringList mf = splitNames(m_masterFields);
            QStringList df = splitNames(m_indexFieldNames);
            if (df.size() < mf.size())
                df = mf;
            for (int i = 0; i < mf.size(); ++i) {
                const Field *mfield = m_masterSource->dataSet()->findField(mf[i]);
                Field *dfield = findField(df[i]);
                // Written straight to the buffer, so a read-only link field is filled too, and no
                // validation or change event runs.
                if (mfield && dfield && !dfield->isCalculated())
                    m_buffer[dfield->m_index] = dfield->convert(mfield->value());
            }
        }
        calcRow(m_buffer);
        call(onNewRecord, *this);
    } catch (...) {
        // Sources were never told of the insert, so going back needs no notification.
        m_state = DataSetState::Browse;
        m_buffer.clear();
        throw;
    }
    // Starting values do not count as changes: a new row left as it came is cancelled, not posted,
    // when the user moves on.
    m_modified = false;
    // setState reports only a difference, so the state steps back to Browse for Insert to be
    // announced.
    m_state = DataSetState::Browse;
    setState(DataSetState::Insert);
    notifyDataSetChanged();
    call(afterInsert, *this);
    call(afterScroll, *this);
}

void DataSet::post()
{
    checkActive();
    updateRecord();
    // Tested after updateRecord, since listeners that ran there may have ended the edit. In Browse
    // state post does nothing.
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        return;
    // Comes before the required check, so a handler can still fill in missing values. A throw here
    // or in the check leaves the edit open with its buffer.
    call(beforePost, *this);
    for (const auto &f : m_fields)
        if (f->isRequired() && !f->isCalculated() && !m_buffer[f->m_index].isValid())
            throw DataError(mustHaveValue(*f));
    quint64 id = 0;
    // An edited record stays where it is in a view no master, filter or sort decides, and an
    // inserted one takes its place in that view without every row being walked again.
    const bool viewStays = viewIsStorageOrder();
    if (m_state == DataSetState::Edit) {
        Record *r = m_editRecord;
        r->values = m_buffer;
        // Status comes from comparing with original, not from the fact of an edit: change 5 to 7
        // and post, then 7 back to 5 and post, and the record is unmodified again and leaves the
        // change list. An inserted record stays Inserted however often it is edited.
        if (r->status == UpdateStatus::Unmodified || r->status == UpdateStatus::Modified) {
            bool differs = false;
            for (const auto &f : m_fields)
                if (!f->isCalculated()
                    && !sameValue(r->values[f->m_index], r->original[f->m_index]))
                    differs = true;
            r->status = differs ? UpdateStatus::Modified : UpdateStatus::Unmodified;
            if (differs)
                listChange(r);
            else
                unlistChange(r);
        }
        // Each post takes a new number, so the numbers order the records by their latest change.
        r->seq = m_nextSeq++;
        id = r->id;
    } else {
        auto rec = newRecord();
        rec->id = m_nextId++;
        rec->values = m_buffer;
        // An inserted record has no earlier values, so its original row is all invalid.
        rec->original = Row(m_buffer.size());
        rec->status = UpdateStatus::Inserted;
        rec->seq = m_nextSeq++;
        id = rec->id;
        listChange(rec.get());
        // Storage order follows where the record was inserted.
        auto at = m_rows.end();
        size_t shownAt = m_view.size();
        if (!m_insertAppend && m_insertPos < int(m_view.size())) {
            // View and storage positions can differ, so the neighbour is looked up by pointer.
            // With a, b (deleted) and c stored, view position 1 is c, which is at 2 in m_rows.
            const Record *before = m_view[size_t(m_insertPos)];
            at = std::find_if(m_rows.begin(), m_rows.end(),
                              [before](const auto &p) { return p.get() == before; });
            shownAt = size_t(m_insertPos);
        }
        // Taken before the move, after which rec is empty.
        Record *added = rec.get();
        m_rows.insert(at, std::move(rec));
        if (viewStays) {
            // Storage order: shown just before the row it went before, or last.
            m_view.insert(m_view.begin() + qsizetype(shownAt), added);
            m_cur = int(shownAt);
        }
    }
    m_buffer.clear();
    m_editRecord = nullptr;
    m_modified = false;
    m_state = DataSetState::Browse;
    // After a rebuild the posted record may be hidden by the filter or the links. The cursor then
    // falls back to the insert position or, after an edit, to where it stood.
    if (viewStays)
        keepView(id);
    else
        rebuildView(id, m_insertPos >= 0 ? m_insertPos : m_cur);
    m_insertPos = -1;
    notifyStateChanged();
    notifyDataSetChanged();
    call(afterPost, *this);
}

void DataSet::cancel()
{
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        return;
    call(beforeCancel, *this);
    const bool wasInsert = m_state == DataSetState::Insert;
    m_buffer.clear();
    m_editRecord = nullptr;
    m_modified = false;
    m_state = DataSetState::Browse;
    if (wasInsert) {
        // Goes back to the row the insert stood before. After an append to 5 rows the position 5
        // is brought down to 4, the last row.
        m_cur = m_view.empty() ? -1 : std::clamp(m_insertPos, 0, int(m_view.size()) - 1);
        m_bof = m_eof = m_view.empty();
    }
    m_insertPos = -1;
    notifyStateChanged();
    notifyDataSetChanged();
    call(afterCancel, *this);
}

void DataSet::deleteRecord()
{
    checkActive();
    // The new row exists only in the buffer, so deleting it is the same as cancelling.
    if (m_state == DataSetState::Insert) {
        cancel();
        return;
    }
    if (m_view.empty())
        throw DataError(emptySet());
    call(beforeDelete, *this);
    call(beforeScroll, *this);
    // Deleting during an edit drops the pending changes; they are not posted first.
    Record *r = m_state == DataSetState::Edit ? m_editRecord : currentRecord();
    m_buffer.clear();
    m_editRecord = nullptr;
    m_modified = false;
    const int pos = m_cur;
    if (r->status == UpdateStatus::Inserted) {
        // Never reached the server: it leaves no trace in the delta.
        unlistChange(r);
        // Destroys the record. m_view still points at it until rebuildView below, so nothing may
        // read the view in between.
        m_rows.erase(std::find_if(m_rows.begin(), m_rows.end(),
                                  [r](const auto &p) { return p.get() == r; }));
    } else {
        r->status = UpdateStatus::Deleted;
        // Posted edits are undone, so the deleted record holds the values it was loaded with.
        r->values = r->original;
        r->seq = m_nextSeq++;
        listChange(r);
    }
    m_state = DataSetState::Browse;
    // The cursor keeps its position and so lands on the following row. Deleting position 2 of 5
    // leaves it at 2; deleting the last, 4, moves it to 3.
    rebuildView(0, pos);
    notifyStateChanged();
    notifyDataSetChanged();
    call(afterDelete, *this);
    call(afterScroll, *this);
}

// ---- navigation

int DataSet::recNo() const
{
    // Record numbers start at 1; -1 stands for a row being inserted or no current row.
    if (m_state == DataSetState::Insert || m_cur < 0)
        return -1;
    return m_cur + 1;
}

// Common path of the cursor moves. An open edit is ended first, then pos is brought into range.
// With rows showing, m_bof and m_eof are left to the caller, who knows whether the move ran past
// an end.
void DataSet::scrollTo(int pos, bool alwaysAfterScroll)
{
    checkBrowseMode();
    call(beforeScroll, *this);
    // Read after checkBrowseMode, since posting can itself move the cursor.
    const int old = m_cur;
    if (m_view.empty()) {
        m_cur = -1;
        m_bof = m_eof = true;
    } else {
        m_cur = std::clamp(pos, 0, int(m_view.size()) - 1);
    }
    if (m_cur != old)
        notifyScrolled();
    if (m_cur != old || alwaysAfterScroll)
        call(afterScroll, *this);
}

void DataSet::first()
{
    checkActive();
    scrollTo(0, true);
    // Set after scrollTo, because posting an edit inside it resets both flags.
    m_bof = true;
    m_eof = m_view.empty();
}

void DataSet::last()
{
    checkActive();
    scrollTo(int(m_view.size()) - 1, true);
    m_eof = true;
    m_bof = m_view.empty();
}

// Moves by a number of rows, backwards when negative, and returns how far the cursor really went.
// A distance of 0 still ends an open edit.
int DataSet::moveBy(int distance)
{
    checkActive();
    checkBrowseMode();
    if (distance == 0)
        return 0;
    const int old = m_cur;
    // Kept unclamped to tell the flags. With 5 rows and the cursor at 3, next aims at 4 and m_eof
    // stays false; the following next aims at 5, moves 0 rows and sets it. A loop that runs until
    // m_eof thus visits the last row too.
    const int target = m_cur + distance;
    scrollTo(target, false);
    const int moved = m_cur - old;
    if (distance > 0) {
        m_bof = false;
        m_eof = target >= int(m_view.size());
    } else {
        m_eof = false;
        m_bof = target < 0;
    }
    if (m_view.empty())
        m_bof = m_eof = true;
    return moved;
}

void DataSet::next()
{
    moveBy(1);
}

void DataSet::prior()
{
    moveBy(-1);
}

// Takes a number counted from 1. One out of range goes to the nearest end: 0 becomes position -1
// and then the first row.
void DataSet::setRecNo(int recNo)
{
    checkActive();
    scrollTo(recNo - 1, false);
    m_bof = m_eof = m_view.empty();
}

// A bookmark is the record's id, so it outlasts sorting and filtering. It is 0 during an insert or
// without a current row, and rebuildView reads 0 as no record to keep.
Bookmark DataSet::bookmark() const
{
    const Record *r = m_state == DataSetState::Edit     ? m_editRecord
                      : m_state == DataSetState::Insert ? nullptr
                                                        : currentRecord();
    return r ? r->id : 0;
}

// A record that exists but is not shown at the moment counts as not valid.
bool DataSet::bookmarkValid(Bookmark b) const
{
    return b != 0 && positionOf(b) >= 0;
}

bool DataSet::gotoBookmark(Bookmark b)
{
    checkActive();
    checkBrowseMode();
    // Looked up after the edit has ended, because posting can move or hide rows.
    const int pos = positionOf(b);
    if (pos < 0)
        return false;
    scrollTo(pos, false);
    m_bof = m_eof = false;
    return true;
}

// ---- searching

std::optional<std::vector<DataSet::Sought>> DataSet::sought(const QList<Field *> &fields,
                                                            const QVariantList &values) const
{
    // Prepares the search values once, before the rows are walked. An empty result means that a
    // value cannot be turned into its field's type, so no row could match.
    std::vector<Sought> out;
    out.reserve(size_t(fields.size()));
    for (int i = 0; i < fields.size(); ++i) {
        Sought s;
        s.field = fields[i];
        // A value left out counts as null: with three fields and two values, the third field must
        // be empty.
        const QVariant want = values.value(i);
        if (!want.isValid() || want.isNull()) {
            s.null = true;
        } else if (s.field->dataType() == FieldType::String
                   || s.field->dataType() == FieldType::Memo) {
            // Texts are kept as given and not run through convert, as rowMatches compares them as
            // strings, whole or by their beginning.
            s.text = true;
            s.textValue = want.toString();
        } else {
            try {
                s.value = s.field->convert(want);
            } catch (const DataError &) {
                return std::nullopt;
            }
        }
        out.push_back(std::move(s));
    }
    return out;
}

bool DataSet::rowMatches(const Record &r, const std::vector<Sought> &sought,
                         LocateOptions options) const
{
    const bool ci = options.testFlag(LocateOption::CaseInsensitive);
    for (const Sought &s : sought) {
        const QVariant &have = r.values[s.field->m_index];
        // Searching for null finds only rows without a value in that field.
        if (s.null) {
            if (have.isValid())
                return false;
            continue;
        }
        if (!have.isValid())
            return false;
        if (s.text) {
            const QString h = have.toString();
            const auto cs = ci ? Qt::CaseInsensitive : Qt::CaseSensitive;
            // With PartialKey, "Ab" finds "Abbey". The option affects text fields only; other
            // types must be equal.
            if (options.testFlag(LocateOption::PartialKey) ? !h.startsWith(s.textValue, cs)
                                                           : h.compare(s.textValue, cs) != 0)
                return false;
            continue;
        }
        if (compareValues(have, s.value, ci) != 0)
            return false;
    }
    return true;
}

// Finds the first matching row, searching the shown rows from the top and not from the cursor.
// With no match the cursor stays, though an open edit has been ended by then. An unknown field
// name throws.
bool DataSet::locate(const QString &keyFields, const QVariantList &values, LocateOptions options)
{
    checkActive();
    checkBrowseMode();
    const auto wanted = sought(fieldList(keyFields), values);
    if (!wanted)
        return false;
    for (size_t i = 0; i < m_view.size(); ++i) {
        if (rowMatches(*m_view[i], *wanted, options)) {
            scrollTo(int(i), false);
            m_bof = m_eof = false;
            return true;
        }
    }
    return false;
}

bool DataSet::locate(const QString &keyField, const QVariant &value, LocateOptions options)
{
    // A list is spread over the fields only when several are named; for one field it is a single
    // value to look for.
    if (value.typeId() == QMetaType::QVariantList && splitNames(keyField).size() > 1)
        return locate(keyField, value.toList(), options);
    return locate(keyField, QVariantList{value}, options);
}

// Searches like locate but moves no cursor and ends no edit; it reads the records, not a pending
// buffer. One result field gives its value, several give a list, and no match gives an invalid
// value.
QVariant DataSet::lookup(const QString &keyFields, const QVariantList &values,
                         const QString &resultFields) const
{
    checkActive();
    const auto wanted = sought(fieldList(keyFields), values);
    // Resolved before the test below, so a wrong result name throws even when nothing could match.
    const QList<Field *> results = fieldList(resultFields);
    if (!wanted)
        return QVariant();
    for (const Record *r : m_view) {
        if (rowMatches(*r, *wanted, {})) {
            if (results.size() == 1)
                return r->values[results[0]->m_index];
            QVariantList out;
            for (const Field *f : results)
                out << r->values[f->m_index];
            return out;
        }
    }
    return QVariant();
}

// ---- filters and sorting

void DataSet::setFilter(const QString &text)
{
    // The new expression is built and bound before any member changes, so an unknown field name
    // throws with the old filter still in force.
    auto expr = std::make_unique<FilterExpression>(text);
    if (isActive()) {
        expr->bind([this](const QString &name) { return fieldByName(name)->index(); });
    }
    m_filterText = text;
    m_filterExpr = std::move(expr);
    if (isActive() && m_filtered) {
        checkBrowseMode();
        // The cursor stays on its row if that still passes, otherwise it goes to the first one.
        rebuildView(bookmark(), 0);
        notifyDataSetChanged();
    }
}

void DataSet::setFiltered(bool on)
{
    if (m_filtered == on)
        return;
    // Ended before the switch, so the edit is posted under the old setting, and a failed post
    // leaves the setting unchanged.
    if (isActive())
        checkBrowseMode();
    m_filtered = on;
    if (isActive()) {
        rebuildView(bookmark(), 0);
        notifyDataSetChanged();
    }
}

void DataSet::setFilterOptions(FilterOptions options)
{
    m_filterOptions = options;
    if (isActive() && m_filtered) {
        checkBrowseMode();
        rebuildView(bookmark(), 0);
        notifyDataSetChanged();
    }
}

// An empty name normally gives nullptr, meaning no index, while an unknown one throws. The pointer
// leads into m_indexDefs, so use it before that list changes.
const IndexDef *DataSet::indexDef(const QString &name) const
{
    for (const IndexDef &d : m_indexDefs)
        if (d.name.compare(name, Qt::CaseInsensitive) == 0)
            return &d;
    if (!name.isEmpty())
        throw DataError(biText(QStringLiteral("الفهرس '%1' غير موجود").arg(name),
                               QStringLiteral("Index '%1' not found").arg(name)));
    return nullptr;
}

QList<DataSet::SortKey> DataSet::sortKeysFor(const QString &fields, const IndexDef *def) const
{
    QList<SortKey> keys;
    // A plain field list sorts ascending and minds case; an empty one gives no keys and so storage
    // order.
    if (!def) {
        for (Field *f : fieldList(fields))
            keys << SortKey{f->index(), false, false};
        return keys;
    }
    const QList<Field *> desc = fieldList(def->descFields);
    const QList<Field *> ci = fieldList(def->caseInsFields);
    // The index-wide flags apply to each key, the lists only to the fields they name: fields "A;B"
    // with descFields "B" sorts A ascending and B descending.
    for (Field *f : fieldList(def->fields))
        keys << SortKey{f->index(), def->descending || desc.contains(f),
                        def->caseInsensitive || ci.contains(f)};
    return keys;
}

// On a closed data set nothing happens here, as openCommon works the keys out from the stored
// names.
void DataSet::applySortKeys(const QList<SortKey> &keys)
{
    if (!isActive())
        return;
    checkBrowseMode();
    m_sortKeys = keys;
    rebuildView(bookmark(), 0);
    notifyDataSetChanged();
}

void DataSet::setIndexFieldNames(const QString &fields)
{
    // Resolved before the names are stored, so an unknown field throws and leaves the old order.
    // While closed, the names are not checked until opening.
    const QList<SortKey> keys = isActive() ? sortKeysFor(fields, nullptr) : QList<SortKey>();
    m_indexFieldNames = fields;
    m_indexName.clear();
    applySortKeys(keys);
}

// Replaces a definition of the same name, regardless of case. The order in use does not change
// until the index is set again or the data set is reopened.
void DataSet::addIndexDef(const IndexDef &def)
{
    for (IndexDef &d : m_indexDefs) {
        if (d.name.compare(def.name, Qt::CaseInsensitive) == 0) {
            d = def;
            return;
        }
    }
    m_indexDefs << def;
}

void DataSet::setIndexName(const QString &name)
{
    const IndexDef *def = indexDef(name);
    const QList<SortKey> keys = def && isActive() ? sortKeysFor(QString(), def) : QList<SortKey>();
    m_indexName = def ? def->name : QString();
    // Stored here as well because masterLinks and beginInsert take the detail's link fields from
    // this list.
    m_indexFieldNames = def ? def->fields : QString();
    applySortKeys(keys);
}

// ---- master-detail

void DataSet::setMasterSource(DataSource *master)
{
    for (auto &c : m_masterConnections)
        disconnect(c);
    m_masterConnections.clear();
    m_masterSource = master;
    if (master) {
        m_masterConnections << connect(master, &DataSource::dataSetChanged, this,
                                       &DataSet::masterChanged);
        m_masterConnections << connect(master, &DataSource::scrolled, this,
                                       &DataSet::masterChanged);
        m_masterConnections << connect(master, &DataSource::recordChanged, this, [this](Field *f) {
            const QStringList mf = splitNames(m_masterFields);
            // A null field means that the whole record may have changed; otherwise only a change
            // to a link field concerns the detail.
            if (!f || mf.contains(f->fieldName(), Qt::CaseInsensitive))
                masterChanged();
        });
        m_masterConnections << connect(master, &QObject::destroyed, this, [this] {
            // Only the pointer and the dead connections are cleared; the shown rows stay until the
            // next rebuild, which then finds no links.
            m_masterSource = nullptr;
            m_masterConnections.clear();
        });
    }
    masterChanged();
}

// Master fields pair with this data set's index fields by position, so the order of the names
// matters.
void DataSet::setMasterFields(const QString &fields)
{
    m_masterFields = fields;
    masterChanged();
}

void DataSet::masterChanged()
{
    if (!isActive())
        return;
    // An open detail edit is settled while its rows still show, before they give way to the new
    // master's.
    checkBrowseMode();
    rebuildView(0, 0);
    m_bof = true;
    m_eof = m_view.empty();
    notifyDataSetChanged();
    call(afterScroll, *this);
}

// ---- reading any row

const Row *DataSet::shownRow(int row) const
{
    if (row < 0 || row >= int(m_view.size()))
        return nullptr;
    const Record *r = m_view[size_t(row)];
    // The row being edited shows its pending values. A row being inserted is not in the view yet,
    // so no position leads to it.
    return m_state == DataSetState::Edit && r == m_editRecord ? &m_buffer : &r->values;
}

QVariant DataSet::valueAt(int row, const Field *field) const
{
    const Row *values = shownRow(row);
    return values ? values->value(field->m_index) : QVariant();
}

// Runs fn with field reads directed at the given row, leaving cursor and state alone. For a row
// that does not show, fn is not called.
void DataSet::withRow(int row, const std::function<void()> &fn) const
{
    const Row *values = shownRow(row);
    if (!values)
        return;
    const auto rowReads = readFrom(m_readOverride, values);
    fn();
}

QString DataSet::displayTextAt(int row, const Field *field) const
{
    QString text;
    withRow(row, [&] { text = field->displayText(); });
    return text;
}

Bookmark DataSet::bookmarkAt(int row) const
{
    return row >= 0 && row < int(m_view.size()) ? m_view[size_t(row)]->id : 0;
}

// ---- notifications

void DataSet::disableControls()
{
    // Counted, so calls may nest; each needs its own enableControls.
    ++m_disableCount;
}

void DataSet::enableControls()
{
    if (m_disableCount == 0)
        return;
    // Only the outermost call notifies, once for the state and once for the data, in place of the
    // notifications held back meanwhile.
    if (--m_disableCount == 0) {
        notifyStateChanged();
        notifyDataSetChanged();
    }
}

void DataSet::addDataSource(DataSource *ds)
{
    // A source listed twice would get each signal twice.
    if (!m_dataSources.contains(ds))
        m_dataSources << ds;
}

void DataSet::removeDataSource(DataSource *ds)
{
    m_dataSources.removeAll(ds);
}

// Signals the enabled sources, or none while controls are disabled. The loop runs over a copy,
// since a slot may attach or detach sources. The return leaves the function that uses the macro,
// so what must always happen has to stand before it.
#define NV_NOTIFY(signalCall)                                                                     \
    do {                                                                                          \
        if (m_disableCount > 0)                                                                   \
            return;                                                                               \
        const auto sources = m_dataSources;                                                       \
        for (DataSource * ds : sources)                                                           \
            if (ds->isEnabled())                                                                  \
                emit ds->signalCall;                                                              \
    } while (0)

void DataSet::notifyDataSetChanged()
{
    // Counted before the macro, which returns early while controls are disabled, so the version
    // moves on even then.
    changed();
    NV_NOTIFY(dataSetChanged());
}

void DataSet::notifyRecordChanged(Field *field)
{
    NV_NOTIFY(recordChanged(field));
}

void DataSet::notifyStateChanged()
{
    NV_NOTIFY(stateChanged());
}

void DataSet::notifyScrolled()
{
    NV_NOTIFY(scrolled());
}

void DataSet::notifyUpdateRecord()
{
    // Controls write their pending text even while others are disabled.
    const auto sources = m_dataSources;
    for (DataSource *ds : sources)
        if (ds->isEnabled())
            emit ds->updateRecord();
}

#undef NV_NOTIFY

} // namespace norvane::data

#include "moc_DataSet.cpp"
