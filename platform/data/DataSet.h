#pragma once
// The client data set: an in-memory table of typed fields with a cursor, edit states, events,
// a change log that gives a delta, filters, sorting, aggregates and master-detail links. It
// opens from a data packet (usually fetched from a named provider on the server) and saves by
// sending its delta back.
// Threads: a data set, its fields and its links belong to one thread at a time; no locks.
#include "platform/data/DataPacket.h"
#include "platform/data/Field.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace norvane::data {

class DataSource;
class FilterExpression;

using Bookmark = quint64; // 0: no record

enum class UpdateStatus { Unmodified, Modified, Inserted, Deleted };

enum class LocateOption { CaseInsensitive = 1, PartialKey = 2 };
Q_DECLARE_FLAGS(LocateOptions, LocateOption)

enum class FilterOption { CaseInsensitive = 1, NoPartialCompare = 2 };
Q_DECLARE_FLAGS(FilterOptions, FilterOption)

// A sort order: fields separated by ';', some of them descending or compared without case.
struct IndexDef {
    QString name;
    QString fields;
    QString descFields;           // fields sorted descending
    QString caseInsFields;        // text fields compared without regard to case
    bool descending = false;      // every field descending
    bool caseInsensitive = false; // every text field without case
};

// The source of a data set's rows: a named provider on the server. The remote-call layer
// implements it; the data set calls it on open, refresh and apply.
class DataProvider
{
public:
    virtual ~DataProvider() = default;
    virtual DataPacket getRecords(const QString &providerName) = 0;
    virtual ApplyResult applyUpdates(const QString &providerName, const Delta &delta,
                                     int maxErrors) = 0;
    // True for a provider that sends a delta in its compact binary form: the data set then
    // writes those bytes straight from its records and applies them through applyBinaryUpdates.
    virtual bool takesBinaryDelta() const { return false; }
    // A delta in its compact binary form (Delta::toBinary); by default decoded and applied.
    virtual ApplyResult applyBinaryUpdates(const QString &providerName, const QByteArray &delta,
                                           int maxErrors)
    {
        return applyUpdates(providerName, Delta::fromBinary(delta), maxErrors);
    }
};

// A footer total over the rows the data set shows (filter and master range applied):
// "SUM(Amount)", "COUNT(*)", "COUNT(Item_id)", "MIN(x)", "MAX(x)", "AVG(x)". Sums and averages
// of Currency stay exact (the average rounds half away from zero to four decimals).
class Aggregate
{
public:
    const QString &name() const { return m_name; }
    const QString &expression() const { return m_expression; }
    bool isActive() const { return m_active; }
    void setActive(bool on);
    // Null when there are no rows (COUNT gives 0). Types: Currency for Currency fields, qlonglong
    // for integer sums and counts, double for Float, the field's type for MIN and MAX.
    QVariant value() const;

private:
    friend class DataSet;
    enum class Kind { Sum, Count, Min, Max, Avg };
    Aggregate(DataSet *ds, const QString &name, const QString &expression);
    DataSet *m_dataSet;
    QString m_name;
    QString m_expression;
    Kind m_kind = Kind::Sum;
    QString m_fieldName; // empty for COUNT(*)
    bool m_active = true;
    mutable quint64 m_cacheVersion = 0;
    mutable QVariant m_cache;
};

class DataSet : public QObject
{
    Q_OBJECT
public:
    using Event = std::function<void(DataSet &)>;

    explicit DataSet(QObject *parent = nullptr);
    ~DataSet() override;

    // ---- fields
    int fieldCount() const { return int(m_fields.size()); }
    Field *field(int index) const { return m_fields[size_t(index)].get(); }
    // Ignores case; nullptr when missing.
    Field *findField(QStringView name) const;
    // Ignores case; throws DataError "Field 'x' not found" when missing.
    Field *fieldByName(QStringView name) const;
    // Changes whenever fields are added or dropped (an open that makes fields of its own, a
    // close that drops them): a field found by name stays valid while this stays the same.
    quint64 fieldsVersion() const { return m_fieldsVersion; }
    // Adds a persistent field before opening (the data set owns it).
    Field *addField(FieldType type, const QString &name, int size = 0,
                    FieldKind kind = FieldKind::Data);
    // The definitions of the data fields (no calculated fields), as a packet carries them.
    QList<FieldDef> fieldDefs() const;

    // ---- opening and closing
    // Data through a named provider; open() fetches from it.
    void setProvider(DataProvider *provider) { m_provider = provider; }
    DataProvider *provider() const { return m_provider; }
    void setProviderName(const QString &name) { m_providerName = name; }
    const QString &providerName() const { return m_providerName; }

    // Opens from the provider, or empty with the fields defined (createDataSet) when there is
    // no provider.
    void open();
    // An empty data set of the defined fields.
    void createDataSet();
    // Fills the data set from a packet and opens it. Persistent fields take the packet's columns
    // of the same name (their types convert); columns without a persistent field get hidden
    // fields when persistent fields exist, visible ones otherwise.
    void loadPacket(const DataPacket &packet);
    // The same, taking the packet's rows over instead of copying them.
    void loadPacket(DataPacket &&packet);
    // The rows shown, or all rows (filters and ranges ignored), as a packet.
    DataPacket toPacket(bool allRows = true) const;
    void close();
    bool isActive() const { return m_state != DataSetState::Inactive; }
    void setActive(bool on) { on ? open() : close(); }
    // Fetches the rows again from the provider; the change log must be empty.
    void refresh();
    // The current row takes the values of source's current row, field by field of the same
    // name, as read again from the server: unchanged rows only (browse state); the row counts
    // as unchanged and is redrawn, the other rows and the cursor stay.
    void refreshRecord(const DataSet &source);

    // ---- state and editing
    DataSetState state() const { return m_state; }
    // The current row is being edited or inserted.
    bool isEditing() const
    {
        return m_state == DataSetState::Edit || m_state == DataSetState::Insert;
    }
    // A field was changed since the last edit or insert began.
    bool isModified() const { return m_modified; }
    void edit();
    void insert();
    void append();
    void post();
    void cancel();
    void deleteRecord();
    // Posts a pending edit with changes, cancels one without.
    void checkBrowseMode();
    // Asks bound controls to write their pending text into the fields.
    void updateRecord();

    // ---- navigation
    int recordCount() const { return int(m_view.size()); }
    bool isEmpty() const { return m_view.empty() && m_state != DataSetState::Insert; }
    // 1-based position of the current record; -1 in insert state or when empty.
    int recNo() const;
    void setRecNo(int recNo);
    void first();
    void last();
    void next();
    void prior();
    int moveBy(int distance);
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    Bookmark bookmark() const;
    bool bookmarkValid(Bookmark b) const;
    bool gotoBookmark(Bookmark b);

    // ---- searching
    // Moves to the first record whose fields (names separated by ';') equal the values.
    bool locate(const QString &keyFields, const QVariantList &values, LocateOptions options = {});
    bool locate(const QString &keyField, const QVariant &value, LocateOptions options = {});
    // Values of resultFields (';'-separated: a QVariantList) of the first matching record,
    // without moving; null when none.
    QVariant lookup(const QString &keyFields, const QVariantList &values,
                    const QString &resultFields) const;

    // ---- filters: "(Trans_date = 20240101) and (Name like 'abc%')", comparisons =, <>, <, <=,
    // >, >=, like, not like, is [not] null, in (...), and, or, not, parentheses.
    void setFilter(const QString &text);
    const QString &filter() const { return m_filterText; }
    void setFiltered(bool on);
    bool isFiltered() const { return m_filtered; }
    void setFilterOptions(FilterOptions options);
    FilterOptions filterOptions() const { return m_filterOptions; }
    // Called per row while filtered; the fields read that row. Set accept to false to hide it.
    std::function<void(DataSet &, bool &accept)> onFilterRecord;

    // ---- sorting
    void setIndexFieldNames(const QString &fields);
    const QString &indexFieldNames() const { return m_indexFieldNames; }
    void addIndexDef(const IndexDef &def);
    const QList<IndexDef> &indexDefs() const { return m_indexDefs; }
    void setIndexName(const QString &name);
    const QString &indexName() const { return m_indexName; }

    // ---- aggregates
    Aggregate *addAggregate(const QString &name, const QString &expression);
    Aggregate *findAggregate(QStringView name) const;
    // The total of a field over the rows shown, as SUM(field) counts it, in Currency: money and
    // integers exactly, a Float column's sum rounded half away from zero to four decimals. The
    // cursor does not move. 0 for no field, a field of another type or no rows.
    Currency total(const Field *field) const;
    Currency total(QStringView fieldName) const;

    // ---- master-detail: this data set shows the rows whose detail fields equal the master
    // fields of the master's current record. The detail fields are the first fields of the
    // index field names, or the master field names when there is no such index.
    void setMasterSource(DataSource *master);
    DataSource *masterSource() const { return m_masterSource; }
    void setMasterFields(const QString &fields);
    const QString &masterFields() const { return m_masterFields; }

    // ---- change log
    int changeCount() const;
    UpdateStatus updateStatus() const;
    Delta delta() const;
    // The bytes of delta().toBinary(), written straight from the records.
    QByteArray deltaBinary() const;
    // Drops the change log: the current values become the original ones.
    void mergeChangeLog();
    void cancelUpdates();
    // Restores the current record's original values (or removes it when inserted).
    void revertRecord();
    // Sends the delta to the provider. Applied: the server's new values are taken and the change
    // log merged; the result is 0. Refused: the change log stays and the result is the number
    // of errors (lastApplyErrors()).
    int applyUpdates(int maxErrors = 0);
    // Merges a result the server answered for this data set's delta. Answers true when applied.
    bool reconcile(const Delta &delta, const ApplyResult &result);
    const QList<ApplyResult::RowError> &lastApplyErrors() const { return m_lastErrors; }

    // ---- bound controls
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disableCount > 0; }

    // ---- reading any shown row (grids): row is 0-based in the shown order; the record being
    // edited reads its pending values.
    QVariant valueAt(int row, const Field *field) const;
    // Where the unposted new record shows while inserting (before the row of that index; the
    // row count when appended); -1 in other states.
    int insertRow() const { return m_state == DataSetState::Insert ? m_insertPos : -1; }
    QString displayTextAt(int row, const Field *field) const;
    Bookmark bookmarkAt(int row) const;
    // Runs fn with the fields reading the given shown row.
    void withRow(int row, const std::function<void()> &fn) const;

    // ---- events
    Event beforeOpen, afterOpen, beforeClose, afterClose;
    Event beforeInsert, afterInsert, onNewRecord;
    Event beforeEdit, afterEdit;
    Event beforePost, afterPost;
    Event beforeCancel, afterCancel;
    Event beforeDelete, afterDelete;
    Event beforeScroll, afterScroll;
    Event beforeRefresh, afterRefresh;
    Event onCalcFields;

private:
    friend class Field;
    friend class DataSource;
    friend class Aggregate;
    // A sum over the rows shown, in pieces: money and integers in ten-thousandths (integers
    // as whole units), Float values as doubles, and how many values were not null.
    struct SumParts {
        __int128 units = 0;
        double real = 0;
        qint64 count = 0;
    };
    SumParts sumParts(const Field *field) const;

    struct RecordBlock;
    struct Record {
        quint64 id = 0;
        Row values;   // every field, calculated ones included
        Row original; // values as loaded or last applied
        UpdateStatus status = UpdateStatus::Unmodified;
        bool sent = false;            // in the delta last sent to the provider
        bool listed = false;          // in m_changes
        quint64 seq = 0;              // order of the last change, for the delta
        RecordBlock *block = nullptr; // the block it was made in
    };
    // Records are made in blocks of many, so that opening many rows costs few allocations; a
    // block is freed with the last of its records (and the data set's hold on it).
    struct RecordRelease {
        void operator()(Record *r) const;
    };
    using RecordPtr = std::unique_ptr<Record, RecordRelease>;
    RecordPtr newRecord();
    static void releaseBlock(RecordBlock *block);

    // The records with changes, in the order of their last change.
    std::vector<Record *> changedRecords() const;
    // The change list: a record joins it when it takes a change and leaves it when the change
    // is merged, cancelled or the record goes, so that the change log is read from the changed
    // records and never from every row.
    void listChange(Record *r);
    void unlistChange(Record *r);
    // Empties the change list, as when every record is unchanged again or gone.
    void clearChanges();
    // Drops every record, the change list with them.
    void dropRows();
    QByteArray writeDelta(const std::vector<Record *> &rows) const;
    // Takes the provider's answer to the delta of the records marked sent (ids: the delta's
    // row ids in order); answers true when it was applied.
    bool mergeApplied(const std::vector<quint64> &ids, const ApplyResult &result);

    void registerField(Field *field);
    void removeDefaultFields();
    const Row *readRow() const;
    const Row *shownRow(int row) const;
    QVariant fieldValue(const Field *field) const;
    QVariant fieldOldValue(const Field *field) const;
    void setFieldValue(Field *field, const QVariant &value);
    void calcRow(Row &values);
    // The calculated fields of rows just filled, kept as their original values too.
    void calcRows();
    void checkActive() const;
    void setState(DataSetState state);
    void openCommon();
    QList<Field *> mapPacket(const DataPacket &packet, bool createFields);
    // Makes the records from the packet's rows, taking them over: every field's place, the
    // values as loaded also kept as the originals, in one pass over the rows.
    void fillRows(DataPacket &packet, const QList<Field *> &map);
    void rebuildView(quint64 keepId, int fallbackPos);
    void keepView(quint64 keepId);
    // The view shows every row not deleted, in storage order (no master, filter or sort), so
    // that values changing cannot move a row in or out of it.
    bool viewIsStorageOrder() const;
    QList<std::pair<int, QVariant>> masterLinks(bool *ok) const;
    bool rowVisible(const Record &r, const QList<std::pair<int, QVariant>> &links) const;
    void sortView();
    Record *currentRecord() const;
    int positionOf(quint64 id) const;
    // A value sought in one field, made once for the whole search: a null one, the text of a
    // text field or the value in the field's type.
    struct Sought {
        const Field *field = nullptr;
        bool null = false;
        bool text = false;
        QString textValue;
        QVariant value;
    };
    // Empty when a value cannot take its field's type: no row can match it.
    std::optional<std::vector<Sought>> sought(const QList<Field *> &fields,
                                              const QVariantList &values) const;
    bool rowMatches(const Record &r, const std::vector<Sought> &sought,
                    LocateOptions options) const;
    QList<Field *> fieldList(const QString &names) const;
    // Fields were added or dropped: what was found among them is found again.
    void fieldsChanged();
    void beginInsert(bool append);
    void scrollTo(int pos, bool alwaysAfterScroll);
    void masterChanged();
    void changed(); // invalidates aggregates
    void addDataSource(DataSource *ds);
    void removeDataSource(DataSource *ds);
    void notifyDataSetChanged();
    void notifyRecordChanged(Field *field);
    void notifyStateChanged();
    void notifyScrolled();
    void notifyUpdateRecord();

    std::vector<std::unique_ptr<Field>> m_fields;
    QHash<QString, Field *> m_fieldsByName; // lower-case names
    quint64 m_fieldsVersion = 1;
    std::vector<int> m_calculated; // the calculated fields' indexes, in field order
    // Lists of field names already read (fieldList) since the fields last changed.
    mutable QHash<QString, QList<Field *>> m_fieldLists;
    std::vector<RecordPtr> m_rows;
    std::vector<Record *> m_changes; // records that may carry a change, each once
    RecordBlock *m_block = nullptr;  // where new records are made
    std::vector<Record *> m_view;
    int m_cur = -1;
    bool m_bof = true;
    bool m_eof = true;
    DataSetState m_state = DataSetState::Inactive;
    DataSetState m_savedState = DataSetState::Inactive;
    bool m_modified = false;
    Row m_buffer;
    Record *m_editRecord = nullptr;
    int m_insertPos = -1; // where the unposted record shows
    bool m_insertAppend = false;
    mutable const Row *m_readOverride = nullptr;
    Row *m_calcTarget = nullptr;
    quint64 m_nextId = 1;
    quint64 m_nextSeq = 1;
    quint64 m_version = 1;

    DataProvider *m_provider = nullptr;
    QString m_providerName;

    QString m_filterText;
    bool m_filtered = false;
    FilterOptions m_filterOptions;
    std::unique_ptr<FilterExpression> m_filterExpr;

    QString m_indexFieldNames;
    QString m_indexName;
    QList<IndexDef> m_indexDefs;
    struct SortKey {
        int field;
        bool desc;
        bool caseIns;
    };
    QList<SortKey> m_sortKeys;
    const IndexDef *indexDef(const QString &name) const;
    QList<SortKey> sortKeysFor(const QString &fields, const IndexDef *def) const;
    void applySortKeys(const QList<SortKey> &keys);

    std::vector<std::unique_ptr<Aggregate>> m_aggregates;

    DataSource *m_masterSource = nullptr;
    QString m_masterFields;
    QList<QMetaObject::Connection> m_masterConnections;

    QList<ApplyResult::RowError> m_lastErrors;
    QList<DataSource *> m_dataSources;
    int m_disableCount = 0;
};

} // namespace norvane::data

Q_DECLARE_OPERATORS_FOR_FLAGS(norvane::data::LocateOptions)
Q_DECLARE_OPERATORS_FOR_FLAGS(norvane::data::FilterOptions)
