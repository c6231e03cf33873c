/*
 * Copies the current row of a data set into the plain record structs, driven by the table
 * description instead of hand-written assignments. The macros expand Tables.def into one static
 * field list per record, each entry pairing a column name with a member pointer and a read rule.
 * The public readers hand their record to run, which walks that list and chooses a FieldConvert
 * reader by the member's type. A column that is found overwrites the member, while a skipped one
 * leaves the caller's value, so the record's earlier content matters.
 */
#include "common/shared/RecordReaders.h"

#include "common/shared/FieldConvert.h"
#include "platform/data/DataSet.h"

#include <variant>

namespace norvane::shared {

namespace {

// Fills the record's fields from the data set's current record: each field its reader takes,
// in the table's order. everyOptional: a missing column of any field leaves it as it is.
template <class R>
void run(const data::DataSet &ds, R &rec, bool everyOptional = false)
{
    for (const RecordField<R> &field : recordFields<R>()) {
        // Kept members are not read from the data set at all; whatever the caller put there
        // survives.
        if (field.read == FieldRead::Kept)
            continue;
        const QString name = QString::fromLatin1(field.column);
        const data::Field *f = everyOptional || field.read == FieldRead::Opt
                                   ? ds.findField(name)
                                   : ds.fieldByName(name);
        // A missing column keeps the member's old value, whereas a column that is present but null
        // sets a number to 0.
        if (!f)
            continue;
        // The variant holds a pointer to a member, and its type decides the branch at compile
        // time. The branches need if constexpr, as an assignment meant for one type need not
        // compile for another. Text is the final else, so a new kind of member needs a branch of
        // its own above it.
        std::visit(
            [&](auto member) {
                using V = std::remove_reference_t<decltype(rec.*member)>;
                if constexpr (std::is_same_v<V, qint32>)
                    rec.*member = FieldAsInt(f);
                else if constexpr (std::is_same_v<V, Currency>)
                    rec.*member = FieldAsCurr(f);
                else if constexpr (std::is_same_v<V, bool>)
                    rec.*member = FieldAsBool(f);
                else
                    rec.*member = FieldText(f);
            },
            field.member);
    }
}

} // namespace

// The list is a function-local static, built on the first call for that record and then reused.
// NV_TABLE opens its initializer, each NV_FIELD adds an entry, and NV_END closes it and returns,
// so the three macros must stay matched.
#define NV_TABLE(Table, PrimaryKeyName, Key, Record)                                              \
    template <>                                                                                   \
    const char *recordTable<Record>()                                                             \
    {                                                                                             \
        return #Table;                                                                            \
    }                                                                                             \
    template <>                                                                                   \
    const QList<RecordField<Record>> &recordFields<Record>()                                      \
    {                                                                                             \
        using R = Record;                                                                         \
        static const QList<RecordField<R>> fields = {
// The column name is the macro argument turned into text, so the description's spelling is exactly
// what run looks up.
#define NV_FIELD(Column, Type, Null, Default, Kind, Field, Read)                                  \
    {#Column, &R::Field, FieldRead::Read},
#define NV_END(Table, Record)                                                                     \
    }                                                                                             \
    ;                                                                                             \
    return fields;                                                                                \
    }
#include "common/schema/Tables.def"

bool DataSetHasField(const data::DataSet &dataSet, const QString &name)
{
    // A lookup that raises a standard exception counts as an absent column, so callers can probe
    // without a guard.
    try {
        return dataSet.findField(name) != nullptr;
    } catch (const std::exception &) {
        return false;
    }
}

void ReadTransA(const data::DataSet &ds, TTrans_a &r)
{
    run(ds, r);
}

void ReadTransAPresent(const data::DataSet &ds, TTrans_a &r)
{
    // For data sets that carry only some of the columns; the record should hold sensible values
    // beforehand, because absent ones stay as they were.
    run(ds, r, true);
}

void ReadTransB(const data::DataSet &ds, TTrans_b &r)
{
    run(ds, r);
}

void ReadCustodyTransA(const data::DataSet &ds, TCustody_Trans_a &r)
{
    run(ds, r);
}

void ReadCustodyTransB(const data::DataSet &ds, TCustody_Trans_b &r)
{
    run(ds, r);
}

void ReadCLVoucher(const data::DataSet &ds, TCLVouchers &r)
{
    run(ds, r);
}

void ClearCLVoucher(TCLVouchers &rec)
{
    // Assigning a fresh record resets every member, including those that run would skip.
    rec = TCLVouchers();
}

} // namespace norvane::shared
